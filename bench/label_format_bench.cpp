// Loading and saving labels of settings and element lines in each stream form: lines per
// second and bytes per second, at three sizes so that the growth with the size shows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "label_document/base/stream_records.h"
#include "label_document/element_interfaces.h"
#include "label_document/element_record.h"
#include "label_document/label_document.h"
#include "label_document/label_host.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/stream.h"
#include "tests/support/kept_line.h"
#include "tests/support/label_hosts.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

using BenchHost = NeutralLabelHost;

void RegisterElementClasses() {
  static const bool done = [] {
    for (LONG type = 1; type <= 6; ++type) RegisterElementClass(type, KeptLine::Create);
    return true;
  }();
  (void)done;
}

// Half settings lines, half element lines, as command text.
std::u16string LabelText(int lines) {
  std::u16string text;
  for (int i = 0; i < lines; ++i) {
    const std::u16string n = platform::com::Utf8ToUtf16(std::to_string(i));
    if (i % 2 == 0) {
      text += u"LAYOUT:" + n + u",6000,200,200,200,200:-1,16777215,0,0,0,8388608:-1,0,0,0,0,0,1\r\n";
    } else {
      text += u"LABEL:Element " + n + u":1000,2000,3000,4000,Text of element " + n +
              u" \u00e9\u00fc,0,0,400\r\n";
    }
  }
  return text;
}

// Loads a stream of `lines` lines (half settings, half elements) in the form.
void BM_LoadLabel(benchmark::State& state, int form) {
  RegisterElementClasses();
  const int lines = static_cast<int>(state.range(0));
  // The lines written in the form behind its signature.
  BenchHost scratchHost;
  LabelDocument scratch(&scratchHost);
  scratch.Settings().textDefaults.codePage = 1252;
  const std::u16string text = LabelText(lines);
  std::vector<BYTE> bytes;
  {
    ComPtr<IStream> s;
    platform::com::CreateMemoryStream(s.Put());
    WriteLabelSignature(s.Get(), form, 1);
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find(u"\r\n", start);
      Bstr line(std::u16string_view(text).substr(start, end - start));
      if (FAILED(scratch.WriteCommandLine(s.Get(), line.Get(), form))) std::abort();
      start = end + 2;
    }
    platform::com::GetMemoryStreamBytes(s.Get(), &bytes);
  }

  for (auto _ : state) {
    BenchHost host;
    LabelDocument doc(&host);
    doc.Settings().textDefaults.codePage = 1252;
    ComPtr<IStream> s;
    platform::com::CreateMemoryStream(s.Put(), bytes.data(), bytes.size());
    if (doc.LoadFromStream(s.Get()) != S_OK) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(doc.Elements().Count());
  }
  state.SetComplexityN(lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// Saves a label of `lines` elements (and its six settings lines) in the form into memory.
void BM_SaveLabel(benchmark::State& state, int form) {
  RegisterElementClasses();
  const int lines = static_cast<int>(state.range(0));
  BenchHost host;
  LabelDocument doc(&host);
  doc.SetDefaults();
  doc.Settings().textDefaults.codePage = 1252;
  std::u16string text;
  for (int i = 0; i < lines; ++i) {
    const std::u16string n = platform::com::Utf8ToUtf16(std::to_string(i));
    text += u"LABEL:Element " + n + u":1000,2000,3000,4000,Text of element " + n +
            u" \u00e9\u00fc,0,0,400\r\n";
  }
  Bstr b(text);
  if (doc.put_TextCommands(b.Get()) != S_OK) std::abort();
  doc.Settings().misc.saveFormat = form;

  std::size_t bytes = 0;
  // One target, emptied before each save: a fresh stream of megabytes would measure the
  // allocator (glibc maps such blocks anew, and the kernel faults in and zeroes every page of
  // each doubling), which made the figures depend on the size and on what ran before.
  ComPtr<IStream> s;
  platform::com::CreateMemoryStream(s.Put());
  for (auto _ : state) {
    s->SetSize(ULARGE_INTEGER{0});
    s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    if (FAILED(doc.SaveToStream(s.Get()))) state.SkipWithError("save failed");
    ULARGE_INTEGER end{};
    s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, &end);
    bytes = static_cast<std::size_t>(end.QuadPart);
  }
  state.SetComplexityN(lines);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines + 6),
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// One family per operation and form, so that the fitted growth is per form.
const bool kRegistered = [] {
  for (int form = 1; form <= 3; ++form) {
    const std::string suffix = "/form" + std::to_string(form);
    benchmark::RegisterBenchmark(("BM_LoadLabel" + suffix).c_str(), BM_LoadLabel, form)
        ->Arg(2500)
        ->Arg(10000)
        ->Arg(40000)
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oN);
    benchmark::RegisterBenchmark(("BM_SaveLabel" + suffix).c_str(), BM_SaveLabel, form)
        ->Arg(2500)
        ->Arg(10000)
        ->Arg(40000)
        ->Unit(benchmark::kMillisecond)
        ->Complexity(benchmark::oN);
  }
  return true;
}();

}  // namespace
