/*
 * Fits the window and the text grid to each other, and finds the annotation cell under the mouse.
 * FitWindowToLayout turns the option sizes into a panel layout: centred on the screen in full
 * screen, otherwise given as a client size. FontForWindow and GridForWindow work the other way,
 * deriving font and ruby sizes, or line and cell counts, from a client size. Both use the shared
 * width and height formulas. HitTestAnnotation and PlaceHint serve Renderer::ShowAnnotationHint,
 * which maps a mouse point to a stored annotation and places its hint.
 */
#include "engine/render/Fitting.h"

#include <algorithm>

#include "engine/render/Background.h"
#include "engine/render/Renderer.h"
#include "platform/text/utf8.h"

namespace yomira {

namespace {

// Clamps to the int32 range instead of wrapping, so an oversized product gives INT32_MAX.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Width left for the lines of one view: the client width without the side margins and the
// page gaps, with the trailing line gap of each page given back.
int64_t LinesWidth(const TYomiraOption& o, int32_t w) {
  // Example: w 800, s_size 4, Page 2, PageMargin 20 and yohaku_w 10 give 800 + 8 - 20 - 20 = 768.
  return int64_t{w} + int64_t{o.s_size} * o.Page - int64_t{o.PageMargin} * (o.Page - 1) - 2 * int64_t{o.yohaku_w};
}

// Twice the height of one block's cells (from the client height), divided among the blocks.
int64_t DoubledBlockHeight(const TYomiraOption& o, int32_t h) {
  const int64_t T = o.Colum;
  const int64_t cells = int64_t{h} - PanelLayout::kBottomBarHeight + int64_t{o.m_size} * T - (T - 1) * o.yohaku_c -
                        2 * int64_t{o.yohaku_h};
  // Doubling before dividing keeps half a unit. With cells 301 and T 2 the result is 301 (2 x
  // 150.5), not 150.
  return cells * 2 / T;
}

}  // namespace

PanelLayout FitWindowToLayout(const TYomiraOption& o, bool fullScreen, QSize screenSize) {
  PanelLayout p = ComputePanelSizes(o);
  p.clearConstraints = true;
  if (fullScreen) {
    // Example: a 1920-wide screen and baseWidth 1000 give baseLeft 460. The value goes negative
    // when the base is wider than the screen.
    p.baseLeft = (int64_t{screenSize.width()} - p.baseWidth) / 2;
    p.baseTop = (int64_t{screenSize.height()} - p.baseHeight) / 2;
  } else {
    p.setClientSize = true;
    p.clientWidth = p.baseWidth;
    p.clientHeight = p.baseHeight;
  }
  // The hint may be as wide as one line width times the lines per page.
  p.HintWidth = Saturate((int64_t{o.f_size} + o.ruby_size + o.s_size) * o.c_size);
  return p;
}

FontFit FontForWindow(const TYomiraOption& o, int32_t h, int32_t w) {
  FontFit fit{o.f_size, o.ruby_size};
  const int64_t cells = int64_t{o.v_size} + 3;
  // A block holds v_size + 3 cells, each (f + m) / 2 high, so the doubled height divided by v_size
  // + 3 is f + m. Example: doubled height 600 and v_size 27 give 600 / 30 - m. When a divisor is
  // zero, the option value is kept.
  if (o.Colum != 0 && cells != 0) fit.f_size = Saturate(DoubledBlockHeight(o, h) / cells - o.m_size);
  if (o.Page != 0 && o.c_size != 0)
    fit.ruby_size = Saturate(LinesWidth(o, w) / o.Page / o.c_size - o.s_size - fit.f_size);
  return fit;
}

GridFit GridForWindow(const TYomiraOption& o, int32_t h, int32_t w) {
  GridFit fit{o.c_size, o.v_size};
  const int64_t lw = int64_t{o.f_size} + o.ruby_size + o.s_size;
  // Example: 768 / (24 x 2) gives 16 lines per page.
  if (lw * o.Page != 0) fit.c_size = Saturate(LinesWidth(o, w) / (lw * o.Page));
  const int64_t pitch2 = int64_t{o.f_size} + o.m_size;
  if (o.Colum != 0 && pitch2 != 0) {
    int64_t v = DoubledBlockHeight(o, h) / pitch2 - 3;
    // Example: 27 becomes 28. C++ keeps the sign of %, so -3 % 2 is -1, which is non-zero.
    if (v % 2 != 0) ++v;  // cells come in pairs; -3 becomes -2
    fit.v_size = Saturate(v);
  }
  return fit;
}

std::optional<AnnotationCell> HitTestAnnotation(const TYomiraOption& o, int32_t panelWidth, int32_t x, int32_t y) {
  const int64_t lw = int64_t{o.f_size} + o.ruby_size + o.s_size;
  const int64_t pw = lw * o.c_size + o.PageMargin - o.s_size;  // page pitch
  const int64_t pitch2 = int64_t{o.f_size} + o.m_size;         // two cells
  // Twice the block pitch. Blocks overlap by m, as where the lines are drawn.
  const int64_t bp = pitch2 * (int64_t{o.v_size} + 3) + 2 * int64_t{o.yohaku_c} - 2 * int64_t{o.m_size};
  if (lw <= 0 || pw <= 0 || pitch2 <= 0 || bp <= 0) return std::nullopt;

  // Pages and lines count from the right. x = panelWidth - W still maps to line 0.
  int64_t c = int64_t{panelWidth} - x - o.yohaku_w;
  if (c < 0) return std::nullopt;
  // Example: page pitch 400 and c 450 give page 1, leaving c 50 inside it.
  const int64_t page = c / pw;
  if (page >= o.Page) return std::nullopt;
  c -= pw * page;
  const int64_t line = c / lw;
  if (line >= o.c_size) return std::nullopt;

  int64_t d = int64_t{y} - o.yohaku_h;
  if (d < 0) return std::nullopt;
  // Blocks are found in doubled units, matching bp. The start of the block, bp x block / 2, is
  // then subtracted from d.
  const int64_t block = d * 2 / bp;
  if (block >= o.Colum) return std::nullopt;
  d -= bp * block / 2;
  if (d < 0) return std::nullopt;
  // A cell is pitch2 / 2 high, so d x 2 / pitch2 gives the 0-based cell.
  const int64_t cell = d * 2 / pitch2;
  if (cell >= int64_t{o.v_size} + 3) return std::nullopt;
  return AnnotationCell{int32_t(cell), int32_t(line), int32_t(page), int32_t(block)};
}

QRect PlaceHint(QPoint screenPoint, QSize hintSize, int32_t screenWidth, QSize cursorSize) {
  QRect r(QPoint(screenPoint.x() + 16, screenPoint.y()), hintSize);
  // Tested against the mouse's x, not the rectangle's.
  if (int64_t{screenWidth} < int64_t{cursorSize.width()} + screenPoint.x() + hintSize.width())
    r.translate(0, cursorSize.height());
  return r;
}

void Renderer::FitWindowToLayout() {
  // The layout is stored before the host applies it. ShowAnnotationHint later reuses the stored
  // copy.
  const PanelLayout layout = yomira::FitWindowToLayout(option_, host_.IsFullScreen(), host_.screenSize());
  SetPanelLayout(layout);
  host_.applyPanelLayout(layout);
}

void Renderer::HideHint() { host_.hideHint(); }

void Renderer::ShowAnnotationHint(int32_t x, int32_t y, TPageAnnotation& annotations) {
  const QPoint screen = host_.mapToScreen(QPoint(x, y));
  const PanelLayout layout =
      layout_ ? *layout_ : yomira::FitWindowToLayout(option_, host_.IsFullScreen(), host_.screenSize());
  const std::optional<AnnotationCell> hit = HitTestAnnotation(option_, Saturate(layout.baseWidth), x, y);
  int32_t index = -1;
  const std::string text = hit ? annotations.Get(hit->cell, hit->line, hit->page, hit->block, index) : std::string();
  // Both a miss and a cell with no annotation end here and hide the hint.
  if (text.empty()) {
    host_.hideHint();
    return;
  }
  // The index becomes current only when a text was found.
  annotations.current = index;
  const std::string utf8 = Cp932ToUtf8(text);
  const QSize size = host_.hintSize(utf8, layout.HintWidth);
  host_.showHint(utf8, PlaceHint(screen, size, host_.screenSize().width(), host_.cursorSize()));
}

}  // namespace yomira
