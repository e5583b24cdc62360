// Decoding and encoding of every format: hand-built files, round trips, truncated and hostile
// input, and the size cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "platform/image/picture.h"
#include "tests/platform/image/image_test_support.h"

using namespace image_test;
using namespace platform::image;

namespace {

// Alpha is ignored, so callers check it separately. The result is the worst channel, not a sum:
// (10, 20, 30) against (12, 15, 30) gives 5.
int MaxChannelDifference(Pixel a, Pixel b) {
  return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                   std::abs(BlueOf(a) - BlueOf(b))});
}

// The picture is taken by value so that const pictures can be passed while Encode and LastError
// work on a local copy. The check is EXPECT because gtest's fatal ASSERT macros need a void
// function; after a failure the caller still gets whatever is in `out`.
Bytes Encoded(Picture p, int type) {
  Bytes out;
  EXPECT_TRUE(p.Encode(type, out)) << FormatName(type) << ": " << p.LastError();
  return out;
}

// Like Encoded, this records a failure without stopping the test, so callers compare the size
// before they touch pixels.
Picture Decoded(const Bytes& bytes, int type) {
  Picture p;
  EXPECT_TRUE(p.Decode(bytes, type)) << FormatName(type) << ": " << p.LastError();
  return p;
}

// BMP file header and BITMAPINFOHEADER for a bitmap with `paletteSize` entries.
Bytes BmpHeaders(int width, int height, int bpp, int compression, int paletteSize, std::size_t pixelBytes,
                 int extra = 0) {
  // Only the headers are built here. The caller appends, in this order, the `extra` bytes, the
  // palette and the pixel data, in the amounts it declared; otherwise the offset written below
  // points at the wrong byte.
  Bytes b = {'B', 'M'};
  // The pixel data starts after the 14-byte file header, the 40-byte info header, any bit-field
  // masks and four bytes per palette entry. Bmp565 passes 12 extra bytes and gets 66; BmpRle8 has
  // two palette entries and gets 62.
  const std::uint32_t offset = 14 + 40 + extra + 4 * paletteSize;
  Le32(b, static_cast<std::uint32_t>(offset + pixelBytes));
  Le32(b, 0);
  Le32(b, offset);
  Le32(b, 40);
  Le32(b, static_cast<std::uint32_t>(width));
  // A negative height marks a top-down bitmap. The cast keeps its two's complement bits, so -1 is
  // written as FF FF FF FF.
  Le32(b, static_cast<std::uint32_t>(height));
  Le16(b, 1);
  Le16(b, bpp);
  // 0 is uncompressed, 1 is RLE8, 2 is RLE4 and 3 means that colour masks follow the header.
  Le32(b, compression);
  Le32(b, static_cast<std::uint32_t>(pixelBytes));
  Le32(b, 2835);
  Le32(b, 2835);
  Le32(b, paletteSize);
  Le32(b, 0);
  return b;
}

constexpr Pixel kRed = MakePixel(255, 0, 0), kGreen = MakePixel(0, 255, 0),
                kBlue = MakePixel(0, 0, 255), kWhite = MakePixel(255, 255, 255),
                kBlack = MakePixel(0, 0, 0);

