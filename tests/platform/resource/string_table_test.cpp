#include "platform/resource/string_table.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::resource {
namespace {

HMODULE OtherModule() {
  static int tag;
  return reinterpret_cast<HMODULE>(&tag);
}

class StringTable : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStringTable(nullptr, {{1, u"Question"}, {2, u""}, {7, u"caf\u00E9 \u65E5"}});
    RegisterStringTable(OtherModule(), {{1, u"Other"}});
  }
  void TearDown() override {
    UnregisterStringTable(nullptr);
    UnregisterStringTable(OtherModule());
  }
};

TEST_F(StringTable, FindsByModuleAndId) {
  std::u16string text;
  EXPECT_TRUE(FindString(nullptr, 1, &text));
  EXPECT_EQ(text, u"Question");
  EXPECT_TRUE(FindString(OtherModule(), 1, &text));
  EXPECT_EQ(text, u"Other");
  EXPECT_FALSE(FindString(OtherModule(), 7, &text));
  EXPECT_FALSE(FindString(nullptr, 99, &text));
  UnregisterStringTable(OtherModule());
  EXPECT_FALSE(FindString(OtherModule(), 1, &text));
}

TEST_F(StringTable, RegisteringAgainReplacesTheTable) {
  RegisterStringTable(OtherModule(), {{5, u"five"}});
  EXPECT_FALSE(FindString(OtherModule(), 1, nullptr));
  EXPECT_TRUE(FindString(OtherModule(), 5, nullptr));
}

TEST_F(StringTable, LoadStringWCutsToBuffer) {
  char16_t buf[5] = {u'x', u'x', u'x', u'x', u'x'};
  int copied = -1;
  EXPECT_TRUE(LoadStringW(nullptr, 1, buf, 5, &copied));
  EXPECT_EQ(copied, 4);
  EXPECT_EQ(std::u16string(buf), u"Ques");
  EXPECT_TRUE(LoadStringW(nullptr, 2, buf, 5, &copied));  // empty but present
  EXPECT_EQ(copied, 0);
  EXPECT_EQ(buf[0], u'\0');
  buf[0] = u'x';
  EXPECT_FALSE(LoadStringW(nullptr, 99, buf, 5, &copied));
  EXPECT_EQ(buf[0], u'\0');
  EXPECT_FALSE(LoadStringW(nullptr, 1, nullptr, 5, &copied));
  EXPECT_FALSE(LoadStringW(nullptr, 1, buf, 0, &copied));
}

TEST_F(StringTable, LoadStringAConvertsAndCutsAtCharacterBoundary) {
  struct Case {
    unsigned codePage;
    int bufLen;
    std::string expected;
  };
  const Case cases[] = {
      {65001, 64, "caf\xC3\xA9 \xE6\x97\xA5"},
      {65001, 5, "caf"},            // e-acute needs two bytes: not split
      {65001, 6, "caf\xC3\xA9"},
      {65001, 9, "caf\xC3\xA9 "},   // the CJK character needs three
      {1252, 64, "caf\xE9 ?"},
      {932, 7, "caf? "},
      {932, 8, "caf? \x93\xFA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage * 100 + c.bufLen);
    char buf[64];
    int copied = -1;
    ASSERT_TRUE(LoadStringA(nullptr, 7, buf, c.bufLen, &copied, c.codePage));
    EXPECT_EQ(std::string(buf), c.expected);
    EXPECT_EQ(copied, static_cast<int>(c.expected.size()));
  }
  char buf[4] = "xy";
  EXPECT_FALSE(LoadStringA(nullptr, 99, buf, 4));
  EXPECT_EQ(buf[0], '\0');
}

}  // namespace
}  // namespace platform::resource
