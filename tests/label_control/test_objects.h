#pragma once
// Automation objects the label control tests drive: a recording object that keeps what each
// call received, and a member-table object with typed members.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "label_document/error_report.h"
#include "platform/com/dispatch.h"
#include "platform/dispatch/dispatch_impl.h"
#include "platform/com/error_info.h"
#include "platform/registry/registry.h"

namespace label_control_test {

using platform::com::ComObject;
using platform::com::Variant;

// A deep copy of a VARIANT as an owning Variant.
inline Variant Copy(const VARIANT& v) {
  Variant r;
  VariantCopy(&r, &v);
  return r;
}

// Answers GetIDsOfNames for a fixed name list and records every Invoke. The reply is
// configurable; by default the result is the number of arguments received.
class RecordingObject : public ComObject<IDispatch> {
 public:
  struct Call {
    DISPID dispid = DISPID_UNKNOWN;
    WORD flags = 0;
    LCID lcid = 0;
    bool nullIid = false;
    std::vector<Variant> args;  // as rgvarg gives them
    std::vector<DISPID> named;
  };

  // "Value" 0, "Name" 1, "Method" 2, "Fails" 3.
  static constexpr DISPID kName = 1;
  static constexpr DISPID kMethod = 2;
  static constexpr DISPID kFails = 3;

  std::vector<Call> calls;
  int nameLookups = 0;
  LCID lookupLcid = 0;
  // Replaces the default reply when set.
  std::function<HRESULT(const Call&, VARIANT* result, EXCEPINFO* excep)> reply;

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    ++nameLookups;
    lookupLcid = lcid;
    if (count != 1 || names == nullptr || names[0] == nullptr) return E_INVALIDARG;
    static const char16_t* const kNames[] = {u"Value", u"Name", u"Method", u"Fails"};
    std::u16string name(names[0]);
    for (DISPID i = 0; i < 4; ++i) {
      if (platform::com::detail::NamesEqual(name, kNames[i])) {
        ids[0] = i;
        return S_OK;
      }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excep, UINT*) override {
    Call call;
    call.dispid = id;
    call.flags = flags;
    call.lcid = lcid;
    call.nullIid = riid == IID_NULL;
    for (UINT i = 0; i < params->cArgs; ++i) call.args.push_back(Copy(params->rgvarg[i]));
    for (UINT i = 0; i < params->cNamedArgs; ++i) call.named.push_back(params->rgdispidNamedArgs[i]);
    calls.push_back(call);
    if (reply) return reply(calls.back(), result, excep);
    if (id == kFails) return E_ACCESSDENIED;
    if (result != nullptr) {
      result->vt = VT_I4;
      result->lVal = static_cast<LONG>(params->cArgs);
    }
    return S_OK;
  }

  const Call& Last() const { return calls.back(); }
};

// A dual interface with typed members, served from a member table.
struct IProbe : IDispatch {
  static constexpr IID kIid{0x5D3A7E10, 0x42B1, 0x4C77, {0x9E, 0x21, 0x6A, 0x0B, 0x3C, 0x4D, 0x5E, 0x6F}};
  using Base = IDispatch;
  virtual HRESULT get_Value(VARIANT* out) = 0;          // [0] default member
  virtual HRESULT put_Value(VARIANT value) = 0;         // [0]
  virtual HRESULT get_Count(LONG* out) = 0;             // [1]
  virtual HRESULT put_Count(LONG value) = 0;            // [1]
  virtual HRESULT Join(BSTR a, BSTR b, BSTR* out) = 0;  // [2] "a|b"
  virtual HRESULT get_Flag(VARIANT_BOOL* out) = 0;      // [3]
  virtual HRESULT put_Flag(VARIANT_BOOL value) = 0;     // [3]
  virtual HRESULT put_SaveFormat(LONG value) = 0;       // [4] 0..3, else error 10007
  virtual HRESULT get_Child(IDispatch** out) = 0;       // [5]

