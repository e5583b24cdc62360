#pragma once
// PrinterDC: a printer's device context, painting pages on a QPrinter. Built by
// Printer::CreateDC; callers see only the HDC.
#include <memory>
#include <string>

#include "platform/gdi/qt_painter_dc.h"
#include "platform/print/printer.h"

namespace platform::print {

class PrinterDC final : public gdi::QtPainterDC {
 public:
  // Null, with the reason in error, when the printer cannot be opened.
  static std::unique_ptr<PrinterDC> Create(const Printer& printer, std::u16string* error);
  ~PrinterDC() override;

 protected:
  QPainter* Painter() override;
  int BeginDocument(std::u16string_view name) override;
  bool BeginPage() override;
  bool FinishPage() override;
  bool FinishDocument() override;
  void CancelDocument() override;

 private:
  struct Job;
  PrinterDC(const gdi::DeviceCaps& caps, std::unique_ptr<Job> job);
  std::unique_ptr<Job> job_;
};

}  // namespace platform::print
