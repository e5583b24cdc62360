#pragma once
// Comparators that order objects for Collection::Sort and filter them for Section::Filter.
#include "datatree/ref_object.h"

namespace datatree {

class Comparator : public RefObject {
 public:
  Comparator() = default;

  InterfaceRef* GetInterface(int id) override;                  // slot 3
  virtual int GreaterOrEqual(RefObject* a, RefObject* b) = 0;   // slot 6
  virtual int LessOrEqual(RefObject* a, RefObject* b);          // slot 7
  virtual int Less(RefObject* a, RefObject* b);                 // slot 8
  virtual int Greater(RefObject* a, RefObject* b);              // slot 9
  virtual RefObject* Max(RefObject* a, RefObject* b);           // slot 10
  virtual RefObject* Min(RefObject* a, RefObject* b);           // slot 11
  virtual int Accepts(RefObject* object);                       // slot 12
  virtual int Equal(RefObject* a, RefObject* b) = 0;            // slot 13
};

// Orders by name without regard to case; unnamed objects after named ones.
class NameComparator : public Comparator {
 public:
  int GreaterOrEqual(RefObject* a, RefObject* b) override;
  int Equal(RefObject* a, RefObject* b) override;
};

// IComparator (id 20).
class IComparator : public InterfaceRef {
 public:
  explicit IComparator(Comparator* target) : InterfaceRef(target) {}

  virtual int GreaterOrEqual(RefObject* a, RefObject* b);  // slot 4
  virtual int LessOrEqual(RefObject* a, RefObject* b);     // slot 5
  virtual int Less(RefObject* a, RefObject* b);            // slot 6
  virtual int Greater(RefObject* a, RefObject* b);         // slot 7
  virtual RefObject* Max(RefObject* a, RefObject* b);      // slot 8
  virtual RefObject* Min(RefObject* a, RefObject* b);      // slot 9
  virtual int Accepts(RefObject* object);                  // slot 10
  virtual int Equal(RefObject* a, RefObject* b);           // slot 11

 private:
  Comparator* Cmp() const { return static_cast<Comparator*>(Target()); }
};

}  // namespace datatree
