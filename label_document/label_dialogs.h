#pragma once
// The label document's dialogs.
#include <string>

#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_types.h"

namespace label_document {

// The print job question asked before printing without the print dialog: the printer's name,
// the number of labels, and the buttons "Print" (IDOK) and "Cancel" (IDCANCEL).
constexpr int kPrintJobDialogId = 377;
constexpr int kPrintJobPrinterField = 366;
constexpr int kPrintJobLimitField = 367;

const platform::ui::DialogTemplate& PrintJobDialogTemplate();
// Shows the dialog modally; the id of the button that ended it (IDOK or IDCANCEL), or -1 when
// it could not be shown.
INT_PTR PrintJobDialog(HWND owner, const std::u16string& printerName, LONG labelCount);

}  // namespace label_document
