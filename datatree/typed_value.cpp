/*
 * Keeps one value at a time: a type code decides whether the number union, the byte block, the
 * narrow text or the wide text holds it. The plain getters answer only for the exact stored type,
 * while the Assign setters convert their argument into the type already set and keep that type.
 * SetRaw and CopyFrom replace type and value together and drop the old content through Clear
 * first. Changes to an object marked as shared are refused. ITypedValue passes its calls on to a
 * value that may be absent.
 */
#include "datatree/typed_value.h"

#include <cstring>
#include <new>

#include "datatree/number_text.h"

namespace datatree {

namespace {
const char16_t kEmptyWide[1] = {0};
}  // namespace

TypedValue::TypedValue() = default;
TypedValue::TypedValue(int v) : type_(kInt) { num_.i = v; }
TypedValue::TypedValue(float f) : type_(kFloat) { num_.f = f; }
// A null text is stored as an empty text that counts as present, unlike the state after
// SetType(kString), where there is no text yet.
TypedValue::TypedValue(const char* text) : type_(kString), text_(text ? text : ""), hasText_(true) {}
TypedValue::TypedValue(double d) : type_(kDouble) { num_.d = d; }
TypedValue::TypedValue(std::int64_t q) : type_(kInt64) { num_.q = q; }
TypedValue::TypedValue(unsigned u) : type_(kUInt) { num_.u = u; }

// The type is binary even when size is 0 or the allocation fails; size_ then stays 0 and there is
// no block.
TypedValue::TypedValue(const void* bytes, unsigned size) : type_(kBinary) {
  if (size == 0) return;
  // Zero-filled, so that a block made without bytes never holds uninitialised memory.
  block_.reset(new (std::nothrow) BYTE[size]());
  if (!block_) return;
  size_ = size;
  if (bytes) std::memcpy(block_.get(), bytes, size);
}

TypedValue::TypedValue(const TypedValue& other) : NamedObject(other) { CopyFrom(&other); }

TypedValue::~TypedValue() = default;

TypedValue* TypedValue::MakeShared() {
  static TypedValue shared;
  // The static initialiser marks the object once, on the first call; from then on its setters
  // refuse to change it.
  static bool marked = (shared.MarkShared(), true);
  (void)marked;
  return &shared;
}

TypedValue* EmptyTypedValue() { return TypedValue::MakeShared(); }

InterfaceRef* TypedValue::GetInterface(int id) {
  if (id == kIdTypedValue) return new (std::nothrow) ITypedValue(this);
  return NamedObject::GetInterface(id);
}

NamedObject* TypedValue::Clone() const {
  TypedValue* copy = new (std::nothrow) TypedValue(*this);
  // A copy constructor has no result to return, so a failed block allocation shows only as a size
  // that differs from the source's.
  if (copy && type_ == kBinary && size_ != 0 && copy->size_ != size_) {
    delete copy;  // the block could not be copied
    return nullptr;
  }
  return copy;
}

// Empty means having no type: an int 0 or a text "" is not empty.
int TypedValue::IsEmpty() const { return type_ == kEmpty ? 1 : 0; }
// The getters do not convert: a value holding int 5 gives 5 here but 0.0 from GetDouble.
int TypedValue::GetInt() const { return type_ == kInt ? num_.i : 0; }
float TypedValue::GetFloat() const { return type_ == kFloat ? num_.f : 0.0f; }
double TypedValue::GetDouble() const { return type_ == kDouble ? num_.d : 0.0; }
// A string value without a text gives null, while a value of another type gives "", so callers
// must be ready for both.
const char* TypedValue::GetString() const {
  if (type_ != kString) return "";
  return hasText_ ? text_.c_str() : nullptr;
}
std::int64_t TypedValue::GetInt64() const { return type_ == kInt64 ? num_.q : 0; }
unsigned TypedValue::GetUInt() const { return type_ == kUInt ? num_.u : 0; }
BYTE* TypedValue::GetBinaryData() const { return type_ == kBinary ? block_.get() : nullptr; }
unsigned TypedValue::GetBinarySize() const { return type_ == kBinary ? size_ : 0; }

BYTE* TypedValue::ResizeBinary(unsigned n) {
  if (type_ != kBinary || Frozen()) return nullptr;
  // At least one byte is allocated, so a resize to 0 still returns a non-null pointer. Growing
  // from 4 to 8 bytes keeps the first 4 and leaves the other 4 zero. The old block is replaced
  // only after the allocation succeeded; pointers to it are invalid from then on.
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[n ? n : 1]());
  if (!block) return nullptr;
  if (block_) std::memcpy(block.get(), block_.get(), n < size_ ? n : size_);
  block_ = std::move(block);
  size_ = n;
  return block_.get();
}

