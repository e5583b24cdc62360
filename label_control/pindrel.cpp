/*
 * Puts the COM face on a label document: automation, stock properties, drawing, OLE embedding,
 * persistence and property pages all meet in Pindrel, which mostly checks its arguments and hands
 * the work to document_, view_, transfers_ or events_. A stock property change runs through
 * PutStock, which asks the sinks, stores the value and then announces it, and FireViewChange is
 * the common way to get the picture refreshed. Drawing goes from Draw to OnDraw, which shifts from
 * device units to the label's mapping mode and back. Sub-objects sit in slots that own one
 * reference each; the kVariables slot is the data source that the record methods drive by name.
 * FinalConstruct has to run after the constructor, since it fills that slot.
 */
#include "label_control/pindrel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>
#include <new>
#include <vector>

#include "label_control/control_calls.h"
#include "label_control/control_module.h"
#include "label_control/edit_view.h"
#include "label_control/pindrel_variables.h"
#include "label_control/property_page_table.h"
#include "label_control/settings_objects.h"
#include "label_document/barcode_element.h"
#include "label_document/error_report.h"
#include "label_document/label_printing.h"
#include "label_document/shape_element.h"
#include "label_document/symbol_element.h"
#include "label_document/image_element.h"
#include "label_document/text_block.h"
#include "label_document/text_label.h"
#include "platform/dispatch/enum_variant.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/property_frame.h"
#include "platform/text/code_page.h"

using namespace label_document;

namespace label_control {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

namespace {

// The property pages of the control's own frame, in order.
constexpr CLSID kControlPages[] = {
    {0xD2DE4DD0, 0x6ED9, 0x4541, {0x8E, 0xD6, 0x8E, 0x2D, 0xF2, 0xCC, 0x48, 0xBB}},  // General
    {0x418FB824, 0x0C04, 0x4B6F, {0xB8, 0x23, 0xF4, 0xBF, 0x48, 0xB9, 0x40, 0x21}},  // Elements
    {0x58003232, 0x137E, 0x4349, {0x93, 0xE1, 0xB2, 0x9F, 0xD7, 0xEA, 0xD9, 0x7F}},  // SrcDst
    {0xEFCDD2BF, 0xF651, 0x485F, {0xBC, 0x95, 0xF9, 0x48, 0x0A, 0x0A, 0x85, 0xAF}},  // ConSettings
    {0xD607CA1F, 0x1123, 0x4140, {0xA4, 0x11, 0xFF, 0x56, 0x9A, 0x46, 0xF2, 0x40}},  // Security
    {0xFB56F663, 0x33C5, 0x46D7, {0x80, 0xEF, 0x12, 0x06, 0x57, 0xF7, 0x5B, 0x99}},  // LabelDesign
};

// OLEMISC of the control: set client site first, always run, activate when visible, inside
// out, can't link inside, recompose on resize.
constexpr DWORD kMiscStatus = 0x20991;
// The option bits that SetInterfaceSafetyOptions accepts and GetInterfaceSafetyOptions reports as
// supported; a mask with a bit outside them is refused.
constexpr DWORD kSafetyBits = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

// Automation's true is -1, all bits set, so a plain 1 would fail a caller's comparison with
// VARIANT_TRUE.
VARIANT_BOOL AsBool(bool v) { return v ? -1 : 0; }

// Device pixels as a logical length in the context's current mapping mode.
int PixelsToLogical(HDC hdc, int pixels) {
  // Converts two points and takes their distance, so the window and viewport origins cancel out.
  // Only x is measured, and the absolute value makes the result independent of the axis direction.
  // In a mode of 0.1 mm units on a device with 4 pixels to the millimetre, 8 pixels give 20.
  POINT p[2] = {{0, 0}, {pixels, pixels}};
  DPtoLP(hdc, p, 2);
  return std::abs(p[1].x - p[0].x);
}

// Colours of the rulers (the standard scheme's button face, highlight, shadow and text).
constexpr COLORREF kButtonFace = 0xC0C0C0;
constexpr COLORREF kButtonHighlight = 0xFFFFFF;
constexpr COLORREF kButtonShadow = 0x808080;
constexpr COLORREF kButtonText = 0x000000;

// A raised or sunken box, drawn in device units; rect (logical) becomes its inside, 2 pixels in.
void DrawBevelBox(HDC hdc, RECT& rect, bool raised) {
  // The corners go through device units into MM_TEXT, so that the one-pixel edges and the 2-pixel
  // inset do not depend on the label's mapping mode. The caller's mode is kept in mode and set
  // again before the result is converted back.
  POINT p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  LPtoDP(hdc, p, 2);
  const int mode = SetMapMode(hdc, MM_TEXT);
  DPtoLP(hdc, p, 2);
  // Rectangle, FillRect and the inset below need left < right and top < bottom, while in a mode
  // whose y axis points up the top has the larger value; min and max put the corners in order.
  RECT box{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
           std::max(p[0].y, p[1].y)};
  HBRUSH face = CreateSolidBrush(kButtonFace);
  FillRect(hdc, &box, face);
  HPEN outer = CreatePen(PS_INSIDEFRAME, 0, raised ? kButtonHighlight : kButtonShadow);
  HPEN inner = CreatePen(PS_INSIDEFRAME, 0, raised ? kButtonShadow : kButtonHighlight);
  // The first object selected out of the context is remembered here; inner later replaces outer
  // without touching oldPen, so the caller's own pen is what comes back at the end.
  HGDIOBJ oldPen = SelectObject(hdc, outer);
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, box.left, box.top, box.right, box.bottom);
  // The outer pen has drawn all four sides; the second colour now goes over the right and bottom
  // ones. Light at the upper left and dark at the lower right looks raised, and the swapped pens
  // look sunken.
  SelectObject(hdc, inner);
  MoveToEx(hdc, box.right - 1, box.top + 1, nullptr);
  LineTo(hdc, box.right - 1, box.bottom - 1);
  LineTo(hdc, box.left, box.bottom - 1);
  // The caller's objects go back in before the deletes, because a pen or brush must not be deleted
  // while a context has it selected.
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  DeleteObject(inner);
  DeleteObject(outer);
  DeleteObject(face);
  // Shrinks the box in pixels while MM_TEXT is still set, then goes by device units into the
  // restored mode. Corner 0 stays the upper left one on the device, so in a mode with y pointing
  // up the returned top is greater than the bottom.
  POINT q[2] = {{box.left + 2, box.top + 2}, {box.right - 2, box.bottom - 2}};
  LPtoDP(hdc, q, 2);
  SetMapMode(hdc, mode);
  DPtoLP(hdc, q, 2);
  rect = RECT{q[0].x, q[0].y, q[1].x, q[1].y};
}

// The ticks of the horizontal ruler (growing down from its top edge) or the vertical ruler
// (growing right from its left edge), in logical units of the label's mapping mode: full depth
// every step, three quarters every half step, half depth every tenth (above zoom 25). A kind of
// tick that would stand closer than kMinTickPixels to the next is left out, so that no zoom
// fills the ruler with ink.
void DrawRulerTicks(HDC hdc, const RECT& box, bool horizontal, int units, int zoom) {
  // The length of one full step in logical units at 100 percent, chosen by the units setting. An
  // unknown setting draws no ticks at all.
  int step = 0;
  switch (units) {
    case 0: case 3: step = 1000; break;
    case 1: step = 10000; break;
    case 2: step = 100; break;
    default: return;
  }
  constexpr int kMinTickPixels = 3;
  // At least 1 even if three pixels round to nothing, so a spacing of 0 never counts as wide
  // enough and the loop below always moves forward.
  const int least = std::max(1, PixelsToLogical(hdc, kMinTickPixels));
  // Spacings after zoom: a step of 1000 at zoom 50 gives 500 for full, 250 for half and 50 for
  // tenth ticks. Each kind is then tested against least on its own.
  const int major = MulDiv(step, zoom, 100);
  const int half = MulDiv(step / 2, zoom, 100);
  const int tenth = MulDiv(step / 10, zoom, 100);
  const bool majors = major >= least;
  const bool halves = half >= least;
  const bool tenths = zoom > 25 && tenth >= least;
  // Tenths of a step between the ticks visited: the finest kind drawn.
  const int every = tenths ? 1 : halves ? 5 : majors ? 10 : 0;
  // Not even the full steps are far enough apart, so the ruler stays blank.
  if (every == 0) return;
  // Both differences assume a y axis that points up: top minus bottom is positive there. The tick
  // lambda relies on the same direction when it subtracts from box.top.
  const int length = horizontal ? box.right - box.left : box.top - box.bottom;
  const int depth = horizontal ? box.top - box.bottom : box.right - box.left;
  HPEN pen = CreatePen(PS_SOLID, 0, kButtonText);
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  auto tick = [&](int offset, int size) {
    if (horizontal) {
      MoveToEx(hdc, box.left + offset, box.top, nullptr);
      LineTo(hdc, box.left + offset, box.top - size);
    } else {
      MoveToEx(hdc, box.left, box.top - offset, nullptr);
      LineTo(hdc, box.left + size, box.top - offset);
    }
  };
  // Each tick from its own position (no rounding carried from one to the next).
  for (long long i = 0;; i += every) {
    // i counts tenths of a step, so units10 is the unzoomed distance. With a step of 1000 and zoom
    // 50, i = 5 gives 500 and lands at offset 250, and i = 10 gives 1000 and lands at 500.
    const long long units10 = i * (step / 10);
    // The product is formed in 64 bits and tested before the cast, because MulDiv takes plain
    // ints.
    if (units10 > std::numeric_limits<int>::max()) break;
    const int offset = MulDiv(static_cast<int>(units10), zoom, 100);
    // MulDiv returns -1 when its result overflows, hence the test for a negative offset beside the
    // normal end of the ruler.
    if (offset < 0 || offset >= length) break;
    // The multiple of 10 must be tested before the multiple of 5, since it is both. When every is
    // 5 or 10 the last branch is not reached, which is how the finer ticks are left out.
    if (i % 10 == 0)
      tick(offset, depth);
    else if (i % 5 == 0)
      tick(offset, depth * 3 / 4);
    else
      tick(offset, depth / 2);
  }
  SelectObject(hdc, oldPen);
  DeleteObject(pen);
}

// The element classes built so far join the element factory once.
void RegisterElementClasses() {
  // A function-local static is initialised once, even if several threads create their first
  // control together; later calls do nothing.
  static const bool registered = [] {
    RegisterTextLabelClass();
    RegisterTextBlockClass();
    RegisterImageClass();
    RegisterSymbolClass();
    RegisterShapeClasses();
    RegisterBarcodeClasses();
    return true;
  }();
  (void)registered;
}

}  // namespace

