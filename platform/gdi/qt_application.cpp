#include "platform/gdi/qt_application.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>

namespace platform::gdi {
namespace {

bool HasDisplay() {
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

// Absent (null) unless a widget-linking layer is in the program.
__attribute__((weak)) bool MakeWidgetApplication();

int& QtArgumentCount() {
  static int count = [] { return HasDisplay() ? 1 : 3; }();
  return count;
}

char** QtArguments() {
  static char name[] = "tessary";
  static char option[] = "-platform";
  static char platform[] = "offscreen";
  static char* arguments[] = {name, option, platform, nullptr};
  return arguments;
}

bool EnsureGuiApplication() {
  if (QCoreApplication::instance() == nullptr && MakeWidgetApplication != nullptr)
    MakeWidgetApplication();
  if (QCoreApplication::instance() == nullptr) {
    // Kept for the life of the program: Qt objects made later may outlive any owner here.
    new QGuiApplication(QtArgumentCount(), QtArguments());
  }
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace platform::gdi

// Under LeakSanitizer: fontconfig keeps a few blocks for the life of the process, which Qt's
// font lookup makes it allocate. Weak, so a program's own suppressions take precedence.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARY_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSARY_LEAK_CHECKED 1
#endif
#ifdef TESSARY_LEAK_CHECKED
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
