#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com/stream.h"

namespace {

using platform::com::ComPtr;

ComPtr<IStream> MakeStream(std::string_view initial = {}) {
  ComPtr<IStream> s;
  EXPECT_EQ(platform::com::CreateMemoryStream(s.Put(), initial.data(), initial.size()), S_OK);
  return s;
}

std::string Contents(IStream* s) {
  std::vector<BYTE> bytes;
  EXPECT_TRUE(platform::com::GetMemoryStreamBytes(s, &bytes));
  return std::string(bytes.begin(), bytes.end());
}

std::uint64_t Position(IStream* s) {
  ULARGE_INTEGER pos{};
  s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &pos);
  return pos.QuadPart;
}

TEST(MemoryStream, ReadAtTheEndGivesOkAndNothing) {
  auto s = MakeStream("hello");
  char buffer[8] = {};
  ULONG read = 99;
  ASSERT_EQ(s->Read(buffer, 3, &read), S_OK);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(std::string(buffer, 3), "hel");
  ASSERT_EQ(s->Read(buffer, 8, &read), S_OK) << "short read";
  EXPECT_EQ(read, 2u);
  ASSERT_EQ(s->Read(buffer, 8, &read), S_OK) << "at the end";
  EXPECT_EQ(read, 0u);
  ASSERT_EQ(s->Read(buffer, 0, nullptr), S_OK);
  // Past the end after a seek.
  s->Seek(LARGE_INTEGER{100}, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(s->Read(buffer, 4, &read), S_OK);
  EXPECT_EQ(read, 0u);
}

TEST(MemoryStream, SeekOrigins) {
  auto s = MakeStream("0123456789");
  struct Case {
    LONGLONG move;
    DWORD origin;
    HRESULT hr;
    std::uint64_t position;  // after the call
  };
  const Case cases[] = {
      {4, STREAM_SEEK_SET, S_OK, 4},
      {3, STREAM_SEEK_CUR, S_OK, 7},
      {-2, STREAM_SEEK_CUR, S_OK, 5},
      {-3, STREAM_SEEK_END, S_OK, 7},
      {5, STREAM_SEEK_END, S_OK, 15},
      {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 15},
      {-16, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 15},
      {-11, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 15},
      {0, 3, STG_E_INVALIDFUNCTION, 15},
      {0x7FFFFFFFFFFFFFFFLL, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 15},
      {0, STREAM_SEEK_SET, S_OK, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.move << " from " << c.origin);
    ULARGE_INTEGER pos{12345};
    EXPECT_EQ(s->Seek(LARGE_INTEGER{c.move}, c.origin, &pos), c.hr);
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(pos.QuadPart, c.position);
    }
    EXPECT_EQ(Position(s.Get()), c.position);
  }
}

