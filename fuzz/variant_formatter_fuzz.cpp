// Arbitrary format text over a few arguments of varied types: the formatter must neither crash
// nor hang, and a success must deliver exactly the characters it counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "label_document/base/variant_formatter.h"

using namespace label_document;

using platform::com::Variant;

namespace {

// Takes the input from the front without owning it. Once the bytes run out every read gives zero,
// so callers need no length checks and a short input still builds complete arguments.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // The first byte read ends up highest: a lone 0x01 left in the input gives 0x0100000000000000.
  std::uint64_t Bits() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
    return v;
  }
};

// Uses nine bytes whatever the type, plus those of a string's text. The LONG behind referenced
// must outlive the returned variant, since the by-reference case stores its address.
Variant MakeArgument(Reader& in, LONG* referenced) {
  std::uint8_t type = in.Byte();
  std::uint64_t bits = in.Bits();
  double real;
  // Copying the raw bits lets the double be anything, including NaN, infinities and values far
  // outside the date range.
  std::memcpy(&real, &bits, sizeof real);
  Variant v;
  switch (type % 12) {
    case 0: v = Variant::I4(static_cast<LONG>(bits)); break;
    case 1: v = Variant::R8(real); break;
    case 2: v = Variant::Date(real); break;
    // Keeps the day number within about 8.4 million either way (2^31 / 256), with times in steps
    // of 1/256 day.
    case 3: v = Variant::Date(static_cast<double>(static_cast<std::int32_t>(bits)) / 256); break;
    case 4: {
      std::u16string text;
      for (int i = 0; i < static_cast<int>(bits % 24); ++i) text += static_cast<char16_t>(in.Byte());
      v = Variant::Str(text);
      break;
    }
    case 5: v = Variant::Null(); break;
    case 6: break;  // VT_EMPTY
    case 7: v = Variant::Bool((bits & 1) != 0); break;
    case 8: v = Variant::I2(static_cast<SHORT>(bits)); break;
    case 9:
      v.vt = VT_UI4;
      v.ulVal = static_cast<ULONG>(bits);
      break;
    case 10:
      *referenced = static_cast<LONG>(bits);
      v.vt = VT_I4 | VT_BYREF;
      v.plVal = referenced;
      break;
    default:
      v.vt = VT_I8;
      v.llVal = static_cast<LONGLONG>(bits);
      break;
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  int count = in.Byte() % 7;
  // A fixed array, so the addresses held by by-reference arguments stay valid while args grows.
  LONG referenced[7] = {};
  std::vector<Variant> args;
  for (int i = 0; i < count; ++i) args.push_back(MakeArgument(in, &referenced[i]));

  FormatLocale locale(true);
  std::uint8_t localeChoice = in.Byte();
  if (localeChoice & 1) locale.decimalPoint = u',';
  if (localeChoice & 2) FormatLocale::Assign(locale.autoPreferences, u"cqQetT");
  if (localeChoice & 4) FormatLocale::Assign(locale.timePattern, u"WODywhps");

  std::u16string format;
  while (in.size >= 2) {
    char16_t c = static_cast<char16_t>(in.Byte() | in.Byte() << 8);
    // The format is passed on as a zero-terminated string, so a zero unit would cut it short.
    if (c == 0) c = u'%';
    format += c;
  }

  BSTR out = nullptr;
  int n = VariantFormatter::Format(format.c_str(), locale, args.empty() ? nullptr : args.data(),
                                   count, &out);
  // Zero is a success too and still needs a non-null string. A negative result must leave out
  // null, so there is nothing to free.
  if (n >= 0) {
    if (out == nullptr || SysStringLen(out) != static_cast<UINT>(n)) std::abort();
    SysFreeString(out);
  } else if (out != nullptr) {
    std::abort();
  }

  // The date pattern walker over the same text.
  OLECHAR text[VariantFormatter::kMaxDateText];
  // Without a date as first argument the walker gets day 38113 at noon, the .5 being half a day.
  double date = count > 0 && args[0].vt == VT_DATE ? args[0].date : 38113.5;
  std::u16string_view pattern(format);
  if (pattern.size() > 63) pattern = pattern.substr(0, 63);
  if (VariantFormatter::FormatDatePattern(pattern, date, locale, text) >
      VariantFormatter::kMaxDateText) {
    std::abort();
  }
  return 0;
}
