#include "platform/ui/ui_thread.h"

#include <QApplication>
#include <QMetaObject>
#include <QRect>
#include <QScreen>
#include <QThread>

#include <atomic>

#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_application.h"
#include "platform/ui/theme_icons.h"

namespace platform::ui::detail {
namespace {

// The screen size of GetSystemMetrics comes from the primary screen, once, on the UI thread.
void TakeScreenSize() {
  static std::atomic<bool> taken{false};
  if (taken.load() || QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  if (area.width() <= 0 || area.height() <= 0) return;
  gdi::SetSystemMetric(SM_CXSCREEN, area.width());
  gdi::SetSystemMetric(SM_CYSCREEN, area.height());
  taken = true;
}

}  // namespace

bool EnsureApplication() {
  if (QCoreApplication::instance() == nullptr) {
    // Kept for the life of the program; it runs offscreen when there is no display.
    new QApplication(gdi::QtArgumentCount(), gdi::QtArguments());
    UseFallbackIconTheme();
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
  TakeScreenSize();
  return true;
}

bool IsHeadless() {
  if (!EnsureApplication()) return true;
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

bool RunOnUiThread(const std::function<void()>& fn) {
  if (!EnsureApplication()) return false;
  QCoreApplication* app = QCoreApplication::instance();
  if (QThread::currentThread() == app->thread()) {
    fn();
  } else {
    QMetaObject::invokeMethod(
        app, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
  }
  return true;
}

}  // namespace platform::ui::detail
