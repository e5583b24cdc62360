#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/unknown.h"

namespace {

using platform::com::FormatGuid;
using platform::com::FormatGuidA;
using platform::com::ParseGuid;

constexpr GUID kSample{0x0E629B32, 0x53F8, 0x44E9, {0xBA, 0x08, 0x9D, 0xC9, 0xA5, 0x3A, 0x7D, 0x02}};

TEST(Guid, ParseAndFormatRoundTrip) {
  auto g = ParseGuid("{0e629b32-53f8-44E9-ba08-9DC9A53A7D02}");
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(*g, kSample);
  EXPECT_EQ(FormatGuidA(kSample), "{0E629B32-53F8-44E9-BA08-9DC9A53A7D02}");
  EXPECT_EQ(FormatGuid(kSample), u"{0E629B32-53F8-44E9-BA08-9DC9A53A7D02}");
  EXPECT_EQ(ParseGuid(FormatGuid(kSample)), kSample);
  EXPECT_EQ(FormatGuidA(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, MalformedTextIsRejected) {
  const char* bad[] = {
      "",
      "0E629B32-53F8-44E9-BA08-9DC9A53A7D02",     // no braces
      "{0E629B32-53F8-44E9-BA08-9DC9A53A7D02",    // no closing brace
      "{0E629B32-53F8-44E9-BA08-9DC9A53A7D0}",    // one digit short
      "{0E629B32-53F8-44E9-BA08-9DC9A53A7D023}",  // one digit long
      "{0E629B3253F8-44E9-BA08-9DC9A53A7D02-}",   // dash misplaced
      "{0E629B32-53F8-44E9-BA089DC9A53A7D02-}",   // dash misplaced
      "{0E629B32-53F8-44E9-BA08-9DC9A53A7DG2}",   // not a hex digit
      "{0E629B32_53F8_44E9_BA08_9DC9A53A7D02}",   // wrong separators
      "{ E629B32-53F8-44E9-BA08-9DC9A53A7D02}",   // space
      "{+E629B32-53F8-44E9-BA08-9DC9A53A7D02}",   // sign
      "(0E629B32-53F8-44E9-BA08-9DC9A53A7D02)",   // other brackets
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ParseGuid(std::string_view(text)).has_value());
    std::u16string wide(text, text + std::char_traits<char>::length(text));
    CLSID clsid = kSample;
    EXPECT_EQ(CLSIDFromString(wide.c_str(), &clsid), CO_E_CLASSSTRING);
    IID iid;
    EXPECT_EQ(IIDFromString(wide.c_str(), &iid), E_INVALIDARG);
  }
  // A wide character whose low byte is a hex digit is still no digit.
  std::u16string wide = u"{0E629B32-53F8-44E9-BA08-9DC9A53A7D02}";
  wide[1] = char16_t(0x0130);
  EXPECT_FALSE(ParseGuid(wide).has_value());
}

TEST(Guid, WindowsShapedHelpers) {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromString(u"{0E629B32-53F8-44E9-BA08-9DC9A53A7D02}", &clsid), S_OK);
  EXPECT_EQ(clsid, kSample);
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
  EXPECT_EQ(clsid, GUID_NULL);
  EXPECT_EQ(CLSIDFromString(u"{0E629B32-53F8-44E9-BA08-9DC9A53A7D02}", nullptr), E_INVALIDARG);
  // Text longer than any GUID is rejected without reading all of it.
  EXPECT_EQ(CLSIDFromString(u"{0E629B32-53F8-44E9-BA08-9DC9A53A7D02}xyz", &clsid),
            CO_E_CLASSSTRING);

  OLECHAR buffer[40];
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0) << "no room for the terminator";
  ASSERT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), u"{0E629B32-53F8-44E9-BA08-9DC9A53A7D02}");
}

TEST(Guid, NewGuidsAreVersion4AndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    EXPECT_EQ(g.Data3 >> 12, 4);
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
    seen.insert(FormatGuidA(g));
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(Guid, TestSourceReplacesTheRandomOne) {
  platform::com::SetGuidSourceForTesting([] { return kSample; });
  EXPECT_EQ(platform::com::NewGuid(), kSample);
  GUID g;
  CoCreateGuid(&g);
  EXPECT_EQ(g, kSample);
  platform::com::SetGuidSourceForTesting(nullptr);
  EXPECT_NE(platform::com::NewGuid(), kSample);
}

TEST(ModuleLock, CountsAcrossThreads) {
  const long base = platform::com::ModuleLockCount();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 10000; ++i) platform::com::ModuleLock();
      for (int i = 0; i < 9000; ++i) platform::com::ModuleUnlock();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(platform::com::ModuleLockCount(), base + 4000);
  for (int i = 0; i < 4000; ++i) platform::com::ModuleUnlock();
  EXPECT_EQ(platform::com::ModuleLockCount(), base);
}

}  // namespace
