#include "label_control/edit_view.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "label_control/control_calls.h"
#include "label_control/control_module.h"
#include "label_control/pindrel.h"
#include "label_document/element_record.h"
#include "label_document/label_format_lines.h"
#include "label_document/label_printing.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/resource/ui_resources.h"
#include "platform/text/code_page.h"
#include "platform/ui/clipboard.h"

using namespace label_document;
using platform::com::Bstr;
using platform::com::ComPtr;

namespace label_control {
namespace {

// The longest command line the clipboard takes, in bytes of its record.
constexpr UINT kClipboardLineLimit = 4096;

void RegisterViewResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    using platform::resource::CursorShape;
    HINSTANCE module = ControlModuleInstance();
    platform::resource::RegisterCursor(module, EditView::kCursorNormal, CursorShape::kArrow);
    platform::resource::RegisterCursor(module, EditView::kCursorEdgeWE, CursorShape::kSizeWE);
    platform::resource::RegisterCursor(module, EditView::kCursorEdgeNS, CursorShape::kSizeNS);
    platform::resource::RegisterCursor(module, EditView::kCursorCorner, CursorShape::kSizeNWSE);
    platform::resource::RegisterCursor(module, EditView::kCursorMove, CursorShape::kSizeAll);
    platform::resource::RegisterCursor(module, EditView::kCursorLink, CursorShape::kPointingHand);
    using E = EditView;
    const BYTE v = FVIRTKEY;
    std::vector<platform::resource::AcceleratorEntry> table = {
        {v, VK_UP, E::kMoveUp},
        {v, VK_DOWN, E::kMoveDown},
        {v, VK_LEFT, E::kMoveLeft},
        {v, VK_RIGHT, E::kMoveRight},
        {v | FCONTROL, VK_UP, E::kToEnd},
        {v | FCONTROL, VK_DOWN, E::kToStart},
        {v | FCONTROL, VK_LEFT, E::kSelectPrevious},
        {v | FCONTROL, VK_RIGHT, E::kSelectNext},
        {v, VK_RETURN, E::kProperties},
        {v, VK_DELETE, E::kDelete},
        {v | FSHIFT, VK_LEFT, E::kScrollLeft},
        {v | FSHIFT, VK_RIGHT, E::kScrollRight},
        {v | FSHIFT, VK_UP, E::kScrollUp},
        {v | FSHIFT, VK_DOWN, E::kScrollDown},
        {v | FCONTROL, VK_INSERT, E::kCopyInsert},
        {v | FCONTROL, 'C', E::kCopy},
        {v | FSHIFT, VK_INSERT, E::kPasteInsert},
        {v | FCONTROL, 'V', E::kPaste},
    };
    platform::resource::RegisterAccelerators(module, EditView::kAcceleratorTable, std::move(table));
  });
}

// Device pixels as a logical length in the context's current mapping mode.
int PixelsToLogical(HDC hdc, int pixels) {
  POINT p[2] = {{0, 0}, {pixels, pixels}};
  DPtoLP(hdc, p, 2);
  return std::abs(p[1].x - p[0].x);
}

int ZoomOf(const LabelSettings& s) { return LabelSettings::IsValidZoom(s.edit.zoom) ? s.edit.zoom : 100; }

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    SetWindowLongPtr(hwnd, GWLP_USERDATA, lParam);
    return 0;
  }
  auto* view = reinterpret_cast<EditView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (view == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return view->Proc(message, wParam, lParam);
}

// Href of an element read by name; empty when it has none.
Bstr HrefOf(IDispatch* element) {
  platform::com::Variant value;
  if (element == nullptr ||
      FAILED(InvokeByName(element, u"Href", DISPATCH_PROPERTYGET, nullptr, 0, &value)))
    return Bstr();
  if (FAILED(VariantChangeType(&value, &value, 0, VT_BSTR)) || value.bstrVal == nullptr) return Bstr();
  return Bstr(value.bstrVal);
}

}  // namespace

