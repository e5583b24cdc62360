#pragma once
// Control sides for tests, benchmarks and fuzz targets that need a LabelHost but no control.
#include "label_document/label_document.h"
#include "label_document/label_host.h"

// Answers every host call neutrally: no names, units 0, zoom 100, nothing protected or
// forbidden, no redraws or events; errors as their HRESULT (0x80040000 + id).
class NeutralLabelHost : public LabelHost {
 public:
  HRESULT GetElementName(IDispatch*, BSTR*) override { return E_NOTIMPL; }
  HRESULT SetElementName(IDispatch*, BSTR) override { return E_NOTIMPL; }
  int IndexOfElement(IDispatch*) override { return -1; }
  int Units() const override { return 0; }
  int Zoom() const override { return 100; }
  bool ProtectLockedElements() const override { return false; }
  bool AddElementsForbidden() const override { return false; }
  unsigned TextCodePage() const override { return 0; }
  void RequestRedraw() override {}
  void FireElementSelected(int) override {}
  HRESULT ReportError(unsigned id) override { return HResultFromErrorId(id); }
};

// A host with a real label document behind it: names, indexes, settings, locale and elements
// come from the document.
class DocumentLabelHost : public NeutralLabelHost {
 public:
  DocumentLabelHost() : doc(this) {}
  HRESULT GetElementName(IDispatch* e, BSTR* name) override {
    return doc.Elements().GetElementName(e, name);
  }
  HRESULT SetElementName(IDispatch* e, BSTR name) override {
    return doc.Elements().SetElementName(e, name);
  }
  int IndexOfElement(IDispatch* e) override { return doc.Elements().IndexOfElement(e); }
  const LabelSettings* Settings() const override { return &doc.Settings(); }
  const FormatLocale* Locale() const override { return &doc.Locale(); }
  ElementList* Elements() override { return &doc.Elements(); }

  LabelDocument doc;
};
