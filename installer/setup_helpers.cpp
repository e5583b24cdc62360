#include "installer/setup_helpers.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "datatree/section.h"
#include "installer/file_dir.h"
#include "installer/file_version.h"
#include "installer/folder_map.h"
#include "installer/install_log.h"
#include "installer/install_path.h"
#include "installer/pending_operations.h"
#include "installer/profile_file.h"
#include "installer/registry_key.h"
#include "platform/fs/zone_identifier.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/module_path.h"

extern char** environ;

namespace installer {

namespace {

constexpr char kMarkerFile[] = "preboot.ini";
constexpr char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

std::mutex& RestartMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::string>& RestartCommand() {
  static std::vector<std::string> command;
  return command;
}

// The nearest existing ancestor of a lexical-absolute path.
std::string ExistingAncestor(std::string path) {
  struct stat info;
  while (!path.empty()) {
    if (stat(path.c_str(), &info) == 0) return path;
    if (path == "/") break;
    std::size_t slash = path.find_last_of('/');
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return {};
}

bool StatOf(const std::string& path, struct statvfs* out, dev_t* device) {
  std::string existing = ExistingAncestor(LexicalAbsolute(path));
  struct stat info;
  if (existing.empty() || statvfs(existing.c_str(), out) != 0 || stat(existing.c_str(), &info) != 0)
    return false;
  if (device) *device = info.st_dev;
  return true;
}

}  // namespace

bool FileExists(const std::string& path) {
  std::uint32_t attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::string& path) {
  return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool DirectoryExists(const std::string& path) {
  if (path.empty()) return false;
  std::string trimmed = path;
  if (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  struct stat info;
  return stat(trimmed.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool GetDiskSpace(const std::string& path, std::uint64_t* freeToCaller, std::uint64_t* total,
                  std::uint64_t* totalFree) {
  struct statvfs info;
  if (!StatOf(path, &info, nullptr)) return false;
  const std::uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  if (freeToCaller) *freeToCaller = static_cast<std::uint64_t>(info.f_bavail) * unit;
  if (total) *total = static_cast<std::uint64_t>(info.f_blocks) * unit;
  if (totalFree) *totalFree = static_cast<std::uint64_t>(info.f_bfree) * unit;
  return true;
}

bool HasFreeSpace(const std::string& path, std::uint64_t required) {
  std::uint64_t available = 0;
  if (!GetDiskSpace(path, &available, nullptr, nullptr)) return false;
  return available > required;
}

bool HasFreeSpaceOnDestinations(const std::vector<SpaceNeed>& needs, std::string* shortOf) {
  struct Volume {
    std::uint64_t available = 0;
    std::uint64_t needed = 0;
    std::string destination;
  };
  std::map<dev_t, Volume> volumes;
  for (const SpaceNeed& need : needs) {
    struct statvfs info;
    dev_t device = 0;
    if (!StatOf(need.destination, &info, &device)) {
      if (shortOf) *shortOf = need.destination;
      return false;
    }
    Volume& volume = volumes[device];
    const std::uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
    volume.available = static_cast<std::uint64_t>(info.f_bavail) * unit;
    volume.needed = volume.needed + need.bytes < volume.needed ? UINT64_MAX
                                                                : volume.needed + need.bytes;
    if (volume.destination.empty()) volume.destination = need.destination;
  }
  for (const auto& [device, volume] : volumes) {
    if (volume.available <= volume.needed) {
      if (shortOf) *shortOf = volume.destination;
      return false;
    }
  }
  return true;
}

bool CreateDirectorySequentially(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  std::string full = LexicalAbsolute(path);
  if (full == "/") return false;
  std::size_t at = 0;
  while (at < full.size()) {
    std::size_t next = full.find('/', at + 1);
    std::string part = full.substr(0, next);
    at = next == std::string::npos ? full.size() : next;
    struct stat info;
    if (stat(part.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return false;
      if (!(info.st_mode & S_IWUSR) && info.st_uid == geteuid())
        SetFileAttributes(part, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY);
      continue;
    }
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

void GetModuleDirectory(std::string* directory, std::string* fileName, std::string* fullPath) {
  std::string path = platform::shell::ModuleFilePath();
  std::size_t slash = path.find_last_of('/');
  if (fullPath) *fullPath = path;
  if (directory)
    *directory = slash == std::string::npos ? std::string() : path.substr(0, slash ? slash : 1);
  if (fileName) *fileName = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool RemoveDirectoryTree(const std::string& path) {
  std::string own = LexicalAbsolute(path);
  struct stat info;
  if (IsProtectedFolder(own) || lstat(own.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  FileDir dir;
  if (!dir.SetPath(own.c_str())) return false;
  bool ok = true;
  for (bool more = dir.FindFirst(nullptr); more; more = dir.FindNext()) {
    std::string name = dir.CurrentName();
    if (name == "." || name == "..") continue;
    if (dir.CurrentAttributes() & FILE_ATTRIBUTE_DIRECTORY &&
        !(dir.CurrentAttributes() & FILE_ATTRIBUTE_REPARSE_POINT)) {
      RemoveDirectoryTree(dir.CurrentPath());
    } else if (dir.DeleteFile(nullptr) != 0) {
      ok = false;
    }
  }
  dir.FindClose();
  return rmdir(own.c_str()) == 0 && ok;
}

HRESULT CreateInternetShortcut(const char* url, const char* linkFile, const char* description,
                               const char* /*unused*/, const char* iconFile, int iconIndex) {
  if (!url || !url[0] || !linkFile || linkFile[0] != '/') return E_INVALIDARG;
  platform::shell::AddressLink link;
  link.url = url;
  if (description) link.description = description;
  if (iconFile) link.iconFile = iconFile;
  link.iconIndex = iconIndex;
  return platform::shell::WriteDesktopEntry(linkFile,
                                            platform::shell::AddressLinkText(link, linkFile))
             ? S_OK
             : E_FAIL;
}

bool RestartSystem() {
  std::vector<std::string> command;
  {
    std::lock_guard<std::mutex> lock(RestartMutex());
    command = RestartCommand();
  }
  if (command.empty()) command = {"systemctl", "reboot"};
  std::vector<char*> argv;
  for (std::string& part : command) argv.push_back(part.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SetRestartCommandForTesting(std::vector<std::string> command) {
  std::lock_guard<std::mutex> lock(RestartMutex());
  RestartCommand() = std::move(command);
}

void RegisterPendingReboot(const std::string& signature, const std::string& directory) {
  std::string file = directory + "/" + kMarkerFile;
  ProfileFile marker;
  if (!marker.Load(file)) return;
  marker.Set(signature, "Reboot", "1");
  marker.Set(signature, "BootId", CurrentBootId());
  if (!marker.Save(file)) return;
  if (!ScheduleAtRestart(LexicalAbsolute(file), ""))
    LogMessage("Error registering penfding reboot identificator file %s for post deletion",
               file.c_str());
}

bool IsRestartPending(const std::string& signature, const std::string& directory) {
  ProfileFile marker;
  if (marker.Load(directory + "/" + kMarkerFile) && marker.GetInt(signature, "Reboot", 0) == 1) {
    std::string boot = marker.Get(signature, "BootId");
    if (boot.empty() || boot == CurrentBootId()) return true;
  }
  RegistryKey runOnce(true, HKEY_CURRENT_USER, kRunOnceKey);
  return runOnce.IsOpen() && runOnce.GetValueSize(signature.c_str()) > 0;
}

std::uint32_t GetShortPathOrCopy(const char* longPath, char* buffer, std::uint32_t size) {
  if (!longPath || !buffer || size == 0) return 0;
  std::size_t length = std::strlen(longPath);
  if (length >= size) length = size - 1;
  std::memcpy(buffer, longPath, length);
  buffer[length] = '\0';
  return static_cast<std::uint32_t>(length);
}

bool SetZoneIdentifier(const std::string& path, int zone) {
  if (zone < 0) return false;
  platform::fs::ZoneResult result;
  if (zone > 0) {
    LogMessage("  Setting ZoneId to %d for %s", zone, path.c_str());
    result = platform::fs::WriteZoneIdentifier(path, zone);
  } else {
    LogMessage("  Clearing the zone information for %s", path.c_str());
    result = platform::fs::RemoveZoneIdentifier(path);
  }
  if (result == platform::fs::ZoneResult::kUnsupported) {
    LogMessage("  No zone information on this file system, nothing to fix for %s", path.c_str());
    return true;
  }
  return result == platform::fs::ZoneResult::kDone;
}

bool DeleteRegistryValues(HKEY root, const char* keyPath, datatree::Section* section) {
  if (IsEmptyKeyPath(keyPath)) {
    LogMessage("Refused to delete registry values of a registry root");
    return false;
  }
  // A key that is not there holds none of the values: nothing is deleted, and nothing created.
  const bool present = RegistryKey(root, keyPath).IsOpen();
  RegistryKey key;
  if (present && !key.Open(true, root, keyPath)) {
    LogMessage("Failed to open: %s", keyPath);
    return false;
  }
  if (!section) return true;
  for (int i = 1; i <= section->Count(); ++i) {
    datatree::Section* child = section->SectionAt(i);
    if (child == datatree::EmptySection() || !child->GetName()) continue;
    std::string childPath = std::string(keyPath) + "\\" + child->GetName();
    DeleteRegistryValues(root, childPath.c_str(), child);
  }
  for (int i = 1; i <= section->Count(); ++i) {
    datatree::ValueList* list = section->ValueListAt(i);
    if (list == datatree::EmptyValueList()) continue;
    const char* name = list->GetName() ? list->GetName() : "";
    if (present && key.DeleteValue(name))
      LogMessage("Deleted registry value: %s[%s]", keyPath, name);
    else
      LogMessage("Not deleted registry value: %s[%s]", keyPath, name);
  }
  return true;
}

int CompareComServerVersion(const char* classId, const char* requiredVersion,
                            const char* serverType) {
  if (!classId || !classId[0]) return 0;
  std::string path = std::string("CLSID\\") + classId + "\\" +
                     (serverType && serverType[0] ? serverType : "InprocServer32");
  RegistryKey key(HKEY_CLASSES_ROOT, path.c_str());
  std::string server;
  if (!key.IsOpen() || !key.GetString(nullptr, &server) || !FileExists(server)) return 0;
  if (!requiredVersion || !requiredVersion[0]) return 2;
  unsigned parts[4] = {0, 0, 0, 0};
  if (std::sscanf(requiredVersion, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]) < 1)
    return 2;
  FileVersionWords installed{};
  if (!GetFileVersion(server, &installed)) return 4;
  FileVersionWords required{};
  for (std::size_t i = 0; i < 4; ++i) required[i] = static_cast<std::uint16_t>(parts[i] % 65536u);
  return CompareVersionWords(installed, required);
}

int FindCharReverse(const std::string& text, char c, int lowest) {
  if (lowest < 0) lowest = 0;
  for (int i = static_cast<int>(text.size()) - 1; i >= lowest; --i)
    if (text[static_cast<std::size_t>(i)] == c) return i;
  return -1;
}

int FindNoCase(const std::string& text, const std::string& what, int start) {
  if (text.empty() || start < 0) return -1;
  const std::size_t from = static_cast<std::size_t>(start);
  if (from > text.size() || what.size() > text.size() - from) return -1;
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < what.size() && std::toupper(static_cast<unsigned char>(text[i + j])) ==
                                  std::toupper(static_cast<unsigned char>(what[j])))
      ++j;
    if (j == what.size()) return static_cast<int>(i);
  }
  return -1;
}

std::string GetFullPath(const std::string& text) {
  if (text.empty()) return {};
  std::string full = LexicalAbsolute(text);
  if (text.back() == '/' && full != "/") full += '/';
  return full;
}

std::string GetFullPathFileName(const std::string& text) {
  std::string full = GetFullPath(text);
  if (full.empty() || full.back() == '/') return {};
  return full.substr(full.find_last_of('/') + 1);
}

std::string GetFullPathExtension(const std::string& text) {
  std::string name = GetFullPathFileName(text);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace installer
