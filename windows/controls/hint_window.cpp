/*
 * Works out where a hint box of text goes on screen and paints it. The box is a frameless tool-tip
 * window that takes neither focus nor activation, filled and framed in the fixed scheme's info
 * colours. measure sizes the box for a text, showOnScreen fits a wanted rectangle onto the screen
 * under its top-left corner through FitHintOnScreen, and showAt shows it there. paintEvent and
 * measure wrap the text with the same textFlags, so the painted text fills the measured box.
 */
#include "windows/controls/hint_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <climits>

#include "platform/color.h"

namespace yomira {
namespace {

// The fixed scheme's info colours (clInfoBk, clInfoText).
constexpr uint32_t kInfoBk = kSystemColorFlag | 24;
constexpr uint32_t kInfoText = kSystemColorFlag | 23;

// The value from ColorToRgb carries red in its low byte, green in the next one and blue in bits 16
// to 23.
QColor SchemeColor(uint32_t systemColor) {
  const uint32_t bgr = ColorToRgb(systemColor);
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The frame plus the padding, 3 pixels on each side, between the box's edge and its text.
constexpr int kInset = HintWindow::kFrame + HintWindow::kPadding;

}  // namespace

QRect FitHintOnScreen(const QRect& want, const QRect& screen, const std::function<int(int)>& heightAt) {
  // An empty screen area (no screen was found) leaves the hint where it was asked for.
  if (screen.isEmpty()) return want;
  QRect r = want;
  if (r.width() > screen.width()) {
    r.setWidth(screen.width());
    r.setHeight(std::max(want.height(), heightAt(screen.width())));
  }
  if (r.height() > screen.height()) r.setHeight(screen.height());
  // Left and up as far as the far edges need, never past the near ones.
  r.moveLeft(std::max(screen.left(), std::min(r.left(), screen.right() + 1 - r.width())));
  // Example: on a screen spanning x 0 to 1919, a 300-wide hint wanted at x 1800 moves to min(1800,
  // 1920 - 300) = 1620. A hint that is wider than the screen was already narrowed above, so the
  // max keeps it at the screen's left edge.
  r.moveTop(std::max(screen.top(), std::min(r.top(), screen.bottom() + 1 - r.height())));
  return r;
}

HintWindow::HintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("HintWindow"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, SchemeColor(kInfoBk));
  pal.setColor(QPalette::WindowText, SchemeColor(kInfoText));
  setPalette(pal);
}

int HintWindow::textFlags(const QString& text, int width) const {
  // Word breaks first; a run without a break opportunity that is wider than the limit
  // breaks anywhere rather than overflowing the box.
  const int wordWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  // The height limit of INT_MAX / 4 is effectively unbounded, so only the width constrains the
  // wrap. A quarter of INT_MAX keeps the bottom coordinate from overflowing.
  const QRect r = fontMetrics().boundingRect(QRect(0, 0, width, INT_MAX / 4), wordWrap, text);
  if (r.width() <= width) return wordWrap;
  return Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
}

QSize HintWindow::measure(const QString& text, int maxWidth) const {
  // The text width is at least 1, even when maxWidth leaves nothing inside the 6 pixels of inset.
  // Example: maxWidth 200 wraps the text at 194.
  const int width = std::max(1, maxWidth - 2 * kInset);
  const QRect r = fontMetrics().boundingRect(QRect(0, 0, width, INT_MAX / 4), textFlags(text, width), text);
  return QSize(r.width() + 2 * kInset, r.height() + 2 * kInset);
}

void HintWindow::showAt(const QRect& screenRect, const QString& text) {
  text_ = text;
  setGeometry(screenRect);
  show();
  raise();
  update();
}

void HintWindow::showOnScreen(const QRect& want, const QString& text) {
  const QScreen* on = QGuiApplication::screenAt(want.topLeft());
  // The lookup falls back first to the owner's screen and then to the primary screen, for a corner
  // that lies outside every screen.
  if (!on) on = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QRect screen = on ? on->availableGeometry() : QRect();
  showAt(FitHintOnScreen(want, screen, [&](int width) { return measure(text, width).height(); }), text);
}

void HintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Window));
  p.setPen(pal.color(QPalette::WindowText));
  // The rectangle is shrunk by one pixel because a one-pixel pen on rect() would draw the right
  // and bottom lines outside the widget.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect inner = rect().adjusted(kInset, kInset, -kInset, -kInset);
  p.drawText(inner, textFlags(text_, std::max(1, inner.width())), text_);
}

}  // namespace yomira
