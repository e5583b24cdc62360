#include "platform/registry/reg_key.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace platform::registry {
namespace {

// Size of the name buffer of an enumeration.
constexpr DWORD kNameBufferSize = 260;

bool IsStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

}  // namespace

bool RegKey::Open(HKEY parent, const char* subKey, REGSAM access, bool openOnly) {
  if (subKey == nullptr) return false;
  CloseKey();
  HKEY key = nullptr;
  LONG err = openOnly ? RegOpenKeyExA(parent, subKey, 0, access, &key)
                      : RegCreateKeyExA(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        access, nullptr, &key, nullptr);
  if (err != ERROR_SUCCESS) return false;
  key_ = key;
  return key_ != nullptr;
}

const char* RegKey::QueryString(const char* valueName, bool* failed, DWORD initialSize) {
  ResizeBuffer(initialSize);
  if (key_ == nullptr) return Empty();
  DWORD type = REG_NONE;
  DWORD size = size_;
  LONG err = RegQueryValueExA(key_, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer_),
                              &size);
  if (failed != nullptr) *failed = false;
  if (err == ERROR_MORE_DATA) {
    ResizeBuffer(size);
    size = size_;
    err = RegQueryValueExA(key_, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer_),
                           &size);
  }
  if (err != ERROR_SUCCESS || !IsStringType(type) || buffer_ == nullptr) {
    if (failed != nullptr) *failed = true;
    return Empty();
  }
  // The buffer has room for one more byte, so the text is terminated even when the value was
  // stored without its terminator.
  buffer_[size <= size_ ? size : size_] = '\0';
  return buffer_;
}

const char* RegKey::EnumValueName(DWORD& index, bool* found, DWORD* type) {
  if (found != nullptr) *found = false;
  if (type != nullptr) *type = 0;
  ResizeBuffer(kNameBufferSize);
  if (key_ == nullptr || buffer_ == nullptr) return Empty();
  DWORD valueType = REG_NONE;
  DWORD length = size_;
  LONG err = RegEnumValueA(key_, index, buffer_, &length, nullptr, &valueType, nullptr, nullptr);
  if (err == ERROR_MORE_DATA) {
    // A name longer than the usual buffer: grow to the key's longest name and try once more.
    DWORD longest = 0;
    if (RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &longest, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        longest >= size_) {
      ResizeBuffer(longest + 1);
      length = size_;
      if (buffer_ != nullptr)
        err = RegEnumValueA(key_, index, buffer_, &length, nullptr, &valueType, nullptr, nullptr);
    }
  }
  if (err != ERROR_SUCCESS || buffer_ == nullptr) return Empty();
  buffer_[length <= size_ ? length : size_] = '\0';
  ++index;
  if (found != nullptr) *found = true;
  if (type != nullptr) *type = valueType;
  return buffer_;
}

void RegKey::ResizeBuffer(DWORD size) {
  std::free(std::exchange(buffer_, nullptr));
  size_ = 0;
  if (size < 1) size = 1;
  if (size > 0x7FFFFFF0u) return;
  buffer_ = static_cast<char*>(std::calloc(static_cast<std::size_t>(size) + 1, 1));
  if (buffer_ != nullptr) size_ = size;
}

const char* RegKey::Empty() {
  if (buffer_ == nullptr) {
    buffer_ = static_cast<char*>(std::calloc(2, 1));
    size_ = buffer_ != nullptr ? 1 : 0;
  }
  if (buffer_ == nullptr) return "";
  buffer_[0] = '\0';
  return buffer_;
}

void RegKey::CloseKey() {
  if (HKEY key = std::exchange(key_, nullptr)) RegCloseKey(key);
}

void RegKey::Close() {
  CloseKey();
  std::free(std::exchange(buffer_, nullptr));
  size_ = 0;
}

}  // namespace platform::registry
