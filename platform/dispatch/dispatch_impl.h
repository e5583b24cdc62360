#pragma once
// IDispatch served from a member table.
//
// GetIDsOfNames: riid must be IID_NULL (else DISP_E_UNKNOWNINTERFACE); the first name is the
// member (ASCII case ignored); parameter names are not known, so any further name gives
// DISPID_UNKNOWN and DISP_E_UNKNOWNNAME, as does an unknown member; the locale is ignored.
//
// Invoke: riid must be IID_NULL; DISPATCH_METHOD calls a method, DISPATCH_PROPERTYGET a get,
// both together prefer the method; DISPATCH_PROPERTYPUT(REF) calls the put (putref), whose value
// is rgvarg[0], optionally named DISPID_PROPERTYPUT; no other named argument is accepted
// (DISP_E_NONAMEDARGS). Arguments come in reverse order and are coerced to the declared types
// (VariantChangeType; a failure returns its code, DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW, with
// *argErr the index in rgvarg); VT_ERROR with DISP_E_PARAMNOTFOUND passed for a required
// parameter gives DISP_E_PARAMNOTOPTIONAL; missing trailing optional ones arrive as VT_ERROR
// with DISP_E_PARAMNOTFOUND; fewer arguments than required or more than declared give
// DISP_E_BADPARAMCOUNT. A dispid without an entry of the asked kind: DISP_E_MEMBERNOTFOUND;
// flags without any of the four bits, or null or inconsistent DISPPARAMS: E_INVALIDARG.
// The result VARIANT (may be null) is initialised and receives the retval; success codes such
// as S_FALSE are returned as they are. The thread's error info is cleared before the call;
// a failing member that set error info gives DISP_E_EXCEPTION with EXCEPINFO filled (source,
// description, help file and context, scode = the member's code); without an EXCEPINFO the
// member's code is returned and its error info stays for GetErrorInfo. A failure without
// error info is returned as it is.
#include "platform/dispatch/member_table.h"
#include "platform/com/error_info.h"

namespace platform::com {

HRESULT GetMemberIds(const MemberTable& table, REFIID riid, LPOLESTR* names, UINT count,
                     DISPID* ids);

HRESULT InvokeMember(const MemberTable& table, IDispatch* self, DISPID dispid, REFIID riid,
                     WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                     UINT* argErr);

// Implements IDispatch for Interface (a dual interface deriving from IDispatch) from Table.
// Use it in place of Interface in the list of a ComObject:
//   class Foo : public ComObject<DispatchImpl<IFoo, kFooTable>, ISupportErrorInfo> { ... };
// No type information object is served: GetTypeInfoCount gives 0 and GetTypeInfo
// DISP_E_BADINDEX; the table itself is the type description (Members()).
template <class Interface, const MemberTable& Table>
class DispatchImpl : public Interface {
 public:
  static const MemberTable& Members() { return Table; }

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                        DISPID* ids) override {
    return GetMemberIds(Table, riid, names, count, ids);
  }
  HRESULT Invoke(DISPID dispid, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excep, UINT* argErr) override {
    return InvokeMember(Table, static_cast<IDispatch*>(static_cast<Interface*>(this)), dispid,
                        riid, flags, params, result, excep, argErr);
  }

 protected:
  ~DispatchImpl() = default;
};

}  // namespace platform::com
