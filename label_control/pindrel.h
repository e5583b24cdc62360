#pragma once
// Pindrel: the label control. One object owns one label document (its settings, its element
// list and format locale), the six sub-objects that show the settings (Label, Misc, Page,
// TextDefaults, Variables, Edit), the event connection point, its label transfers
// (ControlTransfers) and the security level. It is the LabelHost of its document, its elements
// and its sub-objects.
//
// On final release it detaches its sub-objects (layout, misc, page, text defaults, data
// source, edit) and then every element, so references a host still holds stay alive but know
// the control is gone.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "label_control/control_events.h"
#include "label_control/control_transfers.h"
#include "label_control/label_security.h"
#include "label_control/pindrel_interfaces.h"
#include "label_control/pindrel_window_interfaces.h"
#include "label_control/label_transfer.h"
#include "label_document/label_document.h"
#include "platform/dispatch/connection_point.h"
#include "platform/dispatch/dispatch_impl.h"
#include "platform/com/error_info.h"

namespace label_control {

class EditView;

class Pindrel final
    : public platform::com::ComObject<
          platform::com::DispatchImpl<IPindrel, kPindrelTable>, IViewObjectEx, IOleInPlaceObject,
          IOleInPlaceActiveObject, IOleControl, IOleObject,
          IPersistStreamInit, IPersistPropertyBag, ISupportErrorInfo,
          platform::com::ConnectionPointContainerImpl, ISpecifyPropertyPages,
          IQuickActivate, IPersistStorage, IDataObject,
          platform::com::ProvideClassInfo2Impl<_IPindrelEvents::kIid>, IObjectSafety,
          LabelSecurityImpl>,
      public label_document::LabelHost {
 public:
  // The sub-object slots, in the order final release detaches them.
  enum SubObject { kLayout, kMisc, kPage, kTextDefaults, kVariables, kEdit, kSubObjectCount };

  static constexpr unsigned kErrorNotInteractive = 10022;
  static constexpr unsigned kErrorInvalidElementType = 10023;
  static constexpr unsigned kErrorLocked = 10008;
  // The system colours the stock colours start with (the standard scheme's application
  // workspace and window text).
  static constexpr COLORREF kAppWorkspaceColor = 0xABABAB;
  static constexpr COLORREF kWindowTextColor = 0x000000;
  // The extent a new control has, in HIMETRIC.
  static constexpr LONG kDefaultExtentX = 12000;
  static constexpr LONG kDefaultExtentY = 6000;
  // The ruler thickness in device pixels.
  static constexpr int kRulerWidth = 20;

  Pindrel();
  ~Pindrel() override;
  // Creates the data source; its result.
  HRESULT FinalConstruct();

  // ---- IDispatch: the control's own interface resolves names and calls members only while
  // the type library is registered (once found, that stays known for the process).
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                        DISPID* ids) override;
  HRESULT Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;

