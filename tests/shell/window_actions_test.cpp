// Full screen, the annotation step and the book window's stay-on-top option.
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Fitting.h"
#include "shell/main_window.h"
#include "tests/shell/form_fixture.h"
#include "tests/support/null_book_window.h"
#include "tests/support/test_support.h"
#include "windows/controls/hint_window.h"

namespace yomira {
namespace {

// Adds helpers over test::MainWindowTest for opening a text file from home_, turning image-view
// points into screen points, and reading the cursor moves that env_ records.
class WindowActions : public test::MainWindowTest {
 protected:
  void Open(const std::string& name, std::u8string_view text) {
    // Writes the text through test::sj in binary mode, then opens that same path, so the form
    // reads exactly the converted bytes.
    std::ofstream(home_ / name, std::ios::binary) << test::sj(text);
    form_->OpenFileItem((home_ / name).string(), true, -1, 0, false, true);
    ASSERT_TRUE(form_->IsLaidOut());
  }
  // Cursor moves in env_ are compared as screen points, so a point in ImageView coordinates is
  // mapped to global ones first.
  QPoint Global(QPoint imagePoint) { return form_->child<ImageView>("ImageView")->mapToGlobal(imagePoint); }
  // Returns (-1, -1) when no move was recorded, so a comparison fails visibly instead of reading
  // an empty vector.
  std::pair<int, int> LastMove() { return env_.cursorMoves.empty() ? std::pair{-1, -1} : env_.cursorMoves.back(); }
};

TEST_F(WindowActions, FullScreenCoversTheScreenAndComesBackWhereItWas) {
  // With no document laid out, the action leaves the window as it was.
  Run("ActionOptionFullScreen");  // nothing laid out
  EXPECT_FALSE(form_->IsFullScreen());
  Open("a.txt", u8"本文\n");
  form_->move(100, 50);
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  const QRect s = form_->screen()->geometry();

  Run("ActionOptionFullScreen");
  EXPECT_TRUE(form_->IsFullScreen());
  EXPECT_TRUE(form_->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(form_->geometry(), s);
  // The 492×539 panel is centred by integer halves: on a 1920×1080 screen, (1920−492)/2 = 714 and
  // (1080−539)/2 = 270.
  EXPECT_EQ(form_->child("PanelBase")->pos(), QPoint((s.width() - 492) / 2, (s.height() - 539) / 2));
  // A relayout keeps the panel centred.
  form_->session().option().f_size += 2;
  // Growing f_size changes the panel's size, which shows the centring is recomputed rather than
  // kept from before.
  form_->Relayout(true, true);
  const QSize panel = form_->child("PanelBase")->size();
  EXPECT_NE(panel, QSize(492, 539));
  EXPECT_EQ(form_->child("PanelBase")->pos(), QPoint((s.width() - panel.width()) / 2, (s.height() - panel.height()) / 2));
  EXPECT_EQ(form_->geometry(), s);
  form_->session().option().f_size -= 2;
  // Restores the font size so the later checks can expect the 492×539 panel again.
  form_->Relayout(true, true);

  Run("ActionOptionFullScreen");
  EXPECT_FALSE(form_->IsFullScreen());
  EXPECT_FALSE(form_->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(form_->size(), QSize(492, 539));
  // Leaving full screen returns to the position set before it, (100, 50), and to the frame it had.
  EXPECT_EQ(form_->pos(), QPoint(100, 50));
  EXPECT_EQ(form_->child("PanelBase")->pos(), QPoint(0, 0));
}

// The note of the view's n-th annotation, hit-tested at the point the step went to.
TEST_F(WindowActions, TheAnnotationStepVisitsEachNoteThenTheMenuButton) {
  Open("notes.txt", u8"猫［＃注記一］がいる。\n犬がいて［＃注記二］吠える。\n");
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  const QToolButton* menu = form_->child<QToolButton>("SpeedButtonMenu");
  const QPoint button = menu->mapToGlobal(QPoint(menu->width() / 2, menu->height() / 2));
  // The image points the step goes to, in the order of the notes in the text; two rounds show that
  // after the last note it goes to the menu button and then starts over.
  const std::vector<std::pair<QPoint, std::string>> steps = {{{448, 31}, "注記一"}, {{422, 73}, "注記二"}};
  for (int round = 0; round < 2; ++round) {
    for (const auto& [point, note] : steps) {
      Run("ActionWindowAnnotate");
      EXPECT_EQ(LastMove(), std::pair(Global(point).x(), Global(point).y())) << note;
      // Hit-tests the step's point back to a cell; Get fills index, which must be the annotation
      // marked as current.
      const auto cell = HitTestAnnotation(form_->session().option(), form_->child("PanelBase")->width(), point.x(), point.y());
      ASSERT_TRUE(cell) << note;
      int32_t index = -1;
      EXPECT_SJ_EQ(form_->session().state().annotations.Get(cell->cell, cell->line, cell->page, cell->block, index),
                   std::u8string(note.begin(), note.end()));
      EXPECT_EQ(form_->session().state().annotations.current, index);
      auto* hint = form_->child<HintWindow>("HintWindow");
      ASSERT_TRUE(hint && hint->isVisible()) << note;
      EXPECT_EQ(hint->text().toStdString(), note);
    }
    Run("ActionWindowAnnotate");
    EXPECT_EQ(LastMove(), std::pair(button.x(), button.y()));
    EXPECT_EQ(form_->session().state().annotations.current, -1);
    EXPECT_FALSE(form_->child<HintWindow>("HintWindow")->isVisible());
  }
  // The menu's opening hides the hint.
  Run("ActionWindowAnnotate");
  ASSERT_TRUE(form_->child<HintWindow>("HintWindow")->isVisible());
  // Opening the main menu while a hint shows must hide that hint.
  QMenu* popup = form_->mainMenu().menu;
  popup->popup(QPoint(10, 10));
  EXPECT_FALSE(form_->child<HintWindow>("HintWindow")->isVisible());
  popup->hide();
}

TEST_F(WindowActions, TheStepFindsANoteOnALaterPageAndBlock) {
  // Two pages of two blocks, five lines each, so the note after fifteen lines of あ falls beyond
  // the first page and block.
  form_->session().option().Page = 2;
  form_->session().option().Colum = 2;
  form_->session().option().c_size = 5;
  std::u8string text;
  for (int i = 0; i < 15; ++i) text += u8"あ\n";
  text += u8"猫［＃注記三］\n";
  Open("far.txt", text);
  int32_t cell = 0, line = 0, page = 0, block = 0;
  // FindNext starts from all zeros and reports where the first note lies; the step must land on
  // that same cell.
  ASSERT_TRUE(form_->session().state().annotations.FindNext(cell, line, page, block));
  ASSERT_EQ(page, 1);
  ASSERT_EQ(block, 1);
  Run("ActionWindowAnnotate");
  // The cursor move is recorded in screen coordinates, so it is mapped back into the image before
  // the hit test.
  const QPoint image = form_->child<ImageView>("ImageView")->mapFromGlobal(QPoint(LastMove().first, LastMove().second));
  const auto hit = HitTestAnnotation(form_->session().option(), form_->child("PanelBase")->width(), image.x(), image.y());
  ASSERT_TRUE(hit);
  EXPECT_EQ(*hit, (AnnotationCell{cell, line, page, block}));
}

TEST_F(WindowActions, WithoutTheNotationTheStepDoesNothing) {
  Open("notes.txt", u8"猫［＃注記一］がいる。\n");
  // With ruby_tag at 0, the step moves the cursor nowhere even though the text holds a note.
  form_->session().option().ruby_tag = 0;
  Run("ActionWindowAnnotate");
  EXPECT_TRUE(env_.cursorMoves.empty());
}

TEST_F(WindowActions, TheKeyReachesFullScreenAfterTheMenuWasOpened) {
  form_->show();
  QApplication::setActiveWindow(form_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  QMenu* menu = form_->mainMenu().menu;
  // The menu is opened and closed before the document opens; the F key must still reach the
  // full-screen action afterwards.
  menu->popup(QPoint(10, 10));
  menu->hide();
  Open("a.txt", u8"本文\n");
  QApplication::setActiveWindow(form_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  QTest::keyClick(form_.get(), Qt::Key_F);
  EXPECT_TRUE(form_->IsFullScreen());
}

// A book window that logs what it is asked, and a window for the stay-on-top band.
class LoggingBook : public test::NullBookWindow {
 public:
  // Holds a reference to the test's log, so the log must outlive the book.
  explicit LoggingBook(std::vector<std::string>& log) : log_(log) {}
  void show() override { log_.push_back("show"); }
  void scanFileList(const std::string& folder, bool force, bool) override {
    log_.push_back("scan " + folder + (force ? " forced" : ""));
  }
  // Hands out a real widget so the stay-on-top flag and geometry can be checked on it.
  QWidget* widget() override { return &window_; }
  QWidget window_;

 private:
  std::vector<std::string>& log_;
};

TEST_F(WindowActions, TheBookScansAnExistingFolderFirstAndStaysOnTopAtOnce) {
  std::vector<std::string> log;
  LoggingBook* book = nullptr;
  TForm1::Setup s = test::FormSetup(env_, home_);
  // The form owns the book; the raw pointer stays valid only while form_ lives.
  s.makeBook = [&](TForm1&) {
    auto b = std::make_unique<LoggingBook>(log);
    book = b.get();
    return b;
  };
  form_ = std::make_unique<TForm1>(std::move(s));
  Run("ActionBook");  // no document: no folder to scan
  EXPECT_EQ(log, std::vector<std::string>{"show"});
  Open("a.txt", u8"本文\n");
  // The opening rescans the folder itself, so the log is cleared to keep only what the actions
  // ask.
  log.clear();  // the opening's own rescan
  Run("ActionBook");
  // After the folder is removed, the next action only shows the book, giving the log: forced scan,
  // show, show.
  std::filesystem::remove_all(home_.path());
  Run("ActionBook");
  const std::string folder = home_.path().string() + "/";
  EXPECT_EQ(log, (std::vector<std::string>{"scan " + folder + " forced", "show", "show"}));

  book->window_.show();
  const QRect before = book->window_.geometry();
  Run("ActionOptionBookStayOnTop");
  EXPECT_TRUE(book->window_.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(book->window_.isVisible());
  // Switching the flag must keep the book visible and in the same place.
  EXPECT_EQ(book->window_.geometry(), before);
  Run("ActionOptionBookStayOnTop");
  EXPECT_FALSE(book->window_.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(WindowActions, ClickingThePictureInTheIconsPlaceBringsTheIconBack) {
  form_->show();
  form_->child<QLabel>("ImageIcon")->hide();
  form_->child<QLabel>("ImageEasterEgg")->show();
  // Clicking the picture swaps the two labels back.
  QTest::mouseClick(form_->child<QLabel>("ImageEasterEgg"), Qt::LeftButton);
  EXPECT_TRUE(form_->child<QLabel>("ImageEasterEgg")->isHidden());
  EXPECT_FALSE(form_->child<QLabel>("ImageIcon")->isHidden());
}

TEST_F(WindowActions, TheBookOptionsToggleWithTheBookHidden) {
  // The book was never shown, yet the option's checked state still flips on each run.
  Run("ActionOptionBookStayOnTop");
  EXPECT_TRUE(form_->actions().at("ActionOptionBookStayOnTop").checked);
  Run("ActionOptionBookStayOnTop");
  EXPECT_FALSE(form_->actions().at("ActionOptionBookStayOnTop").checked);
}

}  // namespace
}  // namespace yomira
