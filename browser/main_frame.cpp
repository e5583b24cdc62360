/*
 * Runs the program's main window around an embedded label control, which it drives through
 * IDispatch by member name. MainFrame::Create builds the frame, then the control, then connects
 * the idle handler and the event sink, and opens the start location last; OnDestroy disconnects
 * the sink before the control goes. Commands run through OnCommand, which calls into the control
 * and for many commands ends in UpdateUIState, where the control's properties are read back into
 * check marks and enabled states. The label itself lives in the control, while the frame keeps its
 * file path, an edit flag, the history and the display choices.
 */
#include "browser/main_frame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "browser/app_module.h"
#include "browser/dialogs.h"
#include "browser/registration.h"
#include "browser/resources.h"
#include "browser/save_label_dialog.h"
#include "browser/start_up.h"
#include "browser/upload.h"
#include "label_control/control_events.h"
#include "label_control/pindrel_window_interfaces.h"
#include "platform/com/stream.h"
#include "platform/dispatch/class_creation.h"
#include "platform/dispatch/connection_point.h"
#include "platform/net/url_parts.h"
#include "platform/net/url_tools.h"
#include "platform/registry/reg_key.h"
#include "platform/text/code_page.h"
#include "platform/ui/help_page.h"
#include "platform/ui/message_box.h"
#include "platform/ui/theme_icons.h"

namespace browser {
namespace {

using platform::com::DispatchDriver;
using platform::com::Variant;

constexpr unsigned kAnsi = platform::text::CP_ACP;

// Object member of the control, held in a driver.
bool GetSub(DispatchDriver& control, const char* name, DispatchDriver& out) {
  // The driver takes over the reference that GetObject returned, without adding one. A member that
  // cannot be had leaves the driver empty and gives false.
  out.AttachNoAddRef(control.GetObject(name));
  return out.Object() != nullptr;
}

// A failed read leaves *value as it was, so callers preset it with the answer they want in that
// case.
bool ReadBool(DispatchDriver& object, const char* name, bool* value) {
  HRESULT hr = S_OK;
  const VARIANT_BOOL v = object.GetBool(name, &hr);
  if (FAILED(hr)) return false;
  *value = v != VARIANT_FALSE;
  return true;
}

}  // namespace

// ---- BrowserView

bool BrowserView::Create(HWND parent, const RECT& rect) {
  CLSID clsid{};
  BSTR text = platform::com::AnsiToBstrCp(kControlClsidText, kAnsi);
  const HRESULT parsed = CLSIDFromString(text, &clsid);
  SysFreeString(text);
  // The control comes from its registered in-process server; its windows and the program's
  // share the one platform library of the process.
  IUnknown* control = nullptr;
  // A class id that does not parse skips the creation and ends in the same message box as a
  // control that cannot be created.
  HRESULT hr = parsed;
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::kIid,
                          reinterpret_cast<void**>(&control));
  if (SUCCEEDED(hr)) {
    IOleObject* ole = nullptr;
    hr = control->QueryInterface(IOleObject::kIid, reinterpret_cast<void**>(&ole));
    if (SUCCEEDED(hr)) {
      // Activation puts the control's window inside parent at rect; no client site is passed.
      hr = ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, parent, &rect);
      ole->Release();
    }
    // A control that was created but could not be activated is dropped here, so control_ is either
    // null or an activated control.
    if (FAILED(hr)) {
      control->Release();
      control = nullptr;
    }
  }
  if (control == nullptr) {
    MessageBoxA(parent, "Cannot create Tessary ActiveX control", "", MB_OK);
    return false;
  }
  // The reference from the creation moves into control_ and is given back in Destroy.
  control_ = control;
  return true;
}

void BrowserView::Resize(const RECT& rect) {
  if (control_ == nullptr) return;
  IOleInPlaceObject* inPlace = nullptr;
  if (SUCCEEDED(control_->QueryInterface(IOleInPlaceObject::kIid,
                                         reinterpret_cast<void**>(&inPlace)))) {
    // The position and the clipping rectangle are the same: the control fills the whole client
    // area.
    inPlace->SetObjectRects(&rect, &rect);
    inPlace->Release();
  }
}

// Takes the control down from the outside in: the in-place window first, then the object's running
// state, then the frame's reference. With control_ cleared, a second call does nothing, and
// Control() no longer hands out the released object.
void BrowserView::Destroy() {
  if (control_ == nullptr) return;
  IOleInPlaceObject* inPlace = nullptr;
  if (SUCCEEDED(control_->QueryInterface(IOleInPlaceObject::kIid,
                                         reinterpret_cast<void**>(&inPlace)))) {
    inPlace->InPlaceDeactivate();
    inPlace->Release();
  }
  IOleObject* ole = nullptr;
  if (SUCCEEDED(control_->QueryInterface(IOleObject::kIid, reinterpret_cast<void**>(&ole)))) {
    ole->Close(0);
    ole->Release();
  }
  control_->Release();
  control_ = nullptr;
}

// ---- MainFrame: life

MainFrame::MainFrame() = default;

MainFrame::~MainFrame() {
  // The window may already be gone when the object is destroyed; only a live one is destroyed
  // here.
  if (frame_ != nullptr && frame_->Alive()) frame_->Destroy();
  frame_.reset();
}

