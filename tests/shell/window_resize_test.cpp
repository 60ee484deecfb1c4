// The border drag of the main window on a real layout: the preview at each step and the
// refit of the grid or the font when the drag ends.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/history.h"
#include "tests/shell/recording_form.h"
#include "windows/controls/hint_window.h"

namespace yomira {
namespace {

using test::RecordingForm;

QString Preview(int f, int r, int c, int chars) {
  return QStringLiteral("文字サイズ : %1\nルビサイズ : %2\n行数×字数 : %3×%4").arg(f).arg(r).arg(c).arg(chars);
}

class WindowResize : public test::FormFixture {
 protected:
  // Laid out at the defaults and shown, at view 5, with the looks at the pointer scripted.
  std::unique_ptr<RecordingForm> Shown() {
    auto f = Make();
    f->SetPointerQuery([this] { return Look(); });
    f->show();
    Open(*f);
    f->sliderShowView(5);
    EXPECT_EQ(f->size(), QSize(492, 539));
    f->relayouts.clear();
    f->pendingRates.clear();
    return f;
  }

  // The end of a drag: what the window manager does when the user lets go.
  void Drag(RecordingForm& f, QSize to) {
    // After the window manager's answer to the program's own fit, as a user's drag is.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.OwnFitAnswered(); }));
    f.resize(to);
  }

  // Each look at the pointer takes the next state of looks_, the last one again past its
  // end; without a script, no button is known and Ctrl is as ctrl_ says.
  TForm1::PointerState Look() {
    if (looks_.empty()) return {false, ctrl_, false};
    const TForm1::PointerState now = looks_.front();
    if (looks_.size() > 1) looks_.erase(looks_.begin());
    return now;
  }

