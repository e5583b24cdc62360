#pragma once
// The system tick count: milliseconds since an arbitrary start, wrapping at 2^32.
#include <cstdint>
#include <functional>

std::uint32_t GetTickCount();

namespace platform::system {
// Tests may install their own tick source; an empty function restores the real clock.
void SetTickCountForTesting(std::function<std::uint32_t()> source);
}  // namespace platform::system
