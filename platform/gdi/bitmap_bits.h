#pragma once
// Pictures held in memory, drawn stretched into a rectangle of a device context (the calls the
// imaging kit draws with). A picture is 32-bit: rows top first, each pixel 0xAARRGGBB (in memory
// the bytes B, G, R, A).
#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

struct BitmapBits {
  int width = 0;
  int height = 0;
  const std::uint32_t* pixels = nullptr;  // width * height pixels, not owned
};

}  // namespace platform::gdi

// Stretches the whole picture into the logical rectangle from (left, top) to (right, bottom).
// The picture's first row goes to the device edge of top and its first column to the device edge
// of left, so a rectangle that is turned over in device units mirrors or flips the picture.
// Pixels are picked nearest-neighbour; alpha below 255 blends with what is drawn already; the
// clip rectangle holds. FALSE for a null hdc, an empty picture or a rectangle of no area.
BOOL StretchBits(HDC hdc, int left, int top, int right, int bottom,
                 const platform::gdi::BitmapBits& bits);
