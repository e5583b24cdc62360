#pragma once
// The program: its command line, the one-installer-at-a-time guard, the progress dialog, the
// worker thread that runs the chosen flow, the restart question and the run-once entry.
#include <string>
#include <vector>

namespace installer {

class FlowUi;

struct CommandLine {
  std::string configPath;  // empty when none was named
  unsigned flags = 0;      // InstallerFlag bits
  bool quiet = false;
  bool runOnce = false;    // --run-once: the commands the RunOnce record holds
};

// Tokens as the program received them (argv without the program). Two-character tokens that
// start with '/' are switches; any other token starting with '/' or "--" that is not a path
// the installer knows is an error. A later file name replaces an earlier one.
bool ParseCommandLine(const std::vector<std::string>& tokens, CommandLine* out, std::string* error);
// The same for one command-line text, split by the Windows rules (quotes keep blanks).
bool ParseCommandLineText(const std::string& text, CommandLine* out, std::string* error);

// The single-instance guard: an exclusive flock on the lock file, held while the object lives.
class InstanceGuard {
 public:
  InstanceGuard();
  ~InstanceGuard();
  InstanceGuard(const InstanceGuard&) = delete;
  InstanceGuard& operator=(const InstanceGuard&) = delete;
  // False when another installer holds it.
  bool Acquired() const { return fd_ >= 0; }
  static std::string LockPath();

 private:
  int fd_ = -1;
};

// The configuration or uninstall-information path: absolute as given, else beside the program.
std::string ResolveConfigPath(const std::string& configPath, const std::string& programPath);

// Runs the flow the switches choose, on the calling thread, and the restart question; the
// flow's result (0 done, 1 failed, 2 restart needed, 3 cancelled).
int RunFlow(const CommandLine& line, const std::string& programPath, FlowUi* ui);

// The whole program; the process exit code.
int InstallerMain(const std::vector<std::string>& arguments, const std::string& programPath);

// Runs and removes the RunOnce record's commands (the autostart entry's side).
int RunOnceCommands();

}  // namespace installer
