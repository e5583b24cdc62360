#pragma once
// ElementObject: the automation object of an element. Every element class (text label, text
// block, shape, symbol, image, barcode) derives from it and adds only its own properties, its
// drawing and its lines. It carries the element's drawing base (LabelElement) and serves what
// every element shares:
//   - the common members of IPDElement below (flags, code page, name, index, selection, owner,
//     property frame, data-bindable property table);
//   - ISupportErrorInfo (S_OK for the element's own interface only), IElementLink::Detach,
//     ISpecifyPropertyPages (the class's page list);
//   - the rules of the element members: a property change on a detached element fails with
//     error 10003, on a Locked element while Edit.ProtectLockedElements is set with 10008
//     (writing Locked included); otherwise the value is stored and the control redraws. Name,
//     index, selection, owner and property frame fail with 10001 when detached. Getters of the
//     element's own properties always work, with E_POINTER for null out-arguments.
// Errors carry the class's CLSID (ReportError).
//
// A class:
//   struct IPDFoo : IPDElement { static constexpr IID kIid{...}; using Base = IDispatch; ... };
//   extern const platform::com::MemberTable kPDFooTable;   // its members, common ones included
//   class PDFoo : public ElementObject<IPDFoo, kPDFooTable> {
//     PDFoo() : ElementObject(kClsid, kElementFoo, kTrackerFlags, kPropRows, kPages) {}
//     // its own get_/put_ members with GetProperty / PutProperty, SetDefaults, Save, Load,
//     // Draw and ApplyTrack.
//   };
//   ... RegisterElementClass(kElementFoo, &CreateElementObject<PDFoo>);
#include <new>
#include <span>

#include "label_document/element_interfaces.h"
#include "label_document/element_record.h"
#include "label_document/label_element.h"
#include "platform/com/bstr.h"
#include "platform/dispatch/dispatch_impl.h"
#include "platform/com/error_info.h"
#include "platform/com/property_pages.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace label_document {

class FormatLocale;
struct LabelSettings;

// Class ids of the property pages that elements list.
namespace element_pages {
inline constexpr CLSID kPosition{0x8CACF98A, 0x2B66, 0x43D0, {0x80, 0xAA, 0xC6, 0xCD, 0x96, 0x84, 0x13, 0xC6}};
inline constexpr CLSID kFont{0xFE0B9EAC, 0xA811, 0x4E61, {0x91, 0x07, 0xA7, 0x2C, 0xFC, 0x66, 0xE9, 0x81}};
inline constexpr CLSID kShape{0xD3E5A449, 0x51CB, 0x48E4, {0x84, 0x14, 0x29, 0xD6, 0x71, 0x4C, 0x78, 0xB4}};
inline constexpr CLSID kText{0x5BCD20E6, 0x940E, 0x42A0, {0xAE, 0x1C, 0x77, 0xD2, 0x16, 0x61, 0x22, 0x03}};
inline constexpr CLSID kTextColor{0xF4174885, 0x0AC1, 0x41D1, {0xA5, 0x64, 0x57, 0xFB, 0xD2, 0x82, 0xC7, 0x57}};
inline constexpr CLSID kOrientation{0x34A3E474, 0x145C, 0x431A, {0x81, 0x7F, 0x50, 0x48, 0x43, 0xDE, 0xEB, 0x57}};
inline constexpr CLSID kBarcode{0xE38EDC40, 0xAF8C, 0x4865, {0x8D, 0x75, 0xE3, 0x5A, 0x35, 0x00, 0x32, 0xC1}};
inline constexpr CLSID kBarcodeVisual{0x4ADC1C61, 0x5ECE, 0x4C43, {0xBD, 0x6B, 0xD2, 0x2E, 0x1C, 0xF9, 0x6A, 0xF0}};
inline constexpr CLSID kFontSymbol{0x69053ED6, 0x5390, 0x456C, {0xAF, 0x49, 0x83, 0x59, 0xE6, 0x43, 0xA0, 0x98}};
inline constexpr CLSID kTextColor2{0x8740FFF4, 0xA38A, 0x4239, {0xA9, 0x16, 0xA4, 0x6C, 0x96, 0x94, 0x85, 0x11}};
inline constexpr CLSID kOrientationOrt{0x51B7806B, 0xD8DD, 0x47F3, {0x93, 0x1A, 0x37, 0xA5, 0x98, 0x91, 0xDB, 0x75}};
inline constexpr CLSID kDataCon{0x3B9DE476, 0x5816, 0x4250, {0x91, 0x3C, 0x93, 0x69, 0x81, 0x7B, 0x8B, 0x0F}};
inline constexpr CLSID kImgTrans{0x0627FAB1, 0x548D, 0x41CD, {0xBB, 0x3D, 0x7C, 0x30, 0xE5, 0xC1, 0xD3, 0xE8}};
inline constexpr CLSID kImgSize{0xC6AFA6D6, 0x012B, 0x4A40, {0x96, 0xF3, 0x87, 0x5F, 0x89, 0xFA, 0xC0, 0x96}};
inline constexpr CLSID kSrcDst{0x58003232, 0x137E, 0x4349, {0x93, 0xE1, 0xB2, 0x9F, 0xD7, 0xEA, 0xD9, 0x7F}};
inline constexpr CLSID kSizeAdjust{0xEEA7E1AB, 0xA024, 0x48CD, {0x98, 0xE7, 0x8B, 0x49, 0x94, 0x9E, 0xA5, 0x9E}};
inline constexpr CLSID kImgType{0x2DC451B3, 0x5B23, 0x476A, {0xB3, 0xA1, 0xA6, 0xB2, 0x55, 0x4F, 0xC4, 0x00}};
}  // namespace element_pages

