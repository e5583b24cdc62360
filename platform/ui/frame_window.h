#pragma once
// A program's main window: a menu bar built from a menu table, toolbars in bands, a status bar
// in simple mode and a client area that hosts drawing windows. Commands from the menu and the
// toolbars reach the frame's handler by id; their enabled and checked state is kept per id and
// shown on both. Keys pressed anywhere in the frame go to the handler's key filter first.
//
// Everything here runs on the UI thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"
#include "platform/ui/view_window.h"

namespace platform::ui {

// One row of a menu table: level 0 is a popup of the menu bar, level 1 an item inside the last
// popup. An item with id 0 is a separator. keyText is shown after the label (the tab part).
struct MenuEntry {
  int level = 1;
  UINT id = 0;
  std::u16string text;
  std::u16string keyText;
};

// A toolbar: its window id, its band's title and row, and its buttons (0: a separator).
struct ToolbarDescription {
  UINT windowId = 0;
  std::u16string title;
  bool newRow = false;
  std::vector<UINT> buttons;
};

// Texts of a command: the status-bar help (before the line break) and the tooltip.
struct CommandText {
  UINT id = 0;
  std::u16string help;
  std::u16string tooltip;
};

// The picture of a command on its toolbar buttons and menu items: a freedesktop icon name of
// the desktop's theme. A command without one, or whose icon the theme lacks, shows its text.
struct CommandIcon {
  UINT id = 0;
  std::string name;
};

struct FrameDescription {
  std::u16string title;
  std::vector<MenuEntry> menu;
  std::vector<ToolbarDescription> toolbars;
  std::vector<CommandText> texts;
  std::vector<CommandIcon> icons;
  std::string windowIcon;  // the window's icon: a picture file's absolute path or a theme name
  std::u16string idleText;  // the status bar's text when no menu help is shown
};

// Modifier keys held with a key message.
struct KeyModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

class FrameHandler {
 public:
  virtual void OnCommand(UINT id) = 0;
  // WM_CLOSE: true lets the window close (it is destroyed at once), false keeps it.
  virtual bool OnClose() = 0;
  // The window is going: called once, before its widgets go.
  virtual void OnDestroy() = 0;
  // A key press in the frame as WM_KEYDOWN (WM_SYSKEYDOWN with Alt); true consumes it.
  virtual bool OnKeyMessage(MSG* msg, const KeyModifiers& modifiers) = 0;
  // The client area got this pixel size.
  virtual void OnClientSize(int cx, int cy) = 0;
  // WM_TIMER of a timer set with FrameWindow::SetTimer.
  virtual void OnTimer(UINT) {}

 protected:
  ~FrameHandler() = default;
};

class FrameWindow {
 public:
  // Null when no widget application can run.
  static std::unique_ptr<FrameWindow> Create(const FrameDescription& description, FrameHandler* handler);
  ~FrameWindow();
  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;

  // The frame itself (owner of dialogs and message boxes) and its client area (the parent of
  // the hosted drawing window).
  HWND Frame() const;
  HWND ClientArea() const;
  RECT ClientRect() const;

  void Show(int command);
  // The window's title bar text.
  void SetTitle(const std::u16string& title);
  std::u16string Title() const;
  // The frame's top-left corner in screen pixels, and the top-left corner of the screen area
  // windows may take (without panels).
  void MoveTo(int x, int y);
  POINT Position() const;
  POINT WorkAreaOrigin() const;
  // Sends WM_CLOSE now, or posts it to the event loop.
  void Close();
  void PostClose();
  bool Alive() const;
  // A repeating timer calling the handler's OnTimer(id) every ms milliseconds (replaces one of
  // the same id); KillTimer stops it.
  void SetTimer(UINT id, UINT ms);
  void KillTimer(UINT id);
  // Destroys the window without asking (OnDestroy runs).
  void Destroy();

  void EnableCommand(UINT id, bool enable);
  void CheckCommand(UINT id, bool check);
  bool IsCommandEnabled(UINT id) const;
  bool IsCommandChecked(UINT id) const;
  // The command's state is taken over by its toolbar buttons (menu items follow at once).
  void UpdateToolbars();

  // Toolbars by their index in the description.
  void ShowToolbar(int index, bool show);
  bool IsToolbarShown(int index) const;
  // The toolbar's band index, in bands order (the menu bar is band 0).
  int ToolbarBandIndex(int index) const;
  void ShowStatusBar(bool show);
  bool IsStatusBarShown() const;
  void SetStatusText(const std::u16string& text);
  std::u16string StatusText() const;
  // Lays the bars and the client area out again.
  void Relayout();

  // Menu popups as a user sees them: the labels of the menu bar and the item labels of one.
  std::vector<std::u16string> MenuTitles() const;
  std::vector<std::u16string> MenuItems(int popup) const;
  // The tooltips of a toolbar's buttons, in order (separators left out).
  std::vector<std::u16string> ToolbarTooltips(int index) const;
  // The tooltips of a toolbar's buttons that show words, not a picture.
  std::vector<std::u16string> ToolbarButtonsWithoutIcon(int index) const;
  // The tooltips of the buttons a toolbar hides behind its overflow arrow.
  std::vector<std::u16string> ToolbarButtonsOutOfSight(int index) const;
  // Whether a menu item (of popup, at its place among the items) shows a picture.
  bool MenuItemHasIcon(int popup, int item) const;

  // Saves what the window shows as a PNG file.
  bool SaveScreenshot(const std::string& path) const;

  struct Impl;

 private:
  explicit FrameWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A file-open dialog. filter: pairs of description and patterns ("*.a;*.b"); title: the
// dialog's caption (empty: the default one). Returns the chosen path, or empty when cancelled.
// Answered from the scripted answerer's queue of file names when one is queued; on a
// display-less platform without one it is cancelled.
std::string GetOpenFileNameDialog(HWND owner, const std::vector<std::pair<std::u16string,
                                  std::u16string>>& filter, const std::u16string& defaultExt,
                                  const std::u16string& title = {});
void QueueOpenFileAnswer(const std::string& path);
// Tests: the title the last file-open dialog was asked with.
std::u16string LastOpenFileTitle();
// A file-save dialog (asks before replacing a file) starting at initialName; otherwise as
// GetOpenFileNameDialog, with its own queue of answers.
std::string GetSaveFileNameDialog(HWND owner, const std::vector<std::pair<std::u16string,
                                  std::u16string>>& filter, const std::u16string& defaultExt,
                                  const std::string& initialName);
void QueueSaveFileAnswer(const std::string& path);

}  // namespace platform::ui
