#pragma once
// The control's object model: the dual interface IPindrel, the interfaces of its settings
// objects (Label, Misc, Page, TextDefaults, Edit), their dispids and member tables, and the
// container-side interfaces the control answers (persistence, drawing, embedding, safety).
#include "label_document/element_object.h"
#include "platform/com/dispatch/member_table.h"
#include "platform/com/property_bag.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi_types.h"
#include "platform/net/global_memory.h"
#include "platform/ui/ui_types.h"

// ---------------------------------------------------------------------------------------------
// Container-side interfaces.

struct IPersist : IUnknown {
  static constexpr IID kIid{0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  virtual HRESULT GetClassID(CLSID* out) = 0;

 protected:
  ~IPersist() = default;
};

// Stream persistence (the label in Misc.SaveFormat behind its signature).
struct IPersistStreamInit : IPersist {
  static constexpr IID kIid{0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};
  using Base = IPersist;
  // S_OK when the control has changes not yet saved, S_FALSE otherwise.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
  virtual HRESULT InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};

// Property-bag persistence (HTML PARAM values "CMD0", "CMD1", ... or "Src").
struct IPersistPropertyBag : IPersist {
  static constexpr IID kIid{0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
  using Base = IPersist;
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IPropertyBag* bag, IErrorLog* log) = 0;
  virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) = 0;

 protected:
  ~IPersistPropertyBag() = default;
};

struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
struct SIZEL {
  LONG cx;
  LONG cy;
};

// DVASPECT_CONTENT comes with FORMATETC from platform/net/global_memory.h.
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;
// An aspect the object cannot draw.
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006BL);

struct IAdviseSink;
using ViewContinueCallback = BOOL (*)(UINT_PTR);

// Drawing the control into any device context.
struct IViewObject : IUnknown {
  static constexpr IID kIid{0x0000010D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  // bounds: the rectangle in hdcDraw's logical units the control fills (MM_TEXT-like, y down as
  // a container gives it).
  virtual HRESULT Draw(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice,
                       HDC targetInfo, HDC hdcDraw, const RECTL* bounds, const RECTL* wBounds,
                       ViewContinueCallback cont, UINT_PTR contArg) = 0;
  virtual HRESULT GetColorSet(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice,
                              HDC targetInfo, void** colorSet) = 0;
  virtual HRESULT Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) = 0;
  virtual HRESULT Unfreeze(DWORD freeze) = 0;
  virtual HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) = 0;
  virtual HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) = 0;

 protected:
  ~IViewObject() = default;
};

struct IViewObject2 : IViewObject {
  static constexpr IID kIid{0x00000127, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IViewObject;
  // The control's extent in HIMETRIC.
  virtual HRESULT GetExtent(DWORD aspect, LONG index, void* targetDevice, SIZEL* size) = 0;

 protected:
  ~IViewObject2() = default;
};

// The container's site of an embedded object.
struct IOleClientSite : IUnknown {
  static constexpr IID kIid{0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  virtual HRESULT SaveObject() = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD which, IUnknown** moniker) = 0;
  virtual HRESULT GetContainer(IUnknown** container) = 0;
  virtual HRESULT ShowObject() = 0;
  virtual HRESULT OnShowWindow(BOOL show) = 0;
  virtual HRESULT RequestNewObjectLayout() = 0;

 protected:
  ~IOleClientSite() = default;
};

// Verbs of IOleObject::DoVerb.
constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
constexpr LONG OLEIVERB_PROPERTIES = -7;

// The embedding interface (the parts a host of this control calls).
struct IOleObject : IUnknown {
  static constexpr IID kIid{0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  virtual HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR object) = 0;
  virtual HRESULT Close(DWORD saveOption) = 0;
  virtual HRESULT SetMoniker(DWORD which, IUnknown* moniker) = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD which, IUnknown** moniker) = 0;
  virtual HRESULT InitFromData(IUnknown* data, BOOL creation, DWORD reserved) = 0;
  virtual HRESULT GetClipboardData(DWORD reserved, IUnknown** data) = 0;
  virtual HRESULT DoVerb(LONG verb, void* msg, IOleClientSite* site, LONG index, HWND parent,
                         const RECT* pos) = 0;
  virtual HRESULT EnumVerbs(IUnknown** verbs) = 0;
  virtual HRESULT Update() = 0;
  virtual HRESULT IsUpToDate() = 0;
  virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
  virtual HRESULT GetUserType(DWORD form, LPOLESTR* type) = 0;
  virtual HRESULT SetExtent(DWORD aspect, SIZEL* size) = 0;
  virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
  virtual HRESULT Advise(IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT Unadvise(DWORD connection) = 0;
  virtual HRESULT EnumAdvise(IUnknown** advise) = 0;
  virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
  virtual HRESULT SetColorScheme(void* palette) = 0;

 protected:
  ~IOleObject() = default;
};

constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 0x1;
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 0x2;

struct IObjectSafety : IUnknown {
  static constexpr IID kIid{0xCB5BDC81, 0x93C1, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
  using Base = IUnknown;
  virtual HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) = 0;
  virtual HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) = 0;

 protected:
  ~IObjectSafety() = default;
};

