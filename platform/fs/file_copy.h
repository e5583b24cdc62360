#pragma once
// Copies and moves that never leave a half-written target: the copy goes to a temporary file in
// the target's directory, is synced and renamed over the target, keeping the source's mode and
// last-write time.
#include <string>

namespace platform::fs {

enum class CopyResult {
  kDone,
  kFailed,    // could not read, write or rename
  kExists,    // the target exists and failIfExists was set
  kSame,      // source and target are the same file
  kLocked,    // the target is in use (another process holds a lock on it, or it is busy)
};

CopyResult CopyFileReplacing(const std::string& source, const std::string& target,
                             bool failIfExists);
// rename(), or a copy and a delete across file systems.
CopyResult MoveFileReplacing(const std::string& source, const std::string& target,
                             bool failIfExists);

// True when another open file description holds a lock on the file that excludes writers (an
// exclusive flock). A missing file is not locked.
bool IsFileLocked(const std::string& path);

}  // namespace platform::fs
