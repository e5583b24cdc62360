#include "platform/ui/dialog_font.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>

#include "platform/gdi/mul_div.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/ui_thread.h"

namespace platform::ui {
namespace detail {
namespace {

constexpr int kDialogDpi = 96;

QString InstalledFace(const std::u16string& face) {
  QString name = ToQString(face);
  static const char* const kWindowsFaces[] = {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                                              "Microsoft Sans Serif", "System"};
  for (const char* windowsFace : kWindowsFaces) {
    if (name.compare(QLatin1String(windowsFace), Qt::CaseInsensitive) == 0) {
      name = QStringLiteral("DejaVu Sans");
      break;
    }
  }
  if (name.isEmpty() || !QFontDatabase::hasFamily(name)) return QApplication::font().family();
  return name;
}

}  // namespace

QFont DialogFont(const std::u16string& face, int pointSize) {
  QFont font(InstalledFace(face));
  // Windows asks for a character height of -MulDiv(points, dpi, 72): Qt's pixel size.
  const int pixels = MulDiv(pointSize > 0 ? pointSize : 8, kDialogDpi, 72);
  font.setPixelSize(pixels > 0 ? pixels : 11);
  font.setStyleStrategy(QFont::PreferDefault);
  return font;
}

SIZE BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  SIZE units{(width / 26 + 1) / 2, metrics.height()};
  if (units.cx < 1) units.cx = 1;
  if (units.cy < 1) units.cy = 1;
  return units;
}

}  // namespace detail

SIZE DialogBaseUnits(const std::u16string& fontFace, int pointSize) {
  return detail::OnUiThread(
      [&] { return detail::BaseUnitsOf(detail::DialogFont(fontFace, pointSize)); });
}

}  // namespace platform::ui
