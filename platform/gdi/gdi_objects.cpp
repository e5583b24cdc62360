#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/text/code_page.h"

namespace platform::gdi {
namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_set<const GdiObject*> live;
  std::size_t stock = 0;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // outlives every object, stock ones included
  return *registry;
}

LOGFONTW StockFont(LONG height, LONG weight, const char16_t* face) {
  LOGFONTW f{};
  f.lfHeight = height;
  f.lfWeight = weight;
  f.lfCharSet = DEFAULT_CHARSET;
  for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i) f.lfFaceName[i] = face[i];
  return f;
}

}  // namespace

GdiObject::GdiObject(ObjectKind kind, bool stock) : kind_(kind), stock_(stock) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.live.insert(this);
  if (stock_) ++r.stock;
}

GdiObject::~GdiObject() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.live.erase(this);
  if (stock_) --r.stock;
}

bool IsLiveObject(const GdiObject* object) {
  if (object == nullptr) return false;
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.live.count(object) != 0;
}

std::size_t LiveObjectCount() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.live.size() - r.stock;
}

unsigned CodePageOfCharset(BYTE charSet) {
  unsigned page = 0;
  switch (charSet) {
    case SYMBOL_CHARSET: return kSymbolCodePage;
    case ANSI_CHARSET: page = 1252; break;
    case MAC_CHARSET: page = 10000; break;
    case SHIFTJIS_CHARSET: page = 932; break;
    case HANGUL_CHARSET: page = 949; break;
    case JOHAB_CHARSET: page = 1361; break;
    case GB2312_CHARSET: page = 936; break;
    case CHINESEBIG5_CHARSET: page = 950; break;
    case GREEK_CHARSET: page = 1253; break;
    case TURKISH_CHARSET: page = 1254; break;
    case VIETNAMESE_CHARSET: page = 1258; break;
    case HEBREW_CHARSET: page = 1255; break;
    case ARABIC_CHARSET: page = 1256; break;
    case BALTIC_CHARSET: page = 1257; break;
    case RUSSIAN_CHARSET: page = 1251; break;
    case THAI_CHARSET: page = 874; break;
    case EASTEUROPE_CHARSET: page = 1250; break;
    case OEM_CHARSET: page = 437; break;
    default: break;  // DEFAULT_CHARSET and unknown sets
  }
  if (page == 0 || !platform::text::IsValidCodePage(page))
    page = platform::text::GetAnsiCodePage();
  return page;
}

std::u16string TextOfCharset(const char* text, int count, BYTE charSet) {
  if (text == nullptr || count <= 0) return {};
  const unsigned page = CodePageOfCharset(charSet);
  if (page == kSymbolCodePage) {
    std::u16string out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out.push_back(static_cast<unsigned char>(text[i]));
    return out;
  }
  return platform::text::ToWide(std::string_view(text, static_cast<std::size_t>(count)), page);
}

}  // namespace platform::gdi

using platform::gdi::Brush;
using platform::gdi::Font;
using platform::gdi::GdiObject;
using platform::gdi::Pen;
using platform::gdi::Region;

HPEN CreatePen(int style, int width, COLORREF color) {
  // Styles beyond the basic seven have no meaning here: such a pen draws solid.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
  LOGPEN info{static_cast<UINT>(style), {std::max(width, 0), 0}, color & 0x00FFFFFFu};
  return new Pen(info);
}

