#pragma once
// The install element base, its binding interface and the factory that makes elements from
// the class names of configuration and uninstall-information sections.
#include <initializer_list>
#include <string>
#include <string_view>

#include "datatree/bound_object.h"
#include "datatree/object_factory.h"
#include "datatree/ref_object.h"

namespace datatree {
class Section;
}

namespace installer {

// Every element; created with auto-delete set.
class InstallElement : public datatree::RefObject {
 public:
  InstallElement() : RefObject(1) {}

  datatree::InterfaceRef* GetInterface(int id) override;
  virtual int SyncWithSection(datatree::Section* section);
  virtual int AttachSection(datatree::Section* section);
};

// The binding interface (ids 514-516) of an element: forwards Sync and Attach to it.
class ElementBinding : public datatree::IBoundObject {
 public:
  explicit ElementBinding(InstallElement* element) : IBoundObject(element) {}

  HRESULT QueryInterface(REFIID iid, void** out) override;
  int Sync() override;
  int Attach() override;

 private:
  InstallElement* Element() const { return static_cast<InstallElement*>(Target()); }
};

// The element class of a name (compared exactly); null for any other name.
InstallElement* CreateElementByClassName(const char* className);

class ElementFactory : public datatree::ObjectFactory {
 public:
  ElementFactory() { SetAutoDelete(); }
  ~ElementFactory() override;

  datatree::InterfaceRef* CreateByName(const char* className, int interfaceId) override;
};

// Log lines: each "%s", "%d" or "%x" of pattern takes the next argument, as given.
std::string Fill(std::string_view pattern, std::initializer_list<std::string> args);
// A text of the text table with its first "%s" replaced by value; no other marker is touched.
std::string ReplaceFirstMarker(const std::string& text, const std::string& value);
std::string Hex(unsigned long value);

}  // namespace installer
