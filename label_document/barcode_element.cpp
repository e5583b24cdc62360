/*
 * Keeps, edits, draws, saves and loads a barcode element of a label. PatternOf turns the value
 * into a string of module symbols, which SymbolFits measures before a width is accepted and
 * DrawBars paints. The width DrawBars returns then places the readable text and the tracker box;
 * zero brings up a placeholder instead. ApplyTrack undoes the scaling and box layout of Draw, and
 * LoadElementLine reads the field order written by Save, so a change on one side of either pair
 * needs its match on the other.
 */
#include "label_document/barcode_element.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <vector>

#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/barcode_pattern.h"
#include "label_document/barcode/barcode_symbology.h"
#include "label_document/base/command_tokens.h"
#include "label_document/base/format_locale.h"
#include "label_document/base/stream_records.h"
#include "label_document/base/variant_formatter.h"
#include "label_document/element_record.h"
#include "label_document/label_settings.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

using platform::com::Bstr;

// A text converted to 8 bits; null reads as empty.
AnsiString ToAnsi(BSTR text, unsigned codePage) {
  AnsiString out("");
  if (text != nullptr && text[0] != 0) out.AssignFromWide(text, codePage);
  return out;
}

// The 8-bit character a start or stop text stands for: its first character, or fallback when
// it has none.
char FirstCharacter(BSTR text, char fallback) {
  if (text == nullptr || text[0] == 0) return fallback;
  return static_cast<char>(text[0] & 0xFF);
}

// Turns (x, y) about (x0, y0) as the element turns its bars and texts in a y-up mode.
POINT TurnLogical(POINT p, POINT origin, int orientation) {
  // Clockwise in y-up coordinates. At 90, the point (150, 100) about (100, 100) has dx 50 and dy 0
  // and lands on (100, 50), so the run goes down the page.
  const LONG dx = p.x - origin.x;
  const LONG dy = p.y - origin.y;
  switch (orientation) {
    case 90: return POINT{origin.x + dy, origin.y - dx};
    case 180: return POINT{origin.x - dx, origin.y - dy};
    case 270: return POINT{origin.x - dy, origin.y + dx};
    default: return p;
  }
}

// The same turn in device coordinates, whose y axis points down: the symbol lands on the page
// as TurnLogical puts it.
POINT TurnDevice(POINT p, POINT origin, int orientation) {
  // The signs at 90 and 270 are reversed because y grows downward: (150, 100) about (100, 100)
  // lands on (100, 150) at 90.
  const LONG dx = p.x - origin.x;
  const LONG dy = p.y - origin.y;
  switch (orientation) {
    case 90: return POINT{origin.x - dy, origin.y + dx};
    case 180: return POINT{origin.x - dx, origin.y - dy};
    case 270: return POINT{origin.x + dy, origin.y - dx};
    default: return p;
  }
}

// The bars of a symbol, collected as rectangles and filled in one go.
class Bars {
 public:
  // A bar between the corners a and b; corners are kept as (left, top) and (right, bottom)
  // where top is the greater y in the label's y-up modes (yUp) and the smaller in MM_TEXT.
  void Add(POINT a, POINT b, bool yUp) {
    if (a.x == b.x || a.y == b.y) return;
    const LONG left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const LONG top = yUp ? std::max(a.y, b.y) : std::min(a.y, b.y);
    const LONG bottom = yUp ? std::min(a.y, b.y) : std::max(a.y, b.y);
    corners_.insert(corners_.end(), {POINT{left, top}, POINT{right, top}, POINT{right, bottom},
                                     POINT{left, bottom}});
    counts_.push_back(4);
  }
  // Every bar filled in the colour with no frame: one solid brush, no pen.
  void Fill(HDC hdc, COLORREF color) const {
    if (counts_.empty()) return;
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldBrush = SelectObject(hdc, brush);
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
    PolyPolygon(hdc, corners_.data(), counts_.data(), static_cast<int>(counts_.size()));
    // GDI does not delete a selected object, so the old brush goes back before DeleteObject; the
    // stock pen needs no deletion.
    if (oldPen) SelectObject(hdc, oldPen);
    if (oldBrush) SelectObject(hdc, oldBrush);
    DeleteObject(brush);
  }

 private:
  std::vector<POINT> corners_;
  std::vector<int> counts_;
};

// The run of a pattern: every bar and space at its module width.
long long PatternRun(const char* pattern, LONG narrow, LONG wide) {
  // Summed in 64 bits and range-checked by the callers. Three narrow symbols and one wide one at
  // 30 and 60 give 150; skipped symbols add nothing.
  long long run = 0;
  for (const char* s = pattern; *s; ++s) {
    const BarcodeSymbol symbol = ClassifyBarcodeSymbol(*s);
    if (symbol.kind != BarcodeSymbolKind::kSkip) run += symbol.wide ? wide : narrow;
  }
  return run;
}