// ---- Construction and release

Pindrel::Pindrel()
    : document_((RegisterElementClasses(), this)), events_(this), propertyNotify_(this, IPropertyNotifySink::kIid),
      transfers_(*this) {
  // The class registration sits in document_'s initialiser, so the factory knows the element
  // classes before the document is built. The view is made before SetDefaults, which cancels any
  // placement in it.
  AddConnectionPoint(&events_.Point());
  AddConnectionPoint(&propertyNotify_);
  view_ = std::make_unique<EditView>(*this);
  SetDefaults();
}

// Kept apart from the constructor because creating the data source can fail, and here the HRESULT
// can be returned.
HRESULT Pindrel::FinalConstruct() { return CreateVariables(); }

Pindrel::~Pindrel() {
  // Sub-objects and elements may be held by clients longer than the control lives, so those that
  // offer a link interface are detached while the document and the view still exist.
  for (int slot = 0; slot < kSubObjectCount; ++slot) ReleaseSubObject(static_cast<SubObject>(slot));
  ElementList& list = document_.Elements();
  for (int i = 0; i < list.Count(); ++i) {
    IDispatch* object = list.At(i).object;
    if (object == nullptr) continue;
    ComPtr<IElementLink> link;
    if (SUCCEEDED(object->QueryInterface(IElementLink::kIid, link.PutVoid())) && link)
      link->Detach();
  }
  view_.reset();
  // viewSink_, the values in dataSinks_ and clientSite_ are plain pointers that each own one
  // reference, so they have to be released by hand.
  if (viewSink_ != nullptr) viewSink_->Release();
  for (auto& entry : dataSinks_) entry.second->Release();
  if (clientSite_ != nullptr) clientSite_->Release();
}

// Shared by the constructor and a full Clear. It does not touch the sub-object slots; Clear renews
// the data source itself through CreateVariables.
void Pindrel::SetDefaults() {
  document_.SetDefaults();
  document_.Elements().ResetCreationCounter();
  bindFlags_ = LoadBindFlags();
  showNavCursor_ = FALSE;
  objectState_ = ObjectState::kComplete;
  transfers_.SetDefaults();
  if (view_) view_->CancelPlacement();
}

