#include "platform/gdi/qt_painter_dc.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QRawFont>
#include <QString>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/mul_div.h"
#include "platform/gdi/pixel_raster.h"
#include "platform/gdi/qt_application.h"

namespace platform::gdi {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorref(QRgb c) {
  return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

// Colours as a raster operation leaves them where the destination cannot be read: on paper.
struct Ink {
  int rop = R2_COPYPEN;
  bool paper = false;
  QColor operator()(COLORREF c) const {
    return ToQColor(paper ? ApplyRop2(rop, c, kWhite) : (c & 0xFFFFFF));
  }
};

// A GDI hatch as an 8 x 8 tile anchored at device pixel (0, 0).
bool HatchPixel(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

QImage HatchTile(int hatch, const QColor& ink, std::optional<QColor> background) {
  QImage tile(8, 8, QImage::Format_ARGB32);
  const QRgb bk = background ? background->rgba() : qRgba(0, 0, 0, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchPixel(hatch, x, y) ? ink.rgba() : bk);
  return tile;
}

QVector<qreal> DashPattern(int style) {
  switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

// Device coordinates kept within what the rasteriser's integer arithmetic takes (GDI itself
// keeps 27 bits).
constexpr int kDeviceLimit = 1 << 26;
int Limit(LONG v) { return static_cast<int>(std::clamp<LONG>(v, -kDeviceLimit, kDeviceLimit)); }
// The widest pen and the tallest font Qt takes, in device pixels.
constexpr int kLargestSize = (1 << 15) - 1;

double NormalisedDegrees(LONG tenths) {
  double a = std::fmod(static_cast<double>(tenths) / 10.0, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

}  // namespace

// The painting routines, with access to the context's state.
class QtPainterDC::Core {
 public:
  explicit Core(QtPainterDC& dc) : dc_(dc), state_(dc.State()) {}

  // Pens and brushes in device pixels.
  struct DevicePen {
    bool none = true;
    int width = 1;
    int style = PS_SOLID;
    COLORREF color = 0;
    // Width 0 on a vector surface (a printer, a PDF file): the thinnest line the output
    // device can show, not a pixel of this context's resolution.
    bool hairline = false;
    bool styled() const { return style >= PS_DASH && style <= PS_DASHDOTDOT; }
  };
  struct DeviceBrush {
    bool none = true;
    int hatch = -1;  // -1 solid
    COLORREF color = 0;
  };

  int DeviceLength(int logical, bool horizontal) const {
    const int upi = dc_.UnitsPerInch();
    const std::int64_t v = std::llabs(static_cast<std::int64_t>(logical));
    if (upi == 0) return static_cast<int>(std::min<std::int64_t>(v, 1 << 24));
    const int dpi = horizontal ? dc_.Caps().logPixelsX : dc_.Caps().logPixelsY;
    const std::int64_t d = (v * dpi * 2 + upi) / (2 * upi);
    return static_cast<int>(std::min<std::int64_t>(d, 1 << 24));
  }
  int LogicalLength(int device, bool horizontal) const {
    const int upi = dc_.UnitsPerInch();
    if (upi == 0) return device;
    const int dpi = horizontal ? dc_.Caps().logPixelsX : dc_.Caps().logPixelsY;
    return MulDiv(device, upi, dpi);
  }

  DevicePen Pen() const {
    const LOGPEN lp = dc_.CurrentPen();
    DevicePen pen;
    pen.style = static_cast<int>(lp.lopnStyle & 0xF);
    pen.none = pen.style == PS_NULL || pen.style > PS_INSIDEFRAME;
    pen.width = std::clamp(lp.lopnWidth.x <= 0 ? 1 : DeviceLength(lp.lopnWidth.x, true), 1,
                           kLargestSize);
    if (pen.width > 1 && pen.styled()) pen.style = PS_SOLID;
    pen.hairline = lp.lopnWidth.x <= 0 && dc_.SurfaceImage() == nullptr;
    pen.color = lp.lopnColor;
    return pen;
  }
  static DeviceBrush BrushOf(const LOGBRUSH& lb) {
    DeviceBrush brush;
    brush.color = lb.lbColor;
    if (lb.lbStyle == BS_SOLID) {
      brush.none = false;
    } else if (lb.lbStyle == BS_HATCHED && lb.lbHatch >= HS_HORIZONTAL &&
               lb.lbHatch <= HS_DIAGCROSS) {
      brush.none = false;
      brush.hatch = static_cast<int>(lb.lbHatch);
    }
    return brush;
  }

  QRect DeviceBox(const RECT& r) const {
    const POINT a = dc_.ToDevice(POINT{r.left, r.top});
    const POINT b = dc_.ToDevice(POINT{r.right, r.bottom});
    const int l = Limit(std::min(a.x, b.x)), t = Limit(std::min(a.y, b.y));
    const int rr = Limit(std::max(a.x, b.x)), bb = Limit(std::max(a.y, b.y));
    return QRect(QPoint(l, t), QPoint(rr - 1, bb - 1));  // may be empty
  }
  std::vector<QPoint> DevicePoints(const POINT* points, int count) const {
    std::vector<QPoint> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const POINT d = dc_.ToDevice(points[i]);
      out.emplace_back(Limit(d.x), Limit(d.y));
    }
    return out;
  }

  QBrush FillBrush(const DeviceBrush& b, const Ink& ink) const {
    if (b.hatch < 0) return QBrush(ink(b.color));
    std::optional<QColor> bk;
    if (state_.bkMode == OPAQUE) bk = ink(state_.bkColor);
    return QBrush(HatchTile(b.hatch, ink(b.color), bk));
  }

  QPen OutlinePen(const DevicePen& pen, const Ink& ink, COLORREF color) const {
    QPen q(ink(color));
    if (pen.width <= 1) {
      q.setWidth(0);
      q.setCapStyle(Qt::FlatCap);
      q.setJoinStyle(Qt::MiterJoin);
    } else {
      q.setWidth(pen.width);
      q.setCapStyle(Qt::RoundCap);
      q.setJoinStyle(Qt::RoundJoin);
    }
    return q;
  }

  // Strokes an outline with the pen: dashed styles over the background colour in OPAQUE mode.
  // draw(painter) draws the outline with the painter's pen and no brush.
  template <class Outline>
  void Stroke(QPainter& p, const DevicePen& pen, const Ink& ink, Outline draw) const {
    if (pen.none) return;
    p.setBrush(Qt::NoBrush);
    if (pen.styled()) {
      if (state_.bkMode == OPAQUE) {
        p.setPen(OutlinePen(pen, ink, state_.bkColor));
        draw(p);
      }
      QPen q = OutlinePen(pen, ink, pen.color);
      q.setDashPattern(DashPattern(pen.style));
      p.setPen(q);
    } else {
      p.setPen(OutlinePen(pen, ink, pen.color));
    }
    draw(p);
  }
  void Stroke(QPainter& p, const QPainterPath& path, const DevicePen& pen, const Ink& ink) const {
    Stroke(p, pen, ink, [&](QPainter& q) { q.drawPath(path); });
  }

  // Runs a drawing on the surface with the state's clip and raster operation. bounds is the
  // device area the drawing may touch (null: anywhere).
  template <class Draw>
  void Render(const std::optional<QRect>& bounds, Draw draw) {
    Render(bounds, state_.rop2, draw);
  }
  template <class Draw>
  void Render(const std::optional<QRect>& bounds, int rop, Draw draw) {
    QPainter* p = dc_.Painter();
    if (p == nullptr || rop == R2_NOP) return;
    QImage* image = dc_.SurfaceImage();
    std::optional<QRect> clip;
    if (state_.clip) {
      const RECT& c = *state_.clip;
      clip = QRect(QPoint(c.left, c.top), QPoint(c.right - 1, c.bottom - 1));
      if (clip->isEmpty()) return;
    }
    // The painter belongs to this context: it keeps the state the last drawing left, and only
    // what differs is changed (a PDF file writes every change of state out again).
    Normalise(*p);
    if (rop == R2_COPYPEN || image == nullptr) {
      ClipTo(*p, clip);
      draw(*p, Ink{rop, rop != R2_COPYPEN}, false);
      return;
    }
    // Exact raster operation: draw into a scratch image, then combine it pixel by pixel.
    QRect area = image->rect();
    if (bounds) area &= *bounds;
    if (clip) area &= *clip;
    if (area.isEmpty()) return;
    QImage scratch(area.size(), QImage::Format_ARGB32);
    scratch.fill(Qt::transparent);
    {
      QPainter sp(&scratch);
      sp.setRenderHint(QPainter::Antialiasing, false);
      sp.setRenderHint(QPainter::TextAntialiasing, false);
      sp.translate(-area.left(), -area.top());
      draw(sp, Ink{}, true);
    }
    for (int y = 0; y < area.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(scratch.scanLine(y));
      const auto* dest = reinterpret_cast<const QRgb*>(image->constScanLine(y + area.top()));
      for (int x = 0; x < area.width(); ++x) {
        if (qAlpha(line[x]) < 128) {
          line[x] = 0;
          continue;
        }
        const COLORREF r =
            ApplyRop2(rop, ToColorref(line[x]), ToColorref(dest[x + area.left()]));
        line[x] = qRgba(GetRValue(r), GetGValue(r), GetBValue(r), 255);
      }
    }
    ClipTo(*p, std::nullopt);
    p->drawImage(area.topLeft(), scratch);
  }

  // What every drawing starts from: device pixels, no anti-aliasing of shapes, a transparent
  // background, plain source-over painting. Pens, brushes and fonts each drawing sets itself.
  static void Normalise(QPainter& p) {
    if (!p.worldTransform().isIdentity()) p.resetTransform();
    if (p.testRenderHint(QPainter::Antialiasing)) p.setRenderHint(QPainter::Antialiasing, false);
    if (p.backgroundMode() != Qt::TransparentMode) p.setBackgroundMode(Qt::TransparentMode);
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver)
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  // The painter's clip: the rectangle, or none. (Set only under the identity transform.)
  static void ClipTo(QPainter& p, const std::optional<QRect>& clip) {
    if (!clip) {
      if (p.hasClipping()) p.setClipping(false);
      return;
    }
    if (p.hasClipping() && p.clipBoundingRect() == QRectF(*clip))
      return;
    p.setClipRect(*clip);
  }

  static QRect Grow(const QRect& r, int by) { return r.adjusted(-by, -by, by, by); }

  // Fill and outline of a shape whose outline path depends on the pen width.
  template <class OutlinePath>
  void Shape(const QRect& box, const QPainterPath& fillPath, OutlinePath outline) {
    const DevicePen pen = Pen();
    const DeviceBrush brush = BrushOf(dc_.CurrentBrush());
    if (box.isEmpty() || (pen.none && brush.none)) return;
    Render(Grow(box, pen.width + 2), [&](QPainter& p, const Ink& ink, bool) {
      if (!brush.none) {
        p.setPen(Qt::NoPen);
        p.fillPath(fillPath, FillBrush(brush, ink));
      }
      if (!pen.none) Stroke(p, outline(pen), pen, ink);
    });
  }

  void Rectangle(const RECT& r) {
    const QRect box = DeviceBox(r);
    const DevicePen pen = Pen();
    const DeviceBrush brush = BrushOf(dc_.CurrentBrush());
    if (box.isEmpty() || (pen.none && brush.none)) return;
    Render(Grow(box, pen.width + 2), [&](QPainter& p, const Ink& ink, bool) {
      if (!brush.none) p.fillRect(box, FillBrush(brush, ink));
      if (pen.none) return;
      if (pen.styled()) {
        const QPolygon frame({box.topLeft(), box.topRight(), box.bottomRight(),
                              box.bottomLeft(), box.topLeft()});
        Stroke(p, pen, ink, [&](QPainter& q) { q.drawPolyline(frame); });
        return;
      }
      if (pen.hairline) {
        // On the centres of the pixels a one-pixel frame would cover.
        const QRectF centres = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
        Stroke(p, pen, ink, [&](QPainter& q) { q.drawRect(centres); });
        return;
      }
      // A solid frame of whole pixels: inside the box for PS_INSIDEFRAME, else centred on it.
      const int w = pen.width;
      const QRect outer = pen.style == PS_INSIDEFRAME
                              ? box
                              : box.adjusted(-(w / 2), -(w / 2), (w - 1) / 2, (w - 1) / 2);
      const QColor c = ink(pen.color);
      const int bw = std::min(w, outer.width()), bh = std::min(w, outer.height());
      p.fillRect(QRect(outer.left(), outer.top(), outer.width(), bh), c);
      p.fillRect(QRect(outer.left(), outer.bottom() - bh + 1, outer.width(), bh), c);
      p.fillRect(QRect(outer.left(), outer.top(), bw, outer.height()), c);
      p.fillRect(QRect(outer.right() - bw + 1, outer.top(), bw, outer.height()), c);
    });
  }

  // The outline path of a shape in box for a pen: on the pixel centres of the box's edge, or
  // half the pen width inside it for PS_INSIDEFRAME.
  static QRectF OutlineBox(const QRect& box, const DevicePen& pen) {
    const double inset = pen.style == PS_INSIDEFRAME ? pen.width / 2.0 : 0.5;
    const QRectF f(box.left(), box.top(), box.width(), box.height());
    return f.adjusted(inset, inset, -inset, -inset);
  }

  void Ellipse(const RECT& r) {
    const QRect box = DeviceBox(r);
    QPainterPath fill;
    fill.addEllipse(QRectF(box.left(), box.top(), box.width(), box.height()));
    Shape(box, fill, [&](const DevicePen& pen) {
      QPainterPath path;
      path.addEllipse(OutlineBox(box, pen));
      return path;
    });
  }

  void RoundRect(const RECT& r, int width, int height) {
    const QRect box = DeviceBox(r);
    const double rx = std::min<double>(DeviceLength(width, true), box.width()) / 2.0;
    const double ry = std::min<double>(DeviceLength(height, false), box.height()) / 2.0;
    QPainterPath fill;
    fill.addRoundedRect(QRectF(box.left(), box.top(), box.width(), box.height()), rx, ry);
    Shape(box, fill, [&](const DevicePen& pen) {
      QPainterPath path;
      path.addRoundedRect(OutlineBox(box, pen), rx, ry);
      return path;
    });
  }

  static QRect BoundsOf(const std::vector<QPoint>& pts) {
    QRect b;
    for (const QPoint& q : pts) b |= QRect(q, QSize(1, 1));
    return b;
  }

  void Polyline(const POINT* points, int count) {
    const DevicePen pen = Pen();
    if (pen.none || count < 2) return;
    const std::vector<QPoint> pts = DevicePoints(points, count);
    // Whole-pixel points: one-pixel lines cover the pixels from the first point up to the last,
    // which is left out.
    const QPolygon line(QList<QPoint>(pts.begin(), pts.end()));
    Render(Grow(BoundsOf(pts), pen.width + 2), [&](QPainter& p, const Ink& ink, bool) {
      Stroke(p, pen, ink, [&](QPainter& q) { q.drawPolyline(line); });
    });
  }

  void Polygon(const POINT* points, int count) {
    const DevicePen pen = Pen();
    const DeviceBrush brush = BrushOf(dc_.CurrentBrush());
    if (count < 2 || (pen.none && brush.none)) return;
    const std::vector<QPoint> pts = DevicePoints(points, count);
    const QPolygon outline(QList<QPoint>(pts.begin(), pts.end()));
    // Vertices on pixel corners: the fill takes the pixels whose centres lie inside, which for
    // edges along the axes is the rectangle rule (right and bottom excluded).
    QPolygonF poly;
    for (const QPoint& q : pts) poly << QPointF(q);
    QPainterPath fill;
    fill.setFillRule(Qt::OddEvenFill);
    fill.addPolygon(poly);
    fill.closeSubpath();
    Render(Grow(BoundsOf(pts), pen.width + 2), [&](QPainter& p, const Ink& ink, bool) {
      if (!brush.none) {
        p.setPen(Qt::NoPen);
        p.fillPath(fill, FillBrush(brush, ink));
      }
      Stroke(p, pen, ink, [&](QPainter& q) { q.drawPolygon(outline); });
    });
  }

  // A polygon as a device rectangle when it is one with its sides along the axes (4 corners,
  // or 5 with the first repeated); right and bottom excluded, as for Rectangle.
  static std::optional<QRect> AxisRectangle(const QPoint* q, int count) {
    if (count == 5 && q[4] == q[0]) count = 4;
    if (count != 4) return std::nullopt;
    const bool upright = q[0].x() == q[1].x() && q[1].y() == q[2].y() && q[2].x() == q[3].x() &&
                         q[3].y() == q[0].y();
    const bool across = q[0].y() == q[1].y() && q[1].x() == q[2].x() && q[2].y() == q[3].y() &&
                        q[3].x() == q[0].x();
    if (!upright && !across) return std::nullopt;
    const int l = std::min(q[0].x(), q[2].x()), r = std::max(q[0].x(), q[2].x());
    const int t = std::min(q[0].y(), q[2].y()), b = std::max(q[0].y(), q[2].y());
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));  // may be empty
  }

  void PolyPolygon(const POINT* points, const int* counts, int polygons) {
    const DevicePen pen = Pen();
    const DeviceBrush brush = BrushOf(dc_.CurrentBrush());
    if (pen.none && brush.none) return;
    std::int64_t total = 0;
    for (int i = 0; i < polygons; ++i) total += counts[i];
    const std::vector<QPoint> pts = DevicePoints(points, static_cast<int>(total));
    if (pen.none) {
      // Rectangles without a frame (the bars of a barcode) are filled as one run of whole-pixel
      // rectangles, which a PDF file or printer takes as it is.
      std::vector<QRect> rects;
      QRect bounds;
      bool all = true;
      std::size_t at = 0;
      for (int i = 0; i < polygons && all; ++i) {
        const std::optional<QRect> r = AxisRectangle(&pts[at], counts[i]);
        at += static_cast<std::size_t>(counts[i]);
        all = r.has_value();
        if (all && !r->isEmpty()) {
          rects.push_back(*r);
          bounds |= *r;
        }
      }
      if (all) {
        if (rects.empty()) return;
        Render(bounds, [&](QPainter& p, const Ink& ink, bool) {
          p.setPen(Qt::NoPen);
          p.setBrush(FillBrush(brush, ink));
          p.drawRects(rects.data(), static_cast<int>(rects.size()));
        });
        return;
      }
    }
    // Any other polygons: one path, filled by the alternate rule as Polygon fills, then each
    // outline.
    QPainterPath fill;
    fill.setFillRule(Qt::OddEvenFill);
    std::vector<QPolygon> outlines;
    std::size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
      const auto first = pts.begin() + static_cast<std::ptrdiff_t>(at);
      const auto last = first + counts[i];
      QPolygonF poly;
      for (auto q = first; q != last; ++q) poly << QPointF(*q);
      fill.addPolygon(poly);
      fill.closeSubpath();
      outlines.emplace_back(QList<QPoint>(first, last));
      at += static_cast<std::size_t>(counts[i]);
    }
    Render(Grow(BoundsOf(pts), pen.width + 2), [&](QPainter& p, const Ink& ink, bool) {
      if (!brush.none) {
        p.setPen(Qt::NoPen);
        p.fillPath(fill, FillBrush(brush, ink));
      }
      Stroke(p, pen, ink, [&](QPainter& q) {
        for (const QPolygon& outline : outlines) q.drawPolygon(outline);
      });
    });
  }

