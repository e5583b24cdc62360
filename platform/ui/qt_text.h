#pragma once
// Internal: conversions between our UTF-16 strings and Qt's, with the line breaks of Windows
// edit controls ("\r\n") and of Qt ("\n"), and the '&' mnemonic of statics.
#include <string>

class QString;

namespace platform::ui::detail {

QString ToQString(const std::u16string& text);
std::u16string FromQString(const QString& text);
// "\r\n" and lone "\r" become "\n".
QString ToQtLines(const std::u16string& text);
// "\n" becomes "\r\n".
std::u16string FromQtLines(const QString& text);
// The text a static shows: "&&" reads '&', a single '&' marks the next letter and is dropped.
QString WithoutMnemonics(const std::u16string& text);

}  // namespace platform::ui::detail
