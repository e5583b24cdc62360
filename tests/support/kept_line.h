#pragma once
// KeptLine: an element class for tests, benchmarks and fuzz targets that keeps the whole line
// it loads and writes it back as one record, so that the label format can be exercised without
// the element classes' own fields.
#include <string_view>

#include "label_document/base/stream_records.h"
#include "label_document/element_interfaces.h"
#include "label_document/element_record.h"
#include "label_document/label_element.h"
#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"

class KeptLine : public platform::com::ComObject<IDispatch, label_document::IElementLink,
                                                 label_document::IElementPersist> {
 public:
  HRESULT GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                 UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT Detach() override {
    base.SetOwner(nullptr);
    return S_OK;
  }
  HRESULT SetDefaults() override { return S_OK; }
  HRESULT Save(IStream* stream) override {
    return label_document::WriteLengthPrefixedString(line.Get(), stream);
  }
  HRESULT Load(BSTR text) override {
    line = platform::com::Bstr(std::u16string_view(text ? text : u"", SysStringLen(text)));
    return S_OK;
  }

  // The ElementCreator of the class.
  static HRESULT Create(IUnknown** object, label_document::LabelElement** element) {
    auto* e = new KeptLine();
    *object = static_cast<IDispatch*>(e);
    *element = &e->base;
    return S_OK;
  }

  label_document::LabelElement base;
  platform::com::Bstr line;
};
