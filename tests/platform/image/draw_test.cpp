// Drawing pictures into device contexts: the recording context, raster images and the PDF
// printer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gdi/bitmap_bits.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/gdi/recording_dc.h"
#include "platform/image/picture.h"
#include "platform/print/printer.h"
#include "tests/platform/image/image_test_support.h"
#include "tests/support/tool_output.h"

using namespace image_test;
using namespace platform::image;
using platform::gdi::ImageDC;
using platform::gdi::PrimitiveKind;
using platform::gdi::RecordingDC;

namespace {

using test_support::ShellOutput;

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

namespace {

}  // namespace

// A picture printed to the PDF printer lands where it was drawn.
TEST(ImageDraw, PrintedPicturesReadBackFromThePdf) {
  if (ShellOutput("command -v pdftoppm").empty()) GTEST_SKIP() << "poppler-utils not installed";
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "tessary-image-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string pdf = dir + "/out.pdf";
  std::unique_ptr<platform::print::Printer> printer =
      platform::print::OpenPrinter(std::u16string(u"pdf:") + std::u16string(pdf.begin(), pdf.end()));
  ASSERT_NE(printer, nullptr);
  ASSERT_TRUE(printer->SetPaperSize(1016, 1524));  // 4 x 6 inches
  HDC hdc = printer->CreateDC();
  ASSERT_NE(hdc, nullptr);
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = "picture";
  ASSERT_GT(StartDocA(hdc, &info), 0);
  ASSERT_GT(StartPage(hdc), 0);
  // Two inches square, one inch from the left and top edges (y up in MM_LOENGLISH).
  SetMapMode(hdc, MM_LOENGLISH);
  Picture p = Quad();
  EXPECT_TRUE(p.Draw(hdc, RECT{100, -100, 300, -300})) << p.LastError();
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  DeleteDC(hdc);

  // At 72 dpi the quarters are one inch (72 pixels) each, starting at (72, 72).
  ShellOutput("pdftoppm -r 72 -singlefile '" + pdf + "' '" + dir + "/page' 2>/dev/null");
  std::ifstream in(dir + "/page.ppm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  in >> magic >> width >> height >> maxval;
  in.get();
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(width, 288);
  ASSERT_EQ(height, 432);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  auto at = [&](int x, int y) {
    const unsigned char* c = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return MakePixel(c[0], c[1], c[2]);
  };
  const struct {
    int x, y;
    Pixel colour;
  } probes[] = {{108, 108, kRed}, {180, 108, kGreen}, {108, 180, kBlue}, {180, 180, kBlack},
                {36, 36, MakePixel(255, 255, 255)}, {250, 250, MakePixel(255, 255, 255)}};
  // The picture goes into the PDF without loss: each quarter keeps its colour.
  for (const auto& probe : probes) {
    const Pixel got = at(probe.x, probe.y);
    EXPECT_NEAR(RedOf(got), RedOf(probe.colour), 8) << probe.x << "," << probe.y;
    EXPECT_NEAR(GreenOf(got), GreenOf(probe.colour), 8) << probe.x << "," << probe.y;
    EXPECT_NEAR(BlueOf(got), BlueOf(probe.colour), 8) << probe.x << "," << probe.y;
  }
  fs::remove_all(dir);
}
