/*
 * Makes the strip of eight emphasis marks that the renderer blends marks from. MakeEmphasisMaster
 * draws the built-in marks as vector shapes into a 512 x 64 master. BuildEmphasisStrip scales a
 * source to 8r x r. The source is the replacement picture when IsEmphasisStripShape accepts its
 * 8:1 shape, otherwise the built-in master. A replacement of any other shape is ignored.
 */
#include "engine/render/EmphasisStrip.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "engine/render/Pixels.h"

namespace yomira {

bool IsEmphasisStripShape(const QImage& picture) {
  // The width must be positive and exactly eight times the height. So 400 x 50 passes, while 400 x
  // 51 and 0 x 0 fail.
  return !picture.isNull() && picture.width() > 0 && picture.width() == 8 * picture.height();
}

QImage BuildEmphasisStrip(int r, const QImage& replacement, const QImage& builtin) {
  // The upper bound, 16384 / 8 = 2048, keeps the strip width 8r at or below 16384.
  if (r <= 0 || r > 16384 / 8) return QImage();
  const QImage source = IsEmphasisStripShape(replacement) ? replacement : builtin;
  QImage strip = MakeBitmap(8 * r, r);
  strip.fill(qRgb(255, 255, 255));
  // When both pictures are null, the result is the white 8r x r bitmap filled above.
  if (source.isNull()) return strip;  // no marks: white, nothing to stretch
  // Transparent parts of a strip count as white.
  QImage flat = MakeBitmap(source.width(), source.height());
  // The flat copy keeps the source's own size and is composited before scaling. Smoothing
  // therefore blends mark edges with white, not with transparent pixels.
  flat.fill(qRgb(255, 255, 255));
  Composite(flat, 0, 0, source);
  // The result is RGB32, whatever format MakeBitmap and the source use.
  return flat.scaled(8 * r, r, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB32);
}

QImage MakeEmphasisMaster() {
  constexpr int kSide = 64;
  QImage image(8 * kSide, kSide, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor ink(0, 0, 0);
  const QColor paper(255, 255, 255);
  // Marks are drawn as ink on white. The outlined forms use a white brush inside a 5-pixel pen.
  auto sesame = [&](double cx, double cy, bool filled) {
    // A tilted teardrop, as the sesame mark is written, its ink centred on the square.
    cx -= 2;
    cy -= 2;
    QPainterPath path;
    path.moveTo(cx - 10, cy - 14);
    path.cubicTo(cx + 8, cy - 14, cx + 16, cy + 2, cx + 8, cy + 12);
    path.cubicTo(cx + 2, cy + 18, cx - 10, cy + 14, cx - 10, cy + 4);
    path.cubicTo(cx - 10, cy - 4, cx - 12, cy - 10, cx - 10, cy - 14);
    path.closeSubpath();
    if (filled) {
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
    } else {
      p.setPen(QPen(ink, 5));
      p.setBrush(paper);
    }
    p.drawPath(path);
  };
  auto triangle = [&](double cx, double cy, bool filled) {
    QPolygonF tri;
    // The apex sits 20 px above the centre and the base 16 px below, 40 px wide.
    tri << QPointF(cx, cy - 20) << QPointF(cx + 20, cy + 16) << QPointF(cx - 20, cy + 16);
    if (filled) {
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
    } else {
      p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(paper);
    }
    p.drawPolygon(tri);
  };
  auto ring = [&](double cx, double cy, double radius, double width) {
    p.setPen(QPen(ink, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(cx, cy), radius, radius);
  };
  auto disc = [&](double cx, double cy, double radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QPointF(cx, cy), radius, radius);
  };
  // Type t is centred in square t - 1. Type 3, for example, is centred at x = 160, y = 32.
  for (int type = 1; type <= 8; ++type) {
    const double cx = (type - 1) * kSide + kSide / 2.0, cy = kSide / 2.0;
    switch (type) {
      case 1: sesame(cx, cy, true); break;
      case 2: sesame(cx, cy, false); break;
      case 3: triangle(cx, cy, true); break;
      case 4: triangle(cx, cy, false); break;
      // The double circle is two rings of radius 20 and 10. The bullseye replaces the inner ring
      // with a disc of radius 10.
      case 5: ring(cx, cy, 20, 5); ring(cx, cy, 10, 4); break;
      case 6: ring(cx, cy, 20, 5); disc(cx, cy, 10); break;
      case 7: ring(cx, cy, 19, 5); break;
      case 8: disc(cx, cy, 22); break;
    }
  }
  // Ends painting before the image is returned, so the copy holds every mark.
  p.end();
  return image;
}

}  // namespace yomira
