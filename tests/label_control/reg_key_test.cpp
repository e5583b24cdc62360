// RegKey on the registry of the test process: opening and creating, string reads with the
// owned buffer, value enumeration and the failure paths.
#include "label_control/reg_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using label_control::RegKey;

// Each test works under a key of its own below the user root.
class RegKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::string("Software\\Tessary Tests\\") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
  }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str()); }

  // Creates the test key with the values through a key of the test's own.
  void SetString(const char* name, const std::string& text, DWORD type = REG_SZ) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void SetDword(const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  bool Exists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }

  std::string path_;
};

TEST_F(RegKeyTest, OpenOnlyFailsOnAMissingKeyAndCreateMakesIt) {
  RegKey key;
  EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
  EXPECT_FALSE(key.IsOpen());
  EXPECT_FALSE(Exists());
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_ALL_ACCESS, false));
  EXPECT_TRUE(key.IsOpen());
  EXPECT_TRUE(Exists());
  // Values are written directly on the open key.
  DWORD level = 2;
  EXPECT_EQ(RegSetValueExA(key.Key(), "SecurityLevel", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&level), 4),
            ERROR_SUCCESS);
  RegKey reader;
  ASSERT_TRUE(reader.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
}

TEST_F(RegKeyTest, NullPathKeepsTheKeyAndAFailedOpenDropsIt) {
  SetString("Name", "first");
  RegKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
  EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, nullptr, KEY_READ, true));
  EXPECT_STREQ(key.QueryString("Name"), "first");  // still the same key
  EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, (path_ + "\\Missing").c_str(), KEY_READ, true));
  EXPECT_FALSE(key.IsOpen());
}

TEST_F(RegKeyTest, QueryStringReadsTheStringTypes) {
  SetString("Sz", "plain");
  SetString("Expand", "%HOME%/x", REG_EXPAND_SZ);
  std::string multi("first");
  multi.push_back('\0');
  multi += "second";
  multi.push_back('\0');
  SetString("Multi", multi, REG_MULTI_SZ);
  SetString("Empty", "");
  SetDword("Dword", 7);
  struct Case {
    const char* name;
    const char* text;
    bool failed;
  } cases[] = {
      {"Sz", "plain", false},
      {"sZ", "plain", false},
      {"Expand", "%HOME%/x", false},  // not expanded
      {"Multi", "first", false},
      {"Empty", "", false},
      {"Dword", "", true},
      {"Missing", "", true},
  };
  RegKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool failed = !c.failed;
    EXPECT_STREQ(key.QueryString(c.name, &failed), c.text);
    EXPECT_EQ(failed, c.failed);
    EXPECT_STREQ(key.Text(), c.text);
  }
}

TEST_F(RegKeyTest, QueryStringGrowsTheBufferOnce) {
  const std::string longText(3000, 'q');
  SetString("Long", longText);
  RegKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
  for (DWORD initial : {0u, 1u, 100u, 3000u, 3001u, 5000u}) {
    SCOPED_TRACE(initial);
    bool failed = true;
    EXPECT_EQ(key.QueryString("Long", &failed, initial), longText);
    EXPECT_FALSE(failed);
  }
}

TEST_F(RegKeyTest, NoKeyGivesEmptyTextAndLeavesTheFlag) {
  RegKey key;
  bool failed = true;
  EXPECT_STREQ(key.QueryString("Anything", &failed), "");
  EXPECT_TRUE(failed);
  failed = false;
  EXPECT_STREQ(key.QueryString("Anything", &failed), "");
  EXPECT_FALSE(failed);
  EXPECT_STREQ(key.QueryString("Anything"), "");
}

TEST_F(RegKeyTest, EnumValueNamesInOrderThenNotFound) {
  SetString("0", "a");
  SetString("1", "b");
  SetDword("2", 3);
  RegKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
  DWORD index = 0;
  const char* expected[] = {"0", "1", "2"};
  const DWORD types[] = {REG_SZ, REG_SZ, REG_DWORD};
  for (int i = 0; i < 3; ++i) {
    bool found = false;
    DWORD type = 99;
    EXPECT_STREQ(key.EnumValueName(index, &found, &type), expected[i]);
    EXPECT_TRUE(found);
    EXPECT_EQ(type, types[i]);
    EXPECT_EQ(index, static_cast<DWORD>(i + 1));
  }
  bool found = true;
  DWORD type = 99;
  EXPECT_STREQ(key.EnumValueName(index, &found, &type), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(type, 0u);
  EXPECT_EQ(index, 3u);
}

TEST_F(RegKeyTest, EnumValueNameLongerThanTheUsualBuffer) {
  const std::string longName(400, 'n');
  SetString(longName.c_str(), "x");
  SetString("after", "y");
  RegKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
  DWORD index = 0;
  bool found = false;
  EXPECT_EQ(key.EnumValueName(index, &found), longName);
  EXPECT_TRUE(found);
  EXPECT_STREQ(key.EnumValueName(index, &found), "after");
  EXPECT_TRUE(found);
}

TEST_F(RegKeyTest, EnumWithoutKey) {
  RegKey key;
  DWORD index = 5;
  bool found = true;
  DWORD type = 1;
  EXPECT_STREQ(key.EnumValueName(index, &found, &type), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(type, 0u);
  EXPECT_EQ(index, 5u);
  EXPECT_STREQ(key.EnumValueName(index), "");
}

TEST_F(RegKeyTest, CloseKeyKeepsTheBufferAndIsHarmlessTwice) {
  SetString("Name", "kept text");
  RegKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
  const char* text = key.QueryString("Name");
  key.CloseKey();
  EXPECT_FALSE(key.IsOpen());
  EXPECT_STREQ(text, "kept text");  // the buffer is still owned
  EXPECT_STREQ(key.Text(), "kept text");
  key.CloseKey();
  key.Close();
  EXPECT_STREQ(key.Text(), "");
  key.Close();
  // Usable again after a close.
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
  EXPECT_STREQ(key.QueryString("Name"), "kept text");
}

TEST_F(RegKeyTest, ResizeBufferGivesAnEmptyText) {
  RegKey key;
  for (DWORD size : {0u, 1u, 4096u}) {
    key.ResizeBuffer(size);
    EXPECT_STREQ(key.Text(), "");
  }
}

TEST_F(RegKeyTest, ReadOnlyHandleCannotWrite) {
  SetString("Name", "v");
  RegKey key;
  ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, path_.c_str(), KEY_READ, true));
  EXPECT_NE(RegSetValueExA(key.Key(), "Other", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
            ERROR_SUCCESS);
}

}  // namespace
