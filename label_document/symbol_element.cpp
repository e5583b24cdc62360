#include "label_document/symbol_element.h"

#include "label_document/base/command_tokens.h"
#include "label_document/element_record.h"

using platform::com::Bstr;
using platform::com::DispGet;
using platform::com::DispMethod;
using platform::com::DispPut;
using platform::com::In;
using platform::com::MemberEntry;
using platform::com::MemberTable;
using platform::com::Retval;
using platform::com::Variant;

namespace {

namespace d = element_dispid;
namespace pd = point_text_dispid;

constexpr MemberEntry kPDSymbolEntries[] = {
    DispGet<&IPDSymbol::get_X, Retval(VT_I4)>(u"X", d::kX),
    DispPut<&IPDSymbol::put_X, In(VT_I4)>(u"X", d::kX),
    DispGet<&IPDSymbol::get_Y, Retval(VT_I4)>(u"Y", d::kY),
    DispPut<&IPDSymbol::put_Y, In(VT_I4)>(u"Y", d::kY),
    DispGet<&IPDSymbol::get_FontFace, Retval(VT_BSTR)>(u"FontFace", d::kFontFace),
    DispPut<&IPDSymbol::put_FontFace, In(VT_BSTR)>(u"FontFace", d::kFontFace),
    DispGet<&IPDSymbol::get_FontSize, Retval(VT_I4)>(u"FontSize", d::kFontSize),
    DispPut<&IPDSymbol::put_FontSize, In(VT_I4)>(u"FontSize", d::kFontSize),
    DispGet<&IPDSymbol::get_Bold, Retval(VT_BOOL)>(u"Bold", d::kBold),
    DispPut<&IPDSymbol::put_Bold, In(VT_BOOL)>(u"Bold", d::kBold),
    DispGet<&IPDSymbol::get_Itallic, Retval(VT_BOOL)>(u"Itallic", d::kItallic),
    DispPut<&IPDSymbol::put_Itallic, In(VT_BOOL)>(u"Itallic", d::kItallic),
    DispGet<&IPDSymbol::get_Underline, Retval(VT_BOOL)>(u"Underline", d::kUnderline),
    DispPut<&IPDSymbol::put_Underline, In(VT_BOOL)>(u"Underline", d::kUnderline),
    DispGet<&IPDSymbol::get_Orientation, Retval(VT_I4)>(u"Orientation", d::kOrientation),
    DispPut<&IPDSymbol::put_Orientation, In(VT_I4)>(u"Orientation", d::kOrientation),
    DispGet<&IPDSymbol::get_Color, Retval(VT_UI4)>(u"Color", d::kColor),
    DispPut<&IPDSymbol::put_Color, In(VT_UI4)>(u"Color", d::kColor),
    DispGet<&IPDSymbol::get_Alignment, Retval(VT_I4)>(u"Alignment", pd::kAlignment),
    DispPut<&IPDSymbol::put_Alignment, In(VT_I4)>(u"Alignment", pd::kAlignment),
    DispGet<&IPDSymbol::get_Charset, Retval(VT_I4)>(u"Charset", d::kCharset),
    DispPut<&IPDSymbol::put_Charset, In(VT_I4)>(u"Charset", d::kCharset),
    DispGet<&IPDSymbol::get_Symbol, Retval(VT_I4)>(u"Symbol", pd::kText),
    DispPut<&IPDSymbol::put_Symbol, In(VT_I4)>(u"Symbol", pd::kText),
    DispGet<&IPDSymbol::get_Transparent, Retval(VT_BOOL)>(u"Transparent", pd::kTransparent),
    DispPut<&IPDSymbol::put_Transparent, In(VT_BOOL)>(u"Transparent", pd::kTransparent),
    DispGet<&IPDSymbol::get_BkColor, Retval(VT_UI4)>(u"BkColor", d::kBkColor),
    DispPut<&IPDSymbol::put_BkColor, In(VT_UI4)>(u"BkColor", d::kBkColor),
    TESSARY_ELEMENT_MEMBER_ENTRIES(IPDSymbol),
    DispGet<&IPDSymbol::get_Index, Retval(VT_I4)>(u"Index", d::kIndex),
};
static_assert(MemberTable(IPDSymbol::kIid, kPDSymbolEntries).Problem() == nullptr);

constexpr PropInfoRow kPDSymbolRows[] = {
    {u"Symbol", VT_I4},      {u"X", VT_I4},           {u"Y", VT_I4},
    {u"FontFace", VT_BSTR},  {u"FontSize", VT_I4},    {u"Bold", VT_BOOL},
    {u"Itallic", VT_BOOL},   {u"Underline", VT_BOOL}, {u"Charset", VT_I4},
    {u"Orientation", VT_I4}, {u"Color", VT_I4},       {u"Hidden", VT_BOOL},
    {u"CodePage", VT_I4},    {u"Alignment", VT_I4},   {u"Transparent", VT_BOOL},
};

constexpr CLSID kPDSymbolPages[] = {
    element_pages::kPosition,    element_pages::kFontSymbol, element_pages::kTextColor,
    element_pages::kOrientation, element_pages::kDataCon,
};

}  // namespace

const MemberTable kPDSymbolTable{IPDSymbol::kIid, kPDSymbolEntries};

PDSymbol::PDSymbol()
    : PointTextElement(kClsid, kElementSymbol,
                       LabelElement::kMovable | LabelElement::kVerticalHandles, kPDSymbolRows,
                       kPDSymbolPages),
      events_(this, kIidPDSymbolEvents) {
  AddConnectionPoint(&events_);
}

PDSymbol::~PDSymbol() = default;

HRESULT PDSymbol::SetDefaults() {
  HRESULT hr = SetStyleDefaults();
  if (FAILED(hr)) return hr;
  symbol_ = kDefaultSymbol;
  return S_OK;
}

HRESULT PDSymbol::Save(IStream* stream) {
  Variant group3 = Variant::I4(symbol_);
  return SaveWith(stream, kLineFormat, group3);
}

HRESULT PDSymbol::LoadElementLine(const ElementLine& line) {
  const OLECHAR* cursor = line.fields;
  style_.LoadGroup2(cursor);
  NextIntToken(cursor, u':', symbol_);
  SHORT locked = Locked();
  SHORT hidden = Hidden();
  LONG codePage = CodePage();
  style_.LoadGroup4(cursor, locked, hidden, codePage);
  SetLocked(locked);
  SetHidden(hidden);
  SetCodePage(codePage);
  return S_OK;
}

int PDSymbol::Draw(HDC hdc, const RECT& labelRect, int zoom) {
  const char byte = static_cast<char>(static_cast<unsigned char>(symbol_ & 0xFF));
  DrawCharacters(hdc, labelRect, zoom, &byte, 1, false);
  return 0;
}

void RegisterSymbolClass() { RegisterElementClass(kElementSymbol, &CreateElementObject<PDSymbol>); }