HRESULT Pindrel::CreateSubObject(SubObject which, IDispatch** out) {
  *out = nullptr;
  // The data source comes from its own factory function, with its own result code; the others are
  // constructed here, and a null from the nothrow new becomes E_OUTOFMEMORY.
  if (which == kVariables) return CreatePindrelVariables(this, out);
  IDispatch* created = nullptr;
  switch (which) {
    case kLayout: created = new (std::nothrow) PindrelLayout(this); break;
    case kMisc: created = new (std::nothrow) PindrelMisc(this); break;
    case kPage: created = new (std::nothrow) PindrelPage(this); break;
    case kTextDefaults: created = new (std::nothrow) PindrelTextDefaults(this); break;
    case kEdit: created = new (std::nothrow) PindrelEdit(this); break;
    default: return E_INVALIDARG;
  }
  if (created == nullptr) return E_OUTOFMEMORY;
  *out = created;
  return S_OK;
}

// Creates the sub-object on first request and keeps it. The reference that came with the new
// object stays with the slot, and the caller gets one of its own from the AddRef below. After a
// failed creation the slot stays empty, so the next call tries again.
HRESULT Pindrel::GetSubObject(SubObject which, IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (subObjects_[which] == nullptr) {
    IDispatch* created = nullptr;
    const HRESULT hr = CreateSubObject(which, &created);
    if (FAILED(hr)) return hr;
    subObjects_[which] = created;
  }
  subObjects_[which]->AddRef();
  *out = subObjects_[which];
  return S_OK;
}

void Pindrel::ReleaseSubObject(SubObject which) {
  // The slot is emptied before Detach and Release run, so code called back from them finds null
  // and not an object on its way out. Calling this for an empty slot does nothing.
  IDispatch* object = std::exchange(subObjects_[which], nullptr);
  if (object == nullptr) return;
  ComPtr<ISubObjectLink> link;
  if (SUCCEEDED(object->QueryInterface(ISubObjectLink::kIid, link.PutVoid())) && link)
    link->Detach();
  // Gives up the slot's reference; a client that holds another keeps the object, by now detached.
  object->Release();
}

HRESULT Pindrel::CreateVariables() {
  // The old data source goes first. If creating the new one fails the slot stays empty:
  // CallDataSource then answers E_UNEXPECTED, and LoadDataSourceLine tries to create it again.
  ReleaseSubObject(kVariables);
  IDispatch* created = nullptr;
  const HRESULT hr = CreateSubObject(kVariables, &created);
  if (FAILED(hr)) return hr;
  subObjects_[kVariables] = created;
  return S_OK;
}

// ---- IDispatch

namespace {

// Only success is remembered. While the library is not found each call looks again, so a later
// registration takes effect without a new control. Relaxed order is enough because the flag guards
// no other data; at worst two threads both look.
std::atomic<bool> typeLibraryFound{false};

bool TypeLibraryAvailable() {
  if (typeLibraryFound.load(std::memory_order_relaxed)) return true;
  if (!ControlTypeLibraryRegistered()) return false;
  typeLibraryFound.store(true, std::memory_order_relaxed);
  return true;
}

}  // namespace

HRESULT Pindrel::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  if (!TypeLibraryAvailable()) {
    // Callers may read the ids without regard to the result code, so each one is set to
    // DISPID_UNKNOWN before the error goes back.
    if (ids != nullptr)
      for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return TYPE_E_LIBNOTREGISTERED;
  }
  return platform::com::DispatchImpl<IPindrel, kPindrelTable>::GetIDsOfNames(riid, names, count,
                                                                        lcid, ids);
}

HRESULT Pindrel::Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  if (!TypeLibraryAvailable()) return TYPE_E_LIBNOTREGISTERED;
  return platform::com::DispatchImpl<IPindrel, kPindrelTable>::Invoke(dispid, riid, lcid, flags,
                                                                 params, result, excep, argErr);
}

// ---- Stock properties

bool Pindrel::RequestEdit(DISPID dispid) {
  // Asks each connected sink that offers IPropertyNotifySink. Only S_FALSE vetoes the change; an
  // error code from a sink does not, and neither does a failure to list the connections.
  ComPtr<IEnumConnections> list;
  if (FAILED(propertyNotify_.EnumConnections(list.Put())) || !list) return true;
  CONNECTDATA data{};
  while (list->Next(1, &data, nullptr) == S_OK) {
    // Next hands out a counted reference; Adopt takes it over without another AddRef, so it is
    // released at the end of each turn.
    ComPtr<IUnknown> holder = ComPtr<IUnknown>::Adopt(data.pUnk);
    ComPtr<IPropertyNotifySink> sink = holder.As<IPropertyNotifySink>();
    if (sink && sink->OnRequestEdit(dispid) == S_FALSE) return false;
  }
  return true;
}

void Pindrel::NotifyChanged(DISPID dispid) {
  ComPtr<IEnumConnections> list;
  if (FAILED(propertyNotify_.EnumConnections(list.Put())) || !list) return;
  CONNECTDATA data{};
  while (list->Next(1, &data, nullptr) == S_OK) {
    ComPtr<IUnknown> holder = ComPtr<IUnknown>::Adopt(data.pUnk);
    if (ComPtr<IPropertyNotifySink> sink = holder.As<IPropertyNotifySink>()) sink->OnChanged(dispid);
  }
}

// The one path by which the stock properties below are set. A veto returns S_FALSE, which is a
// success code, with the value unchanged. The sinks hear of a change only after store has
// succeeded, so that they read the new value when they ask for it.
template <class Store>
HRESULT Pindrel::PutStock(DISPID dispid, Store store) {
  if (!RequestEdit(dispid)) return S_FALSE;
  // Set before store runs, so the control counts as changed even when store fails part of the way.
  dirty_ = true;
  const HRESULT hr = store();
  if (FAILED(hr)) return hr;
  NotifyChanged(dispid);
  FireViewChange();
  NotifyDataChange();
  return S_OK;
}

void Pindrel::FireViewChange() {
  // Counted on each request, whether or not a window or a sink is there to take it.
  ++redrawRequests_;
  if (view_ && view_->Window() != nullptr) view_->UpdateScrollBars();
  if (viewSink_ != nullptr) {
    // A reference of its own for the length of the call: the sink may call SetAdvise from inside
    // OnViewChange, which releases viewSink_.
    ComPtr<IAdviseSink> sink(viewSink_);
    sink->OnViewChange(DVASPECT_CONTENT, -1);
  }
}

