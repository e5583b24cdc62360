#pragma once
// What the install and uninstall elements reach in the flow that drives them. The flows own
// their sections; the elements write into them while the flow runs.
#include <string>

namespace datatree {
class Section;
}

namespace installer {

// Answers of the query dialog.
enum class QueryAnswer { kYes, kNo, kYesToAll, kNoToAll, kOther };

// Answer for all: 0 ask, 1 yes to all, 2 no to all.
enum AnswerForAll : int { kAnswerAsk = 0, kAnswerYesToAll = 1, kAnswerNoToAll = 2 };

// Dialog controls the elements touch.
inline constexpr int kMainProgressControl = 11000;
inline constexpr int kTreeProgressControl = 11005;

// Message and text ids the elements show.
namespace text_id {
inline constexpr int kQueryOverwrite = 1021;      // "%s": the file's name
inline constexpr int kCopyFailed = 1022;          // "%s": the element's name
inline constexpr int kQueryRemoveShared = 1024;   // "%s": the element's name
inline constexpr int kUnregisterFailed = 1025;    // followed by the name
inline constexpr int kRemoveFailed = 1026;        // followed by the name
inline constexpr int kQueryCaption = 1041;
inline constexpr int kErrorCaption = 1042;
inline constexpr int kQueryReplaceOlder = 1057;   // "%s": the entry's name
}  // namespace text_id

// The flow's dialog window as the elements use it.
class ElementDialog {
 public:
  virtual ~ElementDialog() = default;
  // The query dialog (Yes, No, Yes to All, No to All) owned by the dialog.
  virtual QueryAnswer Query(const std::string& text, const std::string& caption) = 0;
  // An error message box owned by the dialog.
  virtual void ShowError(const std::string& text, const std::string& caption) = 0;
  virtual void ShowControl(int control, bool show) = 0;
  // Progress bar position (range 0-100, step 10).
  virtual int ProgressPosition(int control) = 0;
  virtual void SetProgressPosition(int control, int position) = 0;
  virtual void StepProgress(int control) = 0;
};

// Common to both flows.
class ElementDriverBase {
 public:
  virtual ~ElementDriverBase() = default;
  // The dialog; null when the run shows none (then questions take their default, "Yes").
  virtual ElementDialog* Dialog() = 0;
  virtual int AnswerForAll() const = 0;
  virtual void SetAnswerForAll(int answer) = 0;
  // A line for the run's log (no line end).
  virtual void Log(const std::string& line) = 0;
  // Text n of the text table.
  virtual std::string Text(int id) = 0;
  // Registers the pending-restart marker, once per run.
  virtual void RegisterPendingRebootOnce() = 0;
};

// The install flow (PackageInstaller) as the install elements see it.
class InstallDriver : public ElementDriverBase {
 public:
  virtual std::string GetBasePath() const = 0;
  // Set when this run overwrites an earlier installation of the same package.
  virtual bool OverwriteMode() const = 0;
  // MAIN\FixZoneInfo.
  virtual bool FixZoneInfo() const = 0;
  virtual datatree::Section* UninstallInfo() = 0;
  virtual datatree::Section* PostponedSetup() = 0;
  // A folder macro ("TEMPDIR", "COMMONFILES", ...) as a path; empty when it cannot be resolved.
  virtual std::string ResolveFolder(const std::string& macro) = 0;
  // Names of PATHS\DESTINATION and PATHS\SOURCE between percent signs replaced by their paths.
  virtual std::string ExpandPathNames(const std::string& text) = 0;
  // Why the element may not write path (lexical-absolute): "" when it may. By default the path
  // must lie below a folder of the map with no symbolic link on its way there.
  virtual std::string WhyNotWritable(const std::string& element, const std::string& path);
  // Called before the element places a new file at path: the run records it first, so an
  // uninstall finds it even when the run is killed while copying.
  virtual void RecordBeforeCopy(const std::string& /*element*/, const std::string& /*path*/) {}
};

// The uninstall flow (PackageUninstaller) as the uninstall elements see it.
class UninstallDriver : public ElementDriverBase {
 public:
  // The force switch of the command line.
  virtual bool Forced() const = 0;
  // Directory of the running program (the installer copy in the base directory).
  virtual std::string ModuleDirectory() const = 0;
  // The installation's base directory as the registry records it ("" when none): what lies
  // there may be removed besides the folders of the map.
  virtual std::string RecordedBase() const { return {}; }
};

}  // namespace installer
