#pragma once
// The installer's file-system objects: FileDir (a directory and one running search over its
// entries) and FileObject (one file), and the tree deletion DeleteDirectoryTree.
//
// Paths are POSIX; a FileDir's path ends with '/'. Attributes keep the Windows bits: read-only
// is the owner write bit (a read-only file or directory is not deleted until it is reset),
// directory is a real directory, a symbolic link reads as a reparse point and never as a
// directory; the archive bit is nothing. Searches and tree walks never follow symbolic links,
// and entry names are single names: a name with '/' or "."/".." is refused.
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace installer {

constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr std::uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// The attributes of a path without following a final link; INVALID_FILE_ATTRIBUTES when it
// cannot be read.
std::uint32_t GetFileAttributes(const std::string& path);
// Sets or clears the read-only bit (the owner write bit); the other bits are ignored. A link is
// left as it is (true).
bool SetFileAttributes(const std::string& path, std::uint32_t attributes);

class FileObject;

class FileDir {
 public:
  static constexpr int kNoPath = -1;
  static constexpr int kValid = 0;
  static constexpr int kNotFound = 1;
  static constexpr int kNotDirectory = 2;
  static constexpr int kCreateFailed = 4;

  FileDir() = default;
  explicit FileDir(const std::string& path) { SetPath(path.c_str()); }
  FileDir(const FileDir& other);
  FileDir& operator=(const FileDir& other) { return Assign(other); }
  virtual ~FileDir();

  FileDir& Assign(const FileDir& other);

  virtual bool SetPath(const char* text);
  virtual void Reset();
  virtual FileDir Parent() const;
  virtual FileDir SubDir(const char* name) const;
  // 0 done, 1 no current entry, 3 a directory or unreadable, 4 failed (-1 and the state when
  // not valid, for every integer result below).
  virtual int DeleteFile(const char* name);
  // 0, 1, 2 not a directory, 4 failed (the directory must be empty).
  virtual int RemoveSubdirectory(const char* name);
  virtual int DeleteSubdirectoryTree(const char* name);
  virtual int DeleteSubdirectoryTreeResetting(const char* name);
  // 0 done, 5 failed, -1 not valid.
  virtual int DeleteTree(bool resetAttributes);
  virtual FileDir CreateSubdirectory(const char* name, bool acceptExisting);
  // 0 done, 1 neither a file nor a directory, 5 failed, -1 either side not valid.
  virtual int CopyTo(const char* name, const FileDir& target, bool exclusive);
  virtual std::uint32_t Attributes(const char* name) const;
  virtual int SetAttributes(std::uint32_t attributes, const char* name);
  // pattern null: every name ("*.*" also means every name). The entries "." and ".." come first.
  virtual bool FindFirst(const char* pattern);
  virtual bool FindNext();
  virtual int FindClose();
  virtual bool IsValid() const { return state_ == kValid; }
  virtual int State() const { return state_; }
  virtual std::string Path() const { return IsValid() ? path_ : std::string(); }
  virtual FileObject FileAt(const char* name) const;

  FileDir EnterCurrent() const;
  bool IsDirectory(const char* name) const;
  bool IsFile(const char* name) const;
  std::uint32_t CurrentAttributes() const;
  std::string CurrentPath() const;
  std::string CurrentName() const;
  FileObject CurrentFile() const;
  bool Searching() const { return searching_; }

 private:
  struct Entry {
    std::string name;
    std::uint32_t attributes;
  };
  // path + name, or the current entry's path with name null; false when there is neither or the
  // name is not a single name.
  bool EntryPath(const char* name, std::string* out) const;
  static FileDir WithState(int state);

  std::string path_;
  int state_ = kNoPath;
  bool searching_ = false;
  std::vector<Entry> entries_;
  std::size_t current_ = 0;
};

class FileObject {
 public:
  FileObject() = default;
  explicit FileObject(const std::string& path) { SetPath(path.c_str()); }
  FileObject(const FileObject& other) = default;
  FileObject& operator=(const FileObject& other) = default;
  virtual ~FileObject() = default;

  FileObject& Assign(const FileObject& other) {
    path_ = other.path_;
    return *this;
  }

  virtual bool SetPath(const char* text);
  virtual bool IsValid() const;
  virtual std::uint32_t Attributes() const { return GetFileAttributes(path_); }
  virtual bool SetAttributes(std::uint32_t attributes) {
    return !path_.empty() && SetFileAttributes(path_, attributes);
  }
  virtual bool Exists() const;
  virtual bool IsFile() const;
  virtual std::string Name() const;
  virtual std::string DirectoryPath() const;
  virtual std::string Extension() const;
  virtual FileDir Directory() const { return FileDir(DirectoryPath()); }
  // 0 done, 1 does not exist, 3 a directory, 5 failed, -1 empty path.
  virtual int Delete();
  virtual FileObject CopyTo(const char* path) const;
  virtual FileObject CopyTo(const FileObject& target, bool failIfExists) const;
  virtual FileObject CopyToDirectory(const FileDir& target) const;
  virtual FileObject MoveTo(const char* path);
  virtual FileObject MoveTo(const FileObject& target, bool failIfExists);
  virtual FileObject MoveToDirectory(const FileDir& target);

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Deletes the directory and everything below it. Links are removed as links; a protected
// folder (folder_map.h: "/", the home and the map's folders) and anything that is not a real
// directory are refused. resetAttributes clears read-only on the entries of
// the top level and on the subdirectories first. True when every deletion succeeded.
bool DeleteDirectoryTree(const std::string& path, bool resetAttributes);

}  // namespace installer