// Defines the setter and getter of one property over an expression that names its storage. The
// setter casts to the type of that storage and checks no range; OnDraw uses the stored values as
// they are.
#define TESSARY_STOCK(Name, Type, dispid, field)                                       \
  HRESULT Pindrel::put_##Name(Type value) {                                            \
    return PutStock(dispid, [&] {                                                      \
      field = static_cast<std::remove_reference_t<decltype(field)>>(value);            \
      return S_OK;                                                                     \
    });                                                                                \
  }                                                                                    \
  HRESULT Pindrel::get_##Name(Type* out) {                                             \
    if (out == nullptr) return E_POINTER;                                              \
    *out = static_cast<Type>(field);                                                   \
    return S_OK;                                                                       \
  }

// These values live in the document's stock settings, except Appearance, which is a member of the
// control.
TESSARY_STOCK(BackColor, OLE_COLOR, pindrel_dispid::kBackColor, document_.Settings().stock.backColor)
TESSARY_STOCK(BackStyle, LONG, pindrel_dispid::kBackStyle, document_.Settings().stock.backStyle)
TESSARY_STOCK(BorderColor, OLE_COLOR, pindrel_dispid::kBorderColor, document_.Settings().stock.borderColor)
TESSARY_STOCK(BorderStyle, LONG, pindrel_dispid::kBorderStyle, document_.Settings().stock.borderStyle)
TESSARY_STOCK(BorderWidth, LONG, pindrel_dispid::kBorderWidth, document_.Settings().stock.borderWidth)
TESSARY_STOCK(ForeColor, OLE_COLOR, pindrel_dispid::kForeColor, document_.Settings().stock.foreColor)
TESSARY_STOCK(Appearance, SHORT, pindrel_dispid::kAppearance, appearance_)
#undef TESSARY_STOCK

// The flags read back as VARIANT_BOOL -1 / 0.
#define TESSARY_STOCK_FLAG(Name, dispid, field)                                     \
  HRESULT Pindrel::put_##Name(VARIANT_BOOL value) {                                 \
    return PutStock(dispid, [&] {                                                   \
      field = static_cast<std::remove_reference_t<decltype(field)>>(value);         \
      return S_OK;                                                                  \
    });                                                                             \
  }                                                                                 \
  HRESULT Pindrel::get_##Name(VARIANT_BOOL* out) {                                  \
    if (out == nullptr) return E_POINTER;                                           \
    *out = AsBool(field != 0);                                                      \
    return S_OK;                                                                    \
  }

TESSARY_STOCK_FLAG(Enabled, pindrel_dispid::kEnabled, enabled_)
TESSARY_STOCK_FLAG(TabStop, pindrel_dispid::kTabStop, tabStop_)
TESSARY_STOCK_FLAG(BorderVisible, pindrel_dispid::kBorderVisible, document_.Settings().stock.borderVisible)
#undef TESSARY_STOCK_FLAG

HRESULT Pindrel::put_AutoSize(VARIANT_BOOL value) {
  // Stores a bool, so any value other than 0 reads back as -1.
  return PutStock(pindrel_dispid::kAutoSize, [&] {
    autoSize_ = value != 0;
    return S_OK;
  });
}

HRESULT Pindrel::get_AutoSize(VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  *out = AsBool(autoSize_);
  return S_OK;
}

HRESULT Pindrel::put_Caption(BSTR value) {
  // Copying the text can fail, and this is the case for which store returns an HRESULT: PutStock
  // then passes the error on and sends no notifications.
  return PutStock(pindrel_dispid::kCaption,
                  [&] { return CopyIn(document_.Settings().stock.caption, value); });
}

HRESULT Pindrel::get_Caption(BSTR* out) { return CopyOut(document_.Settings().stock.caption, out); }

HRESULT Pindrel::get_Picture(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // There is no picture, and a null object with S_OK says so without raising an error in a script.
  return S_OK;
}

// ---- Elements

HRESULT Pindrel::CreateElement(LONG type, BSTR name, IDispatch** out) {
  return document_.Elements().CreateElement(type, name, out);
}

// Automation passes the index by value; the list takes a pointer to it, which here is good only
// for the length of the call.
HRESULT Pindrel::RemoveElement(VARIANT index) { return document_.Elements().RemoveElement(&index); }

HRESULT Pindrel::ReorderElement(VARIANT index, LONG pos) {
  return document_.Elements().ReorderElement(&index, pos);
}

HRESULT Pindrel::Element(VARIANT index, IDispatch** out) {
  return document_.Elements().Element(&index, out);
}

HRESULT Pindrel::get_ElementCount(LONG* out) {
  if (out == nullptr) return E_POINTER;
  *out = document_.Elements().Count();
  return S_OK;
}

HRESULT Pindrel::get__NewEnum(IUnknown** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // The enumerator gets a list built at this moment, so elements added or reordered during a loop
  // do not change what that loop visits.
  std::vector<Variant> items;
  const ElementList& list = document_.Elements();
  items.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) items.push_back(Variant::Dispatch(list.At(i).object));
  IEnumVARIANT* enumerator = nullptr;
  const HRESULT hr = platform::com::CreateVariantEnumerator(std::move(items), &enumerator);
  if (FAILED(hr)) return hr;
  *out = enumerator;
  return S_OK;
}

HRESULT Pindrel::Clear(VARIANT_BOOL full) {
  // Protection is switched off before ClearElements runs, so a full clear meets no protected
  // elements. A plain clear leaves the setting as the user has it and keeps the data source and
  // the defaults too.
  if (full) document_.Settings().edit.protectLockedElements = FALSE;
  document_.Elements().ClearElements();
  if (full) {
    // The result is held back until SetDefaults has run, so the control is in its default state
    // even when no new data source could be made.
    const HRESULT hr = CreateVariables();
    SetDefaults();
    if (FAILED(hr)) return hr;
  }
  FireViewChange();
  return S_OK;
}

HRESULT Pindrel::GetElementName(IDispatch* element, BSTR* name) {
  return document_.Elements().GetElementName(element, name);
}

HRESULT Pindrel::SetElementName(IDispatch* element, BSTR name) {
  return document_.Elements().SetElementName(element, name);
}

int Pindrel::IndexOfElement(IDispatch* element) {
  return document_.Elements().IndexOfElement(element);
}

// ---- Persistence members

