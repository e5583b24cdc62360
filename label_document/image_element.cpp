/*
 * Implements the image element: its automation properties, its line in the label text, its
 * drawing, and the download, decoding, transformation and upload of its picture. Downloaded bytes
 * reach OnContentDownloaded, which decodes them into picture_ and runs the stored transform on it;
 * Draw shows picture_ or, when there is none, a hatched placeholder. These paths share props_,
 * whose imageType selects the format for decoding as well as encoding. PostData and the stream
 * Save with a BOOL both encode the current picture, while the other Save and LoadElementLine write
 * and read the element's settings and never the pixels.
 */
#include "label_document/image_element.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "label_document/base/command_tokens.h"
#include "label_document/base/format_locale.h"
#include "label_document/base/stream_records.h"
#include "label_document/base/variant_formatter.h"
#include "label_document/element_record.h"
#include "label_document/error_report.h"
#include "label_document/label_settings.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/image/picture.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::DispGet;
using platform::com::DispMethod;
using platform::com::DispProperty;
using platform::com::Retval;
using platform::com::Variant;
using I = IPDImage;
namespace d = element_dispid;
namespace id = image_dispid;

// Maps automation names to accessors, variant types and dispatch ids. The rows from X to Index
// take their ids from element_dispid, those from TransMirror on from image_dispid.
constexpr auto kEntries = platform::com::MemberRows(
    ElementMemberRows<I>(),
    DispProperty<&I::get_X, &I::put_X, VT_I4>(u"X", d::kX),
    DispProperty<&I::get_Y, &I::put_Y, VT_I4>(u"Y", d::kY),
    DispProperty<&I::get_Width, &I::put_Width, VT_I4>(u"Width", d::kWidth),
    DispProperty<&I::get_Height, &I::put_Height, VT_I4>(u"Height", d::kHeight),
    DispProperty<&I::get_Src, &I::put_Src, VT_BSTR>(u"Src", d::kSrc),
    DispGet<&I::get_Index, Retval(VT_I4)>(u"Index", d::kIndex),
    DispProperty<&I::get_TransMirror, &I::put_TransMirror, VT_BOOL>(u"TransMirror",
                                                                    id::kTransMirror),
    DispProperty<&I::get_TransFlip, &I::put_TransFlip, VT_BOOL>(u"TransFlip", id::kTransFlip),
    DispProperty<&I::get_TransRotate, &I::put_TransRotate, VT_I4>(u"TransRotate",
                                                                  id::kTransRotate),
    DispProperty<&I::get_TransGray, &I::put_TransGray, VT_BOOL>(u"TransGray", id::kTransGray),
    DispProperty<&I::get_TransNegative, &I::put_TransNegative, VT_BOOL>(u"TransNegative",
                                                                        id::kTransNegative),
    DispProperty<&I::get_TransDither, &I::put_TransDither, VT_I4>(u"TransDither",
                                                                  id::kTransDither),
    DispProperty<&I::get_TransGamma, &I::put_TransGamma, VT_I4>(u"TransGamma", id::kTransGamma),
    DispProperty<&I::get_TransNoise, &I::put_TransNoise, VT_I4>(u"TransNoise", id::kTransNoise),
    DispProperty<&I::get_TransThreshold, &I::put_TransThreshold, VT_I4>(u"TransThreshold",
                                                                        id::kTransThreshold),
    DispProperty<&I::get_TransBrightness, &I::put_TransBrightness, VT_I4>(u"TransBrightness",
                                                                          id::kTransBrightness),
    DispProperty<&I::get_TransContrast, &I::put_TransContrast, VT_I4>(u"TransContrast",
                                                                      id::kTransContrast),
    DispProperty<&I::get_TransColorizeEffect, &I::put_TransColorizeEffect, VT_I4>(
        u"TransColorizeEffect", id::kTransColorizeEffect),
    DispProperty<&I::get_TransColorizeHue, &I::put_TransColorizeHue, VT_I4>(
        u"TransColorizeHue", id::kTransColorizeHue),
    DispProperty<&I::get_TransColorizeSat, &I::put_TransColorizeSat, VT_I4>(
        u"TransColorizeSat", id::kTransColorizeSat),
    DispProperty<&I::get_TransResizeWidth, &I::put_TransResizeWidth, VT_I4>(
        u"TransResizeWidth", id::kTransResizeWidth),
    DispProperty<&I::get_TransResizeHeight, &I::put_TransResizeHeight, VT_I4>(
        u"TransResizeHeight", id::kTransResizeHeight),
    DispProperty<&I::get_TransRedAdjust, &I::put_TransRedAdjust, VT_I4>(u"TransRedAdjust",
                                                                        id::kTransRedAdjust),
    DispProperty<&I::get_TransGreenAdjust, &I::put_TransGreenAdjust, VT_I4>(
        u"TransGreenAdjust", id::kTransGreenAdjust),
    DispProperty<&I::get_TransBlueAdjust, &I::put_TransBlueAdjust, VT_I4>(u"TransBlueAdjust",
                                                                          id::kTransBlueAdjust),
    DispMethod<&I::ApplyTransform, Retval(VT_I4)>(u"ApplyTransform", id::kApplyTransform),
    DispProperty<&I::get_Dst, &I::put_Dst, VT_BSTR>(u"Dst", id::kDst),
    DispProperty<&I::get_PostVerb, &I::put_PostVerb, VT_BSTR>(u"PostVerb", id::kPostVerb),
    DispProperty<&I::get_PostParams, &I::put_PostParams, VT_BSTR>(u"PostParams",
                                                                  id::kPostParams),
    DispGet<&I::get_PostResult, Retval(VT_I4)>(u"PostResult", id::kPostResult),
    DispMethod<&I::PostData>(u"PostData", id::kPostData),
    DispProperty<&I::get_DisableConnectivity, &I::put_DisableConnectivity, VT_BOOL>(
        u"DisableConnectivity", id::kDisableConnectivity),
    DispProperty<&I::get_ImageType, &I::put_ImageType, VT_I4>(u"ImageType", id::kImageType),
    DispMethod<&I::Reload>(u"Reload", id::kReload),
    DispProperty<&I::get_SizeAdjust, &I::put_SizeAdjust, VT_I4>(u"SizeAdjust", id::kSizeAdjust),
    DispMethod<&I::ClearTransform>(u"ClearTransform", id::kClearTransform));

