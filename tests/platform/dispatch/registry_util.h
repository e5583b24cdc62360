#pragma once
// Reading and writing string values under HKEY_CLASSES_ROOT in tests.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/registry/registry.h"

namespace dispatch_test {

inline bool KeyExists(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

inline std::optional<std::u16string> ReadValue(const std::u16string& path, const char16_t* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return std::nullopt;
  char16_t buffer[1024] = {};
  DWORD size = sizeof buffer - sizeof(char16_t);
  DWORD type = 0;
  LONG err = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (err != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return std::u16string(buffer);
}

inline void WriteValue(const std::u16string& path, const char16_t* name, const std::u16string& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>((data.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

}  // namespace dispatch_test
