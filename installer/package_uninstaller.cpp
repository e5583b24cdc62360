/*
 * Undoes an installation from its recorded information file: Uninstall checks and loads the file,
 * asks for confirmation, lets the element sections uninstall themselves, then removes registry
 * records, the installer copy, directories and links. Elements are handed this object as their
 * driver, so restartNeeded_ can change while the element loop runs. recordedBase_ is read from the
 * registry early, because the key holding it is deleted before the last path checks that use it. A
 * failing element does not stop the run; it turns the final result into 1.
 */
#include "installer/package_uninstaller.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "datatree/object_factory.h"
#include "datatree/section.h"
#include "datatree/value_list.h"
#include "installer/config_keys.h"
#include "installer/element_io.h"
#include "installer/flow_ui.h"
#include "installer/folder_map.h"
#include "installer/install_element.h"
#include "installer/install_log.h"
#include "installer/install_path.h"
#include "installer/install_target.h"
#include "installer/package_installer.h"
#include "installer/registry_key.h"
#include "installer/setup_helpers.h"
#include "installer/text_table.h"
#include "platform/registry/registry.h"
#include "platform/shell/module_path.h"
#include "platform/ui/message_box.h"

namespace installer {

using datatree::Section;
using datatree::ValueList;
namespace cfg = config;
using flow::Str;

// Only names the information file; Uninstall loads it after the file has passed its check.
PackageUninstaller::PackageUninstaller(const std::string& infoPath, FlowContext* context)
    : info_(std::make_unique<Section>(infoPath.c_str(), 0)), context_(context) {}

// Defined here because the header only forward declares Section, and unique_ptr needs the complete
// type to delete it.
PackageUninstaller::~PackageUninstaller() = default;

ElementDialog* PackageUninstaller::Dialog() { return context_->ui; }
// The line goes in as an argument, not as the format, so a percent sign in a path is printed as it
// is.
void PackageUninstaller::Log(const std::string& line) { LogMessage("%s", line.c_str()); }
std::string PackageUninstaller::Text(int id) { return flow::Text(static_cast<unsigned>(id)); }
bool PackageUninstaller::Forced() const { return (context_->flags & kFlagForce) != 0; }
std::string PackageUninstaller::ModuleDirectory() const { return flow::DirectoryOf(context_->programPath); }

int PackageUninstaller::Message(unsigned text, unsigned caption, unsigned type) {
  return context_->ui->Message(flow::Text(text), flow::Text(caption), type);
}

// Elements may call this repeatedly; the first call alone registers. The flag is set before the
// section lookup, so Uninstall can still report 2 when there is no uninstaller section. The
// signature and directory are the same pair Uninstall gives to IsRestartPending.
void PackageUninstaller::RegisterPendingRebootOnce() {
  if (restartNeeded_) return;
  restartNeeded_ = true;
  Section* uninstaller = info_->SectionByName(cfg::kUninstaller);
  if (!uninstaller->IsNull()) RegisterPendingReboot(Str(uninstaller, cfg::kSelfSignature), ModuleDirectory());
}

namespace {
// Trailing slashes are trimmed because the caller adds its own: "/var/tmp//" becomes "/var/tmp",
// while a lone "/" stays.
std::string ResolveFolderForLog() {
  std::string temp = FolderPath(Folder::kTemp);
  while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
  return temp.empty() ? "/tmp" : temp;
}
}  // namespace

// The entry file is unlinked before the registry is opened, so it goes even when the key cannot be
// opened. IsPlainName keeps the name from reaching outside the entry's directory.
bool PackageUninstaller::RemoveUninstallKey() {
  std::string name = Str(info_->SectionByName(cfg::kUninstaller), cfg::kRegSubkeyName);
  std::string entry = UninstallerEntryPath(name);
  if (!name.empty() && !entry.empty() && element_io::IsPlainName(name)) ::unlink(entry.c_str());
  RegistryKey key(true, HKEY_LOCAL_MACHINE, cfg::registry::kUninstallKey);
  // An empty subkey name must not reach DeleteSubkey, since it would no longer name one package's
  // key below the shared uninstall key.
  if (!key.IsOpen() || name.empty() || IsEmptyKeyPath(name.c_str())) return false;
  return key.DeleteSubkey(name.c_str());
}

// Must run before the directories are removed, because files left in them would keep them from
// being empty. Files are touched only when their directory was recorded by the installation.
void PackageUninstaller::RemoveInstallationLeftovers(Section* directories) {
  auto recorded = [&](const std::string& directory) {
    return !directory.empty() && !directories->ValueListByName(directory.c_str())->IsNull();
  };
  // The installer copy and the install log belong to the installation.
  std::string program = element_io::LexicalAbsolute(context_->programPath);
  if (recorded(flow::DirectoryOf(program)) && WhyNotInMap(program, true, recordedBase_).empty()) {
    ::unlink(program.c_str());
    // The platform library the installer copy runs with.
    const std::string runtime =
        flow::DirectoryOf(program) + "/" + flow::FileNameOf(platform::shell::PlatformLibraryPath());
    // With no library path the name part is empty and runtime is just the directory with a slash,
    // which is skipped.
    if (runtime != flow::DirectoryOf(program) + "/") ::unlink(runtime.c_str());
  }
  // The install log is found from the uninstall log's name by swapping the suffix; if the suffix
  // is absent, no install log is deleted.
  std::string log = LogPath();
  if (!log.empty() && recorded(flow::DirectoryOf(log))) {
    std::size_t at = log.rfind(cfg::kUninstallLogSuffix);
    if (at != std::string::npos) ::unlink((log.substr(0, at) + cfg::kInstallLogSuffix).c_str());
    // The uninstall log moves out of the directory that goes.
    std::string kept = ResolveFolderForLog() + "/" + flow::FileNameOf(log);
    LogMessage("Uninstall log kept as %s", kept.c_str());
    SetLogPath("");
    // A rename cannot cross file systems, so on failure the log is deleted instead; otherwise it
    // would hold its directory open to no end.
    if (std::rename(log.c_str(), kept.c_str()) != 0) ::unlink(log.c_str());
  }
}

// Returns 1 on each early refusal and 3 when the user declines. Nothing is deleted before the
// confirmation.
int PackageUninstaller::Uninstall() {
  FlowUi* ui = context_->ui;
  std::string why;
  if (!flow::IsTrustedFile(info_->GetName(), &why)) {
    LogMessage("Refused uninstall information: %s", why.c_str());
    ui->Message(why, flow::Text(1042), MB_ICONERROR);
    return 1;
  }
  if (!info_->Load()) {
    Message(1003, 1042, MB_ICONERROR);
    return 1;
  }
  // Lookups give a null object rather than a null pointer, which is why results are tested with
  // IsNull and calls can be chained.
  Section* uninstaller = info_->SectionByName(cfg::kUninstaller);
  if (uninstaller->IsNull()) {
    ui->Message("The loaded configuration file does not contain uninstall infromation", "Quorvane Installer",
                MB_ICONERROR);
    return 1;
  }
  TextTable& table = TextTable::Instance();
  // Package texts are loaded before the question below, so it can already use the package's own
  // wording.
  Section* texts = uninstaller->SectionByName(cfg::kTexts);
  if (!texts->IsNull()) table.LoadOverrides(texts);
  if (table.HasText(101)) ui->SetCaption(flow::Text(101));
  if (table.HasText(11000)) ui->SetItemText(kLabelItem, flow::Text(11000));
  if (Message(1011, 1043, MB_ICONQUESTION | MB_YESNO) != IDYES) return 3;
  std::string signature = Str(uninstaller, cfg::kSelfSignature);
  {
    std::string name = Str(uninstaller, cfg::kRegSubkeyName);
    RegistryKey uninstallKey(false, HKEY_LOCAL_MACHINE, cfg::registry::kUninstallKey);
    // OpenSubkey's result belongs to this block, which deletes it; a missing key leaves
    // recordedBase_ empty.
    RegistryKey* key = uninstallKey.IsOpen() && !name.empty() && !IsEmptyKeyPath(name.c_str())
                           ? uninstallKey.OpenSubkey(false, name.c_str())
                           : nullptr;
    std::string base;
    if (key && key->IsOpen() && key->GetString(cfg::registry::kBasicAppLocation, &base))
      recordedBase_ = element_io::LexicalAbsolute(base);
    delete key;
  }
  if (IsRestartPending(signature, ModuleDirectory())) {
    Message(1030, 1041, MB_ICONERROR);
    return 1;
  }
  if (flow::HasValue(uninstaller, cfg::kLogFilepath)) {
    std::string log = element_io::LexicalAbsolute(Str(uninstaller, cfg::kLogFilepath));
    // A log path outside the permitted folders is dropped with a warning, and the uninstall goes
    // on without it.
    if (std::string why = WhyNotInMap(log, true, recordedBase_); !log.empty() && !why.empty()) {
      ui->Message("Refused the uninstall log " + Str(uninstaller, cfg::kLogFilepath) + ": " + why,
                  flow::Text(1041), MB_ICONWARNING);
      log.clear();
    }
    if (!log.empty()) {
      ::unlink(log.c_str());
      SetLogPath(log);
    }
  }
  auto* factory = new ElementFactory;
  auto* objects = static_cast<datatree::IObjectFactory*>(factory->GetInterface(datatree::kIdObjectFactory));
  // Elements can only be reached through IUninstallElement::Of once their classes are resolved, so
  // a zero result ends the run before any element is touched.
  int resolved = objects ? info_->ResolveClasses(objects) : 0;
  if (objects) objects->Release();
  if (!resolved) {
    Message(1018, 1042, MB_ICONERROR);
    return 1;
  }

  ui->SetItemText(kOperationItem, flow::Text(1050));
  int sections = 0;
  for (int i = 1; i <= info_->Count(); ++i)
    if (!info_->SectionAt(i)->IsNull()) ++sections;
  // Two sections are taken off the count as not being elements. With 9 sections the step is 100 /
  // 7 = 14, and seven steps reach 98; the explicit 100 near the end closes the gap.
  if (sections > 2) ui->SetProgressStep(kOverallProgress, 100 / (sections - 2));
  int result = 0;
  for (int i = 1; i <= info_->Count(); ++i) {
    Section* element = info_->SectionAt(i);
    if (element->IsNull() || !element->GetName()) continue;
    const char* name = element->GetName();
    // These sections hold data for this flow, not elements; directories and links are worked
    // through after the loop.
    if (!std::strcmp(name, cfg::kDirectories) || !std::strcmp(name, cfg::kUninstaller) ||
        !std::strcmp(name, cfg::kMain) || !std::strcmp(name, cfg::kLinks))
      continue;
    IUninstallElement* e = IUninstallElement::Of(element);
    if (!e) continue;
    e->SetUninstaller(this);
    LogMessage("Uninstalling %s", name);
    if (e->Uninstall() == 1) result = 1;
    ui->StepProgress(kOverallProgress);
  }
  ::unlink(info_->GetName());

  RegistryKey signatures(true, HKEY_LOCAL_MACHINE, cfg::registry::kSelfSignatures);
  if (signatures.IsOpen() && !signature.empty() && !IsEmptyKeyPath(signature.c_str())) {
    signatures.DeleteValue(signature.c_str());
    // The signature's subkeys are cleared before the key itself is deleted. The opened key is
    // owned here and must be deleted.
    if (RegistryKey* sub = signatures.OpenSubkey(false, signature.c_str())) {
      sub->DeleteSubkeys();
      delete sub;
    }
    signatures.DeleteSubkey(signature.c_str());
  }
  RemoveUninstallKey();
  ui->SetItemText(kOperationItem, flow::Text(1048));

  Section* directories = info_->SectionByName(cfg::kDirectories);
  RemoveInstallationLeftovers(directories);
  // Deepest first, so a directory recorded before its own subdirectory goes as well.
  std::vector<std::string> recorded;
  for (int i = 1; i <= directories->Count(); ++i) {
    ValueList* value = directories->ValueListAt(i);
    if (value->IsNull() || !value->GetName()) continue;
    std::string path = element_io::LexicalAbsolute(value->GetName());
    // Each recorded path is checked again before use; a refused one is logged and makes the result
    // 1, but the others are still handled.
    if (std::string why = WhyNotInMap(path, false, recordedBase_); !why.empty()) {
      LogMessage("Refused to remove the directory %s: %s", value->GetName(), why.c_str());
      result = 1;
      continue;
    }
    recorded.push_back(path);
  }
  // Length serves as depth, because a subdirectory's path always extends its parent's: "/opt/a/b"
  // (8) comes before "/opt/a" (6). Equal lengths keep their recorded order.
  std::stable_sort(recorded.begin(), recorded.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& path : recorded) element_io::RemoveEmptyDirectory(path);
  Section* links = info_->SectionByName(cfg::kLinks);
  for (int i = 1; i <= links->Count(); ++i) {
    ValueList* value = links->ValueListAt(i);
    if (value->IsNull() || !value->GetName()) continue;
    std::string path = element_io::LexicalAbsolute(value->GetName());
    if (std::string why = WhyNotInMap(path, true, recordedBase_); !why.empty()) {
      LogMessage("Refused to remove the link %s: %s", value->GetName(), why.c_str());
      result = 1;
      continue;
    }
    ::unlink(path.c_str());
    // The link's parent directory is tried only for links recorded with this value, and goes only
    // if empty.
    if (value->GetInt() == cfg::kLinkElsewhere) element_io::RemoveEmptyDirectory(flow::DirectoryOf(path));
  }
  // A failure outranks a restart: 2 is given only when nothing failed. No closing message is shown
  // here for 2.
  if (restartNeeded_ && result == 0) result = 2;
  ui->SetProgressPosition(kOverallProgress, 100);
  if (result == 0) Message(1013, 1044, MB_ICONINFORMATION);
  if (result == 1) Message(1012, 1041, MB_ICONWARNING);
  return result;
}

}  // namespace installer
