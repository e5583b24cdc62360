#pragma once
// Drawing objects: pens, brushes, fonts and rectangular clip regions. A handle is a pointer to
// the object; every live object is registered, so a stale or foreign handle is refused rather
// than followed. An object that a device context has selected (in its current state or in a
// saved one) cannot be deleted; stock objects are never deleted.
#include <cstddef>
#include <string>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

enum class ObjectKind { kPen, kBrush, kFont, kRegion };

class GdiObject {
 public:
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  virtual ~GdiObject();

  ObjectKind Kind() const { return kind_; }
  bool IsStock() const { return stock_; }
  // Selections held by device contexts (current and saved states).
  int SelectionCount() const { return selections_; }
  void AddSelection() { ++selections_; }
  void ReleaseSelection() { --selections_; }

 protected:
  GdiObject(ObjectKind kind, bool stock);

 private:
  ObjectKind kind_;
  bool stock_;
  int selections_ = 0;
};

class Pen final : public GdiObject {
 public:
  Pen(const LOGPEN& info, bool stock = false) : GdiObject(ObjectKind::kPen, stock), info_(info) {}
  const LOGPEN& Info() const { return info_; }

 private:
  LOGPEN info_;
};

class Brush final : public GdiObject {
 public:
  Brush(const LOGBRUSH& info, bool stock = false)
      : GdiObject(ObjectKind::kBrush, stock), info_(info) {}
  const LOGBRUSH& Info() const { return info_; }

 private:
  LOGBRUSH info_;
};

class Font final : public GdiObject {
 public:
  Font(const LOGFONTW& info, bool stock = false) : GdiObject(ObjectKind::kFont, stock), info_(info) {}
  const LOGFONTW& Info() const { return info_; }

 private:
  LOGFONTW info_;
};

// A rectangle in device units (normalised: left <= right, top <= bottom; right and bottom
// excluded). Empty when left == right or top == bottom.
class Region final : public GdiObject {
 public:
  explicit Region(const RECT& rect) : GdiObject(ObjectKind::kRegion, false), rect_(rect) {}
  const RECT& Rect() const { return rect_; }

 private:
  RECT rect_;
};

// True when the handle names a live object (stock objects included).
bool IsLiveObject(const GdiObject* object);
// Live objects that are not stock objects, for leak checks in tests.
std::size_t LiveObjectCount();
// The page 8-bit text takes in a symbol font: each byte is its own character (U+0000-U+00FF).
constexpr unsigned kSymbolCodePage = 42;
// The code page that 8-bit text takes in a font of that character set: SYMBOL_CHARSET
// kSymbolCodePage, the other sets their Windows page (ANSI 1252, EASTEUROPE 1250, RUSSIAN 1251,
// GREEK 1253, TURKISH 1254, HEBREW 1255, ARABIC 1256, BALTIC 1257, THAI 874, SHIFTJIS 932,
// GB2312 936, HANGUL 949, CHINESEBIG5 950...), DEFAULT_CHARSET and unknown sets the system ANSI
// page as it is now (never CP_ACP itself); a page that cannot be converted falls back to it.
unsigned CodePageOfCharset(BYTE charSet);
// 8-bit text in a font of that character set as UTF-16.
std::u16string TextOfCharset(const char* text, int count, BYTE charSet);

}  // namespace platform::gdi

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* info);
HBRUSH CreateSolidBrush(COLORREF color);
// Null for a hatch style outside HS_HORIZONTAL..HS_DIAGCROSS.
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* info);
HFONT CreateFontIndirectW(const LOGFONTW* info);
// The face name is read in the system ANSI code page.
HFONT CreateFontIndirectA(const LOGFONTA* info);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char16_t* face);
// A rectangular region in device units.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
// FALSE for an unknown handle and for an object still selected into a device context; TRUE
// (and nothing done) for a stock object.
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
