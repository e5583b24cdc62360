// The Data menu and toolbar commands: record moves and the record cache on the control's
// Variables object.
#include "browser/main_frame.h"
#include "browser/resources.h"
#include "platform/com/dispatch.h"
#include "platform/text/code_page.h"
#include "platform/ui/message_box.h"

namespace browser {
namespace {

using platform::com::DispatchDriver;

constexpr unsigned kAnsi = platform::text::CP_ACP;

// "source description" of the record, at most 2047 characters.
std::string ErrorText(const EXCEPINFO& excep) {
  char text[2048];
  platform::com::FormatExcepInfo(&excep, text, sizeof text, kAnsi);
  return text;
}

// A method without arguments called straight on the object: its own code is kept, S_FALSE
// included (the driver reports every success as S_OK).
HRESULT CallKeepingCode(IDispatch* object, const char* name, EXCEPINFO* excep) {
  BSTR wide = platform::com::MultiByteToBstr(name, kAnsi);
  if (wide == nullptr) return E_OUTOFMEMORY;
  LPOLESTR names[1] = {wide};
  DISPID dispid = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid);
  SysFreeString(wide);
  if (FAILED(hr)) return hr;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  platform::com::Variant result;
  return object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                        excep, nullptr);
}

const char* MoveMethod(UINT id) {
  switch (id) {
    case cmd::kMoveFirst: return "MoveFirst";
    case cmd::kMovePrevious: return "MovePrev";
    case cmd::kMoveNext: return "MoveNext";
    default: return "MoveLast";
  }
}

}  // namespace

void MainFrame::OnMoveRecord(UINT id) {
  DispatchDriver control;
  DispatchDriver variables;
  if (!GetControl(control)) return;
  variables.AttachNoAddRef(control.GetObject("Variables"));
  if (variables.Object() == nullptr) return;
  EXCEPINFO excep{};
  const HRESULT hr = CallKeepingCode(variables.Object(), MoveMethod(id), &excep);
  HRESULT read = S_OK;
  const bool ignore = variables.GetBool("IgnoreErrors", &read) != VARIANT_FALSE && SUCCEEDED(read);
  // S_FALSE (no record to move to) counts as a failure too.
  if (hr != S_OK) {
    if (!ignore) {
      std::string text = ErrorText(excep);
      // A failure without error details still leaves a line: its code and the code's text.
      if (text.empty()) text = "Error " + FailureText(hr, nullptr);
      Log(text);
    } else {
      Log("Cannot change the current record. You may need to reset the data source. Turn off the "
          "No error mode to get more info.");
    }
    Beep();
  }
  // The label is refreshed in every case; a control whose UpdateLabel wants its argument gets
  // its own IgnoreErrors setting.
  if (variables.InvokeByName("UpdateLabel", nullptr, nullptr) == DISP_E_BADPARAMCOUNT) {
    variables.AddBoolArg(ignore ? VARIANT_TRUE : VARIANT_FALSE);
    variables.InvokeByNameV("UpdateLabel");
  }
  ClearExcepInfo(&excep);
}

// One cache step with its error shown in a message box; false when it failed.
bool MainFrame::CacheStep(DispatchDriver& variables, const char* name, bool withArg, LONG arg) {
  EXCEPINFO excep{};
  if (withArg) {
    if (std::string(name) == "AddNew") variables.AddLongArg(arg);
    else variables.AddBoolArg(arg != 0 ? VARIANT_TRUE : VARIANT_FALSE);
  }
  const HRESULT hr = variables.InvokeByName(name, nullptr, &excep);
  if (FAILED(hr)) MessageBoxA(Frame(), FailureText(hr, &excep).c_str(), "", MB_OK);
  ClearExcepInfo(&excep);
  return SUCCEEDED(hr);
}

void MainFrame::OnDataCommand(UINT id) {
  DispatchDriver control;
  DispatchDriver variables;
  if (GetControl(control)) variables.AttachNoAddRef(control.GetObject("Variables"));
  if (variables.Object() != nullptr) {
    switch (id) {
      case cmd::kDataSourceProperties:
        CallChecked(variables, "ShowProperties", "Data source properties");
        break;
      case cmd::kMoveFirst:
      case cmd::kMovePrevious:
      case cmd::kMoveNext:
      case cmd::kMoveLast: OnMoveRecord(id); break;
      case cmd::kResetDataSource:
        CallChecked(variables, "Reset", "Reset data source");
        variables.AddBoolArg(VARIANT_TRUE);
        variables.InvokeByNameV("UpdateLabel");
        break;
      case cmd::kUpdateCache:
        if (CacheStep(variables, "ReadLabel", true, 0)) CacheStep(variables, "Update", false, 0);
        break;
      case cmd::kAddCache:
        if (CacheStep(variables, "AddNew", true, 1) && CacheStep(variables, "ReadLabel", true, 0))
          CacheStep(variables, "Update", false, 0);
        break;
      case cmd::kClearCache: CallChecked(variables, "ResetCache", "Clear cache"); break;
      default: break;
    }
  }
  UpdateUIState();
}

}  // namespace browser
