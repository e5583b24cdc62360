#pragma once
// Storage of the data tree's objects. A tree holds many small objects; they come from large
// pieces, and freed ones wait on per-thread lists for the next object of their size, so that
// building and dropping a tree costs few calls of the general allocator. Memory taken for
// objects stays with the pool. Sanitizer builds use the general allocator, so that misuse of
// an object's memory is still caught.
#include <cstddef>

namespace datatree {

// Null only when memory is exhausted.
void* PoolAllocate(std::size_t size) noexcept;
// size is the one the block was allocated with.
void PoolFree(void* block, std::size_t size) noexcept;

}  // namespace datatree