Bytes Bmp24() {
  // 2 x 2, bottom row first: blue, white; then red, green. Rows padded to 8 bytes.
  Bytes b = BmpHeaders(2, 2, 24, 0, 0, 16);
  // Pixels are stored blue, green, red, so 255, 0, 0 is blue. Two pixels take 6 bytes, and the two
  // zeros after them pad the row to a multiple of four.
  Append(b, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
  return b;
}

Bytes BmpRle8() {
  // 4 x 2: palette black, (10, 20, 30). Bottom row: a run of four 1s; top row: 0, 1, 0 given
  // absolutely, then a run of one 1.
  Bytes b = BmpHeaders(4, 2, 8, 1, 2, 14);
  // Palette entries are blue, green, red and a reserved byte, so 30, 20, 10, 0 is the colour (10,
  // 20, 30).
  Append(b, {0, 0, 0, 0, 30, 20, 10, 0});
  // The pair 0, 0 ends a row and 0, 1 ends the bitmap. 0, 3 introduces three literal indexes,
  // which a zero pads to an even length. The 14 bytes match the size given to BmpHeaders.
  Append(b, {4, 1, 0, 0, 0, 3, 0, 1, 0, 0, 1, 1, 0, 1});
  return b;
}

Bytes Bmp1TopDown() {
  // 3 x 1 top-down (negative height): white, black, white.
  Bytes b = BmpHeaders(3, -1, 1, 0, 2, 4);
  Append(b, {0, 0, 0, 0, 255, 255, 255, 0});
  // The leftmost pixel is the highest bit: 0xA0 is 1010 0000, so the first three pixels are 1, 0,
  // 1. Three zero bytes pad the row to four.
  Append(b, {0xA0, 0, 0, 0});
  return b;
}

Bytes Bmp565() {
  // 2 x 1 with 5-6-5 bit fields: pure red, pure green.
  Bytes b = BmpHeaders(2, 1, 16, 3, 0, 4, 12);
  // The masks for red, green and blue fill the 12 extra bytes, so they have to come before the
  // pixels. Full red is only 31 and full green 63 in these fields; the expected 255 shows that the
  // decoder scales them up.
  Le32(b, 0xF800);
  Le32(b, 0x07E0);
  Le32(b, 0x001F);
  Append(b, {0x00, 0xF8, 0xE0, 0x07});
  return b;
}

Bytes Ico24WithMask() {
  // One 2 x 2 24-bit image: red, green over blue, white; the AND mask makes the top-left
  // pixel transparent (the mask's rows are bottom first too).
  Bytes dib;
  Le32(dib, 40);
  Le32(dib, 2);
  // An icon's bitmap header counts the colour rows and the mask rows together, so a picture 2
  // pixels high declares 4.
  Le32(dib, 4);
  Le16(dib, 1);
  Le16(dib, 24);
  Le32(dib, 0);
  Le32(dib, 0);
  Le32(dib, 0);
  Le32(dib, 0);
  Le32(dib, 0);
  Le32(dib, 0);
  Append(dib, {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
  // Mask rows are padded to four bytes as well. The second row belongs to the top of the picture,
  // and the high bit of 0x80 is its left pixel.
  Append(dib, {0x00, 0, 0, 0, 0x80, 0, 0, 0});
  Bytes b;
  Le16(b, 0);
  Le16(b, 1);
  Le16(b, 1);
  Append(b, {2, 2, 0, 0});
  Le16(b, 1);
  Le16(b, 24);
  Le32(b, static_cast<std::uint32_t>(dib.size()));
  // The image begins right after the 6-byte directory header and its single 16-byte entry.
  Le32(b, 22);
  Append(b, dib);
  return b;
}

Bytes TgaRle() {
  // 3 x 2, 24-bit run-length coded, bottom row first: a run of three reds, then blue, green,
  // white given raw.
  Bytes b(18, 0);
  // Type 10 is run-length coded true colour. The descriptor at byte 17 stays 0, which puts the
  // first stored row at the bottom.
  b[2] = 10;
  b[12] = 3;
  b[14] = 2;
  b[16] = 24;
  // The high bit of a packet byte marks a run, and the low seven bits hold the count less one.
  // 0x82 is thus a run of three and 0x02 three raw pixels, with colours in blue, green, red order.
  Append(b, {0x82, 0, 0, 255, 0x02, 255, 0, 0, 0, 255, 0, 255, 255, 255});
  return b;
}

Bytes Pcx8() {
  // 3 x 1, 8-bit with the palette at the end: a run of two 5s, a 7, a pad byte.
  Bytes b(128, 0);
  b[0] = 0x0A;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  // The maximum coordinates are inclusive: xmax 2 gives a width of 3, and ymax, left at 0, gives
  // one row.
  b[8] = 2;  // xmax
  b[65] = 1;
  b[66] = 4;  // bytes per line
  // A byte with its top two bits set is a run whose length is in the low six bits, so 0xC2, 5
  // means 5 twice. The last 0 fills the line to its four bytes and must not show up as a pixel.
  Append(b, {0xC2, 5, 7, 0});
  // The byte 0x0C announces the 768-byte palette that ends the file.
  b.push_back(0x0C);
  Bytes palette(768, 0);
  // Entry n starts at byte 3 * n, so index 5 is at 15 and index 7 at 21.
  palette[15] = 50, palette[16] = 60, palette[17] = 70;
  palette[21] = 1, palette[22] = 2, palette[23] = 3;
  Append(b, palette);
  return b;
}

}  // namespace

TEST(ImageDecode, HandBuiltFilesGiveTheirPixels) {
  const Pixel rgb = MakePixel(10, 20, 30);
  // A masked pixel keeps its red and loses only its alpha, and the comparison below includes that
  // hidden colour.
  const Pixel clear = kRed & 0x00FFFFFFu;
  struct Case {
    const char* name;
    int type;
    Bytes bytes;
    int width, height;
    std::vector<Pixel> pixels;
  };
  // Expected pixels run from the top row down, whatever order the file stores them in. The signed
  // PGX samples are shifted by 128, so 0x80, 0x00 and 0x7F become 0, 128 and 255.
  const std::vector<Case> cases = {
      {"BMP 24-bit", kImageBmp, Bmp24(), 2, 2, {kRed, kGreen, kBlue, kWhite}},
      {"BMP RLE8", kImageBmp, BmpRle8(), 4, 2, {kBlack, rgb, kBlack, rgb, rgb, rgb, rgb, rgb}},
      {"BMP 1-bit top-down", kImageBmp, Bmp1TopDown(), 3, 1, {kWhite, kBlack, kWhite}},
      {"BMP 5-6-5", kImageBmp, Bmp565(), 2, 1, {kRed, kGreen}},
      {"ICO with AND mask", kImageIco, Ico24WithMask(), 2, 2, {clear, kGreen, kBlue, kWhite}},
      {"TGA RLE", kImageTga, TgaRle(), 3, 2, {kBlue, kGreen, kWhite, kRed, kRed, kRed}},
      {"PCX 8-bit", kImagePcx, Pcx8(), 3, 1, {MakePixel(50, 60, 70), MakePixel(50, 60, 70), MakePixel(1, 2, 3)}},
      {"WBMP", kImageWbmp, {0, 0, 10, 2, 0xFF, 0xC0, 0x00, 0x00}, 10, 2,
       std::vector<Pixel>(10, kWhite)},
      {"PGX 16-bit big-endian", kImagePgx, [] {
         Bytes b = Text("PG ML + 16 2 1\n");
         Append(b, {0x00, 0x00, 0xFF, 0xFF});
         return b;
       }(), 2, 1, {kBlack, kWhite}},
      {"PGX signed 8-bit", kImagePgx, [] {
         Bytes b = Text("PG LM -8 3 1\n");
         Append(b, {0x80, 0x00, 0x7F});
         return b;
       }(), 3, 1, {kBlack, MakePixel(128, 128, 128), kWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    // A fatal check ends the whole test, not just this case; the pixel comparisons would mean
    // nothing without a decoded picture.
    ASSERT_TRUE(p.Decode(c.bytes, c.type)) << p.LastError();
    ASSERT_EQ(p.Width(), c.width);
    ASSERT_EQ(p.Height(), c.height);
    // The WBMP case lists only its first row, so it cannot go through the whole-picture comparison
    // below.
    if (c.type == kImageWbmp) {
      // The second row is black.
      for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(p.At(x, 0), kWhite);
        EXPECT_EQ(p.At(x, 1), kBlack);
      }
      continue;
    }
    EXPECT_EQ(p.Pixels(), c.pixels);
  }
}

TEST(ImageDecode, WbmpReadsMultiByteSizes) {
  // Sizes are stored seven bits to a byte, and a set high bit says that more follow: 0x81, 0x48 is
  // 1 * 128 + 72 = 200. One row of 200 one-bit pixels then needs 25 bytes.
  Bytes b = {0, 0, 0x81, 0x48, 1};  // 200 x 1
  Append(b, Bytes(25, 0xFF));
  Picture p;
  ASSERT_TRUE(p.Decode(b, kImageWbmp)) << p.LastError();
  EXPECT_EQ(p.Width(), 200);
  EXPECT_EQ(p.Height(), 1);
}

TEST(ImageRoundTrip, EveryWritableFormatReadsBackWhatItWrote) {
  // What a format can preserve decides the comparison: the same pixel, a small average error, the
  // grey value, or that grey cut to black or white.
  enum Kind { kExact, kClose, kGrey, kBlackWhite };
  struct Case {
    int type;
    Kind kind;
  };
  // GIF can be exact here because the 7 x 5 picture has only 35 colours, well within a 256-entry
  // palette.
  const Case cases[] = {{kImageBmp, kExact},  {kImageGif, kExact},  {kImageJpeg, kClose},
                        {kImagePng, kExact},  {kImageIco, kExact},  {kImageTiff, kExact},
                        {kImageTga, kExact},  {kImagePcx, kExact},  {kImageWbmp, kBlackWhite},
                        {kImageJp2, kExact},  {kImageJpc, kExact},  {kImagePgx, kGrey}};
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatName(c.type));
    const Picture original = c.kind == kClose ? Gradient(33, 17) : Colours(7, 5);
    const Picture back = Decoded(Encoded(original, c.type), c.type);
    ASSERT_EQ(back.Width(), original.Width());
    ASSERT_EQ(back.Height(), original.Height());
    long long error = 0;
    for (int y = 0; y < original.Height(); ++y) {
      for (int x = 0; x < original.Width(); ++x) {
        const Pixel a = original.At(x, y), b = back.At(x, y);
        // The source pictures are opaque, so a format must not bring in transparency, whichever
        // comparison follows.
        ASSERT_EQ(AlphaOf(b), 255);
        switch (c.kind) {
          case kExact: ASSERT_EQ(b, a) << x << "," << y; break;
          // Single pixels may stray under lossy coding, so differences are summed and judged once
          // after the loops.
          case kClose: error += MaxChannelDifference(a, b); break;
          case kGrey: {
            // The weights add up to 1000 and the 500 rounds to nearest. Pure red gives (76245 +
            // 500) / 1000 = 76. The writer has to round in the same way, since the result is
            // compared exactly.
            const int g = (299 * RedOf(a) + 587 * GreenOf(a) + 114 * BlueOf(a) + 500) / 1000;
            ASSERT_EQ(b, MakePixel(g, g, g));
            break;
          }
          case kBlackWhite: {
            const int g = (299 * RedOf(a) + 587 * GreenOf(a) + 114 * BlueOf(a) + 500) / 1000;
            // The cut is made on the rounded grey, and 128 itself counts as white. Pure red at 76
            // turns black, pure green at 150 white.
            ASSERT_EQ(b, g >= 128 ? kWhite : kBlack);
            break;
          }
        }
      }
    }
    if (c.kind == kClose) {
      // Integer division drops the fraction, so this passes while the total over 33 * 17 = 561
      // pixels stays below 2244.
      EXPECT_LT(error / (original.Width() * original.Height()), 4);
    }
  }
}

TEST(ImageRoundTrip, AlphaSurvivesInTheFormatsThatCarryIt) {
  // Transparent, half-transparent and opaque pixels.
  Picture original = Colours(5, 3);
  // Only alpha is cleared and the colour bits stay. The next line sets alpha to 0x64, which is 100
  // and so lies below the on-or-off threshold of 128 used further down.
  original.Set(1, 1, original.At(1, 1) & 0x00FFFFFFu);
  original.Set(2, 1, (original.At(2, 1) & 0x00FFFFFFu) | 0x64000000u);
  struct Case {
    int type;
    bool fullAlpha;  // false: on or off only
  };
  const Case cases[] = {{kImageBmp, true}, {kImagePng, true}, {kImageIco, true},
                        {kImageTiff, true}, {kImageTga, true}, {kImageJp2, true},
                        {kImageJpc, true},  {kImageGif, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatName(c.type));
    const Picture back = Decoded(Encoded(original, c.type), c.type);
    ASSERT_EQ(back.Width(), 5);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        const Pixel a = original.At(x, y), b = back.At(x, y);
        // In GIF a pixel is either shown or clear, so both altered pixels are expected back with
        // alpha 0. The other formats must return 0 and 100 unchanged.
        const int wantAlpha = c.fullAlpha ? AlphaOf(a) : (AlphaOf(a) < 128 ? 0 : 255);
        ASSERT_EQ(AlphaOf(b), wantAlpha) << x << "," << y;
        if (wantAlpha == 0) continue;  // the colour of a transparent pixel is not kept everywhere
        // libtiff hands colours over multiplied by alpha, which costs a unit of precision.
        ASSERT_LE(MaxChannelDifference(a, b), c.type == kImageTiff && wantAlpha < 255 ? 2 : 0)
            << x << "," << y;
      }
    }
  }
}

