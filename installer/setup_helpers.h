#pragma once
// The helpers the installer's flows and elements share: file tests, free space, directories,
// the program's directory, Internet shortcuts, the restart, the pending-restart marker, zone
// identifiers, registry value deletion from a data-tree description and the version check of a
// registered COM server. Log lines go through LogMessage.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/registry/registry.h"

namespace datatree {
class Section;
}

namespace installer {

// File and directory tests (a final link is not followed).
bool FileExists(const std::string& path);
bool PathExists(const std::string& path);
// The path, with one trailing '/' removed, is an existing directory ("" is not).
bool DirectoryExists(const std::string& path);

// Free space of the file system that holds path (its nearest existing ancestor when it does
// not exist yet), in bytes: free to the caller, total, and free in all (may be null).
bool GetDiskSpace(const std::string& path, std::uint64_t* freeToCaller, std::uint64_t* total,
                  std::uint64_t* totalFree);
// True when the free space available to the caller is greater than required.
bool HasFreeSpace(const std::string& path, std::uint64_t required);

struct SpaceNeed {
  std::string destination;
  std::uint64_t bytes;
};
// True when every file system among the destinations has more free space than the sum of the
// needs that land on it; *short (may be null) names a destination of one that has not.
bool HasFreeSpaceOnDestinations(const std::vector<SpaceNeed>& needs, std::string* shortOf);

// Creates every missing directory of the absolute path and clears read-only on those that
// exist. False for a path that is not absolute or names no directory, or when one fails.
bool CreateDirectorySequentially(const std::string& path);

// The running program's directory (no trailing '/'), file name and full path (each may be
// null).
void GetModuleDirectory(std::string* directory, std::string* fileName, std::string* fullPath);

// Deletes the files of the tree and removes every directory that becomes empty; links are
// removed as links; protected folders (folder_map.h) are refused. True when every file of
// the top directory and the directory itself went.
bool RemoveDirectoryTree(const std::string& path);

// An Internet shortcut: a .desktop file of Type=Link at exactly linkFile.
HRESULT CreateInternetShortcut(const char* url, const char* linkFile, const char* description,
                               const char* unused, const char* iconFile, int iconIndex);

// Reboots the system with "systemctl reboot" (no shell). The caller asks the user first; only a
// yes leads here. True when the command succeeded.
bool RestartSystem();
// Tests only: the command RestartSystem runs instead (empty: the real one).
void SetRestartCommandForTesting(std::vector<std::string> command);

// The pending-restart marker directory/preboot.ini: [signature] Reboot=1 with the boot id; the
// marker itself is deleted at the next restart.
void RegisterPendingReboot(const std::string& signature, const std::string& directory);
// True while the marker of this boot says so, or while the postponed install's run-once value
// named by the signature exists.
bool IsRestartPending(const std::string& signature, const std::string& directory);

// Short paths do not exist here: the long path itself (cut to the buffer); 0 for null pointers.
std::uint32_t GetShortPathOrCopy(const char* longPath, char* buffer, std::uint32_t size);

// Zone > 0 writes the zone, 0 clears it; a negative zone does nothing (false). On a file
// system without extended attributes there is nothing to fix (true).
bool SetZoneIdentifier(const std::string& path, int zone);

// Deletes, under root\keyPath, the value of every value list of section, and recursively under
// keyPath\<child> for every child section. A root or an empty key path is refused (false).
bool DeleteRegistryValues(HKEY root, const char* keyPath, datatree::Section* section);

// The version of the server registered for the class (HKCR CLSID\<id>\<type>, type default
// "InprocServer32") against the required "a.b.c.d": 0 not registered or no file, 1 installed
// newer, 2 equal (also for an empty or unreadable requirement), 3 installed older, 4 the server
// has no version.
int CompareComServerVersion(const char* classId, const char* requiredVersion,
                            const char* serverType);

// The installer's string members.
// Last index of c at or above lowest (never below 0), -1 when absent.
int FindCharReverse(const std::string& text, char c, int lowest);
// First index of what at or after start, without case; -1 when absent or it does not fit.
int FindNoCase(const std::string& text, const std::string& what, int start);
std::string GetFullPath(const std::string& text);
// The file-name part of the full path; "" when it ends with '/'.
std::string GetFullPathFileName(const std::string& text);
// The text after the last '.' of the file-name part; "" when there is none.
std::string GetFullPathExtension(const std::string& text);

}  // namespace installer
