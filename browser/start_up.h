#pragma once
// Start-up: the command line, the start location and the program's entry.
#include <string>
#include <vector>

namespace browser {

enum class StartMode { Normal, RegServer, UnregServer, Server };

// The command tail of a full command line: the program name skipped (a quoted name runs to the
// closing quote), then every character of code 32 or less.
std::string CommandTail(const std::string& commandLine);

// A switch is the whole tail: '-' or '/' and one of "UnregServer", "RegServer", "Automation",
// "Embedding" (any case), trailing blanks allowed. Anything else is Normal.
StartMode FindSwitch(const std::string& tail);

// The start location given in a command tail: surrounding double quotes removed, cut to 1023
// characters. False (location empty) when the tail holds NUL or another control character.
bool LocationFromTail(const std::string& tail, std::string* location);
// A start location that names an existing file by a relative path ("labels/a.tessary") as
// that file's absolute path; anything else (URLs, absolute paths, names of no file) unchanged.
std::string AbsoluteIfRelativeFile(const std::string& location);

// "HomeURL" under Software\Quorvane\Tessview: the current user's when it holds a string (even
// an empty one), else the local machine's; empty when neither has one. Cut to 1023 characters.
std::string ReadHomeLocation();

// The process-wide start location (set once at start-up).
const std::string& StartLocation();
void SetStartLocation(const std::string& location);
// True when the command tail held a location that was refused.
bool StartLocationRefused();
void SetStartLocationRefused(bool refused);

// The program's full path.
std::string ModulePath();

// The program's entry: the tail and the show command; returns the exit code.
int WinMain(const std::string& tail, int showCommand);
// RunMainFrame: creates the frame, runs the loop, returns the quit code (0 when the frame
// cannot be created).
int RunMainFrame(int showCommand);

}  // namespace browser
