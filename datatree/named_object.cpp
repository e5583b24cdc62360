#include "datatree/named_object.h"

#include <cstring>
#include <new>

#include "datatree/name_compare.h"

namespace datatree {

NamedObject::NamedObject() = default;

NamedObject::NamedObject(const char* name) { SetName(name); }

NamedObject::NamedObject(const NamedObject& other)
    : RefObject(other), name_(other.name_), hasName_(other.hasName_) {}

NamedObject::~NamedObject() = default;

InterfaceRef* NamedObject::GetInterface(int id) {
  if (id == kIdNamed) return new (std::nothrow) INamed(this);
  return RefObject::GetInterface(id);
}

void NamedObject::SetName(const char* name) {
  if (shared_) return;
  if (held_ > 0) BumpNameEpoch();
  if (!name || !*name) {
    name_.clear();
    hasName_ = false;
    return;
  }
  name_ = name;
  hasName_ = true;
}

const char* NamedObject::GetName() const { return hasName_ ? name_.c_str() : nullptr; }

int NamedObject::CopyName(char* buffer) const {
  if (!buffer) return 0;
  std::memcpy(buffer, name_.c_str(), name_.size() + 1);
  return static_cast<int>(name_.size());
}

int NamedObject::NameEquals(const char* text) const {
  return EqualsNoCase(GetName(), text) ? 1 : 0;
}

NamedObject* NamedObject::FindByName(const char* text) { return NameEquals(text) ? this : nullptr; }

NamedObject* NamedObject::Clone() const { return new (std::nothrow) NamedObject(*this); }

void INamed::SetName(const char* name) {
  if (Named()) Named()->SetName(name);
}
const char* INamed::GetName() { return Named() ? Named()->GetName() : nullptr; }
int INamed::NameEquals(const char* text) { return Named() ? Named()->NameEquals(text) : 0; }
NamedObject* INamed::FindByName(const char* text) {
  return Named() ? Named()->FindByName(text) : nullptr;
}
NamedObject* INamed::Clone() { return Named() ? Named()->Clone() : nullptr; }

}  // namespace datatree
