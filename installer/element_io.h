#pragma once
// File-system and registry steps of the install elements, on the Linux rules of the installer:
// POSIX paths checked lexically against their folder, copies through a temporary file renamed
// over the target, locks as flock, restart-time work through the pending-operations file, the
// zone identifier as an extended attribute.
#include <cstdint>
#include <string>

#include "platform/registry/registry.h"

namespace datatree {
class Section;
}

namespace installer::element_io {

// Windows-shaped error codes the element logic tests.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorSharingViolation = 32;
inline constexpr int kErrorLockViolation = 33;

// '\' read as '/'. A drive prefix or a host path gives "".
std::string LocalPath(const std::string& text);
// The lexical absolute form (no ".", "..", doubled or trailing '/'); "" for a relative path,
// a drive or host prefix, or one longer than PATH_MAX.
std::string LexicalAbsolute(const std::string& text);
// path lies inside folder (both lexical absolute; folder itself does not count). "/" is no folder.
bool IsInside(const std::string& path, const std::string& folder);
// One path component fit to be joined: not empty, ".", "..", and free of '/', '\' and controls.
bool IsPlainName(const std::string& name);
std::string JoinPath(const std::string& directory, const std::string& name);
std::string ParentDirectory(const std::string& path);

inline constexpr int kErrorIsDirectory = 267;

// The cause of an error code, for the user ("Permission denied").
std::string DescribeError(int error);

// Exists and is not a directory (links followed).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool PathExists(const std::string& path);
// Another process holds an exclusive flock on the file.
bool IsLocked(const std::string& path);

// Removes the copy temporaries (".name.tmp<pid>_<n>") of processes that are gone from the
// directory; the number removed. The first copy into a directory does it.
int RemoveDeadTemporaries(const std::string& directory);
// Copies over dst through a temporary in dst's directory (fsynced, mode and last-write time
// kept). 0 on success, else an error code (kErrorSharingViolation when dst is locked).
int CopyFileReplacing(const std::string& src, const std::string& dst);
// Clears the read-only attribute (owner write bit); errors ignored.
void ClearReadOnly(const std::string& path);
// 0 on success, else an error code (kErrorSharingViolation when locked; kErrorIsDirectory for
// a directory, which is never deleted here).
int DeleteFileChecked(const std::string& path);
// Removes an empty directory; false on failure.
bool RemoveEmptyDirectory(const std::string& path);
// Creates the directory and every missing parent.
bool CreateDirectorySequentially(const std::string& path);
// Deletes the tree below and with path; links are removed as links, never entered.
bool RemoveDirectoryTree(const std::string& path);

// Restart-time work, kept in the pending-operations file of the system-data folder. A
// replacement copies source beside target now (the staged copy, named in *staged) and renames
// it over target at the restart.
bool ScheduleReplaceAtRestart(const std::string& source, const std::string& target,
                              std::string* staged);
bool ScheduleDeleteAtRestart(const std::string& path);

// Zone identifier: zone < 0 leaves it, 0 removes it, otherwise sets it. False when nothing
// was changed (no extended attributes here, or the file is missing).
bool SetZoneIdentifier(const std::string& path, int zone);
// The short form of a path: the path itself on this system.
std::string GetShortPathOrCopy(const std::string& path);

// Version comparison of installed against source: 1 installed newer, 2 same, 3 installed
// older, 4 cannot tell (either file has no version note).
int CompareVersions(const std::string& installed, const std::string& source);
// The same by last-write time.
int CompareTimes(const std::string& installed, const std::string& source);

// Registry: a key path "HKLM\Software\x" split into root and subkey. 0 on success, 1 empty
// root part, 2 unknown root, 3 empty subkey.
int SplitKeyPath(const std::string& keyPath, HKEY* root, std::string* subkey);
// A DWORD value; 0 when the key or value is missing. *opened (may be null) tells whether the
// key opened.
std::uint32_t ReadDword(HKEY root, const std::string& key, const std::string& name, bool create,
                        bool* opened);
bool WriteDword(HKEY root, const std::string& key, const std::string& name, std::uint32_t value);
bool DeleteValue(HKEY root, const std::string& key, const std::string& name);
// The default string value of the key; false when missing.
bool ReadDefaultString(HKEY root, const std::string& key, std::string* text);
// Deletes the values named by the section's value lists (through the installer log).
bool DeleteRegistryValues(HKEY root, const std::string& subkey, datatree::Section* values);
// Deletes every subkey of root\subkey and then the key: 0 deleted, 1 the key did not open,
// 2 some subkeys remain (the key stays), 3 refused (a root or a key of its first two levels).
int DeleteKeyTree(HKEY root, const std::string& subkey);

// COM self-registration of a shared library (absolute path): calls entry ("DllRegisterServer"
// or "DllUnregisterServer"). 0 done, 1 library does not load, 2 no such entry, 3 the entry
// failed (*hr holds its result).
int CallServerEntry(const std::string& path, const char* entry, long* hr);

}  // namespace installer::element_io
