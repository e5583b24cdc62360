/*
 * Implements a block of text drawn inside a box on the label, whose content can be set directly,
 * downloaded from Src or posted to Dst. The property setters store a value and may start a
 * transfer; a finished download comes back through OnContentDownloaded, which decodes the bytes
 * with the element's CodePage and replaces the text. The same properties are written to and read
 * from one TEXT line, and Draw scales them by the zoom. Loading a line stores all the properties
 * first and then starts the download, because both the address and the code page are taken from
 * the element itself.
 */
#include "label_document/text_block.h"

#include <iterator>
#include <optional>
#include <string>

#include "label_document/base/command_tokens.h"
#include "label_document/base/format_locale.h"
#include "label_document/base/stream_records.h"
#include "label_document/base/variant_formatter.h"
#include "label_document/element_list.h"
#include "label_document/element_record.h"
#include "label_document/label_document.h"
#include "label_document/label_settings.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

using platform::com::Bstr;
using platform::com::DispGet;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::Retval;
using platform::com::Variant;
using I = IPDText;
namespace d = element_dispid;
namespace td = text_block_dispid;

// Binds each published name to its accessors, variant type and dispid. The check below
// kPDTextTable runs on these rows at compile time, so a table with a problem stops the build.
constexpr auto kEntries = platform::com::MemberRows(
    DispProperty<&I::get_X, &I::put_X, VT_I4>(u"X", d::kX),
    DispProperty<&I::get_Y, &I::put_Y, VT_I4>(u"Y", d::kY),
    DispProperty<&I::get_FontFace, &I::put_FontFace, VT_BSTR>(u"FontFace", d::kFontFace),
    DispProperty<&I::get_FontSize, &I::put_FontSize, VT_I4>(u"FontSize", d::kFontSize),
    DispProperty<&I::get_Bold, &I::put_Bold, VT_BOOL>(u"Bold", d::kBold),
    DispProperty<&I::get_Itallic, &I::put_Itallic, VT_BOOL>(u"Itallic", d::kItallic),
    DispProperty<&I::get_Underline, &I::put_Underline, VT_BOOL>(u"Underline", d::kUnderline),
    DispProperty<&I::get_Orientation, &I::put_Orientation, VT_I4>(u"Orientation",
                                                                   d::kOrientation),
    DispProperty<&I::get_Color, &I::put_Color, VT_UI4>(u"Color", d::kColor),
    DispProperty<&I::get_HAlignment, &I::put_HAlignment, VT_I4>(u"HAlignment", td::kHAlignment),
    DispProperty<&I::get_VAlignment, &I::put_VAlignment, VT_I4>(u"VAlignment", td::kVAlignment),
    DispProperty<&I::get_Charset, &I::put_Charset, VT_I4>(u"Charset", d::kCharset),
    DispProperty<&I::get_Text, &I::put_Text, VT_BSTR>(u"Text", td::kText),
    DispProperty<&I::get_Transparent, &I::put_Transparent, VT_BOOL>(u"Transparent",
                                                                     td::kTransparent),
    DispProperty<&I::get_Dst, &I::put_Dst, VT_BSTR>(u"Dst", td::kDst),
    DispGet<&I::get_PostResult, Retval(VT_I4)>(u"PostResult", td::kPostResult),
    DispProperty<&I::get_PostParams, &I::put_PostParams, VT_BSTR>(u"PostParams",
                                                                   td::kPostParams),
    DispProperty<&I::get_PostVerb, &I::put_PostVerb, VT_BSTR>(u"PostVerb", td::kPostVerb),
    DispMethod<&I::PostData>(u"PostData", td::kPostData),
    DispProperty<&I::get_DisableConnectivity, &I::put_DisableConnectivity, VT_BOOL>(
        u"DisableConnectivity", td::kDisableConnectivity),
    DispMethod<&I::Reload>(u"Reload", td::kReload),
    DispProperty<&I::get_Src, &I::put_Src, VT_BSTR>(u"Src", d::kSrc),
    DispProperty<&I::get_BkColor, &I::put_BkColor, VT_UI4>(u"BkColor", d::kBkColor),
    DispProperty<&I::get_Width, &I::put_Width, VT_I4>(u"Width", d::kWidth),
    DispProperty<&I::get_Height, &I::put_Height, VT_I4>(u"Height", d::kHeight),
    ElementMemberRows<I>(),
    DispGet<&I::get_Index, Retval(VT_I4)>(u"Index", d::kIndex));

