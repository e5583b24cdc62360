// tessview's process entry: the command tail from the arguments, then WinMain.
#include <string>

#include "browser/start_up.h"
#include "platform/ui/ui_types.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  // Switches of the desktop's form (--regserver) are read as their one-dash form.
  if (tail.rfind("--", 0) == 0) tail.erase(0, 1);
  return browser::WinMain(tail, SW_SHOWDEFAULT);
}
