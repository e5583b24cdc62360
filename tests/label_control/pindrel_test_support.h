#pragma once
// Late-bound calls by member name as hosts and scripts make them, an event sink that records the
// control's events, a property-notify sink for the stock property protocol, running the
// transfer callbacks of this thread, and the bytes a control saves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "label_control/control_events.h"
#include "label_control/control_module.h"
#include "platform/dispatch/server_registration.h"
#include "label_control/pindrel.h"
#include "label_control/pindrel_interfaces.h"
#include "platform/com/dispatch.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/net/transfer_callbacks.h"

namespace pindrel_test {

using platform::com::ComPtr;
using platform::com::Variant;

inline std::string Utf8(std::u16string_view text) { return platform::com::Utf16ToUtf8(text); }

// The outcome of one late-bound call: Invoke's result, the member's own code (the EXCEPINFO's
// scode for DISP_E_EXCEPTION) and its error description.
struct Call {
  HRESULT hr = E_FAIL;
  HRESULT code = E_FAIL;
  std::string description;
  Variant result;
};

// Registers the type library with this program as its module, so that the control's own
// interface resolves names (as on a machine where the control is installed).
inline void RegisterTypeLibrary() {
  const std::u16string path = label_control::ControlModulePath();
  ASSERT_EQ(platform::com::RegisterScript(label_control::TypeLibraryScript(path), path), S_OK);
}

// Error codes of the module's error texts.
constexpr HRESULT ErrorCode(unsigned id) { return static_cast<HRESULT>(0x80040000u + id); }

inline Call Invoke(IDispatch* object, const char16_t* name, WORD flags,
                   std::initializer_list<Variant> args = {}) {
  Call call;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  call.hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(call.hr)) {
    call.code = call.hr;
    return call;
  }
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(),
                    (flags & DISPATCH_PROPERTYPUT) ? &named : nullptr,
                    static_cast<UINT>(reversed.size()), (flags & DISPATCH_PROPERTYPUT) ? 1u : 0u};
  EXCEPINFO excep{};
  call.hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                           (flags & DISPATCH_PROPERTYPUT) ? nullptr : &call.result, &excep,
                           nullptr);
  call.code = call.hr == DISP_E_EXCEPTION ? excep.scode : call.hr;
  if (excep.bstrDescription != nullptr)
    call.description = Utf8(std::u16string_view(excep.bstrDescription, SysStringLen(excep.bstrDescription)));
  ClearExcepInfo(&excep);
  return call;
}

inline Call Get(IDispatch* object, const char16_t* name, std::initializer_list<Variant> args = {}) {
  return Invoke(object, name, DISPATCH_PROPERTYGET, args);
}
inline Call Put(IDispatch* object, const char16_t* name, const Variant& value) {
  return Invoke(object, name, DISPATCH_PROPERTYPUT, {value});
}
inline Call Method(IDispatch* object, const char16_t* name, std::initializer_list<Variant> args = {}) {
  return Invoke(object, name, DISPATCH_METHOD, args);
}

// Runs the transfer callbacks until done holds (false after 5 seconds), or for ms.
inline bool PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    platform::net::WaitForTransferCallbacks(20);
  }
  return true;
}
inline void PumpFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) platform::net::WaitForTransferCallbacks(20);
}

// The bytes the control's document saves to a stream.
inline std::string SavedBytes(label_control::Pindrel* control) {
  ComPtr<IStream> stream;
  EXPECT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
  EXPECT_TRUE(SUCCEEDED(control->Document().SaveToStream(stream.Get())));
  std::vector<BYTE> bytes;
  EXPECT_TRUE(platform::com::GetMemoryStreamBytes(stream.Get(), &bytes));
  return std::string(bytes.begin(), bytes.end());
}

// A property read that must succeed, as a number or a text.
inline LONG GetLong(IDispatch* object, const char16_t* name) {
  Call c = Get(object, name);
  EXPECT_EQ(c.hr, S_OK) << Utf8(name);
  if (FAILED(VariantChangeType(&c.result, &c.result, 0, VT_I4))) return -12345;
  return c.result.lVal;
}
inline std::string GetText(IDispatch* object, const char16_t* name) {
  Call c = Get(object, name);
  EXPECT_EQ(c.hr, S_OK) << Utf8(name);
  if (c.result.vt != VT_BSTR) return "<not text>";
  return Utf8(std::u16string_view(c.result.bstrVal, SysStringLen(c.result.bstrVal)));
}
inline ComPtr<IDispatch> GetObject(IDispatch* object, const char16_t* name,
                                   std::initializer_list<Variant> args = {}) {
  Call c = Invoke(object, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args);
  EXPECT_EQ(c.hr, S_OK) << Utf8(name);
  if (c.result.vt != VT_DISPATCH) return {};
  return ComPtr<IDispatch>(c.result.pdispVal);
}

// Records every event of _IPindrelEvents as "Name arg,arg".
class EventRecorder final : public platform::com::RefCountedObject<false, IDispatch> {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == _IPindrelEvents::kIid || iid == IDispatch::kIid || iid == IUnknown::kIid) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    std::string text;
    for (const auto& e : label_control::kPindrelEventsTable.Entries())
      if (e.dispid == id) text = Utf8(e.name);
    for (UINT i = params->cArgs; i-- > 0;) {
      Variant v;
      VariantCopy(&v, &params->rgvarg[i]);
      text += i + 1 == params->cArgs ? " " : ",";
      if (v.vt == VT_BSTR)
        text += Utf8(std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)));
      else if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4)))
        text += std::to_string(v.lVal);
    }
    events.push_back(text);
    return S_OK;
  }

  std::vector<std::string> events;
};

// Connects a sink to a connection point of object; the cookie, 0 on failure.
inline DWORD Connect(IUnknown* object, const IID& iid, IUnknown* sink) {
  ComPtr<IConnectionPointContainer> container;
  if (FAILED(object->QueryInterface(IConnectionPointContainer::kIid, container.PutVoid()))) return 0;
  ComPtr<IConnectionPoint> point;
  if (FAILED(container->FindConnectionPoint(iid, point.Put()))) return 0;
  DWORD cookie = 0;
  if (FAILED(point->Advise(sink, &cookie))) return 0;
  return cookie;
}

// A container's property-notify sink that allows or refuses edits and records changes.
class NotifySink final : public platform::com::RefCountedObject<false, IPropertyNotifySink> {
 public:
  HRESULT OnChanged(DISPID dispid) override {
    changed.push_back(dispid);
    return S_OK;
  }
  HRESULT OnRequestEdit(DISPID dispid) override {
    requested.push_back(dispid);
    return allow ? S_OK : S_FALSE;
  }
  bool allow = true;
  std::vector<DISPID> requested;
  std::vector<DISPID> changed;
};

}  // namespace pindrel_test
