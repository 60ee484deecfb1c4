// The options the menus show as check marks: what the window writes to the settings file
// for them, and the action names the code looks up.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "shell/main_window.h"
#include "ui/action.h"
#include "tests/shell/fake_shell_env.h"
#include "tests/shell/form_fixture.h"
#include "tests/support/test_support.h"

namespace yomira {
namespace {

namespace fs = std::filesystem;

// The settings file with every key away from its default.
std::string Original() { return test::ReadFileBytes(test::TestData("settings/original.ini")); }

// text with the line "key=..." of section replaced by "key=value".
std::string WithValue(const std::string& text, const std::string& section, const std::string& key,
                      const std::string& value) {
  const size_t start = text.find("[" + section + "]\n");
  EXPECT_NE(start, std::string::npos) << section;
  const size_t at = text.find("\n" + key + "=", start);
  EXPECT_NE(at, std::string::npos) << key;
  const size_t end = text.find('\n', at + 1);
  return text.substr(0, at + 1) + key + "=" + value + text.substr(end);
}

class ReaderOptionsFile : public ::testing::Test {
 protected:
  // Starts a window on ini in a fresh data folder and returns what it writes back.
  std::string RoundTrip(const std::string& ini, const std::function<void(TForm1&)>& between = nullptr) {
    test::TempDir home;
    std::ofstream(home / "yomira.ini", std::ios::binary) << ini;
    std::ofstream(home / "yomira_key.ini", std::ios::binary)
        << test::ReadFileBytes(test::TestData("settings/original_key.ini"));
    {
      TForm1 f(test::FormSetup(env_, home));
      if (between) between(f);
      f.WriteSettingsNow();
    }
    keys_ = test::ReadFileBytes(home / "yomira_key.ini");
    return test::ReadFileBytes(home / "yomira.ini");
  }

  test::FakeShellEnv env_;
  std::string keys_;
};

// Every key of the file comes back as it was written, the sound that cannot be loaded
// switched off.
TEST_F(ReaderOptionsFile, EveryKeyComesBackTheSame) {
  const std::string expected = WithValue(Original(), "option", "UseSound", "0");
  EXPECT_EQ(RoundTrip(Original()), expected);
  EXPECT_EQ(keys_, test::ReadFileBytes(test::TestData("settings/original_key.ini")));
}

struct CheckKey {
  const char* section;
  const char* key;
  const char* action;
  // Set on with this one off, so that the file list keeps a direction.
  const char* partner = nullptr;
};

const CheckKey kCheckKeys[] = {
    {"option", "restart", "ActionOptionCreateFileOpen"}, {"bookmark", "aut_open", "ActionOptionCreateBook"},
    {"option", "auto_file", "ActionOptionBookAutoOpen"}, {"bookmark", "topmost", "ActionOptionBookStayOnTop"},
    {"bookmark", "aut_close", "ActionOptionBookAutoClose"}, {"bookmark", "list_text", "ActionBookTextIndex"},
    {"bookmark", "OrderUp", "ActionFileListOrderUp"},     {"bookmark", "OrderDown", "ActionFileListOrderDown", "OrderUp"},
    {"bookmark", "OrderName", "ActionFileListOrderName"}, {"bookmark", "OrderExt", "ActionFileListOrderExt"},
    {"bookmark", "OrderTime", "ActionFileListOrderTime"}, {"bookmark", "SameDomain", "ActionLinkListSameDomain"},
};

// Each check option on and off, the others as the file has them: the same bytes back, and
// the menu's check mark shows what the file said.
TEST_F(ReaderOptionsFile, EveryCheckOptionOnAndOffComesBackTheSame) {
  for (const CheckKey& c : kCheckKeys) {
    for (const char* on : {"0", "1"}) {
      SCOPED_TRACE(std::string(c.key) + "=" + on);
      std::string ini = WithValue(Original(), c.section, c.key, on);
      if (c.partner && on[0] == '0') ini = WithValue(ini, c.section, c.partner, "1");
      bool shown = false;
      const std::string written =
          RoundTrip(ini, [&](TForm1& f) { shown = f.actions().at(c.action).checked; });
      EXPECT_EQ(written, WithValue(ini, "option", "UseSound", "0"));
      EXPECT_EQ(shown, on[0] == '1');
    }
  }
}

// The start-up and book toggles of the main window flip what is written.
TEST_F(ReaderOptionsFile, AToggleRunFlipsWhatIsWritten) {
  const CheckKey toggles[] = {
      {"option", "restart", "ActionOptionCreateFileOpen"},   {"bookmark", "aut_open", "ActionOptionCreateBook"},
      {"option", "auto_file", "ActionOptionBookAutoOpen"},   {"bookmark", "topmost", "ActionOptionBookStayOnTop"},
      {"bookmark", "aut_close", "ActionOptionBookAutoClose"},
  };
  const std::string base = WithValue(Original(), "option", "UseSound", "0");
  for (const CheckKey& c : toggles) {
    for (const char* on : {"0", "1"}) {
      SCOPED_TRACE(std::string(c.key) + "=" + on);
      const std::string ini = WithValue(base, c.section, c.key, on);
      bool shown = true;
      const std::string written = RoundTrip(ini, [&](TForm1& f) {
        f.actions().at(c.action).run(nullptr);
        shown = f.actions().at(c.action).checked;
      });
      EXPECT_EQ(written, WithValue(ini, c.section, c.key, on[0] == '1' ? "0" : "1"));
      EXPECT_EQ(shown, on[0] != '1') << "the check mark follows the option";
    }
  }
}

// The book window's toggles reach the file too: it sets the option through its host.
TEST_F(ReaderOptionsFile, TheBookWindowsToggleFlipsWhatIsWritten) {
  const std::string base = WithValue(Original(), "option", "UseSound", "0");
  for (const char* on : {"0", "1"}) {
    SCOPED_TRACE(std::string("list_text=") + on);
    const std::string ini = WithValue(base, "bookmark", "list_text", on);
    const std::string written = RoundTrip(ini, [](TForm1& f) {
      f.actions().at("ActionBook").run(nullptr);  // the book window is made on first use
      f.actions().at("ActionBookTextIndex").run(nullptr);
    });
    EXPECT_EQ(written, WithValue(ini, "bookmark", "list_text", on[0] == '1' ? "0" : "1"));
  }
}

// Every action name the code looks up is in the catalogue: a renamed action fails here
// rather than at the first use (a save at close, say).
TEST(ActionNames, EveryNameTheCodeUsesIsInTheCatalogue) {
  // Prefixes the code completes at run time.
  const std::set<std::string> prefixes{"ActionFilters", "ActionTools", "ActionStyleTextRevise"};
  const std::regex literal("\"(Action[A-Za-z0-9_]*)\"");
  const ActionCatalogue catalogue;
  int names = 0;
  for (const char* dir : {"shell", "ui", "windows/book", "windows/settings", "bench"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(YOMIRA_SOURCE_DIR) / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      if (entry.path().filename() == "catalogue.cpp") continue;
      const std::string text = test::ReadFileBytes(entry.path());
      for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) {
        const std::string name = (*m)[1];
        if (prefixes.count(name)) continue;
        ++names;
        EXPECT_NE(catalogue.find(name), nullptr) << name << " in " << entry.path().string();
      }
    }
  }
  EXPECT_GT(names, 50) << "the sources were found";
}

}  // namespace
}  // namespace yomira
