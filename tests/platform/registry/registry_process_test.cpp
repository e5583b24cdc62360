// Several processes on one store: concurrent writers, a writer killed mid-write, and a machine
// file the caller may not write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "tests/platform/registry/registry_fixture.h"

namespace registry_test {
namespace {

// The result of PRAGMA integrity_check on a database file.
std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kValues = 500;
  RegCloseKey(Create(HKEY_CURRENT_USER,
                     "Software\\Shared"));  // the parent's connection is open across fork
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = Spawn(gate, [p] {
      HKEY key = nullptr;
      if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, nullptr, 0, KEY_ALL_ACCESS,
                          nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return 1;
      }
      for (int i = 0; i < kValues; ++i) {
        const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
        const DWORD value = static_cast<DWORD>(p * 10000 + i);
        if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                           4) != ERROR_SUCCESS) {
          return 2;
        }
      }
      return RegCloseKey(key) == ERROR_SUCCESS ? 0 : 3;
    });
  }
  close(gate[0]);
  close(gate[1]);  // both start now
  for (pid_t child : children) EXPECT_EQ(ExitStatus(child), 0);

  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Shared");
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u * kValues);
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kValues; i += 37) {
      const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
      DWORD value = 0;
      DWORD size = 4;
      ASSERT_EQ(RegQueryValueExA(key, name.c_str(), nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(&value), &size),
                ERROR_SUCCESS);
      EXPECT_EQ(value, static_cast<DWORD>(p * 10000 + i));
    }
  }
  RegCloseKey(key);
}

// A writer killed at a random point of a long series of large writes leaves a store that opens,
// passes SQLite's integrity check and holds whole values only.
TEST_F(RegistryTest, WriterKilledMidWriteLeavesAConsistentStore) {
  constexpr std::size_t kSize = 256 * 1024;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = Spawn(nullptr, [&] {
    close(ready[0]);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Crash", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS) {
      return 1;
    }
    std::string data(kSize, '\0');
    for (int i = 0;; ++i) {
      // Every byte of value i is (i % 251); the value's first 4 bytes hold i.
      std::memset(data.data(), i % 251, kSize);
      std::memcpy(data.data(), &i, 4);
      const std::string name = "v" + std::to_string(i);
      if (RegSetValueExA(key, name.c_str(), 0, REG_BINARY,
                         reinterpret_cast<const BYTE*>(data.data()),
                         static_cast<DWORD>(kSize)) != ERROR_SUCCESS) {
        return 2;
      }
      // Rewrites of earlier values too, so that a transaction in flight changes old pages.
      if (i > 0 &&
          RegSetValueExA(key, "v0", 0, REG_BINARY, reinterpret_cast<const BYTE*>(data.data()),
                         static_cast<DWORD>(kSize)) != ERROR_SUCCESS) {
        return 3;
      }
      if (i == 5) {
        const char one = 1;
        if (write(ready[1], &one, 1) != 1) return 4;
      }
    }
  });
  close(ready[1]);
  char one = 0;
  ASSERT_EQ(read(ready[0], &one, 1), 1);
  close(ready[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(50 + getpid() % 150));
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  RegistryResetForTesting();  // open the store afresh, as a new process would
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_READ, &key), ERROR_SUCCESS);
  const std::vector<std::string> names = ValueNames(key);
  ASSERT_GE(names.size(), 6u);
  std::vector<BYTE> buffer(kSize + 16);
  for (std::size_t n = 0; n < names.size(); ++n) {
    SCOPED_TRACE(names[n]);
    EXPECT_EQ(names[n], "v" + std::to_string(n));  // written in order: no gap
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD type = 0;
    ASSERT_EQ(RegQueryValueExA(key, names[n].c_str(), nullptr, &type, buffer.data(), &size),
              ERROR_SUCCESS);
    ASSERT_EQ(size, kSize);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    int i = 0;
    std::memcpy(&i, buffer.data(), 4);
    const auto fill = static_cast<BYTE>(i % 251);
    EXPECT_TRUE(std::all_of(buffer.begin() + 4, buffer.begin() + kSize,
                            [fill](BYTE b) { return b == fill; }));
  }
  RegCloseKey(key);
  RegistryResetForTesting();
  EXPECT_EQ(IntegrityCheck(dir() + "/user.db"), "ok");
}

// The real rule: a machine file that the caller may not write. Run as root, the check happens
// in a child that gives up its rights; otherwise the file and directory are made read-only.
TEST_F(RegistryTest, MachineFileNotWritableRefusesWritesButReads) {
  // A directory that the unprivileged user can reach (the test's own may sit in a private one).
  std::string own = "/tmp/tessary-registry-ro-XXXXXX";
  ASSERT_NE(mkdtemp(own.data()), nullptr);
  setenv("TESSARY_REGISTRY_DIR", own.c_str(), 1);
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\ZEP\\SelfSignatures");
  SetString(key, "Pkg", "7");
  RegCloseKey(key);
  RegistryResetForTesting();
  const bool root = geteuid() == 0;
  ASSERT_EQ(chmod(own.c_str(), root ? 0755 : 0555), 0);
  ASSERT_EQ(chmod((own + "/machine.db").c_str(), root ? 0644 : 0444), 0);

  auto check = [] {
    int failures = 0;
    HKEY k = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\ZEP\\SelfSignatures", 0, nullptr,
                        0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_ACCESS_DENIED) {
      failures |= 1;
    }
    const DWORD one = 1;
    if (RegSetValueExA(HKEY_LOCAL_MACHINE, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                       4) != ERROR_ACCESS_DENIED) {
      failures |= 2;
    }
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\ZEP\\SelfSignatures", 0, KEY_READ,
                      &k) != ERROR_SUCCESS) {
      return failures | 4;
    }
    char text[8] = {};
    DWORD size = sizeof text;
    if (RegQueryValueExA(k, "pkg", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) !=
            ERROR_SUCCESS ||
        std::strcmp(text, "7") != 0) {
      failures |= 8;
    }
    if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\ZEP\\SelfSignatures") !=
        ERROR_ACCESS_DENIED) {
      failures |= 16;
    }
    // The classes file does not exist and cannot be made: an empty root that refuses writes.
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &k) != ERROR_FILE_NOT_FOUND)
      failures |= 32;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, nullptr, 0, KEY_READ, nullptr, &k,
                        nullptr) != ERROR_ACCESS_DENIED) {
      failures |= 64;
    }
    return failures;
  };
  int failures = 0;
  if (root) {
    const pid_t child = Spawn(nullptr, [&] {
      if (setgid(65534) != 0 || setuid(65534) != 0) return 200;
      return check();
    });
    failures = ExitStatus(child);
  } else {
    failures = check();
  }
  chmod(own.c_str(), 0755);
  RegistryResetForTesting();
  RemoveTree(own);
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace registry_test