// The data-bindable properties.
constexpr PropInfoRow kPropRows[] = {
    {u"Text", VT_BSTR},       {u"Src", VT_BSTR},        {u"X", VT_I4},
    {u"Y", VT_I4},            {u"Width", VT_I4},        {u"Height", VT_I4},
    {u"FontFace", VT_BSTR},   {u"FontSize", VT_I4},     {u"Bold", VT_BOOL},
    {u"Itallic", VT_BOOL},    {u"Underline", VT_BOOL},  {u"Charset", VT_I4},
    {u"Orientation", VT_I4},  {u"Color", VT_I4},        {u"Hidden", VT_BOOL},
    {u"CodePage", VT_I4},     {u"HAlignment", VT_I4},   {u"VAlignment", VT_I4},
    {u"BkColor", VT_I4},      {u"Transparent", VT_BOOL},
};
// Adding or dropping a row above stops the build until this count is changed with it.
static_assert(std::size(kPropRows) == 20);

constexpr CLSID kPages[] = {element_pages::kPosition,   element_pages::kImgSize,
                            element_pages::kFont,       element_pages::kText,
                            element_pages::kTextColor2, element_pages::kSrcDst,
                            element_pages::kDataCon};

// Four groups parted by ':' follow the keyword: the name, sixteen position and font fields, the
// text, then flags, code page and five strings. The argument array in Save and the reads in
// LoadElementLine follow this order, so a change here must be made in all three places.
constexpr const OLECHAR* kLineFormat =
    u"TEXT:%s:%d,%d,%d,%d,%d,%d,%d,%d,%d,%s,%d,%d,%d,%d,%d,%d:%s:%d,%d,%d,%s,%s,%s,%s,%s";

// The face is saved without escaping, so a ',' or ':' inside it would be read back as the end of
// the field.
bool FaceFitsLine(std::u16string_view face) {
  return face.find_first_of(u",:") == std::u16string_view::npos;
}

unsigned PageOf(LONG codePage) { return static_cast<unsigned>(codePage); }

}  // namespace

const platform::com::MemberTable kPDTextTable{IPDText::kIid, kEntries};
static_assert(platform::com::MemberTable(IPDText::kIid, kEntries).Problem() == nullptr);

PDText::PDText()
    : ElementObject(kClsid, kElementText, kTrackerFlags, kPropRows, kPages),
      transfer_(*this, Self(), *this, kTextDownloadLimit, ObjectState::kComplete,
                ObjectState::kError) {}

PDText::~PDText() = default;

void RegisterTextBlockClass() { RegisterElementClass(kElementText, &CreateElementObject<PDText>); }

// Takes the length from the BSTR, so embedded nulls survive, and a null value becomes an empty
// string. The field is replaced only after the copy exists, so running out of memory leaves the
// old value in place.
HRESULT PDText::CopyText(Bstr& field, BSTR value) {
  BSTR copy = SysAllocStringLen(value, SysStringLen(value));
  if (copy == nullptr) return E_OUTOFMEMORY;
  field = Bstr::Adopt(copy);
  return S_OK;
}

HRESULT PDText::put_FontFace(BSTR v) {
  if (!FaceFitsLine(std::u16string_view(v ? v : u"", SysStringLen(v)))) return E_INVALIDARG;
  return PutText(props_.fontFace, v);
}

