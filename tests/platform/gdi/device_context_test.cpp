#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "platform/text/code_page.h"

namespace {

using platform::gdi::PrimitiveKind;
using platform::gdi::RecordingDC;

TEST(GdiObjects, SelectedObjectsCannotBeDeletedAndStaleHandlesAreRefused) {
  const std::size_t before = platform::gdi::LiveObjectCount();
  RecordingDC dc(96, DT_RASDISPLAY);
  HPEN pen = CreatePen(PS_DOT, 3, RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(&dc, pen);
  EXPECT_EQ(old, GetStockObject(BLACK_PEN));
  EXPECT_FALSE(DeleteObject(pen));  // still selected
  SaveDC(&dc);
  EXPECT_EQ(SelectObject(&dc, old), pen);
  EXPECT_FALSE(DeleteObject(pen));  // still held by the saved state
  RestoreDC(&dc, -1);
  SelectObject(&dc, old);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(platform::gdi::LiveObjectCount(), before);
  // A deleted handle is refused, not followed.
  EXPECT_EQ(SelectObject(&dc, pen), nullptr);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(dc.State().pen, GetStockObject(BLACK_PEN));
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(SelectObject(&dc, GetStockObject(NULL_BRUSH)), GetStockObject(WHITE_BRUSH));
}

TEST(GdiObjects, StyleNumbersAreGdis) {
  HPEN inside = CreatePen(PS_INSIDEFRAME, 0, RGB(255, 0, 0));
  EXPECT_EQ(inside->Info().lopnStyle, static_cast<UINT>(PS_INSIDEFRAME));
  EXPECT_EQ(inside->Info().lopnColor, 0x0000FFu);
  HPEN unknown = CreatePen(9, 1, 0);
  EXPECT_EQ(unknown->Info().lopnStyle, static_cast<UINT>(PS_SOLID));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
  EXPECT_EQ(hatch->Info().lbStyle, BS_HATCHED);
  EXPECT_EQ(hatch->Info().lbHatch, HS_DIAGCROSS);
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(-1, 0), nullptr);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(inside), static_cast<HGDIOBJ>(unknown),
                    static_cast<HGDIOBJ>(hatch)})
    EXPECT_TRUE(DeleteObject(o));
  EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
  EXPECT_EQ(GetGValue(0x563412u), 0x34);
}

TEST(DeviceContext, SaveAndRestoreBringBackEveryAttribute) {
  RecordingDC dc(96, DT_RASDISPLAY);
  HDC hdc = &dc;
  EXPECT_EQ(SaveDC(hdc), 1);
  SetMapMode(hdc, MM_LOMETRIC);
  SetROP2(hdc, R2_NOT);
  SetBkMode(hdc, TRANSPARENT);
  SetTextAlign(hdc, TA_CENTER);
  SetTextColor(hdc, RGB(9, 9, 9));
  SetWindowOrgEx(hdc, 5, 5, nullptr);
  IntersectClipRect(hdc, 0, 0, 100, -100);
  EXPECT_EQ(SaveDC(hdc), 2);
  SetROP2(hdc, R2_XORPEN);
  EXPECT_EQ(SaveDC(hdc), 3);
  EXPECT_FALSE(RestoreDC(hdc, 4));
  EXPECT_FALSE(RestoreDC(hdc, -4));
  EXPECT_FALSE(RestoreDC(hdc, 0));
  EXPECT_TRUE(RestoreDC(hdc, 2));  // drops states 2 and 3
  EXPECT_EQ(GetROP2(hdc), R2_NOT);
  EXPECT_EQ(dc.SavedDepth(), 1);
  EXPECT_TRUE(RestoreDC(hdc, -1));
  EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
  EXPECT_EQ(GetROP2(hdc), R2_COPYPEN);
  EXPECT_EQ(GetBkMode(hdc), OPAQUE);
  EXPECT_EQ(GetTextAlign(hdc), TA_LEFT | TA_TOP);
  EXPECT_EQ(GetTextColor(hdc), RGB(0, 0, 0));
  EXPECT_FALSE(dc.State().clip.has_value());
  EXPECT_FALSE(RestoreDC(hdc, -1));
}

