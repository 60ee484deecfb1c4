/*
 * Google Test suites drive the book window TForm3 through FakeBookHost, which records the main
 * window's operations as strings, and a fake shell environment that records messages, message
 * owners, opened items and question captions. Each test gives the host bookmarks, files or links,
 * builds the window with Make, picks a tab and row with On, and runs catalogue actions by name
 * with Run. It then checks the bookmark file's bytes, the host's lists, the recorded calls or the
 * window's geometry. The RowPaint suite paints one list row through BookRowDelegate into an image
 * and checks single pixels.
 */
#include "windows/book/book_window.h"
#include "windows/controls/window_util.h"

#include <sys/stat.h>

#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/option_defaults.h"
#include "platform/atomic_file.h"
#include "ui/action.h"
#include "ui/key_dispatcher.h"
#include "shell/fake_shell_env.h"
#include "support/test_support.h"
#include "tools/fixture_book_host.h"
#include "windows/book/book_list.h"
#include "windows/book/bookmark_file.h"
#include "windows/controls/hint_window.h"

namespace yomira {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TempDir;

// A local entry with only path and rate set; every other field keeps its default.
std::unique_ptr<TFileItem> Local(const std::string& path, int rate = 0) {
  auto e = std::make_unique<TFileItem>();
  e->Path = path;
  e->Rate = rate;
  return e;
}

// A web entry: MarkPaths reads it through GetLocation, not Path, because its address lives in
// Href.
std::unique_ptr<TFileItem> Web(const std::string& href, int rate = 0, const std::string& title = "") {
  auto e = std::make_unique<TFileItem>();
  e->Kind = fkWeb;
  e->Href = href;
  e->Rate = rate;
  e->Title = title;
  return e;
}

// The book host with the main window's operations recorded in calls, and a scripted desktop.
class FakeBookHost : public tools::FixtureBookHost {
 public:
  // pendingRate starts at -7 so an open record ending in "rate -7" would show the window never set
  // the rate; the tests expect the item's own rate instead. activeFilter 3 is what comes back in
  // "reopen 0 3", and bookRect gives the 200x300 size the bounds tests expect.
  FakeBookHost() {
    option = DefaultOptions();
    pendingRate = -7;
    activeFilter = 3;
    bookRect = QRect(192, 192, 200, 300);
  }
  // Scripted desktop: it collects messages and their owner widgets, opened paths, question
  // captions, and answers OK/Cancel questions from okCancelAnswers in order.
  test::FakeShellEnv env;
  // One string per host operation, in call order; bools appear as 0 or 1 because they go through
  // std::to_string.
  std::vector<std::string> calls;

  ShellEnv& Env() override { return env; }
  void OpenFileItem(const TFileItem& item, bool force, int filter, int charCode, bool keepBookSel,
                    bool rebuild) override {
    // For example, a bookmark opened with force false, filter -1, charCode 0, keepBookSel true and
    // rebuild true gives "open /d/mark.txt 0 -1 0 1 1 rate 5000".
    calls.push_back("open " + item.Path + " " + std::to_string(force) + " " + std::to_string(filter) + " " +
                    std::to_string(charCode) + " " + std::to_string(keepBookSel) + " " + std::to_string(rebuild) +
                    " rate " + std::to_string(pendingRate));
  }
  bool OpenUrl(const std::string& url, int rate) override {
    calls.push_back("url " + url + " " + std::to_string(rate));
    return true;
  }
  void ReopenCurrent(bool force, int filter) override {
    calls.push_back("reopen " + std::to_string(force) + " " + std::to_string(filter));
  }
  std::string HostOfUrl(const std::string& url) override {
    const size_t start = url.find("://");
    if (start == std::string::npos) return "";
    return url.substr(start + 3, url.find('/', start + 3) - start - 3);
  }
  // Forwarding to the catalogue lets key tests depend on which action sets are enabled, as the
  // real host would.
  void EnableActions(bool main, bool book) override { catalogue.EnableActions(main, book); }
  // The first showing with default options records "top off", which several tests expect as the
  // only call.
  void SetStayOnTop(QWidget*, bool on) override { calls.push_back(std::string("top ") + (on ? "on" : "off")); }
};

// Each test gets a fresh temporary directory as the data folder and a fresh host, so bookmark
// files never leak between tests.
class BookWindow : public ::testing::Test {
 protected:
  // The window finds bookmark.dat under dataFolder, so this must be set before any Make.
  void SetUp() override { host.dataFolder = dir.path().string(); }
  std::string markFile() const { return (dir / "bookmark.dat").string(); }
  // Binary mode keeps "\r\n" endings exactly as written, so tests can tell a rewritten file (plain
  // "\n") from an untouched one.
  void writeMarks(const std::string& bytes) { std::ofstream(markFile(), std::ios::binary) << bytes; }
  // BindActions hooks the window onto the host's catalogue actions; without it Run would not reach
  // this window.
  std::unique_ptr<TForm3> Make() {
    auto f = std::make_unique<TForm3>(host);
    f->BindActions();
    return f;
  }
  // Shown on a tab, the row selected (-1: none).
  void On(TForm3& f, int tab, int row = -1) {
    // ShowBook runs only while hidden, because showing again keeps the current place.
    // TabControlBookChange is called directly to rebuild the rows for the tab, as tests also do
    // after editing the host's lists.
    if (!f.isVisible()) f.ShowBook();
    f.TabControlBook->setCurrentIndex(tab);
    f.TabControlBookChange();
    f.selectRow(row);
  }
  // Runs the named action with no sender object.
  void Run(const char* name) { host.catalogue.at(name).run(nullptr); }
  // Bookmark locations in list order: Path for local entries, the web location for web ones.
  std::vector<std::string> MarkPaths() {
    std::vector<std::string> out;
    for (const auto& m : host.marks) out.push_back(m->Kind == fkWeb ? m->GetLocation() : m->Path);
    return out;
  }