// Gives false only when the frame window cannot be made. The result of creating the view is not
// used, so without the control the window still opens and the control commands find nothing to act
// on.
bool MainFrame::Create() {
  platform::ui::FrameDescription description;
  description.title = String(str::kTitle);
  description.menu = Menu128();
  description.toolbars = Toolbars();
  description.texts = CommandTexts();
  description.icons = CommandIcons();
  description.windowIcon = ProgramIconPath(ModulePath());
  platform::ui::SetImageIcon(dlgid::kProgramIcon, description.windowIcon);
  description.idleText = String(str::kReady);
  frame_ = platform::ui::FrameWindow::Create(description, this);
  if (frame_ == nullptr) return false;
  PlaceWindow();
  view_.Create(frame_->ClientArea(), frame_->ClientRect());
  // The toolbar and status bar marks are set by hand, since UpdateUIState does not derive them
  // from the control.
  for (UINT id : {cmd::kMainToolbar, cmd::kEditToolbar, cmd::kNavigationToolbar, cmd::kDataToolbar,
                  cmd::kStatusBar, cmd::kZoom100})
    CheckCommand(id, true);
  UpdateUIState();
  if (auto* loop = platform::ui::MessageLoop::Current()) {
    loop->AddIdleHandler(this);
    // Remembers that the handler was added, so OnDestroy removes it only in that case.
    registered_ = true;
  }
  // The program starts in edit mode, with no insertion tool active.
  ResetEditTools(true);
  ConnectEvents();
  history_.Reset();
  UpdateHistoryCommands();
  if (StartLocationRefused()) {
    const std::string text = "Start location refused: it holds control characters";
    SetStatusText(text);
    Log(text);
  }
  if (!StartLocation().empty()) {
    DispatchDriver control;
    EXCEPINFO excep{};
    // A missing control is turned into E_NOINTERFACE, so that it shares the failure branch with a
    // refused location.
    const HRESULT hr = GetControl(control)
                           ? control.PutString("Src", LocationForControl(StartLocation()).c_str(),
                                               kAnsi, &excep)
                           : E_NOINTERFACE;
    if (FAILED(hr)) {
      // The control refused the location (or is missing): say so, the program stays usable.
      char reason[512];
      platform::com::FormatExcepInfo(&excep, reason, sizeof reason, kAnsi);
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
      // The control's own error text is preferred; without one the code is shown, for example
      // 0x80004002 for E_NOINTERFACE.
      std::string why = reason[0] != 0 ? std::string(reason) : std::string(code);
      if (hr == TYPE_E_LIBNOTREGISTERED) why = "the label control is not registered (" + why + ")";
      const std::string text = "Cannot open " + StartLocation() + ": " + why;
      SetStatusText(text);
      Log(text);
    }
    ClearExcepInfo(&excep);
  }
  return true;
}

void MainFrame::PlaceWindow() {
  // Ten places one cascade step apart; the next one to take is kept in the user's registry, so
  // that every start, in this process or another, opens one step on from the last.
  constexpr DWORD kPlaces = 10;
  constexpr int kStep = 32;
  DWORD place = 0;
  platform::registry::RegKey key;
  // Without the key the window still opens, at place 0, and no next place is stored.
  if (key.Open(HKEY_CURRENT_USER, "Software\\Quorvane\\Tessview", KEY_ALL_ACCESS, false)) {
    DWORD type = 0, value = 0, size = sizeof value;
    // A missing value or one of another type leaves place at 0. The remainder keeps a stored
    // number in range: 23 gives place 3.
    if (RegQueryValueExA(key.Key(), kWindowPlaceValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
      place = value % kPlaces;
    // The next place is written at once, not at exit, so a second start while this window is open
    // already moves on. Place 9 gives an offset of 288 and stores 0, which sends the next window
    // back to the origin.
    const DWORD next = (place + 1) % kPlaces;
    RegSetValueExA(key.Key(), kWindowPlaceValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&next),
                   sizeof next);
  }
  const POINT origin = frame_->WorkAreaOrigin();
  const int offset = static_cast<int>(place) * kStep;
  frame_->MoveTo(origin.x + offset, origin.y + offset);
}

void MainFrame::Show(int command) {
  if (frame_ != nullptr) frame_->Show(command);
}

// The order matters: DisconnectEvents needs the control for its Unadvise call, so it runs before
// view_.Destroy. The idle handler goes earlier still, since it reads the control for the title.
void MainFrame::OnDestroy() {
  history_.Reset();
  if (frame_ != nullptr) frame_->KillTimer(kUploadTimer);
  uploadCursor_ = -1;
  DisconnectEvents();
  if (registered_) {
    if (auto* loop = platform::ui::MessageLoop::Current()) loop->RemoveIdleHandler(this);
    registered_ = false;
  }
  CloseDownloadProgress();
  if (HWND window = EventLogWindow()) DestroyWindow(window);
  eventLog_ = nullptr;
  view_.Destroy();
  // A frame that never took the module lock must not give one back.
  if (!locked_) return;
  locked_ = false;
  AppModule& module = Module();
  // A count of 1 means that only this frame's lock is left; both times are then already zero when
  // the last lock goes.
  if (module.LockCount() == 1) {
    module.timeoutMs = 0;
    module.pauseMs = 0;
  }
  module.Unlock();
}

// May be called repeatedly: locked_ lets one lock through, which OnDestroy balances with one
// unlock.
void MainFrame::HoldModuleLock() {
  if (locked_) return;
  locked_ = true;
  Module().Lock();
}

bool MainFrame::OnClose() {
  // The result says whether the close may go on; an unmodified label closes without a question.
  if (!EditFlag()) return true;
  return PromptSaveLabel();
}

void MainFrame::OnClientSize(int cx, int cy) { view_.Resize(RECT{0, 0, cx, cy}); }

bool MainFrame::OnIdle(int) {
  if (frame_ != nullptr) frame_->UpdateToolbars();
  // Scripts and the control change the label without telling the frame: the mark follows here.
  UpdateTitle();
  return false;
}

// Sets only the frame's own flag. EditFlag also asks the control, so after a call with false the
// title may keep its star.
void MainFrame::SetEditFlag(bool modified) {
  editFlag_ = modified;
  UpdateTitle();
}

void MainFrame::SetLoadFailed(bool failed) {
  loadFailed_ = failed;
  UpdateTitle();
}

void MainFrame::UpdateTitle() {
  if (frame_ == nullptr || !frame_->Alive()) return;
  // Picks the name in steps: a source starting with a slash is a path, another one is tried as a
  // file URL, and one that gives no local path is shown whole. labelPath_ serves only when the
  // control has no source. A modified /tmp/box.tessary that failed to load reads "*box.tessary
  // (not loaded) - " followed by the program title.
  std::string shown = ControlSrc();
  std::optional<std::string> file;
  if (!shown.empty() && shown.front() == '/')
    file = shown;
  else if (!shown.empty())
    file = platform::net::LocalPathOfFileUrl(platform::text::ToWide(shown, kAnsi));
  if (shown.empty() && !labelPath_.empty()) file = labelPath_;
  if (file) shown = std::filesystem::path(*file).filename().string();
  if (shown.empty()) shown = "New label";
  std::u16string title = platform::text::ToWide(shown, kAnsi);
  if (EditFlag()) title = u"*" + title;
  if (loadFailed_) title += u" (not loaded)";
  title += u" - " + String(str::kTitle);
  // Runs on every idle pass, so the window text is set only when it has changed.
  if (title != frame_->Title()) frame_->SetTitle(title);
}

// ---- Events

HRESULT MainFrame::ConnectEvents() {
  // sinkUnknown_ holds the reference that keeps the sink alive; sink_ is a plain pointer to the
  // same object and is valid only as long as that reference is held.
  EventHelper* sink = EventHelper::Create();
  if (sink == nullptr) return E_OUTOFMEMORY;
  IUnknown* unknown = nullptr;
  const HRESULT hr = sink->QueryInterface(IUnknown::kIid, reinterpret_cast<void**>(&unknown));
  // The reference from Create is no longer needed once QueryInterface has added its own; after a
  // failed query this gives back the only one.
  sink->Release();
  if (FAILED(hr)) return hr;
  sinkUnknown_ = unknown;
  sink_ = sink;
  sink_->SetFrame(this);
  if (IUnknown* control = view_.Control()) {
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(control->QueryInterface(IConnectionPointContainer::kIid,
                                          reinterpret_cast<void**>(&container)))) {
      IConnectionPoint* point = nullptr;
      if (SUCCEEDED(container->FindConnectionPoint(_IPindrelEvents::kIid, &point))) {
        // The cookie is stored only when Advise succeeds. A control without this connection point
        // is no error here: S_OK is returned and the frame runs without its events.
        DWORD cookie = 0;
        if (SUCCEEDED(point->Advise(static_cast<IDispatch*>(sink_), &cookie)))
          sink_->SetCookie(cookie);
        point->Release();
      }
      container->Release();
    }
  }
  return S_OK;
}

