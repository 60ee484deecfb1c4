/*
 * Tests the main reader window (TForm1) through a fixture that builds it from a fake shell
 * environment and a temporary home folder, optionally with a substitute book window. Tests write
 * text, HTML and settings files into that folder, open documents with OpenFileItem and run
 * commands through the action table. They then check geometry, session lists, files left on disk
 * and the messages the fake environment records. The quit tests run the Qt event loop with
 * QApplication::exec and end it with a queued close or a raised SIGTERM, which QuitSignals turns
 * into a close. A fresh folder and environment come with each test, because gtest builds the
 * fixture anew for every test.
 */
#include "shell/main_window.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "ui/key_dispatcher.h"
#include "ui/guard.h"
#include "shell/book_host.h"
#include "shell/quit_signals.h"
#include "platform/ini.h"
#include "windows/book/bookmark_file.h"
#include "sources/history.h"
#include "tests/shell/fake_shell_env.h"
#include "tests/shell/form_fixture.h"
#include "tests/support/null_book_window.h"
#include "tests/support/test_support.h"

namespace yomira {
namespace {

namespace fs = std::filesystem;

class MainWindow : public ::testing::Test {
 protected:
  // Builds a window from the shared test setup for env_ and home_; the given factory replaces the
  // setup's makeBook, and passing none stores an empty function there.
  std::unique_ptr<TForm1> Make(std::function<std::unique_ptr<BookWindowPort>(TForm1&)> book = nullptr) {
    TForm1::Setup s = test::FormSetup(env_, home_);
    s.makeBook = std::move(book);
    return std::make_unique<TForm1>(std::move(s));
  }
  void WriteText(const std::string& name, std::u8string_view text) {
    // Binary mode keeps the newlines as written; the stream is a temporary, so the file is flushed
    // and closed before this statement ends.
    std::ofstream(home_ / name, std::ios::binary) << test::sj(text);
  }

  // Ends the window as SIGTERM or its close button does, through the event loop.
  static void Quit(std::unique_ptr<TForm1> f, bool bySignal) {
    // The handler closes the window through the captured pointer; quit is destroyed before the
    // parameter f when Quit returns, so the handler never outlives the window.
    QuitSignals quit([&f] { f->close(); });
    ASSERT_TRUE(quit.installed());
    // A zero-delay single shot fires only once exec has started, so the close or signal happens
    // inside the loop; tying it to the window cancels it if the window is gone first.
    QTimer::singleShot(0, f.get(), [&] {
      if (bySignal) std::raise(SIGTERM);
      else f->close();
    });
    // Zero means the loop ended normally; the window itself is destroyed when Quit returns, after
    // the loop.
    EXPECT_EQ(QApplication::exec(), 0);
  }

