/*
 * Receives the label control's events and passes them to the frame as status texts, log lines,
 * command states and edit marks. Events arrive through Invoke, which converts the arguments and
 * calls the matching handler. While no frame is set the handlers return S_OK without effect, so a
 * frame must be set for events to show. A failed download or upload leaves a pending message,
 * which the next non-empty debug text completes with the reason. The control's own objects are
 * fetched anew inside the handlers that need them and are not kept between events.
 */
#include "browser/event_helper.h"

#include <cstdio>
#include <cstdlib>

#include "browser/app_module.h"
#include "browser/resources.h"
#include "label_control/control_events.h"
#include "platform/text/code_page.h"

namespace browser {
namespace {

using platform::com::DispatchDriver;

std::string Format(const char* pattern, LONG value) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, static_cast<int>(value));
  return buffer;
}

// Argument index (declaration order) of an event's parameters, converted.
LONG ArgLong(const DISPPARAMS* params, UINT index) {
  // DISPPARAMS holds the arguments last first: with two, index 0 reads rgvarg[1] and index 1 reads
  // rgvarg[0]. A missing or unconvertible argument gives 0, which the != 0 tests in Invoke read as
  // false; VARIANT_TRUE converts to -1 and reads as true.
  if (params == nullptr || index >= params->cArgs) return 0;
  platform::com::Variant value;
  if (FAILED(VariantChangeType(&value, &params->rgvarg[params->cArgs - 1 - index], 0, VT_I4)))
    return 0;
  return value.lVal;
}

// The result belongs to holder, so it must be used while holder lives and not freed. Null stands
// for a missing or unconvertible argument.
BSTR ArgString(const DISPPARAMS* params, UINT index, platform::com::Variant& holder) {
  if (params == nullptr || index >= params->cArgs) return nullptr;
  if (FAILED(VariantChangeType(&holder, &params->rgvarg[params->cArgs - 1 - index], 0, VT_BSTR)))
    return nullptr;
  return holder.bstrVal;
}

}  // namespace

EventHelper::EventHelper() { Module().Lock(); }
EventHelper::~EventHelper() { Module().Unlock(); }

EventHelper* EventHelper::Create() { return new EventHelper(); }

// Both bases derive from IUnknown, so each answer names the base it casts to. IUnknown always goes
// through IDispatch, which keeps the object's identity pointer the same for every caller. The
// event interface gets the IDispatch pointer too, as its events arrive by Invoke.
HRESULT EventHelper::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (iid == IUnknown::kIid || iid == IDispatch::kIid || iid == kIidEventHelper ||
      iid == _IPindrelEvents::kIid)
    *out = static_cast<IDispatch*>(this);
  else if (iid == ISupportErrorInfo::kIid)
    *out = static_cast<ISupportErrorInfo*>(this);
  if (*out == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG EventHelper::AddRef() { return refs_.fetch_add(1) + 1; }
ULONG EventHelper::Release() {
  // The count is taken from fetch_sub itself: refs_ must not be read again, since another thread's
  // Release may have deleted the object by then.
  const ULONG left = refs_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

HRESULT EventHelper::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}
HRESULT EventHelper::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
  if (out != nullptr) *out = nullptr;
  return E_NOTIMPL;
}
HRESULT EventHelper::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return DISP_E_UNKNOWNNAME;
}

HRESULT EventHelper::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == kIidEventHelper ? S_OK : S_FALSE;
}

HRESULT EventHelper::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                            EXCEPINFO*, UINT*) {
  // Owns the string ArgString returns, so it has to live until the handler has run.
  platform::com::Variant text;
  switch (id) {
    case 1: return OnElementCreated(ArgLong(params, 0));
    case 2: return OnPrintCompleted();
    case 3: return OnLabelPrinted(ArgLong(params, 0));
    case 4: return OnElementChanged(ArgLong(params, 0));
    case 5: return OnElementDeleted(ArgLong(params, 0));
    case 6: return OnModeChanged();
    case 7: return OnPrintStarted();
    case 8: return OnDownloadCompleted(ArgLong(params, 0), ArgLong(params, 1) != 0);
    case 9: return OnPostCompleted(ArgLong(params, 0), ArgLong(params, 1) != 0);
    case 10: return OnObjectState(ArgLong(params, 0));
    case 11:
    case 12: return OnDataDone(ArgLong(params, 0) != 0);
    case 13: return OnDebugEvent(ArgString(params, 0, text));
    case 14: return OnPrintTimeout(ArgLong(params, 0));
    case 15: {
      const LONG element = ArgLong(params, 0);
      return OnElementClicked(element, ArgString(params, 1, text));
    }
    case 16: return OnElementSelected(ArgLong(params, 0));
    default: return S_OK;
  }
}

