/*
 * Implements the one-line text label and the point-text style it is built on. A label takes its
 * first values from the settings or from a saved line, then turns X, Y and FontSize into device
 * units at draw time. Drawing also yields boxes that the element keeps for its tracker, and a drag
 * feeds those boxes back through ApplyTrack, so a drag relies on an earlier Draw. Stored Y grows
 * downward while the device and tracker boxes have Y growing upward, which explains the sign
 * changes. Saving and loading must agree on the field order of the line format.
 */
#include "label_document/text_label.h"

#include <algorithm>
#include <string>

#include "label_document/base/command_tokens.h"
#include "label_document/base/stream_records.h"
#include "label_document/base/variant_formatter.h"
#include "label_document/element_list.h"
#include "label_document/element_record.h"
#include "label_document/label_document.h"
#include "platform/gdi/gdi.h"
#include "platform/text/code_page.h"

namespace label_document {

using platform::com::Bstr;
using platform::com::MemberTable;
using platform::com::Variant;
using platform::com::DispProperty;

namespace {

// Sums and differences of coordinates kept within 32 bits.
LONG Clamp32(long long v) {
  // The sum is made in 64 bits by the caller and cut to the nearest limit here: 2147483647 + 10
  // stays 2147483647 instead of overflowing.
  return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// One remainder of the angle is enough for the font: the escapement is in tenths of a degree.
int Escapement(LONG orientation) { return static_cast<int>(orientation % 360) * 10; }

}  // namespace

// A failed name lookup or failed escaping gives an empty name, not an error, so a caller can still
// write the rest of its line.
Bstr EscapedElementName(LabelHost* host, IDispatch* self) {
  Bstr name;
  if (host == nullptr || FAILED(host->GetElementName(self, name.Put()))) return Bstr(u"");
  if (!EscapeField(name)) return Bstr(u"");
  return name;
}

// Returns false only when the font face cannot be allocated. The fields assigned before that point
// have then already changed, while the position, background and link have not.
bool PointTextStyle::SetDefaults(const LabelSettings& settings, const LabelHost& host) {
  const TextDefaultsSettings& td = settings.textDefaults;
  charset = td.charset;
  alignment = td.alignment;
  color = settings.layout.foreColor;
  orientation = td.orientation;
  underline = td.underline;
  bold = td.bold;
  itallic = td.itallic;
  fontSize = td.fontSize;
  // SysAllocStringLen returns an empty string for zero length, so a null result means memory ran
  // out and not that the face is empty.
  BSTR face = SysAllocStringLen(td.fontFace.Get(), td.fontFace.Length());
  if (face == nullptr) return false;
  fontFace = Bstr::Adopt(face);
  POINT p{};
  if (host.PlacementPoint(&p)) {
    // The point is given at the current zoom and X and Y are stored at 100 percent: 500 at zoom 50
    // becomes 1000. A zoom outside the valid range counts as 100, which also keeps zero out of the
    // division.
    const int zoom = LabelSettings::IsValidZoom(settings.edit.zoom) ? settings.edit.zoom : 100;
    x = MulDiv(p.x, 100, zoom);
    y = MulDiv(p.y, 100, zoom);
  } else {
    x = 2000;
    y = 2000;
  }
  bkColor = settings.layout.backColor;
  transparent = td.transparent;
  href = Bstr();
  return true;
}

// Draws at the zoomed point, measures the text with the same font still selected, and derives the
// tracker boxes from that measurement. Colours and text alignment stay set on the DC afterwards;
// only the background mode can be put back.
PointTextStyle::Drawn PointTextStyle::Draw(HDC hdc, const RECT& labelRect, int zoom,
                                           const char* bytes, int count,
                                           std::optional<unsigned> codePage,
                                           bool restoreBkMode) const {
  const LONG dx = MulDiv(x, zoom, 100);
  const LONG dy = MulDiv(y, zoom, 100);
  // Subtracting dy moves the text down the page, because device Y grows upward here.
  const int px = Clamp32(static_cast<long long>(labelRect.left) + dx);
  const int py = Clamp32(static_cast<long long>(labelRect.top) - dy);

  const std::string face = platform::text::FromWide(fontFace.View(), platform::text::CP_ACP);
  const int escapement = Escapement(orientation);
  // A positive height asks GDI for the cell height, so the measured text height follows FontSize
  // and ApplyTrack can turn a box height back into a size. FontSize 400 at zoom 50 asks for 200.
  // Only the low byte of charset reaches GDI.
  HFONT font = CreateFontA(MulDiv(fontSize, zoom, 100), 0, escapement, escapement,
                           bold ? FW_BOLD : FW_NORMAL, itallic != 0, underline != 0, 0,
                           static_cast<DWORD>(charset) & 0xFF, OUT_DEVICE_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face.c_str());
  // If no font could be made, drawing goes on with the font already selected in the DC.
  HGDIOBJ oldFont = font ? SelectObject(hdc, font) : nullptr;

  SetTextColor(hdc, color);
  SetBkColor(hdc, bkColor);
  const int oldMode = SetBkMode(hdc, transparent ? TRANSPARENT : OPAQUE);
  const UINT align = alignment < 0 ? TA_LEFT : (alignment == 0 ? TA_CENTER : TA_RIGHT);
  SetTextAlign(hdc, align | TA_TOP);
  SIZE extent{0, 0};
  if (codePage) {
    // The font's character set may read bytes in another page than they were written in.
    const std::u16string wide =
        platform::text::ToWide(std::string_view(bytes, static_cast<std::size_t>(count)), *codePage);
    const int length = static_cast<int>(wide.size());
    TextOutW(hdc, px, py, wide.data(), length);
    GetTextExtentPoint32W(hdc, wide.data(), length, &extent);
  } else {
    // Without a page the bytes go to GDI as they are, and the selected font's character set
    // decides which characters they mean.
    TextOutA(hdc, px, py, bytes, count);
    GetTextExtentPoint32A(hdc, bytes, count, &extent);
  }
  Drawn d{};
  // The box is relative to the label origin, without labelRect. With Y 2000, zoom 50 and a text
  // height of 200, top is -1000 and bottom is -1200, so bottom is the smaller number.
  RECT box{dx, Clamp32(-static_cast<long long>(dy)), 0, 0};
  box.right = Clamp32(static_cast<long long>(box.left) + extent.cx);
  box.bottom = Clamp32(static_cast<long long>(box.top) - extent.cy);
  // Recorded before the alignment shift, so its left and top are the zoomed X and Y themselves.
  // ApplyTrack relies on this when the element is moved.
  d.unrotated = box;
  d.anchor = POINT{box.left, box.top};
  // Repeats for the box what SetTextAlign did for the text. For a width of 300, centring moves the
  // box 150 to the left and right alignment moves it 300.
  const LONG shift = alignment > 0 ? extent.cx : (alignment == 0 ? extent.cx / 2 : 0);
  box.left = Clamp32(static_cast<long long>(box.left) - shift);
  box.right = Clamp32(static_cast<long long>(box.right) - shift);
  RotateRectBounds(d.anchor.x, d.anchor.y, &box, static_cast<int>(orientation % 360));
  d.rotated = box;

  if (restoreBkMode && oldMode != 0) SetBkMode(hdc, oldMode);
  if (font) {
    // The font must leave the DC before it is deleted, since GDI objects may not be deleted while
    // selected.
    if (oldFont) SelectObject(hdc, oldFont);
    DeleteObject(font);
  }
  return d;
}

// Undoes the zoom and sign changes of Draw. A zoom of zero or less changes nothing, as it cannot
// be divided out.
void PointTextStyle::ApplyTrack(const RECT& t, const RECT& d, const RECT& u, int zoom, int kind) {
  if (zoom <= 0) return;
  if (kind == LabelElement::kHitInside) {
    // Adds the distance dragged to the anchor, so alignment and rotation cancel out. With u.left
    // 1000 and the tracker moved from 850 to 950 at zoom 50, the new left is 1100 and X becomes
    // 2200.
    x = MulDiv(Clamp32(static_cast<long long>(u.left) + t.left - d.left), 100, zoom);
    y = -MulDiv(Clamp32(static_cast<long long>(u.top) + t.top - d.top), 100, zoom);
  }
  const long long height = static_cast<long long>(t.bottom) - t.top;
  const long long width = static_cast<long long>(t.right) - t.left;
  // Handles change the size only at quarter turns; at other angles the box sides do not match the
  // text height. The remainder keeps its sign, hence the paired cases: -450 gives -90.
  switch (orientation % 360) {
    case 0:
      if (kind == LabelElement::kHitTop) y = -MulDiv(t.top, 100, zoom);
      // Height is negative because bottom lies below top, so it is negated: top -1000 and bottom
      // -1200 at zoom 50 give FontSize 400.
      if (kind == LabelElement::kHitTop || kind == LabelElement::kHitBottom)
        fontSize = -MulDiv(Clamp32(height), 100, zoom);
      break;
    case 90:
    case -270:
      if (kind == LabelElement::kHitRight) x = MulDiv(t.right, 100, zoom);
      // On a quarter turn the text height lies along the box width, so the side handles set the
      // size.
      if (kind == LabelElement::kHitRight || kind == LabelElement::kHitLeft)
        fontSize = MulDiv(Clamp32(width), 100, zoom);
      break;
    case 180:
    case -180:
      if (kind == LabelElement::kHitBottom) y = -MulDiv(t.bottom, 100, zoom);
      if (kind == LabelElement::kHitBottom || kind == LabelElement::kHitTop)
        fontSize = -MulDiv(Clamp32(height), 100, zoom);
      break;
    case 270:
    case -90:
      if (kind == LabelElement::kHitLeft) x = MulDiv(t.left, 100, zoom);
      if (kind == LabelElement::kHitLeft || kind == LabelElement::kHitRight)
        fontSize = MulDiv(Clamp32(width), 100, zoom);
      break;
    default:
      break;
  }
}

// The tokens must be read in the order SaveLine writes them. The cursor moves on through the
// caller's variable, and the last field ends at the colon that closes the group.
void PointTextStyle::LoadGroup2(const OLECHAR*& cursor) {
  LONG value = 0;
  NextIntToken(cursor, u',', x);
  NextIntToken(cursor, u',', y);
  // Colours are saved as signed numbers, so they are read into a LONG and cast back; a value with
  // the top bit set survives the round trip.
  if (NextIntToken(cursor, u',', value)) color = static_cast<OLE_COLOR>(value);
  if (NextIntToken(cursor, u',', value)) bkColor = static_cast<OLE_COLOR>(value);
  NextShortToken(cursor, u',', transparent);
  NextIntToken(cursor, u',', alignment);
  fontFace = Bstr();
  NextToken(cursor, u',', fontFace);
  NextIntToken(cursor, u',', fontSize);
  NextIntToken(cursor, u',', charset);
  NextShortToken(cursor, u',', bold);
  NextShortToken(cursor, u',', itallic);
  NextShortToken(cursor, u',', underline);
  NextIntToken(cursor, u':', orientation);
}

void PointTextStyle::LoadGroup4(const OLECHAR*& cursor, SHORT& locked, SHORT& hidden,
                                LONG& codePage) {
  NextShortToken(cursor, u',', locked);
  NextShortToken(cursor, u',', hidden);
  NextIntToken(cursor, u',', codePage);
  if (cursor == nullptr || *cursor == 0) return;
  Bstr link;
  if (NextToken(cursor, u':', link) && UnescapeField(link)) href = std::move(link);
}

HRESULT PointTextStyle::SaveLine(IStream* stream, const OLECHAR* format,
                                 const FormatLocale& locale, BSTR name, const VARIANT& group3,
                                 SHORT locked, SHORT hidden, LONG codePage) const {
  // A copy is escaped, so href itself stays as the user set it; LoadGroup4 reverses the escaping.
  Bstr link(href.View());
  if (!EscapeField(link)) return E_OUTOFMEMORY;
  // The 19 entries must match the placeholders of the format in order and kind: name, 13 style
  // fields, group 3, then four closing fields.
  Variant args[19];
  args[0] = Variant::Str(std::u16string_view(name ? name : u"", SysStringLen(name)));
  args[1] = Variant::I4(x);
  args[2] = Variant::I4(y);
  args[3] = Variant::I4(static_cast<LONG>(color));
  args[4] = Variant::I4(static_cast<LONG>(bkColor));
  args[5] = Variant::I4(transparent);
  args[6] = Variant::I4(alignment);
  args[7] = Variant::Str(fontFace.View());
  args[8] = Variant::I4(fontSize);
  args[9] = Variant::I4(charset);
  args[10] = Variant::I4(bold);
  args[11] = Variant::I4(itallic);
  args[12] = Variant::I4(underline);
  args[13] = Variant::I4(orientation);
  // Group 3 arrives as a VARIANT so that each element class can supply its own kind of value.
  if (FAILED(VariantCopy(&args[14], &group3))) return E_OUTOFMEMORY;
  args[15] = Variant::I4(locked);
  args[16] = Variant::I4(hidden);
  args[17] = Variant::I4(codePage);
  args[18] = Variant::Str(link.View());
  Bstr line;
  const int n = VariantFormatter::Format(format, locale, args, 19, line.Put());
  // Nothing has been written to the stream yet, so a formatting failure leaves no partial record.
  if (n <= 0) return E_FAIL;
  return WriteLengthPrefixedString(line.Get(), stream);
}

namespace {

namespace pd = point_text_dispid;

constexpr auto kPDLabelEntries = PointTextMemberRows<IPDLabel>(
    DispProperty<&IPDLabel::get_Text, &IPDLabel::put_Text, VT_BSTR>(u"Text", pd::kText));
// A faulty member table stops the build here instead of failing at run time.
static_assert(MemberTable(IPDLabel::kIid, kPDLabelEntries).Problem() == nullptr);

constexpr auto kPDLabelRows = PointTextPropRows({u"Text", VT_BSTR});

constexpr CLSID kPDLabelPages[] = {
    element_pages::kPosition,    element_pages::kFont,        element_pages::kText,
    element_pages::kTextColor,   element_pages::kOrientation, element_pages::kDataCon,
};

}  // namespace

const MemberTable kPDLabelTable{IPDLabel::kIid, kPDLabelEntries};

// The label has no width property, so it asks for vertical handles only; dragging them changes
// FontSize.
PDLabel::PDLabel()
    : PointTextElement(kClsid, kElementLabel, LabelElement::kMovable | LabelElement::kVerticalHandles,
                       kPDLabelRows, kPDLabelPages) {}

PDLabel::~PDLabel() = default;

HRESULT PDLabel::SetDefaults() {
  HRESULT hr = SetStyleDefaults();
  if (FAILED(hr)) return hr;
  const LabelDocument* document = Document();
  const ElementList* list = document ? &document->Elements() : nullptr;
  // With three elements in the list the text is "Element 3"; without a document it is "Element 1".
  const std::u16string text = u"Element " + platform::text::ToWide(
                                                std::to_string(list ? list->Count() : 1),
                                                platform::text::CP_ACP);
  text_ = Bstr(text);
  return S_OK;
}

HRESULT PDLabel::Save(IStream* stream) {
  Bstr text(text_.View());
  if (!EscapeField(text)) return E_OUTOFMEMORY;
  Variant group3 = Variant::Str(text.View());
  return SaveWith(stream, kLineFormat, group3);
}

HRESULT PDLabel::LoadElementLine(const ElementLine& line) {
  const OLECHAR* cursor = line.fields;
  // Read into a copy: a line whose font size would draw nonsense changes nothing.
  PointTextStyle style = style_;
  style.LoadGroup2(cursor);
  // Text starts empty and replaces the old text, unlike the numeric fields, which start from their
  // current values.
  Bstr text;
  if (NextToken(cursor, u':', text)) UnescapeField(text);
  SHORT locked = Locked();
  SHORT hidden = Hidden();
  LONG codePage = CodePage();
  style.LoadGroup4(cursor, locked, hidden, codePage);
  if (!IsValidSize(style.fontSize)) return E_INVALIDARG;
  style_ = std::move(style);
  text_ = std::move(text);
  SetLocked(locked);
  SetHidden(hidden);
  SetCodePage(codePage);
  return S_OK;
}

int PDLabel::Draw(HDC hdc, const RECT& labelRect, int zoom) {
  const LabelSettings* settings = OwnerSettings();
  if (settings == nullptr) return E_FAIL;
  // The page comes from the settings, not from the element's own CodePage. The style decodes the
  // bytes with the same page, so characters that page cannot hold do not come through unchanged.
  const unsigned codePage = static_cast<unsigned>(settings->textDefaults.codePage);
  const std::string bytes = platform::text::FromWide(text_.View(), codePage);
  DrawCharacters(hdc, labelRect, zoom, bytes.data(), static_cast<int>(bytes.size()), codePage,
                 true);
  return 0;
}

void RegisterTextLabelClass() { RegisterElementClass(kElementLabel, &CreateElementObject<PDLabel>); }

}  // namespace label_document
