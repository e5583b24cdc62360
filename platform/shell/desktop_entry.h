#pragma once
// Shortcuts as freedesktop.org desktop entries: an application link (Type=Application) and an
// address link (Type=Link).
#include <string>
#include <vector>

namespace platform::shell {

struct ApplicationLink {
  std::string name;              // Name=; empty: the link file's name without ".desktop"
  std::string target;            // the program, an absolute path
  std::vector<std::string> arguments;
  std::string workingDirectory;  // Path=
  std::string description;       // Comment=
  std::string iconFile;          // Icon=; empty: none (the desktop's default icon)
  int iconIndex = 0;             // kept as a comment
  unsigned hotKey = 0;           // kept as a comment
  int showCommand = 5;           // kept as a comment
};

struct AddressLink {
  std::string name;
  std::string url;
  std::string description;
  std::string iconFile;
  int iconIndex = 0;
};

// The file's text: every value escaped as the desktop entry format asks; Exec quotes each
// part and doubles '%'.
std::string ApplicationLinkText(const ApplicationLink& link, const std::string& linkFile);
std::string AddressLinkText(const AddressLink& link, const std::string& linkFile);

// Writes the text to the link file exactly (through a temporary file and a rename; mode 0644;
// the directory must exist). False when it cannot be written.
bool WriteDesktopEntry(const std::string& linkFile, const std::string& text);

// A command's parts by the Windows command-line rules: white space separates, double quotes
// group, backslashes are literal unless they precede a double quote (2n give n and the quote
// groups; 2n+1 give n and a literal quote).
std::vector<std::string> SplitCommandLine(const std::string& text);

}  // namespace platform::shell
