/*
 * Maps archive calls onto a stack of open registry keys: keys_ holds the root first and the
 * innermost section last, and values go to or come from the last one. Open starts a pass and Close
 * ends it, committing the transaction of a writing pass. Writing pushes a key when a section
 * begins and pops it when the section ends, while a block is gathered in block_ and stored as one
 * value. Reading is a walk by Next, which leaves a token, a name and a value for the getters until
 * the following step.
 */
#include "datatree/registry_archive.h"

#include <cstring>
#include <new>
#include <string>

using namespace label_document;

namespace datatree {

namespace {
// Room for names read back: registry key names hold at most 255 characters, value names at
// most 16383 (UTF-8 may take up to three bytes for each).
constexpr DWORD kKeyNameRoom = 256 * 3 + 1;
constexpr DWORD kValueNameRoom = 16384 * 3 + 1;
constexpr UINT kBlockLimitHint = 0x100000;
constexpr UINT kBlockStep = 4096;

bool Empty(const char* text) { return !text || !*text; }
}  // namespace

RegistryArchive::RegistryArchive() : block_(kBlockLimitHint, kBlockStep) {}

RegistryArchive::~RegistryArchive() { Close(); }

int RegistryArchive::Open(HKEY root, const char* path, int write) {
  // A pass still open is ended first, which also commits what it wrote.
  Close();
  if (!write) {
    state_ = kValues;
    valueIndex_ = 0;
    // Reading keeps one subkey index per open key, so enumIndexes_ grows and shrinks with keys_.
    // Writing leaves it empty, and Next refuses to run then.
    enumIndexes_.push_back(0);
    token_ = 0;
    current_.Clear();
    currentName_.Clear();
  } else {
    // The transaction begins before any key is touched, so that creating the root key is already
    // part of it.
    transaction_ = std::make_unique<platform::registry::Transaction>(root);
    if (transaction_->status() != ERROR_SUCCESS) {
      transaction_.reset();
      return 0;
    }
    if (deleteBeforeWrite_) RegDeleteKeyA(root, path);
  }
  HKEY key = nullptr;
  LONG rc = write ? RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
                  : RegOpenKeyExA(root, path, 0, KEY_READ, &key);
  if (rc != ERROR_SUCCESS) {
    transaction_.reset();  // nothing of this pass stays
    enumIndexes_.clear();
    return 0;
  }
  keys_.push_back(key);
  // The root gets an empty name, so that names_ and keys_ have the same length and PopKey can
  // shorten both.
  names_.emplace_back("");
  return 1;
}

void RegistryArchive::Close() {
  error_ = 0;
  writeError_ = 0;
  ClearBlock();
  // Keys are closed from the innermost outwards, and before the commit below.
  while (!keys_.empty()) {
    RegCloseKey(keys_.back());
    keys_.pop_back();
  }
  names_.clear();
  enumIndexes_.clear();
  if (transaction_) {
    transaction_->Commit();
    transaction_.reset();
  }
}

HKEY RegistryArchive::TopKey() const { return keys_.empty() ? nullptr : keys_.back(); }

int RegistryArchive::SetDefaultValue(const char* text) {
  if (!TopKey()) return 0;
  if (!text) text = "";
  const auto size = static_cast<DWORD>(std::strlen(text) + 1);
  return RegSetValueExA(TopKey(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) ==
                 ERROR_SUCCESS
             ? 1
             : 0;
}

// A non-empty block name doubles as the flag for an open block, which is why BeginBlock cannot
// accept an empty one.
int RegistryArchive::InBlock() const { return blockName_.IsEmpty() ? 0 : 1; }

int RegistryArchive::CurrentEnumIndex() const {
  return enumIndexes_.empty() ? 0 : static_cast<int>(enumIndexes_.back());
}

int RegistryArchive::IsOpen() { return keys_.empty() ? 0 : 1; }
int RegistryArchive::SupportedTypes() { return 707; }
int RegistryArchive::HasError() { return (error_ || writeError_) ? 1 : 0; }

void RegistryArchive::ClearBlock() {
  block_.Clear();
  blockName_.Clear();
}

// Leaves enumIndexes_ alone, since writing has none; Next drops the index itself when it leaves a
// key.
void RegistryArchive::PopKey() {
  RegCloseKey(keys_.back());
  keys_.pop_back();
  names_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Writing

int RegistryArchive::Fail() {
  writeError_ = 1;
  return 0;
}

// The depth check counts the root: with kMaxDepth 256 a section is refused once 257 keys are open,
// so the root can have 256 levels below it.
int RegistryArchive::BeginSection(const char* name) {
  if (!TopKey()) return 0;
  // A '\' would make a path of several keys; the tree would not read back as written.
  if (Empty(name) || std::strchr(name, '\\') || static_cast<int>(keys_.size()) > kMaxDepth)
    return Fail();
  HKEY key = nullptr;
  if (RegCreateKeyExA(TopKey(), name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return Fail();
  keys_.push_back(key);
  names_.emplace_back(name);
  return 1;
}

int RegistryArchive::BeginSectionWithClassName(const char* name, const char* className) {
  if (!BeginSection(name)) return 0;
  if (SetDefaultValue(className)) return 1;
  // The section stays unwritten: its key is closed again, so nothing lands in the parent.
  PopKey();
  return Fail();
}

int RegistryArchive::BeginSectionWithClassId(const char*, unsigned) {
  // Class ids cannot be stored; the section is refused whole.
  return TopKey() ? Fail() : 0;
}

int RegistryArchive::EndSection() {
  // The last key is the root, which is no section; it stays open until Close.
  if (keys_.size() < 2) return 0;
  PopKey();
  return 1;
}

int RegistryArchive::BeginBlock(const char* listName, const char*) {
  if (!TopKey() || InBlock()) return 0;
  block_.Reset(kBlockLimitHint, kBlockStep);
  blockName_.Assign(listName);
  // With an empty name InBlock stays 0, so the WriteBytes and EndBlock calls that follow give 0
  // and store nothing.
  if (Empty(listName)) return Fail();
  return 1;
}

int RegistryArchive::EndBlock() {
  if (!TopKey() || !InBlock()) return 0;
  // The value 2 marks the open block as incomplete. It is lowered to 1 below, so that the error
  // stays reported but the next block is not taken for incomplete too.
  const bool overflowed = writeError_ == 2;
  int result = 0;
  if (!overflowed) {
    result = RegSetValueExA(TopKey(), blockName_.GetText(), 0, REG_BINARY, block_.GetData(),
                            block_.GetSize()) == ERROR_SUCCESS
                 ? 1
                 : 0;
  }
  ClearBlock();
  if (overflowed) writeError_ = 1;
  return result ? 1 : Fail();
}

int RegistryArchive::WriteBytes(const void* bytes, unsigned n) {
  if (!TopKey() || !InBlock()) return 0;
  // Writing no bytes succeeds and changes nothing; a block that got none is stored as a value of
  // length 0.
  if (n == 0) return 1;
  if (bytes && block_.Append(bytes, n) == n) return 1;
  // Too large to collect: the value is not written at all (EndBlock reports it).
  writeError_ = 2;
  return 0;
}

int RegistryArchive::WriteValue(const char* listName, DWORD type, const void* data, DWORD size) {
  if (!TopKey()) return 0;
  if (Empty(listName)) return Fail();
  if (RegSetValueExA(TopKey(), listName, 0, type, static_cast<const BYTE*>(data), size) !=
      ERROR_SUCCESS)
    return Fail();
  return 1;
}

int RegistryArchive::WriteInt64(const char* listName, std::int64_t q, const char*) {
  return WriteValue(listName, REG_QWORD, &q, 8);
}

int RegistryArchive::WriteInt(const char* listName, int v, const char*) {
  return WriteValue(listName, REG_DWORD, &v, 4);
}

int RegistryArchive::WriteString(const char* listName, const char* text, const char*) {
  if (!text) text = "";
  // The size of a REG_SZ value includes the closing zero: "abc" is stored with 4 bytes, and a null
  // text, taken as "", with 1.
  return WriteValue(listName, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

int RegistryArchive::WriteDouble(const char*, double, const char*) { return TopKey() ? Fail() : 0; }

int RegistryArchive::WriteFloat(const char*, float, const char*) { return TopKey() ? Fail() : 0; }

// Flushes through the root key, the first on the stack, whatever section is open.
LONG RegistryArchive::Flush() { return keys_.empty() ? 0 : RegFlushKey(keys_.front()); }

// ---------------------------------------------------------------------------------------------
// Reading

int RegistryArchive::ReadToken() { return token_; }

int RegistryArchive::GetClassInfo(const char** text) {
  className_.Clear();
  int kind = 0;
  DWORD type = 0, size = 0;
  // A size of 1 is the closing zero alone, so an empty default value counts as no class name. The
  // result is 2 with a name and 0 without.
  if (TopKey() && RegQueryValueExA(TopKey(), nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ && size > 1) {
    // Registry strings may be stored without a closing zero; the two extra zero bytes end the text
    // in any case.
    std::vector<char> data(static_cast<std::size_t>(size) + 2, '\0');
    DWORD got = size;
    if (RegQueryValueExA(TopKey(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &got) == ERROR_SUCCESS &&
        data[0] != '\0') {
      className_.Assign(data.data());
      kind = 2;
    }
  }
  // The text belongs to className_ and lasts until the next call of this method.
  if (text) *text = className_.GetText() ? className_.GetText() : "";
  return kind;
}

const char* RegistryArchive::GetValueName(const char** index) {
  // Registry values have no second name inside a list, so the index text is always null.
  if (index) *index = nullptr;
  return currentName_.GetText() ? currentName_.GetText() : "";
}

// The getters check the type tag of the current value; when it does not match, they give 0 or an
// empty string instead of converting.
int RegistryArchive::GetInt() { return current_.type == 6 ? static_cast<int>(current_.data.value) : 0; }
float RegistryArchive::GetFloat() { return 0.0f; }
const char* RegistryArchive::GetString() {
  return current_.type == 8 && current_.data.pointer ? static_cast<const char*>(current_.data.pointer)
                                                     : "";
}
double RegistryArchive::GetDouble() { return 0.0; }
std::int64_t RegistryArchive::GetInt64() { return current_.type == 10 ? current_.data.value : 0; }
const char* RegistryArchive::GetLine() { return ""; }

unsigned RegistryArchive::CountBlockBytes() { return InBlock() ? block_.GetSize() : 0; }

unsigned RegistryArchive::ReadBlock(void* buffer, unsigned size) {
  return InBlock() ? block_.ReadFront(buffer, size) : 0;
}

unsigned RegistryArchive::ReadBlockBytes(void* buffer, unsigned size) {
  // All or nothing: a buffer smaller than the block gets no bytes, and the block stays whole for
  // another try. ReadBlock, in contrast, hands out a part and keeps the rest.
  if (!InBlock() || size < block_.GetSize()) return 0;
  return block_.ReadFront(buffer, block_.GetSize());
}

int RegistryArchive::Rewind() { return 0; }

// One step of the walk: the values of the innermost key, then its subkeys, each entered in turn,
// then its end. For a root with value A=5 and an empty subkey S, the calls give: A as int, token 0
// (values done), open S, token 0, token 0 (S has neither values nor subkeys), close S, token 0,
// and at last the result 0. Token 0 with result 1 means nothing to store, go on.
int RegistryArchive::Next() {
  if (keys_.empty() || enumIndexes_.empty()) return 0;
  error_ = 0;
  if (InBlock()) ClearBlock();
  current_.Clear();

  if (state_ == kValues) {
    std::vector<char>& name = nameRoom_;
    if (name.size() < kValueNameRoom) name.resize(kValueNameRoom);
    name[0] = '\0';
    DWORD room = kValueNameRoom;
    DWORD type = 0;
    LONG rc = RegEnumValueA(TopKey(), valueIndex_, name.data(), &room, nullptr, &type, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
      valueIndex_ = 0;
      state_ = kSubkeys;
      enumIndexes_.back() = 0;
      token_ = 0;
      currentName_.Clear();
      // Running out of values is the normal way to the subkeys; any other code is a failure, which
      // the caller tells from the end of input by HasError.
      if (rc == ERROR_NO_MORE_ITEMS) return 1;
      error_ = 1;
      return 0;
    }
    // Counted up before the data is read, so a value that cannot be read is passed over by the
    // next call.
    ++valueIndex_;
    currentName_.Assign(name.data());
    // It is given as token 0 because GetClassInfo reads it from the open key on its own.
    if (name[0] == '\0') {  // the default value: the class name
      token_ = 0;
      return 1;
    }
    DWORD size = 0;
    switch (type) {
      case REG_SZ:
      case REG_EXPAND_SZ:
      case REG_MULTI_SZ: {
        token_ = kTokenString;
        if (RegQueryValueExA(TopKey(), name.data(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
          std::vector<char> data(static_cast<std::size_t>(size) + 2, '\0');
          DWORD got = size;
          if (RegQueryValueExA(TopKey(), name.data(), nullptr, nullptr,
                               reinterpret_cast<BYTE*>(data.data()), &got) == ERROR_SUCCESS &&
              current_.SetString(data.data()))
            return 1;
        }
        break;
      }
      case REG_BINARY: {
        token_ = kTokenBlockOpen;
        if (RegQueryValueExA(TopKey(), name.data(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
          block_.Reset(kBlockLimitHint, kBlockStep);
          // A value of length 0 needs no second query: got stays 0 and an empty block is
          // committed.
          BYTE* room2 = size ? block_.GetWritePointer(size) : block_.GetData();
          DWORD got = size;
          if (room2 && (size == 0 || RegQueryValueExA(TopKey(), name.data(), nullptr, nullptr, room2,
                                                      &got) == ERROR_SUCCESS)) {
            block_.Commit(got);
            // Setting the name opens the block for CountBlockBytes and the two read methods; the
            // next call of Next closes it.
            blockName_.Assign(name.data());
            return 1;
          }
        }
        blockName_.Clear();
        break;
      }
      case REG_DWORD: {
        token_ = kTokenInt;
        std::int32_t v = 0;
        // The room offered is exactly one DWORD; a value with longer data makes the query fail and
        // ends as an error.
        size = 4;
        if (RegQueryValueExA(TopKey(), name.data(), nullptr, nullptr, reinterpret_cast<BYTE*>(&v),
                             &size) == ERROR_SUCCESS) {
          current_.SetInt(v);
          return 1;
        }
        break;
      }
      case REG_QWORD: {
        token_ = kTokenInt64;
        std::int64_t q = 0;
        size = 8;
        if (RegQueryValueExA(TopKey(), name.data(), nullptr, nullptr, reinterpret_cast<BYTE*>(&q),
                             &size) == ERROR_SUCCESS) {
          current_.SetInt64(q);
          return 1;
        }
        break;
      }
      // Value types without a token are skipped without an error.
      default:
        token_ = 0;
        return 1;
    }
    // Reached when the data of a known type could not be read.
    token_ = 0;
    error_ = 1;
    return 0;
  }

  if (state_ == kSubkeys) {
    std::vector<char>& name = nameRoom_;
    if (name.size() < kKeyNameRoom) name.resize(kKeyNameRoom);
    name[0] = '\0';
    DWORD room = kKeyNameRoom;
    LONG rc = RegEnumKeyExA(TopKey(), enumIndexes_.back(), name.data(), &room, nullptr, nullptr,
                            nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
      enumIndexes_.back() = 0;
      state_ = kEnd;
      token_ = 0;
      if (rc == ERROR_NO_MORE_ITEMS) return 1;
      error_ = 1;
      return 0;
    }
    // Advanced before the key is opened, so that a subkey that fails is not tried again, and so
    // that the walk finds the next sibling after coming back.
    ++enumIndexes_.back();
    currentName_.Assign(name.data());
    HKEY key = nullptr;
    // The depth is tested first, so no key is opened that would not go onto the stack.
    if (static_cast<int>(keys_.size()) > kMaxDepth ||
        RegOpenKeyExA(TopKey(), name.data(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
      token_ = 0;
      error_ = 1;
      return 0;
    }
    keys_.push_back(key);
    names_.emplace_back(name.data());
    enumIndexes_.push_back(0);
    // One value index is enough for all levels, because a key's values are finished before its
    // first subkey is entered.
    valueIndex_ = 0;
    state_ = kValues;
    token_ = kTokenSectionOpen;
    return 1;
  }

  // The end of the innermost key.
  token_ = kTokenSectionClose;
  // Back in the parent, the walk goes on with its subkeys; the parent's own index is on top again
  // after the pop below.
  state_ = kSubkeys;
  if (keys_.size() == 1) {
    state_ = kEnd;  // the end of the input; it stays the end
    return 0;
  }
  PopKey();
  enumIndexes_.pop_back();
  return 1;
}

}  // namespace datatree
