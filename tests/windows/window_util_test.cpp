/*
 * Tests the window placement helpers against fixed screen rectangles and the application's own
 * screens. ClampToVisibleScreen must move a window wholly onto one screen while never changing its
 * size. SetStayOnTop must toggle the flag without moving, showing or hiding the window.
 * PlaceBeside must put the book window beside its owner in a fixed order of sides. Each table case
 * carries its own expected corner or rectangle, checked one by one.
 */
#include "windows/controls/window_util.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>

namespace yomira {
namespace {

// One 1920x1080 screen whose available area leaves a 40 px panel at the top, and a second
// 1280x1024 screen to its right.
const QRect kPrimary(0, 40, 1920, 1040);
// Covers x 1920 to 3199 and y 0 to 1023; kPrimary covers y 40 to 1079.
const QRect kSecond(1920, 0, 1280, 1024);

struct ClampCase {
  const char* what;
  QRect in;
  QList<QRect> screens;
  QPoint topLeft;
};

TEST(ClampToVisibleScreen, MovesOnlyWhatIsNotWhollyOnOneScreen) {
  const QList<QRect> one{kPrimary};
  const QList<QRect> two{kPrimary, kSecond};
  // For example, "off to the right" ends at 1700+640=2340, past 1920, so x becomes 1920-640=1280.
  // "Across both" picks the screen by the window's centre: 1800+320=2120 lies on the second
  // screen, and 1500+320=1820 on the primary. A rectangle with no size lands at x 1919, the
  // screen's last column. Corners at the integer limits must clamp without overflow.
  const ClampCase cases[] = {
      {"inside: kept", QRect(100, 100, 640, 480), one, {100, 100}},
      {"touching every edge: kept", QRect(0, 40, 1920, 1040), one, {0, 40}},
      {"off to the left", QRect(-300, 100, 640, 480), one, {0, 100}},
      {"off to the right", QRect(1700, 100, 640, 480), one, {1280, 100}},
      {"above the panel", QRect(100, 0, 640, 480), one, {100, 40}},
      {"off the bottom", QRect(100, 900, 640, 480), one, {100, 600}},
      {"far off every screen: onto the primary", QRect(5000, 5000, 640, 480), one, {1280, 600}},
      {"far off, negative", QRect(-9000, -9000, 640, 480), one, {0, 40}},
      {"wholly on the second screen: kept", QRect(2000, 10, 640, 480), two, {2000, 10}},
      {"hanging off the second screen's right", QRect(3000, 10, 640, 480), two, {2560, 10}},
      {"across both, centre on the second", QRect(1800, 100, 640, 480), two, {1920, 100}},
      {"across both, centre on the primary", QRect(1500, 100, 640, 480), two, {1280, 100}},
      {"off every screen with two: the primary", QRect(5000, 5000, 640, 480), two, {1280, 600}},
      {"wider and taller than the screen: top-left on it", QRect(-50, -50, 2500, 1500), one,
       {0, 40}},
      {"larger than the screen to the right", QRect(1000, 500, 2500, 1500), one, {0, 40}},
      {"wider only: top-left at the left edge, height fitted", QRect(300, 900, 2500, 300), one,
       {0, 780}},
      {"no size: its corner onto the screen", QRect(5000, 300, 0, 0), one, {1919, 300}},
      {"no screens: kept", QRect(5000, 5000, 640, 480), {}, {5000, 5000}},
      {"corner at the integer limits", QRect(QPoint(INT_MIN, INT_MAX - 480), QSize(640, 480)), one, {0, 600}},
      {"corner at the other limits", QRect(QPoint(INT_MAX - 640, INT_MIN), QSize(640, 480)), two, {1280, 40}},
  };
  for (const ClampCase& c : cases) {
    // Names the failing case in the output, since the expectations below carry no case text.
    SCOPED_TRACE(c.what);
    const QRect out = ClampToVisibleScreen(c.in, c.screens);
    EXPECT_EQ(out.topLeft(), c.topLeft);
    // The size stays the same even when the window is larger than the screen; only the corner
    // moves.
    EXPECT_EQ(out.size(), c.in.size()) << "the size is never changed";
  }
}

TEST(ClampToVisibleScreen, TheApplicationsScreensHoldTheWindow) {
  // The offscreen platform has one screen; a window far off it comes back.
  const QRect far(50000, 50000, 300, 200);
  const QRect out = ClampToVisibleScreen(far);
  // Checked before primaryScreen is used on the next line.
  ASSERT_FALSE(QGuiApplication::screens().isEmpty());
  // Contains means the whole window, not just its corner, lies in the available area.
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(out));
  EXPECT_EQ(out.size(), far.size());
}

TEST(SetStayOnTop, KeepsGeometryAndVisibility) {
  QWidget w;
  w.setGeometry(120, 130, 300, 200);
  w.show();
  // Changing window flags in Qt hides a visible window, so the checks below require that the
  // window is shown again with the same geometry.
  SetStayOnTop(&w, true);
  EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.geometry(), QRect(120, 130, 300, 200));
  SetStayOnTop(&w, false);
  EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(w.geometry(), QRect(120, 130, 300, 200));

