#pragma once
// Operations postponed to the next restart: delayed renames, replacements and deletes, kept in
// one TSQ file (WINDIR/pending-operations, saved atomically) with the boot id they were
// scheduled in. They run at the first start of the installer after a new boot (and from the
// run-once entry), each once, and are removed from the file as they complete.
#include <string>
#include <vector>

namespace installer {

struct PendingOperation {
  std::string source;
  std::string target;  // empty: delete source
  std::string bootId;  // the boot the operation was scheduled in
};

// The file of the pending operations.
std::string PendingOperationsFile();

// The delayed move: source is renamed over target at the next restart (target empty: source is
// deleted then). Both must be absolute. False when the file cannot be written.
bool ScheduleAtRestart(const std::string& source, const std::string& target);

// A replacement of a target in use: source is copied beside the target (a hidden staged file,
// named in *staged, may be null) and renamed over it at the next restart.
bool ScheduleReplaceAtRestart(const std::string& source, const std::string& target,
                              std::string* staged);

std::vector<PendingOperation> PendingOperations();

// Runs the operations scheduled in an earlier boot (every one with allBoots) and removes them
// from the file; gives the number that succeeded. Each outcome is logged.
int RunPendingOperations(bool allBoots = false);

// The boot id of the running system ("" when unknown).
std::string CurrentBootId();
// Tests only: pretends another boot (empty: the real one again).
void SetBootIdForTesting(std::string bootId);

}  // namespace installer
