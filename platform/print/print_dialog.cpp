#include "platform/print/print_dialog.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/print/print_application.h"

namespace platform::print {
namespace {

PrintDialogAnswerer& Answerer() {
  static PrintDialogAnswerer answerer;
  return answerer;
}

QString ToQ(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

DialogResult Fail(std::u16string* error, std::u16string why) {
  if (error) *error = std::move(why);
  return DialogResult::kFailed;
}

}  // namespace

void SetPrintDialogAnswerer(PrintDialogAnswerer answerer) { Answerer() = std::move(answerer); }

DialogResult ShowPrintDialog(const PrintDialogRequest& request, std::unique_ptr<Printer>* chosen,
                             std::u16string* error) {
  if (chosen == nullptr) return Fail(error, u"No place for the chosen printer.");
  chosen->reset();
  if (Answerer()) {
    std::u16string name;
    const DialogResult result = Answerer()(request, &name);
    if (result != DialogResult::kOk) return result;
    std::u16string why;
    *chosen = OpenPrinter(name, &why);
    return *chosen ? DialogResult::kOk : Fail(error, why);
  }
  if (!HasDisplay()) return DialogResult::kCancelled;
  if (!HasWidgetApplication()) return Fail(error, u"The print dialog needs a widget application.");

  // Start from the default printer: a queue, or a PDF file.
  QPrinter printer(QPrinter::HighResolution);
  const std::u16string def = DefaultPrinterName();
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
  if (dialog.exec() != QDialog::Accepted) return DialogResult::kCancelled;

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
