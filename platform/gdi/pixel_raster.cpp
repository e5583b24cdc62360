#include "platform/gdi/pixel_raster.h"

#include <algorithm>
#include <cstdlib>

namespace platform::gdi {

COLORREF ApplyRop2(int rop, COLORREF pen, COLORREF pixel) {
  // Bit k of (rop - 1) is the result for pen bit P and pixel bit D with k = 2 * P + D.
  const unsigned table = static_cast<unsigned>(rop - 1) & 0xF;
  const COLORREF p = pen & 0xFFFFFF;
  const COLORREF d = pixel & 0xFFFFFF;
  COLORREF r = 0;
  if (table & 1) r |= ~p & ~d;
  if (table & 2) r |= ~p & d;
  if (table & 4) r |= p & ~d;
  if (table & 8) r |= p & d;
  return r & 0xFFFFFF;
}

PixelRaster::PixelRaster(int width, int height, COLORREF background)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, background) {}

COLORREF PixelRaster::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void PixelRaster::Mark(std::vector<unsigned char>& mask, int x, int y, unsigned char what) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  unsigned char& m = mask[static_cast<std::size_t>(y) * width_ + x];
  m = std::max(m, what);
}

void PixelRaster::MarkLine(std::vector<unsigned char>& mask, POINT a, POINT b) const {
  // Bresenham from a to b, b itself excluded. The raster serves small test devices: a line
  // longer than 65536 pixels is not drawn.
  const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
  const long long dy = -std::llabs(static_cast<long long>(b.y) - a.y);
  if (dx > 65536 || -dy > 65536) return;
  const int sx = a.x < b.x ? 1 : -1;
  const int sy = a.y < b.y ? 1 : -1;
  long long x = a.x, y = a.y, err = dx + dy;
  while (!(x == b.x && y == b.y)) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
      Mark(mask, static_cast<int>(x), static_cast<int>(y), kOutline);
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void PixelRaster::Apply(const std::vector<unsigned char>& mask, std::optional<COLORREF> outline,
                        std::optional<COLORREF> fill, int rop, const std::optional<RECT>& clip) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
      if (mask[i] == kNone) continue;
      if (clip && (x < clip->left || x >= clip->right || y < clip->top || y >= clip->bottom))
        continue;
      const COLORREF colour = mask[i] == kOutline ? outline.value_or(0) : fill.value_or(0);
      pixels_[i] = ApplyRop2(rop, colour, pixels_[i]);
    }
  }
}

void PixelRaster::Rectangle(const RECT& r, std::optional<COLORREF> outline,
                            std::optional<COLORREF> fill, int rop,
                            const std::optional<RECT>& clip) {
  std::vector<unsigned char> mask(pixels_.size(), kNone);
  const int x0 = std::max<LONG>(r.left, 0), x1 = std::min<LONG>(r.right, width_);
  const int y0 = std::max<LONG>(r.top, 0), y1 = std::min<LONG>(r.bottom, height_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
      if (edge && outline) {
        Mark(mask, x, y, kOutline);
      } else if (fill) {
        Mark(mask, x, y, kFill);
      }
    }
  }
  Apply(mask, outline, fill, rop, clip);
}

void PixelRaster::Ellipse(const RECT& r, std::optional<COLORREF> outline,
                          std::optional<COLORREF> fill, int rop, const std::optional<RECT>& clip) {
  std::vector<unsigned char> mask(pixels_.size(), kNone);
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  auto inside = [&](int x, int y) {
    const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
    return u * u + v * v <= 1.0;
  };
  const int x0 = std::max<LONG>(r.left, 0), x1 = std::min<LONG>(r.right, width_);
  const int y0 = std::max<LONG>(r.top, 0), y1 = std::min<LONG>(r.bottom, height_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!inside(x, y)) continue;
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                        !inside(x, y + 1);
      if (edge && outline) {
        Mark(mask, x, y, kOutline);
      } else if (fill) {
        Mark(mask, x, y, kFill);
      }
    }
  }
  Apply(mask, outline, fill, rop, clip);
}

void PixelRaster::Lines(const std::vector<POINT>& points, bool closed,
                        std::optional<COLORREF> outline, std::optional<COLORREF> fill, int rop,
                        const std::optional<RECT>& clip) {
  if (points.size() < 2) return;
  std::vector<unsigned char> mask(pixels_.size(), kNone);
  if (closed && fill) {
    // Even-odd rule at pixel centres.
    for (int y = 0; y < height_; ++y) {
      const double py = y + 0.5;
      for (int x = 0; x < width_; ++x) {
        const double px = x + 0.5;
        bool in = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
          const double xi = points[i].x, yi = points[i].y, xj = points[j].x, yj = points[j].y;
          if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
        }
        if (in) Mark(mask, x, y, kFill);
      }
    }
  }
  if (outline) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) MarkLine(mask, points[i], points[i + 1]);
    if (closed) {
      MarkLine(mask, points.back(), points.front());
    }
  }
  Apply(mask, outline, fill, rop, clip);
}

}  // namespace platform::gdi
