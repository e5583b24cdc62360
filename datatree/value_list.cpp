#include "datatree/value_list.h"

#include <cstring>
#include <new>

#include "datatree/archive.h"

namespace datatree {

ValueList::ValueList() : TreeNode(kValueList, 1) {}

ValueList::ValueList(const char* name) : TreeNode(name, kValueList) {}

ValueList::ValueList(const ValueList& other) = default;

ValueList* ValueList::MakeShared() {
  static ValueList shared;
  static bool marked = (shared.MarkShared(), true);
  (void)marked;
  return &shared;
}

ValueList* EmptyValueList() { return ValueList::MakeShared(); }

InterfaceRef* ValueList::GetInterface(int id) {
  if (id == kIdValueList) return new (std::nothrow) IValueList(this);
  return TreeNode::GetInterface(id);
}

NamedObject* ValueList::Clone() const { return new (std::nothrow) ValueList(*this); }

int ValueList::Add(NamedObject* object) {
  if (object && !dynamic_cast<TypedValue*>(object)) return 0;
  return Collection::Add(object);
}

NamedObject* ValueList::SetAt(int index, NamedObject* object) {
  if (object && !dynamic_cast<TypedValue*>(object)) return nullptr;
  return Collection::SetAt(index, object);
}

int ValueList::ReplaceAt(int index, NamedObject* object) {
  if (object && !dynamic_cast<TypedValue*>(object)) return 0;
  return Collection::ReplaceAt(index, object);
}

TypedValue* ValueList::ValueAt(int index) const {
  auto* value = static_cast<TypedValue*>(GetAt(index));
  return value ? value : EmptyTypedValue();
}

TypedValue* ValueList::ValueByName(const char* name) {
  auto* value = static_cast<TypedValue*>(GetByName(name));
  return value ? value : EmptyTypedValue();
}

int ValueList::IndexOfType(int code) const {
  for (int i = 1; i <= Count(); ++i) {
    auto* value = static_cast<TypedValue*>(GetAt(i));
    if (value && value->GetType() == code) return i;
  }
  return 0;
}

TypedValue* ValueList::FirstOfType(int code) const {
  int index = IndexOfType(code);
  return index ? static_cast<TypedValue*>(GetAt(index)) : nullptr;
}

namespace {
template <class Match>
TypedValue* FindFirst(const ValueList& list, Match match) {
  for (int i = 1; i <= list.Count(); ++i) {
    auto* value = static_cast<TypedValue*>(list.GetAt(i));
    if (value && !value->IsEmpty() && match(value)) return value;
  }
  return EmptyTypedValue();
}
}  // namespace

TypedValue* ValueList::FindInt64(std::int64_t q) const {
  return FindFirst(*this, [&](TypedValue* v) { return v->GetInt64() == q; });
}
TypedValue* ValueList::FindDouble(double d) const {
  return FindFirst(*this, [&](TypedValue* v) { return v->GetDouble() == d; });
}
TypedValue* ValueList::FindFloat(float f) const {
  return FindFirst(*this, [&](TypedValue* v) { return v->GetFloat() == f; });
}
TypedValue* ValueList::FindUInt(unsigned u) const {
  return FindFirst(*this, [&](TypedValue* v) { return v->GetUInt() == u; });
}
TypedValue* ValueList::FindInt(int n) const {
  return FindFirst(*this, [&](TypedValue* v) { return v->GetInt() == n; });
}
TypedValue* ValueList::FindString(const char* text) const {
  return FindFirst(*this, [&](TypedValue* v) {
    const char* s = v->GetString();
    if (!s || !text) return s == text;
    return std::strcmp(s, text) == 0;
  });
}

int ValueList::GetInt() const {
  TypedValue* v = FirstOfType(TypedValue::kInt);
  return v ? v->GetInt() : 0;
}
unsigned ValueList::GetUInt() const {
  TypedValue* v = FirstOfType(TypedValue::kUInt);
  return v ? v->GetUInt() : 0;
}
float ValueList::GetFloat() const {
  TypedValue* v = FirstOfType(TypedValue::kFloat);
  return v ? v->GetFloat() : 0.0f;
}
double ValueList::GetDouble() const {
  TypedValue* v = FirstOfType(TypedValue::kDouble);
  return v ? v->GetDouble() : 0.0;
}
const char* ValueList::GetString() const {
  TypedValue* v = FirstOfType(TypedValue::kString);
  return v ? v->GetString() : "";
}
std::int64_t ValueList::GetInt64() const {
  TypedValue* v = FirstOfType(TypedValue::kInt64);
  return v ? v->GetInt64() : 0;
}
BYTE* ValueList::GetBinaryData() const {
  TypedValue* v = FirstOfType(TypedValue::kBinary);
  return v ? v->GetBinaryData() : nullptr;
}
unsigned ValueList::GetBinarySize() const {
  TypedValue* v = FirstOfType(TypedValue::kBinary);
  return v ? v->GetBinarySize() : 0;
}
BYTE* ValueList::ResizeBinary(unsigned n) {
  if (IsShared()) return nullptr;
  TypedValue* v = FirstOfType(TypedValue::kBinary);
  return v ? v->ResizeBinary(n) : nullptr;
}

ValueList* ValueList::AddNew(TypedValue* value, const char* valueName) {
  if (!value) return this;
  if (IsShared()) {
    delete value;
    return this;
  }
  value->SetName(valueName);
  if (!Collection::Add(value)) delete value;
  return this;
}

ValueList* ValueList::AddBinary(const char* valueName, const void* bytes, unsigned size) {
  auto* value = new (std::nothrow) TypedValue(bytes, size);
  if (value && size && value->GetBinarySize() != size) {  // the block could not be had
    delete value;
    return this;
  }
  return AddNew(value, valueName);
}
ValueList* ValueList::AddInt64(const char* valueName, std::int64_t q) {
  return AddNew(new (std::nothrow) TypedValue(q), valueName);
}
ValueList* ValueList::AddString(const char* valueName, const char* text) {
  return AddNew(new (std::nothrow) TypedValue(text ? text : ""), valueName);
}
ValueList* ValueList::AddDouble(const char* valueName, double d) {
  return AddNew(new (std::nothrow) TypedValue(d), valueName);
}
ValueList* ValueList::AddFloat(const char* valueName, float f) {
  return AddNew(new (std::nothrow) TypedValue(f), valueName);
}
ValueList* ValueList::AddUInt(const char* valueName, unsigned u) {
  return AddNew(new (std::nothrow) TypedValue(u), valueName);
}
ValueList* ValueList::AddInt(const char* valueName, int v) {
  return AddNew(new (std::nothrow) TypedValue(v), valueName);
}
int ValueList::AddValue(NamedObject* object) { return Add(object); }
ValueList* ValueList::AddWideString(const char* valueName, const char16_t* text) {
  if (!text) return this;
  auto* value = new (std::nothrow) TypedValue();
  if (value && !value->SetWideString(text)) {
    delete value;
    return this;
  }
  return AddNew(value, valueName);
}
ValueList* ValueList::AddNarrowString(const char* valueName, const char* text) {
  if (!text) return this;
  auto* value = new (std::nothrow) TypedValue();
  if (value && !value->SetNarrowString(text)) {
    delete value;
    return this;
  }
  return AddNew(value, valueName);
}

ValueList* ValueList::SetBinary(const void* bytes, unsigned size) {
  if (IsShared()) return this;
  RemoveAt(IndexOfType(TypedValue::kBinary));
  return AddBinary(nullptr, bytes, size);
}

ValueList* ValueList::SetInt(int v) {
  if (TypedValue* value = FirstOfType(TypedValue::kInt)) {
    value->AssignInt(v);
    return this;
  }
  return AddInt(nullptr, v);
}
ValueList* ValueList::SetUInt(unsigned u) {
  if (TypedValue* value = FirstOfType(TypedValue::kUInt)) {
    value->AssignUInt(u);
    return this;
  }
  return AddUInt(nullptr, u);
}
ValueList* ValueList::SetFloat(float f) {
  if (TypedValue* value = FirstOfType(TypedValue::kFloat)) {
    value->AssignFloat(f);
    return this;
  }
  return AddFloat(nullptr, f);
}
ValueList* ValueList::SetDouble(double d) {
  if (TypedValue* value = FirstOfType(TypedValue::kDouble)) {
    value->AssignDouble(d);
    return this;
  }
  return AddDouble(nullptr, d);
}
ValueList* ValueList::SetString(const char* text) {
  if (TypedValue* value = FirstOfType(TypedValue::kString)) {
    value->AssignText(text);
    return this;
  }
  return AddString(nullptr, text);
}
ValueList* ValueList::SetInt64(std::int64_t q) {
  if (TypedValue* value = FirstOfType(TypedValue::kInt64)) {
    value->AssignInt64(q);
    return this;
  }
  return AddInt64(nullptr, q);
}
ValueList* ValueList::SetWideString(const char16_t* text) {
  if (TypedValue* value = FirstOfType(TypedValue::kWideString)) {
    value->SetWideString(text);
    return this;
  }
  return AddWideString(nullptr, text);
}
ValueList* ValueList::SetNarrowString(const char* text) {
  if (TypedValue* value = FirstOfType(TypedValue::kNarrowString)) {
    value->SetNarrowString(text);
    return this;
  }
  return AddNarrowString(nullptr, text);
}

int ValueList::Write(Archive* archive) {
  if (!archive) return 0;
  const char* list = GetName();
  archive->BeginValueList(list);
  const int types = archive->SupportedTypes();
  // Only the extended value types need the extended interface: looked for when one comes.
  ExtendedArchive* extended = nullptr;
  bool extendedKnown = false;
  auto Extended = [&] {
    if (!extendedKnown) {
      extended = dynamic_cast<ExtendedArchive*>(archive);
      extendedKnown = true;
    }
    return extended;
  };
  for (int i = 1; i <= Count(); ++i) {
    TypedValue* v = ValueAt(i);
    const char* name = v->GetName();
    switch (v->GetType()) {
      case TypedValue::kBinary:
        archive->BeginBlock(list, name);
        archive->WriteBytes(v->GetBinaryData(), v->GetBinarySize());
        archive->EndBlock();
        break;
      case TypedValue::kInt:
        archive->WriteInt(list, v->GetInt(), name);
        break;
      case TypedValue::kFloat:
        archive->WriteFloat(list, v->GetFloat(), name);
        break;
      case TypedValue::kString:
        archive->WriteString(list, v->GetString(), name);
        break;
      case TypedValue::kDouble:
        archive->WriteDouble(list, v->GetDouble(), name);
        break;
      case TypedValue::kInt64:
        archive->WriteInt64(list, v->GetInt64(), name);
        break;
      case TypedValue::kWideString:
        if ((types & kSupportsWideString) && Extended())
          extended->WriteWideString(list, v->GetWideString(), name);
        break;
      case TypedValue::kNarrowString:
        if ((types & kSupportsNarrowString) && Extended())
          extended->WriteNarrowString(list, v->GetNarrowString(), name);
        break;
      case TypedValue::kUInt:
        if ((types & kSupportsUInt) && Extended()) extended->WriteUInt(list, v->GetUInt(), name);
        break;
      default:
        break;
    }
  }
  archive->EndValueList(list);
  return 1;
}

// IValueList

TypedValue* IValueList::ValueAt(int index) {
  return List() ? List()->ValueAt(index) : EmptyTypedValue();
}
TypedValue* IValueList::ValueByName(const char* name) {
  return List() ? List()->ValueByName(name) : EmptyTypedValue();
}
int IValueList::IndexOfType(int code) { return List() ? List()->IndexOfType(code) : 0; }
int IValueList::GetInt() { return List() ? List()->GetInt() : 0; }
float IValueList::GetFloat() { return List() ? List()->GetFloat() : 0.0f; }
double IValueList::GetDouble() { return List() ? List()->GetDouble() : 0.0; }
const char* IValueList::GetString() { return List() ? List()->GetString() : ""; }
std::int64_t IValueList::GetInt64() { return List() ? List()->GetInt64() : 0; }
BYTE* IValueList::GetBinaryData() { return List() ? List()->GetBinaryData() : nullptr; }
unsigned IValueList::GetBinarySize() { return List() ? List()->GetBinarySize() : 0; }
BYTE* IValueList::ResizeBinary(unsigned n) { return List() ? List()->ResizeBinary(n) : nullptr; }
ValueList* IValueList::AddBinary(const char* valueName, const void* bytes, unsigned size) {
  return List() ? List()->AddBinary(valueName, bytes, size) : nullptr;
}
ValueList* IValueList::AddInt64(const char* valueName, std::int64_t q) {
  return List() ? List()->AddInt64(valueName, q) : nullptr;
}
ValueList* IValueList::AddString(const char* valueName, const char* text) {
  return List() ? List()->AddString(valueName, text) : nullptr;
}
ValueList* IValueList::AddDouble(const char* valueName, double d) {
  return List() ? List()->AddDouble(valueName, d) : nullptr;
}
ValueList* IValueList::AddFloat(const char* valueName, float f) {
  return List() ? List()->AddFloat(valueName, f) : nullptr;
}
ValueList* IValueList::AddInt(const char* valueName, int v) {
  return List() ? List()->AddInt(valueName, v) : nullptr;
}
int IValueList::AddValue(NamedObject* object) { return List() ? List()->AddValue(object) : 0; }
ValueList* IValueList::SetInt64(std::int64_t q) { return List() ? List()->SetInt64(q) : nullptr; }
ValueList* IValueList::SetString(const char* text) {
  return List() ? List()->SetString(text) : nullptr;
}
ValueList* IValueList::SetDouble(double d) { return List() ? List()->SetDouble(d) : nullptr; }
ValueList* IValueList::SetFloat(float f) { return List() ? List()->SetFloat(f) : nullptr; }
ValueList* IValueList::SetInt(int v) { return List() ? List()->SetInt(v) : nullptr; }
ValueList* IValueList::SetBinary(const void* bytes, unsigned size) {
  return List() ? List()->SetBinary(bytes, size) : nullptr;
}
int IValueList::Write(Archive* archive) { return List() ? List()->Write(archive) : 0; }

}  // namespace datatree
