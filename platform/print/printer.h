#pragma once
// Printers: CUPS queues through Qt Print Support, and a PDF-file printer that needs no CUPS.
//
// A printer is named by its CUPS queue name, or by "pdf:" followed by the absolute path of the
// PDF file to write. Which printer is the default is a setting: the environment variable
// TESSARY_DEFAULT_PRINTER (a queue name or a "pdf:" name), else CUPS's default queue, else
// there is none, so printing without a dialog also works on a machine without CUPS.
//
// The printer gives device contexts (DT_RASPRINTER) whose device units are the printer's
// pixels, with (0, 0) at the top left of the printable area: GetDeviceCaps answers HORZRES and
// VERTRES (printable area), LOGPIXELSX/Y, PHYSICALWIDTH/HEIGHT (the paper) and
// PHYSICALOFFSETX/Y (where the printable area starts on the paper). Documents and pages go
// through StartDoc, StartPage, EndPage, EndDoc and AbortDoc on that context.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::print {

// The name of the setting that chooses the default printer.
inline constexpr const char* kDefaultPrinterVariable = "TESSARY_DEFAULT_PRINTER";
// The prefix of PDF printer names.
inline constexpr std::u16string_view kPdfPrefix = u"pdf:";

struct PrinterInfo {
  std::u16string name;
  bool isDefault = false;
  bool isPdf = false;
  friend bool operator==(const PrinterInfo&, const PrinterInfo&) = default;
};

// The printer chosen by the default setting or CUPS; empty when there is none.
std::u16string DefaultPrinterName();
// The CUPS queues and, when the default setting names one, the PDF printer.
std::vector<PrinterInfo> EnumPrinters();

class Printer {
 public:
  Printer(std::u16string name, bool pdf, std::string path);
  Printer(const Printer&) = default;
  Printer& operator=(const Printer&) = default;
  ~Printer();

  const std::u16string& Name() const { return name_; }
  bool IsPdf() const { return pdf_; }
  // The file a PDF printer writes; empty for a CUPS queue.
  const std::string& PdfPath() const { return path_; }

  // A custom paper size in tenths of a millimetre, used by device contexts made afterwards.
  // False, and nothing changed, for a size that is not positive or longer than 10 metres.
  bool SetPaperSize(int width, int height);
  // Back to the printer's own paper.
  void ClearPaperSize();
  // The custom paper size, or 0 x 0 for the printer's own.
  SIZE PaperSize() const { return paper_; }

  // A device context for this printer, for DeleteDC to end (a document still open is then
  // aborted). Null when the printer cannot be opened, with the reason in error.
  HDC CreateDC(std::u16string* error = nullptr) const;

 private:
  std::u16string name_;
  bool pdf_;
  std::string path_;
  SIZE paper_{0, 0};
};

// Opens a printer by name; an empty name opens the default printer. Null, with the reason in
// error, for a queue that does not exist, a PDF name without an absolute path, or no default.
std::unique_ptr<Printer> OpenPrinter(std::u16string_view name, std::u16string* error = nullptr);

}  // namespace platform::print