TEST(ImageRoundTrip, ManyColoursAreReducedForGif) {
  const Picture original = Gradient(64, 64);  // 4096 colours
  const Picture back = Decoded(Encoded(original, kImageGif), kImageGif);
  ASSERT_EQ(back.Width(), 64);
  long long error = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) error += MaxChannelDifference(original.At(x, y), back.At(x, y));
  // The 4096 colours have to share at most 256 palette entries, so the test bounds the average
  // error instead of asking for equality. The total must stay below 16 * 4096 = 65536.
  EXPECT_LT(error / (64 * 64), 16);
}

TEST(ImageEncode, OptionsAndLimits) {
  Picture p = Gradient(64, 64);
  Bytes low, high;
  // The same picture is written with the settings 10 and 95. Only the order of the two file sizes
  // is checked, since exact sizes depend on the JPEG library.
  ASSERT_TRUE(p.Encode(kImageJpeg, low, EncodeOptions{10}));
  ASSERT_TRUE(p.Encode(kImageJpeg, high, EncodeOptions{95}));
  EXPECT_LT(low.size(), high.size());

  struct Case {
    Picture picture;
    int type;
    const char* error;
  };
  const Case cases[] = {
      {Colours(257, 2), kImageIco, "ICO: an icon is at most 256 x 256 pixels"},
      {Colours(2, 2), kImageWmf, "WMF: Windows metafiles cannot be written"},
      {Colours(2, 2), 0, "unknown image format 0"},
      {Colours(2, 2), 14, "unknown image format 14"},
      {Picture(), kImagePng, "there is no picture"},
  };
  for (const Case& c : cases) {
    // The cases are const, so a copy is encoded, and its LastError then belongs to this case
    // alone.
    Picture q = c.picture;
    // The buffer starts with content so that the emptiness check proves a refused Encode clears it
    // and leaves no stale bytes behind.
    Bytes out = {1, 2, 3};
    EXPECT_FALSE(q.Encode(c.type, out));
    EXPECT_EQ(q.LastError(), c.error);
    EXPECT_TRUE(out.empty());
  }
}

