#include <gtest/gtest.h>

#include <climits>

#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"

namespace {

using platform::gdi::RecordingDC;

TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsWithMinusOne) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {1, 1, 2, 1},      {-1, 1, 2, -1},   {3, 1, 2, 2},          {-3, 1, 2, -2},
      {1, 1, 3, 0},      {2, 1, 3, 1},     {-2, 1, 3, -1},        {7, 1, -2, -4},
      {-7, 1, -2, 4},    {5, 2, 4, 3},     {1000, 254, 100, 2540}, {0, 5, 7, 0},
      {5, 0, 7, 0},      {1, 1, 0, -1},    {0, 0, 0, -1},
      // The 64-bit intermediate keeps products that do not fit 32 bits.
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 2, 2, INT_MIN},
      {100000, 100000, 1000, 10000000},
      // Results outside 32 bits.
      {INT_MAX, 2, 1, -1},
      {INT_MIN, -1, 1, -1},
      {INT_MIN, 1, -1, -1},
  };
  for (const Case& t : cases) {
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << t.a << " * " << t.b << " / " << t.c;
  }
}

struct MappingCase {
  int mode;
  int dpi;
  POINT windowOrg;
  POINT viewportOrg;
  POINT logical;
  POINT device;
};

class Mapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(Mapping, LogicalToDeviceAndBack) {
  const MappingCase& t = GetParam();
  RecordingDC dc(t.dpi, DT_RASDISPLAY);
  HDC hdc = &dc;
  EXPECT_EQ(SetMapMode(hdc, t.mode), MM_TEXT);
  SetWindowOrgEx(hdc, t.windowOrg.x, t.windowOrg.y, nullptr);
  SetViewportOrgEx(hdc, t.viewportOrg.x, t.viewportOrg.y, nullptr);
  POINT p = t.logical;
  ASSERT_TRUE(LPtoDP(hdc, &p, 1));
  EXPECT_EQ(p, t.device);
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, Mapping,
    ::testing::Values(
        // One inch in each mode at 96 dpi: y grows upward.
        MappingCase{MM_HIMETRIC, 96, {0, 0}, {0, 0}, {2540, 2540}, {96, -96}},
        MappingCase{MM_HIENGLISH, 96, {0, 0}, {0, 0}, {1000, -1000}, {96, 96}},
        MappingCase{MM_LOMETRIC, 96, {0, 0}, {0, 0}, {-254, 254}, {-96, -96}},
        MappingCase{MM_LOENGLISH, 96, {0, 0}, {0, 0}, {100, -100}, {96, 96}},
        // Origins: window origin subtracted in logical units, viewport origin added in pixels.
        MappingCase{MM_HIMETRIC, 96, {100, 200}, {10, 20}, {2540, 2540}, {102, -68}},
        MappingCase{MM_LOENGLISH, 300, {-50, 50}, {5, 7}, {0, 0}, {155, 157}},
        MappingCase{MM_TEXT, 300, {3, 4}, {10, 20}, {5, 5}, {12, 21}},
        // Halves round away from zero on both axes.
        MappingCase{MM_HIENGLISH, 300, {0, 0}, {0, 0}, {5, -5}, {2, 2}},
        MappingCase{MM_HIENGLISH, 300, {0, 0}, {0, 0}, {-5, 5}, {-2, -2}},
        MappingCase{MM_HIENGLISH, 300, {0, 0}, {0, 0}, {15, 15}, {5, -5}}));

// DPtoLP undoes LPtoDP exactly wherever the device is the coarser grid, and LPtoDP undoes
// DPtoLP where the logical grid is the coarser one.
TEST(Mapping, RoundTripsAreExactInTheLosslessDirection) {
  struct Case {
    int mode, dpi;
  } cases[] = {{MM_HIMETRIC, 96},  {MM_HIENGLISH, 96},  {MM_LOMETRIC, 96},  {MM_LOENGLISH, 96},
               {MM_HIMETRIC, 600}, {MM_HIENGLISH, 600}, {MM_LOMETRIC, 600}, {MM_LOENGLISH, 600}};
  for (const Case& t : cases) {
    RecordingDC dc(t.dpi, DT_RASPRINTER);
    SetMapMode(&dc, t.mode);
    SetWindowOrgEx(&dc, 37, -41, nullptr);
    SetViewportOrgEx(&dc, -3, 11, nullptr);
    const bool deviceCoarser = t.dpi < dc.UnitsPerInch();
    for (int v = -700; v <= 700; v += 7) {
      POINT p{v, -v + 3};
      const POINT start = p;
      if (deviceCoarser) {
        DPtoLP(&dc, &p, 1);
        LPtoDP(&dc, &p, 1);
      } else {
        LPtoDP(&dc, &p, 1);
        DPtoLP(&dc, &p, 1);
      }
      ASSERT_EQ(p, start) << "mode " << t.mode << " dpi " << t.dpi << " v " << v;
    }
  }
}

TEST(Mapping, UnknownModeIsRefusedAndNullDcFails) {
  RecordingDC dc(96, DT_RASDISPLAY);
  EXPECT_EQ(SetMapMode(&dc, 7), 0);
  EXPECT_EQ(SetMapMode(&dc, 0), 0);
  EXPECT_EQ(GetMapMode(&dc), MM_TEXT);
  POINT p{1, 1};
  EXPECT_FALSE(LPtoDP(nullptr, &p, 1));
  EXPECT_EQ(GetDeviceCaps(nullptr, TECHNOLOGY), 0);
}

TEST(DeviceCaps, ReportsTechnologyResolutionAndSize) {
  platform::gdi::DeviceCaps caps;
  caps.technology = DT_RASPRINTER;
  caps.logPixelsX = 600;
  caps.logPixelsY = 300;
  caps.horzRes = 4800;  // 8 inches
  caps.vertRes = 3000;  // 10 inches
  caps.physicalWidth = 5100;
  caps.physicalOffsetX = 150;
  RecordingDC dc(caps);
  EXPECT_EQ(GetDeviceCaps(&dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(&dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(&dc, HORZRES), 4800);
  EXPECT_EQ(GetDeviceCaps(&dc, HORZSIZE), 203);  // 8 inches in mm
  EXPECT_EQ(GetDeviceCaps(&dc, VERTSIZE), 254);
  EXPECT_EQ(GetDeviceCaps(&dc, PHYSICALWIDTH), 5100);
  EXPECT_EQ(GetDeviceCaps(&dc, PHYSICALHEIGHT), 3000);
  EXPECT_EQ(GetDeviceCaps(&dc, PHYSICALOFFSETX), 150);
}

TEST(SystemMetrics, DragRectangleIsFourPixels) {
  EXPECT_EQ(GetSystemMetrics(SM_CXDRAG), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CYDRAG), 4);
  EXPECT_EQ(GetSystemMetrics(-12345), 0);
}

}  // namespace
