#include "platform/dispatch/dispatch_driver.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/dispatch/class_creation.h"
#include "platform/com/error_info.h"
#include "platform/text/code_page.h"

namespace platform::com {
namespace {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

constexpr LCID kLocale = LOCALE_SYSTEM_DEFAULT;

// Writes VT_ERROR with the code over an initialised VARIANT.
void SetError(VARIANT* v, HRESULT code) {
  if (v == nullptr) return;
  VariantClear(v);
  v->vt = VT_ERROR;
  v->scode = code;
}

// Bytes of text that fit into limit bytes without splitting a UTF-8 character.
std::size_t FitLength(const char* text, std::size_t length, std::size_t limit, unsigned codePage) {
  if (length <= limit) return length;
  std::size_t n = limit;
  unsigned page = codePage == platform::text::CP_ACP ? platform::text::GetAnsiCodePage() : codePage;
  if (page == platform::text::CP_UTF8) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  return n;
}

}  // namespace

// ---- object handling ----

HRESULT DispatchDriver::CreateObject(const char* classText, DWORD context) {
  if (classText == nullptr) return E_INVALIDARG;
  Bstr text = Bstr::Adopt(MultiByteToBstr(classText, platform::text::CP_ACP));
  if (text.Get() == nullptr) return E_INVALIDARG;
  CLSID clsid{};
  if (FAILED(CLSIDFromString(text.Get(), &clsid))) {
    HRESULT hr = CLSIDFromProgID(text.Get(), &clsid);
    if (FAILED(hr)) return hr;
  }
  return CreateObjectByClsid(clsid, context);
}

HRESULT DispatchDriver::CreateObjectByClsid(REFCLSID clsid, DWORD context) {
  if (IDispatch* old = std::exchange(object_, nullptr)) old->Release();
  void* created = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, context, IID_IDispatch, &created);
  if (SUCCEEDED(hr) && created != nullptr) {
    object_ = static_cast<IDispatch*>(created);
  } else {
    if (created != nullptr) static_cast<IDispatch*>(created)->Release();
    if (SUCCEEDED(hr)) hr = E_NOINTERFACE;
  }
  return hr;
}

DispatchDriver& DispatchDriver::Attach(IDispatch* object) {
  if (object != nullptr) object->AddRef();
  return AttachNoAddRef(object);
}

DispatchDriver& DispatchDriver::AttachNoAddRef(IDispatch* object) {
  ClearArgs();
  IDispatch* old = std::exchange(object_, object);
  if (old != nullptr) old->Release();
  return *this;
}

DispatchDriver& DispatchDriver::AttachUnknown(IUnknown* object) {
  void* dispatch = nullptr;
  if (object != nullptr && FAILED(object->QueryInterface(IID_IDispatch, &dispatch))) dispatch = nullptr;
  return AttachNoAddRef(static_cast<IDispatch*>(dispatch));
}

void DispatchDriver::Release() { AttachNoAddRef(nullptr); }

HRESULT DispatchDriver::QueryInterface(REFIID iid, void** out) const {
  if (object_ == nullptr) return E_POINTER;
  return object_->QueryInterface(iid, out);
}

// ---- arguments ----

bool DispatchDriver::CreateArgs() {
  if (args_ == nullptr) args_ = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  return args_ != nullptr;
}

void DispatchDriver::ClearArgs() {
  if (SAFEARRAY* args = std::exchange(args_, nullptr)) SafeArrayDestroy(args);
}

bool DispatchDriver::AddArg(const VARIANT& value) {
  if (!CreateArgs()) return false;
  LONG lower = 0;
  LONG upper = -1;
  if (FAILED(SafeArrayGetLBound(args_, 1, &lower)) || FAILED(SafeArrayGetUBound(args_, 1, &upper)))
    return false;
  const ULONG count = static_cast<ULONG>(upper - lower + 1);
  SAFEARRAYBOUND grown{count + 1, lower};
  if (FAILED(SafeArrayRedim(args_, &grown))) return false;
  LONG index = lower + static_cast<LONG>(count);
  if (FAILED(SafeArrayPutElement(args_, &index, const_cast<VARIANT*>(&value)))) {
    SAFEARRAYBOUND back{count, lower};
    SafeArrayRedim(args_, &back);
    return false;
  }
  return true;
}

