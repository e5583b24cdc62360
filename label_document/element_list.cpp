#include "label_document/element_list.h"

#include <algorithm>
#include <new>
#include <string>

#include "label_document/element_interfaces.h"
#include "label_document/label_document.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

bool SameText(const char* a, const char* b) {
  return platform::text::CompareAnsi(a ? a : "", b ? b : "", false) == 0;
}

}  // namespace

ElementList::ElementList(LabelHost* host, LabelDocument& document)
    : host_(host), document_(document) {}

bool ElementList::ProtectsLocked() const {
  return document_.Settings().edit.protectLockedElements != 0;
}

ElementList::~ElementList() {
  for (ElementRecord& entry : entries_) Detach(entry);
  entries_.clear();
}

void ElementList::Detach(ElementRecord& entry) {
  if (entry.object) {
    platform::com::ComPtr<IElementLink> link;
    if (SUCCEEDED(entry.object->QueryInterface(IElementLink::kIid, link.PutVoid())) && link)
      link->Detach();
  }
  // The drawing base must never keep a pointer to a list it has left.
  if (entry.element) entry.element->SetOwner(nullptr);
}

HRESULT ElementList::AppendNew(LONG type, BSTR name, int* index) {
  ElementRecord entry;
  HRESULT hr = entry.Create(type, name);
  if (FAILED(hr)) return hr;
  try {
    entries_.push_back(entry);
  } catch (const std::bad_alloc&) {
    Detach(entry);
    return host_->ReportError(kErrorAddFailed);
  }
  ElementRecord& added = entries_.back();
  if (added.element) {
    added.element->SetOwner(host_);
    added.element->SetDocument(&document_);
  }
  platform::com::ComPtr<IElementLink> link;
  if (SUCCEEDED(added.object->QueryInterface(IElementLink::kIid, link.PutVoid())) && link)
    link->SetDefaults();
  if (index) *index = Count() - 1;
  return S_OK;
}

HRESULT ElementList::CreateElement(LONG type, BSTR name, IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (document_.Settings().edit.addElementsForbidden != 0) return host_->ReportError(kErrorCreationForbidden);
  platform::com::Bstr generated;
  if (name == nullptr || name[0] == 0) {
    const std::string text =
        "Element " + std::to_string(creationCounter_) + "." + std::to_string(host_->TickCount());
    generated = platform::com::Bstr(text.c_str());
    name = generated.Get();
    ++creationCounter_;
  }
  int index = -1;
  HRESULT hr = AppendNew(type, name, &index);
  if (FAILED(hr)) return hr;
  IDispatch* object = At(index).object;
  object->AddRef();
  *out = object;
  host_->RequestRedraw();
  return S_OK;
}

int ElementList::ResolveElementIndex(const VARIANT* index) const {
  if (index == nullptr) return E_INVALIDARG;
  platform::com::Variant value;
  HRESULT hr = platform::com::ResolveDefaultValue(&value, index);
  if (FAILED(hr)) return hr;
  if (value.vt == VT_BSTR) {
    AnsiString wanted;
    wanted.AssignFromWideN(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)),
                           platform::text::CP_ACP);
    for (int i = 0; i < Count(); ++i) {
      if (SameText(At(i).name.GetText(), wanted.GetText())) return i;
    }
    return -1;
  }
  platform::com::Variant number;
  hr = VariantChangeType(&number, &value, 0, VT_I4);
  if (FAILED(hr)) return hr;
  if (number.lVal < 0 || number.lVal >= Count()) return -1;
  return number.lVal;
}

int ElementList::ResolveEntry(const VARIANT* index, HRESULT* failure) const {
  const int i = ResolveElementIndex(index);
  if (i >= 0) return i;
  *failure = i == -1 ? DISP_E_BADINDEX : static_cast<HRESULT>(i);
  return -1;
}

HRESULT ElementList::Element(const VARIANT* index, IDispatch** out) const {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  const int i = ResolveElementIndex(index);
  if (i < 0) return DISP_E_BADINDEX;
  IDispatch* object = At(i).object;
  if (object == nullptr) return host_->ReportError(kErrorInvalidElement);
  object->AddRef();
  *out = object;
  return S_OK;
}

