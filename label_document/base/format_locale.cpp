#include "label_document/base/format_locale.h"

#include <cstring>

namespace label_document {

namespace {

constexpr std::u16string_view kDayNames[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                              u"Thursday", u"Friday", u"Saturday"};
constexpr std::u16string_view kMonthNames[12] = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December"};

}  // namespace

FormatLocale::FormatLocale(bool withDefaults) {
  if (withDefaults) SetDefaults();
}

void FormatLocale::SetDefaults() {
  decimalPoint = u'.';
  Assign(datePattern, u"Y-M-d");
  Assign(timePattern, u"H:m:s");
  Assign(dateTimePattern, u"Y-M-d H:m:s");
  Assign(amText, u"am");
  Assign(pmText, u"pm");
  Assign(nullText, u"NULL");
  Assign(notANumberText, u"NaN");
  Assign(autoPreferences, u"diuxXgGsT");
  Assign(listSeparator, u",");
  for (int i = 0; i < 7; ++i) Assign(dayNames[i], kDayNames[i]);
  for (int i = 0; i < 12; ++i) Assign(monthNames[i], kMonthNames[i]);
}

void FormatLocale::AssignField(OLECHAR* field, std::size_t capacity, std::u16string_view text) {
  if (capacity == 0) return;
  std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
  if (n != 0) std::memcpy(field, text.data(), n * sizeof(OLECHAR));
  field[n] = 0;
}

std::u16string_view FormatLocale::FieldView(const OLECHAR* field, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && field[n] != 0) ++n;
  return {field, n};
}

}  // namespace label_document
