#pragma once
// What the print benchmarks share: the name tag document and control, processor time and
// memory figures and their counters, and the check of a printed PDF (its page count and one
// page's text, read back with poppler's pdfinfo and pdftotext).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "label_control/control_module.h"
#include "label_control/dispatch_driver.h"
#include "label_control/label_security.h"
#include "label_document/barcode_element.h"
#include "label_document/text_label.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "tests/support/label_hosts.h"
#include "tests/support/tool_output.h"

namespace name_tag_jobs {

using test_support::PdfPages;
using test_support::ShellOutput;

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

inline long PeakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// What a run of jobs took: processor seconds, and the peak resident memory (kB) before and
// after.
struct JobFigures {
  double cpu = 0;
  long before = 0;
  long after = 0;
};

// Runs the job once an iteration; the job returns false once it has marked the state failed.
template <typename Job>
JobFigures TimeJobs(benchmark::State& state, Job job) {
  JobFigures figures;
  figures.before = PeakKilobytes();
  const double cpuStart = CpuSeconds();
  for (auto _ : state) {
    if (!job()) break;
  }
  figures.cpu = CpuSeconds() - cpuStart;
  figures.after = PeakKilobytes();
  return figures;
}

// The file's size, 0 when it cannot be read.
inline std::uintmax_t PdfBytes(const std::filesystem::path& pdf) {
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(pdf, ec);
  return ec ? 0 : bytes;
}

// Labels per second (of wall clock and of processor time), the PDF's size, the peak resident
// memory and how much the jobs raised it.
inline void ReportJobs(benchmark::State& state, LONG count, const JobFigures& figures,
                       std::uintmax_t pdfBytes) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["labels_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate);
  // Per second of processor time too: on a busy machine the wall clock says little.
  state.counters["labels_per_cpu_s"] =
      figures.cpu > 0 ? static_cast<double>(state.iterations() * count) / figures.cpu : 0.0;
  state.counters["pdf_kB"] = static_cast<double>(pdfBytes) / 1000.0;
  state.counters["peak_rss_MB"] = static_cast<double>(figures.after) / 1024.0;
  state.counters["rss_growth_MB"] = static_cast<double>(figures.after - figures.before) / 1024.0;
}

inline std::string PdfPageText(const std::filesystem::path& pdf, int page) {
  const std::string n = std::to_string(page);
  return ShellOutput("pdftotext -f " + n + " -l " + n + " '" + pdf.string() + "' - 2>/dev/null");
}

// Marks the benchmark as failed unless the PDF holds one page per eight tags and the given
// page shows every text given.
inline bool CheckPdf(benchmark::State& state, const std::filesystem::path& pdf, long tags,
                     int page, std::initializer_list<const char*> texts) {
  const int expected = static_cast<int>((tags + 7) / 8);
  const int pages = PdfPages(pdf);
  if (pages != expected) {
    const std::string why = "the PDF has " + std::to_string(pages) + " pages, not " +
                            std::to_string(expected);
    state.SkipWithError(why.c_str());
    return false;
  }
  const std::string text = PdfPageText(pdf, page);
  for (const char* t : texts) {
    if (text.find(t) == std::string::npos) {
      const std::string why = "page " + std::to_string(page) + " of the PDF lacks \"" + t + "\"";
      state.SkipWithError(why.c_str());
      return false;
    }
  }
  return true;
}

// Prints without the security question.
class PrintHost : public DocumentLabelHost {
 public:
  label_document::SecurityLevel GetSecurityLevel() const override {
    return label_document::SecurityLevel::kLow;
  }
};

// The tag: three text labels (name, company, role) and a Code 39 barcode of the badge number
// with its text.
inline const char16_t* const kTagTextLines[] = {
    u"LABEL:Name:4500,900,0,16777215,1,0,DejaVu Sans,700,1,-1,0,0,0:Margarethe Holm:0,0,0,",
    u"LABEL:Company:4500,1900,0,16777215,1,0,DejaVu Sans,400,1,0,0,0,0:Tessary Labels:0,0,0,",
    u"LABEL:Role:4500,2500,0,16777215,1,0,DejaVu Sans,350,1,0,-1,0,0:Conference speaker:0,0,0,",
};
inline const char16_t* const kTagBarcodeLine =
    u"BARCODE:Badge:1850,3300,0,1200,1400,25,60,0,0,0:1,50,DejaVu Sans,300,1,0,0,0:"
    u"1,TS-2024-00417,TS-2024-00417,A,B,0,0,16:0,0,0,";
inline const char* const kTagBadge = "TS-2024-00417";

// The whole tag as one text for the control's TextCommands.
inline std::u16string TagText() {
  std::u16string text;
  for (const char16_t* line : kTagTextLines) text += std::u16string(line) + u"\r\n";
  return text + kTagBarcodeLine + u"\r\n";
}

// A document of name tags on US Letter (HIMETRIC): 2 x 4 tags of 90 x 60 mm from 10 mm
// margins, 5 mm apart, printed without a data source; the barcode only when asked for.
inline void SetUpTagDocument(PrintHost& host, bool withBarcode) {
  label_document::RegisterTextLabelClass();
  label_document::RegisterBarcodeClasses();
  label_document::LabelSettings& s = host.doc.Settings();
  s.misc.units = 0;
  s.page.width = 21590;
  s.page.height = 27940;
  s.page.leftMargin = s.page.topMargin = s.page.rightMargin = s.page.bottomMargin = 1000;
  s.page.labelSpacingHorz = s.page.labelSpacingVert = 500;
  s.layout.width = 9000;
  s.layout.height = 6000;
  s.data.useDataSource = FALSE;
  for (const char16_t* line : kTagTextLines) {
    platform::com::Bstr b(line);
    host.doc.ExecuteCommand(b.Get());
  }
  if (withBarcode) {
    platform::com::Bstr b(kTagBarcodeLine);
    host.doc.ExecuteCommand(b.Get());
  }
}

// A control with the tag label on US Letter (HIMETRIC): 2 x 4 tags of 90 x 60 mm, printed
// without a data source. Null when the label lines are refused.
inline platform::com::ComPtr<IDispatch> TagControl(const char16_t* lines) {
  platform::com::ComPtr<IDispatch> control;
  if (FAILED(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid())))
    return {};
  control.As<ILabelSecurity>()->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));
  label_control::DispatchDriver c;
  c.Attach(control.Get());
  platform::com::Bstr text(lines);
  EXCEPINFO excep{};
  if (FAILED(c.PutBstr("TextCommands", text.Get(), &excep))) {
    std::fprintf(stderr, "TextCommands: %s\n",
                 platform::com::Utf16ToUtf8(excep.bstrDescription ? excep.bstrDescription : u"")
                     .c_str());
    ClearExcepInfo(&excep);
    return {};
  }
  label_control::DispatchDriver page;
  page.AttachNoAddRef(c.GetObject("Page"));
  page.PutLong("Width", 21590);
  page.PutLong("Height", 27940);
  for (const char* m : {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"})
    page.PutLong(m, 1000);
  page.PutLong("LabelSpacingHorz", 500);
  page.PutLong("LabelSpacingVert", 500);
  label_control::DispatchDriver layout;
  layout.AttachNoAddRef(c.GetObject("Label"));
  layout.PutLong("Width", 9000);
  layout.PutLong("Height", 6000);
  // The label as it stands; a merge binds a data source afterwards.
  label_control::DispatchDriver variables;
  variables.AttachNoAddRef(c.GetObject("Variables"));
  variables.PutBool("UseDataSource", VARIANT_FALSE);
  return control;
}

// PrintTo(count, "pdf:...") on the control.
inline HRESULT PrintToPdf(IDispatch* control, const std::filesystem::path& pdf, LONG count) {
  label_control::DispatchDriver c;
  c.Attach(control);
  platform::com::Bstr printer(u"pdf:" + pdf.u16string());
  c.AddLongArg(count);
  c.AddStringArg(printer.Get());
  EXCEPINFO excep{};
  platform::com::Variant result = c.InvokeByNameV("PrintTo", &excep);
  if (result.vt == VT_ERROR && excep.bstrDescription != nullptr)
    std::fprintf(stderr, "PrintTo: %s\n", platform::com::Utf16ToUtf8(excep.bstrDescription).c_str());
  ClearExcepInfo(&excep);
  return result.vt == VT_ERROR ? result.scode : S_OK;
}

}  // namespace name_tag_jobs