HRESULT ElementList::RemoveElement(const VARIANT* index) {
  HRESULT failure = S_OK;
  const int i = ResolveEntry(index, &failure);
  if (i < 0) return failure;
  ElementRecord& entry = At(i);
  if (entry.object == nullptr || entry.element == nullptr)
    return host_->ReportError(kErrorInvalidElement);
  if (entry.element->Locked() && ProtectsLocked())
    return host_->ReportError(kErrorLocked);
  Detach(entry);
  entries_.erase(entries_.begin() + i);
  host_->RequestRedraw();
  return S_OK;
}

HRESULT ElementList::ReorderElement(const VARIANT* index, LONG pos) {
  HRESULT failure = S_OK;
  const int i = ResolveEntry(index, &failure);
  if (i < 0) return failure;
  if (At(i).object == nullptr) return host_->ReportError(kErrorInvalidElement);
  const auto at = entries_.begin() + i;
  if (pos == kToStart) {
    std::rotate(entries_.begin(), at, at + 1);
  } else if (pos == kOneBack) {
    if (i > 0) std::swap(entries_[i], entries_[i - 1]);
  } else if (pos == kToEnd) {
    std::rotate(at, at + 1, entries_.end());
  } else if (pos == kNoChange) {
    // nothing to move
  } else if (pos >= 0 && pos < Count()) {
    std::swap(entries_[i], entries_[pos]);
  } else {
    return DISP_E_BADINDEX;
  }
  host_->RequestRedraw();
  return S_OK;
}

void ElementList::ClearElements() {
  for (int i = Count() - 1; i >= 0; --i) {
    ElementRecord& entry = At(i);
    if (entry.element && entry.element->Locked() && ProtectsLocked()) continue;
    Detach(entry);
    entries_.erase(entries_.begin() + i);
  }
}

HRESULT ElementList::GetElementName(IDispatch* element, BSTR* name) const {
  if (name == nullptr) return E_POINTER;
  *name = nullptr;
  const int i = IndexOfElement(element);
  if (i < 0) return E_FAIL;
  BSTR text = At(i).name.ToBSTR(platform::text::CP_ACP);
  if (text == nullptr) return E_OUTOFMEMORY;
  *name = text;
  return S_OK;
}

HRESULT ElementList::SetElementName(IDispatch* element, BSTR name) {
  const int i = IndexOfElement(element);
  if (i < 0) return E_FAIL;
  AnsiString converted;
  if (name != nullptr) converted.AssignFromWide(
        name, static_cast<unsigned>(document_.Settings().textDefaults.codePage));
  if (!converted.IsValid()) return E_OUTOFMEMORY;
  At(i).name = converted;
  return S_OK;
}

int ElementList::IndexOfElement(IDispatch* element) const {
  if (element == nullptr) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (At(i).object == element) return i;
  }
  return -1;
}

void ElementList::ClearSelection() {
  for (ElementRecord& entry : entries_) {
    if (entry.element) entry.element->SetSelected(VARIANT_FALSE);
  }
  host_->FireElementSelected(-1);
}

void ElementList::SelectElement(int index) {
  if (index < 0 || index >= Count()) return;
  LabelElement* element = At(index).element;
  if (element == nullptr) return;
  // Hidden elements and protected ones cannot be selected.
  if (element->Hidden() || (element->Locked() && ProtectsLocked())) {
    element->SetSelected(VARIANT_FALSE);
    return;
  }
  element->SetSelected(VARIANT_TRUE);
  host_->RequestRedraw();
  host_->FireElementSelected(index);
}

int ElementList::GetSelectedIndex() const {
  for (int i = 0; i < Count(); ++i) {
    if (At(i).element && At(i).element->Selected()) return i;
  }
  return -1;
}

int ElementList::HitTestSelection(HDC hdc, const RECT& labelRect, int zoom, int x, int y) const {
  const int i = GetSelectedIndex();
  if (i < 0 || At(i).element->Hidden()) return 0;
  return At(i).element->HitTest(hdc, labelRect, zoom, x, y);
}

int ElementList::ElementAtPoint(HDC hdc, const RECT& labelRect, int zoom, int x, int y) const {
  for (int i = Count() - 1; i >= 0; --i) {
    LabelElement* element = At(i).element;
    if (element == nullptr || element->Hidden()) continue;
    const int code = element->HitTest(hdc, labelRect, zoom, x, y);
    if (element->Selected() ? code != 0 : (code & LabelElement::kHitInside) != 0) return i;
  }
  return -1;
}

}  // namespace label_document
