#include "platform/ui/ui_thread.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

namespace platform::ui::detail {

void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  static int argc = 1;
  static char name[] = "tessary";
  static char* argv[] = {name, nullptr};
  // Lives as long as the program; widgets may be torn down after static destructors ran.
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

bool IsHeadless() {
  EnsureApplication();
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void RunOnUiThread(const std::function<void()>& fn) {
  EnsureApplication();
  QCoreApplication* app = QCoreApplication::instance();
  if (QThread::currentThread() == app->thread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(app, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

}  // namespace platform::ui::detail
