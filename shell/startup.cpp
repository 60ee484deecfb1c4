/*
 * Runs the first start's command line through a StartupOps object. Switches are parsed until the
 * first file, folder or URL, which is opened and ends the loop. The last document is then reopened
 * unless one is already laid out. Also recognises file names the program writes itself.
 */
#include "shell/startup.h"

#include "platform/single_instance.h"
#include "shell/settings.h"
#include "sources/arguments.h"
#include "sources/data_files.h"
#include "windows/book/bookmark_file.h"
#include "windows/settings/settings_values.h"

namespace yomira {

bool RunStartupArguments(const std::vector<std::string>& args, StartupOps& ops) {
  bool urlFailed = false;
  if (!args.empty()) {
    ops.ResetStartParams();
    for (const std::string& arg : args) {
      const ClassifiedArgument c = ClassifyArgument(arg);
      // A missing path goes the file's way: the open says it is not there.
      if (c.kind == ArgumentKind::File || c.kind == ArgumentKind::Missing) {
        // A rate of -1 is set just before the open that may use it.
        ops.SetPendingRate(-1);
        ops.OpenFileItem(c.path, true, ops.StartFilter(), ops.StartCharCode(), false, true);
        break;
      }
      if (c.kind == ArgumentKind::Folder) {
        ops.OpenDirectory(c.path, ops.StartCharCode(), ops.StartFilter());
        break;
      }
      if (c.kind == ArgumentKind::Url) {
        urlFailed = !ops.OpenUrl(arg, 0);
        break;
      }
      ops.ParseParam(arg);
    }
    // Sent once after the loop, and only when there were arguments.
    ops.ParseParam(kForwardEnd);
  }
  // A failed URL returns before the reopen, so no last document is opened.
  if (urlFailed) return false;
  if (!ops.IsLaidOut() && ops.ReopenAtStart()) ops.ActionFileRecent0Execute();
  return true;
}

bool IsOwnDataFileName(std::string_view name) {
  for (const char* own :
       {kSettingsFileName, kKeyFileName, kBookMarkFileName, FavoriteColorList::kFileName, kClipboardFileName})
    if (name == own) return true;
  for (const char* own : kTemporaryFileNames)
    if (name == own) return true;
  return false;
}

// At least one character must precede ".ini", so ".ini" alone is refused; the match is
// case-sensitive.
bool IsOwnStyleFileName(std::string_view name) { return name.size() > 4 && name.substr(name.size() - 4) == ".ini"; }

}  // namespace yomira