bool DispatchDriver::AddBoolArg(VARIANT_BOOL value) {
  VARIANT v{};
  v.vt = VT_BOOL;
  v.boolVal = value;
  return AddArg(v);
}

bool DispatchDriver::AddLongArg(LONG value) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return AddArg(v);
}

bool DispatchDriver::AddStringArg(BSTR text) {
  VARIANT v{};
  if (text != nullptr) {
    v.vt = VT_BSTR;
    v.bstrVal = text;  // the array keeps a copy
  }
  return AddArg(v);
}

VARIANT DispatchDriver::MakeErrorVariant(HRESULT code) {
  VARIANT v{};
  v.vt = VT_ERROR;
  v.scode = code;
  return v;
}

// ---- calls ----

HRESULT DispatchDriver::InvokeById(DISPID dispid, VARIANT* result, EXCEPINFO* excep, WORD flags) {
  // The call owns the arguments and a reference of the object, so a callee that reaches this
  // driver again finds it without pending arguments and cannot pull the object away.
  SAFEARRAY* args = std::exchange(args_, nullptr);
  ComPtr<IDispatch> object(object_);
  if (!object) {
    SafeArrayDestroy(args);
    SetError(result, E_NOINTERFACE);
    return E_NOINTERFACE;
  }
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  bool accessed = false;
  if (args != nullptr) {
    LONG lower = 0;
    LONG upper = -1;
    HRESULT hr = SafeArrayGetLBound(args, 1, &lower);
    if (SUCCEEDED(hr)) hr = SafeArrayGetUBound(args, 1, &upper);
    const LONG count = SUCCEEDED(hr) ? upper - lower + 1 : 0;
    if (count <= 0) {
      SafeArrayDestroy(args);
      SetError(result, E_FAIL);
      return E_FAIL;
    }
    void* data = nullptr;
    hr = SafeArrayAccessData(args, &data);
    if (FAILED(hr)) {
      SafeArrayDestroy(args);
      SetError(result, hr);
      return hr;
    }
    accessed = true;
    params.rgvarg = static_cast<VARIANTARG*>(data);
    params.cArgs = static_cast<UINT>(count);
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      params.rgdispidNamedArgs = &putId;
      params.cNamedArgs = 1;
    }
  }
  Variant local;
  HRESULT hr = object->Invoke(dispid, IID_NULL, kLocale, flags, &params, &local, excep, nullptr);
  if (accessed) SafeArrayUnaccessData(args);
  SafeArrayDestroy(args);
  if (FAILED(hr)) {
    SetError(result, hr);
    return hr;
  }
  if (result != nullptr) {
    HRESULT copied = VariantCopyInd(result, &local);
    if (FAILED(copied)) {
      SetError(result, copied);
      return copied;
    }
  }
  return S_OK;
}

HRESULT DispatchDriver::InvokeByName(const char* name, VARIANT* result, EXCEPINFO* excep,
                                     WORD flags) {
  ComPtr<IDispatch> object(object_);
  if (!object) return InvokeById(DISPID_UNKNOWN, result, excep, flags);
  HRESULT hr = E_INVALIDARG;
  DISPID dispid = DISPID_UNKNOWN;
  if (name != nullptr) {
    Bstr wide = Bstr::Adopt(MultiByteToBstr(name, platform::text::CP_ACP));
    if (wide.Get() == nullptr) {
      hr = E_OUTOFMEMORY;
    } else {
      LPOLESTR names[1] = {wide.Get()};
      hr = object->GetIDsOfNames(IID_NULL, names, 1, kLocale, &dispid);
    }
  }
  if (FAILED(hr)) {
    ClearArgs();
    return hr;
  }
  return InvokeById(dispid, result, excep, flags);
}

