#include "datatree/name_index.h"

#include <string>

#include "datatree/name_compare.h"
#include "datatree/named_object.h"

namespace datatree {

namespace {

// FNV-1a over the folded key of the name, computed in place for ASCII names.
std::uint32_t HashName(const char* name) {
  constexpr std::uint32_t kBasis = 2166136261u;
  constexpr std::uint32_t kPrime = 16777619u;
  std::uint32_t h = kBasis;
  for (const char* p = name; *p; ++p) {
    unsigned c = static_cast<unsigned char>(*p);
    if (c >= 0x80) {
      thread_local std::string key;
      FoldNameInto(name, &key);
      h = kBasis;
      for (char k : key) h = (h ^ static_cast<unsigned char>(k)) * kPrime;
      return h;
    }
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    h = (h ^ c) * kPrime;
  }
  return h;
}

const char* NameAt(const SlotVector& slots, std::uint32_t slot) {
  if (slot == 0 || slot > slots.size()) return nullptr;
  NamedObject* object = slots[slot - 1];
  return object ? object->StoredName() : nullptr;
}

}  // namespace

void NameIndex::Reset(std::size_t n) {
  std::size_t size = 16;
  while (size < 2 * n) size *= 2;
  table_.assign(size, Entry{0, 0});
  used_ = 0;
}

void NameIndex::Grow() {
  std::vector<Entry> old(table_.size() * 2, Entry{0, 0});
  old.swap(table_);
  const std::size_t mask = table_.size() - 1;
  for (const Entry& e : old) {
    if (!e.slot) continue;
    std::size_t i = e.hash & mask;
    while (table_[i].slot) i = (i + 1) & mask;
    table_[i] = e;
  }
}

void NameIndex::Insert(const char* name, int slot, const SlotVector& slots) {
  if (!name || slot <= 0) return;
  if (table_.empty()) Reset(1);
  if (2 * (used_ + 1) > table_.size()) Grow();
  const std::uint32_t h = HashName(name);
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    Entry& e = table_[i];
    if (!e.slot) {
      e = Entry{static_cast<std::uint32_t>(slot), h};
      ++used_;
      return;
    }
    if (e.hash == h && EqualsNoCase(NameAt(slots, e.slot), name)) {
      if (static_cast<std::uint32_t>(slot) < e.slot) e.slot = static_cast<std::uint32_t>(slot);
      return;
    }
  }
}

int NameIndex::Find(const char* name, const SlotVector& slots) const {
  if (!name || table_.empty()) return 0;
  const std::uint32_t h = HashName(name);
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Entry& e = table_[i];
    if (!e.slot) return 0;
    if (e.hash == h && EqualsNoCase(NameAt(slots, e.slot), name)) return static_cast<int>(e.slot);
  }
}

}  // namespace datatree
