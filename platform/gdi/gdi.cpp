/*
 * Flat functions over DeviceContext: each one that takes a device context turns a null handle into
 * its own failure value and otherwise forwards to the method. Text calls ending in A convert bytes
 * to UTF-16 by the character set of the selected font, while those ending in W pass a view of the
 * caller's text, so both meet in the same method. System metrics do not involve a device context;
 * they live in one table for the whole process, guarded by a mutex.
 */
#include "platform/gdi/gdi.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/text/code_page.h"

using platform::gdi::DeviceContext;

namespace {

// Read afresh for each text call, so the font has to be selected before byte text is drawn or
// measured with it.
BYTE FontCharset(HDC hdc) { return hdc->State().font->Info().lfCharSet; }

// Makes a view, not a copy, so the caller's text must stay alive while the view is used. A
// negative count means null-terminated: u"abc" with -1 gives three characters. Null text gives an
// empty view whatever the count.
std::u16string_view WideView(const char16_t* text, int count) {
  if (text == nullptr) return {};
  if (count < 0) {
    std::size_t n = 0;
    while (text[n]) ++n;
    return {text, n};
  }
  return {text, static_cast<std::size_t>(count)};
}

}  // namespace

int GetDeviceCaps(HDC hdc, int index) { return hdc ? hdc->GetDeviceCaps(index) : 0; }

BOOL DeleteDC(HDC hdc) {
  if (hdc == nullptr) return FALSE;
  // Runs the backend's destructor and releases the selected objects. The handle must come from new
  // and is dead afterwards.
  delete hdc;
  return TRUE;
}

int SetMapMode(HDC hdc, int mode) { return hdc ? hdc->SetMapMode(mode) : 0; }
int GetMapMode(HDC hdc) { return hdc ? hdc->GetMapMode() : 0; }

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) {
  if (hdc == nullptr) return FALSE;
  // The origin changes whether or not the caller asks for the old one; previous may be null.
  const POINT old = hdc->SetWindowOrg(x, y);
  if (previous) *previous = old;
  return TRUE;
}

BOOL GetWindowOrgEx(HDC hdc, POINT* origin) {
  if (hdc == nullptr || origin == nullptr) return FALSE;
  *origin = hdc->State().windowOrg;
  return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) {
  if (hdc == nullptr) return FALSE;
  const POINT old = hdc->SetViewportOrg(x, y);
  if (previous) *previous = old;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, POINT* origin) {
  if (hdc == nullptr || origin == nullptr) return FALSE;
  *origin = hdc->State().viewportOrg;
  return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
  // Null points are accepted only with a count of 0, which succeeds and does nothing.
  if (hdc == nullptr || (points == nullptr && count > 0) || count < 0) return FALSE;
  // Converts in place, so the caller's logical points are overwritten.
  for (int i = 0; i < count; ++i) points[i] = hdc->ToDevice(points[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
  if (hdc == nullptr || (points == nullptr && count > 0) || count < 0) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = hdc->ToLogical(points[i]);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) { return hdc ? hdc->SelectObject(object) : nullptr; }
int SetROP2(HDC hdc, int rop) { return hdc ? hdc->SetROP2(rop) : 0; }
int GetROP2(HDC hdc) { return hdc ? hdc->State().rop2 : 0; }
int SetBkMode(HDC hdc, int mode) { return hdc ? hdc->SetBkMode(mode) : 0; }
int GetBkMode(HDC hdc) { return hdc ? hdc->State().bkMode : 0; }
// Failure needs a value that is not a colour; 0 would not do, because it is black.
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return hdc ? hdc->SetBkColor(color) : CLR_INVALID;
}
COLORREF GetBkColor(HDC hdc) { return hdc ? hdc->State().bkColor : CLR_INVALID; }
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return hdc ? hdc->SetTextColor(color) : CLR_INVALID;
}
COLORREF GetTextColor(HDC hdc) { return hdc ? hdc->State().textColor : CLR_INVALID; }
// GDI_ERROR marks failure because 0 is a real alignment, TA_LEFT with TA_TOP.
UINT SetTextAlign(HDC hdc, UINT align) { return hdc ? hdc->SetTextAlign(align) : GDI_ERROR; }
UINT GetTextAlign(HDC hdc) { return hdc ? hdc->State().textAlign : GDI_ERROR; }

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  if (hdc == nullptr) return FALSE;
  const POINT old = hdc->MoveTo(x, y);
  if (previous) *previous = old;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) { return hdc && hdc->LineTo(x, y); }
