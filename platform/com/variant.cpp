#include "platform/com/variant.h"

#include <cstring>

#include "platform/com/dispatch.h"
#include "platform/com/safearray.h"

namespace {

bool IsScalarType(VARTYPE t) {
  switch (t) {
    case VT_EMPTY: case VT_NULL: case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4:
    case VT_UI4: case VT_INT: case VT_UINT: case VT_I8: case VT_UI8: case VT_R4: case VT_R8:
    case VT_CY: case VT_DATE: case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: case VT_ERROR:
    case VT_BOOL:
      return true;
    default:
      return false;
  }
}

bool IsElementType(VARTYPE t) {
  return t == VT_VARIANT || (IsScalarType(t) && t != VT_EMPTY && t != VT_NULL);
}

bool IsValidType(VARTYPE vt) {
  if (vt & ~(VT_ARRAY | VT_BYREF | VT_TYPEMASK)) return false;
  const VARTYPE base = vt & VT_TYPEMASK;
  if (vt & VT_ARRAY) return IsElementType(base);
  if (vt & VT_BYREF) return IsElementType(base);
  return IsScalarType(vt);
}

// Bytes of a scalar held in the union (0 for types with ownership or no value).
std::size_t ScalarSize(VARTYPE t) {
  switch (t) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
    default: return 0;
  }
}

HRESULT CopyBstr(BSTR from, BSTR* to) {
  *to = nullptr;
  if (from == nullptr) return S_OK;
  *to = SysAllocStringByteLen(reinterpret_cast<const char*>(from), SysStringByteLen(from));
  return *to ? S_OK : E_OUTOFMEMORY;
}

// Copies what a by-reference value points to into out (VT_EMPTY on entry).
HRESULT CopyReferenced(const VARIANT* src, VARIANT* out) {
  const VARTYPE base = src->vt & ~VT_BYREF;
  if (src->byref == nullptr) return E_INVALIDARG;
  if (base & VT_ARRAY) {
    SAFEARRAY* copy = nullptr;
    HRESULT hr = SafeArrayCopy(*src->pparray, &copy);
    if (FAILED(hr)) return hr;
    out->parray = copy;
    out->vt = base;
    return S_OK;
  }
  switch (base) {
    case VT_VARIANT: {
      const VARIANT* inner = src->pvarVal;
      if (inner->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
      return VariantCopyInd(out, inner);
    }
    case VT_BSTR: {
      HRESULT hr = CopyBstr(*src->pbstrVal, &out->bstrVal);
      if (FAILED(hr)) return hr;
      break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      out->punkVal = *src->ppunkVal;
      if (out->punkVal) out->punkVal->AddRef();
      break;
    default:
      std::memcpy(&out->llVal, src->byref, ScalarSize(base));
      break;
  }
  out->vt = base;
  return S_OK;
}

}  // namespace

void VariantInit(VARIANT* v) {
  if (v != nullptr) std::memset(v, 0, sizeof *v);
}

HRESULT VariantClear(VARIANT* v) {
  if (v == nullptr) return E_INVALIDARG;
  if (!IsValidType(v->vt)) return DISP_E_BADVARTYPE;
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(v->parray);
      if (FAILED(hr)) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
      if (v->punkVal) v->punkVal->Release();
    }
  }
  v->vt = VT_EMPTY;
  v->llVal = 0;
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (dest == src) return S_OK;
  if (!IsValidType(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy = *src;
  if (!(src->vt & VT_BYREF)) {
    if (src->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(src->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    } else if (src->vt == VT_BSTR) {
      HRESULT hr = CopyBstr(src->bstrVal, &copy.bstrVal);
      if (FAILED(hr)) return hr;
    } else if (src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) {
      if (copy.punkVal) copy.punkVal->AddRef();
    }
  }
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  if (!IsValidType(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy;
  VariantInit(&copy);
  HRESULT hr = CopyReferenced(src, &copy);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *dest = copy;
  return S_OK;
}

namespace platform::com {

HRESULT ResolveDefaultValue(VARIANT* dest, const VARIANT* src, int maxDepth) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  Variant current;
  HRESULT hr = VariantCopyInd(&current, src);
  VariantClear(dest);
  if (FAILED(hr)) return hr;
  for (int depth = 0; current.vt == VT_DISPATCH || current.vt == VT_UNKNOWN; ++depth) {
    if (depth >= maxDepth || current.punkVal == nullptr) return DISP_E_TYPEMISMATCH;
    ComPtr<IDispatch> object;
    if (current.vt == VT_DISPATCH) {
      object = ComPtr<IDispatch>(current.pdispVal);
    } else if (FAILED(current.punkVal->QueryInterface(IID_IDispatch, object.PutVoid())) ||
               !object) {
      return DISP_E_TYPEMISMATCH;
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant value;
    EXCEPINFO excep{};
    UINT argErr = 0;
    hr = object->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                        &value, &excep, &argErr);
    ClearExcepInfo(&excep);
    if (FAILED(hr)) return hr;
    Variant next;
    hr = VariantCopyInd(&next, &value);
    if (FAILED(hr)) return hr;
    current = std::move(next);
  }
  *dest = current.Detach();
  return S_OK;
}

Variant Variant::I4(LONG v) {
  Variant r;
  r.vt = VT_I4;
  r.lVal = v;
  return r;
}

Variant Variant::I2(SHORT v) {
  Variant r;
  r.vt = VT_I2;
  r.iVal = v;
  return r;
}

Variant Variant::R8(double v) {
  Variant r;
  r.vt = VT_R8;
  r.dblVal = v;
  return r;
}

Variant Variant::Bool(bool v) {
  Variant r;
  r.vt = VT_BOOL;
  r.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return r;
}

Variant Variant::Date(DATE v) {
  Variant r;
  r.vt = VT_DATE;
  r.date = v;
  return r;
}

Variant Variant::Str(std::u16string_view v) {
  Variant r;
  r.bstrVal = Bstr(v).Detach();
  r.vt = VT_BSTR;
  return r;
}

Variant Variant::Str(const char* utf8) {
  Variant r;
  r.bstrVal = Bstr(utf8).Detach();
  r.vt = VT_BSTR;
  return r;
}

Variant Variant::Null() {
  Variant r;
  r.vt = VT_NULL;
  return r;
}

Variant Variant::Error(SCODE code) {
  Variant r;
  r.vt = VT_ERROR;
  r.scode = code;
  return r;
}

Variant Variant::Dispatch(IDispatch* d) {
  Variant r;
  r.vt = VT_DISPATCH;
  r.pdispVal = d;
  if (d) d->AddRef();
  return r;
}

VARIANT Variant::Detach() {
  VARIANT r = *this;
  VariantInit(this);
  return r;
}

}  // namespace platform::com
