// The property grid as a widget (offscreen, Fusion, the UI font, no border).
#include "windows/controls/prop_grid/prop_grid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/windows/prop_grid_fixtures.h"
#include "windows/controls/hint_window.h"
#include "windows/controls/prop_grid/prop_grid_pixmaps.h"
#include "windows/controls/prop_grid/prop_grid_popup.h"

namespace yomira {
namespace {

// One Fusion style is created on first use and kept in a function-local static for the whole run.
// Every fixture's grid points at it through setStyle, so the style outlives each grid, and each
// grid draws with the same metrics and colours.
QStyle* Fusion() {
  static std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
  return style.get();
}

// A shown, active grid whose viewport is exactly w x h.
struct GridFixture {
  // With the vertical scroll bar forced off and no border, the viewport is the widget's whole w x
  // h, so probe coordinates are viewport pixels. The defaults are 300 x 240 with a 120 px key
  // column. The fixed 12 px font keeps row height and text widths the same on each run.
  explicit GridFixture(int items = 20, int w = 300, int h = 240, int keyColWidth = 120) {
    QFont font(QStringLiteral("IPAexGothic"));
    font.setPixelSize(12);
    grid.setFont(font);
    grid.setStyle(Fusion());
    grid.setBorderSingle(false);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(w, h);
    grid.model().SetKeyColWidth(keyColWidth);
    std::vector<testing::PropGridSpec> specs;
    // Each item gets a name "I0", "I1" and so on and an empty second field. Its key and value are
    // then overwritten as "key i" and "vi", which later tests read back.
    for (int i = 0; i < items; ++i) specs.push_back({"I" + std::to_string(i), ""});
    testing::Fill(grid.model(), specs);
    for (int i = 0; i < items; ++i) {
      grid.model().Item(i).SetKey("key " + std::to_string(i));
      grid.model().Item(i).SetValue("v" + std::to_string(i));
    }
    grid.show();
    // Key clicks and editor focus checks depend on the grid being the active window, so the
    // constructor waits for activation before any test runs.
    QApplication::setActiveWindow(&grid);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
  }
  PropGridModel& m() { return grid.model(); }
  QWidget* vp() { return grid.viewport(); }
  QImage shot() { return vp()->grab().toImage(); }
  void click(QPoint p, Qt::KeyboardModifiers mods = {}) { QTest::mouseClick(vp(), Qt::LeftButton, mods, p); }
  // Selects a row, then calls ModifyScrollBar with -1 and runs pending events. This lets the
  // editor and its buttons be placed before a test reads their geometry.
  void select(int row) {
    m().SelectRow(row);
    grid.model().ModifyScrollBar(-1);
    QApplication::processEvents();
  }
  PropGrid grid;
};

// Reads a pixel as upper-case "#RRGGBB", so it can be compared with the literal colour strings
// below.
std::string Hex(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)).name().toUpper().toStdString(); }

// With row 1 selected and a 120 px key column, the probes sample the selection frame (black), grey
// separator lines and the key/value divider. For example, x 118 is grey and x 119 is white on the
// same row, so the divider falls two pixels left of the key column width. #F0F0F0 is the button
// face outside the value cells.
TEST(PropGrid, FramesTheSelectedRowAndDrawsDividerAndSeparators) {
  GridFixture f;
  f.select(1);
  const QImage img = f.shot();
  ASSERT_EQ(img.size(), QSize(300, 240));
  struct Probe {
    int x, y;
    const char* colour;
  };
  const Probe probes[] = {{60, 14, "#000000"},  {60, 15, "#A0A0A0"},  {60, 30, "#FFFFFF"},
                          {0, 20, "#000000"},   {1, 20, "#A0A0A0"},   {118, 35, "#A0A0A0"},
                          {119, 35, "#FFFFFF"}, {1, 45, "#A0A0A0"},   {2, 45, "#F0F0F0"}};
  for (const Probe& p : probes) EXPECT_EQ(Hex(img, p.x, p.y), p.colour) << p.x << "," << p.y;
}

