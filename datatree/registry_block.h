#pragma once
// The byte buffer of the registry archive, with the two members only that archive uses.
#include "label_document/base/byte_buffer.h"

namespace datatree {

class RegistryBlock : public label_document::ByteBuffer {
 public:
  using label_document::ByteBuffer::ByteBuffer;

  // Frees the data and starts again with one fresh block; limit and block size unchanged.
  void Clear();
  // Copies min(n, used) bytes from the front into buffer (when given) and removes them.
  UINT ReadFront(void* buffer, UINT n);
};

}  // namespace datatree
