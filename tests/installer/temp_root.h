/*
 * Gives an installer test a private directory tree and small helpers to fill and inspect it. The
 * TempRoot constructor creates the directory and publishes it through an environment variable of
 * the whole process, so the most recently built object decides the root, and destroying any of
 * them unsets it.
 */
#pragma once
// A temporary directory for one test, removed afterwards; TESSARY_INSTALL_ROOT points at it.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace installer_test {

class TempRoot {
 public:
  TempRoot() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer.
    std::string base = std::filesystem::temp_directory_path() / "tessary-installer-XXXXXX";
    if (char* dir = mkdtemp(base.data())) path_ = dir;
    setenv("TESSARY_INSTALL_ROOT", path_.c_str(), 1);
  }
  ~TempRoot() {
    unsetenv("TESSARY_INSTALL_ROOT");
    std::error_code ec;
    // Read-only leftovers must not keep the tree.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      // chmod follows links, so a link is skipped to keep the mode of its target. A directory gets
      // its mode before the iterator steps into it.
      if (!it->is_symlink()) chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& rest) const { return path_ + "/" + rest; }

  std::string Write(const std::string& rest, const std::string& text) const {
    std::string file = *this / rest;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  std::string MakeDir(const std::string& rest) const {
    std::string dir = *this / rest;
    std::filesystem::create_directories(dir);
    return dir;
  }

 private:
  std::string path_;
};

// A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) {
  // lstat does not follow the last link, so a dangling link counts as existing.
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace installer_test
