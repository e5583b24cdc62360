// Text on a raster context: where turned text lands, alignment, extents against the ink, the
// font height rules, face fallback and the opaque cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "tests/platform/gdi/qt_test_support.h"

namespace {

using platform::gdi::ImageDC;
using qt_test::Dark;
using qt_test::InkBox;

// MM_LOMETRIC at 254 dpi maps one logical unit to one pixel with y up: device (x, -y).
constexpr int kDpi = 254;

class QtText : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = std::make_unique<ImageDC>(600, 600, kDpi, kDpi);
    hdc_ = dc_.get();
    SetMapMode(hdc_, MM_LOMETRIC);
    SetBkMode(hdc_, TRANSPARENT);
  }
  void TearDown() override {
    if (HasFailure()) {
      // The picture, to look at.
      std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      std::replace(name.begin(), name.end(), '/', '_');
      dc_->WritePng(testing::TempDir() + "qt_text_" + name + ".png");
    }
    SelectObject(hdc_, GetStockObject(SYSTEM_FONT));
    for (HFONT f : fonts_) DeleteObject(f);
  }
  HFONT Font(int height, int escapement, const char* face = "DejaVu Sans",
             int weight = FW_NORMAL) {
    HFONT f = CreateFontA(height, 0, escapement, escapement, weight, 0, 0, 0, DEFAULT_CHARSET,
                          OUT_DEVICE_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face);
    fonts_.push_back(f);
    SelectObject(hdc_, f);
    return f;
  }
  SIZE Extent(const char* text) {
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32A(hdc_, text, static_cast<int>(std::strlen(text)), &s));
    return s;
  }

  std::unique_ptr<ImageDC> dc_;
  HDC hdc_ = nullptr;
  std::vector<HFONT> fonts_;
};

// The device box the label elements' geometry gives a turned text: the cell (cx by cy, top
// left at the reference point) turned about it as RotateRectBounds turns logical points.
RECT TurnedBox(POINT ref, SIZE cell, double degrees) {
  const double a = degrees * 3.14159265358979 / 180.0;
  const double xs[4] = {0, double(cell.cx), double(cell.cx), 0};
  const double ys[4] = {0, 0, -double(cell.cy), -double(cell.cy)};
  double l = 1e9, t = -1e9, r = -1e9, b = 1e9;
  for (int i = 0; i < 4; ++i) {
    const double x = xs[i] * std::cos(a) + ys[i] * std::sin(a);
    const double y = ys[i] * std::cos(a) - xs[i] * std::sin(a);
    l = std::min(l, x), r = std::max(r, x), t = std::max(t, y), b = std::min(b, y);
  }
  // To device pixels: x as is, y turned over.
  return RECT{ref.x + LONG(std::floor(l)), -(ref.y + LONG(std::ceil(t))),
              ref.x + LONG(std::ceil(r)), -(ref.y + LONG(std::floor(b)))};
}

struct TurnCase {
  int escapement;
};

class QtTextTurn : public QtText, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(QtTextTurn, LandsInTheTurnedCell) {
  const int esc = GetParam().escapement;
  Font(-40, esc);
  const POINT ref{300, -300};
  const SIZE cell = Extent("Label 12");
  ASSERT_TRUE(TextOutA(hdc_, ref.x, ref.y, "Label 12", 8));
  const RECT ink = InkBox(*dc_, Dark);
  const RECT want = TurnedBox(ref, cell, esc / 10.0);
  const int slack = 3;
  EXPECT_GE(ink.left, want.left - slack);
  EXPECT_GE(ink.top, want.top - slack);
  EXPECT_LE(ink.right, want.right + slack);
  EXPECT_LE(ink.bottom, want.bottom + slack);
  // The ink fills most of the turned box: the text runs along the turned direction.
  EXPECT_GT((ink.right - ink.left) * (ink.bottom - ink.top),
            (want.right - want.left) * (want.bottom - want.top) / 3);
}

INSTANTIATE_TEST_SUITE_P(Angles, QtTextTurn,
                         ::testing::Values(TurnCase{0}, TurnCase{450}, TurnCase{900},
                                           TurnCase{1800}, TurnCase{2700}),
                         [](const auto& info) { return std::to_string(info.param.escapement); });

TEST_F(QtText, NinetyDegreesReadsDownThePageInYUpModes) {
  // The text label's geometry: at 90 degrees the cell hangs below the point, to its left.
  Font(-40, 900);
  const SIZE cell = Extent("WWWW");
  TextOutA(hdc_, 300, -100, "WWWW", 4);
  const RECT ink = InkBox(*dc_, Dark);
  EXPECT_LE(ink.right, 300 + 2);
  EXPECT_GE(ink.left, 300 - cell.cy - 2);
  EXPECT_GE(ink.top, 100 - 2);
  EXPECT_GT(ink.bottom, 100 + cell.cx * 3 / 4);
}

