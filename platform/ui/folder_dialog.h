#pragma once
// The folder chooser in the place of the shell's "browse for folder": Qt's directory dialog,
// directories only. The scripted answerer answers it like a dialog of template
// kFolderDialogTemplate (or by its caption, the title): SetText(kFolderDialogPathField, path)
// and Press(IDOK) choose a folder, Press(IDCANCEL) cancels.
#include <string>

#include "platform/ui/ui_types.h"

namespace platform::ui {

constexpr int kFolderDialogTemplate = 0x7F10;
constexpr int kFolderDialogPathField = 0x3744;

// title null: "Browse ...". True with the chosen directory's absolute path; false when the
// user cancels or no dialog can be shown.
bool BrowseForFolder(HWND owner, const char* title, std::string* folder);

}  // namespace platform::ui
