#pragma once
// RegistryArchive: stores a section tree as a registry key tree and reads one back. Sections
// are subkeys (a class name is the key's default value), value lists are values of the list's
// name, binary blocks REG_BINARY values.
//
// Every failed registry write and every piece of the tree that the registry cannot hold (float
// and double values, sections with a class id, unnamed value lists, section names holding '\')
// gives 0 and sets the error state (HasError), and a refused section is left out whole. Reading
// opens keys without creating any.
//
// A pass of writing is one registry transaction from Open to Close: other processes and
// threads see the tree written whole (what succeeded of it) or not at all; other threads of
// this process wait for the root meanwhile.
#include <cstdint>
#include <memory>
#include <vector>

#include "datatree/archive.h"
#include "datatree/registry_block.h"
#include "datatree/tagged_variant.h"
#include "label_document/base/ansi_string.h"
#include "platform/registry/registry.h"

namespace datatree {

class RegistryArchive : public Archive {
 public:
  static constexpr int kMaxDepth = 256;

  RegistryArchive();
  RegistryArchive(const RegistryArchive&) = delete;
  RegistryArchive& operator=(const RegistryArchive&) = delete;
  ~RegistryArchive() override;

  // Opens root\path for one pass of writing (the key is created when missing) or reading (the
  // key must exist). 0 when it cannot be opened or created.
  int Open(HKEY root, const char* path, int write);
  // Ends the pass; what was written becomes visible.
  void Close();
  HKEY TopKey() const;
  int SetDefaultValue(const char* text);
  int InBlock() const;
  int CurrentEnumIndex() const;

  int IsOpen() override;                                                          // 12
  int SupportedTypes() override;                                                  // 13
  int BeginSectionWithClassName(const char* name, const char* className) override;  // 16
  int BeginSectionWithClassId(const char* name, unsigned id) override;            // 17
  int BeginSection(const char* name) override;                                    // 18
  int EndSection() override;                                                      // 19
  int BeginBlock(const char* listName, const char* valueName) override;           // 20
  int EndBlock() override;                                                        // 21
  int WriteBytes(const void* bytes, unsigned n) override;                         // 22
  int WriteInt64(const char* listName, std::int64_t q, const char* valueName) override;   // 23
  int WriteDouble(const char* listName, double d, const char* valueName) override;        // 24
  int WriteString(const char* listName, const char* text, const char* valueName) override;  // 25
  int WriteFloat(const char* listName, float f, const char* valueName) override;          // 26
  int WriteInt(const char* listName, int v, const char* valueName) override;              // 27
  int ReadToken() override;                                                       // 30
  int GetClassInfo(const char** text) override;                                   // 31
  const char* GetValueName(const char** index) override;                          // 32
  int GetInt() override;                                                          // 33
  float GetFloat() override;                                                      // 34
  const char* GetString() override;                                               // 35
  double GetDouble() override;                                                    // 36
  std::int64_t GetInt64() override;                                               // 37
  const char* GetLine() override;                                                 // 38
  unsigned CountBlockBytes() override;                                            // 39
  unsigned ReadBlock(void* buffer, unsigned size) override;                       // 40
  unsigned ReadBlockBytes(void* buffer, unsigned size) override;                  // 41
  int Next() override;                                                            // 42
  int Rewind() override;                                                          // 43
  int HasError() override;                                                        // 44
  LONG Flush() override;                                                          // 59

 private:
  enum State { kValues = 1, kSubkeys = 2, kEnd = 4 };
  int WriteValue(const char* listName, DWORD type, const void* data, DWORD size);
  int Fail();
  void ClearBlock();
  void PopKey();

  std::unique_ptr<platform::registry::Transaction> transaction_;  // while writing
  std::vector<HKEY> keys_;
  std::vector<label_document::AnsiString> names_;
  RegistryBlock block_;
  label_document::AnsiString blockName_;
  std::vector<DWORD> enumIndexes_;
  label_document::AnsiString currentName_;
  DWORD valueIndex_ = 0;
  int token_ = 0;
  int state_ = kValues;
  int error_ = 0;
  TaggedVariant current_;
  label_document::AnsiString className_;
  int deleteBeforeWrite_ = 0;
  // Not part of the reading state: set by a failed write, cleared by Open and Close.
  int writeError_ = 0;
  // Room for the names that the enumeration gives.
  std::vector<char> nameRoom_;
};

}  // namespace datatree
