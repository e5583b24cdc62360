// Name tags printed per second to the PDF printer: a 90 x 60 mm tag with three text labels
// (name, company, role) and a Code 39 barcode with its text, eight tags on a US-Letter page,
// N tags in one print job. Two figures per N: BM_PrintNameTags times the print call alone on a
// document set up beforehand, after a warm-up job (so fonts and the printing layer are already
// loaded); BM_PrintNameTagsWholeJob the whole job a user waits for, from the control's creation
// and its label lines to the PDF written. Reported: labels per second (of wall clock and of
// processor time), the size of the PDF, the peak resident memory after the job and how much
// the job raised it (a flat figure means memory does not grow with N). Each PDF is checked: a
// page per eight tags, and its first page shows the tag's texts.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "label_document/barcode_element.h"
#include "label_document/label_printing.h"
#include "label_document/text_label.h"
#include "platform/com/bstr.h"
#include "platform/dispatch/server_registration.h"
#include "platform/registry/registry.h"
#include "tests/support/label_hosts.h"
#include "bench/name_tag_jobs.h"

using namespace label_document;

namespace {

namespace fs = std::filesystem;
using name_tag_jobs::CpuSeconds;
using name_tag_jobs::PeakKilobytes;
using platform::com::Bstr;

// Prints without the security question.
class PrintHost : public DocumentLabelHost {
 public:
  SecurityLevel GetSecurityLevel() const override { return SecurityLevel::kLow; }
};

const char16_t* const kTagLines[] = {
    u"LABEL:Name:4500,900,0,16777215,1,0,DejaVu Sans,700,1,-1,0,0,0:Margarethe Holm:0,0,0,",
    u"LABEL:Company:4500,1900,0,16777215,1,0,DejaVu Sans,400,1,0,0,0,0:Tessary Labels:0,0,0,",
    u"LABEL:Role:4500,2500,0,16777215,1,0,DejaVu Sans,350,1,0,-1,0,0:Conference speaker:0,0,0,",
    u"BARCODE:Badge:1850,3300,0,1200,1400,25,60,0,0,0:1,50,DejaVu Sans,300,1,0,0,0:"
    u"1,TS-2024-00417,TS-2024-00417,A,B,0,0,16:0,0,0,",
};

// A document of name tags on US Letter (HIMETRIC): 2 x 4 tags of 90 x 60 mm.
void SetUpTags(PrintHost& host) {
  RegisterTextLabelClass();
  RegisterBarcodeClasses();
  LabelSettings& s = host.doc.Settings();
  s.misc.units = 0;
  s.page.width = 21590;
  s.page.height = 27940;
  s.page.leftMargin = s.page.topMargin = s.page.rightMargin = s.page.bottomMargin = 1000;
  s.page.labelSpacingHorz = s.page.labelSpacingVert = 500;
  s.layout.width = 9000;
  s.layout.height = 6000;
  s.data.useDataSource = FALSE;
  for (const char16_t* line : kTagLines) {
    Bstr b(line);
    host.doc.ExecuteCommand(b.Get());
  }
}

// The control's names resolve through its type library, registered into a registry of the
// run's own (removed at exit).
class ControlRegistry {
 public:
  ControlRegistry() {
    dir_ = (fs::temp_directory_path() / "tessary-print-bench-XXXXXX").string();
    if (mkdtemp(dir_.data()) == nullptr) std::abort();
    setenv("TESSARY_REGISTRY_DIR", dir_.c_str(), 1);
    RegistryResetForTesting();
    const std::u16string path = label_control::ControlModulePath();
    ok_ = platform::com::RegisterScript(label_control::TypeLibraryScript(path), path) == S_OK;
  }
  ~ControlRegistry() {
    RegistryResetForTesting();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ControlRegistry(const ControlRegistry&) = delete;
  ControlRegistry& operator=(const ControlRegistry&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string dir_;
  bool ok_ = false;
};

const ControlRegistry& Registry() {
  static const ControlRegistry registry;
  return registry;
}

// PRINT_BENCH_PDF names a file to keep the PDF in, for a look.
fs::path OutputFile() {
  if (const char* keep = std::getenv("PRINT_BENCH_PDF")) return keep;
  return fs::temp_directory_path() / ("tessary-print-bench-" + std::to_string(::getpid()) + ".pdf");
}

HRESULT PrintTags(PrintHost& host, const fs::path& pdf, LONG count) {
  const Bstr printer(std::u16string(u"pdf:") + pdf.u16string());
  return label_printing::PrintTo(host, host.doc, printer.Get(), count, nullptr);
}

// The label lines as one text for the control's TextCommands.
const char16_t* const kTagText =
    u"LABEL:Name:4500,900,0,16777215,1,0,DejaVu Sans,700,1,-1,0,0,0:Margarethe Holm:0,0,0,\r\n"
    u"LABEL:Company:4500,1900,0,16777215,1,0,DejaVu Sans,400,1,0,0,0,0:Tessary Labels:0,0,0,\r\n"
    u"LABEL:Role:4500,2500,0,16777215,1,0,DejaVu Sans,350,1,0,-1,0,0:Conference speaker:0,0,0,\r\n"
    u"BARCODE:Badge:1850,3300,0,1200,1400,25,60,0,0,0:1,50,DejaVu Sans,300,1,0,0,0:"
    u"1,TS-2024-00417,TS-2024-00417,A,B,0,0,16:0,0,0,\r\n";

// Checks the PDF, reports the figures and removes the PDF unless it is to be kept.
void Finish(benchmark::State& state, LONG count, double cpu, long before, long after,
            const fs::path& pdf) {
  std::error_code ec;
  const auto bytes = fs::file_size(pdf, ec);
  name_tag_jobs::CheckPdf(state, pdf, count, 1,
                          {"Margarethe Holm", "Tessary Labels", "Conference speaker", "TS-2024-00417"});
  if (std::getenv("PRINT_BENCH_PDF") == nullptr) fs::remove(pdf, ec);
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["labels_per_s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * count), benchmark::Counter::kIsRate);
  // Per second of processor time too: on a busy machine the wall clock says little.
  state.counters["labels_per_cpu_s"] =
      cpu > 0 ? static_cast<double>(state.iterations() * count) / cpu : 0.0;
  state.counters["pdf_kB"] = static_cast<double>(ec ? 0 : bytes) / 1000.0;
  state.counters["peak_rss_MB"] = static_cast<double>(after) / 1024.0;
  state.counters["rss_growth_MB"] = static_cast<double>(after - before) / 1024.0;
}

void BM_PrintNameTags(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  PrintHost host;
  SetUpTags(host);
  const fs::path pdf = OutputFile();
  // Warm-up: the first job loads fonts and the printing layer.
  if (FAILED(PrintTags(host, pdf, 8))) {
    state.SkipWithError("the PDF printer refused the job");
    return;
  }
  const long before = PeakKilobytes();
  const double cpuStart = CpuSeconds();
  for (auto _ : state) {
    if (FAILED(PrintTags(host, pdf, count))) {
      state.SkipWithError("the PDF printer refused the job");
      break;
    }
  }
  const double cpu = CpuSeconds() - cpuStart;
  const long after = PeakKilobytes();
  Finish(state, count, cpu, before, after, pdf);
}

void BM_PrintNameTagsWholeJob(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  if (!Registry().ok()) {
    state.SkipWithError("the control's type library could not be registered");
    return;
  }
  const fs::path pdf = OutputFile();
  const long before = PeakKilobytes();
  const double cpuStart = CpuSeconds();
  for (auto _ : state) {
    platform::com::ComPtr<IDispatch> control = name_tag_jobs::TagControl(kTagText);
    if (!control || FAILED(name_tag_jobs::PrintToPdf(control.Get(), pdf, count))) {
      state.SkipWithError("the print job failed");
      break;
    }
  }
  const double cpu = CpuSeconds() - cpuStart;
  const long after = PeakKilobytes();
  Finish(state, count, cpu, before, after, pdf);
}

BENCHMARK(BM_PrintNameTags)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_PrintNameTagsWholeJob)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
