#include "datatree/object_pool.h"

#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define DATATREE_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define DATATREE_POOL_OFF 1
#endif
#endif

namespace datatree {

#ifndef DATATREE_POOL_OFF
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 32;  // blocks of 16 to 512 bytes
constexpr std::size_t kPiece = 256 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

// The free blocks of threads that ended, for the threads that follow.
struct Depot {
  std::mutex mutex;
  FreeBlock* free[kClasses] = {};
};

Depot& TheDepot() {
  static Depot* depot = new Depot;  // never destroyed: objects may be freed while exiting
  return *depot;
}

struct Cache {
  FreeBlock* free[kClasses] = {};
  char* next = nullptr;
  char* end = nullptr;

  ~Cache() {
    Depot& depot = TheDepot();
    std::lock_guard<std::mutex> lock(depot.mutex);
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* block = free[c]) {
        free[c] = block->next;
        block->next = depot.free[c];
        depot.free[c] = block;
      }
    }
    // What is left of the current piece is given up.
    next = end = nullptr;
  }

  void* Refill(std::size_t c) {
    {
      Depot& depot = TheDepot();
      std::lock_guard<std::mutex> lock(depot.mutex);
      free[c] = depot.free[c];
      depot.free[c] = nullptr;
    }
    if (FreeBlock* block = free[c]) {
      free[c] = block->next;
      return block;
    }
    const std::size_t bytes = (c + 1) * kGrain;
    if (static_cast<std::size_t>(end - next) < bytes) {
      next = static_cast<char*>(std::malloc(kPiece));
      if (!next) {
        end = nullptr;
        return nullptr;
      }
      end = next + kPiece;
    }
    void* block = next;
    next += bytes;
    return block;
  }
};

thread_local Cache t_cache;

}  // namespace
#endif

void* PoolAllocate(std::size_t size) noexcept {
#ifndef DATATREE_POOL_OFF
  const std::size_t c = ClassOf(size);
  if (size > 0 && c < kClasses) {
    Cache& cache = t_cache;
    if (FreeBlock* block = cache.free[c]) {
      cache.free[c] = block->next;
      return block;
    }
    const std::size_t bytes = (c + 1) * kGrain;
    if (static_cast<std::size_t>(cache.end - cache.next) >= bytes) {
      void* block = cache.next;
      cache.next += bytes;
      return block;
    }
    return cache.Refill(c);
  }
#endif
  return ::operator new(size, std::nothrow);
}

void PoolFree(void* block, std::size_t size) noexcept {
  if (!block) return;
#ifndef DATATREE_POOL_OFF
  const std::size_t c = ClassOf(size);
  if (size > 0 && c < kClasses) {
    auto* free = static_cast<FreeBlock*>(block);
    Cache& cache = t_cache;
    free->next = cache.free[c];
    cache.free[c] = free;
    return;
  }
#endif
  (void)size;
  ::operator delete(block);
}

}  // namespace datatree
