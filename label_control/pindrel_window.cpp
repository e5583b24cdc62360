// The control's window side: in-place activation, the verbs, keyboard translation and the view
// status. The window's message handling is the edit view.
#include <algorithm>

#include "label_control/edit_view.h"
#include "label_control/pindrel.h"
#include "platform/dispatch/connection_point.h"

namespace label_control {

using platform::com::ComPtr;

// Verb 1 is the control's own verb and opens the same properties as OLEIVERB_PROPERTIES. The four
// showing verbs share one path: Activate gets the parent and position first, and if it fails its
// HRESULT goes back without the call to Show.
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
    // Hiding does not call Deactivate; that is left to InPlaceDeactivate, so Activate must accept
    // being called for a view that is already activated.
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

// OLE_HANDLE is 32 bits wide, so a 64-bit handle is cut to its low half; Windows keeps only those
// bits significant in window handles. Before a window exists this succeeds with 0, where GetWindow
// reports E_FAIL.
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
  // Right and bottom edges are exclusive: with bounds from 0 to 100, x = 99 is a hit and x = 100
  // is outside, so two adjoining controls do not both claim the shared edge.
  const bool inside = location.x >= bounds->left && location.x < bounds->right &&
                      location.y >= bounds->top && location.y < bounds->bottom;
  *hitResult = inside ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

HRESULT Pindrel::QueryHitRect(DWORD aspect, const RECT* bounds, const RECT* location, LONG,
                              DWORD* hitResult) {
  if (bounds == nullptr || location == nullptr || hitResult == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  // The overlap must have some area. Bounds 0 to 10 and a location 10 to 20 give max left 10
  // against min right 10, which is not less, so a shared edge is no hit; nor is an empty
  // rectangle.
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

// The clip rectangle is ignored. Without a window there is nothing to place, so a call before
// activation gets E_UNEXPECTED rather than E_FAIL.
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
  // cAccel tells the container how many entries the table has. The 18 is fixed here, so it must
  // change together with the view's table.
  info->cAccel = view_->Accelerators() != nullptr ? 18 : 0;
  info->dwFlags = 0;
  return S_OK;
}

HRESULT Pindrel::OnMnemonic(MSG* msg) { return TranslateAccelerator(msg); }
HRESULT Pindrel::OnAmbientPropertyChange(DISPID) { return S_OK; }
HRESULT Pindrel::FreezeEvents(BOOL) { return S_OK; }

// ---- IQuickActivate

HRESULT Pindrel::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  if (container == nullptr || control == nullptr) return E_POINTER;
  // The sizes are checked before other fields are read or written, since a shorter structure would
  // put them outside the caller's memory.
  if (container->cbSize < sizeof(QACONTAINER) || control->cbSize < sizeof(QACONTROL))
    return E_INVALIDARG;
  SetClientSite(container->pClientSite);
  if (container->pAdviseSink != nullptr) SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
  control->dwMiscStatus = 0;
  GetMiscStatus(DVASPECT_CONTENT, &control->dwMiscStatus);
  GetViewStatus(&control->dwViewStatus);
  // Zero stands for no connection; a cookie keeps it when the container gives no sink or the
  // connection point is not found. A failed connection does not fail the activation.
  control->dwEventCookie = 0;
  control->dwPropNotifyCookie = 0;
  control->dwPointerActivationPolicy = 0;
  ComPtr<IConnectionPoint> point;
  if (container->pUnkEventSink != nullptr &&
      SUCCEEDED(FindConnectionPoint(_IPindrelEvents::kIid, point.Put())))
    point->Advise(container->pUnkEventSink, &control->dwEventCookie);
  point.Reset();
  if (container->pPropertyNotifySink != nullptr &&
      SUCCEEDED(FindConnectionPoint(IPropertyNotifySink::kIid, point.Put())))
    point->Advise(container->pPropertyNotifySink, &control->dwPropNotifyCookie);
  return S_OK;
}

HRESULT Pindrel::SetContentExtent(SIZEL* size) { return SetExtent(DVASPECT_CONTENT, size); }
HRESULT Pindrel::GetContentExtent(SIZEL* size) { return GetExtent(DVASPECT_CONTENT, size); }

// ---- IDataObject

HRESULT Pindrel::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (format == nullptr || medium == nullptr) return E_POINTER;
  return DV_E_FORMATETC;
}

HRESULT Pindrel::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
  if (format == nullptr || medium == nullptr) return E_POINTER;
  return DV_E_FORMATETC;
}

HRESULT Pindrel::QueryGetData(FORMATETC* format) {
  return format == nullptr ? E_POINTER : DV_E_FORMATETC;
}

HRESULT Pindrel::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out == nullptr) return E_POINTER;
  // Cleared even though the call fails, as the interface's contract asks, so a caller does not
  // free a stray pointer.
  out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT Pindrel::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT Pindrel::EnumFormatEtc(DWORD, IUnknown** formats) {
  if (formats == nullptr) return E_POINTER;
  *formats = nullptr;
  return E_NOTIMPL;
}

HRESULT Pindrel::DAdvise(FORMATETC*, DWORD, IAdviseSink* sink, DWORD* connection) {
  if (sink == nullptr || connection == nullptr) return E_POINTER;
  // The list holds its own reference until DUnadvise gives it back. Cookies name the registration,
  // not the sink: one sink advised twice gets two cookies and two notifications per change.
  sink->AddRef();
  dataSinks_.emplace_back(nextDataCookie_, sink);
  *connection = nextDataCookie_++;
  return S_OK;
}

HRESULT Pindrel::DUnadvise(DWORD connection) {
  for (auto it = dataSinks_.begin(); it != dataSinks_.end(); ++it) {
    if (it->first != connection) continue;
    IAdviseSink* sink = it->second;
    // The entry leaves the list before Release, which may run the sink's code and come back into
    // this object.
    dataSinks_.erase(it);
    sink->Release();
    return S_OK;
  }
  return OLE_E_NOCONNECTION;
}

HRESULT Pindrel::EnumDAdvise(IUnknown** advise) {
  if (advise == nullptr) return E_POINTER;
  *advise = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

void Pindrel::NotifyDataChange() {
  // A sink may unadvise from inside its notification: each is held while it runs.
  const auto sinks = dataSinks_;
  // A sink added during the loop first hears of the next change. The null format and medium say
  // only that something changed and carry no data.
  for (const auto& entry : sinks) {
    ComPtr<IAdviseSink> sink(entry.second);
    sink->OnDataChange(nullptr, nullptr);
  }
}

}  // namespace label_control
