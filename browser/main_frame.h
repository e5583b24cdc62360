#pragma once
// MainFrame: the browser's top-level window hosting the label control, its commands, their
// update rules, the save prompt and the event sink.
#include <memory>
#include <string>
#include <vector>

#include "browser/event_helper.h"
#include "browser/event_log.h"
#include "browser/navigation_history.h"
#include "platform/dispatch/dispatch_driver.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/message_loop.h"

namespace browser {

// BrowserView: the control created by its CLSID inside the frame's client area and activated
// in place there.
class BrowserView {
 public:
  BrowserView() = default;
  ~BrowserView() { Destroy(); }
  BrowserView(const BrowserView&) = delete;
  BrowserView& operator=(const BrowserView&) = delete;

  // False (with the message box shown) when the control cannot be created.
  bool Create(HWND parent, const RECT& rect);
  void Destroy();
  void Resize(const RECT& rect);
  // The control's IUnknown, or null (what the host's get-control message answers).
  IUnknown* Control() const { return control_; }

 private:
  IUnknown* control_ = nullptr;
};

class MainFrame final : public platform::ui::FrameHandler, public platform::ui::IdleHandler,
                        public EventFrame {
 public:
  MainFrame();
  ~MainFrame();
  MainFrame(const MainFrame&) = delete;
  MainFrame& operator=(const MainFrame&) = delete;

  // Creates the window (WM_CREATE's steps run here); false when it cannot be made.
  bool Create();
  void Show(int command);
  // The registry value (under the browser's key) holding the place the next frame opens at.
  static constexpr const char* kWindowPlaceValue = "NextWindowPlace";
  // The frame's module lock, given back when the window is destroyed.
  void HoldModuleLock();
  platform::ui::FrameWindow* Window() const { return frame_.get(); }
  HWND Frame() const { return frame_ != nullptr ? frame_->Frame() : nullptr; }

  // WM_COMMAND.
  void OnCommand(UINT id) override;
  bool OnClose() override;
  void OnDestroy() override;
  bool OnKeyMessage(MSG* msg, const platform::ui::KeyModifiers& modifiers) override;
  void OnClientSize(int cx, int cy) override;
  bool OnIdle(int counter) override;

  // The message filter: accelerator table 128 (only enabled commands run), then the control's
  // TranslateAccelerator.
  bool PreTranslateMessage(MSG* msg, const platform::ui::KeyModifiers& modifiers);
  void UpdateUIState() override;
  void ResetEditTools(bool editMode);
  bool PromptSaveLabel() override;
  bool GetControl(platform::com::DispatchDriver& control) override;
  bool GetSelectedElement(platform::com::DispatchDriver& element);
  // Saves the label into path (a temporary file beside it, then renamed); false on failure.
  // A label that is not from the network then has path as its location, so that element
  // sources relative to the file resolve there.
  bool SaveLabel(const std::string& path);
  // Save options: which element contents go into files beside the label and whether their
  // sources then point there (with the reference folder in front).
  static constexpr DWORD kSaveImages = 0x1, kSaveTexts = 0x2, kUpdateReferences = 0x100,
                         kKeepReferences = 0x200, kResetTransforms = 0x400;
  void SetSaveOptions(DWORD options, const std::string& referenceFolder) {
    saveOptions_ = options;
    referenceFolder_ = referenceFolder.substr(0, 259);
  }
  DWORD SaveOptions() const { return saveOptions_; }

  // Says in the status bar and the log that a late-bound call failed ("<what> failed: <why>")
  // and clears the error information; true when the call failed. A result of VT_ERROR is the
  // driver's failed call.
  bool ReportFailedCall(const char* what, HRESULT hr, EXCEPINFO* excep);
  bool ReportFailedCall(const char* what, const platform::com::Variant& result, EXCEPINFO* excep);

  HRESULT ConnectEvents();
  void DisconnectEvents();

  // EventFrame.
  void SetStatusText(const std::string& text) override;
  void SetProgressText(const char* text) override;
  // Appends to the event log; an open log window follows.
  void Log(const std::string& text) override;
  void EnableCommand(UINT id, bool enable) override;
  void CheckCommand(UINT id, bool check) override;
  void ClearLabelPath() override { labelPath_.clear(); }
  void SetEditFlag(bool modified) override;
  void SetLoadFailed(bool failed) override;
  // The title bar: what is open (its file name, or its address; "New label" when nothing is),
  // '*' in front while modified, "(not loaded)" after a failed load, then the program's name.
  void UpdateTitle();
  // Moves a new frame to its cascade place.
  void PlaceWindow();
  void Beep() override;
  void CloseDownloadProgress() override;
  void FollowLink(BSTR href) override;
  void AddFailedUpload(const std::string& line) override;
  void StartUploadTimer() override;
  void OnTimer(UINT id) override;
  HWND UploadProgress() const { return uploadProgress_; }
  LONG UploadCursor() const { return uploadCursor_; }

  void ShowDownloadProgress();
  void UpdateHistoryCommands();
  HWND DownloadProgress() const { return downloadProgress_; }
  // The event log window, or null when it is not open.
  HWND EventLogWindow() const;

  // State the commands work on. The edit flag means "modified": set by every change of an
  // element (events, or the control's own dirty state), cleared by a successful save, a new
  // label or a finished load.
  bool EditFlag() const;
  bool ShowProgressFlag() const { return showProgress_; }
  const std::string& LabelPath() const { return labelPath_; }
  const EventLog& EventLogText() const { return log_; }
  EventHelper* Sink() const { return sink_; }
  const std::vector<std::string>& FailedUploads() const { return failedUploads_; }
  const std::vector<std::string>& History() const { return history_.Entries(); }
  NavigationHistory& Navigation() { return history_; }
  bool ToolbarShown(int index) const { return toolbarShown_[index]; }

 private:
  void OnInsert(UINT id);
  void OnToggleToolbar(int index, UINT id);
  void OnOpen();
  void OnOpenUrl();
  void OnPrint();
  void OnShowHtml();
  // Opens the event log window (or brings the open one forward) at the newest line.
  void OnEventLog();
  void OnSave(bool ask);
  void CallOnEdit(const char* name);
  // Calls the method (with the pending arguments); a failure is reported as what failed.
  void CallChecked(platform::com::DispatchDriver& object, const char* name, const char* what);
  void ToggleBool(const char* object, const char* property);
  void ShowPropertiesOf(const char* object);
  void OnElementTransfer(bool download);
  void OpenHelpFile(const char* name);
  bool InUpdateTable(UINT id) const;
  // Element contents into folder (save_label.cpp); what could not be saved goes to problems.
  void SaveElementContents(const std::string& folder, std::vector<std::string>* problems);
  void OnSaveElement();
  // After a save to path: the control's Src becomes path's file: URL, without a download,
  // unless the label came from the network.
  void MoveLabelLocation(const std::string& path);
  // Upload to URL (upload.cpp).
  void OnUpload();
  LONG UploadStep(LONG cursor, HRESULT* result);
  void RunUploadSteps();
  void OnUploadTimer();
  bool UploadWindowOpen() const;
  // Navigation (navigation_history.cpp).
  std::string ControlSrc();
  void PushHistory();
  void NavigateTo(const std::string& location);
  // Puts the location into the control's Src (a local path as its file: URL); a refusal is
  // reported. False when the control refused it.
  bool PutSrc(platform::com::DispatchDriver& control, const std::string& location);
  void OnBack();
  void OnForward();
  void OnRefresh();
  void OnGoTo(const std::string& location);
  void OnHome();
  void OnLabelsOnline();
  void OnSetHome();
  // Data-record commands (data_commands.cpp).
  void OnDataCommand(UINT id);
  void OnMoveRecord(UINT id);
  bool CacheStep(platform::com::DispatchDriver& variables, const char* name, bool withArg,
                 LONG arg);

  std::unique_ptr<platform::ui::FrameWindow> frame_;
  BrowserView view_;
  EventHelper* sink_ = nullptr;
  IUnknown* sinkUnknown_ = nullptr;
  EventLog log_;
  bool editFlag_ = false;
  bool loadFailed_ = false;
  bool showProgress_ = true;
  bool toolbarShown_[4] = {true, true, true, true};
  bool registered_ = false;
  bool locked_ = false;
  std::string location_;
  std::string labelPath_;
  NavigationHistory history_;
  std::vector<std::string> failedUploads_;
  bool uploadTimerStarted_ = false;
  HWND downloadProgress_ = nullptr;
  HWND eventLog_ = nullptr;
  DWORD saveOptions_ = 0;
  std::string uploadUrl_;
  DWORD uploadOptions_ = 0;
  LONG uploadCursor_ = -1;
  HWND uploadProgress_ = nullptr;
  std::string referenceFolder_;
};

// The file extension of an image element's ImageType (1-13), or null.
const char* ImageExtension(LONG imageType);
// Saves the object's IPersistStreamInit contents into path through a temporary file beside it.
HRESULT SaveThroughTemporary(IUnknown* object, const std::string& path);

}  // namespace browser
