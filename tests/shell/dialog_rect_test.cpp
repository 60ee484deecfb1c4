// The remembered dialog place and the settings command.
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include "shell/main_window.h"
#include "tests/shell/edit_settings.h"
#include "tests/support/setup_placeholder.h"
#include "tests/shell/form_fixture.h"
#include "tests/support/test_support.h"
#include "windows/controls/window_util.h"

namespace yomira {
namespace {

using test::SetupPlaceholder;
// Fixture over MainWindowTest that gives each test one dialog of known size and place, so a
// restore that keeps the size or does not move the dialog can be told apart from one that does.
class DialogRectTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    dialog_.resize(420, 310);
    dialog_.move(40, 30);
  }
  // The open dialogs' place as the settings file gives it.
  void DialogRect(QRect r) {
    // The settings hold left, top, right and bottom, so the QRect's width and height fields carry
    // the right and bottom edges here: QRect(300, 200, 1000, 700) stands for a 700 x 500 dialog at
    // (300, 200).
    test::EditSettings(*form_, [&](SettingsModel& m) { m.dialogRect = {r.x(), r.y(), r.width(), r.height()}; });
  }
  QDialog dialog_;
};

TEST_F(DialogRectTest, TheDefaultRectangleMovesTheDialogAndKeepsItsSize) {
  // A right and bottom of zero give no size, so only the place applies and the 420 x 310 from
  // SetUp stays.
  DialogRect(QRect(209, 152, 0, 0));  // as a settings file without the section leaves it
  form_->RestoreDialogRect(&dialog_);
  EXPECT_EQ(dialog_.frameGeometry().topLeft(), QPoint(209, 152));
  EXPECT_EQ(dialog_.size(), QSize(420, 310));
}

TEST_F(DialogRectTest, ASavedSizeLargerThanTheScreensIsCutToThem) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Left and top at -2^24 and right and bottom at 2^24 span 2^25 pixels each way, far more than
  // any screen.
  DialogRect(QRect(-(1 << 24), -(1 << 24), 1 << 24, 1 << 24));  // right and bottom far off
  form_->RestoreDialogRect(&dialog_);
  EXPECT_LE(dialog_.frameGeometry().width(), screen.width());
  EXPECT_LE(dialog_.frameGeometry().height(), screen.height());
  EXPECT_TRUE(screen.contains(dialog_.frameGeometry().topLeft()));
}

TEST_F(DialogRectTest, ASavedRectangleGivesPlaceAndSizeOnScreen) {
  DialogRect(QRect(300, 200, 1000, 700));
  form_->RestoreDialogRect(&dialog_);
  // 1000 - 300 by 700 - 200 gives 700 x 500, placed where ClampToVisibleScreen puts that
  // rectangle.
  EXPECT_EQ(dialog_.frameGeometry(), ClampToVisibleScreen(QRect(300, 200, 700, 500)));
  EXPECT_EQ(dialog_.size(), QSize(700, 500));
}

TEST_F(DialogRectTest, ARectangleOffEveryScreenComesBackOnOne) {
  // 5700 - 5000 by 5500 - 5000 is again 700 x 500, but at a place off every screen.
  DialogRect(QRect(5000, 5000, 5700, 5500));
  form_->RestoreDialogRect(&dialog_);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(dialog_.frameGeometry().topLeft()));
  EXPECT_EQ(dialog_.size(), QSize(700, 500));
}

// One flag for the whole form allows only the first restore: later restores, of another dialog or
// of the same one, leave it where it is.
TEST_F(DialogRectTest, OnlyTheFirstRestoreOfTheRunApplies) {
  DialogRect(QRect(100, 90, 400, 390));
  form_->RestoreDialogRect(&dialog_);
  ASSERT_EQ(dialog_.frameGeometry().topLeft(), QPoint(100, 90));
  QDialog other;  // another dialog shares the one flag
  other.move(10, 20);
  form_->RestoreDialogRect(&other);
  form_->RestoreDialogRect(&dialog_);
  EXPECT_EQ(other.pos(), QPoint(10, 20));
  EXPECT_EQ(dialog_.frameGeometry().topLeft(), QPoint(100, 90));
}

TEST_F(DialogRectTest, SaveKeepsLeftTopRightBottomOfTheFrame) {
  dialog_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  const QRect f = dialog_.frameGeometry();
  form_->SaveDialogRect(&dialog_);
  // The frame is saved as left, top, left + width and top + height in the QRect's four fields, the
  // same layout that DialogRect writes.
  EXPECT_EQ(form_->session().DialogRect, QRect(f.left(), f.top(), f.left() + f.width(), f.top() + f.height()));
  // A null dialog, for save or for restore, leaves the saved rectangle as it was.
  form_->SaveDialogRect(nullptr);
  form_->RestoreDialogRect(nullptr);
  EXPECT_EQ(form_->session().DialogRect, QRect(f.left(), f.top(), f.left() + f.width(), f.top() + f.height()));
}

// A settings dialog that counts what the main window asks of it.
class CountingSetup : public SetupPlaceholder {
 public:
  // The counters live in the test, because the form takes ownership of the dialog through the
  // unique_ptr.
  int* shows;
  int* fills;
  CountingSetup(int* s, int* f) : shows(s), fills(f) {}
  // The dialog counts as visible once show has been called, so a second command run sees it
  // already open.
  bool isVisible() const override { return *shows > 0; }
  void show() override { ++*shows; }
  void setValues(const SetupValues& v) override {
    ++*fills;
    SetupPlaceholder::setValues(v);
  }
};

// A second run of the command fills the values again and shows the dialog again, even though it
// already reports itself visible.
TEST_F(DialogRectTest, TheSettingsCommandFillsTheDialogEachTimeAndShowsIt) {
  int shows = 0, fills = 0;
  form_->attachSetupDialog(std::make_unique<CountingSetup>(&shows, &fills));
  form_->actions().at("ActionOptionSetup").run(nullptr);
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(fills, 1);
  form_->actions().at("ActionOptionSetup").run(nullptr);
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(fills, 2);
}

}  // namespace
}  // namespace yomira
