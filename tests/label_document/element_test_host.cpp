/*
 * Backs the element and printing tests with a host whose callbacks write to one shared event log,
 * so the order of different kinds of events can be compared. Element calls go through the
 * document's list, which calls back into the same host. A small record source lives beside it: a
 * reset sets the position, an update copies the current record into the first element, and a move
 * advances until the end is reached. Free helpers make calls by member name, and Raster turns
 * drawn pixels into boxes and counts.
 */
#include "element_test_host.h"

#include "label_document/error_report.h"
#include "label_document/text_label.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/gdi/gdi.h"
#include "platform/text/code_page.h"

#include <algorithm>

using namespace label_document;

namespace element_test {

using platform::com::Bstr;
using platform::com::ComPtr;

// 65001 is the Windows code page number of UTF-8.
std::string Utf8(std::u16string_view text) {
  return platform::text::FromWide(text, 65001);
}

// Widens character by character without decoding, so only ASCII input gives the right text.
std::u16string U16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// GetErrorInfo hands over the thread's error object and clears it, so a second call in a row gives
// an empty string.
std::string TakeErrorDescription() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return {};
  Bstr text;
  info->GetDescription(text.Put());
  info->Release();
  return Utf8(text.View());
}

namespace {

HRESULT InvokeByName(IDispatch* object, const char16_t* name, WORD flags, DISPPARAMS* params,
                     VARIANT* result, SCODE* scode) {
  DISPID id = DISPID_UNKNOWN;
  // GetIDsOfNames takes its names without const, hence the cast.
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  EXCEPINFO excep{};
  hr = object->Invoke(id, IID_NULL, 0, flags, params, result, &excep, nullptr);
  // A DISP_E_EXCEPTION only says that details exist; the real code is in the EXCEPINFO. When the
  // name lookup fails, *scode is left as it was.
  if (scode) *scode = hr == DISP_E_EXCEPTION ? excep.scode : hr;
  // The strings belong to the caller after Invoke. Those not set are null from the initialisation,
  // which SysFreeString accepts.
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  return hr;
}

}  // namespace

HRESULT PutByName(IDispatch* object, const char16_t* name, const VARIANT& value, SCODE* scode) {
  // A shallow copy, needed because the argument array is not const; the caller still owns what the
  // value refers to.
  VARIANT arg = value;
  // Automation expects the new value of a property as an argument named DISPID_PROPERTYPUT.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  return InvokeByName(object, name, DISPATCH_PROPERTYPUT, &params, nullptr, scode);
}

HRESULT GetByName(IDispatch* object, const char16_t* name, VARIANT* result, SCODE* scode) {
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  return InvokeByName(object, name, DISPATCH_PROPERTYGET, &params, result, scode);
}

Raster::Raster() : dc_(600, 600, 254, 254) {
  SetMapMode(&dc_, MM_LOMETRIC);
  SetViewportOrgEx(&dc_, 300, 300, nullptr);
}

RECT Raster::DeviceBox(const RECT& box) {
  const POINT a = DevicePoint(POINT{box.left, box.top});
  const POINT b = DevicePoint(POINT{box.right, box.bottom});
  // The y axis turns over on the way to pixels, so the corners are sorted again.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

POINT Raster::DevicePoint(POINT p) {
  // With this label rectangle the sums reduce to x and -y: the point (50, -20) becomes pixel (50,
  // 20).
  return POINT{kLabelRect.left + p.x + 300, 300 - (kLabelRect.top + p.y)};
}

RECT Raster::InkBox(COLORREF background) const {
  RECT box{0, 0, 0, 0};
  bool any = false;
  for (int y = 0; y < dc_.Height(); ++y) {
    for (int x = 0; x < dc_.Width(); ++x) {
      if (dc_.Pixel(x, y) == background) continue;
      // The first inked pixel sets the box, as growing it from zeros would pin its left and top
      // edges to 0. Right and bottom are exclusive: a lone pixel at (5, 7) gives 5, 7, 6, 8.
      if (!any) {
        box = RECT{x, y, x + 1, y + 1};
        any = true;
      } else {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
    }
  }
  return box;
}

// The area is clipped to the image and its right and bottom edges are exclusive, so a result of
// InkBox fits as it is.
int Raster::Count(const RECT& area, COLORREF color) const {
  int n = 0;
  for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(dc_.Height(), area.bottom); ++y)
    for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(dc_.Width(), area.right); ++x)
      if (dc_.Pixel(x, y) == color) ++n;
  return n;
}