// The data-bindable properties.
constexpr PropInfoRow kPropRows[] = {
    {u"Src", VT_BSTR},     {u"X", VT_I4},       {u"Y", VT_I4},        {u"Width", VT_I4},
    {u"Height", VT_I4},    {u"Hidden", VT_BOOL}, {u"CodePage", VT_I4},
};

constexpr CLSID kPages[] = {element_pages::kPosition,   element_pages::kImgSize,
                            element_pages::kImgType,    element_pages::kImgTrans,
                            element_pages::kSizeAdjust, element_pages::kSrcDst,
                            element_pages::kDataCon};

// Sums of coordinates kept within 32 bits.
LONG Clamp32(long long v) {
  // Callers add or subtract in 64 bits and clamp afterwards, because a signed 32-bit overflow
  // would be undefined. An edge at 2147483000 plus a width of 1000 gives 2147483647 instead of
  // wrapping to a negative coordinate.
  return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Normalizes a flag for the saved line: a stored 1 is written as -1, the value of VARIANT_TRUE.
LONG Flag(SHORT v) { return v ? -1 : 0; }

// Folds ASCII letters alone, so the result does not depend on the user's locale.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters from b
  // as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

// A text field read into field (emptied first when `clear`); an unread field keeps its value.
void ReadText(const OLECHAR*& cursor, OLECHAR separator, Bstr& field, bool clear) {
  // Clearing comes before the test for the end of the line. When a line stops early, fields read
  // with clear set therefore end up empty, and the others keep what they had.
  if (clear) field = Bstr();
  if (cursor == nullptr || *cursor == 0) {
    // A null cursor marks the line as used up, so the following ReadText calls return at the test
    // above.
    cursor = nullptr;
    return;
  }
  Bstr text;
  // The token goes into a local first, so a token that is missing or cannot be unescaped leaves
  // the field as it was after the optional clearing.
  if (NextToken(cursor, separator, text) && UnescapeField(text)) field = std::move(text);
}

}  // namespace

