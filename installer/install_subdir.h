#pragma once
// Directory-tree elements: "ZEPInstBase.InstallSubdir" copies a tree and lists what it placed;
// "ZEPInstBase.UninstallSubdir" removes exactly that again.
#include <string>

#include "installer/install_target.h"

namespace installer {

class InstallSubdir : public InstallTarget {
 public:
  int Register() override;
  void WriteUninstallInfo() override;
  int CompareWithInstalled() override;
  int CopyFile() override;

  // 0, 1 or 2 as CopyFile; recursive.
  int CopyTree(const std::string& source, const std::string& destination,
               datatree::Section* itemList);

 private:
  bool PlacesOneFile() const override { return false; }
  // Whether the existing dst may be replaced by src under the version and time rules.
  bool ShouldReplace(const std::string& src, const std::string& dst, const std::string& entry);
};

class UninstallSubdir : public UninstallTarget {
 public:
  bool UnregisterCom() override;
  int CheckIfInUse() override;
  bool RemoveFile() override;
};

}  // namespace installer