TEST(ImageDecode, UnknownFormatsAndMetafilesAreRefused) {
  // These bytes are a valid BMP, so the refusals below come from the requested type and not from
  // damaged data.
  const Bytes some = Encoded(Colours(2, 2), kImageBmp);
  struct Case {
    int type;
    const char* error;
  };
  const Case cases[] = {{0, "unknown image format 0"},
                        {-1, "unknown image format -1"},
                        {kImageWmf, "WMF: Windows metafiles are not supported"},
                        {kImagePng, "PNG: "}};  // BMP bytes are not a PNG
  for (const Case& c : cases) {
    Picture p;
    EXPECT_FALSE(p.Decode(some, c.type));
    // rfind with position 0 can match only at the start, which makes this a prefix test. The PNG
    // case needs that, because it fixes only the format name and not the reason after it.
    EXPECT_EQ(p.LastError().rfind(c.error, 0), 0u) << p.LastError();
    EXPECT_FALSE(p.IsValid());
  }
}

// Every format, cut anywhere: an error, never a picture made of what arrived, and the old
// picture stays.
TEST(ImageDecode, TruncatedDataFailsInEveryFormat) {
  const int types[] = {kImageBmp, kImageGif, kImageJpeg, kImagePng, kImageIco, kImageTiff,
                       kImageTga, kImagePcx, kImageWbmp, kImageJp2, kImageJpc, kImagePgx};
  for (int type : types) {
    SCOPED_TRACE(FormatName(type));
    const Bytes whole = Encoded(type == kImageJpeg ? Gradient(33, 17) : Colours(7, 5), type);
    // What follows the pixel data and may go missing without loss: PNG's end chunk, GIF's
    // trailer byte.
    const std::size_t tail = type == kImagePng ? 12 : type == kImageGif ? 1 : 0;
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{5}, whole.size() / 2,
                            whole.size() - tail - 1}) {
      // The picture already holds content, so the checks after the failed Decode can show that
      // neither its size nor its pixels were touched.
      Picture p = Colours(3, 3);
      const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_FALSE(p.Decode(part, type)) << "cut at " << cut << " of " << whole.size();
      EXPECT_EQ(p.LastError().rfind(std::string(FormatName(type)) + ": ", 0), 0u) << p.LastError();
      EXPECT_EQ(p.Width(), 3);
      EXPECT_EQ(p.Pixels(), Colours(3, 3).Pixels());
    }
  }
}

namespace {

// PNG checks each chunk with this CRC, so a hand-made chunk needs a right one or it would be
// refused for the checksum before its size mattered. The register starts as all ones and is
// inverted at the end.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= data[i];
    // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// The Put helpers overwrite bytes in place, whereas Le16, Le32 and Be32 append. They use at(), so
// a wrong position throws instead of writing past the end.
void PutBe16(Bytes& b, std::size_t at, unsigned v) {
  b.at(at) = (v >> 8) & 0xFF;
  b.at(at + 1) = v & 0xFF;
}
void PutBe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = (v >> (24 - 8 * i)) & 0xFF;
}
void PutLe16At(Bytes& b, std::size_t at, unsigned v) {
  b.at(at) = v & 0xFF;
  b.at(at + 1) = (v >> 8) & 0xFF;
}
// Returns the first match, so patterns must be long enough not to occur earlier by chance. When
// nothing matches, the failure is recorded and the result is b.size(), which makes a later at()
// throw.
std::size_t Find(const Bytes& b, const Bytes& what, std::size_t from = 0) {
  auto it = std::search(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), what.begin(), what.end());
  EXPECT_NE(it, b.end());
  return static_cast<std::size_t>(it - b.begin());
}

