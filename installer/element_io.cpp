#include "installer/element_io.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "datatree/section.h"
#include "installer/file_version.h"
#include "installer/install_path.h"
#include "installer/pending_operations.h"
#include "installer/setup_helpers.h"
#include "platform/fs/file_copy.h"

namespace installer::element_io {
namespace {


int ErrorFromErrno(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return kErrorFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrorAccessDenied;
    case EBUSY:
    case ETXTBSY:
      return kErrorSharingViolation;
    default:
      return e ? 1000 + e : 1000;
  }
}

}  // namespace

std::string DescribeError(int error) {
  switch (error) {
    case 0: return "No error";
    case kErrorFileNotFound: return "No such file or directory";
    case kErrorAccessDenied: return "Permission denied";
    case kErrorSharingViolation:
    case kErrorLockViolation: return "The file is in use";
    case kErrorIsDirectory: return "It is a directory";
    default: break;
  }
  if (error > 1000) return std::strerror(error - 1000);
  return "Error " + std::to_string(error);
}

std::string LocalPath(const std::string& text) {
  std::string path;
  if (!ReadConfigPath(text, &path)) return {};
  return path;
}

std::string LexicalAbsolute(const std::string& text) {
  std::string path = LocalPath(text);
  if (path.empty() || path[0] != '/') return {};
  std::string out = installer::LexicalAbsolute(path);
  if (out.size() >= PATH_MAX) return {};
  return out;
}

bool IsInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || folder == "/" || path.size() <= folder.size() + 1) return false;
  return path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.size() > NAME_MAX) return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

std::string ParentDirectory(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsLocked(const std::string& path) { return platform::fs::IsFileLocked(path); }

namespace {

// ".name.tmp<pid>_<n>": a copy's temporary; the pid of the process that wrote it.
bool CopyTemporaryPid(const std::string& name, pid_t* pid) {
  if (name.size() < 8 || name[0] != '.') return false;
  std::size_t tmp = name.rfind(".tmp");
  if (tmp == std::string::npos || tmp == 0) return false;
  std::size_t underscore = name.find('_', tmp + 4);
  if (underscore == std::string::npos || underscore == tmp + 4 || underscore + 1 == name.size())
    return false;
  for (std::size_t i = tmp + 4; i < name.size(); ++i)
    if (i != underscore && (name[i] < '0' || name[i] > '9')) return false;
  long value = std::strtol(name.c_str() + tmp + 4, nullptr, 10);
  if (value <= 0 || value > 0x3fffffff) return false;
  *pid = static_cast<pid_t>(value);
  return true;
}

}  // namespace

int RemoveDeadTemporaries(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* entry = ::readdir(dir)) {
    pid_t pid = 0;
    if (!CopyTemporaryPid(entry->d_name, &pid) || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

int CopyFileReplacing(const std::string& src, const std::string& dst) {
  {
    // What a killed run left in a directory goes at the first copy into it.
    static std::mutex mutex;
    static std::set<std::string> swept;
    std::lock_guard<std::mutex> lock(mutex);
    std::string directory = ParentDirectory(dst);
    if (swept.insert(directory).second) RemoveDeadTemporaries(directory);
  }
  struct stat st {};
  if (::stat(src.c_str(), &st) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return kErrorAccessDenied;
  if (DirectoryExists(dst)) return kErrorIsDirectory;
  switch (platform::fs::CopyFileReplacing(src, dst, false)) {
    case platform::fs::CopyResult::kDone:
      return 0;
    case platform::fs::CopyResult::kLocked:
      return kErrorSharingViolation;
    case platform::fs::CopyResult::kSame:
    case platform::fs::CopyResult::kExists:
      return kErrorAccessDenied;
    default:
      return ErrorFromErrno(errno);
  }
}

void ClearReadOnly(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

int DeleteFileChecked(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return ErrorFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return kErrorIsDirectory;
  if (S_ISREG(st.st_mode) && IsLocked(path)) return kErrorSharingViolation;
  if (::unlink(path.c_str()) != 0) return ErrorFromErrno(errno);
  return 0;
}

bool RemoveEmptyDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool CreateDirectorySequentially(const std::string& path) {
  std::string full = LexicalAbsolute(path);
  return !full.empty() && installer::CreateDirectorySequentially(full);
}

bool RemoveDirectoryTree(const std::string& path) {
  std::string full = LexicalAbsolute(path);
  if (full.empty() || full == "/") return false;
  return installer::RemoveDirectoryTree(full);
}

bool ScheduleReplaceAtRestart(const std::string& source, const std::string& target,
                              std::string* staged) {
  return installer::ScheduleReplaceAtRestart(source, target, staged);
}

bool ScheduleDeleteAtRestart(const std::string& path) { return ScheduleAtRestart(path, {}); }

bool SetZoneIdentifier(const std::string& path, int zone) {
  if (zone < 0 || !FileExists(path)) return false;
  return installer::SetZoneIdentifier(path, zone);
}

std::string GetShortPathOrCopy(const std::string& path) { return path; }

int CompareVersions(const std::string& installed, const std::string& source) {
  return FileComparer().CompareVersions(installed, source);
}

int CompareTimes(const std::string& installed, const std::string& source) {
  return FileComparer().CompareTimes(installed, source);
}

int SplitKeyPath(const std::string& keyPath, HKEY* root, std::string* subkey) {
  std::size_t slash = keyPath.find('\\');
  if (slash == std::string::npos || slash == 0) return 1;
  std::string head = keyPath.substr(0, slash);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (head == "HKLM") *root = HKEY_LOCAL_MACHINE;
  else if (head == "HKCU") *root = HKEY_CURRENT_USER;
  else if (head == "HKCR") *root = HKEY_CLASSES_ROOT;
  else return 2;
  *subkey = keyPath.substr(slash + 1);
  bool empty = true;
  for (char c : *subkey)
    if (c != '\\') empty = false;
  return empty ? 3 : 0;
}

namespace {
struct Key {
  HKEY h = nullptr;
  ~Key() {
    if (h) RegCloseKey(h);
  }
};
}  // namespace

std::uint32_t ReadDword(HKEY root, const std::string& key, const std::string& name, bool create,
                        bool* opened) {
  Key k;
  LONG r = create ? RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k.h,
                                    nullptr)
                  : RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k.h);
  if (opened) *opened = r == ERROR_SUCCESS;
  if (r != ERROR_SUCCESS) return 0;
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueExA(k.h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return 0;
  return value;
}

bool WriteDword(HKEY root, const std::string& key, const std::string& name, std::uint32_t value) {
  Key k;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k.h, nullptr) !=
      ERROR_SUCCESS)
    return false;
  DWORD v = value;
  return RegSetValueExA(k.h, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v),
                        sizeof v) == ERROR_SUCCESS;
}

bool DeleteValue(HKEY root, const std::string& key, const std::string& name) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &k.h) != ERROR_SUCCESS) return false;
  return RegDeleteValueA(k.h, name.c_str()) == ERROR_SUCCESS;
}