TEST(MemoryStream, WriteGrowsAndFillsGaps) {
  auto s = MakeStream("abc");
  ULONG written = 0;
  s->Seek(LARGE_INTEGER{1}, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(s->Write("XY", 2, &written), S_OK);
  EXPECT_EQ(Contents(s.Get()), "aXY");
  ASSERT_EQ(s->Write("Z", 1, &written), S_OK);
  EXPECT_EQ(Contents(s.Get()), "aXYZ");
  s->Seek(LARGE_INTEGER{2}, STREAM_SEEK_END, nullptr);
  ASSERT_EQ(s->Write("!", 1, &written), S_OK);
  EXPECT_EQ(Contents(s.Get()), std::string("aXYZ\0\0!", 7));
  EXPECT_EQ(written, 1u);

  STATSTG stat;
  ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 7u);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  EXPECT_EQ(stat.pwcsName, nullptr);

  ASSERT_EQ(s->SetSize(ULARGE_INTEGER{2}), S_OK);
  EXPECT_EQ(Contents(s.Get()), "aX");
  EXPECT_EQ(Position(s.Get()), 7u) << "the position stays";
  ASSERT_EQ(s->SetSize(ULARGE_INTEGER{4}), S_OK);
  EXPECT_EQ(Contents(s.Get()), std::string("aX\0\0", 4));

  // Writing from the stream's own bytes while it grows.
  std::vector<BYTE> before;
  ASSERT_TRUE(platform::com::GetMemoryStreamBytes(s.Get(), &before));
  s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, nullptr);
  for (int i = 0; i < 10; ++i) s->Write("0123456789abcdef", 16, nullptr);
  EXPECT_EQ(Contents(s.Get()).size(), 164u);
  EXPECT_EQ(s->Write(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
  EXPECT_EQ(s->SetSize(ULARGE_INTEGER{1ULL << 40}), STG_E_MEDIUMFULL);
  s->Seek(LARGE_INTEGER{1LL << 40}, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(s->Write("x", 1, &written), STG_E_MEDIUMFULL);
  EXPECT_EQ(written, 0u);
}

TEST(MemoryStream, CloneSharesTheBytesWithItsOwnPosition) {
  auto s = MakeStream("abcdef");
  s->Seek(LARGE_INTEGER{2}, STREAM_SEEK_SET, nullptr);
  ComPtr<IStream> clone;
  ASSERT_EQ(s->Clone(clone.Put()), S_OK);
  EXPECT_EQ(Position(clone.Get()), 2u) << "starts where the original stands";
  char buffer[4] = {};
  ULONG read = 0;
  clone->Read(buffer, 2, &read);
  EXPECT_EQ(std::string(buffer, 2), "cd");
  EXPECT_EQ(Position(s.Get()), 2u);
  s->Write("XY", 2, nullptr);
  EXPECT_EQ(Contents(clone.Get()), "abXYef");
  s.Reset();
  clone->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  clone->Read(buffer, 4, &read);
  EXPECT_EQ(std::string(buffer, 4), "abXY") << "the bytes outlive the original";
}

TEST(MemoryStream, CopyToAndInterfaces) {
  auto s = MakeStream("0123456789");
  auto target = MakeStream();
  s->Seek(LARGE_INTEGER{3}, STREAM_SEEK_SET, nullptr);
  ULARGE_INTEGER read{}, written{};
  ASSERT_EQ(s->CopyTo(target.Get(), ULARGE_INTEGER{4}, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 4u);
  EXPECT_EQ(written.QuadPart, 4u);
  EXPECT_EQ(Contents(target.Get()), "3456");
  ASSERT_EQ(s->CopyTo(target.Get(), ULARGE_INTEGER{100}, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 3u) << "stops at the end";
  EXPECT_EQ(Contents(target.Get()), "3456789");
  EXPECT_EQ(s->CopyTo(nullptr, ULARGE_INTEGER{1}, nullptr, nullptr), STG_E_INVALIDPOINTER);

  // Copying onto a clone of itself.
  ComPtr<IStream> clone;
  s->Clone(clone.Put());
  s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(s->CopyTo(clone.Get(), ULARGE_INTEGER{10}, &read, &written), S_OK);
  EXPECT_EQ(Contents(s.Get()), "01234567890123456789");

  auto sequential = s.As<ISequentialStream>();
  EXPECT_TRUE(sequential);
  EXPECT_TRUE(s.As<IUnknown>());
  EXPECT_EQ(s->LockRegion(ULARGE_INTEGER{0}, ULARGE_INTEGER{1}, 1), STG_E_INVALIDFUNCTION);
}

TEST(MemoryStream, OtherStreamsHaveNoMemoryBytes) {
  std::vector<BYTE> bytes;
  EXPECT_FALSE(platform::com::GetMemoryStreamBytes(nullptr, &bytes));
  ComPtr<IStream> none;
  EXPECT_EQ(platform::com::CreateMemoryStream(none.Put(), nullptr, 3), E_INVALIDARG);
  EXPECT_EQ(platform::com::CreateMemoryStream(nullptr), E_INVALIDARG);
}

}  // namespace
