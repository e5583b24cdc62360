#include "installer/file_dir.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "installer/folder_map.h"
#include "installer/install_path.h"
#include "platform/fs/file_copy.h"

namespace installer {

namespace {

std::uint32_t AttributesOf(const struct stat& info) {
  std::uint32_t attributes = 0;
  if (S_ISLNK(info.st_mode)) return FILE_ATTRIBUTE_REPARSE_POINT;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(info.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool IsSingleName(const char* name) {
  return name && name[0] && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

bool Has(std::uint32_t attributes, std::uint32_t bit) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & bit) != 0;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::uint32_t GetFileAttributes(const std::string& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  struct stat info;
  if (lstat(WithoutTrailingSlash(path).c_str(), &info) != 0) return INVALID_FILE_ATTRIBUTES;
  return AttributesOf(info);
}

bool SetFileAttributes(const std::string& path, std::uint32_t attributes) {
  std::string target = WithoutTrailingSlash(path);
  struct stat info;
  if (lstat(target.c_str(), &info) != 0) return false;
  if (S_ISLNK(info.st_mode)) return true;
  mode_t mode = info.st_mode & 07777;
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
  return mode == (info.st_mode & 07777) || chmod(target.c_str(), mode) == 0;
}

// FileDir ------------------------------------------------------------------------------------

FileDir::FileDir(const FileDir& other) { Assign(other); }

FileDir::~FileDir() { FindClose(); }

FileDir& FileDir::Assign(const FileDir& other) {
  if (this == &other) return *this;
  FindClose();
  state_ = other.state_;
  path_ = other.path_;
  if (other.IsValid() && !SetPath(other.path_.c_str()) && state_ == kValid) {
    // The directory went away meanwhile.
    state_ = kNotFound;
  }
  return *this;
}

FileDir FileDir::WithState(int state) {
  FileDir dir;
  dir.state_ = state;
  return dir;
}

bool FileDir::SetPath(const char* text) {
  if (!text) {
    Reset();
    return true;
  }
  std::string path = text;
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (path.empty() && text[0]) path = "/";
  path = LexicalAbsolute(path);
  if (path.empty() || path.size() >= PATH_MAX) return false;
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      state_ = kNotFound;
      return false;
    }
    return false;
  }
  if (!S_ISDIR(info.st_mode)) return false;
  FindClose();
  path_ = path == "/" ? path : path + "/";
  state_ = kValid;
  return true;
}

void FileDir::Reset() {
  FindClose();
  state_ = kNoPath;
  path_.clear();
}

FileDir FileDir::Parent() const {
  if (!IsValid()) return WithState(state_);
  std::string path = WithoutTrailingSlash(path_);
  std::size_t slash = path.find_last_of('/');
  if (path == "/" || slash == std::string::npos) return WithState(kNotFound);
  FileDir parent;
  if (!parent.SetPath(path.substr(0, slash + 1).c_str())) return WithState(kNotFound);
  return parent;
}

FileDir FileDir::SubDir(const char* name) const {
  if (!IsValid()) return WithState(state_);
  if (!name) return EnterCurrent();
  if (!IsSingleName(name)) return WithState(kNotFound);
  FileDir sub;
  std::string path = path_ + name;
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return WithState(kNotDirectory);
  if (!sub.SetPath(path.c_str()) && sub.state_ == kNoPath) sub.state_ = kNotFound;
  return sub;
}

FileDir FileDir::EnterCurrent() const {
  if (!IsValid() || !searching_) return FileDir();
  const Entry& entry = entries_[current_];
  if (!Has(entry.attributes, FILE_ATTRIBUTE_DIRECTORY) || entry.name == "." || entry.name == "..")
    return WithState(kNotDirectory);
  FileDir sub;
  sub.SetPath((path_ + entry.name).c_str());
  return sub;
}

bool FileDir::EntryPath(const char* name, std::string* out) const {
  if (!name) {
    if (!searching_) return false;
    const std::string& current = entries_[current_].name;
    if (current == "." || current == "..") return false;
    *out = path_ + current;
    return true;
  }
  if (!IsSingleName(name)) return false;
  *out = path_ + name;
  return true;
}

int FileDir::DeleteFile(const char* name) {
  if (!IsValid()) return state_;
  std::string path;
  if (!EntryPath(name, &path)) return name ? 4 : 1;
  std::uint32_t attributes = GetFileAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) return 3;
  if (Has(attributes, FILE_ATTRIBUTE_READONLY)) return 4;
  return unlink(path.c_str()) == 0 ? 0 : 4;
}

int FileDir::RemoveSubdirectory(const char* name) {
  if (!IsValid()) return state_;
  std::string path;
  if (!EntryPath(name, &path)) return name ? 4 : 1;
  std::uint32_t attributes = GetFileAttributes(path);
  if (!Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) return 2;
  if (Has(attributes, FILE_ATTRIBUTE_READONLY)) return 4;
  return rmdir(path.c_str()) == 0 ? 0 : 4;
}

int FileDir::DeleteSubdirectoryTree(const char* name) {
  if (!IsValid()) return state_;
  std::string path;
  if (!EntryPath(name, &path)) return name ? 4 : 1;
  if (!Has(GetFileAttributes(path), FILE_ATTRIBUTE_DIRECTORY)) return 2;
  return DeleteDirectoryTree(path, false) ? 0 : 4;
}

int FileDir::DeleteSubdirectoryTreeResetting(const char* name) {
  if (!IsValid()) return state_;
  std::string path;
  if (!EntryPath(name, &path)) return name ? 4 : 1;
  if (!Has(GetFileAttributes(path), FILE_ATTRIBUTE_DIRECTORY)) return 2;
  return DeleteDirectoryTree(path, true) ? 0 : 4;
}

int FileDir::DeleteTree(bool resetAttributes) {
  if (!IsValid()) return -1;
  FindClose();
  return DeleteDirectoryTree(path_, resetAttributes) ? 0 : 5;
}

FileDir FileDir::CreateSubdirectory(const char* name, bool acceptExisting) {
  if (!IsValid()) return WithState(state_);
  if (!IsSingleName(name)) return WithState(kCreateFailed);
  std::string path = path_ + name;
  if (mkdir(path.c_str(), 0755) == 0 || acceptExisting) {
    FileDir sub;
    if (sub.SetPath(path.c_str())) return sub;
    return WithState(kCreateFailed);
  }
  return WithState(kCreateFailed);
}

int FileDir::CopyTo(const char* name, const FileDir& target, bool exclusive) {
  if (!IsValid() || !target.IsValid()) return -1;
  std::string path;
  if (!EntryPath(name, &path)) return 1;
  std::string entryName = path.substr(path.find_last_of('/') + 1);
  std::uint32_t attributes = GetFileAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || Has(attributes, FILE_ATTRIBUTE_REPARSE_POINT))
    return 1;
  if (!Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) {
    FileObject copy = FileObject(path).CopyToDirectory(target);
    return !copy.Path().empty() && copy.Exists() ? 0 : 5;
  }
  FileDir made = const_cast<FileDir&>(target).CreateSubdirectory(entryName.c_str(), !exclusive);
  if (!made.IsValid()) return 5;
  FileDir source;
  if (!source.SetPath(path.c_str())) return 5;
  for (bool more = source.FindFirst(nullptr); more; more = source.FindNext()) {
    std::string current = source.CurrentName();
    if (current == "." || current == "..") continue;
    int result = source.CopyTo(nullptr, made, exclusive);
    if (result != 0) return result;
  }
  return 0;
}

