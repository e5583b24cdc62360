#pragma once
// What the system's tools print, for tests and benchmarks that check their output with them
// (pdfinfo, pdftotext, pdftoppm, nm, the programs of the build).
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace test_support {

// The standard output of a command run by /bin/sh, read whole (binary output too); *status,
// when given, is the command's exit code (-1 when it could not run or was ended by a signal).
inline std::string ShellOutput(const std::string& command, int* status = nullptr) {
  std::string out;
  if (status != nullptr) *status = -1;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int s = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

// One field of pdfinfo's report ("Pages", "Page size", "Title"), trimmed; "" when the file
// cannot be read.
inline std::string PdfInfo(const std::filesystem::path& file, const std::string& field) {
  std::istringstream in(ShellOutput("pdfinfo '" + file.string() + "' 2>/dev/null"));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(field + ":", 0) == 0) {
      std::string value = line.substr(field.size() + 1);
      value.erase(0, value.find_first_not_of(' '));
      return value;
    }
  }
  return {};
}

// The page count pdfinfo reports; 0 when it cannot read the file.
inline int PdfPages(const std::filesystem::path& file) {
  return std::atoi(PdfInfo(file, "Pages").c_str());
}

}  // namespace test_support
