#pragma once
// A fresh registry directory for each test, with helpers for the common calls.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace registry_test {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The directory the three databases of this test live in.
  const std::string& dir() const { return dir_; }

  // Creates (or opens) root\path with all access; fails the test when it cannot.
  HKEY Create(HKEY root, const char* path);
  void SetString(HKEY key, const char* name, const std::string& text, DWORD type = REG_SZ);
  void SetDword(HKEY key, const char* name, DWORD value);
  // The names RegEnumValueA / RegEnumKeyExA give, index by index, up to ERROR_NO_MORE_ITEMS.
  std::vector<std::string> ValueNames(HKEY key);
  std::vector<std::string> SubkeyNames(HKEY key);

 private:
  std::string dir_;
};

// Runs body in a child process, whose exit status is body's result. With a gate (a pipe) the
// child starts when the parent closes the gate's write end.
pid_t Spawn(const int* gate, const std::function<int()>& body);
// The exit status of a child (-2 when it did not exit by itself).
int ExitStatus(pid_t pid);

// A new empty directory below the test program's registry directory (or /tmp).
std::string MakeTempDir(const char* prefix);
void RemoveTree(const std::string& dir);

}  // namespace registry_test
