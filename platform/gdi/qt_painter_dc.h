#pragma once
// QtPainterDC: the painting core of every device context that really draws: a raster image, a
// printer page and a window. It implements the DeviceContext hooks on a QPainter working in
// device pixels, with GDI's rules:
//   - shapes are never anti-aliased; filled rectangles cover exactly the device pixels from
//     left/top up to (not including) right/bottom, so bars of a barcode land on whole pixels;
//   - PolyPolygon fills its polygons as one shape; rectangles along the axes without a frame
//     (a barcode's bars) go out as one run of whole-pixel rectangles;
//   - a pen of width 0 is one device pixel wide on image surfaces; on vector surfaces (printers
//     and PDF files) it is a zero-width stroke, the thinnest line the output shows at whatever
//     resolution it is viewed or printed, since a fill of one pixel of this context can vanish
//     there; PS_INSIDEFRAME keeps the outline inside the
//     shape's rectangle; PS_NULL draws no outline; dashed styles apply to one-pixel pens only,
//     wider styled pens draw solid; the gaps of dashed pens and hatch brushes take the
//     background colour in OPAQUE mode;
//   - binary raster operations are exact on image surfaces (R2_NOT twice leaves every pixel as
//     it was); on a printer, where the paper cannot be read back, an operation paints what it
//     would give on white paper;
//   - text turns by the font's escapement (tenths of a degree) the way the logical coordinates
//     turn: (dx, dy) about the reference point goes to (dx cos a + dy sin a, dy cos a - dx sin a).
//     In MM_TEXT that is counter-clockwise on the device; in the y-up modes 90 degrees runs from
//     top to bottom on the page. The reference point is placed by TA_LEFT/CENTER/RIGHT and
//     TA_TOP/BASELINE/BOTTOM on the unturned text cell, and OPAQUE fills that cell with the
//     background colour;
//   - a font's height in logical units is scaled to device pixels; negative gives the character
//     (em) height, positive the cell height, 0 a default; a face the system lacks falls back to
//     a real one. Text extents are measured with the same font the text is drawn with;
//   - what Qt cannot take is clamped: device coordinates to +-2^26, pens and fonts to 32767
//     pixels.
//
// Backends give the painter and, for image surfaces, the image. This header names Qt classes
// only by declaration; it is meant for the backends' source files, not for callers.
#include <string_view>

#include "platform/gdi/device_context.h"

class QPainter;
class QImage;

namespace platform::gdi {

class QtPainterDC : public DeviceContext {
 public:
  ~QtPainterDC() override;

 protected:
  explicit QtPainterDC(const DeviceCaps& caps);

  // The painter drawing on the surface in device pixels, or null when there is nowhere to draw
  // now (a printer outside a page): drawing is then dropped.
  virtual QPainter* Painter() = 0;
  // The surface as an image, when it is one: raster operations are then applied exactly.
  virtual QImage* SurfaceImage() { return nullptr; }

  void PaintPolyline(const POINT* points, int count) override;
  void PaintPolygon(const POINT* points, int count) override;
  void PaintPolyPolygon(const POINT* points, const int* counts, int polygons) override;
  void PaintRectangle(const RECT& rect) override;
  void PaintEllipse(const RECT& rect) override;
  void PaintRoundRect(const RECT& rect, int width, int height) override;
  void PaintFillRect(const RECT& rect, HBRUSH brush) override;
  void PaintBits(const RECT& rect, const BitmapBits& bits) override;  // qt_painter_bits.cpp
  void PaintText(POINT origin, std::u16string_view text) override;
  SIZE MeasureText(std::u16string_view text) override;
  TEXTMETRICW MeasureFont() override;

 private:
  class Core;
  friend class Core;
};

}  // namespace platform::gdi