void TypedValue::SetType(int code) {
  if (Frozen()) return;
  Clear();
  // Clear leaves size_ alone, so it is zeroed here before the type can become kBinary with no
  // block behind it.
  size_ = 0;
  type_ = code;
}

const char* TypedValue::SetText(const char* text) {
  if (type_ != kString || Frozen()) return nullptr;
  text_ = text ? text : "";
  hasText_ = true;
  return text_.c_str();
}

int TypedValue::GetType() const { return type_; }

int TypedValue::SetRaw(int code, const void* pointer) {
  if (Frozen()) return 0;
  // The old content goes before pointer is read, so pointer must not lead into this value's own
  // text. A null pointer or an unsupported code therefore leaves the value empty.
  Clear();
  if (!pointer) return 0;
  try {
    switch (code) {
      case kInt:
      case kFloat:
      case kUInt:
        // The three 4-byte types share the union's first bytes, so one copy serves them all.
        std::memcpy(&num_.u, pointer, 4);
        break;
      case kDouble:
      case kInt64:
        std::memcpy(&num_.q, pointer, 8);
        break;
      case kString:
      case kNarrowString:
        text_ = static_cast<const char*>(pointer);
        hasText_ = true;
        break;
      case kWideString:
        wide_ = std::make_unique<std::u16string>(static_cast<const char16_t*>(pointer));
        break;
      default:
        return 0;
    }
  } catch (const std::bad_alloc&) {
    Clear();
    return 0;
  }
  // Set last, so that the type never names content that was not stored.
  type_ = code;
  return 1;
}

void TypedValue::Clear() {
  if (Frozen()) return;
  block_.reset();
  text_.clear();
  // clear() alone may keep the buffer; this asks for the memory back.
  text_.shrink_to_fit();
  hasText_ = false;
  wide_.reset();
  num_.q = 0;
  type_ = kEmpty;
}

void TypedValue::Reset() {
  if (Frozen()) return;
  // Owned data is held by members that free themselves; nothing is left behind.
  block_.reset();
  text_.clear();
  hasText_ = false;
  wide_.reset();
  num_.q = 0;
  size_ = 0;
  type_ = kEmpty;
}

int TypedValue::CopyFrom(const TypedValue* other) {
  if (Frozen()) return 0;
  Clear();
  if (!other) return 0;
  if (other == this) return 0;
  switch (other->type_) {
    case kBinary:
      type_ = kBinary;
      // The type and a size of 0 come first: if the allocation fails, the value is a valid binary
      // without bytes, which Clone recognises by its size.
      size_ = 0;
      if (other->block_ && other->size_) {
        block_.reset(new (std::nothrow) BYTE[other->size_]);
        if (!block_) return 0;
        std::memcpy(block_.get(), other->block_.get(), other->size_);
        size_ = other->size_;
      }
      return 1;
    case kString:
      if (!other->hasText_) {  // a string value without a text yet
        type_ = kString;
        return 1;
      }
      return SetRaw(kString, other->text_.c_str());
    case kNarrowString:
      return SetRaw(kNarrowString, other->text_.c_str());
    case kWideString:
      return SetRaw(kWideString, other->wide_ ? other->wide_->c_str() : kEmptyWide);
    default:
      // An empty source also arrives here. SetRaw has no case for kEmpty, so the target ends up
      // empty and the result is 0.
      return SetRaw(other->type_, &other->num_);
  }
}

int TypedValue::SetWideString(const char16_t* text) { return SetRaw(kWideString, text); }
int TypedValue::SetNarrowString(const char* text) { return SetRaw(kNarrowString, text); }
const char16_t* TypedValue::GetWideString() const {
  return type_ == kWideString && wide_ ? wide_->c_str() : kEmptyWide;
}
const char* TypedValue::GetNarrowString() const {
  return type_ == kNarrowString ? text_.c_str() : "";
}

// Stores a number given both as a 64-bit integer (already truncated) and as a double, in the
// value's own type. isFloat: the number came from floating point (text form "%g").
bool TypedValue::StoreNumber(std::int64_t q, double d, bool isFloat) {
  if (Frozen()) return false;
  switch (type_) {
    case kInt:
    case kUInt:
      // Only the low 32 bits are kept: 4294967297 is stored as 1, and -1 in a kUInt value reads
      // back as 4294967295.
      num_.u = static_cast<std::uint32_t>(static_cast<std::uint64_t>(q));
      return true;
    case kFloat:
      num_.f = RoundToFloat(d);
      return true;
    case kDouble:
      num_.d = d;
      return true;
    case kInt64:
      num_.q = q;
      return true;
    case kString:
      (void)isFloat;
      return true;
    default:
      return false;
  }
}

// Returns v when it was stored and 0 when refused, so the result cannot tell a stored 0 from a
// refusal. The other number setters answer in the same way.
int TypedValue::AssignInt(int v) {
  if (type_ == kString) return SetText(FormatInt(v).c_str()) ? v : 0;
  return StoreNumber(v, static_cast<double>(v), false) ? v : 0;
}

