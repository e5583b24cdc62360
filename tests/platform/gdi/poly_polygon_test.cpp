// PolyPolygon: its arguments, how it is recorded, and on a raster the same pixels as each of its
// polygons drawn alone with Polygon (or, for frameless rectangles, with Rectangle), whatever the
// mapping, pen, brush, clip and raster operation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/gdi/recording_dc.h"

namespace {

using platform::gdi::ImageDC;
using platform::gdi::PrimitiveKind;
using platform::gdi::RecordingDC;

constexpr COLORREF kWhite = RGB(255, 255, 255);

TEST(PolyPolygon, RefusesBadArgumentsAndIsRecordedWhole) {
  RecordingDC dc(96, DT_RASDISPLAY);
  SetMapMode(&dc, MM_HIMETRIC);
  const POINT points[] = {{0, 0}, {100, 0}, {100, -50}, {0, -50}, {200, 0}, {300, 0}, {250, -80}};
  const int counts[] = {4, 3};
  const int tooShort[] = {4, 1};
  EXPECT_FALSE(PolyPolygon(nullptr, points, counts, 2));
  EXPECT_FALSE(PolyPolygon(&dc, nullptr, counts, 2));
  EXPECT_FALSE(PolyPolygon(&dc, points, nullptr, 2));
  EXPECT_FALSE(PolyPolygon(&dc, points, counts, 0));
  EXPECT_FALSE(PolyPolygon(&dc, points, tooShort, 2));
  EXPECT_TRUE(dc.Primitives().empty());

  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(&dc, brush);
  SelectObject(&dc, GetStockObject(NULL_PEN));
  ASSERT_TRUE(PolyPolygon(&dc, points, counts, 2));
  SelectObject(&dc, old);
  DeleteObject(brush);
  ASSERT_EQ(dc.Primitives().size(), 1u);
  const auto& p = dc.Primitives()[0];
  EXPECT_EQ(p.kind, PrimitiveKind::kPolyPolygon);
  EXPECT_EQ(p.counts, (std::vector<int>{4, 3}));
  EXPECT_EQ(p.points, (std::vector<POINT>(std::begin(points), std::end(points))));
  EXPECT_EQ(p.state.brush.lbColor, RGB(1, 2, 3));
  EXPECT_EQ(p.state.pen.lopnStyle, static_cast<UINT>(PS_NULL));
  EXPECT_EQ(p.state.mapMode, MM_HIMETRIC);
}

struct Drawing {
  const char* name;
  int mapMode;
  int penStyle;  // PS_NULL: no frame
  int hatch;     // -1 solid; -2 no brush
  int rop;
  bool clip;
  std::vector<std::vector<POINT>> polygons;
};

// Bars in either winding, one closed with its first point again, one empty.
const std::vector<std::vector<POINT>> kBars = {
    {{10, 10}, {14, 10}, {14, 60}, {10, 60}},
    {{21, 60}, {21, 10}, {18, 10}, {18, 60}},
    {{30, 10}, {37, 10}, {37, 70}, {30, 70}, {30, 10}},
    {{40, 10}, {40, 10}, {40, 60}, {40, 60}},
    {{45, 5}, {90, 5}, {90, 9}, {45, 9}},
};
// The same bars in MM_LOMETRIC at 254 dpi, where y grows upward.
std::vector<std::vector<POINT>> YUp(const std::vector<std::vector<POINT>>& polygons) {
  std::vector<std::vector<POINT>> out = polygons;
  for (auto& polygon : out)
    for (POINT& p : polygon) p.y = -p.y;
  return out;
}
const std::vector<std::vector<POINT>> kMixed = {
    {{10, 10}, {30, 10}, {30, 40}, {10, 40}},
    {{40, 10}, {90, 20}, {50, 70}},
};

class PolyPolygonPixels : public ::testing::TestWithParam<Drawing> {};

// Draws d on a 100 x 80 image at 254 dpi, all polygons at once or each alone.
void Draw(const Drawing& d, bool together, ImageDC& dc) {
  dc.Clear(RGB(200, 230, 250));
  if (d.mapMode != MM_TEXT) SetMapMode(&dc, d.mapMode);
  HPEN pen = d.penStyle == PS_NULL ? nullptr : CreatePen(d.penStyle, 0, RGB(255, 0, 0));
  HBRUSH brush = d.hatch == -1 ? CreateSolidBrush(RGB(0, 0, 200))
                 : d.hatch >= 0 ? CreateHatchBrush(d.hatch, RGB(0, 120, 0))
                                : nullptr;
  HGDIOBJ oldPen = SelectObject(&dc, pen ? pen : GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(&dc, brush ? brush : GetStockObject(NULL_BRUSH));
  SetROP2(&dc, d.rop);
  if (d.clip) {
    const int sign = d.mapMode == MM_TEXT ? 1 : -1;
    IntersectClipRect(&dc, 12, sign * 20, 60, sign * 50);
  }
  if (together) {
    std::vector<POINT> points;
    std::vector<int> counts;
    for (const auto& polygon : d.polygons) {
      points.insert(points.end(), polygon.begin(), polygon.end());
      counts.push_back(static_cast<int>(polygon.size()));
    }
    EXPECT_TRUE(PolyPolygon(&dc, points.data(), counts.data(), static_cast<int>(counts.size())));
  } else {
    for (const auto& polygon : d.polygons)
      Polygon(&dc, polygon.data(), static_cast<int>(polygon.size()));
  }
  SelectObject(&dc, oldPen);
  SelectObject(&dc, oldBrush);
  if (pen) DeleteObject(pen);
  if (brush) DeleteObject(brush);
}

TEST_P(PolyPolygonPixels, SameAsEachPolygonAlone) {
  const Drawing& d = GetParam();
  ImageDC together(100, 80, 254, 254);
  ImageDC alone(100, 80, 254, 254);
  Draw(d, true, together);
  Draw(d, false, alone);
  int inked = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      ASSERT_EQ(together.Pixel(x, y), alone.Pixel(x, y)) << d.name << " at " << x << "," << y;
      if (together.Pixel(x, y) != RGB(200, 230, 250)) ++inked;
    }
  EXPECT_GT(inked, 0) << d.name;
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, PolyPolygonPixels,
    ::testing::Values(
        Drawing{"BarsWithoutFrame", MM_TEXT, PS_NULL, -1, R2_COPYPEN, false, kBars},
        Drawing{"BarsYUp", MM_LOMETRIC, PS_NULL, -1, R2_COPYPEN, false, YUp(kBars)},
        Drawing{"BarsClipped", MM_TEXT, PS_NULL, -1, R2_COPYPEN, true, kBars},
        Drawing{"BarsHatched", MM_TEXT, PS_NULL, HS_DIAGCROSS, R2_COPYPEN, false, kBars},
        Drawing{"BarsInverted", MM_TEXT, PS_NULL, -1, R2_NOT, false, kBars},
        Drawing{"BarsFramed", MM_TEXT, PS_SOLID, -1, R2_COPYPEN, false, kBars},
        Drawing{"MixedWithoutFrame", MM_TEXT, PS_NULL, -1, R2_COPYPEN, false, kMixed},
        Drawing{"MixedFramedYUp", MM_LOMETRIC, PS_SOLID, -1, R2_COPYPEN, false, YUp(kMixed)},
        Drawing{"MixedFrameOnly", MM_TEXT, PS_DOT, -2, R2_COPYPEN, true, kMixed}),
    [](const ::testing::TestParamInfo<Drawing>& info) { return std::string(info.param.name); });

// Polygons without a frame cover the pixels by the rectangle rule: an L of 3 x 4 and 3 x 2
// pixels from (10, 10) covers x 10 to 12 of rows 10 to 13 and x 13 to 15 of rows 12 and 13.
TEST(PolyPolygon, PolygonFillFollowsTheRectangleRule) {
  ImageDC dc(40, 30, 96, 96);
  dc.Clear(kWhite);
  SelectObject(&dc, GetStockObject(BLACK_BRUSH));
  SelectObject(&dc, GetStockObject(NULL_PEN));
  const POINT l[] = {{10, 10}, {13, 10}, {13, 12}, {16, 12}, {16, 14}, {10, 14}};
  ASSERT_TRUE(Polygon(&dc, l, 6));
  int black = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = y >= 10 && y < 14 && x >= 10 && (x < 13 || (y >= 12 && x < 16));
      EXPECT_EQ(dc.Pixel(x, y) == RGB(0, 0, 0), inside) << x << "," << y;
      black += dc.Pixel(x, y) == RGB(0, 0, 0);
    }
  EXPECT_EQ(black, 18);
}