  // ---- IPindrel
  HRESULT put_AutoSize(VARIANT_BOOL value) override;
  HRESULT get_AutoSize(VARIANT_BOOL* out) override;
  HRESULT put_BackColor(OLE_COLOR value) override;
  HRESULT get_BackColor(OLE_COLOR* out) override;
  HRESULT put_BackStyle(LONG value) override;
  HRESULT get_BackStyle(LONG* out) override;
  HRESULT put_BorderColor(OLE_COLOR value) override;
  HRESULT get_BorderColor(OLE_COLOR* out) override;
  HRESULT put_BorderStyle(LONG value) override;
  HRESULT get_BorderStyle(LONG* out) override;
  HRESULT put_BorderWidth(LONG value) override;
  HRESULT get_BorderWidth(LONG* out) override;
  HRESULT put_ForeColor(OLE_COLOR value) override;
  HRESULT get_ForeColor(OLE_COLOR* out) override;
  HRESULT put_Enabled(VARIANT_BOOL value) override;
  HRESULT get_Enabled(VARIANT_BOOL* out) override;
  HRESULT get_Window(OLE_HANDLE* out) override;
  HRESULT put_Caption(BSTR value) override;
  HRESULT get_Caption(BSTR* out) override;
  HRESULT put_BorderVisible(VARIANT_BOOL value) override;
  HRESULT get_BorderVisible(VARIANT_BOOL* out) override;
  HRESULT put_Appearance(SHORT value) override;
  HRESULT get_Appearance(SHORT* out) override;
  HRESULT put_TabStop(VARIANT_BOOL value) override;
  HRESULT get_TabStop(VARIANT_BOOL* out) override;
  HRESULT get_Picture(IDispatch** out) override;
  HRESULT get_Label(IDispatch** out) override { return GetSubObject(kLayout, out); }
  HRESULT get_Misc(IDispatch** out) override { return GetSubObject(kMisc, out); }
  HRESULT get_Page(IDispatch** out) override { return GetSubObject(kPage, out); }
  HRESULT get_TextDefaults(IDispatch** out) override { return GetSubObject(kTextDefaults, out); }
  HRESULT get_Variables(IDispatch** out) override { return GetSubObject(kVariables, out); }
  HRESULT get_Edit(IDispatch** out) override { return GetSubObject(kEdit, out); }
  HRESULT CreateElement(LONG type, BSTR name, IDispatch** out) override;
  HRESULT RemoveElement(VARIANT index) override;
  HRESULT ReorderElement(VARIANT index, LONG pos) override;
  HRESULT get_ElementCount(LONG* out) override;
  HRESULT get__NewEnum(IUnknown** out) override;
  HRESULT Clear(VARIANT_BOOL full) override;
  HRESULT get_ObjectParams(BSTR* out) override;
  HRESULT Print(VARIANT_BOOL useDefault, LONG number) override;
  HRESULT PrintTo(BSTR printer, LONG number) override;
  HRESULT ShowProperties() override;
  HRESULT get_TextCommands(BSTR* out) override;
  HRESULT put_TextCommands(BSTR value) override;
  HRESULT get_Src(BSTR* out) override;
  HRESULT put_Src(BSTR value) override;
  HRESULT PostData() override;
  HRESULT get_Dst(BSTR* out) override;
  HRESULT put_Dst(BSTR value) override;
  HRESULT MergeSrc(BSTR url, VARIANT how) override;
  HRESULT get_PostParams(BSTR* out) override;
  HRESULT put_PostParams(BSTR value) override;
  HRESULT get_PostVerb(BSTR* out) override;
  HRESULT put_PostVerb(BSTR value) override;
  HRESULT get_DisableConnectivity(VARIANT_BOOL* out) override;
  HRESULT put_DisableConnectivity(VARIANT_BOOL value) override;
  HRESULT Reload(VARIANT_BOOL items) override;
  HRESULT get_ShowNavCursor(VARIANT_BOOL* out) override;
  HRESULT put_ShowNavCursor(VARIANT_BOOL value) override;
  HRESULT get_PostResult(VARIANT all, LONG* out) override;
  HRESULT get_ObjectState(LONG* out) override;
  HRESULT Element(VARIANT index, IDispatch** out) override;

  // ---- IViewObject2
  HRESULT Draw(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice, HDC targetInfo,
               HDC hdcDraw, const RECTL* bounds, const RECTL* wBounds, ViewContinueCallback cont,
               UINT_PTR contArg) override;
  HRESULT GetColorSet(DWORD aspect, LONG index, void* aspectInfo, void* targetDevice,
                      HDC targetInfo, void** colorSet) override;
  HRESULT Freeze(DWORD aspect, LONG index, void* aspectInfo, DWORD* freeze) override;
  HRESULT Unfreeze(DWORD freeze) override;
  HRESULT SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  HRESULT GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  HRESULT GetExtent(DWORD aspect, LONG index, void* targetDevice, SIZEL* size) override;

  // ---- IViewObjectEx, IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject, IOleControl
  // (the window side: pindrel_window.cpp)
  HRESULT GetRect(DWORD aspect, RECTL* rect) override;
  HRESULT GetViewStatus(DWORD* status) override;
  HRESULT QueryHitPoint(DWORD aspect, const RECT* bounds, POINT location, LONG closeHint,
                        DWORD* hitResult) override;
  HRESULT QueryHitRect(DWORD aspect, const RECT* bounds, const RECT* location, LONG closeHint,
                       DWORD* hitResult) override;
  HRESULT GetNaturalExtent(DWORD aspect, LONG index, void* targetDevice, HDC targetInfo,
                           void* extentInfo, SIZEL* size) override;
  HRESULT GetWindow(HWND* window) override;
  HRESULT ContextSensitiveHelp(BOOL enterMode) override;
  HRESULT InPlaceDeactivate() override;
  HRESULT UIDeactivate() override;
  HRESULT SetObjectRects(const RECT* position, const RECT* clip) override;
  HRESULT ReactivateAndUndo() override;
  HRESULT TranslateAccelerator(MSG* msg) override;
  HRESULT OnFrameWindowActivate(BOOL activate) override;
  HRESULT OnDocWindowActivate(BOOL activate) override;
  HRESULT ResizeBorder(const RECT* border, IUnknown* frame, BOOL frameWindow) override;
  HRESULT EnableModeless(BOOL enable) override;
  HRESULT GetControlInfo(CONTROLINFO* info) override;
  HRESULT OnMnemonic(MSG* msg) override;
  HRESULT OnAmbientPropertyChange(DISPID dispid) override;
  HRESULT FreezeEvents(BOOL freeze) override;

