// Shapes on a raster context, pixel by pixel: GDI's rectangle rule, pen widths and styles,
// solid and hatched brushes with the background mode, raster operations, clipping, saved
// states, bars on whole device pixels and PNG output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "tests/platform/gdi/qt_test_support.h"

namespace {

using platform::gdi::ImageDC;
using qt_test::Count;
using qt_test::InkBox;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

class QtShapes : public ::testing::Test {
 protected:
  QtShapes() : dc_(100, 80), hdc_(&dc_) {}
  ~QtShapes() override {
    SelectObject(hdc_, GetStockObject(BLACK_PEN));
    SelectObject(hdc_, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : objects_) DeleteObject(o);
  }
  void Use(HGDIOBJ object) {
    objects_.push_back(object);
    SelectObject(hdc_, object);
  }
  void Pen(int style, int width, COLORREF c) { Use(CreatePen(style, width, c)); }
  void Solid(COLORREF c) { Use(CreateSolidBrush(c)); }
  static auto Is(COLORREF want) {
    return [want](COLORREF c) { return c == want; };
  }

  ImageDC dc_;
  HDC hdc_;
  std::vector<HGDIOBJ> objects_;
};

TEST_F(QtShapes, RectangleExcludesRightAndBottom) {
  Pen(PS_SOLID, 0, kRed);
  Solid(kBlue);
  ASSERT_TRUE(Rectangle(hdc_, 10, 10, 20, 16));
  EXPECT_EQ(InkBox(dc_, qt_test::NotWhite), (RECT{10, 10, 20, 16}));
  for (int x = 10; x < 20; ++x) {
    EXPECT_EQ(dc_.Pixel(x, 10), kRed) << x;
    EXPECT_EQ(dc_.Pixel(x, 15), kRed) << x;
  }
  for (int y = 11; y < 15; ++y) {
    EXPECT_EQ(dc_.Pixel(10, y), kRed);
    EXPECT_EQ(dc_.Pixel(19, y), kRed);
    for (int x = 11; x < 19; ++x) EXPECT_EQ(dc_.Pixel(x, y), kBlue);
  }
  // Corners given the other way round draw the same.
  dc_.Clear(kWhite);
  Rectangle(hdc_, 20, 16, 10, 10);
  EXPECT_EQ(InkBox(dc_, qt_test::NotWhite), (RECT{10, 10, 20, 16}));
}

TEST_F(QtShapes, RectangleRuleHoldsInDevicePixelsOfYUpModes) {
  // MM_LOMETRIC at 254 dpi: logical (x, y) is device (x, -y); the lower device edges are out.
  ImageDC dc(120, 120, 254, 254);
  SetMapMode(&dc, MM_LOMETRIC);
  HBRUSH blue = CreateSolidBrush(kBlue);
  SelectObject(&dc, blue);
  SelectObject(&dc, GetStockObject(NULL_PEN));
  Rectangle(&dc, 10, -10, 100, -60);
  EXPECT_EQ(InkBox(dc, qt_test::NotWhite), (RECT{10, 10, 100, 60}));
  SelectObject(&dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(blue);
}

TEST_F(QtShapes, NullPenFillsOnlyAndNullBrushFramesOnly) {
  Use(GetStockObject(NULL_PEN));
  Solid(kBlue);
  Rectangle(hdc_, 10, 10, 20, 20);
  EXPECT_EQ(InkBox(dc_, qt_test::NotWhite), (RECT{10, 10, 20, 20}));
  EXPECT_EQ(Count(dc_, RECT{10, 10, 20, 20}, Is(kBlue)), 100);

  dc_.Clear(kWhite);
  Pen(PS_SOLID, 1, kRed);
  Use(GetStockObject(NULL_BRUSH));
  Rectangle(hdc_, 10, 10, 20, 20);
  EXPECT_EQ(Count(dc_, RECT{0, 0, 100, 80}, Is(kRed)), 36);
  EXPECT_EQ(dc_.Pixel(15, 15), kWhite);
}

struct WidthCase {
  int style;
  int width;  // device pixels in MM_TEXT
  RECT outer;
};

class QtPenWidth : public QtShapes, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(QtPenWidth, FrameLiesWhereTheStyleSays) {
  const WidthCase& c = GetParam();
  Pen(c.style, c.width, kRed);
  Use(GetStockObject(NULL_BRUSH));
  Rectangle(hdc_, 20, 20, 60, 50);
  EXPECT_EQ(InkBox(dc_, Is(kRed)), c.outer);
  const int w = std::max(c.width, 1);
  // The frame is w pixels thick: the pixel w inside the outer edge is clear.
  EXPECT_EQ(dc_.Pixel(c.outer.left + w - 1, 35), kRed);
  EXPECT_EQ(dc_.Pixel(c.outer.left + w, 35), kWhite);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, QtPenWidth,
    ::testing::Values(WidthCase{PS_SOLID, 0, {20, 20, 60, 50}},
                      WidthCase{PS_SOLID, 1, {20, 20, 60, 50}},
                      WidthCase{PS_INSIDEFRAME, 0, {20, 20, 60, 50}},
                      WidthCase{PS_INSIDEFRAME, 5, {20, 20, 60, 50}},
                      WidthCase{PS_SOLID, 5, {18, 18, 62, 52}},
                      WidthCase{PS_SOLID, 4, {18, 18, 61, 51}}));

TEST_F(QtShapes, PenWidthIsInLogicalUnitsAndZeroIsOnePixel) {
  // 600 dpi in MM_LOMETRIC: 10 units (1 mm) are 24 pixels; width 0 stays one pixel.
  ImageDC dc(300, 300, 600, 600);
  SetMapMode(&dc, MM_LOMETRIC);
  for (const auto& [width, pixels] : {std::pair{0, 1}, std::pair{10, 24}, std::pair{1, 2}}) {
    dc.Clear(kWhite);
    HPEN pen = CreatePen(PS_INSIDEFRAME, width, kRed);
    SelectObject(&dc, pen);
    SelectObject(&dc, GetStockObject(NULL_BRUSH));
    Rectangle(&dc, 10, -10, 100, -100);
    const RECT box = InkBox(dc, Is(kRed));
    int run = 0;
    while (dc.Pixel(box.left + run, (box.top + box.bottom) / 2) == kRed) ++run;
    EXPECT_EQ(run, pixels) << width;
    SelectObject(&dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST_F(QtShapes, LinesLeaveOutTheirLastPixel) {
  Pen(PS_SOLID, 0, kRed);
  MoveToEx(hdc_, 10, 10, nullptr);
  LineTo(hdc_, 20, 10);
  LineTo(hdc_, 20, 20);
  EXPECT_EQ(Count(dc_, RECT{0, 0, 100, 80}, Is(kRed)), 20);
  EXPECT_EQ(dc_.Pixel(10, 10), kRed);
  EXPECT_EQ(dc_.Pixel(20, 10), kRed);
  EXPECT_EQ(dc_.Pixel(20, 19), kRed);
  EXPECT_EQ(dc_.Pixel(20, 20), kWhite);
}

TEST_F(QtShapes, DashedPenGapsTakeTheBackgroundWhenOpaque) {
  Pen(PS_DASH, 0, kRed);
  SetBkColor(hdc_, kBlue);
  SetBkMode(hdc_, TRANSPARENT);
  MoveToEx(hdc_, 0, 5, nullptr);
  LineTo(hdc_, 96, 5);
  const RECT row{0, 5, 96, 6};
  const int red = Count(dc_, row, Is(kRed));
  EXPECT_GT(red, 50);
  EXPECT_LT(red, 90);
  EXPECT_EQ(Count(dc_, row, Is(kBlue)), 0);
  SetBkMode(hdc_, OPAQUE);
  MoveToEx(hdc_, 0, 7, nullptr);
  LineTo(hdc_, 96, 7);
  EXPECT_EQ(Count(dc_, RECT{0, 7, 96, 8}, Is(kRed)), red);
  EXPECT_EQ(Count(dc_, RECT{0, 7, 96, 8}, Is(kBlue)), 96 - red);
  // A wide styled pen draws solid.
  Pen(PS_DOT, 3, kGreen);
  MoveToEx(hdc_, 0, 40, nullptr);
  LineTo(hdc_, 96, 40);
  EXPECT_EQ(Count(dc_, RECT{5, 40, 90, 41}, Is(kGreen)), 85);
}

class QtHatch : public QtShapes, public ::testing::WithParamInterface<int> {};

TEST_P(QtHatch, FollowsTheEightPixelPatternWithTheBackgroundMode) {
  const int hatch = GetParam();
  const auto expected = [hatch](int x, int y) {
    x %= 8, y %= 8;
    switch (hatch) {
      case HS_HORIZONTAL: return y == 0;
      case HS_VERTICAL: return x == 0;
      case HS_FDIAGONAL: return x == y;  // falling from the top left
      case HS_BDIAGONAL: return x + y == 7;  // rising from the bottom left
      case HS_CROSS: return x == 0 || y == 0;
      default: return x == y || x + y == 7;
    }
  };
  Use(GetStockObject(NULL_PEN));
  Use(CreateHatchBrush(hatch, kRed));
  for (const int mode : {TRANSPARENT, OPAQUE}) {
    dc_.Clear(kGreen);
    SetBkMode(hdc_, mode);
    SetBkColor(hdc_, kBlue);
    Rectangle(hdc_, 8, 8, 40, 40);
    int wrong = 0;
    for (int y = 8; y < 40; ++y)
      for (int x = 8; x < 40; ++x) {
        const COLORREF want = expected(x, y) ? kRed : mode == OPAQUE ? kBlue : kGreen;
        if (dc_.Pixel(x, y) != want) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "mode " << mode;
    EXPECT_EQ(dc_.Pixel(40, 20), kGreen);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, QtHatch,
                         ::testing::Values(HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL,
                                           HS_CROSS, HS_DIAGCROSS));

TEST_F(QtShapes, EllipseAndRoundRectStayInTheirBox) {
  Pen(PS_SOLID, 0, kRed);
  Solid(kBlue);
  Ellipse(hdc_, 10, 10, 50, 40);
  EXPECT_EQ(InkBox(dc_, qt_test::NotWhite), (RECT{10, 10, 50, 40}));
  EXPECT_EQ(dc_.Pixel(10, 10), kWhite);  // corners stay clear
  EXPECT_EQ(dc_.Pixel(30, 25), kBlue);
  dc_.Clear(kWhite);
  Pen(PS_INSIDEFRAME, 4, kRed);
  RoundRect(hdc_, 10, 10, 50, 40, 16, 16);
  EXPECT_EQ(InkBox(dc_, qt_test::NotWhite), (RECT{10, 10, 50, 40}));
  EXPECT_EQ(dc_.Pixel(30, 11), kRed);
  EXPECT_EQ(dc_.Pixel(10, 10), kWhite);
  EXPECT_EQ(dc_.Pixel(30, 25), kBlue);
}

TEST_F(QtShapes, PolygonFillsInside) {
  Pen(PS_SOLID, 0, kRed);
  Solid(kBlue);
  const POINT tri[] = {{10, 10}, {50, 10}, {10, 50}};
  ASSERT_TRUE(Polygon(hdc_, tri, 3));
  EXPECT_EQ(dc_.Pixel(15, 15), kBlue);
  EXPECT_EQ(dc_.Pixel(45, 45), kWhite);
  EXPECT_EQ(dc_.Pixel(30, 10), kRed);
}

// Paints a scene of every primitive kind, so raster operations meet varied pixels.
void Scene(HDC hdc, COLORREF pen, COLORREF brush) {
  HPEN p = CreatePen(PS_SOLID, 3, pen);
  HBRUSH b = CreateHatchBrush(HS_DIAGCROSS, brush);
  HFONT f = CreateFontA(-20, 0, 300, 300, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  HGDIOBJ op = SelectObject(hdc, p), ob = SelectObject(hdc, b), of = SelectObject(hdc, f);
  Rectangle(hdc, 5, 5, 60, 50);
  Ellipse(hdc, 30, 20, 95, 75);
  MoveToEx(hdc, 0, 79, nullptr);
  LineTo(hdc, 99, 0);
  SetTextColor(hdc, pen);
  TextOutA(hdc, 10, 60, "Rop2", 4);
  SelectObject(hdc, op), SelectObject(hdc, ob), SelectObject(hdc, of);
  DeleteObject(p), DeleteObject(b), DeleteObject(f);
}

std::vector<COLORREF> Pixels(const ImageDC& dc) {
  std::vector<COLORREF> out;
  for (int y = 0; y < dc.Height(); ++y)
    for (int x = 0; x < dc.Width(); ++x) out.push_back(dc.Pixel(x, y));
  return out;
}

TEST_F(QtShapes, InvertingTwiceRestoresEveryPixel) {
  SetBkMode(hdc_, OPAQUE);
  SetBkColor(hdc_, RGB(10, 200, 30));
  Scene(hdc_, RGB(200, 50, 20), RGB(0, 90, 250));
  const std::vector<COLORREF> before = Pixels(dc_);
  for (const int rop : {R2_NOT, R2_XORPEN}) {
    SetROP2(hdc_, rop);
    Scene(hdc_, RGB(17, 99, 201), RGB(250, 3, 77));
    EXPECT_NE(Pixels(dc_), before) << rop;
    Scene(hdc_, RGB(17, 99, 201), RGB(250, 3, 77));
    EXPECT_EQ(Pixels(dc_), before) << rop;
  }
}

TEST_F(QtShapes, RasterOperationsCombineExactly) {
  dc_.Clear(RGB(0x12, 0x34, 0x56));
  Use(GetStockObject(NULL_PEN));
  Solid(RGB(0xF0, 0x0F, 0x33));
  struct Case {
    int rop;
    COLORREF want;
  } cases[] = {
      {R2_NOT, RGB(0xED, 0xCB, 0xA9)},      {R2_XORPEN, RGB(0xE2, 0x3B, 0x65)},
      {R2_BLACK, RGB(0, 0, 0)},             {R2_WHITE, kWhite},
      {R2_MASKPEN, RGB(0x10, 0x04, 0x12)},  {R2_MERGEPEN, RGB(0xF2, 0x3F, 0x77)},
      {R2_NOTCOPYPEN, RGB(0x0F, 0xF0, 0xCC)}, {R2_NOP, RGB(0x12, 0x34, 0x56)},
  };
  int x = 0;
  for (const Case& c : cases) {
    SetROP2(hdc_, c.rop);
    Rectangle(hdc_, x, 0, x + 10, 10);
    EXPECT_EQ(dc_.Pixel(x + 5, 5), c.want) << c.rop;
    EXPECT_EQ(dc_.Pixel(x + 5, 10), RGB(0x12, 0x34, 0x56)) << c.rop;
    x += 10;
  }
  // FillRect ignores the raster operation.
  SetROP2(hdc_, R2_NOT);
  RECT r{0, 20, 10, 30};
  FillRect(hdc_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(dc_.Pixel(5, 25), RGB(0, 0, 0));
}

TEST_F(QtShapes, ClipRectangleIsRespected) {
  Use(GetStockObject(NULL_PEN));
  Solid(kBlue);
  EXPECT_EQ(IntersectClipRect(hdc_, 20, 10, 40, 30), SIMPLEREGION);
  Rectangle(hdc_, 0, 0, 100, 80);
  Pen(PS_SOLID, 0, kRed);
  MoveToEx(hdc_, 0, 20, nullptr);
  LineTo(hdc_, 100, 20);
  SetBkMode(hdc_, OPAQUE);
  SetBkColor(hdc_, kGreen);
  TextOutA(hdc_, 30, 25, "clipped text", 12);
  SetROP2(hdc_, R2_NOT);
  Rectangle(hdc_, 0, 0, 100, 80);
  EXPECT_EQ(InkBox(dc_, qt_test::NotWhite), (RECT{20, 10, 40, 30}));
  // An empty clip draws nothing.
  dc_.Clear(kWhite);
  SetROP2(hdc_, R2_COPYPEN);
  EXPECT_EQ(IntersectClipRect(hdc_, 60, 60, 70, 70), NULLREGION);
  Rectangle(hdc_, 0, 0, 100, 80);
  EXPECT_EQ(InkBox(dc_, qt_test::NotWhite), (RECT{0, 0, 0, 0}));
  SelectClipRgn(hdc_, nullptr);
  Rectangle(hdc_, 0, 0, 100, 80);
  EXPECT_EQ(InkBox(dc_, qt_test::NotWhite), (RECT{0, 0, 100, 80}));
}

TEST_F(QtShapes, RestoreDcBringsBackObjectsModesAndClip) {
  Pen(PS_SOLID, 0, kRed);
  Solid(kBlue);
  const int saved = SaveDC(hdc_);
  ASSERT_GT(saved, 0);
  HPEN green = CreatePen(PS_SOLID, 0, kGreen);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  SelectObject(hdc_, green);
  SelectObject(hdc_, black);
  SetROP2(hdc_, R2_NOT);
  IntersectClipRect(hdc_, 0, 0, 5, 5);
  ASSERT_TRUE(RestoreDC(hdc_, saved));
  DeleteObject(green);
  DeleteObject(black);
  Rectangle(hdc_, 10, 10, 30, 30);
  EXPECT_EQ(dc_.Pixel(10, 10), kRed);
  EXPECT_EQ(dc_.Pixel(20, 20), kBlue);
}

TEST_F(QtShapes, BarsLandOnWholeDevicePixels) {
  // Bars in device pixels at 600 dpi: every pixel is the bar colour or untouched.
  ImageDC dc(400, 100, 600, 600);
  HDC hdc = &dc;
  const int widths[] = {3, 7, 3, 3, 7, 7, 3};
  int x = 5;
  for (int w : widths) {
    HBRUSH b = CreateSolidBrush(RGB(0, 0, 0));
    HPEN p = CreatePen(PS_INSIDEFRAME, 0, RGB(0, 0, 0));
    HGDIOBJ ob = SelectObject(hdc, b), op = SelectObject(hdc, p);
    Rectangle(hdc, x, 10, x + w, 90);
    SelectObject(hdc, ob), SelectObject(hdc, op);
    DeleteObject(b), DeleteObject(p);
    x += 2 * w;
  }
  int mixed = 0;
  for (int yy = 0; yy < 100; ++yy)
    for (int xx = 0; xx < 400; ++xx) {
      const COLORREF c = dc.Pixel(xx, yy);
      if (c != RGB(0, 0, 0) && c != kWhite) ++mixed;
    }
  EXPECT_EQ(mixed, 0);
  x = 5;
  for (int w : widths) {
    EXPECT_EQ(Count(dc, RECT{x - 1, 50, x + 2 * w - 1, 51}, Is(RGB(0, 0, 0))), w);
    EXPECT_EQ(dc.Pixel(x, 10), RGB(0, 0, 0));
    EXPECT_EQ(dc.Pixel(x + w - 1, 89), RGB(0, 0, 0));
    EXPECT_EQ(dc.Pixel(x + w, 50), kWhite);
    x += 2 * w;
  }
}

TEST_F(QtShapes, WritesAPng) {
  Solid(kRed);
  Rectangle(hdc_, 0, 0, 50, 50);
  const std::string path = testing::TempDir() + "qt_shapes_out.png";
  ASSERT_TRUE(dc_.WritePng(path));
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  ASSERT_TRUE(in);
  EXPECT_EQ(std::memcmp(head, "\x89PNG\r\n\x1a\n", 8), 0);
  const auto be32 = [&](int at) {
    return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  EXPECT_EQ(be32(16), 100);  // IHDR width
  EXPECT_EQ(be32(20), 80);   // IHDR height
  std::remove(path.c_str());
  EXPECT_FALSE(dc_.WritePng("/nonexistent-dir/for/sure/out.png"));
  // Drawing goes on after writing.
  Solid(kBlue);
  Rectangle(hdc_, 60, 0, 70, 10);
  EXPECT_EQ(dc_.Pixel(65, 5), kBlue);
  EXPECT_EQ(dc_.Pixel(25, 25), kRed);
}

TEST_F(QtShapes, PixelOutsideTheImageIsInvalid) {
  EXPECT_EQ(dc_.Pixel(-1, 0), CLR_INVALID);
  EXPECT_EQ(dc_.Pixel(100, 0), CLR_INVALID);
  EXPECT_EQ(dc_.Pixel(0, 80), CLR_INVALID);
  EXPECT_EQ(GetDeviceCaps(hdc_, HORZRES), 100);
  EXPECT_EQ(GetDeviceCaps(hdc_, VERTRES), 80);
  EXPECT_EQ(GetDeviceCaps(hdc_, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(StartDocA(hdc_, nullptr), SP_ERROR);
}

}  // namespace

namespace {

TEST_F(QtShapes, HugeCoordinatesDrawWhatFallsOnTheImage) {
  Pen(PS_SOLID, 0, kRed);
  Solid(kBlue);
  const int big = 2000000000;
  EXPECT_TRUE(Rectangle(hdc_, -big, -big, big, big));
  EXPECT_EQ(Count(dc_, RECT{0, 0, 100, 80}, Is(kBlue)), 8000);
  EXPECT_TRUE(Ellipse(hdc_, -big, -big, big, big));
  EXPECT_TRUE(RoundRect(hdc_, -big, -big, big, big, big, big));
  MoveToEx(hdc_, -big, -big, nullptr);
  EXPECT_TRUE(LineTo(hdc_, big, big));
  const POINT poly[] = {{-big, 0}, {big, 0}, {0, big}};
  EXPECT_TRUE(Polygon(hdc_, poly, 3));
  EXPECT_TRUE(TextOutA(hdc_, big, -big, "far", 3));
  SetROP2(hdc_, R2_NOT);
  EXPECT_TRUE(Rectangle(hdc_, -big, -big, big, big));
}

}  // namespace

namespace {

TEST_F(QtShapes, HugeFontsAndPensDraw) {
  HFONT f = CreateFontA(-2000000000, 0, 450, 450, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                        "DejaVu Sans");
  Use(f);
  SIZE s{};
  EXPECT_TRUE(GetTextExtentPoint32A(hdc_, "W", 1, &s));
  EXPECT_GT(s.cx, 1000);
  EXPECT_TRUE(TextOutA(hdc_, -50, -50, "W", 1));
  Pen(PS_SOLID, 2000000000, kRed);
  MoveToEx(hdc_, 10, 10, nullptr);
  EXPECT_TRUE(LineTo(hdc_, 50, 50));
  EXPECT_EQ(dc_.Pixel(30, 30), kRed);
}

}  // namespace