// OnContentDownloaded and the stream Save both convert with this page, so one that cannot be used
// is refused here. LoadElementLine stores the page without this check, which is why those two
// still handle a failed conversion.
HRESULT PDText::put_CodePage(LONG value) {
  if (!platform::text::IsValidTextCodePage(PageOf(value))) return E_INVALIDARG;
  return PutCodePage(value);
}

// ---- Transfers

HRESULT PDText::put_Src(BSTR v) {
  if (IsDetached()) return E_UNEXPECTED;
  const HRESULT hr = CopyText(props_.src, v);
  if (FAILED(hr)) return hr;
  // The address is kept even when nothing is fetched: with DisableConnectivity set, Src is stored
  // and a later Reload can still download it.
  if (props_.disableConnectivity || props_.src.Length() == 0) return S_OK;
  return transfer_.Download(props_.src.View(), ElementTransfer::kControlBindFlags);
}

HRESULT PDText::Reload() {
  if (IsDetached()) return E_UNEXPECTED;
  // Unlike put_Src, this does not look at DisableConnectivity. An empty Src counts as success with
  // nothing to do.
  if (props_.src.Length() == 0) return S_OK;
  return transfer_.Download(props_.src.View(), kReloadBindFlags);
}

HRESULT PDText::get_Dst(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  if (IsDetached()) return E_UNEXPECTED;
  return GetText(props_.dst, out);
}

HRESULT PDText::put_Dst(BSTR v) {
  if (IsDetached()) return E_UNEXPECTED;
  const HRESULT hr = CopyText(props_.dst, v);
  if (FAILED(hr)) return hr;
  // Setting a non-empty Dst posts the current text at once, so Text, PostParams and PostVerb have
  // to be set before Dst to be part of that post.
  if (props_.dst.Length() != 0 && !props_.disableConnectivity) return PostData();
  return S_OK;
}

HRESULT PDText::PostData() {
  if (IsDetached()) return E_UNEXPECTED;
  if (props_.dst.Length() == 0) return S_OK;
  const Variant body = Variant::Str(props_.text.View());
  return transfer_.Upload(props_.dst.View(), props_.postParams.View(), props_.postVerb.View(),
                          body, u"");
}

ObjectState PDText::OnContentDownloaded(std::string_view bytes, std::u16string_view) {
  // Decodes with the code page in force when the content arrives, not the one set when the
  // download began.
  std::optional<std::u16string> text = platform::text::DecodeText(bytes, PageOf(CodePage()));
  if (!text) {
    // A page stored in a saved line: the content cannot be read, the text stays.
    if (LabelHost* host = Owner()) {
      const std::u16string message =
          u"Element download not usable: the text block's CodePage " +
          platform::com::Utf8ToUtf16(std::to_string(CodePage())) + u" cannot be converted.";
      host->FireDebugEvent(message.c_str());
    }
    return ObjectState::kDataNotUsable;
  }
  props_.text = Bstr(std::u16string_view(*text));
  return ObjectState::kComplete;
}

// Writes the field directly rather than through put_Src, so taking over an address from a reply
// does not start another download.
void PDText::OnSourceFromReply(std::u16string_view src) { props_.src = Bstr(src); }

// ---- IElementLink