  TempDir dir;
  FakeBookHost host;
};

// While the window was never shown, neither reading nor writing happens: no marks load, the file
// keeps its "\r\n" bytes and its modification time.
TEST_F(BookWindow, ANeverShownWindowLeavesTheFileAlone) {
  writeMarks("/d/p150.txt\t5000\r\n");
  const auto before = fs::last_write_time(markFile());
  {
    auto f = Make();
    Run("ActionBookTextIndex");  // works while hidden, reads nothing
    EXPECT_TRUE(host.catalogue.at("ActionBookTextIndex").checked);
    Run("ActionBookMarkAdd");
  }
  EXPECT_TRUE(host.marks.empty());
  EXPECT_EQ(ReadFileBytes(markFile()), "/d/p150.txt\t5000\r\n");
  EXPECT_EQ(fs::last_write_time(markFile()), before);
}

// Add inserts after the selected row: with row 1 of [now, b] selected the copy goes to the end,
// and with row 0 it becomes row 1. Each add rewrites the whole file with "\n" endings and the
// recent document's rate.
TEST_F(BookWindow, AddsBookmarksWhereTheSelectionIsAndWritesThemAtOnce) {
  host.recent.push_back(Local("/d/now.txt", 4321));
  auto f = Make();
  On(*f, kTabBookMark);
  // Showing the window only switches stay-on-top off; nothing is opened.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"top off"}));
  Run("ActionBookMarkAdd");  // no selection, no file yet: appended
  EXPECT_EQ(ReadFileBytes(markFile()), "/d/now.txt\t4321\n");
  host.marks.push_back(Local("/d/b.txt"));
  // Marks pushed straight into the host are seen only after the tab's rows are rebuilt.
  f->TabControlBookChange();
  f->selectRow(1);  // the last row
  Run("ActionBookMarkAdd");
  EXPECT_EQ(MarkPaths(), (std::vector<std::string>{"/d/now.txt", "/d/b.txt", "/d/now.txt"}));
  f->selectRow(0);
  host.recent.front()->Path = "/d/other.txt";
  Run("ActionBookMarkAdd");
  EXPECT_EQ(MarkPaths(), (std::vector<std::string>{"/d/now.txt", "/d/other.txt", "/d/b.txt", "/d/now.txt"}));
  // The new mark's rate copies the recent entry's 4321, not 0.
  EXPECT_EQ(host.marks[1]->Rate, 4321);
  EXPECT_EQ(ReadFileBytes(markFile()), "/d/now.txt\t4321\n/d/other.txt\t4321\n/d/b.txt\t0\n/d/now.txt\t4321\n");
  EXPECT_TRUE(host.env.messages.empty());
}

// Three refusals in turn: the file-list tab, no loaded document, and a path holding a tab
// character, which cannot go into a tab-separated line. Only the last one reports the save-failure
// message, and no mark is added.
TEST_F(BookWindow, AddNeedsTheBookmarkTabADocumentAndAStorablePath) {
  auto f = Make();
  host.recent.push_back(Local("/d/a.txt"));
  On(*f, kTabFileList);
  Run("ActionBookMarkAdd");
  On(*f, kTabBookMark);
  host.loaded = false;
  Run("ActionBookMarkAdd");
  host.loaded = true;
  host.recent.front()->Path = "/d/a\tb.txt";
  Run("ActionBookMarkAdd");
  EXPECT_TRUE(host.marks.empty());
  EXPECT_EQ(host.env.messages, (std::vector<std::string>{"ブックマークの保存に失敗しました。"}));
}

// Delete writes the file at once; Up on the first row and Down on the last change nothing; Up on
// row 2 swaps it with row 1 and the selection follows to row 1.
TEST_F(BookWindow, DeleteAndMovesChangeTheFileAndKeepTheSelection) {
  writeMarks("/a\t1\n/b\t2\n/c\t3\n");
  auto f = Make();
  On(*f, kTabBookMark, 1);
  Run("ActionBookMarkDelete");
  EXPECT_EQ(ReadFileBytes(markFile()), "/a\t1\n/c\t3\n");
  host.marks.push_back(Local("/d", 4));
  // On is repeated so the directly pushed "/d" shows up as row 2.
  On(*f, kTabBookMark, 0);
  Run("ActionBookMarkUp");  // nothing above the first
  f->selectRow(2);
  Run("ActionBookMarkDown");  // nothing below the last
  EXPECT_EQ(MarkPaths(), (std::vector<std::string>{"/a", "/c", "/d"}));
  Run("ActionBookMarkUp");
  EXPECT_EQ(MarkPaths(), (std::vector<std::string>{"/a", "/d", "/c"}));
  EXPECT_EQ(f->selectedRow(), 1);
  EXPECT_EQ(ReadFileBytes(markFile()), "/a\t1\n/d\t4\n/c\t3\n");
}

// A FIFO stands where the file should be, so reading fails at the first showing. The two adds
// still must not replace it: one save-failure message appears when the window goes, and the path
// is still a FIFO afterwards.
TEST_F(BookWindow, AFileThatCannotBeReadIsNeverWrittenOver) {
  ASSERT_EQ(::mkfifo(markFile().c_str(), 0600), 0);
  host.recent.push_back(Local("/d/a.txt"));
  {
    auto f = Make();
    On(*f, kTabBookMark);
    EXPECT_EQ(host.env.messages, (std::vector<std::string>{"ブックマークファイルの読み込みに失敗しました。"}));
    Run("ActionBookMarkAdd");
    Run("ActionBookMarkAdd");
  }
  EXPECT_EQ(host.env.messages, (std::vector<std::string>{"ブックマークファイルの読み込みに失敗しました。",
                                                          "ブックマークの保存に失敗しました。"}));
  struct stat st;
  ASSERT_EQ(::stat(markFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// One prefix line plus kMaxBookMarkFileBytes filler bytes is over the limit, so loading is refused
// and no marks appear.
TEST_F(BookWindow, AnOversizeFileLeftUnchangedEndsTheRunWithoutAMessageAndStaysWhole) {
  const std::string big = "/a\t1\n" + std::string(kMaxBookMarkFileBytes, 'x');
  writeMarks(big);
  host.recent.push_back(Local("/d/a.txt"));
  const std::vector<std::string> readFailed{"ブックマークファイルの読み込みに失敗しました。"};
  {
    auto f = Make();
    On(*f, kTabBookMark);
    EXPECT_EQ(host.env.messages, readFailed);
    EXPECT_TRUE(host.marks.empty());
  }
  // Destroyed with no change made, the window writes nothing and adds no second message.
  EXPECT_EQ(host.env.messages, readFailed) << "nothing changed, nothing to report";
  EXPECT_EQ(ReadFileBytes(markFile()), big);

  // A bookmark added over it cannot be kept: that is said, once, and the file stays whole.
  host.env.messages.clear();
  {
    auto f = Make();
    On(*f, kTabBookMark);
    // The added mark stays in memory (size 1), but saving over the refused file fails: one save
    // message when the window goes, and the big file survives byte for byte.
    Run("ActionBookMarkAdd");
    EXPECT_EQ(host.marks.size(), 1u);
  }
  EXPECT_EQ(host.env.messages,
            (std::vector<std::string>{readFailed[0], "ブックマークの保存に失敗しました。"}));
  EXPECT_EQ(ReadFileBytes(markFile()), big);
}

TEST_F(BookWindow, AFailedWriteShowsTheMessageAndKeepsTheOldBytes) {
  writeMarks("/a\t1\r\n");
  host.recent.push_back(Local("/d/a.txt"));
  auto f = Make();
  On(*f, kTabBookMark);
  // The hook makes the Write step of the atomic save fail; it is cleared right after the run so
  // the final save at destruction can succeed.
  SetAtomicWriteFailHook([](AtomicWriteStep s) { return s == AtomicWriteStep::Write; });
  Run("ActionBookMarkAdd");
  SetAtomicWriteFailHook(nullptr);
  EXPECT_EQ(host.env.messages, (std::vector<std::string>{"ブックマークの保存に失敗しました。"}));
  // The box belongs to the book window, so it opens centred on it.
  EXPECT_EQ(host.env.owners, (std::vector<QWidget*>{f.get()}));
  EXPECT_EQ(ReadFileBytes(markFile()), "/a\t1\r\n");
  // Written at the end of the run, when writing works again.
  f.reset();
  // The "\r\n" becomes "\n" because the whole list is written out again, now with the added mark.
  EXPECT_EQ(ReadFileBytes(markFile()), "/a\t1\n/d/a.txt\t0\n");
}

// From the bookmark tab, Next goes 1, 2, 0 and Back goes 2, 1, 0. Each tab remembers its own
// selected row; a remembered row past a shrunken list becomes -1, and SelIndex for that tab is
// reset too.
TEST_F(BookWindow, TabsCycleAndEachRemembersItsRow) {
  for (const char* p : {"/a", "/b", "/c"}) host.marks.push_back(Local(p));
  for (const char* p : {"/x", "/y"}) host.files.push_back(Local(p));
  auto f = Make();
  On(*f, kTabBookMark, 2);
  std::vector<int> tabs;
  for (int i = 0; i < 3; ++i) {
    Run("ActionBookTabNext");
    tabs.push_back(f->tabIndex());
  }
  for (int i = 0; i < 3; ++i) {
    Run("ActionBookTabBack");
    tabs.push_back(f->tabIndex());
  }
  EXPECT_EQ(tabs, (std::vector<int>{1, 2, 0, 2, 1, 0}));
  EXPECT_EQ(f->selectedRow(), 2);
  Run("ActionBookTabNext");
  EXPECT_EQ(f->selectedRow(), -1);  // never selected on this tab
  f->selectRow(1);
  Run("ActionBookTabBack");
  EXPECT_EQ(f->selectedRow(), 2);
  // The list shrank under the remembered row: nothing is selected.
  host.files.pop_back();
  Run("ActionBookTabNext");
  EXPECT_EQ(f->selectedRow(), -1);
  EXPECT_EQ(f->SelIndex[kTabFileList], -1);
}

// Order actions do nothing while hidden or on the bookmark tab, so the Up and Name checks stay. On
// the file-list tab Down sorts the files by name descending and stores OrderUp false in the
// options; the checks only mirror that option.
TEST_F(BookWindow, OrderActionsActOnlyOnTheFileListTab) {
  for (const char* p : {"/d/a.txt", "/d/c.txt", "/d/b.txt"}) host.files.push_back(Local(p));
  auto f = Make();
  Run("ActionFileListOrderDown");  // hidden
  On(*f, kTabBookMark);
  Run("ActionFileListOrderTime");
  EXPECT_TRUE(host.catalogue.at("ActionFileListOrderUp").checked);
  EXPECT_TRUE(host.catalogue.at("ActionFileListOrderName").checked);
  EXPECT_FALSE(host.catalogue.at("ActionFileListOrderTime").checked);
  On(*f, kTabFileList);
  Run("ActionFileListOrderDown");
  EXPECT_FALSE(host.catalogue.at("ActionFileListOrderUp").checked);
  EXPECT_TRUE(host.catalogue.at("ActionFileListOrderDown").checked);
  EXPECT_EQ(FileListOrderOf(host.options).OrderUp, false) << "the order is the option's, the mark shows it";
  std::vector<std::string> paths;
  for (const auto& e : host.files) paths.push_back(e->Path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/d/c.txt", "/d/b.txt", "/d/a.txt"}));
}

// Bookmark opens keep the book selection (keepBookSel 1), file-list opens do not (0); the pending
// rate is each item's own (5000, -1). With aut_close on, opening hides the window. Links open
// through OpenUrl; linkList {0} maps displayed row 0 to links[0].
TEST_F(BookWindow, OpeningARowOpensACopyByItsKind) {
  host.marks.push_back(Local("/d/mark.txt", 5000));
  host.files.push_back(Local("/d/file.txt", -1));
  host.links.push_back(Web("http://a.example/x", 0));
  host.linkList = {0};
  host.options.aut_close = true;
  auto f = Make();
  On(*f, kTabBookMark, 0);
  Run("ActionBookOpen");
  EXPECT_FALSE(f->isVisible());
  On(*f, kTabFileList, 0);
  Run("ActionBookOpen2");
  On(*f, kTabLinkList, 0);
  Run("ActionBookOpen");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"top off", "open /d/mark.txt 0 -1 0 1 1 rate 5000",
                                                  "open /d/file.txt 0 -1 0 0 1 rate -1", "url http://a.example/x 0"}));
}

// ActionBookEdit opens an existing local file without asking and skips a missing one. Web rows ask
// a question first, consuming OK then Cancel, so only the OK address opens. A "javascript:" path
// is neither opened nor asked about, hence two captions in all.
TEST_F(BookWindow, RunWithTheAssociatedProgramOnlyOpensWhatIsSafe) {
  fs::path existing = dir / "here.txt";
  std::ofstream(existing) << "x";
  host.marks.push_back(Local(existing.string()));
  host.marks.push_back(Local((dir / "gone.txt").string()));
  host.marks.push_back(Web("http://a.example/ok"));
  host.marks.push_back(Web("http://a.example/cancel"));
  host.marks.push_back(Local("javascript:x"));
  host.env.okCancelAnswers = {true, false};
  auto f = Make();
  for (int row = 0; row < 5; ++row) {
    On(*f, kTabBookMark, row);
    Run("ActionBookEdit");
  }
  EXPECT_EQ(host.env.opened, (std::vector<std::string>{existing.string(), "http://a.example/ok"}));
  EXPECT_EQ(host.env.questionCaptions, (std::vector<std::string>{"関連付け実行", "関連付け実行"}));
}

// The host's bookmark operations keep to the list: a row past the end appends, one outside
// it changes nothing.
TEST_F(BookWindow, TheHostsBookmarkOperationsKeepToTheList) {
  // Concatenated paths make order checks one string: inserting at 5 into an empty list appends
  // "a", then index 0 gives "ba" and index 1 gives "bca".
  auto paths = [this] {
    std::string out;
    for (const auto& m : host.marks) out += m->Path;
    return out;
  };
  host.InsertBookMark(5, Local("a"));
  host.InsertBookMark(0, Local("b"));
  host.InsertBookMark(1, Local("c"));
  EXPECT_EQ(paths(), "bca");
  host.SwapBookMarks(0, 2);
  EXPECT_EQ(paths(), "acb");
  // Index 3 is past a three-entry list, so this swap and the following delete leave "acb" as it
  // was.
  host.SwapBookMarks(1, 3);
  host.DeleteBookMark(3);
  EXPECT_EQ(paths(), "acb");
  host.DeleteBookMark(1);
  EXPECT_EQ(paths(), "ab");
}

// linkList first lists every link index. SameDomain keeps those whose host matches the BaseUrl
// host, "a.example", so only index 0 and one model row remain. Of the two Hold runs only one
// reopens, with force 0 and the host's filter 3.
TEST_F(BookWindow, LinkListHoldAndSameDomain) {
  host.links.push_back(Web("http://a.example/1"));
  host.links.push_back(Web("http://b.example/2"));
  for (auto& l : host.links) l->BaseUrl = "http://a.example/";
  auto f = Make();
  On(*f, kTabLinkList);
  EXPECT_EQ(host.linkList, (std::vector<int>{0, 1}));
  Run("ActionLinkListSameDomain");
  EXPECT_EQ(host.linkList, (std::vector<int>{0}));
  EXPECT_EQ(f->model()->rowCount(), 1);
  Run("ActionLinkListHold");
  Run("ActionLinkListHold");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"top off", "reopen 0 3"}));
}

