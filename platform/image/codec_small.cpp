// The small formats written by our own code: TGA, PCX, WBMP and PGX.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "platform/image/codecs.h"

namespace platform::image::detail {
namespace {

// Converts four simple picture formats between byte buffers and a Raster, with a decoder and an
// encoder for each. The decoders parse the header, refuse bad sizes through SizeProblem, compare
// the bytes at hand with what the pixels need, and only then call Allocate and fill the raster.
// The encoders build the header in the output vector and append pixel data from the top row down.
// Nothing is shared between calls: read positions and run state live in local variables, and a
// failure is an error text plus false.
constexpr const char* kShort = "the pixel data is cut short";

// Stretches 0..31 to 0..255, rounding to nearest: 16 gives (4080 + 15) / 31 = 132, and 31 gives
// exactly 255.
int Scale5(unsigned v) { return static_cast<int>((v * 255 + 15) / 31); }

}  // namespace

// ---- TGA ----

namespace {

// A TGA pixel value of `bytes` bytes (little-endian) as a pixel.
Pixel TgaPixel(const std::uint8_t* p, int depth, bool grey, bool alphaBit) {
  // A 16-bit grey pixel is a grey byte followed by an alpha byte, not a 16-bit grey level.
  if (grey) return depth == 16 ? MakePixel(p[0], p[0], p[0], p[1]) : MakePixel(p[0], p[0], p[0]);
  switch (depth) {
    case 15:
    case 16: {
      const unsigned v = Le16(p);
      // The top bit counts as alpha only when the caller says the file declares alpha bits;
      // otherwise the pixel is opaque whatever that bit holds.
      const int a = depth == 16 && alphaBit ? ((v & 0x8000) ? 255 : 0) : 255;
      return MakePixel(Scale5((v >> 10) & 31), Scale5((v >> 5) & 31), Scale5(v & 31), a);
    }
    case 24: return MakePixel(p[2], p[1], p[0]);
    default: return MakePixel(p[2], p[1], p[0], p[3]);
  }
}

}  // namespace

bool DecodeTga(Bytes in, Raster& out, std::string& error) {
  if (in.size() < 18) return (error = "the header is cut short", false);
  const std::uint8_t* h = in.data();
  const int idLength = h[0], mapType = h[1], type = h[2];
  const unsigned mapFirst = Le16(h + 3), mapLength = Le16(h + 5);
  const int mapDepth = h[7];
  const int width = static_cast<int>(Le16(h + 12)), height = static_cast<int>(Le16(h + 14));
  const int depth = h[16], descriptor = h[17];
  const bool rle = type >= 9;
  // Run-length types are the plain types plus 8, so type 10 becomes base 2 (true colour) with rle
  // set, and later code tests only base.
  const int base = rle ? type - 8 : type;
  if (mapType > 1 || (base != 1 && base != 2 && base != 3) || (type > 3 && type < 9) || type > 11)
    return (error = "not a TGA file or an unsupported TGA type", false);
  if (base == 1 && (mapType != 1 || (depth != 8 && depth != 16)))
    return (error = "a colour-mapped TGA needs a colour map and 8 or 16 bits", false);
  if (base == 2 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
    return (error = "unsupported TGA depth " + std::to_string(depth), false);
  if (base == 3 && depth != 8 && depth != 16)
    return (error = "unsupported grey TGA depth " + std::to_string(depth), false);
  std::size_t cursor = 18 + static_cast<std::size_t>(idLength);
  std::vector<Pixel> map;
  if (mapType == 1) {
    if (mapDepth != 15 && mapDepth != 16 && mapDepth != 24 && mapDepth != 32)
      return (error = "unsupported TGA colour map depth", false);
    // Whole bytes per map entry: 15 and 16 bits both take 2, 24 bits take 3.
    const std::size_t entry = static_cast<std::size_t>(mapDepth + 7) / 8;
    if (in.size() < cursor + entry * mapLength) return (error = "the colour map is cut short", false);
    for (unsigned i = 0; i < mapLength; ++i)
      map.push_back(TgaPixel(in.data() + cursor + entry * i, mapDepth, false, (descriptor & 15) > 0));
    cursor += entry * mapLength;
  }
  const std::string problem = SizeProblem(width, height);
  if (!problem.empty()) return (error = problem, false);
  // Enough data for the pixels (a run packet gives at most 128) before the picture is made.
  const std::size_t bytes = static_cast<std::size_t>(depth + 7) / 8;
  // The identification field may reach past the end of the data; the min makes that zero bytes
  // left instead of a wrapped, huge count.
  const std::size_t left = in.size() - std::min(in.size(), cursor);
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // A packet costs at least 1 + bytes and yields at most 128 pixels. With 10 bytes left at 24
  // bits, 10 / 4 = 2 packets plus one spare allow 384 pixels, and a larger picture is refused.
  if (rle ? left / (1 + bytes) * 128 + 128 < pixels : left / bytes < pixels)
    return (error = kShort, false);
  if (!Allocate(out, width, height, error)) return false;
  const int alphaBits = descriptor & 15;
  auto toPixel = [&](const std::uint8_t* p) -> Pixel {
    if (base == 1) {
      // Stored indexes count from mapFirst: with mapFirst 10 and 4 entries, 10 to 13 are valid and
      // anything else becomes opaque black rather than an error.
      const unsigned index = (depth == 8 ? p[0] : Le16(p));
      if (index < mapFirst || index - mapFirst >= map.size()) return MakePixel(0, 0, 0);
      return map[index - mapFirst];
    }
    return TgaPixel(p, depth, base == 3, alphaBits > 0);
  };
  const std::size_t total = static_cast<std::size_t>(width) * height;
  std::size_t done = 0;
  const bool rightToLeft = descriptor & 0x10, topDown = descriptor & 0x20;
  // Puts the next pixel of the file where the descriptor's origin bits say. In a 4 x 3 bottom-up
  // picture the second pixel (done = 1) is row 0, column 1 of the file and lands at x 1, y 2.
  auto place = [&](Pixel p) {
    const int row = static_cast<int>(done / width), col = static_cast<int>(done % width);
    out.At(rightToLeft ? width - 1 - col : col, topDown ? row : height - 1 - row) = p;
    ++done;
  };
  if (!rle) {
    if ((in.size() - std::min(in.size(), cursor)) / bytes < total) return (error = kShort, false);
    for (std::size_t i = 0; i < total; ++i) place(toPixel(in.data() + cursor + i * bytes));
  } else {
    while (done < total) {
      if (cursor >= in.size()) return (error = kShort, false);
      const int header = in[cursor++];
      // The low 7 bits hold the count less one, so 0x83 repeats a pixel 4 times. Packets may cross
      // row ends, as done counts over the whole picture, but the min stops the last one at the
      // final pixel.
      const std::size_t count = std::min<std::size_t>((header & 0x7F) + 1, total - done);
      if (header & 0x80) {
        if (in.size() - cursor < bytes) return (error = kShort, false);
        const Pixel p = toPixel(in.data() + cursor);
        cursor += bytes;
        for (std::size_t k = 0; k < count; ++k) place(p);
      } else {
        if ((in.size() - cursor) / bytes < count) return (error = kShort, false);
        for (std::size_t k = 0; k < count; ++k) place(toPixel(in.data() + cursor + k * bytes));
        cursor += count * bytes;
      }
    }
  }
  // 32-bit files whose alpha is all zero mean no alpha.
  if (base == 2 && depth == 32) {
    // Without declared alpha bits the fourth byte is ignored too, and the picture becomes opaque.
    bool any = alphaBits > 0 && std::any_of(out.pixels.begin(), out.pixels.end(),
                                            [](Pixel p) { return AlphaOf(p) != 0; });
    if (!any)
      for (Pixel& p : out.pixels) p |= 0xFF000000u;
  }
  return true;
}

bool EncodeTga(const Raster& in, std::vector<std::uint8_t>& out, std::string& error) {
  if (in.width > 65535 || in.height > 65535) return (error = "a TGA is at most 65535 pixels wide and high", false);
  // Alpha is written only when some pixel needs it, which decides between 32 and 24 bits a pixel.
  const bool alpha = !in.Opaque();
  out.assign(18, 0);
  out[2] = 2;
  out[12] = static_cast<std::uint8_t>(in.width & 0xFF);
  out[13] = static_cast<std::uint8_t>(in.width >> 8);
  out[14] = static_cast<std::uint8_t>(in.height & 0xFF);
  out[15] = static_cast<std::uint8_t>(in.height >> 8);
  out[16] = alpha ? 32 : 24;
  out[17] = alpha ? 0x28 : 0x20;  // top row first; 8 alpha bits
  out.reserve(18 + in.pixels.size() * (alpha ? 4 : 3));
  for (Pixel p : in.pixels) {
    out.push_back(static_cast<std::uint8_t>(BlueOf(p)));
    out.push_back(static_cast<std::uint8_t>(GreenOf(p)));
    out.push_back(static_cast<std::uint8_t>(RedOf(p)));
    if (alpha) out.push_back(static_cast<std::uint8_t>(AlphaOf(p)));
  }
  return true;
}

// ---- PCX ----

bool DecodePcx(Bytes in, Raster& out, std::string& error) {
  if (in.size() < 128 || in[0] != 0x0A || in[2] > 1) return (error = "not a PCX file", false);
  const std::uint8_t* h = in.data();
  const int bpp = h[3], planes = h[65];
  // The header stores the first and last column and row, both inclusive: 0 to 639 is 640 wide.
  // Signed 64-bit arithmetic lets a reversed window come out as zero or negative, which
  // SizeProblem then refuses.
  const std::int64_t width = static_cast<std::int64_t>(Le16(h + 8)) - Le16(h + 4) + 1;
  const std::int64_t height = static_cast<std::int64_t>(Le16(h + 10)) - Le16(h + 6) + 1;
  const std::size_t bytesPerLine = Le16(h + 66);
  const bool rgb = bpp == 8 && (planes == 3 || planes == 4);
  const bool indexed8 = bpp == 8 && planes == 1;
  const bool ega = (bpp == 1 && (planes == 1 || planes == 4)) || (bpp == 4 && planes == 1);
  if (!rgb && !indexed8 && !ega)
    return (error = "unsupported PCX layout " + std::to_string(bpp) + " bits x " +
                    std::to_string(planes) + " planes", false);
  const std::string problem = SizeProblem(width, height);
  if (!problem.empty()) return (error = problem, false);
  // Keeps the pixel loop inside its plane: 10 pixels at 1 bit need 10 bits, so a line length of 1
  // byte fails and 2 passes.
  if (bytesPerLine * 8 < static_cast<std::size_t>(width) * bpp)
    return (error = "the PCX line length is too short for its width", false);
  // Two bytes of a run give at most 63: a file far too short is refused before the picture is
  // made.
  const std::size_t needed = bytesPerLine * static_cast<std::size_t>(planes) * static_cast<std::size_t>(height);
  if ((in.size() - 128) / 2 * 63 + 63 < needed) return (error = kShort, false);
  if (!Allocate(out, width, height, error)) return false;

  std::array<Pixel, 256> palette{};
  if (indexed8) {
    // A 256-colour palette follows 0x0C at the end; without one the indexes are greys.
    const std::size_t n = in.size();
    // The palette block is the marker plus 768 bytes; requiring 128 more keeps it from overlapping
    // the header.
    const bool has = n >= 128 + 769 && in[n - 769] == 0x0C;
    for (int i = 0; i < 256; ++i)
      palette[static_cast<std::size_t>(i)] =
          has ? MakePixel(in[n - 768 + 3 * i], in[n - 767 + 3 * i], in[n - 766 + 3 * i])
              : MakePixel(i, i, i);
  } else if (ega) {
    // One-bit, one-plane files are black and white whatever the header palette says.
    const bool mono = bpp == 1 && planes == 1;
    for (int i = 0; i < 16; ++i)
      palette[static_cast<std::size_t>(i)] =
          MakePixel(h[16 + 3 * i], h[17 + 3 * i], h[18 + 3 * i]);
    if (mono) palette[0] = MakePixel(0, 0, 0), palette[1] = MakePixel(255, 255, 255);
  }

  // A row is stored plane after plane, so line holds them back to back and plane p starts at p *
  // bytesPerLine.
  const std::size_t lineBytes = bytesPerLine * static_cast<std::size_t>(planes);
  std::vector<std::uint8_t> line(lineBytes);
  std::size_t cursor = 128;
  const bool compressed = in[2] == 1;
  // Run state lives outside the row loop, so a run may carry on into the next plane or row.
  int runLeft = 0;
  std::uint8_t runValue = 0;
  for (int y = 0; y < out.height; ++y) {
    for (std::size_t i = 0; i < lineBytes; ++i) {
      if (runLeft == 0) {
        if (cursor >= in.size()) return (error = kShort, false);
        std::uint8_t b = in[cursor++];
        // In compressed data a byte with both top bits set is a count in its low 6 bits, followed
        // by the value: 0xC5 0x07 means five sevens. In uncompressed data such a byte is an
        // ordinary value.
        if (compressed && (b & 0xC0) == 0xC0) {
          runLeft = b & 0x3F;
          if (cursor >= in.size()) return (error = kShort, false);
          runValue = in[cursor++];
          // Nothing was produced, so the same position is tried again. At i = 0 the unsigned index
          // wraps and the loop's increment brings it back to 0.
          if (runLeft == 0) {  // an empty run
            --i;
            continue;
          }
        } else {
          runLeft = 1;
          runValue = b;
        }
      }
      line[i] = runValue;
      --runLeft;
    }
    Pixel* dest = &out.pixels[static_cast<std::size_t>(y) * out.width];
    for (int x = 0; x < out.width; ++x) {
      if (rgb) {
        dest[x] = MakePixel(line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x],
                            planes == 4 ? line[3 * bytesPerLine + x] : 255);
      } else if (indexed8) {
        dest[x] = palette[line[x]];
      } else if (bpp == 4) {
        // The left pixel of each pair sits in the high four bits.
        dest[x] = palette[(line[x / 2] >> (x % 2 ? 0 : 4)) & 15];
      } else {
        // Plane p supplies bit p of the index, leftmost pixel in the top bit of its byte: bits set
        // in planes 0 and 2 give palette entry 5.
        int index = 0;
        for (int p = 0; p < planes; ++p)
          index |= ((line[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
        dest[x] = palette[static_cast<std::size_t>(index)];
      }
    }
  }
  return true;
}

bool EncodePcx(const Raster& in, std::vector<std::uint8_t>& out, std::string& error) {
  if (in.width > 65535 || in.height > 65535) return (error = "a PCX is at most 65535 pixels wide and high", false);
  // Rounds the line length up to an even number: 5 pixels take 6 bytes, 4 take 4.
  const std::size_t bytesPerLine = (static_cast<std::size_t>(in.width) + 1) & ~std::size_t{1};
  out.assign(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = 8;
  // Stores the last column, not the width: 640 becomes 639, written as 0x7F 0x02. The first column
  // and row stay 0 from the assign.
  out[8] = static_cast<std::uint8_t>((in.width - 1) & 0xFF);
  out[9] = static_cast<std::uint8_t>((in.width - 1) >> 8);
  out[10] = static_cast<std::uint8_t>((in.height - 1) & 0xFF);
  out[11] = static_cast<std::uint8_t>((in.height - 1) >> 8);
  out[12] = 96;
  out[14] = 96;
  out[65] = 3;
  out[66] = static_cast<std::uint8_t>(bytesPerLine & 0xFF);
  out[67] = static_cast<std::uint8_t>(bytesPerLine >> 8);
  out[68] = 1;
  // Only the first width bytes are ever rewritten, so a padding byte stays 0 on every row.
  std::vector<std::uint8_t> plane(bytesPerLine);
  for (int y = 0; y < in.height; ++y) {
    for (int p = 0; p < 3; ++p) {
      for (int x = 0; x < in.width; ++x) {
        const Pixel px = in.At(x, y);
        plane[static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(p == 0 ? RedOf(px) : p == 1 ? GreenOf(px) : BlueOf(px));
      }
      // Runs start afresh for each plane and stop at 63, the most six bits can hold.
      for (std::size_t i = 0; i < bytesPerLine;) {
        std::size_t run = 1;
        while (i + run < bytesPerLine && run < 63 && plane[i + run] == plane[i]) ++run;
        // A lone byte of 0xC0 or more would read back as a count, so it goes out as a run of one:
        // 0xC8 becomes 0xC1 0xC8. Smaller lone bytes need no prefix.
        if (run > 1 || (plane[i] & 0xC0) == 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | run));
        out.push_back(plane[i]);
        i += run;
      }
    }
  }
  return true;
}

// ---- WBMP ----

namespace {

// A multi-byte integer: 7 bits a byte, high bit set on every byte but the last.
bool ReadMultiByte(Bytes in, std::size_t& cursor, std::int64_t& value) {
  value = 0;
  // Five bytes carry 35 bits, so value cannot overflow; a number still unfinished after them is
  // refused. Example: 0x82 0x2C gives 2 * 128 + 44 = 300.
  for (int i = 0; i < 5; ++i) {
    if (cursor >= in.size()) return false;
    const std::uint8_t b = in[cursor++];
    value = (value << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

// Splits v into 7-bit digits from the low end, then writes them in reverse: 300 gives 0x2C and
// 0x02, stored as 0x82 0x2C. Five digits cover 32 bits, and the do loop makes zero one byte.
void PutMultiByte(std::vector<std::uint8_t>& out, std::uint32_t v) {
  std::uint8_t digits[5];
  int n = 0;
  do {
    digits[n++] = static_cast<std::uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  while (n-- > 0) out.push_back(static_cast<std::uint8_t>(digits[n] | (n > 0 ? 0x80 : 0)));
}

}  // namespace

bool DecodeWbmp(Bytes in, Raster& out, std::string& error) {
  std::size_t cursor = 0;
  std::int64_t type = 0, width = 0, height = 0;
  // Bits 5 and 6 of the second header byte may be set; any other bit there refuses the file.
  if (!ReadMultiByte(in, cursor, type) || type != 0 || cursor >= in.size() || (in[cursor] & 0x9F) != 0)
    return (error = "not a type 0 WBMP file", false);
  ++cursor;
  if (!ReadMultiByte(in, cursor, width) || !ReadMultiByte(in, cursor, height))
    return (error = "the header is cut short", false);
  const std::string problem = SizeProblem(width, height);
  if (!problem.empty()) return (error = problem, false);
  const std::size_t stride = (static_cast<std::size_t>(width) + 7) / 8;
  // Dividing instead of multiplying avoids overflow, and stride is at least 1 because SizeProblem
  // has already refused an empty width.
  if ((in.size() - cursor) / stride < static_cast<std::size_t>(height)) return (error = kShort, false);
  if (!Allocate(out, width, height, error)) return false;
  for (int y = 0; y < out.height; ++y) {
    const std::uint8_t* line = in.data() + cursor + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < out.width; ++x) {
      // The leftmost pixel is the top bit of its byte, and a set bit is white.
      const int v = ((line[x / 8] >> (7 - x % 8)) & 1) ? 255 : 0;
      out.At(x, y) = MakePixel(v, v, v);
    }
  }
  return true;
}

bool EncodeWbmp(const Raster& in, std::vector<std::uint8_t>& out, std::string&) {
  out.clear();
  out.push_back(0);
  out.push_back(0);
  PutMultiByte(out, static_cast<std::uint32_t>(in.width));
  PutMultiByte(out, static_cast<std::uint32_t>(in.height));
  const std::size_t stride = (static_cast<std::size_t>(in.width) + 7) / 8;
  for (int y = 0; y < in.height; ++y) {
    const std::size_t begin = out.size();
    // The new row starts as zeros (black), so only light pixels need a bit set and the padding
    // bits stay 0.
    out.resize(begin + stride, 0);
    for (int x = 0; x < in.width; ++x)
      if (Grey(in.At(x, y)) >= 128) out[begin + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
  return true;
}

// ---- PGX ----

bool DecodePgx(Bytes in, Raster& out, std::string& error) {
  // "PG", blanks, "ML" or "LM", blanks and an optional sign, depth, width, height, one blank.
  std::size_t c = 0;
  auto blanks = [&] {
    while (c < in.size() && (in[c] == ' ' || in[c] == '\t')) ++c;
  };
  // Reads a decimal number after optional blanks. The limit is tested before each further digit,
  // so v stays far below overflow, and the product of two accepted numbers still fits 64 bits.
  auto number = [&](std::int64_t& v) {
    blanks();
    if (c >= in.size() || !std::isdigit(in[c])) return false;
    v = 0;
    while (c < in.size() && std::isdigit(in[c]) && v < 1'000'000'000) v = v * 10 + (in[c++] - '0');
    return v < 1'000'000'000;
  };
  if (in.size() < 4 || in[0] != 'P' || in[1] != 'G') return (error = "not a PGX file", false);
  c = 2;
  blanks();
  if (c + 2 > in.size()) return (error = "the header is cut short", false);
  bool bigEndian;
  if (in[c] == 'M' && in[c + 1] == 'L') bigEndian = true;
  else if (in[c] == 'L' && in[c + 1] == 'M') bigEndian = false;
  else return (error = "the byte order must be ML or LM", false);
  c += 2;
  blanks();
  bool sign = false;
  if (c < in.size() && (in[c] == '+' || in[c] == '-')) sign = in[c++] == '-';
  std::int64_t depth = 0, width = 0, height = 0;
  if (!number(depth) || !number(width) || !number(height))
    return (error = "the header is cut short", false);
  // Exactly one white-space byte ends the header. Skipping more could swallow samples whose value
  // happens to equal a blank.
  if (c >= in.size() || !std::isspace(in[c])) return (error = "the header is cut short", false);
  ++c;
  if (depth < 1 || depth > 32) return (error = "unsupported PGX depth " + std::to_string(depth), false);
  const std::string problem = SizeProblem(width, height);
  if (!problem.empty()) return (error = problem, false);
  const std::size_t bytes = depth <= 8 ? 1 : depth <= 16 ? 2 : 4;
  const std::size_t total = static_cast<std::size_t>(width * height);
  if ((in.size() - c) / bytes < total) return (error = kShort, false);
  if (!Allocate(out, width, height, error)) return false;
  // The largest sample value; the depth check above keeps it from being zero, as it is a divisor
  // below, and 64 bits leave room for the shift by 32.
  const std::uint64_t top = (std::uint64_t{1} << depth) - 1;
  for (std::size_t i = 0; i < total; ++i) {
    const std::uint8_t* p = in.data() + c + i * bytes;
    std::uint64_t raw = 0;
    // k runs from the most significant byte down: a two-byte ML sample is p[0] << 8 | p[1], an LM
    // one p[1] << 8 | p[0].
    for (std::size_t k = 0; k < bytes; ++k)
      raw |= static_cast<std::uint64_t>(p[bigEndian ? k : bytes - 1 - k]) << (8 * (bytes - 1 - k));
    // Clears bits above the depth, such as the sign extension of a negative sample.
    raw &= top;
    if (sign) raw ^= std::uint64_t{1} << (depth - 1);  // two's complement to offset binary
    // Scales to 0..255 with rounding: at depth 12, 2048 gives (522240 + 2047) / 4095 = 128.
    const int v = static_cast<int>((raw * 255 + top / 2) / top);
    out.pixels[i] = MakePixel(v, v, v);
  }
  return true;
}

bool EncodePgx(const Raster& in, std::vector<std::uint8_t>& out, std::string&) {
  // Unsigned 8-bit samples take one byte each, so the byte order has no effect on them; the
  // newline is the single blank that DecodePgx skips.
  const std::string header =
      "PG ML + 8 " + std::to_string(in.width) + " " + std::to_string(in.height) + "\n";
  out.assign(header.begin(), header.end());
  out.reserve(out.size() + in.pixels.size());
  for (Pixel p : in.pixels) out.push_back(static_cast<std::uint8_t>(Grey(p)));
  return true;
}

}  // namespace platform::image::detail
