#pragma once
// Inside the imaging kit: one decoder and one encoder per format. A decoder fills a Raster or
// returns false with an error text; it checks the declared size with CheckSize before it
// allocates anything that depends on it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/image/picture.h"

namespace platform::image::detail {

using Bytes = std::span<const std::uint8_t>;

struct Raster {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;
  Pixel& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Pixel At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool Opaque() const;
};

// Error text for a size of no area or beyond kMaxPixels; "" when the size is fine.
std::string SizeProblem(std::int64_t width, std::int64_t height);
// Sizes the raster (pixels opaque black) or sets error.
bool Allocate(Raster& r, std::int64_t width, std::int64_t height, std::string& error);

int Grey(Pixel p);

// Little- and big-endian reads that the caller has bounds-checked.
inline unsigned Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
inline std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutLe16(std::vector<std::uint8_t>& o, unsigned v) {
  o.push_back(v & 0xFF);
  o.push_back((v >> 8) & 0xFF);
}
inline void PutLe32(std::vector<std::uint8_t>& o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back((v >> (8 * i)) & 0xFF);
}

bool DecodeBmp(Bytes in, Raster& out, std::string& error);
bool EncodeBmp(const Raster& in, std::vector<std::uint8_t>& out, std::string& error);
bool DecodeIco(Bytes in, Raster& out, std::string& error);
bool EncodeIco(const Raster& in, std::vector<std::uint8_t>& out, std::string& error);
bool DecodeTga(Bytes in, Raster& out, std::string& error);
bool EncodeTga(const Raster& in, std::vector<std::uint8_t>& out, std::string& error);
bool DecodePcx(Bytes in, Raster& out, std::string& error);
bool EncodePcx(const Raster& in, std::vector<std::uint8_t>& out, std::string& error);
bool DecodeWbmp(Bytes in, Raster& out, std::string& error);
bool EncodeWbmp(const Raster& in, std::vector<std::uint8_t>& out, std::string& error);
bool DecodePgx(Bytes in, Raster& out, std::string& error);
bool EncodePgx(const Raster& in, std::vector<std::uint8_t>& out, std::string& error);
bool DecodePng(Bytes in, Raster& out, std::string& error);
bool EncodePng(const Raster& in, std::vector<std::uint8_t>& out, std::string& error);
bool DecodeJpeg(Bytes in, Raster& out, std::string& error);
bool EncodeJpeg(const Raster& in, int quality, std::vector<std::uint8_t>& out, std::string& error);
bool DecodeGif(Bytes in, Raster& out, std::string& error);
bool EncodeGif(const Raster& in, std::vector<std::uint8_t>& out, std::string& error);
bool DecodeTiff(Bytes in, Raster& out, std::string& error);
bool EncodeTiff(const Raster& in, std::vector<std::uint8_t>& out, std::string& error);
// codestream: JPC (true) or the JP2 file format (false).
bool DecodeJpeg2000(Bytes in, bool codestream, Raster& out, std::string& error);
bool EncodeJpeg2000(const Raster& in, bool codestream, std::vector<std::uint8_t>& out,
                    std::string& error);

}  // namespace platform::image::detail
