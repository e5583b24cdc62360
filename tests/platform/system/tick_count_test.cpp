#include "platform/system/tick_count.h"

#include <gtest/gtest.h>

namespace {

TEST(TickCount, TestSourceReplacesTheClockUntilRemoved) {
  platform::system::SetTickCountForTesting([] { return 0xFFFFFFF0u; });
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  platform::system::SetTickCountForTesting({});
  std::uint32_t a = GetTickCount();
  std::uint32_t b = GetTickCount();
  EXPECT_LE(b - a, 1000u);  // the real clock moves forward, modulo 2^32
}

}  // namespace
