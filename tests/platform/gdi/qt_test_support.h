#pragma once
// Helpers for the tests of the Qt-backed contexts: ink bounding boxes and pixel counts.
#include <algorithm>
#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"

namespace qt_test {

// The smallest rectangle (right and bottom excluded) holding every pixel that matches; empty
// (all zero) when none does.
inline RECT InkBox(const platform::gdi::ImageDC& dc, const std::function<bool(COLORREF)>& ink) {
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (int y = 0; y < dc.Height(); ++y) {
    for (int x = 0; x < dc.Width(); ++x) {
      if (!ink(dc.Pixel(x, y))) continue;
      if (!any) {
        box = RECT{x, y, x + 1, y + 1};
        any = true;
      } else {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
  }
  return box;
}

inline bool Dark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 384; }
inline bool NotWhite(COLORREF c) { return c != RGB(255, 255, 255); }

inline int Count(const platform::gdi::ImageDC& dc, const RECT& area,
                 const std::function<bool(COLORREF)>& match) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (match(dc.Pixel(x, y))) ++n;
  return n;
}

}  // namespace qt_test