// With no items, every pixel must be button face. A click and a Down key must not bring up the
// editor, since there is no row to edit.
TEST(PropGrid, AnEmptyGridIsButtonFaceOnly) {
  GridFixture f(0);
  const QImage img = f.shot();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ASSERT_EQ(Hex(img, x, y), "#F0F0F0") << x << "," << y;
  f.click(QPoint(50, 5));
  QTest::keyClick(&f.grid, Qt::Key_Down);
  EXPECT_FALSE(f.grid.editor()->isVisible());
}

// Turns an image into text rows: '#' for a pixel that has some alpha and a gray level below 128,
// '.' otherwise. Transparent pixels always count as '.', so the glyph bitmaps compare as ASCII
// pictures.
std::vector<std::string> Rows(const QImage& img) {
  std::vector<std::string> rows;
  for (int y = 0; y < img.height(); ++y) {
    std::string row;
    for (int x = 0; x < img.width(); ++x) row += qAlpha(img.pixel(x, y)) > 0 && qGray(img.pixel(x, y)) < 128 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

// The plus and minus boxes are 9 x 9 and differ only by the vertical bar. The three button glyphs
// are 10 x 10.
TEST(PropGrid, BoxesAndGlyphs) {
  const std::vector<std::string> plus = {"#########", "#.......#", "#...#...#", "#...#...#", "#.#####.#",
                                         "#...#...#", "#...#...#", "#.......#", "#########"};
  const std::vector<std::string> minus = {"#########", "#.......#", "#.......#", "#.......#", "#.#####.#",
                                          "#.......#", "#.......#", "#.......#", "#########"};
  EXPECT_EQ(Rows(PropGridPlusBox()), plus);
  EXPECT_EQ(Rows(PropGridMinusBox()), minus);
  const std::vector<std::string> drop = {"..........", "..........", "..........", ".#######..", "..#####...",
                                         "...###....", "....#.....", "..........", "..........", ".........."};
  const std::vector<std::string> shortcut = {"..........", "..........", "...#..#...", "..##..##..", ".###..###.",
                                             "..##..##..", "...#..#...", "..........", "..........", ".........."};
  const std::vector<std::string> dots = {"..........", "..........", "..........", "..........", ".##.##.##.",
                                         ".##.##.##.", "..........", "..........", "..........", ".........."};
  EXPECT_EQ(Rows(PropGridDropDownGlyph()), drop);
  EXPECT_EQ(Rows(PropGridShortcutGlyph()), shortcut);
  EXPECT_EQ(Rows(PropGridEllipsisGlyph()), dots);
}

// The key column here is 150, and row 2 is selected. Rows are 15 px high, so the editor starts at
// y 31, one pixel into row 2, which spans y 30 to 44. Without a button the editor takes the rest
// of the width: 300 - 151 = 149. With a button it narrows to 135, and the button sits at x 151 +
// 135 = 286, filling the last 14 px.
TEST(PropGrid, EditorAndButtonPlacementByStyle) {
  using S = PropGridStyle;
  struct Case {
    S style;
    bool enabled;
    QRect editor;
    const char* button;  // object name of the visible button, or ""
    bool readOnly;
  };
  const Case cases[] = {
      {S::psEdit, true, {151, 31, 149, 13}, "", false},
      {S::psCombo, true, {151, 31, 135, 13}, "PropGridDropDownButton", false},
      {S::psColorCombo, true, {151, 31, 135, 13}, "PropGridDropDownButton", false},
      {S::psComboList, true, {151, 31, 135, 13}, "PropGridDropDownButton", true},
      {S::psColorComboList, true, {151, 31, 135, 13}, "PropGridDropDownButton", true},
      {S::psHotKey, true, {151, 31, 135, 13}, "PropGridShortcutButton", false},
      {S::psCheckBox, true, {151, 31, 135, 13}, "PropGridCheckBox", true},
      {S::psEllipsis, true, {151, 31, 135, 13}, "PropGridEllipsisButton", false},
      {S::psFileNameEllipsis, true, {151, 31, 135, 13}, "PropGridEllipsisButton", false},
      {S::psCombo, false, {151, 31, 149, 13}, "", true},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case keeps one style's widgets and focus from carrying into the next
    // case.
    GridFixture f(20, 300, 240, 150);
    PropGridItem& item = f.m().Item(2);
    item.SetStyle(c.style);
    item.SetEnabled(c.enabled);
    item.SetValue("Yes");
    f.select(2);
    EXPECT_EQ(f.grid.editor()->geometry(), c.editor) << PropGridStyleName(c.style);
    EXPECT_EQ(f.grid.editor()->isReadOnly(), c.readOnly) << PropGridStyleName(c.style);
    for (QWidget* b : std::initializer_list<QWidget*>{f.grid.dropDownButton(), f.grid.shortcutButton(),
                                                      f.grid.ellipsisButton(), f.grid.checkBox()}) {
      // Each of the four side widgets must be visible exactly when its object name matches the
      // case. The "" used for plain edits and the disabled combo matches none of them.
      const bool shown = b->objectName() == c.button;
      EXPECT_EQ(b->isVisible(), shown) << PropGridStyleName(c.style) << " " << b->objectName().toStdString();
      if (shown) {
        EXPECT_EQ(b->pos(), QPoint(286, 31)) << PropGridStyleName(c.style);
      }
    }
    // The value "Yes" set above is expected to show as a checked box.
    if (c.style == S::psCheckBox) {
      EXPECT_EQ(f.grid.checkBox()->size(), QSize(13, 13));
      EXPECT_TRUE(f.grid.checkBox()->isChecked());
    }
    if (c.style == S::psCombo && c.enabled) {
      EXPECT_EQ(f.grid.dropDownButton()->size(), QSize(14, 14));
    }
    // The shortcut editor is laid over the text editor's rectangle but stays hidden until it is
    // opened.
    if (c.style == S::psHotKey) {
      EXPECT_FALSE(f.grid.keyEditor()->isVisible());
      EXPECT_EQ(f.grid.keyEditor()->geometry(), c.editor);
    }
  }
  // A section row shows no editor.
  GridFixture f;
  // Once rows break by section, row 0 becomes a section header, which has no value to edit.
  f.m().Item(0).SetSection("s");
  f.m().SetBreakBySection(true);
  f.select(0);
  EXPECT_FALSE(f.grid.editor()->isVisible());
}

// The press at x 122 lands just right of the 120 px key column, on the divider. For either drag
// direction the width stops 31 px from that edge: 31 on the left and 300 - 31 = 269 on the right.
// The selected row must not change.
TEST(PropGrid, DividerDragStaysThirtyPixelsFromEitherEdge) {
  for (int target : {10, 290}) {
    GridFixture f;
    f.select(3);
    QTest::mousePress(f.vp(), Qt::LeftButton, {}, QPoint(122, 50));
    const int step = target < 122 ? -1 : 1;
    // The pointer moves one pixel at a time, so every intermediate move event reaches the grid, as
    // a real drag would.
    for (int x = 122; x != target + step; x += step) QTest::mouseMove(f.vp(), QPoint(x, 50));
    QTest::mouseRelease(f.vp(), Qt::LeftButton, {}, QPoint(target, 50));
    EXPECT_EQ(f.m().KeyColWidth(), target < 122 ? 31 : 300 - 31);
    EXPECT_EQ(f.m().CurrentRow, 3);
  }
}

// RowsText lists the shown rows, so "0 2" means the child row 1 is hidden under the collapsed
// parent. A click on the key text does not toggle, a click on the box at x 5 does, and a
// double-click on the key toggles back.
TEST(PropGrid, BoxesToggleExpansionOnClickAndDoubleClick) {
  GridFixture f(0);
  testing::Fill(f.m(), {{"P", "", 0, true, false}, {"C", "", 1}, {"S", "s2"}});
  ASSERT_EQ(f.m().RowsText(), "0 2");
  f.click(QPoint(40, 7));  // on the key, off the box
  EXPECT_EQ(f.m().RowsText(), "0 2");
  f.click(QPoint(5, 7));  // the box
  EXPECT_EQ(f.m().RowsText(), "0 1 2");
  QTest::mouseDClick(f.vp(), Qt::LeftButton, {}, QPoint(40, 7));
  EXPECT_EQ(f.m().RowsText(), "0 2");

  f.m().SetBreakBySection(true);
  // With section breaks on, y 37 falls in the third shown row (15 px rows), the "s2" header. A
  // click at x 5 collapses it. Right and Left then expand and collapse the current header from the
  // keyboard.
  ASSERT_EQ(f.m().RowsText(), "S 0 | Ss2 2");
  f.click(QPoint(5, 37));  // left of the indent on the "s2" header
  EXPECT_EQ(f.m().RowsText(), "S 0 | Ss2");
  QTest::keyClick(&f.grid, Qt::Key_Right);
  EXPECT_EQ(f.m().RowsText(), "S 0 | Ss2 2");
  QTest::keyClick(&f.grid, Qt::Key_Left);
  EXPECT_EQ(f.m().RowsText(), "S 0 | Ss2");
}

// A 100 px viewport with 15 px rows holds 6 whole rows (90 px), and 10 px of a seventh. So
// PageRows is 6 and ShownRows is 7.
TEST(PropGrid, KeysWheelAndThePartialRow) {
  GridFixture f(20, 300, 100);  // 6 whole rows and a part of the seventh
  ASSERT_EQ(f.m().PageRows, 6);
  ASSERT_EQ(f.m().ShownRows, 7);
  f.select(5);
  // Row 5 is the last whole row, so Down scrolls one line (TopRow 1) and moves to row 6, keeping
  // the new row fully visible.
  QTest::keyClick(f.grid.editor(), Qt::Key_Down);  // the last whole row: scroll one line first
  EXPECT_EQ(f.m().TopRow, 1);
  EXPECT_EQ(f.m().CurrentRow, 6);

  f.m().ModifyScrollBar(6);
  // y 95 lies in the partial seventh row. Clicking it selects that row, and the test expects
  // TopRow to be 6 afterwards.
  f.click(QPoint(50, 95));  // the partial bottom row
  EXPECT_EQ(f.m().CurrentRow, 6);
  EXPECT_EQ(f.m().TopRow, 6);

  // An angle delta of -120 is one wheel notch down, which moves the current row by one (6 to 7).
  // The +120 event moves it back.
  QWheelEvent down(QPointF(50, 20), f.vp()->mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.vp(), &down);
  EXPECT_EQ(f.m().CurrentRow, 7);
  QWheelEvent up(QPointF(50, 20), f.vp()->mapToGlobal(QPointF(50, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.vp(), &up);
  EXPECT_EQ(f.m().CurrentRow, 6);

  // Row 19 is the last of the 20 rows, so Down leaves the selection where it is.
  f.select(19);
  QTest::keyClick(&f.grid, Qt::Key_Down);
  EXPECT_EQ(f.m().CurrentRow, 19);
}

// The scroll bar's range matches MaxTopRow. Setting the bar moves the model's TopRow, and after
// ModifyScrollBar(6) the bar is expected back at 0, so the link works both ways.
TEST(PropGrid, ScrollBarFollowsTheTopRow) {
  GridFixture f(0, 300, 390);
  testing::FillSettings(f.m());
  f.grid.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QApplication::processEvents();
  QScrollBar* bar = f.grid.verticalScrollBar();
  EXPECT_EQ(bar->maximum(), f.m().MaxTopRow());
  bar->setValue(bar->maximum());
  EXPECT_EQ(f.m().TopRow, f.m().MaxTopRow());
  f.m().ModifyScrollBar(6);
  EXPECT_EQ(bar->value(), 0);
}

// The handler sets update to false for any value containing 'x'. Return commits "xyz", which is
// vetoed once, sets ValueRejected and puts the stored "v2" back. The next click, at row 6, only
// refocuses the editor instead of moving. A later Down with "xx" is vetoed again and consumed, so
// the row stays 2.
TEST(PropGrid, AfterAVetoTheNextClickAndKeyOnlyRefocusTheEditor) {
  GridFixture f;
  int vetoes = 0;
  f.m().Item(2).OnValueChanging = [&](PropGridItem&, const std::string&, std::string& v, bool& update) {
    ++vetoes;
    if (v.find('x') != std::string::npos) update = false;
  };
  f.select(2);
  f.grid.editor()->setText("xyz");
  QTest::keyClick(f.grid.editor(), Qt::Key_Return);
  EXPECT_EQ(vetoes, 1);
  EXPECT_TRUE(f.m().ValueRejected);
  EXPECT_EQ(f.grid.editor()->text(), "v2");
  f.click(QPoint(50, 100));
  EXPECT_EQ(f.m().CurrentRow, 2);
  EXPECT_TRUE(f.grid.editor()->hasFocus());
  f.grid.editor()->setText("xx");
  QTest::keyClick(f.grid.editor(), Qt::Key_Down);  // leaving commits: vetoed, the key is dropped
  EXPECT_EQ(f.m().CurrentRow, 2);
  EXPECT_EQ(f.m().Item(2).Value(), "v2");
}

// The handler opens a modal box that a 50 ms timer accepts. Its nested event loop takes focus from
// the editor. The test then reactivates the grid and runs events, giving a second commit the
// chance to happen. The count must stay at 1.
TEST(PropGrid, AVetoThatShowsAMessageBoxIsAskedOnce) {
  GridFixture f;
  int calls = 0;
  f.m().Item(1).OnValueChanging = [&](PropGridItem&, const std::string&, std::string&, bool& update) {
    ++calls;
    update = false;
    QMessageBox box(QMessageBox::Warning, "veto", "no", QMessageBox::Ok, &f.grid);
    QTimer::singleShot(50, &box, &QMessageBox::accept);
    box.exec();
  };
  f.select(1);
  f.grid.editor()->setText("new");
  QTest::keyClick(f.grid.editor(), Qt::Key_Return);
  QApplication::setActiveWindow(&f.grid);
  QApplication::processEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(f.m().ValueRejected);
}

// The ellipsis button has no handler here. Text typed afterwards must still be committed when
// focus leaves for another widget by Tab.
TEST(PropGrid, EllipsisWithoutAHandlerStillCommitsOnTab) {
  GridFixture f;
  QLineEdit other(&f.grid);
  other.move(0, 200);
  other.show();
  f.m().Item(1).SetStyle(PropGridStyle::psEllipsis);
  f.select(1);
  f.grid.ellipsisButton()->click();
  f.grid.editor()->setText("typed");
  other.setFocus(Qt::TabFocusReason);
  EXPECT_EQ(f.m().Item(1).Value(), "typed");
}

// The hint width is the text advance plus 6. Its height is the larger of 14 (the 15 px row less
// one) and the text height with frame and padding. Its top-left is one pixel above and left of the
// cell. For the value in row 2 that is (119, 29); for the key in row 3 it is (10, 44). y 22 falls
// in row 1, a colour combo, which never shows a hint.
TEST(PropGrid, HintsShowLongValuesAndKeysButNeverColours) {
  GridFixture f(4, 300, 240, 120);
  // Longer than the value column, shorter than the screen.
  const std::string longText(40, 'W');
  f.m().Item(2).SetValue(longText);
  f.m().Item(3).SetKey(longText);
  f.m().Item(1).SetStyle(PropGridStyle::psColorCombo);
  f.m().Item(1).SetValue(longText);
  f.select(0);
  const QFontMetrics fm(f.grid.hintWindow()->font());
  const int w = fm.horizontalAdvance(QString::fromStdString(longText));
  // The row's height less one, or the text's height with the box's frame and padding.
  const int h = std::max(14, fm.height() + 2 * (HintWindow::kFrame + HintWindow::kPadding));

  QTest::mouseMove(f.vp(), QPoint(200, 37));
  ASSERT_TRUE(f.grid.hintWindow()->isVisible());
  EXPECT_EQ(f.grid.hintWindow()->geometry(), QRect(f.vp()->mapToGlobal(QPoint(119, 29)), QSize(w + 6, h)));

  QTest::mouseMove(f.vp(), QPoint(60, 52));
  ASSERT_TRUE(f.grid.hintWindow()->isVisible());
  EXPECT_EQ(f.grid.hintWindow()->geometry(), QRect(f.vp()->mapToGlobal(QPoint(10, 44)), QSize(w + 6, h)));

  QTest::mouseMove(f.vp(), QPoint(200, 22));
  EXPECT_FALSE(f.grid.hintWindow()->isVisible());
}

// Near any edge of the screen the hint stays on it whole; a value wider than the screen
// shows as wide as the screen, wrapped on more lines. CTest runs it at scale 1 and again at
// a 1.5 device scale (a screen of fewer logical pixels, where the 60 letters wrap too).
TEST(PropGrid, TheValueHintStaysWithinTheScreen) {
  // A negative offset is measured from the far edge. For example, on a screen 1920 wide starting
  // at 0, x -300 gives 1920 - 300 = 1620, so the 300 px grid sits flush with the right edge.
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* what;
    QPoint corner;  // of the grid, relative to the screen's area; negative: from its far edge
    int chars;
  } cases[] = {
      {"right edge", QPoint(-300, 100), 60},
      {"left edge", QPoint(0, 100), 60},
      {"bottom right corner", QPoint(-300, -240), 60},
      {"top right corner", QPoint(-300, 0), 60},
      {"wider than the screen", QPoint(-300, 100), 400},
  };
  for (const Case& c : cases) {
    GridFixture f(4, 300, 240, 120);
    const QString value(c.chars, QLatin1Char('W'));
    f.m().Item(2).SetValue(value.toStdString());
    f.select(0);
    const int x = c.corner.x() < 0 ? screen.right() + 1 + c.corner.x() : screen.left() + c.corner.x();
    const int y = c.corner.y() < 0 ? screen.bottom() + 1 + c.corner.y() : screen.top() + c.corner.y();
    f.grid.move(x, y);
    QApplication::processEvents();
    const QFontMetrics fm(f.grid.hintWindow()->font());
    // The expected hint width is the text advance plus the same 6 px as in the test above.
    const int w = fm.horizontalAdvance(value) + 6;
    const int h = std::max(14, fm.height() + 2 * (HintWindow::kFrame + HintWindow::kPadding));

    QTest::mouseMove(f.vp(), QPoint(200, 37));
    ASSERT_TRUE(f.grid.hintWindow()->isVisible()) << c.what;
    const QRect hint = f.grid.hintWindow()->geometry();
    EXPECT_TRUE(screen.contains(hint)) << c.what << ": " << hint.x() << "," << hint.y() << " " << hint.width() << "x"
                                       << hint.height();
    // A hint that fits keeps its size and moves left only as far as the screen's right edge forces
    // it. A wider one takes the screen's width and grows taller to wrap.
    if (w <= screen.width()) {
      EXPECT_EQ(hint.size(), QSize(w, h)) << c.what;
      // Only as far left as it must: its right end at the screen's, or at its own place.
      EXPECT_EQ(hint.left(), std::min(f.vp()->mapToGlobal(QPoint(119, 29)).x(), screen.right() + 1 - w)) << c.what;
    } else {
      EXPECT_EQ(hint.width(), screen.width()) << c.what;
      EXPECT_GT(hint.height(), h) << c.what << ": the whole value on more lines";
    }
  }
}

// A combo-list row ignores typed letters, so "v1" stays. A plain row accepts them. Esc restores
// the stored "v2", selects it whole and leaves the model untouched.
TEST(PropGrid, EscPutsBackAndListRowsRefuseTyping) {
  GridFixture f;
  f.m().Item(1).SetStyle(PropGridStyle::psComboList);
  f.m().Item(1).SetPickList({"a", "v1", "c"});
  f.select(1);
  QTest::keyClicks(f.grid.editor(), "zz");
  EXPECT_EQ(f.grid.editor()->text(), "v1");
  f.select(2);
  QTest::keyClicks(f.grid.editor(), "zz");
  ASSERT_EQ(f.grid.editor()->text(), "v2zz");
  QTest::keyClick(f.grid.editor(), Qt::Key_Escape);
  EXPECT_EQ(f.grid.editor()->text(), "v2");
  EXPECT_EQ(f.grid.editor()->selectedText(), "v2");
  EXPECT_EQ(f.m().Item(2).Value(), "v2");
}

// Alt+Down opens the list on the stored entry "v1" at index 1. The popup's right edge is one pixel
// inside the 300 px grid, and its top is one 15 px row below the editor's top. With AutoUpdate the
// pick "c" commits at once. Without it, the pick commits only on the editor's Return, so both runs
// end with exactly one change.
TEST(PropGrid, PickListOpensOnTheStoredEntryAndCommitsByAutoUpdate) {
  for (bool autoUpdate : {true, false}) {
    GridFixture f;
    f.m().AutoUpdate = autoUpdate;
    std::string changes;
    PropGridItem& item = f.m().Item(1);
    item.SetStyle(PropGridStyle::psComboList);
    item.SetPickList({"a", "v1", "c"});
    item.OnValueChange = [&](PropGridItem&, const std::string&, const std::string& b, const std::string& a) {
      changes += b + "->" + a + ";";
    };
    f.select(1);
    QTest::keyClick(f.grid.editor(), Qt::Key_Down, Qt::AltModifier);
    PropGridPopupList* popup = f.grid.popupList();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->list()->currentRow(), 1);
    EXPECT_TRUE(f.m().DroppedDown);
    // Right-aligned with the grid, below the editor.
    EXPECT_EQ(popup->geometry().topLeft(),
              f.vp()->mapToGlobal(QPoint(300 - 1 - popup->width(), f.grid.editor()->y() + 15)));
    QTest::keyClick(popup->list(), Qt::Key_Down);
    QTest::keyClick(popup->list(), Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(f.m().DroppedDown);
    EXPECT_EQ(f.grid.editor()->text(), "c");
    EXPECT_EQ(changes, autoUpdate ? "v1->c;" : "");
    QTest::keyClick(f.grid.editor(), Qt::Key_Return);
    EXPECT_EQ(changes, "v1->c;");

    // Esc in the list keeps the editor's text.
    QTest::keyClick(f.grid.editor(), Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(popup->list(), Qt::Key_Up);
    QTest::keyClick(popup->list(), Qt::Key_Escape);
    EXPECT_EQ(f.grid.editor()->text(), "c");
  }
}

TEST(PropGrid, APressOnTheDropDownButtonWhileOpenOnlyCloses) {
  GridFixture f;
  f.m().Item(1).SetStyle(PropGridStyle::psComboList);
  f.m().Item(1).SetPickList({"a", "b"});
  f.select(1);
  QToolButton* button = f.grid.dropDownButton();
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  PropGridPopupList* popup = f.grid.popupList();
  ASSERT_TRUE(popup->isVisible());
  // The press lands where the drop-down button lies under the open popup, so it goes to the popup.
  // It must close the list and not reopen it.
  const QPoint on = popup->mapFromGlobal(button->mapToGlobal(button->rect().center()));
  QTest::mousePress(popup, Qt::LeftButton, {}, on);
  QApplication::processEvents();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(f.m().DroppedDown);
}

TEST(PropGrid, PickListHeightWidthAndPlacement) {
  struct Case {
    int entries, height;
  };
  // 1, 3 and 9 entries give heights of 30, 44 and 72. Nine entries stay well below what the growth
  // from 1 to 3 would give, so a limit applies. The width is the 150 px value column less 2.
  for (const Case c : {Case{1, 30}, Case{3, 44}, Case{9, 72}}) {
    GridFixture f(20, 300, 240, 150);
    std::vector<std::string> list;
    for (int i = 0; i < c.entries; ++i) list.push_back("e" + std::to_string(i));
    f.m().Item(0).SetStyle(PropGridStyle::psCombo);
    f.m().Item(0).SetPickList(list);
    f.select(0);
    f.grid.DropDownBtnClick();
    EXPECT_EQ(f.grid.popupList()->height(), c.height) << c.entries;
    EXPECT_EQ(f.grid.popupList()->width(), 300 - 150 - 2) << c.entries;
    f.grid.popupList()->PopupCancel();
  }
  const QRect screen(0, 0, 1000, 800);
  // The popup is moved back inside the area. At (-40, 790) a 100 x 72 list goes to x 0 and to y
  // 800 - 72 = 728. A 1200 px width is cut to the 1000 px area at x 0, and y -5 becomes 0. On a
  // second screen ending at 1800, x 1750 becomes 1800 - 100 = 1700.
  EXPECT_EQ(PropGridPopupList::PlaceInside(QPoint(-40, 790), QSize(100, 72), screen), QRect(0, 728, 100, 72));
  EXPECT_EQ(PropGridPopupList::PlaceInside(QPoint(950, -5), QSize(1200, 30), screen), QRect(0, 0, 1000, 30));
  const QRect second(1000, 0, 800, 600);
  EXPECT_EQ(PropGridPopupList::PlaceInside(QPoint(1750, 100), QSize(100, 30), second), QRect(1700, 100, 100, 30));
}

// A double-click toggles the editor's text between True and False. Neither the toggle nor setText
// stores anything, so the item keeps "False".
TEST(PropGrid, DoubleClickFlipsABooleanListWithoutCommitting) {
  GridFixture f;
  PropGridItem& item = f.m().Item(1);
  item.SetStyle(PropGridStyle::psBooleanComboList);
  item.SetValue("False");
  f.select(1);
  QTest::mouseDClick(f.grid.editor(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(f.grid.editor()->text(), "True");
  QTest::mouseDClick(f.grid.editor(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(f.grid.editor()->text(), "False");
  f.grid.editor()->setText("True");
  EXPECT_EQ(item.Value(), "False");
}

// Alt+Down opens the shortcut editor with focus. A captured Ctrl+Shift+A is mirrored into the
// editor and, with AutoUpdate, stored. A lone Shift clears only the shortcut editor's text. Tab
// closes it and returns focus to the editor.
TEST(PropGrid, KeyEditorCapturesShortcuts) {
  GridFixture f;
  f.m().AutoUpdate = true;
  PropGridItem& item = f.m().Item(1);
  item.SetStyle(PropGridStyle::psHotKey);
  item.SetValue("Ctrl+K");
  f.select(1);
  QTest::keyClick(f.grid.editor(), Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(f.grid.keyEditor()->isVisible());
  ASSERT_TRUE(f.grid.keyEditor()->hasFocus());
  QTest::keyClick(f.grid.keyEditor(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.grid.keyEditor()->text(), "Ctrl+Shift+A");
  EXPECT_EQ(f.grid.editor()->text(), "Ctrl+Shift+A");
  EXPECT_EQ(item.Value(), "Ctrl+Shift+A");
  QTest::keyClick(f.grid.keyEditor(), Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(f.grid.keyEditor()->text(), "");
  EXPECT_EQ(f.grid.editor()->text(), "Ctrl+Shift+A");
  QTest::keyClick(f.grid.keyEditor(), Qt::Key_Tab);
  EXPECT_FALSE(f.grid.keyEditor()->isVisible());
  EXPECT_TRUE(f.grid.editor()->hasFocus());
}

// A click on the box commits at once: the value flips from Yes to No and the change handler fires
// once.
TEST(PropGrid, CheckBoxClickCommits) {
  GridFixture f;
  PropGridItem& item = f.m().Item(1);
  item.SetStyle(PropGridStyle::psCheckBox);
  item.SetValue("Yes");
  std::string changes;
  item.OnValueChange = [&](PropGridItem&, const std::string&, const std::string& b, const std::string& a) {
    changes += b + "->" + a;
  };
  f.select(1);
  QTest::mouseClick(f.grid.checkBox(), Qt::LeftButton, {}, f.grid.checkBox()->rect().center());
  EXPECT_EQ(item.Value(), "No");
  EXPECT_EQ(changes, "Yes->No");
}

// The shortened path must fit 200 px and keep both its start and its file name. A short path that
// already fits is returned unchanged.
TEST(PropGrid, PathEllipsisKeepsTheFileName) {
  QFont font(QStringLiteral("IPAexGothic"));
  font.setPixelSize(12);
  const QFontMetrics fm(font);
  const QString path = "/usr/share/yomira/pictures/a/long/folder/name/background-picture.png";
  const QString shown = PropGrid::PathEllipsis(path, fm, 200);
  EXPECT_LE(fm.horizontalAdvance(shown), 200);
  EXPECT_TRUE(shown.endsWith("/background-picture.png")) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith("/usr")) << shown.toStdString();
  EXPECT_EQ(PropGrid::PathEllipsis("/a/b.png", fm, 200), "/a/b.png");
}

}  // namespace
}  // namespace yomira
