/*
 * Runs a property page as a child dialog between a frame and a set of automation objects.
 * SetObjects keeps references to the objects; Activate builds the dialog, whose WM_INITDIALOG
 * calls Fill to read properties into the controls and note in filled_ which ids succeeded. Later
 * notifications pass through PageProc to the derived page, which reports edits through SetDirty.
 * Apply hands the objects to the derived page's WriteTo, and the Put helpers report each outcome
 * to Record. SetObjects has to come before Activate, because an open window is not refilled.
 */
#include "label_control/property_page.h"

#include <cstring>

#include "label_control/control_help.h"
#include "label_control/control_module.h"
#include "label_control/page_messages.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/mul_div.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

// Copies into COM task memory, since the receiver of a PROPPAGEINFO frees its strings with
// CoTaskMemFree. The extra unit holds the terminator: "Topic" takes 6 units. Gives null when the
// allocation fails.
LPOLESTR TaskText(const std::u16string& text) {
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  if (out != nullptr) std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
  return out;
}

// The name lookup reports an absent property with the first code, the invocation with the second;
// both mean that the object does not have it.
bool MissingMember(HRESULT hr) { return hr == DISP_E_UNKNOWNNAME || hr == DISP_E_MEMBERNOTFOUND; }

}  // namespace

std::u16string ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(item);
  // GetWindowTextW counts the terminator in the buffer size but not in its result. For "Box" the
  // length is 3, the buffer 4 and the result 3, so the resize drops the terminator.
  std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
  const int got = GetWindowTextW(item, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

bool AttachProperty(DispatchDriver& object, const char* name, DispatchDriver& property) {
  HRESULT hr = S_OK;
  property.AttachNoAddRef(object.GetObject(name, &hr));
  // A getter can succeed and still give no object, so both are tested.
  return SUCCEEDED(hr) && property.Object() != nullptr;
}

PropertyPageBase::~PropertyPageBase() {
  if (window_ != nullptr) DestroyWindow(window_);
  for (IUnknown* object : objects_) object->Release();
}

HRESULT PropertyPageBase::SetPageSite(IPropertyPageSite* site) {
  site_ = ComPtr<IPropertyPageSite>(site);
  return S_OK;
}

HRESULT PropertyPageBase::Activate(HWND parent, const RECT* rect, BOOL) {
  if (rect == nullptr) return E_POINTER;
  if (window_ != nullptr) Deactivate();
  platform::ui::DialogTemplate dialog;
  dialog.id = info_.dialogId;
  dialog.caption = info_.title;
  dialog.style = WS_CHILD | DS_SETFONT;
  dialog.cx = info_.width;
  dialog.cy = info_.height;
  dialog.fontFace = u"MS Sans Serif";
  dialog.pointSize = 8;
  dialog.items = Controls();
  // WM_INITDIALOG runs inside this call, so PageProc sets window_ and fills the page before the
  // handle is returned here. The objects and the item list must therefore be ready by now.
  window_ = CreateDialogIndirectParam(ControlModuleInstance(), &dialog, parent, &PageProc,
                                      reinterpret_cast<LPARAM>(this));
  if (window_ == nullptr) return E_FAIL;
  Move(rect);
  return S_OK;
}

HRESULT PropertyPageBase::Deactivate() {
  if (window_ != nullptr) {
    // Unhooks the page first, so that messages sent while the window is destroyed find a null
    // pointer in PageProc and are ignored.
    SetWindowLongPtr(window_, DWLP_USER, 0);
    DestroyWindow(window_);
  }
  window_ = nullptr;
  return S_OK;
}

// A horizontal dialog unit is a quarter of the font's base width, a vertical one an eighth of its
// base height. With a base of 6 by 13, a page of 200 by 80 units is 300 by 130 pixels. No window
// is needed, so GetPageInfo can answer before Activate.
SIZE PropertyPageBase::PageSize() const {
  const SIZE base = platform::ui::DialogBaseUnits(u"MS Sans Serif", 8);
  return {MulDiv(info_.width, base.cx, 4), MulDiv(info_.height, base.cy, 8)};
}

HRESULT PropertyPageBase::GetPageInfo(PROPPAGEINFO* info) {
  if (info == nullptr) return E_POINTER;
  info->cb = sizeof(*info);
  info->pszTitle = TaskText(info_.title);
  info->size = PageSize();
  info->pszDocString = TaskText(kPageDocString);
  info->pszHelpFile = TaskText(kPageHelpFile);
  info->dwHelpContext = 0;
  return S_OK;
}

HRESULT PropertyPageBase::SetObjects(ULONG count, IUnknown** objects) {
  if (objects == nullptr && count > 0) return E_POINTER;
  for (IUnknown* object : objects_) object->Release();
  objects_.clear();
  for (ULONG i = 0; i < count; ++i) {
    // Null entries are dropped, so objects_ holds no null and its indices can differ from the
    // caller's: {a, null, b} is stored as a at 0 and b at 1.
    if (objects[i] == nullptr) continue;
    objects[i]->AddRef();
    objects_.push_back(objects[i]);
  }
  return S_OK;
}

HRESULT PropertyPageBase::Show(UINT command) {
  ShowWindow(window_, static_cast<int>(command));
  return S_OK;
}

// Only the left and top of the rectangle count; the size comes from PageSize.
HRESULT PropertyPageBase::Move(const RECT* rect) {
  if (rect == nullptr) return E_POINTER;
  const SIZE size = PageSize();
  MoveWindow(window_, rect->left, rect->top, size.cx, size.cy, TRUE);
  return S_OK;
}

// A refusal does not stop the walk: the remaining properties and objects are still written, and
// puts that succeeded are not undone. The refusal of an earlier run is cleared first, so the
// result speaks for this run alone.
HRESULT PropertyPageBase::Apply() {
  refusal_ = S_OK;
  refusalText_.clear();
  for (IUnknown* object : objects_) {
    DispatchDriver driver;
    driver.AttachUnknown(object);
    if (driver.Object() == nullptr) continue;
    WriteTo(driver);
  }
  if (FAILED(refusal_)) {
    MessageBoxW(window_, refusalText_.c_str(), info_.title, MB_OK | MB_ICONERROR);
    return refusal_;
  }
  dirty_ = false;  // the site is not told
  return S_OK;
}

HRESULT PropertyPageBase::Help(const OLECHAR*) {
  ShowHelpTopic(info_.topic);
  return S_OK;
}

void PropertyPageBase::SetDirty(bool dirty) {
  // The site hears only of changes: typing three characters into a clean page gives one
  // OnStatusChange call.
  if (dirty == dirty_) return;
  dirty_ = dirty;
  if (site_) site_->OnStatusChange(dirty ? PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE : 0);
}

std::u16string PropertyPageBase::UnitCaption(IUnknown* object) {
  DispatchDriver driver;
  driver.AttachUnknown(object);
  if (driver.Object() == nullptr) return {};
  HRESULT hr = S_OK;
  DispatchDriver control;
  control.AttachNoAddRef(driver.GetObject("Pindrel", &hr));
  // An object without this property is taken to be the control itself. Resetting hr keeps the
  // lookup's failure from ending the function at the next test; other failures still give an empty
  // caption.
  if (MissingMember(hr)) {
    control.AttachUnknown(object);  // the control itself
    hr = S_OK;
  }
  if (FAILED(hr) || control.Object() == nullptr) return {};
  DispatchDriver misc;
  if (!AttachProperty(control, "Misc", misc)) return {};
  const LONG units = misc.GetLong("Units", &hr);
  if (FAILED(hr)) return {};
  switch (units) {
    case 0: return u"* 0.01 mm";
    case 1: return u"* 0.001 inch";
    case 2: return u"* 0.1 mm";
    case 3: return u"* 0.01 inch";
    default: return {};
  }
}

void PropertyPageBase::Fill() {
  // Setting an edit's text sends EN_CHANGE. Without this flag PageProc would pass it on and the
  // page would be dirty as soon as it opened.
  filling_ = true;
  filled_.clear();
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    DispatchDriver driver;
    driver.AttachUnknown(objects_[i]);
    if (driver.Object() != nullptr) FillFrom(driver, i);
    if (!WalksAllObjects()) break;
  }
  // One object that has the property is enough to keep its control enabled. With no objects, all
  // the listed controls are disabled. The Put helpers rely on this state to tell which properties
  // to leave alone.
  for (int id : PropertyControls())
    if (filled_.count(id) == 0) EnableWindow(GetDlgItem(window_, id), FALSE);
  filling_ = false;
}

