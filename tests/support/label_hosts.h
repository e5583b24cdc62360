#pragma once
// Control sides for tests, benchmarks and fuzz targets that need a LabelHost but no control.
#include "label_document/label_document.h"
#include "label_document/label_host.h"

// Answers every host call neutrally: no names, code page 0, no redraws or events; errors as
// their HRESULT (0x80040000 + id).
class NeutralLabelHost : public label_document::LabelHost {
 public:
  HRESULT GetElementName(IDispatch*, BSTR*) override { return E_NOTIMPL; }
  HRESULT SetElementName(IDispatch*, BSTR) override { return E_NOTIMPL; }
  int IndexOfElement(IDispatch*) override { return -1; }
  void RequestRedraw() override {}
  void FireElementSelected(int) override {}
  HRESULT ReportError(unsigned id) override { return HResultFromErrorId(id); }
};

// A host with a real label document behind it: names and indexes come from the document. It
// counts redraw requests and answers a placement while `placing` is set.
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
  void RequestRedraw() override { ++redraws; }
  bool PlacementPoint(POINT* p) const override {
    if (!placing) return false;
    *p = placePoint;
    return true;
  }
  bool PlacementRect(RECT* r) const override {
    if (!placing) return false;
    *r = placeRect;
    return true;
  }

  label_document::LabelDocument doc;
  int redraws = 0;
  bool placing = false;
  POINT placePoint{};  // the click of a point placement
  RECT placeRect{};    // the dragged band of a rectangle placement
};
