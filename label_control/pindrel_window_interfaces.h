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