HRESULT Pindrel::get_ObjectParams(BSTR* out) { return document_.get_ObjectParams(out); }
HRESULT Pindrel::get_TextCommands(BSTR* out) { return document_.get_TextCommands(out); }

HRESULT Pindrel::put_TextCommands(BSTR value) {
  const HRESULT hr = document_.put_TextCommands(value);
  // Refreshes whatever the result, so the view shows the state that the call left in the document.
  FireViewChange();
  return hr;
}

// ---- Printing

HRESULT Pindrel::Print(VARIANT_BOOL useDefault, LONG number) {
  return label_printing::Print(*this, document_, useDefault != 0, number, view_->Window());
}

HRESULT Pindrel::PrintTo(BSTR printer, LONG number) {
  return label_printing::PrintTo(*this, document_, printer, number, view_->Window());
}

// ---- Property frame

HRESULT Pindrel::ShowProperties() {
  // Holds a reference to the control itself while the frame runs, since its owner may let go of it
  // in the meantime and events_ is still needed afterwards.
  ComPtr<IDispatch> keep;
  GetControlDispatch(keep.Put());
  const HRESULT hr = ShowPropertyFrame(GetUnknown(), "General");
  events_.FireOnModeChanged();
  return hr;
}

// The frame shows the pages of the object that are built; with none it shows nothing.
HRESULT Pindrel::ShowPropertyFrame(IUnknown* object, const char* caption) {
  // Three outcomes without a frame: an object without page support returns its own error, an empty
  // page list gives S_OK, and a list from which no page could be made gives E_NOTIMPL.
  if (object == nullptr) return E_POINTER;
  ComPtr<ISpecifyPropertyPages> specify;
  HRESULT hr = object->QueryInterface(ISpecifyPropertyPages::kIid, specify.PutVoid());
  if (FAILED(hr)) return hr;
  CAUUID pages{0, nullptr};
  hr = specify->GetPages(&pages);
  if (FAILED(hr)) return hr;
  const ULONG count = pages.cElems;
  std::vector<ComPtr<IPropertyPage>> created;
  for (ULONG i = 0; i < count; ++i) {
    // A page whose class is unknown, has no create function or fails to be created is skipped, so
    // the frame still opens with the rest. Of six listed ids with two that can be made, two pages
    // are shown in list order.
    const PropertyPageClass* page = FindPropertyPageClass(pages.pElems[i]);
    ComPtr<IPropertyPage> made;
    if (page != nullptr && page->create != nullptr &&
        SUCCEEDED(page->create(nullptr, IPropertyPage::kIid, made.PutVoid())))
      created.push_back(std::move(made));
  }
  // GetPages passes ownership of the array to its caller. It is freed here, ahead of the returns
  // below, and only the saved count is used afterwards.
  CoTaskMemFree(pages.pElems);
  if (count == 0) return S_OK;
  if (created.empty()) return E_NOTIMPL;
  platform::ui::PropertyFrameParams params;
  params.owner = view_ != nullptr ? view_->Window() : nullptr;
  params.caption = caption != nullptr ? platform::com::Utf8ToUtf16(caption) : std::u16string();
  params.objects = {object};
  // Get yields a plain pointer; created holds the references and has to live until
  // RunPropertyFrame has returned.
  for (const auto& page : created) params.pages.push_back(page.Get());
  return platform::ui::RunPropertyFrame(params) == -1 ? E_FAIL : S_OK;
}

// ---- Transfers

HRESULT Pindrel::get_Src(BSTR* out) { return transfers_.GetSrc(out); }
HRESULT Pindrel::put_Src(BSTR value) { return transfers_.PutSrc(value); }
HRESULT Pindrel::Reload(VARIANT_BOOL items) { return transfers_.Reload(items); }
// The second argument is accepted for the interface's sake and has no effect.
HRESULT Pindrel::MergeSrc(BSTR url, VARIANT /*how*/) { return transfers_.MergeSrc(url); }
HRESULT Pindrel::PostData() { return transfers_.PostData(); }
HRESULT Pindrel::get_Dst(BSTR* out) { return transfers_.GetDst(out); }
HRESULT Pindrel::put_Dst(BSTR value) { return transfers_.PutDst(value); }
HRESULT Pindrel::get_PostParams(BSTR* out) { return transfers_.GetPostParams(out); }
HRESULT Pindrel::put_PostParams(BSTR value) { return transfers_.PutPostParams(value); }
HRESULT Pindrel::get_PostVerb(BSTR* out) { return transfers_.GetPostVerb(out); }
HRESULT Pindrel::put_PostVerb(BSTR value) { return transfers_.PutPostVerb(value); }
HRESULT Pindrel::get_DisableConnectivity(VARIANT_BOOL* out) {
  return transfers_.GetDisableConnectivity(out);
}
HRESULT Pindrel::put_DisableConnectivity(VARIANT_BOOL value) {
  return transfers_.PutDisableConnectivity(value);
}
HRESULT Pindrel::get_PostResult(VARIANT /*all*/, LONG* out) {
  // The first argument is ignored, so the same result comes back whatever it holds.
  return transfers_.GetPostResult(out);
}

HRESULT Pindrel::StartLabelDownload() { return Reload(VARIANT_FALSE); }

HRESULT Pindrel::get_ShowNavCursor(VARIANT_BOOL* out) {
  if (out == nullptr) return E_POINTER;
  *out = showNavCursor_;
  return S_OK;
}

HRESULT Pindrel::put_ShowNavCursor(VARIANT_BOOL value) {
  // Kept exactly as given, so a 1 reads back as 1, unlike the stock flags, which read back as -1
  // or 0.
  showNavCursor_ = value;
  return S_OK;
}

// The least advanced state wins: with the control at 4 and two elements at 4 and 1 the answer is
// 1. Objects without a readable ObjectState are left out, and of the sub-objects only the data
// source is asked.
ObjectState Pindrel::GetObjectState() const {
  LONG lowest = static_cast<LONG>(objectState_);
  const ElementList& list = document_.Elements();
  for (int i = 0; i < list.Count(); ++i) {
    LONG value = 0;
    if (ReadLongByName(list.At(i).object, u"ObjectState", &value)) lowest = std::min(lowest, value);
  }
  LONG value = 0;
  if (subObjects_[kVariables] != nullptr &&
      ReadLongByName(subObjects_[kVariables], u"ObjectState", &value))
    lowest = std::min(lowest, value);
  return static_cast<ObjectState>(lowest);
}