void MainFrame::DisconnectEvents() {
  if (sink_ == nullptr) return;
  // Unadvise needs both a live control and a cookie from a successful Advise; in other cases only
  // the sink is let go.
  if (IUnknown* control = view_.Control(); control != nullptr && sink_->Cookie() != kNotConnected) {
    IConnectionPointContainer* container = nullptr;
    if (SUCCEEDED(control->QueryInterface(IConnectionPointContainer::kIid,
                                          reinterpret_cast<void**>(&container)))) {
      IConnectionPoint* point = nullptr;
      if (SUCCEEDED(container->FindConnectionPoint(_IPindrelEvents::kIid, &point))) {
        point->Unadvise(sink_->Cookie());
        point->Release();
      }
      container->Release();
    }
  }
  sink_->SetCookie(kNotConnected);
  // The sink forgets the frame: an event that still reaches it does nothing.
  sink_->SetFrame(nullptr);
  sink_ = nullptr;
  if (IUnknown* unknown = sinkUnknown_) {
    // Cleared before Release, so that a call coming back into the frame meanwhile finds no pointer
    // to the dying sink.
    sinkUnknown_ = nullptr;
    unknown->Release();
  }
}

void MainFrame::SetStatusText(const std::string& text) {
  if (frame_ == nullptr) return;
  BSTR wide = platform::com::MultiByteToBstr(text.c_str(), kAnsi);
  // A conversion that gives no string clears the status text.
  frame_->SetStatusText(wide != nullptr ? std::u16string(wide) : std::u16string());
  SysFreeString(wide);
}

void MainFrame::SetProgressText(const char* text) {
  // The handle may outlive its window, so IsWindow is asked before it is used.
  if (downloadProgress_ != nullptr && IsWindow(downloadProgress_))
    SetDlgItemTextA(downloadProgress_, dlgid::kProgressText, text != nullptr ? text : "");
}

void MainFrame::Beep() { MessageBeep(0xFFFFFFFF); }

// The text is collected even while the log window is closed; OnEventLog shows all of it when the
// window opens.
void MainFrame::Log(const std::string& text) {
  log_.Append(text);
  if (HWND window = EventLogWindow()) ShowEventLogText(window, log_.Text(), false);
}

HWND MainFrame::EventLogWindow() const {
  return eventLog_ != nullptr && IsWindow(eventLog_) ? eventLog_ : nullptr;
}

void MainFrame::OnEventLog() {
  HWND window = EventLogWindow();
  // An open log window is reused and brought up to date, so there is at most one.
  if (window == nullptr) window = eventLog_ = CreateEventLogWindow(Frame());
  if (window == nullptr) return;
  ShowWindow(window, SW_SHOW);
  ShowEventLogText(window, log_.Text(), true);
  SetFocus(GetDlgItem(window, dlgid::kLogEdit));
}

void MainFrame::ShowDownloadProgress() {
  if (!showProgress_) return;
  // At most one window: an open one is replaced.
  if (downloadProgress_ != nullptr && IsWindow(downloadProgress_)) DestroyWindow(downloadProgress_);
  downloadProgress_ = CreateDownloadProgress(Frame());
}

void MainFrame::CloseDownloadProgress() {
  if (downloadProgress_ != nullptr && IsWindow(downloadProgress_)) DestroyWindow(downloadProgress_);
  downloadProgress_ = nullptr;
}