RECT ViewLabelRect(LabelSettings& s, HDC hdc, POINT clientTopLeft) {
  const int zoom = ZoomOf(s);
  const LONG width = s.layout.width;
  const LONG height = s.layout.height;
  s.edit.xTranslation = std::clamp<LONG>(s.edit.xTranslation, -std::abs(width), std::abs(width));
  s.edit.yTranslation = std::clamp<LONG>(s.edit.yTranslation, -std::abs(height), std::abs(height));
  const int ruler = s.edit.showRulers ? PixelsToLogical(hdc, Pindrel::kRulerWidth) : 0;
  RECT label;
  label.left = clientTopLeft.x + ruler + MulDiv(s.edit.xTranslation, zoom, 100);
  label.top = clientTopLeft.y - ruler - MulDiv(s.edit.yTranslation, zoom, 100);
  label.right = label.left + MulDiv(width, zoom, 100);
  label.bottom = label.top - MulDiv(height, zoom, 100);
  return label;
}

EditView::EditView(Pindrel& control) : control_(control) {
  RegisterViewResources();
  HINSTANCE module = ControlModuleInstance();
  const unsigned ids[6] = {kCursorNormal, kCursorEdgeNS, kCursorEdgeWE,
                           kCursorCorner, kCursorMove,   kCursorLink};
  for (std::size_t i = 0; i < cursors_.size(); ++i) cursors_[i] = LoadCursorW(module, ids[i]);
  accelerators_ = LoadAcceleratorsW(module, kAcceleratorTable);
}

EditView::~EditView() {
  Deactivate();
  for (HCURSOR& cursor : cursors_) {
    if (GetCursor() == cursor) SetCursor(nullptr);
    DestroyCursor(cursor);
    cursor = nullptr;
  }
  DestroyAcceleratorTable(accelerators_);
}

HCURSOR EditView::CursorById(unsigned id) const {
  switch (id) {
    case kCursorNormal: return cursors_[0];
    case kCursorEdgeNS: return cursors_[1];
    case kCursorEdgeWE: return cursors_[2];
    case kCursorCorner: return cursors_[3];
    case kCursorMove: return cursors_[4];
    case kCursorLink: return cursors_[5];
    default: return nullptr;
  }
}

HCURSOR EditView::CursorOfHit(int code) const {
  if ((code & ~LabelElement::kHitInside) != 0) code &= ~LabelElement::kHitInside;
  switch (code) {
    case 1: return CursorById(kCursorMove);
    case 16: case 64: return CursorById(kCursorEdgeWE);
    case 32: case 128: return CursorById(kCursorEdgeNS);
    case 48: case 96: case 144: case 192: return CursorById(kCursorCorner);
    default: return CursorById(kCursorNormal);
  }
}

// ---- The window

HRESULT EditView::Activate(HWND parent, const RECT* position) {
  if (hwnd_ != nullptr && IsWindow(hwnd_)) return S_OK;
  hwnd_ = nullptr;
  if (parent == nullptr || !IsWindow(parent)) return E_UNEXPECTED;
  RECT at{0, 0, 0, 0};
  if (position != nullptr) {
    at = *position;
  } else {
    GetClientRect(parent, &at);
  }
  hwnd_ = CreateViewWindow(parent, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_CLASSDC,
                           WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, at.left, at.top,
                           at.right - at.left, at.bottom - at.top, ViewProc, this);
  if (hwnd_ == nullptr) return E_FAIL;
  UpdateScrollBars();
  return S_OK;
}

void EditView::Deactivate() {
  if (hwnd_ == nullptr) return;
  HWND window = hwnd_;
  if (GetCapture() == window) ReleaseCapture();
  dragState_ = 0;
  DestroyWindow(window);
  hwnd_ = nullptr;
}

bool EditView::SetPosition(const RECT& position) {
  if (hwnd_ == nullptr) return false;
  return MoveWindow(hwnd_, position.left, position.top, position.right - position.left,
                    position.bottom - position.top, TRUE) != FALSE;
}

void EditView::Show(bool show) {
  if (hwnd_ != nullptr) ShowWindow(hwnd_, show ? SW_SHOW : SW_HIDE);
}

void EditView::Invalidate() {
  if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
}

bool EditView::PreTranslateAccelerator(MSG* msg) {
  if (msg == nullptr || hwnd_ == nullptr || accelerators_ == nullptr) return false;
  if (control_.Document().Settings().edit.editMode == 0) return false;
  return TranslateAcceleratorW(hwnd_, accelerators_, msg) != 0;
}

