/*
 * Declares the COM interfaces through which a container and scripts drive the label control, and
 * the compile-time tables that tie member names and dispids to the interfaces' virtual methods.
 * The upper half restates standard OLE interfaces, so their IIDs, slot order and signatures are
 * fixed by the platform. The lower half holds the control's own dual interfaces: IPindrel hands
 * out the settings objects through its get_ properties, and get_Pindrel leads back from a settings
 * object to the control. A caller reaches the same virtual method directly through the vtable, or
 * late bound from name to dispid to table row. A new scriptable member therefore needs a virtual
 * method, a dispid and a table row that agree.
 */
#pragma once
// The control's object model: the dual interface IPindrel, the interfaces of its settings
// objects (Label, Misc, Page, TextDefaults, Edit), their dispids and member tables, and the
// container-side interfaces the control answers (persistence, drawing, embedding, safety).
#include "label_document/element_object.h"
#include "platform/dispatch/member_table.h"
#include "platform/com/persist.h"
#include "platform/com/property_bag.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi_types.h"
#include "platform/net/global_memory.h"
#include "platform/ui/ui_types.h"

// ---------------------------------------------------------------------------------------------
// Container-side interfaces.

// IPersist and IPersistStreamInit: platform/com/persist.h.

// Property-bag persistence (HTML PARAM values "CMD0", "CMD1", ... or "Src").
struct IPersistPropertyBag : IPersist {
  // The platform's published identifier. A container passes this exact value to QueryInterface, so
  // changing one digit makes the control look as if it had no property-bag persistence.
  static constexpr IID kIid{0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
  using Base = IPersist;
  // For a new object a container calls InitNew in place of Load. The signature equals that of
  // IPersistStreamInit, so the single InitNew() override in Pindrel fills the slot of both
  // interfaces; the IPersistStorage form takes a storage and is a separate overload.
  virtual HRESULT InitNew() = 0;
  // OLE lets the container pass a null error log, so an implementation has to test log before it
  // reports a bad property to it.
  virtual HRESULT Load(IPropertyBag* bag, IErrorLog* log) = 0;
  // clearDirty FALSE means the container is writing a copy: the object must stay marked as
  // modified afterwards. saveAll FALSE allows properties that still have their default value to be
  // left out.
  virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) = 0;

 protected:
  // Protected, so code that holds just an interface pointer cannot delete the object and has to
  // give its reference back with Release. The interfaces below follow the same pattern.
  ~IPersistPropertyBag() = default;
};

// The same four edges as RECT but a distinct type, so passing Draw's bounds on to code that takes
// a RECT, such as Pindrel::OnDraw, needs a conversion. Right and bottom are exclusive: left 10 and
// right 110 make a width of 100.
struct RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
// Carries control extents in HIMETRIC, hundredths of a millimetre, not pixels. The control's
// default of 12000 by 6000 is 120 mm by 60 mm; at 96 dpi the width comes to 12000 * 96 / 2540,
// about 453 pixels.
struct SIZEL {
  LONG cx;
  LONG cy;
};

// DVASPECT_CONTENT comes with FORMATETC from platform/net/global_memory.h.
constexpr DWORD DVASPECT_THUMBNAIL = 2;
// Aspects are single bits, so SetAdvise can take several joined by OR, for example content and
// icon as 1 | 4 = 5. Draw and GetExtent are asked about one aspect per call.
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;
// An aspect the object cannot draw.
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006BL);

// A forward declaration is enough here because the sink appears only as a pointer. Code that calls
// a method of the sink needs the full definition.
struct IAdviseSink;
using ViewContinueCallback = BOOL (*)(UINT_PTR);

// Drawing the control into any device context.
struct IViewObject : IUnknown {
  // The published IID of the first drawing interface. IViewObject2 derives from it and has an IID
  // of its own, and an object that offers the later interface has to answer for both.
  static constexpr IID kIid{0x0000010D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  // bounds: the rectangle in hdcDraw's logical units the control fills (MM_TEXT-like, y down as
  // a container gives it).
  virtual HRESULT Draw(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice,
                       HDC targetInfo, HDC hdcDraw, const RECTL* bounds, const RECTL* wBounds,
                       ViewContinueCallback cont, UINT_PTR contArg) = 0;
  // A colour set that is handed back belongs to the caller, who frees it with the COM task
  // allocator; an object without one leaves the output null.
  virtual HRESULT GetColorSet(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice,
                              HDC targetInfo, void** colorSet) = 0;
  // The value written to freeze is the token that Unfreeze expects, so the caller has to keep it
  // until the view may change again.
  virtual HRESULT Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) = 0;
  virtual HRESULT Unfreeze(DWORD freeze) = 0;
  // Pindrel stores one view sink (viewSink_), unlike the list it keeps for data sinks, so a second
  // call cannot add a sink beside the first. By COM's rules a stored sink needs a reference of its
  // own, and a null sink ends the advice.
  virtual HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) = 0;
  // OLE allows a null pointer for an output the caller does not want, so each one is tested before
  // it is written. A returned sink carries a reference that the caller releases.
  virtual HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) = 0;

 protected:
  ~IViewObject() = default;
};