 protected:
  ~IProbe() = default;
};

// {5D3A7E11-42B1-4C77-9E21-6A0B3C4D5E6F}: the class that reports errors.
inline constexpr CLSID kProbeClsid{0x5D3A7E11, 0x42B1, 0x4C77, {0x9E, 0x21, 0x6A, 0x0B, 0x3C, 0x4D, 0x5E, 0x6F}};

inline HRESULT ProbeReportFormatError() {
  return label_document::ReportError(kProbeClsid, label_document::kErrInvalidFormat);
}

inline constexpr platform::com::MemberEntry kProbeEntries[] = {
    platform::com::DispGet<&IProbe::get_Value, platform::com::Retval(VT_VARIANT)>(u"Value", 0),
    platform::com::DispPut<&IProbe::put_Value, platform::com::In(VT_VARIANT)>(u"Value", 0),
    platform::com::DispGet<&IProbe::get_Count, platform::com::Retval(VT_I4)>(u"Count", 1),
    platform::com::DispPut<&IProbe::put_Count, platform::com::In(VT_I4)>(u"Count", 1),
    platform::com::DispMethod<&IProbe::Join, platform::com::In(VT_BSTR), platform::com::In(VT_BSTR),
                              platform::com::Retval(VT_BSTR)>(u"Join", 2),
    platform::com::DispGet<&IProbe::get_Flag, platform::com::Retval(VT_BOOL)>(u"Flag", 3),
    platform::com::DispPut<&IProbe::put_Flag, platform::com::In(VT_BOOL)>(u"Flag", 3),
    platform::com::DispPut<&IProbe::put_SaveFormat, platform::com::In(VT_I4)>(u"SaveFormat", 4),
    platform::com::DispGet<&IProbe::get_Child, platform::com::Retval(VT_DISPATCH)>(u"Child", 5),
};
inline constexpr platform::com::MemberTable kProbeTable{IProbe::kIid, kProbeEntries};
static_assert(kProbeTable.Problem() == nullptr);

// The ProgID the probe class reports as its source.
inline constexpr const char* kProbeProgId = "Quorvane.comctl.PindrelMisc.1";

// Registers kProbeProgId under the probe's CLSID key; false when the registry refuses.
inline bool RegisterProbeProgId() {
  std::string path = "CLSID\\" + platform::com::FormatGuidA(kProbeClsid) + "\\ProgID";
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG err = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kProbeProgId),
                            static_cast<DWORD>(std::strlen(kProbeProgId) + 1));
  RegCloseKey(key);
  return err == ERROR_SUCCESS;
}

class Probe : public ComObject<platform::com::DispatchImpl<IProbe, kProbeTable>> {
 public:
  Variant value;
  LONG count = 0;
  VARIANT_BOOL flag = VARIANT_FALSE;
  LONG saveFormat = 0;
  IDispatch* child = nullptr;  // not owned
  // When set, the default value is this object itself.
  bool selfDefault = false;

  HRESULT get_Value(VARIANT* out) override {
    if (selfDefault) {
      out->vt = VT_DISPATCH;
      out->pdispVal = this;
      AddRef();
      return S_OK;
    }
    return VariantCopy(out, &value);
  }
  HRESULT put_Value(VARIANT v) override { return VariantCopy(&value, &v); }
  HRESULT get_Count(LONG* out) override {
    *out = count;
    return S_OK;
  }
  HRESULT put_Count(LONG v) override {
    count = v;
    return S_OK;
  }
  HRESULT Join(BSTR a, BSTR b, BSTR* out) override {
    std::u16string text = std::u16string(a ? a : u"") + u"|" + std::u16string(b ? b : u"");
    *out = SysAllocString(text.c_str());
    return S_OK;
  }
  HRESULT get_Flag(VARIANT_BOOL* out) override {
    *out = flag;
    return S_OK;
  }
  HRESULT put_Flag(VARIANT_BOOL v) override {
    flag = v;
    return S_OK;
  }
  HRESULT put_SaveFormat(LONG v) override {
    if (v < 0 || v > 3) return ProbeReportFormatError();
    saveFormat = v;
    return S_OK;
  }
  HRESULT get_Child(IDispatch** out) override {
    *out = child;
    if (child) child->AddRef();
    return S_OK;
  }
};

}  // namespace label_control_test
