#pragma once
// The print dialog: Qt's, over the default printer. It answers at once, with kCancelled, where
// there is no display to show it on (Qt's offscreen or minimal platform); a test may script it.
#include <functional>
#include <memory>
#include <string>

#include "platform/print/printer.h"

namespace platform::print {

struct PrintDialogRequest {
  int copies = 1;
  int fromPage = 1;
  int toPage = 1;
  bool pageNumbers = true;  // false: no page range to choose (PD_NOPAGENUMS)
  bool selection = true;    // false: no "selection" choice (PD_NOSELECTION)
};

enum class DialogResult { kOk, kCancelled, kFailed };

// Shows the dialog; on kOk *chosen is the printer picked, with the paper size picked. kFailed
// (with the reason in error) when there is no printer to offer or the dialog cannot be made.
DialogResult ShowPrintDialog(const PrintDialogRequest& request, std::unique_ptr<Printer>* chosen,
                             std::u16string* error = nullptr);

// Test seam: an answerer that stands in for the dialog. It gets the request and sets the
// printer name to pick (empty: the default printer). Null removes it.
using PrintDialogAnswerer =
    std::function<DialogResult(const PrintDialogRequest&, std::u16string* printerName)>;
void SetPrintDialogAnswerer(PrintDialogAnswerer answerer);

}  // namespace platform::print