// Adds its method after the slots of IViewObject, so one pointer serves a caller that asked for
// either interface. GetExtent has four parameters here and two in IOleObject; Pindrel has to
// override both overloads, and they are told apart by their signatures alone.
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
  // Implemented by the container and called by the control, the opposite direction to IOleObject.
  // Pindrel's clientSite_ starts as null, so code that uses the site has to cope with there being
  // none.
  static constexpr IID kIid{0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  virtual HRESULT SaveObject() = 0;
  // Monikers and the container are typed as plain IUnknown here. The pointer has the same size as
  // in OLE's own declaration, so the slots still line up, but using moniker or container methods
  // takes a QueryInterface first.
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
// OLE reserves the negative numbers for predefined actions and leaves the positive ones to the
// object. A DoVerb implementation therefore has to expect negative values as normal input, not as
// errors.
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
constexpr LONG OLEIVERB_PROPERTIES = -7;

// The embedding interface (the parts a host of this control calls).
struct IOleObject : IUnknown {
  // The IID and the order of the methods below are a binary contract: containers call by slot
  // position, so inserting, removing or swapping a method would send their calls to the wrong
  // function.
  static constexpr IID kIid{0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  // A container passes null to take its site away. When a site is replaced, adding the reference
  // to the new one before releasing the old one keeps the object alive if both are the same.
  virtual HRESULT SetClientSite(IOleClientSite* site) = 0;
  // The returned site carries a reference that the caller has to release; with no site set the
  // output is null.
  virtual HRESULT GetClientSite(IOleClientSite** site) = 0;
  virtual HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR object) = 0;
  virtual HRESULT Close(DWORD saveOption) = 0;
  virtual HRESULT SetMoniker(DWORD which, IUnknown* moniker) = 0;
  virtual HRESULT GetMoniker(DWORD assign, DWORD which, IUnknown** moniker) = 0;
  virtual HRESULT InitFromData(IUnknown* data, BOOL creation, DWORD reserved) = 0;
  virtual HRESULT GetClipboardData(DWORD reserved, IUnknown** data) = 0;
  // The site given here belongs to this call and need not be the one stored by SetClientSite.
  // parent and pos matter for the verbs that activate in place, where pos is in the client
  // coordinates of parent.
  virtual HRESULT DoVerb(LONG verb, void* msg, IOleClientSite* site, LONG index, HWND parent,
                         const RECT* pos) = 0;
  virtual HRESULT EnumVerbs(IUnknown** verbs) = 0;
  virtual HRESULT Update() = 0;
  virtual HRESULT IsUpToDate() = 0;
  virtual HRESULT GetUserClassID(CLSID* clsid) = 0;
  // The string is allocated by the object and freed by the caller with the COM task allocator, so
  // a pointer to a literal must not be returned.
  virtual HRESULT GetUserType(DWORD form, LPOLESTR* type) = 0;
  virtual HRESULT SetExtent(DWORD aspect, SIZEL* size) = 0;
  // Gives HIMETRIC like IViewObject2::GetExtent. Pindrel has a single extent_ field, so a size
  // that is set and the size reported by the two queries need to stay in step.
  virtual HRESULT GetExtent(DWORD aspect, SIZEL* size) = 0;
  // The number written to connection is what Unadvise takes later; a caller that loses it has no
  // other handle to end the advice.
  virtual HRESULT Advise(IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT Unadvise(DWORD connection) = 0;
  virtual HRESULT EnumAdvise(IUnknown** advise) = 0;
  virtual HRESULT GetMiscStatus(DWORD aspect, DWORD* status) = 0;
  virtual HRESULT SetColorScheme(void* palette) = 0;

 protected:
  ~IOleObject() = default;
};

// Two independent bits joined by OR, so 0x1 | 0x2 = 0x3 claims both. The first concerns callers
// such as page scripts, the second concerns data handed to the object when it is initialised or
// loaded.
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 0x1;
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 0x2;

struct IObjectSafety : IUnknown {
  static constexpr IID kIid{0xCB5BDC81, 0x93C1, 0x11CF, {0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0, 0x64}};
  using Base = IUnknown;
  // supported tells which option bits the object knows for the interface, enabled which of them
  // are in effect now, so a host can see what may be switched before it calls the setter.
  virtual HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) = 0;
  // mask selects the bits to change and enabled gives their new values; bits outside mask keep
  // their state. With 0x3 in effect, mask 0x2 and enabled 0x0 leave 0x1.
  virtual HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) = 0;

 protected:
  ~IObjectSafety() = default;
};

