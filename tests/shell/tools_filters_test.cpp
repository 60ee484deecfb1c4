// Tools and filters in the main window: the actions and menu entries made at run time,
// their keys, launching a tool on the shown document, and reopening it through a filter
// from the menu; the expansion values from the view's first display line; a real launch.
#include <sys/stat.h>
#include <unistd.h>

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/key_dispatcher.h"
#include "ui/menu_proxy.h"
#include "shell/main_window.h"
#include "shell/qt_shell_env.h"
#include "shell/tools_filters.h"
#include "tests/shell/edit_settings.h"
#include "tests/shell/form_fixture.h"
#include "tests/support/test_support.h"

namespace yomira {
namespace {

namespace fs = std::filesystem;

// The same code as ShortCut=24660 in the settings-file test, shown in the menu as Ctrl+Shift+T.
constexpr uint16_t kCtrlShiftT = 24660;
constexpr uint16_t kCtrlE = 16453;

std::string Lines(int n) {
  std::u8string text;
  for (int i = 1; i <= n; ++i) {
    const std::string num = std::to_string(i);
    // The digits come from std::string, so they are copied into a u8string before being joined
    // with the u8 literals.
    text += u8"第" + std::u8string(num.begin(), num.end()) + u8"行　あいうえおかきくけこ\n";
  }
  return test::sj(text);
}

// A tool or filter entry with no extension pattern; shortcut 0 means no key.
TToolItem Tool(const std::string& caption, const std::string& program, const std::string& param,
               uint16_t shortcut = 0) {
  TToolItem t;
  t.Caption = caption;
  t.FilePath = program;
  t.Param = param;
  t.ShortCut = shortcut;
  return t;
}

class ToolsFilters : public test::MainWindowTest {
 protected:
  // Every test starts with page_ani at 0 and actions enabled, so keys can be dispatched right
  // away.
  void SetUp() override {
    MainWindowTest::SetUp();
    form_->session().option().page_ani = 0;
    form_->EnableActions(true, false);
  }

  QMenu* Menu(const char* name) { return form_->mainMenu().submenus.at(name); }
  QAction* Item(const std::string& name) { return form_->mainMenu().items.at(name); }
  // The entries of a submenu from its first separator on, by object name ("-" a separator).
  std::vector<std::string> EntriesAfterSeparator(const char* menu) {
    std::vector<std::string> out;
    // Becomes true at the first separator and stays true, so later separators are skipped and
    // never listed.
    bool after = false;
    for (QAction* a : Menu(menu)->actions()) {
      if (a->isSeparator()) {
        after = true;
        continue;
      }
      if (after) out.push_back(a->objectName().toStdString());
    }
    return out;
  }

  // A document of n lines shown at view.
  std::string Show(int n, int view = 1, const std::string& name = "doc.txt") {
    // Writes the lines as bytes under the test home, opens the file and expects a layout before
    // moving to the requested view.
    const fs::path p = home_ / name;
    std::ofstream(p, std::ios::binary) << Lines(n);
    form_->OpenFileItem(p.string(), true, -1, 0, false, true);
    EXPECT_TRUE(form_->IsLaidOut());
    if (view != 1) form_->sliderShowView(view);
    return p.string();
  }

