#pragma once
// ObjectFactory: the base of the factories that make the objects sections are bound to; and
// its IObjectFactory interface.
#include "datatree/named_object.h"

namespace datatree {

// Secondary base with its own table; nothing in the system calls its operations.
class ObjectFactoryAux {
 public:
  virtual ~ObjectFactoryAux();           // slot 0
  virtual int AuxQuery(int argument);    // slot 1: returns 1
  virtual void AuxNotify(int argument);  // slot 2: does nothing
};

class ObjectFactory : public NamedObject, public ObjectFactoryAux {
 public:
  ObjectFactory();
  ~ObjectFactory() override;

  InterfaceRef* GetInterface(int id) override;                             // slot 3
  // Makes an object for the class and returns its interface for interfaceId, which then holds
  // the only reference on it; null when the class is unknown or does not answer the id.
  virtual InterfaceRef* CreateById(unsigned classId, int interfaceId);      // slot 12
  virtual InterfaceRef* CreateByName(const char* className, int interfaceId);  // slot 13
  virtual int Reserved14(int argument);                                     // slot 14
};

// IObjectFactory (id 513).
class IObjectFactory : public InterfaceRef {
 public:
  explicit IObjectFactory(ObjectFactory* target) : InterfaceRef(target) {}

  virtual InterfaceRef* CreateById(unsigned classId, int interfaceId);        // slot 4
  virtual InterfaceRef* CreateByName(const char* className, int interfaceId);  // slot 5
  virtual int Reserved14(int argument);                                       // slot 6

 private:
  ObjectFactory* Factory() const { return static_cast<ObjectFactory*>(Target()); }
};

}  // namespace datatree
