#include "platform/gdi/bitmap_bits.h"

#include "platform/gdi/device_context.h"
#include "platform/gdi/recording_dc.h"

namespace platform::gdi {

bool DeviceContext::StretchBits(const RECT& rect, const BitmapBits& bits) {
  if (bits.width <= 0 || bits.height <= 0 || bits.pixels == nullptr) return false;
  const POINT a = ToDevice(POINT{rect.left, rect.top});
  const POINT b = ToDevice(POINT{rect.right, rect.bottom});
  if (a.x == b.x || a.y == b.y) return false;
  PaintBits(rect, bits);
  return true;
}

void DeviceContext::PaintBits(const RECT&, const BitmapBits&) {}

void RecordingDC::PaintBits(const RECT& rect, const BitmapBits& bits) {
  Primitive& p = Record(PrimitiveKind::kBits);
  p.rect = rect;
  p.bitsSize = SIZE{bits.width, bits.height};
  p.bits.assign(bits.pixels,
                bits.pixels + static_cast<std::size_t>(bits.width) * static_cast<std::size_t>(bits.height));
}

}  // namespace platform::gdi

BOOL StretchBits(HDC hdc, int left, int top, int right, int bottom,
                 const platform::gdi::BitmapBits& bits) {
  if (hdc == nullptr) return FALSE;
  return hdc->StretchBits(RECT{left, top, right, bottom}, bits) ? TRUE : FALSE;
}
