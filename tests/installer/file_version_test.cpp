/*
 * Checks how the installer decides which of two files is newer, by version, by time, or against a
 * version required of a registered COM server. The comparisons share one scale: 1 when the first
 * is newer, 2 when equal, 3 when older and 4 when no comparison is possible; the COM check adds 0
 * for a server that cannot be found. Two prebuilt libraries with known versions supply the version
 * data.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "installer/file_version.h"
#include "installer/registry_key.h"
#include "installer/setup_helpers.h"
#include "temp_root.h"

namespace {

using namespace installer;
using installer_test::TempRoot;

const std::string kRaw = TESSARY_VERSIONED_RAW;    // 2.0.0.0
const std::string kNote = TESSARY_VERSIONED_NOTE;  // 1.9.9.9

TEST(FileVersionTest, VersionsComeFromTheElfNoteInBothForms) {
  FileVersionWords words{};
  ASSERT_TRUE(GetFileVersion(kRaw, &words));
  EXPECT_EQ(words, (FileVersionWords{2, 0, 0, 0}));
  ASSERT_TRUE(GetFileVersion(kNote, &words));
  EXPECT_EQ(words, (FileVersionWords{1, 9, 9, 9}));
  TempRoot root;
  EXPECT_FALSE(GetFileVersion(root.Write("text.so", "not an ELF file"), &words));
  EXPECT_FALSE(GetFileVersion(root / "missing.so", &words));
  // A folder is passed here, and it is refused like a missing file.
  EXPECT_FALSE(GetFileVersion(root.path(), &words));
}

TEST(FileVersionTest, CompareVersionsByTheFirstDifferingWord) {
  TempRoot root;
  std::string plain = root.Write("plain", "x");
  FileComparer comparer;
  EXPECT_EQ(comparer.CompareVersions(kRaw, kRaw), 2);
  EXPECT_EQ(comparer.CompareVersions(kRaw, kNote), 1);
  EXPECT_EQ(comparer.CompareVersions(kNote, kRaw), 3);
  // One side without a version is enough for 4, in either position.
  EXPECT_EQ(comparer.CompareVersions(kRaw, plain), 4);
  EXPECT_EQ(comparer.CompareVersions(plain, kRaw), 4);
  EXPECT_EQ(CompareVersionWords({1, 2, 3, 5}, {1, 2, 3, 4}), 1);
  // The first word decides, 0 against 1, so the large second word has no influence.
  EXPECT_EQ(CompareVersionWords({0, 65535, 0, 0}, {1, 0, 0, 0}), 3);
}

TEST(FileVersionTest, CompareTimesByLastWriteTime) {
  TempRoot root;
  std::string older = root.Write("older", "1");
  std::string newer = root.Write("newer", "2");
  // UTIME_OMIT leaves the access time alone. The write times differ by one nanosecond, 5 against
  // 6, so a comparison in whole seconds would wrongly call the files equal.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 5}};
  utimensat(AT_FDCWD, older.c_str(), times, 0);
  times[1] = {1000000, 6};
  utimensat(AT_FDCWD, newer.c_str(), times, 0);
  FileComparer comparer;
  EXPECT_EQ(comparer.CompareTimes(newer, older), 1);
  EXPECT_EQ(comparer.CompareTimes(older, newer), 3);
  EXPECT_EQ(comparer.CompareTimes(older, older), 2);
  EXPECT_EQ(comparer.CompareTimes(root / "missing", older), 4);
  EXPECT_EQ(comparer.CompareTimes(older, root / "missing"), 4);
}

TEST(FileVersionTest, ComServerVersionAgainstTheRequirement) {
  const char* kClass = "{6A1E0C55-0B7D-4E38-9C55-2D0F63B0A001}";
  const std::string key = std::string("CLSID\\") + kClass + "\\InprocServer32";
  // Nothing is registered for the class yet, hence 0.
  EXPECT_EQ(CompareComServerVersion(kClass, "1.0", nullptr), 0);
  {
    // The block closes the key before the comparison reads the same entry.
    RegistryKey server(true, HKEY_CLASSES_ROOT, key.c_str());
    ASSERT_TRUE(server.SetString(nullptr, kRaw.c_str()));
  }
  // The registered library is 2.0.0.0. Left-out words count as 0, so "2.0" is equal, and an empty,
  // null or non-numeric requirement also gives 2. Each word wraps at 65536: 65538 becomes 2, and
  // 65537 becomes 1, which makes the server newer.
  struct Case {
    const char* required;
    int expected;
  } cases[] = {
      {"2.0", 2},   {"2.0.0.0", 2},       {"1.9.9.9", 1}, {"2.0.0.1", 3},
      {"", 2},      {nullptr, 2},         {"abc", 2},     {"65538", 2 /* 2 after wrapping */},
      {"65537", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareComServerVersion(kClass, c.required, ""), c.expected)
        << (c.required ? c.required : "null");
  {
    RegistryKey server(true, HKEY_CLASSES_ROOT, key.c_str());
    server.SetString(nullptr, kNote.c_str());
  }
  EXPECT_EQ(CompareComServerVersion(kClass, "2.0", "InprocServer32"), 3);
  TempRoot root;
  std::string plain = root.Write("plain.so", "x");
  {
    RegistryKey server(true, HKEY_CLASSES_ROOT, key.c_str());
    server.SetString(nullptr, plain.c_str());
  }
  EXPECT_EQ(CompareComServerVersion(kClass, "2.0", nullptr), 4);
  {
    RegistryKey server(true, HKEY_CLASSES_ROOT, key.c_str());
    server.SetString(nullptr, (root / "gone.so").c_str());
  }
  // A registered path whose file is gone counts as no server at all, whereas the existing file
  // without a version gave 4.
  EXPECT_EQ(CompareComServerVersion(kClass, "2.0", nullptr), 0);
  EXPECT_EQ(CompareComServerVersion(kClass, "2.0", "LocalServer32"), 0);
}

}  // namespace
