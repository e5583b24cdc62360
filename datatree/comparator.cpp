#include "datatree/comparator.h"

#include <new>

#include "datatree/name_compare.h"
#include "datatree/named_object.h"

namespace datatree {

InterfaceRef* Comparator::GetInterface(int id) {
  if (id == kIdComparator) return new (std::nothrow) IComparator(this);
  if (id == kIdObject) return RefObject::GetInterface(id);
  return nullptr;
}

int Comparator::LessOrEqual(RefObject* a, RefObject* b) {
  if (!GreaterOrEqual(a, b)) return 1;
  return Equal(a, b) ? 1 : 0;
}
int Comparator::Less(RefObject* a, RefObject* b) { return GreaterOrEqual(a, b) ? 0 : 1; }
int Comparator::Greater(RefObject* a, RefObject* b) { return LessOrEqual(a, b) ? 0 : 1; }
RefObject* Comparator::Max(RefObject* a, RefObject* b) { return GreaterOrEqual(a, b) ? a : b; }
RefObject* Comparator::Min(RefObject* a, RefObject* b) { return LessOrEqual(a, b) ? a : b; }
int Comparator::Accepts(RefObject*) { return 1; }

namespace {
// The INamed of an object, or null; the caller releases it.
INamed* NamedOf(RefObject* object) {
  return object ? static_cast<INamed*>(object->GetInterface(kIdNamed)) : nullptr;
}
}  // namespace

int NameComparator::GreaterOrEqual(RefObject* a, RefObject* b) {
  INamed* na = NamedOf(a);
  if (!na) return 0;
  INamed* nb = NamedOf(b);
  int result;
  if (!nb) {
    result = 1;
  } else if (!na->GetName()) {
    result = 1;
  } else if (!nb->GetName()) {
    result = 0;
  } else {
    result = CompareNoCase(na->GetName(), nb->GetName()) >= 0 ? 1 : 0;
  }
  ReleaseHeldInterface(&na);
  ReleaseHeldInterface(&nb);
  return result;
}

int NameComparator::Equal(RefObject* a, RefObject* b) {
  INamed* na = NamedOf(a);
  INamed* nb = NamedOf(b);
  int result = 0;
  if (na && nb) result = CompareNoCase(na->GetName(), nb->GetName()) == 0 ? 1 : 0;
  ReleaseHeldInterface(&na);
  ReleaseHeldInterface(&nb);
  return result;
}

int IComparator::GreaterOrEqual(RefObject* a, RefObject* b) {
  return Cmp() ? Cmp()->GreaterOrEqual(a, b) : 0;
}
int IComparator::LessOrEqual(RefObject* a, RefObject* b) {
  return Cmp() ? Cmp()->LessOrEqual(a, b) : 0;
}
int IComparator::Less(RefObject* a, RefObject* b) { return Cmp() ? Cmp()->Less(a, b) : 0; }
int IComparator::Greater(RefObject* a, RefObject* b) { return Cmp() ? Cmp()->Greater(a, b) : 0; }
RefObject* IComparator::Max(RefObject* a, RefObject* b) {
  return Cmp() ? Cmp()->Max(a, b) : nullptr;
}
RefObject* IComparator::Min(RefObject* a, RefObject* b) {
  return Cmp() ? Cmp()->Min(a, b) : nullptr;
}
int IComparator::Accepts(RefObject* object) { return Cmp() ? Cmp()->Accepts(object) : 0; }
int IComparator::Equal(RefObject* a, RefObject* b) { return Cmp() ? Cmp()->Equal(a, b) : 0; }

}  // namespace datatree
