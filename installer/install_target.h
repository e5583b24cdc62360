#pragma once
// The file element (install and uninstall), base of every other element, and the install and
// uninstall interfaces the flows drive.
#include <string>

#include "datatree/ref_object.h"
#include "installer/element_driver.h"
#include "installer/install_element.h"

namespace datatree {
class Section;
}

namespace installer {

class InstallTarget;
class UninstallTarget;

// Compare results.
enum CompareResult : int {
  kNotInstalled = 0,
  kInstalledNewer = 1,
  kInstalledSame = 2,
  kInstalledOlder = 3,
  kCannotTell = 4,
};
// Copy results and element operation results.
enum CopyResult : int { kCopied = 0, kCopyFailed = 1, kCopyAtRestart = 2 };
enum ElementResult : int { kElementDone = 0, kElementFailed = 1, kElementAtRestart = 2 };
// CheckIfInUse results.
enum InUse : int { kStillUsed = 0, kUnused = 1, kUsageUnknown = 2, kUsageUnreadable = 3 };

// The install interface (id 0x10000001): the element itself, not counted.
class IInstallElement : public datatree::InterfaceRef {
 public:
  explicit IInstallElement(InstallTarget* element) : InterfaceRef(nullptr), element_(element) {}
  ~IInstallElement() override = default;

  LONG AddRef() override { return 1; }
  LONG Release() override { return 1; }
  datatree::InterfaceRef* GetInterface(int id) override;

  void SetInstaller(InstallDriver* installer);
  void Install();
  int Register();
  void WriteUninstallInfo();
  void LoadPostponedState();
  int CompareWithInstalled();
  int CopyFile();
  void SavePostponedState();
  InstallTarget* Element() const { return element_; }

  // The install interface of a bound section; null when it has none.
  static IInstallElement* Of(datatree::Section* section);

 private:
  InstallTarget* element_;
};

// The uninstall interface (id 0x10000002): the element itself, not counted.
class IUninstallElement : public datatree::InterfaceRef {
 public:
  explicit IUninstallElement(UninstallTarget* element) : InterfaceRef(nullptr), element_(element) {}
  ~IUninstallElement() override = default;

  LONG AddRef() override { return 1; }
  LONG Release() override { return 1; }
  datatree::InterfaceRef* GetInterface(int id) override;

  void SetUninstaller(UninstallDriver* uninstaller);
  int Uninstall();
  bool UnregisterCom();
  int CheckIfInUse();
  bool RemoveFile();
  UninstallTarget* Element() const { return element_; }

  static IUninstallElement* Of(datatree::Section* section);

 private:
  UninstallTarget* element_;
};

// "ZEPInstBase.InstallTarget": one file.
class InstallTarget : public InstallElement {
 public:
  InstallTarget();
  ~InstallTarget() override;

  datatree::InterfaceRef* GetInterface(int id) override;
  int SyncWithSection(datatree::Section* section) override;
  int AttachSection(datatree::Section* section) override;

  virtual void Install();
  virtual int Register();
  virtual void WriteUninstallInfo();
  virtual void LoadPostponedState();
  virtual int CompareWithInstalled();
  virtual int CopyFile();
  virtual void SavePostponedState();

  void SetInstaller(InstallDriver* installer) { installer_ = installer; }

  const std::string& Name() const { return name_; }
  const std::string& SourcePath() const { return sourcePath_; }
  const std::string& DestinationPath() const { return destinationPath_; }
  const std::string& InstalledPath() const { return installedPath_; }
  int LastCompareResult() const { return compareResult_; }
  int LastCopyResult() const { return copyResult_; }
  datatree::Section* ElementSection() const { return section_; }

 protected:
  // The section's value as an int (0 when absent) or text ("" when absent).
  int IntKey(const char* key) const;
  std::string StringKey(const char* key) const;
  bool HasKey(const char* key) const;
  void Log(const std::string& line) const;
  std::string Text(int id) const;
  void ShowError(const std::string& text) const;
  // The element's paths passed the checks (plain name, absolute destination).
  bool PathsValid() const { return pathsValid_; }
  // Whether the element copies files (its paths must then be valid).
  virtual bool UsesFiles() const { return true; }
  // Whether the element places one file at its destination path (recorded before the copy).
  virtual bool PlacesOneFile() const { return UsesFiles(); }
  // Deletes the RemoveOld files that lie in the destination or base directory.
  void RemoveOldFiles();
  // Sets the zone of path when the run fixes zone information; logs success.
  void FixZone(const std::string& path);
  // The uninstall entry named like the element, with the class name set; null when the
  // installer has no uninstall information.
  datatree::Section* UninstallEntry(const char* className);

  datatree::Section* section_ = nullptr;
  std::string name_;
  std::string sourceDirectory_;
  std::string destinationDirectory_;
  std::string sourcePath_;
  std::string destinationPath_;
  InstallDriver* installer_ = nullptr;
  int compareResult_ = kNotInstalled;
  std::string installedPath_;
  int copyResult_ = kCopied;
  // Why the last copy failed, for the user (a sentence); set by CopyFile.
  std::string copyError_;
  // This run placed the file (or will at the restart).
  bool copiedThisRun_ = false;

 private:
  IInstallElement interface_{this};
  bool pathsValid_ = false;
};

// "ZEPInstBase.UninstallTarget": removes one installed file.
class UninstallTarget : public InstallElement {
 public:
  UninstallTarget();
  ~UninstallTarget() override;

  datatree::InterfaceRef* GetInterface(int id) override;
  int SyncWithSection(datatree::Section* section) override;
  int AttachSection(datatree::Section* section) override;

  virtual int Uninstall();
  virtual bool UnregisterCom();
  virtual int CheckIfInUse();
  virtual bool RemoveFile();

  void SetUninstaller(UninstallDriver* uninstaller) { uninstaller_ = uninstaller; }
  datatree::Section* ElementSection() const { return section_; }

 protected:
  int IntKey(const char* key) const;
  std::string StringKey(const char* key) const;
  bool HasKey(const char* key) const;
  void Log(const std::string& line) const;
  std::string Text(int id) const;
  std::string Name() const;
  // location as a lexical absolute path; "" when it is not a valid local path.
  std::string Location() const;
  // Why location may not be removed (install_path.h WhyNotInMap): "" when it may.
  std::string WhyNotRemovable() const;

  datatree::Section* section_ = nullptr;
  UninstallDriver* uninstaller_ = nullptr;

 private:
  IUninstallElement interface_{this};
};

}  // namespace installer
