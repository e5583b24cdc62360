#pragma once
// Pieces both flows and the program share: the run's context, section look-ups, macros,
// quoting, the trust check of files read as root, and starting programs without a shell.
#include <string>

namespace datatree {
class Section;
}

namespace installer {

class FlowUi;

// Switches of the command line.
enum InstallerFlag : unsigned {
  kFlagUninstall = 1,
  kFlagForce = 2,
  kFlagPostponed = 4,
  kFlagRunOnce = 8,
};

// What a flow is given by the program.
struct FlowContext {
  // The running installer program (its copy goes into the base directory).
  std::string programPath;
  unsigned flags = 0;
  FlowUi* ui = nullptr;
};

namespace flow {

std::string Str(datatree::Section* section, const char* key);
int Int(datatree::Section* section, const char* key);
// A value list or a section of that name.
bool Has(datatree::Section* section, const char* key);
bool HasValue(datatree::Section* section, const char* key);
// The table's text (empty when there is none).
std::string Text(unsigned id);

// The first %name% (any case) replaced by value.
std::string SubstituteMacro(const std::string& text, const std::string& name,
                            const std::string& value);
// Substitutes in the string value key of section, when it has one.
void SubstituteIn(datatree::Section* section, const char* key, const std::string& name,
                  const std::string& value);

std::string DirectoryOf(const std::string& path);
std::string FileNameOf(const std::string& path);
// A command-line part quoted by the Windows rules, so the split gives it back whole.
std::string Quote(const std::string& part);

// Running as root, a file that anyone but root may write (or whose directory they may) is
// refused: false with the reason.
bool IsTrustedFile(const std::string& path, std::string* reason);

// Starts file with the parameters split by the Windows rules, in directory (none: the
// current), through posix_spawn, never a shell. Documents and addresses go to xdg-open.
// True when the program started.
bool StartProgram(const std::string& file, const std::string& parameters,
                  const std::string& directory);
// Test seam: the command documents open with (default "xdg-open").
void SetOpenCommandForTesting(const std::string& command);

// Writes the section to its file atomically (a symbolic link in its place is replaced, its
// target never written); false on failure.
bool SaveSection(datatree::Section* section);

}  // namespace flow
}  // namespace installer
