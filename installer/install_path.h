#pragma once
// The installer's path rules: POSIX paths; '\' in a configuration value reads as '/'; drive
// prefixes and UNC paths are not local paths; every path written to or deleted is made
// lexical-absolute and must lie under the folder it was resolved against.
#include <string>
#include <string_view>

namespace installer {

// Turns a configuration value into a POSIX path ('\' -> '/'). False (and out untouched) for a
// drive prefix ("C:"), a UNC path ("\\host", "//host") or an embedded NUL.
bool ReadConfigPath(std::string_view text, std::string* out);

// The lexical-absolute form of path: relative paths are taken from base (the current directory
// when base is empty), "." and ".." parts resolved, no trailing '/' (except for "/").
std::string LexicalAbsolute(std::string_view path, std::string_view base = {});

// True when path (lexical-absolute) is folder itself or lies below it.
bool IsWithin(std::string_view path, std::string_view folder);
// True when path lies strictly below folder.
bool IsStrictlyBelow(std::string_view path, std::string_view folder);

// Resolves path against folder (configuration form accepted) into *out; false when it is not a
// local path, is longer than PATH_MAX or leaves the folder.
bool ResolveUnder(std::string_view folder, std::string_view path, std::string* out);

// ResolveUnder for a deletion: the path must also lie strictly below folder and must not be a
// protected folder (folder_map.h).
bool ResolveForDelete(std::string_view folder, std::string_view path, std::string* out);

// Why path may not be written below folder (both lexical-absolute): "" when it may. The path
// must be folder itself or lie below it, and no existing part of it below folder may be a
// symbolic link (the last part included): writes never follow links below their folder.
std::string WhyNotWritable(std::string_view folder, std::string_view path);

// The deepest folder of the folder map (either column, TEMPDIR included) that holds path
// (lexical-absolute), strictly below it; "" when none does.
std::string MapFolderHolding(std::string_view path);

// Why a recorded path may not be written or deleted: "" when it lies strictly below a folder
// of the map (MapFolderHolding), is no protected folder, and no part of it below that folder
// is a symbolic link. finalMayBeLink lets the last part be a link (a link is removed as a
// link, its target never entered). base (may be empty), an installation's recorded base
// directory, counts as one more folder, itself included.
std::string WhyNotInMap(std::string_view path, bool finalMayBeLink, std::string_view base = {});

}  // namespace installer
