// Arbitrary bytes as TSQ text: reading, navigating and writing never crash, never hang, and a
// tree that writes once writes the same bytes again after being read back. Everything stays
// in memory (the archive's memory form runs the same reader and writer as files do).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datatree/section.h"
#include "datatree/text_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  datatree::Section loaded("input");
  {
    datatree::TextArchive archive = datatree::TextArchive::FromText(input);
    loaded.Read(&archive, -1);
  }

  {
    datatree::TextArchive archive = datatree::TextArchive::FromText(input);
    archive.OpenPath("a/b");
    int v = 0;
    archive.ReadIntNamed("x", &v, 0);
    archive.RestartSection();
    archive.NextSection();
    archive.SkipSection();
    unsigned char block[16];
    archive.ReadBlockNamed("b", block, sizeof block, 0);
    archive.Rewind();
    while (archive.Next()) {
      if (archive.ReadToken() == datatree::kTokenBlockOpen && archive.CountBlockBytes() < 64)
        archive.ReadBlockBytes(block, sizeof block);
    }
  }

  datatree::TextArchive first = datatree::TextArchive::ToText();
  if (loaded.WriteChildren(&first) && first.Close()) {
    datatree::Section back("back");
    datatree::TextArchive in = datatree::TextArchive::FromText(first.Text());
    if (!back.Read(&in, -1)) std::abort();
    datatree::TextArchive second = datatree::TextArchive::ToText();
    if (!back.WriteChildren(&second) || !second.Close()) std::abort();
    if (first.Text() != second.Text()) std::abort();
  }
  return 0;
}