void MainFrame::FollowLink(BSTR href) {
  DispatchDriver control;
  if (!GetControl(control)) return;
  // History is pushed before Src changes, while the control still has the label that is being
  // left.
  PushHistory();
  UpdateHistoryCommands();
  ShowDownloadProgress();
  EXCEPINFO excep{};
  ReportFailedCall("Following the link", control.PutBstr("Src", href, &excep), &excep);
  // The new label has no file of its own, so the next Save asks for a name and does not write over
  // the previous label's file.
  labelPath_.clear();
}

// ---- Control access

bool MainFrame::GetControl(DispatchDriver& control) {
  control.AttachUnknown(view_.Control());
  return control.Object() != nullptr;
}

bool MainFrame::GetSelectedElement(DispatchDriver& element) {
  // Emptied first, so that a false result never leaves the previous element in the driver.
  element.Release();
  DispatchDriver control;
  if (!GetControl(control)) return false;
  DispatchDriver edit;
  GetSub(control, "Edit", edit);
  // Goes from the selection to the object in two calls: the Edit object gives the index, negative
  // when nothing is selected, and the control's Element member turns it into an object.
  const LONG index = edit.GetLong("SelectedElement");
  if (index < 0) return false;
  control.AddLongArg(index);
  Variant item = control.InvokeByNameV("Element");
  if (item.vt == VT_DISPATCH) element.Attach(item.pdispVal);
  else if (item.vt == VT_UNKNOWN) element.AttachUnknown(item.punkVal);
  return element.Object() != nullptr;
}

// ---- Command states

void MainFrame::EnableCommand(UINT id, bool enable) {
  if (frame_ != nullptr) frame_->EnableCommand(id, enable);
}
void MainFrame::CheckCommand(UINT id, bool check) {
  if (frame_ != nullptr) frame_->CheckCommand(id, check);
}

bool MainFrame::InUpdateTable(UINT id) const {
  // False both for an id that is not in the table and for one listed without an update rule.
  // PreTranslateMessage runs such commands without asking for their enabled state.
  for (const CommandInfo& info : CommandTable())
    if (info.id == id) return info.kind != UpdateKind::None;
  return false;
}

// Brings marks and enabled states in line with the control. A sub-object that cannot be had skips
// its group, whose commands then keep their last state.
void MainFrame::UpdateUIState() {
  if (frame_ == nullptr) return;
  CheckCommand(cmd::kShowProgress, showProgress_);
  DispatchDriver control;
  if (!GetControl(control)) return frame_->Relayout();
  DispatchDriver misc;
  bool value = false;
  if (GetSub(control, "Misc", misc) && ReadBool(misc, "HideNonPrintable", &value))
    CheckCommand(cmd::kHideNonPrintable, value);
  DispatchDriver edit;
  if (GetSub(control, "Edit", edit)) {
    // Preset to false, so a failed read counts as not editing and switches the editing commands
    // off.
    bool editMode = false;
    ReadBool(edit, "EditMode", &editMode);
    CheckCommand(cmd::kEditMode, editMode);
    if (!editMode) {
      // The loops over insertion tools need the ids from kInsertText to kInsertBarcode to stay
      // consecutive, with no other command between them.
      for (UINT id = cmd::kInsertText; id <= cmd::kInsertBarcode; ++id) {
        CheckCommand(id, false);
        EnableCommand(id, false);
      }
      for (UINT id : {cmd::kCancelInsert, cmd::kCopy, cmd::kPaste, cmd::kDelete,
                      cmd::kElementProperties, cmd::kToFront, cmd::kToBottom,
                      cmd::kDownloadElement, cmd::kUploadElement, cmd::kSaveElement})
        EnableCommand(id, false);
      EnableCommand(cmd::kRefresh, true);
      EnableCommand(cmd::kHome, !StartLocation().empty());
      UpdateHistoryCommands();
    } else {
      // Editing and navigation exclude each other: what this branch enables the other disables,
      // and Refresh, Home, Back and Forward are off while a label is edited.
      for (UINT id : {cmd::kCopy, cmd::kPaste, cmd::kDelete}) EnableCommand(id, true);
      for (UINT id = cmd::kInsertText; id <= cmd::kInsertBarcode; ++id) EnableCommand(id, true);
      for (UINT id : {cmd::kRefresh, cmd::kHome, cmd::kBack, cmd::kForward})
        EnableCommand(id, false);
    }
    // A zoom other than these three, such as 75, leaves all three unchecked.
    const LONG zoom = edit.GetLong("Zoom");
    CheckCommand(cmd::kZoom50, zoom == 50);
    CheckCommand(cmd::kZoom100, zoom == 100);
    CheckCommand(cmd::kZoom200, zoom == 200);
    bool flag = false;
    // The mark needs both a successful read and a true value, so a control without the property
    // shows it unchecked.
    CheckCommand(cmd::kLockLabel, ReadBool(edit, "ProtectLockedElements", &flag) && flag);
    flag = false;
    CheckCommand(cmd::kScrollBars, ReadBool(edit, "ShowScrollBars", &flag) && flag);
    flag = false;
    CheckCommand(cmd::kRulers, ReadBool(edit, "ShowRulers", &flag) && flag);
  }
  DispatchDriver variables;
  if (GetSub(control, "Variables", variables)) {
    bool use = false;
    ReadBool(variables, "UseDataSource", &use);
    bool cache = false;
    ReadBool(variables, "CacheMode", &cache);
    if (!use) {
      // Relies on consecutive ids from kMoveFirst to kResetDataSource.
      for (UINT id = cmd::kMoveFirst; id <= cmd::kResetDataSource; ++id) EnableCommand(id, false);
    } else {
      bool operational = false;
      ReadBool(variables, "IsOperational", &operational);
      const LONG type = variables.GetLong("DSType");
      if (!operational) {
        for (UINT id = cmd::kMoveFirst; id <= cmd::kMoveLast; ++id) EnableCommand(id, false);
        // For a source that is not operational, Reset is the one command of this range that stays
        // enabled.
        EnableCommand(cmd::kResetDataSource, true);
      } else if (cache || type != 0) {
        for (UINT id = cmd::kMoveFirst; id <= cmd::kResetDataSource; ++id) EnableCommand(id, true);
      } else {
        // A source of type 0 without a cache can go only to the first and the next record; a cache
        // or another type opens up all the moves.
        for (UINT id : {cmd::kMoveFirst, cmd::kMoveNext, cmd::kResetDataSource})
          EnableCommand(id, true);
        EnableCommand(cmd::kMovePrevious, false);
        EnableCommand(cmd::kMoveLast, false);
      }
      if (cache) {
        // Update is off when the cursor stands past the last record. A failed read of EOF counts
        // as not at the end and leaves it on.
        bool eof = false;
        ReadBool(variables, "EOF", &eof);
        EnableCommand(cmd::kUpdateCache, !eof);
        EnableCommand(cmd::kAddCache, true);
        EnableCommand(cmd::kClearCache, true);
      } else {
        for (UINT id : {cmd::kUpdateCache, cmd::kAddCache, cmd::kClearCache})
          EnableCommand(id, false);
      }
    }
  }
  UpdateTitle();
  frame_->Relayout();
}