  // ---- IQuickActivate, IDataObject (no data formats; data-change advice only)
  HRESULT QuickActivate(QACONTAINER* container, QACONTROL* control) override;
  HRESULT SetContentExtent(SIZEL* size) override;
  HRESULT GetContentExtent(SIZEL* size) override;
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT EnumFormatEtc(DWORD direction, IUnknown** formats) override;
  HRESULT DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
  HRESULT DUnadvise(DWORD connection) override;
  HRESULT EnumDAdvise(IUnknown** advise) override;
  // IPersistStorage: the label in the storage's stream "Contents".
  HRESULT InitNew(IStorage* storage) override;
  HRESULT Load(IStorage* storage) override;
  HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
  HRESULT SaveCompleted(IStorage* storage) override;
  HRESULT HandsOffStorage() override;
  // Tells the data advise sinks that the control's data changed.
  void NotifyDataChange();

  // ---- IOleObject
  HRESULT SetClientSite(IOleClientSite* site) override;
  HRESULT GetClientSite(IOleClientSite** site) override;
  HRESULT SetHostNames(LPCOLESTR app, LPCOLESTR object) override;
  HRESULT Close(DWORD saveOption) override;
  HRESULT SetMoniker(DWORD which, IUnknown* moniker) override;
  HRESULT GetMoniker(DWORD assign, DWORD which, IUnknown** moniker) override;
  HRESULT InitFromData(IUnknown* data, BOOL creation, DWORD reserved) override;
  HRESULT GetClipboardData(DWORD reserved, IUnknown** data) override;
  HRESULT DoVerb(LONG verb, void* msg, IOleClientSite* site, LONG index, HWND parent,
                 const RECT* pos) override;
  HRESULT EnumVerbs(IUnknown** verbs) override;
  HRESULT Update() override;
  HRESULT IsUpToDate() override;
  HRESULT GetUserClassID(CLSID* clsid) override;
  HRESULT GetUserType(DWORD form, LPOLESTR* type) override;
  HRESULT SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT Advise(IAdviseSink* sink, DWORD* connection) override;
  HRESULT Unadvise(DWORD connection) override;
  HRESULT EnumAdvise(IUnknown** advise) override;
  HRESULT GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT SetColorScheme(void* palette) override;

