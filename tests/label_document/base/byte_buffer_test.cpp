/*
 * Drives ByteBuffer through its public calls and compares returned counts, held size and allocated
 * size with worked values. The constructor or Reset sets the block size and the limit; Append, or
 * GetWritePointer followed by Commit, adds bytes at the end, and Consume takes them from the
 * front. Storage grows in blocks up to the limit. A request that does not fit returns 0 or null
 * and leaves the held bytes alone.
 */
#include "label_document/base/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

using namespace label_document;

namespace {

// In these rows the block is raised to at least 256, and the limit is the larger of hint and block
// plus one more block: 0x6000 with 4096 gives 24576 + 4096 = 28672.
struct SetUpCase {
  UINT sizeHint;
  UINT block;
  UINT wantBlock;
  UINT wantLimit;
};

TEST(ByteBufferSetUp, BlockAndLimitFollowTheHint) {
  const SetUpCase cases[] = {
      {0, 0, 256, 512},                  // default constructor
      {0x6000, 4096, 4096, 28672},       // label stream reader
      {1024, 1048576, 1048576, 2097152},  // image download
      {100, 10, 256, 512},               // block raised to 256
      {0x100000, 4096, 4096, 1052672},   // registry archive block
      {4096, 4096, 4096, 8192},          // hint of exactly one block
      {0xFFFFFFFF, 256, 256, 0xFFFFFFFF},  // the limit is held to 32 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hint " << c.sizeHint << " block " << c.block);
    ByteBuffer b(c.sizeHint, c.block);
    EXPECT_EQ(b.GetBlockSize(), c.wantBlock);
    EXPECT_EQ(b.GetLimit(), c.wantLimit);
    EXPECT_EQ(b.GetAllocated(), c.wantBlock);
    EXPECT_EQ(b.GetSize(), 0u);
    ASSERT_NE(b.GetData(), nullptr);
  }
  ByteBuffer d;
  EXPECT_EQ(d.GetLimit(), 512u);
}

TEST(ByteBufferSetUp, ResetDropsContentsAndTakesTheNewLimit) {
  ByteBuffer b;
  const char text[] = "hello";
  ASSERT_EQ(b.Append(text, 5), 5u);
  b.Reset(1024, 1048576);
  EXPECT_EQ(b.GetSize(), 0u);
  EXPECT_EQ(b.GetLimit(), 2097152u);
  EXPECT_EQ(b.GetAllocated(), 1048576u);
}

// Grow in whole blocks, one more than needed; the last step is cut to the limit.
TEST(ByteBufferGrow, StepsAndLimit) {
  // Steps run in order on one buffer, as each starts from the allocation the previous one left.
  // Grow(n) adds n / block + 1 blocks: from 8192, Grow(4096) adds two and gives 16384, then
  // Grow(4095) adds one and gives 20480.
  struct Step {
    UINT n;
    UINT want;  // new allocated size, 0 for failure
  };
  struct Case {
    const char* name;
    UINT sizeHint;
    UINT block;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"whole blocks", 0x6000, 4096, {{1, 8192}, {4096, 16384}, {4095, 20480}, {1, 24576}}},
      {"cut to the limit", 0x6000, 4096, {{12288, 20480}, {4096, 28672}, {1, 0}}},
      {"limit leaves too little", 0x6000, 4096, {{16384, 24576}, {4097, 0}, {4096, 28672}}},
      {"default buffer", 0, 0, {{0, 512}, {0, 0}}},
      {"more than the limit at once", 0, 0, {{257, 0}, {256, 512}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuffer b(c.sizeHint, c.block);
    for (const auto& s : c.steps) {
      // n is measured against the allocated size, not the held size, which stays 0 here. At 24576
      // of 28672, Grow(4097) fails and changes nothing, so the following Grow(4096) still reaches
      // the limit.
      EXPECT_EQ(b.Grow(s.n), s.want) << "Grow(" << s.n << ")";
      EXPECT_LE(b.GetAllocated(), b.GetLimit());
    }
  }
}

TEST(ByteBufferAppend, GrowsUntilTheLimitAndKeepsContentsWhenFull) {
  ByteBuffer b;
  std::vector<BYTE> first(300);
  std::iota(first.begin(), first.end(), BYTE{0});
  EXPECT_EQ(b.Append(first.data(), 300), 300u);
  EXPECT_EQ(b.GetAllocated(), 512u);
  const std::vector<BYTE> second(300, 0xEE);
  // Append is all or nothing: 212 bytes are free, so a request for 300 stores none.
  EXPECT_EQ(b.Append(second.data(), 300), 0u);
  ASSERT_EQ(b.GetSize(), 300u);
  EXPECT_EQ(std::memcmp(b.GetData(), first.data(), 300), 0);
  // What still fits goes in, up to exactly the limit.
  EXPECT_EQ(b.Append(second.data(), 212), 212u);
  EXPECT_EQ(b.GetSize(), 512u);
  EXPECT_EQ(b.Append(second.data(), 1), 0u);
  EXPECT_EQ(b.GetSize(), 512u);
  // The source bytes wrap at 256, so index 299 holds 43.
  EXPECT_EQ(b.GetData()[299], 299 % 256);
  EXPECT_EQ(b.GetData()[300], 0xEE);
}

TEST(ByteBufferAppend, SizeNeverPassesTheLimit) {
  ByteBuffer b(0x6000, 4096);  // limit 28672
  const std::vector<BYTE> chunk(5000, 0x5A);
  struct Step {
    UINT n;
    UINT want;
  };
  // After the eighth step 28096 bytes are held. 600 more would pass 28672 and are refused, while
  // 576 fill it exactly.
  const Step steps[] = {{1, 1},       {4095, 4095}, {5000, 5000}, {3000, 3000},
                        {5000, 5000}, {5000, 5000}, {5000, 5000}, {1000, 1000},
                        {600, 0},     {5000, 0},    {576, 576},   {1, 0}};
  UINT total = 0;
  for (const auto& s : steps) {
    EXPECT_EQ(b.Append(chunk.data(), s.n), s.want) << "Append(" << s.n << ") at " << total;
    total += s.want;
    EXPECT_EQ(b.GetSize(), total);
    EXPECT_LE(b.GetAllocated(), b.GetLimit());
  }
  EXPECT_EQ(b.GetSize(), 28672u);
}

TEST(ByteBufferWritePointer, CommitCountsOnlyWhatFits) {
  ByteBuffer b;
  BYTE* p = b.GetWritePointer(400);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(b.GetAllocated(), 512u);
  std::memset(p, 'x', 400);
  // A count above the 512 allocated bytes is refused outright, not cut to fit.
  EXPECT_EQ(b.Commit(513), 0u);
  EXPECT_EQ(b.GetSize(), 0u);
  EXPECT_EQ(b.Commit(400), 400u);
  EXPECT_EQ(b.GetSize(), 400u);
  EXPECT_EQ(b.Commit(113), 0u);  // 112 free
  EXPECT_EQ(b.GetSize(), 400u);
  EXPECT_EQ(b.GetWritePointer(113), nullptr);
  EXPECT_EQ(b.GetSize(), 400u);
  BYTE* q = b.GetWritePointer(112);
  // The pointer starts right behind the 400 committed bytes, so direct writes continue the
  // contents.
  ASSERT_EQ(q, b.GetData() + 400);
  EXPECT_EQ(b.Commit(112), 112u);
  EXPECT_EQ(b.GetSize(), 512u);
}

TEST(ByteBufferConsume, RemovesFromTheFront) {
  struct Case {
    UINT held;
    UINT n;
    UINT removed;
  };
  const Case cases[] = {{4, 10, 4}, {10, 3, 3}, {10, 10, 10}, {10, 0, 0}, {0, 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "held " << c.held << " consume " << c.n);
    ByteBuffer b;
    std::vector<BYTE> bytes(c.held);
    std::iota(bytes.begin(), bytes.end(), BYTE{1});
    // An empty vector may give a null data pointer, so nothing is appended when held is 0.
    if (c.held) {
      ASSERT_EQ(b.Append(bytes.data(), c.held), c.held);
    }
    EXPECT_EQ(b.Consume(c.n), c.removed);
    ASSERT_EQ(b.GetSize(), c.held - c.removed);
    for (UINT i = 0; i < b.GetSize(); ++i) EXPECT_EQ(b.GetData()[i], bytes[c.removed + i]);
  }
}

TEST(ByteBufferConsume, FreedRoomCanBeFilledAgain) {
  ByteBuffer b;
  std::vector<BYTE> bytes(512, 7);
  ASSERT_EQ(b.Append(bytes.data(), 512), 512u);
  EXPECT_EQ(b.Consume(100), 100u);
  EXPECT_EQ(b.Append(bytes.data(), 100), 100u);
  EXPECT_EQ(b.GetSize(), 512u);
}

}  // namespace