// Whether every point within length of p, in any direction, has 32-bit coordinates.
bool WithinRange(POINT p, long long run) {
  // Both axes are tested because a turn may send the run along either. An x of 2147483000 with a
  // run of 1000 is refused.
  const long long limit = std::numeric_limits<LONG>::max();
  return std::llabs(p.x) + run <= limit && std::llabs(p.y) + run <= limit;
}

// Device coordinates of a logical point.
POINT ToDevice(HDC hdc, POINT p) {
  LPtoDP(hdc, &p, 1);
  return p;
}

}  // namespace

namespace {

namespace d = element_dispid;
namespace bd = barcode_dispid;
using platform::com::DispGet;
using platform::com::DispProperty;
using platform::com::Retval;
using I = IPDBarCode;

constexpr auto kEntries = platform::com::MemberRows(
    DispProperty<&I::get_X, &I::put_X, VT_I4>(u"X", d::kX),
    DispProperty<&I::get_Y, &I::put_Y, VT_I4>(u"Y", d::kY),
    DispProperty<&I::get_Height, &I::put_Height, VT_I4>(u"Height", d::kHeight),
    DispProperty<&I::get_HeightLong, &I::put_HeightLong, VT_I4>(u"HeightLong", bd::kHeightLong),
    DispProperty<&I::get_Wide, &I::put_Wide, VT_I4>(u"Wide", bd::kWide),
    DispProperty<&I::get_Narrow, &I::put_Narrow, VT_I4>(u"Narrow", bd::kNarrow),
    DispProperty<&I::get_Code, &I::put_Code, VT_I4>(u"Code", bd::kCode),
    DispProperty<&I::get_FontFace, &I::put_FontFace, VT_BSTR>(u"FontFace", d::kFontFace),
    DispProperty<&I::get_FontSize, &I::put_FontSize, VT_I4>(u"FontSize", d::kFontSize),
    DispProperty<&I::get_Bold, &I::put_Bold, VT_BOOL>(u"Bold", d::kBold),
    DispProperty<&I::get_Itallic, &I::put_Itallic, VT_BOOL>(u"Itallic", d::kItallic),
    DispProperty<&I::get_Underline, &I::put_Underline, VT_BOOL>(u"Underline", d::kUnderline),
    DispProperty<&I::get_Charset, &I::put_Charset, VT_I4>(u"Charset", d::kCharset),
    DispProperty<&I::get_HumanReadable, &I::put_HumanReadable, VT_I4>(
        u"HumanReadable", bd::kHumanReadable),
    DispProperty<&I::get_TextSpacing, &I::put_TextSpacing, VT_I4>(u"TextSpacing", bd::kTextSpacing),
    DispProperty<&I::get_StartCharacter, &I::put_StartCharacter, VT_BSTR>(
        u"StartCharacter", bd::kStartCharacter),
    DispProperty<&I::get_StopCharacter, &I::put_StopCharacter, VT_BSTR>(
        u"StopCharacter", bd::kStopCharacter),
    DispProperty<&I::get_AppendChecksumToText, &I::put_AppendChecksumToText, VT_BOOL>(
        u"AppendChecksumToText", bd::kAppendChecksumToText),
    DispProperty<&I::get_DeviceMode, &I::put_DeviceMode, VT_BOOL>(u"DeviceMode", bd::kDeviceMode),
    DispProperty<&I::get_AlternateValue, &I::put_AlternateValue, VT_BSTR>(
        u"AlternateValue", bd::kAlternateValue),
    DispProperty<&I::get_Orientation, &I::put_Orientation, VT_I4>(u"Orientation", d::kOrientation),
    ElementMemberRows<I>(),
    DispProperty<&I::get_Color, &I::put_Color, VT_UI4>(u"Color", d::kColor),
    DispProperty<&I::get_AddCheckSum, &I::put_AddCheckSum, VT_I4>(u"AddCheckSum", bd::kAddCheckSum),
    DispProperty<&I::get_ShowAlternate, &I::put_ShowAlternate, VT_BOOL>(
        u"ShowAlternate", bd::kShowAlternate),
    DispProperty<&I::get_SupplementDistance, &I::put_SupplementDistance, VT_I4>(
        u"SupplementDistance", bd::kSupplementDistance),
    DispProperty<&I::get_Value, &I::put_Value, VT_BSTR>(u"Value", DISPID_VALUE),
    DispGet<&I::get_Index, Retval(VT_I4)>(u"Index", d::kIndex));

// The data-bindable properties.
constexpr PropInfoRow kPropRows[] = {
    {u"Value", VT_BSTR},         {u"AlternateValue", VT_BSTR}, {u"X", VT_I4},
    {u"Y", VT_I4},               {u"Height", VT_I4},           {u"FontFace", VT_BSTR},
    {u"FontSize", VT_I4},        {u"Bold", VT_BOOL},           {u"Itallic", VT_BOOL},
    {u"Underline", VT_BOOL},     {u"Charset", VT_I4},          {u"Orientation", VT_I4},
    {u"Color", VT_I4},           {u"Hidden", VT_BOOL},         {u"CodePage", VT_I4},
    {u"Code", VT_I4},            {u"HumanReadable", VT_I4},    {u"AddCheckSum", VT_I4},
    {u"ShowAlternate", VT_BOOL}, {u"TextSpacing", VT_I4},      {u"StartCharacter", VT_BSTR},
    {u"StopCharacter", VT_BSTR}, {u"AppendChecksumToText", VT_BOOL}, {u"Narrow", VT_I4},
    {u"Wide", VT_I4},            {u"HeightLong", VT_I4},       {u"DeviceMode", VT_BOOL},
};

constexpr CLSID kPages[] = {element_pages::kPosition,   element_pages::kFont,
                            element_pages::kBarcode,    element_pages::kBarcodeVisual,
                            element_pages::kOrientationOrt, element_pages::kDataCon};

// The line: name; geometry and flags; text; symbology and values; base flags and link.
constexpr const OLECHAR* kLineFormat =
    u"BARCODE:%s:%d,%d,%d,%d,%d,%d,%d,%d,%d,%d:%d,%d,%s,%d,%d,%d,%d,%d:%d,%s,%s,%s,%s,%d,%d,%d:"
    u"%d,%d,%d,%s";

}  // namespace

