/*
 * Drawing calls check their arguments, then pass logical coordinates to the Paint hooks, while
 * attribute setters swap one field of state_ and return the old value. ToDevice and ToLogical are
 * the two directions of the mapping, and the clip calls use them because the clip rectangle is
 * stored in device units. DrawText runs in two stages: LayoutText breaks and places the lines with
 * the Measure hooks, then PaintTextBlock draws them under a temporary saved state. SaveDC and
 * RestoreDC move whole states on and off saved_, and the selection counts of pen, brush and font
 * must follow those moves. Print calls are gated by inDocument_ and inPage_, so a page needs an
 * open document.
 */
#include "platform/gdi/device_context.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace platform::gdi {
namespace {

// v * num / den rounded half away from zero (den > 0).
std::int64_t Scale(std::int64_t v, std::int64_t num, std::int64_t den) {
  // Division truncates toward zero and the remainder takes the sign of p, so the correction below
  // steps away from zero on both sides. For -5 / 2, q is -2 and r is -1; twice 1 reaches 2, so the
  // result is -3.
  const std::int64_t p = v * num;
  std::int64_t q = p / den;
  const std::int64_t r = p % den;
  if (2 * (r < 0 ? -r : r) >= den) q += p < 0 ? -1 : 1;
  return q;
}

// Saturates instead of wrapping, so a far-off coordinate stays on its own side: 3000000000 becomes
// 2147483647, not a negative number.
LONG Clamp32(std::int64_t v) {
  return static_cast<LONG>(std::clamp<std::int64_t>(v, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

// Right and bottom are excluded, so equal edges already mean empty, and so do edges in the wrong
// order.
bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Disjoint inputs leave left beyond right. Turning that into the zero rectangle gives callers
  // one form of empty; (0, 0, 10, 10) and (10, 0, 20, 10) only touch, so they give it too.
  if (IsEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

// A single & is dropped and a doubled one becomes a literal &, so "&Save && Exit" gives "Save &
// Exit". A lone & at the very end is dropped as well.
std::u16string StripPrefixes(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'&') {
      out.push_back(text[i]);
    } else if (i + 1 < text.size() && text[i + 1] == u'&') {
      out.push_back(u'&');
      ++i;
    }
  }
  return out;
}

std::u16string ExpandTabs(std::u16string_view text) {
  std::u16string out;
  std::size_t column = 0;
  for (char16_t c : text) {
    if (c == u'\t') {
      // The body runs before the test, so a tab gives at least one space. After "ab" the column is
      // 2 and six spaces reach 8; a tab at column 8 adds eight more.
      do {
        out.push_back(u' ');
        ++column;
      } while (column % 8 != 0);
    } else {
      out.push_back(c);
      // Tab stops count from the start of the current line, so a line break resets the column.
      column = (c == u'\n' || c == u'\r') ? 0 : column + 1;
    }
  }
  return out;
}

// Splits at CR, LF or a CR LF pair, which counts as one break. The text after the last break is
// added too, so empty text gives one empty paragraph and "a\n" gives "a" and an empty one.
std::vector<std::u16string> SplitParagraphs(const std::u16string& text) {
  std::vector<std::u16string> out;
  std::u16string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out.push_back(current);
      current.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      current.push_back(c);
    }
  }
  out.push_back(current);
  return out;
}

}  // namespace

DeviceContext::DeviceContext(const DeviceCaps& caps) : caps_(caps) {
  // Both resolutions are divisors in ToLogical and in the millimetre sizes of GetDeviceCaps, so
  // they are held at 1 or more.
  caps_.logPixelsX = std::max(caps_.logPixelsX, 1);
  caps_.logPixelsY = std::max(caps_.logPixelsY, 1);
  state_.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  state_.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  state_.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  // The defaults are counted like later selections. Without this, the matching Release in
  // SelectObject or the destructor would have no selection to give back.
  Retain(state_);
}