Variant DispatchDriver::InvokeByNameV(const char* name, EXCEPINFO* excep, WORD flags) {
  Variant result;
  HRESULT hr = InvokeByName(name, &result, excep, flags);
  if (FAILED(hr)) SetError(&result, hr);
  return result;
}

Variant DispatchDriver::InvokeByIdV(DISPID dispid, EXCEPINFO* excep, WORD flags) {
  Variant result;
  InvokeById(dispid, &result, excep, flags);
  return result;
}

Variant DispatchDriver::GetProperty(const char* name, EXCEPINFO* excep) {
  return InvokeByNameV(name, excep, DISPATCH_PROPERTYGET);
}

Variant DispatchDriver::PutProperty(const char* name, EXCEPINFO* excep) {
  return InvokeByNameV(name, excep, DISPATCH_PROPERTYPUT);
}

Variant DispatchDriver::GetPropertyById(DISPID dispid, EXCEPINFO* excep) {
  return InvokeByIdV(dispid, excep, DISPATCH_PROPERTYGET);
}

// ---- typed access ----

HRESULT DispatchDriver::GetConverted(const char* name, VARTYPE vt, VARIANT* value,
                                     EXCEPINFO* excep) {
  HRESULT hr = InvokeByName(name, value, excep, DISPATCH_PROPERTYGET);
  if (FAILED(hr)) {
    VariantClear(value);
    return hr;
  }
  HRESULT changed = VariantChangeType(value, value, 0, vt);
  if (FAILED(changed)) {
    VariantClear(value);
    return changed;
  }
  return hr;
}

LONG DispatchDriver::GetLong(const char* name, HRESULT* hr, EXCEPINFO* excep) {
  Variant v;
  HRESULT code = GetConverted(name, VT_I4, &v, excep);
  if (hr != nullptr) *hr = code;
  return SUCCEEDED(code) ? v.lVal : 0;
}

VARIANT_BOOL DispatchDriver::GetBool(const char* name, HRESULT* hr, EXCEPINFO* excep) {
  Variant v;
  HRESULT code = GetConverted(name, VT_BOOL, &v, excep);
  if (hr != nullptr) *hr = code;
  return SUCCEEDED(code) ? v.boolVal : VARIANT_FALSE;
}

BSTR DispatchDriver::GetString(const char* name, HRESULT* hr, EXCEPINFO* excep) {
  Variant v;
  HRESULT code = GetConverted(name, VT_BSTR, &v, excep);
  if (hr != nullptr) *hr = code;
  if (FAILED(code)) return nullptr;
  return std::exchange(v.bstrVal, nullptr);
}

IDispatch* DispatchDriver::GetObject(const char* name, HRESULT* hr, EXCEPINFO* excep) {
  Variant v;
  HRESULT code = GetConverted(name, VT_DISPATCH, &v, excep);
  if (hr != nullptr) *hr = code;
  if (FAILED(code)) return nullptr;
  return std::exchange(v.pdispVal, nullptr);
}

char* DispatchDriver::GetAnsiString(const char* name, unsigned codePage, HRESULT* hr,
                                    EXCEPINFO* excep) {
  Variant v;
  HRESULT code = GetConverted(name, VT_BSTR, &v, excep);
  if (hr != nullptr) *hr = code;
  if (FAILED(code)) return nullptr;
  return BstrToAnsiCp(v.bstrVal, codePage);
}

char* DispatchDriver::GetAnsiStringTo(const char* name, char* buffer, int size, unsigned codePage,
                                      HRESULT* hr, EXCEPINFO* excep) {
  if (buffer == nullptr || size < 1) {
    ClearArgs();
    if (hr != nullptr) *hr = E_POINTER;
    return nullptr;
  }
  buffer[0] = '\0';
  char* text = GetAnsiString(name, codePage, hr, excep);
  if (text == nullptr) return nullptr;
  std::size_t n = FitLength(text, std::strlen(text), static_cast<std::size_t>(size) - 1, codePage);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  std::free(text);
  return buffer;
}

