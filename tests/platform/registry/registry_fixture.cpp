#include "tests/platform/registry/registry_fixture.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace registry_test {
namespace {

// TESSARY_REGISTRY_DIR as the test program was started with it.
const std::string& BaseDir() {
  static const std::string base = [] {
    const char* dir = std::getenv("TESSARY_REGISTRY_DIR");
    std::string path = dir && *dir ? dir : "/tmp";
    std::filesystem::create_directories(path);
    return path;
  }();
  return base;
}

}  // namespace

pid_t Spawn(const int* gate, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (gate) {
      close(gate[1]);
      char go = 0;
      if (read(gate[0], &go, 1) < 0) _exit(100);
    }
    _exit(body());
  }
  return pid;
}

int ExitStatus(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

std::string MakeTempDir(const char* prefix) {
  std::string pattern = BaseDir() + "/" + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void RemoveTree(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void RegistryTest::SetUp() {
  dir_ = MakeTempDir("reg");
  ASSERT_FALSE(dir_.empty());
  setenv("TESSARY_REGISTRY_DIR", dir_.c_str(), 1);
  RegistryResetForTesting();
}

void RegistryTest::TearDown() {
  RegistryResetForTesting();
  RemoveTree(dir_);
}

HKEY RegistryTest::Create(HKEY root, const char* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS)
      << path;
  return key;
}

void RegistryTest::SetString(HKEY key, const char* name, const std::string& text, DWORD type) {
  ASSERT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
}

void RegistryTest::SetDword(HKEY key, const char* name, DWORD value) {
  ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
            ERROR_SUCCESS);
}

std::vector<std::string> RegistryTest::ValueNames(HKEY key) {
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[300];
    DWORD count = sizeof name;
    const LONG rc = RegEnumValueA(key, i, name, &count, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(rc, ERROR_SUCCESS);
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(name, count);
  }
  return names;
}

std::vector<std::string> RegistryTest::SubkeyNames(HKEY key) {
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[300];
    DWORD count = sizeof name;
    const LONG rc = RegEnumKeyExA(key, i, name, &count, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(rc, ERROR_SUCCESS);
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(name, count);
  }
  return names;
}

}  // namespace registry_test
