/*
 * Collects bytes at the end of one growing block and removes them from its front. Room is added in
 * blocks up to a limit that Init sets, and a request that would pass it fails with 0 or null.
 * Direct writes call GetWritePointer, fill the room and then call Commit; growth can move the
 * block, so such a pointer must not be kept across a later call that adds room.
 */
#include "label_document/base/byte_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace label_document {

namespace {

constexpr UINT kMinimumBlock = 256;
constexpr std::uint64_t kMaxSize = 0xFFFFFFFFu;

}  // namespace

ByteBuffer::ByteBuffer() { Init(0, 0); }

ByteBuffer::ByteBuffer(UINT sizeHint, UINT block) { Init(sizeHint, block); }

ByteBuffer::~ByteBuffer() { std::free(data_); }

void ByteBuffer::Init(UINT sizeHint, UINT block) {
  std::free(data_);
  block_ = std::max(block, kMinimumBlock);
  // A hint of 1000 with blocks of 256 gives 3 + 1 steps and so a limit of 1024.
  const std::uint64_t steps = std::max(sizeHint, block_) / block_ + 1;
  limit_ = static_cast<UINT>(std::min<std::uint64_t>(steps * block_, kMaxSize));
  data_ = static_cast<BYTE*>(std::malloc(block_));
  allocated_ = data_ ? block_ : 0;
  used_ = 0;
}

void ByteBuffer::Reset(UINT sizeHint, UINT block) {
  std::free(data_);
  // Init frees data_ as well, so it must be null by then.
  data_ = nullptr;
  Init(sizeHint, block);
}

UINT ByteBuffer::Grow(UINT n) {
  if (allocated_ == limit_) return 0;
  // With 256 bytes allocated in blocks of 256, a shortfall of 100 gives 512 and one of 256 gives
  // 768.
  std::uint64_t size = allocated_ + std::uint64_t{block_} * (n / block_ + 1);
  if (size > limit_) {
    if (limit_ - allocated_ < n) return 0;
    size = limit_;
  }
  // realloc keeps the used bytes (and the rest of the old block) in front.
  auto* grown = static_cast<BYTE*>(std::realloc(data_, static_cast<std::size_t>(size)));
  if (grown == nullptr) return 0;
  data_ = grown;
  allocated_ = static_cast<UINT>(size);
  return allocated_;
}

bool ByteBuffer::MakeRoom(UINT n) {
  const UINT free = allocated_ - used_;
  return n <= free || Grow(n - free) != 0;
}

UINT ByteBuffer::Append(const void* bytes, UINT n) {
  if (n == 0) return 0;
  if (bytes == nullptr || !MakeRoom(n)) return 0;
  std::memcpy(data_ + used_, bytes, n);
  used_ += n;
  return n;
}

BYTE* ByteBuffer::GetWritePointer(UINT n) {
  if (!MakeRoom(n) || data_ == nullptr) return nullptr;
  return data_ + used_;
}

UINT ByteBuffer::Commit(UINT n) {
  if (n > allocated_ - used_) return 0;
  used_ += n;
  return n;
}

UINT ByteBuffer::Consume(UINT n) {
  const UINT removed = std::min(n, used_);
  if (removed == 0) return 0;
  used_ -= removed;
  if (used_ != 0) std::memmove(data_, data_ + removed, used_);
  return removed;
}

}  // namespace label_document
