// QtPainterDC's drawing of pictures in memory.
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <optional>

#include "platform/gdi/bitmap_bits.h"
#include "platform/gdi/qt_painter_dc.h"

namespace platform::gdi {

void QtPainterDC::PaintBits(const RECT& rect, const BitmapBits& bits) {
  QPainter* p = Painter();
  if (p == nullptr) return;
  constexpr long kLimit = 1L << 26;  // what Qt's coordinates take
  auto clamp = [&](long v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
  const POINT a = ToDevice(POINT{rect.left, rect.top});
  const POINT b = ToDevice(POINT{rect.right, rect.bottom});
  const QRect target(QPoint(clamp(std::min(a.x, b.x)), clamp(std::min(a.y, b.y))),
                     QPoint(clamp(std::max(a.x, b.x)) - 1, clamp(std::max(a.y, b.y)) - 1));
  std::optional<QRect> clip;
  if (State().clip) {
    const RECT& c = *State().clip;
    clip = QRect(QPoint(c.left, c.top), QPoint(c.right - 1, c.bottom - 1));
    if (clip->isEmpty()) return;
  }
  QImage image(reinterpret_cast<const uchar*>(bits.pixels), bits.width, bits.height,
               static_cast<qsizetype>(bits.width) * 4, QImage::Format_ARGB32);
  const bool mirror = a.x > b.x;
  const bool flip = a.y > b.y;
  if (mirror || flip) image = image.mirrored(mirror, flip);
  p->save();
  p->resetTransform();
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  // PDF output keeps the exact pixels: Qt would otherwise write JPEG, whose chroma averaging
  // turns the colours of small pictures brown or grey.
  p->setRenderHint(QPainter::LosslessImageRendering, true);
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->setClipping(false);
  if (clip) p->setClipRect(*clip);
  p->drawImage(target, image);
  p->restore();
}

}  // namespace platform::gdi
