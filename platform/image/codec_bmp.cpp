// BMP and Windows icon files: device-independent bitmaps (core, info, V4 and V5 headers; 1, 4,
// 8, 16, 24 and 32 bits; RLE4, RLE8 and bit fields), icons holding such bitmaps or PNG images.
#include <algorithm>
#include <array>
#include <bit>

#include "platform/image/codecs.h"

namespace platform::image::detail {
namespace {

// Compression codes of the info header. Code 6 differs from 3 by a fourth mask, for alpha; ReadDib
// rejects codes not listed here.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// One colour channel described by a bit mask.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  // The shift brings the lowest mask bit to bit 0, and max is the largest value the channel can
  // hold. Mask 0x7C00 gives shift 10 and max 31. A zero mask leaves max at 0, so Read must return
  // before it divides.
  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  // Scales the raw value to 0..255 with rounding: with max 31, raw 16 gives (4080 + 15) / 31 = 132
  // and raw 31 gives 255. The product is 64 bits wide because a wide mask would overflow 32. A
  // missing channel yields absent, which by default means opaque alpha.
  int Read(std::uint32_t v, int absent = 255) const {
    if (mask == 0) return absent;
    const std::uint32_t raw = (v & mask) >> shift;
    return static_cast<int>((static_cast<std::uint64_t>(raw) * 255 + max / 2) / max);
  }
};

// A bitmap given by its info header. icon: the height counts the colour and mask bitmaps, and
// the AND mask follows the colour bits. pixels: the pixel bits (for an icon, what follows the
// palette; for a file, from the file header's offset).
bool ReadDib(Bytes dib, bool icon, std::int64_t pixelOffset, Raster& out, std::string& error) {
  // 12 bytes is the smallest known header and also covers the size field read next. Once the
  // stated size is checked against the data, the fixed offsets below can be read.
  if (dib.size() < 12) return (error = "the bitmap header is cut short", false);
  const std::uint32_t headerSize = Le32(dib.data());
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
      headerSize != 64 && headerSize != 108 && headerSize != 124)
    return (error = "unknown bitmap header size " + std::to_string(headerSize), false);
  if (dib.size() < headerSize) return (error = "the bitmap header is cut short", false);
  const std::uint8_t* h = dib.data();
  std::int64_t width, height;
  unsigned bpp;
  std::uint32_t compression = kRgb, colours = 0;
  if (headerSize == 12) {
    width = Le16(h + 4);
    // The height is signed in both header forms, since a negative value marks rows stored from the
    // top down.
    height = static_cast<std::int16_t>(Le16(h + 6));
    bpp = Le16(h + 10);
  } else {
    width = static_cast<std::int32_t>(Le32(h + 4));
    height = static_cast<std::int32_t>(Le32(h + 8));
    bpp = Le16(h + 14);
    compression = Le32(h + 16);
    colours = Le32(h + 32);
  }
  const bool topDown = height < 0;
  // The height is held in 64 bits, so even -2^31 can be negated without overflow.
  if (topDown) height = -height;
  // Halving comes before the size check, so the limits apply to the visible picture: a header
  // height of 64 means a 32-row icon.
  if (icon) height /= 2;
  const std::string problem = SizeProblem(width, height);
  if (!problem.empty()) return (error = problem, false);
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    return (error = "unsupported bit depth " + std::to_string(bpp), false);
  if (compression == kRle8 && bpp != 8) return (error = "RLE8 needs 8 bits per pixel", false);
  if (compression == kRle4 && bpp != 4) return (error = "RLE4 needs 4 bits per pixel", false);
  if ((compression == kBitFields || compression == kAlphaBitFields) && bpp != 16 && bpp != 32)
    return (error = "bit fields need 16 or 32 bits per pixel", false);
  if (compression != kRgb && compression != kRle8 && compression != kRle4 &&
      compression != kBitFields && compression != kAlphaBitFields)
    return (error = "unsupported compression " + std::to_string(compression), false);
  if (topDown && (compression == kRle4 || compression == kRle8))
    return (error = "a compressed bitmap cannot be top-down", false);