const platform::com::MemberTable kPDImageTable{IPDImage::kIid, kEntries};
// Builds the same table a second time as a constant expression, so a problem the table finds in
// its rows stops the build rather than showing up at run time.
static_assert(platform::com::MemberTable(IPDImage::kIid, kEntries).Problem() == nullptr);

// The whole string has to match, apart from ASCII case: "IMAGE/PNG" gives kImagePng, while
// "image/png; q=1" gives 0. OnContentDownloaded takes 0 as "no format named" and falls back on the
// stored imageType.
LONG ImageTypeOfMime(std::u16string_view mime) {
  static constexpr struct {
    const char16_t* mime;
    LONG type;
  } kTypes[] = {
      {u"image/jpeg", platform::image::kImageJpeg}, {u"image/pjpeg", platform::image::kImageJpeg},
      {u"image/png", platform::image::kImagePng},   {u"image/x-png", platform::image::kImagePng},
      {u"image/gif", platform::image::kImageGif},   {u"image/bmp", platform::image::kImageBmp},
      {u"image/tiff", platform::image::kImageTiff}, {u"image/x-wmf", platform::image::kImageWmf},
      {u"image/x-icon", platform::image::kImageIco},
      // JPEG 2000: the file format (JPX extends it) and the bare codestream.
      {u"image/jp2", platform::image::kImageJp2},   {u"image/jpx", platform::image::kImageJp2},
      {u"image/j2k", platform::image::kImageJpc},
  };
  for (const auto& t : kTypes)
    if (EqualsNoCase(mime, t.mime)) return t.type;
  return 0;
}

// Resets the settings of the stages that come before the given one, so that the next
// ApplyTransform does not ask for them again. The comparisons are strict, so the given stage keeps
// its own setting: with kRotate, rotate survives because kRotate > kRotate is false.
void ImageTransform::ClearBefore(int stage) {
  // kNone means that no stage failed, so nothing is left to repeat and all settings go. A stage
  // beyond kThreshold is treated the same way.
  if (stage <= kNone || stage > kThreshold) {
    ClearAll();
    return;
  }
  // The neutral values come from a default-constructed transform, so they are defined in one
  // place, the struct itself.
  const ImageTransform off{};
  if (stage > kResize) {
    resizeWidth = off.resizeWidth;
    resizeHeight = off.resizeHeight;
  }
  if (stage > kMirror) mirror = off.mirror;
  if (stage > kFlip) flip = off.flip;
  if (stage > kRotate) rotate = off.rotate;
  if (stage > kNegative) negative = off.negative;
  if (stage > kGamma) gamma = off.gamma;
  if (stage > kNoise) noise = off.noise;
  if (stage > kLight) {
    brightness = off.brightness;
    contrast = off.contrast;
  }
  if (stage > kColorize) {
    colorizeEffect = off.colorizeEffect;
    colorizeHue = off.colorizeHue;
    colorizeSat = off.colorizeSat;
  }
  if (stage > kShift) {
    redAdjust = off.redAdjust;
    greenAdjust = off.greenAdjust;
    blueAdjust = off.blueAdjust;
  }
  if (stage > kGray) gray = off.gray;
  // There is no line for threshold: a stage above kThreshold has already left through ClearAll,
  // and kThreshold itself has to keep its setting.
  if (stage > kDither) dither = off.dither;
}

// The last two arguments of transfer_ are the state before the first download and the state after
// a transfer that failed.
PDImage::PDImage()
    : ElementObject(kClsid, kElementImage, kTrackerFlags, kPropRows, kPages),
      transfer_(*this, Self(), *this, kImageDownloadLimit, ObjectState::kError,
                ObjectState::kDataNotUsable) {}

PDImage::~PDImage() = default;

void RegisterImageClass() { RegisterElementClass(kElementImage, &CreateElementObject<PDImage>); }

HRESULT PDImage::CopyText(Bstr& field, BSTR value) {
  // The copy is made before the field is touched, so the old text survives when memory runs out.
  // Adopt then takes over the new string without copying it again.
  BSTR copy = SysAllocStringLen(value, static_cast<UINT>(platform::com::WideLength(value)));
  if (copy == nullptr) return E_OUTOFMEMORY;
  field = Bstr::Adopt(copy);
  return S_OK;
}

