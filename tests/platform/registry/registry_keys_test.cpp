// Keys: creation, opening, deletion by the Windows rules, deleted and invalid handles, bad input,
// separate roots, threads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/registry/registry_fixture.h"

namespace registry_test {
namespace {

bool Exists(HKEY root, const char* path) {
  HKEY key = nullptr;
  const LONG rc = RegOpenKeyExA(root, path, 0, KEY_READ, &key);
  if (rc == ERROR_SUCCESS) RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

TEST_F(RegistryTest, CreateMakesTheWholePathAndReportsTheDisposition) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Tessary\\", 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(key);
  EXPECT_TRUE(Exists(HKEY_CURRENT_USER, "Software"));
  EXPECT_TRUE(Exists(HKEY_CURRENT_USER, "Software\\Quorvane\\Tessary"));
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\QUORVANE\\tessary", 0, nullptr, 0,
                            KEY_READ, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  // Relative to an open key, and an empty path: a new handle to the same key.
  HKEY same = nullptr;
  ASSERT_EQ(RegOpenKeyExA(key, "", 0, KEY_READ, &same), ERROR_SUCCESS);
  EXPECT_NE(same, key);
  EXPECT_EQ(RegFlushKey(same), ERROR_SUCCESS);
  RegCloseKey(same);
  RegCloseKey(key);
}

TEST_F(RegistryTest, MissingPathsAreNotFound) {
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Present"));
  HKEY key = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x1234));
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Absent", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Nowhere\\Present", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Present", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Absent"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Absent"), ERROR_FILE_NOT_FOUND);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "NoValue", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, PlainDeleteRefusesAKeyWithSubkeys) {
  HKEY leaf = Create(HKEY_LOCAL_MACHINE,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App\\Leaf");
  SetDword(leaf, "v", 1);
  RegCloseKey(leaf);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE,
                          "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App"),
            ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Exists(HKEY_LOCAL_MACHINE,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App\\Leaf"));
  HKEY uninstall =
      Create(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
  EXPECT_EQ(RegDeleteKeyA(uninstall, "app\\LEAF"), ERROR_SUCCESS);  // values go with the key
  EXPECT_EQ(RegDeleteKeyA(uninstall, "App"), ERROR_SUCCESS);
  EXPECT_TRUE(SubkeyNames(uninstall).empty());
  // A key deletes itself through an empty name; a root cannot be deleted.
  HKEY self = Create(uninstall, "Self");
  EXPECT_EQ(RegDeleteKeyA(self, ""), ERROR_SUCCESS);
  EXPECT_FALSE(Exists(uninstall, "Self"));
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, ""), ERROR_SUCCESS);  // empties the root, keeps it
  EXPECT_TRUE(SubkeyNames(HKEY_LOCAL_MACHINE).empty());
  RegCloseKey(self);
  RegCloseKey(uninstall);
}

TEST_F(RegistryTest, DeleteTreeRemovesEverythingBelow) {
  for (const char* path : {"Software\\T\\A\\A1\\A2", "Software\\T\\A\\B", "Software\\T\\C"}) {
    HKEY key = Create(HKEY_CURRENT_USER, path);
    SetString(key, "x", path);
    RegCloseKey(key);
  }
  HKEY t = Create(HKEY_CURRENT_USER, "Software\\T");
  SetDword(t, "kept", 1);
  ASSERT_EQ(RegDeleteTreeA(t, "A"), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(t), std::vector<std::string>{"C"});
  ASSERT_EQ(RegDeleteTreeW(t, nullptr), ERROR_SUCCESS);  // the key's content only
  EXPECT_TRUE(SubkeyNames(t).empty());
  EXPECT_TRUE(ValueNames(t).empty());
  EXPECT_TRUE(Exists(HKEY_CURRENT_USER, "Software\\T"));
  // Keys created later get new ids: nothing of the old tree comes back.
  HKEY again = Create(HKEY_CURRENT_USER, "Software\\T\\A\\A1");
  EXPECT_TRUE(SubkeyNames(again).empty());
  EXPECT_TRUE(ValueNames(again).empty());
  RegCloseKey(again);
  RegCloseKey(t);
}

