#pragma once
// EventHelper: the sink on the label control's events. It turns them into status texts,
// progress texts, log lines and state changes of the frame it serves.
#include <string>

#include "platform/com/unknown.h"
#include "platform/dispatch/dispatch_driver.h"

namespace browser {

// What the sink needs of the main frame.
class EventFrame {
 public:
  virtual void SetStatusText(const std::string& text) = 0;
  // The download progress window's text (null text: cleared), when the window exists.
  virtual void SetProgressText(const char* text) = 0;
  virtual void Log(const std::string& text) = 0;
  virtual bool GetControl(platform::com::DispatchDriver& control) = 0;
  virtual void EnableCommand(UINT id, bool enable) = 0;
  virtual void CheckCommand(UINT id, bool check) = 0;
  virtual void UpdateUIState() = 0;
  virtual void ClearLabelPath() = 0;
  virtual void SetEditFlag(bool modified) = 0;
  // The label's load ended: failed or not (the title says when the label was not loaded).
  virtual void SetLoadFailed(bool failed) = 0;
  virtual void Beep() = 0;
  virtual void CloseDownloadProgress() = 0;
  virtual bool PromptSaveLabel() = 0;
  // A link: history push, download progress, Src = href, Back and Forward, label path emptied.
  virtual void FollowLink(BSTR href) = 0;
  virtual void AddFailedUpload(const std::string& line) = 0;
  virtual void StartUploadTimer() = 0;

 protected:
  ~EventFrame() = default;
};

inline constexpr IID kIidEventHelper{0x1A573515, 0x79EB, 0x4E67, {0x94, 0x9D, 0x92, 0x2C, 0xC3, 0x75, 0x31, 0x8D}};
inline constexpr CLSID kClsidEventHelper{0x67501D50, 0x702C, 0x4596, {0xBF, 0x2B, 0x9D, 0xC0, 0xB9, 0x7F, 0x66, 0x88}};
inline constexpr DWORD kNotConnected = 0xFEFEFEFE;

struct ISupportErrorInfo : IUnknown {
  static constexpr IID kIid{0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
  using Base = IUnknown;
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// The sink. It holds a module lock while it lives.
class EventHelper final : public IDispatch, public ISupportErrorInfo {
 public:
  // A new object with one reference.
  static EventHelper* Create();

  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetTypeInfoCount(UINT* count) override;
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** out) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  // Looks the event's dispid up, converts its arguments and calls the handler; unknown ids
  // are ignored with S_OK.
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

  void SetFrame(EventFrame* frame) { frame_ = frame; }
  EventFrame* Frame() const { return frame_; }
  DWORD Cookie() const { return cookie_; }
  void SetCookie(DWORD cookie) { cookie_ = cookie; }

  // The handlers.
  HRESULT OnElementCreated(LONG index);
  HRESULT OnPrintCompleted();
  HRESULT OnLabelPrinted(LONG number);
  HRESULT OnElementChanged(LONG index);
  HRESULT OnElementDeleted(LONG index);
  HRESULT OnModeChanged();
  HRESULT OnPrintStarted();
  HRESULT OnDownloadCompleted(LONG element, bool success);
  HRESULT OnPostCompleted(LONG element, bool success);
  HRESULT OnObjectState(LONG state);
  HRESULT OnDataDone(bool success);
  HRESULT OnDebugEvent(BSTR info);
  HRESULT OnPrintTimeout(LONG label);
  HRESULT OnElementClicked(LONG element, BSTR href);
  HRESULT OnElementSelected(LONG element);

 private:
  EventHelper();
  ~EventHelper();
  void StatusAndLog(const std::string& text);

  std::atomic<ULONG> refs_{1};
  EventFrame* frame_ = nullptr;
  DWORD cookie_ = kNotConnected;
  // What failed ("Label not loaded", "Element 2 download failed", ...) while the control's
  // reason, its next debug text, is still to come; empty otherwise.
  std::string pendingFailure_;
};

}  // namespace browser