// Row 1 stays selected after the links shrink to one; painting the rows and opening must then
// touch no removed link, so nothing is opened.
TEST_F(BookWindow, HeldPositionsThatOutliveTheirLinksAreSafe) {
  host.links.push_back(Web("http://a.example/1"));
  host.links.push_back(Web("http://a.example/2"));
  auto f = Make();
  On(*f, kTabLinkList, 1);
  // The page's links replaced while the list still holds the old positions.
  host.links.clear();
  host.links.push_back(Web("http://a.example/new"));
  QImage image(200, 300, QImage::Format_RGB32);
  QPainter painter(&image);
  f->ListViewBook->viewport()->render(&painter);
  Run("ActionBookOpen");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"top off"}));
}

TEST_F(BookWindow, MenuEnablingFollowsTheSelectionAndTheDocument) {
  host.marks.push_back(Local("/a"));
  auto f = Make();
  On(*f, kTabBookMark);
  // With no laid-out document and no selection, open, delete and add are disabled.
  host.laidOut = false;
  auto enabled = [](QMenu* m, const char* name) {
    for (QAction* a : m->actions())
      if (a->objectName() == QLatin1String(name)) return a->isEnabled();
    ADD_FAILURE() << name;
    return false;
  };
  f->UpdateMenuEnabling(f->PopupMenuBookMark);
  EXPECT_FALSE(enabled(f->PopupMenuBookMark, "ActionBookOpen"));
  EXPECT_FALSE(enabled(f->PopupMenuBookMark, "ActionBookMarkDelete"));
  EXPECT_FALSE(enabled(f->PopupMenuBookMark, "ActionBookMarkAdd"));
  host.laidOut = true;
  f->selectRow(0);
  f->UpdateMenuEnabling(f->PopupMenuBookMark);
  // With a laid-out document and a selected bookmark all six bookmark commands are enabled; the
  // file-list tab with no selection disables open.
  for (const char* n : {"ActionBookOpen", "ActionBookEdit", "ActionBookMarkAdd", "ActionBookMarkDelete",
                        "ActionBookMarkUp", "ActionBookMarkDown"})
    EXPECT_TRUE(enabled(f->PopupMenuBookMark, n)) << n;
  On(*f, kTabFileList);
  f->UpdateMenuEnabling(f->PopupMenuFileList);
  EXPECT_FALSE(enabled(f->PopupMenuFileList, "ActionBookOpen"));
}