HRESULT DispatchDriver::PutValue(const char* name, const VARIANT& value, EXCEPINFO* excep) {
  ClearArgs();
  if (!AddArg(value)) {
    ClearArgs();
    return E_OUTOFMEMORY;
  }
  return InvokeByName(name, nullptr, excep, DISPATCH_PROPERTYPUT);
}

HRESULT DispatchDriver::PutString(const char* name, const char* text, unsigned codePage,
                                  EXCEPINFO* excep) {
  VARIANT v{};
  if (text != nullptr) {
    v.bstrVal = MultiByteToBstr(text, codePage);
    if (v.bstrVal == nullptr) {
      ClearArgs();
      return E_INVALIDARG;
    }
    v.vt = VT_BSTR;
  }
  HRESULT hr = PutValue(name, v, excep);
  VariantClear(&v);
  return hr;
}

HRESULT DispatchDriver::PutBstr(const char* name, BSTR text, EXCEPINFO* excep) {
  VARIANT v{};
  if (text != nullptr) {
    v.vt = VT_BSTR;
    v.bstrVal = text;  // copied into the argument array
  }
  return PutValue(name, v, excep);
}

HRESULT DispatchDriver::PutBool(const char* name, VARIANT_BOOL value, EXCEPINFO* excep) {
  VARIANT v{};
  v.vt = VT_BOOL;
  v.boolVal = value;
  return PutValue(name, v, excep);
}

HRESULT DispatchDriver::PutLong(const char* name, LONG value, EXCEPINFO* excep) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = value;
  return PutValue(name, v, excep);
}

// ---- conversions ----

BSTR MultiByteToBstr(const char* text, unsigned codePage) {
  if (text == nullptr) return nullptr;
  const int length = static_cast<int>(std::strlen(text));
  if (length == 0) {
    if (!platform::text::IsValidCodePage(codePage)) return nullptr;
    return SysAllocStringLen(nullptr, 0);
  }
  int n = platform::text::MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
  if (n <= 0) return nullptr;
  BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  if (b == nullptr) return nullptr;
  if (platform::text::MultiByteToWideChar(codePage, 0, text, length, b, n) != n) {
    SysFreeString(b);
    return nullptr;
  }
  return b;
}

BSTR AnsiToBstrCp(const char* text, unsigned codePage) {
  return text == nullptr ? nullptr : MultiByteToBstr(text, codePage);
}

char* WideToMultiByte(const OLECHAR* text, unsigned codePage) {
  if (text == nullptr || !platform::text::IsValidCodePage(codePage)) return nullptr;
  const int length = static_cast<int>(platform::com::WideLength(text));
  int n = length == 0 ? 0
                      : platform::text::WideCharToMultiByte(codePage, 0, text, length, nullptr, 0,
                                                            nullptr, nullptr);
  if (length > 0 && n <= 0) return nullptr;
  char* out = static_cast<char*>(std::malloc(static_cast<std::size_t>(n) + 1));
  if (out == nullptr) return nullptr;
  if (n > 0 && platform::text::WideCharToMultiByte(codePage, 0, text, length, out, n, nullptr,
                                                   nullptr) != n) {
    std::free(out);
    return nullptr;
  }
  out[n] = '\0';
  return out;
}

char* BstrToAnsiCp(BSTR text, unsigned codePage) {
  return text == nullptr ? nullptr : WideToMultiByte(text, codePage);
}

// ---- values ----

