#pragma once
// Class factories of an in-process server.
#include <concepts>
#include <new>
#include <type_traits>

#include "platform/com/unknown.h"

struct IClassFactory : IUnknown {
  static constexpr IID kIid{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
  // TRUE adds a server lock (the module lock count), FALSE removes one.
  virtual HRESULT LockServer(BOOL lock) = 0;

 protected:
  ~IClassFactory() = default;
};
inline constexpr const IID& IID_IClassFactory = IClassFactory::kIid;

// Class contexts.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

namespace platform::com {

// Creates one object and hands out the interface iid of it. No aggregation: a non-null outer
// gives CLASS_E_NOAGGREGATION.
using CreateInstanceFunction = HRESULT (*)(IUnknown* outer, REFIID iid, void** out);

// The creation function of a ComObject class T (default-constructible). When T has
// `HRESULT FinalConstruct()`, it runs after construction and its failure is returned.
template <class T>
HRESULT CreateInstanceOf(IUnknown* outer, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  T* object = new (std::nothrow) T();
  if (object == nullptr) return E_OUTOFMEMORY;
  if constexpr (requires { { object->FinalConstruct() } -> std::same_as<HRESULT>; }) {
    HRESULT hr = object->FinalConstruct();
    if (FAILED(hr)) {
      object->Release();
      return hr;
    }
  }
  HRESULT hr = object->QueryInterface(iid, out);
  object->Release();
  return hr;
}

// A class factory over a creation function. The factory counts in the module lock while it
// lives, so the server is not unloaded under a host that holds one.
HRESULT CreateClassFactory(CreateInstanceFunction create, REFIID iid, void** out);

}  // namespace platform::com
