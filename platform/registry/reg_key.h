#pragma once
// RegKey: one open registry key and one owned buffer holding the text of the last value read.
// No member reports an error: failures show as false, as the failed and found flags and as
// empty text. Values are written by the users directly on Key() with RegSetValueExA.
#include "platform/registry/registry.h"

namespace platform::registry {

class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  ~RegKey() { Close(); }

  // Opens (openOnly) or opens and creates when missing (REG_OPTION_NON_VOLATILE) the subkey of
  // parent, closing a key held before. A null path gives false at once and keeps the key held;
  // a failure leaves no key.
  bool Open(HKEY parent, const char* subKey, REGSAM access, bool openOnly);

  // The text of a string value (REG_SZ, REG_EXPAND_SZ unexpanded, REG_MULTI_SZ up to its first
  // terminator), read into a buffer of initialSize bytes that grows once when the value is
  // larger. Any failure or another type: empty text and *failed true. No key open: empty text
  // with *failed untouched. The text stays valid until the next read, resize or close.
  const char* QueryString(const char* valueName, bool* failed = nullptr, DWORD initialSize = 256);

  // The name of the value at index; when found the index advances by one, *found is true and
  // *type receives the value's type. Past the end, no key or any error: empty text, *found
  // false, *type 0.
  const char* EnumValueName(DWORD& index, bool* found = nullptr, DWORD* type = nullptr);

  // Replaces the buffer by an empty, terminated one of size bytes (at least 1).
  void ResizeBuffer(DWORD size);

  // Closes the key (when one is held) and frees the buffer.
  void Close();
  // Closes the key (when one is held) and keeps the buffer.
  void CloseKey();

  HKEY Key() const { return key_; }
  bool IsOpen() const { return key_ != nullptr; }
  // The buffer's text ("" when there is no buffer).
  const char* Text() const { return buffer_ != nullptr ? buffer_ : ""; }

 private:
  // Empties the buffer (allocating a 1-byte one when needed) and returns it.
  const char* Empty();

  HKEY key_ = nullptr;
  char* buffer_ = nullptr;
  DWORD size_ = 0;  // bytes usable for data; the buffer holds one more for the terminator
};

}  // namespace platform::registry
