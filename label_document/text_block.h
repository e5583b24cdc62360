#pragma once
// PDText: the text block element (type 2, keyword "TEXT"). A piece of text, possibly several
// lines, drawn word-wrapped or on one line into a rectangle with horizontal and vertical
// alignment, an optional opaque background and its own font. Its text can be downloaded from
// Src (relative to the control's Src, decoded in the element's CodePage, UTF-16 included, a
// leading byte-order mark dropped) and uploaded to Dst with its own verb and URL parameters
// (ElementTransfer). Hosts save the text as bytes in CodePage through IPersistStreamInit.
#include <cstddef>

#include "label_document/element_object.h"
#include "label_document/element_transfer.h"
#include "platform/com/bstr.h"
#include "platform/com/persist.h"
#include "platform/dispatch/connection_point.h"

namespace label_document {

// Dispids of the text block's own members (the position, font and colours take the shared
// ones).
namespace text_block_dispid {
inline constexpr DISPID kText = 0;
inline constexpr DISPID kHAlignment = 1;
inline constexpr DISPID kVAlignment = 2;
inline constexpr DISPID kTransparent = 3;
inline constexpr DISPID kDst = 4;
inline constexpr DISPID kPostResult = 5;
inline constexpr DISPID kPostParams = 6;
inline constexpr DISPID kPostVerb = 7;
inline constexpr DISPID kPostData = 8;
inline constexpr DISPID kDisableConnectivity = 9;
inline constexpr DISPID kReload = 10;
}  // namespace text_block_dispid

// The most a text download may bring (16 MB); past it the download fails.
inline constexpr std::size_t kTextDownloadLimit = 16u << 20;

struct IPDText : IPDElement {
  // {4A5E2F71-0C3B-4E8D-9B62-7D15A3C8E940}
  static constexpr IID kIid{0x4A5E2F71, 0x0C3B, 0x4E8D,
                            {0x9B, 0x62, 0x7D, 0x15, 0xA3, 0xC8, 0xE9, 0x40}};
  using Base = IDispatch;