BOOL Polyline(HDC hdc, const POINT* points, int count) {
  return hdc && hdc->Polyline(points, count);
}
BOOL Polygon(HDC hdc, const POINT* points, int count) {
  return hdc && hdc->Polygon(points, count);
}
BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons) {
  return hdc && hdc->PolyPolygon(points, counts, polygons);
}
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return hdc && hdc->Rectangle(left, top, right, bottom);
}
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return hdc && hdc->Ellipse(left, top, right, bottom);
}
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return hdc && hdc->RoundRect(left, top, right, bottom, width, height);
}
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  // A null rectangle gives 0, as does a handle that the method does not accept as a brush.
  return hdc && rect && hdc->FillRect(*rect, brush);
}

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count) {
  // Unlike DrawTextA, a negative count is refused here and not read as null-terminated. Null text
  // is accepted only with a count of 0.
  if (hdc == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  return hdc->TextOut(x, y, platform::gdi::TextOfCharset(text, count, FontCharset(hdc)));
}

BOOL TextOutW(HDC hdc, int x, int y, const char16_t* text, int count) {
  if (hdc == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  return hdc->TextOut(x, y, WideView(text, count));
}

// count is in bytes, but the extent is that of the converted text, so a character stored in two
// bytes is measured once.
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size) {
  if (hdc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0))
    return FALSE;
  *size = hdc->TextExtent(platform::gdi::TextOfCharset(text, count, FontCharset(hdc)));
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* text, int count, SIZE* size) {
  if (hdc == nullptr || size == nullptr || count < 0 || (text == nullptr && count > 0))
    return FALSE;
  *size = hdc->TextExtent(WideView(text, count));
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
  if (hdc == nullptr || metrics == nullptr) return FALSE;
  *metrics = hdc->TextMetrics();
  return TRUE;
}

int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
  // Null text fails here even with a count of 0, unlike in TextOutA.
  if (hdc == nullptr || rect == nullptr || text == nullptr) return 0;
  // The length is in bytes, as the conversion below has not happened yet.
  if (count < 0) count = static_cast<int>(std::strlen(text));
  // The caller's own rectangle is passed on, so the size found with DT_CALCRECT comes back through
  // it.
  return hdc->DrawText(platform::gdi::TextOfCharset(text, count, FontCharset(hdc)), rect, format);
}

int DrawTextW(HDC hdc, const char16_t* text, int count, RECT* rect, UINT format) {
  if (hdc == nullptr || rect == nullptr || text == nullptr) return 0;
  return hdc->DrawText(WideView(text, count), rect, format);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return hdc ? hdc->IntersectClipRect(left, top, right, bottom) : ERROR;
}
// The two nulls differ: a null region removes the clip, a null device context is an error.
int SelectClipRgn(HDC hdc, HRGN region) { return hdc ? hdc->SelectClipRgn(region) : ERROR; }
int GetClipBox(HDC hdc, RECT* rect) { return hdc ? hdc->GetClipBox(rect) : ERROR; }
int SaveDC(HDC hdc) { return hdc ? hdc->SaveDC() : 0; }
BOOL RestoreDC(HDC hdc, int saved) { return hdc && hdc->RestoreDC(saved); }

int StartDocA(HDC hdc, const DOCINFOA* info) {
  if (hdc == nullptr || info == nullptr) return SP_ERROR;
  // A document name is optional; leaving it out does not fail the call.
  const char* name = info->lpszDocName ? info->lpszDocName : "";
  // A job name has no font to take a character set from, so the ANSI code page is used. The
  // converted string lives only until StartDoc returns, so a backend that needs the name later
  // must copy it.
  return hdc->StartDoc(platform::text::ToWide(name, platform::text::CP_ACP));
}

int StartDocW(HDC hdc, const DOCINFOW* info) {
  if (hdc == nullptr || info == nullptr) return SP_ERROR;
  return hdc->StartDoc(WideView(info->lpszDocName ? info->lpszDocName : u"", -1));
}

int StartPage(HDC hdc) { return hdc ? hdc->StartPage() : SP_ERROR; }
int EndPage(HDC hdc) { return hdc ? hdc->EndPage() : SP_ERROR; }
int EndDoc(HDC hdc) { return hdc ? hdc->EndDoc() : SP_ERROR; }
int AbortDoc(HDC hdc) { return hdc ? hdc->AbortDoc() : SP_ERROR; }

namespace {

// The mutex guards values; both functions below hold it for their whole access. The listed numbers
// are starting values that SetSystemMetric can replace.
struct Metrics {
  std::mutex mutex;
  std::map<int, int> values{
      {SM_CXSCREEN, 1920},   {SM_CYSCREEN, 1080},   {SM_CXVSCROLL, 17},  {SM_CYHSCROLL, 17},
      {SM_CXBORDER, 1},      {SM_CYBORDER, 1},      {SM_CXDOUBLECLK, 4}, {SM_CYDOUBLECLK, 4},
      {SM_CXDRAG, 4},        {SM_CYDRAG, 4},
  };
};

Metrics& TheMetrics() {
  // Built on the first call, which C++ makes safe between threads, so other static initialisers
  // can already ask for metrics.
  static Metrics metrics;
  return metrics;
}

}  // namespace

int GetSystemMetrics(int index) {
  Metrics& m = TheMetrics();
  std::lock_guard lock(m.mutex);
  // Uses find and not the index operator, which would insert an entry for an unknown index. Such
  // an index gives 0, the same as a metric set to 0.
  const auto it = m.values.find(index);
  return it == m.values.end() ? 0 : it->second;
}

void platform::gdi::SetSystemMetric(int index, int value) {
  Metrics& m = TheMetrics();
  std::lock_guard lock(m.mutex);
  // Adds an index that is not in the table yet or overwrites the present value; later
  // GetSystemMetrics calls on other threads see it too.
  m.values[index] = value;
}