unsigned TypedValue::AssignUInt(unsigned u) {
  if (type_ == kString) return SetText(FormatUInt(u).c_str()) ? u : 0;
  if (type_ == kFloat && !Frozen()) {
    num_.f = static_cast<float>(u);
    return u;
  }
  return StoreNumber(static_cast<std::int64_t>(u), static_cast<double>(u), false) ? u : 0;
}

float TypedValue::AssignFloat(float f) {
  if (type_ == kString) return SetText(FormatGeneral(f, false).c_str()) ? f : 0.0f;
  if (type_ == kFloat && !Frozen()) {
    num_.f = f;
    return f;
  }
  return StoreNumber(TruncateToInt64(f), static_cast<double>(f), true) ? f : 0.0f;
}

double TypedValue::AssignDouble(double d) {
  if (type_ == kString) return SetText(FormatGeneral(d, false).c_str()) ? d : 0.0;
  return StoreNumber(TruncateToInt64(d), d, true) ? d : 0.0;
}

std::int64_t TypedValue::AssignInt64(std::int64_t q) {
  if (type_ == kString) return SetText(FormatInt(q).c_str()) ? q : 0;
  if (type_ == kFloat && !Frozen()) {
    // Converted straight to float: going through double first could round a large integer twice.
    num_.f = static_cast<float>(q);
    return q;
  }
  return StoreNumber(q, static_cast<double>(q), false) ? q : 0;
}

const char* TypedValue::AssignText(const char* text) {
  if (Frozen()) return nullptr;
  if (!text) {
    // Null text sets a number to 0 and a string to the text of zero, yet the result is still null.
    AssignInt(0);
    return nullptr;
  }
  switch (type_) {
    case kInt: {
      std::int64_t v = 0;
      // Text that does not parse stores 0 and is still returned, so the result says that the type
      // accepts text, not that the text was a number.
      if (!ParseSigned(text, 10, &v)) v = 0;
      num_.u = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
      return text;
    }
    case kUInt: {
      std::uint64_t u = 0;
      if (!ParseUnsigned(text, 10, &u)) u = 0;
      num_.u = static_cast<std::uint32_t>(u);
      return text;
    }
    case kFloat: {
      float f = 0.0f;
      if (!ParseFloat(text, &f)) f = 0.0f;
      num_.f = f;
      return text;
    }
    case kDouble: {
      double d = 0.0;
      if (!ParseDouble(text, &d)) d = 0.0;
      num_.d = d;
      return text;
    }
    case kInt64: {
      std::int64_t q = 0;
      if (!ParseSigned(text, 10, &q)) q = 0;
      num_.q = q;
      return text;
    }
    case kString:
      SetText(text);
      return text;
    // Empty, binary, wide and narrow string values are left unchanged.
    default:
      return nullptr;
  }
}

// ITypedValue

int ITypedValue::IsEmpty() { return Value() ? Value()->IsEmpty() : 1; }
// A kUInt value gives 0 here, because GetInt answers only for kInt.
int ITypedValue::GetInt() { return Value() ? Value()->GetInt() : 0; }
float ITypedValue::GetFloat() { return Value() ? Value()->GetFloat() : 0.0f; }
double ITypedValue::GetDouble() { return Value() ? Value()->GetDouble() : 0.0; }
const char* ITypedValue::GetString() { return Value() ? Value()->GetString() : ""; }
std::int64_t ITypedValue::GetInt64() { return Value() ? Value()->GetInt64() : 0; }
BYTE* ITypedValue::GetBinaryData() { return Value() ? Value()->GetBinaryData() : nullptr; }
unsigned ITypedValue::GetBinarySize() { return Value() ? Value()->GetBinarySize() : 0; }
BYTE* ITypedValue::ResizeBinary(unsigned n) { return Value() ? Value()->ResizeBinary(n) : nullptr; }
std::int64_t ITypedValue::AssignInt64(std::int64_t q) { return Value() ? Value()->AssignInt64(q) : 0; }
const char* ITypedValue::AssignText(const char* text) {
  return Value() ? Value()->AssignText(text) : nullptr;
}
double ITypedValue::AssignDouble(double d) { return Value() ? Value()->AssignDouble(d) : 0.0; }
float ITypedValue::AssignFloat(float f) { return Value() ? Value()->AssignFloat(f) : 0.0f; }
int ITypedValue::AssignInt(int v) { return Value() ? Value()->AssignInt(v) : 0; }
void ITypedValue::SetType(int code) {
  if (Value()) Value()->SetType(code);
}
const char* ITypedValue::SetText(const char* text) { return Value() ? Value()->SetText(text) : nullptr; }

}  // namespace datatree