TEST_F(QtText, NinetyDegreesReadsUpTheScreenInMmText) {
  SetMapMode(hdc_, MM_TEXT);
  Font(-40, 900);
  const SIZE cell = Extent("WWWW");
  TextOutA(hdc_, 300, 500, "WWWW", 4);
  const RECT ink = InkBox(*dc_, Dark);
  EXPECT_GE(ink.left, 300 - 2);
  EXPECT_LE(ink.right, 300 + cell.cy + 2);
  EXPECT_LE(ink.bottom, 500 + 2);
  EXPECT_LT(ink.top, 500 - cell.cx * 3 / 4);
}

TEST_F(QtText, AnyAngleDraws) {
  for (int esc : {-900, 3600 + 450, 123456789, INT_MIN, INT_MAX, -1}) {
    dc_->Clear(RGB(255, 255, 255));
    Font(-30, esc);
    ASSERT_TRUE(TextOutA(hdc_, 300, -300, "Angle", 5));
    const RECT ink = InkBox(*dc_, Dark);
    EXPECT_GT(ink.right - ink.left, 5) << esc;
    EXPECT_GT(ink.bottom - ink.top, 5) << esc;
  }
}

struct AlignCase {
  UINT align;
  int dx;  // reference point relative to the cell's left, in units of cx / 2
  bool baseline;
  bool bottom;
};

class QtTextAlign : public QtText, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(QtTextAlign, PlacesTheReferencePointOnTheCell) {
  const AlignCase& c = GetParam();
  Font(-50, 0);
  SetTextAlign(hdc_, c.align);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(hdc_, &tm));
  const SIZE cell = Extent("HHHH");
  TextOutA(hdc_, 300, -300, "HHHH", 4);
  const RECT ink = InkBox(*dc_, Dark);
  const int left = 300 - c.dx * cell.cx / 2;
  const int top = 300 - (c.baseline ? tm.tmAscent : c.bottom ? cell.cy : 0);
  EXPECT_NEAR(ink.left, left, 6);
  EXPECT_NEAR(ink.right, left + cell.cx, 6);
  // Capital H sits on the baseline, its top below the cell top by the internal leading.
  EXPECT_NEAR(ink.bottom, top + tm.tmAscent, 2);
  EXPECT_GT(ink.top, top);
}

INSTANTIATE_TEST_SUITE_P(Alignments, QtTextAlign,
                         ::testing::Values(AlignCase{TA_LEFT | TA_TOP, 0, false, false},
                                           AlignCase{TA_CENTER | TA_TOP, 1, false, false},
                                           AlignCase{TA_RIGHT | TA_TOP, 2, false, false},
                                           AlignCase{TA_LEFT | TA_BASELINE, 0, true, false},
                                           AlignCase{TA_CENTER | TA_BOTTOM, 1, false, true}));

TEST_F(QtText, ExtentMatchesTheInk) {
  for (const char* text : {"Hello World", "iiiiiiii", "WWW", "0123456789"}) {
    dc_->Clear(RGB(255, 255, 255));
    Font(-36, 0);
    const SIZE cell = Extent(text);
    TextOutA(hdc_, 50, -100, text, static_cast<int>(std::strlen(text)));
    const RECT ink = InkBox(*dc_, qt_test::NotWhite);
    EXPECT_GE(ink.left, 50 - 1) << text;
    EXPECT_LE(ink.right, 50 + cell.cx + 1) << text;
    EXPECT_GE(ink.right - ink.left, cell.cx * 7 / 10) << text;
    EXPECT_GE(ink.top, 100) << text;
    EXPECT_LE(ink.bottom, 100 + cell.cy) << text;
  }
}

TEST_F(QtText, ExtentGrowsWithTheTextAndTheFont) {
  Font(-20, 0);
  const SIZE small = Extent("abcdef");
  const SIZE half = Extent("abc");
  const SIZE twice = Extent("abcabc");
  Font(-40, 0);
  const SIZE big = Extent("abcdef");
  EXPECT_NEAR(big.cx, 2 * small.cx, 3);
  EXPECT_NEAR(twice.cx, 2 * half.cx, 2);
  EXPECT_EQ(Extent("").cx, 0);
  // Bold is wider.
  Font(-40, 0, "DejaVu Sans", FW_BOLD);
  EXPECT_GT(Extent("abcdef").cx, big.cx);
}

