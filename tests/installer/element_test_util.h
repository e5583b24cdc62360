/*
 * Stands in for the user, the installer and the uninstaller, so that install elements can run
 * without a real setup program. The two drivers hand out a scripted dialog and write log lines and
 * reboot requests into a Recorder that the test owns and reads afterwards. TempRoot provides the
 * folders and sets the install root variable, Resolve binds a section tree to its elements, and
 * LockHolder keeps a file busy from a second process. Recorder must outlive the drivers, which
 * keep a plain pointer to it.
 */
#pragma once
// Drivers, dialog and temporary roots for the install element tests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datatree/object_factory.h"
#include "datatree/section.h"
#include "installer/element_driver.h"
#include "installer/install_element.h"
#include "installer/install_target.h"

namespace element_test {

namespace fs = std::filesystem;

// Queued answers are used front to back, and every question is recorded whether or not an answer
// was queued. Errors only collect in a list, so nothing waits for input.
class ScriptedDialog : public installer::ElementDialog {
 public:
  installer::QueryAnswer Query(const std::string& text, const std::string&) override {
    queries.push_back(text);
    // With nothing queued the answer is Yes, so a test only scripts the questions it wants
    // answered otherwise.
    if (answers.empty()) return installer::QueryAnswer::kYes;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowError(const std::string& text, const std::string&) override { errors.push_back(text); }
  void ShowControl(int control, bool show) override { shown[control] = show; }
  // The map lookup inserts 0 for a control not seen before, so progress starts at 0 without any
  // setup.
  int ProgressPosition(int control) override { return positions[control]; }
  void SetProgressPosition(int control, int position) override { positions[control] = position; }
  // A fixed step of 10: three steps on a fresh control leave it at 30.
  void StepProgress(int control) override { positions[control] += 10; }

  std::deque<installer::QueryAnswer> answers;
  std::vector<std::string> queries, errors;
  std::map<int, bool> shown;
  std::map<int, int> positions;
};

// Texts as the default table gives them, enough for the elements.
inline std::string DefaultText(int id) {
  // The %s is returned unfilled. An id without a case gives a recognisable text, for example 1030
  // gives "text 1030", so a test can still tell which one was used.
  switch (id) {
    case 1021: return "Cannot tell whether %s is newer. Replace it?";
    case 1022: return "Cannot copy %s.";
    case 1024: return "Is %s still needed by other programs?";
    case 1025: return "Cannot unregister ";
    case 1026: return "Cannot remove ";
    case 1041: return "Question";
    case 1042: return "Error";
    case 1057: return "Replace the older file %s?";
    default: return "text " + std::to_string(id);
  }
}

struct Recorder {
  std::vector<std::string> log;
  int reboots = 0;
  // Compares whole lines, so a log line with anything before or after the expected text does not
  // count. Printing All() beside a failed check shows what was logged instead.
  bool HasLine(const std::string& line) const {
    for (const auto& l : log)
      if (l == line) return true;
    return false;
  }
  std::string All() const {
    std::string s;
    for (const auto& l : log) s += l + "\n";
    return s;
  }
};

// The public fields are the test's knobs and results: set answerForAll, overwrite, fixZone and the
// two maps before running an element, and read the section trees afterwards. The pointers given
// out by Dialog, UninstallInfo and PostponedSetup lead to members and die with this object.
class TestInstaller : public installer::InstallDriver {
 public:
  TestInstaller(Recorder* recorder, std::string base) : recorder_(recorder), base_(std::move(base)) {}

  installer::ElementDialog* Dialog() override { return &dialog; }
  int AnswerForAll() const override { return answerForAll; }
  void SetAnswerForAll(int answer) override { answerForAll = answer; }
  void Log(const std::string& line) override { recorder_->log.push_back(line); }
  std::string Text(int id) override { return DefaultText(id); }
  void RegisterPendingRebootOnce() override { ++recorder_->reboots; }
  std::string GetBasePath() const override { return base_; }
  bool OverwriteMode() const override { return overwrite; }
  bool FixZoneInfo() const override { return fixZone; }
  datatree::Section* UninstallInfo() override { return &uninstallInfo; }
  datatree::Section* PostponedSetup() override { return &postponed; }
  std::string ResolveFolder(const std::string& macro) override {
    auto it = folders.find(macro);
    // An unknown macro gives an empty string rather than an error.
    return it == folders.end() ? std::string() : it->second;
  }
  std::string ExpandPathNames(const std::string& text) override {
    std::string out = text;
    // With pathNames holding APP as /x, "%APP%/a" becomes "/x/a". Names are taken in sorted order,
    // so a path may itself contain the marker of a later name and still be expanded. Markers
    // without an entry stay in the text.
    for (const auto& [name, path] : pathNames) {
      std::string marker = "%" + name + "%";
      for (std::size_t at; (at = out.find(marker)) != std::string::npos;) out.replace(at, marker.size(), path);
    }
    return out;
  }