bool ReadDefaultString(HKEY root, const std::string& key, std::string* text) {
  Key k;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k.h) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(k.h, nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
    return false;
  std::vector<char> buffer(size + 1, '\0');
  if (RegQueryValueExA(k.h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                       &size) != ERROR_SUCCESS)
    return false;
  *text = buffer.data();
  return true;
}

bool DeleteRegistryValues(HKEY root, const std::string& subkey, datatree::Section* values) {
  return installer::DeleteRegistryValues(root, subkey.c_str(), values);
}

namespace {
bool DeleteSubkeysOf(HKEY key) {
  bool ok = true;
  for (;;) {
    char name[256];
    DWORD length = sizeof name;
    DWORD index = 0;
    // Skip subkeys that would not go, so the loop ends.
    LONG r = ERROR_SUCCESS;
    bool removed = false;
    while ((length = sizeof name,
            r = RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr)) ==
           ERROR_SUCCESS) {
      Key child;
      if (RegOpenKeyExA(key, name, 0, KEY_ALL_ACCESS, &child.h) == ERROR_SUCCESS) {
        bool inner = DeleteSubkeysOf(child.h);
        RegCloseKey(child.h);
        child.h = nullptr;
        if (inner && RegDeleteKeyA(key, name) == ERROR_SUCCESS) {
          removed = true;
          break;
        }
      }
      ok = false;
      ++index;
    }
    if (!removed) return ok;
  }
}
}  // namespace

int DeleteKeyTree(HKEY root, const std::string& subkey) {
  // A root and the keys of its first two levels ("Software", "Software\\Vendor") hold other
  // packages' keys: never deleted whole.
  int levels = 0;
  for (std::size_t at = 0; at < subkey.size();) {
    std::size_t end = subkey.find('\\', at);
    if (end == std::string::npos) end = subkey.size();
    if (end > at) ++levels;
    at = end + 1;
  }
  if (levels < 3) return 3;
  Key k;
  if (RegCreateKeyExA(root, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k.h,
                      nullptr) != ERROR_SUCCESS)
    return 1;
  if (!DeleteSubkeysOf(k.h)) return 2;
  RegCloseKey(k.h);
  k.h = nullptr;
  return RegDeleteKeyA(root, subkey.c_str()) == ERROR_SUCCESS ? 0 : 2;
}

int CallServerEntry(const std::string& path, const char* entry, long* hr) {
  *hr = 0;
  if (path.empty() || path[0] != '/') return 1;
  // The library stays mapped: what its entry leaves in static storage must stay valid.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!module) return 1;
  using Entry = HRESULT (*)();
  auto function = reinterpret_cast<Entry>(::dlsym(module, entry));
  if (!function) {
    ::dlclose(module);
    return 2;
  }
  HRESULT result = function();
  ::dlclose(module);
  *hr = result;
  return result < 0 ? 3 : 0;
}

}  // namespace installer::element_io