TEST_F(QtText, NegativeHeightIsTheCharacterPositiveTheCell) {
  Font(100, 0);
  TEXTMETRICW cellFont{};
  GetTextMetricsW(hdc_, &cellFont);
  EXPECT_NEAR(cellFont.tmHeight, 100, 1);
  EXPECT_NEAR(Extent("x").cy, 100, 1);
  Font(-100, 0);
  TEXTMETRICW charFont{};
  GetTextMetricsW(hdc_, &charFont);
  EXPECT_GT(charFont.tmHeight, 105);
  EXPECT_NEAR(charFont.tmHeight - charFont.tmInternalLeading, 100, 1);
  EXPECT_EQ(charFont.tmAscent + charFont.tmDescent, charFont.tmHeight);
}

TEST_F(QtText, HeightIsInLogicalUnits) {
  // 600 dpi in MM_HIENGLISH: 100 units are a tenth of an inch, 60 pixels.
  ImageDC dc(400, 400, 600, 600);
  SetMapMode(&dc, MM_HIENGLISH);
  HFONT f = CreateFontA(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  SelectObject(&dc, f);
  TEXTMETRICW tm{};
  GetTextMetricsW(&dc, &tm);
  EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 100, 2);
  SetBkMode(&dc, TRANSPARENT);
  TextOutA(&dc, 100, -100, "H", 1);
  const RECT ink = InkBox(dc, Dark);
  // A capital H is about 0.73 em high: 44 pixels of a 60-pixel em.
  EXPECT_NEAR(ink.bottom - ink.top, 44, 4);
  SelectObject(&dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST_F(QtText, MissingFaceFallsBackToARealFont) {
  Font(-40, 0, "No Such Face 12345");
  const SIZE missing = Extent("Fallback");
  TextOutA(hdc_, 50, -100, "Fallback", 8);
  const RECT ink = InkBox(*dc_, Dark);
  EXPECT_GT(missing.cx, 60);
  EXPECT_GT(ink.right - ink.left, missing.cx / 2);
  // An empty face and a Windows face name draw too.
  for (const char* face : {"", "Arial", "Times New Roman", "Courier New"}) {
    Font(-40, 0, face);
    EXPECT_GT(Extent("Fallback").cx, 60) << face;
  }
}

TEST_F(QtText, OpaqueFillsTheCellWithTheBackgroundColour) {
  Font(-40, 0);
  SetBkMode(hdc_, OPAQUE);
  SetBkColor(hdc_, RGB(255, 0, 0));
  const SIZE cell = Extent("a b");
  TextOutA(hdc_, 100, -100, "a b", 3);
  const auto red = [](COLORREF c) { return c == RGB(255, 0, 0); };
  const RECT box = InkBox(*dc_, red);
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.top, 100);
  EXPECT_EQ(box.right, 100 + cell.cx);
  EXPECT_EQ(box.bottom, 100 + cell.cy);
  // Transparent leaves the cell as it was.
  dc_->Clear(RGB(255, 255, 255));
  SetBkMode(hdc_, TRANSPARENT);
  TextOutA(hdc_, 100, -100, "a b", 3);
  EXPECT_EQ(qt_test::Count(*dc_, RECT{0, 0, 600, 600}, red), 0);
}

TEST_F(QtText, OpaqueCellTurnsWithTheText) {
  Font(-40, 900);
  SetBkMode(hdc_, OPAQUE);
  SetBkColor(hdc_, RGB(0, 0, 255));
  const SIZE cell = Extent("abc");
  TextOutA(hdc_, 300, -100, "abc", 3);
  const RECT box = InkBox(*dc_, [](COLORREF c) { return c == RGB(0, 0, 255); });
  EXPECT_NEAR(box.left, 300 - cell.cy, 1);
  EXPECT_NEAR(box.right, 300, 1);
  EXPECT_NEAR(box.top, 100, 1);
  EXPECT_NEAR(box.bottom, 100 + cell.cx, 1);
}

TEST_F(QtText, ColourAndUnderline) {
  HFONT f = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, TRUE, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                        "DejaVu Sans");
  fonts_.push_back(f);
  SelectObject(hdc_, f);
  SetTextColor(hdc_, RGB(0, 128, 0));
  const SIZE cell = Extent("____");
  TextOutA(hdc_, 100, -100, "nnnn", 4);
  const auto green = [](COLORREF c) { return GetGValue(c) > 60 && GetRValue(c) < 60; };
  const RECT ink = InkBox(*dc_, green);
  EXPECT_GT(ink.right - ink.left, cell.cx * 8 / 10);
  // The underline runs under the baseline across the whole text.
  TEXTMETRICW tm{};
  GetTextMetricsW(hdc_, &tm);
  EXPECT_GT(ink.bottom, 100 + tm.tmAscent);
  EXPECT_GT(qt_test::Count(*dc_, RECT{100, 100 + tm.tmAscent + 1, 100 + cell.cx, 100 + cell.cy},
                           green),
            cell.cx / 2);
}

