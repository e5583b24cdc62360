#pragma once
// A control stand-in for the element and printing tests: it owns a real LabelDocument (settings,
// element list, format locale), records the events and requests the elements and the print
// loop make, and serves the records of a small data source that fills the first element's
// text from the current record.
#include <string>
#include <vector>

#include "label_document/label_document.h"
#include "label_document/label_host.h"
#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"
#include "platform/gdi/qt_image_dc.h"

namespace element_test {

std::string Utf8(std::u16string_view text);
std::u16string U16(std::string_view ascii);

// The error information the last failing call left: its description, "" when none.
std::string TakeErrorDescription();

// Late-bound calls by member name, as scripts and property pages make them. Put and Get give
// Invoke's result; with an EXCEPINFO a failure with error information is DISP_E_EXCEPTION and
// its scode lands in *scode.
HRESULT PutByName(IDispatch* object, const char16_t* name, const VARIANT& value,
                  SCODE* scode = nullptr);
HRESULT GetByName(IDispatch* object, const char16_t* name, VARIANT* result,
                  SCODE* scode = nullptr);

// A white 600 x 600 image at 254 dpi in MM_LOMETRIC, so one label unit of 0.1 mm is one
// pixel, with the logical origin in its middle; the label rectangle fills the image.
class Raster {
 public:
  static constexpr RECT kLabelRect{-300, 300, 300, -300};
  Raster();
  HDC hdc() { return &dc_; }
  platform::gdi::ImageDC& Image() { return dc_; }
  // A box relative to the label origin (a tracker) as device pixels, normalised.
  static RECT DeviceBox(const RECT& box);
  // Device pixel of a point relative to the label origin.
  static POINT DevicePoint(POINT p);
  // The smallest box holding every pixel that is not background (all zero when none).
  RECT InkBox(COLORREF background = RGB(255, 255, 255)) const;
  int Count(const RECT& area, COLORREF color) const;
  std::vector<COLORREF> Pixels() const;

 private:
  platform::gdi::ImageDC dc_;
};

class TestHost : public label_document::LabelHost {
 public:
  // {6A1C2E4F-0B7D-4C59-9E21-3F8A5D6B7C10}: the class errors of the control side report with.
  static constexpr CLSID kClsid{0x6A1C2E4F, 0x0B7D, 0x4C59,
                                {0x9E, 0x21, 0x3F, 0x8A, 0x5D, 0x6B, 0x7C, 0x10}};

  TestHost();
  ~TestHost() override;

  label_document::LabelDocument& Document() { return document_; }
  label_document::LabelSettings& Mutable() { return document_.Settings(); }
  label_document::ElementList& List() { return document_.Elements(); }
  // Creates an element of the type through the list (with defaults); its IDispatch.
  platform::com::ComPtr<IDispatch> Create(LONG type, const char16_t* name = u"");

  HRESULT GetElementName(IDispatch* element, BSTR* name) override;
  HRESULT SetElementName(IDispatch* element, BSTR name) override;
  int IndexOfElement(IDispatch* element) override;
  void RequestRedraw() override { ++redraws; }
  void FireElementSelected(int index) override;
  HRESULT ReportError(unsigned id) override;
  HRESULT ReportErrorText(const OLECHAR* text, HRESULT code) override;

  void FireElementChanged(int index) override;
  HRESULT ShowPropertyFrame(IUnknown* object, const char* caption) override;
  bool PlacementPoint(POINT* point) const override;
  DWORD TickCount() override { return 4242; }

  label_document::SecurityLevel GetSecurityLevel() const override {
    return label_document::ToSecurityLevel(securityLevel);
  }
  void SetBindFlags(DWORD flags) override { bindFlags.push_back(flags); }
  void ReloadBindFlags() override { bindFlags.push_back(kSettingBindFlags); }
  label_document::ObjectState GetObjectState() const override {
    return static_cast<label_document::ObjectState>(objectState);
  }
  bool HasDataSource() const override { return hasDataSource; }
  bool DataSourceHasFields() override { return hasFields; }
  HRESULT ResetDataSource() override;
  HRESULT MoveToNextRecord() override;
  bool DataSourceAtEnd() override;
  HRESULT UpdateLabelFromRecord() override;
  void FirePrintStarted() override { events.push_back("started"); }
  void FireLabelPrinted(LONG count) override { events.push_back("printed " + std::to_string(count)); }
  void FirePrintCompleted() override { events.push_back("completed"); }
  void FirePrintTimeout(LONG label) override { events.push_back("timeout " + std::to_string(label)); }

  // The bind flags setting ReloadBindFlags reads.
  static constexpr DWORD kSettingBindFlags = 0x10;

  std::vector<std::string> events;  // "selected -1", "changed 0", "frame Element", "printed 3"...
  int redraws = 0;
  bool placing = false;
  POINT placement{0, 0};
  HRESULT frameResult = S_OK;
  int securityLevel = 0;
  std::vector<DWORD> bindFlags;
  LONG objectState = 4;
  // The data source: records, the current position (-1 before the first), whether Reset fails.
  bool hasDataSource = false;
  bool hasFields = true;
  bool resetFails = false;
  std::vector<std::string> records;
  int position = -1;
  std::vector<std::string> filled;  // the record texts UpdateLabelFromRecord put in, in order
  // After this many UpdateLabelFromRecord calls the object state drops to 3 (0: never).
  int updatesBeforeTimeout = 0;

 private:
  label_document::LabelDocument document_;
};

}  // namespace element_test