bool PropertyPageBase::FillInt(DispatchDriver& object, const char* name, int id) {
  HRESULT hr = S_OK;
  const LONG value = object.GetLong(name, &hr);
  if (FAILED(hr)) return false;
  // TRUE makes the number signed, so -5 is shown as "-5" although it passes through UINT. PutInt
  // reads it back the same way.
  SetDlgItemInt(window_, id, static_cast<UINT>(value), TRUE);
  filled_.insert(id);
  return true;
}

bool PropertyPageBase::FillFlag(DispatchDriver& object, const char* name, int id) {
  HRESULT hr = S_OK;
  const VARIANT_BOOL value = object.GetBool(name, &hr);
  if (FAILED(hr)) return false;
  // The box is never unchecked here, so on a page that walks all objects one object with the flag
  // set decides, whatever the order.
  if (value != VARIANT_FALSE) CheckDlgButton(window_, id, BST_CHECKED);
  filled_.insert(id);
  return true;
}

bool PropertyPageBase::FillText(DispatchDriver& object, const char* name, int id) {
  HRESULT hr = S_OK;
  BSTR text = object.GetString(name, &hr);
  if (FAILED(hr)) return false;
  SetDlgItemTextW(window_, id, text != nullptr ? text : u"");
  SysFreeString(text);
  filled_.insert(id);
  return true;
}

