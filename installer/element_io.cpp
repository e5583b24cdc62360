#include "installer/element_io.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "datatree/section.h"
#include "installer/file_dir.h"
#include "installer/folder_map.h"
#include "installer/install_path.h"
#include "platform/fs/file_copy.h"
#include "platform/fs/zone_identifier.h"

namespace installer::element_io {
namespace {

constexpr const char* kVersionNote = ".note.tessary.version";

// Closes a descriptor on every path out.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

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

// The version note's four words as one number; false when the file has none.
bool ReadVersion(const std::string& path, std::uint64_t* version) {
  if (elf_version(EV_CURRENT) == EV_NONE) return false;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.fd < 0) return false;
  struct stat st {};
  if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  Elf* elf = elf_begin(fd.fd, ELF_C_READ, nullptr);
  if (!elf) return false;
  bool found = false;
  std::size_t shstrndx = 0;
  if (elf_kind(elf) == ELF_K_ELF && elf_getshdrstrndx(elf, &shstrndx) == 0) {
    for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn && !found; scn = elf_nextscn(elf, scn)) {
      GElf_Shdr shdr;
      if (!gelf_getshdr(scn, &shdr)) continue;
      const char* name = elf_strptr(elf, shstrndx, shdr.sh_name);
      if (!name || std::strcmp(name, kVersionNote) != 0) continue;
      Elf_Data* data = elf_getdata(scn, nullptr);
      if (!data || !data->d_buf) break;
      if (shdr.sh_type == SHT_NOTE) {
        GElf_Nhdr nhdr;
        std::size_t nameOffset = 0, descOffset = 0;
        if (gelf_getnote(data, 0, &nhdr, &nameOffset, &descOffset) > 0 && nhdr.n_descsz >= 8) {
          const auto* words = static_cast<const unsigned char*>(data->d_buf) + descOffset;
          std::uint64_t v = 0;
          for (int i = 0; i < 4; ++i) v = (v << 16) | (words[2 * i] | (words[2 * i + 1] << 8));
          *version = v;
          found = true;
        }
      } else if (data->d_size >= 8) {
        const auto* words = static_cast<const unsigned char*>(data->d_buf);
        std::uint64_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 16) | (words[2 * i] | (words[2 * i + 1] << 8));
        *version = v;
        found = true;
      }
    }
  }
  elf_end(elf);
  return found;
}

std::string SystemDataFolder() { return FolderPath(Folder::kWindows); }

}  // namespace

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

int CopyFileReplacing(const std::string& src, const std::string& dst) {
  struct stat st {};
  if (::stat(src.c_str(), &st) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return kErrorAccessDenied;
  if (DirectoryExists(dst)) return kErrorAccessDenied;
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
  if (S_ISDIR(st.st_mode)) return kErrorAccessDenied;
  if (S_ISREG(st.st_mode) && IsLocked(path)) return kErrorSharingViolation;
  if (::unlink(path.c_str()) != 0) return ErrorFromErrno(errno);
  return 0;
}

bool RemoveEmptyDirectory(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool CreateDirectorySequentially(const std::string& path) {
  std::string full = LexicalAbsolute(path);
  if (full.empty()) return false;
  std::size_t pos = 1;
  while (pos <= full.size()) {
    std::size_t slash = full.find('/', pos);
    std::string part = full.substr(0, slash);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return DirectoryExists(full);
}

bool RemoveDirectoryTree(const std::string& path) {
  std::string full = LexicalAbsolute(path);
  if (full.empty() || full == "/") return false;
  return DeleteDirectoryTree(full, true);
}

std::string TempFileName(const std::string& directory, const std::string& prefix) {
  std::string pattern = JoinPath(directory, prefix + ".XXXXXX");
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = ::mkstemp(buffer.data());
  if (fd < 0) return {};
  ::close(fd);
  return buffer.data();
}

std::string PendingOperationsPath() { return SystemDataFolder() + "/pending-operations"; }

namespace {
bool AddPending(const char* action, const std::string& from, const std::string& to) {
  std::string path = PendingOperationsPath();
  if (!CreateDirectorySequentially(ParentDirectory(path))) return false;
  datatree::Section file(path.c_str(), 0);
  if (FileExists(path) && !file.Load()) return false;
  int index = 0;
  datatree::Section* ops = file.GetOrCreateSection("OPERATIONS", &index);
  if (!ops) return false;
  datatree::Section* op = ops->CreateSection(std::to_string(ops->Count() + 1).c_str(), &index);
  if (!op) return false;
  op->AddString("Action", action, nullptr);
  op->AddString("From", from.c_str(), nullptr);
  if (!to.empty()) op->AddString("To", to.c_str(), nullptr);
  return file.Save() != 0;
}
}  // namespace

bool ScheduleReplaceAtRestart(const std::string& from, const std::string& to) {
  return AddPending("replace", from, to);
}

bool ScheduleDeleteAtRestart(const std::string& path) { return AddPending("delete", path, {}); }

bool SetZoneIdentifier(const std::string& path, int zone) {
  if (zone < 0 || !FileExists(path)) return false;
  if (zone == 0) return platform::fs::RemoveZoneIdentifier(path) == platform::fs::ZoneResult::kDone;
  return platform::fs::WriteZoneIdentifier(path, zone) == platform::fs::ZoneResult::kDone;
}

std::string GetShortPathOrCopy(const std::string& path) { return path; }

int CompareVersions(const std::string& installed, const std::string& source) {
  std::uint64_t a = 0, b = 0;
  if (!ReadVersion(installed, &a) || !ReadVersion(source, &b)) return 4;
  return a > b ? 1 : a == b ? 2 : 3;
}

int CompareTimes(const std::string& installed, const std::string& source) {
  struct stat a {}, b {};
  if (::stat(installed.c_str(), &a) != 0 || ::stat(source.c_str(), &b) != 0) return 4;
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec)
    return a.st_mtim.tv_sec > b.st_mtim.tv_sec ? 1 : 3;
  if (a.st_mtim.tv_nsec != b.st_mtim.tv_nsec)
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec ? 1 : 3;
  return 2;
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

bool DeleteRegistryValues(HKEY root, const std::string& subkey, datatree::Section* values,
                          const std::function<void(const std::string&)>& log) {
  Key k;
  std::string keyPath = subkey;
  bool all = true;
  bool opened = RegOpenKeyExA(root, subkey.c_str(), 0, KEY_ALL_ACCESS, &k.h) == ERROR_SUCCESS;
  for (int i = 1; i <= values->Count(); ++i) {
    datatree::ValueList* list = values->ValueListAt(i);
    if (list->IsNull() || !list->GetName()) continue;
    if (!opened || RegDeleteValueA(k.h, list->GetName()) != ERROR_SUCCESS) {
      all = false;
      if (log) log("Not deleted registry value: " + keyPath + "[" + list->GetName() + "]");
    }
  }
  return all;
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
  bool empty = true;
  for (char ch : subkey)
    if (ch != '\\') empty = false;
  if (empty) return 3;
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
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
