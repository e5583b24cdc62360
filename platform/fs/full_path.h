#pragma once
// Full path names: the absolute, normalised POSIX form of a possibly relative path, worked out
// from the text and the current directory alone (the disk is not touched, links stay as written).
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::fs {

// Relative paths are taken from the current directory; empty and "." components are dropped;
// ".." drops the component before it (nothing above "/"); a trailing '/' is kept. "" when
// path is empty or the current directory is unknown.
std::string FullPathName(std::string_view path);

// As Windows GetFullPathNameA: when the full path and its NUL fit bufLen bytes, copies it into
// buf and returns its length; otherwise returns the size needed (NUL included) and leaves buf
// alone. 0 on failure (null or empty name). *filePart (may be null) points at the file-name part
// in buf, or is null when the path ends with '/'.
std::uint32_t GetFullPathNameA(const char* name, std::uint32_t bufLen, char* buf,
                               char** filePart);

}  // namespace platform::fs
