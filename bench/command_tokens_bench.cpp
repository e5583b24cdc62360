// Field cutting and escaping speed: fields (tokens) per second, bytes per second for escaping.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "label_document/base/command_tokens.h"
#include "platform/com/bstr.h"

using namespace label_document;

namespace {

using platform::com::Bstr;

// The number of numeric fields in the line below, 6 + 6 + 7; the keyword is not counted. It must
// change together with that line.
constexpr int kFields = 19;
// A LAYOUT-like line: a keyword and three groups of numeric fields.
const std::u16string kNumbers =
    u"LAYOUT:2100,2970,50,50,50,50:-1,16777215,0,0,1,0:0x10,255,017,0,20,-8,1";

void BM_NextToken(benchmark::State& state) {
  const std::u16string line = u"TEXT:Element 1,Some text\\c here,Arial,120,0,0:12,34,56,78,"
                              u"Another field,x,y,z,0,1,2,3,4";
  // One BSTR serves all the calls, which put each field into it in turn; what the last call leaves
  // there is freed once, after the loop.
  BSTR field = nullptr;
  std::int64_t tokens = 0;
  for (auto _ : state) {
    const OLECHAR* cursor = line.c_str();
    // The keyword counts as a token too. After it only the comma is passed as the delimiter,
    // although the line has a second colon in 0:12.
    tokens += NextToken(cursor, u':', &field);
    while (NextToken(cursor, u',', &field)) ++tokens;
    benchmark::DoNotOptimize(field);
  }
  SysFreeString(field);
  state.SetItemsProcessed(tokens);
}
BENCHMARK(BM_NextToken);

void BM_NextIntToken(benchmark::State& state) {
  LONG value = 0;
  Bstr keyword;
  std::int64_t tokens = 0;
  for (auto _ : state) {
    const OLECHAR* cursor = kNumbers.c_str();
    NextToken(cursor, u':', keyword);
    // Fields 5 and 11 are the last of the first two groups, so they end at a colon and the others
    // at a comma. With the wrong delimiter the cursor would lose step with the groups.
    for (int i = 0; i < kFields; ++i) {
      NextIntToken(cursor, (i == 5 || i == 11) ? u':' : u',', value);
      benchmark::DoNotOptimize(value);
    }
    tokens += kFields;
  }
  state.SetItemsProcessed(tokens);
}
BENCHMARK(BM_NextIntToken);

void BM_NextIntTokenNonAscii(benchmark::State& state) {
  // Each number runs straight into a character outside ASCII, so the conversion meets one in every
  // field.
  const std::u16string line = u"12\u00e9,34\u20ac,56\u00fc,-7\u00df";
  LONG value = 0;
  std::int64_t tokens = 0;
  for (auto _ : state) {
    const OLECHAR* cursor = line.c_str();
    while (NextIntToken(cursor, u',', value)) ++tokens;
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(tokens);
}
BENCHMARK(BM_NextIntTokenNonAscii);

void BM_EscapeUnescape(benchmark::State& state) {
  std::u16string text;
  while (text.size() < static_cast<std::size_t>(state.range(0))) {
    text += u"Price: 12,50; \"quoted\" C:\\path\tend\r\n";
  }
  // The loop above overshoots, so the text is cut to exactly 64 or 4096 UTF-16 units, possibly in
  // the middle of a phrase.
  text.resize(static_cast<std::size_t>(state.range(0)));
  Bstr field(text);
  for (auto _ : state) {
    // Each escape is undone at once, so that the next iteration starts from the same field and the
    // text does not grow.
    if (!EscapeField(field) || !UnescapeField(field)) std::abort();
    benchmark::DoNotOptimize(field.Get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()) * 2);
  // One escape and one unescape make two items per iteration.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EscapeUnescape)->Arg(64)->Arg(4096);

}  // namespace
