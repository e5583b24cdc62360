#pragma once
// IBoundObject (ids 514-516): the binding interface through which a section drives the object
// bound to its class. The object's own class gives the behaviour by deriving from it.
#include "datatree/ref_object.h"

namespace datatree {

class Section;

class IBoundObject : public InterfaceRef {
 public:
  explicit IBoundObject(RefObject* target) : InterfaceRef(target) {}

  virtual int Sync();                          // slot 4
  virtual int Attach();                        // slot 5
  virtual void SetSection(Section* section);   // slot 6

  Section* GetSection() const { return section_; }

 private:
  Section* section_ = nullptr;  // not counted
};

}  // namespace datatree