// Gives a new element its position, size, code page and image settings. It needs an owner, but not
// the owner's settings: without them a default LabelSettings supplies the zoom and the code page.
HRESULT PDImage::SetDefaults() {
  LabelHost* host = Owner();
  if (host == nullptr) return E_FAIL;
  const LabelSettings* settings = OwnerSettings();
  const LabelSettings fallback{};
  const LabelSettings& s = settings ? *settings : fallback;
  Properties& p = props_;
  RECT band{};
  if (host->PlacementRect(&band)) {
    // Label-relative, y growing downward, at the current zoom.
    const int zoom = LabelSettings::IsValidZoom(s.edit.zoom) ? s.edit.zoom : 100;
    // Undoes the zoom that Draw applies, so the stored values are those at 100 percent: at zoom
    // 200 a left edge of 300 is stored as 150, and Draw multiplies it back to 300.
    p.x = MulDiv(band.left, 100, zoom);
    p.y = MulDiv(band.top, 100, zoom);
    // The difference is taken in 64 bits and clamped before it reaches MulDiv, which takes 32-bit
    // arguments.
    p.width = MulDiv(Clamp32(static_cast<long long>(band.right) - band.left), 100, zoom);
    p.height = MulDiv(Clamp32(static_cast<long long>(band.bottom) - band.top), 100, zoom);
  } else {
    // Fixed position and size for a host that has no placement rectangle to offer.
    p.x = 1000;
    p.y = 1000;
    p.width = 2000;
    p.height = 3000;
  }
  SetCodePage(s.textDefaults.codePage);
  p.sizeAdjust = kStretch;
  // Zero stands for "format not known yet": the first download then depends on a MIME type that
  // ImageTypeOfMime recognizes.
  p.imageType = 0;
  return S_OK;
}

HRESULT PDImage::Detach() {
  // Abandoning comes first, so that a chunk or end that still arrives for a running transfer is
  // stale by the time the owner is gone.
  transfer_.Abandon();
  SetOwner(nullptr);
  return S_OK;
}

// Writes the element's line for the label text. The arguments are positional, and LoadElementLine
// reads the fields after the name in the same order, so a new field has to be added to
// kLineFormat, to args and to the reader at the same place.
HRESULT PDImage::Save(IStream* stream) {
  LabelHost* host = Owner();
  if (host == nullptr) return E_UNEXPECTED;
  if (stream == nullptr) return E_POINTER;
  Bstr name;
  // An element whose name cannot be read is saved with an empty name instead of failing the save.
  if (FAILED(host->GetElementName(Self(), name.Put()))) name = Bstr(u"");
  const Properties& p = props_;
  // Escaping changes a string in place, so it works on copies; props_ has to keep the plain texts
  // that downloads and uploads use.
  Bstr texts[] = {Bstr(p.href.View()), Bstr(p.src.View()), Bstr(p.dst.View()),
                  Bstr(p.postParams.View()), Bstr(p.postVerb.View())};
  if (!EscapeField(name)) return E_OUTOFMEMORY;
  for (Bstr& t : texts)
    if (!EscapeField(t)) return E_OUTOFMEMORY;
  const ImageTransform& t = p.transform;
  const Variant args[] = {
      Variant::Str(name.View()),
      Variant::I4(p.x), Variant::I4(p.y), Variant::I4(p.width), Variant::I4(p.height),
      Variant::I4(p.sizeAdjust),
      Variant::I4(t.resizeWidth), Variant::I4(t.resizeHeight), Variant::I4(Flag(t.mirror)),
      Variant::I4(Flag(t.flip)), Variant::I4(t.rotate), Variant::I4(Flag(t.negative)),
      Variant::I4(t.gamma), Variant::I4(t.noise), Variant::I4(t.brightness),
      Variant::I4(t.contrast), Variant::I4(t.colorizeEffect), Variant::I4(t.colorizeHue),
      Variant::I4(t.colorizeSat), Variant::I4(t.redAdjust), Variant::I4(t.greenAdjust),
      Variant::I4(t.blueAdjust), Variant::I4(Flag(t.gray)), Variant::I4(t.dither),
      Variant::I4(t.threshold),
      Variant::I4(Flag(Locked())), Variant::I4(Flag(Hidden())), Variant::I4(CodePage()),
      Variant::Str(texts[0].View()), Variant::Str(texts[1].View()), Variant::Str(texts[2].View()),
      Variant::Str(texts[3].View()), Variant::Str(texts[4].View()),
      Variant::I4(p.imageType),
  };
  Bstr line;
  const int n = VariantFormatter::Format(kLineFormat, OwnerLocale(), args,
                                         static_cast<int>(std::size(args)), line.Put());
  if (n <= 0) return E_FAIL;
  return WriteLengthPrefixedString(line.Get(), stream);
}

