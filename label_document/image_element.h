#pragma once
// PDImage: the image element (type 5, keyword "IMAGE"). A picture downloaded from Src, decoded
// by the reply's MIME type (or the remembered ImageType), changed by the pending picture
// operations (image_transform.h), drawn stretched into the element rectangle or keeping its
// aspect ratio, and sent back encoded in ImageType to Dst. Without a picture it draws a hatched
// placeholder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "label_document/element_object.h"
#include "label_document/element_transfer.h"
#include "label_document/image_transform.h"
#include "platform/com/bstr.h"
#include "platform/com/persist.h"
#include "platform/dispatch/connection_point.h"

namespace platform::image {
class Picture;
}

namespace label_document {

// Dispids of the image's own members (position, size, Src and the common ones are shared).
namespace image_dispid {
inline constexpr DISPID kTransMirror = 1;
inline constexpr DISPID kTransFlip = 2;
inline constexpr DISPID kTransRotate = 3;
inline constexpr DISPID kTransGray = 4;
inline constexpr DISPID kTransNegative = 5;
inline constexpr DISPID kTransDither = 6;
inline constexpr DISPID kTransGamma = 7;
inline constexpr DISPID kTransNoise = 8;
inline constexpr DISPID kTransThreshold = 9;
inline constexpr DISPID kTransBrightness = 10;
inline constexpr DISPID kTransContrast = 11;
inline constexpr DISPID kTransColorizeEffect = 12;
inline constexpr DISPID kTransColorizeHue = 13;
inline constexpr DISPID kTransColorizeSat = 14;
inline constexpr DISPID kTransResizeWidth = 15;
inline constexpr DISPID kTransResizeHeight = 16;
inline constexpr DISPID kTransRedAdjust = 17;
inline constexpr DISPID kTransGreenAdjust = 18;
inline constexpr DISPID kTransBlueAdjust = 19;
inline constexpr DISPID kApplyTransform = 20;
inline constexpr DISPID kDst = 21;
inline constexpr DISPID kPostVerb = 22;
inline constexpr DISPID kPostParams = 23;
inline constexpr DISPID kPostResult = 24;
inline constexpr DISPID kPostData = 25;
inline constexpr DISPID kDisableConnectivity = 26;
inline constexpr DISPID kImageType = 27;
inline constexpr DISPID kReload = 28;
inline constexpr DISPID kSizeAdjust = 29;
inline constexpr DISPID kClearTransform = 30;
}  // namespace image_dispid

struct IPDImage : IPDElement {
  // {F3A02A27-9C0E-422D-9679-1175559144D8}
  static constexpr IID kIid{0xF3A02A27, 0x9C0E, 0x422D,
                            {0x96, 0x79, 0x11, 0x75, 0x55, 0x91, 0x44, 0xD8}};
  using Base = IDispatch;

