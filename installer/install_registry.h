#pragma once
// Registry elements: registry trees written, or values deleted, at install or uninstall time
// as the element's InstallAction says.
#include <string>

#include "installer/install_target.h"

namespace installer {

class InstallRegistry : public InstallTarget {
 public:
  int Register() override;
  void WriteUninstallInfo() override;
  int CompareWithInstalled() override { return kNotInstalled; }
  int CopyFile() override { return kCopied; }

  void MapPaths(datatree::Section* section);

 protected:
  bool UsesFiles() const override { return false; }
};

class UninstallRegistry : public UninstallTarget {
 public:
  bool UnregisterCom() override;
  int CheckIfInUse() override { return kUnused; }
  bool RemoveFile() override { return true; }
};

}  // namespace installer