HRESULT Pindrel::get_ObjectState(LONG* out) {
  if (out == nullptr) return E_POINTER;
  *out = static_cast<LONG>(GetObjectState());
  return S_OK;
}

// ---- IViewObject2

HRESULT Pindrel::Draw(DWORD aspect, LONG, void*, void*, HDC, HDC hdcDraw, const RECTL* bounds,
                      const RECTL*, ViewContinueCallback, UINT_PTR) {
  // Only the content and the printed form can be drawn. The clip bounds and the continue callback
  // are ignored, so each call paints the whole control and cannot be broken off.
  if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_DOCPRINT) return DV_E_DVASPECT;
  if (hdcDraw == nullptr || bounds == nullptr) return E_INVALIDARG;
  OnDraw(hdcDraw, RECT{bounds->left, bounds->top, bounds->right, bounds->bottom});
  return S_OK;
}

HRESULT Pindrel::GetColorSet(DWORD, LONG, void*, void*, HDC, void** colorSet) {
  if (colorSet == nullptr) return E_POINTER;
  *colorSet = nullptr;
  return S_FALSE;
}

HRESULT Pindrel::Freeze(DWORD, LONG, void*, DWORD* freeze) {
  if (freeze != nullptr) *freeze = 0;
  return E_NOTIMPL;
}

HRESULT Pindrel::Unfreeze(DWORD) { return E_NOTIMPL; }
// One sink at a time, for the content aspect only. A null sink ends the connection whatever the
// aspects say.
HRESULT Pindrel::SetAdvise(DWORD aspects, DWORD, IAdviseSink* sink) {
  if ((aspects & DVASPECT_CONTENT) == 0 && sink != nullptr) return DV_E_DVASPECT;
  // The new sink is counted before the old one is released; if both are the same object, the other
  // order could destroy it in between.
  if (sink != nullptr) sink->AddRef();
  if (viewSink_ != nullptr) viewSink_->Release();
  viewSink_ = sink;
  return S_OK;
}

HRESULT Pindrel::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects != nullptr) *aspects = viewSink_ != nullptr ? DVASPECT_CONTENT : 0;
  if (flags != nullptr) *flags = 0;
  if (sink != nullptr) {
    *sink = viewSink_;
    // The caller receives a reference of its own and has to release it; with no sink connected it
    // gets null.
    if (viewSink_ != nullptr) viewSink_->AddRef();
  }
  return S_OK;
}

HRESULT Pindrel::GetExtent(DWORD aspect, LONG, void*, SIZEL* size) {
  return GetExtent(aspect, size);
}

void Pindrel::OnDraw(HDC hdc, const RECT& bounds) {
  const LabelSettings& s = document_.Settings();
  const StockSettings& stock = s.stock;
  // A zoom outside the valid range is drawn as 100 percent and the setting itself is left alone.
  const int zoom = LabelSettings::IsValidZoom(s.edit.zoom) ? s.edit.zoom : 100;
  const int ruler = s.edit.showRulers ? kRulerWidth : 0;

  // The background, in the container's units (device pixels).
  HBRUSH brush = stock.backStyle < 0 ? CreateSolidBrush(stock.backColor)
                                     : CreateHatchBrush(stock.backStyle, stock.backColor);
  // A hidden border is a null pen, so Rectangle below still fills the background. The brush above
  // is solid for a negative backStyle; other values are taken as the hatch style.
  HPEN pen = CreatePen(stock.borderVisible ? stock.borderStyle : PS_NULL, stock.borderWidth,
                       stock.borderColor);
  HGDIOBJ oldBrush = SelectObject(hdc, brush);
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  // With rulers shown, the background starts below and to the right of their strips.
  Rectangle(hdc, bounds.left + ruler, bounds.top + ruler, bounds.right, bounds.bottom);

  // The label rectangle in the mapping mode of the units.
  POINT corners[2] = {{bounds.left, bounds.top}, {bounds.right, bounds.bottom}};
  // Carries the bounds over the change of mapping mode: logical to device under the old mode,
  // device to logical under the new one, so both pairs name the same pixels.
  LPtoDP(hdc, corners, 2);
  const int oldMode = SetMapMode(hdc, label_printing::MapModeOfUnits(s.misc.units));
  DPtoLP(hdc, corners, 2);
  // Has to come after SetMapMode, as the same pixel count is a different length in each mode.
  const int rulerLogical = ruler != 0 ? PixelsToLogical(hdc, ruler) : 0;
  const RECT label = ViewLabelRect(document_.Settings(), hdc, corners[0]);

  // The dotted outline.
  HPEN dotted = CreatePen(PS_DOT, 0, stock.borderColor);
  // The pen this returns is our own, so it is not kept; oldPen already holds the caller's. The
  // background brush is still selected, and RoundRect therefore fills the label with it as well.
  SelectObject(hdc, dotted);
  const int corner = PixelsToLogical(hdc, 10);
  RoundRect(hdc, label.left, label.top, label.right, label.bottom, corner, corner);
  // Pen and brush of the caller return to the context first, and only then can the three objects
  // made here be deleted.
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(dotted);
  DeleteObject(pen);
  DeleteObject(brush);

  label_printing::DrawLabel(document_, hdc, label, zoom);

  // Trackers are drawn after the whole label, so a selected element's handles are not hidden by
  // elements above it. Outside edit mode a selection stays invisible.
  if (s.edit.editMode) {
    ElementList& list = document_.Elements();
    for (int i = 0; i < list.Count(); ++i) {
      LabelElement* element = list.At(i).element;
      if (element != nullptr && element->Selected()) element->DrawTracker(hdc, label, zoom, false);
    }
  }
  // Rulers come last and so cover any part of the label that reaches into their strips.
  if (s.edit.showRulers) {
    const RECT client{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // The strip's lower edge is top minus the width because y points up in the label's mode. The
    // four boxes are all worked out before the first DrawBevelBox, which changes the rectangle it
    // is given.
    RECT top{client.left, client.top, client.right, client.top - rulerLogical};
    RECT left{client.left, client.top, client.left + rulerLogical, client.bottom};
    RECT horizontal{label.left, top.top, label.right, top.bottom};
    RECT vertical{left.left, label.top, left.right, label.bottom};
    // The raised strip goes down first and the sunken part, as long as the label, on top of it.
    // The ticks then use the sunken boxes as DrawBevelBox left them, 2 pixels in, and so stay off
    // the edges.
    DrawBevelBox(hdc, top, true);
    DrawBevelBox(hdc, horizontal, false);
    DrawBevelBox(hdc, left, true);
    DrawBevelBox(hdc, vertical, false);
    DrawRulerTicks(hdc, horizontal, true, s.misc.units, zoom);
    DrawRulerTicks(hdc, vertical, false, s.misc.units, zoom);
  }
  // The context belongs to the container, which expects its own mapping mode back.
  SetMapMode(hdc, oldMode);
}

// ---- IOleObject

HRESULT Pindrel::SetClientSite(IOleClientSite* site) {
  // Counts the new site before releasing the old one, so that setting the same site again cannot
  // drop its last reference.
  if (site != nullptr) site->AddRef();
  if (clientSite_ != nullptr) clientSite_->Release();
  clientSite_ = site;
  return S_OK;
}

HRESULT Pindrel::GetClientSite(IOleClientSite** site) {
  if (site == nullptr) return E_POINTER;
  *site = clientSite_;
  if (clientSite_ != nullptr) clientSite_->AddRef();
  return S_OK;
}

HRESULT Pindrel::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }
HRESULT Pindrel::Close(DWORD) {
  // Only the view is deactivated; the save option is ignored, and nothing is written here.
  view_->Deactivate();
  return S_OK;
}
HRESULT Pindrel::SetMoniker(DWORD, IUnknown*) { return E_NOTIMPL; }

