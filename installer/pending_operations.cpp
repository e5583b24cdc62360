/*
 * Keeps a list of renames and deletes in one file and carries them out in a later boot. Scheduling
 * and running both take a lock file, read the whole list, change it in memory and write it back.
 * The boot id stored with each entry is compared with the current one to tell whether a restart
 * has happened since. Replacing a file in use first stages a copy, then goes through the same
 * scheduling as a plain move.
 */
#include "installer/pending_operations.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "datatree/section.h"
#include "installer/folder_map.h"
#include "installer/install_log.h"
#include "platform/fs/file_copy.h"

namespace installer {

namespace {

// Guards TestBootId; both functions using that string take this mutex first.
std::mutex& BootMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& TestBootId() {
  static std::string id;
  return id;
}

// Creates every missing level: "/a/b" makes "/a", then "/a/b". Starting at index 1 skips the root
// slash. EEXIST is also given for a plain file, so the closing stat confirms that the path is a
// directory. An empty path gives false.
bool MakeDirectories(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Holds the lock file of the pending operations while it lives.
class FileLock {
 public:
  // The lock sits on a separate file because Write may unlink the list itself, which would leave
  // waiters locking a file no longer in use. flock blocks until the holder closes its descriptor,
  // even within one process, so a second FileLock on the same path in one thread would wait
  // forever.
  explicit FileLock(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor twice.
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

// Callers hold the FileLock. A missing file is an empty list, and entries without an absolute
// source are left out.
std::vector<PendingOperation> Read(const std::string& file) {
  std::vector<PendingOperation> operations;
  struct stat info;
  if (stat(file.c_str(), &info) != 0) return operations;
  datatree::Section root(file.c_str(), 0);
  if (!root.Load()) {
    LogMessage("Cannot read the pending operations file %s", file.c_str());
    return operations;
  }
  for (int i = 1; i <= root.Count(); ++i) {
    datatree::Section* op = root.SectionAt(i);
    if (op == datatree::EmptySection()) continue;
    const char* source = op->ValueListByName("Source")->GetString();
    const char* target = op->ValueListByName("Target")->GetString();
    const char* boot = op->ValueListByName("BootId")->GetString();
    if (!source || source[0] != '/') continue;
    operations.push_back({source, target ? target : "", boot ? boot : ""});
  }
  return operations;
}

bool Write(const std::string& file, const std::vector<PendingOperation>& operations) {
  // An empty list is stored as no file at all, so one that is already absent counts as success.
  if (operations.empty()) return unlink(file.c_str()) == 0 || errno == ENOENT;
  datatree::Section root(file.c_str(), 0);
  for (const PendingOperation& op : operations) {
    // All sections share one name, which is why Read goes by index.
    datatree::Section* section = root.CreateSection("Operation", nullptr);
    if (!section) return false;
    section->SetString("Source", op.source.c_str());
    section->SetString("Target", op.target.c_str());
    section->SetString("BootId", op.bootId.c_str());
  }
  return root.Save() != 0;
}

bool Run(const PendingOperation& op) {
  if (op.target.empty()) {
    struct stat info;
    // lstat looks at a symbolic link itself, so the link is removed and not what it points to. A
    // source already gone counts as done.
    if (lstat(op.source.c_str(), &info) != 0) return errno == ENOENT;
    // rmdir succeeds only on an empty directory.
    if (S_ISDIR(info.st_mode)) return rmdir(op.source.c_str()) == 0;
    return unlink(op.source.c_str()) == 0;
  }
  return std::rename(op.source.c_str(), op.target.c_str()) == 0;
}

}  // namespace

std::string CurrentBootId() {
  {
    std::lock_guard<std::mutex> lock(BootMutex());
    if (!TestBootId().empty()) return TestBootId();
  }
  // The kernel makes a new id at each boot. If the file cannot be read, id stays empty.
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

void SetBootIdForTesting(std::string bootId) {
  std::lock_guard<std::mutex> lock(BootMutex());
  TestBootId() = std::move(bootId);
}

std::string PendingOperationsFile() {
  std::string dir = FolderPath(Folder::kWindows);
  return dir.empty() ? std::string() : dir + "/pending-operations";
}

bool ScheduleAtRestart(const std::string& source, const std::string& target) {
  // Paths must be absolute because they are used later by another process, whose working directory
  // may differ.
  if (source.empty() || source[0] != '/' || (!target.empty() && target[0] != '/')) return false;
  std::string file = PendingOperationsFile();
  if (file.empty() || !MakeDirectories(file.substr(0, file.find_last_of('/')))) return false;
  FileLock lock(file + ".lock");
  std::vector<PendingOperation> operations = Read(file);
  operations.push_back({source, target, CurrentBootId()});
  return Write(file, operations);
}

bool ScheduleReplaceAtRestart(const std::string& source, const std::string& target,
                              std::string* staged) {
  // A trailing slash would leave no file name to build the staged name from.
  if (target.empty() || target[0] != '/' || target.back() == '/') return false;
  const std::size_t slash = target.find_last_of('/');
  std::string copy;
  for (int n = 0;; ++n) {
    // The copy stays in the target's directory so the later rename stays on one file system.
    // "/opt/q/app" gives "/opt/q/.app.restart0", then ".restart1" if that name is taken; lstat
    // counts a dangling link as taken.
    copy = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".restart" +
           std::to_string(n);
    struct stat info;
    if (lstat(copy.c_str(), &info) != 0) break;
    if (n > 1000) return false;
  }
  if (platform::fs::CopyFileReplacing(source, copy, true) != platform::fs::CopyResult::kDone)
    return false;
  if (!ScheduleAtRestart(copy, target)) {
    // Without a list entry nothing would ever pick up the copy, so it is removed.
    unlink(copy.c_str());
    return false;
  }
  if (staged) *staged = copy;
  return true;
}

std::vector<PendingOperation> PendingOperations() {
  std::string file = PendingOperationsFile();
  if (file.empty()) return {};
  FileLock lock(file + ".lock");
  return Read(file);
}

int RunPendingOperations(bool allBoots) {
  std::string file = PendingOperationsFile();
  if (file.empty()) return 0;
  struct stat info;
  // Leaving early also avoids creating a lock file when nothing is pending.
  if (stat(file.c_str(), &info) != 0) return 0;
  FileLock lock(file + ".lock");
  std::vector<PendingOperation> operations = Read(file);
  const std::string boot = CurrentBootId();
  int done = 0;
  for (std::size_t i = 0; i < operations.size();) {
    // Copied, because the erase below would invalidate a reference.
    const PendingOperation op = operations[i];
    // Entries of the running boot stay in the list. Two empty ids also compare equal, so such an
    // entry waits too.
    if (!allBoots && op.bootId == boot) {
      ++i;
      continue;
    }
    bool ok = Run(op);
    if (op.target.empty())
      LogMessage(ok ? "Deleted at restart: %s" : "Failed to delete at restart: %s",
                 op.source.c_str());
    else
      LogMessage(ok ? "Replaced at restart: %s by %s" : "Failed to replace at restart: %s by %s",
                 op.target.c_str(), op.source.c_str());
    if (ok) ++done;
    // The entry leaves the list whether or not it succeeded, so a failure is logged and not
    // retried. The next entry moves into index i, hence no increment. Writing after each entry
    // keeps the file in step with what has already run.
    operations.erase(operations.begin() + static_cast<std::ptrdiff_t>(i));
    Write(file, operations);
  }
  return done;
}

}  // namespace installer
