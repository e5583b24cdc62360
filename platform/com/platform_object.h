#pragma once
// Reference counting and QueryInterface for the layer's own objects (streams, error info,
// property bags). Unlike ComObject they do not hold the module lock: they belong to the platform,
// not to the component that happens to create them.
#include "platform/com/unknown.h"

namespace platform::com {

template <class... Interfaces>
class PlatformObject : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0);
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

 public:
  PlatformObject() = default;
  PlatformObject(const PlatformObject&) = delete;
  PlatformObject& operator=(const PlatformObject&) = delete;
  virtual ~PlatformObject() = default;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid) {
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      static_cast<void>((TryInterface<Interfaces>(iid, out) || ...));
    }
    if (*out == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override {
    ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 private:
  template <class I>
  bool TryInterface(REFIID iid, void** out) {
    if (!detail::MatchesIid<I>(iid)) return false;
    *out = static_cast<I*>(this);
    return true;
  }

  std::atomic<ULONG> refs_{1};
};

}  // namespace platform::com
