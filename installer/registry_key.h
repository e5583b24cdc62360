#pragma once
// RegistryKey: the installer's open registry key with typed values, subkey enumeration and the
// emptying of whole key trees.
#include <cstdint>
#include <string>

#include "platform/registry/registry.h"

namespace installer {

class RegistryKey {
 public:
  static constexpr int kNameLength = 260;

  RegistryKey() = default;
  RegistryKey(bool create, HKEY root, const char* path);
  RegistryKey(HKEY root, const char* path);
  virtual ~RegistryKey();
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // Releases the key held; create: created (with every missing key of the path) or opened with
  // all access, otherwise opened for reading. A null or empty path opens the root itself.
  bool Open(bool create, HKEY root, const char* path);
  void Close();
  void Release();
  bool IsOpen() const { return key_ != nullptr; }
  HKEY Handle() const { return key_; }
  bool IsWritable() const { return writable_ == 2; }

  bool SetString(const char* name, const char* text);
  bool SetDword(const char* name, std::uint32_t value);
  // Bytes read into buffer, 0 on failure.
  std::uint32_t QueryValue(const char* name, void* buffer, std::uint32_t size) const;
  // The value's data size, 0 when absent.
  std::uint32_t GetValueSize(const char* name) const;
  // A new buffer (delete[]) holding the value's data, NUL-terminated; null when absent or empty.
  char* GetString(const char* name) const;
  // The same as a string value; false when absent or empty.
  bool GetString(const char* name, std::string* text) const;
  std::uint32_t GetDword(const char* name) const;

  bool QueryInfo();
  // A new key on the subkey (delete it), null when it does not open.
  RegistryKey* OpenSubkey(bool create, const char* name) const;
  // A new key on the subkey at *index, which is advanced; name (may be null) gets the name.
  RegistryKey* EnumSubkey(std::uint32_t* index, bool create, char* name, std::uint32_t size) const;
  bool DeleteSubkey(const char* name);
  bool DeleteValue(const char* name);
  // Empties the key depth first; the key itself stays. False when no key is held or a deletion
  // failed.
  bool DeleteSubkeys();

  std::uint32_t SubkeyCount() const { return subkeys_; }
  std::uint32_t ValueCount() const { return values_; }
  std::uint32_t LongestSubkeyName() const { return maxSubkey_; }
  std::uint32_t LongestValueName() const { return maxValueName_; }
  std::uint32_t LongestValueData() const { return maxValueData_; }
  const char* ClassName() const { return className_; }

 private:
  HKEY key_ = nullptr;
  std::uint16_t writable_ = 0;
  char className_[kNameLength] = {};
  std::uint32_t classLength_ = kNameLength;
  std::uint32_t subkeys_ = 0, maxSubkey_ = 0, maxClass_ = 0, values_ = 0, maxValueName_ = 0,
                maxValueData_ = 0, securitySize_ = 0;
  FILETIME lastWrite_ = {};
};

// True for a key path that names nothing below a root: null, empty or only separators. The
// installer never deletes such a path.
bool IsEmptyKeyPath(const char* path);

}  // namespace installer