const platform::com::MemberTable kPDBarCodeTable{IPDBarCode::kIid, kEntries};
static_assert(platform::com::MemberTable(IPDBarCode::kIid, kEntries).Problem() == nullptr);

PDBarCode::PDBarCode()
    : ElementObject(kClsid, kElementBarCode, kTrackerFlags, kPropRows, kPages) {}

PDBarCode::~PDBarCode() = default;

void RegisterBarcodeClasses() {
  RegisterElementClass(kElementBarCode, &CreateElementObject<PDBarCode>);
}

// Fills props_ for a new element. Without an owner it fails before touching anything; an owner
// without settings gets a default-constructed LabelSettings.
HRESULT PDBarCode::SetDefaults() {
  LabelHost* host = Owner();
  if (host == nullptr) return E_FAIL;
  Properties& p = props_;
  const LabelSettings* settings = OwnerSettings();
  const LabelSettings fallback{};
  const LabelSettings& s = settings ? *settings : fallback;
  p.color = s.layout.foreColor;
  p.deviceMode = 0;
  p.appendChecksumToText = 0;
  p.showAlternate = 0;
  p.orientation = 0;
  POINT at{};
  if (host->PlacementPoint(&at)) {
    // Label-relative, y growing downward, at the current zoom.
    const int zoom = s.edit.zoom;
    // Undoes the zoom that drawing applies: a point at 300 with zoom 200 is stored as 150.
    p.x = MulDiv(at.x, 100, zoom);
    p.y = MulDiv(at.y, 100, zoom);
  } else {
    p.x = 1000;
    p.y = 100;
  }
  p.height = 600;
  p.heightLong = 1000;
  p.narrow = 30;
  p.wide = 60;
  p.code = kBarcodeCode39;
  p.humanReadable = 1;
  p.textSpacing = 0;
  p.addCheckSum = 0;
  p.supplementDistance = 16;
  const TextDefaultsSettings& t = s.textDefaults;
  SetCodePage(t.codePage);
  p.fontFace = t.fontFace;
  p.fontSize = t.fontSize;
  p.charset = t.charset;
  p.bold = t.bold;
  p.itallic = t.itallic;
  p.underline = t.underline;
  p.value = Bstr(u"0123456789");
  p.alternateValue = Bstr(u"0123456789");
  p.startCharacter = Bstr(u"A");
  p.stopCharacter = Bstr(u"B");
  return S_OK;
}

