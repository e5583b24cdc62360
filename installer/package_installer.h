#pragma once
// The install flow: consent, the installed-version check, readme dialogs, the system checks and
// paths, the installer's own copy, the elements' install and register steps, the uninstall
// information, the hand-over to a restart, shortcuts, after-install actions and the
// uninstaller's entry; and the postponed second half after a restart.
#include <map>
#include <memory>
#include <string>

#include "installer/element_driver.h"
#include "installer/flow_common.h"

namespace datatree {
class Section;
}

namespace installer {

class FlowUi;

// The uninstaller's desktop entry in the programs folder.
std::string UninstallerEntryPath(const std::string& subkeyName);

class PackageInstaller : public InstallDriver {
 public:
  PackageInstaller(const std::string& configPath, FlowContext* context);
  ~PackageInstaller() override;
  PackageInstaller(const PackageInstaller&) = delete;
  PackageInstaller& operator=(const PackageInstaller&) = delete;

  // 0 done, 1 failed or stopped, 2 restart needed, 3 cancelled at the start.
  int Install();
  // 0 done, 1 failed.
  int PostponedInstall();

  virtual void CreateLinks();
  virtual void AfterInstall();
  virtual void LaunchURL();
  virtual void RunAlternativeStartup();
  virtual void RegisterUninstaller(const std::string& subkeyName, const std::string& displayName);

  bool PrepareInstall(bool overwriteMode);
  std::string SubstituteMacro(const std::string& text, const std::string& name,
                              const std::string& value) const;
  bool LoadSavedPaths();
  void LaunchResolver(const std::string& installDirectory, datatree::Section* resolve);

  // InstallDriver
  ElementDialog* Dialog() override;
  int AnswerForAll() const override { return answerForAll_; }
  void SetAnswerForAll(int answer) override { answerForAll_ = answer; }
  void Log(const std::string& line) override;
  std::string Text(int id) override;
  void RegisterPendingRebootOnce() override;
  std::string GetBasePath() const override { return basePath_; }
  bool OverwriteMode() const override { return overwriteMode_ != 0; }
  bool FixZoneInfo() const override { return fixZoneInfo_ != 0; }
  datatree::Section* UninstallInfo() override { return uninstallInfo_.get(); }
  datatree::Section* PostponedSetup() override { return postponedSetup_.get(); }
  std::string ResolveFolder(const std::string& macro) override;
  std::string ExpandPathNames(const std::string& text) override;
  // Below the folder the element's destination was resolved against, else the map's check.
  std::string WhyNotWritable(const std::string& element, const std::string& path) override;
  void RecordBeforeCopy(const std::string& element, const std::string& path) override;

  datatree::Section* Configuration() { return configuration_.get(); }
  const std::string& InstallerCopy() const { return installerCopy_; }
  bool Postponed() const { return postponed_; }

 private:
  int Message(unsigned text, unsigned caption, unsigned type);
  int MessageText(const std::string& text, unsigned caption, unsigned type);
  bool CheckOsVersion(datatree::Section* main);
  bool CheckBrowserVersion(datatree::Section* main);
  bool CheckComDependencies(datatree::Section* main);
  // Saves what was done so far, so an uninstall removes it; false when the save failed.
  bool SaveUninstallInfo();
  int Stopped();
  void WriteUninstallerSection(datatree::Section* main);
  // The element's record in the uninstall information, replacing what was recorded before.
  void WriteElementUninstallInfo(datatree::Section* element);
  // Keeps the records of an earlier run's uninstall information (a run that was killed, or
  // the installation this one goes over) that this run did not make itself.
  void KeepEarlierRecords();
  // The self-removing autostart entry that finishes the install at the next logon.
  void WriteRunOnceEntry();

  std::unique_ptr<datatree::Section> configuration_;
  std::string basePath_;
  std::string installerCopy_;
  std::unique_ptr<datatree::Section> uninstallInfo_;
  std::unique_ptr<datatree::Section> earlierInfo_;
  std::unique_ptr<datatree::Section> postponedSetup_;
  bool postponed_ = false;
  int overwriteMode_ = 0;
  int fixZoneInfo_ = 0;
  int answerForAll_ = 0;
  FlowContext* context_;
  bool uninstallerRegistered_ = false;
  // Element name -> the folder its destination was resolved against.
  std::map<std::string, std::string> elementFolders_;
};

}  // namespace installer