// The container's sink of property changes (a connection point of the control).
struct IPropertyNotifySink : IUnknown {
  // Implemented by the container, which connects it through the control's connection point. The
  // control is the caller, and it identifies the property by dispid, for example -501 for
  // BackColor.
  static constexpr IID kIid{0x9BFBBC02, 0xEFF1, 0x101A, {0x84, 0xED, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  // Has to come after the new value is stored, because a sink commonly reads the property back
  // while it handles the call and would otherwise see the old value.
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
// The negative numbers from here to kPicture are the platform's standard ids. Containers recognise
// a property such as the background colour by its number, whatever its name, so these values
// cannot be chosen freely.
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
// From here on the positive ids are the control's own. Clients compiled against the control keep
// the numbers, so a number in use must not be given to another member; a new member takes one that
// does not occur in this namespace.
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
// The reserved id for a collection's enumerator. Scripting languages look for it when they run a
// For Each loop over the object, so the member is found by this number and not by its name.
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
// Id 0 is the default member, the one used when a script names no member: writing the control
// followed by (3) is the same as calling Element(3).
inline constexpr DISPID kElement = 0;
}  // namespace pindrel_dispid

// The window handle as the Window property gives it.
using OLE_HANDLE = LONGLONG;

// The control's own dual interface. Declaration order is the vtable order that early-bound clients
// were compiled against: up to TabStop the put_ comes before its get_, from TextCommands on the
// get_ comes first. Evening this out would break such clients although late-bound ones would still
// work.
struct IPindrel : IDispatch {
  // {207922AC-DC2A-46DF-AEE9-6C8D017C09F5}
  static constexpr IID kIid{0x207922AC, 0xDC2A, 0x46DF, {0xAE, 0xE9, 0x6C, 0x8D, 0x01, 0x7C, 0x09, 0xF5}};
  using Base = IDispatch;
  // Automation's true is -1 (0xFFFF) in 16 bits, not 1, so an implementation should test the value
  // against zero instead of comparing it with TRUE.
  virtual HRESULT put_AutoSize(VARIANT_BOOL value) = 0;
  virtual HRESULT get_AutoSize(VARIANT_BOOL* out) = 0;
  // An OLE_COLOR is either a plain 0x00BBGGRR value or, with the high bit set, the index of a
  // system colour: 0x80000005 means system colour 5. It has to be translated before GDI can use
  // it.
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
  // The alias is 64 bits wide, so a window handle fits whole on 64-bit systems, and its table row
  // uses VT_I8 to match. The platform's own headers define the same name with 32 bits, so the two
  // definitions cannot meet in one scope.
  virtual HRESULT get_Window(OLE_HANDLE* out) = 0;
  virtual HRESULT put_Caption(BSTR value) = 0;
  // The caller owns the returned string and frees it with SysFreeString, so the object has to give
  // out a fresh copy and keep its own. A string passed to a put_ method stays the caller's.
  virtual HRESULT get_Caption(BSTR* out) = 0;
  virtual HRESULT put_BorderVisible(VARIANT_BOOL value) = 0;
  virtual HRESULT get_BorderVisible(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Appearance(SHORT value) = 0;
  virtual HRESULT get_Appearance(SHORT* out) = 0;
  virtual HRESULT put_TabStop(VARIANT_BOOL value) = 0;
  virtual HRESULT get_TabStop(VARIANT_BOOL* out) = 0;
  virtual HRESULT get_Picture(IDispatch** out) = 0;
  // Pindrel answers this getter, the four that follow and get_Edit from its sub-object slots
  // through GetSubObject; the Label property comes from slot kLayout. The result is typed
  // IDispatch, so an early-bound caller has to query it for the particular interface.
  virtual HRESULT get_Label(IDispatch** out) = 0;
  virtual HRESULT get_Misc(IDispatch** out) = 0;
  virtual HRESULT get_Page(IDispatch** out) = 0;
  virtual HRESULT get_TextDefaults(IDispatch** out) = 0;
  virtual HRESULT get_Variables(IDispatch** out) = 0;
  virtual HRESULT CreateElement(LONG type, BSTR name, IDispatch** out) = 0;
  // The VARIANT is passed by value but still belongs to the caller. The implementation may convert
  // it into a copy and clear that copy, but it must not clear the argument itself.
  virtual HRESULT RemoveElement(VARIANT index) = 0;
  virtual HRESULT ReorderElement(VARIANT index, LONG pos) = 0;
  virtual HRESULT get_Edit(IDispatch** out) = 0;
  virtual HRESULT get_ElementCount(LONG* out) = 0;
  // Typed IUnknown as automation expects of an enumerator getter; the caller queries the result
  // for IEnumVARIANT and releases it when the loop ends.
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
  // The table row marks how as optional, so a late-bound caller may pass the url alone, while a
  // vtable caller has to supply a VARIANT. The implementation has to accept one that holds no
  // usable value.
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

// Each table is built in a lambda, so that its short aliases stay out of this header's scope.
inline constexpr auto kPindrelEntries = [] {
  namespace pc = platform::com;
  namespace d = pindrel_dispid;
  using I = IPindrel;
  // A row joins member pointer, automation type, name and dispid. The type has to fit the C++
  // parameter: VT_BOOL for VARIANT_BOOL, VT_UI4 for OLE_COLOR, VT_I2 for SHORT, VT_I8 for
  // OLE_HANDLE. The pointers name virtual methods, so a call made through a row lands in the
  // override in Pindrel. Properties without a setter use DispGet.
  return pc::MemberRows(
      pc::DispProperty<&I::get_AutoSize, &I::put_AutoSize, VT_BOOL>(u"AutoSize", d::kAutoSize),
      pc::DispProperty<&I::get_BackColor, &I::put_BackColor, VT_UI4>(u"BackColor", d::kBackColor),
      pc::DispProperty<&I::get_BackStyle, &I::put_BackStyle, VT_I4>(u"BackStyle", d::kBackStyle),
      pc::DispProperty<&I::get_BorderColor, &I::put_BorderColor, VT_UI4>(u"BorderColor",
                                                                         d::kBorderColor),
      pc::DispProperty<&I::get_BorderStyle, &I::put_BorderStyle, VT_I4>(u"BorderStyle",
                                                                        d::kBorderStyle),
      pc::DispProperty<&I::get_BorderWidth, &I::put_BorderWidth, VT_I4>(u"BorderWidth",
                                                                        d::kBorderWidth),
      pc::DispProperty<&I::get_ForeColor, &I::put_ForeColor, VT_UI4>(u"ForeColor", d::kForeColor),
      pc::DispProperty<&I::get_Enabled, &I::put_Enabled, VT_BOOL>(u"Enabled", d::kEnabled),
      pc::DispGet<&I::get_Window, pc::Retval(VT_I8)>(u"Window", d::kWindow),
      pc::DispProperty<&I::get_Caption, &I::put_Caption, VT_BSTR>(u"Caption", d::kCaption),
      pc::DispProperty<&I::get_BorderVisible, &I::put_BorderVisible, VT_BOOL>(u"BorderVisible",
                                                                              d::kBorderVisible),
      pc::DispProperty<&I::get_Appearance, &I::put_Appearance, VT_I2>(u"Appearance",
                                                                      d::kAppearance),
      pc::DispProperty<&I::get_TabStop, &I::put_TabStop, VT_BOOL>(u"TabStop", d::kTabStop),
      pc::DispGet<&I::get_Picture, pc::Retval(VT_DISPATCH)>(u"Picture", d::kPicture),
      pc::DispGet<&I::get_Label, pc::Retval(VT_DISPATCH)>(u"Label", d::kLabel),
      pc::DispGet<&I::get_Misc, pc::Retval(VT_DISPATCH)>(u"Misc", d::kMisc),
      pc::DispGet<&I::get_Page, pc::Retval(VT_DISPATCH)>(u"Page", d::kPage),
      pc::DispGet<&I::get_TextDefaults, pc::Retval(VT_DISPATCH)>(u"TextDefaults", d::kTextDefaults),
      pc::DispGet<&I::get_Variables, pc::Retval(VT_DISPATCH)>(u"Variables", d::kVariables),
      pc::DispMethod<&I::CreateElement, pc::In(VT_I4), pc::In(VT_BSTR), pc::Retval(VT_DISPATCH)>(
          u"CreateElement", d::kCreateElement),
      pc::DispMethod<&I::RemoveElement, pc::In(VT_VARIANT)>(u"RemoveElement", d::kRemoveElement),
      pc::DispMethod<&I::ReorderElement, pc::In(VT_VARIANT), pc::In(VT_I4)>(u"ReorderElement",
                                                                            d::kReorderElement),
      pc::DispGet<&I::get_Edit, pc::Retval(VT_DISPATCH)>(u"Edit", d::kEdit),
      pc::DispGet<&I::get_ElementCount, pc::Retval(VT_I4)>(u"ElementCount", d::kElementCount),
      pc::DispGet<&I::get__NewEnum, pc::Retval(VT_UNKNOWN)>(u"_NewEnum", d::kNewEnum),
      pc::DispMethod<&I::Clear, pc::In(VT_BOOL)>(u"Clear", d::kClear),
      pc::DispGet<&I::get_ObjectParams, pc::Retval(VT_BSTR)>(u"ObjectParams", d::kObjectParams),
      pc::DispMethod<&I::Print, pc::In(VT_BOOL), pc::In(VT_I4)>(u"Print", d::kPrint),
      pc::DispMethod<&I::PrintTo, pc::In(VT_BSTR), pc::In(VT_I4)>(u"PrintTo", d::kPrintTo),
      pc::DispMethod<&I::ShowProperties>(u"ShowProperties", d::kShowProperties),
      pc::DispProperty<&I::get_TextCommands, &I::put_TextCommands, VT_BSTR>(u"TextCommands",
                                                                            d::kTextCommands),
      pc::DispProperty<&I::get_Src, &I::put_Src, VT_BSTR>(u"Src", d::kSrc),
      pc::DispMethod<&I::PostData>(u"PostData", d::kPostData),
      pc::DispProperty<&I::get_Dst, &I::put_Dst, VT_BSTR>(u"Dst", d::kDst),
      pc::DispMethod<&I::MergeSrc, pc::In(VT_BSTR), pc::Optional()>(u"MergeSrc", d::kMergeSrc),
      pc::DispProperty<&I::get_PostParams, &I::put_PostParams, VT_BSTR>(u"PostParams",
                                                                        d::kPostParams),
      pc::DispProperty<&I::get_PostVerb, &I::put_PostVerb, VT_BSTR>(u"PostVerb", d::kPostVerb),
      pc::DispProperty<&I::get_DisableConnectivity, &I::put_DisableConnectivity, VT_BOOL>(
          u"DisableConnectivity", d::kDisableConnectivity),
      pc::DispMethod<&I::Reload, pc::In(VT_BOOL)>(u"Reload", d::kReload),
      pc::DispProperty<&I::get_ShowNavCursor, &I::put_ShowNavCursor, VT_BOOL>(u"ShowNavCursor",
                                                                              d::kShowNavCursor),
      pc::DispGet<&I::get_PostResult, pc::Optional(), pc::Retval(VT_I4)>(u"PostResult",
                                                                         d::kPostResult),
      pc::DispGet<&I::get_ObjectState, pc::Retval(VT_I4)>(u"ObjectState", d::kObjectState),
      pc::DispMethod<&I::Element, pc::In(VT_VARIANT), pc::Retval(VT_DISPATCH)>(u"Element",
                                                                               d::kElement));
}();
// Pindrel names this table as a template argument of its DispatchImpl base. That needs a constant
// object that is the same in each translation unit, which inline constexpr gives.
inline constexpr platform::com::MemberTable kPindrelTable{IPindrel::kIid, kPindrelEntries};
// Turns a problem the table finds in itself into a build error, instead of a late-bound call that
// fails at run time.
static_assert(kPindrelTable.Problem() == nullptr);

}  // namespace label_control

// ---------------------------------------------------------------------------------------------
// Settings objects. Each interface ends with ShowProperties (320) and Pindrel (106).

namespace settings_dispid {
// Shared by the five settings interfaces, so the ids in the namespaces below must not use 320 or
// 106. The control itself also has ShowProperties at 320.
inline constexpr DISPID kShowProperties = 320;
inline constexpr DISPID kPindrel = 106;
}  // namespace settings_dispid

// Dispids of the settings objects' own members.
namespace layout_dispid {
// These ids differ from the control's stock ids for like-named properties: BackColor is 117 here
// and -501 on the control. A dispid is meaningful only together with the object it is used on.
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
// Small numbers recur between the settings objects: 1 is Units here, LabelSpacingHorz on the page,
// Alignment in the text defaults and ShowElementProperties in the edit object. That is no clash,
// because each interface has its own table.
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
// Width, Height and the four margins have the same numbers, 118 to 123, as in layout_dispid, so
// late-bound code can treat label and page alike for these six properties.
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
// The ids run from 1 to 15 without a gap, so the next free one is 16.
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
  // This base has no kIid, so it cannot be asked for through QueryInterface; it exists to give the
  // settings interfaces the same first two slots after those of IDispatch. Adding a method here
  // would shift the vtable of all five at once.
  virtual HRESULT ShowProperties() = 0;
  // The way back from a settings object to its control. The pointer comes with a reference of its
  // own, which the caller releases.
  virtual HRESULT get_Pindrel(IDispatch** out) = 0;

 protected:
  ~IPindrelSettings() = default;
};

// The label's size, margins, background and border. Base names IDispatch because IPindrelSettings,
// which lies between them, has no IID to answer for.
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
  // Colours are LONG here but OLE_COLOR on IPindrel. The bits are the same, but a system colour
  // shows up negative: 0x80000005 reads as -2147483643, so a test for a value below zero does not
  // mean an invalid colour.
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
  // There is no setter and the table row is a DispGet, so callers can read the value but not reset
  // it.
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

// Has like-named size and margin properties as IPindrelLayout, but in another slot order: margins
// come first here, width and height come first there. A pointer to one must therefore not be cast
// to the other; only late-bound use is interchangeable.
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
  // As with BSTR results in general, the caller frees the string. In the setter below, a null BSTR
  // means an empty string by COM's convention, so it has to be handled as such and not
  // dereferenced.
  virtual HRESULT get_FontFace(BSTR* out) = 0;
  virtual HRESULT put_FontFace(BSTR value) = 0;
  virtual HRESULT get_FontSize(LONG* out) = 0;
  virtual HRESULT put_FontSize(LONG value) = 0;
  virtual HRESULT get_Bold(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Bold(VARIANT_BOOL value) = 0;
  // The table publishes this exact spelling, and late-bound callers look the member up by it, so a
  // changed name in the table would break their scripts.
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

// Editing state and commands, as opposed to the label's stored look. Methods that act and
// properties that hold state share one vtable, so the rule against reordering covers both.
struct IPindrelEdit : IPindrelSettings {
  // {3F3AF292-CBB6-49E2-ADCC-4638CB3F71CC}
  static constexpr IID kIid{
      0x3F3AF292, 0xCBB6, 0x49E2, {0xAD, 0xCC, 0x46, 0x38, 0xCB, 0x3F, 0x71, 0xCC}};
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
  // The caller initialises the VARIANT before the call and clears it afterwards, since it may hold
  // a string or an object reference. The setter's VARIANT remains the caller's.
  virtual HRESULT get_SelectedElement(VARIANT* out) = 0;
  virtual HRESULT put_SelectedElement(VARIANT value) = 0;
  virtual HRESULT get_ProtectLockedElements(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_ProtectLockedElements(VARIANT_BOOL value) = 0;
  virtual HRESULT get_AddElementsForbidden(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_AddElementsForbidden(VARIANT_BOOL value) = 0;
  // There are two results: the HRESULT tells whether the call itself worked, and the flag carries
  // the command's own answer. A vtable caller has to look at both.
  virtual HRESULT CopyTextCmd(VARIANT_BOOL* result) = 0;
  virtual HRESULT PasteTextCmd(VARIANT_BOOL* result) = 0;
  // Takes the same type and name as IPindrel::CreateElement but has no output, so a caller gets no
  // element back from this call. InteractiveCancel is its counterpart.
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
  namespace pc = platform::com;
  namespace d = settings_dispid;
  return pc::MemberRows(
      pc::DispMethod<&I::ShowProperties>(u"ShowProperties", d::kShowProperties),
      pc::DispGet<&I::get_Pindrel, pc::Retval(VT_DISPATCH)>(u"Pindrel", d::kPindrel));
}

inline constexpr auto kPindrelLayoutEntries = [] {
  namespace pc = platform::com;
  namespace d = layout_dispid;
  using I = IPindrelLayout;
  return pc::MemberRows(
      pc::DispProperty<&I::get_Width, &I::put_Width, VT_I4>(u"Width", d::kWidth),
      pc::DispProperty<&I::get_Height, &I::put_Height, VT_I4>(u"Height", d::kHeight),
      pc::DispProperty<&I::get_LeftMargin, &I::put_LeftMargin, VT_I4>(u"LeftMargin",
                                                                      d::kLeftMargin),
      pc::DispProperty<&I::get_TopMargin, &I::put_TopMargin, VT_I4>(u"TopMargin", d::kTopMargin),
      pc::DispProperty<&I::get_RightMargin, &I::put_RightMargin, VT_I4>(u"RightMargin",
                                                                        d::kRightMargin),
      pc::DispProperty<&I::get_BottomMargin, &I::put_BottomMargin, VT_I4>(u"BottomMargin",
                                                                          d::kBottomMargin),
      pc::DispProperty<&I::get_BackStyle, &I::put_BackStyle, VT_I4>(u"BackStyle", d::kBackStyle),
      pc::DispProperty<&I::get_BackColor, &I::put_BackColor, VT_I4>(u"BackColor", d::kBackColor),
      pc::DispProperty<&I::get_BorderStyle, &I::put_BorderStyle, VT_I4>(u"BorderStyle",
                                                                        d::kBorderStyle),
      pc::DispProperty<&I::get_BorderColor, &I::put_BorderColor, VT_I4>(u"BorderColor",
                                                                        d::kBorderColor),
      pc::DispProperty<&I::get_BorderWidth, &I::put_BorderWidth, VT_I4>(u"BorderWidth",
                                                                        d::kBorderWidth),
      pc::DispProperty<&I::get_ForeColor, &I::put_ForeColor, VT_I4>(u"ForeColor", d::kForeColor),
      SettingsCommonRows<IPindrelLayout>());
}();
// Joins the rows to the IID of the interface they describe. The two have to be changed together
// when a table is copied for a new interface, because the IID is not derived from the member
// pointers.
inline constexpr platform::com::MemberTable kPindrelLayoutTable{IPindrelLayout::kIid,
                                                                kPindrelLayoutEntries};
// The check stands next to its table, so a failed build points at the interface whose rows are
// wrong.
static_assert(kPindrelLayoutTable.Problem() == nullptr);

inline constexpr auto kPindrelMiscEntries = [] {
  namespace pc = platform::com;
  namespace d = misc_dispid;
  using I = IPindrelMisc;
  // The VT_BOOL and VT_I4 arguments mirror the VARIANT_BOOL and LONG parameters in IPindrelMisc.
  // If a member changes its type, the row has to change with it.
  return pc::MemberRows(
      pc::DispProperty<&I::get_Units, &I::put_Units, VT_I4>(u"Units", d::kUnits),
      pc::DispProperty<&I::get_SaveFormat, &I::put_SaveFormat, VT_I4>(u"SaveFormat",
                                                                      d::kSaveFormat),
      pc::DispGet<&I::get_LastLoadError, pc::Retval(VT_I4)>(u"LastLoadError", d::kLastLoadError),
      pc::DispProperty<&I::get_PrintTimeout, &I::put_PrintTimeout, VT_I4>(u"PrintTimeout",
                                                                          d::kPrintTimeout),
      pc::DispProperty<&I::get_FailPrintOnTimeout, &I::put_FailPrintOnTimeout, VT_BOOL>(
          u"FailPrintOnTimeout", d::kFailPrintOnTimeout),
      pc::DispProperty<&I::get_LabelFlags, &I::put_LabelFlags, VT_I4>(u"LabelFlags",
                                                                      d::kLabelFlags),
      pc::DispProperty<&I::get_HideNonPrintable, &I::put_HideNonPrintable, VT_BOOL>(
          u"HideNonPrintable", d::kHideNonPrintable),
      SettingsCommonRows<IPindrelMisc>());
}();
inline constexpr platform::com::MemberTable kPindrelMiscTable{IPindrelMisc::kIid,
                                                              kPindrelMiscEntries};
static_assert(kPindrelMiscTable.Problem() == nullptr);

inline constexpr auto kPindrelPageEntries = [] {
  namespace pc = platform::com;
  namespace d = page_dispid;
  using I = IPindrelPage;
  // A row finds its method through the member pointers and its number through the dispid argument,
  // so its place in the list selects neither. It is the order of the methods in IPindrelPage that
  // must stay fixed.
  return pc::MemberRows(
      pc::DispProperty<&I::get_LeftMargin, &I::put_LeftMargin, VT_I4>(u"LeftMargin",
                                                                      d::kLeftMargin),
      pc::DispProperty<&I::get_TopMargin, &I::put_TopMargin, VT_I4>(u"TopMargin", d::kTopMargin),
      pc::DispProperty<&I::get_RightMargin, &I::put_RightMargin, VT_I4>(u"RightMargin",
                                                                        d::kRightMargin),
      pc::DispProperty<&I::get_BottomMargin, &I::put_BottomMargin, VT_I4>(u"BottomMargin",
                                                                          d::kBottomMargin),
      pc::DispProperty<&I::get_Width, &I::put_Width, VT_I4>(u"Width", d::kWidth),
      pc::DispProperty<&I::get_Height, &I::put_Height, VT_I4>(u"Height", d::kHeight),
      pc::DispProperty<&I::get_LabelSpacingHorz, &I::put_LabelSpacingHorz, VT_I4>(
          u"LabelSpacingHorz", d::kLabelSpacingHorz),
      pc::DispProperty<&I::get_LabelSpacingVert, &I::put_LabelSpacingVert, VT_I4>(
          u"LabelSpacingVert", d::kLabelSpacingVert),
      SettingsCommonRows<IPindrelPage>());
}();
inline constexpr platform::com::MemberTable kPindrelPageTable{IPindrelPage::kIid,
                                                              kPindrelPageEntries};
static_assert(kPindrelPageTable.Problem() == nullptr);

inline constexpr auto kPindrelTextDefaultsEntries = [] {
  namespace pc = platform::com;
  namespace d = text_defaults_dispid;
  using I = IPindrelTextDefaults;
  // d means text_defaults_dispid inside this lambda. A row copied from another table would take
  // its number from here, or fail to compile if the name does not exist in this namespace.
  return pc::MemberRows(
      pc::DispProperty<&I::get_FontFace, &I::put_FontFace, VT_BSTR>(u"FontFace", d::kFontFace),
      pc::DispProperty<&I::get_FontSize, &I::put_FontSize, VT_I4>(u"FontSize", d::kFontSize),
      pc::DispProperty<&I::get_Bold, &I::put_Bold, VT_BOOL>(u"Bold", d::kBold),
      pc::DispProperty<&I::get_Itallic, &I::put_Itallic, VT_BOOL>(u"Itallic", d::kItallic),
      pc::DispProperty<&I::get_Underline, &I::put_Underline, VT_BOOL>(u"Underline", d::kUnderline),
      pc::DispProperty<&I::get_Charset, &I::put_Charset, VT_I4>(u"Charset", d::kCharset),
      pc::DispProperty<&I::get_Alignment, &I::put_Alignment, VT_I4>(u"Alignment", d::kAlignment),
      pc::DispProperty<&I::get_Orientation, &I::put_Orientation, VT_I4>(u"Orientation",
                                                                        d::kOrientation),
      pc::DispProperty<&I::get_Transparent, &I::put_Transparent, VT_BOOL>(u"Transparent",
                                                                          d::kTransparent),
      pc::DispProperty<&I::get_CodePage, &I::put_CodePage, VT_I4>(u"CodePage", d::kCodePage),
      SettingsCommonRows<IPindrelTextDefaults>());
}();
inline constexpr platform::com::MemberTable kPindrelTextDefaultsTable{IPindrelTextDefaults::kIid,
                                                                      kPindrelTextDefaultsEntries};
static_assert(kPindrelTextDefaultsTable.Problem() == nullptr);

inline constexpr auto kPindrelEditEntries = [] {
  namespace pc = platform::com;
  namespace d = edit_dispid;
  using I = IPindrelEdit;
  // Retval marks the trailing output that a late-bound caller receives as the value of the call: a
  // script reads CopyTextCmd as a function that returns a Boolean, while C++ passes the address of
  // a VARIANT_BOOL. InteractiveNew has In parameters alone and so gives a script no value.
  return pc::MemberRows(
      pc::DispMethod<&I::ShowElementProperties, pc::In(VT_VARIANT)>(u"ShowElementProperties",
                                                                    d::kShowElementProperties),
      pc::DispProperty<&I::get_EditMode, &I::put_EditMode, VT_BOOL>(u"EditMode", d::kEditMode),
      pc::DispProperty<&I::get_Zoom, &I::put_Zoom, VT_I4>(u"Zoom", d::kZoom),
      pc::DispProperty<&I::get_XTranslation, &I::put_XTranslation, VT_I4>(u"XTranslation",
                                                                          d::kXTranslation),
      pc::DispProperty<&I::get_YTranslation, &I::put_YTranslation, VT_I4>(u"YTranslation",
                                                                          d::kYTranslation),
      pc::DispProperty<&I::get_ShowRulers, &I::put_ShowRulers, VT_BOOL>(u"ShowRulers",
                                                                        d::kShowRulers),
      pc::DispProperty<&I::get_ShowScrollBars, &I::put_ShowScrollBars, VT_BOOL>(u"ShowScrollBars",
                                                                                d::kShowScrollBars),
      pc::DispProperty<&I::get_SelectedElement, &I::put_SelectedElement, VT_VARIANT>(
          u"SelectedElement", d::kSelectedElement),
      pc::DispProperty<&I::get_ProtectLockedElements, &I::put_ProtectLockedElements, VT_BOOL>(
          u"ProtectLockedElements", d::kProtectLockedElements),
      pc::DispProperty<&I::get_AddElementsForbidden, &I::put_AddElementsForbidden, VT_BOOL>(
          u"AddElementsForbidden", d::kAddElementsForbidden),
      pc::DispMethod<&I::CopyTextCmd, pc::Retval(VT_BOOL)>(u"CopyTextCmd", d::kCopyTextCmd),
      pc::DispMethod<&I::PasteTextCmd, pc::Retval(VT_BOOL)>(u"PasteTextCmd", d::kPasteTextCmd),
      pc::DispMethod<&I::InteractiveNew, pc::In(VT_I4), pc::In(VT_BSTR)>(u"InteractiveNew",
                                                                         d::kInteractiveNew),
      pc::DispMethod<&I::InteractiveCancel>(u"InteractiveCancel", d::kInteractiveCancel),
      pc::DispMethod<&I::ShowHelp, pc::In(VT_BSTR)>(u"ShowHelp", d::kShowHelp),
      SettingsCommonRows<IPindrelEdit>());
}();
// Building the table as a constant also removes start-up order problems: it is complete before
// code in another translation unit can use it.
inline constexpr platform::com::MemberTable kPindrelEditTable{IPindrelEdit::kIid,
                                                              kPindrelEditEntries};
static_assert(kPindrelEditTable.Problem() == nullptr);

}  // namespace label_control
