/*
 * Keeps the reference counts of tree objects and of the interface objects handed out for them. An
 * InterfaceRef counts one reference on its target from construction to destruction, so a caller
 * holding the interface keeps an auto-deleting target alive. A target without the auto-delete flag
 * is only counted here, and Release leaves it in place.
 */
#include "datatree/ref_object.h"

#include <new>

#include "datatree/object_pool.h"

namespace datatree {

void* RefObject::operator new(std::size_t size) {
  if (void* block = PoolAllocate(size)) return block;
  throw std::bad_alloc();
}

void* RefObject::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return PoolAllocate(size);
}

void RefObject::operator delete(void* block, std::size_t size) noexcept {
  PoolFree(block, size);
}

RefObject::RefObject(int autoDelete) : autoDelete_(autoDelete ? 1 : 0) {}

// The copy takes the flag but not the count: it starts at 0, with no holders.
RefObject::RefObject(const RefObject& other) : autoDelete_(other.autoDelete_) {}

RefObject::~RefObject() = default;

LONG RefObject::AddRef() { return refCount_.fetch_add(1) + 1; }

LONG RefObject::Release() {
  LONG count = refCount_.fetch_sub(1) - 1;
  // The count starts at 0, so releasing an object that nobody referenced gives -1; that deletes it
  // just as the drop from 1 to 0 does.
  if (autoDelete_ && (count == 0 || count == -1)) {
    delete this;
    return 0;
  }
  return count;
}

InterfaceRef* RefObject::GetInterface(int id) {
  if (id == kIdObject) return new (std::nothrow) InterfaceRef(this);
  return nullptr;
}

int RefObject::Reserved4(int, int) { return 0; }
int RefObject::Reserved5(int, int) { return 0; }

InterfaceRef::InterfaceRef(RefObject* target) : target_(target) {
  if (target_) target_->AddRef();
}

InterfaceRef::~InterfaceRef() {
  if (target_) target_->Release();
}

HRESULT InterfaceRef::QueryInterface(REFIID, void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

LONG InterfaceRef::AddRef() { return refCount_.fetch_add(1) + 1; }

LONG InterfaceRef::Release() {
  LONG count = refCount_.fetch_sub(1) - 1;
  if (count == 0) {
    delete this;
    return 0;
  }
  return count;
}

InterfaceRef* InterfaceRef::GetInterface(int id) {
  return target_ ? target_->GetInterface(id) : nullptr;
}

void ReleaseHeldInterface(InterfaceRef** slot) {
  if (slot && *slot) {
    (*slot)->Release();
    *slot = nullptr;
  }
}

}  // namespace datatree
