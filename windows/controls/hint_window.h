// A pale box with a few lines of text beside the pointer: the annotation notes and the size
// preview of the main window, the book window's and the property grid's hints. It never
// takes focus or activation, so showing it leaves the active window as it was.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

namespace yomira {

// Where a hint meant to lie at `want` (its place and its size on one line) stands within
// `screen`, a screen's available area: moved left and up as far as it must to end on it.
// A hint wider than the screen takes the screen's width from its left edge; its text then
// wraps, and heightAt(width) gives the height the wrapped text needs (never less than
// want's). A hint taller than the screen is cut at the screen's bottom.
QRect FitHintOnScreen(const QRect& want, const QRect& screen, const std::function<int(int)>& heightAt);

class HintWindow : public QWidget {
 public:
  // A top-level window that closes with owner; the application font unless setFont is
  // called.
  explicit HintWindow(QWidget* owner = nullptr);

  // The window size for text: wrapped at word breaks (anywhere when a word is too long)
  // within maxWidth, with the frame and padding.
  QSize measure(const QString& text, int maxWidth) const;
  // Shows text in screenRect (screen coordinates; usually measure's size) without
  // activating.
  void showAt(const QRect& screenRect, const QString& text);
  // Shows text at want, kept within the available area of the screen want's corner lies on
  // (FitHintOnScreen): a text wider than that screen wraps within it.
  void showOnScreen(const QRect& want, const QString& text);
  using QWidget::hide;

  const QString& text() const { return text_; }

  static constexpr int kFrame = 1;
  static constexpr int kPadding = 2;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  int textFlags(const QString& text, int width) const;

  QString text_;
};

}  // namespace yomira
