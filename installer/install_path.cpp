#include "installer/install_path.h"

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

}  // namespace installer
