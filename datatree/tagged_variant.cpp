/*
 * Each setter runs Clear first, which lets the type tag decide how the old payload is released, so
 * tag and data must agree.
 */
#include "datatree/tagged_variant.h"

#include <cstdlib>
#include <cstring>

#include "datatree/ref_object.h"

namespace datatree {

void TaggedVariant::Clear() {
  switch (type) {
    case 5:
      if (owned) FreeBlock(data.pointer);
      break;
    case 8:
    case 11:
    case 14:
    case 17:
    case 18:
    case 26:
      FreeBlock(data.pointer);
      break;
    case 12:
      if (data.pointer) static_cast<RefObject*>(data.pointer)->Release();
      break;
    default:
      break;
  }
  // With the tag back at 0, a later Clear, such as the destructor's, cannot free the same block
  // twice.
  type = 0;
  size = 0;
  owned = 0;
  data.value = 0;
}

int TaggedVariant::SetString(const char* text) {
  Clear();
  if (!text) return 0;
  const std::size_t length = std::strlen(text);
  // The extra zeroed byte ends the text: "abc" takes 4 bytes, while size becomes 3.
  void* block = AllocateBlock(length + 1, true);
  if (!block) return 0;
  std::memcpy(block, text, length);
  data.pointer = block;
  size = static_cast<std::uint32_t>(length);
  type = 8;
  return 1;
}

void TaggedVariant::SetInt(std::int32_t v) {
  Clear();
  type = 6;
  data.value = v;
}

void TaggedVariant::SetInt64(std::int64_t q) {
  Clear();
  type = 10;
  data.value = q;
}

void* TaggedVariant::AllocateBlock(std::size_t n, bool zeroFill) {
  // A request for 0 bytes still asks for one, so null means only failure.
  void* p = std::malloc(n ? n : 1);
  if (p && zeroFill) std::memset(p, 0, n ? n : 1);
  return p;
}

int TaggedVariant::FreeBlock(void* p) {
  if (!p) return 0;
  std::free(p);
  return 1;
}

}  // namespace datatree
