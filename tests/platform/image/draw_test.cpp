// Drawing pictures into device contexts.
#include <gtest/gtest.h>

#include "platform/gdi/bitmap_bits.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/gdi/recording_dc.h"
#include "platform/image/picture.h"
#include "tests/platform/image/image_test_support.h"

using namespace image_test;
using namespace platform::image;
using platform::gdi::ImageDC;
using platform::gdi::PrimitiveKind;
using platform::gdi::RecordingDC;

namespace {

constexpr Pixel kRed = MakePixel(255, 0, 0), kGreen = MakePixel(0, 255, 0),
                kBlue = MakePixel(0, 0, 255), kBlack = MakePixel(0, 0, 0);

// 2 x 2: red, green over blue, black.
Picture Quad() { return Make(2, 2, {kRed, kGreen, kBlue, kBlack}); }

}  // namespace

TEST(ImageDraw, TheRecordingContextLogsThePictureAndItsRectangle) {
  RecordingDC dc(96, DT_RASDISPLAY);
  Picture p = Quad();
  ASSERT_TRUE(p.Draw(&dc, RECT{10, 20, 50, 60})) << p.LastError();
  ASSERT_EQ(dc.Primitives().size(), 1u);
  const auto& prim = dc.Primitives()[0];
  EXPECT_EQ(prim.kind, PrimitiveKind::kBits);
  EXPECT_EQ(prim.rect, (RECT{10, 20, 50, 60}));
  EXPECT_EQ(prim.bitsSize, (SIZE{2, 2}));
  EXPECT_EQ(prim.bits, p.Pixels());
  EXPECT_EQ(prim.state.mapMode, MM_TEXT);
}

TEST(ImageDraw, PicturesStretchIntoTheRectangle) {
  struct Case {
    const char* name;
    RECT rect;
    // The colours at the four quarters of device rectangle (4, 2)-(12, 10).
    Pixel topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {"upright", {4, 2, 12, 10}, kRed, kGreen, kBlue, kBlack},
      {"mirrored by a turned rectangle", {12, 2, 4, 10}, kGreen, kRed, kBlack, kBlue},
      {"flipped by a turned rectangle", {4, 10, 12, 2}, kBlue, kBlack, kRed, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDC dc(16, 12);
    Picture p = Quad();
    ASSERT_TRUE(p.Draw(&dc, c.rect)) << p.LastError();
    auto colour = [](Pixel px) { return RGB(RedOf(px), GreenOf(px), BlueOf(px)); };
    for (int y = 2; y < 10; ++y) {
      for (int x = 4; x < 12; ++x) {
        const Pixel want = y < 6 ? (x < 8 ? c.topLeft : c.topRight) : (x < 8 ? c.bottomLeft : c.bottomRight);
        ASSERT_EQ(dc.Pixel(x, y), colour(want)) << x << "," << y;
      }
    }
    // Nothing outside the rectangle.
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x)
        if (x < 4 || x >= 12 || y < 2 || y >= 10) {
          ASSERT_EQ(dc.Pixel(x, y), RGB(255, 255, 255));
        }
  }
}

TEST(ImageDraw, ClipAlphaAndMappingHold) {
  // Clip: only the left half of the rectangle is drawn.
  {
    ImageDC dc(16, 12);
    IntersectClipRect(&dc, 0, 0, 8, 12);
    Picture p = Quad();
    ASSERT_TRUE(p.Draw(&dc, RECT{4, 2, 12, 10}));
    EXPECT_EQ(dc.Pixel(5, 3), RGB(255, 0, 0));
    EXPECT_EQ(dc.Pixel(9, 3), RGB(255, 255, 255));
  }
  // Half-transparent black over white gives mid grey; transparent leaves white.
  {
    ImageDC dc(4, 2);
    Picture p = Make(2, 1, {MakePixel(0, 0, 0, 128), MakePixel(0, 0, 0, 0)});
    ASSERT_TRUE(p.Draw(&dc, RECT{0, 0, 4, 2}));
    EXPECT_NEAR(GetRValue(dc.Pixel(0, 0)), 127, 2);
    EXPECT_EQ(dc.Pixel(3, 1), RGB(255, 255, 255));
  }
  // In a y-up mode the rectangle is in logical units; a label rectangle from (x0, y0) down to
  // (x0 + w, y0 - h) lands upright.
  {
    ImageDC dc(40, 40, 254, 254);  // 10 pixels per millimetre
    SetMapMode(&dc, MM_LOMETRIC);  // 0.1 mm: one unit a pixel, y up
    Picture p = Quad();
    ASSERT_TRUE(p.Draw(&dc, RECT{10, -10, 30, -30}));
    EXPECT_EQ(dc.Pixel(12, 12), RGB(255, 0, 0));
    EXPECT_EQ(dc.Pixel(28, 28), RGB(0, 0, 0));
  }
}

TEST(ImageDraw, NothingToDrawFails) {
  RecordingDC dc(96, DT_RASDISPLAY);
  Picture empty;
  EXPECT_FALSE(empty.Draw(&dc, RECT{0, 0, 10, 10}));
  EXPECT_EQ(empty.LastError(), "there is no picture");
  Picture p = Quad();
  EXPECT_FALSE(p.Draw(nullptr, RECT{0, 0, 10, 10}));
  EXPECT_FALSE(p.Draw(&dc, RECT{0, 0, 0, 10}));
  EXPECT_TRUE(dc.Primitives().empty());
  const platform::gdi::BitmapBits none{};
  EXPECT_FALSE(StretchBits(&dc, 0, 0, 5, 5, none));
}