HRESULT PDBarCode::Save(IStream* stream) {
  LabelHost* host = Owner();
  if (host == nullptr) return E_UNEXPECTED;
  Bstr name;
  if (FAILED(host->GetElementName(Self(), name.Put()))) name = Bstr(u"");
  Bstr href = props_.href;
  Bstr fontFace = props_.fontFace;
  Bstr value = props_.value;
  Bstr alternate = props_.alternateValue;
  Bstr start = props_.startCharacter;
  Bstr stop = props_.stopCharacter;
  // LoadElementLine cuts the line at commas and colons and unescapes the pieces afterwards, so
  // text has to be escaped before it is put between separators.
  for (Bstr* text : {&name, &href, &fontFace, &value, &alternate, &start, &stop})
    if (!EscapeField(*text)) return E_OUTOFMEMORY;

  using platform::com::Variant;
  const Properties& p = props_;
  // Any nonzero flag is written as -1, so 1 and -1 come out alike.
  auto flag = [](SHORT v) { return Variant::I4(v ? -1 : 0); };
  auto str = [](const Bstr& b) { return Variant::Str(b.View()); };
  // The 31 arguments follow the 31 conversions of kLineFormat, and LoadElementLine reads them in
  // the same order from x on. Adding a field means changing all three places.
  const Variant args[] = {
      str(name),
      Variant::I4(p.x), Variant::I4(p.y), Variant::I4(static_cast<LONG>(p.color)),
      Variant::I4(p.height), Variant::I4(p.heightLong), Variant::I4(p.narrow),
      Variant::I4(p.wide), flag(p.deviceMode), flag(p.appendChecksumToText),
      Variant::I4(p.orientation),
      Variant::I4(p.humanReadable), Variant::I4(p.textSpacing), str(fontFace),
      Variant::I4(p.fontSize), Variant::I4(p.charset), flag(p.bold), flag(p.itallic),
      flag(p.underline),
      Variant::I4(p.code), str(value), str(alternate), str(start), str(stop),
      Variant::I4(p.addCheckSum), flag(p.showAlternate), Variant::I4(p.supplementDistance),
      flag(Locked()), flag(Hidden()), Variant::I4(CodePage()), str(href),
  };
  Bstr line;
  const int n = VariantFormatter::Format(kLineFormat, OwnerLocale(), args,
                                         static_cast<int>(std::size(args)), line.Put());
  if (n <= 0) return E_FAIL;
  return WriteLengthPrefixedString(line.Get(), stream);
}

// Returns the symbols to draw, or null when the value is too long or cannot be encoded. The
// pointer leads into either value or owned, so both have to outlive its use. The encoder may
// append a check digit or insert spaces in text, so callers pass a copy.
const char* PDBarCode::PatternOf(const AnsiString& value, AnsiString& text,
                                 BarcodePattern& owned) const {
  if (value.GetLength() > kMaxValueBytes) return nullptr;
  // Outside the range of encodable codes the value is itself the pattern: its characters are read
  // as symbols, and text stays unchanged.
  if (props_.code < kBarcodeCode39 || props_.code > kBarcodeUccEan128C) return value.GetText();
  const char start = FirstCharacter(props_.startCharacter.Get(), 'A');
  const char stop = FirstCharacter(props_.stopCharacter.Get(), 'B');
  unsigned flags = static_cast<unsigned>(props_.addCheckSum) & kBarcodeCheckCountMask;
  if (props_.appendChecksumToText) flags |= kBarcodeAppendChecksum;
  owned = EncodeBarcode(props_.code, value.GetText(), text, flags, start, stop);
  return owned.get();
}

// Tells whether the symbol at these widths is no longer than the label side it runs along; its
// position is not considered. Interleaved 2 of 5 over 1234 without a check digit has 27 symbols, 9
// of them wide, so 30 and 60 need 18 * 30 + 9 * 60 = 1080.
bool PDBarCode::SymbolFits(LONG narrow, LONG wide, LONG module) const {
  const LabelSettings* settings = OwnerSettings();
  const LabelSettings fallback{};
  const LayoutSettings& layout = (settings ? *settings : fallback).layout;
  const bool across = props_.orientation == 90 || props_.orientation == 270;
  const long long room = across ? layout.height : layout.width;
  const AnsiString value =
      ToAnsi(props_.value.Get(), settings ? static_cast<unsigned>(settings->textDefaults.codePage) : 0);
  AnsiString text(value);
  BarcodePattern owned;
  const char* pattern = PatternOf(value, text, owned);
  // With no pattern to measure, just the module being set is compared, so widths can change while
  // the value cannot be encoded.
  if (pattern == nullptr) return module <= room;
  return PatternRun(pattern, narrow, wide) <= room;
}

// Sets narrow or wide. field has to refer to one of these two members of props_, since its address
// tells which is meant. The new value is measured with the other width as it stands, before
// anything is assigned.
HRESULT PDBarCode::PutBarWidth(LONG& field, LONG value) {
  HRESULT hr = CheckChange();
  if (FAILED(hr)) return hr;
  if (!IsValidBarWidth(value)) return E_INVALIDARG;
  const bool narrow = &field == &props_.narrow;
  if (!SymbolFits(narrow ? value : props_.narrow, narrow ? props_.wide : value, value))
    return E_INVALIDARG;
  field = value;
  Changed();
  return S_OK;
}

HRESULT PDBarCode::PutBarHeight(LONG& field, LONG value) {
  HRESULT hr = CheckChange();
  if (FAILED(hr)) return hr;
  if (!IsValidBarHeight(value)) return E_INVALIDARG;
  field = value;
  Changed();
  return S_OK;
}

