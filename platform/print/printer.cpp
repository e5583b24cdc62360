#include "platform/print/printer.h"

#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <utility>

#include "platform/print/print_application.h"
#include "platform/print/printer_dc.h"

namespace platform::print {
namespace {

std::u16string ToU16(const QString& s) { return s.toStdU16String(); }

QString ToQ(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

std::u16string SettingValue() {
  const char* v = std::getenv(kDefaultPrinterVariable);
  if (v == nullptr) return {};
  return QString::fromUtf8(v).trimmed().toStdU16String();
}

bool IsPdfName(std::u16string_view name) { return name.substr(0, kPdfPrefix.size()) == kPdfPrefix; }

}  // namespace

std::u16string DefaultPrinterName() {
  std::u16string setting = SettingValue();
  if (!setting.empty()) return setting;
  if (!EnsurePrintApplication()) return {};
  return ToU16(QPrinterInfo::defaultPrinterName());
}

std::vector<PrinterInfo> EnumPrinters() {
  std::vector<PrinterInfo> out;
  const std::u16string def = DefaultPrinterName();
  if (EnsurePrintApplication()) {
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
      const std::u16string n = ToU16(name);
      out.push_back(PrinterInfo{n, n == def, false});
    }
  }
  if (IsPdfName(def)) out.push_back(PrinterInfo{def, true, true});
  return out;
}

Printer::Printer(std::u16string name, bool pdf, std::string path)
    : name_(std::move(name)), pdf_(pdf), path_(std::move(path)) {}

Printer::~Printer() = default;

bool Printer::SetPaperSize(int width, int height) {
  constexpr int kLongest = 100000;  // 10 m in tenths of a millimetre
  if (width <= 0 || height <= 0 || width > kLongest || height > kLongest) return false;
  paper_ = SIZE{width, height};
  return true;
}

void Printer::ClearPaperSize() { paper_ = SIZE{0, 0}; }

HDC Printer::CreateDC(std::u16string* error) const {
  return PrinterDC::Create(*this, error).release();
}

std::unique_ptr<Printer> OpenPrinter(std::u16string_view name, std::u16string* error) {
  const auto fail = [error](std::u16string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::u16string chosen(name);
  if (chosen.empty()) {
    chosen = DefaultPrinterName();
    if (chosen.empty()) return fail(u"There is no default printer.");
  }
  if (IsPdfName(chosen)) {
    const QString path = ToQ(std::u16string_view(chosen).substr(kPdfPrefix.size()));
    if (!path.startsWith(QLatin1Char('/')))
      return fail(u"A PDF printer needs an absolute file path: " + chosen);
    return std::make_unique<Printer>(chosen, true, path.toStdString());
  }
  if (!EnsurePrintApplication()) return fail(u"Printing needs a Qt GUI application.");
  if (!QPrinterInfo::availablePrinterNames().contains(ToQ(chosen)))
    return fail(u"There is no printer named " + chosen + u".");
  return std::make_unique<Printer>(chosen, false, std::string());
}

}  // namespace platform::print