// Ends an insertion in progress and clears the tool marks. With editMode false the control's mode
// stays as it is; it is not switched off.
void MainFrame::ResetEditTools(bool editMode) {
  DispatchDriver control;
  if (GetControl(control)) {
    DispatchDriver edit;
    if (GetSub(control, "Edit", edit)) {
      edit.PutBool("ShowScrollBars", VARIANT_TRUE);
      if (editMode) edit.PutBool("EditMode", VARIANT_TRUE);
      edit.InvokeByNameV("InteractiveCancel");
    }
  }
  for (UINT id = cmd::kInsertText; id <= cmd::kInsertBarcode; ++id) CheckCommand(id, false);
  EnableCommand(cmd::kCancelInsert, false);
  // Last, because it reads back the edit mode that was just set.
  UpdateUIState();
}

// ---- Saving

bool MainFrame::SaveLabel(const std::string& path) {
  DispatchDriver control;
  // A path that ends in a slash names a folder and has no file name to save under.
  if (path.empty() || path.back() == '/' || !GetControl(control)) return false;
  std::error_code ec;
  // Made absolute because both the element folder and the control's new location are derived from
  // it.
  const std::string full = std::filesystem::absolute(path, ec).string();
  if (ec) return false;
  // The elements first, so that the label holds their new sources.
  std::vector<std::string> problems;
  // The folder keeps its final slash: /home/a/x.tessary gives /home/a/. The step is skipped unless
  // saving of images or texts is chosen.
  if ((saveOptions_ & (kSaveImages | kSaveTexts)) != 0)
    SaveElementContents(full.substr(0, full.rfind('/') + 1), &problems);
  // Problems with elements do not stop the label's own save. They are shown together in one box
  // afterwards, and only the label's save decides the result.
  const bool saved = SUCCEEDED(SaveThroughTemporary(view_.Control(), full));
  if (!problems.empty()) {
    std::string text = "Some element contents were not saved:";
    for (const std::string& line : problems) {
      text += "\n" + line;
      Log("Element not saved: " + line);
    }
    MessageBoxA(Frame(), text.c_str(), "", MB_OK | MB_ICONWARNING);
  }
  if (!saved) return false;
  // Location and edit flag change only after a successful save, so a failed one leaves the label
  // marked as modified.
  MoveLabelLocation(full);
  editFlag_ = false;
  UpdateTitle();
  return true;
}

void MainFrame::MoveLabelLocation(const std::string& path) {
  DispatchDriver control;
  if (!GetControl(control)) return;
  // A label from the network keeps its address and with it the network's rules.
  const std::string src = ControlSrc();
  const std::u16string scheme = platform::net::UrlScheme(platform::text::ToWide(src, kAnsi));
  // An empty scheme, as for a plain path or no source at all, and a file address go on; an http
  // address returns here and stays.
  if (!scheme.empty() && scheme != u"file") return;
  // The new location without a download: the label on screen is what the file holds.
  const VARIANT_BOOL offline = control.GetBool("DisableConnectivity");
  control.PutBool("DisableConnectivity", VARIANT_TRUE);
  EXCEPINFO excep{};
  const HRESULT hr = control.PutString("Src", LocationForControl(path).c_str(), kAnsi, &excep);
  // A refused location is reported but does not undo the save, which is already on disk.
  ReportFailedCall("Moving the label's location", hr, &excep);
  // Put back to the earlier value, not simply to false, and after a refused location too.
  control.PutBool("DisableConnectivity", offline);
}

// The label counts as modified when either the frame's flag or the control says so. IsDirty
// answers S_OK for modified and S_FALSE for unchanged, both success codes, so the result is
// compared with S_OK. A control without the interface counts as unchanged.
bool MainFrame::EditFlag() const {
  if (editFlag_) return true;
  IUnknown* control = view_.Control();
  IPersistStreamInit* persist = nullptr;
  if (control == nullptr ||
      FAILED(control->QueryInterface(IPersistStreamInit::kIid, reinterpret_cast<void**>(&persist))))
    return false;
  const bool dirty = persist->IsDirty() == S_OK;
  persist->Release();
  return dirty;
}

bool MainFrame::PromptSaveLabel() {
  // The result tells the caller whether the current label may be dropped: true when nothing was
  // changed, after No, or after a successful save.
  if (!EditFlag()) return true;
  const int answer = MessageBoxW(Frame(), String(str::kSaveQuestion).c_str(), u"Question",
                                 MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDNO) return true;
  // Cancel and a closed message box both keep the label.
  if (answer != IDYES) return false;
  // Yes: the Save label dialog, then the save; a cancelled dialog or a failed save (reported)
  // keeps the label.
  if (RunSaveLabelDialog(Frame(), &labelPath_, &referenceFolder_, &saveOptions_) != IDOK)
    return false;
  if (!SaveLabel(labelPath_)) {
    MessageBoxA(Frame(), "The label could not be saved.", "", MB_OK | MB_ICONERROR);
    return false;
  }
  editFlag_ = false;
  return true;
}