  // ---- IPersist, IPersistStreamInit, IPersistPropertyBag
  HRESULT GetClassID(CLSID* out) override;
  HRESULT IsDirty() override;
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(ULARGE_INTEGER* size) override;
  HRESULT InitNew() override;
  HRESULT Load(IPropertyBag* bag, IErrorLog* log) override;
  HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) override;

  // ---- ISupportErrorInfo, ISpecifyPropertyPages, IObjectSafety
  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
  HRESULT GetPages(CAUUID* pages) override;
  HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) override;
  HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) override;

  // ---- LabelHost
  HRESULT GetElementName(IDispatch* element, BSTR* name) override;
  HRESULT SetElementName(IDispatch* element, BSTR name) override;
  int IndexOfElement(IDispatch* element) override;
  unsigned TextCodePage() const;
  void RequestRedraw() override { FireViewChange(); }
  void FireElementSelected(int index) override { events_.FireOnElementSelected(index); }
  HRESULT ReportError(unsigned id) override;
  void FireDownloadCompleted(int element, bool success) override;
  void FireDebugEvent(const OLECHAR* text) override;
  void SetObjectState(label_document::ObjectState state) override { objectState_ = state; }
  void SetModified(bool modified) override { dirty_ = modified; }
  HRESULT ReportErrorText(const OLECHAR* text, HRESULT code) override;
  HRESULT LoadDataSourceLine(BSTR line) override;
  HRESULT SaveDataSource(IStream* stream) override;
  HRESULT StartLabelDownload() override;
  DWORD SystemColor(int index) override;
  HRESULT GetControlDispatch(IDispatch** out) override;
  void FireElementChanged(int index) override { events_.FireOnElementChanged(index); }
  HRESULT StartElementDownload(const label_document::ElementDownloadRequest& request) override {
    return transfers_.StartElementDownload(request);
  }
  HRESULT StartElementUpload(const label_document::ElementUploadRequest& request) override {
    return transfers_.StartElementUpload(request);
  }
  void FirePostCompleted(int element, bool success) override {
    events_.FireOnPostCompleted(element, success);
  }
  HRESULT ShowPropertyFrame(IUnknown* object, const char* caption) override;
  label_document::SecurityLevel GetSecurityLevel() const override {
    return label_document::ToSecurityLevel(SecurityLevelValue());
  }
  void SetBindFlags(DWORD flags) override { bindFlags_ = flags; }
  void ReloadBindFlags() override;
  label_document::ObjectState GetObjectState() const override;
  bool HasDataSource() const override { return subObjects_[kVariables] != nullptr; }
  bool DataSourceHasFields() override;
  HRESULT ResetDataSource() override;
  HRESULT MoveToNextRecord() override;
  bool DataSourceAtEnd() override;
  HRESULT UpdateLabelFromRecord() override;
  void FirePrintStarted() override { events_.FireOnPrintStarted(); }
  void FireLabelPrinted(LONG count) override { events_.FireOnLabelPrinted(count); }
  void FirePrintCompleted() override { events_.FireOnPrintCompleted(); }
  void FirePrintTimeout(LONG label) override { events_.FireOnPrintTimeout(label); }

  // ---- What the sub-objects use.
  label_document::LabelDocument& Document() { return document_; }
  label_document::LabelSettings& MutableSettings() { return document_.Settings(); }
  PindrelEventSource& Events() { return events_; }
  // Asks the container to redraw the control.
  void FireViewChange();
  // How often the control asked for a redraw (the container has no view yet).
  unsigned RedrawRequests() const { return redrawRequests_; }
  DWORD BindFlags() const { return bindFlags_; }
  IOleClientSite* ClientSite() const { return clientSite_; }
  IUnknown* Identity() { return GetUnknown(); }

  // Interactive placement: the placement mode (0 none, else the element type) and its name.
  LONG PlacementMode() const;
  HRESULT BeginPlacement(LONG type, BSTR name);
  void CancelPlacement();
  bool PlacementPoint(POINT* point) const override;
  bool PlacementRect(RECT* rect) const override;
  // The edit view: the window while in-place active, the mouse, keys and clipboard.
  EditView& View() { return *view_; }
  bool NavCursorShown() const { return showNavCursor_ != 0; }
  HWND SecurityDialogOwner() override;

  // The selection of the edit view.
  void ClearSelection() { document_.Elements().ClearSelection(); }
  void SelectElement(int index) { document_.Elements().SelectElement(index); }
  int GetSelectedIndex() const { return document_.Elements().GetSelectedIndex(); }

  // Draws the control (background, label outline, label, trackers in edit mode) into bounds,
  // given in the device context's current logical units.
  void OnDraw(HDC hdc, const RECT& bounds);

 private:
  HRESULT GetSubObject(SubObject which, IDispatch** out);
  HRESULT CreateSubObject(SubObject which, IDispatch** out);
  // Detaches and releases the sub-object of a slot.
  void ReleaseSubObject(SubObject which);
  // Creates a new data source in place of the old one (detached first).
  HRESULT CreateVariables();
  // The defaults of every control property (the label's settings, bind flags, transfer state).
  void SetDefaults();

  // A stock property write: permission, dirty, store, OnChanged, redraw.
  template <class Store>
  HRESULT PutStock(DISPID dispid, Store store);
  bool RequestEdit(DISPID dispid);
  void NotifyChanged(DISPID dispid);

  // Late-bound calls on the data source; failures as their HRESULT.
  HRESULT CallDataSource(const char16_t* name, WORD flags, VARIANT* args, UINT count,
                         VARIANT* result) const;

  label_document::LabelDocument document_;
  PindrelEventSource events_;
  platform::com::ConnectionPoint propertyNotify_;
  std::array<IDispatch*, kSubObjectCount> subObjects_{};

  SHORT enabled_ = TRUE;
  SHORT tabStop_ = TRUE;
  bool autoSize_ = false;
  SHORT appearance_ = 0;
  SHORT showNavCursor_ = FALSE;
  label_document::ObjectState objectState_ = label_document::ObjectState::kComplete;
  DWORD bindFlags_ = kDefaultBindFlags;
  bool dirty_ = false;
  std::unique_ptr<EditView> view_;
  IAdviseSink* viewSink_ = nullptr;  // the container's view sink (SetAdvise)
  std::vector<std::pair<DWORD, IAdviseSink*>> dataSinks_;  // DAdvise cookies and sinks
  DWORD nextDataCookie_ = 1;
  unsigned redrawRequests_ = 0;
  SIZEL extent_{kDefaultExtentX, kDefaultExtentY};
  IOleClientSite* clientSite_ = nullptr;
  DWORD safety_ = 0;  // IObjectSafety options in effect
  ControlTransfers transfers_;  // label download and upload
};

}  // namespace label_control
