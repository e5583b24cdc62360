#pragma once
// Content-generator elements: a module file entered in the family's site and application files
// and counted per installation.
#include <cstdint>
#include <string>

#include "installer/install_target.h"

namespace installer {

class InstallCG : public InstallTarget {
 public:
  int Register() override;
  void WriteUninstallInfo() override;
  int CompareWithInstalled() override;
  int CopyFile() override;

  void IncrementUsageCounter();
  std::uint32_t UsageCount() const { return usageCount_; }

 private:
  std::uint32_t usageCount_ = 0;
};

class UninstallCG : public UninstallTarget {
 public:
  bool UnregisterCom() override;
  int CheckIfInUse() override;
  bool RemoveFile() override;

 private:
  bool fileStillUsed_ = false;
};

}  // namespace installer
