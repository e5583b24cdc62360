#include "installer/install_subdir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "datatree/section.h"
#include "installer/config_keys.h"
#include "installer/element_io.h"
#include "installer/install_path.h"

namespace installer {

namespace keys = config::element;
namespace io = element_io;
using datatree::Section;

int InstallSubdir::CompareWithInstalled() {
  return io::PathExists(destinationPath_) ? kCannotTell : kNotInstalled;
}

int InstallSubdir::CopyFile() {
  ElementDialog* dialog = installer_ ? installer_->Dialog() : nullptr;
  if (dialog) {
    dialog->ShowControl(kMainProgressControl, false);
    dialog->ShowControl(kTreeProgressControl, true);
  }
  Section* items = section_->GetOrCreateSection(keys::kItemList, nullptr);
  int result = items ? CopyTree(sourcePath_, destinationPath_, items) : kCopyFailed;
  if (dialog) {
    dialog->ShowControl(kTreeProgressControl, false);
    dialog->ShowControl(kMainProgressControl, true);
  }
  return result;
}

bool InstallSubdir::ShouldReplace(const std::string& src, const std::string& dst,
                                  const std::string& entry) {
  bool logEach = IntKey(keys::kLogEachFile) != 0;
  if (IntKey(keys::kUseFileVersion) == 1) {
    int v = io::CompareVersions(dst, src);
    if (v == kInstalledNewer) {
      if (logEach)
        Log(Fill("  Skipped file copy because the existing file is a newer version: %s --> %s",
                 {src, dst}));
      return false;
    }
    if (v == kInstalledSame || v == kInstalledOlder) return true;
  }
  int useTime = IntKey(keys::kUseFileTime);
  if (useTime != 1 && useTime != 2) return true;
  int t = io::CompareTimes(dst, src);
  if (useTime == 2) {
    if (t == kInstalledNewer) {
      if (logEach)
        Log(Fill("  Skipped file copy because the existing file is newer: %s --> %s", {src, dst}));
      return false;
    }
    return true;
  }
  if (t == kInstalledNewer || t == kInstalledSame) return true;
  int all = installer_->AnswerForAll();
  if (all == kAnswerNoToAll) return false;
  if (all == kAnswerYesToAll) return true;
  QueryAnswer answer = QueryAnswer::kYes;
  if (ElementDialog* dialog = installer_->Dialog())
    answer = dialog->Query(ReplaceFirstMarker(Text(text_id::kQueryReplaceOlder), entry),
                           Text(text_id::kQueryCaption));
  switch (answer) {
    case QueryAnswer::kYesToAll:
      installer_->SetAnswerForAll(kAnswerYesToAll);
      [[fallthrough]];
    case QueryAnswer::kYes:
      if (logEach) Log(Fill("  Replacing an older file: %s --> %s", {src, dst}));
      return true;
    case QueryAnswer::kNoToAll:
      installer_->SetAnswerForAll(kAnswerNoToAll);
      [[fallthrough]];
    case QueryAnswer::kNo:
      if (logEach) Log(Fill("  Skipped file copy because of user decision: %s --> %s", {src, dst}));
      return false;
    default:
      return true;
  }
}

int InstallSubdir::CopyTree(const std::string& source, const std::string& destination,
                            Section* itemList) {
  int result = kCopied;
  auto fail = [&] { result = kCopyFailed; };
  auto later = [&] {
    if (result != kCopyFailed) result = kCopyAtRestart;
  };
  if (ElementDialog* dialog = installer_ ? installer_->Dialog() : nullptr) {
    if (dialog->ProgressPosition(kTreeProgressControl) > 99)
      dialog->SetProgressPosition(kTreeProgressControl, 0);
    else
      dialog->StepProgress(kTreeProgressControl);
  }
  if (!io::DirectoryExists(source)) {
    Log(Fill("Source directory does not exists: %s", {source}));
    return kCopyFailed;
  }
  struct stat link {};
  if (::lstat(destination.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    Log(Fill("Refused to copy into a symbolic link: %s", {destination}));
    return kCopyFailed;
  }
  if (!io::CreateDirectorySequentially(destination)) {
    Log(Fill("Failed to create directory: %s", {destination}));
    return kCopyFailed;
  }
  DIR* dir = ::opendir(source.c_str());
  if (!dir) {
    Log(Fill("Failed to initialize FILEDIR object with: %s", {source}));
    return kCopyFailed;
  }
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  bool logEach = IntKey(keys::kLogEachFile) != 0;
  for (const std::string& name : names) {
    std::string src = io::JoinPath(source, name);
    std::string dst = io::JoinPath(destination, name);
    struct stat st {};
    if (::lstat(src.c_str(), &st) != 0) {
      fail();
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      Log(Fill("Skipped symbolic link: %s", {src}));
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      int r = CopyTree(src, dst, itemList);
      if (r == kCopyFailed) fail();
      else if (r == kCopyAtRestart) later();
      itemList->AddString(keys::kItemDir, dst.c_str(), nullptr);
      continue;
    }
    io::ClearReadOnly(dst);
    if (logEach) Log(Fill("Copying: %s --> %s", {src, dst}));
    if (io::FileExists(dst) && !ShouldReplace(src, dst, name)) continue;
    int error = io::CopyFileReplacing(src, dst);
    if (error == 0) {
      itemList->AddString(keys::kItemFile, dst.c_str(), nullptr);
      continue;
    }
    if (error == io::kErrorSharingViolation || error == io::kErrorLockViolation) {
      std::string staged;
      if (!io::ScheduleReplaceAtRestart(src, dst, &staged)) {
        Log(Fill("Registration for delayed move failed: %s", {dst}));
        fail();
        continue;
      }
      itemList->AddString(keys::kItemFile, dst.c_str(), nullptr);
      later();
      continue;
    }
    fail();
    Log(Fill("Error %x occured while copying: %s --> %s", {Hex(static_cast<unsigned long>(error)), src, dst}));
  }
  return result;
}

int InstallSubdir::Register() {
  if (!installer_ || !installer_->FixZoneInfo() || IntKey(keys::kSetZoneId) < 0) return kElementDone;
  datatree::ValueList* files = section_->SectionByName(keys::kItemList)->ValueListByName(keys::kItemFile);
  for (int i = 1; i <= files->Count(); ++i) {
    const char* path = files->ValueAt(i)->GetString();
    if (path && *path) FixZone(path);
  }
  return kElementDone;
}

void InstallSubdir::WriteUninstallInfo() {
  if (!installer_ || !PathsValid()) return;
  Section* entry = UninstallEntry(config::classname::kUninstallSubdir);
  if (!entry) return;
  entry->AddString(keys::kLocation, destinationPath_.c_str(), nullptr);
  entry->AddInt(keys::kDONTUninstall, IntKey(keys::kDONTUninstall), nullptr);
  Section* items = section_->SectionByName(keys::kItemList);
  if (!items->IsNull()) {
    auto* copy = static_cast<Section*>(items->Clone());
    if (!entry->Add(copy)) delete copy;
  }
}

bool UninstallSubdir::UnregisterCom() { return true; }
int UninstallSubdir::CheckIfInUse() { return kUnused; }

bool UninstallSubdir::RemoveFile() {
  std::string location = Location();
  if (location.empty()) {
    Log(Fill("Refused to remove %s: not a valid local path", {StringKey(keys::kLocation)}));
    return false;
  }
  if (std::string why = WhyNotRemovable(); !why.empty()) {
    Log(Fill("Refused to remove %s: %s", {StringKey(keys::kLocation), why}));
    return false;
  }
  Section* items = section_->SectionByName(keys::kItemList);
  if (items->IsNull()) {
    if (!io::RemoveDirectoryTree(location)) {
      Log(Fill("Cannot remove directory tree: %s", {location}));
      return false;
    }
    return true;
  }
  auto each = [&](const char* list, auto remove, const char* failure) {
    datatree::ValueList* values = items->ValueListByName(list);
    for (int i = 1; i <= values->Count(); ++i) {
      const char* text = values->ValueAt(i)->GetString();
      if (!text || !*text) continue;
      std::string path = io::LexicalAbsolute(text);
      if (!io::IsInside(path, location)) {
        Log(Fill("Refused to remove %s: it lies outside %s", {text, location}));
        continue;
      }
      std::string why = WhyNotInMap(path, true, uninstaller_ ? uninstaller_->RecordedBase() : "");
      if (!why.empty()) {
        Log(Fill("Refused to remove %s: %s", {text, why}));
        continue;
      }
      if (!remove(path)) Log(Fill(failure, {text}));
    }
  };
  each(keys::kItemFile, [](const std::string& p) { return io::DeleteFileChecked(p) == 0; },
       "Cannot delete file: %s");
  each(keys::kItemDir, [](const std::string& p) { return io::RemoveEmptyDirectory(p); },
       "Cannot remove directory: %s");
  if (!io::RemoveEmptyDirectory(location))
    Log(Fill("Cannot remove directory (probably modified/not empty): %s", {location}));
  return true;
}

}  // namespace installer
