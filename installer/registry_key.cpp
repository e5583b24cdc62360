#include "installer/registry_key.h"

#include <cstring>
#include <vector>

namespace installer {

RegistryKey::RegistryKey(bool create, HKEY root, const char* path) { Open(create, root, path); }

RegistryKey::RegistryKey(HKEY root, const char* path) { Open(false, root, path); }

RegistryKey::~RegistryKey() { Close(); }

bool RegistryKey::Open(bool create, HKEY root, const char* path) {
  Release();
  HKEY key = nullptr;
  LONG rc;
  if (create) {
    rc = RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         &key, nullptr);
  } else {
    rc = RegOpenKeyExA(root, path, 0, KEY_READ, &key);
  }
  if (rc != ERROR_SUCCESS) {
    key_ = nullptr;
    writable_ = 0;
    return false;
  }
  key_ = key;
  writable_ = create ? 2 : 0;
  QueryInfo();
  return true;
}

void RegistryKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

void RegistryKey::Release() { Close(); }

bool RegistryKey::SetString(const char* name, const char* text) {
  if (!key_ || writable_ != 2 || !text) return false;
  return RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

bool RegistryKey::SetDword(const char* name, std::uint32_t value) {
  if (!key_ || writable_ != 2) return false;
  return RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                        sizeof value) == ERROR_SUCCESS;
}

std::uint32_t RegistryKey::QueryValue(const char* name, void* buffer, std::uint32_t size) const {
  if (!key_ || !buffer) return 0;
  DWORD bytes = size;
  if (RegQueryValueExA(key_, name, nullptr, nullptr, static_cast<BYTE*>(buffer), &bytes) !=
      ERROR_SUCCESS)
    return 0;
  return bytes;
}

std::uint32_t RegistryKey::GetValueSize(const char* name) const {
  if (!key_) return 0;
  DWORD bytes = 0;
  if (RegQueryValueExA(key_, name, nullptr, nullptr, nullptr, &bytes) != ERROR_SUCCESS) return 0;
  return bytes;
}

char* RegistryKey::GetString(const char* name) const {
  std::string text;
  if (!GetString(name, &text)) return nullptr;
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

bool RegistryKey::GetString(const char* name, std::string* text) const {
  std::uint32_t size = GetValueSize(name);
  if (size == 0) return false;
  std::vector<char> data(size + 1, '\0');
  std::uint32_t read = QueryValue(name, data.data(), size);
  if (read == 0) return false;
  data[read] = '\0';
  text->assign(data.data());
  return true;
}

std::uint32_t RegistryKey::GetDword(const char* name) const {
  std::uint32_t value = 0;
  if (QueryValue(name, &value, sizeof value) != sizeof value) return 0;
  return value;
}

bool RegistryKey::QueryInfo() {
  if (!key_) return false;
  classLength_ = kNameLength;
  DWORD classLength = classLength_;
  LONG rc = RegQueryInfoKeyA(key_, className_, &classLength, nullptr, &subkeys_, &maxSubkey_,
                             &maxClass_, &values_, &maxValueName_, &maxValueData_,
                             &securitySize_, &lastWrite_);
  classLength_ = classLength;
  return rc == ERROR_SUCCESS;
}

RegistryKey* RegistryKey::OpenSubkey(bool create, const char* name) const {
  if (!key_) return nullptr;
  auto* sub = new RegistryKey;
  if (!sub->Open(create, key_, name)) {
    delete sub;
    return nullptr;
  }
  return sub;
}

RegistryKey* RegistryKey::EnumSubkey(std::uint32_t* index, bool create, char* name,
                                     std::uint32_t size) const {
  if (!key_ || !index) return nullptr;
  if (name && size > 0) name[0] = '\0';
  char found[kNameLength];
  if (RegEnumKeyA(key_, *index, found, sizeof found) != ERROR_SUCCESS) return nullptr;
  ++*index;
  if (name && size > 0) {
    std::strncpy(name, found, size - 1);
    name[size - 1] = '\0';
  }
  return OpenSubkey(create, found);
}

bool RegistryKey::DeleteSubkey(const char* name) {
  if (!key_ || IsEmptyKeyPath(name)) return false;
  return RegDeleteKeyA(key_, name) == ERROR_SUCCESS;
}

bool RegistryKey::DeleteValue(const char* name) {
  if (!key_) return false;
  return RegDeleteValueA(key_, name) == ERROR_SUCCESS;
}

bool RegistryKey::DeleteSubkeys() {
  if (!key_) return false;
  std::vector<std::string> names;
  std::uint32_t index = 0;
  char name[kNameLength];
  while (RegistryKey* sub = EnumSubkey(&index, true, name, sizeof name)) {
    sub->DeleteSubkeys();
    delete sub;
    names.emplace_back(name);
  }
  bool all = true;
  for (const std::string& n : names)
    if (RegDeleteKeyA(key_, n.c_str()) != ERROR_SUCCESS) all = false;
  return all;
}

bool IsEmptyKeyPath(const char* path) {
  if (!path) return true;
  for (const char* p = path; *p; ++p)
    if (*p != '\\' && *p != '/' && *p != ' ') return false;
  return true;
}

}  // namespace installer