// The hint shows only when the pointer is close to the left edge: x 10 shows it, x 20 hides it.
// The text is path, title and rate in percent (5099 gives 50%). Leaving the viewport hides it and
// clears HintTab to -1.
TEST_F(BookWindow, RowHintShowsNearTheLeftEdgeOnly) {
  host.marks.push_back(Local("/d/a.txt", 5099));
  host.marks.front()->Title = "title";
  auto f = Make();
  On(*f, kTabBookMark);
  QApplication::setActiveWindow(f.get());
  const QRect row = f->ListViewBook->visualRect(f->model()->index(0, 0));
  f->ListViewBookMouseMove(QPoint(10, row.center().y()));
  EXPECT_TRUE(f->HintWindow_->isVisible());
  EXPECT_EQ(f->HintWindow_->text(), QString::fromUtf8("/d/a.txt\n　title\n　50%"));
  EXPECT_EQ(f->HintIndex, 0);
  f->ListViewBookMouseMove(QPoint(20, row.center().y()));
  EXPECT_FALSE(f->HintWindow_->isVisible());
  f->ListViewBookMouseMove(QPoint(10, row.center().y()));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(f->ListViewBook->viewport(), &leave);
  EXPECT_FALSE(f->HintWindow_->isVisible());
  EXPECT_EQ(f->HintTab, -1);
}

