#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "installer/os_version.h"
#include "installer/registry_key.h"

namespace {

using installer::OsVersion;
using installer::RegistryKey;

TEST(RegistryKeyTest, CreatingMakesTheWholePathAndReadingKeysRefuseWrites) {
  {
    RegistryKey key(true, HKEY_CURRENT_USER, "Software\\Tessary\\A\\B\\C");
    ASSERT_TRUE(key.IsOpen());
    EXPECT_TRUE(key.IsWritable());
    EXPECT_TRUE(key.SetString("Name", "value"));
    EXPECT_TRUE(key.SetDword("Zero", 0));
    EXPECT_TRUE(key.SetDword("Count", 7));
  }
  RegistryKey read(HKEY_CURRENT_USER, "Software\\Tessary\\A\\B\\C");
  ASSERT_TRUE(read.IsOpen());
  EXPECT_FALSE(read.SetString("Name", "changed"));
  EXPECT_FALSE(read.SetDword("Other", 1));
  std::unique_ptr<char[]> text(read.GetString("name"));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text.get(), "value");
  EXPECT_EQ(read.GetValueSize("Name"), 6u);
  EXPECT_EQ(read.GetDword("Count"), 7u);
  EXPECT_EQ(read.GetDword("Zero"), 0u);
  EXPECT_EQ(read.GetDword("Missing"), 0u);
  EXPECT_EQ(read.GetString("Missing"), nullptr);
  EXPECT_EQ(read.ValueCount(), 3u);
  EXPECT_FALSE(RegistryKey(HKEY_CURRENT_USER, "Software\\Tessary\\Nothing").IsOpen());
}

TEST(RegistryKeyTest, DeleteSubkeysEmptiesThreeLevelsAndKeepsTheKey) {
  RegistryKey top(true, HKEY_CURRENT_USER, "Software\\Tree");
  for (const char* path : {"One\\Two\\Three", "One\\Two\\Other", "Four", "One\\Five"}) {
    std::unique_ptr<RegistryKey> sub(top.OpenSubkey(true, path));
    ASSERT_NE(sub, nullptr);
    sub->SetString("v", path);
  }
  ASSERT_TRUE(top.QueryInfo());
  EXPECT_EQ(top.SubkeyCount(), 2u);
  EXPECT_TRUE(top.DeleteSubkeys());
  ASSERT_TRUE(top.QueryInfo());
  EXPECT_EQ(top.SubkeyCount(), 0u);
  EXPECT_TRUE(RegistryKey(HKEY_CURRENT_USER, "Software\\Tree").IsOpen());
  EXPECT_FALSE(RegistryKey().DeleteSubkeys());
}

TEST(RegistryKeyTest, EnumSubkeyAdvancesAndNamesEachKey) {
  RegistryKey top(true, HKEY_CURRENT_USER, "Software\\Enum");
  delete top.OpenSubkey(true, "beta");
  delete top.OpenSubkey(true, "Alpha");
  std::uint32_t index = 0;
  char name[16] = "junk";
  std::string names;
  while (RegistryKey* sub = top.EnumSubkey(&index, false, name, sizeof name)) {
    names += std::string(name) + ";";
    delete sub;
  }
  EXPECT_EQ(names, "Alpha;beta;");
  EXPECT_EQ(index, 2u);
  EXPECT_STREQ(name, "");
}

TEST(RegistryKeyTest, EmptyKeyPathsAreNeverDeleted) {
  RegistryKey root(true, HKEY_CURRENT_USER, "Software\\Keep");
  EXPECT_FALSE(root.DeleteSubkey(""));
  EXPECT_FALSE(root.DeleteSubkey(nullptr));
  EXPECT_FALSE(root.DeleteSubkey("\\"));
  EXPECT_TRUE(RegistryKey(HKEY_CURRENT_USER, "Software\\Keep").IsOpen());
  EXPECT_TRUE(installer::IsEmptyKeyPath(" \\/ "));
  EXPECT_FALSE(installer::IsEmptyKeyPath("a"));
}

TEST(OsVersionTest, TheKernelIsAnNtFamilyVersion) {
  OsVersion os;
  EXPECT_TRUE(os.IsNT());
  EXPECT_FALSE(os.IsWin9x());
  EXPECT_GE(os.MajorVersion(), 3u);
  EXPECT_EQ(os.ServicePack(), 0);
}

TEST(OsVersionTest, ServicePackNumbersFollowTheirWords) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"Service Pack 3", 3}, {"", 0}, {"3", 0}, {"Service Pack", 0}, {"SP 0x10", 16}};
  for (const Case& c : cases)
    EXPECT_EQ(OsVersion(5, 1, 2600, OsVersion::kPlatformNt, c.text).ServicePack(), c.expected)
        << c.text;
  EXPECT_EQ(OsVersion(4, 10, 0x0A0B1234, OsVersion::kPlatformWin9x, "").Build(), 0x1234u);
  EXPECT_EQ(OsVersion(4, 10, 0x0A0B1234, OsVersion::kPlatformNt, "").Build(), 0x0A0B1234u);
}

}  // namespace