// Draws the bars and returns the run in logical units, or 0 when no symbol could be drawn. p is
// the running offset along the pattern: bars and spaces both advance it, and bars also add a
// rectangle. text may come back changed by the encoder.
int PDBarCode::DrawBars(HDC hdc, const RECT& labelRect, int zoom, const AnsiString& value,
                        AnsiString& text) {
  BarcodePattern owned;
  const char* pattern = PatternOf(value, text, owned);
  if (pattern == nullptr) return 0;

  const POINT origin{labelRect.left + MulDiv(props_.x, zoom, 100),
                     labelRect.top - MulDiv(props_.y, zoom, 100)};
  // MulDiv returns -1 when the result does not fit, so the negative check below catches overflow
  // as well.
  const int narrowL = MulDiv(props_.narrow, zoom, 100);
  const int wideL = MulDiv(props_.wide, zoom, 100);
  const int heightL = MulDiv(props_.height, zoom, 100);
  const int longL = MulDiv(props_.heightLong, zoom, 100);
  // Lengths that are negative (or did not scale) or a run past the coordinate range draw no
  // bars but the placeholder.
  if (narrowL < 0 || wideL < 0 || heightL < 0 || longL < 0) return 0;
  // Run plus tallest bar bounds the corners whichever way the symbol is turned, so the 32-bit sums
  // below cannot overflow.
  if (!WithinRange(origin, PatternRun(pattern, narrowL, wideL) + std::max(heightL, longL)))
    return 0;
  const COLORREF color = props_.color;
  const int orientation = props_.orientation;

  Bars bars;
  // Here the bars stay in logical coordinates and GDI rounds their edges one by one. With modules
  // of 2.88 pixels, edges at 11.52 and 14.4 become 12 and 14, so that module gets 2 pixels where
  // others get 3. The path further down avoids this.
  if (!props_.deviceMode && !IsPrintDevice(hdc)) {
    LONG p = 0;
    for (const char* s = pattern; *s; ++s) {
      const BarcodeSymbol symbol = ClassifyBarcodeSymbol(*s);
      if (symbol.kind == BarcodeSymbolKind::kSkip) continue;
      const LONG w = symbol.wide ? wideL : narrowL;
      if (symbol.kind == BarcodeSymbolKind::kBar) {
        const LONG h = symbol.longBar ? longL : heightL;
        const POINT a = TurnLogical(POINT{origin.x + p, origin.y}, origin, orientation);
        const POINT b = TurnLogical(POINT{origin.x + p + w, origin.y - h}, origin, orientation);
        bars.Add(a, b, true);
      }
      p += w;
    }
    bars.Fill(hdc, color);
    return p;
  }

  // Whole device pixels: every module of one width gets the same number of pixels. Lengths
  // are measured from the device point of the logical origin (0, 0), so window and viewport
  // origins do not enter them.
  const POINT zero = ToDevice(hdc, POINT{0, 0});
  // Differences drop the origin: if (0, 0) maps to 500 and the narrow end to 503, the module is 3
  // pixels. wideD carries a width in x and a height in y, negated because logical y grows upward.
  const POINT narrowD = ToDevice(hdc, POINT{narrowL, 0});
  const POINT wideD = ToDevice(hdc, POINT{wideL, -heightL});
  const POINT longD = ToDevice(hdc, POINT{0, -longL});
  const LONG narrowPx = narrowD.x - zero.x;
  const LONG widePx = wideD.x - zero.x;
  const LONG heightPx = wideD.y - zero.y;
  const LONG longPx = longD.y - zero.y;
  // Has to be converted while the label's mapping is still set; after the switch to MM_TEXT the
  // call would return other pixels.
  const POINT originD = ToDevice(hdc, origin);
  const long long tallest = std::max(std::llabs(heightPx), std::llabs(longPx));
  if (narrowPx < 0 || widePx < 0 ||
      !WithinRange(originD, PatternRun(pattern, narrowPx, widePx) + tallest))
    return 0;

  const int saved = SaveDC(hdc);
  SetMapMode(hdc, MM_TEXT);
  SetWindowOrgEx(hdc, 0, 0, nullptr);
  SetViewportOrgEx(hdc, 0, 0, nullptr);
  LONG p = 0;
  for (const char* s = pattern; *s; ++s) {
    const BarcodeSymbol symbol = ClassifyBarcodeSymbol(*s);
    if (symbol.kind == BarcodeSymbolKind::kSkip) continue;
    const LONG w = symbol.wide ? widePx : narrowPx;
    if (symbol.kind == BarcodeSymbolKind::kBar) {
      const LONG h = symbol.longBar ? longPx : heightPx;
      const POINT a = TurnDevice(POINT{originD.x + p, originD.y}, originD, orientation);
      const POINT b = TurnDevice(POINT{originD.x + p + w, originD.y + h}, originD, orientation);
      bars.Add(a, b, false);
    }
    p += w;
  }
  bars.Fill(hdc, color);
  // The label's mapping has to be back before DPtoLP, or the run would be returned in pixels.
  RestoreDC(hdc, saved);

  // The run is reported as drawn, not as specified. At 1000 units and 96 pixels to the inch, 100
  // modules of 30 units take 3 pixels each, and the 300 pixels return as 3125, which the text and
  // tracker then follow.
  POINT ends[2] = {zero, POINT{zero.x + p, zero.y}};
  DPtoLP(hdc, ends, 2);
  return ends[1].x - ends[0].x;
}

