#pragma once
// EditView: the control's window while it is in-place active, and what a user does in it. It
// paints the control (OnDraw), places the label by zoom, translations and rulers, keeps the
// scroll bars, sets the six cursors, selects and drags elements through their trackers, runs
// the editing keys of accelerator table 207, copies and pastes one element's command line, feeds
// the placement tool, and in view mode (edit mode off) reports clicks on elements.
#include <array>

#include "label_control/placement_tool.h"
#include "label_document/label_settings.h"
#include "platform/ui/view_window.h"

namespace label_control {

class Pindrel;

// The label's rectangle in the view: hdc is in the mapping mode of the units, clientTopLeft the
// client area's top-left corner in its logical units. Clamps and stores the translations first.
RECT ViewLabelRect(label_document::LabelSettings& settings, HDC hdc, POINT clientTopLeft);

class EditView {
 public:
  // Resource ids of the cursors and the accelerator table.
  static constexpr unsigned kCursorNormal = 104;
  static constexpr unsigned kCursorEdgeWE = 202;
  static constexpr unsigned kCursorEdgeNS = 203;
  static constexpr unsigned kCursorCorner = 204;
  static constexpr unsigned kCursorMove = 205;
  static constexpr unsigned kCursorLink = 209;
  static constexpr unsigned kAcceleratorTable = 207;
  // The key commands of table 207.
  enum KeyCommand : WORD {
    kMoveUp = 0x8000, kMoveDown, kMoveLeft, kMoveRight, kToEnd, kToStart, kSelectPrevious,
    kSelectNext, kProperties, kDelete, kScrollLeft, kScrollRight, kScrollUp, kScrollDown,
    kCopyInsert, kCopy, kPasteInsert, kPaste
  };

  explicit EditView(Pindrel& control);
  ~EditView();
  EditView(const EditView&) = delete;
  EditView& operator=(const EditView&) = delete;

  // Creates the window as a child of parent at position (pixels in the parent); S_OK when it
  // exists (already or now).
  HRESULT Activate(HWND parent, const RECT* position);
  // Destroys the window (no effect without one).
  void Deactivate();
  HWND Window() const { return hwnd_; }
  bool SetPosition(const RECT& position);
  void Show(bool show);

  // Translates a key message through table 207 while Edit.EditMode is on; true when taken.
  bool PreTranslateAccelerator(MSG* msg);
  HACCEL Accelerators() const { return accelerators_; }
  // Shows or hides the scroll bars by Edit.ShowScrollBars and sets their ranges and positions.
  void UpdateScrollBars();
  // Asks the window to repaint (no effect without one).
  void Invalidate();

  // Interactive placement (Edit.InteractiveNew / InteractiveCancel).
  LONG PlacementMode() const { return placementMode_; }
  HRESULT BeginPlacement(LONG type, BSTR name);
  void CancelPlacement();
  bool PlacementPoint(POINT* point) const;
  bool PlacementRect(RECT* rect) const;
  const PlacementTool& Tool() const { return tool_; }

  // The clipboard: copy puts the selected element's line (with nothing selected the clipboard
  // is emptied); paste executes an element line from it and places the new element one arrow
  // step right of and below the copied one, selected, under a name no other element has.
  // S_OK on success; 1 (S_FALSE) when the clipboard cannot be used; a failure when the line is
  // refused or fails.
  HRESULT CopySelection();
  HRESULT PasteElement();
  // The distance of one arrow key move in label units (10 in the 0.1 mm and 0.01 inch units,
  // else 100).
  LONG ArrowStep() const;

  int DragState() const { return dragState_; }
  // The cursor of a hit code (normal for codes without a handle meaning).
  HCURSOR CursorOfHit(int code) const;
  HCURSOR CursorById(unsigned id) const;

  // The window procedure's work for this view.
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static constexpr int kMaxNameNumber = 100000;
  // A pasted element at index: moved one arrow step, renamed when its name is taken, selected.
  void PlacePasted(int index);
  // The view's device context in the mapping mode of the units, the label rectangle and zoom.
  struct ViewDC {
    HDC hdc = nullptr;
    int oldMode = 0;
    RECT label{0, 0, 0, 0};
    int zoom = 100;
  };
  bool BeginViewDC(ViewDC* dc);
  void EndViewDC(ViewDC* dc);
  POINT ToLogical(const ViewDC& dc, LPARAM lParam) const;

  void OnPaint();
  void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPlacementMouse(UINT message, LPARAM lParam);
  void OnViewModeMouse(UINT message, LPARAM lParam);
  void OnKeyCommand(WORD command);
  void OnScroll(int bar, WORD code);
  void OnWheel(WPARAM wParam);
  void TrackSelection(const ViewDC& dc, POINT at, bool release);
  HRESULT PutSelectionOnClipboard(int index);
  // The selected element's protection: Locked while Edit.ProtectLockedElements is on.
  bool IsProtected(int index) const;
  void MoveSelected(const char16_t* name, LONG delta);
  void ScrollTo(int bar, LONG translation);

  Pindrel& control_;
  HWND hwnd_ = nullptr;
  int dragState_ = 0;
  LONG placementMode_ = 0;
  PlacementTool tool_;
  std::array<HCURSOR, 6> cursors_{};
  HACCEL accelerators_ = nullptr;
};

}  // namespace label_control
