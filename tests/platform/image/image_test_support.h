#pragma once
// Pictures and byte helpers for the imaging kit's tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/picture.h"

namespace image_test {

using platform::image::MakePixel;
using platform::image::Picture;
using platform::image::Pixel;
using Bytes = std::vector<std::uint8_t>;

// A picture from pixels, rows top first.
inline Picture Make(int width, int height, std::vector<Pixel> pixels) {
  Picture p;
  p.Assign(width, height, std::move(pixels));
  return p;
}

// width x height of distinct opaque colours (odd sizes exercise row padding).
inline Picture Colours(int width, int height) {
  std::vector<Pixel> px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      px.push_back(MakePixel((x * 53 + y * 17) % 256, (x * 29 + y * 71 + 40) % 256, (x * 7 + y * 131 + 90) % 256));
  return Make(width, height, px);
}

// A smooth gradient, which lossy coding keeps close.
inline Picture Gradient(int width, int height) {
  std::vector<Pixel> px;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      px.push_back(MakePixel(x * 255 / (width - 1), y * 255 / (height - 1), 128));
  return Make(width, height, px);
}

inline void Le16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void Le32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
inline void Be32(Bytes& b, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 0xFF);
}
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

}  // namespace image_test