HRESULT PDImage::LoadElementLine(const ElementLine& line) {
  // The Next... and ReadText calls move this cursor along, so their order is the field order of
  // the line. The separator passed to each is the one that follows the field: commas within a
  // group, and a colon after sizeAdjust, threshold, postVerb and imageType.
  const OLECHAR* cursor = line.fields;
  // Read into a copy: a line whose size would draw nonsense changes nothing.
  Properties p = props_;
  // Refers into the copy, so the transform values are dropped with it when the line is refused.
  ImageTransform& t = p.transform;
  NextIntToken(cursor, u',', p.x);
  NextIntToken(cursor, u',', p.y);
  NextIntToken(cursor, u',', p.width);
  NextIntToken(cursor, u',', p.height);
  NextIntToken(cursor, u':', p.sizeAdjust);

  NextIntToken(cursor, u',', t.resizeWidth);
  NextIntToken(cursor, u',', t.resizeHeight);
  NextShortToken(cursor, u',', t.mirror);
  NextShortToken(cursor, u',', t.flip);
  NextIntToken(cursor, u',', t.rotate);
  NextShortToken(cursor, u',', t.negative);
  NextIntToken(cursor, u',', t.gamma);
  NextIntToken(cursor, u',', t.noise);
  NextIntToken(cursor, u',', t.brightness);
  NextIntToken(cursor, u',', t.contrast);
  NextIntToken(cursor, u',', t.colorizeEffect);
  NextIntToken(cursor, u',', t.colorizeHue);
  NextIntToken(cursor, u',', t.colorizeSat);
  NextIntToken(cursor, u',', t.redAdjust);
  NextIntToken(cursor, u',', t.greenAdjust);
  NextIntToken(cursor, u',', t.blueAdjust);
  NextShortToken(cursor, u',', t.gray);
  NextIntToken(cursor, u',', t.dither);
  NextIntToken(cursor, u':', t.threshold);

  // Locked, hidden and the code page are not part of props_. They are read into locals that start
  // with the current values and are set after the size check, so a refused line leaves them alone
  // too.
  SHORT locked = Locked();
  SHORT hidden = Hidden();
  LONG codePage = CodePage();
  NextShortToken(cursor, u',', locked);
  NextShortToken(cursor, u',', hidden);
  NextIntToken(cursor, u',', codePage);
  // Of the five texts, this is the one that is not cleared first: a line that ends before it
  // leaves the current href in place.
  ReadText(cursor, u',', p.href, false);
  ReadText(cursor, u',', p.src, true);
  ReadText(cursor, u',', p.dst, true);
  ReadText(cursor, u',', p.postParams, true);
  ReadText(cursor, u':', p.postVerb, true);
  NextIntToken(cursor, u':', p.imageType);
  // Everything up to here worked on copies, so returning now leaves the element exactly as it was.
  if (!IsValidSize(p.width) || !IsValidSize(p.height)) return E_INVALIDARG;
  props_ = std::move(p);
  SetLocked(locked);
  SetHidden(hidden);
  SetCodePage(codePage);

  // The download keeps the ImageType the line saved: it decodes a reply whose MIME type names
  // no image format.
  if (props_.src.Length() != 0 && Owner() != nullptr) StartDownload(kReloadBindFlags);
  // The result of starting the download is not passed on: the line itself was read, so the load
  // succeeds even when the picture cannot be fetched.
  return S_OK;
}