// Files that declare 65535 x 65535 pixels (over 4 gigapixels; JPEG 65500 x 65500) and hold
// almost nothing.
std::vector<std::pair<int, Bytes>> HugeFiles() {
  std::vector<std::pair<int, Bytes>> files;
  files.emplace_back(kImageBmp, BmpHeaders(65535, 65535, 24, 0, 0, 0));
  files.emplace_back(kImagePgx, Text("PG ML + 8 65535 65535\n"));
  // Each size takes three bytes of seven bits: 3 * 16384 + 127 * 128 + 127 = 65535.
  files.emplace_back(kImageWbmp, Bytes{0, 0, 0x83, 0xFF, 0x7F, 0x83, 0xFF, 0x7F});
  {
    Bytes b(18, 0);
    b[2] = 2;
    b[12] = b[13] = b[14] = b[15] = 0xFF;
    b[16] = 24;
    files.emplace_back(kImageTga, b);
  }
  {
    Bytes b(128, 0);
    b[0] = 0x0A, b[1] = 5, b[2] = 1, b[3] = 8;
    // Inclusive maxima again: 65534 declares 65535 columns, and the next line does the same for
    // the rows.
    PutLe16At(b, 8, 65534);
    PutLe16At(b, 10, 65534);
    b[65] = 3;
    // The line length is as large as the width, so the header is not refused as too short a line
    // before the size is looked at.
    PutLe16At(b, 66, 65535);
    files.emplace_back(kImagePcx, b);
  }
  {
    // An icon whose bitmap declares 65535 x 65535 (131070 with the mask).
    Bytes dib;
    Le32(dib, 40);
    Le32(dib, 65535);
    Le32(dib, 131070);
    Le16(dib, 1);
    Le16(dib, 32);
    Append(dib, Bytes(24, 0));
    Bytes b;
    Le16(b, 0);
    Le16(b, 1);
    Le16(b, 1);
    // A zero width or height in the directory stands for 256, so the huge size appears only in the
    // bitmap header.
    Append(b, {0, 0, 0, 0});
    Le16(b, 1);
    Le16(b, 32);
    Le32(b, static_cast<std::uint32_t>(dib.size()));
    Le32(b, 22);
    Append(b, dib);
    files.emplace_back(kImageIco, b);
  }
  {
    // PNG: signature and an IHDR chunk with a right CRC.
    Bytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes chunk = {'I', 'H', 'D', 'R'};
    Be32(chunk, 65535);
    Be32(chunk, 65535);
    Append(chunk, {8, 6, 0, 0, 0});
    // The length counts the 13 data bytes only, while the CRC written after the chunk also covers
    // the four type letters.
    Be32(b, 13);
    Append(b, chunk);
    Be32(b, Crc32(chunk.data(), chunk.size()));
    // The header is read up to the first data chunk.
    for (const Bytes& more : {Bytes{'I', 'D', 'A', 'T', 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01},
                              Bytes{'I', 'E', 'N', 'D'}}) {
      // Four is taken off for the type letters: the 12-byte IDAT entry declares 8 bytes of data
      // and IEND declares 0.
      Be32(b, static_cast<std::uint32_t>(more.size() - 4));
      Append(b, more);
      Be32(b, Crc32(more.data(), more.size()));
    }
    files.emplace_back(kImagePng, b);
  }
  {
    // Our own small files with their sizes changed.
    Bytes gif = Encoded(Colours(4, 4), kImageGif);
    // GIF states its size twice: for the whole screen, right after the six-byte signature, and
    // again in each image descriptor. Both are raised so that they agree.
    PutLe16At(gif, 6, 65535);
    PutLe16At(gif, 8, 65535);
    // The descriptor starts with 0x2C, then the left and top positions, which are zero here. Width
    // and height follow at 5 and 7.
    const std::size_t image = Find(gif, {0x2C, 0, 0, 0, 0});
    PutLe16At(gif, image + 5, 65535);
    PutLe16At(gif, image + 7, 65535);
    files.emplace_back(kImageGif, gif);

    Bytes jpeg = Encoded(Gradient(16, 16), kImageJpeg);
    // FF C0 opens the baseline frame header. Two length bytes and one precision byte follow, which
    // puts the height at 5 and the width at 7.
    const std::size_t sof = Find(jpeg, {0xFF, 0xC0});
    // libjpeg's own limit is 65500.
    PutBe16(jpeg, sof + 5, 65500);
    PutBe16(jpeg, sof + 7, 65500);
    files.emplace_back(kImageJpeg, jpeg);

    Bytes tiff = Encoded(Colours(4, 4), kImageTiff);
    // Bytes 4 to 7 hold the offset of the first directory. They are put together low byte first,
    // so this relies on the encoder writing little-endian TIFF.
    const std::size_t ifd = tiff[4] | (tiff[5] << 8) | (tiff[6] << 16) | (tiff[7] << 24);
    const unsigned entries = tiff[ifd] | (tiff[ifd + 1] << 8);
    for (unsigned i = 0; i < entries; ++i) {
      // A directory is a two-byte count and then 12-byte entries, each with its value at byte 8.
      const std::size_t e = ifd + 2 + 12 * i;
      const unsigned tag = tiff[e] | (tiff[e + 1] << 8);
      // Tags 256 and 257 are the width and height. Replacing the low two bytes is enough for
      // 16-bit and 32-bit values alike, as the upper bytes of a 4 are already zero.
      if (tag == 256 || tag == 257) PutLe16At(tiff, e + 8, 65535);
    }
    files.emplace_back(kImageTiff, tiff);

    for (int type : {kImageJpc, kImageJp2}) {
      Bytes j = Encoded(Colours(4, 4), type);
      const std::size_t siz = Find(j, {0xFF, 0x51});
      // Offsets count from the marker: width and height at 6 and 10, tile width and height at 22
      // and 26. Raising the tile size too keeps the picture a single tile instead of a vast number
      // of 4 x 4 ones.
      for (std::size_t field : {6u, 10u, 22u, 26u}) PutBe32(j, siz + field, 65535);  // size, tile size
      if (type == kImageJp2) {
        // JP2 repeats the size in a header box, height first, right after the four letters. It is
        // changed as well so that box and codestream agree.
        const std::size_t ihdr = Find(j, Text("ihdr"));
        PutBe32(j, ihdr + 4, 65535);
        PutBe32(j, ihdr + 8, 65535);
      }
      files.emplace_back(type, j);
    }
  }
  return files;
}

}  // namespace