HRESULT Pindrel::GetMoniker(DWORD, DWORD, IUnknown** moniker) {
  // The calls that are not supported still clear their out pointer, so a caller that overlooks
  // E_NOTIMPL finds null and not a stray value.
  if (moniker == nullptr) return E_POINTER;
  *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT Pindrel::InitFromData(IUnknown*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT Pindrel::GetClipboardData(DWORD, IUnknown** data) {
  if (data == nullptr) return E_POINTER;
  *data = nullptr;
  return E_NOTIMPL;
}

HRESULT Pindrel::EnumVerbs(IUnknown** verbs) {
  if (verbs == nullptr) return E_POINTER;
  *verbs = nullptr;
  return E_NOTIMPL;
}

HRESULT Pindrel::Update() { return S_OK; }
HRESULT Pindrel::IsUpToDate() { return S_OK; }

HRESULT Pindrel::GetUserClassID(CLSID* clsid) { return GetClassID(clsid); }

HRESULT Pindrel::GetUserType(DWORD, LPOLESTR* type) {
  if (type == nullptr) return E_POINTER;
  *type = nullptr;
  return E_NOTIMPL;
}

HRESULT Pindrel::SetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  // Resizing is accepted for the content aspect only, while GetExtent also answers for the printed
  // form, with the same size.
  if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  extent_ = *size;
  dirty_ = true;
  FireViewChange();
  return S_OK;
}

HRESULT Pindrel::GetExtent(DWORD aspect, SIZEL* size) {
  if (size == nullptr) return E_POINTER;
  if (aspect != DVASPECT_CONTENT && aspect != DVASPECT_DOCPRINT) return DV_E_DVASPECT;
  *size = extent_;
  return S_OK;
}

HRESULT Pindrel::Advise(IAdviseSink*, DWORD* connection) {
  if (connection == nullptr) return E_POINTER;
  *connection = 0;
  return E_NOTIMPL;
}

HRESULT Pindrel::Unadvise(DWORD) { return E_NOTIMPL; }

HRESULT Pindrel::EnumAdvise(IUnknown** advise) {
  if (advise == nullptr) return E_POINTER;
  *advise = nullptr;
  return E_NOTIMPL;
}

HRESULT Pindrel::GetMiscStatus(DWORD, DWORD* status) {
  if (status == nullptr) return E_POINTER;
  *status = kMiscStatus;
  return S_OK;
}

HRESULT Pindrel::SetColorScheme(void*) { return E_NOTIMPL; }

// ---- IPersistStreamInit, IPersistPropertyBag

HRESULT Pindrel::GetClassID(CLSID* out) {
  if (out == nullptr) return E_POINTER;
  *out = kClsidPindrel;
  return S_OK;
}

// PutStock and SetExtent raise the flag; the two Save methods lower it when asked to, and only
// once the document has been written.
HRESULT Pindrel::IsDirty() { return dirty_ ? S_OK : S_FALSE; }

HRESULT Pindrel::Load(IStream* stream) {
  const HRESULT hr = document_.LoadFromStream(stream);
  // Runs after a failed load as well, since the document may have changed before the error.
  FireViewChange();
  return hr;
}

HRESULT Pindrel::Save(IStream* stream, BOOL clearDirty) {
  if (stream == nullptr) return E_POINTER;
  const HRESULT hr = document_.SaveToStream(stream);
  if (FAILED(hr)) return hr;
  if (clearDirty) dirty_ = false;
  return S_OK;
}

HRESULT Pindrel::GetSizeMax(ULARGE_INTEGER* size) {
  if (size == nullptr) return E_POINTER;
  // No upper bound is worked out; the size is set to 0 so that it is defined beside the error
  // code.
  size->QuadPart = 0;
  return E_NOTIMPL;
}

// Nothing is left to do, because the constructor has already set the defaults.
HRESULT Pindrel::InitNew() { return S_OK; }

HRESULT Pindrel::Load(IPropertyBag* bag, IErrorLog*) {
  if (bag == nullptr) return E_POINTER;
  const HRESULT hr = document_.LoadFromPropertyBag(bag);
  FireViewChange();
  return hr;
}

HRESULT Pindrel::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
  if (bag == nullptr) return E_POINTER;
  const HRESULT hr = document_.SaveToPropertyBag(bag);
  if (FAILED(hr)) return hr;
  if (clearDirty) dirty_ = false;
  return S_OK;
}

// ---- ISupportErrorInfo, ISpecifyPropertyPages, IObjectSafety

HRESULT Pindrel::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == IPindrel::kIid ? S_OK : S_FALSE;
}

HRESULT Pindrel::GetPages(CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  constexpr std::size_t n = std::size(kControlPages);
  // The array must come from CoTaskMemAlloc because the caller frees it with CoTaskMemFree, as
  // ShowPropertyFrame does. If the allocation fails, a count of 0 and a null pointer keep the
  // caller from reading or freeing anything.
  auto* list = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * n));
  if (list == nullptr) {
    pages->cElems = 0;
    pages->pElems = nullptr;
    return E_OUTOFMEMORY;
  }
  std::copy(std::begin(kControlPages), std::end(kControlPages), list);
  pages->cElems = static_cast<ULONG>(n);
  pages->pElems = list;
  return S_OK;
}

