/*
 * Computes the book window's list data without widgets. It scans and sorts a folder, filters a
 * page's links into positions, and builds short text previews from a file's head or from an
 * external filter. It also derives each row's caption, hint and progress bar. Previews are written
 * into each entry's Title, and a ".desktop" entry's Path is replaced by its resolved target along
 * the way.
 */
#include "windows/book/book_logic.h"

#include <algorithm>

#include "platform/file/file_ops.h"
#include "platform/file/regular_file.h"
#include "platform/text/cp932.h"
#include "platform/text/utf8.h"
#include "sources/codepage.h"
#include "sources/document_sources.h"
#include "platform/path/path_parts.h"

namespace yomira {

// OrderDown is not copied; the order's direction rests on OrderUp alone.
FileListOrder FileListOrderOf(const ReaderOptions& options) {
  FileListOrder order;
  order.OrderUp = options.OrderUp;
  order.OrderName = options.OrderName;
  order.OrderExt = options.OrderExt;
  order.OrderTime = options.OrderTime;
  return order;
}

// An empty folder string or a path that is not an existing directory gives an empty list without
// listing anything.
FileItemList ScanFolderFiles(const std::string& folder, const TYomiraOption& option, const FileListOrder& order) {
  if (folder.empty() || !IsExistingDirectory(folder)) return {};
  FileItemList list = ListFolderFiles(folder, option);
  if (!list.empty()) SortFileItems(list, order);
  return list;
}

std::vector<int> BuildLinkList(const FileItemList& pageLinks, bool sameDomain,
                               const std::function<std::string(const std::string&)>& hostOfUrl) {
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(pageLinks.size()); ++i) {
    const TFileItem* e = pageLinks[i].get();
    if (!e) continue;
    bool pass = false;
    if (e->Kind == fkLocalFile) {
      pass = true;
    } else if (e->Kind == fkWeb) {
      // A web link passes in three cases: the filter is off; its Href is under 5 characters or
      // does not start with "http"; or the host of its BaseUrl equals the host of its Href.
      // Without a hostOfUrl function, an absolute link is dropped under sameDomain.
      pass = !sameDomain || e->Href.size() < 5 || e->Href.compare(0, 4, "http") != 0 ||
             (hostOfUrl && hostOfUrl(e->BaseUrl) == hostOfUrl(e->Href));
    }
    // These are indices into pageLinks, so they go stale when pageLinks changes; entryAt checks
    // each one again at use.
    if (pass) out.push_back(i);
  }
  return out;
}

std::string PreviewFromLines(const std::vector<std::string>& cp932Lines) {
  std::string joined;
  int taken = 0;
  for (const std::string& raw : cp932Lines) {
    const std::string line = Trim(raw);
    if (line.empty()) continue;
    // Lengths are in cp932 bytes before conversion. A line of 50 bytes or more is skipped before
    // the first taken line and ends the preview after it: for "a", a long line, then "b", the
    // result is "a".
    if (line.size() >= 50) {
      if (taken > 0) break;
      continue;
    }
    if (taken > 0) joined += " / ";
    joined += line;
    if (++taken == 3) break;
  }
  return Cp932ToUtf8(joined);
}

std::string GetTextIndex(TFileItem& entry, const PreviewSource& source) {
  // A missing file, a folder, a FIFO or a device: nothing to read (and never block on it).
  if (!IsRegularFile(entry.Path)) return "";
  // A ".desktop" file is previewed through its target, and the extension check ignores case.
  if (AsciiLower(ExtractFileExt(entry.Path)) == ".desktop") {
    const std::string target = DocumentSources::ResolveShortcut(entry.Path);
    if (target.empty()) return "";  // keeps its own path: a bookmark never loses its file
    entry.Path = target;
    if (!IsRegularFile(entry.Path)) return "";
  }
  std::vector<std::string> lines;
  const std::string ext = AsciiLower(ExtractFileExt(entry.Path));
  // When the extension has a filter, the file is read only through runFilter, and on a copy, so
  // the filter cannot change the entry. A filter with no runner gives an empty preview.
  const int filter = source.filters ? FindFilterForFile(*source.filters, ext) : -1;
  try {
    if (filter >= 0) {
      if (!source.runFilter) return "";
      TFileItem copy = entry;
      int codePage = 0;
      if (!source.runFilter(copy, lines, codePage, false, false, filter)) return "";
    } else {
      std::string bytes;
      bool cut = false;
      // Only the first kPreviewReadBytes, 64 KiB, are read; cut reports that the file was longer.
      if (ReadRegularFilePrefix(entry.Path, kPreviewReadBytes, bytes, cut) != ReadFileStatus::Ok) return "";
      DecodeText(lines, bytes, static_cast<TCharCode>(ccAuto));
      // The last line of a cut read is incomplete.
      if (cut && !lines.empty()) lines.pop_back();
    }
  } catch (const std::exception&) {
    return "";
  }
  return PreviewFromLines(lines);
}