HRESULT PDText::SetDefaults() {
  // Host and settings are both checked before any property is written, so a failure leaves the
  // element as it was.
  LabelHost* host = Owner();
  if (host == nullptr) return E_FAIL;
  const LabelSettings* settings = OwnerSettings();
  if (settings == nullptr) return E_FAIL;
  const LabelSettings& s = *settings;
  const TextDefaultsSettings& t = s.textDefaults;
  Properties& p = props_;
  RECT band{};
  if (host->PlacementRect(&band)) {
    // The placement rectangle is in zoomed units and the properties are stored at 100 percent. At
    // zoom 200, a band from left 300 to right 700 gives x 150 and width 200. A zoom that is not
    // valid counts as 100.
    const int zoom = LabelSettings::IsValidZoom(s.edit.zoom) ? s.edit.zoom : 100;
    p.x = MulDiv(band.left, 100, zoom);
    p.y = MulDiv(band.top, 100, zoom);
    p.width = MulDiv(band.right - band.left, 100, zoom);
    p.height = MulDiv(band.bottom - band.top, 100, zoom);
  } else {
    p.x = 2000;
    p.y = 2000;
    p.width = 2000;
    p.height = 2000;
  }
  // Negative alignments mean left and top; Draw tests only for zero and for values above zero.
  p.vAlignment = -1;
  p.hAlignment = -1;
  const LabelDocument* document = Document();
  const int count = document != nullptr ? document->Elements().Count() : 0;
  p.text = Bstr(std::u16string_view(
      u"Text element " + platform::text::ToWide(std::to_string(count), platform::text::CP_ACP)));
  p.charset = t.charset;
  p.color = s.layout.foreColor;
  p.orientation = t.orientation;
  p.underline = t.underline;
  p.bold = t.bold;
  p.itallic = t.itallic;
  p.fontSize = t.fontSize;
  p.fontFace = Bstr(t.fontFace.View());
  p.bkColor = s.layout.backColor;
  p.transparent = t.transparent;
  SetCodePage(t.codePage);
  return S_OK;
}

HRESULT PDText::Detach() {
  // The transfer is given up while the owner is still set. Once the owner is cleared, SetDefaults
  // and the TEXT line's Save fail, since both need a host.
  transfer_.Abandon();
  SetOwner(nullptr);
  return S_OK;
}

// ---- The TEXT line

HRESULT PDText::Save(IStream* stream) {
  LabelHost* host = Owner();
  if (host == nullptr) return E_UNEXPECTED;
  Bstr name;
  if (FAILED(host->GetElementName(Self(), name.Put()))) name = Bstr(u"");
  const Properties& p = props_;
  // EscapeField changes its argument, so it works on copies and the live properties stay
  // unescaped. A name the host cannot supply is written as empty and does not stop the save.
  Bstr text = p.text, href = p.href, src = p.src, dst = p.dst, params = p.postParams,
       verb = p.postVerb;
  for (Bstr* field : {&name, &text, &href, &src, &dst, &params, &verb})
    if (!EscapeField(*field)) return E_OUTOFMEMORY;
  // The face is written as it is; a face that would break the line ends before ',' or ':'.
  std::u16string_view face = p.fontFace.View();
  // When neither character is found, the position is npos and substr keeps the whole face. "Arial,
  // Bold" is cut to "Arial".
  face = face.substr(0, face.find_first_of(u",:"));
  const Variant args[] = {
      Variant::Str(name.View()),
      Variant::I4(p.x), Variant::I4(p.y), Variant::I4(p.width), Variant::I4(p.height),
      Variant::I4(static_cast<LONG>(p.color)), Variant::I4(static_cast<LONG>(p.bkColor)),
      Variant::I4(p.transparent ? -1 : 0), Variant::I4(p.hAlignment), Variant::I4(p.vAlignment),
      Variant::Str(face), Variant::I4(p.fontSize), Variant::I4(p.charset),
      Variant::I4(p.bold ? -1 : 0), Variant::I4(p.itallic ? -1 : 0),
      Variant::I4(p.underline ? -1 : 0), Variant::I4(p.orientation),
      Variant::Str(text.View()),
      Variant::I4(Locked() ? -1 : 0), Variant::I4(Hidden() ? -1 : 0), Variant::I4(CodePage()),
      Variant::Str(href.View()), Variant::Str(src.View()), Variant::Str(dst.View()),
      Variant::Str(params.View()), Variant::Str(verb.View()),
  };
  Bstr line;
  const int n = VariantFormatter::Format(kLineFormat, OwnerLocale(), args,
                                         static_cast<int>(std::size(args)), line.Put());
  // The line is formatted completely before the stream is touched, so a formatting failure writes
  // nothing.
  if (n <= 0) return E_FAIL;
  return WriteLengthPrefixedString(line.Get(), stream);
}