// Places the text by width, which is the run from DrawBars or the placeholder's side. Points are
// worked out for an unturned symbol and then turned about its origin like the bars. The DC
// settings changed here are put back at the end.
void PDBarCode::DrawHumanReadable(HDC hdc, const RECT& labelRect, int zoom, int width,
                                  const AnsiString& text, unsigned codePage) {
  const Properties& p = props_;
  AnsiString face;
  const char* faceText = nullptr;
  if (p.fontFace.Get() != nullptr) {
    face = ToAnsi(p.fontFace.Get(), platform::text::CP_ACP);
    faceText = face.GetText();
  }
  HFONT font = CreateFontA(MulDiv(p.fontSize, zoom, 100), 0, p.orientation * 10,
                           p.orientation * 10, p.bold ? FW_BOLD : FW_NORMAL, p.itallic ? 1 : 0,
                           p.underline ? 1 : 0, 0, static_cast<DWORD>(p.charset) & 0xFF,
                           OUT_DEVICE_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, faceText);
  HGDIOBJ oldFont = font ? SelectObject(hdc, font) : nullptr;
  const UINT oldAlign = SetTextAlign(hdc, TA_CENTER | TA_TOP);
  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(hdc, p.color);

  SIZE zeroExtent{0, 0};
  GetTextExtentPoint32A(hdc, "0", 1, &zeroExtent);
  const LONG cx = zeroExtent.cx;
  const LONG cy = zeroExtent.cy;
  const POINT origin{labelRect.left + MulDiv(p.x, zoom, 100),
                     labelRect.top - MulDiv(p.y, zoom, 100)};
  const LONG yt = labelRect.top - MulDiv(p.textSpacing + p.y + p.height, zoom, 100);
  // One digit height above the lower end of the normal bars, so that an outer digit ends level
  // with them.
  const LONG ys = labelRect.top - MulDiv(p.y + p.height, zoom, 100) + cy;
  const LONG xl = labelRect.left + MulDiv(p.x - p.narrow, zoom, 100) - cx / 2;
  const LONG xr = labelRect.left + MulDiv(p.x + p.narrow, zoom, 100) + cx / 2 + width;
  // Middle of a piece as a share of the run, in modules. UPC-A has 95: after 3 guard modules and 7
  // for the first digit, the next five digits fill 10 to 45, with their middle near 28. A run of
  // 950 puts that at 280.
  auto xm = [&](int a, int b) { return origin.x + MulDiv(width, a, b); };

  const char* t = text.GetText() ? text.GetText() : "";
  const int length = text.GetLength();
  // The bytes are in codePage, which need not be the one the font's character set reads.
  auto draw = [&](POINT at, const char* s, int count) {
    const std::u16string wide =
        platform::text::ToWide(std::string_view(s, static_cast<std::size_t>(count)), codePage);
    TextOutW(hdc, at.x, at.y, wide.data(), static_cast<int>(wide.size()));
  };
  // A piece of t; pieces past the end of a short text are cut to what there is.
  auto piece = [&](int start, int count, LONG x, LONG y) {
    if (start >= length) return;
    count = std::min(count, length - start);
    draw(TurnLogical(POINT{x, y}, origin, p.orientation), t + start, count);
  };
  auto whole = [&](const char* s, int count, LONG x, LONG y) {
    draw(TurnLogical(POINT{x, y}, origin, p.orientation), s, count);
  };

  switch (p.code) {
    case kBarcodeUpcA:
      piece(0, 1, xl, ys);
      piece(1, 5, xm(28, 95), yt);
      piece(6, 5, xm(67, 95), yt);
      // The check keeps an empty text out: a start of -1 would pass the test in piece and read the
      // byte before the text.
      if (length > 0) piece(length - 1, 1, xr, ys);
      break;
    case kBarcodeEan13:
      piece(0, 1, xl, yt);
      piece(1, 6, xm(24, 95), yt);
      piece(7, 6, xm(71, 95), yt);
      break;
    case kBarcodeUpcE:
      piece(0, 1, xl, ys);
      piece(1, 6, xm(26, 53), yt);
      if (length > 0) piece(length - 1, 1, xr, ys);
      break;
    case kBarcodeEan8:
      piece(0, 4, xm(17, 67), yt);
      piece(4, 4, xm(50, 67), yt);
      break;
    default:
      // The UPC and EAN codes above show their encoded text whatever showAlternate says; it
      // matters for the codes that land here.
      if (p.code == kBarcodeCustom || p.showAlternate) {
        const AnsiString alt = ToAnsi(p.alternateValue.Get(), codePage);
        whole(alt.GetText() ? alt.GetText() : "", alt.GetLength(), origin.x + width / 2, yt);
      } else {
        whole(t, length, origin.x + width / 2, yt);
      }
      break;
  }

  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
  SetTextAlign(hdc, oldAlign);
  if (oldFont) SelectObject(hdc, oldFont);
  if (font) DeleteObject(font);
}