HPEN CreatePenIndirect(const LOGPEN* info) {
  if (info == nullptr) return nullptr;
  return CreatePen(static_cast<int>(info->lopnStyle), info->lopnWidth.x, info->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return new Brush(LOGBRUSH{BS_SOLID, color & 0x00FFFFFFu, 0});
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  return new Brush(LOGBRUSH{BS_HATCHED, color & 0x00FFFFFFu, hatch});
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* info) {
  if (info == nullptr) return nullptr;
  switch (info->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(info->lbColor);
    case BS_NULL: return new Brush(LOGBRUSH{BS_NULL, 0, 0});
    case BS_HATCHED: return CreateHatchBrush(info->lbHatch, info->lbColor);
    default: return nullptr;
  }
}

HFONT CreateFontIndirectW(const LOGFONTW* info) {
  if (info == nullptr) return nullptr;
  LOGFONTW copy = *info;
  copy.lfFaceName[LF_FACESIZE - 1] = 0;
  return new Font(copy);
}

HFONT CreateFontIndirectA(const LOGFONTA* info) {
  if (info == nullptr) return nullptr;
  LOGFONTW w{};
  w.lfHeight = info->lfHeight;
  w.lfWidth = info->lfWidth;
  w.lfEscapement = info->lfEscapement;
  w.lfOrientation = info->lfOrientation;
  w.lfWeight = info->lfWeight;
  w.lfItalic = info->lfItalic;
  w.lfUnderline = info->lfUnderline;
  w.lfStrikeOut = info->lfStrikeOut;
  w.lfCharSet = info->lfCharSet;
  w.lfOutPrecision = info->lfOutPrecision;
  w.lfClipPrecision = info->lfClipPrecision;
  w.lfQuality = info->lfQuality;
  w.lfPitchAndFamily = info->lfPitchAndFamily;
  const char* face = info->lfFaceName;
  const std::size_t n = std::find(face, face + LF_FACESIZE, '\0') - face;
  const std::u16string wide =
      platform::text::ToWide(std::string_view(face, n), platform::text::CP_ACP);
  const std::size_t copied = std::min<std::size_t>(wide.size(), LF_FACESIZE - 1);
  std::copy_n(wide.begin(), copied, w.lfFaceName);
  return CreateFontIndirectW(&w);
}

namespace {

template <class Char>
void FillFontFields(Char* face, std::size_t faceSize, const Char* src, int height, int width,
                    int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                    DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                    DWORD quality, DWORD pitchAndFamily, auto& f) {
  f.lfHeight = height;
  f.lfWidth = width;
  f.lfEscapement = escapement;
  f.lfOrientation = orientation;
  f.lfWeight = weight;
  f.lfItalic = static_cast<BYTE>(italic);
  f.lfUnderline = static_cast<BYTE>(underline);
  f.lfStrikeOut = static_cast<BYTE>(strikeOut);
  f.lfCharSet = static_cast<BYTE>(charSet);
  f.lfOutPrecision = static_cast<BYTE>(outPrecision);
  f.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  f.lfQuality = static_cast<BYTE>(quality);
  f.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  for (std::size_t i = 0; src != nullptr && i + 1 < faceSize && src[i]; ++i) face[i] = src[i];
}

}  // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face) {
  LOGFONTA f{};
  FillFontFields(f.lfFaceName, LF_FACESIZE, face, height, width, escapement, orientation, weight,
                 italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality,
                 pitchAndFamily, f);
  return CreateFontIndirectA(&f);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char16_t* face) {
  LOGFONTW f{};
  FillFontFields(f.lfFaceName, LF_FACESIZE, face, height, width, escapement, orientation, weight,
                 italic, underline, strikeOut, charSet, outPrecision, clipPrecision, quality,
                 pitchAndFamily, f);
  return CreateFontIndirectW(&f);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return new Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                         std::max(top, bottom)});
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!platform::gdi::IsLiveObject(object)) return FALSE;
  if (object->IsStock()) return TRUE;
  if (object->SelectionCount() > 0) return FALSE;
  delete object;
  return TRUE;
}

HGDIOBJ GetStockObject(int index) {
  using namespace platform::gdi;
  // Created once and kept for the life of the process.
  static GdiObject* const stock[] = {
      new Brush(LOGBRUSH{BS_SOLID, RGB(255, 255, 255), 0}, true),  // WHITE_BRUSH
      new Brush(LOGBRUSH{BS_SOLID, RGB(192, 192, 192), 0}, true),  // LTGRAY_BRUSH
      new Brush(LOGBRUSH{BS_SOLID, RGB(128, 128, 128), 0}, true),  // GRAY_BRUSH
      new Brush(LOGBRUSH{BS_SOLID, RGB(64, 64, 64), 0}, true),     // DKGRAY_BRUSH
      new Brush(LOGBRUSH{BS_SOLID, RGB(0, 0, 0), 0}, true),        // BLACK_BRUSH
      new Brush(LOGBRUSH{BS_NULL, 0, 0}, true),                    // NULL_BRUSH
      new Pen(LOGPEN{PS_SOLID, {0, 0}, RGB(255, 255, 255)}, true),  // WHITE_PEN
      new Pen(LOGPEN{PS_SOLID, {0, 0}, RGB(0, 0, 0)}, true),        // BLACK_PEN
      new Pen(LOGPEN{PS_NULL, {0, 0}, RGB(0, 0, 0)}, true),         // NULL_PEN
      nullptr,                                                       // 9: none
      new Font(StockFont(12, FW_NORMAL, u"Terminal"), true),         // OEM_FIXED_FONT
      new Font(StockFont(12, FW_NORMAL, u"Courier"), true),          // ANSI_FIXED_FONT
      new Font(StockFont(12, FW_NORMAL, u"MS Sans Serif"), true),    // ANSI_VAR_FONT
      new Font(StockFont(16, FW_BOLD, u"System"), true),             // SYSTEM_FONT
      new Font(StockFont(16, FW_BOLD, u"System"), true),             // DEVICE_DEFAULT_FONT
      nullptr,                                                       // 15: palette
      new Font(StockFont(15, FW_NORMAL, u"Fixedsys"), true),         // SYSTEM_FIXED_FONT
      new Font(StockFont(-11, FW_NORMAL, u"MS Shell Dlg"), true),    // DEFAULT_GUI_FONT
  };
  if (index < 0 || index >= static_cast<int>(std::size(stock))) return nullptr;
  return stock[index];
}
