// The control's window side: in-place activation, the verbs, keyboard translation and the view
// status. The window's message handling is the edit view.
#include <algorithm>

#include "label_control/edit_view.h"
#include "label_control/pindrel.h"

namespace label_control {

HRESULT Pindrel::DoVerb(LONG verb, void*, IOleClientSite*, LONG, HWND parent, const RECT* pos) {
  switch (verb) {
    case 1:
    case OLEIVERB_PROPERTIES:
      return ShowProperties();
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE: {
      const HRESULT hr = view_->Activate(parent, pos);
      if (FAILED(hr)) return hr;
      view_->Show(true);
      if (verb == OLEIVERB_UIACTIVATE) SetFocus(view_->Window());
      return S_OK;
    }
    case OLEIVERB_HIDE:
      view_->Show(false);
      return S_OK;
    case OLEIVERB_OPEN:
    case OLEIVERB_DISCARDUNDOSTATE:
      return S_OK;
    default:
      return E_NOTIMPL;
  }
}

HRESULT Pindrel::get_Window(OLE_HANDLE* out) {
  if (out == nullptr) return E_POINTER;
  *out = static_cast<OLE_HANDLE>(reinterpret_cast<std::intptr_t>(view_->Window()));
  return S_OK;
}

HWND Pindrel::SecurityDialogOwner() { return view_->Window(); }

// ---- IViewObjectEx

HRESULT Pindrel::GetRect(DWORD aspect, RECTL* rect) {
  if (rect == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *rect = RECTL{0, 0, extent_.cx, extent_.cy};
  return S_OK;
}

HRESULT Pindrel::GetViewStatus(DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
  return S_OK;
}

HRESULT Pindrel::QueryHitPoint(DWORD aspect, const RECT* bounds, POINT location, LONG,
                               DWORD* hitResult) {
  if (bounds == nullptr || hitResult == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  const bool inside = location.x >= bounds->left && location.x < bounds->right &&
                      location.y >= bounds->top && location.y < bounds->bottom;
  *hitResult = inside ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

HRESULT Pindrel::QueryHitRect(DWORD aspect, const RECT* bounds, const RECT* location, LONG,
                              DWORD* hitResult) {
  if (bounds == nullptr || location == nullptr || hitResult == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  const bool meets = std::max(bounds->left, location->left) < std::min(bounds->right, location->right) &&
                     std::max(bounds->top, location->top) < std::min(bounds->bottom, location->bottom);
  *hitResult = meets ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

HRESULT Pindrel::GetNaturalExtent(DWORD, LONG, void*, HDC, void*, SIZEL*) { return E_NOTIMPL; }

// ---- IOleWindow, IOleInPlaceObject

HRESULT Pindrel::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = view_->Window();
  return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT Pindrel::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT Pindrel::InPlaceDeactivate() {
  view_->Deactivate();
  return S_OK;
}

HRESULT Pindrel::UIDeactivate() { return S_OK; }

HRESULT Pindrel::SetObjectRects(const RECT* position, const RECT*) {
  if (position == nullptr) return E_POINTER;
  if (view_->Window() == nullptr) return E_UNEXPECTED;
  return view_->SetPosition(*position) ? S_OK : E_FAIL;
}

HRESULT Pindrel::ReactivateAndUndo() { return E_NOTIMPL; }

// ---- IOleInPlaceActiveObject

HRESULT Pindrel::TranslateAccelerator(MSG* msg) {
  return view_->PreTranslateAccelerator(msg) ? S_OK : S_FALSE;
}

HRESULT Pindrel::OnFrameWindowActivate(BOOL) { return S_OK; }
HRESULT Pindrel::OnDocWindowActivate(BOOL) { return S_OK; }
HRESULT Pindrel::ResizeBorder(const RECT*, IUnknown*, BOOL) { return S_OK; }
HRESULT Pindrel::EnableModeless(BOOL) { return S_OK; }

// ---- IOleControl

HRESULT Pindrel::GetControlInfo(CONTROLINFO* info) {
  if (info == nullptr) return E_POINTER;
  info->hAccel = view_->Accelerators();
  info->cAccel = view_->Accelerators() != nullptr ? 18 : 0;
  info->dwFlags = 0;
  return S_OK;
}

HRESULT Pindrel::OnMnemonic(MSG* msg) { return TranslateAccelerator(msg); }
HRESULT Pindrel::OnAmbientPropertyChange(DISPID) { return S_OK; }
HRESULT Pindrel::FreezeEvents(BOOL) { return S_OK; }

}  // namespace label_control