// Draws at the given zoom and refreshes the tracker boxes on the way, with or without a picture.
// For example, x 1000, y 400, width 600 and height 200 at zoom 50 become 500, 200, 300 and 100.
// With the label's left at 100 and top at -100, the image then spans 600 to 900 across and -300 to
// -400 down.
int PDImage::Draw(HDC hdc, const RECT& labelRect, int zoom) {
  const LabelSettings* settings = OwnerSettings();
  if (settings == nullptr) return E_FAIL;
  const Properties& p = props_;
  const LONG dx = MulDiv(p.x, zoom, 100);
  const LONG dy = MulDiv(p.y, zoom, 100);
  LONG w = MulDiv(p.width, zoom, 100);
  LONG h = MulDiv(p.height, zoom, 100);
  const LONG x0 = Clamp32(static_cast<long long>(labelRect.left) + dx);
  // The stored y grows downward while the drawing coordinates grow upward, so vertical offsets are
  // subtracted.
  const LONG y0 = Clamp32(static_cast<long long>(labelRect.top) - dy);

  const LONG top = Clamp32(-static_cast<long long>(dy));
  // This frame is relative to the label's corner, not to labelRect. It is built before the aspect
  // adjustment below, so the tracker shows the stored width and height even when the picture is
  // drawn with another size.
  const RECT frame{dx, top, Clamp32(static_cast<long long>(dx) + w),
                   Clamp32(static_cast<long long>(top) - h)};
  SetAnchor(true, dx, top);
  SetTrackerBoxes(frame, frame, 0);

  if (picture_ != nullptr) {
    // One side is derived from the other and the picture's proportions: with h 100 and a picture
    // of 400 by 200, w becomes 200. The abs keeps the derived side positive when the given side is
    // negative.
    if (p.sizeAdjust == kAspectFromHeight)
      w = std::abs(MulDiv(h, picture_->Width(), picture_->Height()));
    else if (p.sizeAdjust == kAspectFromWidth)
      h = std::abs(MulDiv(w, picture_->Height(), picture_->Width()));
    POINT corners[2] = {{x0, y0},
                        {Clamp32(static_cast<long long>(x0) + w),
                         Clamp32(static_cast<long long>(y0) - h)}};
    // Has to run while the label's mapping is still selected; after the switch to MM_TEXT below,
    // the conversion would give different pixels.
    LPtoDP(hdc, corners, 2);
    // Device pixels: window and viewport origins are already part of the corners.
    const int saved = SaveDC(hdc);
    SetMapMode(hdc, MM_TEXT);
    SetWindowOrgEx(hdc, 0, 0, nullptr);
    SetViewportOrgEx(hdc, 0, 0, nullptr);
    picture_->Draw(hdc, RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y});
    // Brings back the caller's mapping mode and origins, which the next drawing on this device
    // context relies on.
    RestoreDC(hdc, saved);
    return S_OK;
  }

  const COLORREF ink = settings->layout.foreColor;
  // A pen of width 0 is one pixel wide under any mapping, so the placeholder's outline does not
  // thicken with the scale.
  HPEN pen = CreatePen(PS_SOLID, 0, ink);
  HBRUSH brush = CreateHatchBrush(HS_FDIAGONAL, ink);
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  // Unlike the picture, the placeholder is drawn in logical coordinates under the label's own
  // mapping.
  Rectangle(hdc, x0, y0, Clamp32(static_cast<long long>(x0) + w),
            Clamp32(static_cast<long long>(y0) - h));
  // The old objects go back in before the deletes, because GDI does not delete a pen or brush that
  // is still selected.
  if (oldPen) SelectObject(hdc, oldPen);
  if (oldBrush) SelectObject(hdc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  return S_OK;
}

// Of the arguments, zoom and kind alone matter here; the shared tracker code works on the stored
// position and size.
int PDImage::ApplyTrack(HDC, const RECT&, int zoom, int, int, int kind) {
  ApplyTrackerTo(zoom, kind, props_.x, props_.y, props_.width, props_.height);
  return 0;
}

// ---- Transforms