void EditView::UpdateScrollBars() {
  if (hwnd_ == nullptr) return;
  LabelSettings& s = control_.MutableSettings();
  const bool show = s.edit.showScrollBars != 0;
  ShowScrollBar(hwnd_, SB_BOTH, show ? TRUE : FALSE);
  if (show) {
    const LONG width = std::abs(s.layout.width);
    const LONG height = std::abs(s.layout.height);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = -width;
    info.nMax = width;
    info.nPage = static_cast<UINT>(width / 5);
    info.nPos = -s.edit.xTranslation;
    SetScrollInfo(hwnd_, SB_HORZ, &info, TRUE);
    info.nMin = -height;
    info.nMax = height;
    info.nPage = static_cast<UINT>(height / 5);
    info.nPos = -s.edit.yTranslation;
    SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
  }
  Invalidate();
}

bool EditView::BeginViewDC(ViewDC* dc) {
  if (hwnd_ == nullptr) return false;
  dc->hdc = GetDC(hwnd_);
  if (dc->hdc == nullptr) return false;
  LabelSettings& s = control_.MutableSettings();
  dc->oldMode = SetMapMode(dc->hdc, label_printing::MapModeOfUnits(s.misc.units));
  RECT client{0, 0, 0, 0};
  GetClientRect(hwnd_, &client);
  POINT topLeft{client.left, client.top};
  DPtoLP(dc->hdc, &topLeft, 1);
  dc->zoom = ZoomOf(s);
  dc->label = ViewLabelRect(s, dc->hdc, topLeft);
  return true;
}

void EditView::EndViewDC(ViewDC* dc) {
  if (dc->hdc == nullptr) return;
  SetMapMode(dc->hdc, dc->oldMode);
  ReleaseDC(hwnd_, dc->hdc);
  dc->hdc = nullptr;
}

POINT EditView::ToLogical(const ViewDC& dc, LPARAM lParam) const {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  DPtoLP(dc.hdc, &p, 1);
  return p;
}

LRESULT EditView::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SHOWWINDOW:
      if (wParam != 0) UpdateScrollBars();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) >= kMoveUp && LOWORD(wParam) <= kPaste) OnKeyCommand(LOWORD(wParam));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      MSG msg{hwnd_, message, wParam, lParam, 0, {0, 0}};
      PreTranslateAccelerator(&msg);
      return 0;
    }
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      OnScroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      OnMouse(message, wParam, lParam);
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(wParam);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the mouse in a drag drops the drag; the tracker is drawn anew.
      if (dragState_ != 0) {
        dragState_ = 0;
        Invalidate();
      }
      if (tool_.Dragging()) {
        tool_.Begin(PlacementTool::kIdle);
        placementMode_ = 0;
        Invalidate();
      }
      return 0;
    case WM_DESTROY:
      SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      return 0;
    default:
      if (message >= OCM_BASE && message < OCM_BASE + 0x400)
        return DefWindowProcW(hwnd_, message, wParam, lParam);
      return DefWindowProcW(hwnd_, message, wParam, lParam);
  }
}

void EditView::OnPaint() {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd_, &ps);
  if (hdc == nullptr) return;
  RECT client{0, 0, 0, 0};
  GetClientRect(hwnd_, &client);
  control_.OnDraw(hdc, client);
  EndPaint(hwnd_, &ps);
}

// ---- Mouse

