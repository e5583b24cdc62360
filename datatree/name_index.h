#pragma once
// The name index of a large collection: an open-addressing table from names, without regard
// to case, to the lowest slot holding each. It keeps slot numbers and hashes only; the names
// are those of the objects in the slots, so that indexing a name copies nothing.
#include <cstdint>
#include <vector>

#include "datatree/slot_vector.h"

namespace datatree {

class NameIndex {
 public:
  // Empties the table and makes room for about n names. Throws std::bad_alloc.
  void Reset(std::size_t n);
  // Indexes the name held by slot (1-based) of slots, keeping the lowest slot of equal names.
  // Throws std::bad_alloc.
  void Insert(const char* name, int slot, const SlotVector& slots);
  // The lowest slot holding name, 0 when none.
  int Find(const char* name, const SlotVector& slots) const;

  std::uint64_t epoch = 0;
  unsigned codePage = 0;

 private:
  struct Entry {
    std::uint32_t slot;  // 0: free
    std::uint32_t hash;
  };
  void Grow();

  std::vector<Entry> table_;
  std::size_t used_ = 0;
};

}  // namespace datatree
