#include "platform/print/print_application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QString>

#include "platform/gdi/qt_application.h"

bool platform::gdi::MakeWidgetApplication() {
  if (QCoreApplication::instance() != nullptr) return false;
  // Kept for the life of the program, like the drawing layer's application.
  new QApplication(QtArgumentCount(), QtArguments());
  return true;
}

namespace platform::print {

bool EnsurePrintApplication() {
  gdi::MakeWidgetApplication();
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool HasWidgetApplication() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool HasDisplay() {
  if (!EnsurePrintApplication()) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace platform::print
