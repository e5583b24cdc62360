#include "installer/install_element.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "datatree/section.h"
#include "installer/config_keys.h"
#include "installer/install_cg.h"
#include "installer/install_config.h"
#include "installer/install_registry.h"
#include "installer/install_subdir.h"
#include "installer/install_target.h"

namespace installer {

using datatree::InterfaceRef;

InterfaceRef* InstallElement::GetInterface(int id) {
  if (id == datatree::kIdBoundObject1 || id == datatree::kIdBoundObject ||
      id == datatree::kIdBoundObject3)
    return new (std::nothrow) ElementBinding(this);
  return RefObject::GetInterface(id);
}

int InstallElement::SyncWithSection(datatree::Section*) { return 0; }
int InstallElement::AttachSection(datatree::Section*) { return 0; }

HRESULT ElementBinding::QueryInterface(REFIID, void** out) {
  if (out) *out = nullptr;
  return E_NOINTERFACE;
}

int ElementBinding::Sync() {
  if (!GetSection() || !Element()) return 0;
  return Element()->SyncWithSection(GetSection());
}

int ElementBinding::Attach() {
  if (!GetSection() || !Element()) return 0;
  return Element()->AttachSection(GetSection());
}

InstallElement* CreateElementByClassName(const char* className) {
  if (!className) return nullptr;
  namespace cls = config::classname;
  if (std::strcmp(className, cls::kInstallTarget) == 0) return new (std::nothrow) InstallTarget;
  if (std::strcmp(className, cls::kUninstallTarget) == 0) return new (std::nothrow) UninstallTarget;
  if (std::strcmp(className, cls::kInstallSubdir) == 0) return new (std::nothrow) InstallSubdir;
  if (std::strcmp(className, cls::kUninstallSubdir) == 0) return new (std::nothrow) UninstallSubdir;
  if (std::strcmp(className, cls::kInstallCG) == 0) return new (std::nothrow) InstallCG;
  if (std::strcmp(className, cls::kUninstallCG) == 0) return new (std::nothrow) UninstallCG;
  if (std::strcmp(className, cls::kInstallRegistry) == 0) return new (std::nothrow) InstallRegistry;
  if (std::strcmp(className, cls::kUninstallRegistry) == 0)
    return new (std::nothrow) UninstallRegistry;
  if (std::strcmp(className, cls::kInstallConfig) == 0) return new (std::nothrow) InstallConfig;
  return nullptr;
}

ElementFactory::~ElementFactory() = default;

InterfaceRef* ElementFactory::CreateByName(const char* className, int interfaceId) {
  InstallElement* element = CreateElementByClassName(className);
  if (!element) return nullptr;
  // The install and uninstall interfaces are the element itself and hold no reference, so
  // nothing would own an element handed out that way: only counted interfaces leave here.
  InterfaceRef* answer = nullptr;
  if (interfaceId != datatree::kIdInstallElement && interfaceId != datatree::kIdUninstallElement)
    answer = element->GetInterface(interfaceId);
  if (!answer) {
    element->AddRef();
    element->Release();
  }
  return answer;
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == 's' || pattern[i + 1] == 'd' || pattern[i + 1] == 'x') &&
        next != args.end()) {
      out += *next++;
      ++i;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

std::string ReplaceFirstMarker(const std::string& text, const std::string& value) {
  std::size_t at = text.find("%s");
  if (at == std::string::npos) return text;
  return text.substr(0, at) + value + text.substr(at + 2);
}

std::string Hex(unsigned long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lx", value);
  return buffer;
}

}  // namespace installer