// Dispids shared by the element interfaces.
namespace element_dispid {
inline constexpr DISPID kX = 100;
inline constexpr DISPID kY = 101;
inline constexpr DISPID kName = 102;
inline constexpr DISPID kHidden = 103;
inline constexpr DISPID kLocked = 104;
inline constexpr DISPID kSelected = 105;
inline constexpr DISPID kPindrel = 106;
inline constexpr DISPID kElementType = 107;
inline constexpr DISPID kCodePage = 108;
inline constexpr DISPID kFontFace = 109;
inline constexpr DISPID kFontSize = 110;
inline constexpr DISPID kBold = 111;
inline constexpr DISPID kItallic = 112;
inline constexpr DISPID kUnderline = 113;
inline constexpr DISPID kOrientation = 114;
inline constexpr DISPID kColor = 115;
inline constexpr DISPID kCharset = 116;
inline constexpr DISPID kBkColor = 117;
inline constexpr DISPID kWidth = 118;
inline constexpr DISPID kHeight = 119;
inline constexpr DISPID kPropInfo = 128;
inline constexpr DISPID kObjectState = 129;
inline constexpr DISPID kSrc = 130;
inline constexpr DISPID kIndex = 131;
inline constexpr DISPID kHref = 133;
inline constexpr DISPID kShowProperties = 320;
}  // namespace element_dispid

// The member-table rows of the members every element interface I has (Index, which the shape
// lacks, is listed by each class).
template <class I>
constexpr auto ElementMemberRows() {
  namespace pc = platform::com;
  namespace d = element_dispid;
  return pc::MemberRows(
      pc::DispProperty<&I::get_Hidden, &I::put_Hidden, VT_BOOL>(u"Hidden", d::kHidden),
      pc::DispProperty<&I::get_Locked, &I::put_Locked, VT_BOOL>(u"Locked", d::kLocked),
      pc::DispProperty<&I::get_CodePage, &I::put_CodePage, VT_I4>(u"CodePage", d::kCodePage),
      pc::DispProperty<&I::get_Href, &I::put_Href, VT_BSTR>(u"Href", d::kHref),
      pc::DispGet<&I::get_ObjectState, pc::Retval(VT_I4)>(u"ObjectState", d::kObjectState),
      pc::DispGet<&I::get_ElementType, pc::Retval(VT_I4)>(u"ElementType", d::kElementType),
      pc::DispProperty<&I::get_Name, &I::put_Name, VT_BSTR>(u"Name", d::kName),
      pc::DispGet<&I::get_Pindrel, pc::Retval(VT_DISPATCH)>(u"Pindrel", d::kPindrel),
      pc::DispProperty<&I::get_Selected, &I::put_Selected, VT_BOOL>(u"Selected", d::kSelected),
      pc::DispMethod<&I::ShowProperties>(u"ShowProperties", d::kShowProperties),
      pc::DispGet<&I::get_PropInfo, pc::In(VT_I4), pc::In(VT_I4), pc::Retval(VT_VARIANT)>(
          u"PropInfo", d::kPropInfo));
}

// Interface types of the element members: flags are VARIANT_BOOL (VT_BOOL), colours OLE_COLOR
// (VT_UI4), numbers LONG (VT_I4), texts BSTR.