  // The lists as the settings file gives them.
  void SetTools(ToolItemList tools) {
    // Goes through the settings model, the same path a settings-file change takes.
    test::EditSettings(*form_, [&](SettingsModel& m) { m.tools = std::move(tools); });
  }
  void SetFilters(ToolItemList filters) {
    test::EditSettings(*form_, [&](SettingsModel& m) { m.filters = std::move(filters); });
  }
};

// A list of n tools gives n+1 actions and menu entries, the last a hidden, disabled spare;
// rebuilding reuses the existing actions and only adds new ones.
TEST_F(ToolsFilters, ToolActionsFollowTheListAndAreNeverDestroyed) {
  SetTools({Tool("記録", "/usr/bin/a", "%F", kCtrlShiftT), Tool("二つ目", "/usr/bin/b", "")});
  form_->BuildToolActions();
  EXPECT_EQ(EntriesAfterSeparator("MenuFileTool"), (std::vector<std::string>{"MenuTools0", "MenuTools1", "MenuTools2"}));
  Action* spare = form_->actions().find("ActionTools2");
  ASSERT_NE(spare, nullptr);
  // The entry text is the caption, a tab, then the shortcut's name; a tool without a key shows
  // only its caption.
  EXPECT_EQ(Item("MenuTools0")->text().toStdString(), "記録\tCtrl+Shift+T");
  EXPECT_EQ(Item("MenuTools1")->text().toStdString(), "二つ目");
  for (const char* name : {"MenuTools0", "MenuTools1"}) {
    EXPECT_TRUE(Item(name)->isVisible()) << name;
    EXPECT_TRUE(Item(name)->isEnabled()) << name;
  }
  EXPECT_FALSE(Item("MenuTools2")->isVisible());
  EXPECT_FALSE(Item("MenuTools2")->isEnabled());
  EXPECT_FALSE(spare->enabled);

  // Emptied: the same three, all hidden.
  SetTools({});
  form_->BuildToolActions();
  // The same pointer after rebuilding with an empty list: the action object is kept, not destroyed
  // and remade.
  EXPECT_EQ(form_->actions().find("ActionTools2"), spare);
  EXPECT_EQ(form_->actions().find("ActionTools3"), nullptr);
  for (const char* name : {"MenuTools0", "MenuTools1", "MenuTools2"}) {
    EXPECT_FALSE(Item(name)->isVisible()) << name;
    // Index 9 is the digit after "MenuTools", so "MenuTools2" looks up "ActionTools2".
    EXPECT_FALSE(form_->actions().find(std::string("ActionTools") + name[9])->enabled) << name;
  }
  // Nothing answers the old key any more.
  EXPECT_EQ(form_->actions().match(kCtrlShiftT, {kListMain, kListTool}), nullptr);

  // Four: five actions, tagged by their place, the last one the spare.
  SetTools(ToolItemList(4, Tool("t", "/usr/bin/t", "")));
  form_->BuildToolActions();
  for (int i = 0; i <= 4; ++i) {
    const Action* a = form_->actions().find("ActionTools" + std::to_string(i));
    ASSERT_NE(a, nullptr) << i;
    // Each action's tag is its place in the list, the index later passed to ToolActionExecute.
    EXPECT_EQ(a->tag, i);
    EXPECT_EQ(a->listTag, kListTool);
    EXPECT_EQ(Item("MenuTools" + std::to_string(i))->isVisible(), i < 4) << i;
  }
  // Shrinking to zero and growing to four leaves exactly five actions, with no sixth.
  EXPECT_EQ(form_->actions().find("ActionTools5"), nullptr);
  EXPECT_EQ(EntriesAfterSeparator("MenuFileTool").size(), 5u);
  // The tools stay out of the key file.
  EXPECT_EQ(form_->actions().shortcuts().count("ActionTools0"), 0u);
}

// Filter entries are checkable radio items that show ActiveFilter: -1 before any choice, the
// chosen index, and -2 once the active filter is chosen again.
TEST_F(ToolsFilters, FilterEntriesAreRadioItemsThatShowTheActiveFilter) {
  Show(20);
  SetFilters({Tool("展開", "/bin/cat", "%F"), Tool("逆順", "/usr/bin/tac", "%F")});
  struct Case {
    int choose;  // the filter run before the menu is rebuilt; -1 none
    int active;
    std::vector<bool> checked;
  };
  // None yet, the second, the second again (explicitly none), the first.
  for (const Case& c : {Case{-1, -1, {false, false, false}}, Case{1, 1, {false, true, false}},
                        Case{1, -2, {false, false, false}}, Case{0, 0, {true, false, false}}}) {
    if (c.choose >= 0) form_->FilterActionExecute(c.choose);
    ASSERT_EQ(form_->session().ActiveFilter, c.active);
    // Rebuilt after each run, so the checks come from ActiveFilter rather than from the click.
    form_->BuildFilterActions();
    // Two filters plus the spare entry, which stays unchecked.
    for (int i = 0; i < 3; ++i) {
      QAction* item = Item("MenuFilters" + std::to_string(i));
      EXPECT_TRUE(item->isCheckable());
      EXPECT_EQ(item->isChecked(), c.checked[static_cast<size_t>(i)]) << "active " << c.active << " item " << i;
    }
  }
  QAction* first = Item("MenuFilters0");
  ASSERT_NE(first->actionGroup(), nullptr);
  EXPECT_EQ(first->actionGroup(), Item("MenuFilters1")->actionGroup());
  // ExclusiveOptional lets the group have no checked entry, which both -1 and -2 need.
  EXPECT_EQ(first->actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const std::vector<std::string> entries = EntriesAfterSeparator("MenuMomentary");
  EXPECT_EQ(entries, (std::vector<std::string>{"MenuFilters0", "MenuFilters1", "MenuFilters2"}));
  EXPECT_FALSE(Item("MenuFilters2")->isVisible());
}

TEST_F(ToolsFilters, ToolKeysActInTheMainWindowAfterTheMainList) {
  const std::string doc = Show(40);
  SetTools({Tool("記録", "/usr/bin/prog", "%F", kCtrlShiftT), Tool("e", "/usr/bin/e", "", kCtrlE)});
  form_->BuildToolActions();
  EXPECT_TRUE(form_->keys().dispatch(kCtrlShiftT, form_.get()));
  // env_ records each launch as "launch", the program, then the arguments; %F became the shown
  // document's path.
  EXPECT_EQ(env_.launched, std::vector<std::string>{"launch /usr/bin/prog " + doc});
  // Ctrl+E is a main-list key: the main list comes first.
  EXPECT_EQ(form_->actions().match(kCtrlE, {kListMain, kListTool})->name, "ActionFileToolEditor");
  // Deactivated, the window's keys reach no tool.
  form_->EnableActions(false, false);
  env_.launched.clear();
  form_->keys().dispatch(kCtrlShiftT, form_.get());
  EXPECT_TRUE(env_.launched.empty());
}

// Tool parameters expand against the shown document: at view 3 the first line is source index 32,
// so %L and %C give 33 and %N gives 1.
TEST_F(ToolsFilters, LaunchingATool) {
  const fs::path plain = home_ / "notes.txt";
  std::ofstream(plain) << "x";
  const std::string doc = Show(160, 3);  // view 3 begins with source line index 32
  const std::string folder = home_.path().string() + "/";
  struct Case {
    const char* name;
    TToolItem tool;
    int tag;
    std::vector<std::string> launched;
    std::vector<std::string> opened;
  };
  // Quotes in Param group one argument and are removed; %D ends with a slash; for a file document
  // %U gives its path.
  const std::vector<Case> cases = {
      {"program with the document and its line", Tool("", "/usr/bin/prog", "\"%F\" -n%L"), 0,
       {"launch /usr/bin/prog " + doc + " -n33"}, {}},
      {"every placeholder", Tool("", "prog", "%F %D %U %L %C %N"), 0,
       {"launch prog " + doc + " " + folder + " " + doc + " 33 33 1"}, {}},
      {"a document named as the program opens with its own", Tool("", plain.string(), "%F"), 0, {}, {plain.string()}},
      {"no program: one existing path", Tool("", "", "%F"), 0, {}, {doc}},
      {"no program: two arguments do nothing", Tool("", "", "%F %L"), 0, {}, {}},
      {"no program: an unknown scheme does nothing", Tool("", "", "foo:bar"), 0, {}, {}},
      {"no program: a missing path does nothing", Tool("", "", "/nonexistent/x.txt"), 0, {}, {}},
      {"no program: a mail address", Tool("", "", "mailto:a@example.org"), 0, {}, {"mailto:a@example.org"}},
      {"a tag past the list", Tool("", "/usr/bin/prog", "%F"), 5, {}, {}},
      {"a negative tag", Tool("", "/usr/bin/prog", "%F"), -1, {}, {}},
  };
  for (const Case& c : cases) {
    env_.launched.clear();
    env_.opened.clear();
    // The list always holds two tools, so tag 5 and tag -1 fall outside it.
    SetTools({c.tool, Tool("", "/usr/bin/other", "")});
    form_->ToolActionExecute(c.tag);
    EXPECT_EQ(env_.launched, c.launched) << c.name;
    EXPECT_EQ(env_.opened, c.opened) << c.name;
  }
}

TEST_F(ToolsFilters, AToolOnAWebDocumentGetsItsUrl) {
  Show(20);
  // The cache path is taken before the history entry is turned into a web entry.
  const std::string cache = form_->session().RecentFiles.front()->Path;
  test::EditSettings(*form_, [](SettingsModel& m) {
    m.history.front()->Kind = fkWeb;
    m.history.front()->Href = "https://example.org/a%20b.html";
  });
  SetTools({Tool("", "", "%U"), Tool("", "/usr/bin/dump", "%U %F %D")});
  form_->ToolActionExecute(0);
  // %U gives the page's address exactly as stored, with its percent escape kept.
  EXPECT_EQ(env_.opened, std::vector<std::string>{"https://example.org/a%20b.html"});
  form_->ToolActionExecute(1);
  // For a web document %F is the local cache file and %D is the test home folder.
  EXPECT_EQ(env_.launched, std::vector<std::string>{"launch /usr/bin/dump https://example.org/a%20b.html " + cache +
                                                    " " + home_.path().string() + "/"});
}

// Without a shown document the placeholders are left as written, but the quotes around %F are
// still removed.
TEST_F(ToolsFilters, WithoutAShownDocumentThePlaceholdersStay) {
  SetTools({Tool("", "/usr/bin/prog", "\"%F\" %U"), Tool("", "", "%U")});
  form_->ToolActionExecute(0);
  form_->ToolActionExecute(1);  // "%U" is no URL nor path
  EXPECT_EQ(env_.launched, std::vector<std::string>{"launch /usr/bin/prog %F %U"});
  EXPECT_TRUE(env_.opened.empty());
}

// Choosing a filter reopens the document through it while staying on the same view; choosing the
// checked filter again reopens it unfiltered.
TEST_F(ToolsFilters, ChoosingAFilterInTheMenuReopensTheDocumentAtItsPlace) {
  const std::string doc = Show(160, 3);
  const std::vector<std::string> plain = form_->session().state().sourceLines;
  SetFilters({Tool("展開", "/bin/cat", "%F"), Tool("逆順", "/usr/bin/tac", "%F")});
  form_->BuildFilterActions();
  ASSERT_EQ(form_->session().ActiveFilter, -1);

  Item("MenuFilters1")->trigger();
  EXPECT_EQ(form_->session().ActiveFilter, 1);
  // The second filter runs tac, so the source lines come back in reverse order.
  EXPECT_EQ(form_->session().state().sourceLines, std::vector<std::string>(plain.rbegin(), plain.rend()));
  EXPECT_EQ(form_->session().CurrentView(), 3);  // the position is kept
  EXPECT_TRUE(Item("MenuFilters1")->isChecked());
  EXPECT_FALSE(Item("MenuFilters0")->isChecked());

  // The checked filter again: read without a filter.
  Item("MenuFilters1")->trigger();
  EXPECT_EQ(form_->session().ActiveFilter, -2);
  EXPECT_EQ(form_->session().state().sourceLines, plain);
  EXPECT_EQ(form_->session().CurrentView(), 3);
  for (const char* name : {"MenuFilters0", "MenuFilters1", "MenuFilters2"}) EXPECT_FALSE(Item(name)->isChecked()) << name;
  // No message is shown on either reopen.
  EXPECT_TRUE(env_.messages.empty());
}

// If the document is gone when a filter is chosen, a message names the file and the filter, the
// lines and the checks all stay as they were.
TEST_F(ToolsFilters, AFilterChosenForAVanishedFileChangesNothing) {
  const std::string doc = Show(40);
  SetFilters({Tool("a", "/bin/cat", "%F"), Tool("b", "/usr/bin/tac", "%F")});
  form_->BuildFilterActions();
  Item("MenuFilters1")->trigger();
  ASSERT_EQ(form_->session().ActiveFilter, 1);
  const std::vector<std::string> lines = form_->session().state().sourceLines;
  fs::remove(doc);
  // Qt moves the radio check on the click; the menu must come back to the active filter.
  Item("MenuFilters0")->trigger();
  EXPECT_EQ(env_.messages, std::vector<std::string>{"[ " + doc + " ]\nファイルがありません。"});
  EXPECT_EQ(form_->session().ActiveFilter, 1);
  EXPECT_EQ(form_->session().state().sourceLines, lines);
  EXPECT_TRUE(Item("MenuFilters1")->isChecked());
  EXPECT_FALSE(Item("MenuFilters0")->isChecked());
}

// When the filter program cannot start, the error message is shown and ActiveFilter stays -1, so
// its entry is unchecked again.
TEST_F(ToolsFilters, AFilterThatFailsLeavesTheCheckWhereItWas) {
  Show(40);
  SetFilters({Tool("missing", "/nonexistent/conv", "%F")});
  form_->BuildFilterActions();
  Item("MenuFilters0")->trigger();
  EXPECT_EQ(env_.messages.front(), "Error CreateProcess");
  EXPECT_EQ(form_->session().ActiveFilter, -1);
  EXPECT_FALSE(Item("MenuFilters0")->isChecked());
}

TEST_F(ToolsFilters, FiltersComeFromTheSettingsFileAndOpenByExtension) {
  // The form is dropped and SetUp run again, so a new form reads the settings file written in
  // between.
  form_.reset();
  // Filter=*.rev makes files with that extension open through filter 0 without a menu choice.
  std::ofstream(home_ / "yomira.ini") << "[Filter0]\nCaption=逆順\nFilePath=/usr/bin/tac\nParam=%F\nShortCut=0\n"
                                          "Filter=*.rev\n[Tools0]\nCaption=記録\nFilePath=/usr/bin/x\nParam=%F\n"
                                          "ShortCut=24660\n";
  SetUp();
  EXPECT_EQ(Item("MenuTools0")->text().toStdString(), "記録\tCtrl+Shift+T");
  EXPECT_EQ(Item("MenuFilters0")->text().toStdString(), "逆順");
  const fs::path p = home_ / "d.rev";
  std::ofstream(p) << "one\ntwo\n";
  form_->OpenFileItem(p.string(), true, -1, 0, false, true);
  EXPECT_EQ(form_->session().state().sourceLines, (std::vector<std::string>{"two", "one"}));
  EXPECT_EQ(form_->session().ActiveFilter, 0);
  EXPECT_TRUE(Item("MenuFilters0")->isChecked());
}

// The sed filter strips the tags, yet the page's links are still collected and resolved against
// the page's folder.
TEST_F(ToolsFilters, AnHtmlPageThroughAFilterListsThePageLinks) {
  const fs::path page = home_ / "p.html";
  std::ofstream(page) << "<html><body><a href=\"one.html\">1</a>\n<a href=\"two.html\">2</a></body></html>\n";
  TToolItem strip = Tool("strip", "/bin/sed", "-e \"s/<[^>]*>//g\" %F");
  strip.Filter = "*.html";
  SetFilters({strip});
  form_->session().option().ParseHTML = 0;  // a filter is chosen by extension only when the page is not parsed
  form_->OpenFileItem(page.string(), true, -1, 0, false, true);
  ASSERT_TRUE(form_->IsLaidOut());
  EXPECT_EQ(form_->session().ActiveFilter, 0);
  EXPECT_EQ(form_->session().state().sourceLines, (std::vector<std::string>{"1", "2"}));
  ASSERT_EQ(form_->session().PageLinks.size(), 2u);
  EXPECT_EQ(form_->session().PageLinks[0]->GetLocation(), (home_ / "one.html").string());
  EXPECT_EQ(form_->session().PageLinks[1]->GetLocation(), (home_ / "two.html").string());
}

// The values from the view's first display line.
TEST(ToolPlaceholders, LineElementLineAndCharacterPosition) {
  // Ten one-byte source lines, two of them replaced so that byte columns differ from character
  // counts.
  SourceLines sources(10, "x");
  std::string twenty;
  for (int i = 0; i < 20; ++i) twenty += test::sj(u8"あ");
  sources[7] = twenty + test::sj(u8"猫");
  sources[3] = "ab" + test::sj(u8"あいう");
  auto line = [](int sourceLine, std::vector<TYomiraObject> elements) {
    TYomiraLine l;
    l.source_line = sourceLine;
    l.elements = std::move(elements);
    return l;
  };
  // column is counted from 1 in bytes: 41 means 40 bytes before it, that is 20 double-byte
  // characters, so %N is 21; 5 means "ab" plus one double-byte character, so %N is 4.
  DisplayLines lines = {
      line(7, {{.kind = kText, .first = 7, .last = 7, .column = 41, .length = 2}}),
      line(3, {{.kind = kText, .first = 3, .last = 3, .column = 5, .length = 4}}),
      line(5, {}),
      line(9, {{.kind = kText, .first = 8, .last = 9, .column = 1, .length = 1}}),  // carried over from line 8
      line(2, {{.kind = kText, .first = 99, .last = 99, .column = 3, .length = 1}}),  // past the source lines
  };
  struct Case {
    const char* name;
    const DisplayLines* lines;
    int index;
    // %L is the display line's source line plus 1, %C is the first element's line plus 1, and %N
    // is the character position in that line.
    std::string expected;  // %L %C %N
  };
  const DisplayLines none;
  // Without elements, or when the element's line is missing, %C or %N fall back to 1; a bad index
  // or an empty layout gives 1 for all three.
  const std::vector<Case> cases = {
      {"after 20 double-byte characters", &lines, 0, "8 8 21"},
      {"after ab and one double-byte character", &lines, 1, "4 4 4"},
      {"a line without elements", &lines, 2, "6 1 1"},
      {"the element starts on an earlier line", &lines, 3, "10 9 1"},
      {"the element's line is not there", &lines, 4, "3 100 1"},
      {"a page past the end", &lines, 5, "1 1 1"},
      {"a negative index", &lines, -1, "1 1 1"},
      {"a document without display lines", &none, 0, "1 1 1"},
  };
  for (const Case& c : cases) {
    // The same path is given twice; %F returns it unchanged and %D is its folder with a trailing
    // slash.
    const PlaceholderValues v = ToolPlaceholderValues("/t/a b.txt", "/t/a b.txt", *c.lines, sources, c.index);
    EXPECT_EQ(v.at('L') + " " + v.at('C') + " " + v.at('N'), c.expected) << c.name;
    EXPECT_EQ(v.at('F'), "/t/a b.txt");
    EXPECT_EQ(v.at('D'), "/t/");
  }
}

// The scheme check ignores case and needs something after "http:"; plain paths, an empty string
// and unknown or script schemes are refused.
TEST(ToolPlaceholders, OnlyListedSchemesCountAsUrls) {
  for (const char* yes : {"http://a", "HTTPS://a/b", "ftp://h/f", "mailto:x@y", "file:///etc/hosts"})
    EXPECT_TRUE(IsOpenableUrl(yes)) << yes;
  for (const char* no : {"foo:bar", "javascript:alert(1)", "http:", "/t/a.txt", "", "http//a", "%U"})
    EXPECT_FALSE(IsOpenableUrl(no)) << no;
}

// A real start through the desktop layer: one argument per value, no shell.
TEST(QtShellEnvLaunch, ArgumentsArriveExactlyAndNothingIsInterpreted) {
  test::TempDir dir;
  const fs::path out = dir / "dump.txt";
  ::setenv("ARGV_DUMP_OUT", out.c_str(), 1);
  const std::string cwd = fs::current_path();
  // The working folder is the temporary one, so a shell running the command substitution in the
  // name would create PWNED there.
  fs::current_path(dir.path());
  const std::string path = (dir / "a \"q\" $(touch PWNED) b.txt").string();
  QtShellEnv env;
  // The empty third argument must arrive as an empty line of its own.
  const bool started = env.launchProgram(ARGV_DUMP_PATH, {path, "-n3", ""});
  fs::current_path(cwd);
  ASSERT_TRUE(started);
  // The launch does not wait for the program, so the test polls up to 200 times 50 ms for the
  // output.
  for (int i = 0; i < 200 && !fs::exists(out); ++i) QThread::msleep(50);
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(test::ReadFileBytes(out), path + "\n-n3\n\n");
  EXPECT_FALSE(fs::exists(dir / "PWNED"));
  // A program that does not exist makes launchProgram return false.
  EXPECT_FALSE(env.launchProgram("/nonexistent/prog", {}));
  ::unsetenv("ARGV_DUMP_OUT");
}

}  // namespace
}  // namespace yomira
