#include "platform/print/print_dialog.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/print/print_application.h"
#include "platform/ui/answer_queue.h"
#include "platform/ui/scripted_answers.h"

namespace platform::print {
namespace {

namespace scripted = platform::ui::scripted;

constexpr char16_t kCaption[] = u"Print";

QString ToQ(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string Wide(const std::string& s) { return QString::fromStdString(s).toStdU16String(); }

DialogResult Fail(std::u16string* error, std::u16string why) {
  if (error) *error = std::move(why);
  return DialogResult::kFailed;
}

// The dialog's fields as the answerer sees them.
scripted::FieldSnapshot Fields(const std::vector<PrinterInfo>& printers, int selection,
                               const std::u16string& name) {
  scripted::ControlState combo;
  combo.id = kPrinterNameControl;
  combo.controlClass = platform::ui::ControlClass::ComboBox;
  combo.text = name;
  combo.selection = selection;
  for (const PrinterInfo& p : printers) combo.items.push_back(p.name);
  scripted::FieldSnapshot fields;
  fields.controls.push_back(std::move(combo));
  return fields;
}

// Plays a scripted answer; the printer name chosen, or nullopt when cancelled. Fills failure
// when the answer does not fit the dialog.
std::optional<std::u16string> Play(const scripted::DialogAnswer& answer,
                                   const std::vector<PrinterInfo>& printers, int selection,
                                   scripted::AskedQuestion* q) {
  std::u16string name = selection >= 0 ? printers[selection].name : std::u16string();
  const auto fail = [&](std::string why) {
    q->failure = std::move(why);
    return std::nullopt;
  };
  if (answer.caption && *answer.caption != kCaption)
    return fail("the answer for another caption was next");
  std::optional<int> closedBy;
  for (const scripted::DialogAction& action : answer.actions) {
    if (closedBy) return fail("an action remains after the dialog ended");
    using Kind = scripted::DialogAction::Kind;
    if (action.kind == Kind::Click && (action.controlId == IDOK ||
                                       action.controlId == IDCANCEL)) {
      closedBy = action.controlId;
      q->answeredFields = Fields(printers, selection, name);
      continue;
    }
    if (action.controlId != kPrinterNameControl)
      return fail("the print dialog has no control " + std::to_string(action.controlId));
    if (action.kind == Kind::SetText) {
      name = action.text;
      selection = -1;
      for (std::size_t i = 0; i < printers.size(); ++i)
        if (printers[i].name == name) selection = static_cast<int>(i);
    } else if (action.kind == Kind::Select && action.value >= 0 &&
               action.value < static_cast<int>(printers.size())) {
      selection = action.value;
      name = printers[selection].name;
    } else {
      return fail("the printer list cannot take that action");
    }
  }
  if (!closedBy) return fail("the dialog is still open after the last action");
  q->answered = true;
  q->result = *closedBy;
  if (*closedBy == IDCANCEL) return std::nullopt;
  return name;
}

}  // namespace

DialogResult ShowPrintDialog(const PrintDialogRequest& request, std::unique_ptr<Printer>* chosen,
                             std::u16string* error) {
  if (chosen == nullptr) return Fail(error, u"No place for the chosen printer.");
  chosen->reset();
  if (!EnsurePrintApplication()) return Fail(error, u"The print dialog needs a Qt application.");

  const std::vector<PrinterInfo> printers = EnumPrinters();
  const std::u16string def = DefaultPrinterName();
  int selection = -1;
  for (std::size_t i = 0; i < printers.size(); ++i)
    if (printers[i].isDefault) selection = static_cast<int>(i);

  scripted::AskedQuestion q;
  q.kind = scripted::AskedQuestion::Kind::Dialog;
  q.templateId = kPrintDialogTemplate;
  q.caption = kCaption;
  q.initialFields = Fields(printers, selection, def);
  std::string failure;
  const std::optional<scripted::DialogAnswer> answer =
      platform::ui::detail::TakeDialogAnswer(kPrintDialogTemplate, &failure);
  if (answer || !failure.empty() || !HasDisplay()) {
    if (!answer && failure.empty()) {
      // Nobody to ask: the dialog is cancelled without waiting.
      q.failure = "no answer was queued and there is no display: cancelled";
      platform::ui::detail::RecordQuestion(q);
      return DialogResult::kCancelled;
    }
    std::optional<std::u16string> name;
    if (answer) {
      name = Play(*answer, printers, selection, &q);
    } else {
      q.failure = failure;
    }
    platform::ui::detail::RecordQuestion(q);
    if (!q.failure.empty()) return Fail(error, Wide(q.failure));
    if (!name) return DialogResult::kCancelled;
    std::u16string why;
    *chosen = OpenPrinter(*name, &why);
    return *chosen ? DialogResult::kOk : Fail(error, why);
  }
  if (!HasWidgetApplication()) return Fail(error, u"The print dialog needs a widget application.");

  // Start from the default printer: a queue, or a PDF file.
  QPrinter printer(QPrinter::HighResolution);
  if (def.substr(0, kPdfPrefix.size()) == kPdfPrefix) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ToQ(std::u16string_view(def).substr(kPdfPrefix.size())));
  } else if (!def.empty()) {
    printer.setPrinterName(ToQ(def));
  }
  printer.setCopyCount(std::max(1, request.copies));
  printer.setFromTo(request.fromPage, request.toPage);

  QPrintDialog dialog(&printer, QApplication::activeWindow());
  QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
  options.setFlag(QAbstractPrintDialog::PrintPageRange, request.pageNumbers);
  options.setFlag(QAbstractPrintDialog::PrintSelection, request.selection);
  dialog.setOptions(options);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  q.answered = true;
  q.result = accepted ? IDOK : IDCANCEL;
  platform::ui::detail::RecordQuestion(q);
  if (!accepted) return DialogResult::kCancelled;

  std::u16string name;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
    name = std::u16string(kPdfPrefix) + printer.outputFileName().toStdU16String();
  } else {
    name = printer.printerName().toStdU16String();
  }
  std::u16string why;
  *chosen = OpenPrinter(name, &why);
  if (!*chosen) return Fail(error, why);
  const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
  (*chosen)->SetPaperSize(static_cast<int>(std::lround(mm.width() * 10)),
                          static_cast<int>(std::lround(mm.height() * 10)));
  return DialogResult::kOk;
}

}  // namespace platform::print
