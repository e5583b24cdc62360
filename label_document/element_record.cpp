/*
 * Turns the keyword of a label line into an element type and builds list entries that own a
 * created element. ReadElementLine splits off keyword and name; ElementRecord::Create picks the
 * creator that RegisterElementClass stored for the type and keeps one counted reference. The
 * creator table is shared by the whole program and is used without locking, and a type must be
 * registered before Create can build it.
 */
#include "label_document/element_record.h"

#include <utility>

#include "label_document/base/command_tokens.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

// Indexed by type minus kFirstElementType, so the order must follow the type codes. POLY is
// recognised as a keyword, but its code lies past kLastCreatable and Create answers E_INVALIDARG
// for it.
constexpr const char* kKeywords[] = {"LABEL", "TEXT", "SHAPE", "SYMBOL", "IMAGE", "BARCODE", "POLY"};

constexpr LONG kFirstCreatable = kElementLabel;
constexpr LONG kLastCreatable = kElementBarCode;

ElementCreator g_creators[kLastCreatable - kFirstCreatable + 1] = {};

}  // namespace

const char* ElementKeyword(LONG type) {
  if (type < kFirstElementType || type > kLastElementType) return nullptr;
  return kKeywords[type - kFirstElementType];
}

ElementType ElementTypeFromKeyword(const char* keyword) {
  if (keyword == nullptr) return kElementNone;
  for (LONG type = kFirstElementType; type <= kLastElementType; ++type) {
    if (platform::text::CompareAnsi(keyword, ElementKeyword(type), false) == 0)
      return static_cast<ElementType>(type);
  }
  return kElementNone;
}

HRESULT ReadElementLine(BSTR line, ElementLine& out) {
  out.line = line;
  out.keyword.Clear();
  out.type = kElementNone;
  out.name = platform::com::Bstr();
  out.fields = nullptr;
  if (line == nullptr) return E_FAIL;
  const OLECHAR* cursor = line;
  platform::com::Bstr keyword;
  // False with a null cursor means that the line has ended; false with a cursor still set means
  // that memory ran out. For "TEXT:Title:5:6" the keyword is TEXT, the name Title, and fields
  // points at "5:6" inside line, so line must outlive out.
  if (!NextToken(cursor, u':', keyword) && cursor != nullptr) return E_OUTOFMEMORY;
  if (keyword.Length() != 0) {
    out.keyword.AssignFromWide(keyword.Get(), platform::text::CP_ACP);
    if (out.keyword.IsEmpty()) return E_OUTOFMEMORY;
  }
  out.type = ElementTypeFromKeyword(out.keyword.GetText());
  if (out.type == kElementNone) {
    out.fields = cursor;
    return S_FALSE;
  }
  if (!NextToken(cursor, u':', out.name) && cursor != nullptr) return E_OUTOFMEMORY;
  if (out.name.Get() != nullptr && !UnescapeField(out.name)) return E_OUTOFMEMORY;
  out.fields = cursor;
  return S_OK;
}

ElementCreator RegisterElementClass(LONG type, ElementCreator creator) {
  if (type < kFirstCreatable || type > kLastCreatable) return nullptr;
  return std::exchange(g_creators[type - kFirstCreatable], creator);
}

ElementRecord::ElementRecord() = default;

ElementRecord::ElementRecord(const ElementRecord& other)
    : type(other.type), element(other.element), object(other.object), name(other.name) {
  if (object) object->AddRef();
}

ElementRecord& ElementRecord::operator=(const ElementRecord& other) {
  if (this == &other) return *this;
  // The new object is counted before the old one is released. The release comes last, when the
  // entry already holds its new values, because it may destroy the old object and run its code.
  if (other.object) other.object->AddRef();
  IDispatch* old = std::exchange(object, other.object);
  type = other.type;
  element = other.element;
  name = other.name;
  if (old) old->Release();
  return *this;
}

ElementRecord::~ElementRecord() {
  if (IDispatch* o = std::exchange(object, nullptr)) o->Release();
}

HRESULT ElementRecord::Create(LONG newType, BSTR newName) {
  if (object != nullptr) return E_UNEXPECTED;
  if (newType < kFirstCreatable || newType > kLastCreatable) return E_INVALIDARG;
  ElementCreator creator = g_creators[newType - kFirstCreatable];
  if (creator == nullptr) return E_NOTIMPL;

  IUnknown* created = nullptr;
  LabelElement* base = nullptr;
  HRESULT hr = creator(&created, &base);
  if (FAILED(hr)) return hr;
  if (created == nullptr) return E_FAIL;
  IDispatch* dispatch = nullptr;
  // This adds the reference that the entry keeps, and the Release below drops the creator's. base
  // points into the object and stays valid through the kept reference. The fields are filled only
  // after the checks, so a failure leaves the entry empty.
  hr = created->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  created->Release();  // destroys the object when it did not give its IDispatch
  if (FAILED(hr) || dispatch == nullptr) return FAILED(hr) ? hr : E_NOINTERFACE;

  name.Clear();
  if (newName != nullptr) name.AssignFromWide(newName, platform::text::CP_ACP);
  object = dispatch;
  element = base;
  type = newType;
  return S_OK;
}

HRESULT ElementRecord::CreateFromKeyword(const char* keyword, BSTR newName) {
  const ElementType t = ElementTypeFromKeyword(keyword);
  if (t == kElementNone) return E_INVALIDARG;
  return Create(t, newName);
}

}  // namespace label_document
