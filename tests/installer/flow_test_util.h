/*
 * Lets a test run whole setup flows without windows and then look at what was shown and what
 * changed on disk. RecordingUi answers the flow from values the test sets beforehand and keeps
 * each box, question and caption for later checks; Reset makes it ready for another run. Snapshot
 * lists a folder tree so that two states can be compared, RunProgramAt starts a separate program
 * and collects its exit code and errors, and LockHolder keeps a file busy for as long as the test
 * needs.
 */
#pragma once
// A package in a temporary root, a recording interface for the flows, and file-tree snapshots.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "installer/flow_common.h"
#include "installer/flow_ui.h"
#include "platform/ui/message_box.h"

// Handed to posix_spawn so that the started program inherits the current environment, including
// variables the test has set.
extern char** environ;

namespace flow_test {

namespace fs = std::filesystem;

struct Shown {
  std::string text, caption;
  UINT type;
};

// Answers Yes/No boxes from a queue (Yes when it runs out), records every box.
class RecordingUi : public installer::FlowUi {
 public:
  int Message(const std::string& text, const std::string& caption, UINT type) override {
    shown.push_back({text, caption, type});
    // The mask strips icon and default-button flags, so only the set of buttons decides. A box
    // with other buttons gets IDOK and takes nothing from the queue.
    UINT buttons = type & MB_TYPEMASK;
    if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) {
      if (answers.empty()) return IDYES;
      int a = answers.front();
      answers.pop_front();
      return a;
    }
    return IDOK;
  }
  // These questions do not draw on the answers queue; the reply is Yes each time.
  installer::QueryAnswer Query(const std::string& text, const std::string&) override {
    queries.push_back(text);
    return installer::QueryAnswer::kYes;
  }
  int StartupChoice() override { return startupChoice; }
  std::string AskDestination(const std::string& proposed, datatree::Section*) override {
    proposedDestinations.push_back(proposed);
    // An empty chosenDestination stands for a user who accepts the proposed folder.
    return chosenDestination.empty() ? proposed : chosenDestination;
  }
  int Readme(datatree::Section* entry) override;
  void SetCaption(const std::string& text) override { caption = text; }
  void SetItemText(int id, const std::string& text) override { items[id] = text; }
  void SetProgressStep(int control, int step) override { steps[control] = step; }
  void ShowControl(int, bool) override {}
  int ProgressPosition(int control) override { return positions[control]; }
  void SetProgressPosition(int control, int position) override { positions[control] = position; }
  void StepProgress(int control) override {
    // Moves by the step set for this control earlier; without SetProgressStep the step is 0 and
    // the position stays put.
    positions[control] += steps[control];
    // The closing question answered "Yes" after that many overall steps.
    if (control == installer::kOverallProgress && ++overallSteps == stopAfterSteps) {
      // Puts the stop question and answers it at once, which imitates a user closing the window
      // halfway. With stopAfterSteps at 2, it happens during the second overall step and not
      // again, since the count moves past 2.
      BeginQuestion();
      EndQuestion(true);
    }
  }

  // Restores the initial values of the fields below and also clears a stop left from the previous
  // run, which would otherwise carry over into the next flow.
  void Reset() {
    answers.clear();
    shown.clear();
    queries.clear();
    readmes.clear();
    proposedDestinations.clear();
    chosenDestination.clear();
    caption.clear();
    startupChoice = -1;
    readmeAnswer = 1;
    stopAfterSteps = -1;
    overallSteps = 0;
    items.clear();
    steps.clear();
    positions.clear();
    ClearStop();
  }

  // Looks for the exact text of a box; its caption and type are not compared.
  bool Asked(const std::string& text) const {
    for (const auto& s : shown)
      if (s.text == text) return true;
    return false;
  }

  std::deque<int> answers;
  std::vector<Shown> shown;
  std::vector<std::string> queries, readmes, proposedDestinations;
  std::string chosenDestination, caption;
  int startupChoice = -1;
  int readmeAnswer = 1;
  // The default -1 is never reached, because the count starts at 0 and is raised before the
  // comparison.
  int stopAfterSteps = -1;
  int overallSteps = 0;
  std::map<int, std::string> items;
  std::map<int, int> steps, positions;
};

inline int RecordingUi::Readme(datatree::Section* entry) {
  readmes.push_back(installer::flow::Str(entry, "ShowFile"));
  return readmeAnswer;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every path below dir (relative), directories marked with a trailing '/'.
inline std::set<std::string> Snapshot(const std::string& dir, const std::string& skip = "") {
  // A folder that does not exist gives an empty set, as the error code ends the loop before it
  // starts. Links to folders are listed without the slash and are not entered.
  std::set<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string rel = fs::relative(it->path(), dir).string();
    // skip is compared as a plain prefix of the relative path, so "log" leaves out log/a and also
    // logs/b.
    if (!skip.empty() && rel.rfind(skip, 0) == 0) continue;
    out.insert(rel + (it->is_directory() && !it->is_symlink() ? "/" : ""));
  }
  return out;
}

// Runs a program to its end; its exit code (-1 when it did not exit), its standard error in
// *errors.
inline int RunProgramAt(std::string program, const std::vector<std::string>& args,
                        std::string* errors = nullptr) {
  std::vector<char*> argv;
  argv.push_back(program.data());
  // posix_spawn wants writable strings, so the arguments are copied. The copy must not change once
  // argv points into it, and the list has to end with a null pointer.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The name depends only on the process id, so runs from one process share the file and must
  // follow one another.
  std::string errFile = fs::temp_directory_path() / ("zepsetup-err-" + std::to_string(::getpid()));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The program could not be started: the result is -1 and *errors is left untouched.
  if (rc != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Read after the wait, when the program has finished writing, and before the file is removed.
  if (errors) *errors = ReadFile(errFile);
  ::unlink(errFile.c_str());
  // A program ended by a signal has no exit code and gives -1 as well.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another process holding an exclusive flock on a file while it lives.
class LockHolder {
 public:
  // Returns once the child has reported over the ready pipe, so Locked() already holds the final
  // answer. The child then sleeps on done_ and keeps the lock.
  explicit LockHolder(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(done_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      int fd = ::open(path.c_str(), O_RDONLY);
      char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(done_[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    locked_ = child_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~LockHolder() { Release(); }
  // Lets a test free the file before the object goes out of scope. When it returns the child has
  // exited and its lock is gone.
  void Release() {
    if (child_ > 0) {
      (void)!::write(done_[1], "x", 1);
      ::waitpid(child_, nullptr, 0);
      // Marks the child as finished, so the destructor's later call does nothing and neither waits
      // nor closes the pipe twice.
      child_ = -1;
      ::close(done_[0]);
      ::close(done_[1]);
    }
  }
  bool Locked() const { return locked_; }

 private:
  pid_t child_ = -1;
  int done_[2] = {-1, -1};
  bool locked_ = false;
};

}  // namespace flow_test
