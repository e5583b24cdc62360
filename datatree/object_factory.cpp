#include "datatree/object_factory.h"

#include <new>

namespace datatree {

ObjectFactoryAux::~ObjectFactoryAux() = default;
int ObjectFactoryAux::AuxQuery(int) { return 1; }
void ObjectFactoryAux::AuxNotify(int) {}

ObjectFactory::ObjectFactory() { SetAutoDelete(); }

ObjectFactory::~ObjectFactory() = default;

InterfaceRef* ObjectFactory::GetInterface(int id) {
  if (id == kIdObjectFactory) return new (std::nothrow) IObjectFactory(this);
  if (id == kIdNamed || id == kIdObject) return NamedObject::GetInterface(id);
  return nullptr;
}

InterfaceRef* ObjectFactory::CreateById(unsigned, int) { return nullptr; }
InterfaceRef* ObjectFactory::CreateByName(const char*, int) { return nullptr; }
int ObjectFactory::Reserved14(int) { return 0; }

InterfaceRef* IObjectFactory::CreateById(unsigned classId, int interfaceId) {
  return Factory() ? Factory()->CreateById(classId, interfaceId) : nullptr;
}
InterfaceRef* IObjectFactory::CreateByName(const char* className, int interfaceId) {
  return Factory() ? Factory()->CreateByName(className, interfaceId) : nullptr;
}
int IObjectFactory::Reserved14(int argument) { return Factory() ? Factory()->Reserved14(argument) : 0; }

}  // namespace datatree
