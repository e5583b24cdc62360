#pragma once
// An enumerator over a snapshot of items, shared by its clones (IEnumVARIANT, IEnumConnections,
// IEnumConnectionPoints). Traits give the element type handed out and how to copy one out.
#include <memory>
#include <new>
#include <vector>

#include "platform/com/unknown.h"

namespace platform::com {

template <class EnumInterface, class Item, class Out, class Traits>
class SnapshotEnum : public ComObject<EnumInterface> {
 public:
  using Items = std::shared_ptr<const std::vector<Item>>;
  explicit SnapshotEnum(Items items, std::size_t pos = 0) : items_(std::move(items)), pos_(pos) {}

  // Copies up to count items into out; S_FALSE when fewer were left.
  HRESULT Next(ULONG count, Out* out, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (count == 0) return S_OK;
    if (out == nullptr || (fetched == nullptr && count > 1)) return E_POINTER;
    ULONG n = 0;
    while (n < count && pos_ < items_->size()) Traits::CopyOut(&out[n++], (*items_)[pos_++]);
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    std::size_t left = items_->size() - pos_;
    if (count > left) {
      pos_ = items_->size();
      return S_FALSE;
    }
    pos_ += count;
    return S_OK;
  }
  HRESULT Reset() override {
    pos_ = 0;
    return S_OK;
  }
  HRESULT Clone(EnumInterface** out) override {
    if (out == nullptr) return E_POINTER;
    *out = new (std::nothrow) SnapshotEnum(items_, pos_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  Items items_;
  std::size_t pos_;
};

}  // namespace platform::com
