#pragma once
// The Windows-shaped drawing interface over DeviceContext: the calls element and view code makes
// on an HDC. A null or unusable HDC makes every call fail the way GDI reports failure (FALSE, 0,
// null, CLR_INVALID, GDI_ERROR or SP_ERROR). 8-bit texts (the A calls) are read in the code page
// of the selected font's character set (platform::gdi::CodePageOfCharset).
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/mul_div.h"

int GetDeviceCaps(HDC hdc, int index);
// Deletes a device context that was handed out by a backend's factory.
BOOL DeleteDC(HDC hdc);

int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC hdc, POINT* origin);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC hdc, POINT* origin);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
int SetROP2(HDC hdc, int rop);
int GetROP2(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
// polygons polygons, one after the other in points, counts[i] points each (at least 2): filled
// together with the selected brush in one go and each framed with the selected pen.
BOOL PolyPolygon(HDC hdc, const POINT* points, const int* counts, int polygons);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
// Returns nonzero on success.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);

BOOL TextOutA(HDC hdc, int x, int y, const char* text, int count);
BOOL TextOutW(HDC hdc, int x, int y, const char16_t* text, int count);
BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int count, SIZE* size);
BOOL GetTextExtentPoint32W(HDC hdc, const char16_t* text, int count, SIZE* size);
BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics);
// count -1: up to the NUL.
int DrawTextA(HDC hdc, const char* text, int count, RECT* rect, UINT format);
int DrawTextW(HDC hdc, const char16_t* text, int count, RECT* rect, UINT format);

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC hdc, HRGN region);
int GetClipBox(HDC hdc, RECT* rect);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);

int StartDocA(HDC hdc, const DOCINFOA* info);
int StartDocW(HDC hdc, const DOCINFOW* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

// System metrics in pixels (SM_CXDRAG and SM_CYDRAG are 4). The windowing layer sets the screen
// size and any value it knows better with SetSystemMetric.
int GetSystemMetrics(int index);
namespace platform::gdi {
void SetSystemMetric(int index, int value);
}  // namespace platform::gdi
