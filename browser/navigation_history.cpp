/*
 * Keeps the list of visited locations and runs the Back, Forward, Refresh, go-to and home
 * commands. The current entry may stay empty while a label is on screen: its location is read from
 * the control's Src and recorded when the browser is about to leave it. So a command that moves
 * records first, then steps or pushes, then calls NavigateTo, which puts the new location into
 * Src. Where the save question is asked, it comes before these steps.
 */
#include "browser/navigation_history.h"

#include <cstdlib>

#include "browser/main_frame.h"
#include "browser/resources.h"
#include "browser/start_up.h"
#include "platform/net/url_tools.h"
#include "platform/registry/reg_key.h"
#include "platform/text/code_page.h"
#include "platform/ui/message_box.h"

namespace browser {

// ---- NavigationHistory

void NavigationHistory::Reset() {
  entries_.clear();
  entries_.emplace_back();
  index_ = 0;
}

bool NavigationHistory::Validate() {
  if (index_ >= entries_.size()) Reset();
  return index_ < entries_.size();
}

void NavigationHistory::RecordCurrent(const std::string& src) {
  // The index is not checked here, so callers run Validate first.
  if (!src.empty()) entries_[index_] = src;
}

void NavigationHistory::Push(const std::string& src) {
  Validate();
  // With A, B, C and index 1, pushing B drops C, stores B again and appends an empty entry at
  // index 2. If the entry is still empty after recording, nothing is appended, so empty entries do
  // not pile up.
  entries_.resize(index_ + 1);
  RecordCurrent(src);
  if (!entries_[index_].empty()) {
    entries_.emplace_back();
    index_ = entries_.size() - 1;
  }
}

bool NavigationHistory::StepBack(std::string* location) {
  if (!Validate() || index_ == 0) return false;
  // From A, B and an empty entry at index 2, the erase leaves the index one past the end, and the
  // decrement then lands on B.
  if (entries_[index_].empty()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index_));
  --index_;
  *location = entries_[index_];
  return true;
}

bool NavigationHistory::StepForward(std::string* location) {
  if (!Validate() || index_ + 1 >= entries_.size()) return false;
  // Erasing an empty current entry moves the next one into its place, so the index stays; the
  // check above ensures that there is a next one.
  if (!entries_[index_].empty()) ++index_;
  else entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index_));
  *location = entries_[index_];
  return true;
}

namespace {

std::string& OnlineLabels() {
  static std::string location = std::string(kProductWebAddress) + "labels/";
  return location;
}

constexpr unsigned kAnsi = platform::text::CP_ACP;
constexpr std::size_t kLocationMax = 1023;

}  // namespace

std::string LocationForControl(const std::string& location) {
  if (location.empty() || location.front() != '/') return location;
  return platform::text::FromWide(
      platform::net::FileUrlFromPath(platform::text::ToWide(location, kAnsi)), kAnsi);
}

const std::string& OnlineLabelsLocation() { return OnlineLabels(); }
void SetOnlineLabelsLocation(const std::string& location) { OnlineLabels() = location; }

// ---- MainFrame: navigation commands

std::string MainFrame::ControlSrc() {
  platform::com::DispatchDriver control;
  if (!GetControl(control)) return {};
  // The buffer is the caller's to free. Null becomes an empty string, which RecordCurrent ignores.
  char* src = control.GetAnsiString("Src", kAnsi);
  std::string out = src != nullptr ? src : "";
  std::free(src);
  return out;
}

void MainFrame::PushHistory() { history_.Push(ControlSrc()); }

void MainFrame::UpdateHistoryCommands() {
  const bool valid = history_.Validate();
  EnableCommand(cmd::kBack, valid && history_.CanBack());
  EnableCommand(cmd::kForward, valid && history_.CanForward());
}

void MainFrame::NavigateTo(const std::string& location) {
  platform::com::DispatchDriver control;
  if (GetControl(control)) {
    ShowDownloadProgress();
    PutSrc(control, location);
  }
  labelPath_.clear();
}

bool MainFrame::PutSrc(platform::com::DispatchDriver& control, const std::string& location) {
  EXCEPINFO excep{};
  const HRESULT hr = control.PutString("Src", LocationForControl(location).c_str(), kAnsi, &excep);
  return !ReportFailedCall(("Opening " + location).c_str(), hr, &excep);
}

void MainFrame::OnBack() {
  if (!history_.Validate() || !history_.CanBack()) return;
  if (!PromptSaveLabel()) return;
  // Recorded before stepping, because StepBack erases an empty current entry: with A and an empty
  // entry while B is shown, this makes A, B, and Forward can return to B.
  history_.RecordCurrent(ControlSrc());
  std::string location;
  if (history_.StepBack(&location)) NavigateTo(location);
}

void MainFrame::OnForward() {
  if (!history_.Validate() || !history_.CanForward()) return;
  if (!PromptSaveLabel()) return;
  history_.RecordCurrent(ControlSrc());
  std::string location;
  if (history_.StepForward(&location)) NavigateTo(location);
}

void MainFrame::OnRefresh() {
  platform::com::DispatchDriver control;
  if (!GetControl(control)) return;
  if (!PromptSaveLabel()) return;
  ShowDownloadProgress();
  // A location held as a bare local path is reloaded as its file: URL.
  const std::string src = ControlSrc();
  if (!src.empty() && src.front() == '/') {
    PutSrc(control, src);
    return;
  }
  control.AddBoolArg(VARIANT_FALSE);
  CallChecked(control, "Reload", "Refresh");
}

void MainFrame::OnGoTo(const std::string& location) {
  // The save question comes first: a cancelled question leaves the history as it was.
  platform::com::DispatchDriver control;
  const bool have = GetControl(control);
  if (have && !location.empty() && !PromptSaveLabel()) return;
  // Must run before NavigateTo, while Src still names the label being left.
  PushHistory();
  UpdateHistoryCommands();
  if (location.empty() || !have) return;
  NavigateTo(location);
}

void MainFrame::OnHome() { OnGoTo(StartLocation()); }
void MainFrame::OnLabelsOnline() { OnGoTo(OnlineLabelsLocation()); }

void MainFrame::OnSetHome() {
  platform::com::DispatchDriver control;
  if (!GetControl(control)) return;
  char* src = control.GetAnsiString("Src", kAnsi);
  if (src == nullptr) return;
  std::string text = src;
  std::free(src);
  // With the terminating null, the value written below is at most 1024 bytes.
  if (text.size() > kLocationMax) text.resize(kLocationMax);
  if (MessageBoxA(Frame(), "Do you want to set this as your home location?", "", MB_YESNO) != IDYES)
    return;
  // Both roots get the same value; one whose key cannot be opened is skipped without stopping the
  // other.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    platform::registry::RegKey key;
    if (!key.Open(root, "Software\\Quorvane\\Tessview", KEY_ALL_ACCESS, false)) continue;
    // A write refused here (no right to the machine key) is not reported.
    RegSetValueExA(key.Key(), "HomeURL", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    key.CloseKey();
  }
}

}  // namespace browser
