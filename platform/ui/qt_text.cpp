#include "platform/ui/qt_text.h"

#include <QString>

namespace platform::ui::detail {

QString ToQString(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) { return text.toStdU16String(); }

QString ToQtLines(const std::u16string& text) {
  std::u16string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      lines.push_back(u'\n');
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      lines.push_back(text[i]);
    }
  }
  return ToQString(lines);
}

std::u16string FromQtLines(const QString& text) {
  std::u16string lines;
  const std::u16string plain = FromQString(text);
  lines.reserve(plain.size());
  for (char16_t c : plain) {
    if (c == u'\n') lines.push_back(u'\r');
    lines.push_back(c);
  }
  return lines;
}

QString WithoutMnemonics(const std::u16string& text) {
  std::u16string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        shown.push_back(u'&');
        ++i;
      }
      continue;
    }
    shown.push_back(text[i]);
  }
  return ToQString(shown);
}

}  // namespace platform::ui::detail
