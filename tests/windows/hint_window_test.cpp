#include "windows/controls/hint_window.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace yomira {
namespace {

TEST(HintWindow, MeasureWrapsWithinTheWidthAndGrowsByTheLines) {
  HintWindow hint;
  const QString word = QStringLiteral("注記注記注記");
  const QSize one = hint.measure(word, 1000);
  ASSERT_GT(one.width(), 2 * (HintWindow::kFrame + HintWindow::kPadding));
  // Twice the text with a break between, in a width that holds one copy only.
  const QSize two = hint.measure(word + QStringLiteral(" ") + word, one.width() + 4);
  EXPECT_LE(two.width(), one.width() + 4);
  EXPECT_GT(two.height(), one.height());
  // A run with no break opportunity still keeps to the width.
  const QString run(40, QLatin1Char('x'));
  const QSize narrow = hint.measure(run, 60);
  EXPECT_LE(narrow.width(), 60);
  EXPECT_GT(narrow.height(), hint.measure(QStringLiteral("x"), 60).height());
  // Explicit line breaks are lines.
  EXPECT_GT(hint.measure(QStringLiteral("a\nb\nc"), 1000).height(), hint.measure(QStringLiteral("a\nb"), 1000).height());
}

// A hint stays within the screen's available area: moved left or up to fit, and as wide as
// the screen, its text wrapped to the height it then needs, where the screen is narrower.
// 655 px is a long kinsoku list at scale 1, 983 px the same at a 1.5 font scale.
TEST(FitHintOnScreen, MovesTheHintOntoTheScreenAndWrapsWhatIsWiderThanIt) {
  const QRect full(0, 0, 1920, 1040);         // a panel below
  const QRect logical(0, 0, 1280, 693);       // 1920 x 1040 at a 1.5 device scale
  const QRect second(1920, 24, 1280, 1000);   // a screen right of the first, a bar on top
  const QRect narrow(0, 0, 800, 600);
  struct Case {
    const char* what;
    QRect want;
    QRect screen;
    int wrappedHeight;  // what the text needs at the screen's width
    QRect placed;
  } cases[] = {
      {"on the screen: kept", QRect(400, 300, 655, 19), full, 0, QRect(400, 300, 655, 19)},
      {"dialog at the right edge: left", QRect(1600, 300, 655, 19), full, 0, QRect(1265, 300, 655, 19)},
      {"dialog at the left edge: right", QRect(-1, 300, 655, 19), full, 0, QRect(0, 300, 655, 19)},
      {"dialog at the top edge: down", QRect(700, -1, 655, 19), full, 0, QRect(700, 0, 655, 19)},
      {"dialog at the bottom edge: up", QRect(700, 1035, 655, 19), full, 0, QRect(700, 1021, 655, 19)},
      {"right and bottom corner", QRect(1800, 1030, 655, 19), full, 0, QRect(1265, 1021, 655, 19)},
      {"scale 1.5 in pixels, right of the middle", QRect(1000, 300, 983, 26), full, 0, QRect(937, 300, 983, 26)},
      {"scale 1.5 in logical pixels", QRect(900, 200, 655, 19), logical, 0, QRect(625, 200, 655, 19)},
      {"a second screen's right edge", QRect(3000, 10, 655, 19), second, 0, QRect(2545, 24, 655, 19)},
      {"wider than the screen: its width, wrapped", QRect(300, 200, 983, 26), narrow, 52, QRect(0, 200, 800, 52)},
      {"wrapped at the bottom edge: up", QRect(300, 590, 983, 26), narrow, 52, QRect(0, 548, 800, 52)},
      {"wrapped never lower than one line", QRect(300, 200, 983, 26), narrow, 10, QRect(0, 200, 800, 26)},
      {"taller than the screen: cut at its bottom", QRect(300, 200, 983, 26), narrow, 5000, QRect(0, 0, 800, 600)},
  };
  for (const Case& c : cases) {
    int askedWidth = -1;
    const QRect r = FitHintOnScreen(c.want, c.screen, [&](int width) {
      askedWidth = width;
      return c.wrappedHeight;
    });
    EXPECT_EQ(r, c.placed) << c.what;
    EXPECT_TRUE(c.screen.contains(r)) << c.what;
    if (c.wrappedHeight > 0) {
      EXPECT_EQ(askedWidth, c.screen.width()) << c.what;
    }
  }
}

TEST(HintWindow, ShowsAtTheRectangleWithoutTakingTheActiveWindow) {
  QWidget main;
  main.setGeometry(100, 100, 300, 200);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

  HintWindow hint(&main);
  EXPECT_TRUE(hint.isWindow());
  const QRect r(420, 130, 90, 40);
  hint.showAt(r, QStringLiteral("注記一"));
  QApplication::processEvents();
  EXPECT_TRUE(hint.isVisible());
  EXPECT_EQ(hint.geometry(), r);
  EXPECT_EQ(hint.text(), QStringLiteral("注記一"));
  EXPECT_EQ(QApplication::activeWindow(), &main);
  EXPECT_TRUE(main.isActiveWindow());

  hint.hide();
  EXPECT_FALSE(hint.isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &main);
}

TEST(HintWindow, PaintsTheInfoColoursInsideADarkFrame) {
  HintWindow hint;
  hint.showAt(QRect(0, 0, 60, 30), QString());
  const QImage img = hint.grab().toImage();
  ASSERT_EQ(img.size(), QSize(60, 30));
  EXPECT_EQ(QColor(img.pixel(30, 15)), QColor(0xFF, 0xFF, 0xE1));
  EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::black));
  EXPECT_EQ(QColor(img.pixel(59, 29)), QColor(Qt::black));
  hint.hide();
}

}  // namespace
}  // namespace yomira