void MainFrame::OnSave(bool ask) {
  // A label without a file needs the dialog even for a plain Save. Cancelling it returns before
  // anything is written.
  if ((ask || labelPath_.empty()) &&
      RunSaveLabelDialog(Frame(), &labelPath_, &referenceFolder_, &saveOptions_) != IDOK)
    return;
  if (!SaveLabel(labelPath_)) {
    MessageBoxA(Frame(), "The label could not be saved.", "", MB_OK | MB_ICONERROR);
  } else {
    editFlag_ = false;
  }
  UpdateUIState();
}

// ---- Keys

bool MainFrame::OnKeyMessage(MSG* msg, const platform::ui::KeyModifiers& modifiers) {
  return PreTranslateMessage(msg, modifiers);
}

bool MainFrame::PreTranslateMessage(MSG* msg, const platform::ui::KeyModifiers& modifiers) {
  // WM_SYSKEYDOWN is included because key presses with Alt held arrive under that message.
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
  for (const ACCEL& entry : Accelerators128()) {
    if (entry.key != msg->wParam) continue;
    // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
    if (((entry.fVirt & FSHIFT) != 0) != modifiers.shift ||
        ((entry.fVirt & FCONTROL) != 0) != modifiers.control ||
        ((entry.fVirt & FALT) != 0) != modifiers.alt)
      continue;
    // Only commands that the update rules enable run.
    if (!InUpdateTable(entry.cmd) || frame_->IsCommandEnabled(entry.cmd)) OnCommand(entry.cmd);
    // The key counts as handled even if its command is disabled, so it is not passed on to the
    // control.
    return true;
  }
  if (IUnknown* control = view_.Control()) {
    IOleInPlaceActiveObject* active = nullptr;
    if (SUCCEEDED(control->QueryInterface(IOleInPlaceActiveObject::kIid,
                                          reinterpret_cast<void**>(&active)))) {
      // Keys outside the program's own table are offered to the control, and only S_OK means that
      // it used the key.
      const HRESULT hr = active->TranslateAccelerator(msg);
      active->Release();
      return hr == S_OK;
    }
  }
  return false;
}

// ---- Commands

bool MainFrame::ReportFailedCall(const char* what, HRESULT hr, EXCEPINFO* excep) {
  // Gives true for a failure. The exception record is cleared on both paths, so callers must not
  // read it afterwards or clear it themselves; the failure text is therefore built before the
  // clearing.
  if (SUCCEEDED(hr)) {
    if (excep != nullptr) ClearExcepInfo(excep);
    return false;
  }
  const std::string text = std::string(what) + " failed: " + FailureText(hr, excep);
  SetStatusText(text);
  Log(text);
  if (excep != nullptr) ClearExcepInfo(excep);
  return true;
}

bool MainFrame::ReportFailedCall(const char* what, const platform::com::Variant& result,
                                 EXCEPINFO* excep) {
  // InvokeByNameV reports a failure as a VT_ERROR variant with the HRESULT in scode; any other
  // type counts as success.
  return ReportFailedCall(what, result.vt == VT_ERROR ? result.scode : S_OK, excep);
}

void MainFrame::CallOnEdit(const char* name) {
  DispatchDriver control;
  DispatchDriver edit;
  if (GetControl(control) && GetSub(control, "Edit", edit)) CallChecked(edit, name, name);
}

// Arguments must have been added to object beforehand, the last parameter first; this invokes the
// member and reports a failure under the name what.
void MainFrame::CallChecked(DispatchDriver& object, const char* name, const char* what) {
  EXCEPINFO excep{};
  const platform::com::Variant result = object.InvokeByNameV(name, &excep);
  ReportFailedCall(what, result, &excep);
}

void MainFrame::ToggleBool(const char* object, const char* property) {
  DispatchDriver control;
  DispatchDriver sub;
  if (!GetControl(control) || !GetSub(control, object, sub)) return;
  EXCEPINFO excep{};
  // Compared with VARIANT_FALSE, since VARIANT_TRUE is -1 and not 1.
  const HRESULT hr = sub.PutBool(
      property, sub.GetBool(property) != VARIANT_FALSE ? VARIANT_FALSE : VARIANT_TRUE, &excep);
  ReportFailedCall((std::string(object) + "." + property).c_str(), hr, &excep);
}

void MainFrame::ShowPropertiesOf(const char* object) {
  DispatchDriver control;
  DispatchDriver sub;
  if (GetControl(control) && GetSub(control, object, sub))
    CallChecked(sub, "ShowProperties", (std::string(object) + " properties").c_str());
}

void MainFrame::OnInsert(UINT id) {
  // Marks and the running insertion are cleared before a new tool starts, so at most one tool is
  // marked and Cancel needs no more than this.
  for (UINT each = cmd::kInsertText; each <= cmd::kInsertBarcode; ++each) CheckCommand(each, false);
  CallOnEdit("InteractiveCancel");
  if (id == cmd::kCancelInsert) {
    EnableCommand(cmd::kCancelInsert, false);
    return;
  }
  DispatchDriver control;
  DispatchDriver edit;
  if (!GetControl(control) || !GetSub(control, "Edit", edit)) return;
  // InteractiveNew(type, name), the last parameter first: an empty name lets the control
  // name the element.
  BSTR name = SysAllocString(u"");
  edit.AddStringArg(name);
  SysFreeString(name);
  // The type is counted from 1: kInsertText gives 1 and the following id gives 2, so the ids must
  // keep the order of the control's type numbers.
  edit.AddLongArg(static_cast<LONG>(id - cmd::kInsertText + 1));
  EXCEPINFO excep{};
  const platform::com::Variant result = edit.InvokeByNameV("InteractiveNew", &excep);
  if (ReportFailedCall("Insert", result, &excep)) return;
  // Marked only after the control has accepted the tool; a failure leaves all the tools unmarked.
  CheckCommand(id, true);
  EnableCommand(cmd::kCancelInsert, true);
}