  QWidget hidden;
  SetStayOnTop(&hidden, true);
  EXPECT_TRUE(hidden.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Setting the flag on a hidden window must not show it.
  EXPECT_FALSE(hidden.isVisible()) << "a hidden window is not shown by the flag";

  SetStayOnTop(nullptr, true);  // nothing, no crash
}

// The book window's place beside the main window: right where the screen has room, else
// left, else below, else above; its top (or left) follows the main window's, kept on the
// screen. With room on no side it covers the least it can of the main window.
TEST(PlaceBeside, RightElseLeftElseBelowElseAboveElseWhereItCoversLeast) {
  // Expected rectangles traced on this 1600x1000 screen: an owner ending at x 600 puts the window
  // at x 600, since 600+210≤1600. An owner at y 600..980 has no room below (980+330>1000), so the
  // window goes above at 600-330=270. In the two-screen case the owner has 480 px on the second
  // screen and 20 px on the primary, so it is placed on the second screen at x 2400.
  const QRect small(0, 0, 1600, 1000);
  struct Case {
    const char* what;
    QRect owner;
    QSize size;
    QList<QRect> screens;
    QRect want;
  } cases[] = {
      {"room on the right", QRect(100, 50, 500, 560), QSize(210, 330), {small}, QRect(600, 50, 210, 330)},
      {"right edge exactly", QRect(1000, 50, 390, 560), QSize(210, 330), {small}, QRect(1390, 50, 210, 330)},
      {"no room right: left", QRect(1000, 50, 500, 560), QSize(210, 330), {small}, QRect(790, 50, 210, 330)},
      {"no side: as much room either way, at the screen's right edge", QRect(100, 50, 1400, 900), QSize(210, 330),
       {small}, QRect(1390, 50, 210, 330)},
      {"no side: more room on the left, at the screen's left edge", QRect(150, 50, 1400, 900), QSize(210, 330),
       {small}, QRect(0, 50, 210, 330)},
      {"no room right or left: below", QRect(100, 50, 1450, 400), QSize(210, 330), {small}, QRect(100, 450, 210, 330)},
      {"below, kept on the screen", QRect(-40, 50, 1600, 400), QSize(210, 330), {small}, QRect(0, 450, 210, 330)},
      {"no room right, left or below: above", QRect(100, 600, 1450, 380), QSize(210, 330), {small},
       QRect(100, 270, 210, 330)},
      {"top kept on the screen", QRect(100, 800, 500, 560), QSize(210, 330), {small}, QRect(600, 670, 210, 330)},
      {"the screen holding most of the owner", QRect(1900, 100, 500, 500), QSize(210, 330), {kPrimary, kSecond},
       QRect(2400, 100, 210, 330)},
      {"owner off every screen: the first", QRect(5000, 5000, 100, 100), QSize(210, 330), {small},
       QRect(0, 670, 210, 330)},
      {"taller than the screen: its top at the screen's", QRect(100, 50, 500, 560), QSize(210, 1200), {small},
       QRect(600, 0, 210, 1200)},
  };
  // Compares the whole rectangle, so both the position and the unchanged size are checked.
  for (const Case& c : cases) EXPECT_EQ(PlaceBeside(c.owner, c.size, c.screens), c.want) << c.what;
}

}  // namespace
}  // namespace yomira
