/*
 * Installs or removes one file described by a data tree section, and forwards the install and
 * uninstall interfaces to the element behind them. On install, AttachSection derives the paths,
 * then Install compares, asks and copies, leaving its outcome in compareResult_, installedPath_,
 * copyResult_ and copiedThisRun_. Register and WriteUninstallInfo act on those fields, so they
 * have to run after it, in that order. A copy that must wait for a restart is stored by
 * SavePostponedState, and LoadPostponedState refills the same fields in the later run. Uninstall
 * settles the SharedDLLs counter first, then unregisters the COM server, and deletes the file
 * last.
 */
#include "installer/install_target.h"

#include <cstdio>
#include <new>

#include "datatree/section.h"
#include "installer/config_keys.h"
#include "installer/element_io.h"
#include "installer/install_path.h"

namespace installer {

namespace keys = config::element;
namespace io = element_io;
using datatree::InterfaceRef;
using datatree::Section;

namespace {

constexpr const char* kSharedDllsError =
    "Error accessing registry key HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// A null section reads as 0, so IntKey may be called before AttachSection. A stored 0 and an
// absent key look the same here; SectionHas tells them apart.
int SectionInt(Section* section, const char* key) {
  return section ? section->ValueListByName(key)->GetInt() : 0;
}

std::string SectionString(Section* section, const char* key) {
  if (!section) return {};
  const char* text = section->ValueListByName(key)->GetString();
  return text ? text : "";
}

// A key counts as present whether it holds a value or names a subsection.
bool SectionHas(Section* section, const char* key) {
  if (!section) return false;
  return !section->ValueListByName(key)->IsNull() || !section->SectionByName(key)->IsNull();
}

}  // namespace

// The element name plays no part here: the folder that holds the path is looked up first, and the
// path is then checked against that folder. An empty result means the path may be written; any
// other text is the reason for the refusal.
std::string InstallDriver::WhyNotWritable(const std::string&, const std::string& path) {
  std::string folder = MapFolderHolding(path);
  if (folder.empty()) return path + " lies outside the installation's folders";
  return installer::WhyNotWritable(folder, path);
}

// Interfaces

InterfaceRef* IInstallElement::GetInterface(int id) {
  // Only this call copes with a null element; the forwarding calls below need a real one.
  return element_ ? element_->GetInterface(id) : nullptr;
}
void IInstallElement::SetInstaller(InstallDriver* installer) { element_->SetInstaller(installer); }
void IInstallElement::Install() { element_->Install(); }
int IInstallElement::Register() { return element_->Register(); }
void IInstallElement::WriteUninstallInfo() { element_->WriteUninstallInfo(); }
void IInstallElement::LoadPostponedState() { element_->LoadPostponedState(); }
int IInstallElement::CompareWithInstalled() { return element_->CompareWithInstalled(); }
int IInstallElement::CopyFile() { return element_->CopyFile(); }
void IInstallElement::SavePostponedState() { element_->SavePostponedState(); }

// Null covers both a section with nothing bound to it and a bound object that does not offer this
// interface, so callers have to test the result. The cast relies on InstallTarget::GetInterface
// answering this id with its IInstallElement member.
IInstallElement* IInstallElement::Of(Section* section) {
  if (!section || !section->BoundObject()) return nullptr;
  return static_cast<IInstallElement*>(
      section->BoundObject()->GetInterface(datatree::kIdInstallElement));
}

InterfaceRef* IUninstallElement::GetInterface(int id) {
  return element_ ? element_->GetInterface(id) : nullptr;
}
void IUninstallElement::SetUninstaller(UninstallDriver* uninstaller) {
  element_->SetUninstaller(uninstaller);
}
int IUninstallElement::Uninstall() { return element_->Uninstall(); }
bool IUninstallElement::UnregisterCom() { return element_->UnregisterCom(); }
int IUninstallElement::CheckIfInUse() { return element_->CheckIfInUse(); }
bool IUninstallElement::RemoveFile() { return element_->RemoveFile(); }

// Works like IInstallElement::Of, with UninstallTarget::GetInterface supplying the pointer.
IUninstallElement* IUninstallElement::Of(Section* section) {
  if (!section || !section->BoundObject()) return nullptr;
  return static_cast<IUninstallElement*>(
      section->BoundObject()->GetInterface(datatree::kIdUninstallElement));
}

// InstallTarget

InstallTarget::InstallTarget() = default;

// The element owns section_, the clone made in AttachSection, and not the section it was attached
// to.
InstallTarget::~InstallTarget() { delete section_; }

// The interface is a member of the element and its AddRef and Release count nothing, so the
// pointer is good only as long as the element lives.
InterfaceRef* InstallTarget::GetInterface(int id) {
  if (id == datatree::kIdInstallElement) return &interface_;
  return InstallElement::GetInterface(id);
}

int InstallTarget::SyncWithSection(Section*) { return 1; }

// Works on a clone, so values set later on section_, such as CommonShared in WriteUninstallInfo,
// go into the element's own section. The previous clone is deleted first, so the argument must not
// be that clone. Returns 0 only for a null section; bad paths still return 1 and show up in
// pathsValid_.
int InstallTarget::AttachSection(Section* section) {
  if (!section) return 0;
  delete section_;
  section_ = static_cast<Section*>(section->Clone());
  name_ = section->GetName() ? section->GetName() : "";
  sourceDirectory_ = io::LocalPath(StringKey(keys::kSourceDir));
  destinationDirectory_ = io::LexicalAbsolute(StringKey(keys::kDestinationDir));
  sourcePath_ = io::JoinPath(sourceDirectory_, name_);
  destinationPath_ = io::JoinPath(destinationDirectory_, name_);
  // A plain name keeps the joined paths inside their directories, and the root is refused as a
  // destination. Install, Register and WriteUninstallInfo all consult this flag before they touch
  // files or the registry.
  pathsValid_ = section_ && io::IsPlainName(name_) && !sourceDirectory_.empty() &&
                !destinationDirectory_.empty() && destinationDirectory_ != "/";
  // Gives a file present under its short name the element's full name before CompareWithInstalled
  // looks for it. The rename is tried only if the short path lies directly in the destination
  // directory, so the key cannot pull in a file from elsewhere. A refused rename is logged like a
  // failed one and does not fail the attach. The log line appears only if SetInstaller was called
  // earlier.
  if (HasKey(keys::kShortFilepath)) {
    std::string shortPath = io::LexicalAbsolute(StringKey(keys::kShortFilepath));
    bool renamed = pathsValid_ && !shortPath.empty() &&
                   io::ParentDirectory(shortPath) == destinationDirectory_ &&
                   std::rename(shortPath.c_str(), destinationPath_.c_str()) == 0;
    Log(Fill(renamed ? "File renamed from %s to %s" : "Failed renaming file from %s to %s",
             {StringKey(keys::kShortFilepath), destinationPath_}));
  }
  return 1;
}

int InstallTarget::IntKey(const char* key) const { return SectionInt(section_, key); }
std::string InstallTarget::StringKey(const char* key) const { return SectionString(section_, key); }
bool InstallTarget::HasKey(const char* key) const { return SectionHas(section_, key); }

void InstallTarget::Log(const std::string& line) const {
  if (installer_) installer_->Log(line);
}

std::string InstallTarget::Text(int id) const { return installer_ ? installer_->Text(id) : ""; }

void InstallTarget::ShowError(const std::string& text) const {
  if (installer_ && installer_->Dialog())
    installer_->Dialog()->ShowError(text, Text(text_id::kErrorCaption));
}

// An absent zone key reads as 0, so zone 0 is then set; only a negative value leaves the file's
// zone alone.
void InstallTarget::FixZone(const std::string& path) {
  if (!installer_ || !installer_->FixZoneInfo()) return;
  int zone = IntKey(keys::kSetZoneId);
  if (zone < 0) return;
  if (io::SetZoneIdentifier(path, zone))
    Log(Fill("  ZoneId set to %d for %s", {std::to_string(zone), path}));
}

Section* InstallTarget::UninstallEntry(const char* className) {
  if (!installer_ || !installer_->UninstallInfo()) return nullptr;
  Section* entry = installer_->UninstallInfo()->GetOrCreateSection(name_.c_str(), nullptr);
  if (!entry) return nullptr;
  entry->SetClassName(className);
  return entry;
}

// Finds the installed counterpart and rates it against the package's file. For a COM element the
// server path registered under its class id comes first, since that copy may lie outside the
// destination directory. If nothing is registered, or the registered file is gone, the destination
// path is tried. installedPath_ is set only when a file was found.
int InstallTarget::CompareWithInstalled() {
  std::string candidate;
  if (IntKey(keys::kCOMRegister) == 1 && !section_->ValueListByName(keys::kClassGUID)->IsNull()) {
    std::string server;
    std::string key = std::string(config::registry::kClsid) + "\\" + StringKey(keys::kClassGUID) +
                      "\\" + config::registry::kInprocServer32;
    if (io::ReadDefaultString(HKEY_CLASSES_ROOT, key, &server)) {
      std::string path = io::LexicalAbsolute(server);
      if (io::FileExists(path)) candidate = path;
    }
  }
  if (candidate.empty()) {
    if (!io::FileExists(destinationPath_)) return kNotInstalled;
    candidate = destinationPath_;
  }
  installedPath_ = candidate;
  // The installed file is the first argument, so kInstalledNewer speaks of the file already there.
  // Times are consulted only when the versions settle nothing and the element asks for it with
  // UseFileTime.
  int r = io::CompareVersions(candidate, sourcePath_);
  if (r == kCannotTell && IntKey(keys::kUseFileTime) == 1) r = io::CompareTimes(candidate, sourcePath_);
  return r;
}

// Returns nothing; the outcome is read from the result fields by Register and WriteUninstallInfo.
void InstallTarget::Install() {
  if (!installer_) return;
  // Elements that copy no files may have empty or odd paths, so they pass this check and the next
  // one.
  if (!pathsValid_ && UsesFiles()) {
    Log(Fill("Refused element %s: its name or directories are not valid local paths (%s, %s)",
             {name_, StringKey(keys::kSourceDir), StringKey(keys::kDestinationDir)}));
    copyResult_ = kCopyFailed;
    ShowError(ReplaceFirstMarker(Text(text_id::kCopyFailed), name_));
    return;
  }
  if (UsesFiles()) {
    std::string why = installer_->WhyNotWritable(name_, destinationPath_);
    if (!why.empty()) {
      Log(Fill("Refused element %s: %s", {name_, why}));
      // The comparison has not run yet, so on a first call compareResult_ is still kNotInstalled.
      // Together with kCopyFailed this makes WriteUninstallInfo write no entry.
      copyResult_ = kCopyFailed;
      ShowError(ReplaceFirstMarker(Text(text_id::kCopyFailed), name_) + " " + why);
      return;
    }
  }
  compareResult_ = CompareWithInstalled();
  // The skip leaves copyResult_ at kCopied although nothing was copied. Only copiedThisRun_, still
  // false, tells Register that the file did not come from this run.
  if (compareResult_ == kInstalledNewer || compareResult_ == kInstalledSame) {
    Log(Fill("Skipping copy for file %s because of newer or same version found", {name_}));
    return;
  }
  if (compareResult_ == kCannotTell) {
    // The answer for all is kept in the driver, not in the element, so one "to all" reply also
    // settles this question for later elements of the same driver.
    int all = installer_->AnswerForAll();
    if (all == kAnswerNoToAll) return;
    if (all != kAnswerYesToAll) {
      // Without a dialog the answer stays yes, so an unattended run overwrites a file it cannot
      // compare.
      QueryAnswer answer = QueryAnswer::kYes;
      if (ElementDialog* dialog = installer_->Dialog())
        answer = dialog->Query(ReplaceFirstMarker(Text(text_id::kQueryOverwrite), name_),
                               Text(text_id::kQueryCaption));
      if (answer == QueryAnswer::kNo) return;
      if (answer == QueryAnswer::kNoToAll) {
        installer_->SetAnswerForAll(kAnswerNoToAll);
        return;
      }
      if (answer == QueryAnswer::kYesToAll) installer_->SetAnswerForAll(kAnswerYesToAll);
    }
  }
  // Reached when no file is installed, the installed one is older, or overwriting was accepted.
  // The old files are gone even if the copy below then fails.
  RemoveOldFiles();
  // Recorded before the copy, so the record exists even if the copy breaks off halfway. A path
  // that already exists is not recorded, because this run did not create it.
  if (PlacesOneFile() && compareResult_ == kNotInstalled && !io::PathExists(destinationPath_))
    installer_->RecordBeforeCopy(name_, destinationPath_);
  copyError_.clear();
  copyResult_ = CopyFile();
  if (copyResult_ == kCopyFailed) {
    // CopyFile can fail without giving a reason, for instance when the replacement at restart
    // cannot be scheduled.
    if (copyError_.empty()) copyError_ = "See the log for the cause.";
    Log(Fill("Error copying file %s from %s to %s: %s",
             {name_, sourcePath_, destinationPath_, copyError_}));
    ShowError(ReplaceFirstMarker(Text(text_id::kCopyFailed), name_) + " " + copyError_);
  } else if (copyResult_ == kCopyAtRestart) {
    // Set although the file arrives only at the restart. The saved state lets the later run
    // register it.
    copiedThisRun_ = true;
    SavePostponedState();
    installer_->RegisterPendingRebootOnce();
    Log(Fill("Postponed install for file %s", {name_}));
  } else {
    copiedThisRun_ = true;
    Log(Fill("File %s copied", {name_}));
  }
}

// Removes leftovers listed under RemoveOld. The list counts from 1, empty values are passed over,
// and neither a refusal nor a failed deletion stops the install.
void InstallTarget::RemoveOldFiles() {
  datatree::ValueList* list = section_->ValueListByName(keys::kRemoveOld);
  std::string base = io::LexicalAbsolute(installer_->GetBasePath());
  for (int i = 1; i <= list->Count(); ++i) {
    const char* value = list->ValueAt(i)->GetString();
    if (!value || !*value) continue;
    std::string path = io::LexicalAbsolute(value);
    // Inside the destination or base directory, with no link on the way there.
    bool allowed = !path.empty() && ((io::IsInside(path, destinationDirectory_) &&
                                      installer::WhyNotWritable(destinationDirectory_, path).empty()) ||
                                     (!base.empty() && io::IsInside(path, base) &&
                                      installer::WhyNotWritable(base, path).empty()));
    if (!allowed) {
      Log(Fill("Refused to remove %s: it lies outside the installation's folders", {value}));
      continue;
    }
    if (io::DeleteFileChecked(path) != 0) Log(Fill("No old file or failed to remove it: %s", {value}));
  }
}

// The writability check is repeated here because CopyFile can also be called through
// IInstallElement, without Install before it.
int InstallTarget::CopyFile() {
  std::string why = installer_ ? installer_->WhyNotWritable(name_, destinationPath_) : std::string();
  if (!why.empty()) {
    copyError_ = why;
    return kCopyFailed;
  }
  // The directory is not created here; it has to exist before the element is copied.
  if (!io::DirectoryExists(destinationDirectory_)) {
    copyError_ = "The directory " + destinationDirectory_ + " does not exist.";
    return kCopyFailed;
  }
  if (io::DirectoryExists(destinationPath_)) {
    copyError_ = "A directory is in the way: " + destinationPath_ + ".";
    return kCopyFailed;
  }
  // A read-only attribute on the old file would otherwise stand in the way of replacing it.
  io::ClearReadOnly(destinationPath_);
  int error = io::CopyFileReplacing(sourcePath_, destinationPath_);
  if (error == 0) return kCopied;
  // Only a file held open or locked by another process is worth waiting for. Every other error,
  // such as a full disk, ends the copy now.
  if (error != io::kErrorSharingViolation && error != io::kErrorLockViolation) {
    copyError_ = io::DescribeError(error) + ": " + destinationPath_ + ".";
    Log(Fill("Error copying file: %s --> %s", {sourcePath_, destinationPath_}));
    return kCopyFailed;
  }
  // The package's copy is staged beside the destination (same file system, so the rename at
  // the restart cannot fail for want of space elsewhere) and replaces it then.
  std::string staged;
  if (!io::ScheduleReplaceAtRestart(sourcePath_, destinationPath_, &staged)) {
    Log(Fill("Registration for delayed move failed: %s", {destinationPath_}));
    // copyError_ stays empty here, so Install shows its general sentence.
    return kCopyFailed;
  }
  return kCopyAtRestart;
}

// Does the work that needs the file in its final place: zone, COM registration and shared counter.
// A postponed file is not there yet, so this returns at once and waits for the run after the
// restart. A COM failure returns before the counter is touched.
int InstallTarget::Register() {
  if (copyResult_ == kCopyAtRestart) return kElementAtRestart;
  if (!installer_ || !pathsValid_) return kElementFailed;
  // found means the existing file was kept, so the zone and the counter apply to installedPath_,
  // which may differ from destinationPath_ for a registered COM server.
  bool found = compareResult_ == kInstalledNewer || compareResult_ == kInstalledSame;
  // In overwrite mode a file that was already installed keeps its count; raising it on each repeat
  // would leave uninstall short of zero.
  bool counted = installer_->OverwriteMode() && compareResult_ != kNotInstalled;
  FixZone(found ? installedPath_ : destinationPath_);
  if (IntKey(keys::kCOMRegister) == 1 && compareResult_ != kInstalledNewer) {
    // Library code runs only for a file this installation placed.
    if (!copiedThisRun_) {
      // This does not count as a failure: the counter step below still runs and the element can
      // end as done.
      Log(Fill("Register COM library: file %s was not copied by this installation, not registered",
               {name_}));
    } else {
      long hr = 0;
      // Codes 1 to 3 mean that the library did not load, lacks the entry point, or returned a
      // failure from it.
      switch (io::CallServerEntry(destinationPath_, "DllRegisterServer", &hr)) {
        case 1:
          Log(Fill("Register COM library: Failed to load file %s", {name_}));
          return kElementFailed;
        case 2:
          Log(Fill("Register COM library: Failed to obtain function ptr from file %s", {name_}));
          return kElementFailed;
        case 3:
          Log(Fill("Register COM library: Register/unregister procedure of file %s failed", {name_}));
          return kElementFailed;
        default:
          break;
      }
    }
  }
  if (IntKey(keys::kCommonShared) == 1 && !counted) {
    // The value name is the short path where there is one. CheckIfInUse builds its name the same
    // way, and the two must agree or uninstall misses the counter.
    std::string path = io::GetShortPathOrCopy(found ? installedPath_ : destinationPath_);
    bool opened = false;
    std::uint32_t n = io::ReadDword(HKEY_LOCAL_MACHINE, config::registry::kSharedDLLs, path, true,
                                    &opened);
    if (!opened) {
      Log(kSharedDllsError);
      return kElementFailed;
    }
    // A count of 3 becomes 4. With no count yet, a kept existing file gets 2, one for whoever
    // placed it and one for this installation, and a newly copied or replaced file gets 1.
    std::uint32_t value = n != 0 ? n + 1 : (found ? 2 : 1);
    if (!io::WriteDword(HKEY_LOCAL_MACHINE, config::registry::kSharedDLLs, path, value)) {
      Log(kSharedDllsError);
      return kElementFailed;
    }
  }
  Log(Fill("Registered file %s", {name_}));
  return kElementDone;
}

// Writes the entry that UninstallTarget later reads. It must follow Register, because for a file
// that existed before it looks for the counter Register may have written.
void InstallTarget::WriteUninstallInfo() {
  if (copyResult_ == kCopyAtRestart || !installer_ || !pathsValid_) return;
  // A file this run failed to place is the package's only when an earlier one is there.
  if (copyResult_ == kCopyFailed && compareResult_ == kNotInstalled) return;
  std::string path = compareResult_ != kNotInstalled ? installedPath_ : destinationPath_;
  if (compareResult_ != kNotInstalled) {
    bool opened = false;
    // The counter may be stored under the long or the short path, so both are tried. A count under
    // either marks the element as shared, which makes uninstall count down instead of deleting
    // outright. If the SharedDLLs key cannot be opened, the entry is written with the element's
    // own flags.
    std::uint32_t n = io::ReadDword(HKEY_LOCAL_MACHINE, config::registry::kSharedDLLs, path,
                                    false, &opened);
    if (opened) {
      if (n != 0) {
        section_->SetInt(keys::kCommonShared, 1) || section_->AddInt(keys::kCommonShared, 1, nullptr);
      } else {
        path = io::GetShortPathOrCopy(path);
        n = io::ReadDword(HKEY_LOCAL_MACHINE, config::registry::kSharedDLLs, path, false, nullptr);
        if (n != 0) {
          section_->SetInt(keys::kCommonShared, 1) ||
              section_->AddInt(keys::kCommonShared, 1, nullptr);
        } else if (!installer_->OverwriteMode()) {
          // The file was there before and nobody counts it, so it gets no entry and uninstall
          // leaves it alone.
          return;
        }
      }
    }
  }
  Section* entry = UninstallEntry(config::classname::kUninstallTarget);
  if (!entry) return;
  // CheckIfInUse, UnregisterCom and Uninstall read these values back; COMUnregister simply repeats
  // the COMRegister flag.
  entry->AddString(keys::kLocation, path.c_str(), nullptr);
  entry->AddInt(keys::kCOMUnregister, IntKey(keys::kCOMRegister), nullptr);
  entry->AddInt(keys::kCommonShared, IntKey(keys::kCommonShared), nullptr);
  entry->AddInt(keys::kDONTUninstall, IntKey(keys::kDONTUninstall), nullptr);
}

// Stores a clone of the section together with the comparison result and the installed path, which
// the run after the restart could no longer work out once the file has been replaced.
void InstallTarget::SavePostponedState() {
  if (!installer_ || !installer_->PostponedSetup() || !section_) return;
  Section* files = installer_->PostponedSetup()->GetOrCreateSection(config::kFiles, nullptr);
  if (!files) return;
  auto* copy = static_cast<Section*>(section_->Clone());
  copy->AddInt(keys::kCiFlag, compareResult_, nullptr);
  if (!installedPath_.empty()) copy->AddString(keys::kCurrentInstancePath, installedPath_.c_str(), nullptr);
  // The tree takes over the clone only if Add succeeds; otherwise it is still ours to delete.
  if (!files->Add(copy)) delete copy;
}

// Needs AttachSection first, since the values come from section_. copyResult_ becomes kCopied
// because the replacement counts as done by now; left at kCopyAtRestart, Register would put the
// element off again. A saved kInstalledOlder, 3, sets copiedThisRun_ to true and so allows COM
// registration, while 1 or 2 does not.
void InstallTarget::LoadPostponedState() {
  compareResult_ = IntKey(keys::kCiFlag);
  copyResult_ = kCopied;
  installedPath_ = StringKey(keys::kCurrentInstancePath);
  copiedThisRun_ = compareResult_ != kInstalledNewer && compareResult_ != kInstalledSame;
}

// UninstallTarget

UninstallTarget::UninstallTarget() = default;

UninstallTarget::~UninstallTarget() { delete section_; }

InterfaceRef* UninstallTarget::GetInterface(int id) {
  if (id == datatree::kIdUninstallElement) return &interface_;
  return InstallElement::GetInterface(id);
}

int UninstallTarget::SyncWithSection(Section*) { return 1; }

int UninstallTarget::AttachSection(Section* section) {
  if (!section) return 0;
  delete section_;
  section_ = static_cast<Section*>(section->Clone());
  return 1;
}

int UninstallTarget::IntKey(const char* key) const { return SectionInt(section_, key); }
std::string UninstallTarget::StringKey(const char* key) const { return SectionString(section_, key); }
bool UninstallTarget::HasKey(const char* key) const { return SectionHas(section_, key); }

void UninstallTarget::Log(const std::string& line) const {
  if (uninstaller_) uninstaller_->Log(line);
}

std::string UninstallTarget::Text(int id) const { return uninstaller_ ? uninstaller_->Text(id) : ""; }

std::string UninstallTarget::Name() const {
  return section_ && section_->GetName() ? section_->GetName() : "";
}

// The root is turned into "", the same mark as an invalid path, so callers need just one test to
// refuse both.
std::string UninstallTarget::Location() const {
  std::string path = io::LexicalAbsolute(StringKey(keys::kLocation));
  return path == "/" ? std::string() : path;
}

// Returns kElementDone also when the file is deliberately left in place: by its own flag, by other
// users of it, or by the user's answer.
int UninstallTarget::Uninstall() {
  if (!uninstaller_ || !section_) return kElementFailed;
  // This test comes before CheckIfInUse, so a skipped file keeps its usage count. A forced
  // uninstall ignores the flag.
  if (IntKey(keys::kDONTUninstall) == 1 && !uninstaller_->Forced()) {
    Log(Fill("Skipping uninstall of %s because of DONTUninstall switch", {Name()}));
    return kElementDone;
  }
  // This call also lowers the counter, so it must run just once per uninstall.
  int use = CheckIfInUse();
  if (use == kStillUsed) return kElementDone;
  if (use == kUsageUnreadable) return kElementAtRestart;
  if (use == kUsageUnknown) {
    int all = uninstaller_->AnswerForAll();
    if (all == kAnswerNoToAll) return kElementDone;
    if (all != kAnswerYesToAll) {
      // As in Install, a run without a dialog takes yes, and here that removes the file.
      QueryAnswer answer = QueryAnswer::kYes;
      if (ElementDialog* dialog = uninstaller_->Dialog()) {
        std::string text = ReplaceFirstMarker(Text(text_id::kQueryRemoveShared), Name());
        // Keeps an overlong element name from producing an unbounded message.
        if (text.size() > 4096) text.resize(4096);
        answer = dialog->Query(text, Text(text_id::kQueryCaption));
      }
      if (answer == QueryAnswer::kNo) return kElementDone;
      if (answer == QueryAnswer::kNoToAll) {
        uninstaller_->SetAnswerForAll(kAnswerNoToAll);
        return kElementDone;
      }
      if (answer == QueryAnswer::kYesToAll) uninstaller_->SetAnswerForAll(kAnswerYesToAll);
    }
  }
  ElementDialog* dialog = uninstaller_->Dialog();
  // Has to come before the removal, because the unregister procedure is inside the file itself. If
  // it fails, the file stays.
  if (!UnregisterCom()) {
    if (dialog) dialog->ShowError(Text(text_id::kUnregisterFailed) + Name(), Text(text_id::kErrorCaption));
    return kElementAtRestart;
  }
  if (!RemoveFile()) {
    if (dialog) dialog->ShowError(Text(text_id::kRemoveFailed) + Name(), Text(text_id::kErrorCaption));
    return kElementFailed;
  }
  return kElementDone;
}

// Despite its name this changes the registry: it takes this installation's share off the
// SharedDLLs counter. An element not marked as shared has no counter and is reported unused right
// away.
int UninstallTarget::CheckIfInUse() {
  std::string location = StringKey(keys::kLocation);
  if (IntKey(keys::kCommonShared) == 0) {
    Log(Fill("CheckIfInUse: file %s is NOT CommonShared so -> Unused", {location}));
    return kUnused;
  }
  std::string name = io::GetShortPathOrCopy(Location().empty() ? location : Location());
  bool opened = false;
  std::uint32_t n =
      io::ReadDword(HKEY_LOCAL_MACHINE, config::registry::kSharedDLLs, name, true, &opened);
  if (!opened) {
    Log("Error accessing registry HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
    return kUsageUnreadable;
  }
  // An absent counter also reads as 0, so nobody can say who uses the file and Uninstall has to
  // ask. A count of 1 was this installation's own: the value is deleted and the file may go. A
  // count of 3 is written back as 2 and the file stays.
  if (n == 0) return kUsageUnknown;
  if (n == 1) {
    io::DeleteValue(HKEY_LOCAL_MACHINE, config::registry::kSharedDLLs, name);
    Log(Fill("Usage counter for %s reaches zero -> deleting", {location}));
    return kUnused;
  }
  io::WriteDword(HKEY_LOCAL_MACHINE, config::registry::kSharedDLLs, name, n - 1);
  Log(Fill("Decrementing usage counter for %s - new value %d", {location, std::to_string(n - 1)}));
  return kStillUsed;
}

std::string UninstallTarget::WhyNotRemovable() const {
  std::string location = Location();
  if (location.empty()) return StringKey(keys::kLocation) + " is not a valid local path";
  return WhyNotInMap(location, true, uninstaller_ ? uninstaller_->RecordedBase() : std::string());
}

// False makes Uninstall stop before the file is removed. Elements without the COMUnregister flag
// have nothing to do and pass.
bool UninstallTarget::UnregisterCom() {
  if (IntKey(keys::kCOMUnregister) == 0) return true;
  std::string location = Location();
  std::string shown = StringKey(keys::kLocation);
  // Library code runs only from inside the installation's folders; the removal that follows
  // refuses the file as well.
  if (std::string why = WhyNotRemovable(); !why.empty()) {
    Log(Fill("Unregister COM library: refused %s: %s", {shown, why}));
    // True lets Uninstall go on to RemoveFile, which refuses the same path and so brings up the
    // error for the user.
    return true;
  }
  long hr = 0;
  int r = location.empty() ? 1 : io::CallServerEntry(location, "DllUnregisterServer", &hr);
  if (r == 1) {
    Log(Fill("Unregister COM library: Failed to load file %s.", {shown}));
    return false;
  }
  if (r == 2) {
    Log(Fill("Unregister COM library: Failed to obtain function ptr from file %s.", {shown}));
    return false;
  }
  if (r == 3)
    Log(Fill("Unregister COM library: Register/unregister procedure of file %s failed - HRESULT = %x.",
             {shown, Hex(static_cast<unsigned long>(static_cast<std::uint32_t>(hr)))}));
  Log(Fill("File %s unregistered", {shown}));
  return r == 0;
}

// Checks the path itself rather than relying on UnregisterCom, which returns early for files that
// are not COM servers.
bool UninstallTarget::RemoveFile() {
  std::string shown = StringKey(keys::kLocation);
  std::string location = Location();
  if (location.empty()) {
    Log(Fill("Refused to delete %s: not a valid local path", {shown}));
    return false;
  }
  if (std::string why = WhyNotRemovable(); !why.empty()) {
    Log(Fill("Refused to delete %s: %s", {shown, why}));
    return false;
  }
  int error = io::DeleteFileChecked(location);
  if (error == 0) {
    Log(Fill("File %s deleted", {shown}));
    return true;
  }
  // The file may only be in use, so its deletion is left to the restart. That counts as success:
  // Uninstall reports done while the file is still on disk.
  if (error == io::kErrorAccessDenied || error == io::kErrorSharingViolation ||
      error == io::kErrorLockViolation) {
    if (!io::ScheduleDeleteAtRestart(location)) {
      Log(Fill("Error registering file %s for post deletion", {shown}));
      return false;
    }
    Log(Fill("File %s registered for post deletion", {shown}));
    if (uninstaller_) uninstaller_->RegisterPendingRebootOnce();
    return true;
  }
  Log(Fill("Error deleting file %s - error code = %x", {shown, Hex(static_cast<unsigned long>(error))}));
  return false;
}

}  // namespace installer