void MainFrame::OnToggleToolbar(int index, UINT id) {
  // The stored flag, the toolbar and the command's mark change together, and index must belong to
  // the same bar as id.
  toolbarShown_[index] = !toolbarShown_[index];
  frame_->ShowToolbar(index, toolbarShown_[index]);
  CheckCommand(id, toolbarShown_[index]);
  frame_->Relayout();
}

void MainFrame::OnOpen() {
  CloseDownloadProgress();
  // The question about the current label comes before the file dialog; declining it leaves the
  // label and the history untouched.
  if (!PromptSaveLabel()) return;
  const std::string file = platform::ui::GetOpenFileNameDialog(
      Frame(), {{u"Tessary files", u"*.tessary"}, {u"Tessary template", u"*.tessary-template"},
                {u"All files", u"*.*"}},
      u"tessary");
  DispatchDriver control;
  // A cancelled dialog gives an empty name, and then only the command states are refreshed.
  if (!file.empty() && GetControl(control)) {
    PushHistory();
    UpdateHistoryCommands();
    ResetEditTools(false);
    labelPath_ = file;
    // When the control refuses the file the path is taken back, so that a later Save asks for a
    // name and does not overwrite a file that was never loaded.
    if (!PutSrc(control, file)) labelPath_.clear();
  }
  UpdateUIState();
}

void MainFrame::OnOpenUrl() {
  // Unlike OnOpen, the address is asked for first, so cancelling this dialog raises no question
  // about saving.
  if (RunOpenUrlDialog(Frame(), &location_, history_.Entries()) != IDOK) return;
  DispatchDriver control;
  if (!GetControl(control)) return;
  if (!PromptSaveLabel()) return;
  PushHistory();
  UpdateHistoryCommands();
  ResetEditTools(false);
  // A label from an address has no local file yet, so the next Save opens the dialog.
  labelPath_.clear();
  ShowDownloadProgress();
  PutSrc(control, location_);
}

void MainFrame::OnPrint() {
  DispatchDriver control;
  const bool have = GetControl(control);
  DispatchDriver variables;
  bool use = false;
  // A data source without fields prints the label as it stands: the copies question.
  if (have && GetSub(control, "Variables", variables) && ReadBool(variables, "UseDataSource", &use))
    use = use && variables.GetLong("Count") > 0;
  unsigned number = 1;
  // The dialog also runs without a control, but printing needs both its OK and a control.
  if (RunPrintSettingsDialog(Frame(), use, &number, control.Object()) != IDOK || !have) return;
  // Arguments go in last parameter first, so the call made is Print(false, number).
  control.AddLongArg(static_cast<LONG>(number));
  control.AddBoolArg(VARIANT_FALSE);
  EXCEPINFO excep{};
  platform::com::Variant result = control.InvokeByNameV("Print", &excep);
  if (result.vt == VT_ERROR) {
    // A print that fails is shown with the control's own error text.
    char text[512];
    platform::com::FormatExcepInfo(&excep, text, sizeof text, kAnsi);
    MessageBoxA(Frame(), text[0] != 0 ? text : "Printing failed.", "", MB_OK | MB_ICONERROR);
  }
  ClearExcepInfo(&excep);
}

void MainFrame::OnShowHtml() {
  DispatchDriver control;
  if (!GetControl(control)) return;
  char* text = control.GetAnsiString("ObjectParams", kAnsi);
  if (text != nullptr) RunHtmlCodeDialog(Frame(), text);
  // The caller owns the returned text and frees it with free, which also accepts null.
  std::free(text);
}

void MainFrame::OnElementTransfer(bool download) {
  DispatchDriver element;
  if (!GetSelectedElement(element)) return;
  // A download reads from the element's Src and an upload sends to its Dst. Without that address
  // the user gets a message and the control is not called.
  char* target = element.GetAnsiString(download ? "Src" : "Dst", kAnsi);
  const bool empty = target == nullptr || target[0] == 0;
  std::free(target);
  if (empty) {
    MessageBoxW(Frame(), String(download ? str::kNoDownloadSource : str::kNoUploadDestination).c_str(),
                u"", MB_OK);
    return;
  }
  CallChecked(element, download ? "Reload" : "PostData",
              download ? "Download element" : "Upload element");
}

void MainFrame::OpenHelpFile(const char* name) {
  const std::string module = ModulePath();
  // Keeps the slash: /opt/t/tessview gives /opt/t/. Without a slash rfind gives npos, which plus 1
  // wraps to 0, so the folder is empty and the help path relative.
  const std::string folder = module.substr(0, module.rfind('/') + 1);
  platform::ui::ShowHelpPage(Frame(), folder + "help/" + name);
}

