// Throughput of the TSQ text archive (parse and write of a 10 MB configuration, and how
// loading grows with the file) and of the registry archive (a 10,000-value tree).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "datatree/registry_archive.h"
#include "datatree/section.h"
#include "datatree/text_archive.h"
#include "platform/registry/registry.h"

using namespace label_document;

namespace {

using namespace datatree;

// Removes the run's folder (its configurations and registry, some 40 MB) when the program ends.
struct RemoveAtExit {
  std::string dir;
  ~RemoveAtExit() {
    // EnsureRegistryDir may have placed the registry inside this directory, so the registry is
    // reset before its files are deleted.
    RegistryResetForTesting();
    std::error_code ec;
    // The error code overload does not throw for file system errors, which would end the program
    // if it happened in a destructor.
    std::filesystem::remove_all(dir, ec);
  }
};

// The directory is made on the first call and shared by the benchmarks in this program. The guard
// is a static as well and keeps its own copy of the path, so its destructor does not depend on the
// other string still being alive.
const std::string& WorkDir() {
  static const std::string dir = [] {
    std::string templ = (std::filesystem::temp_directory_path() / "datatree-bench-XXXXXX").string();
    if (!mkdtemp(templ.data())) std::abort();
    return templ;
  }();
  static const RemoveAtExit remove{dir};
  return dir;
}

// A configuration like the installer's, grown to about the given size: element sections bound
// to classes, each with strings, ints, a uint, a double, an int64 and a small binary block.
void BuildConfiguration(Section& root, std::size_t targetBytes) {
  Section* files = root.CreateSection("FILES", nullptr);
  const unsigned char blob[8] = {0, 1, 2, 3, 0xfc, 0xfd, 0xfe, 0xff};
  // About 600 bytes per element.
  const std::size_t elements = targetBytes / 600 + 1;
  // For 10 MB the count is 10485760 / 600 + 1 = 17477. The added one gives at least one element
  // even for a tiny target.
  for (std::size_t i = 0; i < elements; ++i) {
    std::string name = "Element" + std::to_string(i);
    Section* e = files->CreateSection(name.c_str(), nullptr);
    e->SetClassName("ZEPInstBase.InstallFile");
    e->AddString("source", ("/media/package/files/" + name + ".bin").c_str(), nullptr);
    e->AddString("destination", "/opt/quorvane/zep/lib", nullptr);
    // The same name is added twice with different strings, so adding meets a name already in use.
    e->AddString("RemoveOld", "old-name-one.bin", nullptr);
    e->AddString("RemoveOld", "old-name-two.bin", nullptr);
    e->AddInt("Overwrite", 1, nullptr);
    // The values cycle through 0, 1 and 2, and this entry also passes a string where the others
    // pass null.
    e->AddInt("Register", static_cast<int>(i % 3), "mode");
    // Above 2147483647, so it fits an unsigned 32-bit integer but not a signed one.
    e->AddUInt("Size", 4000000000u, nullptr);
    e->AddDouble("Version", 2.5, nullptr);
    // Needs more than 32 bits, and differs from element to element.
    e->AddInt64("Stamp", 1700000000000LL + static_cast<long long>(i), nullptr);
    e->AddBinary("Hash", blob, sizeof blob, nullptr);
  }
  // One flat section with as many integers as there are elements, named by paths with slashes in
  // them.
  Section* dirs = root.CreateSection("DIRECTORIES", nullptr);
  for (std::size_t i = 0; i < elements; ++i)
    dirs->AddInt(("/opt/quorvane/zep/dir" + std::to_string(i)).c_str(), 1, nullptr);
}

// The tree is destroyed on return, so a benchmark that loads the file starts from what is on disk.
std::string MakeFile(std::size_t bytes, const char* name) {
  const std::string path = WorkDir() + "/" + name;
  Section root(path.c_str(), 0);
  BuildConfiguration(root, bytes);
  if (!root.Save()) std::abort();
  return path;
}

std::size_t FileSize(const std::string& path) { return std::filesystem::file_size(path); }

void BM_TsqParse10MB(benchmark::State& state) {
  // Static, so the file is written once however often the library calls this function.
  static const std::string path = MakeFile(10u << 20, "parse.cfg");
  const std::size_t size = FileSize(path);
  for (auto _ : state) {
    // Each iteration loads into a new, empty tree. Holding it by pointer lets the code choose when
    // to free it, which must be while the timer is paused.
    auto root = std::make_unique<Section>(path.c_str(), 0);
    if (!root->Load()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(root->Count());
    // Freeing the tree is not part of reading it.
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(size) / (1 << 20);
}
BENCHMARK(BM_TsqParse10MB)->Unit(benchmark::kMillisecond);

void BM_TsqWrite10MB(benchmark::State& state) {
  const std::string path = WorkDir() + "/write.cfg";
  Section root(path.c_str(), 0);
  // The tree is built once, outside the timing; the iterations save it to the same path over and
  // over.
  BuildConfiguration(root, 10u << 20);
  for (auto _ : state) {
    if (!root.Save()) state.SkipWithError("save failed");
  }
  // The size can be read only now, because the file comes into being with the first save.
  const std::size_t size = FileSize(path);
  state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(size) / (1 << 20);
}
BENCHMARK(BM_TsqWrite10MB)->Unit(benchmark::kMillisecond);

// Loading time against file size: the fitted complexity should come out as O(N).
void BM_TsqLoadScaling(benchmark::State& state) {
  const std::string name = "scale" + std::to_string(state.range(0)) + ".cfg";
  // The argument is in megabytes: a shift by 20 turns 4 into 4194304 bytes. The file is written
  // again on each call, before the timed loop, and its name carries the size so that the runs do
  // not share one.
  const std::string path = MakeFile(static_cast<std::size_t>(state.range(0)) << 20, name.c_str());
  const std::size_t size = FileSize(path);
  for (auto _ : state) {
    auto root = std::make_unique<Section>(path.c_str(), 0);
    if (!root->Load()) state.SkipWithError("load failed");
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
  // The fit uses the real file size, since the generator only comes close to the requested one.
  state.SetComplexityN(static_cast<int64_t>(size));
}
// Runs with 1, 2, 4, 8 and 16 MB.
BENCHMARK(BM_TsqLoadScaling)->RangeMultiplier(2)->Range(1, 16)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void EnsureRegistryDir() {
  // A directory already set in the environment is kept. Otherwise the registry goes under the work
  // directory and disappears with it at exit. Must be called before the first registry access of a
  // benchmark.
  if (!std::getenv("TESSARY_REGISTRY_DIR")) {
    const std::string dir = WorkDir() + "/registry";
    std::filesystem::create_directories(dir);
    setenv("TESSARY_REGISTRY_DIR", dir.c_str(), 1);
  }
}

// 10,000 values: 100 sections of 100 values (ints, strings, int64s, binary).
void BuildValueTree(Section& root) {
  const unsigned char blob[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (int s = 0; s < 100; ++s) {
    Section* section = root.CreateSection(("Section" + std::to_string(s)).c_str(), nullptr);
    section->SetClassName("ZEPInstBase.InstallRegistry");
    for (int v = 0; v < 100; ++v) {
      const std::string name = "Value" + std::to_string(v);
      // Each section gets 25 values of each kind, which makes 2500 of each in the whole tree. The
      // benchmarks below report 10000 items as a literal, so changing these loops means changing
      // that number too.
      switch (v % 4) {
        case 0: section->AddInt(name.c_str(), v, nullptr); break;
        case 1: section->AddString(name.c_str(), "/opt/quorvane/zep/some/path", nullptr); break;
        case 2: section->AddInt64(name.c_str(), 1LL << 40, nullptr); break;
        default: section->AddBinary(name.c_str(), blob, sizeof blob, nullptr); break;
      }
    }
  }
}

// Both registry benchmarks use this key and delete it before writing, so neither depends on which
// one ran first.
const char* kRegistryPath = "Software\\DatatreeBench\\Tree";

void BM_RegistryWrite10000Values(benchmark::State& state) {
  EnsureRegistryDir();
  Section root("r");
  BuildValueTree(root);
  for (auto _ : state) {
    state.PauseTiming();
    // Deleting is not timed, but it is needed in each iteration: otherwise the later ones would
    // write over existing values instead of creating them.
    RegDeleteTreeA(HKEY_CURRENT_USER, kRegistryPath);
    state.ResumeTiming();
    // The archive is local to the iteration, so opening and closing it are part of the measured
    // time.
    RegistryArchive archive;
    if (!archive.Open(HKEY_CURRENT_USER, kRegistryPath, 1) || !root.WriteChildren(&archive))
      state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(10000 * state.iterations());
}
BENCHMARK(BM_RegistryWrite10000Values)->Unit(benchmark::kMillisecond);

void BM_RegistryRead10000Values(benchmark::State& state) {
  EnsureRegistryDir();
  {
    // The inner block ends the life of the source tree and the writing archive before the timed
    // reading starts.
    Section root("r");
    BuildValueTree(root);
    // Removes what an earlier call or the write benchmark left, so that the reader finds exactly
    // one tree.
    RegDeleteTreeA(HKEY_CURRENT_USER, kRegistryPath);
    RegistryArchive archive;
    if (!archive.Open(HKEY_CURRENT_USER, kRegistryPath, 1) || !root.WriteChildren(&archive))
      std::abort();
  }
  for (auto _ : state) {
    RegistryArchive archive;
    // The tree is local to the iteration, so freeing it is timed here, unlike in the text archive
    // benchmarks.
    Section root("r");
    // The last argument of Open is 0 for reading, where the writers pass 1.
    if (!archive.Open(HKEY_CURRENT_USER, kRegistryPath, 0) || !root.Read(&archive, -1))
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(root.Count());
  }
  state.SetItemsProcessed(10000 * state.iterations());
}
BENCHMARK(BM_RegistryRead10000Values)->Unit(benchmark::kMillisecond);

}  // namespace
