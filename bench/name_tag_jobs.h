#pragma once
// What the print benchmarks share: the name tag control, processor time and memory figures,
// and the check of a printed PDF (its page count and one page's text, read back with poppler's
// pdfinfo and pdftotext).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "label_control/control_module.h"
#include "label_control/dispatch_driver.h"
#include "label_control/label_security.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

namespace name_tag_jobs {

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

inline std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), p)) out += buffer.data();
    pclose(p);
  }
  return out;
}

// The page count pdfinfo reports (0 when it cannot read the file).
inline int PdfPages(const std::filesystem::path& pdf) {
  const std::string info = Run("pdfinfo '" + pdf.string() + "' 2>/dev/null");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
}

inline std::string PdfPageText(const std::filesystem::path& pdf, int page) {
  const std::string n = std::to_string(page);
  return Run("pdftotext -f " + n + " -l " + n + " '" + pdf.string() + "' - 2>/dev/null");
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