  // Temporary home folder that the window reads its settings, bookmarks and documents from and
  // writes them back to.
  test::TempDir home_;
  // Fake environment; its messages list collects every message the window would have shown the
  // user.
  test::FakeShellEnv env_;
};

// Before any document the window is the fixed start-up panel at 128,128 with the next-page button
// off.
TEST_F(MainWindow, StartsFixedAtTheStartUpSizeAndFitsTheFirstLayout) {
  auto f = Make();
  EXPECT_EQ(f->minimumSize(), QSize(209, 113));
  EXPECT_EQ(f->maximumSize(), QSize(209, 113));
  EXPECT_EQ(f->windowTitle(), QStringLiteral("yomira"));
  EXPECT_EQ(f->pos(), QPoint(128, 128));
  EXPECT_FALSE(f->child<QToolButton>("SpeedButtonNext")->isEnabled());
  EXPECT_EQ(f->child<QLabel>("ImageIcon")->x(), 88);

  // Opening a text file lays it out, lifts the fixed size (minimum 0, maximum QWIDGETSIZE_MAX) and
  // resizes the window to 492x539.
  WriteText("a.txt", u8"本文の一行目\n二行目\n");
  f->OpenFileItem((home_ / "a.txt").string(), true, -1, 0, false, true);
  EXPECT_TRUE(f->IsLaidOut());
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[a.txt] - yomira"));
  EXPECT_EQ(f->size(), QSize(492, 539));
  EXPECT_EQ(f->minimumSize(), QSize(0, 0));
  EXPECT_EQ(f->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_TRUE(f->child<QToolButton>("SpeedButtonNext")->isEnabled());
  EXPECT_TRUE(f->child("PanelStartUp")->isHidden());
}

// Each saved position, including coordinates at INT_MIN and INT_MAX that could overflow when
// offsets are added, must still give a window the user can reach.
TEST_F(MainWindow, ASavedPositionOffEveryScreenAndALayoutLargerThanTheScreenStayReachable) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  WriteText("a.txt", u8"本文の一行目\n二行目\n");
  struct Case {
    const char* what;
    std::string option;
  } cases[] = {
      {"off to the bottom right", "x=5000\ny=5000\n"},
      {"off to the top left", "x=-3000\ny=-3000\n"},
      {"a layout larger than the screen", "x=100\ny=100\nf_size=256\n"},
      {"at the integer limits", "x=-2147483648\ny=2147483647\n"},
      {"at the other integer limits", "x=2147483647\ny=-2147483648\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The settings file is rewritten for each case before Make reads it; the temporary stream is
    // closed by the end of the statement.
    std::ofstream(home_ / "yomira.ini") << "[option]\n" << c.option;
    auto f = Make();
    // The small start-up panel must lie wholly inside the available screen area, whatever position
    // was saved.
    EXPECT_TRUE(screen.contains(f->geometry())) << "start-up panel";
    f->OpenFileItem((home_ / "a.txt").string(), true, -1, 0, false, true);
    ASSERT_TRUE(f->IsLaidOut());
    // A laid-out window that fits must lie wholly on screen; one larger than the screen, as with
    // f_size=256, keeps its size and has its top-left corner moved to the screen's top-left.
    if (f->width() <= screen.width() && f->height() <= screen.height()) {
      EXPECT_TRUE(screen.contains(f->geometry()));
    } else {
      EXPECT_EQ(f->pos(), screen.topLeft()) << "the layout kept, its corner on the screen";
    }
  }
}

// Saved rectangles at the integer limits, with a negative height for the dialog, must be clamped
// rather than restored as they are.
TEST_F(MainWindow, TheOtherWindowsSavedAtTheIntegerLimitsOpenOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  std::ofstream(home_ / "yomira.ini") << "[bookmark]\nx=2147483647\ny=-2147483648\nw=2147483647\nh=2147483647\n"
                                      << "[Dialog]\nx=-2147483648\ny=2147483647\nw=2147483647\nh=-2147483648\n";
  auto f = Make();
  f->show();
  // Running the book command with no sender makes and shows the book window.
  f->actions().at("ActionBook").run(nullptr);
  ASSERT_TRUE(f->book() && f->book()->isVisible());
  const QWidget* book = f->book()->widget();
  EXPECT_TRUE(screen.intersects(book->frameGeometry())) << "the book window";
  EXPECT_GE(book->x(), screen.left());
  EXPECT_GE(book->y(), screen.top());
  // Width and height are clamped to the screen, so a saved size of INT_MAX is never used.
  EXPECT_LE(book->width(), screen.width()) << "no window of gigabytes";
  EXPECT_LE(book->height(), screen.height());
  QWidget dialog;
  dialog.resize(300, 200);
  // RestoreDialogRect applies the saved Dialog section to a plain 300x200 widget.
  f->RestoreDialogRect(&dialog);
  EXPECT_TRUE(screen.intersects(dialog.frameGeometry())) << "a dialog";
  EXPECT_GE(dialog.x(), screen.left());
  EXPECT_GE(dialog.y(), screen.top());
}

TEST_F(MainWindow, AnUnreadOversizeBookmarkFileDoesNotHoldUpTheQuit) {
  // The file exceeds kMaxBookMarkFileBytes by the length of its leading entry line, so reading it
  // is refused.
  const std::string big = "/a.txt\t1\n" + std::string(kMaxBookMarkFileBytes, 'x');
  std::ofstream(home_ / "bookmark.dat", std::ios::binary) << big;
  // aut_open=1 opens the book window automatically on the first show, which is when the oversize
  // file is read.
  std::ofstream(home_ / "yomira.ini") << "[bookmark]\naut_open=1\n";
  const std::vector<std::string> readFailed{"ブックマークファイルの読み込みに失敗しました。"};
  // Both quit paths run, each on a fresh window with the message list cleared.
  for (const bool bySignal : {true, false}) {
    SCOPED_TRACE(bySignal ? "SIGTERM" : "close button");
    env_.messages.clear();
    auto f = Make();
    f->show();  // the first show opens the book window, which reads the file
    EXPECT_EQ(env_.messages, readFailed);
    Quit(std::move(f), bySignal);
    EXPECT_EQ(env_.messages, readFailed) << "no message at quit";
    // Byte-for-byte unchanged: the quit does not write bookmarks over a file that was never read.
    EXPECT_EQ(test::ReadFileBytes(home_ / "bookmark.dat"), big);
  }
}

TEST_F(MainWindow, AnUnreadOversizeSettingsFileIsSaidOnceAtStartAndNeverWrittenOver) {
  // The settings file exceeds IniDoc::kMaxFileSize by the length of its header lines, so IniDoc
  // refuses to load it.
  const std::string big = "[option]\nf_size=20\n" + std::string(IniDoc::kMaxFileSize, ';');
  std::ofstream(home_ / "yomira.ini", std::ios::binary) << big;
  WriteText("a.txt", u8"本文\n");
  for (const bool bySignal : {true, false}) {
    SCOPED_TRACE(bySignal ? "SIGTERM" : "close button");
    env_.messages.clear();
    auto f = Make();
    f->show();
    // Exactly one message at start, even though the file is read when the window is built and
    // again when it is shown.
    ASSERT_EQ(env_.messages.size(), 1u);
    const std::string path = (home_ / "yomira.ini").string();
    // rfind with start position 0 returns 0 only when the message begins with the bracketed path
    // and the could-not-read text.
    EXPECT_EQ(env_.messages[0].rfind("[ " + path + " ]\nファイルが読み込めませんでした。", 0), 0u) << env_.messages[0];
    // The message must also say that settings will not be saved.
    EXPECT_NE(env_.messages[0].find("保存されません"), std::string::npos) << env_.messages[0];
    // A document opened meanwhile has a reading position the quit would save.
    f->OpenFileItem((home_ / "a.txt").string(), true, -1, 0, false, true);
    Quit(std::move(f), bySignal);
    EXPECT_EQ(env_.messages.size(), 1u) << "no message at quit";
    // The unread file stays byte-identical even though the open document gave the quit something
    // to save.
    EXPECT_EQ(test::ReadFileBytes(home_ / "yomira.ini"), big);
    // The key file is separate from the refused settings file and is still written at quit.
    EXPECT_TRUE(fs::exists(home_ / "yomira_key.ini")) << "the key file is written as always";
  }
}

// A zero-byte file still gives one laid-out view, shown as page 1 of 1.
TEST_F(MainWindow, AnEmptyFileIsOneEmptyView) {
  WriteText("empty.txt", u8"");
  auto f = Make();
  f->OpenFileItem((home_ / "empty.txt").string(), true, -1, 0, false, true);
  ASSERT_TRUE(f->IsLaidOut());
  EXPECT_EQ(f->ViewCount(), 1);
  EXPECT_EQ(f->child<QLabel>("LabelPage")->text(), QStringLiteral("1 / 1"));
}

TEST_F(MainWindow, DestroyDeletesTheTemporaryFilesButNotTheClipboardText) {
  for (const char* n : {"yomira.html", "yomira_web.html", "yomira_web.txt", "ClipBord.txt"}) std::ofstream(home_ / n) << "x";
  // Creating and at once destroying the window runs only the destructor's clean-up; the clipboard
  // text file must survive it.
  Make().reset();
  EXPECT_FALSE(fs::exists(home_ / "yomira.html"));
  EXPECT_FALSE(fs::exists(home_ / "yomira_web.html"));
  EXPECT_FALSE(fs::exists(home_ / "yomira_web.txt"));
  EXPECT_TRUE(fs::exists(home_ / "ClipBord.txt"));
}

// A book window that reads the main window's lists as it goes, as the real one writes its
// bookmarks.
class ReadingBook : public test::NullBookWindow {
 public:
  // Keeps a reference to the form, so the form's session must still exist when this book window is
  // destroyed.
  explicit ReadingBook(TForm1& f) : f_(f) {}
  ~ReadingBook() override {
    size_t n = 0;
    // Sums the path lengths over all bookmarks; the one inserted bookmark is "abc", so 3 proves
    // the list was still intact.
    for (const auto& b : f_.session().BookMarks) n += b->Path.size();
    EXPECT_EQ(n, 3u);
  }

 private:
  TForm1& f_;
};

// Destroying the form must destroy the book window before the session lists it reads.
TEST_F(MainWindow, TheBookWindowGoesBeforeTheListsItReads) {
  auto f = Make([](TForm1& form) { return std::make_unique<ReadingBook>(form); });
  auto b = std::make_unique<TFileItem>();
  b->Path = "abc";
  // A temporary book host inserts the bookmark at index 0, as the book window would.
  MakeMainBookHost(*f)->InsertBookMark(0, std::move(b));  // as the book window adds one
  f.reset();
}

TEST_F(MainWindow, AnHtmlFileIsImportedAndItsLinksReplaceThePagesUnlessHeld) {
  auto f = Make();
  WriteText("a.html", u8"<title>題</title><p>本文<a href=\"b.html\">次</a></p>");
  WriteText("c.html", u8"<p>別<a href=\"d.html\">先</a></p>");
  f->OpenFileItem((home_ / "a.html").string(), true, -1, 0, false, true);
  ASSERT_TRUE(f->IsLaidOut());
  EXPECT_TRUE(f->session().HtmlImported);
  ASSERT_FALSE(f->session().state().sourceLines.empty());
  // Tags are stripped, so the last source line is the paragraph text followed by the link text.
  EXPECT_SJ_EQ(f->session().state().sourceLines.back(), u8"本文次");
  ASSERT_EQ(f->session().PageLinks.size(), 1u);
  // The relative link is resolved against the HTML file's own folder.
  EXPECT_EQ(f->session().PageLinks[0]->Path, (home_ / "b.html").string());

  // A held list keeps the first page's links.
  MakeMainBookHost(*f)->SetLinkList({0});  // as the book window lists them
  // With linkListHold set, opening another page leaves PageLinks and LinkList as they were.
  MakeMainBookHost(*f)->SetCheckOption(&ReaderOptions::linkListHold, true);
  f->OpenFileItem((home_ / "c.html").string(), true, -1, 0, false, true);
  ASSERT_EQ(f->session().PageLinks.size(), 1u);
  EXPECT_EQ(f->session().PageLinks[0]->Path, (home_ / "b.html").string());
  EXPECT_EQ(f->session().LinkList, std::vector<int>{0});

  // Released: the positions go before the entries they point at, and the book window's
  // list is built again from the new page.
  MakeMainBookHost(*f)->SetCheckOption(&ReaderOptions::linkListHold, false);
  f->OpenFileItem((home_ / "c.html").string(), true, -1, 0, false, true);
  ASSERT_EQ(f->session().PageLinks.size(), 1u);
  EXPECT_EQ(f->session().PageLinks[0]->Path, (home_ / "d.html").string());
  EXPECT_EQ(f->session().LinkList, std::vector<int>{0});
}

// The book window is made on first use: an HTML page's link list is built without it, and
// the book command makes and shows it.
TEST_F(MainWindow, TheBookWindowIsMadeOnFirstUse) {
  auto f = Make();
  // The book port exists from the start; only its widget is made on demand.
  ASSERT_NE(f->book(), nullptr);
  EXPECT_EQ(f->book()->widget(), nullptr);
  WriteText("a.html", u8"<p>本文<a href=\"b.html\">次</a><a href=\"c.html\">先</a></p>");
  f->OpenFileItem((home_ / "a.html").string(), true, -1, 0, false, true);
  ASSERT_TRUE(f->IsLaidOut());
  EXPECT_EQ(f->book()->widget(), nullptr);
  // One index for each link in page order, built while the book widget is still null.
  EXPECT_EQ(f->session().LinkList, (std::vector<int>{0, 1}));
  EXPECT_FALSE(f->book()->isVisible());
  f->actions().at("ActionBook").run(nullptr);
  ASSERT_NE(f->book()->widget(), nullptr);
  EXPECT_TRUE(f->book()->isVisible());
  EXPECT_TRUE(f->book()->everShown());
}

// The book window opens beside the main window as it is at each showing: first beside the
// start-up panel, then beside the window grown to a document. The program's place is not
// written as the user's, so the next run places it anew; a place the user chose is kept and
// comes back in the next run.
TEST_F(MainWindow, TheBookWindowOpensBesideTheMainWindowUnlessTheUserMovedIt) {
  const std::string ini = (home_ / "yomira.ini").string();
  // Reads the saved book window position back from the settings file, with -1 for a missing key.
  auto bookmarkPlace = [&] {
    IniDoc doc;
    doc.LoadFile(ini);
    return QPoint(doc.ReadInteger("bookmark", "x", -1), doc.ReadInteger("bookmark", "y", -1));
  };
  // QRect::right is left+width-1, so adding 1 tests that the book window's frame touches the main
  // frame's left or right edge.
  auto besideMain = [](TForm1& f, QWidget* book) {
    const QRect frame = f.frameGeometry();
    // For a top-level widget pos is the frame's top-left, so this rectangle is the book window's
    // frame where it stands.
    const QRect at(book->pos(), book->frameGeometry().size());
    return at.left() == frame.right() + 1 || at.right() + 1 == frame.left();
  };
  // A run: the main window shown, then the book command.
  auto start = [&] {
    auto f = Make();
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    f->actions().at("ActionBook").run(nullptr);
    return f;
  };
  WriteText("a.txt", u8"本文の一行目\n二行目\n");
  {
    auto f = start();
    QWidget* book = f->book()->widget();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(besideMain(*f, book)) << "beside the start-up panel";
    book->close();
    f->OpenFileItem((home_ / "a.txt").string(), true, -1, 0, false, true);
    ASSERT_TRUE(f->IsLaidOut());
    QCoreApplication::processEvents();
    // The window must have grown past the start-up width of 209 for the second placement to differ
    // from the first.
    ASSERT_GT(f->width(), 209);
    // Where a small screen has room beside it; the book window's old place is under it.
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // Moving the grown window to the screen corner puts the book window's old place under it, so
    // reusing that place would overlap.
    f->move(screen.topLeft());
    ASSERT_TRUE(f->geometry().contains(book->pos()));
    f->actions().at("ActionBook").run(nullptr);
    EXPECT_TRUE(besideMain(*f, book)) << "beside the window grown to the document";
    EXPECT_FALSE(book->geometry().intersects(f->geometry()));
    f->FormClose();
    // The saved place must read 192,192 rather than the place the program chose beside the window.
    EXPECT_EQ(bookmarkPlace(), QPoint(192, 192)) << "the program's place is not saved";
  }
  // An offset of 7,9 from the screen corner is a place the program would not choose itself.
  const QPoint mine = QApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(7, 9);
  {
    auto f = start();
    QWidget* book = f->book()->widget();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(besideMain(*f, book)) << "placed anew in the next run";
    // A move made outside the program's placement is treated as the user's choice and saved at
    // FormClose.
    book->move(mine);
    f->FormClose();
    EXPECT_EQ(bookmarkPlace(), mine);
  }
  auto f = start();
  ASSERT_NE(f->book()->widget(), nullptr);
  EXPECT_EQ(f->book()->widget()->pos(), mine) << "the user's place comes back";
}

TEST_F(MainWindow, CloseWritesTheSettingsAndEndsTheEventLoop) {
  auto f = Make();
  // The loop must end even though this second top-level window is still open.
  QWidget settingsPlaceholder;  // a second top-level window must not keep the loop running
  settingsPlaceholder.show();
  f->show();
  QTimer::singleShot(0, f.get(), [&] { f->actions().at("ActionExit").run(nullptr); });
  EXPECT_EQ(QApplication::exec(), 0);
  // The exit command writes both the settings file and the key file before the loop ends.
  EXPECT_TRUE(fs::exists(home_ / "yomira.ini"));
  EXPECT_TRUE(fs::exists(home_ / "yomira_key.ini"));
}

TEST_F(MainWindow, ASaveFailureIsShownAndTheWindowStillCloses) {
  auto f = Make();
  // A folder where the settings file should be: the write fails.
  fs::create_directory(home_ / "yomira.ini");
  f->show();
  QTimer::singleShot(0, f.get(), [&] { f->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  // The failure is reported through the environment's messages, while the key file is still
  // written and the loop still ends with 0.
  EXPECT_FALSE(env_.messages.empty());
  EXPECT_TRUE(fs::exists(home_ / "yomira_key.ini"));
}

TEST_F(MainWindow, AMaximiseRequestStaysNormalAndAsksForFullScreenOnce) {
  auto f = Make();
  WriteText("a.txt", u8"本文\n");
  f->OpenFileItem((home_ / "a.txt").string(), true, -1, 0, false, true);
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
  // A maximise request is turned into full screen and the maximised state is dropped.
  f->setWindowState(Qt::WindowMaximized);
  EXPECT_TRUE(QTest::qWaitFor([&] { return f->IsFullScreen(); }));
  EXPECT_FALSE(f->windowState() & Qt::WindowMaximized);
  // Once: a second toggle, due right after the first, would leave full screen again.
  EXPECT_FALSE(QTest::qWaitFor([&] { return !f->IsFullScreen(); }, 150));
}

TEST_F(MainWindow, ActivationSwitchesTheKeyScopes) {
  auto f = Make();
  f->show();
  QApplication::setActiveWindow(f.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
  // An active main window enables the main and tool key lists but not the book list.
  EXPECT_TRUE(f->actions().inScope(kListMain));
  EXPECT_TRUE(f->actions().inScope(kListTool));
  EXPECT_FALSE(f->actions().inScope(kListBook));
  QWidget other;
  other.show();
  // Activating another window takes the main list out of scope.
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(f->actions().inScope(kListMain));
}

TEST_F(MainWindow, TheFirstRecentItemShowsTheEntryAndReloadKeepsItsCaption) {
  {
    // The block closes the stream so the settings file is complete before Make reads it.
    std::ofstream ini(home_ / "yomira.ini");
    ini << "[RecentFiles]\nfile0=" << (home_ / "name.txt").string() << "\ntype0=0\nrate0=0\n";
  }
  auto f = Make();
  ASSERT_EQ(f->session().RecentFiles.size(), 1u);
  EXPECT_EQ(f->mainMenu().recent[0]->text().toStdString(), RecentCaption(*f->session().RecentFiles[0], 0));
  // The first recent entry's caption starts with the &0 accelerator.
  EXPECT_EQ(f->mainMenu().recent[0]->text().left(3), QStringLiteral("&0 "));
  // The first recent action is captioned as reload.
  EXPECT_EQ(f->actions().at("ActionFileRecent0").caption, "再読込(&R)");
}

TEST_F(MainWindow, ReloadKeepsTheViewAndTheHistoryEntryIsNotTouchedDuringTheOpen) {
  WriteText("a.txt", u8"一\n二\n三\n");
  auto f = Make();
  f->OpenFileItem((home_ / "a.txt").string(), true, -1, 0, false, true);
  ASSERT_TRUE(f->IsLaidOut());
  // Reopening the current file keeps the layout, the title and a single history entry.
  f->ActionFileRecent0Execute();
  EXPECT_TRUE(f->IsLaidOut());
  EXPECT_EQ(f->session().RecentFiles.size(), 1u);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[a.txt] - yomira"));
}

TEST_F(MainWindow, AnEmptyHistoryMakesTheReopenDoNothing) {
  auto f = Make();
  // With no recent files the reopen lays out nothing and shows no message.
  f->ActionFileRecent0Execute();
  EXPECT_FALSE(f->IsLaidOut());
  EXPECT_TRUE(env_.messages.empty());
}

}  // namespace
}  // namespace yomira