// Frameless rectangles cover exactly their device pixels, right and bottom excluded, as
// Rectangle does without a pen.
TEST(PolyPolygon, FramelessRectanglesCoverWholePixels) {
  ImageDC bars(100, 80, 254, 254);
  ImageDC rects(100, 80, 254, 254);
  for (ImageDC* dc : {&bars, &rects}) {
    dc->Clear(kWhite);
    SetMapMode(dc, MM_LOMETRIC);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
  }
  std::vector<POINT> points;
  std::vector<int> counts;
  int area = 0;
  for (const auto& bar : YUp(kBars)) {
    points.insert(points.end(), bar.begin(), bar.end());
    counts.push_back(static_cast<int>(bar.size()));
    Rectangle(&rects, bar[0].x, bar[0].y, bar[2].x, bar[2].y);
    area += std::abs((bar[2].x - bar[0].x) * (bar[2].y - bar[0].y));
  }
  ASSERT_TRUE(PolyPolygon(&bars, points.data(), counts.data(), static_cast<int>(counts.size())));
  int black = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) {
      ASSERT_EQ(bars.Pixel(x, y), rects.Pixel(x, y)) << x << "," << y;
      if (bars.Pixel(x, y) == RGB(0, 0, 0)) ++black;
    }
  EXPECT_EQ(black, area);
  EXPECT_EQ(bars.Pixel(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(bars.Pixel(14, 10), kWhite);
  EXPECT_EQ(bars.Pixel(13, 59), RGB(0, 0, 0));
  EXPECT_EQ(bars.Pixel(13, 60), kWhite);
}

}  // namespace