  ScriptedDialog dialog;
  int answerForAll = 0;
  bool overwrite = false;
  bool fixZone = false;
  datatree::Section uninstallInfo{"uninstall"};
  datatree::Section postponed{"postponed"};
  std::map<std::string, std::string> folders;
  std::map<std::string, std::string> pathNames;

 private:
  Recorder* recorder_;
  std::string base_;
};

// The counterpart for removal: forced is set by the test, while the module directory is fixed at
// construction.
class TestUninstaller : public installer::UninstallDriver {
 public:
  TestUninstaller(Recorder* recorder, std::string moduleDir)
      : recorder_(recorder), moduleDir_(std::move(moduleDir)) {}
  installer::ElementDialog* Dialog() override { return &dialog; }
  int AnswerForAll() const override { return answerForAll; }
  void SetAnswerForAll(int answer) override { answerForAll = answer; }
  void Log(const std::string& line) override { recorder_->log.push_back(line); }
  std::string Text(int id) override { return DefaultText(id); }
  void RegisterPendingRebootOnce() override { ++recorder_->reboots; }
  bool Forced() const override { return forced; }
  std::string ModuleDirectory() const override { return moduleDir_; }

  ScriptedDialog dialog;
  int answerForAll = 0;
  bool forced = false;

 private:
  Recorder* recorder_;
  std::string moduleDir_;
};

// Binds every child of root through the element factory.
inline void Resolve(datatree::Section* root) {
  auto* factory = new installer::ElementFactory;
  // The factory is reached through its IObjectFactory interface, which is released only after
  // ResolveClasses has finished working with it.
  auto* i = static_cast<datatree::IObjectFactory*>(factory->GetInterface(datatree::kIdObjectFactory));
  root->ResolveClasses(i);
  i->Release();
}

// Binary mode keeps \r\n as it is, which byte comparisons need. A missing file reads as an empty
// string, so this cannot tell it from an empty one.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file is complete on return.
  std::ofstream(path, std::ios::binary) << text;
}

// Sets the last-write time to seconds since the epoch.
inline void SetTime(const std::string& path, long seconds) {
  // The first entry is the access time, the second the modification time; both get the same whole
  // second.
  struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A temporary install root: TESSARY_INSTALL_ROOT points into it for the test.
class TempRoot {
 public:
  // The environment variable belongs to the whole process. A second TempRoot would redirect it and
  // its destructor would unset it for both, so keep one alive at a time.
  TempRoot() {
    std::string pattern = (fs::temp_directory_path() / "tessary-elements-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, hence the writable data(). The
    // result is copied into dir_ before pattern goes away.
    dir_ = ::mkdtemp(pattern.data());
    ::setenv("TESSARY_INSTALL_ROOT", dir_.c_str(), 1);
    fs::create_directories(dir_ + "/pkg");
    fs::create_directories(dir_ + "/app");
    fs::create_directories(dir_ + "/tmp");
  }
  ~TempRoot() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(dir_, ec);
    ::unsetenv("TESSARY_INSTALL_ROOT");
  }
  const std::string& Dir() const { return dir_; }
  // Without a name the result is the folder itself, with no trailing slash.
  std::string Pkg(const std::string& name = "") const { return dir_ + "/pkg" + (name.empty() ? "" : "/" + name); }
  std::string App(const std::string& name = "") const { return dir_ + "/app" + (name.empty() ? "" : "/" + name); }

 private:
  std::string dir_;
};

// Another process holding an exclusive flock on a file while it lives.
class LockHolder {
 public:
  // Two pipes keep the processes in step: the child reports over ready once it has tried the lock,
  // then blocks on done_ until the destructor writes to it. The constructor therefore returns only
  // after the outcome is known.
  explicit LockHolder(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(done_) != 0) return;
    child_ = ::fork();
    if (child_ == 0) {
      int fd = ::open(path.c_str(), O_RDONLY);
      // Reports 'y' only if both the open and the lock succeeded. The lock lasts as long as the
      // child keeps this descriptor open, which is until it exits.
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
  ~LockHolder() {
    // Waiting for the child after waking it means that the lock is gone once the destructor
    // returns.
    if (child_ > 0) {
      (void)!::write(done_[1], "x", 1);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(done_[0]);
    ::close(done_[1]);
  }
  // Assert this before relying on the lock; it stays false when a pipe, the fork, the open or the
  // lock failed.
  bool Locked() const { return locked_; }

 private:
  pid_t child_ = -1;
  int done_[2] = {-1, -1};
  bool locked_ = false;
};

}  // namespace element_test