TEST(DeviceContext, RefusedAttributesKeepTheirValues) {
  RecordingDC dc(96, DT_RASDISPLAY);
  EXPECT_EQ(SetROP2(&dc, 0), 0);
  EXPECT_EQ(SetROP2(&dc, 17), 0);
  EXPECT_EQ(SetBkMode(&dc, 3), 0);
  EXPECT_EQ(SetROP2(&dc, R2_NOT), R2_COPYPEN);
  EXPECT_EQ(SetBkMode(&dc, TRANSPARENT), OPAQUE);
}

TEST(DeviceContext, ClipRectanglesAreKeptInDeviceUnits) {
  RecordingDC dc(254, DT_RASPRINTER);  // 10 pixels per millimetre
  HDC hdc = &dc;
  SetMapMode(hdc, MM_LOMETRIC);  // one logical unit is one pixel, y up
  EXPECT_EQ(IntersectClipRect(hdc, 10, -20, 110, -220), SIMPLEREGION);
  ASSERT_TRUE(dc.State().clip.has_value());
  EXPECT_EQ(*dc.State().clip, (RECT{10, 20, 110, 220}));
  // Changing the mapping afterwards does not move the clip.
  SetViewportOrgEx(hdc, 50, 50, nullptr);
  EXPECT_EQ(*dc.State().clip, (RECT{10, 20, 110, 220}));
  RECT box{};
  EXPECT_EQ(GetClipBox(hdc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{-40, 30, 60, -170}));  // logical, top above bottom
  // Intersections only shrink; disjoint rectangles leave nothing.
  EXPECT_EQ(IntersectClipRect(hdc, 0, 0, 1000, -1000), SIMPLEREGION);
  EXPECT_EQ(*dc.State().clip, (RECT{50, 50, 110, 220}));
  EXPECT_EQ(IntersectClipRect(hdc, 500, -500, 600, -600), NULLREGION);
  EXPECT_EQ(SelectClipRgn(hdc, nullptr), SIMPLEREGION);
  EXPECT_FALSE(dc.State().clip.has_value());
  HRGN region = CreateRectRgn(30, 40, 10, 20);
  EXPECT_EQ(SelectClipRgn(hdc, region), SIMPLEREGION);
  EXPECT_EQ(*dc.State().clip, (RECT{10, 20, 30, 40}));
  EXPECT_TRUE(DeleteObject(region));  // the context keeps a copy
  EXPECT_EQ(*dc.State().clip, (RECT{10, 20, 30, 40}));
}

TEST(DeviceContext, PrimitivesAreRecordedInLogicalUnitsWithTheirState) {
  RecordingDC dc(96, DT_RASDISPLAY);
  HDC hdc = &dc;
  SetMapMode(hdc, MM_HIMETRIC);
  HPEN pen = CreatePen(PS_DOT, 0, RGB(0, 255, 0));
  HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  SetROP2(hdc, R2_NOT);
  Rectangle(hdc, 100, -100, 2000, -3000);
  MoveToEx(hdc, 1, 2, nullptr);
  LineTo(hdc, 3, 4);
  const POINT tri[] = {{0, 0}, {10, 0}, {5, 5}};
  Polygon(hdc, tri, 3);
  RoundRect(hdc, 0, 0, 100, -100, 20, 30);
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  EXPECT_FALSE(Polygon(hdc, tri, 1));

  const auto& p = dc.Primitives();
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].kind, PrimitiveKind::kRectangle);
  EXPECT_EQ(p[0].rect, (RECT{100, -100, 2000, -3000}));
  EXPECT_EQ(p[0].state.pen.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(p[0].state.brush.lbHatch, HS_CROSS);
  EXPECT_EQ(p[0].state.rop2, R2_NOT);
  EXPECT_EQ(p[0].state.mapMode, MM_HIMETRIC);
  EXPECT_EQ(p[1].kind, PrimitiveKind::kPolyline);
  EXPECT_EQ(p[1].points, (std::vector<POINT>{{1, 2}, {3, 4}}));
  EXPECT_EQ(p[2].kind, PrimitiveKind::kPolygon);
  EXPECT_EQ(p[2].points.size(), 3u);
  EXPECT_EQ(p[3].kind, PrimitiveKind::kRoundRect);
  EXPECT_EQ(p[3].corner, (SIZE{20, 30}));
}