  void FillRect(const RECT& r, HBRUSH handle) {
    const QRect box = DeviceBox(r);
    const DeviceBrush brush = BrushOf(handle->Info());
    if (box.isEmpty() || brush.none) return;
    // FillRect copies the brush whatever the raster operation.
    Render(box, R2_COPYPEN,
           [&](QPainter& p, const Ink& ink, bool) { p.fillRect(box, FillBrush(brush, ink)); });
  }

  // Fonts. Made from the context's LOGFONT and scale at every call, but kept (per thread) by
  // what they are made from, with their metrics: a label draws and measures the same few fonts
  // again and again.
  struct DeviceFont {
    QFont font;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double em = 0;
    std::u16string key;  // what the font was made from
  };

  QFont BaseFont(const LOGFONTW& lf, int pixelSize) const {
    QFont f;
    const std::size_t n = std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0') - lf.lfFaceName;
    const QString face = QString::fromUtf16(lf.lfFaceName, static_cast<qsizetype>(n));
    f.setStyleHint(StyleHint(lf));
    if (!face.isEmpty()) f.setFamilies({face});
    f.setPixelSize(std::clamp(pixelSize, 1, kLargestSize));
    f.setWeight(static_cast<QFont::Weight>(Weight(lf)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    f.setKerning(false);
    if (VectorHinting()) f.setHintingPreference(QFont::PreferNoHinting);
    return f;
  }
  static QFont::StyleHint StyleHint(const LOGFONTW& lf) {
    switch (lf.lfPitchAndFamily & 0xF0) {
      case 0x10: return QFont::Serif;
      case 0x30: return QFont::Monospace;
      case 0x40: return QFont::Cursive;
      case 0x50: return QFont::Decorative;
      default: return (lf.lfPitchAndFamily & 3) == 1 ? QFont::Monospace : QFont::SansSerif;
    }
  }
  static LONG Weight(const LOGFONTW& lf) {
    return lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<LONG>(lf.lfWeight, 1, 1000);
  }
  bool VectorHinting() const {
    return dc_.Caps().technology == DT_RASPRINTER || dc_.Caps().technology == DT_PLOTTER;
  }

  // Ascent + descent of a face per pixel of character height, for cell heights.
  static double CellPerEm(const QFont& font, const std::u16string& faceKey) {
    static std::mutex mutex;
    static std::map<std::u16string, double> known;
    std::lock_guard lock(mutex);
    const auto it = known.find(faceKey);
    if (it != known.end()) return it->second;
    QFont probe = font;
    probe.setPixelSize(1000);
    const QFontMetricsF m(probe);
    double ratio = (m.ascent() + m.descent()) / 1000.0;
    if (!(ratio > 0.1 && ratio < 10)) ratio = 1.0;
    known.emplace(faceKey, ratio);
    return ratio;
  }

  const DeviceFont& Font() const {
    const LOGFONTW lf = dc_.CurrentFont();
    // 0 asks for a default: a character height of 12 points on this device.
    const int height = lf.lfHeight == 0 ? -MulDiv(12, dc_.Caps().logPixelsY, 72)
                       : lf.lfHeight < 0 ? -DeviceLength(lf.lfHeight, false)
                                         : DeviceLength(lf.lfHeight, false);
    // The face, the style bits and the size: everything the font is made of.
    const std::size_t n = std::find(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, u'\0') - lf.lfFaceName;
    std::u16string key(lf.lfFaceName, n);
    key += u'\0';
    key += static_cast<char16_t>(StyleHint(lf));
    key += static_cast<char16_t>(Weight(lf));
    key += static_cast<char16_t>(lf.lfItalic != 0);
    const std::size_t faceKeyLength = key.size();
    key += static_cast<char16_t>((lf.lfUnderline != 0) | (lf.lfStrikeOut != 0) << 1 | VectorHinting() << 2);
    key += static_cast<char16_t>(height & 0xFFFF);
    key += static_cast<char16_t>((static_cast<unsigned>(height) >> 16) & 0xFFFF);

    auto& fonts = Kept().fonts;
    if (const auto it = fonts.find(key); it != fonts.end()) return it->second;
    if (fonts.size() >= 64) fonts.clear();
    DeviceFont df;
    df.font = BaseFont(lf, std::max(1, std::abs(height)));
    int em = df.font.pixelSize();
    if (height > 0) {
      // A cell height: the character height whose ascent + descent make it.
      em = std::clamp(static_cast<int>(std::lround(height / CellPerEm(df.font, key.substr(0, faceKeyLength)))),
                      1, kLargestSize);
      df.font.setPixelSize(em);
    }
    const QFontMetricsF m(df.font);
    df.ascent = m.ascent();
    df.descent = m.descent();
    df.leading = m.leading();
    df.em = em;
    df.key = key;
    return fonts.emplace(std::move(key), std::move(df)).first->second;
  }

  // The text as it is drawn: a symbol font's characters move to the private-use page where
  // symbol-encoded fonts keep them.
  static QString DrawnText(const DeviceFont& df, std::u16string_view text, BYTE charSet) {
    QString s = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    if (charSet != SYMBOL_CHARSET) return s;
    const QFontMetricsF m(df.font);
    for (qsizetype i = 0; i < s.size(); ++i) {
      const char16_t c = s[i].unicode();
      if (c < 0x100 && !m.inFontUcs4(c) && m.inFontUcs4(0xF000u + c))
        s[i] = QChar(static_cast<char16_t>(0xF000u + c));
    }
    return s;
  }

  // A line shaped once in a font: its glyphs as they are drawn and its advance width. Kept
  // (per thread) by font and text, so that measuring and drawing the same text, and drawing it
  // on every label of a job, shape it once.
  struct ShapedLine {
    QList<QGlyphRun> runs;
    double advance = 0;
    double baseline = 0;  // of the runs, from the line's top
  };

  static const ShapedLine& Shaped(const DeviceFont& df, const QString& s) {
    std::u16string key = df.key;
    key += u'\0';
    key.append(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
    auto& lines = Kept().lines;
    if (const auto it = lines.find(key); it != lines.end()) return it->second;
    if (lines.size() >= 512) lines.clear();
    ShapedLine shaped;
    QTextLayout layout(s, df.font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // As QPainter::drawText lays out a line: left to right unless the text says otherwise.
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
      line.setLineWidth(1e9);
      line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (line.isValid()) {
      shaped.runs = layout.glyphRuns();
      shaped.advance = line.horizontalAdvance();
      shaped.baseline = line.ascent();
    }
    return lines.emplace(std::move(key), std::move(shaped)).first->second;
  }

  // The fonts and lines this thread keeps. They hold Qt's font engines, so the thread that
  // ends the Qt application lets go of its own before Qt's fonts are gone.
  struct KeptText {
    std::unordered_map<std::u16string, DeviceFont> fonts;
    std::unordered_map<std::u16string, ShapedLine> lines;
  };
  static KeptText& Kept() {
    thread_local KeptText kept;
    static std::once_flag once;
    std::call_once(once, [] {
      qAddPostRoutine([] {
        Kept().lines.clear();
        Kept().fonts.clear();
      });
    });
    return kept;
  }

  // Extent of a line in device pixels: advance width (rounded up) by cell height.
  static QSize DeviceExtent(const DeviceFont& df, const ShapedLine& shaped) {
    const int cx = static_cast<int>(std::ceil(shaped.advance - 1e-6));
    const int cy = static_cast<int>(std::lround(df.ascent + df.descent));
    return QSize(cx, cy);
  }

  SIZE MeasureText(std::u16string_view text) {
    if (!EnsureGuiApplication()) return FixedExtent(text);
    const DeviceFont& df = Font();
    const QSize d = DeviceExtent(df, Shaped(df, DrawnText(df, text, dc_.CurrentFont().lfCharSet)));
    return SIZE{LogicalLength(d.width(), true), LogicalLength(d.height(), false)};
  }

  SIZE FixedExtent(std::u16string_view text) const {
    const LOGFONTW lf = dc_.CurrentFont();
    const int h = lf.lfHeight == 0 ? 16 : std::abs(static_cast<int>(lf.lfHeight));
    return SIZE{static_cast<LONG>(text.size()) * ((h + 1) / 2), h};
  }

  TEXTMETRICW MeasureFont() {
    const LOGFONTW lf = dc_.CurrentFont();
    TEXTMETRICW tm{};
    tm.tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmCharSet = lf.lfCharSet;
    tm.tmPitchAndFamily = lf.lfPitchAndFamily;
    tm.tmDigitizedAspectX = dc_.Caps().logPixelsX;
    tm.tmDigitizedAspectY = dc_.Caps().logPixelsY;
    tm.tmFirstChar = u' ';
    tm.tmLastChar = u'\xFFFD';
    tm.tmDefaultChar = u'?';
    tm.tmBreakChar = u' ';
    if (!EnsureGuiApplication()) {
      const SIZE s = FixedExtent(u"x");
      tm.tmHeight = s.cy;
      tm.tmAscent = s.cy - s.cy / 5;
      tm.tmDescent = s.cy / 5;
      tm.tmAveCharWidth = tm.tmMaxCharWidth = s.cx;
      return tm;
    }
    const DeviceFont& df = Font();
    const QFontMetricsF m(df.font);
    const int ascent = static_cast<int>(std::lround(df.ascent));
    const int height = static_cast<int>(std::lround(df.ascent + df.descent));
    tm.tmHeight = LogicalLength(height, false);
    tm.tmAscent = LogicalLength(ascent, false);
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmInternalLeading = LogicalLength(std::max(0, height - static_cast<int>(df.em)), false);
    tm.tmExternalLeading = LogicalLength(static_cast<int>(std::lround(df.leading)), false);
    tm.tmAveCharWidth = LogicalLength(static_cast<int>(std::lround(m.averageCharWidth())), true);
    tm.tmMaxCharWidth = LogicalLength(static_cast<int>(std::lround(m.maxWidth())), true);
    return tm;
  }

  void Text(POINT origin, std::u16string_view text) {
    if (text.empty() || !EnsureGuiApplication()) return;
    const LOGFONTW lf = dc_.CurrentFont();
    const DeviceFont& df = Font();
    const QString s = DrawnText(df, text, lf.lfCharSet);
    const ShapedLine& shaped = Shaped(df, s);
    const QSize extent = DeviceExtent(df, shaped);
    const POINT device = dc_.ToDevice(origin);
    const POINT ref{Limit(device.x), Limit(device.y)};

    // The reference point on the unturned cell (x right, y down, cell from (0, 0)).
    const UINT align = state_.textAlign;
    double ax = 0;
    if ((align & TA_CENTER) == TA_CENTER) {
      ax = extent.width() / 2;
    } else if (align & TA_RIGHT) {
      ax = extent.width();
    }
    double ay = 0;
    if ((align & TA_BASELINE) == TA_BASELINE) {
      ay = df.ascent;
    } else if (align & TA_BOTTOM) {
      ay = extent.height();
    }
    // Turn as the logical axes turn: in y-up modes that is clockwise on the device.
    const double degrees = NormalisedDegrees(lf.lfEscapement);
    const double turn = dc_.UnitsPerInch() == 0 ? -degrees : degrees;
    QTransform place;
    place.translate(ref.x, ref.y);
    place.rotate(turn);
    place.translate(-ax, -ay);

    const QRectF cell(0, 0, extent.width(), extent.height());
    const QRect bounds =
        Grow(place.mapRect(QRectF(-df.em, -df.em, extent.width() + 2 * df.em,
                                  extent.height() + 2 * df.em)).toAlignedRect(), 2);
    const bool opaque = state_.bkMode == OPAQUE;
    // Unturned text is placed by its offset alone, so that the painter keeps its transform.
    const bool turned = turn != 0;
    const QPointF offset = turned ? QPointF(0, 0) : QPointF(ref.x - ax, ref.y - ay);
    Render(bounds, [&](QPainter& p, const Ink& ink, bool exact) {
      if (turned) p.setTransform(place * p.transform());
      if (opaque) p.fillRect(cell.translated(offset), ink(state_.bkColor));
      p.setPen(ink(state_.textColor));
      // Qt draws a glyph run's underline and strike-out out of place under a transform: text
      // with them, and text drawn for an exact raster operation, is shaped again here.
      if (exact || df.font.underline() || df.font.strikeOut()) {
        QFont f = df.font;
        if (exact) f.setStyleStrategy(QFont::NoAntialias);
        p.setFont(f);
        p.drawText(offset + QPointF(0, df.ascent), s);
        return;
      }
      // The glyphs shaped when the text was measured, on the font's baseline.
      const QPointF at = offset + QPointF(0, df.ascent - shaped.baseline);
      for (const QGlyphRun& run : shaped.runs) p.drawGlyphRun(at, run);
    });
  }

 private:
  QtPainterDC& dc_;
  const DcState& state_;
};

QtPainterDC::QtPainterDC(const DeviceCaps& caps) : DeviceContext(caps) {}
QtPainterDC::~QtPainterDC() = default;

void QtPainterDC::PaintPolyline(const POINT* points, int count) { Core(*this).Polyline(points, count); }
void QtPainterDC::PaintPolygon(const POINT* points, int count) { Core(*this).Polygon(points, count); }
void QtPainterDC::PaintPolyPolygon(const POINT* points, const int* counts, int polygons) {
  Core(*this).PolyPolygon(points, counts, polygons);
}
void QtPainterDC::PaintRectangle(const RECT& rect) { Core(*this).Rectangle(rect); }
void QtPainterDC::PaintEllipse(const RECT& rect) { Core(*this).Ellipse(rect); }
void QtPainterDC::PaintRoundRect(const RECT& rect, int width, int height) {
  Core(*this).RoundRect(rect, width, height);
}
void QtPainterDC::PaintFillRect(const RECT& rect, HBRUSH brush) { Core(*this).FillRect(rect, brush); }
void QtPainterDC::PaintText(POINT origin, std::u16string_view text) { Core(*this).Text(origin, text); }
SIZE QtPainterDC::MeasureText(std::u16string_view text) { return Core(*this).MeasureText(text); }
TEXTMETRICW QtPainterDC::MeasureFont() { return Core(*this).MeasureFont(); }

}  // namespace platform::gdi
