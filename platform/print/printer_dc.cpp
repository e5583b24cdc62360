#include "platform/print/printer_dc.h"

#include <QFile>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QString>

#include <optional>
#include <utility>

#include "platform/print/print_application.h"

namespace platform::print {
namespace {

constexpr int kPdfResolution = 600;

QString ToQ(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// A CUPS job goes through a QPrinter. A PDF job is written by a QPdfWriter into a file of our
// own, so that write errors are seen: a regular file is replaced only when the whole document
// was written (an aborted or failed one leaves the earlier file as it was); a special file
// (a device, a pipe) is written directly.
struct PrinterDC::Job {
  bool pdf = false;
  std::unique_ptr<QPrinter> printer;
  QString path;
  QPageLayout layout;
  std::unique_ptr<QFileDevice> file;
  std::unique_ptr<QPdfWriter> writer;
  QPainter painter;
  int pages = 0;

  QPagedPaintDevice* Device() const {
    return pdf ? static_cast<QPagedPaintDevice*>(writer.get()) : printer.get();
  }
  bool Failed() const { return !pdf && printer->printerState() == QPrinter::Error; }

  bool OpenPdf(const QString& title) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
      file = std::make_unique<QFile>(path);
    } else {
      file = std::make_unique<QSaveFile>(path);
    }
    if (!file->open(QIODevice::WriteOnly)) {
      file.reset();
      return false;
    }
    writer = std::make_unique<QPdfWriter>(file.get());
    writer->setResolution(kPdfResolution);
    writer->setPageLayout(layout);
    writer->setTitle(title);
    writer->setCreator(QStringLiteral("Tessary"));
    return true;
  }

  // Ends the PDF file: kept when everything was written and keep is set.
  bool ClosePdf(bool keep) {
    if (!file) return false;
    writer.reset();
    bool ok = keep && file->error() == QFileDevice::NoError;
    if (auto* save = dynamic_cast<QSaveFile*>(file.get())) {
      if (ok) {
        ok = save->commit();
      } else {
        save->cancelWriting();
      }
    } else {
      ok = file->flush() && ok;
      file->close();
      ok = ok && file->error() == QFileDevice::NoError;
    }
    file.reset();
    return ok;
  }
};

std::unique_ptr<PrinterDC> PrinterDC::Create(const Printer& printer, std::u16string* error) {
  const auto fail = [error](std::u16string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (!EnsurePrintApplication()) return fail(u"Printing needs a Qt GUI application.");
  auto job = std::make_unique<Job>();
  job->pdf = printer.IsPdf();

  const SIZE paper = printer.PaperSize();
  std::optional<QPageSize> custom;
  bool wide = false;
  if (paper.cx > 0 && paper.cy > 0) {
    // QPageSize keeps sizes upright; a wide paper is an upright one turned.
    wide = paper.cx > paper.cy;
    const QSizeF upright = wide ? QSizeF(paper.cy / 10.0, paper.cx / 10.0)
                                : QSizeF(paper.cx / 10.0, paper.cy / 10.0);
    // Within 3 points of a standard size, the standard one: a queue then gets a named medium.
    custom = QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  }
  const QPageLayout::Orientation orientation = wide ? QPageLayout::Landscape : QPageLayout::Portrait;

  int dpi = kPdfResolution;
  if (job->pdf) {
    job->path = QString::fromStdString(printer.PdfPath());
    // Paper has no unprintable border in a file.
    job->layout = QPageLayout(custom.value_or(QPageSize(QPageSize::A4)), orientation,
                              QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  } else {
    const QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(printer.Name()));
    if (info.isNull()) return fail(u"There is no printer named " + printer.Name() + u".");
    job->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!job->printer->isValid())
      return fail(u"The printer " + printer.Name() + u" cannot be opened.");
    if (custom) {
      if (!job->printer->setPageSize(*custom))
        return fail(u"The printer " + printer.Name() + u" does not take that paper size.");
      job->printer->setPageOrientation(orientation);
    }
    dpi = job->printer->resolution();
    job->layout = job->printer->pageLayout();
  }

  const QRect paint = job->layout.paintRectPixels(dpi);
  const QRect full = job->layout.fullRectPixels(dpi);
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
  job_->pages = 0;
  if (job_->pdf) {
    if (!job_->OpenPdf(ToQ(name))) return SP_ERROR;
  } else {
    job_->printer->setDocName(ToQ(name));
  }
  // Beginning the painter starts the job.
  if (!job_->painter.begin(job_->Device())) {
    if (job_->pdf) job_->ClosePdf(false);
    return SP_ERROR;
  }
  return ++jobs;
}

bool PrinterDC::BeginPage() {
  if (!job_->painter.isActive()) return false;
  // Qt starts the first page with the job.
  if (job_->pages > 0 && !job_->Device()->newPage()) return false;
  ++job_->pages;
  return !job_->Failed();
}

bool PrinterDC::FinishPage() { return job_->painter.isActive() && !job_->Failed(); }

bool PrinterDC::FinishDocument() {
  if (job_->pages == 0) {
    // A document without pages puts nothing out.
    CancelDocument();
    return true;
  }
  const bool ended = job_->painter.end();
  if (job_->pdf) return job_->ClosePdf(ended);
  return ended && !job_->Failed();
}

void PrinterDC::CancelDocument() {
  if (!job_->pdf) job_->printer->abort();
  if (job_->painter.isActive()) job_->painter.end();
  if (job_->pdf) job_->ClosePdf(false);
  job_->pages = 0;
}

}  // namespace platform::print
