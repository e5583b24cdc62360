#include "platform/ui/ui_thread.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/gdi/qt_application.h"

namespace platform::ui::detail {

bool EnsureApplication() {
  if (QCoreApplication::instance() == nullptr) {
    // Kept for the life of the program; it runs offscreen when there is no display.
    new QApplication(gdi::QtArgumentCount(), gdi::QtArguments());
  }
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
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