// With book actions enabled and focus in the list, Left runs the main window's ActionPageNext
// handler once.
TEST_F(BookWindow, LeftInTheBookWindowTurnsTheMainWindowsPage) {
  int next = 0;
  host.catalogue.at("ActionPageNext").handler = [&](QObject*) { ++next; };
  host.marks.push_back(Local("/a"));
  auto f = Make();
  On(*f, kTabBookMark, 0);
  QApplication::setActiveWindow(f.get());
  host.EnableActions(false, true);
  f->ListViewBook->setFocus();
  QTest::keyClick(f->ListViewBook, Qt::Key_Left);
  EXPECT_EQ(next, 1);
}

// A window closed without being shown leaves the host's rectangle alone. A stored rectangle with
// width 0 and height -5 gives the default 200x300 size; closing after a showing writes size and
// position back.
TEST_F(BookWindow, BoundsComeFromTheMainWindowAndGoBackOnClose) {
  // Closed without ever showing (the main window closing): the remembered place stays.
  host.bookRect = QRect(150, 160, 210, 310);
  Make()->close();
  EXPECT_EQ(host.bookRect, QRect(150, 160, 210, 310));
  host.bookRect = QRect(100, 120, 0, -5);
  auto f = Make();
  EXPECT_EQ(f->size(), QSize(200, 300));
  f->ShowBook();
  f->close();
  EXPECT_EQ(host.bookRect.size(), QSize(200, 300));
  EXPECT_EQ(host.bookRect.topLeft(), f->pos());
}