bool PropertyPageBase::FillColor(DispatchDriver& object, const char* name, int id,
                                 COLORREF& color) {
  HRESULT hr = S_OK;
  const LONG value = object.GetLong(name, &hr);
  if (FAILED(hr)) return false;
  // No control is touched; the caller keeps the colour and draws it. The id is marked filled so
  // that its control stays enabled.
  color = static_cast<COLORREF>(value);
  filled_.insert(id);
  return true;
}

void PropertyPageBase::Record(HRESULT hr, const char* name, const EXCEPINFO& excep) {
  // The first refusal wins, so the message and the code returned by Apply belong to the same put.
  // A missing member is no refusal, because a mixed selection can hold objects without the
  // property.
  if (SUCCEEDED(hr) || MissingMember(hr) || FAILED(refusal_)) return;
  refusal_ = FailureCode(hr, excep);
  if (excep.bstrDescription != nullptr && excep.bstrDescription[0] != u'\0') {
    // The text is copied, which matters because the callers clear the EXCEPINFO right after Record
    // returns.
    refusalText_ = excep.bstrDescription;
  } else {
    refusalText_ = platform::com::Utf8ToUtf16(name) + u": " +
                   (refusal_ == E_INVALIDARG ? u"the value is not allowed (" + HexCode(refusal_) + u")"
                                             : HexCode(refusal_));
  }
}

void PropertyPageBase::PutInt(DispatchDriver& object, const char* name, int id) {
  if (!IsWindowEnabled(GetDlgItem(window_, id))) return;
  BOOL translated = FALSE;
  const LONG value = static_cast<LONG>(GetDlgItemInt(window_, id, &translated, TRUE));
  EXCEPINFO excep{};
  Record(object.PutLong(name, value, &excep), name, excep);
  ClearExcepInfo(&excep);
}

void PropertyPageBase::PutFlag(DispatchDriver& object, const char* name, int id) {
  if (!IsWindowEnabled(GetDlgItem(window_, id))) return;
  // Anything but a plain check mark, the indeterminate state included, is written as false.
  const VARIANT_BOOL value =
      IsDlgButtonChecked(window_, id) == BST_CHECKED ? VARIANT_TRUE : VARIANT_FALSE;
  EXCEPINFO excep{};
  Record(object.PutBool(name, value, &excep), name, excep);
  ClearExcepInfo(&excep);
}

void PropertyPageBase::PutText(DispatchDriver& object, const char* name, int id) {
  if (!IsWindowEnabled(GetDlgItem(window_, id))) return;
  Bstr text(ItemText(window_, id));
  EXCEPINFO excep{};
  Record(object.PutBstr(name, text.Get(), &excep), name, excep);
  ClearExcepInfo(&excep);
}

void PropertyPageBase::PutColor(DispatchDriver& object, const char* name, int id,
                                COLORREF color) {
  if (IsWindowEnabled(GetDlgItem(window_, id))) PutLongValue(object, name, static_cast<LONG>(color));
}

void PropertyPageBase::PutCheck(DispatchDriver& object, const char* name, int id) {
  if (IsWindowEnabled(GetDlgItem(window_, id)))
    PutLongValue(object, name, IsDlgButtonChecked(window_, id) == BST_CHECKED ? 1 : 0);
}

bool PropertyPageBase::PickColor(COLORREF& color) {
  // One thread runs the pages: the array needs no lock.
  static COLORREF customColors[16] = {};
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = window_;
  choose.rgbResult = color;
  choose.lpCustColors = customColors;
  // CC_RGBINIT makes the dialog start from rgbResult; without it the current colour would not be
  // preselected.
  choose.Flags = CC_ANYCOLOR | CC_FULLOPEN | CC_RGBINIT;
  if (!ChooseColorW(&choose)) return false;
  color = choose.rgbResult;
  return true;
}

void PropertyPageBase::PutLongValue(DispatchDriver& object, const char* name, LONG value) {
  EXCEPINFO excep{};
  Record(object.PutLong(name, value, &excep), name, excep);
  ClearExcepInfo(&excep);
}

void PropertyPageBase::PutBstrValue(DispatchDriver& object, const char* name, BSTR value) {
  EXCEPINFO excep{};
  Record(object.PutBstr(name, value, &excep), name, excep);
  ClearExcepInfo(&excep);
}