// The members every element interface has. An element interface derives from it (its own
// members follow) and names IDispatch as its Base, so QueryInterface answers it, IDispatch and
// IUnknown. Its member table lists the common members it publishes (the shape has no Index).
struct IPDElement : IDispatch {
  virtual HRESULT get_Hidden(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Hidden(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Locked(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Locked(VARIANT_BOOL value) = 0;
  virtual HRESULT get_CodePage(LONG* out) = 0;
  virtual HRESULT put_CodePage(LONG value) = 0;
  virtual HRESULT get_ObjectState(LONG* out) = 0;
  virtual HRESULT get_ElementType(LONG* out) = 0;
  virtual HRESULT get_Name(BSTR* out) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  virtual HRESULT get_Pindrel(IDispatch** out) = 0;
  virtual HRESULT get_Selected(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Selected(VARIANT_BOOL value) = 0;
  virtual HRESULT ShowProperties() = 0;
  virtual HRESULT get_PropInfo(LONG prop, LONG info, VARIANT* out) = 0;
  virtual HRESULT get_Index(LONG* out) = 0;

 protected:
  ~IPDElement() = default;
};

// One row of a class's data-bindable property table (PropInfo); descriptions are all "".
struct PropInfoRow {
  const char16_t* name;
  VARTYPE type;
};

// The part of an element object that is not templated: the drawing base, the class's identity
// and the shared rules.
class ElementCore : public LabelElement {
 public:
  const CLSID& ClassId() const { return clsid_; }
  LONG TypeCode() const { return type_; }
  bool IsDetached() const { return Owner() == nullptr; }

  // Sets the error information of id with the class's CLSID; its HRESULT.
  HRESULT Fail(unsigned id) const;
  // S_OK when a property may change now; else the error reported (10003 detached, 10008 a
  // protected Locked element).
  HRESULT CheckChange() const;
  // Asks the control to redraw (nothing when detached).
  void Changed() const;

  // A property change: CheckChange, store, redraw.
  template <class T, class U>
  HRESULT PutProperty(T& field, U value) {
    HRESULT hr = CheckChange();
    if (FAILED(hr)) return hr;
    field = static_cast<T>(value);
    Changed();
    return S_OK;
  }
  // Sizes that draw (widths, heights, font sizes) are at least 1.
  static bool IsValidSize(LONG value) { return value >= 1; }
  // A size change: CheckChange, then E_INVALIDARG for a size below 1 (the old value stays).
  HRESULT PutSize(LONG& field, LONG value);
  // A text property change; the text is copied (E_OUTOFMEMORY when that fails).
  HRESULT PutText(platform::com::Bstr& field, BSTR value);
  // Getters: E_POINTER for null; texts as new copies ("" for an empty one).
  template <class T, class U>
  static HRESULT GetProperty(const T& field, U* out) {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<U>(field);
    return S_OK;
  }
  static HRESULT GetText(const platform::com::Bstr& field, BSTR* out);
  // A flag stored as 16 bits, handed out as VARIANT_BOOL as stored.
  static HRESULT GetFlag(SHORT field, VARIANT_BOOL* out) { return GetProperty(field, out); }

  // The common members. self is the element's IDispatch, unknown its IUnknown.
  HRESULT GetHidden(VARIANT_BOOL* out) const { return GetFlag(Hidden(), out); }
  HRESULT PutHidden(VARIANT_BOOL value);
  HRESULT GetLocked(VARIANT_BOOL* out) const { return GetFlag(Locked(), out); }
  HRESULT PutLocked(VARIANT_BOOL value);
  HRESULT GetCodePage(LONG* out) const { return GetProperty(CodePage(), out); }
  HRESULT PutCodePage(LONG value);
  HRESULT GetName(IDispatch* self, BSTR* out) const;
  HRESULT PutName(IDispatch* self, BSTR value);
  HRESULT GetIndex(IDispatch* self, LONG* out) const;
  HRESULT GetPindrel(IDispatch** out) const;
  HRESULT GetSelected(VARIANT_BOOL* out) const;
  HRESULT PutSelected(VARIANT_BOOL value);
  // Opens the control's property frame captioned "Element" on the element, then fires
  // OnElementChanged with its index; the frame's result.
  HRESULT ShowPropertyFrame(IDispatch* self, IUnknown* unknown);
  // lInfo 0 the name (VT_BSTR), 1 the VARTYPE (VT_I4), 2 the description "" (VT_BSTR); a row
  // past the end or another lInfo: VT_NULL and S_FALSE.
  HRESULT PropInfo(LONG prop, LONG info, VARIANT* out) const;
  HRESULT GetPages(CAUUID* pages) const;

  // The settings of the element's document; null when detached.
  const LabelSettings* OwnerSettings() const;
  // The format locale of the element's document, or a locale with the defaults when detached.
  const FormatLocale& OwnerLocale() const;

 protected:
  ElementCore(const CLSID& clsid, LONG type, int trackerFlags, std::span<const PropInfoRow> rows,
              std::span<const CLSID> pages);
  ~ElementCore() override;

 private:
  const CLSID& clsid_;
  LONG type_;
  std::span<const PropInfoRow> rows_;
  std::span<const CLSID> pages_;
};

// The COM object of an element class with the dual interface Interface (deriving from
// IPDElement) served from Table. More lists further interfaces the class answers (for example
// IConnectionPointContainer, IPersistStreamInit). The derived class implements SetDefaults,
// Save, Load and its own members.
template <class Interface, const platform::com::MemberTable& Table, class... More>
class ElementObject
    : public platform::com::ComObject<platform::com::DispatchImpl<Interface, Table>,
                                      ISupportErrorInfo, IElementLink, IElementPersist,
                                      ISpecifyPropertyPages, More...>,
      public ElementCore {
 public:
  HRESULT get_Hidden(VARIANT_BOOL* out) override { return GetHidden(out); }
  HRESULT put_Hidden(VARIANT_BOOL value) override { return PutHidden(value); }
  HRESULT get_Locked(VARIANT_BOOL* out) override { return GetLocked(out); }
  HRESULT put_Locked(VARIANT_BOOL value) override { return PutLocked(value); }
  HRESULT get_CodePage(LONG* out) override { return GetCodePage(out); }
  HRESULT put_CodePage(LONG value) override { return PutCodePage(value); }
  HRESULT get_ObjectState(LONG* out) override { return GetProperty(4, out); }
  HRESULT get_ElementType(LONG* out) override { return GetProperty(TypeCode(), out); }
  HRESULT get_Name(BSTR* out) override { return GetName(Self(), out); }
  HRESULT put_Name(BSTR value) override { return PutName(Self(), value); }
  HRESULT get_Pindrel(IDispatch** out) override { return GetPindrel(out); }
  HRESULT get_Selected(VARIANT_BOOL* out) override { return GetSelected(out); }
  HRESULT put_Selected(VARIANT_BOOL value) override { return PutSelected(value); }
  HRESULT ShowProperties() override { return ShowPropertyFrame(Self(), Self()); }
  HRESULT get_PropInfo(LONG prop, LONG info, VARIANT* out) override {
    return PropInfo(prop, info, out);
  }
  HRESULT get_Index(LONG* out) override { return GetIndex(Self(), out); }

  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == Interface::kIid ? S_OK : S_FALSE;
  }
  HRESULT Detach() override {
    SetOwner(nullptr);
    return S_OK;
  }
  HRESULT GetPages(CAUUID* pages) override { return ElementCore::GetPages(pages); }
  // A whole line: read as the document reads it, then the class's LoadElementLine. E_FAIL for
  // a line of another keyword. (A class that also answers IPersistStreamInit has a
  // Load(IStream*) beside it; it brings this one back with `using ElementObject::Load;`.)
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
  HRESULT Load(BSTR line) override {
    ElementLine read;
    const HRESULT hr = ReadElementLine(line, read);
    if (FAILED(hr)) return hr;
    if (hr != S_OK || read.type != TypeCode()) return E_FAIL;
    return this->LoadElementLine(read);
  }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

  // The element's IDispatch (no reference added).
  IDispatch* Self() { return static_cast<IDispatch*>(static_cast<Interface*>(this)); }

 protected:
  using ElementCore::ElementCore;
  ~ElementObject() override = default;
};

// The ElementCreator of an element class T (default-constructible).
template <class T>
HRESULT CreateElementObject(IUnknown** object, LabelElement** element) {
  if (object == nullptr || element == nullptr) return E_POINTER;
  *object = nullptr;
  *element = nullptr;
  T* created = new (std::nothrow) T();
  if (created == nullptr) return E_OUTOFMEMORY;
  *element = created;
  *object = created->Self();  // the creator's reference
  return S_OK;
}

}  // namespace label_document