void EditView::OnMouse(UINT message, WPARAM, LPARAM lParam) {
  if (placementMode_ != 0) {
    OnPlacementMouse(message, lParam);
    return;
  }
  if (control_.Document().Settings().edit.editMode == 0) {
    OnViewModeMouse(message, lParam);
    return;
  }
  ElementList& list = control_.Document().Elements();
  ViewDC dc;
  if (!BeginViewDC(&dc)) return;
  const POINT at = ToLogical(dc, lParam);
  switch (message) {
    case WM_LBUTTONDOWN: {
      int code = list.HitTestSelection(dc.hdc, dc.label, dc.zoom, at.x, at.y);
      // A selected element that became protected is not dragged; the click selects anew.
      if (IsProtected(list.GetSelectedIndex())) code = 0;
      if (code != 0 && (code & ~LabelElement::kHitInside) != 0) code &= ~LabelElement::kHitInside;
      if (code == 0) {
        list.ClearSelection();
        const int index = list.ElementAtPoint(dc.hdc, dc.label, dc.zoom, at.x, at.y);
        if (index >= 0) list.SelectElement(index);
        code = list.HitTestSelection(dc.hdc, dc.label, dc.zoom, at.x, at.y) & LabelElement::kHitInside;
      }
      EndViewDC(&dc);
      if (code != 0) {
        ReleaseCapture();
        const POINT device{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (hwnd_ != nullptr && DragDetect(hwnd_, device)) {
          dragState_ = code;
          SetCapture(hwnd_);
          return;
        }
      }
      Invalidate();
      return;
    }
    case WM_MOUSEMOVE:
      if (dragState_ == 0) {
        SetCursor(CursorOfHit(list.HitTestSelection(dc.hdc, dc.label, dc.zoom, at.x, at.y)));
      } else {
        SetCursor(CursorOfHit(dragState_));
        TrackSelection(dc, at, false);
      }
      break;
    case WM_LBUTTONUP: {
      const int drag = dragState_;
      dragState_ = 0;
      if (drag != 0) {
        dragState_ = drag;
        TrackSelection(dc, at, true);
        dragState_ = 0;
      }
      EndViewDC(&dc);
      ReleaseCapture();
      SetCursor(CursorById(kCursorNormal));
      Invalidate();
      return;
    }
    case WM_RBUTTONDOWN:
      dragState_ = 0;
      EndViewDC(&dc);
      ReleaseCapture();
      SetCursor(CursorById(kCursorNormal));
      Invalidate();
      return;
    case WM_LBUTTONDBLCLK: {
      const int index = list.ElementAtPoint(dc.hdc, dc.label, dc.zoom, at.x, at.y);
      EndViewDC(&dc);
      if (index >= 0 && !IsProtected(index)) {
        ComPtr<IDispatch> element(list.At(index).object);
        control_.ShowPropertyFrame(element.Get(), "Element");
        control_.Events().FireOnElementChanged(index);
      }
      return;
    }
    default:
      break;
  }
  EndViewDC(&dc);
}

void EditView::TrackSelection(const ViewDC& dc, POINT at, bool release) {
  ElementList& list = control_.Document().Elements();
  const int index = list.GetSelectedIndex();
  if (index < 0) return;
  LabelElement* element = list.At(index).element;
  if (element == nullptr || element->Hidden() || element->IsProtected()) return;
  element->Track(dc.hdc, dc.label, dc.zoom, at.x, at.y, dragState_);
  if (!release) return;
  element->ApplyTrack(dc.hdc, dc.label, dc.zoom, at.x, at.y, dragState_);
  control_.Events().FireOnElementChanged(index);
}

void EditView::OnViewModeMouse(UINT message, LPARAM lParam) {
  if (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN) return;
  const bool navCursor = control_.NavCursorShown();
  if (message == WM_MOUSEMOVE && !navCursor) {
    SetCursor(CursorById(kCursorNormal));
    return;
  }
  ElementList& list = control_.Document().Elements();
  ViewDC dc;
  if (!BeginViewDC(&dc)) return;
  const POINT at = ToLogical(dc, lParam);
  const int index = list.ElementAtPoint(dc.hdc, dc.label, dc.zoom, at.x, at.y);
  EndViewDC(&dc);
  const Bstr href = index >= 0 ? HrefOf(list.At(index).object) : Bstr();
  if (message == WM_MOUSEMOVE) {
    SetCursor(CursorById(href.Length() > 0 ? kCursorLink : kCursorNormal));
    return;
  }
  if (index >= 0) control_.Events().FireOnElementClicked(index, href.Length() > 0 ? href.Get() : nullptr);
}

void EditView::OnPlacementMouse(UINT message, LPARAM lParam) {
  ViewDC dc;
  if (!BeginViewDC(&dc)) return;
  const POINT at = ToLogical(dc, lParam);
  const HRESULT result = tool_.OnMouse(hwnd_, dc.hdc, dc.label, at.x, at.y, message);
  EndViewDC(&dc);
  if (result == S_OK) {
    SetCursor(CursorById(kCursorNormal));
    return;
  }
  if (result == S_FALSE) {
    // The element's defaults read the tool's point or rectangle while the mode is still set.
    ComPtr<IDispatch> created;
    Bstr name = tool_.Name();
    const HRESULT hr = control_.CreateElement(placementMode_, name.Get(), created.Put());
    placementMode_ = 0;
    tool_.Cancel();
    if (SUCCEEDED(hr) && created) {
      control_.Events().FireOnElementCreated(control_.Document().Elements().Count() - 1);
    }
    Invalidate();
    return;
  }
  placementMode_ = 0;
  tool_.Begin(PlacementTool::kIdle);
  Invalidate();
}

HRESULT EditView::BeginPlacement(LONG type, BSTR name) {
  Bstr copy;
  const HRESULT hr = CopyIn(copy, name);
  if (FAILED(hr)) return hr;
  tool_.Begin(PlacementTool::ModeOfType(type));
  tool_.SetName(std::move(copy));
  placementMode_ = type;
  return S_OK;
}

void EditView::CancelPlacement() {
  tool_.Cancel();
  placementMode_ = 0;
}

bool EditView::PlacementPoint(POINT* point) const {
  if (placementMode_ == 0 || tool_.ResultState() != PlacementTool::kPointReady || point == nullptr)
    return false;
  *point = tool_.Point();
  return true;
}

bool EditView::PlacementRect(RECT* rect) const {
  if (placementMode_ == 0 || tool_.ResultState() != PlacementTool::kRectReady || rect == nullptr)
    return false;
  *rect = tool_.Rect();
  return true;
}

// ---- Scrolling

void EditView::ScrollTo(int bar, LONG translation) {
  LabelSettings& s = control_.MutableSettings();
  const LONG limit = std::abs(bar == SB_HORZ ? s.layout.width : s.layout.height);
  translation = std::clamp<LONG>(translation, -limit, limit);
  (bar == SB_HORZ ? s.edit.xTranslation : s.edit.yTranslation) = translation;
  if (hwnd_ != nullptr) SetScrollPos(hwnd_, bar, -translation, TRUE);
  Invalidate();
}

void EditView::OnScroll(int bar, WORD code) {
  LabelSettings& s = control_.MutableSettings();
  const LONG extent = std::abs(bar == SB_HORZ ? s.layout.width : s.layout.height);
  const LONG current = bar == SB_HORZ ? s.edit.xTranslation : s.edit.yTranslation;
  LONG next = current;
  switch (code) {
    case SB_LINEUP: next = current + extent / 50; break;
    case SB_LINEDOWN: next = current - extent / 50; break;
    case SB_PAGEUP: next = current + extent / 5; break;
    case SB_PAGEDOWN: next = current - extent / 5; break;
    case SB_THUMBTRACK: {
      SCROLLINFO info;
      info.fMask = SIF_TRACKPOS;
      if (!GetScrollInfo(hwnd_, bar, &info)) return;
      LONG& translation = bar == SB_HORZ ? s.edit.xTranslation : s.edit.yTranslation;
      translation = std::clamp<LONG>(-static_cast<LONG>(info.nTrackPos), -extent, extent);
      SetScrollPos(hwnd_, bar, -translation, FALSE);
      Invalidate();
      return;
    }
    case SB_TOP: next = extent; break;
    case SB_BOTTOM: next = -extent; break;
    default: return;
  }
  ScrollTo(bar, next);
}

void EditView::OnWheel(WPARAM wParam) {
  LabelSettings& s = control_.MutableSettings();
  if (s.edit.showScrollBars == 0) return;
  const WORD keys = GET_KEYSTATE_WPARAM(wParam);
  const short delta = GET_WHEEL_DELTA_WPARAM(wParam);
  if (delta == 0) return;
  int bar = -1;
  if ((keys & (MK_CONTROL | MK_MBUTTON)) != 0) {
    bar = SB_HORZ;
  } else if (keys == 0) {
    bar = SB_VERT;
  }
  if (bar < 0) return;
  const LONG extent = std::abs(bar == SB_HORZ ? s.layout.width : s.layout.height);
  const LONG current = bar == SB_HORZ ? s.edit.xTranslation : s.edit.yTranslation;
  ScrollTo(bar, delta > 0 ? current + extent / 50 : current - extent / 50);
}

// ---- Keys

bool EditView::IsProtected(int index) const {
  const ElementList& list = control_.Document().Elements();
  if (index < 0 || index >= list.Count() || list.At(index).element == nullptr) return false;
  return list.At(index).element->IsProtected();
}

void EditView::MoveSelected(const char16_t* name, LONG delta) {
  ElementList& list = control_.Document().Elements();
  const int index = list.GetSelectedIndex();
  if (index < 0) return;
  IDispatch* element = list.At(index).object;
  LONG value = 0;
  if (ReadLongByName(element, name, &value)) {
    platform::com::Variant arg;
    arg.vt = VT_I4;
    arg.lVal = value + delta;
    // A protected element refuses the write; then nothing changed and nothing is told.
    if (FAILED(InvokeByName(element, name, DISPATCH_PROPERTYPUT, &arg, 1, nullptr))) return;
  } else {
    return;
  }
  control_.Events().FireOnElementChanged(index);
  Invalidate();
}

void EditView::OnKeyCommand(WORD command) {
  LabelSettings& s = control_.MutableSettings();
  ElementList& list = control_.Document().Elements();
  const int selected = list.GetSelectedIndex();
  const LONG step = ArrowStep();
  switch (command) {
    case kMoveUp: MoveSelected(u"Y", -step); return;
    case kMoveDown: MoveSelected(u"Y", step); return;
    case kMoveLeft: MoveSelected(u"X", -step); return;
    case kMoveRight: MoveSelected(u"X", step); return;
    case kToEnd:
    case kToStart: {
      if (selected < 0) return;
      platform::com::Variant index;
      index.vt = VT_I4;
      index.lVal = selected;
      list.ReorderElement(&index, command == kToEnd ? -3 : -1);
      Invalidate();
      return;
    }
    case kSelectPrevious:
    case kSelectNext: {
      if (selected < 0 || list.Count() == 0) return;
      const int count = list.Count();
      const int next = command == kSelectNext ? (selected + 1) % count : (selected + count - 1) % count;
      list.ClearSelection();
      list.SelectElement(next);
      Invalidate();
      return;
    }
    case kProperties: {
      if (selected < 0 || IsProtected(selected)) return;
      ComPtr<IDispatch> element(list.At(selected).object);
      control_.ShowPropertyFrame(element.Get(), "Element");
      control_.Events().FireOnElementChanged(selected);
      return;
    }
    case kDelete: {
      if (selected < 0 || IsProtected(selected)) return;
      platform::com::Variant index;
      index.vt = VT_I4;
      index.lVal = selected;
      if (SUCCEEDED(list.RemoveElement(&index))) control_.Events().FireOnElementDeleted(selected);
      Invalidate();
      return;
    }
    case kScrollLeft: ScrollTo(SB_HORZ, s.edit.xTranslation + s.layout.width / 50); return;
    case kScrollRight: ScrollTo(SB_HORZ, s.edit.xTranslation - s.layout.width / 50); return;
    case kScrollUp: ScrollTo(SB_VERT, s.edit.yTranslation + s.layout.height / 50); return;
    case kScrollDown: ScrollTo(SB_VERT, s.edit.yTranslation - s.layout.height / 50); return;
    case kCopyInsert:
    case kCopy:
      CopySelection();
      return;
    case kPasteInsert:
    case kPaste:
      if (PasteElement() == S_OK) {
        Invalidate();
        control_.Events().FireOnElementCreated(list.Count() - 1);
      }
      return;
    default:
      return;
  }
}

// ---- Clipboard

HRESULT EditView::CopySelection() {
  const int index = control_.Document().Elements().GetSelectedIndex();
  if (index < 0) {
    if (!OpenClipboard(hwnd_)) return S_FALSE;
    EmptyClipboard();
    CloseClipboard();
    return S_OK;
  }
  return PutSelectionOnClipboard(index);
}

HRESULT EditView::PutSelectionOnClipboard(int index) {
  LabelDocument& document = control_.Document();
  ComPtr<IStream> stream;
  HRESULT hr = document.SaveElementToStream(index, stream.Put());
  if (FAILED(hr)) return hr;
  ByteBuffer buffer(kLineBufferSizeHint, kLineBufferBlock);
  Bstr line;
  hr = ReadLabelLine(stream.Get(), line.Put(), kFormRecords, buffer, 0);
  if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
  const std::u16string text(line.Get(), line.Length());
  if (text.size() * sizeof(char16_t) > kClipboardLineLimit) return E_OUTOFMEMORY;
  // Only a line that could be read goes on the clipboard; a failure leaves it as it was.
  if (!OpenClipboard(hwnd_)) return S_FALSE;
  EmptyClipboard();
  platform::ui::SetClipboardUnicodeText(text);
  const unsigned codePage = static_cast<unsigned>(document.Settings().textDefaults.codePage);
  int lossy = 0;
  const int bytes = platform::text::WideCharToMultiByte(codePage, 0, text.data(),
                                                        static_cast<int>(text.size()), nullptr, 0,
                                                        nullptr, &lossy);
  if (bytes > 0 && !lossy) {
    std::string ansi(static_cast<std::size_t>(bytes), '\0');
    platform::text::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                        ansi.data(), bytes, nullptr, nullptr);
    platform::ui::SetClipboardAnsiText(ansi, codePage);
  }
  CloseClipboard();
  return S_OK;
}

