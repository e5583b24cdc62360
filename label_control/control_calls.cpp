#include "label_control/control_calls.h"

#include "platform/com/variant.h"

namespace label_control {

using platform::com::Bstr;

HRESULT InvokeByName(IDispatch* object, const char16_t* name, WORD flags, VARIANT* args,
                     UINT count, VARIANT* result) {
  if (object == nullptr) return E_POINTER;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPPARAMS params{args, nullptr, count, 0};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                        nullptr);
}

bool ReadLongByName(IDispatch* object, const char16_t* name, LONG* value) {
  platform::com::Variant result;
  if (FAILED(InvokeByName(object, name, DISPATCH_PROPERTYGET, nullptr, 0, &result))) return false;
  if (FAILED(VariantChangeType(&result, &result, 0, VT_I4))) return false;
  *value = result.lVal;
  return true;
}

HRESULT CopyOut(const Bstr& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.View().data(), text.Length());
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CopyIn(Bstr& field, BSTR value) {
  Bstr copy{std::u16string_view(value != nullptr ? value : u"", SysStringLen(value))};
  if (copy.Get() == nullptr) return E_OUTOFMEMORY;
  field = std::move(copy);
  return S_OK;
}

}  // namespace label_control
