#pragma once
// The container-side interfaces of a control that runs in a window of its own: in-place
// activation, keyboard translation, the window handle, mnemonics and ambient changes, the view
// status, and the sink the control tells about view changes.
#include "label_control/pindrel_interfaces.h"
#include "platform/ui/view_window.h"

// The container's view sink: the control tells it when its picture changed.
struct IAdviseSink : IUnknown {
  static constexpr IID kIid{0x0000010F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  virtual void OnDataChange(void* format, void* medium) = 0;
  virtual void OnViewChange(DWORD aspect, LONG index) = 0;
  virtual void OnRename(IUnknown* moniker) = 0;
  virtual void OnSave() = 0;
  virtual void OnClose() = 0;

 protected:
  ~IAdviseSink() = default;
};

struct IOleWindow : IUnknown {
  static constexpr IID kIid{0x00000114, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  virtual HRESULT GetWindow(HWND* window) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL enterMode) = 0;

 protected:
  ~IOleWindow() = default;
};

struct IOleInPlaceObject : IOleWindow {
  static constexpr IID kIid{0x00000113, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IOleWindow;
  virtual HRESULT InPlaceDeactivate() = 0;
  virtual HRESULT UIDeactivate() = 0;
  // Where the control's window goes in its parent, and the part of it that shows.
  virtual HRESULT SetObjectRects(const RECT* position, const RECT* clip) = 0;
  virtual HRESULT ReactivateAndUndo() = 0;

 protected:
  ~IOleInPlaceObject() = default;
};

struct IOleInPlaceActiveObject : IOleWindow {
  static constexpr IID kIid{0x00000117, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IOleWindow;
  // S_OK when the control took the key message as one of its accelerators, S_FALSE otherwise.
  virtual HRESULT TranslateAccelerator(MSG* msg) = 0;
  virtual HRESULT OnFrameWindowActivate(BOOL activate) = 0;
  virtual HRESULT OnDocWindowActivate(BOOL activate) = 0;
  virtual HRESULT ResizeBorder(const RECT* border, IUnknown* frame, BOOL frameWindow) = 0;
  virtual HRESULT EnableModeless(BOOL enable) = 0;

 protected:
  ~IOleInPlaceActiveObject() = default;
};

struct CONTROLINFO {
  ULONG cb = sizeof(CONTROLINFO);
  void* hAccel = nullptr;
  USHORT cAccel = 0;
  DWORD dwFlags = 0;
};

struct IOleControl : IUnknown {
  static constexpr IID kIid{0xB196B288, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT GetControlInfo(CONTROLINFO* info) = 0;
  virtual HRESULT OnMnemonic(MSG* msg) = 0;
  virtual HRESULT OnAmbientPropertyChange(DISPID dispid) = 0;
  virtual HRESULT FreezeEvents(BOOL freeze) = 0;

 protected:
  ~IOleControl() = default;
};

constexpr DWORD VIEWSTATUS_OPAQUE = 1;
constexpr DWORD VIEWSTATUS_SOLIDBKGND = 2;
constexpr DWORD HITRESULT_OUTSIDE = 0;
constexpr DWORD HITRESULT_HIT = 3;

struct IViewObjectEx : IViewObject2 {
  static constexpr IID kIid{0x3AF24292, 0x0C96, 0x11CE, {0xA0, 0xCF, 0x00, 0xAA, 0x00, 0x60, 0x0A, 0xB8}};
  using Base = IViewObject2;
  virtual HRESULT GetRect(DWORD aspect, RECTL* rect) = 0;
  virtual HRESULT GetViewStatus(DWORD* status) = 0;
  virtual HRESULT QueryHitPoint(DWORD aspect, const RECT* bounds, POINT location, LONG closeHint,
                                DWORD* hitResult) = 0;
  virtual HRESULT QueryHitRect(DWORD aspect, const RECT* bounds, const RECT* location,
                               LONG closeHint, DWORD* hitResult) = 0;
  virtual HRESULT GetNaturalExtent(DWORD aspect, LONG index, void* targetDevice, HDC targetInfo,
                                   void* extentInfo, SIZEL* size) = 0;

 protected:
  ~IViewObjectEx() = default;
};

constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064L);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003L);
constexpr HRESULT OLE_E_NOCONNECTION = static_cast<HRESULT>(0x80040004L);

// Data transfer: the control offers no data formats; containers use it for data-change advice.
struct IDataObject : IUnknown {
  static constexpr IID kIid{0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, IUnknown** formats) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(IUnknown** advise) = 0;

 protected:
  ~IDataObject() = default;
};

// What a container hands over in one call at activation, and what the control gives back.
struct QACONTAINER {
  ULONG cbSize = sizeof(QACONTAINER);
  IOleClientSite* pClientSite = nullptr;
  IAdviseSink* pAdviseSink = nullptr;
  IPropertyNotifySink* pPropertyNotifySink = nullptr;
  IUnknown* pUnkEventSink = nullptr;
  DWORD dwAmbientFlags = 0;
  OLE_COLOR colorFore = 0;
  OLE_COLOR colorBack = 0;
  IUnknown* pFont = nullptr;
  IUnknown* pUndoMgr = nullptr;
  DWORD dwAppearance = 0;
  LONG lcid = 0;
  void* hpal = nullptr;
  IUnknown* pBindHost = nullptr;
  IUnknown* pOleControlSite = nullptr;
  IUnknown* pServiceProvider = nullptr;
};

struct QACONTROL {
  ULONG cbSize = sizeof(QACONTROL);
  DWORD dwMiscStatus = 0;
  DWORD dwViewStatus = 0;
  DWORD dwEventCookie = 0;
  DWORD dwPropNotifyCookie = 0;
  DWORD dwPointerActivationPolicy = 0;
};

struct IQuickActivate : IUnknown {
  static constexpr IID kIid{0xCF51ED10, 0x62FE, 0x11CF, {0xBF, 0x86, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0x36}};
  using Base = IUnknown;
  virtual HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control) = 0;
  virtual HRESULT SetContentExtent(SIZEL* size) = 0;
  virtual HRESULT GetContentExtent(SIZEL* size) = 0;

 protected:
  ~IQuickActivate() = default;
};
