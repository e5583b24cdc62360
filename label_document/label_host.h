#pragma once
// LabelHost: what the document's classes reach on the control that owns them (the
// back-pointer of elements and sub-objects): events, errors, object state, the data source,
// downloads, security and placement. What the document owns (settings, locale, elements) is
// read from the LabelDocument itself. The control implements it.
#include "platform/com/dispatch.h"
#include "platform/com/stream.h"
#include "platform/system/tick_count.h"
#include "platform/gdi/gdi_types.h"

namespace label_document {

class FormatLocale;
struct ElementDownloadRequest;
struct ElementUploadRequest;

// ObjectState: how far the label (or an element, or the data source) has loaded. The lowest
// state over the parts is the label's.
enum class ObjectState : LONG {
  kLoading = 1,
  kDataNotUsable = 2,
  kError = 3,
  kComplete = 4,
};

// The security level of uploads and unattended printing.
enum class SecurityLevel : LONG {
  kLow = 0,     // uploads and printing unrestricted
  kMedium = 1,  // the user is asked about uploads outside the privileged sites and printing
  kHigh = 2,    // uploads only to privileged sites, no printing without the dialog
};
// A stored level as a level: any value other than Low and Medium counts as High.
constexpr SecurityLevel ToSecurityLevel(LONG stored) {
  if (stored == static_cast<LONG>(SecurityLevel::kLow)) return SecurityLevel::kLow;
  if (stored == static_cast<LONG>(SecurityLevel::kMedium)) return SecurityLevel::kMedium;
  return SecurityLevel::kHigh;
}

class LabelHost {
 public:
  virtual ~LabelHost() = default;

  // The element list, by the element's IDispatch.
  virtual HRESULT GetElementName(IDispatch* element, BSTR* name) = 0;
  virtual HRESULT SetElementName(IDispatch* element, BSTR name) = 0;
  virtual int IndexOfElement(IDispatch* element) = 0;

  // Requests and events.
  virtual void RequestRedraw() = 0;
  virtual void FireElementSelected(int index) = 0;  // OnElementSelected
  // Sets the error information of the string-table id and returns its HRESULT.
  virtual HRESULT ReportError(unsigned id) = 0;

  // Loading and saving the label (LabelDocument). Not pure, so that hosts which never load a
  // label need not answer them; the control overrides every one.
  // OnDownloadCompleted: element index (-1 the label itself) and the outcome.
  virtual void FireDownloadCompleted(int /*element*/, bool /*success*/) {}
  // OnDebugEvent with a progress or diagnostic text.
  virtual void FireDebugEvent(const OLECHAR* /*text*/) {}
  // The control's own ObjectState.
  virtual void SetObjectState(ObjectState /*state*/) {}
  // The control's needs-saving flag.
  virtual void SetModified(bool /*modified*/) {}
  // Sets the error information with a composed text and returns code.
  virtual HRESULT ReportErrorText(const OLECHAR* /*text*/, HRESULT code) { return code; }
  // Hands a DATASOURCE, DATAFIELD, CACHEDATA or FIRSTCACHEDATA line whole to the data source
  // (created first when there is none) and returns the result of its Load.
  virtual HRESULT LoadDataSourceLine(BSTR /*line*/) { return E_NOTIMPL; }
  // Appends the data source's lines to the stream; S_OK when there is no data source.
  virtual HRESULT SaveDataSource(IStream* /*stream*/) { return S_OK; }
  // Starts loading the label from the current Src as Reload(FALSE) does; its start result.
  virtual HRESULT StartLabelDownload() { return E_NOTIMPL; }
  // The system tick count in milliseconds (GetTickCount).
  virtual DWORD TickCount() { return ::GetTickCount(); }
  // A system colour as a COLORREF (GetSysColor; index 8 window text, 12 application workspace).
  virtual DWORD SystemColor(int /*index*/) { return 0; }

  // Element objects. Not pure either; the control overrides every one.
  // The control's own IDispatch with a reference of the caller's.
  virtual HRESULT GetControlDispatch(IDispatch** out) {
    if (out != nullptr) *out = nullptr;
    return E_NOTIMPL;
  }
  // Element content transfers (element_transfer.h), run like the label's own. S_FALSE: the
  // address was refused (named in *request.refused) and no callback follows.
  virtual HRESULT StartElementDownload(const ElementDownloadRequest& /*request*/) {
    return E_NOTIMPL;
  }
  virtual HRESULT StartElementUpload(const ElementUploadRequest& /*request*/) {
    return E_NOTIMPL;
  }
  // OnPostCompleted: element index (-1 the label itself) and the outcome.
  virtual void FirePostCompleted(int /*element*/, bool /*success*/) {}
  // OnElementChanged with the element's index.
  virtual void FireElementChanged(int /*index*/) {}
  // Opens the modal property frame on object with the caption (ANSI); the frame's result.
  virtual HRESULT ShowPropertyFrame(IUnknown* /*object*/, const char* /*caption*/) {
    return E_NOTIMPL;
  }
  // While an interactive placement completes: the click point, and the dragged rectangle, in
  // label-relative logical units at the current zoom (x from the label's left edge, y down from
  // its top edge); false when no placement of that kind runs.
  virtual bool PlacementPoint(POINT* /*point*/) const { return false; }
  virtual bool PlacementRect(RECT* /*rect*/) const { return false; }

  // Printing (label_printing.h). Not pure; the control overrides every one.
  // The security level (Medium by default).
  virtual SecurityLevel GetSecurityLevel() const { return SecurityLevel::kMedium; }
  // Sets the bind flags transfers start with; ReloadBindFlags reads them from their setting.
  virtual void SetBindFlags(DWORD /*flags*/) {}
  virtual void ReloadBindFlags() {}
  // The label's ObjectState (the lowest over the label, its elements and its data source).
  virtual ObjectState GetObjectState() const { return ObjectState::kComplete; }
  // The data source: whether there is one, Reset, MoveNext (S_OK when it reached a record),
  // EOF, and UpdateLabel(TRUE).
  virtual bool HasDataSource() const { return false; }
  // Whether the data source holds fields (one without has nothing to fill in).
  virtual bool DataSourceHasFields() { return true; }
  virtual HRESULT ResetDataSource() { return E_NOTIMPL; }
  virtual HRESULT MoveToNextRecord() { return E_NOTIMPL; }
  virtual bool DataSourceAtEnd() { return true; }
  virtual HRESULT UpdateLabelFromRecord() { return E_NOTIMPL; }
  // OnPrintStarted, OnLabelPrinted (labels printed so far), OnPrintCompleted, OnPrintTimeout.
  virtual void FirePrintStarted() {}
  virtual void FireLabelPrinted(LONG /*count*/) {}
  virtual void FirePrintCompleted() {}
  virtual void FirePrintTimeout(LONG /*label*/) {}
};

}  // namespace label_document
