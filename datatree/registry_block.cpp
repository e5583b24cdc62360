/*
 * Gives the byte buffer a fresh start and reading from its front.
 */
#include "datatree/registry_block.h"

#include <cstdlib>
#include <cstring>

using namespace label_document;

namespace datatree {

void RegistryBlock::Clear() {
  std::free(data_);
  auto* fresh = static_cast<BYTE*>(std::malloc(block_));
  data_ = fresh;
  // If malloc fails, the recorded room is 0, matching the null data_.
  allocated_ = fresh ? block_ : 0;
  used_ = 0;
}

UINT RegistryBlock::ReadFront(void* buffer, UINT n) {
  UINT count = n < used_ ? n : used_;
  if (count == 0) return 0;
  if (buffer) std::memcpy(buffer, data_, count);
  Consume(count);
  return count;
}

}  // namespace datatree
