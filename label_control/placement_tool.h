#pragma once
// PlacementTool: the state of one interactive placement in the edit view. It takes the mouse
// messages while a placement runs and reports when a click point (click mode) or a dragged
// rectangle (rectangle mode) is ready, in label-relative logical units: x from the label's left
// edge, y down from its top edge, at the current zoom. The polygon mode is declared and refused.
#include <string>

#include "platform/com/bstr.h"
#include "platform/ui/view_window.h"

namespace label_control {

class PlacementTool {
 public:
  enum Mode { kIdle = 0, kClick = 1, kRectangle = 2, kPolygon = 4 };
  enum Result { kNothing = 0, kPointReady = 1, kRectReady = 2 };

  PlacementTool() = default;
  PlacementTool(const PlacementTool&) = delete;
  PlacementTool& operator=(const PlacementTool&) = delete;

  // The tool mode an element type is placed with (0 for an unknown type).
  static int ModeOfType(long type);

  // Clears the result, the dragging flag and the name and sets the mode.
  void Begin(int mode);
  void SetName(platform::com::Bstr name) { name_ = std::move(name); }
  const platform::com::Bstr& Name() const { return name_; }
  // x, y: the logical point in hdc's mapping mode; labelRect: the label's rectangle there.
  // 0 go on, 1 complete, a failure: the placement ends.
  HRESULT OnMouse(HWND hwnd, HDC hdc, const RECT& labelRect, int x, int y, UINT message);
  // Releases the capture and goes idle.
  void Cancel();

  int ModeValue() const { return mode_; }
  int ResultState() const { return result_; }
  bool Dragging() const { return dragging_; }
  const POINT& Point() const { return point_; }
  // Normalised when ready: left <= right, top <= bottom (y grows down).
  const RECT& Rect() const { return rect_; }

 private:
  void DrawBand(HDC hdc) const;

  int result_ = kNothing;
  int mode_ = kIdle;
  RECT rect_{0, 0, 0, 0};
  POINT point_{0, 0};
  bool dragging_ = false;
  platform::com::Bstr name_;
};

}  // namespace label_control