  bool ctrl_ = false;
  std::vector<TForm1::PointerState> looks_;
};

TEST_F(WindowResize, TheEndOfADragRefitsTheGridOrTheFont) {
  struct Case {
    const char* name;
    QSize to;
    bool ctrl;
    int resizeMode;  // -1: the default
    QString preview;
    int f, r, c, v;
    QSize after;
    std::vector<std::pair<bool, bool>> relayouts;
  };
  const std::vector<Case> cases = {
      {"grid", {800, 700}, false, -1, Preview(14, 8, 27, 44), 14, 8, 27, 88, {778, 707}, {{true, true}}},
      {"font with ctrl", {800, 700}, true, -1, Preview(18, 23, 16, 32), 18, 23, 16, 64, {796, 673}, {{true, false}}},
      {"grid, tiny", {100, 100}, false, -1, Preview(14, 8, 5, 5), 14, 8, 5, 10, {}, {{true, true}}},
      {"font, tiny", {100, 100}, true, -1, Preview(6, 0, 16, 32), 6, 0, 16, 64, {}, {{true, false}}},
      {"mode 0", {800, 700}, false, 0, Preview(14, 8, 16, 32), 14, 8, 16, 64, {800, 700}, {{false, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = Shown();
    if (c.resizeMode >= 0) f->session().option().Resize = c.resizeMode;
    ctrl_ = c.ctrl;
    Drag(*f, c.to);
    EXPECT_TRUE(f->child<HintWindow>("HintWindow")->isVisible());
    EXPECT_EQ(f->child<HintWindow>("HintWindow")->text(), c.preview);
    EXPECT_TRUE(f->sizeMoveEndPending());
    EXPECT_TRUE(f->relayouts.empty());

    f->WMExitSizeMove();
    EXPECT_FALSE(f->child<HintWindow>("HintWindow")->isVisible());
    EXPECT_EQ(f->session().option().f_size, c.f);
    EXPECT_EQ(f->session().option().ruby_size, c.r);
    EXPECT_EQ(f->session().option().c_size, c.c);
    EXPECT_EQ(f->session().option().v_size, c.v);
    EXPECT_EQ(f->relayouts, c.relayouts);
    if (c.after.isValid()) {
      EXPECT_EQ(f->size(), c.after);
    }
    // The first text of the view decides, not the saved reading position.
    EXPECT_EQ(f->pendingRates, std::vector<int>{-1});
    {
      // The same place of the text: line 65 of 160, the first of view 5 before, is in view.
      const int first = f->session().option().GetFirstLineIndex(f->session().CurrentView(), 1, 1);
      bool held = false;
      for (int i = first; i < first + f->session().option().c_size && i < int(f->session().state().displayLines.size()); ++i)
        for (const TYomiraObject& el : f->session().state().displayLines[size_t(i)].elements) held |= el.first == 64 && el.column == 1;
      EXPECT_TRUE(held) << "view " << f->session().CurrentView() << " from display line " << first;
    }
    // The program's own fit starts no drag.
    EXPECT_FALSE(f->sizeMoveEndPending());
    EXPECT_FALSE(f->child<HintWindow>("HintWindow")->isVisible());
  }
}

TEST_F(WindowResize, SizesThatStartNoDrag) {
  {
    SCOPED_TRACE("the size of the page");
    auto f = Shown();
    // Out and back to the page's size before the drag ends.
    Drag(*f, {600, 600});
    EXPECT_TRUE(f->child<HintWindow>("HintWindow")->isVisible());
    f->resize(492, 539);
    f->WMExitSizeMove();
    EXPECT_FALSE(f->child<HintWindow>("HintWindow")->isVisible());
    EXPECT_TRUE(f->relayouts.empty());
    EXPECT_EQ(f->session().option().c_size, 16);
  }
  {
    SCOPED_TRACE("full screen");
    auto f = Shown();
    f->session().fullScreen = true;
    Drag(*f, {800, 700});
    EXPECT_FALSE(f->child<HintWindow>("HintWindow")->isVisible());
    EXPECT_FALSE(f->sizeMoveEndPending());
    f->WMExitSizeMove();
    EXPECT_TRUE(f->relayouts.empty());
  }
  {
    SCOPED_TRACE("the window manager's answer to a fit");
    auto f = Shown();
    f->Relayout(true, false);
    f->resize(700, 650);
    EXPECT_FALSE(f->child<HintWindow>("HintWindow")->isVisible());
    EXPECT_FALSE(f->sizeMoveEndPending());
    EXPECT_EQ(f->relayouts.size(), 1u);
    EXPECT_EQ(f->size(), QSize(700, 650));
  }
  {
    SCOPED_TRACE("no document");
    auto f = Make();
    f->show();
    f->setMinimumSize(0, 0);
    f->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    f->resize(800, 700);
    EXPECT_FALSE(f->child<HintWindow>("HintWindow")->isVisible());
    EXPECT_FALSE(f->sizeMoveEndPending());
  }
}

TEST_F(WindowResize, AButtonStillHeldPostponesTheEnd) {
  auto f = Shown();
  // Held at the step and at the first end, let go before the second.
  looks_ = {{true, false}, {true, false}, {false, false}};
  Drag(*f, {800, 700});
  f->WMExitSizeMove();
  EXPECT_TRUE(f->child<HintWindow>("HintWindow")->isVisible());
  EXPECT_TRUE(f->sizeMoveEndPending());
  EXPECT_TRUE(f->relayouts.empty());
  f->WMExitSizeMove();
  EXPECT_EQ(f->relayouts, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_EQ(f->size(), QSize(778, 707));
}

TEST_F(WindowResize, TheTimerEndsTheDragByItself) {
  auto f = Shown();
  Drag(*f, {800, 700});
  EXPECT_TRUE(QTest::qWaitFor([&] { return !f->relayouts.empty(); }, 10000));
  EXPECT_EQ(f->relayouts, (std::vector<std::pair<bool, bool>>{{true, true}}));
  EXPECT_EQ(f->size(), QSize(778, 707));
}

TEST_F(WindowResize, CtrlCountsAsItWasWhenTheButtonWasLetGo) {
  using Flags = std::vector<std::pair<bool, bool>>;
  const Flags font{{true, false}};  // the Ctrl mode
  const Flags grid{{true, true}};   // the plain mode
  constexpr TForm1::PointerState H{true, false}, HC{true, true}, U{false, false}, UC{false, true};
  constexpr TForm1::PointerState N{false, false, false}, NC{false, true, false};  // no button known
  struct Case {
    const char* name;
    // The pointer at each look: the first at the drag's only step, then one every 30 ms.
    std::vector<TForm1::PointerState> looks;
    Flags relayouts;
  };
  const Case cases[] = {
      {"Ctrl through the whole drag", {HC, HC, HC, UC}, font},
      {"Ctrl pressed after the last step, held at the release", {H, HC, HC, UC}, font},
      {"Ctrl let go before the release", {HC, HC, H, H, U}, grid},
      {"Ctrl at the step only", {HC, H, U}, grid},
      {"no Ctrl", {H, H, U}, grid},
      // Ctrl let go 20 ms after the button: gone at the first look after the release.
      {"release, then Ctrl up at 20 ms", {HC, HC, U}, font},
      {"release, then Ctrl up at 100 ms", {HC, HC, UC, UC, UC, U}, font},
      {"Ctrl down just before the release, seen with the button", {H, H, HC, UC, U}, font},
      // Pressed after the last look that saw the button, let go soon after the release.
      {"Ctrl down just before the release, between two looks", {H, H, UC, UC, U}, font},
      {"Ctrl down after the release", {H, H, U, UC}, grid},
      // A window manager that resizes only at the release: the step's own look.
      {"one step after the release, Ctrl up soon after", {UC, U}, font},
      {"one step after the release, Ctrl pressed soon after", {U, UC}, grid},
      // No button known (no X server): Ctrl at the end decides.
      {"no button known, Ctrl at the step only", {NC, N}, grid},
      {"no button known, Ctrl at the end", {N, NC}, font},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto f = Shown();
    looks_ = c.looks;
    Drag(*f, {800, 700});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f->relayouts.empty(); }, 5000));
    EXPECT_EQ(f->relayouts, c.relayouts);
  }
}

}  // namespace
}  // namespace yomira
