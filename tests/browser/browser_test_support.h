#pragma once
// Helpers the browser tests share: registering a built in-process server into the test's
// registry, and reading a whole file.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/dispatch/class_creation.h"

namespace browser_test {

// Loads the library (it stays mapped) and runs its DllRegisterServer; fails the test otherwise.
inline void RegisterServerLibrary(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  ASSERT_NE(library, nullptr) << dlerror();
  auto reg = reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
  ASSERT_NE(reg, nullptr) << path;
  ASSERT_EQ(reg(), S_OK) << path;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace browser_test
