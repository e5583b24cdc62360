#pragma once
// IUnknown, interface ids, and a base that implements reference counting and QueryInterface.
#include <atomic>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/guid.h"

// Every interface declares `static constexpr IID kIid` and, unless it derives from IUnknown
// directly, `using Base = ParentInterface;` so QueryInterface also answers the parent ids.
struct IUnknown {
  static constexpr IID kIid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
inline constexpr const IID& IID_IUnknown = IUnknown::kIid;

template <class I>
constexpr const IID& IidOf() {
  return I::kIid;
}

namespace platform::com {

// Module-wide count of live objects and server locks, for DllCanUnloadNow.
void ModuleLock();
void ModuleUnlock();
long ModuleLockCount();

namespace detail {
template <class I>
concept HasBase = requires { typename I::Base; };

template <class I>
bool MatchesIid(REFIID iid) {
  if (iid == I::kIid) return true;
  if constexpr (HasBase<I>) return MatchesIid<typename I::Base>(iid);
  return false;
}
}  // namespace detail

// Reference-counted implementation of the listed interfaces. The count starts at 1: the creator
// owns the first reference. IUnknown is answered by the first interface. With kHoldsModuleLock
// the object counts toward the module lock while it lives (objects a component serves).
template <bool kHoldsModuleLock, class... Interfaces>
class RefCountedObject : public Interfaces... {
  static_assert(sizeof...(Interfaces) > 0);
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

 public:
  RefCountedObject() {
    if constexpr (kHoldsModuleLock) ModuleLock();
  }
  RefCountedObject(const RefCountedObject&) = delete;
  RefCountedObject& operator=(const RefCountedObject&) = delete;
  virtual ~RefCountedObject() {
    if constexpr (kHoldsModuleLock) ModuleUnlock();
  }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid) {
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      (void)(TryInterface<Interfaces>(iid, out) || ...);
    }
    if (*out == nullptr) *out = QueryExtraInterface(iid);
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

 protected:
  // Hook for interfaces that are not base classes (tear-offs, aggregation); null when unknown.
  virtual void* QueryExtraInterface(REFIID) { return nullptr; }
  IUnknown* GetUnknown() { return static_cast<IUnknown*>(static_cast<First*>(this)); }

 private:
  template <class I>
  bool TryInterface(REFIID iid, void** out) {
    if (!detail::MatchesIid<I>(iid)) return false;
    *out = static_cast<I*>(this);
    return true;
  }

  std::atomic<ULONG> refs_{1};
};

// The objects a component serves: they hold the module lock while they live.
template <class... Interfaces>
using ComObject = RefCountedObject<true, Interfaces...>;

// Owning smart pointer for interface references.
template <class I>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference to p.
  explicit ComPtr(I* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~ComPtr() { Reset(); }
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  // Takes over a reference the caller already owns.
  static ComPtr Adopt(I* p) {
    ComPtr r;
    r.p_ = p;
    return r;
  }
  void Reset() {
    if (I* p = std::exchange(p_, nullptr)) p->Release();
  }
  I* Detach() { return std::exchange(p_, nullptr); }
  I* Get() const { return p_; }
  I* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: releases the current reference and exposes the slot.
  I** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  template <class J>
  ComPtr<J> As() const {
    ComPtr<J> r;
    if (p_) p_->QueryInterface(J::kIid, r.PutVoid());
    return r;
  }

 private:
  I* p_ = nullptr;
};

}  // namespace platform::com