TEST(Raster, InvertingDrawingIsExactlyReversible) {
  platform::gdi::DeviceCaps caps;
  caps.horzRes = 40;
  caps.vertRes = 30;
  RecordingDC dc(caps, true);
  HDC hdc = &dc;
  // Some content to invert.
  HBRUSH red = CreateSolidBrush(RGB(200, 10, 10));
  RECT area{0, 0, 20, 30};
  FillRect(hdc, &area, red);
  DeleteObject(red);
  const auto before = dc.Raster()->Pixels();

  SetROP2(hdc, R2_NOT);
  SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  auto drawAll = [&] {
    Rectangle(hdc, 2, 3, 30, 25);
    Ellipse(hdc, 10, 10, 38, 28);
    const POINT pts[] = {{1, 1}, {35, 5}, {20, 29}};
    Polygon(hdc, pts, 3);
    MoveToEx(hdc, 0, 29, nullptr);
    LineTo(hdc, 39, 0);
  };
  drawAll();
  EXPECT_NE(dc.Raster()->Pixels(), before);
  EXPECT_EQ(dc.Raster()->Pixel(2, 24), ~RGB(200, 10, 10) & 0xFFFFFF);  // frame corner inverted
  drawAll();
  EXPECT_EQ(dc.Raster()->Pixels(), before);
}

TEST(Raster, BinaryRasterOperations) {
  const COLORREF pen = 0x00F0F0F0, pixel = 0x00CC00AA;
  EXPECT_EQ(platform::gdi::ApplyRop2(R2_BLACK, pen, pixel), 0u);
  EXPECT_EQ(platform::gdi::ApplyRop2(R2_WHITE, pen, pixel), 0xFFFFFFu);
  EXPECT_EQ(platform::gdi::ApplyRop2(R2_COPYPEN, pen, pixel), pen);
  EXPECT_EQ(platform::gdi::ApplyRop2(R2_NOP, pen, pixel), pixel);
  EXPECT_EQ(platform::gdi::ApplyRop2(R2_NOT, pen, pixel), 0x0033FF55u);
  EXPECT_EQ(platform::gdi::ApplyRop2(R2_XORPEN, pen, pixel), pen ^ pixel);
  EXPECT_EQ(platform::gdi::ApplyRop2(R2_MASKPEN, pen, pixel), pen & pixel);
  EXPECT_EQ(platform::gdi::ApplyRop2(R2_MERGEPEN, pen, pixel), pen | pixel);
}

TEST(Raster, ClipLimitsThePixelsTouched) {
  platform::gdi::DeviceCaps caps;
  caps.horzRes = 10;
  caps.vertRes = 10;
  RecordingDC dc(caps, true);
  IntersectClipRect(&dc, 0, 0, 5, 10);
  SelectObject(&dc, GetStockObject(BLACK_BRUSH));
  Rectangle(&dc, 0, 0, 10, 10);
  EXPECT_EQ(dc.Raster()->Pixel(4, 4), 0u);
  EXPECT_EQ(dc.Raster()->Pixel(5, 4), RGB(255, 255, 255));
}