// The current state and the saved ones each hold their own selections, so unbalanced SaveDC calls
// are still released here.
DeviceContext::~DeviceContext() {
  Release(state_);
  for (const DcState& s : saved_) Release(s);
}

// Adds one selection to each of the three objects of a state. The rule is one Retain for each
// DcState held in state_ or saved_; a plain copy of the struct does not count by itself.
void DeviceContext::Retain(const DcState& s) {
  s.pen->AddSelection();
  s.brush->AddSelection();
  s.font->AddSelection();
}

void DeviceContext::Release(const DcState& s) {
  s.pen->ReleaseSelection();
  s.brush->ReleaseSelection();
  s.font->ReleaseSelection();
}

int DeviceContext::GetDeviceCaps(int index) const {
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return caps_.technology;
    // Pixels to millimetres at 25.4 mm per inch, with both sides multiplied by ten to stay in
    // integers. 1024 pixels at 96 per inch give 1024 * 254 / 960, rounded to 271.
    case HORZSIZE: return static_cast<int>(Scale(caps_.horzRes, 254, 10LL * caps_.logPixelsX));
    case VERTSIZE: return static_cast<int>(Scale(caps_.vertRes, 254, 10LL * caps_.logPixelsY));
    case HORZRES: return caps_.horzRes;
    case VERTRES: return caps_.vertRes;
    case BITSPIXEL: return caps_.bitsPixel;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX: return caps_.logPixelsX;
    case LOGPIXELSY: return caps_.logPixelsY;
    case PHYSICALWIDTH: return caps_.physicalWidth ? caps_.physicalWidth : caps_.horzRes;
    case PHYSICALHEIGHT: return caps_.physicalHeight ? caps_.physicalHeight : caps_.vertRes;
    case PHYSICALOFFSETX: return caps_.physicalOffsetX;
    case PHYSICALOFFSETY: return caps_.physicalOffsetY;
    default: return 0;
  }
}

// The 0 for MM_TEXT is a marker that ToDevice and ToLogical test before scaling, so it never
// becomes a divisor.
int DeviceContext::UnitsPerInch() const {
  switch (state_.mapMode) {
    case MM_LOMETRIC: return 254;
    case MM_HIMETRIC: return 2540;
    case MM_LOENGLISH: return 100;
    case MM_HIENGLISH: return 1000;
    default: return 0;
  }
}

int DeviceContext::SetMapMode(int mode) {
  // The range test relies on the accepted modes being numbered without gaps. A refused mode leaves
  // the state as it was; an accepted one keeps both origins.
  if (mode < MM_TEXT || mode > MM_HIENGLISH) return 0;
  return std::exchange(state_.mapMode, mode);
}

POINT DeviceContext::SetWindowOrg(int x, int y) {
  return std::exchange(state_.windowOrg, POINT{x, y});
}

POINT DeviceContext::SetViewportOrg(int x, int y) {
  return std::exchange(state_.viewportOrg, POINT{x, y});
}

// The differences are taken in 64 bits because two 32-bit coordinates can lie further apart than
// 32 bits hold. In MM_LOMETRIC at 96 pixels per inch, a point 254 units above the window origin
// lands 96 pixels above the viewport origin, hence the subtraction for y.
POINT DeviceContext::ToDevice(POINT p) const {
  const std::int64_t dx = std::int64_t{p.x} - state_.windowOrg.x;
  const std::int64_t dy = std::int64_t{p.y} - state_.windowOrg.y;
  const int upi = UnitsPerInch();
  if (upi == 0) return POINT{Clamp32(dx + state_.viewportOrg.x), Clamp32(dy + state_.viewportOrg.y)};
  return POINT{Clamp32(Scale(dx, caps_.logPixelsX, upi) + state_.viewportOrg.x),
               Clamp32(state_.viewportOrg.y - Scale(dy, caps_.logPixelsY, upi))};
}

