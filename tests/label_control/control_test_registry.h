#pragma once
// A registry directory of a test's own, and a dump of a whole root for before/after comparisons.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include "platform/com/bstr.h"
#include "platform/registry/registry.h"

namespace control_test {

// Points the registry at a fresh directory for the test and back at the old one afterwards.
class IsolatedRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = getenv("TESSARY_REGISTRY_DIR")) previous_ = old;
    std::string dir = (std::filesystem::temp_directory_path() / "tessary-ctl-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    setenv("TESSARY_REGISTRY_DIR", dir_.c_str(), 1);
    RegistryResetForTesting();
  }
  void TearDown() override {
    RegistryResetForTesting();
    if (previous_)
      setenv("TESSARY_REGISTRY_DIR", previous_->c_str(), 1);
    else
      unsetenv("TESSARY_REGISTRY_DIR");
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::optional<std::string> previous_;
};

// Every key (by path, '\'-separated, lower case) with its values ("name=type:data").
using RegistryDump = std::map<std::u16string, std::map<std::u16string, std::u16string>>;

inline void DumpKey(HKEY key, const std::u16string& path, RegistryDump& out) {
  auto& values = out[path];
  for (DWORD i = 0;; ++i) {
    char16_t name[512];
    DWORD nameLength = 512;
    BYTE data[4096];
    DWORD size = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    std::u16string text;
    if (type == REG_SZ)
      text = std::u16string(reinterpret_cast<const char16_t*>(data), size / 2);
    else
      for (DWORD b = 0; b < size; ++b) {
        text += u"0123456789ABCDEF"[data[b] >> 4];
        text += u"0123456789ABCDEF"[data[b] & 15];
      }
    values[std::u16string(name, nameLength)] =
        std::u16string(1, char16_t(u'0' + type)) + u":" + text;
  }
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    std::u16string lower(name, length);
    for (auto& c : lower)
      if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    DumpKey(sub, path.empty() ? lower : path + u"\\" + lower, out);
    RegCloseKey(sub);
  }
}

inline RegistryDump DumpRoot(HKEY root) {
  RegistryDump out;
  DumpKey(root, u"", out);
  return out;
}

inline std::string Describe(const RegistryDump& dump) {
  std::string text;
  for (const auto& [path, values] : dump) {
    text += platform::com::Utf16ToUtf8(path) + "\n";
    for (const auto& [name, data] : values)
      text += "  " + platform::com::Utf16ToUtf8(name) + " = " + platform::com::Utf16ToUtf8(data) + "\n";
  }
  return text;
}

inline bool KeyExists(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A REG_SZ value; nullopt when the key or value is missing or of another type.
inline std::optional<std::u16string> ReadString(HKEY root, const std::u16string& path,
                                                const char16_t* name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  char16_t buffer[2048] = {};
  DWORD size = sizeof buffer - sizeof(char16_t);
  DWORD type = 0;
  const LONG err = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (err != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return std::u16string(buffer);
}

inline void WriteString(HKEY root, const std::u16string& path, const char16_t* name,
                        const std::u16string& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>((data.size() + 1) * sizeof(char16_t))),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

inline void WriteDword(HKEY root, const char* path, const char* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// A REG_DWORD value; nullopt when missing.
inline std::optional<DWORD> ReadDword(HKEY root, const char* path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD value = 0, size = 4, type = 0;
  const LONG err = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (err != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
  return value;
}

}  // namespace control_test