std::uint32_t FileDir::Attributes(const char* name) const {
  if (!IsValid()) return INVALID_FILE_ATTRIBUTES;
  if (!name) return CurrentAttributes();
  std::string path;
  if (!EntryPath(name, &path)) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributes(path);
}

int FileDir::SetAttributes(std::uint32_t attributes, const char* name) {
  if (!IsValid()) return -1;
  std::string path;
  if (!EntryPath(name, &path)) return 0;
  return SetFileAttributes(path, attributes) ? 1 : 0;
}

bool FileDir::FindFirst(const char* pattern) {
  FindClose();
  if (!IsValid()) return false;
  std::string glob = pattern && pattern[0] ? pattern : "*";
  if (glob == "*.*") glob = "*";
  DIR* dir = opendir(path_.c_str());
  if (!dir) return false;
  std::vector<Entry> found;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (fnmatch(glob.c_str(), name.c_str(), 0) != 0) continue;
    found.push_back({name, GetFileAttributes(path_ + name)});
  }
  closedir(dir);
  std::sort(found.begin(), found.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  if (fnmatch(glob.c_str(), ".", 0) == 0) {
    entries_.push_back({".", FILE_ATTRIBUTE_DIRECTORY});
    entries_.push_back({"..", FILE_ATTRIBUTE_DIRECTORY});
  }
  entries_.insert(entries_.end(), found.begin(), found.end());
  if (entries_.empty()) return false;
  searching_ = true;
  current_ = 0;
  return true;
}

bool FileDir::FindNext() {
  if (!searching_) return false;
  if (current_ + 1 >= entries_.size()) return false;
  ++current_;
  return true;
}

int FileDir::FindClose() {
  searching_ = false;
  entries_.clear();
  current_ = 0;
  return 0;
}

FileObject FileDir::FileAt(const char* name) const {
  if (!IsValid()) return FileObject();
  if (!name) return CurrentFile();
  std::string path;
  if (!EntryPath(name, &path)) return FileObject();
  return FileObject(path);
}

bool FileDir::IsDirectory(const char* name) const {
  if (!IsValid()) return false;
  return Has(Attributes(name), FILE_ATTRIBUTE_DIRECTORY);
}

bool FileDir::IsFile(const char* name) const {
  if (!IsValid()) return false;
  std::uint32_t attributes = Attributes(name);
  return attributes != INVALID_FILE_ATTRIBUTES && !Has(attributes, FILE_ATTRIBUTE_DIRECTORY);
}