// Does not test frame_; callers do so first.
void EventHelper::StatusAndLog(const std::string& text) {
  frame_->SetStatusText(text);
  frame_->Log(text);
}

// Without a control only the selection is skipped. The loop over the insert commands runs from
// kInsertText to kInsertBarcode, so their ids must be consecutive with no other command between
// them.
HRESULT EventHelper::OnElementCreated(LONG index) {
  if (frame_ == nullptr) return S_OK;
  StatusAndLog(Format("Element %d created", index));
  frame_->SetEditFlag(true);
  DispatchDriver control;
  if (frame_->GetControl(control)) {
    DispatchDriver edit;
    edit.AttachNoAddRef(control.GetObject("Edit"));
    edit.PutLong("SelectedElement", index);
  }
  // The placement the insert command armed has ended.
  for (UINT id = cmd::kInsertText; id <= cmd::kInsertBarcode; ++id) frame_->CheckCommand(id, false);
  frame_->EnableCommand(cmd::kCancelInsert, false);
  return S_OK;
}

HRESULT EventHelper::OnElementChanged(LONG index) {
  if (frame_ == nullptr) return S_OK;
  StatusAndLog(Format("Element %d changed", index));
  frame_->SetEditFlag(true);
  return S_OK;
}
HRESULT EventHelper::OnElementDeleted(LONG index) {
  if (frame_ == nullptr) return S_OK;
  StatusAndLog(Format("Element %d deleted", index));
  frame_->SetEditFlag(true);
  return S_OK;
}
HRESULT EventHelper::OnLabelPrinted(LONG number) {
  if (frame_ != nullptr) StatusAndLog(Format("%d labels printed", number));
  return S_OK;
}
HRESULT EventHelper::OnPrintStarted() {
  if (frame_ != nullptr) StatusAndLog("Printing starts");
  return S_OK;
}
HRESULT EventHelper::OnPrintCompleted() {
  if (frame_ != nullptr) StatusAndLog("Printing complete");
  return S_OK;
}
HRESULT EventHelper::OnPrintTimeout(LONG label) {
  if (frame_ != nullptr) StatusAndLog(Format("Print timeout at label %d", label));
  return S_OK;
}
HRESULT EventHelper::OnModeChanged() {
  if (frame_ != nullptr) frame_->Log("Mode changed");
  return S_OK;
}
HRESULT EventHelper::OnObjectState(LONG state) {
  if (frame_ != nullptr) frame_->Log(Format("State change ObjectState=%d", state));
  return S_OK;
}
HRESULT EventHelper::OnDataDone(bool) { return S_OK; }

HRESULT EventHelper::OnDebugEvent(BSTR info) {
  if (frame_ == nullptr) return S_OK;
  // The converted text is heap memory that std::free releases at the end, after its last use. A
  // null info still reaches SetProgressText, which clears the progress text.
  char* text = info != nullptr ? platform::com::BstrToAnsiCp(info, platform::text::CP_ACP) : nullptr;
  frame_->SetProgressText(text);
  if (text != nullptr) frame_->Log(text);
  // An empty text does not use up the pending failure; it waits for the next one with content.
  if (!pendingFailure_.empty() && text != nullptr && text[0] != 0) {
    // The control tells why a transfer failed right after it reports the failure: the status
    // gives that reason (its first line).
    std::string reason = text;
    // With "Label not loaded" pending, a text of "Timeout", a line break and "retry" gives the
    // status "Label not loaded: Timeout". Without a break find_first_of returns npos and the whole
    // text is kept.
    reason = reason.substr(0, reason.find_first_of("\r\n"));
    frame_->SetStatusText(pendingFailure_ + ": " + reason);
    pendingFailure_.clear();
  }
  std::free(text);
  return S_OK;
}