  virtual HRESULT get_X(LONG* out) = 0;
  virtual HRESULT put_X(LONG value) = 0;
  virtual HRESULT get_Y(LONG* out) = 0;
  virtual HRESULT put_Y(LONG value) = 0;
  virtual HRESULT get_Width(LONG* out) = 0;
  virtual HRESULT put_Width(LONG value) = 0;
  virtual HRESULT get_Height(LONG* out) = 0;
  virtual HRESULT put_Height(LONG value) = 0;
  virtual HRESULT get_Src(BSTR* out) = 0;
  virtual HRESULT put_Src(BSTR value) = 0;
  virtual HRESULT get_TransMirror(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_TransMirror(VARIANT_BOOL value) = 0;
  virtual HRESULT get_TransFlip(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_TransFlip(VARIANT_BOOL value) = 0;
  virtual HRESULT get_TransRotate(LONG* out) = 0;
  virtual HRESULT put_TransRotate(LONG value) = 0;
  virtual HRESULT get_TransGray(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_TransGray(VARIANT_BOOL value) = 0;
  virtual HRESULT get_TransNegative(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_TransNegative(VARIANT_BOOL value) = 0;
  virtual HRESULT get_TransDither(LONG* out) = 0;
  virtual HRESULT put_TransDither(LONG value) = 0;
  virtual HRESULT get_TransGamma(LONG* out) = 0;
  virtual HRESULT put_TransGamma(LONG value) = 0;
  virtual HRESULT get_TransNoise(LONG* out) = 0;
  virtual HRESULT put_TransNoise(LONG value) = 0;
  virtual HRESULT get_TransThreshold(LONG* out) = 0;
  virtual HRESULT put_TransThreshold(LONG value) = 0;
  virtual HRESULT get_TransBrightness(LONG* out) = 0;
  virtual HRESULT put_TransBrightness(LONG value) = 0;
  virtual HRESULT get_TransContrast(LONG* out) = 0;
  virtual HRESULT put_TransContrast(LONG value) = 0;
  virtual HRESULT get_TransColorizeEffect(LONG* out) = 0;
  virtual HRESULT put_TransColorizeEffect(LONG value) = 0;
  virtual HRESULT get_TransColorizeHue(LONG* out) = 0;
  virtual HRESULT put_TransColorizeHue(LONG value) = 0;
  virtual HRESULT get_TransColorizeSat(LONG* out) = 0;
  virtual HRESULT put_TransColorizeSat(LONG value) = 0;
  virtual HRESULT get_TransResizeWidth(LONG* out) = 0;
  virtual HRESULT put_TransResizeWidth(LONG value) = 0;
  virtual HRESULT get_TransResizeHeight(LONG* out) = 0;
  virtual HRESULT put_TransResizeHeight(LONG value) = 0;
  virtual HRESULT get_TransRedAdjust(LONG* out) = 0;
  virtual HRESULT put_TransRedAdjust(LONG value) = 0;
  virtual HRESULT get_TransGreenAdjust(LONG* out) = 0;
  virtual HRESULT put_TransGreenAdjust(LONG value) = 0;
  virtual HRESULT get_TransBlueAdjust(LONG* out) = 0;
  virtual HRESULT put_TransBlueAdjust(LONG value) = 0;
  virtual HRESULT ApplyTransform(LONG* stage) = 0;
  virtual HRESULT get_Dst(BSTR* out) = 0;
  virtual HRESULT put_Dst(BSTR value) = 0;
  virtual HRESULT get_PostVerb(BSTR* out) = 0;
  virtual HRESULT put_PostVerb(BSTR value) = 0;
  virtual HRESULT get_PostParams(BSTR* out) = 0;
  virtual HRESULT put_PostParams(BSTR value) = 0;
  virtual HRESULT get_PostResult(LONG* out) = 0;
  virtual HRESULT PostData() = 0;
  virtual HRESULT get_DisableConnectivity(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_DisableConnectivity(VARIANT_BOOL value) = 0;
  virtual HRESULT get_ImageType(LONG* out) = 0;
  virtual HRESULT put_ImageType(LONG value) = 0;
  virtual HRESULT Reload() = 0;
  virtual HRESULT get_SizeAdjust(LONG* out) = 0;
  virtual HRESULT put_SizeAdjust(LONG value) = 0;
  virtual HRESULT ClearTransform() = 0;
  virtual HRESULT get_Href(BSTR* out) = 0;
  virtual HRESULT put_Href(BSTR value) = 0;

 protected:
  ~IPDImage() = default;
};

extern const platform::com::MemberTable kPDImageTable;

// The most an image download may bring; past it the download fails.
inline constexpr std::size_t kImageDownloadLimit = 2u << 20;

class PDImage final
    : public ElementObject<IPDImage, kPDImageTable, platform::com::ConnectionPointContainerImpl,
                           IPersistStreamInit>,
      private ElementTransfer::Content {
 public:
  // {1B0FCCF4-6C2C-444F-ACDF-D3E246FBAB1C}
  static constexpr CLSID kClsid{0x1B0FCCF4, 0x6C2C, 0x444F,
                                {0xAC, 0xDF, 0xD3, 0xE2, 0x46, 0xFB, 0xAB, 0x1C}};
  // Movable with horizontal and vertical edge handles (and bits 1 and 32).
  static constexpr int kTrackerFlags = 47;
  static constexpr const OLECHAR* kLineFormat =
      u"IMAGE:%s:%d,%d,%d,%d,%d:%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d:%d,%d,%d,"
      u"%s,%s,%s,%s,%s:%d";

  // SizeAdjust values.
  static constexpr LONG kStretch = 0;
  static constexpr LONG kAspectFromHeight = 1;
  static constexpr LONG kAspectFromWidth = 2;

  struct Properties {
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;
    platform::com::Bstr src;
    LONG imageType = 0;
    platform::com::Bstr dst;
    platform::com::Bstr postParams{std::u16string_view(u"?")};
    platform::com::Bstr postVerb{std::u16string_view(u"POST")};
    SHORT disableConnectivity = 0;
    LONG sizeAdjust = 0;
    ImageTransform transform;
    platform::com::Bstr href;
  };

  PDImage();

  const Properties& Props() const { return props_; }
  const ElementTransfer& Transfer() const { return transfer_; }
  // The picture; null when there is none.
  const platform::image::Picture* Picture() const { return picture_.get(); }

  HRESULT get_ObjectState(LONG* out) override { return GetProperty(transfer_.State(), out); }
  HRESULT get_X(LONG* out) override { return GetProperty(props_.x, out); }
  HRESULT put_X(LONG v) override { return PutProperty(props_.x, v); }
  HRESULT get_Y(LONG* out) override { return GetProperty(props_.y, out); }
  HRESULT put_Y(LONG v) override { return PutProperty(props_.y, v); }
  HRESULT get_Width(LONG* out) override { return GetProperty(props_.width, out); }
  HRESULT put_Width(LONG v) override { return PutSize(props_.width, v); }
  HRESULT get_Height(LONG* out) override { return GetProperty(props_.height, out); }
  HRESULT put_Height(LONG v) override { return PutSize(props_.height, v); }
  HRESULT get_Src(BSTR* out) override { return GetText(props_.src, out); }
  HRESULT put_Src(BSTR value) override;
  HRESULT get_SizeAdjust(LONG* out) override { return GetProperty(props_.sizeAdjust, out); }
  HRESULT put_SizeAdjust(LONG v) override { return PutProperty(props_.sizeAdjust, v); }
  HRESULT get_Href(BSTR* out) override { return GetText(props_.href, out); }
  HRESULT put_Href(BSTR v) override { return PutText(props_.href, v); }

#define TESSARY_IMAGE_FLAG(Name, field)                                                         \
  HRESULT get_##Name(VARIANT_BOOL* out) override { return GetFlag(props_.transform.field, out); } \
  HRESULT put_##Name(VARIANT_BOOL v) override { return PutSetting(props_.transform.field, v); }
#define TESSARY_IMAGE_NUMBER(Name, field)                                                       \
  HRESULT get_##Name(LONG* out) override { return GetProperty(props_.transform.field, out); }   \
  HRESULT put_##Name(LONG v) override { return PutSetting(props_.transform.field, v); }
  TESSARY_IMAGE_FLAG(TransMirror, mirror)
  TESSARY_IMAGE_FLAG(TransFlip, flip)
  TESSARY_IMAGE_NUMBER(TransRotate, rotate)
  TESSARY_IMAGE_FLAG(TransGray, gray)
  TESSARY_IMAGE_FLAG(TransNegative, negative)
  TESSARY_IMAGE_NUMBER(TransDither, dither)
  TESSARY_IMAGE_NUMBER(TransGamma, gamma)
  TESSARY_IMAGE_NUMBER(TransNoise, noise)
  TESSARY_IMAGE_NUMBER(TransThreshold, threshold)
  TESSARY_IMAGE_NUMBER(TransBrightness, brightness)
  TESSARY_IMAGE_NUMBER(TransContrast, contrast)
  TESSARY_IMAGE_NUMBER(TransColorizeEffect, colorizeEffect)
  TESSARY_IMAGE_NUMBER(TransColorizeHue, colorizeHue)
  TESSARY_IMAGE_NUMBER(TransColorizeSat, colorizeSat)
  TESSARY_IMAGE_NUMBER(TransResizeWidth, resizeWidth)
  TESSARY_IMAGE_NUMBER(TransResizeHeight, resizeHeight)
  TESSARY_IMAGE_NUMBER(TransRedAdjust, redAdjust)
  TESSARY_IMAGE_NUMBER(TransGreenAdjust, greenAdjust)
  TESSARY_IMAGE_NUMBER(TransBlueAdjust, blueAdjust)
#undef TESSARY_IMAGE_FLAG
#undef TESSARY_IMAGE_NUMBER

  HRESULT ApplyTransform(LONG* stage) override;
  HRESULT ClearTransform() override;

  HRESULT get_Dst(BSTR* out) override;
  HRESULT put_Dst(BSTR value) override;
  HRESULT get_PostVerb(BSTR* out) override { return GetText(props_.postVerb, out); }
  HRESULT put_PostVerb(BSTR v) override { return CopyText(props_.postVerb, v); }
  HRESULT get_PostParams(BSTR* out) override { return GetText(props_.postParams, out); }
  HRESULT put_PostParams(BSTR v) override { return CopyText(props_.postParams, v); }
  HRESULT get_PostResult(LONG* out) override { return GetProperty(transfer_.PostResult(), out); }
  HRESULT PostData() override;
  HRESULT get_DisableConnectivity(VARIANT_BOOL* out) override {
    return GetFlag(props_.disableConnectivity, out);
  }
  HRESULT put_DisableConnectivity(VARIANT_BOOL v) override {
    props_.disableConnectivity = v;
    return S_OK;
  }
  HRESULT get_ImageType(LONG* out) override { return GetProperty(props_.imageType, out); }
  HRESULT put_ImageType(LONG v) override {
    props_.imageType = v;
    return S_OK;
  }
  HRESULT Reload() override;

  // IElementLink: E_FAIL when detached. Detach makes running transfers stale.
  HRESULT SetDefaults() override;
  HRESULT Detach() override;
  // IElementPersist: the IMAGE line.
  HRESULT Save(IStream* stream) override;
  using ElementObject::Load;
  HRESULT LoadElementLine(const ElementLine& line) override;

  // IPersistStreamInit: Save writes the picture encoded in ImageType.
  HRESULT GetClassID(CLSID* out) override;
  HRESULT IsDirty() override { return S_OK; }
  HRESULT Load(IStream*) override { return E_NOTIMPL; }
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT InitNew() override { return S_OK; }

  // The picture or the placeholder; E_FAIL when detached.
  int Draw(HDC hdc, const RECT& labelRect, int zoom) override;
  int ApplyTrack(HDC hdc, const RECT& labelRect, int zoom, int x, int y, int kind) override;

  // A download that arrived whole: decoded in the format its MIME type names, or else in
  // ImageType, then transformed. kComplete with the new picture; kDataNotUsable without a
  // picture when the bytes hold none (a debug event says why). A failed transfer never gets
  // here, so the element keeps the picture it had.
  ObjectState OnContentDownloaded(std::string_view bytes, std::u16string_view mimeType) override;
  // An accepted upload's reply named a new Src (no download starts).
  void OnSourceFromReply(std::u16string_view src) override;

 private:
  ~PDImage() override;

  // A transform setting: the owner and lock checks, stored, no redraw.
  template <class T, class U>
  HRESULT PutSetting(T& field, U value) {
    HRESULT hr = CheckChange();
    if (FAILED(hr)) return hr;
    field = static_cast<T>(value);
    return S_OK;
  }
  // A plain copy of a text, without checks.
  static HRESULT CopyText(platform::com::Bstr& field, BSTR value);
  // Runs the pipeline on the picture; the failing stage (a debug event gives the kit's reason).
  int RunTransform();
  // Starts downloading Src with the bind flags: a new transfer id, ObjectState 1 (3 when the
  // download cannot start, with its error returned).
  HRESULT StartDownload(DWORD bindFlags);

  // The bind flags of Reload and of a loaded line.
  static constexpr DWORD kReloadBindFlags = 0x33;

  // The picture encoded in ImageType; false with the kit's reason in `error`.
  bool EncodePicture(std::vector<std::uint8_t>& out, std::string& error);

  Properties props_;
  ElementTransfer transfer_;
  std::unique_ptr<platform::image::Picture> picture_;
};

// The ImageType of a MIME type (compared without regard to case); 0 when it names none.
LONG ImageTypeOfMime(std::u16string_view mimeType);

// Makes PDImage the class the element factory creates for type 5.
void RegisterImageClass();

}  // namespace label_document
