/*
 * Installs a package described by a configuration tree, and finishes the work after a restart when
 * part of it had to be postponed. Install loads the configuration, lets PrepareInstall check the
 * system and turn path macros into absolute paths, copies and registers the elements, then makes
 * links and registers the uninstaller. PrepareInstall rewrites configuration_ in place, so later
 * steps depend on it having run. uninstallInfo_ collects what was placed and is saved even when
 * the user stops. Once postponed_ is set, AfterInstall is left to PostponedInstall, which works
 * from a file that Install writes into basePath_.
 */
#include "installer/package_installer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "datatree/object_factory.h"
#include "datatree/registry_archive.h"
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
#include "installer/os_version.h"
#include "installer/registry_key.h"
#include "installer/setup_helpers.h"
#include "installer/shell_link.h"
#include "installer/text_table.h"
#include "platform/registry/registry.h"
#include "platform/shell/module_path.h"
#include "platform/ui/message_box.h"

namespace installer {

using datatree::Section;
using datatree::ValueList;
namespace cfg = config;
using flow::HasValue;
using flow::Int;
using flow::Str;

namespace {

// Standard folder names that PrepareInstall replaces after the configured destinations.
// ResolveFolder gives an empty path for a name that FolderForMacro does not know.
constexpr const char* kFolderMacros[] = {
    "TEMPDIR", "PROGRAMFILES", "COMMONFILES", "WINDIR", "SYSDIR", "STARTUP", "SENDTO",
    "TEMPLATES", "DESKTOP", "STARTMENU", "STARTMENUPROGRAMS", "PERSONAL", "FONTS", "FAVORITES"};

struct LinkFolder {
  const char* macro;
  Folder folder;
};
// Names accepted in a link's location. This set is separate from kFolderMacros: START_PROGRAMS is
// known here, STARTMENUPROGRAMS there.
constexpr LinkFolder kLinkFolders[] = {
    {"DESKTOP", Folder::kDesktop},     {"START_PROGRAMS", Folder::kPrograms},
    {"SENDTO", Folder::kSendTo},       {"FAVORITES", Folder::kFavorites},
    {"STARTUP", Folder::kStartup},     {"STARTMENU", Folder::kStartMenu},
    {"TEMPLATES", Folder::kTemplates}};

constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";

// "%i" rules: decimal, 0x hexadecimal, 0 octal; 0 when unreadable.
int ReadInt(const std::string& text) {
  // Reading stops at the first unusable character: "12b" gives 12, "0x1F" gives 31 and "010" gives
  // 8.
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

// Adds a separator only where one is needed: "/opt/app" and "x" give "/opt/app/x", "/" and "x"
// give "/x", and an empty directory leaves the name relative.
std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// A configured path on this system: '\' as '/', lexical absolute; "" when it is not one.
std::string LocalAbsolute(const std::string& text) { return element_io::LexicalAbsolute(text); }

// The caller ends its use of the returned interface with Release, as ResolveWith does, and must
// allow for null.
datatree::IObjectFactory* NewFactory() {
  auto* factory = new ElementFactory;
  return static_cast<datatree::IObjectFactory*>(factory->GetInterface(datatree::kIdObjectFactory));
}

bool ResolveWith(Section* section) {
  datatree::IObjectFactory* factory = NewFactory();
  if (!factory) return false;
  int result = section->ResolveClasses(factory);
  factory->Release();
  return result != 0;
}

// Children are numbered from 1, and SectionAt answers with a null object, not a null pointer,
// where the child is no section. Plain values are therefore left out of the count that sizes the
// progress step.
int SectionCount(Section* section) {
  int n = 0;
  for (int i = 1; i <= section->Count(); ++i)
    if (!section->SectionAt(i)->IsNull()) ++n;
  return n;
}

// The name of the macro a value starts with ("%APP%\\sub" gives "APP"); "" when none.
std::string LeadingMacro(const std::string& value) {
  // The shortest match is "%A%", three characters. A macro further inside the text does not count,
  // and "%%x" has an empty name, so both give "".
  if (value.size() < 3 || value[0] != '%') return {};
  std::size_t end = value.find('%', 1);
  if (end == std::string::npos || end == 1) return {};
  return value.substr(1, end - 1);
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, which a plain char above 127 could
  // be, hence the cast to unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The element classes that write files to their destination.
bool UsesFiles(const std::string& className) {
  namespace cls = cfg::classname;
  // PrepareInstall checks the destination of these classes before copying. A new class that writes
  // files has to be added here to get that early check.
  return className == cls::kInstallTarget || className == cls::kInstallSubdir ||
         className == cls::kInstallCG || className == cls::kInstallConfig;
}

}  // namespace

// An empty result means the path may be written. The limit is the folder that PrepareInstall
// stored for the element in elementFolders_; an element without one falls back to the rule of
// InstallDriver.
std::string PackageInstaller::WhyNotWritable(const std::string& element, const std::string& path) {
  auto found = elementFolders_.find(element);
  if (found == elementFolders_.end() || found->second.empty())
    return InstallDriver::WhyNotWritable(element, path);
  std::string why = installer::WhyNotWritable(found->second, path);
  // The folder itself passes the test above it, but an element has to be a file below that folder.
  if (why.empty() && path == found->second) why = path + " is the folder itself, not a file in it";
  return why;
}

// Saves a provisional entry with the file's location, so that a run killed during the copy still
// leaves a record of it. WriteElementUninstallInfo later replaces the entry with the element's
// own. A failed save is only logged and does not hold back the copy.
void PackageInstaller::RecordBeforeCopy(const std::string& element, const std::string& path) {
  if (!uninstallInfo_) return;
  Section* entry = uninstallInfo_->GetOrCreateSection(element.c_str(), nullptr);
  if (!entry) return;
  entry->SetClassName(cfg::classname::kUninstallTarget);
  // SetString reports failure when it could not set the value; AddString then creates it.
  if (!entry->SetString(cfg::element::kLocation, path.c_str()))
    entry->AddString(cfg::element::kLocation, path.c_str(), nullptr);
  if (!flow::SaveSection(uninstallInfo_.get()))
    LogMessage("Error saving uinstall info before copying %s", element.c_str());
}

// Drops the provisional entry of RecordBeforeCopy first, so what stays under the element's name is
// what the element itself writes. Sections without an install object are passed over.
void PackageInstaller::WriteElementUninstallInfo(Section* element) {
  IInstallElement* e = IInstallElement::Of(element);
  if (!e || !uninstallInfo_) return;
  if (element->GetName()) uninstallInfo_->Remove(element->GetName());
  e->WriteUninstallInfo();
}

// Merges the record of an earlier run into the present one. It must run after the elements have
// written their entries, because an entry that already exists wins over the earlier one.
void PackageInstaller::KeepEarlierRecords() {
  if (!earlierInfo_ || !uninstallInfo_) return;
  for (int i = 1; i <= earlierInfo_->Count(); ++i) {
    Section* earlier = earlierInfo_->SectionAt(i);
    if (earlier->IsNull() || !earlier->GetName()) continue;
    const char* name = earlier->GetName();
    // These two sections describe a run and not placed items, so the earlier ones are not carried
    // over.
    if (!std::strcmp(name, cfg::kUninstaller) || !std::strcmp(name, cfg::kMain)) continue;
    Section* now = uninstallInfo_->SectionByName(name);
    // Directories and links are lists of paths, so they are merged value by value. If the earlier
    // run recorded /a and /b and this one /b and /c, the result holds all three, with this run's
    // value for /b.
    if (!std::strcmp(name, cfg::kDirectories) || !std::strcmp(name, cfg::kLinks)) {
      Section* into = uninstallInfo_->GetOrCreateSection(name, nullptr);
      for (int k = 1; into && k <= earlier->Count(); ++k) {
        ValueList* value = earlier->ValueListAt(k);
        if (value->IsNull() || !value->GetName()) continue;
        if (into->ValueListByName(value->GetName())->IsNull())
          into->AddInt(value->GetName(), value->GetInt(), nullptr);
      }
      continue;
    }
    if (!now->IsNull()) continue;
    auto* copy = static_cast<Section*>(earlier->Clone());
    // The tree takes the copy over only when Add succeeds; otherwise it has to be deleted here.
    if (!uninstallInfo_->Add(copy)) delete copy;
  }
}

// Only names the configuration file; Install and PostponedInstall load it. The context is kept as
// a plain pointer and not freed here, so it must outlive this object.
PackageInstaller::PackageInstaller(const std::string& configPath, FlowContext* context)
    : configuration_(std::make_unique<Section>(configPath.c_str(), 0)), context_(context) {}

PackageInstaller::~PackageInstaller() = default;

ElementDialog* PackageInstaller::Dialog() { return context_->ui; }

// The line goes in as an argument, so a '%' inside a path is not taken for a format.
void PackageInstaller::Log(const std::string& line) { LogMessage("%s", line.c_str()); }

std::string PackageInstaller::Text(int id) { return flow::Text(static_cast<unsigned>(id)); }

int PackageInstaller::Message(unsigned text, unsigned caption, unsigned type) {
  return MessageText(flow::Text(text), caption, type);
}

int PackageInstaller::MessageText(const std::string& text, unsigned caption, unsigned type) {
  return context_->ui->Message(text, flow::Text(caption), type);
}

// The flag makes the registration happen once, however many elements ask for it. It also steers
// the rest of the run: Install writes the post-setup file, and CreateLinks leaves out
// AfterInstall.
void PackageInstaller::RegisterPendingRebootOnce() {
  if (postponed_) return;
  postponed_ = true;
  Section* main = configuration_->SectionByName(cfg::kMain);
  if (!main->IsNull()) RegisterPendingReboot(Str(main, cfg::kSelfSignature), basePath_);
}

// Gives "" for an unknown macro. Trailing separators go, so that "%WINDIR%/sub" does not expand to
// a doubled one, but a lone "/" stays.
std::string PackageInstaller::ResolveFolder(const std::string& macro) {
  Folder folder;
  if (!FolderForMacro(macro, &folder)) return {};
  std::string path = FolderPath(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string PackageInstaller::SubstituteMacro(const std::string& text, const std::string& name,
                                              const std::string& value) const {
  return flow::SubstituteMacro(text, name, value);
}

// Replaces the names of the configured destinations, then those of the sources, so a name present
// in both gets the destination. The values are absolute only after PrepareInstall has rewritten
// them; before that the raw configured text is inserted.
std::string PackageInstaller::ExpandPathNames(const std::string& text) {
  std::string out = text;
  Section* paths = configuration_->SectionByName(cfg::kPaths);
  for (const char* part : {cfg::kDestination, cfg::kSource}) {
    Section* list = paths->SectionByName(part);
    for (int i = 1; i <= list->Count(); ++i) {
      ValueList* value = list->ValueListAt(i);
      if (value->IsNull() || !value->GetName()) continue;
      const char* path = value->GetString();
      out = flow::SubstituteMacro(out, value->GetName(), path ? path : "");
    }
  }
  return out;
}

// Brings back the destinations that AfterInstall stored under the package's signature.
// PrepareInstall ignores the result: without saved paths it simply asks the user again.
bool PackageInstaller::LoadSavedPaths() {
  std::string key = std::string(cfg::registry::kSelfSignatures) + "\\" +
                    Str(configuration_->SectionByName(cfg::kMain), cfg::kSelfSignature);
  datatree::RegistryArchive archive;
  if (!archive.Open(HKEY_LOCAL_MACHINE, key.c_str(), 0)) return false;
  Section saved("saved");
  int ok = saved.Read(&archive, -1);
  archive.Close();
  if (!ok) return false;
  Section* destination = saved.SectionByName(cfg::kDestination);
  if (!destination->IsNull()) {
    auto* copy = static_cast<Section*>(destination->Clone());
    // The copy gets another name so that it sits beside the configured destinations and does not
    // replace them. PrepareInstall looks up single answers in it by entry name.
    copy->SetName(cfg::kSaved);
    Section* paths = configuration_->GetOrCreateSection(cfg::kPaths, nullptr);
    // An older saved list is removed first, so the lookup cannot find stale answers.
    paths->Remove(cfg::kSaved);
    paths->Add(copy);
  }
  return true;
}

// Checks

bool PackageInstaller::CheckOsVersion(Section* main) {
  Section* osver = main->SectionByName(cfg::kOsVer);
  if (osver->IsNull()) return true;
  OsVersion os;
  // When uname failed neither family matches, so the general section is used; it is also the
  // fallback for a family without a section of its own.
  Section* req = osver->SectionByName(os.IsNT() ? cfg::kOsNT : os.IsWin9x() ? cfg::kOsConsumer : cfg::kOsAny);
  if (req->IsNull()) req = osver->SectionByName(cfg::kOsAny);
  // Returns true when the user chooses to go on at their own risk, which is offered only if the
  // configuration allows it.
  auto notMet = [&]() {
    if (Int(osver, cfg::kAllowOnRisk) != 0)
      return Message(1006, 1044, MB_ICONERROR | MB_YESNO) == IDYES;
    Message(1006, 1042, MB_ICONERROR);
    return false;
  };
  if (req->IsNull()) return notMet();
  // The sign is seen from the running system: 1 when it is newer than required, -1 when it is
  // older, 0 when equal.
  auto cmp = [](long required, long actual) { return required > actual ? -1 : required < actual ? 1 : 0; };
  int c = cmp(Int(req, cfg::kRequiredVersionMajor), os.MajorVersion());
  if (c > 0) return true;
  if (c < 0) return notMet();
  if (HasValue(req, cfg::kRequiredVersionMinor)) {
    c = cmp(Int(req, cfg::kRequiredVersionMinor), os.MinorVersion());
    if (c > 0) return true;
    if (c < 0) return notMet();
  }
  // Reached only with equal major and minor numbers, or with no minor number required. Accepting
  // the risk here does not end the check: the service pack is still compared and can raise the
  // question again.
  if (HasValue(req, cfg::kRequiredBuild) && Int(req, cfg::kRequiredBuild) > static_cast<long>(os.Build()))
    if (!notMet()) return false;
  if (HasValue(req, cfg::kRequiredServicePack) && Int(req, cfg::kRequiredServicePack) > os.ServicePack())
    return notMet();
  return true;
}

// Reads the version text from the registry and compares up to three numbers with the required
// ones. A missing key, a missing value or an unreadable text leaves the requirement unmet.
bool PackageInstaller::CheckBrowserVersion(Section* main) {
  Section* iever = main->SectionByName(cfg::kIeVer);
  if (iever->IsNull()) return true;
  bool met = false;
  RegistryKey key(true, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer");
  std::string version;
  if (key.IsOpen() && key.GetString("Version", &version)) {
    int v[4] = {0, 0, 0, 0};
    int n = std::sscanf(version.c_str(), "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]);
    // At least a major and a minor number must be readable; parts that are absent count as 0. The
    // fourth number is read but not compared.
    if (n >= 2) {
      met = true;
      const char* keys[] = {cfg::kRequiredVersionMajor, cfg::kRequiredVersionMinor, cfg::kRequiredBuild};
      for (int i = 0; i < 3; ++i) {
        int r = Int(iever, keys[i]);
        // With 5.5 required and "5.0.2919" found, the first numbers are equal and then 5 > 0
        // fails. With "6.0" found, 6 > 5 already decides at the first number, so the lower minor
        // does no harm.
        if (r > v[i]) {
          met = false;
          break;
        }
        if (r < v[i]) break;
      }
    }
  }
  if (met) return true;
  if (Int(iever, cfg::kAllowOnRisk) != 0) return Message(1058, 1044, MB_ICONWARNING | MB_YESNO) == IDYES;
  Message(1058, 1042, MB_ICONWARNING);
  return false;
}

// Goes through the dependencies in order and returns false at the first one that is neither met
// nor accepted by the user, so later ones are then not looked at.
bool PackageInstaller::CheckComDependencies(Section* main) {
  Section* deps = main->SectionByName(cfg::kComDependencies);
  if (deps->IsNull()) return true;
  for (int i = 1; i <= deps->Count(); ++i) {
    Section* dep = deps->SectionAt(i);
    if (dep->IsNull()) continue;
    std::string name = dep->GetName() ? dep->GetName() : "";
    std::string type = Str(dep, cfg::kServerType);
    int r = CompareComServerVersion(Str(dep, cfg::kClassGUID).c_str(), Str(dep, cfg::kVersion).c_str(),
                                    type.empty() ? nullptr : type.c_str());
    // Codes 1 and 2 count as met and 4 as a version that cannot be determined, which the user may
    // accept. Every other code is treated as missing or too old.
    if (r == 1 || r == 2) {
      LogMessage("COM dependency: %s is OK", name.c_str());
      continue;
    }
    if (r == 4) {
      if (MessageText(flow::Text(1063) + name, 1044, MB_ICONWARNING | MB_YESNO) != IDYES) return false;
      LogMessage("Version cannot be determined for COM dependency: %s", name.c_str());
      continue;
    }
    LogMessage("COM dependency: %s is not found or is older. Found code is: %d", name.c_str(), r);
    bool allow = Int(dep, cfg::kAllowOnRisk) != 0;
    Section* resolve = dep->SectionByName(cfg::kResolve);
    bool hasResolve = !resolve->IsNull();
    std::string here = flow::DirectoryOf(context_->programPath);
    // Both ways out exist, so there are three answers: Yes accepts the risk and goes on to the
    // next dependency, Cancel starts the resolver, No just ends. Starting the resolver also
    // returns false, which ends this installation.
    if (allow && hasResolve) {
      int a = MessageText(flow::Text(1059) + name, 1044, MB_ICONWARNING | MB_YESNOCANCEL);
      if (a == IDYES) continue;
      if (a == IDCANCEL) LaunchResolver(here, resolve);
      return false;
    }
    if (allow) {
      if (MessageText(flow::Text(1060) + name, 1044, MB_ICONWARNING | MB_YESNO) == IDYES) continue;
      return false;
    }
    // Here the risk cannot be accepted. Yes starts the resolver, and either answer ends the
    // installation.
    if (hasResolve) {
      if (MessageText(flow::Text(1061) + name, 1044, MB_ICONWARNING | MB_YESNO) == IDYES)
        LaunchResolver(here, resolve);
      return false;
    }
    MessageText(flow::Text(1062) + name, 1042, MB_ICONERROR);
    return false;
  }
  return true;
}

// Starts the program that supplies a missing dependency. The macro INSTALL stands for the
// directory of the running installer, in the file, the parameters and the working directory alike.
// It does not wait for a result or report one to the caller.
void PackageInstaller::LaunchResolver(const std::string& installDirectory, Section* resolve) {
  if (!HasValue(resolve, cfg::kLaunch)) {
    LogMessage("Cannot launch resoultion for COM dependency. Launch parameter is missing");
    return;
  }
  auto expand = [&](const char* key) {
    return flow::SubstituteMacro(Str(resolve, key), "INSTALL", installDirectory);
  };
  std::string file = expand(cfg::kLaunch);
  if (!flow::StartProgram(file, expand(cfg::kParameters), expand(cfg::kWorkPath))) {
    LogMessage("Error on ShellExecute for %s; return value = %x", file.c_str(), 2u);
    Message(1014, 1042, MB_ICONWARNING);
  }
}

// Checks the system and then resolves every path of the configuration in place. Sources come
// first, then the check that package files exist, then destinations, and only at the end are
// directories created, so a refusal on the way leaves none behind. False means that the
// installation must not go on; on success basePath_ is set.
bool PackageInstaller::PrepareInstall(bool overwriteMode) {
  Section* main = configuration_->SectionByName(cfg::kMain);
  {
    // Tried before the other checks, because an installation that cannot open these keys could not
    // register anything. The block closes them again at once.
    RegistryKey clsid(true, HKEY_CLASSES_ROOT, cfg::registry::kClsid);
    RegistryKey shared(true, HKEY_LOCAL_MACHINE, cfg::registry::kSharedDLLs);
    RegistryKey uninstall(true, HKEY_LOCAL_MACHINE, cfg::registry::kUninstallKey);
    if (!clsid.IsOpen() || !shared.IsOpen() || !uninstall.IsOpen()) {
      Message(1019, 1042, MB_ICONERROR);
      return false;
    }
  }
  if (!CheckOsVersion(main) || !CheckBrowserVersion(main) || !CheckComDependencies(main)) return false;
  // Has to come before the destinations are resolved, since the loop over them prefers a saved
  // path to a question.
  if (overwriteMode) LoadSavedPaths();

  // The 32-bit size is widened to 64 bits before 1 is added, so 4294967295 becomes 4294967296 and
  // does not wrap to 0.
  std::uint64_t total = static_cast<std::uint32_t>(main->ValueListByName(cfg::kTotalSize)->GetUInt());
  if (!overwriteMode && !HasFreeSpace(ResolveFolder("WINDIR"), total + 1)) {
    if (Message(1005, 1041, MB_ICONWARNING | MB_YESNO) != IDYES) return false;
  }

  Section* paths = configuration_->GetOrCreateSection(cfg::kPaths, nullptr);
  Section* files = configuration_->SectionByName(cfg::kFiles);
  Section* links = configuration_->SectionByName(cfg::kLinks);
  std::string programDir = flow::DirectoryOf(context_->programPath);
  // A relative path is taken from the directory of the installer, not from the current one:
  // "data/files" with the installer /mnt/pkg/setup gives "/mnt/pkg/data/files". An empty path
  // stays empty.
  auto makeAbsolute = [&](const std::string& p) {
    std::string local = element_io::LocalPath(p);
    if (local.empty()) return std::string();
    return LocalAbsolute(local[0] == '/' ? local : Join(programDir, local));
  };
  // The launch settings may name sources and destinations alike, so both loops below call this for
  // each of their entries.
  auto launchSubstitute = [&](const std::string& n, const std::string& p) {
    flow::SubstituteIn(main, cfg::kLaunchURL, n, p);
    flow::SubstituteIn(main, cfg::kLaunchURLParameters, n, p);
    flow::SubstituteIn(main, cfg::kLaunchURLWorkPath, n, p);
  };

  Section* source = paths->SectionByName(cfg::kSource);
  for (int i = 1; i <= source->Count(); ++i) {
    ValueList* value = source->ValueListAt(i);
    if (value->IsNull() || !value->GetName()) continue;
    std::string n = value->GetName();
    std::string p = makeAbsolute(value->GetString() ? value->GetString() : "");
    // The absolute path goes back into the tree, where ExpandPathNames finds it later.
    value->SetString(p.c_str());
    launchSubstitute(n, p);
    for (int j = 1; j <= files->Count(); ++j) {
      Section* element = files->SectionAt(j);
      if (element->IsNull()) continue;
      if (HasValue(element, cfg::element::kSourceDir))
        flow::SubstituteIn(element, cfg::element::kSourceDir, n, p);
    }
    for (int j = 1; j <= links->Count(); ++j) {
      Section* link = links->SectionAt(j);
      flow::SubstituteIn(link, cfg::kLink, n, p);
      flow::SubstituteIn(link, cfg::kParameters, n, p);
    }
  }
  // Elements without a source directory are read from beside the installer. This must precede the
  // check for package files, which builds its paths from this value.
  for (int j = 1; j <= files->Count(); ++j) {
    Section* element = files->SectionAt(j);
    if (!element->IsNull() && !HasValue(element, cfg::element::kSourceDir))
      element->SetString(cfg::element::kSourceDir, programDir.c_str());
  }
  if (HasValue(main, cfg::kExternalSetup))
    main->SetString(cfg::kExternalSetup, makeAbsolute(Str(main, cfg::kExternalSetup)).c_str());

  // Every file of the package is there before anything is created.
  for (int j = 1; j <= files->Count(); ++j) {
    Section* element = files->SectionAt(j);
    if (element->IsNull() || !element->GetName()) continue;
    const char* className = nullptr;
    element->GetClassInfo(nullptr, &className, nullptr);
    // Only elements of this class are expected as a file of the same name in the source directory;
    // the others are not tested here.
    if (!className || std::string(className) != cfg::classname::kInstallTarget) continue;
    std::string file = Join(element_io::LocalPath(Str(element, cfg::element::kSourceDir)), element->GetName());
    if (!element_io::FileExists(file)) {
      LogMessage("Missing package file %s", file.c_str());
      MessageText(TextTable::Instance().Format(1022, {file}), 1042, MB_ICONERROR);
      return false;
    }
  }

  Section* destination = paths->GetOrCreateSection(cfg::kDestination, nullptr);
  Section* ask = paths->SectionByName(cfg::kAskDestination);
  Section* saved = paths->SectionByName(cfg::kSaved);
  // One name to replace in destinations. list points to the configured value so that the result
  // can be written back; it is null for the standard folders, which have no value in the tree.
  struct Entry {
    std::string name, path;
    bool configured;
    ValueList* list;
  };
  std::vector<Entry> entries;
  for (int i = 1; i <= destination->Count(); ++i) {
    ValueList* value = destination->ValueListAt(i);
    if (value->IsNull() || !value->GetName()) continue;
    entries.push_back({value->GetName(), value->GetString() ? value->GetString() : "", true, value});
  }
  // The standard folders follow the configured entries, so a configured entry with the same name
  // is substituted first and wins in the elements' text.
  for (const char* macro : kFolderMacros) entries.push_back({macro, ResolveFolder(macro), false, nullptr});
  // The folder each element's destination is resolved against: the entry its value starts with.
  std::map<std::string, std::string> elementEntry;
  for (int j = 1; j <= files->Count(); ++j) {
    Section* element = files->SectionAt(j);
    if (element->IsNull() || !element->GetName()) continue;
    // Must be noted before the loop below replaces the macros: "%APP%/bin" gives "APP" now, but
    // would be a plain path afterwards and give "".
    elementEntry[element->GetName()] = LeadingMacro(Str(element, cfg::element::kDestinationDir));
  }
  std::map<std::string, std::string> entryFolders;
  std::vector<std::string> toCreate;
  for (Entry& e : entries) {
    std::string p = e.path;
    bool chosenByUser = false;
    std::string folder;
    if (e.configured) {
      std::string macro = LeadingMacro(p);
      Folder mapped;
      // The folder that limits this entry. A known leading macro names it directly; for a path
      // written out without a macro, MapFolderHolding looks for the folder around it. If neither
      // finds one, folder stays empty.
      if (!macro.empty() && FolderForMacro(macro, &mapped)) folder = ResolveFolder(macro);
      // Only the standard folders are replaced inside a configured destination, not other
      // configured entries.
      for (const char* macro : kFolderMacros) p = flow::SubstituteMacro(p, macro, ResolveFolder(macro));
      p = LocalAbsolute(element_io::LocalPath(p));
      if (folder.empty() && macro.empty()) folder = MapFolderHolding(p);
    }
    if (e.configured && !ask->SectionByName(e.name.c_str())->IsNull()) {
      // A saved answer spares the question, so installing over an existing copy goes to the same
      // place again.
      ValueList* s = saved->ValueListByName(e.name.c_str());
      if (!s->IsNull() && s->GetString()) {
        p = LocalAbsolute(s->GetString());
      } else {
        std::string chosen = context_->ui->AskDestination(p, ask->SectionByName(e.name.c_str()));
        p = LocalAbsolute(element_io::LocalPath(chosen));
      }
      // A chosen path is not held to the folder the configuration names, but it still has to pass
      // the test for empty, "/" and protected folders further down.
      chosenByUser = true;
    }
    if (e.configured && !chosenByUser && !p.empty()) {
      // A configured destination lies below the folder it names, with no link on the way.
      std::string why = folder.empty() ? p + " lies outside the installation's folders"
                                       : installer::WhyNotWritable(folder, p);
      // WhyNotWritable does not object to the folder itself, so a destination equal to it is
      // refused separately. For example "%PROGRAMFILES%" alone is refused while
      // "%PROGRAMFILES%/app" can pass.
      if (why.empty() && p == LexicalAbsolute(folder)) why = p + " is a folder of the system";
      if (!why.empty()) {
        LogMessage("Refused destination %s: %s", e.name.c_str(), why.c_str());
        MessageText("Refused destination " + e.name + ": " + why, 1042, MB_ICONERROR);
        return false;
      }
    }
    // Names are stored in upper case and looked up the same way, so "%app%" in an element finds
    // the entry "APP".
    entryFolders[Upper(e.name)] = p;
    if (e.configured) e.list->SetString(p.c_str());
    for (int j = 1; j <= files->Count(); ++j) {
      Section* element = files->SectionAt(j);
      if (element->IsNull()) continue;
      flow::SubstituteIn(element, cfg::element::kDestinationDir, e.name, p);
      flow::SubstituteIn(element, cfg::element::kZEPRoot, e.name, p);
      ValueList* removeOld = element->ValueListByName(cfg::element::kRemoveOld);
      // The list holds several paths, and each is rewritten on its own. The loop does not run at
      // all when the element has no such list.
      for (int k = 1; !removeOld->IsNull() && k <= removeOld->Count(); ++k) {
        auto* v = removeOld->ValueAt(k);
        if (!v || !v->GetString()) continue;
        std::string after = flow::SubstituteMacro(v->GetString(), e.name, p);
        v->SetNarrowString(after.c_str());
      }
    }
    if (e.configured) {
      if (p.empty() || p == "/" || IsProtectedFolder(p)) {
        LogMessage("Cannot create the destination %s", p.c_str());
        MessageText(TextTable::Instance().Format(1017, {p.empty() ? e.path : p}), 1042, MB_ICONERROR);
        return false;
      }
      // Only collected here. The directories are made after every entry and every element has
      // passed its checks.
      toCreate.push_back(p);
    }
    launchSubstitute(e.name, p);
    for (int j = 1; j <= links->Count(); ++j) {
      Section* link = links->SectionAt(j);
      for (const char* key : {cfg::kLink, cfg::kParameters, cfg::kIconFile, cfg::kWorkPath})
        flow::SubstituteIn(link, key, e.name, p);
    }
  }

  // Every element's destination is checked before anything is created or copied.
  elementFolders_.clear();
  for (int j = 1; j <= files->Count(); ++j) {
    Section* element = files->SectionAt(j);
    if (element->IsNull() || !element->GetName()) continue;
    const char* className = nullptr;
    element->GetClassInfo(nullptr, &className, nullptr);
    std::string name = element->GetName();
    auto entry = entryFolders.find(Upper(elementEntry[name]));
    // Stored before the filter on class and name below, so WhyNotWritable knows the folder also
    // for elements that this early check passes over.
    if (entry != entryFolders.end()) elementFolders_[name] = entry->second;
    if (!className || !UsesFiles(className) || !element_io::IsPlainName(name)) continue;
    std::string directory = LocalAbsolute(element_io::LocalPath(Str(element, cfg::element::kDestinationDir)));
    if (directory.empty()) continue;  // the element refuses itself as no valid local path
    // Uses the same method that applies during the copy, with the full file path: "/opt/app/bin"
    // and "a.txt" are tested as "/opt/app/bin/a.txt".
    std::string why = WhyNotWritable(name, element_io::JoinPath(directory, name));
    if (!why.empty()) {
      LogMessage("Refused element %s: %s", name.c_str(), why.c_str());
      MessageText("Refused element " + name + ": " + why, 1042, MB_ICONERROR);
      return false;
    }
  }
  for (const std::string& p : toCreate) {
    if (!CreateDirectorySequentially(p)) {
      LogMessage("Cannot create the destination %s", p.c_str());
      MessageText(TextTable::Instance().Format(1017, {p}), 1042, MB_ICONERROR);
      return false;
    }
  }

  if (!HasValue(main, cfg::kBasicAppLocation)) {
    Message(1035, 1042, MB_ICONERROR);
    return false;
  }
  // Up to here the setting holds the name of a destination entry, such as "APP", and the path is
  // looked up under that name.
  ValueList* base = destination->ValueListByName(Str(main, cfg::kBasicAppLocation).c_str());
  if (base->IsNull() || !base->GetString() || !*base->GetString()) {
    Message(1038, 1042, MB_ICONERROR);
    basePath_.clear();
    return false;
  }
  basePath_ = base->GetString();
  // From now on the setting holds the path itself, which the post-setup file passes on to
  // PostponedInstall. A second call on the same tree would look for an entry named like the path,
  // so PrepareInstall may run only once per loaded configuration.
  main->SetString(cfg::kBasicAppLocation, basePath_.c_str());
  return true;
}

// Install

bool PackageInstaller::SaveUninstallInfo() {
  if (!uninstallInfo_) return true;
  if (flow::SaveSection(uninstallInfo_.get())) return true;
  LogMessage("Error saving uinstall info");
  Message(1007, 1042, MB_ICONERROR);
  return false;
}

// Writes what the uninstaller needs to know about the package. It is called early and again at the
// end of a run; the values are simply set anew, and the texts are added only if they are not
// there.
void PackageInstaller::WriteUninstallerSection(Section* main) {
  Section* uninstaller = uninstallInfo_->GetOrCreateSection(cfg::kUninstaller, nullptr);
  uninstaller->SetString(cfg::kRegSubkeyName,
                         Str(configuration_->SectionByName(cfg::kUninstall), cfg::kRegSubkeyName).c_str());
  std::string logPath = LogPath();
  if (!logPath.empty()) {
    std::size_t at = logPath.find(cfg::kInstallLogSuffix);
    // The uninstall log gets the stem of the install log with the other suffix. Should the suffix
    // not be found, find gives npos, substr keeps the whole path and the new suffix is appended to
    // it.
    uninstaller->SetString(cfg::kLogFilepath, (logPath.substr(0, at) + cfg::kUninstallLogSuffix).c_str());
  }
  uninstaller->SetString(cfg::kSelfSignature, Str(main, cfg::kSelfSignature).c_str());
  Section* texts = main->SectionByName(cfg::kTexts);
  if (!texts->IsNull() && uninstaller->SectionByName(cfg::kTexts)->IsNull()) uninstaller->Add(texts->Clone());
}

// Ends a run that was broken off. It needs files whose classes are resolved, because each element
// writes its own entry. The uninstaller is registered only if the record could be saved, since its
// command refers to that file.
int PackageInstaller::Stopped() {
  // What was done so far stays recorded, so the uninstaller removes it.
  if (uninstallInfo_) {
    Section* main = configuration_->SectionByName(cfg::kMain);
    WriteUninstallerSection(main);
    for (int i = 1; i <= configuration_->SectionByName(cfg::kFiles)->Count(); ++i)
      WriteElementUninstallInfo(configuration_->SectionByName(cfg::kFiles)->SectionAt(i));
    KeepEarlierRecords();
    if (SaveUninstallInfo()) {
      Section* uninstall = configuration_->SectionByName(cfg::kUninstall);
      RegisterUninstaller(Str(uninstall, cfg::kRegSubkeyName), Str(uninstall, cfg::kDisplayName));
    }
  }
  LogMessage("Installation stopped");
  return 1;
}

// Returns 0 when the installation is complete, 1 when it failed or was stopped, 2 when the rest is
// registered for after a restart, and 3 when the user chose not to install at the start.
int PackageInstaller::Install() {
  FlowUi* ui = context_->ui;
  std::string why;
  if (!flow::IsTrustedFile(configuration_->GetName(), &why)) {
    LogMessage("Refused configuration: %s", why.c_str());
    MessageText(why, 1042, MB_ICONERROR);
    return 1;
  }
  if (!configuration_->Load()) {
    Message(1003, 1042, MB_ICONERROR);
    return 1;
  }
  Section* main = configuration_->SectionByName(cfg::kMain);
  TextTable& table = TextTable::Instance();
  Section* texts = main->SectionByName(cfg::kTexts);
  // Loaded before the first question, so the package's own texts already apply to it.
  if (!texts->IsNull()) table.LoadOverrides(texts);
  if (Int(main, cfg::kRunOnce) != 0) context_->flags |= kFlagRunOnce;

  if (!Str(main, cfg::kAlternativeStartup).empty()) {
    int choice = ui->StartupChoice();
    if (choice == 1) RunAlternativeStartup();
    // Only -1 means install. After running the alternative program (1) or choosing exit (0) the
    // installer is done.
    if (choice != -1) return 3;
  }
  if (table.HasText(101)) ui->SetCaption(flow::Text(101));
  if (table.HasText(11000)) ui->SetItemText(kLabelItem, flow::Text(11000));

  bool runOnce = (context_->flags & kFlagRunOnce) != 0;
  if (!runOnce && Int(main, cfg::kSuppressInitialQuestion) == 0) {
    if (Message(1010, 1039, MB_ICONQUESTION | MB_YESNO) != IDYES) return 3;
  }

  if (HasValue(main, cfg::kSelfSignature)) {
    RegistryKey signatures(false, HKEY_LOCAL_MACHINE, cfg::registry::kSelfSignatures);
    std::string installed;
    if (signatures.IsOpen() && signatures.GetString(Str(main, cfg::kSelfSignature).c_str(), &installed)) {
      // Positive when the package is newer: version 5 over an installed "3" gives 2 and asks with
      // text 1036, equal versions use 1028, and an older package uses 1037.
      int d = Int(main, cfg::kPackageVersion) - ReadInt(installed);
      // An automatic run of a package that is already installed in this or a newer version copies
      // nothing. PrepareInstall is still needed, because LaunchURL uses the paths it resolves.
      if (runOnce && d <= 0) {
        if (!PrepareInstall(true)) return 1;
        LaunchURL();
        return 0;
      }
      if (d < 0 && Int(main, cfg::kFailIfNewerPresent) != 0) {
        Message(1056, 1041, MB_ICONWARNING);
        return 1;
      }
      if (Message(d < 0 ? 1037 : d > 0 ? 1036 : 1028, 1041, MB_ICONWARNING | MB_YESNO) != IDYES) return 1;
      overwriteMode_ = 1;
    }
  }
  if (Int(main, cfg::kSilentReplace) != 0) answerForAll_ = kAnswerYesToAll;
  if (Int(main, cfg::kFixZoneInfo) != 0) fixZoneInfo_ = 1;

  Section* readmes = main->SectionByName(cfg::kReadmeDialogs);
  for (int i = 1; i <= readmes->Count(); ++i) {
    Section* entry = readmes->SectionAt(i);
    // Entries with 0 are shown here, before copying; AfterInstall shows those with 1.
    if (entry->IsNull() || Int(entry, cfg::kWhen) != 0) continue;
    if (ui->Readme(entry) == 0) {
      Message(1033, 1044, MB_ICONERROR);
      return 1;
    }
  }

  ui->SetItemText(kOperationItem, flow::Text(1045));
  if (!PrepareInstall(overwriteMode_ != 0)) return 1;
  ui->StepProgress(kOverallProgress);

  // Possible only now, because the question needs basePath_, which PrepareInstall has just set.
  if (IsRestartPending(Str(main, cfg::kSelfSignature), basePath_)) {
    Message(1030, 1041, MB_ICONERROR);
    return 1;
  }

  if (HasValue(main, cfg::kLogFilenamePrefix)) {
    // The log lies in the base directory, so it cannot be opened sooner. The file of an earlier
    // run under the same name is deleted first.
    std::string log = Join(basePath_, Str(main, cfg::kLogFilenamePrefix) + cfg::kInstallLogSuffix);
    ::unlink(log.c_str());
    SetLogPath(log);
  }

  // The uninstall command and the command after a restart both start this copy, so it must exist
  // in the base directory even when the package itself is gone.
  installerCopy_ = Join(basePath_, flow::FileNameOf(context_->programPath));
  // When the installer already runs from the base directory there is nothing to copy, and copying
  // would replace the file with itself.
  if (installerCopy_ != context_->programPath) {
    if (element_io::FileExists(installerCopy_) &&
        element_io::CompareVersions(installerCopy_, context_->programPath) == 1) {
      LogMessage("Skipping copy of installer because of newer version found");
    } else {
      element_io::ClearReadOnly(installerCopy_);
      // The copy runs with the platform library beside it, as the package's installer does.
      const std::string runtime = platform::shell::PlatformLibraryPath();
      const std::string runtimeCopy = Join(basePath_, flow::FileNameOf(runtime));
      // Three ways to fail: the installer cannot be copied, the library's path is unknown, or the
      // library cannot be copied. The library is left alone if it already lies in the target
      // place.
      if (element_io::CopyFileReplacing(context_->programPath, installerCopy_) != 0 ||
          runtime.empty() ||
          (runtimeCopy != runtime && element_io::CopyFileReplacing(runtime, runtimeCopy) != 0)) {
        LogMessage("Error copying installer");
        Message(1009, 1042, MB_ICONERROR);
        return 1;
      }
      if (fixZoneInfo_) element_io::SetZoneIdentifier(installerCopy_, 0);
      LogMessage("Installer copied");
    }
  }

  Section* uninstall = configuration_->SectionByName(cfg::kUninstall);
  std::string infoName = Str(uninstall, cfg::kInfoFilename);
  // The name is joined to basePath_, and both the uninstaller and PostponedInstall open the file
  // there. A name with path parts could lead elsewhere.
  if (!element_io::IsPlainName(infoName)) {
    LogMessage("Refused uninstall information name %s", infoName.c_str());
    Message(1022, 1042, MB_ICONERROR);
    return 1;
  }
  uninstallInfo_ = std::make_unique<Section>(Join(basePath_, infoName).c_str(), 0);
  // What an earlier run recorded stays recorded (it may have been killed before it finished).
  struct stat earlier;
  // lstat looks at the entry itself, so a symbolic link does not pass as a regular file. If any
  // condition or the loading fails, earlierInfo_ stays null and KeepEarlierRecords does nothing.
  if (::lstat(uninstallInfo_->GetName(), &earlier) == 0 && S_ISREG(earlier.st_mode) &&
      flow::IsTrustedFile(uninstallInfo_->GetName(), &why)) {
    earlierInfo_ = std::make_unique<Section>(uninstallInfo_->GetName(), 0);
    if (!earlierInfo_->Load()) earlierInfo_.reset();
  }
  // Complete from the start: saved before each new file is copied, it serves an uninstall even
  // when this run is killed.
  WriteUninstallerSection(main);
  Section* directories = uninstallInfo_->GetOrCreateSection(cfg::kDirectories, nullptr);
  Section* paths = configuration_->SectionByName(cfg::kPaths);
  Section* destination = paths->SectionByName(cfg::kDestination);
  Section* leave = paths->SectionByName(cfg::kLeaveOnUninstall);
  for (int i = 1; i <= destination->Count(); ++i) {
    ValueList* value = destination->ValueListAt(i);
    if (value->IsNull() || !value->GetName() || !value->GetString()) continue;
    // Entries listed to be left on uninstall are kept out of the record.
    if (Int(leave, value->GetName()) != 0) continue;
    directories->SetInt(value->GetString(), 1);
  }
  // Exists from the start but is written to disk only if postponed_ gets set by the end of the
  // copying. Saved then, it is the configuration that PostponedInstall loads.
  postponedSetup_ = std::make_unique<Section>(Join(basePath_, cfg::kPostSetupFile).c_str(), 0);
  postponedSetup_->GetOrCreateSection(cfg::kFiles, nullptr);

  Section* files = configuration_->SectionByName(cfg::kFiles);
  // The factory supplies the objects that IInstallElement::Of returns below, so this has to come
  // before the loops over the elements.
  if (files->IsNull() || !ResolveWith(files)) {
    LogMessage("Error on ResolveClasses");
    Message(1018, 1042, MB_ICONERROR);
    return 1;
  }

  ui->SetItemText(kOperationItem, flow::Text(1046));
  // Integer division: 8 elements give steps of 10, and 90 or more give 0, so the bar then stands
  // still until it is set to 100 at the end. The added 1 also prevents a division by zero for an
  // empty list.
  ui->SetProgressStep(kOverallProgress, 90 / (SectionCount(files) + 1));
  bool failed = false;
  for (int i = 1; i <= files->Count(); ++i) {
    // A stop takes effect between elements, not in the middle of one. The test after the loop
    // catches a request made during the last element.
    if (ui->StopRequested()) return Stopped();
    Section* element = files->SectionAt(i);
    IInstallElement* e = IInstallElement::Of(element);
    if (!e) {
      // A child that is no section, or has no name, is passed over silently. A named element
      // without an install object is reported but does not make the run fail.
      if (!element->IsNull() && element->GetName()) {
        const char* className = nullptr;
        element->GetClassInfo(nullptr, &className, nullptr);
        std::string text = std::string("Skipped element ") + element->GetName() + ": " +
                           (className ? std::string("the class ") + className + " installs nothing"
                                      : std::string("it names no class"));
        LogMessage("%s", text.c_str());
        MessageText(text, 1041, MB_ICONWARNING);
      }
      continue;
    }
    // The element calls back into this object while it installs, so it must be set before Install.
    e->SetInstaller(this);
    LogMessage("Installing %s", element->GetName());
    e->Install();
    // One failed copy does not end the loop; the others are still installed and the run reports
    // failure at the end.
    if (e->Element()->LastCopyResult() == kCopyFailed) failed = true;
    ui->StepProgress(kOverallProgress);
  }
  if (ui->StopRequested()) return Stopped();

  int result = 0;
  if (postponed_) {
    // Stored at the top of the tree, where PostponedInstall reads it back.
    if (overwriteMode_ == 1) postponedSetup_->SetInt(cfg::kOverWriteMode, 1);
    // The sections are cloned because configuration_ keeps its own and is still used below. Their
    // paths are already resolved, so PostponedInstall does not have to call PrepareInstall.
    for (const char* name : {cfg::kMain, cfg::kUninstall, cfg::kPaths}) {
      Section* s = configuration_->SectionByName(name);
      if (!s->IsNull()) postponedSetup_->Add(s->Clone());
    }
    if (!flow::SaveSection(postponedSetup_.get())) {
      LogMessage("Error saving %s", postponedSetup_->GetName());
      MessageText(std::string("Error saving ") + postponedSetup_->GetName() + ".", 1042, MB_ICONERROR);
      return Stopped();
    }
    if (fixZoneInfo_) element_io::SetZoneIdentifier(postponedSetup_->GetName(), 0);
    RegistryKey current(true, HKEY_CURRENT_USER, kCurrentVersionKey);
    // OpenSubkey hands over an object that is deleted after use, also when the key could not be
    // opened.
    RegistryKey* runOnceKey = current.IsOpen() ? current.OpenSubkey(true, "RunOnce") : nullptr;
    if (runOnceKey && runOnceKey->IsOpen()) {
      LogMessage("Registering for postponed install");
      std::string command = flow::Quote(installerCopy_) + cfg::registry::kPostponedSwitch +
                            flow::Quote(cfg::kPostSetupFile);
      // The value is named after the package's signature, so a second run of the same package
      // replaces its entry and does not add another.
      runOnceKey->SetString(Str(main, cfg::kSelfSignature).c_str(), command.c_str());
      result = 2;
      WriteRunOnceEntry();
    } else {
      LogMessage("Error registering for postponed install");
    }
    delete runOnceKey;
  }

  ui->SetItemText(kOperationItem, flow::Text(1047));
  // A second pass, so that registering starts only when all files are in place and an element can
  // rely on those of another.
  for (int i = 1; i <= files->Count(); ++i) {
    Section* element = files->SectionAt(i);
    IInstallElement* e = IInstallElement::Of(element);
    if (!e) continue;
    if (e->Register() == 1) {
      MessageText(flow::Text(1023) + element->GetName(), 1042, MB_ICONERROR);
      failed = true;
    }
    // Follows Register, so that the element's entry can reflect its registration too. It also
    // replaces the entry made before the copy.
    WriteElementUninstallInfo(element);
  }
  KeepEarlierRecords();
  // What was placed stays recorded for the uninstaller; the run itself failed.
  if (failed) {
    LogMessage("Some elements failed to install");
    // Overrides 2 as well: a run with a failed element reports failure even if the rest is
    // registered for after a restart.
    result = 1;
  }

  ui->SetItemText(kOperationItem, flow::Text(1048));
  WriteUninstallerSection(main);
  ui->SetProgressPosition(kOverallProgress, 100);

  if (result == 0) {
    if (Int(main, cfg::kSuppressFarewellMessage) != 0)
      ui->SetItemText(kOperationItem, flow::Text(1040));
    else
      Message(1002, 1040, MB_ICONINFORMATION);
  }
  // Must come before the save, because it adds the shortcuts to uninstallInfo_. It also calls
  // AfterInstall when nothing was postponed.
  CreateLinks();
  if (!SaveUninstallInfo()) return 1;
  RegisterUninstaller(Str(uninstall, cfg::kRegSubkeyName), Str(uninstall, cfg::kDisplayName));
  if (fixZoneInfo_) element_io::SetZoneIdentifier(uninstallInfo_->GetName(), 0);
  return result;
}

// Enters the uninstall command in the registry and, where possible, in the programs menu. The flag
// is set only after the registry entry is written, so a failed attempt can be repeated.
void PackageInstaller::RegisterUninstaller(const std::string& subkeyName, const std::string& displayName) {
  if (uninstallerRegistered_) return;
  RegistryKey uninstall(true, HKEY_LOCAL_MACHINE, cfg::registry::kUninstallKey);
  // An empty subkey name is rejected, as it would address the uninstall key shared by all programs
  // and not one of this package.
  RegistryKey* key = uninstall.IsOpen() && !subkeyName.empty() ? uninstall.OpenSubkey(true, subkeyName.c_str()) : nullptr;
  if (!key || !key->IsOpen()) {
    LogMessage("Error registering uninstaller");
    delete key;
    return;
  }
  LogMessage("Registering uninstaller");
  std::string infoName = Str(configuration_->SectionByName(cfg::kUninstall), cfg::kInfoFilename);
  // Quoted parts keep paths with blanks together as one argument. The information file goes in by
  // its bare name, relative to the base directory.
  std::string command = flow::Quote(installerCopy_) + cfg::registry::kUninstallSwitch + flow::Quote(infoName);
  key->SetString(cfg::registry::kDisplayName, displayName.c_str());
  key->SetString(cfg::registry::kUninstallString, command.c_str());
  key->SetString(cfg::registry::kBasicAppLocation, basePath_.c_str());
  delete key;
  uninstallerRegistered_ = true;
  // The uninstaller's entry for a desktop user.
  std::string programs = FolderPath(Folder::kPrograms);
  // The menu entry is an extra: if the folder is missing, cannot be made, or the name does not
  // suit a file, the registry entry stands alone. The file name must match the one
  // UninstallerEntryPath builds.
  if (!programs.empty() && element_io::IsPlainName(subkeyName) && CreateDirectorySequentially(programs)) {
    std::string link = Join(programs, "tessary-uninstall-" + subkeyName + ".desktop");
    std::string args = std::string("/u ") + flow::Quote(infoName);
    const std::string title = "Uninstall " + displayName;
    if (SUCCEEDED(CreateShellLink(installerCopy_.c_str(), link.c_str(), basePath_.c_str(), args.c_str(),
                                  title.c_str(), 0, "", 0, title.c_str())))
      LogMessage("Uninstaller entry %s", link.c_str());
  }
}

// Rebuilds the path used by RegisterUninstaller from the same subkey name, so the two must change
// together. An empty result means that there is no programs folder.
std::string UninstallerEntryPath(const std::string& subkeyName) {
  std::string programs = FolderPath(Folder::kPrograms);
  return programs.empty() ? std::string() : Join(programs, "tessary-uninstall-" + subkeyName + ".desktop");
}

// Adds a start-up entry for a desktop session beside the registry value written by Install.
// Without a start-up folder it does nothing, and a failure is not reported.
void PackageInstaller::WriteRunOnceEntry() {
  std::string startup = FolderPath(Folder::kStartup);
  if (startup.empty() || !CreateDirectorySequentially(startup)) return;
  std::string link = Join(startup, "tessary-runonce.desktop");
  CreateShellLink(installerCopy_.c_str(), link.c_str(), basePath_.c_str(), "--run-once",
                  "Finish the installation", 0, "", 0);
}

// Links and after-install actions

void PackageInstaller::CreateLinks() {
  Section* record = uninstallInfo_->GetOrCreateSection(cfg::kLinks, nullptr);
  std::vector<std::pair<std::string, std::string>> folders;
  for (const auto& f : kLinkFolders) {
    // Resolved once before the loop, without trailing separators, as the same folders serve every
    // link.
    std::string path = FolderPath(f.folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    folders.emplace_back(f.macro, path);
  }
  Section* links = configuration_->SectionByName(cfg::kLinks);
  for (int i = 1; i <= links->Count(); ++i) {
    Section* link = links->SectionAt(i);
    if (link->IsNull()) continue;
    std::string iconFile = Str(link, cfg::kIconFile);
    int iconIndex = Int(link, cfg::kIconIndex);
    std::string name = Str(link, cfg::kLinkName);
    ValueList* locations = link->ValueListByName(cfg::kLinkLocation);
    for (int k = 1; !locations->IsNull() && k <= locations->Count(); ++k) {
      auto* item = locations->ValueAt(k);
      if (!item || !item->GetString()) continue;
      std::string folder = item->GetString();
      // Decided on the unexpanded text: if replacing DESKTOP changes "%DESKTOP%/Tools", the link
      // belongs to the desktop. After the next line the macro is gone and this could no longer be
      // told.
      int kind = flow::SubstituteMacro(folder, "DESKTOP", "") != folder ? cfg::kLinkOnDesktop : cfg::kLinkElsewhere;
      for (const auto& [macro, path] : folders) folder = flow::SubstituteMacro(folder, macro, path);
      folder = LocalAbsolute(element_io::LocalPath(folder));
      std::string shortcut = Join(folder, name);
      // A shortcut goes below a folder of the map, with no link on its way.
      if (std::string why = WhyNotInMap(shortcut, false);
          !folder.empty() && element_io::IsPlainName(name) && !why.empty()) {
        // An empty folder or an unsuitable name does not come here; the next test handles both.
        LogMessage("Refused link %s: %s", link->GetName() ? link->GetName() : "", why.c_str());
        MessageText(std::string("Refused link ") + (link->GetName() ? link->GetName() : "") + ": " + why,
                    1042, MB_ICONERROR);
        continue;
      }
      if (folder.empty() || !element_io::IsPlainName(name) || !CreateDirectorySequentially(folder)) {
        LogMessage("Error on CreateDirectorySequentially for %s", folder.c_str());
        continue;
      }
      HRESULT hr;
      if (Int(link, cfg::kInternetLink) == 1) {
        hr = CreateInternetShortcut(Str(link, cfg::kLink).c_str(), shortcut.c_str(),
                                    Str(link, cfg::kDescription).c_str(), nullptr, iconFile.c_str(), iconIndex);
      } else {
        // Paths of the configuration may use '\' as separator; the link records the local path.
        std::string work = element_io::LocalPath(
            HasValue(link, cfg::kWorkPath) ? Str(link, cfg::kWorkPath) : basePath_);
        const std::string target = element_io::LocalPath(Str(link, cfg::kLink));
        hr = CreateShellLink(target.c_str(), shortcut.c_str(), work.c_str(),
                             Str(link, cfg::kParameters).c_str(), Str(link, cfg::kDescription).c_str(), 0,
                             iconFile.c_str(), iconIndex);
      }
      // The shortcut's path is the name of the value and its kind the number. Only links that
      // really exist are recorded.
      if (SUCCEEDED(hr))
        record->SetInt(shortcut.c_str(), kind);
      else
        LogMessage("Error creating link %s for %s", Str(link, cfg::kLink).c_str(), shortcut.c_str());
    }
  }
  // With work still pending, PostponedInstall makes this call after the restart.
  if (!postponed_) AfterInstall();
}

// The steps that belong after a completed installation: record the version and paths, show the
// closing readmes, start the external setup and open the launch address. A package without a
// signature skips the recording, and so will not be recognised as installed next time.
void PackageInstaller::AfterInstall() {
  Section* main = configuration_->SectionByName(cfg::kMain);
  std::string signature = Str(main, cfg::kSelfSignature);
  RegistryKey signatures(true, HKEY_LOCAL_MACHINE, cfg::registry::kSelfSignatures);
  if (signatures.IsOpen() && !signature.empty()) {
    // Written in decimal, which Install reads back with ReadInt to compare versions.
    signatures.SetString(signature.c_str(), std::to_string(Int(main, cfg::kPackageVersion)).c_str());
    Section* paths = configuration_->SectionByName(cfg::kPaths);
    datatree::RegistryArchive archive;
    std::string key = std::string(cfg::registry::kSelfSignatures) + "\\" + signature;
    if (!paths->IsNull() && archive.Open(HKEY_LOCAL_MACHINE, key.c_str(), 1)) {
      // Writes the lists directly below the signature's key, without a level for the paths section
      // itself. LoadSavedPaths relies on this when it looks for the destinations at the top of
      // what it reads.
      paths->WriteChildren(&archive);
      archive.Close();
    }
  }
  Section* readmes = main->SectionByName(cfg::kReadmeDialogs);
  for (int i = 1; i <= readmes->Count(); ++i) {
    Section* entry = readmes->SectionAt(i);
    if (!entry->IsNull() && Int(entry, cfg::kWhen) == 1) context_->ui->Readme(entry);
  }
  std::string external = Str(main, cfg::kExternalSetup);
  if (!external.empty()) {
    // A failed start is reported, but the installation still counts as done and LaunchURL follows.
    if (flow::StartProgram(external, Str(main, cfg::kExternalSetupParameters), flow::DirectoryOf(external))) {
      LogMessage("Executed external setup: %s", external.c_str());
    } else {
      LogMessage("Error on ShellExecute for %s; return value = %x", external.c_str(), 2u);
      MessageText(TextTable::Instance().Format(1029, {external}), 1042, MB_ICONWARNING);
    }
  }
  LaunchURL();
}

void PackageInstaller::LaunchURL() {
  Section* main = configuration_->SectionByName(cfg::kMain);
  if (!HasValue(main, cfg::kLaunchURL)) return;
  std::string file = Str(main, cfg::kLaunchURL);
  // A name with neither a leading '/' nor "://" is a file of the package: "readme.html" becomes
  // basePath_ plus "/readme.html", while an address with a scheme passes unchanged.
  if (!file.empty() && file[0] != '/' && file.find("://") == std::string::npos) file = Join(basePath_, file);
  std::string directory = HasValue(main, cfg::kLaunchURLWorkPath) ? Str(main, cfg::kLaunchURLWorkPath) : basePath_;
  std::string parameters = Str(main, cfg::kLaunchURLParameters);
  bool started = flow::StartProgram(file, parameters, directory);
  if (HasValue(main, cfg::kLaunchURLParameters))
    LogMessage("Executed: %s %s", Str(main, cfg::kLaunchURL).c_str(), parameters.c_str());
  else
    LogMessage("Executed: %s", Str(main, cfg::kLaunchURL).c_str());
  if (!started) {
    LogMessage("Error on ShellExecute for %s; return value = %x", file.c_str(), 2u);
    Message(1014, 1042, MB_ICONWARNING);
  }
}

// Runs before PrepareInstall, so macros are not yet replaced here and a relative path is taken
// from the installer's directory.
void PackageInstaller::RunAlternativeStartup() {
  Section* main = configuration_->SectionByName(cfg::kMain);
  std::string file = Str(main, cfg::kAlternativeStartup);
  if (file.empty()) return;
  std::string path = LocalAbsolute(element_io::LocalPath(file)[0] == '/' ? element_io::LocalPath(file)
                                   : Join(flow::DirectoryOf(context_->programPath), element_io::LocalPath(file)));
  if (!flow::StartProgram(path, Str(main, cfg::kAlternativeStartupParameters), flow::DirectoryOf(path)))
    Message(1014, 1042, MB_ICONWARNING);
}

// Postponed

int PackageInstaller::PostponedInstall() {
  if (!configuration_->Load()) {
    Message(1003, 1042, MB_ICONERROR);
    return 1;
  }
  overwriteMode_ = configuration_->ValueListByName(cfg::kOverWriteMode)->GetInt();
  Section* main = configuration_->SectionByName(cfg::kMain);
  if (Int(main, cfg::kFixZoneInfo) != 0) fixZoneInfo_ = 1;
  // PrepareInstall has already replaced the entry's name by the path, so no lookup in the
  // destinations is needed.
  basePath_ = LocalAbsolute(Str(main, cfg::kBasicAppLocation));
  if (HasValue(main, cfg::kLogFilenamePrefix))
    SetLogPath(Join(basePath_, Str(main, cfg::kLogFilenamePrefix) + cfg::kInstallLogSuffix));
  installerCopy_ = Join(basePath_, flow::FileNameOf(context_->programPath));
  std::string infoName = Str(configuration_->SectionByName(cfg::kUninstall), cfg::kInfoFilename);
  uninstallInfo_ = std::make_unique<Section>(Join(basePath_, infoName).c_str(), 0);
  std::string why;
  // Both parts of the file name are tested before the file itself is loaded. The record must exist
  // by now, as Install saved it; without it the new entries would replace all that was noted
  // before.
  if (basePath_.empty() || !element_io::IsPlainName(infoName) ||
      !flow::IsTrustedFile(uninstallInfo_->GetName(), &why) || !uninstallInfo_->Load()) {
    LogMessage("Error loading install info for postponed install");
    Message(1020, 1042, MB_ICONERROR);
    return 1;
  }
  Section* files = configuration_->GetOrCreateSection(cfg::kFiles, nullptr);
  if (!ResolveWith(files)) return 1;
  FlowUi* ui = context_->ui;
  ui->SetItemText(kOperationItem, flow::Text(1049));
  ui->SetProgressStep(kOverallProgress, 90 / (SectionCount(files) + 1));
  for (int i = 1; i <= files->Count(); ++i) {
    Section* element = files->SectionAt(i);
    IInstallElement* e = IInstallElement::Of(element);
    if (!e) continue;
    e->SetInstaller(this);
    // The saved state has to be back before Register, which works on it; the element needs its
    // installer before either.
    e->LoadPostponedState();
    LogMessage("Postponed registering %s", element->GetName());
    e->Register();
    e->WriteUninstallInfo();
  }
  ui->SetItemText(kOperationItem, flow::Text(1048));
  AfterInstall();
  // On failure the post-setup file stays on disk, because it is deleted only as the last step.
  if (!flow::SaveSection(uninstallInfo_.get())) {
    Message(1007, 1042, MB_ICONERROR);
    return 1;
  }
  if (fixZoneInfo_) element_io::SetZoneIdentifier(uninstallInfo_->GetName(), 0);
  ::unlink(configuration_->GetName());
  return 0;
}

}  // namespace installer
