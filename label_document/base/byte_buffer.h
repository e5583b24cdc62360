#pragma once
// ByteBuffer: a growable byte buffer whose size can never pass a limit fixed when it is set up.
// The block grows in whole steps of `block` bytes; the valid bytes sit at its front.
#include "platform/com/types.h"

namespace label_document {

class ByteBuffer {
 public:
  // Init(0, 0): a 256-byte block and a limit of 512 bytes.
  ByteBuffer();
  ByteBuffer(UINT sizeHint, UINT block);
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  // block = max(block, 256); limit = block * (max(sizeHint, block) / block + 1), held to 32 bits;
  // allocates one block with nothing used. Any earlier block is freed.
  void Init(UINT sizeHint, UINT block);
  // Frees the contents and sets the buffer up again.
  void Reset(UINT sizeHint, UINT block);
  // Enlarges the block for n more bytes, in whole blocks, never past the limit. Returns the new
  // allocated size, 0 on failure (the contents are kept).
  UINT Grow(UINT n);
  // Copies n bytes behind the used ones, growing as needed; n, or 0 with nothing copied.
  UINT Append(const void* bytes, UINT n);
  // Room for n bytes behind the used ones, or null when the buffer cannot grow that far.
  BYTE* GetWritePointer(UINT n);
  // Counts n bytes written through GetWritePointer as used; 0 (nothing counted) when n exceeds
  // the free space, else n.
  UINT Commit(UINT n);
  // Removes min(n, used) bytes from the front; returns the number removed.
  UINT Consume(UINT n);

  BYTE* GetData() { return data_; }
  const BYTE* GetData() const { return data_; }
  UINT GetSize() const { return used_; }
  UINT GetLimit() const { return limit_; }
  UINT GetBlockSize() const { return block_; }
  UINT GetAllocated() const { return allocated_; }

 protected:
  // Makes at least n bytes free behind the used ones; false when the limit forbids it.
  bool MakeRoom(UINT n);

  BYTE* data_ = nullptr;
  UINT limit_ = 0;
  UINT block_ = 0;
  UINT allocated_ = 0;
  UINT used_ = 0;
};

}  // namespace label_document
