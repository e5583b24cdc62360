/*
 * Publishes, saves, loads and draws an element whose content is a single character code. The font
 * style, its defaults and the character drawing come from the shared point-text base, while the
 * code here adds the symbol value and its place in the saved line. Save and LoadElementLine must
 * agree on the field order of kLineFormat.
 */
#include "label_document/symbol_element.h"

#include "label_document/base/command_tokens.h"
#include "label_document/element_record.h"

namespace label_document {

using platform::com::Bstr;
using platform::com::DispProperty;
using platform::com::MemberTable;
using platform::com::Variant;

namespace {

namespace pd = point_text_dispid;

constexpr auto kPDSymbolEntries = PointTextMemberRows<IPDSymbol>(
    DispProperty<&IPDSymbol::get_Symbol, &IPDSymbol::put_Symbol, VT_I4>(u"Symbol", pd::kText));
static_assert(MemberTable(IPDSymbol::kIid, kPDSymbolEntries).Problem() == nullptr);

constexpr auto kPDSymbolRows = PointTextPropRows({u"Symbol", VT_I4});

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
  // The shared style goes first; if it fails, symbol_ keeps its value.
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
  // Read into a copy: a line whose font size would draw nonsense changes nothing.
  PointTextStyle style = style_;
  // The readers share one cursor, so they must run in the line's order: style, Symbol up to its
  // ':', then flags and code page. The locals start from the current values, and nothing is stored
  // until the font size passes.
  style.LoadGroup2(cursor);
  LONG symbol = symbol_;
  NextIntToken(cursor, u':', symbol);
  SHORT locked = Locked();
  SHORT hidden = Hidden();
  LONG codePage = CodePage();
  style.LoadGroup4(cursor, locked, hidden, codePage);
  if (!IsValidSize(style.fontSize)) return E_INVALIDARG;
  style_ = std::move(style);
  symbol_ = symbol;
  SetLocked(locked);
  SetHidden(hidden);
  SetCodePage(codePage);
  return S_OK;
}

int PDSymbol::Draw(HDC hdc, const RECT& labelRect, int zoom) {
  // The mask keeps one byte: 49 gives 0x31, and so does 305 (0x131).
  const char byte = static_cast<char>(static_cast<unsigned char>(symbol_ & 0xFF));
  DrawCharacters(hdc, labelRect, zoom, &byte, 1, std::nullopt, false);
  return 0;
}

void RegisterSymbolClass() { RegisterElementClass(kElementSymbol, &CreateElementObject<PDSymbol>); }

}  // namespace label_document
