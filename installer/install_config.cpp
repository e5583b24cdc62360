#include "installer/install_config.h"

#include "datatree/section.h"
#include "installer/element_io.h"

namespace installer {

namespace io = element_io;
using datatree::Section;

int InstallConfig::CompareWithInstalled() {
  return io::FileExists(destinationPath_) ? kInstalledOlder : kNotInstalled;
}

int InstallConfig::CopyFile() {
  if (compareResult_ == kNotInstalled) return InstallTarget::CopyFile();
  Section installed(destinationPath_.c_str(), 0);
  Section package(sourcePath_.c_str(), 0);
  bool installedLoads = installed.Load() != 0;
  bool packageLoads = package.Load() != 0;
  if (!installedLoads || !packageLoads) {
    Log(Fill("Error loading one of the config (TSQ text) files: %s AND %s",
             {sourcePath_, destinationPath_}));
    copyError_ = (installedLoads ? sourcePath_ : destinationPath_) + " is no configuration file.";
    // The installed file stays as it is; a good package file is placed beside it.
    if (packageLoads && io::CopyFileReplacing(sourcePath_, BesidePath()) == 0) {
      Log(Fill("The installed file %s is kept; the package's file is installed as %s",
               {destinationPath_, BesidePath()}));
      copyError_ += " The package's file is beside it as " + BesidePath() + ".";
    }
    return kCopyFailed;
  }
  installed.Merge(&package, 0);
  // The save replaces the file whole or not at all: a failed one leaves the installed file.
  if (!installed.Save()) {
    Log(Fill("Error saving the merged config (TSQ text) file: %s", {destinationPath_}));
    copyError_ = "The merged file " + destinationPath_ + " could not be saved.";
    return kCopyFailed;
  }
  return kCopied;
}

int InstallConfig::Register() {
  if (!installer_ || !PathsValid()) return kElementFailed;
  FixZone(destinationPath_);
  return kElementDone;
}

}  // namespace installer
