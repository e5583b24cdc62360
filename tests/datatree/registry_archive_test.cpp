/*
 * Writes trees of sections and values into the registry, reads them back and compares text dumps
 * of both. Each test works under a key named after itself, which SetUp and TearDown clear. Write
 * and ReadBack use a fresh archive each time, so that what is compared has passed through the
 * registry and not through a shared object. Some tests go past the archive and use the registry
 * functions directly, to check the stored types or to plant values that the archive did not write.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "datatree/registry_archive.h"
#include "datatree/section.h"
#include "platform/registry/registry.h"
#include "tests/datatree/test_files.h"
#include "tests/datatree/tree_dump.h"

using namespace label_document;

namespace {

using namespace datatree;

using datatree_test::Dump;

// Gives each test its own key and removes it again, so the tests can run in any order.
class RegistryArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test runner gives every test binary its own registry directory; run by hand, the
    // test makes one.
    if (!std::getenv("TESSARY_REGISTRY_DIR")) setenv("TESSARY_REGISTRY_DIR", dir_.Path().c_str(), 1);
    RegistryResetForTesting();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::string("Software\\DatatreeTest\\") + info->name();
    // Removes what an earlier run may have left behind if it ended before TearDown.
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, path_.c_str());
    // One test makes the machine root read-only. Resetting it here works even when that test stops
    // at a failed assertion.
    RegistrySetMachineReadOnlyForTesting(false);
  }

  // Gives 1 when everything was stored, 0 when something was left out and -1 when the key could
  // not be opened. The children alone are written, so the root's own name does not appear in the
  // registry. The archive ends with this function, before a caller reads back.
  int Write(Section& tree) {
    RegistryArchive archive;
    if (!archive.Open(HKEY_CURRENT_USER, path_.c_str(), 1)) return -1;
    return tree.WriteChildren(&archive);
  }
  // If the key cannot be opened, the dump is that of an empty section; ok, set to 0 then, is what
  // tells this from a tree without content.
  std::string ReadBack(int* ok = nullptr) {
    RegistryArchive archive;
    Section root("r");
    int opened = archive.Open(HKEY_CURRENT_USER, path_.c_str(), 0);
    int r = opened ? root.Read(&archive, -1) : 0;
    if (ok) *ok = r;
    return Dump(&root);
  }
  // The caller closes the key. On failure the test is marked as failed and null comes back.
  HKEY Key(const char* sub = nullptr) {
    std::string p = sub ? path_ + "\\" + sub : path_;
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, p.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS) << p;
    return key;
  }

  datatree_test::TempDir dir_;
  std::string path_;
};

// Values come back before subkeys and subkeys in name order, so the tree is built that way.
void BuildRegistryTree(Section& s) {
  // A zero byte and values from 0x80 up would show a path that treats the block as text.
  const unsigned char bytes[] = {0, 1, 0x7f, 0x80, 0xff};
  s.AddInt("Int", -42, nullptr);
  s.AddString("Str", "text with [marks]=;}", nullptr);
  s.AddString("Empty", "", nullptr);
  s.AddInt64("Int64", INT64_MIN, nullptr);
  s.AddBinary("Blob", bytes, sizeof bytes, nullptr);
  s.AddBinary("NoBytes", nullptr, 0, nullptr);
  Section* a = s.CreateSection("ASKDESTINATION", nullptr);
  a->AddString("Label", "Where?", nullptr);
  a->CreateSection("Inner", nullptr)->SetClassName("Some.Class");
  Section* d = s.CreateSection("DESTINATION", nullptr);
  d->SetClassName("ZEPInstBase.InstallTarget");
  d->AddString("APP", "/opt/app", nullptr);
  s.CreateSection("Zempty", nullptr);
}

TEST_F(RegistryArchiveTest, TreesRoundTrip) {
  Section tree("t");
  BuildRegistryTree(tree);
  ASSERT_EQ(Write(tree), 1);
  int ok = 0;
  const std::string first = ReadBack(&ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(first, Dump(&tree));
  // Writing what was read gives the same tree again.
  Section again("a");
  {
    // The block ends this archive before the key is deleted and written again.
    RegistryArchive archive;
    ASSERT_EQ(archive.Open(HKEY_CURRENT_USER, path_.c_str(), 0), 1);
    ASSERT_EQ(again.Read(&archive, -1), 1);
  }
  // Without this the second comparison could pass on what the first write left behind.
  RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
  ASSERT_EQ(Write(again), 1);
  EXPECT_EQ(ReadBack(), first);
}

// A pass of writing is one transaction: another process finds nothing of the tree before Close
// and all of it after.
TEST_F(RegistryArchiveTest, AWritePassIsSeenWholeAfterCloseOnly) {
  Section tree("t");
  BuildRegistryTree(tree);
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  const std::string path = path_;
  const pid_t child = fork();  // before the transaction: SQLite's locks do not survive a fork
  if (child == 0) {
    // The child has to close its own copy of the write end. While any copy is open, read does not
    // report the end of the pipe, and child and parent would wait for each other for good.
    close(gate[1]);
    char go = 0;
    // Nothing is sent: when the parent closes its end, read returns 0, which counts as the signal
    // to go on. Just an error, below 0, ends with 100.
    if (read(gate[0], &go, 1) < 0) _exit(100);
    HKEY key = nullptr;
    // The status is the answer: 0 if the key was not found, 1 if the open gave any other result.
    // _exit leaves without running the test program's own clean-up a second time in the child.
    _exit(RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) == ERROR_FILE_NOT_FOUND
              ? 0
              : 1);
  }
  close(gate[0]);
  {
    RegistryArchive archive;
    ASSERT_EQ(archive.Open(HKEY_CURRENT_USER, path_.c_str(), 1), 1);
    ASSERT_EQ(tree.WriteChildren(&archive), 1);
    // Lets the child look now, after everything is written but before Close.
    close(gate[1]);
    int status = 0;
    // The wait must come before Close; otherwise the child might look after the transaction had
    // ended and find the key.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the tree was seen half written";
    archive.Close();
  }
  EXPECT_EQ(ReadBack(), Dump(&tree));
}

TEST_F(RegistryArchiveTest, ValuesAreStoredWithTheirRegistryTypes) {
  Section tree("t");
  tree.AddInt("Size", 5, nullptr);
  tree.AddInt64("Big", 1LL << 40, nullptr);
  tree.AddString("Name", "ab", nullptr);
  tree.AddInt("Two", 1, nullptr);
  // A registry key holds one value per name, so the second "Two" overwrites the first and the
  // table expects 2.
  tree.AddInt("Two", 2, nullptr);
  tree.CreateSection("Sub", nullptr)->SetClassName("C");
  ASSERT_EQ(Write(tree), 1);
  HKEY key = Key();
  struct Case {
    const char* name;
    DWORD type;
    std::string bytes;
  };
  const std::int32_t five = 5, two = 2;
  const std::int64_t big = 1LL << 40;
  const Case cases[] = {
      {"Size", REG_DWORD, std::string(reinterpret_cast<const char*>(&five), 4)},
      {"Big", REG_QWORD, std::string(reinterpret_cast<const char*>(&big), 8)},
      {"Name", REG_SZ, std::string("ab\0", 3)},
      {"Two", REG_DWORD, std::string(reinterpret_cast<const char*>(&two), 4)},
  };
  for (const Case& c : cases) {
    // size goes in as the room in data, 64 bytes, and comes out as the stored length; it therefore
    // has to be set again for each value. "Name" comes out as 3 because its NUL is stored too.
    DWORD type = 0, size = 64;
    char data[64] = {};
    ASSERT_EQ(RegQueryValueExA(key, c.name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS)
        << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(std::string(data, size), c.bytes) << c.name;
  }
  RegCloseKey(key);
  HKEY sub = Key("Sub");
  char cls[16] = {};
  DWORD type = 0, size = sizeof cls;
  // The null name asks for the key's default value, which is where a section's class name is kept.
  ASSERT_EQ(RegQueryValueExA(sub, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(cls), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(cls, "C");
  RegCloseKey(sub);
}

// Each case puts a part that cannot be stored between two good values. Write has to return 0 and
// still go on, so both "Before" and "After" must be there.
TEST_F(RegistryArchiveTest, WhatTheRegistryCannotHoldIsReportedAndLeftOutWhole) {
  struct Case {
    const char* what;
    std::function<void(Section&)> build;
  };
  const Case cases[] = {
      {"float", [](Section& s) { s.AddFloat("F", 1.5f, nullptr); }},
      {"double", [](Section& s) { s.AddDouble("D", 2.5, nullptr); }},
      {"unnamed list", [](Section& s) { s.AddInt("", 1, nullptr); }},
      {"section with class id",
       [](Section& s) {
         Section* x = s.CreateSection("ById", nullptr);
         // The class id is what makes this section unwritable. Its "Inside" value is fine by
         // itself, so it would turn up beside "Before" if the section were skipped but its
         // children were not.
         x->SetClassId(31);
         x->AddInt("Inside", 1, nullptr);
       }},
      {"section name with a backslash", [](Section& s) { s.CreateSection("a\\b", nullptr)->AddInt("Inside", 1, nullptr); }},
      {"key name too long", [](Section& s) { s.CreateSection(std::string(300, 'k').c_str(), nullptr); }},
      {"block too large",
       [](Section& s) {
         std::vector<unsigned char> big(1052673, 1);
         s.AddBinary("Huge", big.data(), static_cast<unsigned>(big.size()), nullptr);
       }},
  };
  for (const Case& c : cases) {
    // Clears the key for each case, or values from the case before could hide a missing one.
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
    Section tree("t");
    tree.AddInt("Before", 1, nullptr);
    c.build(tree);
    tree.AddInt("After", 2, nullptr);
    EXPECT_EQ(Write(tree), 0) << c.what;
    // Everything else is written, and nothing of the refused part lands in the parent.
    EXPECT_EQ(ReadBack(), "list Before: {int 1}\nlist After: {int 2}\n") << c.what;
  }
}

// A failed open for reading leaves the archive closed and the registry as it was.
TEST_F(RegistryArchiveTest, ReadingNeverCreatesKeys) {
  RegistryArchive archive;
  EXPECT_EQ(archive.Open(HKEY_CURRENT_USER, path_.c_str(), 0), 0);
  EXPECT_EQ(archive.IsOpen(), 0);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryArchiveTest, OpeningAReadOnlyRootForWritingFails) {
  RegistrySetMachineReadOnlyForTesting(true);
  RegistryArchive archive;
  EXPECT_EQ(archive.Open(HKEY_LOCAL_MACHINE, "Software\\DatatreeTest", 1), 0);
}

TEST_F(RegistryArchiveTest, ReadingForeignValues) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  // The literal adds a NUL of its own, so sizeof is 5 and the list ends with the two NULs that
  // REG_MULTI_SZ needs. Just its first string, "a", is read.
  const char multi[] = "a\0b\0";
  RegSetValueExA(key, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi), sizeof multi);
  const BYTE be[4] = {0, 0, 0, 1};
  // This type has no counterpart in the tree: the value is missing from the expected dump, and the
  // read still succeeds.
  RegSetValueExA(key, "BigEndian", 0, REG_DWORD_BIG_ENDIAN, be, 4);
  // A length of 0 stores no data at all, which comes back as a binary value without bytes.
  RegSetValueExA(key, "ZeroBytes", 0, REG_BINARY, be, 0);
  // A value name of 400 characters has to come back uncut.
  const std::string longName(400, 'n');
  const std::int32_t one = 1;
  RegSetValueExA(key, longName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  HKEY sub = nullptr;
  RegCreateKeyExA(key, "Later", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
  RegSetValueExA(sub, "X", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4);
  RegCloseKey(sub);
  RegCloseKey(key);
  int ok = 0;
  // "X" appears inside "Later" and after the values of the parent, although all keys and values
  // were written with plain registry calls.
  EXPECT_EQ(ReadBack(&ok), "list Multi: {string 'a'}\nlist ZeroBytes: {binary}\nlist " + longName +
                               ": {int 1}\nsection Later\n  list X: {int 1}\n");
  EXPECT_EQ(ok, 1);
}

}  // namespace
