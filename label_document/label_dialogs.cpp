/*
 * Builds and runs the modal question that precedes a print job. PrintJobDialog packs its arguments
 * into a small struct on its own stack and passes the address through the dialog's creation
 * parameter; the dialog procedure reads it once, while the dialog is being set up, to fill the two
 * read-only fields. The id of the pressed button then becomes the call's result.
 */
#include "label_document/label_dialogs.h"

#include "platform/ui/dialog.h"

namespace label_document {

namespace {

using namespace platform::ui;

// Borrows the caller's string. That holds because the dialog is modal: PrintJobDialog does not
// return, and the string is not released, until the dialog has ended.
struct PrintJobParams {
  const std::u16string* printerName;
  LONG labelCount;
};

INT_PTR PrintJobProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* params = reinterpret_cast<const PrintJobParams*>(lParam);
      SetDlgItemTextW(dialog, kPrintJobPrinterField, params->printerName->c_str());
      // TRUE asks for signed formatting, which undoes the cast to UINT: a count of -1 shows as
      // "-1", not as 4294967295.
      SetDlgItemInt(dialog, kPrintJobLimitField, static_cast<UINT>(params->labelCount), TRUE);
      return TRUE;
    }
    case WM_COMMAND: {
      // IDCANCEL also arrives when the user presses Esc.
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

DialogTemplate MakePrintJobTemplate() {
  DialogTemplate t;
  t.id = kPrintJobDialogId;
  t.caption = u"Print job";
  t.style |= DS_CENTER;
  t.cx = 230;
  t.cy = 112;
  t.items = {
      dlg::LText(u"A print operation has been requested. Do you want to permit it?", IDC_STATIC,
                 7, 7, 216, 10),
      dlg::LText(u"Printer:", IDC_STATIC, 7, 24, 40, 10),
      dlg::EditText(kPrintJobPrinterField, 50, 22, 173, 12, ES_READONLY | ES_AUTOHSCROLL),
      dlg::LText(u"Limit:", IDC_STATIC, 7, 41, 40, 10),
      dlg::EditText(kPrintJobLimitField, 50, 39, 60, 12, ES_READONLY | ES_NUMBER),
      dlg::LText(u"labels will be printed at most. The actual number may depend on the data "
                 u"available and the networking conditions.",
                 IDC_STATIC, 7, 56, 216, 26),
      dlg::DefPushButton(u"Print", IDOK, 59, 91, 50, 14),
      dlg::PushButton(u"Cancel", IDCANCEL, 121, 91, 50, 14),
  };
  return t;
}

}  // namespace

const DialogTemplate& PrintJobDialogTemplate() {
  static const DialogTemplate t = MakePrintJobTemplate();
  return t;
}

INT_PTR PrintJobDialog(HWND owner, const std::u16string& printerName, LONG labelCount) {
  PrintJobParams params{&printerName, labelCount};
  return DialogBoxIndirectParam(nullptr, &PrintJobDialogTemplate(), owner, &PrintJobProc,
                                reinterpret_cast<LPARAM>(&params));
}

}  // namespace label_document
