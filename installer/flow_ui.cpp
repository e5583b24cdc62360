#include "installer/flow_ui.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "installer/flow_common.h"
#include "installer/installer_dialogs.h"
#include "installer/text_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

namespace installer {

void FlowUi::ShowError(const std::string& text, const std::string& caption) {
  Message(text, caption, MB_ICONERROR);
}

bool FlowUi::StopRequested() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !asking_; });
  return stop_.load();
}

void FlowUi::BeginQuestion() {
  std::lock_guard<std::mutex> lock(mutex_);
  asking_ = true;
}

void FlowUi::EndQuestion(bool stop) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    asking_ = false;
    if (stop) stop_ = true;
  }
  changed_.notify_all();
}

// Quiet

int QuietFlowUi::Message(const std::string&, const std::string&, UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

QueryAnswer QuietFlowUi::Query(const std::string&, const std::string&) { return QueryAnswer::kYes; }

int QuietFlowUi::Readme(datatree::Section* entry) {
  // Nothing is shown, but a readme that cannot be read stops the run as the dialog does.
  std::string file = flow::Str(entry, "ShowFile");
  std::FILE* readable = file.empty() ? nullptr : std::fopen(file.c_str(), "rbe");
  if (!readable) {
    Message(TextTable::Instance().Format(1034, {file}), flow::Text(1042), MB_ICONERROR);
    return 0;
  }
  std::fclose(readable);
  return 1;
}

namespace {
int Slot(int control) { return control == kOverallProgress ? 0 : 1; }
}  // namespace

void QuietFlowUi::SetProgressStep(int control, int step) { steps_[Slot(control)] = step; }
int QuietFlowUi::ProgressPosition(int control) { return positions_[Slot(control)]; }
void QuietFlowUi::SetProgressPosition(int control, int position) {
  StopRequested();
  positions_[Slot(control)] = position;
}
void QuietFlowUi::StepProgress(int control) {
  int& p = positions_[Slot(control)];
  p += steps_[Slot(control)];
  if (p > 100) p -= 100;
}

// Dialogs

namespace {
// TESSARY_INSTALL_STEP_PAUSE_MS (for tests on a display, at most 1000): the worker waits this
// long at every progress position and step, so the dialog can be watched mid-install.
std::chrono::milliseconds StepPause() {
  static const std::chrono::milliseconds pause = [] {
    const char* text = std::getenv("TESSARY_INSTALL_STEP_PAUSE_MS");
    const long ms = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::milliseconds(ms > 0 ? std::min(ms, 1000L) : 0);
  }();
  return pause;
}
}  // namespace

int DialogFlowUi::Message(const std::string& text, const std::string& caption, UINT type) {
  return MessageBoxA(dialog_, text.c_str(), caption.c_str(), type);
}

QueryAnswer DialogFlowUi::Query(const std::string& text, const std::string& caption) {
  switch (ShowQueryDialog(dialog_, text, caption)) {
    case kQueryYes: return QueryAnswer::kYes;
    case kQueryYesToAll: return QueryAnswer::kYesToAll;
    case kQueryNoToAll: return QueryAnswer::kNoToAll;
    default: return QueryAnswer::kNo;
  }
}

int DialogFlowUi::StartupChoice() { return ShowStartupChoiceDialog(dialog_); }

std::string DialogFlowUi::AskDestination(const std::string& proposed, datatree::Section* entry) {
  return AskDestinationPath(dialog_, proposed, entry);
}

int DialogFlowUi::Readme(datatree::Section* entry) { return ShowReadmeDialog(dialog_, entry); }

void DialogFlowUi::SetCaption(const std::string& text) {
  if (dialog_) SetWindowTextA(dialog_, text.c_str());
}

void DialogFlowUi::SetItemText(int id, const std::string& text) {
  if (dialog_) SetDlgItemTextA(dialog_, id, text.c_str());
}

void DialogFlowUi::SetProgressStep(int control, int step) {
  if (dialog_) SendDlgItemMessageA(dialog_, control, PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

void DialogFlowUi::ShowControl(int control, bool show) {
  if (dialog_) ShowWindow(GetDlgItem(dialog_, control), show ? SW_SHOW : SW_HIDE);
}

int DialogFlowUi::ProgressPosition(int control) {
  return dialog_ ? static_cast<int>(SendDlgItemMessageA(dialog_, control, PBM_GETPOS, 0, 0)) : 0;
}

void DialogFlowUi::SetProgressPosition(int control, int position) {
  StopRequested();
  if (dialog_) SendDlgItemMessageA(dialog_, control, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  if (StepPause().count() > 0) std::this_thread::sleep_for(StepPause());
}

void DialogFlowUi::StepProgress(int control) {
  if (dialog_) SendDlgItemMessageA(dialog_, control, PBM_STEPIT, 0, 0);
  if (StepPause().count() > 0) std::this_thread::sleep_for(StepPause());
}

}  // namespace installer
