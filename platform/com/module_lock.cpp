#include <atomic>

#include "platform/com/unknown.h"

namespace platform::com {
namespace {
std::atomic<long> g_moduleLocks{0};
}  // namespace

void ModuleLock() { g_moduleLocks.fetch_add(1, std::memory_order_relaxed); }
void ModuleUnlock() { g_moduleLocks.fetch_sub(1, std::memory_order_acq_rel); }
long ModuleLockCount() { return g_moduleLocks.load(std::memory_order_acquire); }

}  // namespace platform::com