HRESULT PDText::LoadElementLine(const ElementLine& line) {
  const OLECHAR* cursor = line.fields;
  // Read into a copy: a line whose sizes would draw nonsense changes nothing.
  Properties p = props_;
  // Colours are unsigned but travel as signed numbers: 0x80000005 is saved as -2147483643, and the
  // cast back restores the same bits. A token that does not parse leaves the colour as it was.
  auto colour = [&](OLE_COLOR& v) {
    LONG n = static_cast<LONG>(v);
    if (NextIntToken(cursor, u',', n)) v = static_cast<OLE_COLOR>(n);
  };
  // Clears the field first, so a string missing from the line ends up empty and does not keep its
  // earlier value.
  auto text = [&](Bstr& field, OLECHAR separator) {
    field = Bstr();
    if (NextToken(cursor, separator, field)) UnescapeField(field);
  };
  NextIntToken(cursor, u',', p.x);
  NextIntToken(cursor, u',', p.y);
  NextIntToken(cursor, u',', p.width);
  NextIntToken(cursor, u',', p.height);
  colour(p.color);
  colour(p.bkColor);
  NextShortToken(cursor, u',', p.transparent);
  NextIntToken(cursor, u',', p.hAlignment);
  NextIntToken(cursor, u',', p.vAlignment);
  p.fontFace = Bstr();
  NextToken(cursor, u',', p.fontFace);
  NextIntToken(cursor, u',', p.fontSize);
  NextIntToken(cursor, u',', p.charset);
  NextShortToken(cursor, u',', p.bold);
  NextShortToken(cursor, u',', p.itallic);
  NextShortToken(cursor, u',', p.underline);
  NextIntToken(cursor, u':', p.orientation);
  text(p.text, u':');

  SHORT locked = Locked();
  SHORT hidden = Hidden();
  LONG codePage = CodePage();
  NextShortToken(cursor, u',', locked);
  NextShortToken(cursor, u',', hidden);
  NextIntToken(cursor, u',', codePage);
  Bstr href;
  // Href differs from the other strings: it is replaced only when its token is present and
  // unescapes, otherwise the old value stays.
  if (NextToken(cursor, u',', href) && UnescapeField(href)) p.href = std::move(href);
  text(p.src, u',');
  text(p.dst, u',');
  text(p.postParams, u',');
  // The verb is the last field of the line, with no separator after it, hence the 0.
  text(p.postVerb, 0);
  if (!IsValidSize(p.width) || !IsValidSize(p.height) || !IsValidSize(p.fontSize))
    return E_INVALIDARG;
  props_ = std::move(p);
  SetLocked(locked);
  SetHidden(hidden);
  SetCodePage(codePage);
  // Must follow the assignments above, as Reload takes Src from props_ and the reply is decoded
  // with the new CodePage. Its result is not passed on, so the line counts as loaded, with its
  // saved text, even if the download cannot start.
  Reload();
  return S_OK;
}

// ---- IPersistStreamInit

HRESULT PDText::GetClassID(CLSID* out) {
  if (out == nullptr) return E_POINTER;
  *out = kClsid;
  return S_OK;
}

HRESULT PDText::Load(IStream*) { return E_NOTIMPL; }

HRESULT PDText::GetSizeMax(ULARGE_INTEGER*) { return E_NOTIMPL; }

