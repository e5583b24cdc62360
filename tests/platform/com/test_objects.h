#pragma once
// Small automation objects for the COM tests.
#include <functional>

#include "platform/com/dispatch.h"

namespace com_test {

// An interface of no use but its identity.
struct IPlain : IUnknown {
  static constexpr IID kIid{0x7A1D3E20, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};
  using Base = IUnknown;
  virtual int Tag() = 0;

 protected:
  ~IPlain() = default;
};

class PlainObject : public platform::com::ComObject<IPlain> {
 public:
  int Tag() override { return 1; }
};

// Answers property get of DISPID_VALUE with what `value` gives; counts the calls.
class ValueObject : public platform::com::ComObject<IDispatch> {
 public:
  explicit ValueObject(std::function<HRESULT(ValueObject*, VARIANT*)> value)
      : value_(std::move(value)) {}

  int calls = 0;

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT*) override {
    ++calls;
    if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || params == nullptr ||
        params->cArgs != 0 || result == nullptr)
      return DISP_E_MEMBERNOTFOUND;
    if (excep) excep->bstrDescription = SysAllocString(u"filled in");
    return value_(this, result);
  }

 private:
  std::function<HRESULT(ValueObject*, VARIANT*)> value_;
};

}  // namespace com_test
