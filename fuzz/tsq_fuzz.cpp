// Arbitrary bytes as a TSQ file: loading, navigating and saving never crash, never hang, and a
// tree that saves once saves to the same bytes after being read back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "datatree/section.h"
#include "datatree/text_archive.h"

namespace {

std::string Dir() {
  static const std::string dir = [] {
    std::string templ = "/tmp/tsq_fuzz-XXXXXX";
    if (!mkdtemp(templ.data())) std::abort();
    return templ;
  }();
  return dir;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = Dir() + "/input.cfg";
  const std::string first = Dir() + "/first.cfg";
  const std::string second = Dir() + "/second.cfg";
  {
    std::FILE* f = std::fopen(input.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }

  Section loaded(input.c_str(), 0);
  loaded.Load();

  {
    TextArchive archive(input.c_str(), 0);
    archive.OpenPath("a/b");
    int v = 0;
    archive.ReadIntNamed("x", &v, 0);
    archive.RestartSection();
    archive.NextSection();
    archive.SkipSection();
    unsigned char block[16];
    archive.ReadBlockNamed("b", block, sizeof block, 0);
  }

  Section copyA(first.c_str(), 0);
  loaded.CopyChildrenTo(&copyA);
  if (copyA.Save()) {
    Section back(first.c_str(), 0);
    if (!back.Load()) std::abort();
    Section copyB(second.c_str(), 0);
    back.CopyChildrenTo(&copyB);
    if (!copyB.Save()) std::abort();
    if (ReadAll(first) != ReadAll(second)) std::abort();
  }
  return 0;
}
