#include "platform/ui/theme_icons.h"

#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <map>
#include <mutex>

#include "platform/ui/ui_thread.h"

namespace platform::ui {
namespace {

std::mutex& Guard() {
  static std::mutex guard;
  return guard;
}

std::map<int, std::string>& Images() {
  static std::map<int, std::string> images = {
      {kIconApplication, "application-x-executable"}, {kIconError, "dialog-error"},
      {kIconQuestion, "dialog-question"},             {kIconWarning, "dialog-warning"},
      {kIconInformation, "dialog-information"},       {kIconShield, "security-high"},
  };
  return images;
}

}  // namespace

bool HasThemeIcon(const std::string& name) {
  return detail::OnUiThread([&] { return !detail::ThemeIcon(name).isNull(); });
}

void SetImageIcon(int imageId, const std::string& nameOrPath) {
  const std::lock_guard<std::mutex> lock(Guard());
  Images()[imageId] = nameOrPath;
}

std::string ImageIcon(int imageId) {
  const std::lock_guard<std::mutex> lock(Guard());
  const auto it = Images().find(imageId);
  return it != Images().end() ? it->second : std::string();
}

namespace detail {

void UseFallbackIconTheme() {
  static bool done = false;
  if (done) return;
  done = true;
  // Some platforms (offscreen, minimal) name no theme folders: the XDG data folders hold them.
  QStringList paths = QIcon::themeSearchPaths();
  bool added = false;
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    const QString icons = data + QLatin1String("/icons");
    if (!paths.contains(icons)) {
      paths.append(icons);
      added = true;
    }
  }
  if (added) QIcon::setThemeSearchPaths(paths);
  if (QIcon::fallbackThemeName().isEmpty())
    QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
  // Without a desktop (a bare X server, offscreen) no theme is named: the fallback serves.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QString::fromLatin1(kFallbackIconTheme));
}

QIcon ThemeIcon(const std::string& nameOrPath) {
  if (nameOrPath.empty()) return QIcon();
  const QString text = QString::fromStdString(nameOrPath);
  if (nameOrPath.front() == '/') return QFileInfo::exists(text) ? QIcon(text) : QIcon();
  UseFallbackIconTheme();
  return QIcon::fromTheme(text);
}

}  // namespace detail

}  // namespace platform::ui