// Every character set reads 8-bit text in its own Windows page; the default set follows the
// ANSI code page as it is set, and only the symbol set takes each byte as its own character.
TEST(Text, EightBitTextIsReadInTheFontsCharacterSet) {
  struct Case {
    unsigned ansiPage;
    BYTE charset;
    const char* bytes;
    std::u16string expected;
  } cases[] = {
      {65001, DEFAULT_CHARSET, "\xC3\xBC\xE2\x82\xAC", u"\u00FC\u20AC"},
      {1252, DEFAULT_CHARSET, "\xFC\x80", u"\u00FC\u20AC"},
      {1251, DEFAULT_CHARSET, "\xC0\x88", u"\u0410\u20AC"},
      {65001, ANSI_CHARSET, "\xFC\x80", u"\u00FC\u20AC"},
      {65001, SYMBOL_CHARSET, "\xF4\x80", u"\u00F4\u0080"},
      {1252, SYMBOL_CHARSET, "\xC3\xBC", u"\u00C3\u00BC"},
      {65001, EASTEUROPE_CHARSET, "\x8A\xB3", u"\u0160\u0142"},
      {65001, RUSSIAN_CHARSET, "\xC0\xFF", u"\u0410\u044F"},
      {65001, GREEK_CHARSET, "\xE1\xD9", u"\u03B1\u03A9"},
      {65001, TURKISH_CHARSET, "\xD0\xFD", u"\u011E\u0131"},
      {65001, BALTIC_CHARSET, "\xC0\xE8", u"\u0104\u010D"},
      {65001, HEBREW_CHARSET, "\xE0\xF9", u"\u05D0\u05E9"},
      {65001, ARABIC_CHARSET, "\xC7\xE1", u"\u0627\u0644"},
      {65001, THAI_CHARSET, "\xA1\xD2", u"\u0E01\u0E32"},
      {65001, SHIFTJIS_CHARSET, "\x82\xA0\x93\xFA", u"\u3042\u65E5"},
      {65001, HANGUL_CHARSET, "\xB0\xA1", u"\uAC00"},
      {65001, GB2312_CHARSET, "\xC4\xE3\xBA\xC3", u"\u4F60\u597D"},
      {65001, CHINESEBIG5_CHARSET, "\xA4\x40\xA4\x48", u"\u4E00\u4EBA"},
  };
  const unsigned before = platform::text::GetAnsiCodePage();
  for (const Case& t : cases) {
    platform::text::SetAnsiCodePage(t.ansiPage);
    RecordingDC dc(96, DT_RASDISPLAY);
    HFONT font = CreateFontA(-20, 0, 450, 450, FW_BOLD, 1, 0, 0, t.charset, OUT_DEVICE_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "Arial");
    HGDIOBJ old = SelectObject(&dc, font);
    const std::string text = std::string("A") + t.bytes;
    const int length = static_cast<int>(text.size());
    EXPECT_TRUE(TextOutA(&dc, 7, 8, text.data(), length));
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(&dc, text.data(), length, &size));
    // One cell of (20 + 1) / 2 a character, not a byte.
    EXPECT_EQ(size.cx, 10 * static_cast<LONG>(1 + t.expected.size())) << int(t.charset);
    RECT r{0, 0, 500, 100};
    EXPECT_GT(DrawTextA(&dc, text.data(), length, &r, DT_SINGLELINE | DT_NOPREFIX), 0);
    SelectObject(&dc, old);
    DeleteObject(font);
    ASSERT_EQ(dc.Primitives().size(), 2u);
    const auto& p = dc.Primitives()[0];
    EXPECT_EQ(p.text, u"A" + t.expected) << int(t.charset) << " in " << t.ansiPage;
    EXPECT_EQ(dc.Primitives()[1].text, u"A" + t.expected) << int(t.charset);
    EXPECT_EQ(p.points[0], (POINT{7, 8}));
    EXPECT_EQ(p.state.font.lfEscapement, 450);
    EXPECT_EQ(p.state.font.lfWeight, FW_BOLD);
    EXPECT_EQ(std::u16string(p.state.font.lfFaceName), u"Arial");
  }
  platform::text::SetAnsiCodePage(before);
}

TEST(Text, CharacterSetsNameTheirWindowsPages) {
  const unsigned before = platform::text::GetAnsiCodePage();
  const struct {
    BYTE charset;
    unsigned page;
  } pages[] = {
      {ANSI_CHARSET, 1252},       {EASTEUROPE_CHARSET, 1250}, {RUSSIAN_CHARSET, 1251},
      {GREEK_CHARSET, 1253},      {TURKISH_CHARSET, 1254},    {HEBREW_CHARSET, 1255},
      {ARABIC_CHARSET, 1256},     {BALTIC_CHARSET, 1257},     {THAI_CHARSET, 874},
      {SHIFTJIS_CHARSET, 932},    {GB2312_CHARSET, 936},      {HANGUL_CHARSET, 949},
      {CHINESEBIG5_CHARSET, 950}, {SYMBOL_CHARSET, platform::gdi::kSymbolCodePage},
  };
  for (unsigned ansi : {65001u, 1252u, 1251u}) {
    platform::text::SetAnsiCodePage(ansi);
    for (const auto& p : pages)
      EXPECT_EQ(platform::gdi::CodePageOfCharset(p.charset), p.page) << int(p.charset);
    // The default set and an unknown one follow the ANSI page; none is ever CP_ACP itself.
    EXPECT_EQ(platform::gdi::CodePageOfCharset(DEFAULT_CHARSET), ansi);
    EXPECT_EQ(platform::gdi::CodePageOfCharset(99), ansi);
  }
  platform::text::SetAnsiCodePage(before);
}

