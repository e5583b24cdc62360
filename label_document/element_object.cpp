/*
 * Implements the rules and shared members on which the element objects are built. Field setters
 * run CheckChange first, then store, then call Changed, so a refused change leaves the old value
 * and asks for no redraw. Name and index are not held here: the owning LabelHost is asked for them
 * and is given the element's IDispatch as self. A null owner means that the element is detached.
 */
#include "label_document/element_object.h"

#include <cstring>

#include "label_document/element_list.h"
#include "label_document/error_report.h"
#include "label_document/label_document.h"
#include "platform/com/stream.h"

namespace label_document {

// Only a reference to clsid and the spans over rows and pages are kept, not copies, so the
// caller's tables must outlive the element.
ElementCore::ElementCore(const CLSID& clsid, LONG type, int trackerFlags,
                         std::span<const PropInfoRow> rows, std::span<const CLSID> pages)
    : clsid_(clsid), type_(type), rows_(rows), pages_(pages) {
  SetTrackerFlags(trackerFlags);
}

ElementCore::~ElementCore() = default;

HRESULT ElementCore::Fail(unsigned id) const { return ReportError(clsid_, id); }

HRESULT ElementCore::CheckChange() const {
  if (IsDetached()) return Fail(kErrInvalidElement);
  if (IsProtected()) return Fail(kErrElementLocked);
  return S_OK;
}

HRESULT ElementCore::PutSize(LONG& field, LONG value) {
  HRESULT hr = CheckChange();
  if (FAILED(hr)) return hr;
  if (!IsValidSize(value)) return E_INVALIDARG;
  field = value;
  Changed();
  return S_OK;
}

void ElementCore::Changed() const {
  if (LabelHost* host = Owner()) host->RequestRedraw();
}

HRESULT ElementCore::PutText(platform::com::Bstr& field, BSTR value) {
  HRESULT hr = CheckChange();
  if (FAILED(hr)) return hr;
  // The text up to its first NUL, as the properties' setters copy it.
  BSTR copy = SysAllocStringLen(value, static_cast<UINT>(platform::com::WideLength(value)));
  // The old text is replaced only once the copy exists, so running out of memory leaves it intact.
  // A value of u"AB\0CD" is stored as u"AB".
  if (copy == nullptr) return E_OUTOFMEMORY;
  field = platform::com::Bstr::Adopt(copy);
  Changed();
  return S_OK;
}

HRESULT ElementCore::GetText(const platform::com::Bstr& field, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(field.Get(), field.Length());
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT ElementCore::PutHidden(VARIANT_BOOL value) {
  HRESULT hr = CheckChange();
  if (FAILED(hr)) return hr;
  SetHidden(value);
  Changed();
  return S_OK;
}

// Clearing the flag passes the same check, so a protected element cannot be unlocked through this
// setter while the protection holds.
HRESULT ElementCore::PutLocked(VARIANT_BOOL value) {
  HRESULT hr = CheckChange();
  if (FAILED(hr)) return hr;
  SetLocked(value);
  Changed();
  return S_OK;
}

HRESULT ElementCore::PutCodePage(LONG value) {
  HRESULT hr = CheckChange();
  if (FAILED(hr)) return hr;
  SetCodePage(value);
  Changed();
  return S_OK;
}

HRESULT ElementCore::GetName(IDispatch* self, BSTR* out) const {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  LabelHost* host = Owner();
  if (host == nullptr) return Fail(kErrLabelGone);
  return host->GetElementName(self, out);
}

HRESULT ElementCore::PutName(IDispatch* self, BSTR value) {
  LabelHost* host = Owner();
  if (host == nullptr) return Fail(kErrLabelGone);
  return host->SetElementName(self, value);
}

HRESULT ElementCore::GetIndex(IDispatch* self, LONG* out) const {
  if (out == nullptr) return E_POINTER;
  LabelHost* host = Owner();
  if (host == nullptr) return Fail(kErrLabelGone);
  *out = host->IndexOfElement(self);
  return S_OK;
}

HRESULT ElementCore::GetPindrel(IDispatch** out) const {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  LabelHost* host = Owner();
  if (host == nullptr) return Fail(kErrLabelGone);
  return host->GetControlDispatch(out);
}

HRESULT ElementCore::GetSelected(VARIANT_BOOL* out) const {
  if (out == nullptr) return E_POINTER;
  if (IsDetached()) return Fail(kErrLabelGone);
  *out = Selected();
  return S_OK;
}

HRESULT ElementCore::PutSelected(VARIANT_BOOL value) {
  HRESULT hr = CheckChange();
  if (FAILED(hr)) return hr;
  LabelHost* host = Owner();
  // Clearing comes before SetSelected, since the reverse order would wipe the flag just written.
  // It runs for VARIANT_FALSE too, so that value also deselects the other elements.
  if (LabelDocument* document = Document()) document->Elements().ClearSelection();
  SetSelected(value);
  host->RequestRedraw();
  return S_OK;
}

HRESULT ElementCore::ShowPropertyFrame(IDispatch* self, IUnknown* unknown) {
  LabelHost* host = Owner();
  if (host == nullptr) return Fail(kErrLabelGone);
  if (IsProtected()) return Fail(kErrElementLocked);
  // The frame can run code that detaches the element, so host is not used after this call and the
  // owner is read again.
  HRESULT hr = host->ShowPropertyFrame(unknown, "Element");
  // A frame that removed the element from the label leaves nothing to report.
  if (LabelHost* still = Owner()) still->FireElementChanged(still->IndexOfElement(self));
  return hr;
}

HRESULT ElementCore::PropInfo(LONG prop, LONG info, VARIANT* out) const {
  if (out == nullptr) return E_POINTER;
  VariantInit(out);
  // A negative prop is caught before the cast to an unsigned type. With 3 rows, prop 2 is the last
  // valid one and prop 3 ends here.
  if (prop < 0 || static_cast<std::size_t>(prop) >= rows_.size() || info < 0 || info > 2) {
    out->vt = VT_NULL;
    return S_FALSE;
  }
  const PropInfoRow& row = rows_[static_cast<std::size_t>(prop)];
  if (info == 1) {
    out->vt = VT_I4;
    out->lVal = row.type;
    return S_OK;
  }
  BSTR text = SysAllocString(info == 0 ? row.name : u"");
  if (text == nullptr) return E_OUTOFMEMORY;
  out->vt = VT_BSTR;
  out->bstrVal = text;
  return S_OK;
}

// The array comes from CoTaskMemAlloc, and the caller frees it with CoTaskMemFree. Count and
// pointer are zeroed first, so a failed allocation still leaves a valid empty list.
HRESULT ElementCore::GetPages(CAUUID* pages) const {
  if (pages == nullptr) return E_POINTER;
  pages->cElems = 0;
  pages->pElems = nullptr;
  if (pages_.empty()) return S_OK;
  auto* list = static_cast<GUID*>(CoTaskMemAlloc(pages_.size() * sizeof(GUID)));
  if (list == nullptr) return E_OUTOFMEMORY;
  std::memcpy(list, pages_.data(), pages_.size() * sizeof(GUID));
  pages->cElems = static_cast<ULONG>(pages_.size());
  pages->pElems = list;
  return S_OK;
}

const LabelSettings* ElementCore::OwnerSettings() const {
  const LabelDocument* document = Document();
  return document ? &document->Settings() : nullptr;
}

// The fallback is built once, on the first call, and lives until the program ends; a document's
// locale should be used only as long as the document exists.
const FormatLocale& ElementCore::OwnerLocale() const {
  static const FormatLocale defaults(true);
  const LabelDocument* document = Document();
  return document ? document->Locale() : defaults;
}

}  // namespace label_document
