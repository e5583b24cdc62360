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

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "label_document/label_printing.h"
#include "platform/com/bstr.h"
#include "platform/dispatch/server_registration.h"
#include "platform/registry/registry.h"
#include "bench/name_tag_jobs.h"

using namespace label_document;

namespace {

namespace fs = std::filesystem;
using name_tag_jobs::PrintHost;
using platform::com::Bstr;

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

// Checks the PDF, reports the figures and removes the PDF unless it is to be kept.
void Finish(benchmark::State& state, LONG count, const name_tag_jobs::JobFigures& figures,
            const fs::path& pdf) {
  const auto bytes = name_tag_jobs::PdfBytes(pdf);
  name_tag_jobs::CheckPdf(state, pdf, count, 1,
                          {"Margarethe Holm", "Tessary Labels", "Conference speaker", "TS-2024-00417"});
  std::error_code ec;
  if (std::getenv("PRINT_BENCH_PDF") == nullptr) fs::remove(pdf, ec);
  name_tag_jobs::ReportJobs(state, count, figures, bytes);
}

void BM_PrintNameTags(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  PrintHost host;
  name_tag_jobs::SetUpTagDocument(host, true);
  const fs::path pdf = OutputFile();
  // Warm-up: the first job loads fonts and the printing layer.
  if (FAILED(PrintTags(host, pdf, 8))) {
    state.SkipWithError("the PDF printer refused the job");
    return;
  }
  const auto figures = name_tag_jobs::TimeJobs(state, [&] {
    if (FAILED(PrintTags(host, pdf, count))) {
      state.SkipWithError("the PDF printer refused the job");
      return false;
    }
    return true;
  });
  Finish(state, count, figures, pdf);
}

void BM_PrintNameTagsWholeJob(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  if (!Registry().ok()) {
    state.SkipWithError("the control's type library could not be registered");
    return;
  }
  const fs::path pdf = OutputFile();
  const std::u16string tagText = name_tag_jobs::TagText();
  const auto figures = name_tag_jobs::TimeJobs(state, [&] {
    platform::com::ComPtr<IDispatch> control = name_tag_jobs::TagControl(tagText.c_str());
    if (!control || FAILED(name_tag_jobs::PrintToPdf(control.Get(), pdf, count))) {
      state.SkipWithError("the print job failed");
      return false;
    }
    return true;
  });
  Finish(state, count, figures, pdf);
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
