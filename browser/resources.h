#pragma once
// The browser's compiled-in resources: command ids, menu 128, the five toolbars, accelerator
// table 128, the command strings and the other strings by id.
#include <string>
#include <vector>

#include "platform/ui/frame_window.h"
#include "platform/ui/view_window.h"

namespace browser {

namespace cmd {
inline constexpr UINT kNew = 57600, kOpen = 57601, kSave = 57603, kSaveAs = 57611,
                      kOpenUrl = 32798, kUpload = 32799, kShowHtml = 32823, kPrint = 57607,
                      kPageSettings = 32792, kExit = 57665, kEditMode = 32796, kCopy = 57634,
                      kPaste = 57637, kDelete = 32807, kToFront = 32813, kToBottom = 32814,
                      kElementProperties = 32800, kDownloadElement = 32844,
                      kUploadElement = 32845, kSaveElement = 32868, kMainToolbar = 59392,
                      kEditToolbar = 32833, kNavigationToolbar = 32832, kDataToolbar = 32834,
                      kStatusBar = 59393, kZoom50 = 32775, kZoom100 = 32776, kZoom200 = 32777,
                      kScrollBars = 32821, kRulers = 32822, kEventLog = 32856,
                      kHideNonPrintable = 32872, kInsertText = 32785, kInsertTextBox = 32786,
                      kInsertShape = 32787, kInsertSymbol = 32788, kInsertPicture = 32789,
                      kInsertBarcode = 32790, kCancelInsert = 32859, kEditOptions = 32773,
                      kLabelLayout = 32791, kMiscellaneous = 32793, kTextDefaults = 32794,
                      kDataSourceProperties = 32806, kLockLabel = 32879, kGeneral = 32772,
                      kMoveFirst = 32801, kMovePrevious = 32802, kMoveNext = 32803,
                      kMoveLast = 32804, kResetDataSource = 32805, kUpdateCache = 32863,
                      kAddCache = 32865, kClearCache = 32867, kBack = 32824, kForward = 32827,
                      kRefresh = 59395, kHome = 32828, kLabelsOnline = 32875,
                      kShowProgress = 32876, kSetHome = 32878, kTessaryHelp = 32869,
                      kBrowserHelp = 32870, kProgrammingHelp = 32871, kWebSite = 32873,
                      kAbout = 57664, kVariables = 32795;
}  // namespace cmd

// Update-UI kinds: not in the table (always enabled), menu item, menu item and toolbar button.
enum class UpdateKind { None, Menu, MenuAndToolbar };

struct CommandInfo {
  UINT id;
  UpdateKind kind;
};
// The 67 commands of the command table, in table order.
const std::vector<CommandInfo>& CommandTable();

const std::vector<platform::ui::MenuEntry>& Menu128();
// main (128), Edit (204), Navigation (202), Data (208), Help (210).
const std::vector<platform::ui::ToolbarDescription>& Toolbars();
const std::vector<platform::ui::CommandText>& CommandTexts();
// The pictures of the commands on the toolbars and in the menus, by freedesktop icon names;
// a command without one (Barcode) shows its words.
const std::vector<platform::ui::CommandIcon>& CommandIcons();
// Accelerator table 128.
const std::vector<ACCEL>& Accelerators128();
// Strings by id ("" for an unknown id).
std::u16string String(UINT id);

namespace str {
inline constexpr UINT kTitle = 128, kReady = 57345, kSaveQuestion = 61403,
                      kNoUploadDestination = 104, kNoDownloadSource = 105, kLimitQuestion = 101,
                      kCopiesQuestion = 102, kActiveXSite = 61409, kTessviewSite = 61410;
}  // namespace str

// The control's CLSID text, and the settings of the program's web addresses.
inline constexpr const char* kControlClsidText = "{09A02CEE-410B-47BA-A837-E62C9C8D70BF}";
// The browser's own help pages, in the "help" folder beside the program.
inline constexpr const char* kBrowserHelpPage = "tessview.htm";
inline constexpr const char* kProgrammingHelpPage = "tessview-programming.htm";
inline constexpr const char* kProductWebAddress = "https://tessary.example/";
inline constexpr const char* kBrowserWebAddress = "https://tessary.example/catalogue/tessview";

}  // namespace browser