// Undoes ToDevice with the ratio turned over, up to rounding. In MM_LOMETRIC at 96 pixels per
// inch, one pixel gives 254 / 96, rounded to 3 units, and 3 units map back to one pixel.
POINT DeviceContext::ToLogical(POINT p) const {
  const std::int64_t dx = std::int64_t{p.x} - state_.viewportOrg.x;
  const std::int64_t dy = std::int64_t{p.y} - state_.viewportOrg.y;
  const int upi = UnitsPerInch();
  if (upi == 0) return POINT{Clamp32(dx + state_.windowOrg.x), Clamp32(dy + state_.windowOrg.y)};
  return POINT{Clamp32(Scale(dx, upi, caps_.logPixelsX) + state_.windowOrg.x),
               Clamp32(state_.windowOrg.y - Scale(dy, upi, caps_.logPixelsY))};
}

RECT DeviceContext::DeviceRect(int left, int top, int right, int bottom) const {
  const POINT a = ToDevice(POINT{left, top});
  const POINT b = ToDevice(POINT{right, bottom});
  // Edges are sorted after mapping, since a mode with y up turns top and bottom over in device
  // units. Clipping depends on this order, as IsEmpty treats reversed edges as empty.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

HGDIOBJ DeviceContext::SelectObject(HGDIOBJ object) {
  // The handle is checked before its Kind is read, and a refusal leaves the selection untouched.
  if (!IsLiveObject(object)) return nullptr;
  GdiObject* previous = nullptr;
  switch (object->Kind()) {
    case ObjectKind::kPen:
      previous = std::exchange(state_.pen, static_cast<HPEN>(object));
      break;
    case ObjectKind::kBrush:
      previous = std::exchange(state_.brush, static_cast<HBRUSH>(object));
      break;
    case ObjectKind::kFont:
      previous = std::exchange(state_.font, static_cast<HFONT>(object));
      break;
    case ObjectKind::kRegion:
      return nullptr;  // clip regions go through SelectClipRgn
  }
  // The new selection is added before the old one is released, so selecting the object that is
  // already current does not take its count through zero.
  object->AddSelection();
  previous->ReleaseSelection();
  return previous;
}

HGDIOBJ DeviceContext::CurrentObject(ObjectKind kind) const {
  switch (kind) {
    case ObjectKind::kPen: return state_.pen;
    case ObjectKind::kBrush: return state_.brush;
    case ObjectKind::kFont: return state_.font;
    // The clip is held as a plain rectangle, so there is no region object to give back.
    case ObjectKind::kRegion: return nullptr;
  }
  return nullptr;
}

LOGPEN DeviceContext::CurrentPen() const { return state_.pen->Info(); }
LOGBRUSH DeviceContext::CurrentBrush() const { return state_.brush->Info(); }
LOGFONTW DeviceContext::CurrentFont() const { return state_.font->Info(); }

int DeviceContext::SetROP2(int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return 0;
  return std::exchange(state_.rop2, rop);
}

int DeviceContext::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(state_.bkMode, mode);
}

COLORREF DeviceContext::SetBkColor(COLORREF color) { return std::exchange(state_.bkColor, color); }
COLORREF DeviceContext::SetTextColor(COLORREF color) {
  return std::exchange(state_.textColor, color);
}
UINT DeviceContext::SetTextAlign(UINT align) { return std::exchange(state_.textAlign, align); }

POINT DeviceContext::MoveTo(int x, int y) {
  return std::exchange(state_.currentPosition, POINT{x, y});
}

bool DeviceContext::LineTo(int x, int y) {
  const POINT points[2] = {state_.currentPosition, POINT{x, y}};
  PaintPolyline(points, 2);
  // The position moves only after the hook has run, so a backend that reads State() while painting
  // still sees the start of the line.
  state_.currentPosition = points[1];
  return true;
}

bool DeviceContext::Polyline(const POINT* points, int count) {
  if (points == nullptr || count < 2) return false;
  PaintPolyline(points, count);
  return true;
}

bool DeviceContext::Polygon(const POINT* points, int count) {
  if (points == nullptr || count < 2) return false;
  PaintPolygon(points, count);
  return true;
}

