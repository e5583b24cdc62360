#pragma once
// The installer's dialogs: the progress dialog's template, the query with "to all" answers, the
// start-up choice, the destination chooser and the readme viewer. Escape and the close box
// give the safe answer: No, "Use default", Exit (unless the readme cannot be left), and the
// checked start-up choice.
#include <string>

#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_types.h"

namespace datatree {
class Section;
}

namespace installer {

inline constexpr int kProgressDialogId = 101;
inline constexpr int kQueryDialogId = 109;
inline constexpr int kDestinationDialogId = 110;
inline constexpr int kReadmeDialogId = 111;
inline constexpr int kStartupDialogId = 112;

// Query dialog buttons.
inline constexpr int kQueryYes = 6;
inline constexpr int kQueryNo = 7;
inline constexpr int kQueryYesToAll = 11007;
inline constexpr int kQueryNoToAll = 11008;
// Destination dialog items.
inline constexpr int kDestinationLabel = 11012;
inline constexpr int kDestinationEdit = 11013;
inline constexpr int kDestinationSelect = 11014;
inline constexpr int kDestinationHint = 11020;
// Readme text.
inline constexpr int kReadmeText = 11017;
// Start-up choice radio buttons.
inline constexpr int kStartupRun = 11021;
inline constexpr int kStartupInstall = 11022;
inline constexpr int kStartupExit = 11023;
inline constexpr int kStartupNote = 11024;

const platform::ui::DialogTemplate& ProgressDialogTemplate();
const platform::ui::DialogTemplate& QueryDialogTemplate();
const platform::ui::DialogTemplate& DestinationDialogTemplate();
const platform::ui::DialogTemplate& ReadmeDialogTemplate();
const platform::ui::DialogTemplate& StartupDialogTemplate();

// The pressed button: kQueryYes, kQueryNo, kQueryYesToAll or kQueryNoToAll.
int ShowQueryDialog(HWND owner, const std::string& text, const std::string& caption);
// 1 run, -1 install, 0 exit.
int ShowStartupChoiceDialog(HWND owner);
std::string AskDestinationPath(HWND owner, const std::string& proposed, datatree::Section* entry);
// 1 continue, 0 exit.
int ShowReadmeDialog(HWND owner, datatree::Section* entry);
// An absolute POSIX path the installer may use: no wildcards, quotes, redirections or pipes,
// no drive or host prefix, no doubled separators, longer than one character.
bool IsValidLocalPath(const std::string& path);
// The form the installer keeps: '\' read as '/', trailing separators removed.
std::string NormalizeChosenPath(const std::string& path);

}  // namespace installer