TEST_F(RegistryTest, HandleOfADeletedKeyReportsKeyDeleted) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Doomed");
  SetDword(key, "v", 1);
  ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Doomed"), ERROR_SUCCESS);
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Doomed"));  // a new key of the same name
  DWORD size = 0;
  const DWORD one = 1;
  char name[16];
  DWORD count = sizeof name;
  HKEY sub = nullptr;
  EXPECT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumValueA(key, 0, name, &count, nullptr, nullptr, nullptr, nullptr),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumKeyA(key, 0, name, sizeof name), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCreateKeyExA(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &size, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_KEY_DELETED);
  EXPECT_EQ(RegFlushKey(key), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// Bad input of every kind gives its error and never crashes.
TEST_F(RegistryTest, BadInputGivesDocumentedErrors) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Bad");
  HKEY closed = Create(HKEY_CURRENT_USER, "Software\\Closed");
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  const HKEY garbage = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0xDEADBEE0));
  const std::string longName(256, 'k');
  const std::string longValueName(16384, 'v');
  const DWORD one = 1;
  BYTE data[4];
  DWORD size = 4;
  DWORD reserved = 0;
  char name[8];
  HKEY out = nullptr;
  struct Case {
    const char* what;
    LONG expected;
    std::function<LONG()> call;
  } const cases[] = {
      {"null handle", ERROR_INVALID_HANDLE,
       [&] { return RegOpenKeyExA(nullptr, "x", 0, KEY_READ, &out); }},
      {"garbage handle", ERROR_INVALID_HANDLE,
       [&] { return RegQueryValueExA(garbage, "x", nullptr, nullptr, data, &size); }},
      {"closed handle", ERROR_INVALID_HANDLE,
       [&] { return RegSetValueExA(closed, "x", 0, REG_DWORD, data, 4); }},
      {"close twice", ERROR_INVALID_HANDLE, [&] { return RegCloseKey(closed); }},
      {"enum closed", ERROR_INVALID_HANDLE,
       [&] { return RegEnumKeyA(closed, 0, name, sizeof name); }},
      {"empty name inside", ERROR_INVALID_PARAMETER,
       [&] { return RegOpenKeyExA(key, "a\\\\b", 0, KEY_READ, &out); }},
      {"leading backslash", ERROR_INVALID_PARAMETER,
       [&] {
         return RegCreateKeyExA(key, "\\a", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr);
       }},
      {"key name of 256", ERROR_INVALID_PARAMETER,
       [&] {
         return RegCreateKeyExA(key, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out,
                                nullptr);
       }},
      {"value name of 16384", ERROR_INVALID_PARAMETER,
       [&] {
         return RegSetValueExA(key, longValueName.c_str(), 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&one), 4);
       }},
      {"no result pointer", ERROR_INVALID_PARAMETER,
       [&] { return RegOpenKeyExA(key, "", 0, KEY_READ, nullptr); }},
      {"open options", ERROR_INVALID_PARAMETER,
       [&] { return RegOpenKeyExA(key, "", 1, KEY_READ, &out); }},
      {"volatile key", ERROR_INVALID_PARAMETER,
       [&] {
         return RegCreateKeyExA(key, "v", 0, nullptr, 1, KEY_ALL_ACCESS, nullptr, &out, nullptr);
       }},
      {"create null path", ERROR_INVALID_PARAMETER,
       [&] {
         return RegCreateKeyExA(key, nullptr, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out,
                                nullptr);
       }},
      {"data without size", ERROR_INVALID_PARAMETER,
       [&] { return RegQueryValueExA(key, "x", nullptr, nullptr, data, nullptr); }},
      {"query reserved", ERROR_INVALID_PARAMETER,
       [&] { return RegQueryValueExA(key, "x", &reserved, nullptr, nullptr, &size); }},
      {"set reserved", ERROR_INVALID_PARAMETER,
       [&] { return RegSetValueExA(key, "x", 1, REG_DWORD, data, 4); }},
      {"set null data", ERROR_INVALID_PARAMETER,
       [&] { return RegSetValueExA(key, "x", 0, REG_BINARY, nullptr, 4); }},
      {"enum without name", ERROR_INVALID_PARAMETER,
       [&] { return RegEnumValueA(key, 0, nullptr, &size, nullptr, nullptr, nullptr, nullptr); }},
      {"delete key null", ERROR_INVALID_PARAMETER, [&] { return RegDeleteKeyA(key, nullptr); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), c.expected) << c.what;
  }
  EXPECT_TRUE(ValueNames(key).empty());
  EXPECT_TRUE(SubkeyNames(key).empty());
  RegCloseKey(key);
}

