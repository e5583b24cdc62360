#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/bstr.h"

namespace {

using platform::com::Bstr;

// The 4-byte prefix holds the byte length; the text is followed by zero bytes.
std::uint32_t Prefix(BSTR b) {
  std::uint32_t len;
  std::memcpy(&len, reinterpret_cast<const char*>(b) - 4, sizeof len);
  return len;
}

TEST(Bstr, LayoutKeepsEmbeddedNulsAndTerminates) {
  const OLECHAR text[] = {u'a', 0, u'b', u'c'};
  BSTR b = SysAllocStringLen(text, 4);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(SysStringByteLen(b), 8u);
  EXPECT_EQ(Prefix(b), 8u);
  EXPECT_EQ(std::memcmp(b, text, sizeof text), 0);
  EXPECT_EQ(b[4], 0) << "terminator after the text";
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(OLECHAR), 0u);
  SysFreeString(b);
}

TEST(Bstr, AllocationTable) {
  struct Case {
    const char* name;
    BSTR (*make)();
    UINT chars;
    UINT bytes;
    const char* content;  // the first `bytes` bytes
  };
  const Case cases[] = {
      {"plain text", [] { return SysAllocString(u"hello"); }, 5, 10, "h\0e\0l\0l\0o\0"},
      {"stops at the first NUL", [] { return SysAllocString(u"ab\0cd"); }, 2, 4, "a\0b\0"},
      {"empty text", [] { return SysAllocString(u""); }, 0, 0, ""},
      {"null text zero-filled", [] { return SysAllocStringLen(nullptr, 3); }, 3, 6,
       "\0\0\0\0\0\0"},
      {"length from a longer text", [] { return SysAllocStringLen(u"abcdef", 2); }, 2, 4,
       "a\0b\0"},
      {"odd byte length", [] { return SysAllocStringByteLen("xyz", 3); }, 1, 3, "xyz"},
      {"one byte", [] { return SysAllocStringByteLen("q", 1); }, 0, 1, "q"},
      {"null bytes zero-filled", [] { return SysAllocStringByteLen(nullptr, 5); }, 2, 5,
       "\0\0\0\0\0"},
      {"bytes with NULs", [] { return SysAllocStringByteLen("a\0b\0", 4); }, 2, 4, "a\0b\0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BSTR b = c.make();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), c.chars);
    EXPECT_EQ(SysStringByteLen(b), c.bytes);
    EXPECT_EQ(std::memcmp(b, c.content, c.bytes), 0);
    // Two zero bytes follow the byte length, whatever its parity.
    const auto* raw = reinterpret_cast<const unsigned char*>(b);
    EXPECT_EQ(raw[c.bytes], 0);
    EXPECT_EQ(raw[c.bytes + 1], 0);
    // The last (partial or whole) character reads as terminated.
    EXPECT_EQ(b[(c.bytes + 1) / 2], 0);
    SysFreeString(b);
  }
}

TEST(Bstr, NullReadsAsEmpty) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
  Bstr empty;
  EXPECT_EQ(empty.Get(), nullptr);
  EXPECT_TRUE(empty.View().empty());
  EXPECT_EQ(empty.Utf8(), "");
}

TEST(Bstr, ReAllocateFromItsOwnText) {
  BSTR b = SysAllocString(u"hello world");
  // The new text lies inside the old block.
  ASSERT_TRUE(SysReAllocString(&b, b + 6));
  EXPECT_EQ(std::u16string_view(b, SysStringLen(b)), u"world");
  ASSERT_TRUE(SysReAllocStringLen(&b, b, 3));
  EXPECT_EQ(std::u16string_view(b, SysStringLen(b)), u"wor");
  ASSERT_TRUE(SysReAllocStringLen(&b, nullptr, 2));
  EXPECT_EQ(SysStringLen(b), 2u);
  EXPECT_EQ(b[0], 0);
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
  SysFreeString(b);
}

TEST(Bstr, HolderCopiesMovesAndConverts) {
  Bstr a(u"h\u00e9llo \U0001F600");
  EXPECT_EQ(a.Length(), 8u);  // the emoji takes two UTF-16 units
  EXPECT_EQ(a.Utf8(), "h\xC3\xA9llo \xF0\x9F\x98\x80");
  Bstr b = a;
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_EQ(a.View(), b.View());
  Bstr c = std::move(b);
  EXPECT_EQ(b.Get(), nullptr);
  EXPECT_EQ(c.View(), a.View());

  // Copies keep odd byte lengths.
  Bstr odd = Bstr::Adopt(SysAllocStringByteLen("abc", 3));
  Bstr oddCopy = odd;
  EXPECT_EQ(SysStringByteLen(oddCopy.Get()), 3u);

  Bstr fromUtf8("caf\xC3\xA9");
  EXPECT_EQ(fromUtf8.View(), u"caf\u00e9");
  EXPECT_EQ(Bstr(static_cast<const char*>(nullptr)).Get(), nullptr);

  BSTR* slot = c.Put();
  EXPECT_EQ(*slot, nullptr);
  *slot = SysAllocString(u"new");
  EXPECT_EQ(c.View(), u"new");
  BSTR detached = c.Detach();
  EXPECT_EQ(c.Get(), nullptr);
  SysFreeString(detached);
}

TEST(Bstr, Utf8ConversionReplacesInvalidSequences) {
  struct Case {
    const char* utf8;
    std::u16string wide;
  };
  const Case cases[] = {
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00e9"},
      {"\xE2\x82\xAC", u"\u20ac"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"a\xFF" "b", u"a\uFFFDb"},         // invalid byte
      {"\xC3", u"\uFFFD"},                // cut sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},      // overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(platform::com::Utf8ToUtf16(c.utf8), c.wide);
  }
  // A lone surrogate cannot be written as UTF-8.
  EXPECT_EQ(platform::com::Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace
