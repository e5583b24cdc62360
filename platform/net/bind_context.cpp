#include <map>
#include <string>

#include "platform/com/platform_object.h"
#include "platform/net/url_moniker.h"

namespace platform::net {
namespace {

constexpr char16_t kCallbackKey[] = u"_BSCB_Holder_";

class BindContext final : public com::PlatformObject<IBindCtx> {
 public:
  HRESULT RegisterObjectParam(LPOLESTR key, IUnknown* object) override {
    if (key == nullptr || object == nullptr) return E_INVALIDARG;
    params_[key] = com::ComPtr<IUnknown>(object);
    return S_OK;
  }
  HRESULT GetObjectParam(LPOLESTR key, IUnknown** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (key == nullptr) return E_INVALIDARG;
    auto it = params_.find(key);
    if (it == params_.end()) return E_FAIL;
    *object = it->second.Get();
    (*object)->AddRef();
    return S_OK;
  }
  HRESULT RevokeObjectParam(LPOLESTR key) override {
    if (key == nullptr) return E_INVALIDARG;
    return params_.erase(key) != 0 ? S_OK : S_FALSE;
  }

 private:
  std::map<std::u16string, com::ComPtr<IUnknown>> params_;
};

com::ComPtr<IBindStatusCallback> Registered(IBindCtx* context) {
  com::ComPtr<IUnknown> object;
  std::u16string key = kCallbackKey;
  if (FAILED(context->GetObjectParam(key.data(), object.Put()))) return {};
  return object.As<IBindStatusCallback>();
}

}  // namespace

// Used by the moniker: the callback registered on the context, or null.
com::ComPtr<IBindStatusCallback> RegisteredBindStatusCallback(IBindCtx* context) {
  return context != nullptr ? Registered(context) : com::ComPtr<IBindStatusCallback>();
}

}  // namespace platform::net

HRESULT CreateBindCtx(DWORD, IBindCtx** out) {
  if (out == nullptr) return E_POINTER;
  *out = new platform::net::BindContext();
  return S_OK;
}

HRESULT RegisterBindStatusCallback(IBindCtx* context, IBindStatusCallback* callback,
                                   IBindStatusCallback** previous, DWORD) {
  if (previous != nullptr) *previous = nullptr;
  if (context == nullptr || callback == nullptr) return E_INVALIDARG;
  if (previous != nullptr) *previous = platform::net::Registered(context).Detach();
  std::u16string key = platform::net::kCallbackKey;
  return context->RegisterObjectParam(key.data(), callback);
}

HRESULT RevokeBindStatusCallback(IBindCtx* context, IBindStatusCallback* callback) {
  if (context == nullptr || callback == nullptr) return E_INVALIDARG;
  auto current = platform::net::Registered(context);
  if (current.Get() != callback) return E_FAIL;
  std::u16string key = platform::net::kCallbackKey;
  return context->RevokeObjectParam(key.data());
}

HRESULT CreateAsyncBindCtx(DWORD, IBindStatusCallback* callback, IEnumFORMATETC* formats,
                           IBindCtx** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (callback == nullptr || formats != nullptr) return E_INVALIDARG;
  IBindCtx* context = nullptr;
  HRESULT hr = CreateBindCtx(0, &context);
  if (FAILED(hr)) return hr;
  hr = RegisterBindStatusCallback(context, callback, nullptr, 0);
  if (FAILED(hr)) {
    context->Release();
    return hr;
  }
  *out = context;
  return S_OK;
}