// Draws the element and records its boxes for the tracker. value is what gets encoded, while text
// starts as the same string and becomes what is shown, so DrawBars has to run before
// DrawHumanReadable.
int PDBarCode::Draw(HDC hdc, const RECT& labelRect, int zoom) {
  const LabelSettings* settings = OwnerSettings();
  if (Owner() == nullptr || settings == nullptr) return E_FAIL;
  const unsigned codePage = static_cast<unsigned>(settings->textDefaults.codePage);
  const AnsiString value = ToAnsi(props_.value.Get(), codePage);
  AnsiString text(value);

  int width = DrawBars(hdc, labelRect, zoom, value, text);
  const POINT origin{labelRect.left + MulDiv(props_.x, zoom, 100),
                     labelRect.top - MulDiv(props_.y, zoom, 100)};
  // A red cross marks a square with the bar height as its side, turned as the bars would be. At
  // 90, an origin of (100, -100) and a side of 60 give x from 40 to 100 and y from -100 to -160.
  if (width == 0) {
    const LONG h = MulDiv(props_.height, zoom, 100);
    LONG left = origin.x, right = origin.x + h, top = origin.y, bottom = origin.y - h;
    switch (props_.orientation) {
      case 90: left = origin.x - h; right = origin.x; break;
      case 180: left = origin.x - h; right = origin.x; top = origin.y + h; bottom = origin.y; break;
      case 270: top = origin.y + h; bottom = origin.y; break;
      default: break;
    }
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    MoveToEx(hdc, left, top, nullptr);
    LineTo(hdc, right, bottom);
    MoveToEx(hdc, left, bottom, nullptr);
    LineTo(hdc, right, top);
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    width = h;
  }

  if (props_.humanReadable != 0) DrawHumanReadable(hdc, labelRect, zoom, width, text, codePage);

  RECT frame;
  // The boxes are relative to the label, so labelRect is left out, unlike in origin; y is still
  // negated.
  frame.left = MulDiv(props_.x, zoom, 100);
  frame.top = -MulDiv(props_.y, zoom, 100);
  frame.right = frame.left + width;
  // Room for the text is counted even when it is hidden. ApplyTrack subtracts the same textSpacing
  // and fontSize to recover the height, so the two formulas have to stay in step.
  frame.bottom = frame.top - MulDiv(props_.textSpacing + props_.fontSize + props_.height, zoom, 100);
  RECT rotated = frame;
  RotateRectBounds(frame.left, frame.top, &rotated, props_.orientation);
  SetAnchor(true, frame.left, frame.top);
  SetTrackerBoxes(rotated, frame, props_.orientation);
  return S_OK;
}

