#pragma once
// TaggedVariant: the current value of the registry archive's reading (nothing, an int, an
// owned text or an int64).
#include <cstdint>

#include "platform/com/types.h"

namespace datatree {

struct TaggedVariant {
  std::uint16_t type = 0;
  std::uint32_t size = 0;
  std::uint32_t owned = 0;
  union {
    std::int64_t value;
    void* pointer;
  } data{};

  TaggedVariant() = default;
  TaggedVariant(const TaggedVariant&) = delete;
  TaggedVariant& operator=(const TaggedVariant&) = delete;
  ~TaggedVariant() { Clear(); }

  // Releases what the variant owns by its type; everything becomes 0.
  void Clear();
  // A copy of the text (type 8); 0 for a null text or when memory runs out.
  int SetString(const char* text);
  void SetInt(std::int32_t v);
  void SetInt64(std::int64_t q);

  static void* AllocateBlock(std::size_t n, bool zeroFill);
  static int FreeBlock(void* p);
};

}  // namespace datatree
