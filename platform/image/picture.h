#pragma once
// The imaging kit: a picture of 32-bit pixels that is decoded from and encoded to memory in a
// format given by its id, drawn stretched into a rectangle of any device context, and changed by
// the pixel transforms below.
//
// Formats (ImageType ids): 1 BMP, 2 GIF, 3 JPEG, 4 PNG, 5 Windows icon, 6 TIFF, 7 TGA, 8 PCX,
// 9 WBMP, 11 JPEG 2000 (JP2 file), 12 JPEG 2000 codestream (JPC), 13 PGX. Every one is read and
// written. 10 (Windows metafile) and any other id fail with an error text.
//
// Safety: a picture holds at most kMaxPixels pixels. A file that declares more, a resample to
// more, and truncated or corrupt data all fail with an error text (LastError) and never allocate
// for what the file merely claims.
//
// Every operation returns true on success. A failed operation leaves the picture as it was and
// sets LastError; a successful one clears it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::image {

// Format ids.
enum ImageType : int {
  kImageUnknown = 0,
  kImageBmp = 1,
  kImageGif = 2,
  kImageJpeg = 3,
  kImagePng = 4,
  kImageIco = 5,
  kImageTiff = 6,
  kImageTga = 7,
  kImagePcx = 8,
  kImageWbmp = 9,
  kImageWmf = 10,
  kImageJp2 = 11,
  kImageJpc = 12,
  kImagePgx = 13,
};

// The most pixels a picture may have (100 megapixels).
constexpr std::int64_t kMaxPixels = 100'000'000;

struct EncodeOptions {
  int jpegQuality = 90;  // 1..100
};

// A pixel: 0xAARRGGBB (alpha 255 is opaque).
using Pixel = std::uint32_t;
constexpr Pixel MakePixel(int r, int g, int b, int a = 255) {
  return (static_cast<Pixel>(a) << 24) | (static_cast<Pixel>(r) << 16) |
         (static_cast<Pixel>(g) << 8) | static_cast<Pixel>(b);
}
constexpr int RedOf(Pixel p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int GreenOf(Pixel p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int BlueOf(Pixel p) { return static_cast<int>(p & 0xFF); }
constexpr int AlphaOf(Pixel p) { return static_cast<int>(p >> 24); }

class Picture {
 public:
  Picture() = default;  // empty: no pixels, IsValid() false

  // A picture of width x height pixels, all of the given pixel.
  bool Create(int width, int height, Pixel fill = MakePixel(255, 255, 255));
  // Takes pixels (rows top first, width * height of them).
  bool Assign(int width, int height, std::vector<Pixel> pixels);

  bool IsValid() const { return width_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Pixel At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  void Set(int x, int y, Pixel p) { pixels_[static_cast<std::size_t>(y) * width_ + x] = p; }
  const std::vector<Pixel>& Pixels() const { return pixels_; }
  const std::string& LastError() const { return error_; }

  // Replaces the picture by the one the bytes hold in format `type`. On failure the picture is
  // left as it was.
  bool Decode(std::span<const std::uint8_t> data, int type);
  // The picture in format `type` (appended to nothing: out is replaced).
  bool Encode(int type, std::vector<std::uint8_t>& out, const EncodeOptions& options = {});

  // Stretches the picture into a rectangle in hdc's logical units (device pixels in MM_TEXT);
  // see StretchBits (platform/gdi/bitmap_bits.h) for orientation, clipping and alpha. Keeping
  // the aspect ratio is the caller's arithmetic.
  bool Draw(HDC hdc, const RECT& rect);

  // Transforms.
  // Resamples to width x height. mode 0: nearest pixel; mode 1 (and any other): bilinear when
  // enlarging, averaging every covered source pixel when reducing.
  bool Resample(int width, int height, int mode = 1);
  bool Mirror();       // left to right
  bool Flip();         // top to bottom
  bool RotateRight();  // 90 degrees clockwise
  bool Rotate180();
  bool RotateLeft();   // 90 degrees counterclockwise
  bool Negative();     // every colour channel c becomes 255 - c
  // c becomes 255 * (c / 255) ^ (1 / factor): factors above 1 lighten. factor <= 0 fails.
  bool Gamma(double factor);
  // Adds to each pixel one random value in [-level / 2, level / 2] (the same for its three
  // channels); the sequence is fixed, so the same picture gets the same noise. level 0..255.
  bool Noise(int level);
  // c becomes (c - 128) * (100 + contrast) / 100 + 128 + brightness, rounded and kept in 0..255.
  // brightness -255..255, contrast -100..100; others fail.
  bool Light(int brightness, int contrast);
  // Gives each pixel the hue and saturation (0..255 each for the full circle and full
  // saturation) keeping its lightness (HSL), then mixes: result = blend * coloured +
  // (1 - blend) * original. blend 0..1.
  bool Colorize(int hue, int saturation, double blend);
  // Adds r, g and b (-255..255 each) to the channels, kept in 0..255.
  bool ShiftRGB(int r, int g, int b);
  // Every pixel becomes its grey (299 R + 587 G + 114 B) / 1000, rounded.
  bool GrayScale();
  // Black and white by the grey of each pixel: method 0 Floyd-Steinberg, 1 ordered 4 x 4 Bayer,
  // 2 Burkes, 3 Stucki, 4 Jarvis-Judice-Ninke, 5 Sierra, 6 Stevenson-Arce, 7 ordered 8 x 8 Bayer.
  bool Dither(int method);
  // White where the grey is above level (0..255), else black.
  bool Threshold(int level);

 private:
  bool Fail(std::string text);
  bool Succeed();
  bool Ready();  // fails on an empty picture

  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
  std::string error_;
};

// The name of a format id ("BMP", "JPEG", ...; "" for an unknown id).
const char* FormatName(int type);

}  // namespace platform::image
