#pragma once
// File versions and their comparison. A version is the ELF note section ".note.tessary.version"
// of our binaries: four 16-bit words (major, minor, build, revision) in the file's byte order,
// either as the section's whole 8-byte content or as the 8-byte descriptor of a note in it.
// A file without that section has no version.
#include <array>
#include <cstdint>
#include <string>

namespace installer {

using FileVersionWords = std::array<std::uint16_t, 4>;

// False when the file cannot be read as ELF or has no version note.
bool GetFileVersion(const std::string& path, FileVersionWords* words);

// Results of the comparisons: 1 the first is newer, 2 equal, 3 the first is older, 4 unknown.
class FileComparer {
 public:
  // By version (4 when either file has none).
  int CompareVersions(const std::string& first, const std::string& second) const;
  // By last-write time (4 when the first file cannot be opened or either time read).
  int CompareTimes(const std::string& first, const std::string& second) const;
};

// 1, 2 or 3 by the first differing word.
int CompareVersionWords(const FileVersionWords& first, const FileVersionWords& second);

}  // namespace installer