// JPEG 2000 within the pixel limit but with more samples than its decoder may hold: 9000 x 9000
// (81 megapixels) in three components.
TEST(ImageLimits, JpegTwoThousandSamplesAreCappedBeforeDecoding) {
  for (int type : {kImageJpc, kImageJp2}) {
    SCOPED_TRACE(FormatName(type));
    Bytes j = Encoded(Colours(4, 4), type);
    const std::size_t siz = Find(j, {0xFF, 0x51});
    // 9000 * 9000 is 81 million pixels, under the 100 megapixel cap, but three components make 243
    // million samples. Only the separate sample limit can refuse this file.
    for (std::size_t field : {6u, 10u, 22u, 26u}) PutBe32(j, siz + field, 9000);
    if (type == kImageJp2) {
      const std::size_t ihdr = Find(j, Text("ihdr"));
      PutBe32(j, ihdr + 4, 9000);
      PutBe32(j, ihdr + 8, 9000);
    }
    Picture p;
    EXPECT_FALSE(p.Decode(j, type));
    EXPECT_NE(p.LastError().find("samples are beyond the JPEG 2000 limit"), std::string::npos)
        << p.LastError();
  }
}

TEST(ImageLimits, FilesDeclaringGigapixelsAreRefusedBeforeAllocation) {
  for (const auto& [type, bytes] : HugeFiles()) {
    SCOPED_TRACE(FormatName(type));
    Picture p;
    EXPECT_FALSE(p.Decode(bytes, type));
    // The JPEG file declares a smaller size than the others, so its message names that size.
    const char* size = type == kImageJpeg ? "65500 x 65500" : "65535 x 65535";
    EXPECT_NE(p.LastError().find(std::string(size) + " is beyond the limit of 100 megapixels"),
              std::string::npos)
        << p.LastError();
  }
}

TEST(ImageLimits, PicturesAndResamplesBeyondTheCapAreRefused) {
  Picture p;
  // 65535 * 65535 is 4294836225, more than a signed 32-bit integer holds, so the cap has to be
  // checked in wider arithmetic.
  EXPECT_FALSE(p.Create(65535, 65535));
  EXPECT_EQ(p.LastError(), "the picture size 65535 x 65535 is beyond the limit of 100 megapixels");
  ASSERT_TRUE(p.Create(4, 4));
  EXPECT_FALSE(p.Resample(100000, 100000));
  EXPECT_EQ(p.LastError(), "the picture size 100000 x 100000 is beyond the limit of 100 megapixels");
  // One column too many: 10001 * 10000 is 100010000, just above 100 million.
  EXPECT_FALSE(p.Resample(10001, 10000));
  EXPECT_FALSE(p.Resample(0, 4));
  EXPECT_EQ(p.LastError(), "the picture size 0 x 4 has no area");
  EXPECT_FALSE(p.Resample(-5, 4));
  // After four refused resamples the 4 x 4 picture from Create still has its size.
  EXPECT_EQ(p.Width(), 4);
  EXPECT_EQ(p.Height(), 4);
}

namespace {

Bytes TgaHeader(int type, int width, int height, int depth, int descriptor, int mapLength = 0,
                int mapDepth = 0) {
  Bytes b(18, 0);
  // The colour map flag follows from the map length, so the two cannot disagree. The caller
  // appends the map entries first and then the pixels.
  b[1] = mapLength > 0 ? 1 : 0;
  b[2] = static_cast<std::uint8_t>(type);
  PutLe16At(b, 5, static_cast<unsigned>(mapLength));
  b[7] = static_cast<std::uint8_t>(mapDepth);
  PutLe16At(b, 12, static_cast<unsigned>(width));
  PutLe16At(b, 14, static_cast<unsigned>(height));
  b[16] = static_cast<std::uint8_t>(depth);
  // The low four bits give the number of alpha bits, 0x10 stores rows right to left and 0x20 puts
  // the top row first.
  b[17] = static_cast<std::uint8_t>(descriptor);
  return b;
}

Bytes PcxHeader(int width, int bpp, int planes, int bytesPerLine) {
  Bytes b(128, 0);
  b[0] = 0x0A, b[1] = 5, b[2] = 1, b[3] = static_cast<std::uint8_t>(bpp);
  // xmax is inclusive, hence width - 1. ymax stays 0, so these files have a single row.
  PutLe16At(b, 8, static_cast<unsigned>(width - 1));
  b[65] = static_cast<std::uint8_t>(planes);
  PutLe16At(b, 66, static_cast<unsigned>(bytesPerLine));
  return b;
}

// An icon directory over the given images (each: width, height, bytes).
Bytes Icon(const std::vector<std::tuple<int, int, Bytes>>& images) {
  Bytes b;
  Le16(b, 0);
  Le16(b, 1);
  Le16(b, static_cast<unsigned>(images.size()));
  // Image data starts after the 6-byte header and all the 16-byte entries; with two images the
  // first one is at 38.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const auto& [w, h, bytes] : images) {
    // Sizes are single bytes, so 256 is written as 0, the format's own way of saying 256.
    Append(b, {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(h & 0xFF), 0, 0});
    Le16(b, 1);
    Le16(b, 32);
    Le32(b, static_cast<std::uint32_t>(bytes.size()));
    Le32(b, offset);
    offset += static_cast<std::uint32_t>(bytes.size());
  }
  // The images must be appended in the order of the directory, because the offsets above were
  // summed in that order.
  for (const auto& image : images) Append(b, std::get<2>(image));
  return b;
}