  virtual HRESULT get_X(LONG* out) = 0;
  virtual HRESULT put_X(LONG value) = 0;
  virtual HRESULT get_Y(LONG* out) = 0;
  virtual HRESULT put_Y(LONG value) = 0;
  virtual HRESULT get_FontFace(BSTR* out) = 0;
  virtual HRESULT put_FontFace(BSTR value) = 0;
  virtual HRESULT get_FontSize(LONG* out) = 0;
  virtual HRESULT put_FontSize(LONG value) = 0;
  virtual HRESULT get_Bold(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Bold(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Itallic(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Itallic(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Underline(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Underline(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Orientation(LONG* out) = 0;
  virtual HRESULT put_Orientation(LONG value) = 0;
  virtual HRESULT get_Color(OLE_COLOR* out) = 0;
  virtual HRESULT put_Color(OLE_COLOR value) = 0;
  virtual HRESULT get_HAlignment(LONG* out) = 0;
  virtual HRESULT put_HAlignment(LONG value) = 0;
  virtual HRESULT get_VAlignment(LONG* out) = 0;
  virtual HRESULT put_VAlignment(LONG value) = 0;
  virtual HRESULT get_Charset(LONG* out) = 0;
  virtual HRESULT put_Charset(LONG value) = 0;
  virtual HRESULT get_Text(BSTR* out) = 0;
  virtual HRESULT put_Text(BSTR value) = 0;
  virtual HRESULT get_Transparent(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Transparent(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Dst(BSTR* out) = 0;
  virtual HRESULT put_Dst(BSTR value) = 0;
  virtual HRESULT get_PostResult(LONG* out) = 0;
  virtual HRESULT get_PostParams(BSTR* out) = 0;
  virtual HRESULT put_PostParams(BSTR value) = 0;
  virtual HRESULT get_PostVerb(BSTR* out) = 0;
  virtual HRESULT put_PostVerb(BSTR value) = 0;
  virtual HRESULT PostData() = 0;
  virtual HRESULT get_DisableConnectivity(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_DisableConnectivity(VARIANT_BOOL value) = 0;
  virtual HRESULT Reload() = 0;
  virtual HRESULT get_Src(BSTR* out) = 0;
  virtual HRESULT put_Src(BSTR value) = 0;
  virtual HRESULT get_BkColor(OLE_COLOR* out) = 0;
  virtual HRESULT put_BkColor(OLE_COLOR value) = 0;
  virtual HRESULT get_Width(LONG* out) = 0;
  virtual HRESULT put_Width(LONG value) = 0;
  virtual HRESULT get_Height(LONG* out) = 0;
  virtual HRESULT put_Height(LONG value) = 0;
  virtual HRESULT get_Href(BSTR* out) = 0;
  virtual HRESULT put_Href(BSTR value) = 0;

 protected:
  ~IPDText() = default;
};

extern const platform::com::MemberTable kPDTextTable;

class PDText final
    : public ElementObject<IPDText, kPDTextTable, platform::com::ConnectionPointContainerImpl,
                           IPersistStreamInit>,
      private ElementTransfer::Content {
 public:
  // {9D3C6B18-5F4A-4C27-A1E0-3B8F72D5C614}
  static constexpr CLSID kClsid{0x9D3C6B18, 0x5F4A, 0x4C27,
                                {0xA1, 0xE0, 0x3B, 0x8F, 0x72, 0xD5, 0xC6, 0x14}};
  // Movable with horizontal and vertical handles (and bits 1 and 32).
  static constexpr int kTrackerFlags = 47;
  // Bind flags of Reload.
  static constexpr DWORD kReloadBindFlags = 0x33;

  struct Properties {
    platform::com::Bstr src;
    platform::com::Bstr dst;
    platform::com::Bstr postParams{std::u16string_view(u"?")};
    platform::com::Bstr postVerb{std::u16string_view(u"POST")};
    SHORT disableConnectivity = 0;
    LONG height = 0;
    LONG width = 0;
    LONG vAlignment = 0;  // below 0 top, wrapped; 0 centred on one line; above 0 bottom, one line
    LONG hAlignment = 0;  // below 0 left; 0 centred; above 0 right
    platform::com::Bstr text;
    LONG charset = 0;
    OLE_COLOR color = 0;
    LONG orientation = 0;  // stored and saved; the block is drawn unrotated
    SHORT underline = 0;
    SHORT bold = 0;
    SHORT itallic = 0;
    LONG fontSize = 0;
    platform::com::Bstr fontFace;
    LONG x = 0;
    LONG y = 0;
    OLE_COLOR bkColor = 0;
    SHORT transparent = 0;
    platform::com::Bstr href;
  };

  PDText();

  const Properties& Props() const { return props_; }
  const ElementTransfer& Transfer() const { return transfer_; }

  HRESULT get_X(LONG* out) override { return GetProperty(props_.x, out); }
  HRESULT put_X(LONG v) override { return PutProperty(props_.x, v); }
  HRESULT get_Y(LONG* out) override { return GetProperty(props_.y, out); }
  HRESULT put_Y(LONG v) override { return PutProperty(props_.y, v); }
  HRESULT get_FontFace(BSTR* out) override { return GetText(props_.fontFace, out); }
  // A face holding ',' or ':' cannot be written into the TEXT line: E_INVALIDARG.
  HRESULT put_FontFace(BSTR v) override;
  HRESULT get_FontSize(LONG* out) override { return GetProperty(props_.fontSize, out); }
  HRESULT put_FontSize(LONG v) override { return PutSize(props_.fontSize, v); }
  HRESULT get_Bold(VARIANT_BOOL* out) override { return GetFlag(props_.bold, out); }
  HRESULT put_Bold(VARIANT_BOOL v) override { return PutProperty(props_.bold, v); }
  HRESULT get_Itallic(VARIANT_BOOL* out) override { return GetFlag(props_.itallic, out); }
  HRESULT put_Itallic(VARIANT_BOOL v) override { return PutProperty(props_.itallic, v); }
  HRESULT get_Underline(VARIANT_BOOL* out) override { return GetFlag(props_.underline, out); }
  HRESULT put_Underline(VARIANT_BOOL v) override { return PutProperty(props_.underline, v); }
  HRESULT get_Orientation(LONG* out) override { return GetProperty(props_.orientation, out); }
  HRESULT put_Orientation(LONG v) override { return PutProperty(props_.orientation, v); }
  HRESULT get_Color(OLE_COLOR* out) override { return GetProperty(props_.color, out); }
  HRESULT put_Color(OLE_COLOR v) override { return PutProperty(props_.color, v); }
  HRESULT get_HAlignment(LONG* out) override { return GetProperty(props_.hAlignment, out); }
  HRESULT put_HAlignment(LONG v) override { return PutProperty(props_.hAlignment, v); }
  HRESULT get_VAlignment(LONG* out) override { return GetProperty(props_.vAlignment, out); }
  HRESULT put_VAlignment(LONG v) override { return PutProperty(props_.vAlignment, v); }
  HRESULT get_Charset(LONG* out) override { return GetProperty(props_.charset, out); }
  HRESULT put_Charset(LONG v) override { return PutProperty(props_.charset, v); }
  HRESULT get_Text(BSTR* out) override { return GetText(props_.text, out); }
  HRESULT put_Text(BSTR v) override { return PutText(props_.text, v); }
  HRESULT get_Transparent(VARIANT_BOOL* out) override { return GetFlag(props_.transparent, out); }
  HRESULT put_Transparent(VARIANT_BOOL v) override { return PutProperty(props_.transparent, v); }
  HRESULT get_BkColor(OLE_COLOR* out) override { return GetProperty(props_.bkColor, out); }
  HRESULT put_BkColor(OLE_COLOR v) override { return PutProperty(props_.bkColor, v); }
  HRESULT get_Width(LONG* out) override { return GetProperty(props_.width, out); }
  HRESULT put_Width(LONG v) override { return PutSize(props_.width, v); }
  HRESULT get_Height(LONG* out) override { return GetProperty(props_.height, out); }
  HRESULT put_Height(LONG v) override { return PutSize(props_.height, v); }
  HRESULT get_Href(BSTR* out) override { return GetText(props_.href, out); }
  HRESULT put_Href(BSTR v) override { return PutText(props_.href, v); }
  // A page whose texts cannot be converted (platform::text::IsValidTextCodePage): E_INVALIDARG,
  // the old page stays. A saved line keeps its page as stored; a download in a page that
  // cannot be converted fails (ObjectState 2, a debug event) and the text stays.
  HRESULT put_CodePage(LONG value) override;

  // Transfer members: E_UNEXPECTED when detached (but get_Src and the plain copies).
  HRESULT get_Src(BSTR* out) override { return GetText(props_.src, out); }
  HRESULT put_Src(BSTR v) override;
  HRESULT Reload() override;
  HRESULT get_Dst(BSTR* out) override;
  HRESULT put_Dst(BSTR v) override;
  HRESULT get_PostParams(BSTR* out) override { return GetText(props_.postParams, out); }
  HRESULT put_PostParams(BSTR v) override { return CopyText(props_.postParams, v); }
  HRESULT get_PostVerb(BSTR* out) override { return GetText(props_.postVerb, out); }
  HRESULT put_PostVerb(BSTR v) override { return CopyText(props_.postVerb, v); }
  HRESULT get_DisableConnectivity(VARIANT_BOOL* out) override {
    return GetFlag(props_.disableConnectivity, out);
  }
  HRESULT put_DisableConnectivity(VARIANT_BOOL v) override {
    props_.disableConnectivity = v;
    return S_OK;
  }
  HRESULT get_PostResult(LONG* out) override { return GetProperty(transfer_.PostResult(), out); }
  HRESULT get_ObjectState(LONG* out) override { return GetProperty(transfer_.State(), out); }
  HRESULT PostData() override;

  // IElementLink: E_FAIL when detached. Detach makes running transfers stale.
  HRESULT SetDefaults() override;
  HRESULT Detach() override;
  // IElementPersist: the TEXT line.
  HRESULT Save(IStream* stream) override;
  using ElementObject::Load;
  HRESULT LoadElementLine(const ElementLine& line) override;

  // IPersistStreamInit: Save writes Text in CodePage without a terminating NUL.
  HRESULT GetClassID(CLSID* out) override;
  HRESULT IsDirty() override { return S_OK; }
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT InitNew() override { return S_OK; }

  // E_FAIL when detached.
  int Draw(HDC hdc, const RECT& labelRect, int zoom) override;
  int ApplyTrack(HDC hdc, const RECT& labelRect, int zoom, int x, int y, int kind) override;

 private:
  ~PDText() override;

  // A plain text copy: no owner check, no redraw.
  static HRESULT CopyText(platform::com::Bstr& field, BSTR value);
  // ElementTransfer::Content: the downloaded text, decoded whole in CodePage.
  ObjectState OnContentDownloaded(std::string_view bytes, std::u16string_view mimeType) override;
  void OnSourceFromReply(std::u16string_view src) override;

  Properties props_;
  ElementTransfer transfer_;
};

// Makes PDText the class the element factory creates for type 2.
void RegisterTextBlockClass();

}  // namespace label_document
