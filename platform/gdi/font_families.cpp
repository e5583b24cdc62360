/*
 * Answers questions about installed fonts from Qt's font database, in the UTF-16 strings and
 * character-set numbers that the rest of the library uses. Family names pass through
 * WithoutFoundry and then FromQ on their way out, so a listed name and the name of a drawn font
 * can be compared directly.
 */
#include "platform/gdi/font_families.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QList>
#include <QStringList>
#include <QString>

#include <algorithm>
#include <set>

#include "platform/gdi/qt_application.h"

namespace platform::gdi {
namespace {

// Copies the text, so the result outlives the QString; the explicit size keeps embedded null
// characters.
std::u16string FromQ(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

struct ScriptRow {
  QFontDatabase::WritingSystem system;
  const char16_t* name;
  BYTE charSet;
};

// Windows' script names and character sets of the writing systems.
constexpr ScriptRow kScripts[] = {
    {QFontDatabase::Latin, u"Western", ANSI_CHARSET},
    {QFontDatabase::Symbol, u"Symbol", SYMBOL_CHARSET},
    {QFontDatabase::Japanese, u"Japanese", 128},
    {QFontDatabase::Korean, u"Hangul", 129},
    {QFontDatabase::SimplifiedChinese, u"CHINESE_GB2312", 134},
    {QFontDatabase::TraditionalChinese, u"CHINESE_BIG5", 136},
    {QFontDatabase::Greek, u"Greek", 161},
    {QFontDatabase::Vietnamese, u"Vietnamese", 163},
    {QFontDatabase::Hebrew, u"Hebrew", 177},
    {QFontDatabase::Arabic, u"Arabic", 178},
    {QFontDatabase::Cyrillic, u"Cyrillic", 204},
    {QFontDatabase::Thai, u"Thai", 222},
};

// Qt names a family that several foundries make "Family [foundry]"; lists show the family.
QString WithoutFoundry(const QString& family) {
  // Both tests must hold, so "Name [Maker]" becomes "Name" while a name with an unclosed bracket
  // stays whole. A position of 0 is left alone too, as cutting there would leave nothing.
  const qsizetype bracket = family.indexOf(QLatin1String(" ["));
  return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

}  // namespace

std::vector<std::u16string> ScalableFontFamilies() {
  // The set does the sorting, by UTF-16 code unit, and merges families that become equal once the
  // foundry is cut off.
  std::set<std::u16string> families;
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
      families.insert(FromQ(WithoutFoundry(family)));
  return {families.begin(), families.end()};
}

std::u16string DrawnFontFamily(const std::u16string& face) {
  // Qt's font lookup needs the application object, so this comes before the first QFont.
  EnsureGuiApplication();
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setFamilies({QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size()))});
  // QFontInfo describes the font that was matched, whereas QFont itself would only repeat the
  // requested face.
  return FromQ(WithoutFoundry(QFontInfo(font).family()));
}

std::vector<FontScript> InstalledFontScripts() {
  const QList<QFontDatabase::WritingSystem> present = QFontDatabase::writingSystems();
  std::vector<FontScript> scripts;
  // Writing systems without a row in the table are left out.
  for (const ScriptRow& row : kScripts)
    if (present.contains(row.system)) scripts.push_back({row.name, row.charSet});
  // Keeps the promised order whatever the order of the table rows: Greek, 161, comes before
  // Cyrillic, 204.
  std::sort(scripts.begin(), scripts.end(),
            [](const FontScript& a, const FontScript& b) { return a.charSet < b.charSet; });
  return scripts;
}

}  // namespace platform::gdi
