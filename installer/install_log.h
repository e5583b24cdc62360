#pragma once
// The installation log: one line per LogMessage, appended to LogPath (nothing when it is empty).
// The file is opened and closed for each line, so it survives a stopped worker up to the last
// line. Lines are LF-terminated; a line is cut at 1024 characters.
#include <string>

namespace installer {

void SetLogPath(std::string path);
std::string LogPath();

// Formats with the code's own format (never a text from a configuration: pass such texts as
// "%s" arguments) and appends the line.
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace installer