TEST(Text, DrawTextWrapsAndAlignsDownwardInYUpModes) {
  RecordingDC dc(254, DT_RASPRINTER);
  HDC hdc = &dc;
  SetMapMode(hdc, MM_LOMETRIC);
  HFONT font = CreateFontW(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, u"Mono");  // cells 5 wide
  HGDIOBJ old = SelectObject(hdc, font);
  RECT r{0, 100, 52, 0};  // room for ten cells
  const int h = DrawTextW(hdc, u"aaa bbb ccc dddddddddddd", -1, &r,
                          DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  EXPECT_EQ(h, 30);
  ASSERT_EQ(dc.Primitives().size(), 1u);
  const auto& block = dc.Primitives()[0];
  EXPECT_EQ(block.kind, PrimitiveKind::kDrawText);
  ASSERT_EQ(block.lines.size(), 3u);
  EXPECT_EQ(block.lines[0], (platform::gdi::TextLine{{8, 100}, u"aaa bbb"}));
  EXPECT_EQ(block.lines[1], (platform::gdi::TextLine{{18, 90}, u"ccc"}));
  EXPECT_EQ(block.lines[2], (platform::gdi::TextLine{{-4, 80}, u"dddddddddddd"}));

  dc.ClearPrimitives();
  RECT single{0, 100, 100, 0};
  EXPECT_EQ(DrawTextW(hdc, u"a&&b&c", -1, &single, DT_SINGLELINE | DT_VCENTER | DT_RIGHT), 55);
  ASSERT_EQ(dc.Primitives().size(), 1u);
  EXPECT_EQ(dc.Primitives()[0].lines[0], (platform::gdi::TextLine{{80, 55}, u"a&bc"}));

  dc.ClearPrimitives();
  RECT calc{10, 100, 1000, 0};
  EXPECT_EQ(DrawTextW(hdc, u"ab\r\nabcd", -1, &calc, DT_CALCRECT), 20);
  EXPECT_EQ(calc, (RECT{10, 100, 30, 80}));
  EXPECT_TRUE(dc.Primitives().empty());
  SelectObject(hdc, old);
  DeleteObject(font);
}

TEST(PrintJob, PagesOnlyInsideADocumentAndOnlyOnPrinters) {
  RecordingDC display(96, DT_RASDISPLAY);
  EXPECT_EQ(StartPage(&display), SP_ERROR);
  DOCINFOA info{sizeof(DOCINFOA), "Tessary label set", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocA(&display, &info), SP_ERROR);

  RecordingDC printer(600, DT_RASPRINTER);
  EXPECT_EQ(EndPage(&printer), SP_ERROR);
  EXPECT_EQ(EndDoc(&printer), SP_ERROR);
  EXPECT_GT(StartDocA(&printer, &info), 0);
  EXPECT_EQ(StartDocA(&printer, &info), SP_ERROR);
  EXPECT_GT(StartPage(&printer), 0);
  EXPECT_EQ(StartPage(&printer), SP_ERROR);
  EXPECT_GT(EndPage(&printer), 0);
  EXPECT_GT(StartPage(&printer), 0);
  EXPECT_GT(AbortDoc(&printer), 0);
  EXPECT_EQ(EndDoc(&printer), SP_ERROR);
  std::vector<PrimitiveKind> kinds;
  for (const auto& p : printer.Primitives()) kinds.push_back(p.kind);
  EXPECT_EQ(kinds, (std::vector<PrimitiveKind>{PrimitiveKind::kStartDoc, PrimitiveKind::kStartPage,
                                               PrimitiveKind::kEndPage, PrimitiveKind::kStartPage,
                                               PrimitiveKind::kAbortDoc}));
  EXPECT_EQ(printer.Primitives()[0].text, u"Tessary label set");
}

}  // namespace