HRESULT EventHelper::OnDownloadCompleted(LONG element, bool success) {
  if (frame_ == nullptr) return S_OK;
  std::string text;
  DispatchDriver control;
  const bool haveControl = frame_->GetControl(control);
  // A negative element means the whole label; 0 and up name one element, whose result leaves the
  // edit flag and label path alone.
  if (element >= 0) {
    text = Format(success ? "Element %d downloaded successfully"
                          : "Element %d download failed (see the log)", element);
  } else {
    if (haveControl) {
      control.PutBool("ShowNavCursor", VARIANT_TRUE);
      DispatchDriver misc;
      misc.AttachNoAddRef(control.GetObject("Misc"));
      if ((misc.GetLong("LabelFlags") & 1) != 0) frame_->ClearLabelPath();
    }
    // A label that finished loading holds no changes yet. One that failed is not the file it
    // came from: Save asks for a name instead of writing the partial label over that file.
    if (success) frame_->SetEditFlag(false);
    else frame_->ClearLabelPath();
    frame_->SetLoadFailed(!success);
    frame_->UpdateUIState();
    text = success ? "Label loaded successfully" : "Label load failed (see the log)";
    if (!success) frame_->Beep();
  }
  frame_->SetProgressText(text.c_str());
  frame_->Log(text);
  frame_->SetStatusText(text);
  // Set after the general message so that the next debug text can replace it with the reason; a
  // success drops a failure still waiting.
  pendingFailure_ = success ? std::string()
                    : element >= 0 ? Format("Element %d download failed", element)
                                   : std::string("Label not loaded");
  // The progress window stays open only while a control is present with ObjectState below 2. The
  // order of the tests keeps GetLong from running on a driver without a control.
  if (!haveControl || control.GetLong("ObjectState") >= 2) frame_->CloseDownloadProgress();
  return S_OK;
}

HRESULT EventHelper::OnPostCompleted(LONG element, bool success) {
  if (frame_ == nullptr) return S_OK;
  std::string text;
  if (element >= 0)
    text = Format(success ? "Element %d uploaded successfully"
                          : "Element %d upload failed (see the log)", element);
  else
    text = success ? "Label uploaded successfully" : "Label upload failed (see the log)";
  if (!success) frame_->Beep();
  StatusAndLog(text);
  pendingFailure_ = success ? std::string()
                    : element >= 0 ? Format("Element %d upload failed", element)
                                   : std::string("Label upload failed");
  if (!success) frame_->AddFailedUpload(Format("Element #%d", element));
  frame_->StartUploadTimer();
  return S_OK;
}

HRESULT EventHelper::OnElementClicked(LONG element, BSTR href) {
  if (frame_ == nullptr) return S_OK;
  frame_->Log(Format("Element %d clicked", element));
  if (href == nullptr || href[0] == 0) return S_OK;
  DispatchDriver control;
  bool editMode = false;
  if (frame_->GetControl(control)) {
    DispatchDriver edit;
    edit.AttachNoAddRef(control.GetObject("Edit"));
    // A failed read of EditMode, like an absent control, counts as not editing, so the link may be
    // followed.
    HRESULT hr = S_OK;
    editMode = edit.GetBool("EditMode", &hr) != VARIANT_FALSE && SUCCEEDED(hr);
  }
  if (!editMode) {
    // A refusal here leaves the current label in place and skips the refresh below.
    if (!frame_->PromptSaveLabel()) return S_OK;
    frame_->FollowLink(href);
  }
  frame_->UpdateUIState();
  return S_OK;
}

HRESULT EventHelper::OnElementSelected(LONG element) {
  if (frame_ == nullptr) return S_OK;
  frame_->Log(Format("Element %d selected", element));
  DispatchDriver control;
  if (!frame_->GetControl(control)) return S_OK;
  DispatchDriver edit;
  edit.AttachNoAddRef(control.GetObject("Edit"));
  // Outside edit mode the commands keep the state they had.
  if (edit.GetBool("EditMode") == VARIANT_FALSE) return S_OK;
  const UINT always[] = {cmd::kElementProperties, cmd::kToFront, cmd::kToBottom};
  const UINT content[] = {cmd::kDownloadElement, cmd::kUploadElement, cmd::kSaveElement};
  if (element < 0) {
    for (UINT id : always) frame_->EnableCommand(id, false);
    for (UINT id : content) frame_->EnableCommand(id, false);
    return S_OK;
  }
  for (UINT id : always) frame_->EnableCommand(id, true);
  control.AddLongArg(element);
  platform::com::Variant item = control.InvokeByNameV("Element");
  DispatchDriver object;
  if (item.vt == VT_DISPATCH) object.Attach(item.pdispVal);
  const LONG type = object.GetLong("ElementType");
  // Types 2 and 5 switch the content commands on; a type of 3 switches them off while the three
  // above stay enabled.
  for (UINT id : content) frame_->EnableCommand(id, type == 2 || type == 5);
  return S_OK;
}

}  // namespace browser
