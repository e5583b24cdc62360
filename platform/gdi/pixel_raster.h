#pragma once
// PixelRaster: a small COLORREF image in device pixels that applies GDI's binary raster
// operations exactly (no anti-aliasing), so inverting drawing can be checked pixel by pixel.
// Every primitive covers each pixel at most once: a pixel of both outline and fill takes the
// outline colour. Pens draw one pixel wide; hatched brushes fill as solid ones.
#include <optional>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

// The result of raster operation rop (R2_BLACK..R2_WHITE) of a pen colour on a pixel.
COLORREF ApplyRop2(int rop, COLORREF pen, COLORREF pixel);

class PixelRaster {
 public:
  PixelRaster(int width, int height, COLORREF background = RGB(255, 255, 255));

  int Width() const { return width_; }
  int Height() const { return height_; }
  COLORREF Pixel(int x, int y) const;
  const std::vector<COLORREF>& Pixels() const { return pixels_; }

  // Shapes in device pixels; right and bottom edges excluded. A colour of nullopt leaves that
  // part (outline or fill) undrawn. clip limits the pixels touched.
  void Rectangle(const RECT& r, std::optional<COLORREF> outline, std::optional<COLORREF> fill,
                 int rop, const std::optional<RECT>& clip);
  void Ellipse(const RECT& r, std::optional<COLORREF> outline, std::optional<COLORREF> fill, int rop,
               const std::optional<RECT>& clip);
  // An open or closed run of lines; the last point of an open run is not drawn.
  void Lines(const std::vector<POINT>& points, bool closed, std::optional<COLORREF> outline,
             std::optional<COLORREF> fill, int rop, const std::optional<RECT>& clip);

 private:
  enum : unsigned char { kNone = 0, kFill = 1, kOutline = 2 };
  void Mark(std::vector<unsigned char>& mask, int x, int y, unsigned char what) const;
  void MarkLine(std::vector<unsigned char>& mask, POINT a, POINT b) const;
  void Apply(const std::vector<unsigned char>& mask, std::optional<COLORREF> outline,
             std::optional<COLORREF> fill, int rop, const std::optional<RECT>& clip);

  int width_;
  int height_;
  std::vector<COLORREF> pixels_;
};

}  // namespace platform::gdi
