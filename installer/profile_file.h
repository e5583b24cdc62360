#pragma once
// INI-style profile files: sections of "key=value" lines, sections and keys compared without
// case, saved atomically (a temporary file renamed over the old one).
#include <string>
#include <utility>
#include <vector>

namespace installer {

class ProfileFile {
 public:
  // A missing file loads as empty (true); false when it exists and cannot be read.
  bool Load(const std::string& path);
  bool Save(const std::string& path) const;

  // The value, or fallback when the section or key is missing.
  std::string Get(const std::string& section, const std::string& key,
                  const std::string& fallback = {}) const;
  // The leading decimal number of the value, or fallback.
  int GetInt(const std::string& section, const std::string& key, int fallback) const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
  bool Remove(const std::string& section, const std::string& key);
  bool HasSection(const std::string& section) const;

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  Section* Find(const std::string& name);
  const Section* Find(const std::string& name) const;

  std::vector<Section> sections_;
};

// The Windows-shaped calls on a file: read an integer, write a string (creating the file).
int GetPrivateProfileInt(const std::string& section, const std::string& key, int fallback,
                         const std::string& file);
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& fallback, const std::string& file);
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file);

}  // namespace installer