std::uint32_t FileDir::CurrentAttributes() const {
  return searching_ ? entries_[current_].attributes : INVALID_FILE_ATTRIBUTES;
}

std::string FileDir::CurrentPath() const {
  return searching_ ? path_ + entries_[current_].name : std::string();
}

std::string FileDir::CurrentName() const {
  return searching_ ? entries_[current_].name : std::string();
}

FileObject FileDir::CurrentFile() const {
  if (!searching_ || Has(entries_[current_].attributes, FILE_ATTRIBUTE_DIRECTORY))
    return FileObject();
  return FileObject(path_ + entries_[current_].name);
}

// FileObject ---------------------------------------------------------------------------------

bool FileObject::SetPath(const char* text) {
  path_.clear();
  if (!text || !text[0]) return false;
  std::string path = LexicalAbsolute(text);
  if (path.size() >= PATH_MAX || path == "/") return false;
  path_ = path;
  return true;
}

bool FileObject::IsValid() const {
  return !path_.empty() && IsFile();
}

bool FileObject::Exists() const { return GetFileAttributes(path_) != INVALID_FILE_ATTRIBUTES; }

bool FileObject::IsFile() const {
  std::uint32_t attributes = GetFileAttributes(path_);
  return attributes != INVALID_FILE_ATTRIBUTES && !Has(attributes, FILE_ATTRIBUTE_DIRECTORY);
}

std::string FileObject::Name() const {
  if (path_.empty() || path_.back() == '/') return {};
  return path_.substr(path_.find_last_of('/') + 1);
}

std::string FileObject::DirectoryPath() const {
  std::size_t slash = path_.find_last_of('/');
  if (slash == std::string::npos) return {};
  return path_.substr(0, slash + 1);
}

std::string FileObject::Extension() const {
  std::string name = Name();
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

int FileObject::Delete() {
  if (path_.empty()) return -1;
  std::uint32_t attributes = GetFileAttributes(path_);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 1;
  if (Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) return 3;
  if (Has(attributes, FILE_ATTRIBUTE_READONLY)) return 5;
  return unlink(path_.c_str()) == 0 ? 0 : 5;
}

FileObject FileObject::CopyTo(const char* path) const {
  FileObject target;
  target.SetPath(path);
  return CopyTo(target, false);
}

FileObject FileObject::CopyTo(const FileObject& target, bool failIfExists) const {
  if (path_.empty() || target.path_.empty() || !IsValid()) return FileObject();
  if (platform::fs::CopyFileReplacing(path_, target.path_, failIfExists) !=
      platform::fs::CopyResult::kDone)
    return FileObject();
  return target;
}

FileObject FileObject::CopyToDirectory(const FileDir& target) const {
  if (!target.IsValid() || Name().empty()) return FileObject();
  return CopyTo(FileObject(target.Path() + Name()), false);
}

FileObject FileObject::MoveTo(const char* path) {
  FileObject target;
  target.SetPath(path);
  return MoveTo(target, false);
}

FileObject FileObject::MoveTo(const FileObject& target, bool failIfExists) {
  if (path_.empty() || target.path_.empty() || !IsValid()) return FileObject();
  if (platform::fs::MoveFileReplacing(path_, target.path_, failIfExists) !=
      platform::fs::CopyResult::kDone)
    return FileObject();
  return target;
}

FileObject FileObject::MoveToDirectory(const FileDir& target) {
  if (!target.IsValid() || Name().empty()) return FileObject();
  return MoveTo(FileObject(target.Path() + Name()), false);
}

// DeleteDirectoryTree ------------------------------------------------------------------------

bool DeleteDirectoryTree(const std::string& path, bool resetAttributes) {
  std::string own = LexicalAbsolute(WithoutTrailingSlash(path));
  if (own.empty() || IsProtectedFolder(own)) return false;
  struct stat info;
  if (lstat(own.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  FileDir dir;
  if (!dir.SetPath(own.c_str())) return false;
  bool ok = true;
  for (bool more = dir.FindFirst(nullptr); more; more = dir.FindNext()) {
    std::string name = dir.CurrentName();
    if (name == "." || name == "..") continue;
    std::uint32_t attributes = dir.CurrentAttributes();
    if (Has(attributes, FILE_ATTRIBUTE_DIRECTORY)) {
      if (resetAttributes)
        SetFileAttributes(dir.CurrentPath(), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY);
      if (!DeleteDirectoryTree(dir.CurrentPath(), false)) ok = false;
    } else {
      if (resetAttributes) SetFileAttributes(dir.CurrentPath(), FILE_ATTRIBUTE_ARCHIVE);
      if (dir.DeleteFile(nullptr) != 0) ok = false;
    }
  }
  dir.FindClose();
  if (resetAttributes) SetFileAttributes(own, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY);
  if (Has(GetFileAttributes(own), FILE_ATTRIBUTE_READONLY) || rmdir(own.c_str()) != 0) ok = false;
  return ok;
}

}  // namespace installer
