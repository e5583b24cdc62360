#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "datatree/object_pool.h"
#include "datatree/section.h"
#include "datatree/typed_value.h"

namespace {

using namespace datatree;

// Objects made in one thread and freed in another, by threads that then end, are never handed
// out twice: every live object keeps its own storage and value.
TEST(ObjectPoolTest, BlocksMoveBetweenThreadsAndOutliveThem) {
  constexpr int kCount = 20000;
  std::vector<TypedValue*> values(kCount);
  std::thread maker([&] {
    for (int i = 0; i < kCount; ++i) values[static_cast<std::size_t>(i)] = new TypedValue(i);
  });
  maker.join();
  std::thread freer([&] {
    for (int i = 0; i < kCount; i += 2) delete values[static_cast<std::size_t>(i)];
  });
  freer.join();
  // The freed half comes back through the ended thread's blocks; the other half still lives.
  for (int i = 0; i < kCount; i += 2) values[static_cast<std::size_t>(i)] = new TypedValue(-i);
  std::set<TypedValue*> distinct(values.begin(), values.end());
  EXPECT_EQ(distinct.size(), values.size());
  for (int i = 0; i < kCount; ++i)
    ASSERT_EQ(values[static_cast<std::size_t>(i)]->GetInt(), i % 2 ? i : -i) << i;
  for (TypedValue* v : values) delete v;
}

TEST(ObjectPoolTest, EverySizeComesBackWhole) {
  // Sizes up to and past the largest pooled block, written over whole and freed by size.
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  for (std::size_t size = 1; size <= 1100; size += 7) {
    auto* block = static_cast<unsigned char*>(datatree::PoolAllocate(size));
    ASSERT_NE(block, nullptr);
    for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(size + i);
    blocks.emplace_back(block, size);
  }
  for (auto& [block, size] : blocks)
    for (std::size_t i = 0; i < size; ++i)
      ASSERT_EQ(block[i], static_cast<unsigned char>(size + i)) << size;
  for (auto& [block, size] : blocks) datatree::PoolFree(block, size);
  // A tree built and dropped in a thread of its own.
  std::thread([] {
    Section root("r");
    for (int i = 0; i < 1000; ++i) root.AddString(("k" + std::to_string(i)).c_str(), "v", nullptr);
    EXPECT_EQ(root.Count(), 1000);
  }).join();
}

}  // namespace
