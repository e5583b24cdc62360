// The imaging kit's decoders on hostile bytes: the first byte picks the format id, the rest is
// the file. A decoded picture is encoded again in the same format (small ones only, to keep the
// run fast) and drawn into a recording context.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/recording_dc.h"
#include "platform/image/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int type = data[0] % 14;
  platform::image::Picture picture;
  if (!picture.Decode({data + 1, size - 1}, type)) {
    if (picture.LastError().empty()) __builtin_trap();  // every failure says why
    return 0;
  }
  if (static_cast<std::int64_t>(picture.Width()) * picture.Height() <= 65536) {
    std::vector<std::uint8_t> again;
    picture.Encode(type, again);
    platform::gdi::RecordingDC dc(96, DT_RASDISPLAY);
    picture.Draw(&dc, RECT{0, 0, 7, 5});
  }
  return 0;
}
