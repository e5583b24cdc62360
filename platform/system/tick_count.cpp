#include "platform/system/tick_count.h"

#include <chrono>
#include <mutex>

namespace {

std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}

std::function<std::uint32_t()>& Source() {
  static std::function<std::uint32_t()> source;
  return source;
}

}  // namespace

std::uint32_t GetTickCount() {
  {
    std::lock_guard lock(SourceMutex());
    if (Source()) return Source()();
  }
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return static_cast<std::uint32_t>(ms);
}

namespace platform::system {

void SetTickCountForTesting(std::function<std::uint32_t()> source) {
  std::lock_guard lock(SourceMutex());
  Source() = std::move(source);
}

}  // namespace platform::system
