#pragma once
// The clipboard on the system's (Qt's) clipboard, with the two text formats: CF_UNICODETEXT
// (UTF-16) and CF_TEXT (8-bit text in a code page). Each form put is kept as given; a program
// that asks for a form nobody put gets the other one converted (CF_TEXT in the ANSI code page).
// Texts put by other programs read as CF_UNICODETEXT.
//
// As on Windows, a window opens the clipboard, empties it before putting, and closes it; while
// it is open no other OpenClipboard succeeds. Puts made between EmptyClipboard and
// CloseClipboard go to the system clipboard together at the close.
#include <string>

#include "platform/ui/ui_types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL IsClipboardFormatAvailable(UINT format);

namespace platform::ui {

// SetClipboardData for the text formats: false when the clipboard is not open by this program.
bool SetClipboardUnicodeText(const std::u16string& text);
bool SetClipboardAnsiText(const std::string& bytes, unsigned codePage);
// GetClipboardData for the text formats: false when the form (or one to convert from) is not
// there or the clipboard is not open.
bool GetClipboardUnicodeText(std::u16string* text);
bool GetClipboardAnsiText(std::string* bytes);

}  // namespace platform::ui