HRESULT PDText::Save(IStream* stream, BOOL) {
  // Writes just the text as bytes in the element's code page, not the TEXT line. Empty text writes
  // nothing and gives S_FALSE; text that cannot be encoded gives E_FAIL. The catch turns an
  // allocation failure into an HRESULT so that no exception leaves the COM method.
  if (stream == nullptr) return E_POINTER;
  std::optional<std::string> bytes;
  try {
    bytes = platform::text::EncodeText(props_.text.View(), PageOf(CodePage()));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (!bytes) return E_FAIL;
  if (bytes->empty()) return S_FALSE;
  return stream->Write(bytes->data(), static_cast<ULONG>(bytes->size()), nullptr);
}

// ---- Drawing

int PDText::Draw(HDC hdc, const RECT& labelRect, int zoom) {
  if (IsDetached()) return E_FAIL;
  const Properties& p = props_;
  const LONG dx = MulDiv(p.x, zoom, 100);
  const LONG dy = MulDiv(p.y, zoom, 100);
  const LONG dw = MulDiv(p.width, zoom, 100);
  const LONG dh = MulDiv(p.height, zoom, 100);
  // Y grows upwards, so offsets are subtracted. With labelRect.top 0, y 2000, height 1000 and zoom
  // 50, the box runs from top -1000 to bottom -1500.
  RECT box{labelRect.left + dx, labelRect.top - dy, 0, 0};
  box.right = box.left + dw;
  box.bottom = box.top - dh;

  const std::string face = platform::text::FromWide(p.fontFace.View(), platform::text::CP_ACP);
  // A positive height asks GDI for a character cell height: size 400 at zoom 50 asks for 200. The
  // ANSI call is why the face is converted first.
  HFONT font = CreateFontA(MulDiv(p.fontSize, zoom, 100), 0, 0, 0, p.bold ? FW_BOLD : FW_NORMAL,
                           p.itallic != 0, p.underline != 0, 0,
                           static_cast<DWORD>(p.charset) & 0xFF, OUT_DEVICE_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, face.c_str());
  SetTextColor(hdc, p.color);
  const COLORREF oldBk = SetBkColor(hdc, p.bkColor);
  SetBkMode(hdc, p.transparent ? TRANSPARENT : OPAQUE);
  // DrawText expects left, top alignment without position updates; TA_LEFT is zero and sets all
  // three.
  SetTextAlign(hdc, TA_LEFT);
  HGDIOBJ oldFont = font ? SelectObject(hdc, font) : nullptr;

  // DT_NOPREFIX draws '&' as an ordinary character. GDI honours DT_VCENTER and DT_BOTTOM only
  // together with DT_SINGLELINE, so only top-aligned text wraps at the box width.
  UINT format = DT_WORDBREAK | DT_NOPREFIX;
  if (p.hAlignment == 0) format |= DT_CENTER;
  if (p.hAlignment > 0) format |= DT_RIGHT;
  if (p.vAlignment == 0) format |= DT_VCENTER | DT_SINGLELINE;
  if (p.vAlignment > 0) format |= DT_BOTTOM | DT_SINGLELINE;
  const std::u16string_view text = p.text.View();
  DrawTextW(hdc, text.data(), static_cast<int>(text.size()), &box, format);

  // The frame and the anchor leave out the labelRect offset, so they are relative to the label's
  // origin, unlike the box used for drawing.
  const RECT frame{dx, -dy, dx + dw, -dy - dh};
  SetAnchor(true, dx, -dy);
  SetTrackerBoxes(frame, frame, 0);

  if (oldBk != CLR_INVALID) SetBkColor(hdc, oldBk);
  if (font) {
    // The font must be selected out of the DC before it is deleted. If creating it failed, the
    // text was drawn with the font the DC already had.
    if (oldFont) SelectObject(hdc, oldFont);
    DeleteObject(font);
  }
  return S_OK;
}

int PDText::ApplyTrack(HDC, const RECT&, int zoom, int, int, int kind) {
  // Works on the stored position and size with the zoom and the handle kind; the DC, the label
  // rectangle and the point are not used.
  ApplyTrackerTo(zoom, kind, props_.x, props_.y, props_.width, props_.height);
  return 0;
}

}  // namespace label_document
