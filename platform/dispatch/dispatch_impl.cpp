#include "platform/dispatch/dispatch_impl.h"

#include <cstring>
#include <new>

namespace platform::com {
namespace {

const MemberEntry* SelectEntry(const MemberTable& table, DISPID dispid, WORD flags) {
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (flags & DISPATCH_PROPERTYPUTREF)
      if (const MemberEntry* e = table.Find(dispid, MemberKind::PropertyPutRef)) return e;
    if (flags & DISPATCH_PROPERTYPUT) return table.Find(dispid, MemberKind::PropertyPut);
    return nullptr;
  }
  if (flags & DISPATCH_METHOD)
    if (const MemberEntry* e = table.Find(dispid, MemberKind::Method)) return e;
  if (flags & DISPATCH_PROPERTYGET) return table.Find(dispid, MemberKind::PropertyGet);
  return nullptr;
}

bool IsMissing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// The coerced arguments of one call, in declaration order. Values taken over unchanged from the
// caller are shallow copies and not freed here.
class CallArgs {
 public:
  explicit CallArgs(std::size_t count) : count_(count) {
    for (std::size_t i = 0; i < count_; ++i) VariantInit(&args_[i]);
  }
  CallArgs(const CallArgs&) = delete;
  CallArgs& operator=(const CallArgs&) = delete;
  ~CallArgs() {
    for (std::size_t i = 0; i < count_; ++i)
      if (owned_[i]) VariantClear(&args_[i]);
  }
  VARIANT* Data() { return args_; }

  // Places the caller's argument src as parameter i of the declared type.
  HRESULT Set(std::size_t i, const ParamInfo& param, const VARIANT& src) {
    if (param.type == VT_VARIANT) {
      const VARIANT* v = &src;
      if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal != nullptr) v = v->pvarVal;
      args_[i] = *v;
      return S_OK;
    }
    if (param.type != VT_ERROR && IsMissing(src)) return DISP_E_PARAMNOTOPTIONAL;
    if (src.vt == param.type) {
      args_[i] = src;
      return S_OK;
    }
    const VARIANT* from = &src;
    VARIANT deref;
    VariantInit(&deref);
    if (src.vt & VT_BYREF) {
      HRESULT hr = VariantCopyInd(&deref, &src);
      if (FAILED(hr)) return hr;
      from = &deref;
    }
    owned_[i] = true;
    HRESULT hr = VariantChangeType(&args_[i], from, 0, param.type);
    VariantClear(&deref);
    if (FAILED(hr)) return hr;
    if (args_[i].vt != param.type) return DISP_E_TYPEMISMATCH;
    return S_OK;
  }

  void SetMissing(std::size_t i) {
    args_[i].vt = VT_ERROR;
    args_[i].scode = DISP_E_PARAMNOTFOUND;
  }

 private:
  std::size_t count_;
  VARIANT args_[kMaxMemberParams];
  bool owned_[kMaxMemberParams] = {};
};

// Turns the error info the member left into EXCEPINFO; hr is the member's failure.
HRESULT ReportMemberFailure(HRESULT hr, EXCEPINFO* excep) {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return hr;
  if (excep == nullptr) {
    SetErrorInfo(0, info);  // leave it for the caller's GetErrorInfo
    info->Release();
    return hr;
  }
  std::memset(excep, 0, sizeof *excep);
  info->GetSource(&excep->bstrSource);
  info->GetDescription(&excep->bstrDescription);
  info->GetHelpFile(&excep->bstrHelpFile);
  info->GetHelpContext(&excep->dwHelpContext);
  excep->scode = hr;
  info->Release();
  return DISP_E_EXCEPTION;
}

}  // namespace

HRESULT GetMemberIds(const MemberTable& table, REFIID riid, LPOLESTR* names, UINT count,
                     DISPID* ids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  if (count == 0) return S_OK;
  if (names == nullptr || ids == nullptr) return E_POINTER;
  HRESULT hr = S_OK;
  ids[0] = names[0] ? table.FindDispid(std::u16string_view(names[0])) : DISPID_UNKNOWN;
  if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  for (UINT i = 1; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT InvokeMember(const MemberTable& table, IDispatch* self, DISPID dispid, REFIID riid,
                     WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                     UINT* argErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  constexpr WORD kAll =
      DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
  if ((flags & kAll) == 0 || params == nullptr) return E_INVALIDARG;
  if ((params->cArgs > 0 && params->rgvarg == nullptr) ||
      (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr) ||
      params->cNamedArgs > params->cArgs)
    return E_INVALIDARG;

  const MemberEntry* entry = SelectEntry(table, dispid, flags);
  if (entry == nullptr) return DISP_E_MEMBERNOTFOUND;

  bool put = entry->kind == MemberKind::PropertyPut || entry->kind == MemberKind::PropertyPutRef;
  if (params->cNamedArgs > 0) {
    if (!put || params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_NONAMEDARGS;
  }
  const UINT given = params->cArgs;
  if (given > entry->paramCount || given < entry->requiredCount) return DISP_E_BADPARAMCOUNT;

  if (result) VariantInit(result);
  try {
    CallArgs args(entry->paramCount);
    for (UINT i = 0; i < given; ++i) {
      const UINT slot = given - 1 - i;  // rgvarg holds the last parameter first
      HRESULT hr = args.Set(i, entry->params[i], params->rgvarg[slot]);
      if (FAILED(hr)) {
        if (argErr) *argErr = slot;
        return hr;
      }
    }
    for (UINT i = given; i < entry->paramCount; ++i) args.SetMissing(i);

    SetErrorInfo(0, nullptr);
    HRESULT hr = entry->thunk(self, args.Data(), result);
    if (FAILED(hr)) return ReportMemberFailure(hr, excep);
    return hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace platform::com
