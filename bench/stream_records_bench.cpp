// Record write and read throughput through a memory stream, in bytes of record per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "label_document/base/stream_records.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

constexpr int kRecords = 1000;

Bstr Line(std::size_t chars) {
  std::u16string text = u"TEXT:Element";
  while (text.size() < chars) text += u",1234";
  text.resize(chars);
  return Bstr(text);
}

void Rewind(IStream* s) {
  if (s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr) != S_OK) std::abort();
}

void BM_RecordWrite(benchmark::State& state) {
  const Bstr line = Line(static_cast<std::size_t>(state.range(0)));
  const std::int64_t recordBytes = 4 + 2 * static_cast<std::int64_t>(line.Length()) + 2;
  ComPtr<IStream> s;
  platform::com::CreateMemoryStream(s.Put());
  for (auto _ : state) {
    Rewind(s.Get());
    for (int i = 0; i < kRecords; ++i) {
      if (WriteLengthPrefixedString(line.Get(), s.Get()) != S_OK) std::abort();
    }
  }
  state.SetBytesProcessed(state.iterations() * kRecords * recordBytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RecordWrite)->Arg(16)->Arg(100)->Arg(2047);

void BM_RecordRead(benchmark::State& state) {
  const Bstr line = Line(static_cast<std::size_t>(state.range(0)));
  const std::int64_t recordBytes = 4 + 2 * static_cast<std::int64_t>(line.Length()) + 2;
  ComPtr<IStream> s;
  platform::com::CreateMemoryStream(s.Put());
  for (int i = 0; i < kRecords; ++i) WriteLengthPrefixedString(line.Get(), s.Get());
  BSTR text = nullptr;
  for (auto _ : state) {
    Rewind(s.Get());
    for (int i = 0; i < kRecords; ++i) {
      if (ReadLengthPrefixedString(&text, s.Get(), kMaxRecordBytes) != S_OK) std::abort();
    }
    benchmark::DoNotOptimize(text);
  }
  SysFreeString(text);
  state.SetBytesProcessed(state.iterations() * kRecords * recordBytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RecordRead)->Arg(16)->Arg(100)->Arg(2047);

void BM_SignatureDetect(benchmark::State& state) {
  ComPtr<IStream> s;
  platform::com::CreateMemoryStream(s.Put());
  WriteLabelSignature(s.Get(), 3, kLabelFormatVersion);
  for (auto _ : state) {
    Rewind(s.Get());
    benchmark::DoNotOptimize(DetectLabelSignature(s.Get(), kLabelFormatVersion));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignatureDetect);

}  // namespace