// The sort submenu is the last action with a menu in the file-list popup. Its direction group
// holds Up and Down, its key group Name, Ext and Time, and each group is exclusive.
TEST_F(BookWindow, TheSortSubmenuHoldsTwoExclusiveRadioGroups) {
  auto f = Make();
  QMenu* order = nullptr;
  for (QAction* a : f->PopupMenuFileList->actions())
    if (a->menu()) order = a->menu();
  ASSERT_NE(order, nullptr);
  auto groupOf = [&](const char* name) -> QActionGroup* {
    for (QAction* a : order->actions())
      if (a->objectName() == QLatin1String(name)) return a->actionGroup();
    ADD_FAILURE() << name;
    return nullptr;
  };
  QActionGroup* direction = groupOf("ActionFileListOrderUp");
  QActionGroup* key = groupOf("ActionFileListOrderName");
  ASSERT_NE(direction, nullptr);
  ASSERT_NE(key, nullptr);
  EXPECT_NE(direction, key);
  EXPECT_TRUE(direction->isExclusive());
  EXPECT_TRUE(key->isExclusive());
  EXPECT_EQ(groupOf("ActionFileListOrderDown"), direction);
  EXPECT_EQ(groupOf("ActionFileListOrderExt"), key);
  EXPECT_EQ(groupOf("ActionFileListOrderTime"), key);
  EXPECT_EQ(direction->actions().size(), 2);
  EXPECT_EQ(key->actions().size(), 3);
}

// Display is the file name only, the tooltip matches the hover hint, and no icon is given. An
// index kept after the list is emptied returns invalid data.
TEST_F(BookWindow, TheListModelAnswersCaptionAndHint) {
  host.marks.push_back(Local("/d/a.txt", 5099));
  host.marks.front()->Title = "title";
  auto f = Make();
  On(*f, kTabBookMark);
  const QModelIndex row = f->model()->index(0, 0);
  EXPECT_EQ(row.data(Qt::DisplayRole).toString(), QStringLiteral("a.txt"));
  EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), QString::fromUtf8("/d/a.txt\n　title\n　50%"));
  EXPECT_FALSE(row.data(Qt::DecorationRole).isValid());
  // A row the list no longer has answers nothing.
  host.marks.clear();
  EXPECT_FALSE(row.data(Qt::DisplayRole).isValid());
}

