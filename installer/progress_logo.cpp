/*
 * Keeps one current logo, replaced by LoadProgressLogo and painted by DrawProgressLogo when its
 * control asks to be drawn. Both hold LogoMutex while they touch the shared picture. A logo drawn
 * in code is the starting picture and the fallback when no usable file is found.
 */
#include "installer/progress_logo.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/ui/control_messages.h"

namespace installer {

namespace {

using platform::image::MakePixel;
using platform::image::Picture;
using platform::image::Pixel;

constexpr int kLogoItem = 11006;

std::mutex& LogoMutex() {
  static std::mutex mutex;
  return mutex;
}

// Gives a reference to the shared picture, so callers must hold LogoMutex for as long as they use
// it. It starts as a copy of the built-in logo, so drawing works before any load.
Picture& Current() {
  static Picture picture = BuiltInLogo();
  return picture;
}

Picture DrawBuiltIn() {
  constexpr int kWidth = 250, kHeight = 94;
  const Pixel blue = MakePixel(0x1F, 0x4E, 0x8C), white = MakePixel(0xFF, 0xFF, 0xFF),
              black = MakePixel(0x10, 0x10, 0x10), shade = MakePixel(0x16, 0x38, 0x66);
  Picture p;
  p.Create(kWidth, kHeight, blue);
  // The label, with rounded corners and a shadow below it.
  auto inLabel = [](int x, int y, int left, int top, int right, int bottom, int radius) {
    if (x < left || x >= right || y < top || y >= bottom) return false;
    // The point is clamped to the rectangle of the corner centres and its distance to that is
    // compared with the radius. For the label, pixel (20, 12) clamps to (29, 21): 81 + 81 > 81, so
    // the corner is cut. Pixel (20, 40) clamps to (29, 40): 81 fits.
    int cx = std::clamp(x, left + radius, right - 1 - radius);
    int cy = std::clamp(y, top + radius, bottom - 1 - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // The label is tested first, so the shape shifted by 3 shows only along the right and lower
      // edges.
      if (inLabel(x, y, 20, 12, 230, 82, 9)) p.Set(x, y, white);
      else if (inLabel(x, y, 23, 15, 233, 85, 9)) p.Set(x, y, shade);
    }
  // A bar code: widths from a fixed sequence, bars and spaces alternating.
  const std::uint32_t pattern = 0x9E3779B9u;
  int x = 36;
  for (int i = 0; x < 214; ++i) {
    // Two bits give a width from 1 to 3, with the value 3 wrapping to 1. Step 0 reads 1 and draws
    // a bar 2 wide; step 1 reads 3 and leaves a space of 1. A width of at least 1 ensures the loop
    // ends.
    int width = 1 + static_cast<int>((pattern >> ((i * 3) % 30)) & 0x3) % 3;
    bool bar = i % 2 == 0;
    for (int dx = 0; dx < width && x + dx < 214; ++dx)
      for (int y = 24; y < (i % 11 == 0 ? 72 : 66); ++y)
        if (bar) p.Set(x + dx, y, black);
    x += width;
  }
  return p;
}

}  // namespace

const Picture& BuiltInLogo() {
  static const Picture picture = DrawBuiltIn();
  return picture;
}

bool LoadProgressLogo(const std::string& directory) {
  Picture picture;
  std::ifstream in(directory + "/logo.bmp", std::ios::binary);
  std::vector<std::uint8_t> bytes;
  if (in) {
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0);
    // tellg gives -1 on failure, which this test also rejects.
    if (size > 0 && size <= kMaxLogoBytes) {
      bytes.resize(static_cast<std::size_t>(size));
      in.read(reinterpret_cast<char*>(bytes.data()), size);
      if (in.gcount() != size) bytes.clear();
    }
  }
  bool taken = !bytes.empty() && picture.Decode(bytes, platform::image::kImageBmp);
  // Reading and decoding are finished before the lock is taken, so drawing waits only for the
  // assignment.
  std::lock_guard<std::mutex> lock(LogoMutex());
  Current() = taken ? picture : BuiltInLogo();
  return taken;
}

bool DrawProgressLogo(LPARAM drawItem) {
  auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(drawItem);
  // False means the request is not for the logo; true is returned even when there is no room to
  // paint.
  if (!item || item->CtlID != kLogoItem || !item->hDC) return false;
  std::lock_guard<std::mutex> lock(LogoMutex());
  Picture& picture = Current();
  const RECT& area = item->rcItem;
  long width = area.right - area.left, height = area.bottom - area.top;
  if (!picture.IsValid() || width <= 0 || height <= 0) return true;
  // The largest size that fits, never larger than the picture itself.
  long w = picture.Width(), h = picture.Height();
  if (w > width || h > height) {
    // Compares the two aspect ratios by cross multiplying. A 250 by 94 picture in a 125 by 94 area
    // has 23500 > 11750, so the width limits and the height becomes 94 * 125 / 250 = 47. The side
    // that shrinks is computed first, since it needs the old value of the other.
    if (w * height > h * width) {
      h = std::max(1L, h * width / w);
      w = width;
    } else {
      w = std::max(1L, w * height / h);
      h = height;
    }
  }
  // Centres the picture: in that example the top margin is (94 - 47) / 2 = 23.
  RECT target{static_cast<LONG>(area.left + (width - w) / 2), static_cast<LONG>(area.top + (height - h) / 2),
              0, 0};
  target.right = static_cast<LONG>(target.left + w);
  target.bottom = static_cast<LONG>(target.top + h);
  picture.Draw(item->hDC, target);
  return true;
}

}  // namespace installer
