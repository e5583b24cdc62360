#include <string>
#include <vector>

#include "installer/setup_helpers.h"
#include "installer/zepsetup_program.h"

int main(int argc, char** argv) {
  std::string directory, name, program;
  installer::GetModuleDirectory(&directory, &name, &program);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return installer::InstallerMain(arguments, program);
}
