/*
 * Parses profile text into ordered sections of ordered key and value pairs, edits them in memory
 * and writes the whole text back. Lookups scan in order and ignore case, so the first match
 * decides. Comments and lines that Load skips are not held, so Save does not write them. The free
 * functions load the file anew on each call and share no state between calls.
 */
#include "installer/profile_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace installer {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  // The size test comes first because strcasecmp stops at a zero byte and would ignore anything
  // behind it.
  return a.size() == b.size() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Stripping the carriage return lets files with CRLF line ends parse alike. Text made only of
// blanks gives an empty string, and past that check find_last_not_of must succeed.
std::string Trim(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Keys, sections and values stay on their line.
std::string OneLine(const std::string& text) {
  // A line break inside a value would be read back as a further entry or header: "a\n[x]" is
  // stored as "a[x]".
  std::string out;
  for (char c : text)
    if (c != '\n' && c != '\r') out += c;
  return out;
}

}  // namespace

bool ProfileFile::Load(const std::string& path) {
  sections_.clear();
  std::ifstream in(path);
  if (!in) {
    // The stream does not tell why it failed. Only a file that does not exist counts as empty;
    // other failures return false, so a caller does not go on to overwrite a file it could not
    // read.
    struct stat info;
    return stat(path.c_str(), &info) != 0 && errno == ENOENT;
  }
  std::string line;
  // Stays null until the first header, so keys above it are ignored. Growing sections_ can move
  // its elements, but current is pointed at the new last one right after.
  Section* current = nullptr;
  while (std::getline(in, line)) {
    std::string text = Trim(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    // One character cannot be both brackets, so the text has at least two here and size() - 2
    // cannot wrap.
    if (text.front() == '[' && text.back() == ']') {
      std::string name = Trim(text.substr(1, text.size() - 2));
      // A repeated header continues the earlier section instead of starting a second one.
      current = Find(name);
      if (!current) {
        sections_.push_back({name, {}});
        current = &sections_.back();
      }
      continue;
    }
    // The split is at the first equals sign, so "path=a=b" gives the key "path" and the value
    // "a=b".
    std::size_t equals = text.find('=');
    if (!current || equals == std::string::npos) continue;
    std::string key = Trim(text.substr(0, equals));
    std::string value = Trim(text.substr(equals + 1));
    bool replaced = false;
    // For a duplicate key the last value wins, in the position of the first.
    for (auto& entry : current->entries)
      if (SameName(entry.first, key)) {
        entry.second = value;
        replaced = true;
      }
    if (!replaced) current->entries.emplace_back(key, value);
  }
  // Reaching the end sets the fail bit as well, so only bad() shows a real read error.
  return !in.bad();
}

bool ProfileFile::Save(const std::string& path) const {
  std::string text;
  for (const Section& section : sections_) {
    text += "[" + section.name + "]\n";
    for (const auto& entry : section.entries) text += entry.first + "=" + entry.second + "\n";
  }
  // The temporary file lies beside the target so that rename can replace it in one step; the
  // process id keeps two processes from sharing it.
  std::string temp = path + ".tmp" + std::to_string(getpid());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  // A short write counts as failure, and the old file is then left as it was.
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The data is flushed before the rename, so a crash should not leave the final name on unwritten
  // content.
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(temp.c_str());
  return ok;
}

ProfileFile::Section* ProfileFile::Find(const std::string& name) {
  for (Section& section : sections_)
    if (SameName(section.name, name)) return &section;
  return nullptr;
}

const ProfileFile::Section* ProfileFile::Find(const std::string& name) const {
  for (const Section& section : sections_)
    if (SameName(section.name, name)) return &section;
  return nullptr;
}

// A key that is present with an empty value gives the empty string, not the fallback.
std::string ProfileFile::Get(const std::string& section, const std::string& key,
                             const std::string& fallback) const {
  if (const Section* found = Find(section))
    for (const auto& entry : found->entries)
      if (SameName(entry.first, key)) return entry.second;
  return fallback;
}

int ProfileFile::GetInt(const std::string& section, const std::string& key, int fallback) const {
  std::string value = Get(section, key);
  // Unlike Get, an empty value gives the fallback here.
  if (value.empty()) return fallback;
  char* end = nullptr;
  long number = std::strtol(value.c_str(), &end, 10);
  // No digits were read. "42px" gives 42, "px" gives the fallback, and "0x1F" gives 0 because the
  // base is 10.
  if (end == value.c_str()) return fallback;
  return static_cast<int>(number);
}

void ProfileFile::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
  // Names are cleaned before the lookup, so they match what Save will write. Blanks around them
  // are kept until the next Load trims them.
  std::string name = OneLine(section), k = OneLine(key), v = OneLine(value);
  Section* found = Find(name);
  if (!found) {
    sections_.push_back({name, {}});
    found = &sections_.back();
  }
  for (auto& entry : found->entries)
    if (SameName(entry.first, k)) {
      entry.second = v;
      return;
    }
  found->entries.emplace_back(k, v);
}

// The section stays even when its last key goes, so HasSection remains true. Returning right after
// the erase avoids using the invalidated iterator.
bool ProfileFile::Remove(const std::string& section, const std::string& key) {
  Section* found = Find(section);
  if (!found) return false;
  for (auto it = found->entries.begin(); it != found->entries.end(); ++it)
    if (SameName(it->first, key)) {
      found->entries.erase(it);
      return true;
    }
  return false;
}

bool ProfileFile::HasSection(const std::string& section) const { return Find(section) != nullptr; }

int GetPrivateProfileInt(const std::string& section, const std::string& key, int fallback,
                         const std::string& file) {
  ProfileFile profile;
  if (!profile.Load(file)) return fallback;
  return profile.GetInt(section, key, fallback);
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& fallback, const std::string& file) {
  ProfileFile profile;
  if (!profile.Load(file)) return fallback;
  return profile.Get(section, key, fallback);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
  ProfileFile profile;
  // Stopping here keeps an unreadable file from being replaced by one that holds only this key.
  if (!profile.Load(file)) return false;
  profile.Set(section, key, value);
  return profile.Save(file);
}

}  // namespace installer
