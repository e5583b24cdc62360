#pragma once
// The slots of a collection: a growable array of object pointers that holds its first slot in
// place, so that the many collections of one object (most value lists) need no allocation.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace datatree {

class NamedObject;

class SlotVector {
 public:
  SlotVector() = default;
  SlotVector(const SlotVector&) = delete;
  SlotVector& operator=(const SlotVector&) = delete;
  ~SlotVector() { Release(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  NamedObject*& operator[](std::size_t i) { return Data()[i]; }
  NamedObject* operator[](std::size_t i) const { return Data()[i]; }
  NamedObject** begin() { return Data(); }
  NamedObject** end() { return Data() + size_; }
  NamedObject* const* begin() const { return Data(); }
  NamedObject* const* end() const { return Data() + size_; }

  // Throws std::bad_alloc when the array cannot grow.
  void push_back(NamedObject* object) {
    if (size_ == capacity_) Grow(capacity_ < 4 ? 4 : std::size_t{capacity_} * 2);
    Data()[size_++] = object;
  }
  void reserve(std::size_t n) {
    if (n > capacity_) Grow(n);
  }
  void swap(SlotVector& other) noexcept {
    std::swap(heap_, other.heap_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(inline_, other.inline_);
  }

 private:
  NamedObject** Data() { return heap_ ? heap_ : &inline_; }
  NamedObject* const* Data() const { return heap_ ? heap_ : &inline_; }
  void Grow(std::size_t capacity) {
    if (capacity > UINT32_MAX) throw std::bad_alloc();
    auto* grown = static_cast<NamedObject**>(std::malloc(capacity * sizeof(NamedObject*)));
    if (!grown) throw std::bad_alloc();
    if (size_) std::memcpy(grown, Data(), size_ * sizeof(NamedObject*));
    Release();
    heap_ = grown;
    capacity_ = static_cast<std::uint32_t>(capacity);
  }
  void Release() { std::free(heap_); }

  NamedObject** heap_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 1;
  NamedObject* inline_ = nullptr;
};

}  // namespace datatree
