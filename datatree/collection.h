#pragma once
// Collection: a named, 1-based list of owned objects in which removed entries leave empty
// slots that later additions fill again; and its ICollection interface.
#include <cstdint>
#include <memory>
#include <string>

#include "datatree/name_index.h"
#include "datatree/named_object.h"
#include "datatree/slot_vector.h"

namespace datatree {

class Comparator;

// Predicate of Find and FindIndexBy: called with the key, the candidate and the caller's value.
using FindPredicate = int (*)(const char* key, NamedObject* object, void* context);

class Collection : public NamedObject {
 public:
  Collection();
  explicit Collection(const char* name);
  Collection(const Collection& other);
  ~Collection() override;

  InterfaceRef* GetInterface(int id) override;                               // slot 3
  NamedObject* Clone() const override;                                       // slot 11
  virtual int Add(NamedObject* object);                                      // slot 12
  virtual int RemoveObject(NamedObject* object);                             // slot 13
  virtual int RemoveByName(const char* name);                                // slot 14
  virtual int RemoveAt(int index);                                           // slot 15
  virtual void RemoveAll();                                                  // slot 16
  virtual NamedObject* Find(const char* key, FindPredicate predicate, void* context);  // 17
  virtual NamedObject* GetByName(const char* name);                          // slot 18
  virtual NamedObject* GetAt(int index) const;                               // slot 19
  virtual int FindIndexBy(const char* key, FindPredicate predicate, void* context);  // 20
  virtual int IndexOfName(const char* name);                                 // slot 21
  virtual int FirstFreeSlot() const;                                         // slot 22
  virtual int Count() const;                                                 // slot 23
  virtual NamedObject* SetByName(const char* name, NamedObject* object);     // slot 24
  virtual NamedObject* SetAt(int index, NamedObject* object);                // slot 25
  virtual int ReplaceByName(const char* name, NamedObject* object);          // slot 26
  virtual int ReplaceAt(int index, NamedObject* object);                     // slot 27
  virtual int Compact();                                                     // slot 28
  virtual void SwapByName(const char* name1, const char* name2);             // slot 29
  virtual void Swap(int i, int j);                                           // slot 30
  virtual int Sort(Comparator* comparator, int descending);                  // slot 31

 private:
  bool InRange(int index) const { return index >= 1 && index <= static_cast<int>(slots_.size()); }
  void Store(int index, NamedObject* object);
  NamedObject* Take(int index);
  void RecomputeFreeSlot(int from);
  void Invalidate() { indexValid_ = false; }

  SlotVector slots_;
  int freeSlot_ = 0;
  int emptySlots_ = 0;
  bool indexValid_ = false;
  // Built on demand for larger collections only, so that the many small ones carry none.
  std::unique_ptr<NameIndex> index_;
};

// ICollection (id 18). The ...Copy slots store a Clone made through the given interface.
class ICollection : public INamed {
 public:
  explicit ICollection(Collection* target) : INamed(target) {}

  virtual int AddCopy(INamed* item);                                 // slot 9
  virtual int Add(NamedObject* object);                              // slot 10
  virtual int RemoveObject(NamedObject* object);                     // slot 11
  virtual int RemoveByName(const char* name);                        // slot 12
  virtual int RemoveAt(int index);                                   // slot 13
  virtual NamedObject* GetByName(const char* name);                  // slot 14
  virtual NamedObject* GetAt(int index);                             // slot 15
  virtual int IndexOfName(const char* name);                         // slot 16
  virtual int FirstFreeSlot();                                       // slot 17
  virtual int Count();                                               // slot 18
  virtual NamedObject* SetByNameCopy(const char* name, INamed* item);  // slot 19
  virtual NamedObject* SetByName(const char* name, NamedObject* object);  // slot 20
  virtual NamedObject* SetAtCopy(int index, INamed* item);           // slot 21
  virtual NamedObject* SetAt(int index, NamedObject* object);        // slot 22
  virtual int ReplaceByNameCopy(const char* name, INamed* item);     // slot 23
  virtual int ReplaceByName(const char* name, NamedObject* object);  // slot 24
  virtual int ReplaceAtCopy(int index, INamed* item);                // slot 25
  virtual int ReplaceAt(int index, NamedObject* object);             // slot 26
  virtual int Compact();                                             // slot 27
  virtual void SwapByName(const char* name1, const char* name2);     // slot 28
  virtual void Swap(int i, int j);                                   // slot 29
  virtual int Sort(Comparator* comparator, int descending);          // slot 30

 protected:
  Collection* Coll() const { return static_cast<Collection*>(Target()); }
};

}  // namespace datatree