HRESULT ResolveVariantValue(VARIANT* dest, const VARIANT* src) {
  if (dest == nullptr || src == nullptr) return E_POINTER;
  Variant current;
  HRESULT hr = VariantCopyInd(&current, src);
  if (FAILED(hr)) return hr;
  for (int depth = 0; current.vt == VT_DISPATCH || current.vt == VT_UNKNOWN; ++depth) {
    if (depth >= kMaxResolveDepth || current.punkVal == nullptr) return E_FAIL;
    ComPtr<IDispatch> object;
    if (FAILED(current.punkVal->QueryInterface(IID_IDispatch, object.PutVoid())) || !object)
      return E_FAIL;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant value;
    hr = object->Invoke(DISPID_VALUE, IID_NULL, kLocale, DISPATCH_PROPERTYGET, &none, &value,
                        nullptr, nullptr);
    if (FAILED(hr)) return hr;
    Variant next;
    hr = VariantCopyInd(&next, &value);
    if (FAILED(hr)) return hr;
    current = std::move(next);
  }
  VariantClear(dest);
  *dest = current.Detach();
  return S_OK;
}

void AttachVariant(VARIANT& dest, VARIANT& src) {
  if (&dest == &src) return;
  VariantClear(&dest);
  dest = src;
  src.vt = VT_EMPTY;
}

// ---- error information ----

HRESULT FillExcepInfo(EXCEPINFO* info, const char* source, const char* description,
                      const char* helpFile, HRESULT code, unsigned codePage) {
  if (info == nullptr) return E_POINTER;
  ClearExcepInfo(info);
  info->wCode = 1;
  info->scode = code;
  HRESULT result = code;
  auto convert = [&](const char* text, BSTR* slot) {
    if (text == nullptr) return;
    *slot = MultiByteToBstr(text, codePage);
    if (*slot == nullptr) result = E_OUTOFMEMORY;
  };
  convert(source, &info->bstrSource);
  convert(description, &info->bstrDescription);
  convert(helpFile, &info->bstrHelpFile);
  return result;
}

HRESULT FormatExcepInfo(const EXCEPINFO* info, char* buffer, int size, unsigned codePage) {
  if (buffer == nullptr || size <= 0) return E_POINTER;
  buffer[0] = '\0';
  if (info == nullptr) return S_OK;
  const std::size_t limit = static_cast<std::size_t>(size) - 1;
  std::size_t used = 0;
  char* source = BstrToAnsiCp(info->bstrSource, codePage);
  char* description = BstrToAnsiCp(info->bstrDescription, codePage);
  if (source != nullptr && source[0] != '\0') {
    std::size_t n = std::strlen(source);
    if (n <= limit) {
      std::memcpy(buffer, source, n);
      used = n;
    }
  }
  if (description != nullptr && description[0] != '\0') {
    if (used > 0 && used + 1 < limit) buffer[used++] = ' ';
    if (used == 0 || buffer[used - 1] == ' ') {
      std::size_t n = FitLength(description, std::strlen(description), limit - used, codePage);
      std::memcpy(buffer + used, description, n);
      used += n;
    }
  }
  buffer[used] = '\0';
  std::free(source);
  std::free(description);
  return S_OK;
}

HRESULT RaiseExcepInfo(const EXCEPINFO* info, REFIID iid) {
  if (info == nullptr) return E_POINTER;
  ComPtr<ICreateErrorInfo> create;
  HRESULT hr = CreateErrorInfo(create.Put());
  if (FAILED(hr)) return hr;
  if (!create) return E_OUTOFMEMORY;
  HRESULT first = S_OK;
  auto note = [&first](HRESULT r) {
    if (FAILED(r) && SUCCEEDED(first)) first = r;
  };
  note(create->SetGUID(iid));
  if (info->bstrDescription != nullptr) note(create->SetDescription(info->bstrDescription));
  if (info->bstrSource != nullptr) note(create->SetSource(info->bstrSource));
  if (info->bstrHelpFile != nullptr) note(create->SetHelpFile(info->bstrHelpFile));
  ComPtr<IErrorInfo> error;
  HRESULT q = create->QueryInterface(IErrorInfo::kIid, error.PutVoid());
  note(q);
  if (SUCCEEDED(q)) note(SetErrorInfo(0, error.Get()));
  return first;
}

}  // namespace platform::com
