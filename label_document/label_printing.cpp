/*
 * Draws a label and prints it in numbers, laid out in a grid on as many pages as needed. Print and
 * PrintTo settle permission and printer, then RunOnPrinter opens a context and gives it to
 * PrintJob, which runs the document page by page; PrintLabelsOnPage fills one page and calls
 * DrawLabel for each position. With a data source each label shows one record. The current record
 * is the host's state and moves on while a page is filled, so the next page continues from there.
 * In all drawing y grows upward, so a height is subtracted from a top.
 */
#include "label_document/label_printing.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "label_document/element_list.h"
#include "label_document/label_dialogs.h"
#include "label_document/label_element.h"
#include "platform/com/error_info.h"
#include "platform/gdi/gdi.h"
#include "platform/print/print_dialog.h"
#include "platform/print/printer.h"

namespace label_document {

namespace label_printing {

namespace {

// The description of the thread's error information, which this takes; empty when none.
std::u16string TakeErrorDescription() {
  // GetErrorInfo hands the error object over and clears it from the thread, so a second call finds
  // nothing. This has to run before other calls that could replace the information.
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return {};
  BSTR text = nullptr;
  info->GetDescription(&text);
  info->Release();
  std::u16string out(text != nullptr ? text : u"", SysStringLen(text));
  SysFreeString(text);
  return out;
}

// Callers add in 64 bits and saturate here, so an extreme margin or size ends at the edge of the
// range instead of wrapping to the other side.
LONG Clamp32(long long v) {
  return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// A rectangle moved by (dx, dy), kept within 32 bits.
RECT Moved(const RECT& r, long long dx, long long dy) {
  return RECT{Clamp32(r.left + dx), Clamp32(r.top + dy), Clamp32(r.right + dx),
              Clamp32(r.bottom + dy)};
}

// Deletes a printer context when it goes out of scope, unless already deleted.
class PrinterContext {
 public:
  explicit PrinterContext(HDC hdc) : hdc_(hdc) {}
  PrinterContext(const PrinterContext&) = delete;
  PrinterContext& operator=(const PrinterContext&) = delete;
  ~PrinterContext() { Delete(); }
  HDC Get() const { return hdc_; }
  void Delete() {
    // The exchange clears hdc_ first, so the destructor does nothing after an explicit Delete. The
    // job deletes early where the context has to be gone before the host is called again.
    if (HDC h = std::exchange(hdc_, nullptr)) DeleteDC(h);
  }

 private:
  HDC hdc_;
};

HRESULT ReportText(LabelHost& host, const std::u16string& text) {
  return host.ReportErrorText(text.c_str(), E_FAIL);
}

// Asks for permission to print without the print dialog, by the security level: Low prints,
// Medium asks with the print job dialog, High (and any level this system does not know)
// refuses. S_OK, or the error reported.
HRESULT AskPermission(LabelHost& host, const std::u16string& printerShown, LONG number,
                      HWND owner) {
  const SecurityLevel level = host.GetSecurityLevel();
  if (level == SecurityLevel::kLow) return S_OK;
  if (level == SecurityLevel::kMedium) {
    if (PrintJobDialog(owner, printerShown, number) != IDOK)
      return host.ReportError(kErrorCancelled);
    return S_OK;
  }
  return host.ReportError(kErrorForbidden);
}

// A step of the print job that the printer refused after OnPrintStarted (starting the document,
// a page or ending either): the document is aborted, the context deleted, the label brought
// back to its record, OnPrintCompleted fired, and the failure reported.
HRESULT JobFailed(LabelHost& host, PrinterContext& dc, bool inDocument, bool useData,
                  const char16_t* text) {
  // inDocument is false when StartDocA or EndDoc itself failed; AbortDoc is then left out. The
  // text is reported last, so that the error information is not replaced by the host calls before
  // it.
  if (inDocument) AbortDoc(dc.Get());
  dc.Delete();
  if (useData) host.UpdateLabelFromRecord();
  host.FirePrintCompleted();
  host.SetBindFlags(kFailedPrintBindFlags);
  return ReportText(host, text);
}

// Opens the printer's context with the custom paper of the Page settings and runs the job.
HRESULT RunOnPrinter(LabelHost& host, LabelDocument& document, platform::print::Printer& printer,
                     LONG number) {
  const LabelSettings& settings = document.Settings();
  const PageSettings& page = settings.page;
  const int units = settings.misc.units;
  // Both sizes must be set; with either at 0 the printer keeps its own paper.
  if (page.height != 0 && page.width != 0)
    printer.SetPaperSize(TenthsOfMillimetre(page.width, units),
                         TenthsOfMillimetre(page.height, units));
  std::u16string reason;
  HDC hdc = printer.CreateDC(&reason);
  if (hdc == nullptr) return ReportText(host, u"The printer cannot be opened: " + reason);
  return PrintJob(host, document, hdc, number);
}

}  // namespace

// Takes over the printer context: it is deleted on every way out, also when number is refused. The
// result is S_OK only after at least one label was printed and EndDoc succeeded.
HRESULT PrintJob(LabelHost& host, LabelDocument& document, HDC printer, LONG number) {
  PrinterContext dc(printer);
  if (dc.Get() == nullptr) return E_POINTER;
  if (number < 1) return E_INVALIDARG;
  const LabelSettings& settings = document.Settings();
  const int units = settings.misc.units;

  // Stays in force for transfers started during the job. Each return below must replace it:
  // failures set kFailedPrintBindFlags, success reloads the configured flags.
  host.SetBindFlags(kPrintBindFlags);
  // A data source without fields has nothing to fill in: the label prints as it stands.
  const bool useData = settings.data.useDataSource != 0 &&
                       !(host.HasDataSource() && !host.DataSourceHasFields());
  const bool failOnTimeout = settings.misc.failPrintOnTimeout != 0;
  if (useData) {
    if (!host.HasDataSource()) {
      host.SetBindFlags(kFailedPrintBindFlags);
      return host.ReportError(kErrorNoDataSource);
    }
    // Only the reset's own error information may explain its failure.
    SetErrorInfo(0, nullptr);
    if (FAILED(host.ResetDataSource())) {
      // The data source's own reason (a database's message) goes with the error.
      const std::u16string reason = TakeErrorDescription();
      host.SetBindFlags(kFailedPrintBindFlags);
      if (reason.empty()) return host.ReportError(kErrorResetFailed);
      const std::u16string text = u"Failed to reset the data source. " + reason;
      // Adds the error id to the base of the FACILITY_ITF failure codes, since ReportErrorText
      // wants a complete HRESULT.
      return host.ReportErrorText(text.c_str(), static_cast<HRESULT>(0x80040000u + kErrorResetFailed));
    }
    // The first record is filled in here because PrintLabelsOnPage updates the label only after
    // moving on.
    host.UpdateLabelFromRecord();
    // Any state below kComplete counts, so an error or unusable data ends the job just like
    // content still loading. The 0 passed to the event says that no label was printed yet.
    if (failOnTimeout && host.GetObjectState() < ObjectState::kComplete) {
      dc.Delete();
      host.UpdateLabelFromRecord();
      host.FirePrintTimeout(0);
      host.SetBindFlags(kFailedPrintBindFlags);
      return host.ReportError(kErrorPrintTimeout);
    }
  }

  // From here on every way out fires OnPrintCompleted; the failures above fire neither event.
  host.FirePrintStarted();
  DOCINFOA doc{};
  doc.cbSize = sizeof(doc);
  doc.lpszDocName = kDocumentName;
  if (StartDocA(dc.Get(), &doc) <= 0)
    return JobFailed(host, dc, false, useData, u"The print job could not be started.");

  LONG total = 0;
  int result = 0;
  do {
    // Tested before StartPage, so that no blank page follows when the last record ended the page
    // before. With 6 records and 6 places on a page, the second pass stops here.
    if (useData && host.DataSourceAtEnd()) break;
    if (StartPage(dc.Get()) <= 0)
      return JobFailed(host, dc, true, useData, u"The printer could not start a page.");
    // The mode has to be set before DPtoLP, which converts with it. An area of 8 by 10 inches in
    // MM_LOENGLISH becomes left 0, top 0, right 800, bottom -1000.
    const int oldMode = SetMapMode(dc.Get(), MapModeOfUnits(units));
    POINT corners[2] = {{0, 0},
                        {GetDeviceCaps(dc.Get(), HORZRES), GetDeviceCaps(dc.Get(), VERTRES)}};
    DPtoLP(dc.Get(), corners, 2);
    const RECT printable{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    // Asks only for the labels still missing. The result is the number drawn, or -1 when a
    // record's content was not complete in time.
    result = PrintLabelsOnPage(host, document, dc.Get(), printable, number - total, 100);
    if (oldMode != 0) SetMapMode(dc.Get(), oldMode);
    if (EndPage(dc.Get()) <= 0)
      return JobFailed(host, dc, true, useData, u"The printer could not finish a page.");
    if (result < 0) {
      AbortDoc(dc.Get());
      // The total covers finished pages only: with 6 labels to a page, a timeout on the second
      // page reports 6 whatever was already drawn there.
      host.FirePrintTimeout(total);
      dc.Delete();
      if (useData) host.UpdateLabelFromRecord();
      host.FirePrintCompleted();
      host.SetBindFlags(kFailedPrintBindFlags);
      return host.ReportError(kErrorPrintTimeout);
    }
    total += result;
    // Fires once for each page with the running total: 10 labels at 6 to a page give 6, then 10.
    host.FireLabelPrinted(total);
  } while (result > 0 && total < number);

  // Only a data source without records leaves the job without a single label; printing
  // nothing is not success.
  if (total == 0)
    return JobFailed(host, dc, true, useData,
                     u"No label was printed: the data source holds no record to print.");

  host.ReloadBindFlags();
  if (EndDoc(dc.Get()) <= 0)
    return JobFailed(host, dc, false, useData, u"The print job could not be finished.");
  dc.Delete();
  // Goes back to the first record and fills it in, so that the label does not keep showing the
  // last one printed.
  if (useData) {
    host.ResetDataSource();
    host.UpdateLabelFromRecord();
  }
  host.FirePrintCompleted();
  return S_OK;
}

// The modes count thousandths of an inch, tenths of a millimetre, hundredths of an inch and, by
// default, hundredths of a millimetre. TenthsOfMillimetre must follow the same numbering.
int MapModeOfUnits(int units) {
  switch (units) {
    case 1: return MM_HIENGLISH;
    case 2: return MM_LOMETRIC;
    case 3: return MM_LOENGLISH;
    default: return MM_HIMETRIC;
  }
}

// One inch gives 254 in each inch unit: 1000 * 254 / 1000 or 100 * 254 / 100. MulDiv rounds to the
// nearest value and multiplies in 64 bits, while the default case cuts off: 2545 gives 254.
int TenthsOfMillimetre(LONG value, int units) {
  switch (units) {
    case 1: return MulDiv(value, 254, 1000);
    case 2: return value;
    case 3: return MulDiv(value, 254, 100);
    default: return value / 10;
  }
}

// Paints background and border first, then the elements in list order, so later ones cover earlier
// ones. The elements get the full labelRect: the margins shrink the body, not their origin.
int DrawLabel(LabelDocument& document, HDC hdc, const RECT& labelRect, int zoom) {
  const LabelSettings& settings = document.Settings();
  const LayoutSettings& layout = settings.layout;

  HPEN pen = nullptr;
  if (settings.stock.borderVisible)
    pen = CreatePen(layout.borderStyle, layout.borderWidth, layout.borderColor);
  HBRUSH brush = layout.backStyle < 0 ? CreateSolidBrush(layout.backColor)
                                      : CreateHatchBrush(layout.backStyle, layout.backColor);
  // A hatch style GDI does not know fills solid rather than with whatever brush was selected.
  if (brush == nullptr) brush = CreateSolidBrush(layout.backColor);
  HGDIOBJ oldPen = SelectObject(hdc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(hdc, brush);

  // Margins scale with the zoom and point inward: with top 0, bottom -1000, margins of 50 and zoom
  // 200, the body runs from -100 to -900.
  const RECT body{Clamp32(labelRect.left + static_cast<long long>(MulDiv(layout.leftMargin, zoom, 100))),
                  Clamp32(labelRect.top - static_cast<long long>(MulDiv(layout.topMargin, zoom, 100))),
                  Clamp32(labelRect.right - static_cast<long long>(MulDiv(layout.rightMargin, zoom, 100))),
                  Clamp32(labelRect.bottom + static_cast<long long>(MulDiv(layout.bottomMargin, zoom, 100)))};
  Rectangle(hdc, body.left, body.top, body.right, body.bottom);

  HRGN clip = nullptr;
  if (IsPrintDevice(hdc) || settings.misc.hideNonPrintable) {
    // Regions use device pixels, hence LPtoDP; min and max are needed because y changes direction
    // on the way. One pixel less on each side keeps elements off the body's edge, and the inner
    // max turns a body too small for that into an empty region. The clip is set after Rectangle,
    // so the border itself is drawn whole.
    POINT corners[2] = {{body.left, body.top}, {body.right, body.bottom}};
    LPtoDP(hdc, corners, 2);
    const int left = std::min(corners[0].x, corners[1].x) + 1;
    const int right = std::max(corners[0].x, corners[1].x) - 1;
    const int top = std::min(corners[0].y, corners[1].y) + 1;
    const int bottom = std::max(corners[0].y, corners[1].y) - 1;
    clip = CreateRectRgn(left, top, std::max(left, right), std::max(top, bottom));
    if (clip) SelectClipRgn(hdc, clip);
  }

  ElementList& list = document.Elements();
  for (int i = 0; i < list.Count(); ++i) {
    LabelElement* element = list.At(i).element;
    if (element != nullptr && !element->Hidden()) element->Draw(hdc, labelRect, zoom);
  }

  if (clip) {
    // SelectClipRgn works on a copy, so the region is still ours to delete. Null removes clipping
    // entirely instead of bringing back an earlier region.
    SelectClipRgn(hdc, nullptr);
    DeleteObject(clip);
  }
  // The old objects go back first, because GDI objects must not be deleted while selected. A stock
  // pen leaves pen null and is not deleted.
  if (oldPen) SelectObject(hdc, oldPen);
  if (oldBrush) SelectObject(hdc, oldBrush);
  if (pen) DeleteObject(pen);
  if (brush) DeleteObject(brush);
  return 0;
}

// Fills rows from left to right, then downward. With an 800 by 1000 area, no margins, labels of
// 300 by 200 and spacings of 50 and 20, lefts are 0 and 350, and row bottoms are -200, -420, -640
// and -860; the next, -1080, ends the page after 8 labels.
int PrintLabelsOnPage(LabelHost& host, LabelDocument& document, HDC hdc, const RECT& printableRect,
                      int count, int zoom) {
  const LabelSettings& settings = document.Settings();
  const PageSettings& page = settings.page;
  const LayoutSettings& layout = settings.layout;

  RECT area = printableRect;
  const long long areaHeight = static_cast<long long>(area.top) - area.bottom;
  const long long areaWidth = static_cast<long long>(area.right) - area.left;
  // A page size of 0, or one larger than the printable area, leaves the printer's area as it is.
  if (page.height != 0 && page.height <= areaHeight) area.bottom = Clamp32(area.top - static_cast<long long>(page.height));
  if (page.width != 0 && page.width <= areaWidth) area.right = Clamp32(area.left + static_cast<long long>(page.width));

  RECT first;
  first.left = Clamp32(area.left + static_cast<long long>(page.leftMargin));
  first.top = Clamp32(area.top - static_cast<long long>(page.topMargin));
  first.right = Clamp32(first.left + static_cast<long long>(layout.width));
  first.bottom = Clamp32(first.top - static_cast<long long>(layout.height));
  const long long rightLimit = static_cast<long long>(area.right) - page.rightMargin;
  const long long bottomLimit = static_cast<long long>(area.bottom) + page.bottomMargin;
  // A pitch of at least one unit, so that a row or a page always comes to an end.
  const long long pitchX = std::max<long long>(1, static_cast<long long>(layout.width) + page.labelSpacingHorz);
  const long long pitchY = std::max<long long>(1, static_cast<long long>(layout.height) + page.labelSpacingVert);

  // A data source without fields has nothing to fill in: the label prints as it stands.
  const bool useData = settings.data.useDataSource != 0 &&
                       !(host.HasDataSource() && !host.DataSourceHasFields());
  const bool failOnTimeout = settings.misc.failPrintOnTimeout != 0;
  if (useData && (!host.HasDataSource() || host.DataSourceAtEnd())) return 0;

  int drawn = 0;
  long long rows = 0;
  RECT rect = first;
  for (;;) {
    // Drawn before any limit is tested, so each page takes at least one label even if it is too
    // large; without this PrintJob would make no progress.
    DrawLabel(document, hdc, rect, zoom);
    rect = Moved(rect, pitchX, 0);
    ++drawn;
    if (useData) {
      // Runs after every label, also the last on a page, so the next page starts on a fresh
      // record. Any result but S_OK, a failure included, ends the page with the labels drawn so
      // far.
      if (host.MoveToNextRecord() != S_OK) return drawn;
      host.UpdateLabelFromRecord();
      if (failOnTimeout && host.GetObjectState() < ObjectState::kComplete) return -1;
    }
    // A label whose right edge would just touch the limit goes to the next row; the bottom test
    // below is equally strict.
    if (rect.right < rightLimit && drawn < count) continue;
    ++rows;
    rect = Moved(first, 0, -pitchY * rows);
    if (rect.bottom <= bottomLimit || drawn >= count) return drawn;
  }
}

HRESULT Print(LabelHost& host, LabelDocument& document, bool useDefaultPrinter, LONG number,
              HWND owner) {
  if (number < 1) return E_INVALIDARG;
  std::unique_ptr<platform::print::Printer> printer;
  std::u16string reason;
  if (useDefaultPrinter) {
    // Only this branch asks, because the other one shows the print dialog, where the user can
    // cancel.
    HRESULT hr = AskPermission(host, u"Default", number, owner);
    if (FAILED(hr)) return hr;
    printer = platform::print::OpenPrinter(u"", &reason);
    if (!printer) return ReportText(host, u"No printer is available: " + reason);
  } else {
    platform::print::PrintDialogRequest request;
    request.copies = 1;
    request.fromPage = 1;
    request.toPage = 1;
    request.pageNumbers = false;
    request.selection = false;
    switch (platform::print::ShowPrintDialog(request, &printer, &reason)) {
      case platform::print::DialogResult::kCancelled:
        // Cancelling is not an error: nothing is printed and no event fires.
        return S_OK;
      case platform::print::DialogResult::kFailed:
        return ReportText(host, u"The print dialog failed: " + reason);
      case platform::print::DialogResult::kOk:
        break;
    }
    if (!printer) return ReportText(host, u"The print dialog chose no printer.");
  }
  // The local printer object outlives the whole job, including the context created from it.
  return RunOnPrinter(host, document, *printer, number);
}

HRESULT PrintTo(LabelHost& host, LabelDocument& document, BSTR printerName, LONG number,
                HWND owner) {
  if (number < 1) return E_INVALIDARG;
  // SysStringLen gives 0 for null, so a null name becomes an empty one, shown as Default and
  // passed to OpenPrinter just as Print does for the default printer.
  const std::u16string name(printerName ? printerName : u"", SysStringLen(printerName));
  HRESULT hr = AskPermission(host, name.empty() ? u"Default" : name, number, owner);
  if (FAILED(hr)) return hr;
  std::u16string reason;
  std::unique_ptr<platform::print::Printer> printer = platform::print::OpenPrinter(name, &reason);
  if (!printer) return ReportText(host, u"The printer cannot be opened: " + reason);
  return RunOnPrinter(host, document, *printer, number);
}

}  // namespace label_printing

}  // namespace label_document