// Cases that break go on to UpdateUIState at the end. Those that return skip it, so a new case
// that changes the control's state should break or refresh by itself.
void MainFrame::OnCommand(UINT id) {
  DispatchDriver control;
  const bool have = GetControl(control);
  DispatchDriver edit;
  if (have) GetSub(control, "Edit", edit);
  switch (id) {
    case cmd::kNew:
      CloseDownloadProgress();
      if (have) {
        // Asked before the history and the control are touched, so that Cancel leaves everything
        // as it was.
        if (!PromptSaveLabel()) return;
        PushHistory();
        UpdateHistoryCommands();
        control.AddBoolArg(VARIANT_TRUE);
        CallChecked(control, "Clear", "New label");
        // The cleared label has no file, no changes and no failed load, so all three records of
        // the previous one are reset.
        labelPath_.clear();
        editFlag_ = false;
        loadFailed_ = false;
        ShowPropertiesOf("Label");
      }
      ResetEditTools(true);
      break;
    case cmd::kOpen: return OnOpen();
    case cmd::kSave: return OnSave(false);
    case cmd::kSaveAs: return OnSave(true);
    case cmd::kOpenUrl: return OnOpenUrl();
    case cmd::kShowHtml: return OnShowHtml();
    case cmd::kPrint: return OnPrint();
    case cmd::kPageSettings: ShowPropertiesOf("Page"); break;
    // The close is posted, not carried out here, so the window is not destroyed while its command
    // handler is still running.
    case cmd::kExit: frame_->PostClose(); return;
    case cmd::kEditMode:
      if (have) {
        ToggleBool("Edit", "EditMode");
        // An insertion tool still waiting for its element is ended when the mode changes, and its
        // Cancel command is switched off below.
        edit.InvokeByNameV("InteractiveCancel");
      }
      EnableCommand(cmd::kCancelInsert, false);
      break;
    case cmd::kCopy: CallChecked(edit, "CopyTextCmd", "Copy"); break;
    case cmd::kPaste: CallChecked(edit, "PasteTextCmd", "Paste"); break;
    case cmd::kDelete:
    case cmd::kToFront:
    case cmd::kToBottom: {
      const LONG index = edit.GetLong("SelectedElement");
      if (have && index >= 0) {
        // The position goes in before the index, as the last parameter: the call is
        // ReorderElement(index, -3) for the front and ReorderElement(index, -1) for the bottom.
        // RemoveElement takes the index alone.
        if (id != cmd::kDelete) control.AddLongArg(id == cmd::kToFront ? -3 : -1);
        control.AddLongArg(index);
        CallChecked(control, id == cmd::kDelete ? "RemoveElement" : "ReorderElement",
                    id == cmd::kDelete ? "Delete" : "Move");
      }
      break;
    }
    case cmd::kElementProperties: {
      const LONG index = edit.GetLong("SelectedElement");
      // Element properties open only in edit mode and with an element selected.
      if (have && edit.GetBool("EditMode") != VARIANT_FALSE && index >= 0) {
        DispatchDriver element;
        if (GetSelectedElement(element)) CallChecked(element, "ShowProperties", "Element properties");
      }
      break;
    }
    case cmd::kDownloadElement: return OnElementTransfer(true);
    case cmd::kUploadElement: return OnElementTransfer(false);
    case cmd::kMainToolbar: return OnToggleToolbar(0, id);
    case cmd::kEditToolbar: return OnToggleToolbar(1, id);
    case cmd::kNavigationToolbar: return OnToggleToolbar(2, id);
    case cmd::kDataToolbar: return OnToggleToolbar(3, id);
    case cmd::kStatusBar: {
      const bool show = !frame_->IsStatusBarShown();
      frame_->ShowStatusBar(show);
      CheckCommand(id, show);
      frame_->Relayout();
      return;
    }
    case cmd::kZoom50:
    case cmd::kZoom100:
    case cmd::kZoom200: {
      EXCEPINFO excep{};
      const LONG zoom = id == cmd::kZoom50 ? 50 : id == cmd::kZoom100 ? 100 : 200;
      if (have) ReportFailedCall("Zoom", edit.PutLong("Zoom", zoom, &excep), &excep);
      break;
    }
    case cmd::kScrollBars: ToggleBool("Edit", "ShowScrollBars"); break;
    case cmd::kRulers: ToggleBool("Edit", "ShowRulers"); break;
    case cmd::kEventLog: return OnEventLog();
    case cmd::kHideNonPrintable: ToggleBool("Misc", "HideNonPrintable"); break;
    case cmd::kInsertText:
    case cmd::kInsertTextBox:
    case cmd::kInsertShape:
    case cmd::kInsertSymbol:
    case cmd::kInsertPicture:
    case cmd::kInsertBarcode:
    case cmd::kCancelInsert: return OnInsert(id);
    case cmd::kEditOptions: ShowPropertiesOf("Edit"); break;
    case cmd::kLabelLayout: ShowPropertiesOf("Label"); break;
    case cmd::kMiscellaneous: ShowPropertiesOf("Misc"); break;
    case cmd::kTextDefaults: ShowPropertiesOf("TextDefaults"); break;
    case cmd::kVariables: ShowPropertiesOf("Variables"); break;
    case cmd::kLockLabel: ToggleBool("Edit", "ProtectLockedElements"); break;
    case cmd::kGeneral:
      if (have) CallChecked(control, "ShowProperties", "General properties");
      return;
    // Only the flag changes here; its mark is set by UpdateUIState, and a progress window that is
    // already open stays.
    case cmd::kShowProgress: showProgress_ = !showProgress_; break;
    case cmd::kTessaryHelp: {
      BSTR empty = SysAllocString(u"");
      edit.AddStringArg(empty);
      SysFreeString(empty);
      edit.InvokeByNameV("ShowHelp");
      return;
    }
    case cmd::kBrowserHelp: return OpenHelpFile(kBrowserHelpPage);
    case cmd::kProgrammingHelp: return OpenHelpFile(kProgrammingHelpPage);
    case cmd::kWebSite: platform::ui::ShowWebAddress(Frame(), kProductWebAddress); return;
    case cmd::kAbout: RunAboutDialog(Frame()); return;
    case cmd::kSaveElement: return OnSaveElement();
    case cmd::kUpload: return OnUpload();
    case cmd::kBack: return OnBack();
    case cmd::kForward: return OnForward();
    case cmd::kRefresh: return OnRefresh();
    case cmd::kHome: return OnHome();
    case cmd::kLabelsOnline: return OnLabelsOnline();
    case cmd::kSetHome: return OnSetHome();
    // The data commands share one handler, which gets the id to tell them apart.
    case cmd::kDataSourceProperties:
    case cmd::kMoveFirst:
    case cmd::kMovePrevious:
    case cmd::kMoveNext:
    case cmd::kMoveLast:
    case cmd::kResetDataSource:
    case cmd::kUpdateCache:
    case cmd::kAddCache:
    case cmd::kClearCache: return OnDataCommand(id);
    default:
      // Saving of elements and uploads are carried out by their own handlers.
      return;
  }
  // Reads the control again, so the marks show what it accepted and not what was asked for.
  UpdateUIState();
}

}  // namespace browser