HRESULT Pindrel::GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) {
  if (supported == nullptr || enabled == nullptr) return E_POINTER;
  *supported = 0;
  *enabled = 0;
  // The probe only finds out whether the control has the interface; its reference is dropped on
  // return. The options are kept once for the whole control, not for each interface.
  ComPtr<IUnknown> probe;
  if (FAILED(QueryInterface(iid, probe.PutVoid()))) return E_NOINTERFACE;
  *supported = kSafetyBits;
  *enabled = safety_;
  return S_OK;
}

HRESULT Pindrel::SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) {
  ComPtr<IUnknown> probe;
  if (FAILED(QueryInterface(iid, probe.PutVoid()))) return E_NOINTERFACE;
  if ((mask & ~kSafetyBits) != 0) return E_FAIL;
  // Only bits in mask change, to their value in enabled. With safety_ at 1, mask 2 and enabled 2
  // give 3; a following mask 1 with enabled 0 gives 2.
  safety_ = (safety_ & ~mask) | (enabled & mask);
  return S_OK;
}

// ---- LabelHost

unsigned Pindrel::TextCodePage() const {
  return static_cast<unsigned>(document_.Settings().textDefaults.codePage);
}

HRESULT Pindrel::ReportError(unsigned id) { return label_document::ReportError(kClsidPindrel, id); }

HRESULT Pindrel::ReportErrorText(const OLECHAR* text, HRESULT code) {
  // A null text becomes an empty description, so the code is still reported.
  const std::string description =
      platform::com::Utf16ToUtf8(text != nullptr ? std::u16string_view(text) : u"");
  return label_document::ReportError(kClsidPindrel, description.c_str(), code);
}

void Pindrel::FireDownloadCompleted(int element, bool success) {
  events_.FireOnDownloadCompleted(element, success);
}

void Pindrel::FireDebugEvent(const OLECHAR* text) { events_.FireOnDebugEvent(text); }

HRESULT Pindrel::LoadDataSourceLine(BSTR line) {
  // The slot can be empty after a failed CreateVariables, so loading makes another attempt before
  // it gives the line to the data source.
  if (subObjects_[kVariables] == nullptr) {
    const HRESULT hr = CreateVariables();
    if (FAILED(hr)) return hr;
  }
  ComPtr<IElementPersist> persist;
  const HRESULT hr =
      subObjects_[kVariables]->QueryInterface(IElementPersist::kIid, persist.PutVoid());
  if (FAILED(hr)) return hr;
  return persist->Load(line);
}

HRESULT Pindrel::SaveDataSource(IStream* stream) {
  // Without a data source there is nothing to write, and the save of the rest should not fail for
  // it.
  if (subObjects_[kVariables] == nullptr) return S_OK;
  ComPtr<IElementPersist> persist;
  const HRESULT hr =
      subObjects_[kVariables]->QueryInterface(IElementPersist::kIid, persist.PutVoid());
  if (FAILED(hr)) return hr;
  return persist->Save(stream);
}

DWORD Pindrel::SystemColor(int index) {
  switch (index) {
    case kColorAppWorkspace: return kAppWorkspaceColor;
    case kColorWindowText: return kWindowTextColor;
    // An index that is not listed gives 0, which is black as a colour.
    default: return 0;
  }
}

HRESULT Pindrel::GetControlDispatch(IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  // Pindrel inherits from many interfaces; the cast through IPindrel settles which IDispatch is
  // handed out. The caller owns the added reference.
  IDispatch* self = static_cast<IPindrel*>(this);
  self->AddRef();
  *out = self;
  return S_OK;
}

void Pindrel::ReloadBindFlags() { bindFlags_ = LoadBindFlags(); }

HRESULT Pindrel::CallDataSource(const char16_t* name, WORD flags, VARIANT* args, UINT count,
                                VARIANT* result) const {
  IDispatch* source = subObjects_[kVariables];
  if (source == nullptr) return E_UNEXPECTED;
  // Holds the data source during the call: code run by it may call Clear, which would release the
  // slot's reference while the method is still running.
  ComPtr<IDispatch> keep(source);
  return InvokeByName(source, name, flags, args, count, result);
}

HRESULT Pindrel::ResetDataSource() {
  return CallDataSource(u"Reset", DISPATCH_METHOD, nullptr, 0, nullptr);
}

HRESULT Pindrel::MoveToNextRecord() {
  Variant result;
  // The method's return value is received and dropped; callers learn only whether the call itself
  // worked, and ask DataSourceAtEnd about the position.
  return CallDataSource(u"MoveNext", DISPATCH_METHOD, nullptr, 0, &result);
}

bool Pindrel::DataSourceHasFields() {
  Variant result;
  // A source that cannot tell its count, or gives one that is no number, is taken to have fields;
  // only a readable count of 0 or less answers false.
  if (FAILED(CallDataSource(u"Count", DISPATCH_PROPERTYGET, nullptr, 0, &result))) return true;
  if (FAILED(VariantChangeType(&result, &result, 0, VT_I4))) return true;
  return result.lVal > 0;
}

bool Pindrel::DataSourceAtEnd() {
  Variant result;
  // Here a failure means the end, so a loop that runs until this is true stops when the source
  // cannot be asked, where the opposite answer could keep it going for ever.
  if (FAILED(CallDataSource(u"EOF", DISPATCH_PROPERTYGET, nullptr, 0, &result))) return true;
  if (FAILED(VariantChangeType(&result, &result, 0, VT_BOOL))) return true;
  return result.boolVal != 0;
}

HRESULT Pindrel::UpdateLabelFromRecord() {
  Variant ignore = Variant::Bool(true);
  // Passes a single argument, true, and asks for no return value.
  return CallDataSource(u"UpdateLabel", DISPATCH_METHOD, &ignore, 1, nullptr);
}

// ---- Placement

HRESULT Pindrel::BeginPlacement(LONG type, BSTR name) { return view_->BeginPlacement(type, name); }
// The view exists from the constructor to the destructor, so these calls use it without a null
// test.
void Pindrel::CancelPlacement() { view_->CancelPlacement(); }
LONG Pindrel::PlacementMode() const { return view_->PlacementMode(); }
bool Pindrel::PlacementPoint(POINT* point) const { return view_->PlacementPoint(point); }
bool Pindrel::PlacementRect(RECT* rect) const { return view_->PlacementRect(rect); }

}  // namespace label_control