TEST_F(RegistryTest, RootsAreSeparateFiles) {
  const struct {
    HKEY root;
    const char* file;
    DWORD value;
  } roots[] = {{HKEY_CLASSES_ROOT, "classes.db", 1},
               {HKEY_CURRENT_USER, "user.db", 2},
               {HKEY_LOCAL_MACHINE, "machine.db", 3}};
  for (const auto& r : roots) SetDword(r.root, "Which", r.value);
  for (const auto& r : roots) {
    DWORD value = 0;
    DWORD size = 4;
    ASSERT_EQ(
        RegQueryValueExA(r.root, "which", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
        ERROR_SUCCESS);
    EXPECT_EQ(value, r.value);
    struct stat info {};
    EXPECT_EQ(stat((dir() + "/" + r.file).c_str(), &info), 0) << r.file;
    EXPECT_EQ(RegCloseKey(r.root), ERROR_SUCCESS);
  }
}

// TESSARY_REGISTRY_DIR moves every root; without it the user root follows XDG_DATA_HOME.
TEST_F(RegistryTest, DirectorySettingMovesTheRoots) {
  SetDword(HKEY_LOCAL_MACHINE, "Here", 1);
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Moved");
  const std::string other = MakeTempDir("other");
  setenv("TESSARY_REGISTRY_DIR", other.c_str(), 1);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(HKEY_LOCAL_MACHINE, "Here", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegQueryValueExA(key, "x", nullptr, nullptr, nullptr, &size),
            ERROR_INVALID_HANDLE);  // closed by the move
  SetDword(HKEY_CLASSES_ROOT, "There", 1);
  struct stat info {};
  EXPECT_EQ(stat((other + "/classes.db").c_str(), &info), 0);
  setenv("TESSARY_REGISTRY_DIR", dir().c_str(), 1);
  EXPECT_EQ(RegQueryValueExA(HKEY_LOCAL_MACHINE, "Here", nullptr, nullptr, nullptr, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(HKEY_CLASSES_ROOT, "There", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);

  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = saved ? saved : "";
  unsetenv("TESSARY_REGISTRY_DIR");
  setenv("XDG_DATA_HOME", other.c_str(), 1);
  SetDword(HKEY_CURRENT_USER, "Xdg", 1);  // only the user root: the others are system-wide here
  EXPECT_EQ(stat((other + "/tessary/user.db").c_str(), &info), 0);
  if (saved) {
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  setenv("TESSARY_REGISTRY_DIR", dir().c_str(), 1);
  RegistryResetForTesting();
  RemoveTree(other);
}

// The test switch: HKEY_LOCAL_MACHINE reads, but refuses writes and write access.
TEST_F(RegistryTest, ReadOnlyMachineRootRefusesWrites) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\Tessary");
  SetDword(key, "SecurityLevel", 1);
  RegCloseKey(key);
  RegistrySetMachineReadOnlyForTesting(true);

  const DWORD two = 2;
  HKEY out = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\Tessary", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &out, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\Tessary", 0, KEY_WRITE, &out),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_READ, nullptr,
                            &out, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "Direct", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&two), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\Tessary"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software"), ERROR_ACCESS_DENIED);

  // Reading works, also through RegCreateKeyEx of an existing key with read access.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\Tessary", 0, nullptr, 0,
                            KEY_READ, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD value = 0;
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "SecurityLevel", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 1u);
  RegCloseKey(key);

  // The user root stays writable; the machine root again when the switch is off.
  HKEY user = Create(HKEY_CURRENT_USER, "Software\\Quorvane\\Tessary");
  SetDword(user, "SecurityLevel", 2);
  RegCloseKey(user);
  RegistrySetMachineReadOnlyForTesting(false);
  key = Create(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\Tessary");
  SetDword(key, "SecurityLevel", 2);
  RegCloseKey(key);
}

// Several threads of one process writing at once.
TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kValues = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      HKEY key = nullptr;
      const std::string path = "Software\\Threads\\T" + std::to_string(t % 2);
      if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) != ERROR_SUCCESS) {
        return;
      }
      for (int i = 0; i < kValues; ++i) {
        const std::string name = "t" + std::to_string(t) + "_" + std::to_string(i);
        const DWORD value = static_cast<DWORD>(i);
        RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
      }
      RegCloseKey(key);
    });
  }
  for (auto& thread : threads) thread.join();
  DWORD total = 0;
  for (const char* path : {"Software\\Threads\\T0", "Software\\Threads\\T1"}) {
    HKEY key = Create(HKEY_CURRENT_USER, path);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    total += values;
    RegCloseKey(key);
  }
  EXPECT_EQ(total, static_cast<DWORD>(kThreads * kValues));
}

// A file that is not a database gives ERROR_BADDB on every call, never a crash.
TEST_F(RegistryTest, DamagedFileIsReportedNotTrusted) {
  {
    std::ofstream file(dir() + "/machine.db", std::ios::binary);
    file << std::string(4096, '\x7F');
  }
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_BADDB);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(HKEY_LOCAL_MACHINE, "x", nullptr, nullptr, nullptr, &size),
            ERROR_BADDB);
  const DWORD one = 1;
  EXPECT_EQ(
      RegSetValueExA(HKEY_LOCAL_MACHINE, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
      ERROR_BADDB);
  char name[8];
  EXPECT_EQ(RegEnumKeyA(HKEY_LOCAL_MACHINE, 0, name, sizeof name), ERROR_BADDB);
  // The other roots are not affected.
  SetDword(HKEY_CURRENT_USER, "x", 1);
}

}  // namespace
}  // namespace registry_test