bool DeviceContext::PolyPolygon(const POINT* points, const int* counts, int polygons) {
  if (points == nullptr || counts == nullptr || polygons < 1) return false;
  // The counts are checked before painting starts, so a bad last polygon does not leave the
  // earlier ones drawn.
  for (int i = 0; i < polygons; ++i)
    if (counts[i] < 2) return false;
  PaintPolyPolygon(points, counts, polygons);
  return true;
}

void DeviceContext::PaintPolyPolygon(const POINT* points, const int* counts, int polygons) {
  for (int i = 0; i < polygons; ++i) {
    PaintPolygon(points, counts[i]);
    // The points of the polygons lie one after another in a single array. With counts 3 and 4, the
    // second polygon starts at index 3.
    points += counts[i];
  }
}

// The corners reach the hook unsorted and unmapped, so a backend must cope with top on either side
// of bottom.
bool DeviceContext::Rectangle(int left, int top, int right, int bottom) {
  PaintRectangle(RECT{left, top, right, bottom});
  return true;
}

bool DeviceContext::Ellipse(int left, int top, int right, int bottom) {
  PaintEllipse(RECT{left, top, right, bottom});
  return true;
}

bool DeviceContext::RoundRect(int left, int top, int right, int bottom, int width, int height) {
  PaintRoundRect(RECT{left, top, right, bottom}, width, height);
  return true;
}

bool DeviceContext::FillRect(const RECT& rect, HBRUSH brush) {
  if (!IsLiveObject(brush) || brush->Kind() != ObjectKind::kBrush) return false;
  PaintFillRect(rect, brush);
  return true;
}

bool DeviceContext::TextOut(int x, int y, std::u16string_view text) {
  PaintText(POINT{x, y}, text);
  return true;
}

SIZE DeviceContext::TextExtent(std::u16string_view text) { return MeasureText(text); }

TEXTMETRICW DeviceContext::TextMetrics() { return MeasureFont(); }

TextBlock DeviceContext::LayoutText(std::u16string_view text, const RECT& rect, UINT format) {
  TextBlock block{};
  block.rect = rect;
  block.format = format;
  block.text = (format & DT_NOPREFIX) ? std::u16string(text) : StripPrefixes(text);
  // Tabs are expanded after the prefixes are gone, so that removed ampersands do not shift the tab
  // stops.
  if (format & DT_EXPANDTABS) block.text = ExpandTabs(block.text);

  const int lineHeight = std::abs(MeasureFont().tmHeight);
  const int dir = state_.mapMode == MM_TEXT ? 1 : -1;  // the direction of "down"
  const std::int64_t width = std::int64_t{rect.right} - rect.left;

  std::vector<std::u16string> lines;
  if (format & DT_SINGLELINE) {
    lines.push_back(block.text);
  } else {
    for (const std::u16string& para : SplitParagraphs(block.text)) {
      if (!(format & DT_WORDBREAK)) {
        lines.push_back(para);
        continue;
      }
      std::u16string line;
      std::size_t pos = 0;
      bool lineStarted = false;
      while (pos < para.size()) {
        std::size_t wordStart = pos;
        while (wordStart < para.size() && para[wordStart] == u' ') ++wordStart;
        std::size_t wordEnd = wordStart;
        while (wordEnd < para.size() && para[wordEnd] != u' ') ++wordEnd;
        // The spaces before the word are part of the candidate, so runs of spaces inside a line
        // keep their width.
        std::u16string candidate = line + para.substr(pos, wordEnd - pos);
        // The first word of a line is taken without measuring. A word wider than the rectangle
        // therefore gets a line of its own, and the loop still moves forward. With room for five
        // equal characters, "aa bb cc" becomes "aa bb" and "cc".
        if (!lineStarted || MeasureText(candidate).cx <= width) {
          line = std::move(candidate);
          lineStarted = true;
          pos = wordEnd;
        } else {
          // Break before the word; the spaces at the break are dropped.
          lines.push_back(line);
          line.clear();
          lineStarted = false;
          pos = wordStart;
        }
      }
      // Adds the last line of the paragraph; an empty paragraph adds an empty line, which keeps
      // blank lines in the layout.
      lines.push_back(line);
    }
  }

  // In 64 bits: a rectangle may span the whole 32-bit range.
  const std::int64_t height = (std::int64_t{rect.bottom} - rect.top) * dir;
  std::int64_t top = rect.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      // height is already measured downward, and dir turns the offset back into logical units.
      // With y up, top 0, bottom -100 and a line height of 20, the line starts at -40.
      top = rect.top + dir * ((height - lineHeight) / 2);
    } else if (format & DT_BOTTOM) {
      top = rect.top + dir * (height - lineHeight);
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::int64_t cx = MeasureText(lines[i]).cx;
    std::int64_t x = rect.left;
    if (format & DT_CENTER) {
      // A line wider than the rectangle makes this offset negative, so it sticks out equally on
      // both sides, apart from rounding.
      x = rect.left + (width - cx) / 2;
    } else if (format & DT_RIGHT) {
      x = rect.right - cx;
    }
    const std::int64_t y = top + std::int64_t{dir} * lineHeight * static_cast<std::int64_t>(i);
    // The string is moved out of lines here, so its width has to be measured before this point.
    block.lines.push_back(TextLine{POINT{Clamp32(x), Clamp32(y)}, std::move(lines[i])});
  }
  return block;
}

