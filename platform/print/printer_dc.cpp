#include "platform/print/printer_dc.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <utility>

#include "platform/print/print_application.h"

namespace platform::print {
namespace {

constexpr int kPdfResolution = 600;

QString ToQ(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

struct PrinterDC::Job {
  std::unique_ptr<QPrinter> printer;
  QPainter painter;
  bool pdf = false;
  QString path;
  int pages = 0;
};

std::unique_ptr<PrinterDC> PrinterDC::Create(const Printer& printer, std::u16string* error) {
  const auto fail = [error](std::u16string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!EnsurePrintApplication()) return fail(u"Printing needs a Qt GUI application.");
  auto job = std::make_unique<Job>();
  job->pdf = printer.IsPdf();
  if (job->pdf) {
    job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job->printer->setOutputFormat(QPrinter::PdfFormat);
    job->path = QString::fromStdString(printer.PdfPath());
    job->printer->setOutputFileName(job->path);
    job->printer->setResolution(kPdfResolution);
    job->printer->setPageSize(QPageSize(QPageSize::A4));
    // Paper has no unprintable border in a file.
    job->printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(printer.Name()));
    if (info.isNull()) return fail(u"There is no printer named " + printer.Name() + u".");
    job->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!job->printer->isValid())
      return fail(u"The printer " + printer.Name() + u" cannot be opened.");
  }
  const SIZE paper = printer.PaperSize();
  if (paper.cx > 0 && paper.cy > 0) {
    // QPageSize keeps sizes upright; a wide paper is an upright one turned.
    const bool wide = paper.cx > paper.cy;
    const QSizeF upright = wide ? QSizeF(paper.cy / 10.0, paper.cx / 10.0)
                                : QSizeF(paper.cx / 10.0, paper.cy / 10.0);
    const QPageSize size(upright, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    if (!job->printer->setPageSize(size))
      return fail(u"The printer " + printer.Name() + u" does not take that paper size.");
    job->printer->setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
  }

  const int dpi = job->printer->resolution();
  const QPageLayout layout = job->printer->pageLayout();
  const QRect paint = layout.paintRectPixels(dpi);
  const QRect full = layout.fullRectPixels(dpi);
  gdi::DeviceCaps caps;
  caps.technology = DT_RASPRINTER;
  caps.logPixelsX = dpi;
  caps.logPixelsY = dpi;
  caps.horzRes = paint.width();
  caps.vertRes = paint.height();
  caps.physicalWidth = full.width();
  caps.physicalHeight = full.height();
  caps.physicalOffsetX = paint.left() - full.left();
  caps.physicalOffsetY = paint.top() - full.top();
  caps.bitsPixel = 24;
  return std::unique_ptr<PrinterDC>(new PrinterDC(caps, std::move(job)));
}

PrinterDC::PrinterDC(const gdi::DeviceCaps& caps, std::unique_ptr<Job> job)
    : QtPainterDC(caps), job_(std::move(job)) {}

PrinterDC::~PrinterDC() {
  if (InDocument()) AbortDoc();
}

QPainter* PrinterDC::Painter() {
  return InPage() && job_->painter.isActive() ? &job_->painter : nullptr;
}

int PrinterDC::BeginDocument(std::u16string_view name) {
  static int jobs = 0;
  job_->printer->setDocName(ToQ(name));
  job_->pages = 0;
  // Beginning the painter starts the job (and opens the PDF file).
  if (!job_->painter.begin(job_->printer.get())) return SP_ERROR;
  return ++jobs;
}

bool PrinterDC::BeginPage() {
  if (!job_->painter.isActive()) return false;
  // Qt starts the first page with the job.
  if (job_->pages > 0 && !job_->printer->newPage()) return false;
  ++job_->pages;
  return job_->printer->printerState() != QPrinter::Error;
}

bool PrinterDC::FinishPage() {
  return job_->painter.isActive() && job_->printer->printerState() != QPrinter::Error;
}

bool PrinterDC::FinishDocument() {
  if (job_->pages == 0) {
    // A document without pages puts nothing out.
    CancelDocument();
    return true;
  }
  const bool ended = job_->painter.end();
  if (!ended || job_->printer->printerState() == QPrinter::Error) return false;
  return !job_->pdf || QFile(job_->path).size() > 0;
}

void PrinterDC::CancelDocument() {
  job_->printer->abort();
  if (job_->painter.isActive()) job_->painter.end();
  // A cancelled PDF leaves no partial file behind.
  if (job_->pdf) QFile::remove(job_->path);
  job_->pages = 0;
}

}  // namespace platform::print