TEST_F(QtText, DrawTextCentresInTheRectangle) {
  Font(-30, 0);
  RECT r{100, -100, 500, -300};
  const SIZE cell = Extent("Centre");
  EXPECT_GT(DrawTextA(hdc_, "Centre", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  const RECT ink = InkBox(*dc_, Dark);
  const int midX = (ink.left + ink.right) / 2, midY = (ink.top + ink.bottom) / 2;
  EXPECT_NEAR(midX, 300, 4);
  EXPECT_NEAR(midY, 200, cell.cy / 3);
}

TEST_F(QtText, DrawTextClipsToTheRectangle) {
  Font(-40, 0);
  RECT r{100, -100, 160, -140};
  DrawTextA(hdc_, "A long line that does not fit", -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE);
  const RECT ink = InkBox(*dc_, qt_test::NotWhite);
  EXPECT_GE(ink.left, 100);
  EXPECT_LE(ink.right, 160);
  EXPECT_LE(ink.bottom, 140);
  // DT_NOCLIP lets it run on.
  dc_->Clear(RGB(255, 255, 255));
  DrawTextA(hdc_, "A long line that does not fit", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(InkBox(*dc_, qt_test::NotWhite).right, 300);
}

TEST_F(QtText, DrawTextWrapsWords) {
  Font(-20, 0);
  RECT r{50, -50, 250, -400};
  const int height = DrawTextA(hdc_, "one two three four five six seven eight nine ten", -1,
                               &r, DT_WORDBREAK);
  const SIZE cell = Extent("x");
  EXPECT_GE(height, 2 * cell.cy);
  const RECT ink = InkBox(*dc_, Dark);
  EXPECT_LE(ink.right, 250);
  EXPECT_GT(ink.bottom - ink.top, cell.cy);
}

// A context keeps what is drawn apart: a turned text, a clip and a font leave nothing behind
// in what comes after them, and extents follow the font and the text measured.
TEST_F(QtText, WhatOneDrawingSetsDoesNotCarryIntoTheNext) {
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  const auto fill = [&](int l, int t, int r, int b) {
    const RECT rect{l, -t, r, -b};  // device pixels (l, t) to (r, b)
    FillRect(hdc_, &rect, black);
  };
  const auto filled = [&](int l, int t, int r, int b) {
    return qt_test::Count(*dc_, RECT{l, t, r, b}, Dark);
  };
  // A turned text, then a fill: upright and where it was asked for.
  Font(-40, 900);
  TextOutA(hdc_, 100, -100, "Turned", 6);
  fill(300, 300, 340, 340);
  EXPECT_EQ(filled(300, 300, 340, 340), 40 * 40);
  EXPECT_EQ(filled(280, 280, 360, 360), 40 * 40);
  // A clip, then none: the first fill is cut to it, the second is whole.
  HRGN clip = CreateRectRgn(400, 400, 450, 450);
  SelectClipRgn(hdc_, clip);
  fill(380, 380, 480, 480);
  SelectClipRgn(hdc_, nullptr);
  DeleteObject(clip);
  fill(500, 500, 520, 520);
  EXPECT_EQ(filled(370, 370, 490, 490), 50 * 50);
  EXPECT_EQ(filled(500, 500, 520, 520), 20 * 20);
  // The same text in two sizes, and two texts in one size.
  Font(-40, 0);
  const SIZE small = Extent("Mm");
  const SIZE longer = Extent("Mmm");
  Font(-80, 0);
  const SIZE large = Extent("Mm");
  EXPECT_NEAR(large.cx, 2 * small.cx, 2);
  EXPECT_GT(longer.cx, small.cx);
  // Drawn upright again after the turned text, within its measured cell.
  dc_->Clear(RGB(255, 255, 255));
  TextOutA(hdc_, 100, -100, "Mm", 2);
  const RECT ink = InkBox(*dc_, Dark);
  EXPECT_GE(ink.left, 100);
  EXPECT_LE(ink.right, 100 + large.cx + 1);
  EXPECT_GE(ink.top, 100);
  EXPECT_LE(ink.bottom, 100 + large.cy);
  DeleteObject(black);
}

}  // namespace
