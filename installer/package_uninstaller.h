#pragma once
// The uninstall flow: each recorded element removes what it installed, then the recorded
// directories and shortcuts, the package's registry records and the uninstall information.
#include <memory>
#include <string>

#include "installer/element_driver.h"
#include "installer/flow_common.h"

namespace datatree {
class Section;
}

namespace installer {

class PackageUninstaller : public UninstallDriver {
 public:
  PackageUninstaller(const std::string& infoPath, FlowContext* context);
  ~PackageUninstaller() override;
  PackageUninstaller(const PackageUninstaller&) = delete;
  PackageUninstaller& operator=(const PackageUninstaller&) = delete;

  // 0 done, 1 failed, 2 done with a restart needed, 3 cancelled.
  int Uninstall();
  virtual bool RemoveUninstallKey();

  ElementDialog* Dialog() override;
  int AnswerForAll() const override { return answerForAll_; }
  void SetAnswerForAll(int answer) override { answerForAll_ = answer; }
  void Log(const std::string& line) override;
  std::string Text(int id) override;
  void RegisterPendingRebootOnce() override;
  bool Forced() const override;
  std::string ModuleDirectory() const override;
  std::string RecordedBase() const override { return recordedBase_; }

 private:
  void RemoveInstallationLeftovers(datatree::Section* directories);
  int Message(unsigned text, unsigned caption, unsigned type);

  std::unique_ptr<datatree::Section> info_;
  std::string recordedBase_;
  bool restartNeeded_ = false;
  int answerForAll_ = 0;
  FlowContext* context_;
};

}  // namespace installer