int DeviceContext::DrawText(std::u16string_view text, RECT* rect, UINT format) {
  if (rect == nullptr) return 0;
  TextBlock block = LayoutText(text, *rect, format);
  if (block.lines.empty()) return 0;
  const int dir = state_.mapMode == MM_TEXT ? 1 : -1;
  const int lineHeight = std::abs(MeasureFont().tmHeight);
  const std::int64_t last = block.lines.back().origin.y;
  // Measured from the top of the rectangle to the bottom of the last line, so it includes the gap
  // that vertical alignment leaves. A 20-unit line at the bottom of a 100-unit rectangle returns
  // 100.
  const LONG result = Clamp32((last - rect->top) * dir + lineHeight);
  if (format & DT_CALCRECT) {
    std::int64_t widest = 0;
    for (const TextLine& line : block.lines)
      widest = std::max<std::int64_t>(widest, MeasureText(line.text).cx);
    rect->right = Clamp32(rect->left + widest);
    // Bottom lies below top in the current mode: with y up, top 0 and a result of 40 give -40.
    rect->bottom = Clamp32(rect->top + std::int64_t{dir} * result);
    return result;
  }
  PaintTextBlock(block);
  return result;
}

void DeviceContext::PaintTextBlock(const TextBlock& block) {
  // The clip and the alignment set below belong to this block alone; RestoreDC(-1) brings back the
  // caller's values.
  SaveDC();
  if (!(block.format & DT_NOCLIP))
    IntersectClipRect(block.rect.left, block.rect.top, block.rect.right, block.rect.bottom);
  // The line origins are top-left corners, so the caller's alignment would shift the text a second
  // time.
  SetTextAlign(TA_LEFT | TA_TOP);
  for (const TextLine& line : block.lines) PaintText(line.origin, line.text);
  RestoreDC(-1);
}

int DeviceContext::IntersectClipRect(int left, int top, int right, int bottom) {
  RECT r = DeviceRect(left, top, right, bottom);
  if (state_.clip) r = Intersect(*state_.clip, r);
  if (IsEmpty(r)) r = RECT{0, 0, 0, 0};
  // An empty clip is stored, not reset: a missing value means unclipped, while the zero rectangle
  // lets nothing through.
  state_.clip = r;
  return IsEmpty(r) ? NULLREGION : SIMPLEREGION;
}