  // Masks: inside V2+ headers, or following a 40-byte header.
  std::size_t cursor = headerSize;
  std::uint32_t masks[4] = {0, 0, 0, 0};
  if (compression == kBitFields || compression == kAlphaBitFields) {
    // These headers contain the masks at offset 40, so the cursor already stands behind them.
    // After a 40-byte header the masks are extra data, and the cursor must move past them to reach
    // the palette or pixels.
    if (headerSize >= 52) {
      for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i) masks[i] = Le32(h + 40 + 4 * i);
    } else {
      const int n = compression == kAlphaBitFields ? 4 : 3;
      if (dib.size() < cursor + 4 * n) return (error = "the colour masks are cut short", false);
      for (int i = 0; i < n; ++i) masks[i] = Le32(h + cursor + 4 * i);
      cursor += 4 * n;
    }
  } else if (bpp == 16) {
    // Without explicit masks, 16-bit pixels have five bits for each colour and the top bit is
    // ignored.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bpp >= 24) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (bpp == 32) masks[3] = 0xFF000000;  // used unless every alpha byte is 0
    // A header with an alpha mask field overrides the default. A zero there means no alpha
    // channel, and every pixel then reads as opaque.
    if (bpp == 32 && headerSize >= 56) masks[3] = Le32(h + 52);
  }
  if (bpp == 16 || bpp == 32) {
    // One or two missing colours are accepted and read as 0; only a bitmap with no colour mask at
    // all is refused.
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0)
      return (error = "the colour masks are empty", false);
  }

  std::array<Pixel, 256> palette{};
  if (bpp <= 8) {
    const std::uint32_t most = 1u << bpp;
    // A count of 0 stands for the full palette, 16 entries at 4 bits. Larger counts are cut to
    // that number, which also keeps the loop inside the 256-entry array.
    std::uint32_t n = colours == 0 ? most : colours;
    if (n > most) n = most;
    // The 12-byte header goes with 3-byte entries; the others have a fourth byte, which is
    // skipped. Both store blue first.
    const std::size_t entry = headerSize == 12 ? 3 : 4;
    if (dib.size() < cursor + n * entry) return (error = "the palette is cut short", false);
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint8_t* e = h + cursor + i * entry;
      palette[i] = MakePixel(e[2], e[1], e[0]);
    }
    cursor += n * entry;
  } else if (colours > 0 && headerSize != 12) {
    // A palette may follow for true-colour bitmaps too; it is not used.
    cursor += std::min<std::size_t>(static_cast<std::size_t>(colours) * 4, dib.size() - cursor);
  }
  // An offset given by the caller wins over the computed cursor, so a gap between palette and
  // pixels is allowed. A negative offset means the pixels follow directly.
  const std::size_t start = pixelOffset >= 0 ? static_cast<std::size_t>(pixelOffset) : cursor;
  if (start > dib.size()) return (error = "the pixel data is missing", false);
  const Bytes bits = dib.subspan(start);

  // Uncompressed bits must all be there before the picture is made.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  const bool rle = compression == kRle4 || compression == kRle8;
  // Dividing the available size avoids the overflow that stride times height could cause. RLE data
  // has no fixed size, so its loop checks bounds as it reads.
  if (!rle && bits.size() / stride < static_cast<std::size_t>(height))
    return (error = "the pixel data is cut short", false);
  if (!Allocate(out, width, height, error)) return false;
  const int w = out.width, hgt = out.height;
  // File row 0 is the bottom row of the picture unless the bitmap is top-down.
  auto rowOf = [&](int fileRow) { return topDown ? fileRow : hgt - 1 - fileRow; };

  if (rle) {
    // Deltas and early line ends skip pixels without writing them; those keep palette entry 0.
    std::fill(out.pixels.begin(), out.pixels.end(), palette[0]);
    std::size_t i = 0;
    int x = 0, row = 0;
    // Pixels beyond the right edge or the last row are dropped, but x still advances, so a run
    // never wraps into the next row.
    auto put = [&](int index) {
      if (x < w && row < hgt) out.At(x, rowOf(row)) = palette[static_cast<std::size_t>(index)];
      ++x;
    };
    bool ended = false;
    while (!ended) {
      if (i + 2 > bits.size()) return (error = "the compressed pixels are cut short", false);
      const int count = bits[i], value = bits[i + 1];
      i += 2;
      if (count > 0) {
        // In RLE4 one byte holds two indices used in turn: count 5 with value 0x12 paints 1, 2, 1,
        // 2, 1. The loop may stop at the edge because the run's two bytes are already consumed.
        for (int k = 0; k < count && x < w; ++k)
          put(compression == kRle8 ? value : (k % 2 == 0 ? value >> 4 : value & 15));
        continue;
      }
      switch (value) {
        case 0: x = 0, ++row; break;
        case 1: ended = true; break;
        case 2:
          if (i + 2 > bits.size()) return (error = "the compressed pixels are cut short", false);
          // A delta moves right and onward in file rows, which is upwards in the picture.
          x += bits[i], row += bits[i + 1];
          i += 2;
          break;
        default: {
          // Literal pixels, padded to an even byte count: 5 pixels take 5 bytes stored as 6 in
          // RLE8, and 3 bytes stored as 4 in RLE4. The loop runs through all of them even past the
          // right edge, and i then advances by the padded size.
          const std::size_t bytes =
              compression == kRle8 ? static_cast<std::size_t>(value) : (value + 1u) / 2;
          const std::size_t padded = (bytes + 1) & ~std::size_t{1};
          if (i + padded > bits.size()) return (error = "the compressed pixels are cut short", false);
          for (int k = 0; k < value; ++k) {
            const int b = bits[i + (compression == kRle8 ? k : k / 2)];
            put(compression == kRle8 ? b : (k % 2 == 0 ? b >> 4 : b & 15));
          }
          i += padded;
        }
      }
      // Once all rows are passed the picture is complete, so a stream that lacks the end marker
      // after its last line end is still accepted.
      if (row >= hgt) ended = true;
    }
    return true;
  }

  // For palette and 24-bit pictures the alpha mask is 0, so an icon of that kind takes its
  // transparency from the AND mask below.
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  bool anyAlpha = false;
  for (int r = 0; r < hgt; ++r) {
    const std::uint8_t* line = bits.data() + static_cast<std::size_t>(r) * stride;
    Pixel* dest = &out.pixels[static_cast<std::size_t>(rowOf(r)) * w];
    for (int x = 0; x < w; ++x) {
      switch (bpp) {
        // The leftmost pixel sits in the highest bit, and in the 4-bit case in the high half of
        // the byte.
        case 1: dest[x] = palette[(line[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: dest[x] = palette[(line[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
        case 8: dest[x] = palette[line[x]]; break;
        case 24: dest[x] = MakePixel(line[3 * x + 2], line[3 * x + 1], line[3 * x]); break;
        default: {
          const std::uint32_t v = bpp == 16 ? Le16(line + 2 * x) : Le32(line + 4 * x);
          const int a = alpha.Read(v);
          // A single non-zero alpha value is enough to trust the channel for the whole picture.
          if (alpha.mask && a != 0) anyAlpha = true;
          dest[x] = MakePixel(red.Read(v, 0), green.Read(v, 0), blue.Read(v, 0), a);
        }
      }
    }
  }
  // An alpha channel of nothing but zeros is no alpha channel.
  const bool useAlpha = alpha.mask != 0 && anyAlpha;
  // These pixels were stored with alpha 0 and would be invisible, so they are made opaque before
  // the icon mask is applied.
  if (alpha.mask != 0 && !useAlpha)
    for (Pixel& p : out.pixels) p |= 0xFF000000u;
  if (icon && !useAlpha) {
    // The AND mask: 1 bits are transparent.
    const std::size_t maskStride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    // The earlier length check proved that all colour rows are present, so this start lies within
    // the data.
    const Bytes mask = bits.subspan(stride * static_cast<std::size_t>(hgt));
    // A missing or short mask is ignored and the icon stays opaque. Otherwise a 1 bit clears only
    // the alpha byte and the colour remains.
    if (mask.size() / maskStride >= static_cast<std::size_t>(hgt)) {
      for (int r = 0; r < hgt; ++r) {
        const std::uint8_t* line = mask.data() + static_cast<std::size_t>(r) * maskStride;
        for (int x = 0; x < w; ++x)
          if ((line[x / 8] >> (7 - x % 8)) & 1) out.At(x, rowOf(r)) &= 0x00FFFFFFu;
      }
    }
  }
  return true;
}

// BITMAPINFOHEADER (40 bytes) or, for pictures with alpha, BITMAPV4HEADER (108 bytes) with
// masks, then bottom-up rows.
void WriteDib(const Raster& in, bool icon, bool withAlpha, std::vector<std::uint8_t>& out) {
  // An icon is always written with 32 bits and the 40-byte header, whatever withAlpha says. The
  // larger header serves only pictures with alpha outside icons, where the masks declare the
  // fourth byte.
  const unsigned bpp = withAlpha || icon ? 32 : 24;
  const std::uint32_t headerSize = withAlpha && !icon ? 108 : 40;
  const std::size_t stride = ((static_cast<std::size_t>(in.width) * bpp + 31) / 32) * 4;
  PutLe32(out, headerSize);
  PutLe32(out, static_cast<std::uint32_t>(in.width));
  // The doubled height counts the AND mask rows, which ReadDib halves again.
  PutLe32(out, static_cast<std::uint32_t>(icon ? in.height * 2 : in.height));
  PutLe16(out, 1);
  PutLe16(out, bpp);
  PutLe32(out, headerSize == 108 ? kBitFields : kRgb);
  PutLe32(out, static_cast<std::uint32_t>(stride * in.height));
  PutLe32(out, 3780);  // 96 dpi
  PutLe32(out, 3780);
  PutLe32(out, 0);
  PutLe32(out, 0);
  if (headerSize == 108) {
    PutLe32(out, 0x00FF0000);
    PutLe32(out, 0x0000FF00);
    PutLe32(out, 0x000000FF);
    PutLe32(out, 0xFF000000);
    PutLe32(out, 0x73524742);  // sRGB
    // The first 40 bytes, 16 of masks and 4 of colour space make 60; these 48 complete the
    // 108-byte header.
    out.resize(out.size() + 48, 0);  // end points and gamma: unused with sRGB
  }
  for (int r = in.height - 1; r >= 0; --r) {
    const std::size_t begin = out.size();
    for (int x = 0; x < in.width; ++x) {
      const Pixel p = in.At(x, r);
      out.push_back(static_cast<std::uint8_t>(BlueOf(p)));
      out.push_back(static_cast<std::uint8_t>(GreenOf(p)));
      out.push_back(static_cast<std::uint8_t>(RedOf(p)));
      if (bpp == 32) out.push_back(static_cast<std::uint8_t>(AlphaOf(p)));
    }
    // Pads the row to the stride; rows of 32-bit pixels already fill it exactly.
    out.resize(begin + stride, 0);
  }
  // The mask marks only pixels with alpha 0; partial transparency lives in the alpha bytes. It
  // matters for a fully transparent icon, whose all-zero alpha ReadDib takes as no alpha: the mask
  // makes it transparent again. Pixel 10 sets 0x20 in the row's byte 1.
  if (icon) {
    const std::size_t maskStride = ((static_cast<std::size_t>(in.width) + 31) / 32) * 4;
    for (int r = in.height - 1; r >= 0; --r) {
      const std::size_t begin = out.size();
      out.resize(begin + maskStride, 0);
      for (int x = 0; x < in.width; ++x)
        if (AlphaOf(in.At(x, r)) == 0) out[begin + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
}

}  // namespace

bool DecodeBmp(Bytes in, Raster& out, std::string& error) {
  if (in.size() < 14 || in[0] != 'B' || in[1] != 'M') return (error = "not a BMP file", false);
  const std::uint32_t offset = Le32(in.data() + 10);
  // The stored offset counts from the start of the file, while ReadDib counts from the info header
  // 14 bytes later. Smaller values would turn negative there and be taken as no offset given.
  if (offset < 14) return (error = "the pixel data offset is wrong", false);
  return ReadDib(in.subspan(14), false, static_cast<std::int64_t>(offset) - 14, out, error);
}

bool EncodeBmp(const Raster& in, std::vector<std::uint8_t>& out, std::string&) {
  const bool alpha = !in.Opaque();
  std::vector<std::uint8_t> dib;
  WriteDib(in, false, alpha, dib);
  // The header size is read back from the bitmap just written. Neither form has a palette, so the
  // pixels start right behind the header, at 54 or 122.
  const std::uint32_t headerSize = Le32(dib.data());
  out.clear();
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, static_cast<std::uint32_t>(14 + dib.size()));
  PutLe32(out, 0);
  PutLe32(out, 14 + headerSize);
  out.insert(out.end(), dib.begin(), dib.end());
  return true;
}

bool DecodeIco(Bytes in, Raster& out, std::string& error) {
  if (in.size() < 6 || Le16(in.data()) != 0 || (Le16(in.data() + 2) != 1 && Le16(in.data() + 2) != 2))
    return (error = "not an icon file", false);
  const unsigned count = Le16(in.data() + 4);
  if (count == 0) return (error = "the icon holds no image", false);
  if (in.size() < 6 + 16 * static_cast<std::size_t>(count))
    return (error = "the icon directory is cut short", false);
  // The largest image, the deepest of equal size.
  int best = -1;
  std::int64_t bestArea = -1;
  unsigned bestDepth = 0;
  for (unsigned i = 0; i < count; ++i) {
    const std::uint8_t* e = in.data() + 6 + 16 * i;
    // Each dimension is one byte, so 0 stands for 256.
    const std::int64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    const unsigned depth = Le16(e + 6);
    if (w * h > bestArea || (w * h == bestArea && depth > bestDepth)) {
      best = static_cast<int>(i);
      bestArea = w * h;
      bestDepth = depth;
    }
  }
  const std::uint8_t* e = in.data() + 6 + 16 * best;
  const std::uint32_t size = Le32(e + 8), offset = Le32(e + 12);
  // Testing the offset first keeps the subtraction from wrapping, and no sum of two file values is
  // formed that could overflow.
  if (offset > in.size() || size > in.size() - offset)
    return (error = "the icon image lies outside the file", false);
  const Bytes image = in.subspan(offset, size);
  // The start of the PNG signature tells the two kinds of image apart; anything else is read as a
  // bitmap without a file header.
  if (image.size() >= 8 && image[0] == 0x89 && image[1] == 'P' && image[2] == 'N' && image[3] == 'G')
    return DecodePng(image, out, error);
  return ReadDib(image, true, -1, out, error);
}

bool EncodeIco(const Raster& in, std::vector<std::uint8_t>& out, std::string& error) {
  // The directory has one byte for each dimension, so a larger picture could not be described.
  if (in.width > 256 || in.height > 256)
    return (error = "an icon is at most 256 x 256 pixels", false);
  std::vector<std::uint8_t> dib;
  WriteDib(in, true, true, dib);
  out.clear();
  PutLe16(out, 0);
  PutLe16(out, 1);
  PutLe16(out, 1);
  out.push_back(static_cast<std::uint8_t>(in.width & 0xFF));  // 256 is written as 0
  out.push_back(static_cast<std::uint8_t>(in.height & 0xFF));
  out.push_back(0);  // no palette
  out.push_back(0);
  PutLe16(out, 1);   // planes
  PutLe16(out, 32);  // bits per pixel
  PutLe32(out, static_cast<std::uint32_t>(dib.size()));
  // The only image follows the 6-byte header and its single 16-byte entry, at offset 22.
  PutLe32(out, 6 + 16);
  out.insert(out.end(), dib.begin(), dib.end());
  return true;
}

}  // namespace platform::image::detail