// A little-endian TIFF of one strip: IFD entries (tag, type, count, value) then extra data
// (colour map) and the pixel bytes. Offsets: the IFD at 8, extra data after it, pixels last.
Bytes Tiff(int width, int photometric, int bits, const Bytes& pixels, const std::vector<unsigned>& colourMap = {}) {
  struct Entry {
    unsigned tag, type;
    std::uint32_t count, value;
  };
  // This has to match the number of entries pushed below, since both offsets are computed from it
  // before the list exists.
  const int entries = colourMap.empty() ? 9 : 10;
  // The header, the entry count, the entries and the next-directory offset come first: 8 + 2 + 9 *
  // 12 + 4 = 122 without a colour map, 134 with one.
  const std::uint32_t extra = 8 + 2 + 12 * entries + 4;
  const std::uint32_t pixelsAt = extra + static_cast<std::uint32_t>(2 * colourMap.size());
  // TIFF wants its entries in ascending tag order. Type 3 is a 16-bit value and type 4 a 32-bit
  // one; written little-endian, a small value lands in the right bytes either way.
  std::vector<Entry> e = {{256, 3, 1, static_cast<std::uint32_t>(width)}, {257, 3, 1, 1},
                          {258, 3, 1, static_cast<std::uint32_t>(bits)}, {259, 3, 1, 1},
                          {262, 3, 1, static_cast<std::uint32_t>(photometric)}, {273, 4, 1, pixelsAt},
                          {277, 3, 1, 1}, {278, 3, 1, 1},
                          {279, 4, 1, static_cast<std::uint32_t>(pixels.size())}};
  // The map does not fit in the entry's four value bytes, so the entry holds its offset. Tag 320
  // is the highest and so goes last.
  if (!colourMap.empty()) e.push_back({320, 3, static_cast<std::uint32_t>(colourMap.size()), extra});
  Bytes b = {'I', 'I', 42, 0};
  Le32(b, 8);
  Le16(b, static_cast<unsigned>(e.size()));
  for (const Entry& x : e) {
    Le16(b, x.tag);
    Le16(b, x.type);
    Le32(b, x.count);
    Le32(b, x.value);
  }
  // A zero offset says that no further directory follows.
  Le32(b, 0);
  for (unsigned v : colourMap) Le16(b, v);
  Append(b, pixels);
  return b;
}

}  // namespace