// The first showing: beside the main window (a tool window of it), unless a saved place
// lies on a screen.
TEST_F(BookWindow, OpensBesideTheMainWindowUnlessASavedPlaceIsOnAScreen) {
  // The book window must be a Qt::Tool with the main window as its transient parent. Without a
  // saved place on the screen it goes beside the main frame, on the left when the right has no
  // room; a saved on-screen place is used as is, always with the stored size.
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  QWidget main;
  host.mainWindow = &main;
  struct Case {
    const char* what;
    QRect mainRect;
    bool saved;
    QRect bookRect;
  } cases[] = {
      {"never saved: beside", QRect(screen.left() + 20, screen.top() + 20, screen.width() / 3, screen.height() / 2), false,
       QRect(192, 192, 200, 300)},
      {"saved off every screen: beside", QRect(screen.left() + 40, screen.top() + 20, screen.width() / 3, 200), true,
       QRect(screen.right() + 5000, 100, 200, 300)},
      {"no room on the right: left", QRect(screen.right() - screen.width() / 3, screen.top() + 20, screen.width() / 3 - 20, 200),
       false, QRect(0, 0, 200, 300)},
      {"saved on a screen: there", QRect(screen.left() + 100, screen.top() + 80, 300, 260), true,
       QRect(screen.left() + 30, screen.top() + 40, 220, 310)},
  };
  for (const Case& c : cases) {
    main.setGeometry(c.mainRect);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    host.bookRect = c.bookRect;
    host.bookRectSaved = c.saved;
    auto f = Make();
    EXPECT_TRUE(f->isWindow()) << c.what;
    EXPECT_EQ(f->windowType(), Qt::Tool) << c.what;
    f->ShowBook();
    ASSERT_NE(f->windowHandle(), nullptr) << c.what;
    EXPECT_EQ(f->windowHandle()->transientParent(), main.windowHandle()) << c.what;
    const QRect frame = main.frameGeometry();
    // The expected size adds the main window's frame margins to the book size, assuming both
    // windows get the same decorations.
    const QRect want = c.saved && c.bookRect.intersects(screen)
                           ? c.bookRect
                           : PlaceBeside(frame, f->size() + (frame.size() - main.size()), AvailableScreens());
    EXPECT_EQ(f->pos(), want.topLeft()) << c.what;
    EXPECT_EQ(f->size(), c.bookRect.size()) << c.what;
    // Beside means touching the main window's frame, right or left.
    if (!(c.saved && c.bookRect.intersects(screen))) {
      EXPECT_TRUE(f->pos().x() == frame.right() + 1 || f->frameGeometry().right() + 1 == frame.left()) << c.what;
    }
    f.reset();
    main.hide();
  }
}

// Every showing, and every change of the main window's frame while it is shown, puts it
// beside the main window as it is now, until the user moves the book window: then it stays
// where the user put it. Only a place the user chose goes back to the host.
TEST_F(BookWindow, EachShowingIsBesideTheMainWindowUntilTheUserMovesIt) {
  // A program-chosen place is never written back to the host; only a place set by the user's move
  // is.
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  QWidget main;
  host.mainWindow = &main;
  host.bookRect = QRect(192, 192, 200, 300);
  host.bookRectSaved = false;
  auto beside = [&](const TForm3& f) {
    const QRect frame = main.frameGeometry();
    return PlaceBeside(frame, f.size() + (frame.size() - main.size()), AvailableScreens()).topLeft();
  };
  // The start-up panel, then a document: the main window grows and moves.
  main.setGeometry(screen.left() + 20, screen.top() + 20, 209, 113);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  auto f = Make();
  f->ShowBook();
  EXPECT_EQ(f->pos(), beside(*f));
  f->close();
  EXPECT_EQ(host.bookRect, QRect(192, 192, 200, 300)) << "the program's place is not the user's";
  main.setGeometry(screen.left() + 40, screen.top() + 30, screen.width() / 2, screen.height() / 2);
  QCoreApplication::processEvents();
  f->ShowBook();
  EXPECT_EQ(f->pos(), beside(*f)) << "beside the grown main window";
  // While it is shown, every change of the main window's frame takes it along: a move, a
  // growth into it, a growth up to the screen's right edge (then it goes left).
  main.move(main.pos() + QPoint(10, 10));
  EXPECT_EQ(f->pos(), beside(*f)) << "after a move";
  EXPECT_EQ(f->pos().x(), main.frameGeometry().right() + 1);
  // The 52-pixel growth must push the book window along rather than cover the main frame.
  main.resize(main.width() + 52, main.height());
  EXPECT_EQ(f->pos(), beside(*f)) << "after a growth";
  EXPECT_FALSE(f->frameGeometry().intersects(main.frameGeometry()));
  main.setGeometry(screen.right() - 500, main.y(), 480, main.height());
  EXPECT_EQ(f->frameGeometry().right() + 1, main.frameGeometry().left()) << "no room on the right";
  // The book command leaves it where it is.
  const QPoint shown = f->pos();
  f->ShowBook();
  EXPECT_EQ(f->pos(), shown);
  // The user moves it: that place is kept and remembered, the size too.
  const QPoint mine(screen.left() + 5, screen.top() + screen.height() / 2);
  f->move(mine);
  f->resize(230, 280);
  main.move(main.pos() + QPoint(-30, 0));
  EXPECT_EQ(f->pos(), mine) << "the user's place is kept while the main window moves";
  f->close();
  EXPECT_EQ(host.bookRect, QRect(mine, QSize(230, 280)));
  main.move(main.pos() + QPoint(30, 0));
  f->ShowBook();
  EXPECT_EQ(f->pos(), mine);
  f->close();
  EXPECT_EQ(host.bookRect, QRect(mine, QSize(230, 280)));
}

// ---------------------------------------------------------------- drawing