int DeviceContext::SelectClipRgn(HRGN region) {
  if (region == nullptr) {
    state_.clip.reset();
    return SIMPLEREGION;
  }
  if (!IsLiveObject(region) || region->Kind() != ObjectKind::kRegion) return ERROR;
  // Replaces the clip instead of narrowing it. The rectangle is copied and taken as device units,
  // so later changes to the mapping do not move it.
  state_.clip = region->Rect();
  return IsEmpty(region->Rect()) ? NULLREGION : SIMPLEREGION;
}

int DeviceContext::GetClipBox(RECT* rect) const {
  if (rect == nullptr) return ERROR;
  // Without a clip rectangle the whole drawable area is reported. The corners are converted but
  // not sorted, so top is greater than bottom in modes with y up.
  const RECT d = state_.clip.value_or(RECT{0, 0, caps_.horzRes, caps_.vertRes});
  const POINT a = ToLogical(POINT{d.left, d.top});
  const POINT b = ToLogical(POINT{d.right, d.bottom});
  *rect = RECT{a.x, a.y, b.x, b.y};
  return IsEmpty(d) ? NULLREGION : SIMPLEREGION;
}

int DeviceContext::SaveDC() {
  // The pushed copy needs selections of its own, because state_ goes on using the same objects.
  Retain(state_);
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool DeviceContext::RestoreDC(int saved) {
  const int depth = static_cast<int>(saved_.size());
  // Levels count from 1. At depth 3, -1 means level 3 and -3 means level 1; a value that reaches
  // outside the stack is refused before the state changes.
  const int level = saved < 0 ? depth + 1 + saved : saved;
  if (saved == 0 || level < 1 || level > depth) return false;
  Release(state_);
  // The saved entry hands its selections over to state_, so there is no Retain here and the loop
  // below releases only the newer entries. Restoring level 1 of 3 releases indices 1 and 2 and
  // leaves the stack empty.
  state_ = saved_[level - 1];
  for (int i = level; i < depth; ++i) Release(saved_[i]);
  saved_.resize(level - 1);
  return true;
}

int DeviceContext::StartDoc(std::u16string_view name) {
  if (caps_.technology != DT_RASPRINTER && caps_.technology != DT_PLOTTER) return SP_ERROR;
  if (inDocument_) return SP_ERROR;
  const int job = BeginDocument(name);
  if (job <= 0) return SP_ERROR;
  // Set only once the backend has returned a positive job number, so a refused job leaves the
  // context ready for another StartDoc.
  inDocument_ = true;
  return job;
}

int DeviceContext::StartPage() {
  if (!inDocument_ || inPage_ || !BeginPage()) return SP_ERROR;
  inPage_ = true;
  return 1;
}

int DeviceContext::EndPage() {
  if (!inPage_) return SP_ERROR;
  // Cleared before the hook runs, so the page counts as closed even when FinishPage fails.
  inPage_ = false;
  return FinishPage() ? 1 : SP_ERROR;
}

int DeviceContext::EndDoc() {
  if (!inDocument_) return SP_ERROR;
  bool ok = true;
  if (inPage_) ok = FinishPage();
  inPage_ = false;
  inDocument_ = false;
  // FinishDocument stands first so that it runs even when finishing the open page has failed;
  // either failure gives SP_ERROR.
  ok = FinishDocument() && ok;
  return ok ? 1 : SP_ERROR;
}

int DeviceContext::AbortDoc() {
  if (!inDocument_) return SP_ERROR;
  // An open page is dropped without FinishPage, and CancelDocument already sees both flags
  // cleared.
  inPage_ = false;
  inDocument_ = false;
  CancelDocument();
  return 1;
}

// The defaults refuse, so a backend that does not override this hook never gets into a document
// and the other job hooks are not reached.
int DeviceContext::BeginDocument(std::u16string_view) { return SP_ERROR; }
bool DeviceContext::BeginPage() { return false; }
bool DeviceContext::FinishPage() { return false; }
bool DeviceContext::FinishDocument() { return false; }
void DeviceContext::CancelDocument() {}

}  // namespace platform::gdi
