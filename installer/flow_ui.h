#pragma once
// What the install and uninstall flows show: message boxes, the installer's dialogs, the
// progress dialog's items, and the cooperative stop the closing question sets.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "installer/element_driver.h"
#include "platform/ui/ui_types.h"

namespace datatree {
class Section;
}

namespace installer {

// Items of the progress dialog.
inline constexpr int kLabelItem = 11000;
inline constexpr int kOperationItem = 11001;
inline constexpr int kOverallProgress = 11004;

class FlowUi : public ElementDialog {
 public:
  // A message box owned by the progress dialog; the pressed button (IDOK, IDYES, ...).
  virtual int Message(const std::string& text, const std::string& caption, UINT type) = 0;
  // The start-up choice: 1 run, -1 install, 0 exit.
  virtual int StartupChoice() = 0;
  virtual std::string AskDestination(const std::string& proposed, datatree::Section* entry) = 0;
  // The readme dialog: 1 continue, 0 exit.
  virtual int Readme(datatree::Section* entry) = 0;
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetItemText(int id, const std::string& text) = 0;
  virtual void SetProgressStep(int control, int step) = 0;

  void ShowError(const std::string& text, const std::string& caption) override;
  // Whether the restart question may be asked; a script's run never restarts the machine.
  virtual bool AllowsRestart() const { return true; }

  // Cooperative stop: waits while the closing question is open, then tells whether the user
  // chose to stop. The flows call it between elements, the dialog calls between files.
  bool StopRequested();
  // The closing question's side, from the interface thread.
  void BeginQuestion();
  void EndQuestion(bool stop);

 protected:
  void ClearStop() { stop_ = false; }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool asking_ = false;
  std::atomic<bool> stop_{false};
};

// Every question answered with its default and nothing shown (--quiet).
class QuietFlowUi : public FlowUi {
 public:
  int Message(const std::string& text, const std::string& caption, UINT type) override;
  QueryAnswer Query(const std::string& text, const std::string& caption) override;
  int StartupChoice() override { return 1; }
  bool AllowsRestart() const override { return false; }
  std::string AskDestination(const std::string& proposed, datatree::Section*) override {
    return proposed;
  }
  int Readme(datatree::Section* entry) override;
  void SetCaption(const std::string&) override {}
  void SetItemText(int, const std::string&) override {}
  void SetProgressStep(int control, int step) override;
  void ShowControl(int, bool) override {}
  int ProgressPosition(int control) override;
  void SetProgressPosition(int control, int position) override;
  void StepProgress(int control) override;

 private:
  int positions_[2] = {0, 0};
  int steps_[2] = {10, 10};
};

// The real windows: message boxes and dialogs through platform/ui, owned by the progress
// dialog (may be null: then they have no owner).
class DialogFlowUi : public FlowUi {
 public:
  explicit DialogFlowUi(HWND dialog) : dialog_(dialog) {}
  int Message(const std::string& text, const std::string& caption, UINT type) override;
  QueryAnswer Query(const std::string& text, const std::string& caption) override;
  int StartupChoice() override;
  std::string AskDestination(const std::string& proposed, datatree::Section* entry) override;
  int Readme(datatree::Section* entry) override;
  void SetCaption(const std::string& text) override;
  void SetItemText(int id, const std::string& text) override;
  void SetProgressStep(int control, int step) override;
  void ShowControl(int control, bool show) override;
  int ProgressPosition(int control) override;
  void SetProgressPosition(int control, int position) override;
  void StepProgress(int control) override;

 private:
  HWND dialog_;
};

}  // namespace installer
