#include "installer/install_path.h"

#include <sys/stat.h>

#include <climits>
#include <vector>

#include "installer/folder_map.h"
#include "platform/fs/full_path.h"

namespace installer {

bool ReadConfigPath(std::string_view text, std::string* out) {
  std::string path(text);
  if (path.find('\0') != std::string::npos) return false;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
    return false;
  if (path.size() >= 2 && path[0] == '/' && path[1] == '/') return false;
  *out = std::move(path);
  return true;
}

std::string LexicalAbsolute(std::string_view path, std::string_view base) {
  std::string joined;
  if (!path.empty() && path[0] == '/') {
    joined = path;
  } else {
    std::string start = base.empty() ? platform::fs::FullPathName(".") : std::string(base);
    if (start.empty()) return {};
    joined = start + "/" + std::string(path);
  }
  std::vector<std::string_view> parts;
  std::string_view rest = joined;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string result;
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  return result.empty() ? "/" : result;
}

bool IsWithin(std::string_view path, std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  if (folder == "/") return !path.empty() && path[0] == '/';
  if (path.size() < folder.size() || path.substr(0, folder.size()) != folder) return false;
  return path.size() == folder.size() || path[folder.size()] == '/';
}

bool IsStrictlyBelow(std::string_view path, std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return IsWithin(path, folder) && path != folder;
}

bool ResolveUnder(std::string_view folder, std::string_view path, std::string* out) {
  std::string local;
  if (folder.empty() || folder[0] != '/' || !ReadConfigPath(path, &local)) return false;
  std::string base = LexicalAbsolute(folder);
  std::string resolved = LexicalAbsolute(local, base);
  if (resolved.size() >= PATH_MAX || !IsWithin(resolved, base)) return false;
  *out = std::move(resolved);
  return true;
}

bool ResolveForDelete(std::string_view folder, std::string_view path, std::string* out) {
  std::string resolved;
  if (!ResolveUnder(folder, path, &resolved)) return false;
  if (!IsStrictlyBelow(resolved, LexicalAbsolute(folder)) || IsProtectedFolder(resolved))
    return false;
  *out = std::move(resolved);
  return true;
}

namespace {

// The first part at or below folder that is a symbolic link; "" when none is. Parts that do
// not exist end the walk (nothing below them exists either).
std::string FirstLinkBelow(std::string_view folder, std::string_view path, bool finalMayBeLink) {
  std::string base(folder);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (path.size() <= base.size()) return {};
  std::string part = base == "/" ? std::string() : base;
  std::string_view rest = path.substr(base == "/" ? 0 : base.size());
  while (!rest.empty()) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty()) break;
    std::size_t slash = rest.find('/');
    part += '/';
    part += rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    struct stat info;
    if (::lstat(part.c_str(), &info) != 0) return {};
    if (S_ISLNK(info.st_mode) && !(finalMayBeLink && rest.empty())) return part;
  }
  return {};
}

std::string ParentOf(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string_view::npos ? std::string("/")
                                                       : std::string(path.substr(0, slash));
}

}  // namespace

std::string WhyNotWritable(std::string_view folder, std::string_view path) {
  std::string shown(path);
  if (folder.empty() || folder[0] != '/' || path.empty() || path[0] != '/' ||
      LexicalAbsolute(path) != path)
    return shown + " is not a valid local path";
  if (!IsWithin(path, folder)) return shown + " lies outside " + std::string(folder);
  std::string link = FirstLinkBelow(folder, path, false);
  if (!link.empty()) return link + " is a symbolic link";
  return {};
}

std::string MapFolderHolding(std::string_view path) {
  std::string best;
  for (int f = static_cast<int>(Folder::kProgramFiles); f <= static_cast<int>(Folder::kFavorites);
       ++f) {
    for (bool allUsers : {false, true}) {
      std::string folder = FolderPath(static_cast<Folder>(f), allUsers);
      if (folder.empty() || folder[0] != '/') continue;
      folder = LexicalAbsolute(folder);
      if (folder != "/" && IsStrictlyBelow(path, folder) && folder.size() > best.size())
        best = folder;
    }
  }
  return best;
}

std::string WhyNotInMap(std::string_view path, bool finalMayBeLink, std::string_view base) {
  std::string shown(path);
  if (path.empty() || path[0] != '/' || LexicalAbsolute(path) != path)
    return shown + " is not a valid local path";
  if (IsProtectedFolder(path)) return shown + " is a folder of the system";
  std::string folder = MapFolderHolding(path);
  if (folder.empty() && !base.empty() && base[0] == '/' && LexicalAbsolute(base) == base &&
      !IsProtectedFolder(base) && IsWithin(path, base))
    folder = ParentOf(base);
  if (folder.empty()) return shown + " lies outside the installation's folders";
  std::string link = FirstLinkBelow(folder, path, finalMayBeLink);
  if (!link.empty()) return link + " is a symbolic link";
  return {};
}

}  // namespace installer
