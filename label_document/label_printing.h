#pragma once
// Drawing a label and printing labels. The routines read the label from its LabelDocument (the
// settings and the element list) and reach the control through LabelHost only for what the
// document cannot know: its data source, its security level, bind flags and events. Errors with
// an id are reported through LabelHost::ReportError (the control's class).
//
// Coordinates are logical units of a y-up mapping mode (a rectangle's top above its bottom);
// printing uses the mapping mode of Misc.Units with zoom 100, so label units are the logical
// units of the page.
#include <string>

#include "label_document/label_document.h"
#include "label_document/label_host.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi_types.h"
#include "platform/ui/ui_types.h"

namespace label_document {

namespace label_printing {

// The name the print job is started with.
inline constexpr const char* kDocumentName = "Tessary label set";
// Bind flags while printing (no asynchronous binding), and after a failed print job.
inline constexpr DWORD kPrintBindFlags = 0x80000;
inline constexpr DWORD kFailedPrintBindFlags = 19;

// Error ids of printing.
inline constexpr unsigned kErrorNoDataSource = 10005;
inline constexpr unsigned kErrorResetFailed = 10006;
inline constexpr unsigned kErrorPrintTimeout = 10025;
inline constexpr unsigned kErrorCancelled = 10034;
inline constexpr unsigned kErrorForbidden = 10035;

// The mapping mode of Misc.Units (0 MM_HIMETRIC, 1 MM_HIENGLISH, 2 MM_LOMETRIC,
// 3 MM_LOENGLISH; any other value as 0).
int MapModeOfUnits(int units);
// A page length in label units as tenths of a millimetre.
int TenthsOfMillimetre(LONG value, int units);

// Draws one label into labelRect: the body (the rectangle inset by the Layout margins, drawn
// with the border pen when BorderVisible is set and the Layout background brush), then every
// element that is not Hidden, first to last; on a print device, or with Misc.HideNonPrintable,
// drawing is clipped to the body shrunk by one device pixel. Returns 0.
int DrawLabel(LabelDocument& document, HDC hdc, const RECT& labelRect, int zoom);

// Places labels on one page row by row within the printable rectangle (the Page size and
// margins, Layout size, label spacing), at most count; with Variables.UseDataSource the data
// source moves to the next record after each label. The labels drawn, or -1 when, with
// Misc.FailPrintOnTimeout, a label's data did not arrive.
int PrintLabelsOnPage(LabelHost& host, LabelDocument& document, HDC hdc, const RECT& printableRect,
                      int count, int zoom);

// The print job on a printer context (which it takes over and deletes): the data source, the
// document and its pages, the events. Print and PrintTo run it on the printer they opened.
HRESULT PrintJob(LabelHost& host, LabelDocument& document, HDC printer, LONG number);

// IPindrel::Print: number labels on the default printer without the print dialog when
// useDefaultPrinter (after the security question), else on the printer the dialog gives.
// E_INVALIDARG for a number below 1; S_OK when the print dialog is cancelled. A printer that
// cannot be opened, a dialog that fails and a print job the printer refuses are errors.
HRESULT Print(LabelHost& host, LabelDocument& document, bool useDefaultPrinter, LONG number,
              HWND owner);

// IPindrel::PrintTo: number labels on the named printer (empty: the default printer), without
// a dialog, under the same security rules as printing on the default printer without one.
HRESULT PrintTo(LabelHost& host, LabelDocument& document, BSTR printerName, LONG number,
                HWND owner);

}  // namespace label_printing

}  // namespace label_document