HRESULT PDImage::ApplyTransform(LONG* stage) {
  // Runs the stored settings on the current picture at once and reports the stage that failed, or
  // kNone.
  if (stage == nullptr) return E_POINTER;
  if (IsDetached()) return E_UNEXPECTED;
  const int failed = RunTransform();
  // What has been applied is cleared, so a second call does not apply it twice. Without a picture
  // RunTransform also returns kNone, so the settings are cleared then as well.
  props_.transform.ClearBefore(failed);
  *stage = failed;
  Changed();
  // S_FALSE is still a success code: a failed stage raises no automation error, and the caller
  // learns of it from the returned stage.
  return failed == ImageTransform::kNone ? S_OK : S_FALSE;
}

HRESULT PDImage::ClearTransform() {
  // This drops the settings and leaves picture_ alone, so effects that were already applied stay
  // in the image.
  props_.transform.ClearAll();
  return S_OK;
}

int PDImage::RunTransform() {
  if (picture_ == nullptr) return ImageTransform::kNone;
  // The pipeline gets picture_ itself, not a copy, so its changes show in later drawing, saving
  // and uploading.
  const int failed = RunImagePipeline(*picture_, props_.transform);
  if (failed != ImageTransform::kNone) {
    // The stage and the kit's reason, for whoever watches the debug events.
    if (LabelHost* host = Owner()) {
      const std::u16string text =
          u"Image transform stopped at stage " +
          platform::text::ToWide(std::to_string(failed), platform::text::CP_ACP) + u": " +
          platform::text::ToWide(picture_->LastError(), platform::text::CP_ACP);
      host->FireDebugEvent(text.c_str());
    }
  }
  return failed;
}

// ---- Download

HRESULT PDImage::put_Src(BSTR value) {
  if (IsDetached()) return E_UNEXPECTED;
  HRESULT hr = CopyText(props_.src, value);
  if (FAILED(hr)) return hr;
  // The address is stored in either case. With connectivity disabled or an empty address nothing
  // is fetched, and the current picture stays.
  if (props_.disableConnectivity || props_.src.Length() == 0) return S_OK;
  return StartDownload(ElementTransfer::kControlBindFlags);
}

HRESULT PDImage::Reload() {
  if (IsDetached()) return E_UNEXPECTED;
  if (props_.src.Length() == 0) return S_OK;
  // Forgets the known format, so this download needs a MIME type that names one. put_Src keeps the
  // old type, which can then still decode a reply with an unhelpful MIME type.
  props_.imageType = 0;
  return StartDownload(kReloadBindFlags);
}

// The picture stays until the download ends: a failed download keeps it.
HRESULT PDImage::StartDownload(DWORD bindFlags) {
  Changed();
  return transfer_.Download(props_.src.View(), bindFlags);
}

ObjectState PDImage::OnContentDownloaded(std::string_view bytes, std::u16string_view mimeType) {
  Properties& p = props_;
  std::u16string reason;
  // A recognized MIME type replaces the stored type; otherwise the stored one is tried. With PNG
  // stored, a reply marked "application/octet-stream" is decoded as PNG.
  if (const LONG type = ImageTypeOfMime(mimeType); type != 0) p.imageType = type;
  if (p.imageType != 0) {
    auto decoded = std::make_unique<platform::image::Picture>();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    if (decoded->Decode(std::span<const std::uint8_t>(data, bytes.size()),
                        static_cast<int>(p.imageType))) {
      picture_ = std::move(decoded);
      // The settings are not cleared here, in contrast to ApplyTransform, so the next download is
      // transformed in the same way. A failing stage fires its debug event, but the content still
      // counts as complete.
      RunTransform();
      return ObjectState::kComplete;
    }
    // The type has just failed to decode, so it must not serve as the fallback for the next
    // download.
    p.imageType = 0;
    reason = platform::text::ToWide(decoded->LastError(), platform::text::CP_ACP);
  } else {
    reason = u"the MIME type \"" + std::u16string(mimeType) + u"\" names no image format";
  }
  // Data that holds no picture leaves none: the placeholder shows it.
  picture_.reset();
  if (LabelHost* host = Owner()) {
    const std::u16string text = u"Image not loaded: " + reason;
    host->FireDebugEvent(text.c_str());
  }
  return ObjectState::kDataNotUsable;
}

