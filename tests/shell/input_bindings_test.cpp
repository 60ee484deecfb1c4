// Mouse input of the main window on a real layout: clicks on the page image, the wheel,
// the side buttons in every window, and the annotation hint under the pointer.
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/shell/recording_form.h"
#include "windows/controls/hint_window.h"

namespace yomira {
namespace {

using test::RecordingForm;

// Builds one synthetic mouse event of type t at p, with its global point mapped from p, and sends
// it straight to w so it goes through the application's event filters. The held-buttons state is
// empty on a release, because the released button is no longer down, and b otherwise.
void Press(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p, QEvent::Type t = QEvent::MouseButtonPress) {
  QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), b, t == QEvent::MouseButtonRelease ? Qt::NoButton : b, m);
  QApplication::sendEvent(w, &e);
}

// A whole click: press and release.
void Click(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier, QPoint p = {250, 250}) {
  // The default point 250,250 lies inside the 492-pixel-wide image view that the click cases
  // assert.
  Press(w, b, m, p);
  Press(w, b, m, p, QEvent::MouseButtonRelease);
}

// Sends one wheel event at 250,250 with angle as the angle delta and no pixel delta; in Qt one
// notch is 120, and a negative y turns toward the user.
void Wheel(QWidget* w, QPoint angle, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QWheelEvent e(QPointF(250, 250), QPointF(w->mapToGlobal(QPoint(250, 250))), QPoint(), angle, Qt::NoButton, m,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

class InputBindings : public test::FormFixture {
 protected:
  // A laid-out 160-line document at view 5.
  std::unique_ptr<RecordingForm> AtView5() {
    auto f = Make();
    Open(*f);
    // The check confirms that the laid-out document has views on both sides of 5, so cases can
    // turn either way.
    f->sliderShowView(5);
    EXPECT_EQ(f->session().CurrentView(), 5);
    return f;
  }
};

TEST_F(InputBindings, ClicksOnThePageImage) {
  // Each case starts from a fresh window at view 5. The bind function sets click codes in that
  // window's options before the click. view is the view expected afterwards, and menu is whether
  // the main menu should then be visible.
  struct Case {
    const char* name;
    std::function<void(TYomiraOption&)> bind;
    Qt::MouseButton button;
    Qt::KeyboardModifiers mods;
    int x;
    int view;
    bool menu = false;
  };
  // The cases show how click codes are indexed and what they do. Index 0 is a plain left click, 5
  // is Shift with middle, and 6 is taken by Ctrl with Shift and left. Code 1 turns forward, 2
  // turns back, and 3 picks a direction by where the click lands. Codes 7 and -1 do nothing.
  const std::vector<Case> cases = {
      {"left", nullptr, Qt::LeftButton, Qt::NoModifier, 250, 6},
      {"right", nullptr, Qt::RightButton, Qt::NoModifier, 250, 4},
      {"middle", nullptr, Qt::MiddleButton, Qt::NoModifier, 250, 5},
      {"side button on the page", nullptr, Qt::BackButton, Qt::NoModifier, 250, 5},
      {"shift right", nullptr, Qt::RightButton, Qt::ShiftModifier, 250, 5, true},
      {"alt is ignored", nullptr, Qt::LeftButton, Qt::AltModifier, 250, 6},
      {"ctrl wins over shift", [](TYomiraOption& o) { o.click[6] = 1; }, Qt::LeftButton,
       Qt::ControlModifier | Qt::ShiftModifier, 250, 6},
      {"ctrl right unbound", nullptr, Qt::RightButton, Qt::ControlModifier, 250, 5},
      {"by side, middle pixel", [](TYomiraOption& o) { o.click[0] = 3; }, Qt::LeftButton, Qt::NoModifier, 246, 6},
      {"by side, right half", [](TYomiraOption& o) { o.click[0] = 3; }, Qt::LeftButton, Qt::NoModifier, 247, 4},
      {"code 7 does nothing", [](TYomiraOption& o) { o.click[0] = 7; }, Qt::LeftButton, Qt::NoModifier, 250, 5},
      {"code -1 does nothing", [](TYomiraOption& o) { o.click[0] = -1; }, Qt::LeftButton, Qt::NoModifier, 250, 5},
      {"shift middle bound", [](TYomiraOption& o) { o.click[5] = 2; }, Qt::MiddleButton, Qt::ShiftModifier, 250, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = AtView5();
    // The by-side cases depend on this width. At 492 pixels, x of 246 turns forward from 5 to 6,
    // and x of 247 turns back to 4.
    ASSERT_EQ(f->child<ImageView>("ImageView")->width(), 492);
    if (c.bind) c.bind(f->session().option());
    Click(f->child<ImageView>("ImageView"), c.button, c.mods, QPoint(c.x, 250));
    EXPECT_EQ(f->session().CurrentView(), c.view);
    EXPECT_EQ(f->mainMenu().menu->isVisible(), c.menu);
    // Closes the popup that the Shift with right case opens.
    f->mainMenu().menu->hide();
  }
}

// Code 5 moves from doc.txt to e.txt, the next file in the folder. Code 6 then goes back to
// doc.txt. The window title names the open file in brackets.
TEST_F(InputBindings, ClickCode5OpensTheNextFileOfTheFolder) {
  Write("e.txt", test::NumberedLines(20));
  auto f = AtView5();
  f->session().option().click[0] = 5;
  Click(f->child<ImageView>("ImageView"), Qt::LeftButton);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[e.txt] - yomira"));
  f->session().option().click[0] = 6;
  Click(f->child<ImageView>("ImageView"), Qt::LeftButton);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("[doc.txt] - yomira"));
}

TEST_F(InputBindings, BothPressesOfADoubleClickTurn) {
  auto f = AtView5();
  // What the window system delivers for a quick pair.
  Press(f->child<ImageView>("ImageView"), Qt::LeftButton, Qt::NoModifier, {250, 250});
  Press(f->child<ImageView>("ImageView"), Qt::LeftButton, Qt::NoModifier, {250, 250}, QEvent::MouseButtonRelease);
  // A quick pair arrives as press, release, double click, release. Both the press and the double
  // click turn a view, so 5 becomes 7.
  Press(f->child<ImageView>("ImageView"), Qt::LeftButton, Qt::NoModifier, {250, 250}, QEvent::MouseButtonDblClick);
  Press(f->child<ImageView>("ImageView"), Qt::LeftButton, Qt::NoModifier, {250, 250}, QEvent::MouseButtonRelease);
  EXPECT_EQ(f->session().CurrentView(), 7);
  // Nothing reached the window's own handler (a right press there opens the menu).
  Press(f->child<ImageView>("ImageView"), Qt::RightButton, Qt::NoModifier, {250, 250}, QEvent::MouseButtonDblClick);
  // A right double click arriving alone turns back one view, from 7 to 6, just as a right press
  // would.
  EXPECT_EQ(f->session().CurrentView(), 6);
  EXPECT_FALSE(f->IsFullScreen());
}

// With no document laid out, bound clicks and wheel steps are ignored. The view, the font size of
// 14, the menu and the relayout record all stay as they were.
TEST_F(InputBindings, NothingRunsBeforeALayout) {
  auto f = Make();
  const int page = f->session().CurrentView();
  f->session().option().click[3] = 4;  // Shift + left: the menu
  f->session().option().wheel[1] = 4;  // down: font down
  Click(f->child<ImageView>("ImageView"), Qt::LeftButton, Qt::ShiftModifier);
  Wheel(f.get(), {0, -120});
  EXPECT_FALSE(f->mainMenu().menu->isVisible());
  EXPECT_EQ(f->session().CurrentView(), page);
  EXPECT_EQ(f->session().option().f_size, 14);
  EXPECT_TRUE(f->relayouts.empty());
}

TEST_F(InputBindings, TheWheel) {
  // deltas are the vertical angles of consecutive wheel events sent to one window. relayouts is
  // the exact list of relayouts that window records.
  struct Case {
    const char* name;
    std::vector<int> deltas;
    Qt::KeyboardModifiers mods;
    std::function<void(TYomiraOption&)> bind;
    int view;
    int font;
    std::vector<std::pair<bool, bool>> relayouts;
  };
  // Wheel steps build up to 120 per notch before acting. Eight steps of -15 make -120 and turn one
  // view, while seven make only -105 and do nothing. In the direction-change case, the +60
  // discards the -60 already gathered, so the last -60 stays below a notch.
  const std::vector<Case> cases = {
      {"toward the user", {-120}, Qt::NoModifier, nullptr, 6, 14, {}},
      {"away", {120}, Qt::NoModifier, nullptr, 4, 14, {}},
      {"two notches in one event", {-240}, Qt::NoModifier, nullptr, 7, 14, {}},
      {"ctrl up: font up", {120}, Qt::ControlModifier, [](TYomiraOption& o) { o.wheel[2] = 3; }, 5, 15,
       {{true, false}}},
      {"ctrl wins over shift", {120}, Qt::ControlModifier | Qt::ShiftModifier,
       [](TYomiraOption& o) {
         o.wheel[2] = 3;
         o.wheel[4] = 4;
       },
       5, 15, {{true, false}}},
      {"shift down: font down", {-120}, Qt::ShiftModifier, [](TYomiraOption& o) { o.wheel[5] = 4; }, 5, 13,
       {{true, false}}},
      {"horizontal scroll", {0}, Qt::NoModifier, nullptr, 5, 14, {}},
      {"eight small steps make a notch", {-15, -15, -15, -15, -15, -15, -15, -15}, Qt::NoModifier, nullptr, 6, 14, {}},
      {"seven do not", {-15, -15, -15, -15, -15, -15, -15}, Qt::NoModifier, nullptr, 5, 14, {}},
      {"a change of direction drops the rest", {-60, 60, -60}, Qt::NoModifier, nullptr, 5, 14, {}},
      {"unbound ctrl", {-120}, Qt::ControlModifier, nullptr, 5, 14, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = AtView5();
    if (c.bind) c.bind(f->session().option());
    // The horizontal case ignores its deltas and sends a single sideways notch of 120,0; it turns
    // nothing.
    for (int d : c.deltas) Wheel(f.get(), c.name == std::string("horizontal scroll") ? QPoint(120, 0) : QPoint(0, d), c.mods);
    EXPECT_EQ(f->session().CurrentView(), c.view);
    EXPECT_EQ(f->session().option().f_size, c.font);
    EXPECT_EQ(f->relayouts, c.relayouts);
  }
}

// Counts the presses that reach it.
class PressCounter : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  // A double click counts as a press too, so a swallowed second press of a pair would still show
  // up here.
  void mouseDoubleClickEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(InputBindings, SideButtonsAreTakenInEveryWindow) {
  auto f = AtView5();
  // Back is bound to code 1, forward, and Forward to code 2, back.
  f->session().option().side[0] = 1;
  f->session().option().side[1] = 2;
  int pagePresses = 0;
  f->child<ImageView>("ImageView")->onPress = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { ++pagePresses; };
  PressCounter other;
  other.resize(100, 100);
  // The targets are the image view, the bottom panel and an unparented widget. Side buttons act on
  // the form from all three.
  std::vector<QWidget*> targets = {f->child<ImageView>("ImageView"), f->child("PanelBottomBase"), &other};
  for (QWidget* t : targets) {
    SCOPED_TRACE(t->objectName().toStdString());
    // Resets each target's run to view 5. Back then goes 5 to 6, and the two Forward presses go 6
    // to 4, since the release between them does nothing.
    f->sliderShowView(5);
    Press(t, Qt::BackButton, Qt::NoModifier, {5, 5});
    EXPECT_EQ(f->session().CurrentView(), 6);
    Press(t, Qt::ForwardButton, Qt::NoModifier, {5, 5});
    Press(t, Qt::ForwardButton, Qt::NoModifier, {5, 5}, QEvent::MouseButtonRelease);
    Press(t, Qt::ForwardButton, Qt::NoModifier, {5, 5});
    EXPECT_EQ(f->session().CurrentView(), 4);
  }
  // Neither the image view's press callback nor the counter saw any side press: every one was
  // consumed before reaching them.
  EXPECT_EQ(pagePresses, 0);
  EXPECT_EQ(other.presses, 0);

  // Unbound: still taken, nothing runs.
  f->session().option().side[0] = 0;
  f->session().option().side[1] = 0;
  // With both side buttons unbound, the presses are still consumed, so the count stays 0 and the
  // view stays at 4.
  Press(&other, Qt::BackButton, Qt::NoModifier, {5, 5});
  Press(&other, Qt::ForwardButton, Qt::NoModifier, {5, 5});
  EXPECT_EQ(other.presses, 0);
  EXPECT_EQ(f->session().CurrentView(), 4);

  // Code 3: the main menu.
  f->session().option().side[0] = 3;
  Press(&other, Qt::BackButton, Qt::NoModifier, {5, 5});
  EXPECT_TRUE(f->mainMenu().menu->isVisible());
  f->mainMenu().menu->hide();
  EXPECT_EQ(other.presses, 0);

  // Other buttons pass.
  Press(&other, Qt::LeftButton, Qt::NoModifier, {5, 5});
  EXPECT_EQ(other.presses, 1);
}

TEST_F(InputBindings, OneSideButtonActionPerPhysicalPress) {
  // What Qt delivers: the second press of a quick pair is a press and then a double click.
  using T = QEvent::Type;
  const T press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease, dbl = QEvent::MouseButtonDblClick;
  struct Case {
    const char* name;
    std::vector<T> events;
    int view;  // from 5, next page bound
  };
  // From view 5, each physical press turns once. The double click that follows a second press adds
  // nothing, so a double gives 7 and a triple gives 8. A double click with no press before it
  // turns nothing.
  const Case cases[] = {
      {"single", {press, release}, 6},
      {"double", {press, release, press, dbl, release}, 7},
      {"triple", {press, release, press, dbl, release, press, release}, 8},
      {"a double click alone", {dbl, release}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = AtView5();
    f->session().option().side[0] = 1;
    PressCounter other;
    for (T t : c.events) Press(&other, Qt::BackButton, Qt::NoModifier, {5, 5}, t);
    EXPECT_EQ(f->session().CurrentView(), c.view);
    // Taken all the same: the widget sees none of them.
    EXPECT_EQ(other.presses, 0);
  }
}

TEST_F(InputBindings, SideButtonsBeforeALayoutAreTakenAndDoNothing) {
  auto f = Make();
  f->session().option().side[0] = 3;
  PressCounter other;
  // Before a layout, a side press is still consumed, but code 3 does not open the menu.
  Press(&other, Qt::BackButton, Qt::NoModifier, {5, 5});
  EXPECT_EQ(other.presses, 0);
  EXPECT_FALSE(f->mainMenu().menu->isVisible());
}

TEST_F(InputBindings, AModalDialogKeepsTheSideButtons) {
  auto f = AtView5();
  f->session().option().side[0] = 1;
  QDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  PressCounter inDialog;
  inDialog.setParent(&dialog);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  // While an application-modal dialog is active, a side press inside it passes through to the
  // widget and no view turns.
  Press(&inDialog, Qt::BackButton, Qt::NoModifier, {5, 5});
  EXPECT_EQ(inDialog.presses, 1);
  EXPECT_EQ(f->session().CurrentView(), 5);
  dialog.hide();
  // Once the dialog is hidden, the same widget's side press is consumed again and turns 5 to 6.
  Press(&inDialog, Qt::BackButton, Qt::NoModifier, {5, 5});
  EXPECT_EQ(inDialog.presses, 1);
  EXPECT_EQ(f->session().CurrentView(), 6);
}

TEST_F(InputBindings, TheAnnotationUnderThePointerIsShownInTheHint) {
  const std::string notes = test::sj(u8"猫［＃注記一］がいる。\r\n犬がいて［＃注記二］吠える。\r\n");
  // Sends a move with no buttons held, the kind the image view only receives from the window
  // system when mouse tracking is on.
  auto move = [](QWidget* w, QPoint p) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  auto f = Make();
  OpenBytes(*f, "notes.txt", notes);
  EXPECT_TRUE(f->child<ImageView>("ImageView")->hasMouseTracking());
  // The point 448,31 lies over the first note of the laid-out text. 300,300 lies over no note.
  move(f->child<ImageView>("ImageView"), {448, 31});
  EXPECT_TRUE(f->child<HintWindow>("HintWindow")->isVisible());
  EXPECT_EQ(f->child<HintWindow>("HintWindow")->text(), QStringLiteral("注記一"));
  // Placed 16 px right of the pointer.
  EXPECT_EQ(f->child<HintWindow>("HintWindow")->geometry().topLeft(), f->child<ImageView>("ImageView")->mapToGlobal(QPoint(448 + 16, 31)));
  move(f->child<ImageView>("ImageView"), {300, 300});
  EXPECT_FALSE(f->child<HintWindow>("HintWindow")->isVisible());

  // Deactivating the window hides a note.
  move(f->child<ImageView>("ImageView"), {448, 31});
  ASSERT_TRUE(f->child<HintWindow>("HintWindow")->isVisible());
  f->FormDeactivate();
  EXPECT_FALSE(f->child<HintWindow>("HintWindow")->isVisible());

  // Without the notation nothing is shown.
  f->session().option().ruby_tag = 0;
  move(f->child<ImageView>("ImageView"), {448, 31});
  EXPECT_FALSE(f->child<HintWindow>("HintWindow")->isVisible());
}

TEST(CursorSize, ComesFromTheSessionWhenItGivesOne) {
  struct Case {
    const char* env;
    int side;
  };
  // The cursor side is read from XCURSOR_SIZE when a form is made. A positive number is used as it
  // stands. Unset, non-numeric, negative or zero values fall back to 32.
  for (const Case& c : {Case{nullptr, 32}, Case{"48", 48}, Case{"junk", 32}, Case{"-4", 32}, Case{"0", 32}}) {
    SCOPED_TRACE(c.env ? c.env : "unset");
    if (c.env) qputenv("XCURSOR_SIZE", c.env);
    else qunsetenv("XCURSOR_SIZE");
    test::FakeShellEnv env;
    test::TempDir home;
    TForm1 f(test::FormSetup(env, home));
    EXPECT_EQ(f.cursorSize(), QSize(c.side, c.side));
  }
  // Clears the variable so that the last case's "0" does not reach later tests.
  qunsetenv("XCURSOR_SIZE");
}

}  // namespace
}  // namespace yomira