HRESULT EditView::PasteElement() {
  if (!OpenClipboard(hwnd_)) return S_FALSE;
  std::u16string text;
  const bool got = platform::ui::GetClipboardUnicodeText(&text);
  CloseClipboard();
  if (!got) return S_FALSE;
  // A line from another program stops at its first line break.
  const std::size_t end = text.find_first_of(u"\r\n");
  if (end != std::u16string::npos) text.resize(end);
  Bstr line(text);
  // Element lines only: a settings or data-source line from the clipboard is refused.
  ElementLine read;
  const HRESULT kind = ReadElementLine(line.Get(), read);
  if (kind != S_OK) return E_FAIL;
  ElementList& list = control_.Document().Elements();
  const int before = list.Count();
  const HRESULT hr = control_.Document().ExecuteCommand(line.Get());
  if (list.Count() > before) PlacePasted(list.Count() - 1);
  return hr;
}

void EditView::PlacePasted(int index) {
  ElementList& list = control_.Document().Elements();
  IDispatch* element = list.At(index).object;
  if (element == nullptr) return;
  // One arrow step right and down from where the copy was taken, so that it shows.
  const LONG step = ArrowStep();
  for (const char16_t* name : {u"X", u"Y"}) {
    LONG value = 0;
    if (!ReadLongByName(element, name, &value)) continue;
    platform::com::Variant arg;
    arg.vt = VT_I4;
    arg.lVal = value + step;
    InvokeByName(element, name, DISPATCH_PROPERTYPUT, &arg, 1, nullptr);
  }
  // A name of its own: "<name> 2", "<name> 3", ... while another element has the name.
  Bstr current;
  if (SUCCEEDED(list.GetElementName(element, current.Put()))) {
    const std::u16string base(current.Get(), current.Length());
    auto takenByAnother = [&](const std::u16string& name) {
      platform::com::Variant wanted = platform::com::Variant::Str(name);
      const int found = list.ResolveElementIndex(&wanted);
      return found >= 0 && found != index;
    };
    if (takenByAnother(base)) {
      for (int number = 2; number < kMaxNameNumber; ++number) {
        const std::u16string name = base + u" " + platform::com::Utf8ToUtf16(std::to_string(number));
        if (takenByAnother(name)) continue;
        Bstr text(name);
        list.SetElementName(element, text.Get());
        break;
      }
    }
  }
  list.ClearSelection();
  list.SelectElement(index);
}

LONG EditView::ArrowStep() const {
  const LabelSettings& s = control_.Document().Settings();
  return (s.misc.units == 2 || s.misc.units == 3) ? 10 : 100;
}

}  // namespace label_control
