#pragma once
// Opening documents and addresses with the desktop's handler for their type (xdg-open), started
// directly without a command shell. Only documents and addresses are opened, never programs:
// the handler decides by type.
#include <functional>
#include <string>

namespace platform::shell {

// Opens a local file (an absolute path) or an http, https or file address. False, nothing
// started, for anything else (relative paths, option-like text, control characters) or when
// the handler cannot be started. Does not wait for the handler.
bool OpenDocument(const std::string& target);

// Tests: every OpenDocument that passes the checks goes to opener instead of the handler; a
// null opener restores the handler. Returns the previous opener.
using Opener = std::function<bool(const std::string&)>;
Opener SetOpenerForTesting(Opener opener);

}  // namespace platform::shell