// ---- Upload

HRESULT PDImage::get_Dst(BSTR* out) {
  if (out == nullptr) return E_POINTER;
  if (IsDetached()) return E_UNEXPECTED;
  return GetText(props_.dst, out);
}

HRESULT PDImage::put_Dst(BSTR value) {
  HRESULT hr = CopyText(props_.dst, value);
  if (FAILED(hr)) return hr;
  // Setting a target posts the picture immediately, and the result of that post becomes the result
  // of the property call. An empty target, or disabled connectivity, just stores the value.
  if (props_.dst.Length() != 0 && !props_.disableConnectivity) return PostData();
  return S_OK;
}

bool PDImage::EncodePicture(std::vector<std::uint8_t>& out, std::string& error) {
  // picture_ must not be null here; PostData and Save test it before they call.
  if (picture_->Encode(static_cast<int>(props_.imageType), out)) return true;
  error = picture_->LastError();
  return false;
}

HRESULT PDImage::PostData() {
  if (IsDetached()) return E_UNEXPECTED;
  // Having no target or no picture counts as success: nothing is sent, and PostResult keeps its
  // value.
  if (props_.dst.Length() == 0 || picture_ == nullptr) return S_OK;
  ComPtr<IStream> body;
  {
    // The encoded bytes live in this inner block, so they are freed once the stream holds them and
    // before the upload starts.
    std::vector<std::uint8_t> encoded;
    std::string error;
    // The encoder's message becomes the thread's error description, and the caller gets
    // DISP_E_EXCEPTION.
    if (!EncodePicture(encoded, error)) return label_document::ReportError(ClassId(), error.c_str());
    HRESULT hr = platform::com::CreateMemoryStream(body.Put());
    if (FAILED(hr)) return hr;
    ULONG written = 0;
    hr = body->Write(encoded.data(), static_cast<ULONG>(encoded.size()), &written);
    if (FAILED(hr)) return hr;
    // Catches a write that reports success but stored fewer bytes; otherwise a truncated image
    // would be sent.
    if (written != encoded.size()) return E_OUTOFMEMORY;
    // Writing leaves the position at the end, where a reader would find no bytes, so the stream is
    // rewound first.
    hr = body->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
  }
  // A plain VARIANT that borrows the stream: no reference is added, so it must not be cleared.
  // body keeps the stream alive until Upload returns.
  VARIANT stream;
  VariantInit(&stream);
  stream.vt = VT_UNKNOWN;
  stream.punkVal = body.Get();
  // An imageType of 2 gives "ImageType=2&". UploadUrl adds it when PostParams is not empty;
  // otherwise the address is Dst alone and carries no type.
  const std::u16string extra =
      u"ImageType=" + platform::text::ToWide(std::to_string(props_.imageType), platform::text::CP_ACP) +
      u"&";
  return transfer_.Upload(props_.dst.View(), props_.postParams.View(), props_.postVerb.View(),
                          stream, extra);
}

// Assigns the field directly, because going through put_Src would start a download.
void PDImage::OnSourceFromReply(std::u16string_view src) { props_.src = Bstr(src); }

// ---- IPersistStreamInit

HRESULT PDImage::GetClassID(CLSID* out) {
  if (out == nullptr) return E_POINTER;
  *out = kClsid;
  return S_OK;
}

// Writes the encoded picture alone, in the format imageType names, with no length prefix and none
// of the element's settings. The flag argument is ignored, and an element without a picture fails
// with E_FAIL.
HRESULT PDImage::Save(IStream* stream, BOOL) {
  if (stream == nullptr) return E_POINTER;
  if (picture_ == nullptr) return E_FAIL;
  std::vector<std::uint8_t> encoded;
  std::string error;
  // The encoder's message is dropped here: unlike PostData, this path sets no error information.
  if (!EncodePicture(encoded, error)) return E_FAIL;
  ULONG written = 0;
  const HRESULT hr = stream->Write(encoded.data(), static_cast<ULONG>(encoded.size()), &written);
  if (FAILED(hr)) return hr;
  return written == encoded.size() ? S_OK : E_OUTOFMEMORY;
}

}  // namespace label_document
