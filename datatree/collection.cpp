/*
 * Keeps an owning list of named objects in slots numbered from 1, where 0 means not found or
 * refused. Removing an object leaves a hole, so other indexes stay valid until Compact, Sort or a
 * swap, and Add refills the lowest hole first. emptySlots_ and freeSlot_ track the holes, and
 * changes go through Store and Take to keep the count right. Look-ups by name in larger lists use
 * an index that is built on demand and dropped when a change could make it wrong. A shared
 * collection refuses changes, and ICollection forwards to the collection behind it, giving 0 or
 * null when there is none.
 */
#include "datatree/collection.h"

#include <new>
#include <utility>

#include "datatree/comparator.h"
#include "datatree/name_compare.h"
#include "platform/text/code_page.h"

namespace datatree {

namespace {
// Below this size a look-up by name scans the slots; above it the name index serves.
constexpr int kIndexThreshold = 16;
}  // namespace

Collection::Collection() = default;

Collection::Collection(const char* name) : NamedObject(name) {}

// Makes a deep copy but skips holes, so indexes can differ: slots A, empty, B become A, B, and B
// moves from 3 to 2.
Collection::Collection(const Collection& other) : NamedObject(other) {
  for (NamedObject* object : other.slots_) {
    if (!object) continue;
    NamedObject* copy = object->Clone();
    // Add takes ownership just when it succeeds, so a refused clone is deleted here.
    if (copy && !Collection::Add(copy)) delete copy;
  }
}

Collection::~Collection() {
  for (NamedObject* object : slots_) delete object;
}

InterfaceRef* Collection::GetInterface(int id) {
  if (id == kIdCollection) return new (std::nothrow) ICollection(this);
  return NamedObject::GetInterface(id);
}

NamedObject* Collection::Clone() const { return new (std::nothrow) Collection(*this); }

// Does not delete what the slot held, so callers pass an empty slot or call Take first. The hole
// count is adjusted before the slot is overwritten, as it depends on the old content.
void Collection::Store(int index, NamedObject* object) {
  NamedObject*& slot = slots_[index - 1];
  if (!slot && object) --emptySlots_;
  if (slot && !object) ++emptySlots_;
  slot = object;
  if (object) object->NoteHeld(1);
}

// Empties the slot and hands its object over undeleted. freeSlot_ is not updated; the caller does
// that.
NamedObject* Collection::Take(int index) {
  NamedObject*& slot = slots_[index - 1];
  NamedObject* object = slot;
  if (object) {
    object->NoteHeld(-1);
    slot = nullptr;
    ++emptySlots_;
  }
  return object;
}

// Finds the next hole after Add has filled one. With slots A, empty, C, empty, Add fills 2 and
// passes 3; slot 3 is taken, so freeSlot_ becomes 4. Zero means there is no hole.
void Collection::RecomputeFreeSlot(int from) {
  if (emptySlots_ == 0) {
    freeSlot_ = 0;
    return;
  }
  if (from < 1) from = 1;
  for (int i = from; i <= static_cast<int>(slots_.size()); ++i) {
    if (!slots_[i - 1]) {
      freeSlot_ = i;
      return;
    }
  }
  freeSlot_ = FirstFreeSlot();
}

// Returns the slot number, or 0 for a null object, a shared collection or lack of memory; on 0 the
// caller still owns the object.
int Collection::Add(NamedObject* object) {
  if (!object || IsShared()) return 0;
  int index;
  try {
    if (freeSlot_ > 0) {
      index = freeSlot_;
      Store(index, object);
      RecomputeFreeSlot(index + 1);
    } else {
      slots_.push_back(nullptr);
      // The new slot counts as empty for a moment, which balances the decrement in Store.
      ++emptySlots_;
      index = static_cast<int>(slots_.size());
      Store(index, object);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (indexValid_) {
    if (const char* name = object->GetName()) {
      try {
        index_->Insert(name, index, slots_);
      } catch (const std::bad_alloc&) {
        // Running out of memory here costs just the index: the object is already stored and the
        // next look-up rebuilds.
        Invalidate();
      }
    }
  }
  return index;
}

// Matches by pointer, not by name, and deletes the object it finds.
int Collection::RemoveObject(NamedObject* object) {
  if (!object) return 0;
  for (int i = 1; i <= static_cast<int>(slots_.size()); ++i)
    if (slots_[i - 1] == object) return RemoveAt(i);
  return 0;
}

int Collection::RemoveByName(const char* name) { return RemoveAt(IndexOfName(name)); }

int Collection::RemoveAt(int index) {
  // Index 0 from a failed name look-up ends here too. The name index is dropped just when it
  // resolves the name to this very slot.
  if (IsShared() || !InRange(index) || !slots_[index - 1]) return 0;
  // The index answers through the names in the slots: asked while the object is still held.
  if (indexValid_ && slots_[index - 1]->GetName() &&
      index_->Find(slots_[index - 1]->GetName(), slots_) == index)
    Invalidate();
  NamedObject* object = Take(index);
  delete object;
  // Keeps freeSlot_ the lowest hole: with 5 recorded, removing slot 2 makes it 2, while removing
  // slot 7 leaves 5.
  if (freeSlot_ == 0 || index < freeSlot_) freeSlot_ = index;
  return index;
}

void Collection::RemoveAll() {
  if (IsShared()) return;
  SlotVector old;
  // Swapped out first, so slots_ is already empty while the objects' destructors run.
  old.swap(slots_);
  for (NamedObject* object : old) delete object;
  freeSlot_ = 0;
  emptySlots_ = 0;
  index_.reset();
  Invalidate();
}

NamedObject* Collection::Find(const char* key, FindPredicate predicate, void* context) {
  if (!predicate) return GetByName(key);
  return GetAt(FindIndexBy(key, predicate, context));
}

NamedObject* Collection::GetByName(const char* name) { return GetAt(IndexOfName(name)); }

NamedObject* Collection::GetAt(int index) const {
  return InRange(index) ? slots_[index - 1] : nullptr;
}

// Unnamed objects are passed over. Without a predicate the first named object matches, whatever
// the key.
int Collection::FindIndexBy(const char* key, FindPredicate predicate, void* context) {
  if (!key) return 0;
  for (int i = 1; i <= static_cast<int>(slots_.size()); ++i) {
    NamedObject* object = slots_[i - 1];
    if (!object || !object->GetName()) continue;
    if (!predicate || predicate(key, object, context)) return i;
  }
  return 0;
}

int Collection::IndexOfName(const char* name) {
  if (!name) return 0;
  const int count = static_cast<int>(slots_.size());
  // Holes count towards the size, and a size of exactly 16 already uses the index.
  if (count >= kIndexThreshold) {
    try {
      const unsigned codePage = platform::text::GetAnsiCodePage();
      // Rebuilds after a change to the slots, a change of name noted by NameEpoch, or a change of
      // ANSI code page.
      if (!indexValid_ || index_->epoch != NameEpoch() || index_->codePage != codePage) {
        if (!index_) index_ = std::make_unique<NameIndex>();
        index_->Reset(static_cast<std::size_t>(count));
        for (int i = 1; i <= count; ++i) {
          NamedObject* object = slots_[i - 1];
          if (object && object->GetName()) index_->Insert(object->GetName(), i, slots_);
        }
        // Set after the whole loop, so a half-filled index is not taken as valid.
        indexValid_ = true;
        index_->epoch = NameEpoch();
        index_->codePage = codePage;
      }
      return index_->Find(name, slots_);
    } catch (const std::bad_alloc&) {
      // Falls through to the scan below, which answers without the index.
      Invalidate();
    }
  }
  // An ASCII first letter that differs without regard to case rules a name out at once.
  const unsigned char first = static_cast<unsigned char>(name[0]);
  // Case rules for bytes from 0x80 up depend on the code page, so such names go to the full
  // comparison.
  const bool quick = first < 0x80;
  // Searching "total" gives 'T': a stored "sum" is skipped on its 'S', while "Tax" goes on to
  // EqualsNoCase.
  const unsigned char upper = first >= 'a' && first <= 'z' ? first - 'a' + 'A' : first;
  for (int i = 1; i <= count; ++i) {
    NamedObject* object = slots_[i - 1];
    if (!object) continue;
    const char* candidate = object->StoredName();
    if (quick && candidate) {
      unsigned char c = static_cast<unsigned char>(candidate[0]);
      if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';
      if (c < 0x80 && c != upper) continue;
    }
    if (EqualsNoCase(candidate, name)) return i;
  }
  return 0;
}

int Collection::FirstFreeSlot() const {
  if (emptySlots_ == 0) return 0;
  for (int i = 1; i <= static_cast<int>(slots_.size()); ++i)
    if (!slots_[i - 1]) return i;
  return 0;
}

// Counts holes as well, so GetAt may return null for an index within the count.
int Collection::Count() const { return static_cast<int>(slots_.size()); }

NamedObject* Collection::SetByName(const char* name, NamedObject* object) {
  return SetAt(IndexOfName(name), object);
}

// The replaced object passes to the caller, who then owns it. Null means a refused call or a slot
// that was empty. A null object simply empties the slot.
NamedObject* Collection::SetAt(int index, NamedObject* object) {
  if (IsShared() || !InRange(index)) return nullptr;
  NamedObject* previous = Take(index);
  if (object) Store(index, object);
  Invalidate();
  freeSlot_ = FirstFreeSlot();
  return previous;
}

int Collection::ReplaceByName(const char* name, NamedObject* object) {
  return ReplaceAt(IndexOfName(name), object);
}

// Like SetAt, but deletes the old object and returns the index, so 0 clearly means refused.
int Collection::ReplaceAt(int index, NamedObject* object) {
  if (IsShared() || !InRange(index)) return 0;
  NamedObject* previous = Take(index);
  if (object) Store(index, object);
  Invalidate();
  delete previous;
  freeSlot_ = FirstFreeSlot();
  return index;
}

int Collection::Compact() {
  if (IsShared()) return Count();
  SlotVector kept;
  try {
    // Reserving the exact size first means the push_backs cannot run out of memory, and a failure
    // here leaves the collection unchanged.
    kept.reserve(slots_.size() - static_cast<std::size_t>(emptySlots_));
  } catch (const std::bad_alloc&) {
    return Count();
  }
  for (NamedObject* object : slots_)
    if (object) kept.push_back(object);
  slots_.swap(kept);
  emptySlots_ = 0;
  freeSlot_ = 0;
  Invalidate();
  return Count();
}

void Collection::SwapByName(const char* name1, const char* name2) {
  Swap(IndexOfName(name1), IndexOfName(name2));
}

void Collection::Swap(int i, int j) {
  if (IsShared() || !InRange(i) || !InRange(j)) return;
  std::swap(slots_[i - 1], slots_[j - 1]);
  Invalidate();
  // Either slot may be a hole, so the lowest one may have moved.
  freeSlot_ = FirstFreeSlot();
}

// An exchange sort with about n*n/2 comparisons. C, A, B becomes A, C, B in the first pass and A,
// B, C in the second. Equal items are exchanged too, so their order is not kept. Holes reach the
// comparator as null, so it has to accept null.
int Collection::Sort(Comparator* comparator, int descending) {
  if (IsShared()) return 0;
  NameComparator fallback;
  Comparator* cmp = comparator ? comparator : &fallback;
  const int n = Count();
  for (int i = 1; i <= n - 1; ++i) {
    for (int j = i; j <= n; ++j) {
      NamedObject* a = GetAt(j);
      NamedObject* b = GetAt(i);
      bool exchange = descending ? cmp->GreaterOrEqual(a, b) : cmp->LessOrEqual(a, b);
      if (exchange) std::swap(slots_[i - 1], slots_[j - 1]);
    }
  }
  Invalidate();
  freeSlot_ = FirstFreeSlot();
  return 0;
}

// ICollection

namespace {
// Stores a Clone made through the item with the given store operation; a clone that is not
// stored is destroyed.
template <class StoreOp>
int StoreCopy(INamed* item, StoreOp store) {
  // The item stays with the caller; just its clone is offered to the collection.
  NamedObject* copy = item ? item->Clone() : nullptr;
  if (!copy) return 0;
  int result = store(copy);
  if (!result) delete copy;
  return result;
}
}  // namespace

int ICollection::AddCopy(INamed* item) {
  if (!Coll()) return 0;
  return StoreCopy(item, [&](NamedObject* c) { return Coll()->Add(c); });
}
int ICollection::Add(NamedObject* object) { return Coll() ? Coll()->Add(object) : 0; }
int ICollection::RemoveObject(NamedObject* object) {
  return Coll() ? Coll()->RemoveObject(object) : 0;
}
int ICollection::RemoveByName(const char* name) { return Coll() ? Coll()->RemoveByName(name) : 0; }
int ICollection::RemoveAt(int index) { return Coll() ? Coll()->RemoveAt(index) : 0; }
NamedObject* ICollection::GetByName(const char* name) {
  return Coll() ? Coll()->GetByName(name) : nullptr;
}
NamedObject* ICollection::GetAt(int index) { return Coll() ? Coll()->GetAt(index) : nullptr; }
int ICollection::IndexOfName(const char* name) { return Coll() ? Coll()->IndexOfName(name) : 0; }
int ICollection::FirstFreeSlot() { return Coll() ? Coll()->FirstFreeSlot() : 0; }
int ICollection::Count() { return Coll() ? Coll()->Count() : 0; }

NamedObject* ICollection::SetByNameCopy(const char* name, INamed* item) {
  return Coll() ? SetAtCopy(Coll()->IndexOfName(name), item) : nullptr;
}
NamedObject* ICollection::SetByName(const char* name, NamedObject* object) {
  return Coll() ? Coll()->SetByName(name, object) : nullptr;
}
NamedObject* ICollection::SetAtCopy(int index, INamed* item) {
  Collection* c = Coll();
  // Checked before cloning, because a null from SetAt does not tell refusal from an empty slot and
  // a refused clone would leak.
  if (!c || index < 1 || index > c->Count() || c->IsShared()) return nullptr;
  NamedObject* copy = item ? item->Clone() : nullptr;
  // Passing a null clone on to SetAt would empty the slot.
  if (!copy) return nullptr;
  return c->SetAt(index, copy);
}
NamedObject* ICollection::SetAt(int index, NamedObject* object) {
  return Coll() ? Coll()->SetAt(index, object) : nullptr;
}
int ICollection::ReplaceByNameCopy(const char* name, INamed* item) {
  return Coll() ? ReplaceAtCopy(Coll()->IndexOfName(name), item) : 0;
}
int ICollection::ReplaceByName(const char* name, NamedObject* object) {
  return Coll() ? Coll()->ReplaceByName(name, object) : 0;
}
int ICollection::ReplaceAtCopy(int index, INamed* item) {
  if (!Coll()) return 0;
  // ReplaceAt returns 0 on refusal, which lets StoreCopy delete the clone without checking the
  // index beforehand.
  return StoreCopy(item, [&](NamedObject* c) { return Coll()->ReplaceAt(index, c); });
}
int ICollection::ReplaceAt(int index, NamedObject* object) {
  return Coll() ? Coll()->ReplaceAt(index, object) : 0;
}
int ICollection::Compact() { return Coll() ? Coll()->Compact() : 0; }
void ICollection::SwapByName(const char* name1, const char* name2) {
  if (Coll()) Coll()->SwapByName(name1, name2);
}
void ICollection::Swap(int i, int j) {
  if (Coll()) Coll()->Swap(i, j);
}
int ICollection::Sort(Comparator* comparator, int descending) {
  return Coll() ? Coll()->Sort(comparator, descending) : 0;
}

}  // namespace datatree
