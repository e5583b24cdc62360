#include "installer/install_cg.h"

#include "datatree/section.h"
#include "installer/config_keys.h"
#include "installer/element_io.h"
#include "installer/install_path.h"

namespace installer {

namespace keys = config::element;
namespace io = element_io;
using datatree::Section;

namespace {

// The named child section, created when missing; null when the name holds a value list.
Section* ChildSection(Section* parent, const char* name) {
  Section* child = parent->SectionByName(name);
  if (!child->IsNull()) return child;
  return parent->GetOrCreateSection(name, nullptr);
}

Section* Libraries(Section* site) {
  Section* generators = ChildSection(site, config::kContentGenerators);
  return generators ? ChildSection(generators, config::kLibraries) : nullptr;
}

std::string FilePath(const std::string& root, const char* name) {
  return io::JoinPath(root, name);
}

}  // namespace

int InstallCG::CompareWithInstalled() {
  if (IntKey(keys::kObsolete) != 0) return kNotInstalled;
  return InstallTarget::CompareWithInstalled();
}

int InstallCG::CopyFile() {
  if (IntKey(keys::kObsolete) != 0) return kCopied;
  return InstallTarget::CopyFile();
}

void InstallCG::IncrementUsageCounter() {
  std::string name = io::GetShortPathOrCopy(destinationPath_);
  bool opened = false;
  std::uint32_t n = io::ReadDword(HKEY_LOCAL_MACHINE, config::registry::kCGUninstall, name, true,
                                  &opened);
  if (!opened) return;
  if (io::WriteDword(HKEY_LOCAL_MACHINE, config::registry::kCGUninstall, name, n + 1))
    usageCount_ = n + 1;
}

int InstallCG::Register() {
  if (!installer_) return kElementFailed;
  bool obsolete = IntKey(keys::kObsolete) != 0;
  if (!obsolete) {
    int r = InstallTarget::Register();
    if (r != kElementDone) return r;
    if (!installer_->OverwriteMode()) IncrementUsageCounter();
    if (compareResult_ == kInstalledNewer) return kElementDone;
  }
  std::string root = io::LexicalAbsolute(HasKey(keys::kZEPRoot) ? StringKey(keys::kZEPRoot)
                                                                 : installer_->GetBasePath());
  std::string module = StringKey(keys::kInternalModuleName);
  std::string sitePath = FilePath(root, config::kSiteFile);
  std::string appPath = FilePath(root, config::kApplicationFile);
  for (const std::string& path : {sitePath, appPath}) {
    std::string why = WhyNotInMap(path, false, io::LexicalAbsolute(installer_->GetBasePath()));
    if (!root.empty() && !why.empty()) {
      Log(Fill("Refused to merge into %s: %s", {path, why}));
      return kElementFailed;
    }
  }
  if (obsolete || HasKey(keys::kInternalModuleName)) {
    Section site(sitePath.c_str(), 0);
    if (root.empty() || !site.Load()) {
      Log(Fill("Cannot open default zep.site file: %s", {sitePath}));
      return kElementFailed;
    }
    Section* libraries = Libraries(&site);
    if (obsolete) {
      if (libraries) {
        libraries->Remove(module.c_str());
        libraries->Remove((":" + module).c_str());
        libraries->Remove(("." + module).c_str());
      }
      site.Save();
      return kElementDone;
    }
    std::string entryName = module;
    std::string entryPath = destinationPath_;
    std::string common = io::LexicalAbsolute(installer_->ResolveFolder("COMMONFILES"));
    std::size_t at = common.empty() ? std::string::npos : destinationPath_.find(common);
    if (at != std::string::npos) {
      entryName = ":" + module;
      entryPath = destinationPath_.substr(at + common.size());
      entryPath.erase(0, entryPath.find_first_not_of('/') == std::string::npos
                              ? entryPath.size()
                              : entryPath.find_first_not_of('/'));
    }
    if (libraries) {
      if (libraries->ValueListByName(entryName.c_str())->IsNull())
        libraries->AddString(entryName.c_str(), entryPath.c_str(), nullptr);
      else
        libraries->SetString(entryName.c_str(), entryPath.c_str());
    }
    site.Save();
  }
  Section app(appPath.c_str(), 0);
  if (root.empty() || !app.Load()) {
    Log(Fill("Cannot open default zep.application file: %s", {appPath}));
    return kElementFailed;
  }
  Section* ownMaps = section_->SectionByName(keys::kApplication);
  Section* fileMaps = ChildSection(&app, config::kApplicationSection);
  for (const char* mapName : {keys::kExecutionMap, keys::kInternalExecutionMap}) {
    Section* own = ownMaps->SectionByName(mapName);
    if (own->IsNull() || !fileMaps) continue;
    Section* target = ChildSection(fileMaps, mapName);
    if (!target) continue;
    for (int i = 1; i <= own->Count(); ++i) {
      Section* child = own->SectionAt(i);
      if (child->IsNull() || !child->GetName()) continue;
      target->Remove(child->GetName());
      auto* copy = static_cast<Section*>(child->Clone());
      if (!target->Add(copy)) delete copy;
    }
  }
  app.Save();
  return kElementDone;
}

void InstallCG::WriteUninstallInfo() {
  if (copyResult_ == kCopyAtRestart || !installer_) return;
  compareResult_ = kNotInstalled;
  InstallTarget::WriteUninstallInfo();
  if (!installer_->UninstallInfo()) return;
  Section* entry = installer_->UninstallInfo()->SectionByName(name_.c_str());
  if (entry->IsNull()) return;
  entry->SetClassName(config::classname::kUninstallCG);
  entry->AddInt(keys::kUninstallSign, static_cast<int>(usageCount_), nullptr);
  entry->AddInt(keys::kObsolete, IntKey(keys::kObsolete), nullptr);
  entry->AddString(keys::kInternalModuleName, StringKey(keys::kInternalModuleName).c_str(), nullptr);
  if (HasKey(keys::kZEPRoot)) entry->AddString(keys::kZEPRoot, StringKey(keys::kZEPRoot).c_str(), nullptr);
  Section* ownMaps = section_->SectionByName(keys::kApplication);
  Section* application = ChildSection(entry, keys::kApplication);
  if (!application) return;
  for (const char* mapName : {keys::kExecutionMap, keys::kInternalExecutionMap}) {
    Section* record = ChildSection(application, mapName);
    Section* own = ownMaps->SectionByName(mapName);
    if (!record) continue;
    for (int i = 1; i <= own->Count(); ++i) {
      Section* child = own->SectionAt(i);
      if (!child->IsNull() && child->GetName()) record->AddInt(child->GetName(), 1, nullptr);
    }
  }
}

int UninstallCG::CheckIfInUse() {
  if (UninstallTarget::CheckIfInUse() == kStillUsed) fileStillUsed_ = true;
  std::string location = StringKey(keys::kLocation);
  std::string name = io::GetShortPathOrCopy(Location().empty() ? location : Location());
  bool opened = false;
  std::uint32_t n = io::ReadDword(HKEY_LOCAL_MACHINE, config::registry::kCGUninstall, name, true,
                                  &opened);
  if (!opened) return kUnused;
  if (n == 0) return kUsageUnknown;
  if (n == 1) {
    io::DeleteValue(HKEY_LOCAL_MACHINE, config::registry::kCGUninstall, name);
    Log(Fill("Removing usage counter (reached 0) for CG: %s", {location}));
    return kUnused;
  }
  io::WriteDword(HKEY_LOCAL_MACHINE, config::registry::kCGUninstall, name, n - 1);
  Log(Fill("Decrementing usage counter for CG: %s - new value %d", {location, std::to_string(n - 1)}));
  return kStillUsed;
}

bool UninstallCG::UnregisterCom() {
  bool ok = UninstallTarget::UnregisterCom();
  std::string root = io::LexicalAbsolute(
      HasKey(keys::kZEPRoot) ? StringKey(keys::kZEPRoot)
                             : (uninstaller_ ? uninstaller_->ModuleDirectory() : std::string()));
  for (const char* file : {config::kSiteFile, config::kApplicationFile}) {
    std::string path = io::JoinPath(root, file);
    std::string why = WhyNotInMap(path, false, uninstaller_ ? uninstaller_->RecordedBase() : "");
    if (!root.empty() && !why.empty()) {
      Log(Fill("Refused to change %s: %s", {path, why}));
      root.clear();
    }
  }
  if (!root.empty()) {
    std::string sitePath = io::JoinPath(root, config::kSiteFile);
    Section site(sitePath.c_str(), 0);
    std::string module = StringKey(keys::kInternalModuleName);
    if (!module.empty() && site.Load()) {
      Section* libraries =
          site.SectionByName(config::kContentGenerators)->SectionByName(config::kLibraries);
      std::string name = module;
      if (libraries->ValueListByName(name.c_str())->IsNull()) name = ":" + module;
      libraries->Remove(name.c_str());
      site.Save();
    }
    std::string appPath = io::JoinPath(root, config::kApplicationFile);
    Section app(appPath.c_str(), 0);
    if (app.Load()) {
      Section* fileMaps = app.SectionByName(config::kApplicationSection);
      Section* ownMaps = section_->SectionByName(keys::kApplication);
      for (const char* mapName : {keys::kExecutionMap, keys::kInternalExecutionMap}) {
        Section* own = ownMaps->SectionByName(mapName);
        Section* target = fileMaps->SectionByName(mapName);
        for (int i = 1; i <= own->Count(); ++i) {
          datatree::ValueList* list = own->ValueListAt(i);
          if (!list->IsNull() && list->GetName()) target->Remove(list->GetName());
        }
      }
      app.Save();
    }
  }
  return IntKey(keys::kObsolete) != 0 ? true : ok;
}

bool UninstallCG::RemoveFile() {
  if (fileStillUsed_) return true;
  bool ok = UninstallTarget::RemoveFile();
  return IntKey(keys::kObsolete) != 0 ? true : ok;
}

}  // namespace installer