// The container's sink of property changes (a connection point of the control).
struct IPropertyNotifySink : IUnknown {
  static constexpr IID kIid{0x9BFBBC02, 0xEFF1, 0x101A, {0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT OnChanged(DISPID dispid) = 0;
  // S_OK allows the change; S_FALSE refuses it.
  virtual HRESULT OnRequestEdit(DISPID dispid) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};

// ---------------------------------------------------------------------------------------------
// IPindrel.

// Stock dispids.
namespace pindrel_dispid {
inline constexpr DISPID kAutoSize = -500;
inline constexpr DISPID kBackColor = -501;
inline constexpr DISPID kBackStyle = -502;
inline constexpr DISPID kBorderColor = -503;
inline constexpr DISPID kBorderStyle = -504;
inline constexpr DISPID kBorderWidth = -505;
inline constexpr DISPID kForeColor = -513;
inline constexpr DISPID kEnabled = -514;
inline constexpr DISPID kWindow = -515;
inline constexpr DISPID kTabStop = -516;
inline constexpr DISPID kCaption = -518;
inline constexpr DISPID kBorderVisible = -519;
inline constexpr DISPID kAppearance = -520;
inline constexpr DISPID kPicture = -523;
inline constexpr DISPID kLabel = 1;
inline constexpr DISPID kMisc = 2;
inline constexpr DISPID kPage = 3;
inline constexpr DISPID kTextDefaults = 4;
inline constexpr DISPID kVariables = 5;
inline constexpr DISPID kCreateElement = 6;
inline constexpr DISPID kRemoveElement = 7;
inline constexpr DISPID kReorderElement = 8;
inline constexpr DISPID kEdit = 9;
inline constexpr DISPID kElementCount = 10;
inline constexpr DISPID kNewEnum = -4;
inline constexpr DISPID kClear = 12;
inline constexpr DISPID kObjectParams = 13;
inline constexpr DISPID kPrint = 14;
inline constexpr DISPID kPrintTo = 15;
inline constexpr DISPID kShowProperties = 320;
inline constexpr DISPID kTextCommands = 16;
inline constexpr DISPID kSrc = 130;
inline constexpr DISPID kPostData = 18;
inline constexpr DISPID kDst = 19;
inline constexpr DISPID kMergeSrc = 20;
inline constexpr DISPID kPostParams = 22;
inline constexpr DISPID kPostVerb = 23;
inline constexpr DISPID kDisableConnectivity = 24;
inline constexpr DISPID kReload = 25;
inline constexpr DISPID kShowNavCursor = 26;
inline constexpr DISPID kPostResult = 21;
inline constexpr DISPID kObjectState = 129;
inline constexpr DISPID kElement = 0;
}  // namespace pindrel_dispid

// The window handle as the Window property gives it.
using OLE_HANDLE = LONGLONG;

struct IPindrel : IDispatch {
  // {207922AC-DC2A-46DF-AEE9-6C8D017C09F5}
  static constexpr IID kIid{0x207922AC, 0xDC2A, 0x46DF, {0xAE, 0xE9, 0x6C, 0x8D, 0x01, 0x7C, 0x09, 0xF5}};
  using Base = IDispatch;
  virtual HRESULT put_AutoSize(VARIANT_BOOL value) = 0;
  virtual HRESULT get_AutoSize(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_BackColor(OLE_COLOR value) = 0;
  virtual HRESULT get_BackColor(OLE_COLOR* out) = 0;
  virtual HRESULT put_BackStyle(LONG value) = 0;
  virtual HRESULT get_BackStyle(LONG* out) = 0;
  virtual HRESULT put_BorderColor(OLE_COLOR value) = 0;
  virtual HRESULT get_BorderColor(OLE_COLOR* out) = 0;
  virtual HRESULT put_BorderStyle(LONG value) = 0;
  virtual HRESULT get_BorderStyle(LONG* out) = 0;
  virtual HRESULT put_BorderWidth(LONG value) = 0;
  virtual HRESULT get_BorderWidth(LONG* out) = 0;
  virtual HRESULT put_ForeColor(OLE_COLOR value) = 0;
  virtual HRESULT get_ForeColor(OLE_COLOR* out) = 0;
  virtual HRESULT put_Enabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Enabled(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_Window(OLE_HANDLE* out) = 0;
  virtual HRESULT put_Caption(BSTR value) = 0;
  virtual HRESULT get_Caption(BSTR* out) = 0;
  virtual HRESULT put_BorderVisible(VARIANT_BOOL value) = 0;
  virtual HRESULT get_BorderVisible(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Appearance(SHORT value) = 0;
  virtual HRESULT get_Appearance(SHORT* out) = 0;
  virtual HRESULT put_TabStop(VARIANT_BOOL value) = 0;
  virtual HRESULT get_TabStop(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_Picture(IDispatch** out) = 0;
  virtual HRESULT get_Label(IDispatch** out) = 0;
  virtual HRESULT get_Misc(IDispatch** out) = 0;
  virtual HRESULT get_Page(IDispatch** out) = 0;
  virtual HRESULT get_TextDefaults(IDispatch** out) = 0;
  virtual HRESULT get_Variables(IDispatch** out) = 0;
  virtual HRESULT CreateElement(LONG type, BSTR name, IDispatch** out) = 0;
  virtual HRESULT RemoveElement(VARIANT index) = 0;
  virtual HRESULT ReorderElement(VARIANT index, LONG pos) = 0;
  virtual HRESULT get_Edit(IDispatch** out) = 0;
  virtual HRESULT get_ElementCount(LONG* out) = 0;
  virtual HRESULT get__NewEnum(IUnknown** out) = 0;
  virtual HRESULT Clear(VARIANT_BOOL full) = 0;
  virtual HRESULT get_ObjectParams(BSTR* out) = 0;
  virtual HRESULT Print(VARIANT_BOOL useDefault, LONG number) = 0;
  virtual HRESULT PrintTo(BSTR printer, LONG number) = 0;
  virtual HRESULT ShowProperties() = 0;
  virtual HRESULT get_TextCommands(BSTR* out) = 0;
  virtual HRESULT put_TextCommands(BSTR value) = 0;
  virtual HRESULT get_Src(BSTR* out) = 0;
  virtual HRESULT put_Src(BSTR value) = 0;
  virtual HRESULT PostData() = 0;
  virtual HRESULT get_Dst(BSTR* out) = 0;
  virtual HRESULT put_Dst(BSTR value) = 0;
  virtual HRESULT MergeSrc(BSTR url, VARIANT how) = 0;
  virtual HRESULT get_PostParams(BSTR* out) = 0;
  virtual HRESULT put_PostParams(BSTR value) = 0;
  virtual HRESULT get_PostVerb(BSTR* out) = 0;
  virtual HRESULT put_PostVerb(BSTR value) = 0;
  virtual HRESULT get_DisableConnectivity(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_DisableConnectivity(VARIANT_BOOL value) = 0;
  virtual HRESULT Reload(VARIANT_BOOL items) = 0;
  virtual HRESULT get_ShowNavCursor(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_ShowNavCursor(VARIANT_BOOL value) = 0;
  // all is not used; it may be left out.
  virtual HRESULT get_PostResult(VARIANT all, LONG* out) = 0;
  virtual HRESULT get_ObjectState(LONG* out) = 0;
  virtual HRESULT Element(VARIANT index, IDispatch** out) = 0;

 protected:
  ~IPindrel() = default;
};

namespace label_control {

inline constexpr auto kPindrelEntries = platform::com::MemberRows(
    platform::com::DispProperty<&IPindrel::get_AutoSize, &IPindrel::put_AutoSize, VT_BOOL>(
        u"AutoSize", pindrel_dispid::kAutoSize),
    platform::com::DispProperty<&IPindrel::get_BackColor, &IPindrel::put_BackColor, VT_UI4>(
        u"BackColor", pindrel_dispid::kBackColor),
    platform::com::DispProperty<&IPindrel::get_BackStyle, &IPindrel::put_BackStyle, VT_I4>(
        u"BackStyle", pindrel_dispid::kBackStyle),
    platform::com::DispProperty<&IPindrel::get_BorderColor, &IPindrel::put_BorderColor, VT_UI4>(
        u"BorderColor", pindrel_dispid::kBorderColor),
    platform::com::DispProperty<&IPindrel::get_BorderStyle, &IPindrel::put_BorderStyle, VT_I4>(
        u"BorderStyle", pindrel_dispid::kBorderStyle),
    platform::com::DispProperty<&IPindrel::get_BorderWidth, &IPindrel::put_BorderWidth, VT_I4>(
        u"BorderWidth", pindrel_dispid::kBorderWidth),
    platform::com::DispProperty<&IPindrel::get_ForeColor, &IPindrel::put_ForeColor, VT_UI4>(
        u"ForeColor", pindrel_dispid::kForeColor),
    platform::com::DispProperty<&IPindrel::get_Enabled, &IPindrel::put_Enabled, VT_BOOL>(
        u"Enabled", pindrel_dispid::kEnabled),
    platform::com::DispGet<&IPindrel::get_Window, platform::com::Retval(VT_I8)>(
        u"Window", pindrel_dispid::kWindow),
    platform::com::DispProperty<&IPindrel::get_Caption, &IPindrel::put_Caption, VT_BSTR>(
        u"Caption", pindrel_dispid::kCaption),
    platform::com::DispProperty<&IPindrel::get_BorderVisible, &IPindrel::put_BorderVisible,
                                VT_BOOL>(u"BorderVisible", pindrel_dispid::kBorderVisible),
    platform::com::DispProperty<&IPindrel::get_Appearance, &IPindrel::put_Appearance, VT_I2>(
        u"Appearance", pindrel_dispid::kAppearance),
    platform::com::DispProperty<&IPindrel::get_TabStop, &IPindrel::put_TabStop, VT_BOOL>(
        u"TabStop", pindrel_dispid::kTabStop),
    platform::com::DispGet<&IPindrel::get_Picture, platform::com::Retval(VT_DISPATCH)>(
        u"Picture", pindrel_dispid::kPicture),
    platform::com::DispGet<&IPindrel::get_Label, platform::com::Retval(VT_DISPATCH)>(
        u"Label", pindrel_dispid::kLabel),
    platform::com::DispGet<&IPindrel::get_Misc, platform::com::Retval(VT_DISPATCH)>(
        u"Misc", pindrel_dispid::kMisc),
    platform::com::DispGet<&IPindrel::get_Page, platform::com::Retval(VT_DISPATCH)>(
        u"Page", pindrel_dispid::kPage),
    platform::com::DispGet<&IPindrel::get_TextDefaults, platform::com::Retval(VT_DISPATCH)>(
        u"TextDefaults", pindrel_dispid::kTextDefaults),
    platform::com::DispGet<&IPindrel::get_Variables, platform::com::Retval(VT_DISPATCH)>(
        u"Variables", pindrel_dispid::kVariables),
    platform::com::DispMethod<&IPindrel::CreateElement, platform::com::In(VT_I4),
                              platform::com::In(VT_BSTR), platform::com::Retval(VT_DISPATCH)>(
        u"CreateElement", pindrel_dispid::kCreateElement),
    platform::com::DispMethod<&IPindrel::RemoveElement, platform::com::In(VT_VARIANT)>(
        u"RemoveElement", pindrel_dispid::kRemoveElement),
    platform::com::DispMethod<&IPindrel::ReorderElement, platform::com::In(VT_VARIANT),
                              platform::com::In(VT_I4)>(u"ReorderElement",
                                                        pindrel_dispid::kReorderElement),
    platform::com::DispGet<&IPindrel::get_Edit, platform::com::Retval(VT_DISPATCH)>(
        u"Edit", pindrel_dispid::kEdit),
    platform::com::DispGet<&IPindrel::get_ElementCount, platform::com::Retval(VT_I4)>(
        u"ElementCount", pindrel_dispid::kElementCount),
    platform::com::DispGet<&IPindrel::get__NewEnum, platform::com::Retval(VT_UNKNOWN)>(
        u"_NewEnum", pindrel_dispid::kNewEnum),
    platform::com::DispMethod<&IPindrel::Clear, platform::com::In(VT_BOOL)>(u"Clear",
                                                                            pindrel_dispid::kClear),
    platform::com::DispGet<&IPindrel::get_ObjectParams, platform::com::Retval(VT_BSTR)>(
        u"ObjectParams", pindrel_dispid::kObjectParams),
    platform::com::DispMethod<&IPindrel::Print, platform::com::In(VT_BOOL),
                              platform::com::In(VT_I4)>(u"Print", pindrel_dispid::kPrint),
    platform::com::DispMethod<&IPindrel::PrintTo, platform::com::In(VT_BSTR),
                              platform::com::In(VT_I4)>(u"PrintTo", pindrel_dispid::kPrintTo),
    platform::com::DispMethod<&IPindrel::ShowProperties>(u"ShowProperties",
                                                         pindrel_dispid::kShowProperties),
    platform::com::DispProperty<&IPindrel::get_TextCommands, &IPindrel::put_TextCommands, VT_BSTR>(
        u"TextCommands", pindrel_dispid::kTextCommands),
    platform::com::DispProperty<&IPindrel::get_Src, &IPindrel::put_Src, VT_BSTR>(
        u"Src", pindrel_dispid::kSrc),
    platform::com::DispMethod<&IPindrel::PostData>(u"PostData", pindrel_dispid::kPostData),
    platform::com::DispProperty<&IPindrel::get_Dst, &IPindrel::put_Dst, VT_BSTR>(
        u"Dst", pindrel_dispid::kDst),
    platform::com::DispMethod<&IPindrel::MergeSrc, platform::com::In(VT_BSTR),
                              platform::com::Optional()>(u"MergeSrc", pindrel_dispid::kMergeSrc),
    platform::com::DispProperty<&IPindrel::get_PostParams, &IPindrel::put_PostParams, VT_BSTR>(
        u"PostParams", pindrel_dispid::kPostParams),
    platform::com::DispProperty<&IPindrel::get_PostVerb, &IPindrel::put_PostVerb, VT_BSTR>(
        u"PostVerb", pindrel_dispid::kPostVerb),
    platform::com::DispProperty<&IPindrel::get_DisableConnectivity,
                                &IPindrel::put_DisableConnectivity, VT_BOOL>(
        u"DisableConnectivity", pindrel_dispid::kDisableConnectivity),
    platform::com::DispMethod<&IPindrel::Reload, platform::com::In(VT_BOOL)>(
        u"Reload", pindrel_dispid::kReload),
    platform::com::DispProperty<&IPindrel::get_ShowNavCursor, &IPindrel::put_ShowNavCursor,
                                VT_BOOL>(u"ShowNavCursor", pindrel_dispid::kShowNavCursor),
    platform::com::DispGet<&IPindrel::get_PostResult, platform::com::Optional(),
                           platform::com::Retval(VT_I4)>(u"PostResult",
                                                         pindrel_dispid::kPostResult),
    platform::com::DispGet<&IPindrel::get_ObjectState, platform::com::Retval(VT_I4)>(
        u"ObjectState", pindrel_dispid::kObjectState),
    platform::com::DispMethod<&IPindrel::Element, platform::com::In(VT_VARIANT),
                              platform::com::Retval(VT_DISPATCH)>(u"Element",
                                                                  pindrel_dispid::kElement));
inline constexpr platform::com::MemberTable kPindrelTable{IPindrel::kIid, kPindrelEntries};
static_assert(kPindrelTable.Problem() == nullptr);

}  // namespace label_control

// ---------------------------------------------------------------------------------------------
// Settings objects. Each interface ends with ShowProperties (320) and Pindrel (106).

namespace settings_dispid {
inline constexpr DISPID kShowProperties = 320;
inline constexpr DISPID kPindrel = 106;
}  // namespace settings_dispid

// Dispids of the settings objects' own members.
namespace layout_dispid {
inline constexpr DISPID kForeColor = 115;
inline constexpr DISPID kBackColor = 117;
inline constexpr DISPID kWidth = 118;
inline constexpr DISPID kHeight = 119;
inline constexpr DISPID kLeftMargin = 120;
inline constexpr DISPID kTopMargin = 121;
inline constexpr DISPID kRightMargin = 122;
inline constexpr DISPID kBottomMargin = 123;
inline constexpr DISPID kBackStyle = 124;
inline constexpr DISPID kBorderWidth = 125;
inline constexpr DISPID kBorderStyle = 126;
inline constexpr DISPID kBorderColor = 127;
}  // namespace layout_dispid
namespace misc_dispid {
inline constexpr DISPID kUnits = 1;
inline constexpr DISPID kSaveFormat = 4;
inline constexpr DISPID kLastLoadError = 5;
inline constexpr DISPID kPrintTimeout = 6;
inline constexpr DISPID kFailPrintOnTimeout = 7;
inline constexpr DISPID kLabelFlags = 8;
inline constexpr DISPID kHideNonPrintable = 9;
}  // namespace misc_dispid
namespace page_dispid {
inline constexpr DISPID kLabelSpacingHorz = 1;
inline constexpr DISPID kLabelSpacingVert = 2;
inline constexpr DISPID kWidth = 118;
inline constexpr DISPID kHeight = 119;
inline constexpr DISPID kLeftMargin = 120;
inline constexpr DISPID kTopMargin = 121;
inline constexpr DISPID kRightMargin = 122;
inline constexpr DISPID kBottomMargin = 123;
}  // namespace page_dispid
namespace text_defaults_dispid {
inline constexpr DISPID kAlignment = 1;
inline constexpr DISPID kTransparent = 2;
inline constexpr DISPID kCodePage = 108;
inline constexpr DISPID kFontFace = 109;
inline constexpr DISPID kFontSize = 110;
inline constexpr DISPID kBold = 111;
inline constexpr DISPID kItallic = 112;
inline constexpr DISPID kUnderline = 113;
inline constexpr DISPID kOrientation = 114;
inline constexpr DISPID kCharset = 116;
}  // namespace text_defaults_dispid
namespace edit_dispid {
inline constexpr DISPID kShowElementProperties = 1;
inline constexpr DISPID kEditMode = 2;
inline constexpr DISPID kZoom = 3;
inline constexpr DISPID kXTranslation = 4;
inline constexpr DISPID kYTranslation = 5;
inline constexpr DISPID kShowRulers = 6;
inline constexpr DISPID kShowScrollBars = 7;
inline constexpr DISPID kSelectedElement = 8;
inline constexpr DISPID kProtectLockedElements = 9;
inline constexpr DISPID kAddElementsForbidden = 10;
inline constexpr DISPID kCopyTextCmd = 11;
inline constexpr DISPID kPasteTextCmd = 12;
inline constexpr DISPID kInteractiveNew = 13;
inline constexpr DISPID kInteractiveCancel = 14;
inline constexpr DISPID kShowHelp = 15;
}  // namespace edit_dispid

// The members every settings interface has.
struct IPindrelSettings : IDispatch {
  virtual HRESULT ShowProperties() = 0;
  virtual HRESULT get_Pindrel(IDispatch** out) = 0;

 protected:
  ~IPindrelSettings() = default;
};

struct IPindrelLayout : IPindrelSettings {
  // {D56D3082-4466-4EDC-8747-5B2AAE49A8AB}
  static constexpr IID kIid{0xD56D3082, 0x4466, 0x4EDC, {0x87, 0x47, 0x5B, 0x2A, 0xAE, 0x49, 0xA8, 0xAB}};
  using Base = IDispatch;
  virtual HRESULT get_Width(LONG* out) = 0;
  virtual HRESULT put_Width(LONG value) = 0;
  virtual HRESULT get_Height(LONG* out) = 0;
  virtual HRESULT put_Height(LONG value) = 0;
  virtual HRESULT get_LeftMargin(LONG* out) = 0;
  virtual HRESULT put_LeftMargin(LONG value) = 0;
  virtual HRESULT get_TopMargin(LONG* out) = 0;
  virtual HRESULT put_TopMargin(LONG value) = 0;
  virtual HRESULT get_RightMargin(LONG* out) = 0;
  virtual HRESULT put_RightMargin(LONG value) = 0;
  virtual HRESULT get_BottomMargin(LONG* out) = 0;
  virtual HRESULT put_BottomMargin(LONG value) = 0;
  virtual HRESULT get_BackStyle(LONG* out) = 0;
  virtual HRESULT put_BackStyle(LONG value) = 0;
  virtual HRESULT get_BackColor(LONG* out) = 0;
  virtual HRESULT put_BackColor(LONG value) = 0;
  virtual HRESULT get_BorderStyle(LONG* out) = 0;
  virtual HRESULT put_BorderStyle(LONG value) = 0;
  virtual HRESULT get_BorderColor(LONG* out) = 0;
  virtual HRESULT put_BorderColor(LONG value) = 0;
  virtual HRESULT get_BorderWidth(LONG* out) = 0;
  virtual HRESULT put_BorderWidth(LONG value) = 0;
  virtual HRESULT get_ForeColor(LONG* out) = 0;
  virtual HRESULT put_ForeColor(LONG value) = 0;

 protected:
  ~IPindrelLayout() = default;
};

struct IPindrelMisc : IPindrelSettings {
  // {ABE106F2-089C-4BE6-8EAB-9559EC7CE9E5}
  static constexpr IID kIid{0xABE106F2, 0x089C, 0x4BE6, {0x8E, 0xAB, 0x95, 0x59, 0xEC, 0x7C, 0xE9, 0xE5}};
  using Base = IDispatch;
  virtual HRESULT get_Units(LONG* out) = 0;
  virtual HRESULT put_Units(LONG value) = 0;
  virtual HRESULT get_SaveFormat(LONG* out) = 0;
  virtual HRESULT put_SaveFormat(LONG value) = 0;
  virtual HRESULT get_LastLoadError(LONG* out) = 0;
  virtual HRESULT get_PrintTimeout(LONG* out) = 0;
  virtual HRESULT put_PrintTimeout(LONG value) = 0;
  virtual HRESULT get_FailPrintOnTimeout(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_FailPrintOnTimeout(VARIANT_BOOL value) = 0;
  virtual HRESULT get_LabelFlags(LONG* out) = 0;
  virtual HRESULT put_LabelFlags(LONG value) = 0;
  virtual HRESULT get_HideNonPrintable(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_HideNonPrintable(VARIANT_BOOL value) = 0;

 protected:
  ~IPindrelMisc() = default;
};

struct IPindrelPage : IPindrelSettings {
  // {E53EB665-510F-4704-A11B-A379CF7C9E9C}
  static constexpr IID kIid{0xE53EB665, 0x510F, 0x4704, {0xA1, 0x1B, 0xA3, 0x79, 0xCF, 0x7C, 0x9E, 0x9C}};
  using Base = IDispatch;
  virtual HRESULT get_LeftMargin(LONG* out) = 0;
  virtual HRESULT put_LeftMargin(LONG value) = 0;
  virtual HRESULT get_TopMargin(LONG* out) = 0;
  virtual HRESULT put_TopMargin(LONG value) = 0;
  virtual HRESULT get_RightMargin(LONG* out) = 0;
  virtual HRESULT put_RightMargin(LONG value) = 0;
  virtual HRESULT get_BottomMargin(LONG* out) = 0;
  virtual HRESULT put_BottomMargin(LONG value) = 0;
  virtual HRESULT get_Width(LONG* out) = 0;
  virtual HRESULT put_Width(LONG value) = 0;
  virtual HRESULT get_Height(LONG* out) = 0;
  virtual HRESULT put_Height(LONG value) = 0;
  virtual HRESULT get_LabelSpacingHorz(LONG* out) = 0;
  virtual HRESULT put_LabelSpacingHorz(LONG value) = 0;
  virtual HRESULT get_LabelSpacingVert(LONG* out) = 0;
  virtual HRESULT put_LabelSpacingVert(LONG value) = 0;

 protected:
  ~IPindrelPage() = default;
};

struct IPindrelTextDefaults : IPindrelSettings {
  // {795EE0DD-6529-43FE-8BED-6BB13CA6B955}
  static constexpr IID kIid{0x795EE0DD, 0x6529, 0x43FE, {0x8B, 0xED, 0x6B, 0xB1, 0x3C, 0xA6, 0xB9, 0x55}};
  using Base = IDispatch;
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
  virtual HRESULT get_Charset(LONG* out) = 0;
  virtual HRESULT put_Charset(LONG value) = 0;
  virtual HRESULT get_Alignment(LONG* out) = 0;
  virtual HRESULT put_Alignment(LONG value) = 0;
  virtual HRESULT get_Orientation(LONG* out) = 0;
  virtual HRESULT put_Orientation(LONG value) = 0;
  virtual HRESULT get_Transparent(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Transparent(VARIANT_BOOL value) = 0;
  virtual HRESULT get_CodePage(LONG* out) = 0;
  virtual HRESULT put_CodePage(LONG value) = 0;

 protected:
  ~IPindrelTextDefaults() = default;
};

struct IPindrelEdit : IPindrelSettings {
  // {3F3AF292-CBB6-49E2-ADCC-4638CB3F71CC}
  static constexpr IID kIid{0x3F3AF292, 0xCBB6, 0x49E2, {0xAD, 0xCC, 0x46, 0x38, 0xCB, 0x3F, 0x71, 0xCC}};
  using Base = IDispatch;
  virtual HRESULT ShowElementProperties(VARIANT index) = 0;
  virtual HRESULT get_EditMode(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_EditMode(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Zoom(LONG* out) = 0;
  virtual HRESULT put_Zoom(LONG value) = 0;
  virtual HRESULT get_XTranslation(LONG* out) = 0;
  virtual HRESULT put_XTranslation(LONG value) = 0;
  virtual HRESULT get_YTranslation(LONG* out) = 0;
  virtual HRESULT put_YTranslation(LONG value) = 0;
  virtual HRESULT get_ShowRulers(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_ShowRulers(VARIANT_BOOL value) = 0;
  virtual HRESULT get_ShowScrollBars(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_ShowScrollBars(VARIANT_BOOL value) = 0;
  virtual HRESULT get_SelectedElement(VARIANT* out) = 0;
  virtual HRESULT put_SelectedElement(VARIANT value) = 0;
  virtual HRESULT get_ProtectLockedElements(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_ProtectLockedElements(VARIANT_BOOL value) = 0;
  virtual HRESULT get_AddElementsForbidden(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_AddElementsForbidden(VARIANT_BOOL value) = 0;
  virtual HRESULT CopyTextCmd(VARIANT_BOOL* result) = 0;
  virtual HRESULT PasteTextCmd(VARIANT_BOOL* result) = 0;
  virtual HRESULT InteractiveNew(LONG type, BSTR name) = 0;
  virtual HRESULT InteractiveCancel() = 0;
  virtual HRESULT ShowHelp(BSTR topic) = 0;

 protected:
  ~IPindrelEdit() = default;
};

namespace label_control {

// The rows of the members every settings interface I has.
template <class I>
constexpr auto SettingsCommonRows() {
  return platform::com::MemberRows(
      platform::com::DispMethod<&I::ShowProperties>(u"ShowProperties",
                                                    settings_dispid::kShowProperties),
      platform::com::DispGet<&I::get_Pindrel, platform::com::Retval(VT_DISPATCH)>(
          u"Pindrel", settings_dispid::kPindrel));
}

inline constexpr auto kPindrelLayoutEntries = platform::com::MemberRows(
    platform::com::DispProperty<&IPindrelLayout::get_Width, &IPindrelLayout::put_Width, VT_I4>(
        u"Width", layout_dispid::kWidth),
    platform::com::DispProperty<&IPindrelLayout::get_Height, &IPindrelLayout::put_Height, VT_I4>(
        u"Height", layout_dispid::kHeight),
    platform::com::DispProperty<&IPindrelLayout::get_LeftMargin, &IPindrelLayout::put_LeftMargin,
                                VT_I4>(u"LeftMargin", layout_dispid::kLeftMargin),
    platform::com::DispProperty<&IPindrelLayout::get_TopMargin, &IPindrelLayout::put_TopMargin,
                                VT_I4>(u"TopMargin", layout_dispid::kTopMargin),
    platform::com::DispProperty<&IPindrelLayout::get_RightMargin, &IPindrelLayout::put_RightMargin,
                                VT_I4>(u"RightMargin", layout_dispid::kRightMargin),
    platform::com::DispProperty<&IPindrelLayout::get_BottomMargin,
                                &IPindrelLayout::put_BottomMargin, VT_I4>(
        u"BottomMargin", layout_dispid::kBottomMargin),
    platform::com::DispProperty<&IPindrelLayout::get_BackStyle, &IPindrelLayout::put_BackStyle,
                                VT_I4>(u"BackStyle", layout_dispid::kBackStyle),
    platform::com::DispProperty<&IPindrelLayout::get_BackColor, &IPindrelLayout::put_BackColor,
                                VT_I4>(u"BackColor", layout_dispid::kBackColor),
    platform::com::DispProperty<&IPindrelLayout::get_BorderStyle, &IPindrelLayout::put_BorderStyle,
                                VT_I4>(u"BorderStyle", layout_dispid::kBorderStyle),
    platform::com::DispProperty<&IPindrelLayout::get_BorderColor, &IPindrelLayout::put_BorderColor,
                                VT_I4>(u"BorderColor", layout_dispid::kBorderColor),
    platform::com::DispProperty<&IPindrelLayout::get_BorderWidth, &IPindrelLayout::put_BorderWidth,
                                VT_I4>(u"BorderWidth", layout_dispid::kBorderWidth),
    platform::com::DispProperty<&IPindrelLayout::get_ForeColor, &IPindrelLayout::put_ForeColor,
                                VT_I4>(u"ForeColor", layout_dispid::kForeColor),
    SettingsCommonRows<IPindrelLayout>());
inline constexpr platform::com::MemberTable kPindrelLayoutTable{IPindrelLayout::kIid,
                                                                kPindrelLayoutEntries};
static_assert(kPindrelLayoutTable.Problem() == nullptr);

inline constexpr auto kPindrelMiscEntries = platform::com::MemberRows(
    platform::com::DispProperty<&IPindrelMisc::get_Units, &IPindrelMisc::put_Units, VT_I4>(
        u"Units", misc_dispid::kUnits),
    platform::com::DispProperty<&IPindrelMisc::get_SaveFormat, &IPindrelMisc::put_SaveFormat,
                                VT_I4>(u"SaveFormat", misc_dispid::kSaveFormat),
    platform::com::DispGet<&IPindrelMisc::get_LastLoadError, platform::com::Retval(VT_I4)>(
        u"LastLoadError", misc_dispid::kLastLoadError),
    platform::com::DispProperty<&IPindrelMisc::get_PrintTimeout, &IPindrelMisc::put_PrintTimeout,
                                VT_I4>(u"PrintTimeout", misc_dispid::kPrintTimeout),
    platform::com::DispProperty<&IPindrelMisc::get_FailPrintOnTimeout,
                                &IPindrelMisc::put_FailPrintOnTimeout, VT_BOOL>(
        u"FailPrintOnTimeout", misc_dispid::kFailPrintOnTimeout),
    platform::com::DispProperty<&IPindrelMisc::get_LabelFlags, &IPindrelMisc::put_LabelFlags,
                                VT_I4>(u"LabelFlags", misc_dispid::kLabelFlags),
    platform::com::DispProperty<&IPindrelMisc::get_HideNonPrintable,
                                &IPindrelMisc::put_HideNonPrintable, VT_BOOL>(
        u"HideNonPrintable", misc_dispid::kHideNonPrintable),
    SettingsCommonRows<IPindrelMisc>());
inline constexpr platform::com::MemberTable kPindrelMiscTable{IPindrelMisc::kIid,
                                                              kPindrelMiscEntries};
static_assert(kPindrelMiscTable.Problem() == nullptr);

inline constexpr auto kPindrelPageEntries = platform::com::MemberRows(
    platform::com::DispProperty<&IPindrelPage::get_LeftMargin, &IPindrelPage::put_LeftMargin,
                                VT_I4>(u"LeftMargin", page_dispid::kLeftMargin),
    platform::com::DispProperty<&IPindrelPage::get_TopMargin, &IPindrelPage::put_TopMargin, VT_I4>(
        u"TopMargin", page_dispid::kTopMargin),
    platform::com::DispProperty<&IPindrelPage::get_RightMargin, &IPindrelPage::put_RightMargin,
                                VT_I4>(u"RightMargin", page_dispid::kRightMargin),
    platform::com::DispProperty<&IPindrelPage::get_BottomMargin, &IPindrelPage::put_BottomMargin,
                                VT_I4>(u"BottomMargin", page_dispid::kBottomMargin),
    platform::com::DispProperty<&IPindrelPage::get_Width, &IPindrelPage::put_Width, VT_I4>(
        u"Width", page_dispid::kWidth),
    platform::com::DispProperty<&IPindrelPage::get_Height, &IPindrelPage::put_Height, VT_I4>(
        u"Height", page_dispid::kHeight),
    platform::com::DispProperty<&IPindrelPage::get_LabelSpacingHorz,
                                &IPindrelPage::put_LabelSpacingHorz, VT_I4>(
        u"LabelSpacingHorz", page_dispid::kLabelSpacingHorz),
    platform::com::DispProperty<&IPindrelPage::get_LabelSpacingVert,
                                &IPindrelPage::put_LabelSpacingVert, VT_I4>(
        u"LabelSpacingVert", page_dispid::kLabelSpacingVert),
    SettingsCommonRows<IPindrelPage>());
inline constexpr platform::com::MemberTable kPindrelPageTable{IPindrelPage::kIid,
                                                              kPindrelPageEntries};
static_assert(kPindrelPageTable.Problem() == nullptr);

inline constexpr auto kPindrelTextDefaultsEntries = platform::com::MemberRows(
    platform::com::DispProperty<&IPindrelTextDefaults::get_FontFace,
                                &IPindrelTextDefaults::put_FontFace, VT_BSTR>(
        u"FontFace", text_defaults_dispid::kFontFace),
    platform::com::DispProperty<&IPindrelTextDefaults::get_FontSize,
                                &IPindrelTextDefaults::put_FontSize, VT_I4>(
        u"FontSize", text_defaults_dispid::kFontSize),
    platform::com::DispProperty<&IPindrelTextDefaults::get_Bold, &IPindrelTextDefaults::put_Bold,
                                VT_BOOL>(u"Bold", text_defaults_dispid::kBold),
    platform::com::DispProperty<&IPindrelTextDefaults::get_Itallic,
                                &IPindrelTextDefaults::put_Itallic, VT_BOOL>(
        u"Itallic", text_defaults_dispid::kItallic),
    platform::com::DispProperty<&IPindrelTextDefaults::get_Underline,
                                &IPindrelTextDefaults::put_Underline, VT_BOOL>(
        u"Underline", text_defaults_dispid::kUnderline),
    platform::com::DispProperty<&IPindrelTextDefaults::get_Charset,
                                &IPindrelTextDefaults::put_Charset, VT_I4>(
        u"Charset", text_defaults_dispid::kCharset),
    platform::com::DispProperty<&IPindrelTextDefaults::get_Alignment,
                                &IPindrelTextDefaults::put_Alignment, VT_I4>(
        u"Alignment", text_defaults_dispid::kAlignment),
    platform::com::DispProperty<&IPindrelTextDefaults::get_Orientation,
                                &IPindrelTextDefaults::put_Orientation, VT_I4>(
        u"Orientation", text_defaults_dispid::kOrientation),
    platform::com::DispProperty<&IPindrelTextDefaults::get_Transparent,
                                &IPindrelTextDefaults::put_Transparent, VT_BOOL>(
        u"Transparent", text_defaults_dispid::kTransparent),
    platform::com::DispProperty<&IPindrelTextDefaults::get_CodePage,
                                &IPindrelTextDefaults::put_CodePage, VT_I4>(
        u"CodePage", text_defaults_dispid::kCodePage),
    SettingsCommonRows<IPindrelTextDefaults>());
inline constexpr platform::com::MemberTable kPindrelTextDefaultsTable{IPindrelTextDefaults::kIid,
                                                                      kPindrelTextDefaultsEntries};
static_assert(kPindrelTextDefaultsTable.Problem() == nullptr);

inline constexpr auto kPindrelEditEntries = platform::com::MemberRows(
    platform::com::DispMethod<&IPindrelEdit::ShowElementProperties, platform::com::In(VT_VARIANT)>(
        u"ShowElementProperties", edit_dispid::kShowElementProperties),
    platform::com::DispProperty<&IPindrelEdit::get_EditMode, &IPindrelEdit::put_EditMode, VT_BOOL>(
        u"EditMode", edit_dispid::kEditMode),
    platform::com::DispProperty<&IPindrelEdit::get_Zoom, &IPindrelEdit::put_Zoom, VT_I4>(
        u"Zoom", edit_dispid::kZoom),
    platform::com::DispProperty<&IPindrelEdit::get_XTranslation, &IPindrelEdit::put_XTranslation,
                                VT_I4>(u"XTranslation", edit_dispid::kXTranslation),
    platform::com::DispProperty<&IPindrelEdit::get_YTranslation, &IPindrelEdit::put_YTranslation,
                                VT_I4>(u"YTranslation", edit_dispid::kYTranslation),
    platform::com::DispProperty<&IPindrelEdit::get_ShowRulers, &IPindrelEdit::put_ShowRulers,
                                VT_BOOL>(u"ShowRulers", edit_dispid::kShowRulers),
    platform::com::DispProperty<&IPindrelEdit::get_ShowScrollBars,
                                &IPindrelEdit::put_ShowScrollBars, VT_BOOL>(
        u"ShowScrollBars", edit_dispid::kShowScrollBars),
    platform::com::DispProperty<&IPindrelEdit::get_SelectedElement,
                                &IPindrelEdit::put_SelectedElement, VT_VARIANT>(
        u"SelectedElement", edit_dispid::kSelectedElement),
    platform::com::DispProperty<&IPindrelEdit::get_ProtectLockedElements,
                                &IPindrelEdit::put_ProtectLockedElements, VT_BOOL>(
        u"ProtectLockedElements", edit_dispid::kProtectLockedElements),
    platform::com::DispProperty<&IPindrelEdit::get_AddElementsForbidden,
                                &IPindrelEdit::put_AddElementsForbidden, VT_BOOL>(
        u"AddElementsForbidden", edit_dispid::kAddElementsForbidden),
    platform::com::DispMethod<&IPindrelEdit::CopyTextCmd, platform::com::Retval(VT_BOOL)>(
        u"CopyTextCmd", edit_dispid::kCopyTextCmd),
    platform::com::DispMethod<&IPindrelEdit::PasteTextCmd, platform::com::Retval(VT_BOOL)>(
        u"PasteTextCmd", edit_dispid::kPasteTextCmd),
    platform::com::DispMethod<&IPindrelEdit::InteractiveNew, platform::com::In(VT_I4),
                              platform::com::In(VT_BSTR)>(u"InteractiveNew",
                                                          edit_dispid::kInteractiveNew),
    platform::com::DispMethod<&IPindrelEdit::InteractiveCancel>(u"InteractiveCancel",
                                                                edit_dispid::kInteractiveCancel),
    platform::com::DispMethod<&IPindrelEdit::ShowHelp, platform::com::In(VT_BSTR)>(
        u"ShowHelp", edit_dispid::kShowHelp),
    SettingsCommonRows<IPindrelEdit>());
inline constexpr platform::com::MemberTable kPindrelEditTable{IPindrelEdit::kIid,
                                                              kPindrelEditEntries};
static_assert(kPindrelEditTable.Problem() == nullptr);

}  // namespace label_control
