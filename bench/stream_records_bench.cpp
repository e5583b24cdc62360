// Record write and read throughput through a memory stream and through a file stream (a
// temporary file; the file stream makes one system call per Write or Read, so a record costs
// two), in bytes of record per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "label_document/base/stream_records.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

// Records per iteration. Each pass rewinds once, so the cost of the seek is spread over 1,000
// records.
constexpr int kRecords = 1000;

// Builds a line of exactly the given length by adding five-character fields and cutting the
// surplus: for 16 it grows from 12 to 17 characters and is cut to "TEXT:Element,123".
Bstr Line(std::size_t chars) {
  std::u16string text = u"TEXT:Element";
  while (text.size() < chars) text += u",1234";
  text.resize(chars);
  return Bstr(text);
}

// Moves the position only and leaves the content, so each write pass after the first goes over the
// records of the one before.
void Rewind(IStream* s) {
  if (s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr) != S_OK) std::abort();
}

enum class Target { kMemory, kFile };

// An empty stream of the kind; a file stream over a temporary file removed on release.
ComPtr<IStream> OpenStream(Target target) {
  // Failures abort here, so the callers use the stream without checking it.
  ComPtr<IStream> s;
  if (target == Target::kMemory) {
    if (platform::com::CreateMemoryStream(s.Put()) != S_OK) std::abort();
    return s;
  }
  const char* dir = std::getenv("TMPDIR");
  // The process id keeps runs going on at the same time from sharing a file.
  const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/stream_records_bench." +
                           std::to_string(::getpid());
  if (platform::com::CreateFileStream(path, STGM_READWRITE | STGM_CREATE | STGM_DELETEONRELEASE,
                                      s.Put()) != S_OK) {
    std::abort();
  }
  return s;
}

void BM_RecordWrite(benchmark::State& state, Target target) {
  const Bstr line = Line(static_cast<std::size_t>(state.range(0)));
  // A record is a 4-byte length, two bytes per character and a 2-byte terminator: 16 characters
  // make 4 + 32 + 2 = 38 bytes.
  const std::int64_t recordBytes = 4 + 2 * static_cast<std::int64_t>(line.Length()) + 2;
  ComPtr<IStream> s = OpenStream(target);
  for (auto _ : state) {
    Rewind(s.Get());
    for (int i = 0; i < kRecords; ++i) {
      if (WriteLengthPrefixedString(line.Get(), s.Get()) != S_OK) std::abort();
    }
  }
  state.SetBytesProcessed(state.iterations() * kRecords * recordBytes);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK_CAPTURE(BM_RecordWrite, memory, Target::kMemory)->Arg(16)->Arg(100)->Arg(2047);
BENCHMARK_CAPTURE(BM_RecordWrite, file, Target::kFile)->Arg(16)->Arg(100)->Arg(2047);

void BM_RecordRead(benchmark::State& state, Target target) {
  const Bstr line = Line(static_cast<std::size_t>(state.range(0)));
  const std::int64_t recordBytes = 4 + 2 * static_cast<std::int64_t>(line.Length()) + 2;
  ComPtr<IStream> s = OpenStream(target);
  // The records are written once, outside the timed loop; each pass then reads the same 1,000.
  for (int i = 0; i < kRecords; ++i) WriteLengthPrefixedString(line.Get(), s.Get());
  // One variable serves every read and only the last string is freed below, so the read has to
  // release or reuse the string it is handed.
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
BENCHMARK_CAPTURE(BM_RecordRead, memory, Target::kMemory)->Arg(16)->Arg(100)->Arg(2047);
BENCHMARK_CAPTURE(BM_RecordRead, file, Target::kFile)->Arg(16)->Arg(100)->Arg(2047);

void BM_SignatureDetect(benchmark::State& state) {
  ComPtr<IStream> s;
  platform::com::CreateMemoryStream(s.Put());
  // Written with the same version that the loop asks for, so the matching case is timed. Each
  // detection needs the rewind, as it reads from the stream's current position.
  WriteLabelSignature(s.Get(), 3, kLabelFormatVersion);
  for (auto _ : state) {
    Rewind(s.Get());
    benchmark::DoNotOptimize(DetectLabelSignature(s.Get(), kLabelFormatVersion));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignatureDetect);

}  // namespace