int PDBarCode::ApplyTrack(HDC, const RECT&, int zoom, int, int, int kind) {
  const RECT& r = Tracker();
  const RECT& unrotated = UnrotatedBox();
  const RECT& rotated = DrawnBox();
  Properties& p = props_;
  // A height the bars cannot have is not taken.
  auto setHeight = [&](LONG h) {
    // heightLong keeps its distance from height: 600 and 1000 become 700 and 1100 when the height
    // is dragged to 700. The 64-bit sum is tested before the cast.
    const long long longer = static_cast<long long>(p.heightLong) - p.height;
    const long long heightLong = h + longer;
    if (!IsValidBarHeight(h) || heightLong > std::numeric_limits<LONG>::max() ||
        !IsValidBarHeight(static_cast<LONG>(heightLong)))
      return;
    p.height = h;
    p.heightLong = static_cast<LONG>(heightLong);
  };
  if (kind == kHitInside) {
    // A turned box need not begin at the element's origin, so the offset between the two boxes is
    // added. With the unturned left at 100 and the turned one at 40, dragging to 140 gives 200 at
    // zoom 100.
    p.x = MulDiv(unrotated.left - rotated.left + r.left, 100, zoom);
    p.y = -MulDiv(unrotated.top - rotated.top + r.top, 100, zoom);
  }
  // Inverse of the frame in Draw: height 600, spacing 0 and font size 100 at zoom 50 draw 350
  // high, and 350 * 100 / 50 - 100 gives 600 back. hv serves upright bars, hh bars lying sideways.
  const LONG hv = -MulDiv(r.bottom - r.top, 100, zoom) - p.textSpacing - p.fontSize;
  const LONG hh = MulDiv(r.right - r.left, 100, zoom) - p.textSpacing - p.fontSize;
  // One edge across the bar height holds the element's origin: top at 0, right at 90, bottom at
  // 180, left at 270. Dragging it sets x or y together with the height, while the opposite edge
  // changes the height alone. Other handles do nothing in this switch.
  switch (p.orientation % 360) {
    case 0:
      if (kind == kHitTop) {
        p.y = -MulDiv(r.top, 100, zoom);
        setHeight(hv);
      } else if (kind == kHitBottom) {
        setHeight(hv);
      }
      break;
    case 90:
      if (kind == kHitRight) {
        p.x = MulDiv(r.right, 100, zoom);
        setHeight(hh);
      } else if (kind == kHitLeft) {
        setHeight(hh);
      }
      break;
    case 180:
      if (kind == kHitBottom) {
        p.y = -MulDiv(r.bottom, 100, zoom);
        setHeight(hv);
      } else if (kind == kHitTop) {
        setHeight(hv);
      }
      break;
    case 270:
      if (kind == kHitLeft) {
        p.x = MulDiv(r.left, 100, zoom);
        setHeight(hh);
      } else if (kind == kHitRight) {
        setHeight(hh);
      }
      break;
    default: break;
  }
  return 0;
}

// Reads the fields in the order Save writes them. Parsing continues past a bad size, and the line
// is refused at the end, before anything is stored in the element.
HRESULT PDBarCode::LoadElementLine(const ElementLine& line) {
  const OLECHAR* cursor = line.fields;

  // Read into a copy: a line with a size the bars cannot have changes nothing.
  Properties p = props_;
  bool sizesValid = true;
  auto number = [&](LONG& v, OLECHAR sep) { NextIntToken(cursor, sep, v); };
  auto checked = [&](LONG& v, OLECHAR sep, bool (*valid)(LONG)) {
    // Read into t, so a missing field or a refused size leaves v as it was.
    LONG t = 0;
    if (!NextIntToken(cursor, sep, t)) return;
    if (valid(t))
      v = t;
    else
      sizesValid = false;
  };
  auto flag = [&](SHORT& v, OLECHAR sep) { NextShortToken(cursor, sep, v); };
  auto colour = [&](COLORREF& v, OLECHAR sep) {
    LONG n = static_cast<LONG>(v);
    if (NextIntToken(cursor, sep, n)) v = static_cast<COLORREF>(n);
  };
  auto text = [&](Bstr& v, OLECHAR sep, bool emptyFirst) {
    // Text fields other than the link are cleared first, so one absent from the line does not keep
    // earlier text.
    if (emptyFirst) v = Bstr(u"");
    if (NextToken(cursor, sep, v)) UnescapeField(v);
  };

  number(p.x, u',');
  number(p.y, u',');
  colour(p.color, u',');
  checked(p.height, u',', IsValidBarHeight);
  checked(p.heightLong, u',', IsValidBarHeight);
  checked(p.narrow, u',', IsValidBarWidth);
  checked(p.wide, u',', IsValidBarWidth);
  flag(p.deviceMode, u',');
  flag(p.appendChecksumToText, u',');
  // A colon closes a group of kLineFormat; the separators passed here have to match those in the
  // format.
  number(p.orientation, u':');

  number(p.humanReadable, u',');
  number(p.textSpacing, u',');
  text(p.fontFace, u',', true);
  number(p.fontSize, u',');
  number(p.charset, u',');
  flag(p.bold, u',');
  flag(p.itallic, u',');
  flag(p.underline, u':');

  number(p.code, u',');
  text(p.value, u',', true);
  text(p.alternateValue, u',', true);
  text(p.startCharacter, u',', true);
  text(p.stopCharacter, u',', true);
  number(p.addCheckSum, u',');
  flag(p.showAlternate, u',');
  number(p.supplementDistance, u':');

  // These belong to the base element, outside the copy p, so locals hold them until the size check
  // has passed.
  SHORT locked = Locked();
  SHORT hidden = Hidden();
  LONG codePage = CodePage();
  flag(locked, u',');
  flag(hidden, u',');
  number(codePage, u',');
  text(p.href, 0, false);
  if (!sizesValid) return E_INVALIDARG;
  props_ = std::move(p);
  SetLocked(locked);
  SetHidden(hidden);
  SetCodePage(codePage);
  // Widths are not measured against the label here: a file may set or shrink the layout after
  // its elements (a saved label writes it first), and a width dropped on reading would change
  // the label. A symbol that leaves the label draws the placeholder instead.
  return S_OK;
}

}  // namespace label_document