void PropertyPageBase::ShowUnits(DispatchDriver& object, int first, int count) {
  // The caption is resolved once for all the fields. When it is empty, the captions are blanked.
  const std::u16string units = UnitCaption(object.Object());
  for (int id = first; id < first + count; ++id) SetDlgItemTextW(window_, id, units.c_str());
}

void PropertyPageBase::SetSpinRange(int id, int lower, int upper) {
  // UDM_SETRANGE packs both limits into 16-bit words, the upper one in the low word, and reaches
  // no further than 0x7FFF. A range of 0 to 32000 fits; an upper limit of 40000 takes the 32-bit
  // message.
  if (upper > 0x7FFF) {
    SendDlgItemMessageW(window_, id, UDM_SETRANGE32, static_cast<WPARAM>(lower),
                        static_cast<LPARAM>(upper));
  } else {
    SendDlgItemMessageW(window_, id, UDM_SETRANGE, 0,
                        MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower)));
  }
}

void PropertyPageBase::AddRows(int id, std::initializer_list<const char16_t*> rows) {
  for (const char16_t* row : rows)
    SendDlgItemMessageW(window_, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
}

LRESULT PropertyPageBase::Row(int id) const {
  return SendDlgItemMessageW(window_, id, CB_GETCURSEL, 0, 0);
}

bool PropertyPageBase::FillRow(DispatchDriver& object, const char* name, int id, int offset) {
  HRESULT hr = S_OK;
  const LONG value = object.GetLong(name, &hr);
  if (FAILED(hr)) return false;
  // Marked before the range check: a value outside the list selects no row but leaves the list
  // enabled, so the user can still choose one.
  filled_.insert(id);
  const LRESULT count = SendDlgItemMessageW(window_, id, CB_GETCOUNT, 0, 0);
  // Widened so that adding the offset cannot overflow. With offset -1 the value 3 selects row 2,
  // and PutRow turns row 2 back into 2 - (-1) = 3.
  const long long row = static_cast<long long>(value) + offset;
  if (row >= 0 && row < count)
    SendDlgItemMessageW(window_, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  return true;
}

void PropertyPageBase::PutRow(DispatchDriver& object, const char* name, int id, int offset) {
  if (!IsWindowEnabled(GetDlgItem(window_, id))) return;
  const LRESULT row = Row(id);
  // CB_ERR is negative, so without a selection the object keeps its value.
  if (row >= 0) PutLongValue(object, name, static_cast<LONG>(row) - offset);
}

void PropertyPageBase::Redraw(int id) { SetDlgItemTextW(window_, id, u""); }

void PropertyPageBase::DrawStyledShape(HDC dc, const RECT& box, int shape, int lineStyle,
                                       int fillRow, COLORREF line, COLORREF fill, int radius) {
  if (box.right <= box.left || box.bottom <= box.top) return;
  // Width 0 gives a one-pixel pen, which the dashed and dotted styles need: wider pens from
  // CreatePen are drawn solid.
  HPEN pen = CreatePen(lineStyle < 0 ? PS_SOLID : lineStyle, 0, line);
  // Fill row 0 is solid and hatch styles count from 0, so row 1 is hatch style 0.
  HBRUSH brush = fillRow <= 0 ? CreateSolidBrush(fill) : CreateHatchBrush(fillRow - 1, fill);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  switch (shape) {
    case 1:
      Rectangle(dc, box.left, box.top, box.right, box.bottom);
      break;
    case 2:
      Ellipse(dc, box.left, box.top, box.right, box.bottom);
      break;
    case 3:
      RoundRect(dc, box.left, box.top, box.right, box.bottom, radius, radius);
      break;
    default:
      MoveToEx(dc, box.left, box.top, nullptr);
      LineTo(dc, box.right, box.bottom);
      break;
  }
  // The old objects go back first, because a pen or brush must not be deleted while it is selected
  // into a device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

INT_PTR PropertyPageBase::PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* page = reinterpret_cast<PropertyPageBase*>(lParam);
    SetWindowLongPtr(hwnd, DWLP_USER, lParam);
    // Set before Fill, whose helpers address the controls through window_.
    page->window_ = hwnd;
    page->Fill();
    return TRUE;
  }
  auto* page = reinterpret_cast<PropertyPageBase*>(GetWindowLongPtr(hwnd, DWLP_USER));
  // The pointer is null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT, and
  // after Deactivate has cleared it.
  if (page == nullptr) return FALSE;
  if (message == WM_COMMAND) {
    if (!page->filling_) page->OnCommand(LOWORD(wParam), HIWORD(wParam));
    return TRUE;
  }
  if (message == WM_DRAWITEM && lParam != 0) {
    page->OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace label_control