std::vector<COLORREF> Raster::Pixels() const {
  std::vector<COLORREF> out;
  out.reserve(static_cast<std::size_t>(dc_.Width() * dc_.Height()));
  // Row by row, so pixel (x, y) is at y * width + x.
  for (int y = 0; y < dc_.Height(); ++y)
    for (int x = 0; x < dc_.Width(); ++x) out.push_back(dc_.Pixel(x, y));
  return out;
}

TestHost::TestHost() : document_(this) {}
TestHost::~TestHost() = default;

ComPtr<IDispatch> TestHost::Create(LONG type, const char16_t* name) {
  Bstr n{std::u16string_view(name)};
  ComPtr<IDispatch> out;
  if (FAILED(List().CreateElement(type, n.Get(), out.Put()))) return {};
  return out;
}

HRESULT TestHost::GetElementName(IDispatch* element, BSTR* name) {
  return List().GetElementName(element, name);
}
HRESULT TestHost::SetElementName(IDispatch* element, BSTR name) {
  return List().SetElementName(element, name);
}
int TestHost::IndexOfElement(IDispatch* element) { return List().IndexOfElement(element); }

void TestHost::FireElementSelected(int index) {
  events.push_back("selected " + std::to_string(index));
}

HRESULT TestHost::ReportError(unsigned id) {
  events.push_back("error " + std::to_string(id));
  // The namespace is needed, since the bare name would find this member function.
  return label_document::ReportError(kClsid, id);
}

HRESULT TestHost::ReportErrorText(const OLECHAR* text, HRESULT code) {
  events.push_back("error " + Utf8(text ? text : u""));
  platform::com::SetErrorInfoText(GUID_NULL, u"", text ? text : u"");
  return code;
}

void TestHost::FireElementChanged(int index) {
  events.push_back("changed " + std::to_string(index));
}

HRESULT TestHost::ShowPropertyFrame(IUnknown* object, const char* caption) {
  events.push_back(std::string("frame ") + caption + (object ? "" : " null"));
  return frameResult;
}

bool TestHost::PlacementPoint(POINT* point) const {
  if (!placing) return false;
  *point = placement;
  return true;
}

HRESULT TestHost::ResetDataSource() {
  events.push_back("reset");
  // A failed reset is logged too, but leaves the position alone.
  if (resetFails) return E_FAIL;
  position = 0;
  return S_OK;
}

HRESULT TestHost::MoveToNextRecord() {
  // The position stops at the record count: with two records, moves from -1 give 0, 1 and then 2,
  // where S_FALSE is returned from then on.
  if (position < static_cast<int>(records.size())) ++position;
  return position < static_cast<int>(records.size()) ? S_OK : S_FALSE;
}

bool TestHost::DataSourceAtEnd() { return position >= static_cast<int>(records.size()); }

HRESULT TestHost::UpdateLabelFromRecord() {
  // Counted before the position is checked, so calls without a current record use up the allowance
  // too. With 2, the second call lowers the state.
  if (updatesBeforeTimeout > 0 && --updatesBeforeTimeout == 0) objectState = 3;
  if (position < 0 || position >= static_cast<int>(records.size())) return S_FALSE;
  // Recorded before the list is looked at, so the text is kept even when there is no element to
  // fill.
  filled.push_back(records[static_cast<std::size_t>(position)]);
  if (List().Count() == 0) return S_OK;
  ComPtr<IPDLabel> label;
  // A first element that is not a text label is skipped without an error.
  if (FAILED(List().At(0).object->QueryInterface(IPDLabel::kIid, label.PutVoid()))) return S_OK;
  Bstr text{std::u16string_view(U16(records[static_cast<std::size_t>(position)]))};
  return label->put_Text(text.Get());
}

}  // namespace element_test
