#pragma once
// "ZEPInstBase.InstallConfig": a TSQ configuration file merged into an installed one (the
// package's values win, the installed file's extras stay); uninstalled as a plain file.
#include "installer/install_target.h"

namespace installer {

class InstallConfig : public InstallTarget {
 public:
  int Register() override;
  int CompareWithInstalled() override;
  int CopyFile() override;

  // Where the package's file goes when the installed one cannot be merged.
  std::string BesidePath() const { return destinationPath_ + ".new"; }
};

}  // namespace installer
