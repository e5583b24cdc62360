#pragma once
// PDSymbol: the symbol element (type 4, keyword "SYMBOL"): one character, typically of a symbol
// font, drawn at a point of the label at any angle. It is built like the text label
// (text_label.h) with the character code Symbol in place of the text. It draws whether or not
// it is attached, and leaves the background mode it set.
#include "label_document/text_label.h"
#include "platform/dispatch/connection_point.h"

namespace label_document {

struct IPDSymbol : IPDPointText {
  // {17AA9A9D-ACDD-416C-9356-958CFC9E9235}
  static constexpr IID kIid{0x17AA9A9D, 0xACDD, 0x416C,
                            {0x93, 0x56, 0x95, 0x8C, 0xFC, 0x9E, 0x92, 0x35}};
  using Base = IDispatch;
  virtual HRESULT get_Symbol(LONG* out) = 0;
  virtual HRESULT put_Symbol(LONG value) = 0;

 protected:
  ~IPDSymbol() = default;
};

// The symbol's event interface; it has no events and nothing is ever fired.
// {FB57D554-8936-43A9-91AA-F9223BDDB335}
inline constexpr IID kIidPDSymbolEvents{0xFB57D554, 0x8936, 0x43A9,
                                        {0x91, 0xAA, 0xF9, 0x22, 0x3B, 0xDD, 0xB3, 0x35}};

// The member table of IPDSymbol.
extern const platform::com::MemberTable kPDSymbolTable;

class PDSymbol final
    : public PointTextElement<IPDSymbol, kPDSymbolTable, platform::com::ConnectionPointContainerImpl> {
 public:
  // {B447CAA7-1D1E-4291-8FE6-3B06B30097DA}
  static constexpr CLSID kClsid{0xB447CAA7, 0x1D1E, 0x4291,
                                {0x8F, 0xE6, 0x3B, 0x06, 0xB3, 0x00, 0x97, 0xDA}};
  static constexpr const OLECHAR* kLineFormat =
      u"SYMBOL:%s:%d,%d,%d,%d,%d,%d,%s,%d,%d,%d,%d,%d,%d:%d:%d,%d,%d,%s";
  static constexpr LONG kDefaultSymbol = 49;  // "1"

  PDSymbol();
  ~PDSymbol() override;

  HRESULT get_Symbol(LONG* out) override { return GetProperty(symbol_, out); }
  HRESULT put_Symbol(LONG value) override { return PutProperty(symbol_, value); }

  // IElementLink: the text defaults' font and colours, Symbol 49.
  HRESULT SetDefaults() override;
  // IElementPersist: the SYMBOL line.
  HRESULT Save(IStream* stream) override;
  HRESULT LoadElementLine(const ElementLine& line) override;

  // Draws the low 8 bits of Symbol as one byte in the element's font and character set.
  int Draw(HDC hdc, const RECT& labelRect, int zoom) override;

 private:
  LONG symbol_ = kDefaultSymbol;
  platform::com::ConnectionPoint events_;
};

// Adds the symbol to the element factory.
void RegisterSymbolClass();

}  // namespace label_document
