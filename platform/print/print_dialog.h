#pragma once
// The print dialog: Qt's, over the default printer.
//
// Under the scripted answerer (platform/ui) it takes the next queued dialog answer for template
// kPrintDialogTemplate: the combo box kPrinterNameControl lists EnumPrinters() with the default
// selected; SetText on it names any printer, Select picks an entry; Click(IDOK) prints and
// Click(IDCANCEL) cancels. Every showing is recorded as an asked question. Where there is no
// display to show it on (Qt's offscreen or minimal platform) and no answer is queued, it is
// cancelled at once.
#include <memory>
#include <string>

#include "platform/print/printer.h"

namespace platform::print {

inline constexpr int kPrintDialogTemplate = 1538;
inline constexpr int kPrinterNameControl = 1139;

struct PrintDialogRequest {
  int copies = 1;
  int fromPage = 1;
  int toPage = 1;
  bool pageNumbers = true;  // false: no page range to choose (PD_NOPAGENUMS)
  bool selection = true;    // false: no "selection" choice (PD_NOSELECTION)
};

enum class DialogResult { kOk, kCancelled, kFailed };

// Shows the dialog; on kOk *chosen is the printer picked, with the paper size picked (when the
// real dialog ran). kFailed, with the reason in error, when the printer picked cannot be
// opened, the dialog cannot be made, or a scripted answer does not fit it.
DialogResult ShowPrintDialog(const PrintDialogRequest& request, std::unique_ptr<Printer>* chosen,
                             std::u16string* error = nullptr);

}  // namespace platform::print
