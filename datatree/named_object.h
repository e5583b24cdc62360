#pragma once
// NamedObject: a reference-counted object with an optional name, and its INamed interface.
#include <string>

#include "datatree/ref_object.h"

namespace datatree {

class NamedObject : public RefObject {
 public:
  NamedObject();
  explicit NamedObject(const char* name);
  NamedObject(const NamedObject& other);
  ~NamedObject() override;

  InterfaceRef* GetInterface(int id) override;            // slot 3
  virtual void SetName(const char* name);                 // slot 6
  virtual const char* GetName() const;                    // slot 7
  virtual int CopyName(char* buffer) const;               // slot 8
  virtual int NameEquals(const char* text) const;         // slot 9
  virtual NamedObject* FindByName(const char* text);      // slot 10
  virtual NamedObject* Clone() const;                     // slot 11

  // The name as stored, without a call through the table (GetName gives the same).
  const char* StoredName() const { return hasName_ ? name_.c_str() : nullptr; }
  // The shared empty objects refuse every change.
  bool IsShared() const { return shared_; }
  // Counted by the collections that hold the object; a rename of a held object tells their
  // name indexes to rebuild.
  void NoteHeld(int delta) { held_ += delta; }

 protected:
  void MarkShared() { shared_ = true; }

 private:
  std::string name_;
  bool hasName_ = false;
  bool shared_ = false;
  int held_ = 0;
};

// INamed (id 17).
class INamed : public InterfaceRef {
 public:
  explicit INamed(NamedObject* target) : InterfaceRef(target) {}

  virtual void SetName(const char* name);                // slot 4
  virtual const char* GetName();                         // slot 5
  virtual int NameEquals(const char* text);              // slot 6
  virtual NamedObject* FindByName(const char* text);     // slot 7
  virtual NamedObject* Clone();                          // slot 8

 protected:
  NamedObject* Named() const { return static_cast<NamedObject*>(Target()); }
};

}  // namespace datatree
