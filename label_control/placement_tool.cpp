/*
 * Follows the mouse while the user places an element, and leaves a point or a rectangle measured
 * from the label's corner. Begin sets the mode, then OnMouse takes one message at a time: S_OK
 * asks for more, S_FALSE means result_ names what is ready, and a failure means no placement came
 * of the message.
 */
#include "label_control/placement_tool.h"

#include <algorithm>

#include "platform/com/hresult.h"
#include "platform/gdi/gdi.h"

namespace label_control {

int PlacementTool::ModeOfType(long type) {
  switch (type) {
    case 1: case 4: case 6: return kClick;
    case 2: case 3: case 5: return kRectangle;
    case 7: return kPolygon;
    default: return kIdle;
  }
}

void PlacementTool::Begin(int mode) {
  result_ = kNothing;
  dragging_ = false;
  name_ = platform::com::Bstr();
  mode_ = mode;
}

// The capture test reads mode_, so it must come before Begin sets it to idle.
void PlacementTool::Cancel() {
  if (dragging_) ReleaseCapture();
  else if (GetCapture() != nullptr && mode_ != kIdle) ReleaseCapture();
  Begin(kIdle);
}

// The rubber band: an inverted frame, so a second draw erases the first.
void PlacementTool::DrawBand(HDC hdc) const {
  const int rop = SetROP2(hdc, R2_NOT);
  HGDIOBJ pen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  HGDIOBJ brush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, rect_.left, rect_.top, rect_.right, rect_.bottom);
  SelectObject(hdc, brush);
  SelectObject(hdc, pen);
  SetROP2(hdc, rop);
}

HRESULT PlacementTool::OnMouse(HWND hwnd, HDC hdc, const RECT& labelRect, int x, int y,
                               UINT message) {
  if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
    if (dragging_) DrawBand(hdc);
    Cancel();
    return E_FAIL;
  }
  switch (mode_) {
    case kClick:
      if (dragging_) return E_FAIL;
      if (message != WM_LBUTTONDOWN) return S_OK;
      // y is flipped against the label's top: with labelRect left 10 and top 500, a click at (30,
      // 450) gives (20, 50).
      point_ = POINT{x - labelRect.left, labelRect.top - y};
      result_ = kPointReady;
      return S_FALSE;  // 1: complete
    case kRectangle:
      if (!dragging_) {
        if (message == WM_MOUSEMOVE) return S_OK;
        if (message == WM_LBUTTONDOWN) {
          ReleaseCapture();
          POINT device{x, y};
          LPtoDP(hdc, &device, 1);
          // A press without movement is refused, but the mode stays, so the next press can start
          // the drag.
          if (!DragDetect(hwnd, device)) return E_FAIL;
          SetCapture(hwnd);
          dragging_ = true;
          rect_ = RECT{x, y, x, y};
          return S_OK;
        }
        Cancel();
        return E_FAIL;
      }
      if (message == WM_MOUSEMOVE) {
        DrawBand(hdc);
        rect_.right = x;
        rect_.bottom = y;
        DrawBand(hdc);
        return S_OK;
      }
      if (message == WM_LBUTTONUP) {
        // Erases the last band; this has to precede the change of rect_ to label coordinates.
        DrawBand(hdc);
        result_ = kRectReady;
        dragging_ = false;
        ReleaseCapture();
        const LONG left = std::min(rect_.left, rect_.right) - labelRect.left;
        const LONG right = std::max(rect_.left, rect_.right) - labelRect.left;
        // Flipping y swaps the roles of max and min: with labelRect.top 500, a drag between y 450
        // and 400 gives top 50 and bottom 100, whichever way it ran.
        const LONG top = labelRect.top - std::max(rect_.top, rect_.bottom);
        const LONG bottom = labelRect.top - std::min(rect_.top, rect_.bottom);
        rect_ = RECT{left, top, right, bottom};
        return S_FALSE;
      }
      return S_OK;
    case kPolygon:
      Cancel();
      return E_NOTIMPL;
    default:
      Cancel();
      return E_FAIL;
  }
}

}  // namespace label_control
