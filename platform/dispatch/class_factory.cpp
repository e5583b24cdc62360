#include "platform/dispatch/class_factory.h"

namespace platform::com {
namespace {

class ClassFactory : public ComObject<IClassFactory> {
 public:
  explicit ClassFactory(CreateInstanceFunction create) : create_(create) {}

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return create_(nullptr, iid, out);
  }
  HRESULT LockServer(BOOL lock) override {
    if (lock)
      ModuleLock();
    else
      ModuleUnlock();
    return S_OK;
  }

 private:
  CreateInstanceFunction create_;
};

}  // namespace

HRESULT CreateClassFactory(CreateInstanceFunction create, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (create == nullptr) return E_INVALIDARG;
  auto* factory = new (std::nothrow) ClassFactory(create);
  if (factory == nullptr) return E_OUTOFMEMORY;
  HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

}  // namespace platform::com