TEST(ImageDecode, LessCommonLayouts) {
  const Pixel clearRed = kRed & 0x00FFFFFFu;
  struct Case {
    const char* name;
    int type;
    Bytes bytes;
    std::vector<Pixel> pixels;  // one row
  };
  std::vector<Case> cases;
  {
    // RLE4: a run of four alternating 1 and 2, then the end.
    Bytes b = BmpHeaders(4, 1, 4, 2, 3, 4);
    Append(b, {0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0});
    // A run alternates between the two halves of its byte: 4, 0x12 gives the indexes 1, 2, 1, 2.
    Append(b, {4, 0x12, 0, 1});
    cases.push_back({"BMP RLE4", kImageBmp, b, {kRed, kGreen, kRed, kGreen}});
  }
  {
    // 32-bit whose alpha bytes are all 0: no alpha.
    Bytes b = BmpHeaders(2, 1, 32, 0, 0, 8);
    Append(b, {3, 2, 1, 0, 6, 5, 4, 0});
    cases.push_back({"BMP 32-bit without alpha", kImageBmp, b, {MakePixel(1, 2, 3), MakePixel(4, 5, 6)}});
  }
  {
    Bytes b = BmpHeaders(2, 1, 32, 0, 0, 8);
    // This differs from the case before in one byte. A single alpha above 0 makes the whole
    // channel count, so the first pixel's 0 now means transparent.
    Append(b, {3, 2, 1, 0, 6, 5, 4, 128});
    cases.push_back({"BMP 32-bit with alpha", kImageBmp, b, {MakePixel(1, 2, 3, 0), MakePixel(4, 5, 6, 128)}});
  }
  {
    // Colour-mapped, top row first: indexes 1, 0 into (blue, green, red) entries.
    Bytes b = TgaHeader(1, 2, 1, 8, 0x20, 2, 24);
    // The first six bytes are the map, red and then green. The last two are the indexes 1 and 0,
    // so green comes first.
    Append(b, {0, 0, 255, 0, 255, 0, 1, 0});
    cases.push_back({"TGA colour-mapped", kImageTga, b, {kGreen, kRed}});
  }
  {
    // 16-bit with one alpha bit: red without, then red with the bit.
    Bytes b = TgaHeader(2, 2, 1, 16, 0x21);
    // Little-endian 0x7C00 has its five red bits set, and 0xFC00 adds the top bit, which is the
    // alpha.
    Append(b, {0x00, 0x7C, 0x00, 0xFC});
    cases.push_back({"TGA 16-bit alpha bit", kImageTga, b, {clearRed, kRed}});
  }
  {
    // Grey, stored right to left.
    Bytes b = TgaHeader(3, 2, 1, 8, 0x30);
    Append(b, {10, 20});
    cases.push_back({"TGA grey right to left", kImageTga, b, {MakePixel(20, 20, 20), MakePixel(10, 10, 10)}});
  }
  {
    // 1-bit mono, 9 pixels: white, black, ... and the ninth white.
    Bytes b = PcxHeader(9, 1, 1, 2);
    // Both bytes are below 0xC0, so they are literals and not runs. The ninth pixel is the high
    // bit of the second byte.
    Append(b, {0xAA, 0x80});
    std::vector<Pixel> want;
    for (int x = 0; x < 9; ++x) want.push_back(x % 2 == 0 ? kWhite : kBlack);
    cases.push_back({"PCX mono", kImagePcx, b, want});
  }
  {
    // 16 colours in four bit planes, colours from the header palette: pixel 0 has planes 0 and
    // 1 (index 3), pixel 1 plane 2 (index 4).
    Bytes b = PcxHeader(2, 1, 4, 2);
    // The header palette starts at byte 16 with three bytes per entry, so entry 3 is at 16 + 9.
    b[16 + 9] = 10, b[16 + 10] = 20, b[16 + 11] = 30;   // entry 3
    b[16 + 12] = 40, b[16 + 13] = 50, b[16 + 14] = 60;  // entry 4
    // Each plane gives two bytes for the row, and plane p adds 2 to the power p to the index. The
    // left pixel has planes 0 and 1, 1 + 2 = 3; the next has plane 2 only, 4.
    Append(b, {0x80, 0, 0x80, 0, 0x40, 0, 0, 0});
    cases.push_back({"PCX 16 colours", kImagePcx, b, {MakePixel(10, 20, 30), MakePixel(40, 50, 60)}});
  }
  {
    // An icon holding a PNG image, and one whose larger image wins.
    Bytes png = Encoded(Make(2, 1, {kRed, clearRed}), kImagePng);
    cases.push_back({"ICO with PNG", kImageIco, Icon({{2, 1, png}}), {kRed, clearRed}});
    Bytes small = Encoded(Make(1, 1, {kBlue}), kImagePng);
    Bytes large = Encoded(Make(3, 1, {kGreen, kGreen, kBlue}), kImagePng);
    // The larger image is second in the directory, so a decoder that simply took the first entry
    // would fail here.
    cases.push_back({"ICO largest image", kImageIco, Icon({{1, 1, small}, {3, 1, large}}), {kGreen, kGreen, kBlue}});
  }
  // TIFF layouts other than the ones we write: 8-bit grey, 1-bit with a colour map.
  cases.push_back({"TIFF grey", kImageTiff, Tiff(2, 1, 8, {0, 200}), {kBlack, MakePixel(200, 200, 200)}});
  // A colour map lists all reds, then all greens, then all blues, so entry 0 is red and entry 1
  // green. The bits of 0x40 begin 0, 1, which picks them in that order.
  cases.push_back({"TIFF palette", kImageTiff,
                   Tiff(2, 3, 1, {0x40}, {0xFFFF, 0, 0, 0xFFFF, 0, 0}), {kRed, kGreen}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    ASSERT_TRUE(p.Decode(c.bytes, c.type)) << p.LastError();
    ASSERT_EQ(p.Height(), 1);
    EXPECT_EQ(p.Pixels(), c.pixels);
  }
}

TEST(ImageDecode, InterlacedGifRowsLandInTheirPasses) {
  // Our file with the interlace flag set: its five stored rows are then rows 0, 4, 2, 1, 3.
  std::vector<Pixel> px;
  const Pixel rows[5] = {kRed, kGreen, kBlue, kWhite, kBlack};
  for (Pixel r : rows) px.insert(px.end(), 2, r);
  Bytes gif = Encoded(Make(2, 5, px), kImageGif);
  const std::size_t image = Find(gif, {0x2C, 0, 0, 0, 0});
  // The flags byte follows the 0x2C and four 16-bit fields, so it is at 9. Only the flag changes
  // and the stored rows stay as they were, which is why the decoded rows come out rearranged.
  gif.at(image + 9) |= 0x40;
  const Picture p = Decoded(gif, kImageGif);
  ASSERT_EQ(p.Height(), 5);
  // Stored green goes to row 4, blue to row 2, white to row 1 and black to row 3, so from the top
  // the picture is red, white, blue, black, green.
  const Pixel want[5] = {kRed, kWhite, kBlue, kBlack, kGreen};
  for (int y = 0; y < 5; ++y) EXPECT_EQ(p.At(1, y), want[y]) << y;
}

TEST(ImageDecode, CorruptHeadersAreRefusedWithTheirReason) {
  struct Case {
    int type;
    Bytes bytes;
    const char* error;
  };
  const std::vector<Case> cases = {
      {kImageBmp, Text("BX"), "BMP: not a BMP file"},
      {kImageBmp, BmpHeaders(2, 2, 7, 0, 0, 0), "BMP: unsupported bit depth 7"},
      {kImageBmp, BmpHeaders(2, 2, 24, 1, 0, 0), "BMP: RLE8 needs 8 bits per pixel"},
      {kImageBmp, BmpHeaders(0, 2, 24, 0, 0, 0), "BMP: the picture size 0 x 2 has no area"},
      {kImageIco, Bytes{0, 0, 1, 0, 0, 0}, "ICO: the icon holds no image"},
      {kImageIco, Icon({{1, 1, Bytes(4, 0)}}), "ICO: the bitmap header is cut short"},
      {kImageTga, TgaHeader(2, 1, 1, 12, 0), "TGA: unsupported TGA depth 12"},
      {kImageTga, TgaHeader(5, 1, 1, 24, 0), "TGA: not a TGA file or an unsupported TGA type"},
      {kImagePcx, PcxHeader(4, 2, 1, 2), "PCX: unsupported PCX layout 2 bits x 1 planes"},
      {kImagePcx, PcxHeader(40, 8, 1, 4), "PCX: the PCX line length is too short for its width"},
      {kImageWbmp, Bytes{1, 0, 1, 1, 0}, "WBMP: not a type 0 WBMP file"},
      {kImagePgx, Text("PG XY + 8 1 1\n "), "PGX: the byte order must be ML or LM"},
      {kImagePgx, Text("PG ML + 40 1 1\n    "), "PGX: unsupported PGX depth 40"},
      {kImageGif, Text("GIF89a"), "GIF: "},
      {kImageJpeg, Bytes{0xFF, 0xD8, 0xFF, 0xC0}, "JPEG: "},
      {kImagePng, Text("not a png at all"), "PNG: "},
      {kImageTiff, Text("II*\0garbage"), "TIFF: "},
      {kImageJp2, Bytes(20, 0), "JP2: not a JP2 file"},
      {kImageJpc, Encoded(Colours(2, 2), kImageJp2), "JPC: not a JPEG 2000 codestream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Picture p;
    EXPECT_FALSE(p.Decode(c.bytes, c.type));
    EXPECT_EQ(p.LastError().rfind(c.error, 0), 0u) << p.LastError();
    // The message must be longer than the format name and its ": ". This gives the cases that list
    // only a prefix, such as "GIF: ", a check that some reason follows.
    EXPECT_GT(p.LastError().size(), std::string(FormatName(c.type)).size() + 2) << p.LastError();
  }
}
