#pragma once
// FormatLocale: the texts the variant formatter inserts (decimal point, date patterns, am/pm,
// null and not-a-number texts, names of days and months) and the preference list of the
// automatic conversion. Every text is a fixed-capacity UTF-16 field; the capacity counts the
// terminator. A field filled to its capacity without a terminator reads up to its end.
#include <cstddef>
#include <string_view>

#include "platform/com/types.h"

namespace label_document {

class FormatLocale {
 public:
  static constexpr std::size_t kPatternCapacity = 64;
  static constexpr std::size_t kAmPmCapacity = 32;
  static constexpr std::size_t kNullTextCapacity = 16;
  static constexpr std::size_t kNotANumberCapacity = 16;
  static constexpr std::size_t kPreferencesCapacity = 32;
  static constexpr std::size_t kListSeparatorCapacity = 16;
  static constexpr std::size_t kNameCapacity = 32;

  // With withDefaults every field gets its default; without it every field is left empty for the
  // owner to fill.
  explicit FormatLocale(bool withDefaults);

  // Sets every field to its default.
  void SetDefaults();

  // Copies text into a field, cut to the field's capacity less the terminator.
  template <std::size_t N>
  static void Assign(OLECHAR (&field)[N], std::u16string_view text) {
    AssignField(field, N, text);
  }
  // The text of a field, up to its terminator or its end.
  template <std::size_t N>
  static std::u16string_view View(const OLECHAR (&field)[N]) {
    return FieldView(field, N);
  }

  OLECHAR decimalPoint{};
  OLECHAR datePattern[kPatternCapacity]{};
  OLECHAR timePattern[kPatternCapacity]{};
  OLECHAR dateTimePattern[kPatternCapacity]{};
  OLECHAR amText[kAmPmCapacity]{};
  OLECHAR pmText[kAmPmCapacity]{};
  OLECHAR nullText[kNullTextCapacity]{};
  OLECHAR notANumberText[kNotANumberCapacity]{};
  OLECHAR autoPreferences[kPreferencesCapacity]{};
  OLECHAR listSeparator[kListSeparatorCapacity]{};
  OLECHAR dayNames[7][kNameCapacity]{};     // Sunday first
  OLECHAR monthNames[12][kNameCapacity]{};  // January first

 private:
  static void AssignField(OLECHAR* field, std::size_t capacity, std::u16string_view text);
  static std::u16string_view FieldView(const OLECHAR* field, std::size_t capacity);
};

}  // namespace label_document
