#include "platform/image/picture.h"

#include <utility>

#include "platform/gdi/bitmap_bits.h"
#include "platform/image/codecs.h"

namespace platform::image {
namespace detail {

bool Raster::Opaque() const {
  for (Pixel p : pixels)
    if (AlphaOf(p) != 255) return false;
  return true;
}

std::string SizeProblem(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0)
    return "the picture size " + std::to_string(width) + " x " + std::to_string(height) +
           " has no area";
  // Both factors are below 2^32 where callers read them, so the product cannot overflow.
  if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
    return "the picture size " + std::to_string(width) + " x " + std::to_string(height) +
           " is beyond the limit of 100 megapixels";
  return {};
}

bool Allocate(Raster& r, std::int64_t width, std::int64_t height, std::string& error) {
  error = SizeProblem(width, height);
  if (!error.empty()) return false;
  r.width = static_cast<int>(width);
  r.height = static_cast<int>(height);
  r.pixels.assign(static_cast<std::size_t>(width * height), MakePixel(0, 0, 0));
  return true;
}

int Grey(Pixel p) { return (299 * RedOf(p) + 587 * GreenOf(p) + 114 * BlueOf(p) + 500) / 1000; }

}  // namespace detail

using detail::Raster;

const char* FormatName(int type) {
  switch (type) {
    case kImageBmp: return "BMP";
    case kImageGif: return "GIF";
    case kImageJpeg: return "JPEG";
    case kImagePng: return "PNG";
    case kImageIco: return "ICO";
    case kImageTiff: return "TIFF";
    case kImageTga: return "TGA";
    case kImagePcx: return "PCX";
    case kImageWbmp: return "WBMP";
    case kImageWmf: return "WMF";
    case kImageJp2: return "JP2";
    case kImageJpc: return "JPC";
    case kImagePgx: return "PGX";
    default: return "";
  }
}

bool Picture::Fail(std::string text) {
  error_ = std::move(text);
  return false;
}

bool Picture::Succeed() {
  error_.clear();
  return true;
}

bool Picture::Ready() {
  if (IsValid()) return true;
  return Fail("there is no picture");
}

bool Picture::Create(int width, int height, Pixel fill) {
  Raster r;
  std::string error;
  if (!detail::Allocate(r, width, height, error)) return Fail(error);
  std::fill(r.pixels.begin(), r.pixels.end(), fill);
  width_ = width;
  height_ = height;
  pixels_ = std::move(r.pixels);
  return Succeed();
}

bool Picture::Assign(int width, int height, std::vector<Pixel> pixels) {
  const std::string problem = detail::SizeProblem(width, height);
  if (!problem.empty()) return Fail(problem);
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return Fail("the pixel count does not match the size");
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  return Succeed();
}

bool Picture::Decode(std::span<const std::uint8_t> data, int type) {
  Raster r;
  std::string error;
  bool ok = false;
  switch (type) {
    case kImageBmp: ok = detail::DecodeBmp(data, r, error); break;
    case kImageGif: ok = detail::DecodeGif(data, r, error); break;
    case kImageJpeg: ok = detail::DecodeJpeg(data, r, error); break;
    case kImagePng: ok = detail::DecodePng(data, r, error); break;
    case kImageIco: ok = detail::DecodeIco(data, r, error); break;
    case kImageTiff: ok = detail::DecodeTiff(data, r, error); break;
    case kImageTga: ok = detail::DecodeTga(data, r, error); break;
    case kImagePcx: ok = detail::DecodePcx(data, r, error); break;
    case kImageWbmp: ok = detail::DecodeWbmp(data, r, error); break;
    case kImageJp2: ok = detail::DecodeJpeg2000(data, false, r, error); break;
    case kImageJpc: ok = detail::DecodeJpeg2000(data, true, r, error); break;
    case kImagePgx: ok = detail::DecodePgx(data, r, error); break;
    case kImageWmf: return Fail("WMF: Windows metafiles are not supported");
    default: return Fail("unknown image format " + std::to_string(type));
  }
  if (!ok) return Fail(std::string(FormatName(type)) + ": " + (error.empty() ? "cannot decode" : error));
  // Every decoder sizes through Allocate; this guards the invariant the rest relies on.
  if (!detail::SizeProblem(r.width, r.height).empty() ||
      r.pixels.size() != static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height))
    return Fail(std::string(FormatName(type)) + ": cannot decode");
  width_ = r.width;
  height_ = r.height;
  pixels_ = std::move(r.pixels);
  return Succeed();
}

bool Picture::Encode(int type, std::vector<std::uint8_t>& out, const EncodeOptions& options) {
  out.clear();
  if (!Ready()) return false;
  Raster r;
  r.width = width_;
  r.height = height_;
  r.pixels = pixels_;  // the encoders read a raster of their own
  std::string error;
  bool ok = false;
  switch (type) {
    case kImageBmp: ok = detail::EncodeBmp(r, out, error); break;
    case kImageGif: ok = detail::EncodeGif(r, out, error); break;
    case kImageJpeg: ok = detail::EncodeJpeg(r, options.jpegQuality, out, error); break;
    case kImagePng: ok = detail::EncodePng(r, out, error); break;
    case kImageIco: ok = detail::EncodeIco(r, out, error); break;
    case kImageTiff: ok = detail::EncodeTiff(r, out, error); break;
    case kImageTga: ok = detail::EncodeTga(r, out, error); break;
    case kImagePcx: ok = detail::EncodePcx(r, out, error); break;
    case kImageWbmp: ok = detail::EncodeWbmp(r, out, error); break;
    case kImageJp2: ok = detail::EncodeJpeg2000(r, false, out, error); break;
    case kImageJpc: ok = detail::EncodeJpeg2000(r, true, out, error); break;
    case kImagePgx: ok = detail::EncodePgx(r, out, error); break;
    case kImageWmf: return Fail("WMF: Windows metafiles cannot be written");
    default: return Fail("unknown image format " + std::to_string(type));
  }
  if (!ok) {
    out.clear();
    return Fail(std::string(FormatName(type)) + ": " + (error.empty() ? "cannot encode" : error));
  }
  return Succeed();
}

bool Picture::Draw(HDC hdc, const RECT& rect) {
  if (!Ready()) return false;
  if (hdc == nullptr) return Fail("there is no device context");
  const gdi::BitmapBits bits{width_, height_, pixels_.data()};
  if (!StretchBits(hdc, rect.left, rect.top, rect.right, rect.bottom, bits))
    return Fail("the picture cannot be drawn into that rectangle");
  return Succeed();
}

}  // namespace platform::image
