// Token reader over arbitrary UTF-16 lines with arbitrary separators, and the escape round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "label_document/base/command_tokens.h"
#include "platform/com/bstr.h"

using namespace label_document;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First unit: an arbitrary separator; the rest: the line, held in a buffer of exactly its size.
  const OLECHAR own = static_cast<OLECHAR>(data[0] | data[1] << 8);
  std::vector<OLECHAR> units;
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    units.push_back(static_cast<OLECHAR>(data[i] | data[i + 1] << 8));
  }
  const std::size_t length = units.size();

  {
    std::vector<OLECHAR> line(units);
    line.push_back(0);
    line.shrink_to_fit();
    const OLECHAR separators[] = {u':', u',', own};
    const OLECHAR* cursor = line.data();
    BSTR field = nullptr;
    LONG value = 0;
    SHORT shortValue = 0;
    std::size_t calls = 0;
    while (cursor != nullptr) {
      const OLECHAR sep = separators[calls % 3];
      switch ((calls / 3) % 3) {
        case 0:
          if (!NextToken(cursor, sep, &field)) std::abort();
          break;
        case 1:
          NextIntToken(cursor, sep, value);
          break;
        default:
          NextShortToken(cursor, sep, shortValue);
          break;
      }
      if (cursor != nullptr && (cursor < line.data() || cursor > line.data() + length)) {
        std::abort();
      }
      if (++calls > length + 2) std::abort();  // every call moves on or ends the line
    }
    if (NextToken(cursor, u',', &field)) std::abort();
    SysFreeString(field);
  }

  // unescape(escape(x)) == x, and the escaped text holds no field or line separators.
  platform::com::Bstr text(std::u16string_view(units.data(), length));
  if (!EscapeField(text)) std::abort();
  for (OLECHAR c : text.View()) {
    if (std::u16string_view(u"\t\n\r\"',:;").find(c) != std::u16string_view::npos) std::abort();
  }
  if (!UnescapeField(text)) std::abort();
  if (text.View() != std::u16string_view(units.data(), length)) std::abort();

  // Unescaping arbitrary text never grows it.
  platform::com::Bstr raw(std::u16string_view(units.data(), length));
  if (!UnescapeField(raw) || raw.Length() > length) std::abort();
  return 0;
}
