#pragma once
// The browser's small dialogs: Open from URL (101), Print settings (103), HTML code (104),
// About (100), and the modeless windows: the event log (106) and download progress (109).
#include <string>
#include <vector>

#include "platform/dispatch/dispatch_driver.h"
#include "platform/ui/dialog.h"

namespace browser {

namespace dlgid {
inline constexpr int kAbout = 100, kOpenUrl = 101, kPrintSettings = 103, kHtmlCode = 104,
                     kEventLog = 106, kDownloadProgress = 109;
inline constexpr int kUrlCombo = 1005, kQuestion = 1001, kNumber = 1002, kSpin = 1003,
                     kHtmlEdit = 1004, kLogEdit = 1006, kProgressText = 1018,
                     kPageSettings = 1021, kSites = 1023, kGo = 1024;
// The program's icon (image 128), shown by the About box.
inline constexpr int kProgramIcon = 128;
}  // namespace dlgid

const platform::ui::DialogTemplate& DialogTemplateById(int id);

// Open URL: the combo shows location and lists the non-empty history entries (sorted); Go
// writes the combo's text (up to 1023 characters) into location.
INT_PTR RunOpenUrlDialog(HWND owner, std::string* location, const std::vector<std::string>& history);

// Print settings: offers 1000 (a limit) with a data source in use, else 1 (copies). After
// IDOK *number holds the number entered (0 when it is not a number); Cancel sets it to 1.
// Page settings calls Page.ShowProperties on the control.
INT_PTR RunPrintSettingsDialog(HWND owner, bool useDataSource, unsigned* number,
                               IDispatch* control);

INT_PTR RunHtmlCodeDialog(HWND owner, const std::string& text);
// The modeless event log window (Close destroys it). ShowEventLogText shows the log's text in
// it: scrolled to the newest line when toEnd, or when the caret stood at the end before.
HWND CreateEventLogWindow(HWND owner);
void ShowEventLogText(HWND window, const std::string& text, bool toEnd);
INT_PTR RunAboutDialog(HWND owner);

// The modeless download progress window; Continue in the background destroys it.
HWND CreateDownloadProgress(HWND owner);

}  // namespace browser
