#include "installer/install_registry.h"

#include <strings.h>

#include <functional>

#include "datatree/registry_archive.h"
#include "datatree/section.h"
#include "installer/config_keys.h"
#include "installer/element_io.h"

namespace installer {

namespace keys = config::element;
namespace action = config::action;
namespace io = element_io;
using datatree::Section;

namespace {

bool Is(const std::string& text, const char* name) { return ::strcasecmp(text.c_str(), name) == 0; }

std::string ActionOf(Section* section) {
  const char* text = section->ValueListByName(keys::kInstallAction)->GetString();
  return text ? text : "";
}

// Splits the key path, logging what is wrong with it.
bool KeyPath(const std::string& path, HKEY* root, std::string* subkey,
             const std::function<void(const std::string&)>& log) {
  int r = io::SplitKeyPath(path, root, subkey);
  if (r == 1 || r == 3) {
    log(Fill("Incorrect registry path: %s", {path}));
    return false;
  }
  if (r == 2) {
    log(Fill("Incorrect registry path (no root branch recognized): %s", {path}));
    return false;
  }
  return true;
}

// 0 written, 1 the key did not open, 2 the write failed.
int WriteEntry(HKEY root, const std::string& subkey, const std::string& path, Section* entry,
               const std::function<void(const std::string&)>& log) {
  datatree::RegistryArchive archive;
  if (!archive.Open(root, subkey.c_str(), 1)) {
    log(Fill("Failed to open/create registry path: %s", {path}));
    return 1;
  }
  int written = entry->WriteChildren(&archive);
  bool ok = written && !archive.HasError();
  archive.Close();
  log(Fill(ok ? "Wrote registry: %s" : "Failed to write registry: %s", {path}));
  return ok ? 0 : 2;
}

}  // namespace

void InstallRegistry::MapPaths(Section* section) {
  if (!installer_) return;
  for (int i = 1; i <= section->Count(); ++i) {
    Section* child = section->SectionAt(i);
    if (!child->IsNull()) {
      MapPaths(child);
      continue;
    }
    datatree::ValueList* list = section->ValueListAt(i);
    if (list->IsNull()) continue;
    for (int j = 1; j <= list->Count(); ++j) {
      datatree::TypedValue* value = list->ValueAt(j);
      if (value->GetType() != datatree::TypedValue::kString || value->IsEmpty()) continue;
      const char* text = value->GetString();
      if (!text || !*text) continue;
      std::string expanded = installer_->ExpandPathNames(text);
      value->SetText(expanded.c_str());
    }
  }
}

int InstallRegistry::Register() {
  if (!installer_) return kElementFailed;
  Section* install = section_->SectionByName(keys::kInstall);
  if (install->IsNull()) return kElementDone;
  if (install->ValueListByName(keys::kMapPaths)->GetInt() != 0) MapPaths(install);
  std::string act = ActionOf(install);
  auto log = [this](const std::string& line) { Log(line); };
  Log(Fill("Processing registry entry: %s", {name_}));
  for (int i = 1; i <= install->Count(); ++i) {
    Section* entry = install->SectionAt(i);
    if (entry->IsNull()) continue;
    std::string path = entry->GetName() ? entry->GetName() : "";
    HKEY root = nullptr;
    std::string subkey;
    if (!KeyPath(path, &root, &subkey, log)) return kElementFailed;
    if (Is(act, action::kRemoveOnInstall)) {
      if (io::DeleteRegistryValues(root, subkey, entry)) {
        Log(Fill("Deleted the specified registry values in: %s", {path}));
      } else {
        Log(Fill("Failed to delete all the specified registry values in: %s", {path}));
        Log("  (this is a non-fatal error however it may cause a little inconvenience for the "
            "application)");
      }
    } else if (act.empty() || Is(act, action::kInstallAndUninstall) ||
               Is(act, action::kCreateOnInstall)) {
      if (WriteEntry(root, subkey, path, entry, log) != 0) return kElementFailed;
    } else {
      Log(Fill("Registry action %s requires no processing at install time", {act}));
    }
  }
  return kElementDone;
}

void InstallRegistry::WriteUninstallInfo() {
  if (copyResult_ == kCopyAtRestart || !installer_) return;
  Section* install = section_->SectionByName(keys::kInstall);
  std::string act = install->IsNull() ? std::string() : ActionOf(install);
  bool recordInstall = !install->IsNull() &&
                       (Is(act, action::kInstallAndUninstall) || Is(act, action::kRemoveOnUninstall) ||
                        Is(act, action::kCreateOnUninstall));
  Section* uninstall = section_->SectionByName(keys::kUninstall);
  if (uninstall->IsNull() && !recordInstall) return;
  Section* entry = UninstallEntry(config::classname::kUninstallRegistry);
  if (!entry) return;
  auto addCopy = [entry](Section* from, const char* name) {
    auto* copy = static_cast<Section*>(from->Clone());
    copy->SetName(name);
    if (!entry->Add(copy)) delete copy;
  };
  if (!uninstall->IsNull()) addCopy(uninstall, keys::kUninstall);
  if (recordInstall) addCopy(install, keys::kInstalled);
}

bool UninstallRegistry::UnregisterCom() {
  bool result = true;
  auto log = [this](const std::string& line) { Log(line); };
  Log("Removing registry entries: ");
  Log(Fill("Processing registry entry: %s", {Name()}));
  Section* uninstall = section_->SectionByName(keys::kUninstall);
  for (int i = 1; i <= uninstall->Count(); ++i) {
    Section* entry = uninstall->SectionAt(i);
    if (entry->IsNull()) continue;
    std::string path = entry->GetName() ? entry->GetName() : "";
    HKEY root = nullptr;
    std::string subkey;
    if (!KeyPath(path, &root, &subkey, log)) {
      result = false;
      continue;
    }
    switch (io::DeleteKeyTree(root, subkey)) {
      case 0:
        Log(Fill("Deleted: %s", {path}));
        break;
      case 1:
        Log(Fill("Failed to open: %s", {path}));
        result = false;
        break;
      case 2:
        Log(Fill("Some subkeys are not deleted: %s", {path}));
        result = true;
        break;
      default:
        Log(Fill("Refused to delete %s: a root or a key of its first two levels is never deleted",
                 {path}));
        result = false;
        break;
    }
  }
  Section* installed = section_->SectionByName(keys::kInstalled);
  if (!installed->IsNull()) {
    std::string act = ActionOf(installed);
    for (int i = 1; i <= installed->Count(); ++i) {
      Section* entry = installed->SectionAt(i);
      if (entry->IsNull()) continue;
      std::string path = entry->GetName() ? entry->GetName() : "";
      HKEY root = nullptr;
      std::string subkey;
      if (!KeyPath(path, &root, &subkey, log)) {
        result = false;
        continue;
      }
      if (Is(act, action::kInstallAndUninstall) || Is(act, action::kRemoveOnUninstall)) {
        result = io::DeleteRegistryValues(root, subkey, entry);
      } else if (Is(act, action::kCreateOnUninstall)) {
        if (WriteEntry(root, subkey, path, entry, log) != 0) result = false;
      } else {
        Log(Fill("Registry action %s requires no processing at uninstall time (this may indicate a "
                 "misconfiguration)",
                 {act}));
      }
    }
  }
  return result;
}

}  // namespace installer