// The WCAG contrast ratio of two colours: 1 for equal ones, 21 for black on white.
double Contrast(QRgb a, QRgb b) {
  // Relative luminance of each colour from linearised sRGB channels; black on white gives
  // (1+0.05)/(0+0.05) = 21, equal colours give 1.
  auto lum = [](QRgb c) {
    auto ch = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(qRed(c)) + 0.7152 * ch(qGreen(c)) + 0.0722 * ch(qBlue(c));
  };
  const double x = lum(a), y = lum(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Draw paints one kW-wide row with the given entry, tab, selection and current document; rows are
// the font height plus 4 high. The image starts magenta, so any pixel the delegate leaves
// unpainted stays detectable.
class RowPaint : public ::testing::Test {
 protected:
  static constexpr int kW = 200;
  QImage Draw(const TFileItem* entry, int tab, bool selected, const TFileItem* current = nullptr) {
    BookRowDelegate d([=](int) { return BookRowState{entry, tab, false, current}; });
    QFont font(QStringLiteral("IPAex Gothic"));
    font.setPixelSize(12);
    h = QFontMetrics(font).height() + 4;
    QImage image(kW, h, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    d.paintRow(&p, QRect(0, 0, kW, h), font, selected, 0);
    return image;
  }
  int h = 0;
};

TEST_F(RowPaint, BarPercentageAndColours) {
  TFileItem e;
  e.Path = "/d/a.txt";
  e.Rate = 5099;
  QImage img = Draw(&e, kTabBookMark, false);
  // The bar fills the lower half: for h 18, barH is 18-1-9 = 8 and y is 9+4 = 13. Its end is
  // 200*5099/10000 = 101 by integer division.
  const int barH = h - 1 - h / 2, y = h / 2 + barH / 2, x = kW * 5099 / 10000;
  EXPECT_EQ(x, 101);
  EXPECT_EQ(QColor(img.pixel(50, y)), QColor(0xB9, 0xD1, 0xEA));
  // A bar height plus one past the bar's end, the background is plain white.
  EXPECT_EQ(QColor(img.pixel(x + barH + 1, y)), QColor(Qt::white));
  EXPECT_GE(Contrast(img.pixel(50, y), img.pixel(x + barH + 1, y)), 1.5);
  // Some dark pixel must lie in the upper half of the rightmost 40 pixels, where the percentage
  // text goes.
  bool ink = false;
  for (int px = kW - 40; px < kW - 3; ++px)
    for (int py = 0; py < h / 2; ++py) ink |= QColor(img.pixel(px, py)).lightness() < 128;
  EXPECT_TRUE(ink);
  img = Draw(&e, kTabBookMark, true);
  EXPECT_EQ(QColor(img.pixel(50, y)), QColor(0x00, 0x66, 0xCC));
  // Selected, the bar turns 0x0066CC and the row background 0x3399FF, still with enough contrast
  // against it.
  EXPECT_EQ(QColor(img.pixel(kW - 1, 0)), QColor(0x33, 0x99, 0xFF));
  // Visible on the selection too.
  EXPECT_GE(Contrast(img.pixel(50, y), img.pixel(x + barH + 1, y)), 1.5);
  // Rate 0 draws no bar colour anywhere on the row.
  e.Rate = 0;
  img = Draw(&e, kTabFileList, false);
  for (int px = 0; px < kW; ++px) EXPECT_NE(QColor(img.pixel(px, y)), QColor(0xB9, 0xD1, 0xEA)) << px;
  // A rate over 10000 is drawn exactly like 10000, so the bar never exceeds the row.
  e.Rate = 20000;
  const QImage over = Draw(&e, kTabFileList, false);
  e.Rate = 10000;
  EXPECT_EQ(over, Draw(&e, kTabFileList, false));
}

// On the file-list tab the current document (same path) gets a full-width bar even with rate -1,
// plus a black marker around (h/2, h/2). The sampled points trace its outline, and one point just
// beside it must not be black.
TEST_F(RowPaint, CurrentDocumentOnTheFileListHasAFullBarAndTheMarker) {
  TFileItem e;
  e.Path = "/d/a.txt";
  e.Rate = -1;
  TFileItem current = e;
  const QImage img = Draw(&e, kTabFileList, false, &current);
  const int barH = h - 1 - h / 2, y = h / 2 + barH / 2;
  EXPECT_EQ(QColor(img.pixel(kW - 1, y)), QColor(0xB9, 0xD1, 0xEA));
  const int cx = h / 2, cy = h / 2;
  for (QPoint p : {QPoint(cx, cy - 3), QPoint(cx, cy + 3), QPoint(cx + 1, cy - 2), QPoint(cx + 2, cy + 1),
                   QPoint(cx + 3, cy)})
    EXPECT_EQ(QColor(img.pixel(p)), QColor(Qt::black)) << p.x() << "," << p.y();
  EXPECT_NE(QColor(img.pixel(cx + 3, cy - 1)), QColor(Qt::black));
  // Not the current document (another case of the name): no marker.
  current.Path = "/d/A.txt";
  EXPECT_NE(QColor(Draw(&e, kTabFileList, false, &current).pixel(cx, cy - 3)), QColor(Qt::black));
}

// With no entry the whole row is white background: no bar, text or unpainted magenta.
TEST_F(RowPaint, ARowBeyondTheListIsBackgroundOnly) {
  const QImage img = Draw(nullptr, kTabBookMark, false);
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < kW; ++px) ASSERT_EQ(QColor(img.pixel(px, py)), QColor(Qt::white));
}

}  // namespace
}  // namespace yomira