void MakeTextIndex(FileItemList& list, const PreviewSource& source) {
  for (auto& e : list)
    if (e && e->Kind == fkLocalFile) e->Title = GetTextIndex(*e, source);
}

// Only the first row with an exactly equal path counts. A step past either end gives -1, and so
// does a direction other than -1 or 1.
int FindNeighbourFile(const FileItemList& fileList, const std::string& path, int direction) {
  const int count = static_cast<int>(fileList.size());
  for (int r = 0; r < count; ++r) {
    if (!fileList[r] || fileList[r]->Path != path) continue;
    if (direction == -1) return r > 0 ? r - 1 : -1;
    if (direction == 1) return r + 1 < count ? r + 1 : -1;
    return -1;
  }
  return -1;
}

bool IsCurrentDocument(const TFileItem& entry, const TFileItem* current) {
  if (!current || current->Kind != entry.Kind) return false;
  if (entry.Kind == fkLocalFile) return entry.Path == current->Path;
  if (entry.Kind == fkWeb) return entry.GetLocation() == current->GetLocation();
  return false;
}

std::string RowCaption(const TFileItem& entry, int tab, bool textIndex) {
  // A title is used always on the link list, and elsewhere only with text indexing on. An empty
  // title falls back to the file name for a local entry or to the location otherwise.
  const bool title = !entry.Title.empty() && (tab == kTabLinkList || textIndex);
  if (title) return entry.Title;
  if (entry.Kind == fkLocalFile) return FileNamePart(entry.Path);
  return entry.GetLocation();
}

std::string HintTime(double time) {
  const std::string k = TimeKey(time);  // yyyymmddhhnnss
  // Keys shorter than 12 characters are returned unchanged. Otherwise the first 12 become
  // "yyyy/mm/dd hh:nn", and the seconds are dropped.
  if (k.size() < 12) return k;
  return k.substr(0, 4) + "/" + k.substr(4, 2) + "/" + k.substr(6, 2) + " " + k.substr(8, 2) + ":" + k.substr(10, 2);
}

std::string RowHintText(const TFileItem& entry, int tab) {
  static const std::string kIndent = "\xE3\x80\x80";  // U+3000
  std::string text = entry.Kind == fkLocalFile ? entry.Path : entry.GetLocation();
  if (!entry.Title.empty()) text += "\n" + kIndent + entry.Title;
  // Integer division: Rate 4567 shows "45%", and the scan's Rate -1 shows "0%".
  if (tab == kTabBookMark) text += "\n" + kIndent + std::to_string(entry.Rate / 100) + "%";
  if (tab == kTabFileList) text += "\n" + kIndent + HintTime(entry.Time);
  return text;
}

// p is on a 0..10000 scale, and x is computed in 64 bits so a wide row cannot overflow: w 300 and
// p 2500 give x 75. The bar fills the lower half of the row: for h 16 it starts at top + 8 with
// height 16 - 1 - 8 = 7. The 14-wide ellipse is centred on x.
RowBar RowBarGeometry(int w, int top, int h, int p) {
  p = std::clamp(p, 0, 10000);
  if (p <= 0 || w <= 0) return {};
  const int x = static_cast<int>(static_cast<int64_t>(w) * p / 10000);
  const int barH = h - 1 - h / 2;
  // A row 2 pixels high or less leaves no room: h 2 gives 2 - 1 - 1 = 0, so no bar.
  if (barH <= 0) return {};
  RowBar b;
  b.bar = QRect(0, top + h / 2, x, barH);
  b.ellipse = QRect(x - barH, top + h / 2, 2 * barH, barH);
  return b;
}

}  // namespace yomira
