/*
 * Implements the automation object that holds a label's data fields and moves records between them
 * and a source. The source is either a cache of variants in memory or an ADO recordset, chosen by
 * the cache mode flag that most record methods test first. Values travel through the fields:
 * moving loads the current record into them, storing copies them back into the cache, and filling
 * the label hands each field its bound element. Save writes the settings, the fields and the
 * cached records as text lines, and Load rebuilds the object from those lines one at a time, in
 * the same order. The free functions ahead of the class supply the text forms for those lines:
 * connect strings with the password value left out, and numbers and dates that do not depend on
 * the locale.
 */
#include "label_control/pindrel_variables.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "label_control/control_module.h"
#include "label_control/data_field.h"
#include "label_control/dispatch_driver.h"
#include "label_control/label_security.h"
#include "label_control/pindrel.h"
#include "label_document/base/command_tokens.h"
#include "label_document/base/stream_records.h"
#include "label_document/base/variant_formatter.h"
#include "label_document/error_report.h"
#include "label_document/transfer_rules.h"
#include "platform/com/bstr.h"
#include "platform/dispatch/enum_variant.h"
#include "platform/text/code_page.h"
#include "platform/ui/message_box.h"

using namespace label_document;

namespace label_control {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

// ---- Connect strings

namespace {

// Also folds ASCII letters to upper case, so a key such as " Pwd " compares equal to "PWD". Text
// of nothing but spaces and tabs gives an empty string.
std::u16string Trimmed(std::u16string_view text) {
  const auto first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return {};
  const auto last = text.find_last_not_of(u" \t");
  std::u16string out(text.substr(first, last - first + 1));
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return out;
}

}  // namespace

// Walks the string piece by piece and copies everything except the value of a PWD or PASSWORD key.
// The key and its equals sign stay: "DSN=a;Pwd=x;UID=b" becomes "DSN=a;Pwd=;UID=b".
std::u16string ConnectStringWithoutPassword(std::u16string_view connect) {
  std::u16string out;
  std::size_t i = 0;
  while (i < connect.size()) {
    const std::size_t eq = connect.find(u'=', i);
    const std::size_t semi = connect.find(u';', i);
    if (eq == std::u16string_view::npos || (semi != std::u16string_view::npos && semi < eq)) {
      // A piece without a value: kept as it is.
      const std::size_t end = semi == std::u16string_view::npos ? connect.size() : semi + 1;
      out += connect.substr(i, end - i);
      i = end;
      continue;
    }
    const std::u16string key = Trimmed(connect.substr(i, eq - i));
    // Skips blanks only to see whether the value opens with a quote or brace. The copy below
    // starts at eq + 1, so a kept value keeps its leading blanks.
    std::size_t v = eq + 1;
    while (v < connect.size() && (connect[v] == u' ' || connect[v] == u'\t')) ++v;
    std::size_t end = v;
    // A quoted or braced value may hold semicolons, so the search for the end of the piece must
    // start behind its closing character. Otherwise {a;b} would be cut at the inner semicolon and
    // "b}" would stay in the output as a piece of its own.
    if (end < connect.size() && (connect[end] == u'{' || connect[end] == u'"' || connect[end] == u'\'')) {
      const char16_t close = connect[end] == u'{' ? u'}' : connect[end];
      ++end;
      while (end < connect.size()) {
        if (connect[end] == close) {
          // A doubled closing character stands for one literal character inside the value, as in
          // {a}}b}, and does not end it.
          if (end + 1 < connect.size() && connect[end + 1] == close) {
            end += 2;
            continue;
          }
          ++end;
          break;
        }
        ++end;
      }
    }
    // Anything between the closing character and the next semicolon still counts as part of the
    // value. A value that is never closed runs to the end of the string.
    end = connect.find(u';', end);
    if (end == std::u16string_view::npos) end = connect.size();
    out += connect.substr(i, eq + 1 - i);
    if (key != u"PWD" && key != u"PASSWORD") out += connect.substr(eq + 1, end - eq - 1);
    if (end < connect.size()) out += u';';
    // When no semicolon followed, end is the string's size, so this steps past it and ends the
    // loop.
    i = end + 1;
  }
  return out;
}

// ---- Locale-neutral values

namespace {

// Days of a civil date since 1970-01-01, and back (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // January and February count as months of the year before. The counted year then starts in
  // March, and a leap day is its last day.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first to get the floor. That
  // keeps yoe within 0 to 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // (153 * mp + 2) / 5 gives the days before month mp counted from March. For December mp is 9,
  // which gives 275.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Traced for 1899-12-30: era 4, yoe 299, doy 304 and doe 109511 give 584388 + 109511 - 719468 =
  // -25569, the value of kOleEpochDays.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil. For z = 0: era 4, doe 135080, yoe 369, doy 306 and mp 10 give day
// 1, month 1, and the year goes from 1969 to 1970 in the last step.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far within the era, so that dividing by 365 gives the
  // right year on leap days and at century ends too.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// 1899-12-30, day 0 of automation dates.
constexpr long long kOleEpochDays = -25569;
constexpr long long kMsPerDay = 86400000;

// Widens char by char, which is right only for ASCII. The callers pass digits, signs and other
// plain number characters.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// One character above 0x7E makes the whole result empty, which FromNeutralText takes as unreadable
// text.
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c > 0x7E) return {};
    out += static_cast<char>(c);
  }
  return out;
}

}  // namespace

// Converts to the wanted type first, then prints with a point as decimal separator whatever the
// locale. An empty result stands for a value that cannot be converted, a date out of range or a
// type not handled here.
std::u16string ToNeutralText(const VARIANT& value, VARTYPE type) {
  Variant v;
  if (FAILED(VariantChangeType(&v, &value, 0, type))) return {};
  char buffer[64];
  switch (type) {
    case VT_R4: {
      // to_chars without a precision writes the shortest text that reads back to the same value,
      // so a save and load does not change the number.
      auto r = std::to_chars(buffer, buffer + sizeof buffer, v.fltVal);
      return Wide(std::string(buffer, r.ptr));
    }
    case VT_R8: {
      auto r = std::to_chars(buffer, buffer + sizeof buffer, v.dblVal);
      return Wide(std::string(buffer, r.ptr));
    }
    case VT_CY: {
      // Currency is an integer counted in ten-thousandths. For -1234.5 it holds -12345000, so the
      // magnitude splits into 1234 and 5000, ".5000" loses its zeros and the text is "-1234.5".
      const long long units = v.cyVal.int64;
      // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
      // counterpart does not fit a long long.
      const unsigned long long magnitude =
          units < 0 ? 0ull - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
      std::string text = (units < 0 ? "-" : "") + std::to_string(magnitude / 10000);
      if (const unsigned long long frac = magnitude % 10000; frac != 0) {
        std::snprintf(buffer, sizeof buffer, ".%04llu", frac);
        // frac is not zero here, so popping zeros stops at a digit and cannot reach the point.
        std::string f(buffer);
        while (f.back() == '0') f.pop_back();
        text += f;
      }
      return Wide(text);
    }
    case VT_DATE: {
      const double date = v.date;
      // Must come before the cast to long long, which has no defined result for NaN, infinity or
      // values beyond its range.
      if (!std::isfinite(date) || date < -657434.0 || date > 2958466.0) return {};
      // In an automation date the sign belongs to the day alone and the fraction counts forward
      // within that day. So -1.25 is day -1 at 06:00, that is 1899-12-29T06:00:00, and the
      // fraction is taken as an absolute value.
      long long whole = static_cast<long long>(std::trunc(date));
      long long ms = std::llround(std::fabs(date - static_cast<double>(whole)) * kMsPerDay);
      if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        whole += date < 0 ? -1 : 1;
      }
      long long y = 0;
      unsigned m = 0, d = 0;
      // For 36526.5 the day is 36526 - 25569 = 10957 and the milliseconds are 43200000, which
      // prints as 2000-01-01T12:00:00.
      CivilFromDays(whole + kOleEpochDays, y, m, d);
      const long long s = ms / 1000;
      std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", y, m, d, s / 3600,
                    s / 60 % 60, s % 60);
      std::string text(buffer);
      // Milliseconds are written only when there are some, always as three digits. FromNeutralText
      // accepts both forms.
      if (ms % 1000 != 0) {
        std::snprintf(buffer, sizeof buffer, ".%03lld", ms % 1000);
        text += buffer;
      }
      return Wide(text);
    }
    default:
      return {};
  }
}

// Reads what ToNeutralText writes for the same type. The text must be used up to its last
// character, so "1.5x" fails instead of giving 1.5. On false the content of out is not to be used;
// empty text returns before out is even initialised.
bool FromNeutralText(std::u16string_view wide, VARTYPE type, VARIANT* out) {
  const std::string text = Narrow(wide);
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  VariantInit(out);
  switch (type) {
    case VT_R4: {
      float f = 0;
      auto r = std::from_chars(first, last, f);
      if (r.ec != std::errc() || r.ptr != last) return false;
      out->vt = VT_R4;
      out->fltVal = f;
      return true;
    }
    case VT_R8: {
      double d = 0;
      auto r = std::from_chars(first, last, d);
      if (r.ec != std::errc() || r.ptr != last) return false;
      out->vt = VT_R8;
      out->dblVal = d;
      return true;
    }
    case VT_CY: {
      const bool negative = *first == '-';
      // The sign is taken off by hand because from_chars reads an unsigned number here and accepts
      // no minus. A second minus therefore fails.
      if (negative) ++first;
      unsigned long long units = 0;
      auto r = std::from_chars(first, last, units);
      if (r.ec != std::errc() || units > 922337203685477ull) return false;
      units *= 10000;
      const char* p = r.ptr;
      if (p != last) {
        // A point needs one to four digits after it: "12." and "1.23456" are both refused.
        if (*p++ != '.' || p == last || last - p > 4) return false;
        unsigned long long scale = 1000;
        for (; p != last; ++p, scale /= 10) {
          if (*p < '0' || *p > '9') return false;
          // Each digit adds its share in ten-thousandths. "12.5" starts as 120000, then 5 * 1000
          // makes it 125000.
          units += static_cast<unsigned long long>(*p - '0') * scale;
        }
      }
      out->vt = VT_CY;
      out->cyVal.int64 = negative ? -static_cast<long long>(units) : static_cast<long long>(units);
      return true;
    }
    case VT_DATE: {
      long long y = 0;
      unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
      int used = 0;
      // %n stores how many characters were read but does not add to the result, so six is the full
      // count.
      if (std::sscanf(text.c_str(), "%lld-%2u-%2uT%2u:%2u:%2u%n", &y, &mo, &d, &h, &mi, &s, &used) != 6)
        return false;
      const char* rest = text.c_str() + used;
      if (*rest == '.') {
        int more = 0;
        // The count of 4 covers the point and three characters. Without it ".5" would be read as 5
        // milliseconds.
        if (std::sscanf(rest, ".%3u%n", &ms, &more) != 1 || more != 4) return false;
        rest += more;
      }
      if (*rest != 0 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return false;
      const long long days = DaysFromCivil(y, mo, d) - kOleEpochDays;
      const long long secs = h * 3600ll + mi * 60ll + s;
      const double fraction = ms == 0 ? static_cast<double>(secs) / 86400.0
                                      : static_cast<double>(secs * 1000 + ms) / kMsPerDay;
      out->vt = VT_DATE;
      // Before day 0 the time of day is subtracted, matching the sign rule of automation dates:
      // day -1 at 06:00 becomes -1.25.
      out->date = days < 0 ? static_cast<double>(days) - fraction : static_cast<double>(days) + fraction;
      return true;
    }
    default:
      return false;
  }
}

namespace {

// No field type (VT_ILLEGAL).
constexpr VARTYPE kNoFieldType = 0xFFFF;

// These types go through cache lines as plain decimal I4 numbers. The types in IsNeutralTextType
// use the neutral text form and VT_BSTR uses escaped text.
bool IsIntegerType(VARTYPE vt) {
  switch (vt) {
    case VT_I2: case VT_I4: case VT_BOOL: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4:
      return true;
    default:
      return false;
  }
}

bool IsNeutralTextType(VARTYPE vt) {
  return vt == VT_R4 || vt == VT_R8 || vt == VT_CY || vt == VT_DATE;
}

// The field type an ADO column type becomes; kNoFieldType when none.
VARTYPE FieldTypeOfAdo(LONG ado) {
  // Several ADO types share one field type, for example 7, 133, 134 and 135 all become VT_DATE, so
  // the column's original type cannot be told from the field afterwards.
  switch (ado) {
    case 2: return VT_I2;
    case 3: return VT_I4;
    case 4: return VT_R4;
    case 5: case 131: return VT_R8;
    case 6: case 20: return VT_CY;
    case 7: case 133: case 134: case 135: return VT_DATE;
    case 8: case 129: case 130: case 200: case 201: case 202: case 203: return VT_BSTR;
    case 11: return VT_BOOL;
    case 16: return VT_I1;
    case 17: return VT_UI1;
    case 18: return VT_UI2;
    case 19: return VT_UI4;
    default: return kNoFieldType;
  }
}

// A text that was never set comes out as an allocated empty string, so success always gives a
// non-null BSTR. The caller owns it.
HRESULT CopyOut(const Bstr& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.Get() != nullptr ? text.Get() : u"", text.Length());
  return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

// Null clears the target. Otherwise the copy is made first and moved in last, so running out of
// memory leaves the old text in place. The length comes from the BSTR itself, so embedded null
// characters survive.
HRESULT CopyIn(Bstr& target, BSTR value) {
  if (value == nullptr) {
    target = Bstr();
    return S_OK;
  }
  Bstr copy(std::u16string_view(value, SysStringLen(value)));
  if (copy.Get() == nullptr) return E_OUTOFMEMORY;
  target = std::move(copy);
  return S_OK;
}

// Puts an escaped copy into out, which then owns the string. The variant must be empty on entry,
// since its old content is overwritten without being cleared.
bool EscapedArg(std::u16string_view text, Variant& out) {
  Bstr copy(text);
  if (copy.Get() == nullptr || !EscapeField(copy)) return false;
  out.vt = VT_BSTR;
  out.bstrVal = copy.Detach();
  return true;
}

// A text for error messages: the id's text and the field index.
std::string FieldMessage(unsigned id, int index) {
  const char16_t* text = FindErrorText(id);
  return platform::com::Utf16ToUtf8(text != nullptr ? text : kUnknownErrorText) +
         std::to_string(index);
}

constexpr DWORD kServerContexts = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

// The cache is one flat vector of cells, a row of cacheFields_ cells per record. Columns are
// matched to fields by index alone, so each method that changes the field list also destroys the
// cache. The control is not owned: Detach sets control_ to null when it goes, and methods that
// need it must test it first. Calls out to elements can bring that Detach about in the middle of a
// method.
class PindrelVariables final
    : public platform::com::ComObject<
          platform::com::DispatchImpl<IPindrelVariables, kPindrelVariablesTable>,
          ISupportErrorInfo, ISubObjectLink, IElementPersist, ISpecifyPropertyPages> {
 public:
  explicit PindrelVariables(Pindrel* control) : control_(control) {}
  // Fields may outlive this object because callers can hold references to them, so they are cut
  // off from the control before the list lets go of them.
  ~PindrelVariables() override {
    DetachFields(fields_);
    fields_.clear();
    DestroyCache();
    Disconnect();
  }

  // ---- Fields

  HRESULT get_Field(VARIANT index, IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    const int i = FindField(index);
    if (i < 0) return DISP_E_BADINDEX;
    // The caller gets its own reference and must release it. On failure it finds null there, set
    // above.
    fields_[static_cast<std::size_t>(i)]->AddRef();
    *out = fields_[static_cast<std::size_t>(i)].Get();
    return S_OK;
  }
  HRESULT get_Count(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<LONG>(fields_.size());
    return S_OK;
  }
  // Any reference a caller still holds stays valid but points to a detached field.
  HRESULT Clear() override {
    DetachFields(fields_);
    fields_.clear();
    DestroyCache();
    return S_OK;
  }
  // The out pointer is optional. A field joins the list only once its name and type were accepted,
  // so a refused one leaves list and cache unchanged.
  HRESULT AddField(BSTR name, LONG type, LONG size, IDispatch** out) override {
    if (out != nullptr) *out = nullptr;
    ComPtr<IPDDataField> field;
    HRESULT hr = NewField(name, type, size, field);
    if (FAILED(hr)) return hr;
    try {
      fields_.push_back(field);
    } catch (const std::bad_alloc&) {
      return E_FAIL;
    }
    if (out != nullptr) {
      // This reference is the caller's, in addition to the one the list holds.
      field->AddRef();
      *out = field.Get();
    }
    // The rows were laid out for the old number of fields, so a new field costs all cached
    // records.
    DestroyCache();
    return S_OK;
  }
  HRESULT Remove(VARIANT index) override {
    const int i = FindField(index);
    if (i < 0) return DISP_E_BADINDEX;
    // This copy keeps the field alive until the method returns, so it can be detached before it
    // leaves the list.
    std::vector<ComPtr<IPDDataField>> gone{fields_[static_cast<std::size_t>(i)]};
    DetachFields(gone);
    fields_.erase(fields_.begin() + i);
    DestroyCache();
    return S_OK;
  }
  // Resets only the fields. The cached record stays as it is until Update stores the emptied
  // values.
  HRESULT ClearFieldValues() override {
    for (auto& f : fields_) f->Reset();
    return S_OK;
  }
  HRESULT get__NewEnum(IUnknown** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The enumerator gets a list made at this moment, so fields added or removed later do not
    // change a loop already running.
    std::vector<Variant> items;
    for (auto& f : fields_) items.push_back(Variant::Dispatch(f.Get()));
    IEnumVARIANT* enumerator = nullptr;
    const HRESULT hr = platform::com::CreateVariantEnumerator(std::move(items), &enumerator);
    if (FAILED(hr)) return hr;
    *out = enumerator;
    return S_OK;
  }

  // ---- Label

  HRESULT UpdateLabel(VARIANT_BOOL ignoreErrors) override {
    if (control_ == nullptr) return ReportError(kClsidPindrelVariables, kErrInvalidElement);
    auto& edit = control_->MutableSettings().edit;
    // The protection of locked elements is lifted while the fields write to the label, and the
    // saved value is put back below whether or not the filling succeeded.
    const SHORT saved = edit.protectLockedElements;
    edit.protectLockedElements = FALSE;
    const HRESULT hr = ForEachBound(ignoreErrors != 0, true);
    // Writing to elements calls out of this object, and the control may have detached meanwhile.
    // For that reason the settings are fetched again here instead of using the reference taken
    // above.
    if (control_ != nullptr) {
      control_->MutableSettings().edit.protectLockedElements = saved;
      control_->FireViewChange();
    }
    return hr;
  }
  HRESULT ReadLabel(VARIANT_BOOL ignoreErrors) override {
    if (control_ == nullptr) return ReportError(kClsidPindrelVariables, kErrInvalidElement);
    return ForEachBound(ignoreErrors != 0, false);
  }

  // ---- Records

  HRESULT Update(VARIANT_BOOL* result) override {
    // Copies the field values into the current record. This is the step that makes edits last:
    // moving to another record overwrites the fields without storing them.
    if (!cacheMode_) return ReportError(kClsidPindrelVariables, kErrCacheModeOnly);
    return ReportResult(PositionValid() ? StoreRecord() : DISP_E_BADINDEX, result);
  }
  HRESULT ReRead(VARIANT_BOOL* result) override {
    // In cache mode this brings back the stored values and drops edits made since. With a database
    // it reads the recordset's current row again without running the query anew.
    if (cacheMode_) return ReportResult(PositionValid() ? LoadRecord() : DISP_E_BADINDEX, result);
    if (!Connected()) return ReportError(kClsidPindrelVariables, kErrNotConnected);
    if (dsType_ != 0) return E_NOTIMPL;
    return ReportResult(ReadDatabaseRecord(), result);
  }
  HRESULT MoveNext(VARIANT_BOOL* result) override {
    if (!cacheMode_) return DatabaseMove("MoveNext", E_FAIL, result);
    if (position_ < 0) position_ = 0;
    // Stops at Records(), one past the last record, where EOF holds. With three records, moving on
    // from 2 gives 3, the flag becomes 0 and the fields keep the values of record 2.
    if (position_ < Records()) ++position_;
    return ReportResult(PositionValid() ? LoadRecord() : DISP_E_BADINDEX, result);
  }
  HRESULT MovePrev(VARIANT_BOOL* result) override {
    if (!cacheMode_) return DatabaseMove("MovePrevious", E_FAIL, result);
    if (position_ >= Records()) position_ = Records() - 1;
    // Can go down to -1, the place before the first record, where BOF holds.
    if (position_ >= 0) --position_;
    return ReportResult(PositionValid() ? LoadRecord() : DISP_E_BADINDEX, result);
  }
  HRESULT MoveFirst(VARIANT_BOOL* result) override {
    // S_OK as the failure code tells DatabaseMove to pass ADO's own code through. The other moves
    // turn it into E_FAIL.
    if (!cacheMode_) return DatabaseMove("MoveFirst", S_OK, result);
    position_ = 0;
    return ReportResult(PositionValid() ? LoadRecord() : DISP_E_BADINDEX, result);
  }
  HRESULT MoveLast(VARIANT_BOOL* result) override {
    if (!cacheMode_) return DatabaseMove("MoveLast", E_FAIL, result);
    // In an empty cache this gives -1, which is no valid position, so the move reports a bad
    // index.
    position_ = Records() - 1;
    return ReportResult(PositionValid() ? LoadRecord() : DISP_E_BADINDEX, result);
  }
  // Appends the given number of records and goes to the first new one: with three records,
  // AddNew(2) adds 3 and 4 and stands on 3. The new cells are empty and the fields keep their
  // values, so setting the fields and calling Update fills the record.
  HRESULT AddNew(LONG records, VARIANT_BOOL* result) override {
    if (!cacheMode_) return ReportError(kClsidPindrelVariables, kErrCacheModeOnly);
    const LONG before = Records();
    const HRESULT grown = GrowCache(records);
    if (FAILED(grown)) return ReportResult(grown == E_OUTOFMEMORY ? E_OUTOFMEMORY : grown, result);
    position_ = before;
    return ReportResult(PositionValid() ? S_OK : DISP_E_BADINDEX, result);
  }
  HRESULT get_EOF(VARIANT_BOOL* out) override { return EndFlag(out, "EOF", true); }
  HRESULT get_BOF(VARIANT_BOOL* out) override { return EndFlag(out, "BOF", false); }
  HRESULT ResetCache() override {
    DestroyCache();
    return S_OK;
  }

  // Goes back to the first record. With a database that means a new connection and a new run of
  // the query, so changes made in the database since then show up.
  HRESULT Reset() override {
    if (cacheMode_) {
      VARIANT_BOOL moved = 0;
      return MoveFirst(&moved);
    }
    const HRESULT hr = Connect();
    if (FAILED(hr)) return hr;
    // An empty result has no record to read; EOF tells.
    if (AtRecordsetEnd()) return S_OK;
    return ReadDatabaseRecord();
  }

  // Replaces the field list with one field per column of the recordset. It works with a database
  // only, because a cache has no columns of its own to build from.
  HRESULT FetchFields(VARIANT_BOOL* result) override {
    if (result == nullptr) return E_POINTER;
    *result = 0;
    if (cacheMode_) return ReportError(kClsidPindrelVariables, kErrNotForCacheMode);
    // Connecting reads no record here: the fields it would go to are about to be rebuilt.
    if (!Connected()) {
      const HRESULT hr = Connect();
      if (FAILED(hr)) return hr;
    }
    if (dsType_ != 0) return E_NOTIMPL;
    if (!Connected()) return ReportError(kClsidPindrelVariables, kErrNotConnected);
    // The new list is built aside: a column that fails leaves the old list and cache as they were.
    std::vector<ComPtr<IPDDataField>> built;
    const HRESULT hr = BuildFieldsFromRecordset(built);
    if (FAILED(hr)) {
      // The fields built so far already know the control, so they are detached before they are
      // dropped.
      DetachFields(built);
      return ReportResult(hr, result);
    }
    // Detaches the old fields and empties the cache, which must happen before the new list takes
    // their place.
    Clear();
    fields_ = std::move(built);
    // The new fields hold the current record.
    if (!AtRecordsetEnd()) ReadDatabaseRecord();
    // Reaching here counts as success even if the record could not be read, since the new fields
    // are in place either way.
    return ReportResult(S_OK, result);
  }

  // ---- Settings

  HRESULT get_CacheMode(VARIANT_BOOL* out) override { return Out(out, cacheMode_); }
  HRESULT put_CacheMode(VARIANT_BOOL value) override {
    cacheMode_ = value;
    // Turning the cache on drops the database connection. Turning it off does not open one: only
    // Reset and FetchFields connect, and the database moves fail until one of them has run.
    if (value != 0) Disconnect();
    return S_OK;
  }
  HRESULT get_IgnoreErrors(VARIANT_BOOL* out) override { return Out(out, ignoreErrors_); }
  HRESULT put_IgnoreErrors(VARIANT_BOOL value) override {
    ignoreErrors_ = value;
    return S_OK;
  }
  HRESULT get_DSType(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = dsType_;
    return S_OK;
  }
  HRESULT put_DSType(LONG value) override {
    // Type 1 is accepted and saved, but the methods that reach the database answer E_NOTIMPL for
    // anything except 0.
    if (value != 0 && value != 1) return ReportError(kClsidPindrelVariables, kErrInvalidDatabaseType);
    dsType_ = value;
    return S_OK;
  }
  HRESULT get_ConnectString(BSTR* out) override { return CopyOut(connectString_, out); }
  HRESULT put_ConnectString(BSTR value) override { return CopyIn(connectString_, value); }
  HRESULT get_Query(BSTR* out) override { return CopyOut(query_, out); }
  HRESULT put_Query(BSTR value) override { return CopyIn(query_, value); }
  HRESULT get_Username(BSTR* out) override { return CopyOut(username_, out); }
  HRESULT put_Username(BSTR value) override { return CopyIn(username_, value); }
  HRESULT get_Password(BSTR* out) override { return CopyOut(password_, out); }
  HRESULT put_Password(BSTR value) override { return CopyIn(password_, value); }
  HRESULT get_IsOperational(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    // The cache is operational when it stands on a record, a database once the query has given a
    // recordset. S_FALSE is a success code, so a caller must look at the flag or compare with
    // S_OK.
    const bool operational = cacheMode_ ? PositionValid() : dsType_ == 0 && Connected();
    *out = operational ? 1 : 0;
    return operational ? S_OK : S_FALSE;
  }
  HRESULT get_SaveCache(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    // This setting lives in the control and not here, so it cannot be read once the control is
    // gone.
    if (control_ == nullptr) return Gone();
    *out = control_->MutableSettings().data.saveCache;
    return S_OK;
  }
  HRESULT put_SaveCache(VARIANT_BOOL value) override {
    if (control_ == nullptr) return Gone();
    control_->MutableSettings().data.saveCache = value;
    control_->FireViewChange();
    return S_OK;
  }
  HRESULT get_UseDataSource(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    if (control_ == nullptr) return Gone();
    *out = control_->MutableSettings().data.useDataSource;
    return S_OK;
  }
  HRESULT put_UseDataSource(VARIANT_BOOL value) override {
    if (control_ == nullptr) return Gone();
    control_->MutableSettings().data.useDataSource = value;
    control_->FireViewChange();
    return S_OK;
  }
  HRESULT get_ObjectState(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = 4;
    return S_OK;
  }
  HRESULT get_Pindrel(IDispatch** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (control_ == nullptr) return Gone();
    return control_->GetControlDispatch(out);
  }
  HRESULT ShowProperties() override {
    if (control_ == nullptr) return Gone();
    // Holds a reference to the control while the property frame is open, so that it is not
    // destroyed during the call.
    ComPtr<IDispatch> keep;
    control_->GetControlDispatch(keep.Put());
    return control_->ShowPropertyFrame(GetUnknown(), "Internal data source");
  }

  HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
    return iid == IPindrelVariables::kIid ? S_OK : S_FALSE;
  }
  HRESULT GetPages(CAUUID* pages) override {
    if (pages == nullptr) return E_POINTER;
    // The array passes to the caller, who frees it with CoTaskMemFree as COM requires for a
    // CAUUID.
    auto* list = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * 2));
    if (list == nullptr) return E_OUTOFMEMORY;
    list[0] = kClsidPPPDVariables;
    list[1] = kClsidPPPDFields;
    pages->cElems = 2;
    pages->pElems = list;
    return S_OK;
  }
  // The control is going: neither this object nor its fields may reach it any more.
  HRESULT Detach() override {
    control_ = nullptr;
    DetachFields(fields_);
    return S_OK;
  }

  // ---- Lines

  HRESULT Save(IStream* stream) override {
    // The order of the lines matters to Load. The source line sets the cache mode, without which
    // cache lines are ignored, and the fields must exist before a cache line can hand each one its
    // value. A field line after cache lines would even destroy the cache again.
    if (control_ == nullptr) return E_POINTER;
    Variant args[8];
    args[0] = Variant::I4(cacheMode_);
    args[1] = Variant::I4(ignoreErrors_);
    args[2] = Variant::I4(control_->MutableSettings().data.saveCache);
    args[3] = Variant::I4(dsType_);
    // Passwords never leave memory: the password and the connect string's own are written empty.
    if (!EscapedArg(ConnectStringWithoutPassword(connectString_.View()), args[4]) ||
        !EscapedArg(query_.View(), args[5]) || !EscapedArg(username_.View(), args[6]) ||
        !EscapedArg(u"", args[7]))
      return E_OUTOFMEMORY;
    // With the cache on, errors ignored, the cache not saved, type 0 and empty strings the line
    // reads "DATASOURCE:1,1,0:0,,,,". LoadSourceLine must read with the same separators.
    Bstr line;
    if (VariantFormatter::Format(u"DATASOURCE:%d,%d,%d:%d,%s,%s,%s,%s", FormatLocale(true), args, 8,
                                 line.Put()) < 0)
      return E_OUTOFMEMORY;
    WriteLengthPrefixedString(line.Get(), stream);
    for (auto& f : fields_) {
      ComPtr<IElementPersist> persist;
      // A field that offers no IElementPersist is left out of the saved lines.
      if (SUCCEEDED(f->QueryInterface(IElementPersist::kIid, persist.PutVoid()))) persist->Save(stream);
    }
    if (control_->MutableSettings().data.saveCache == 0 || !cacheMode_) return S_OK;
    return SaveCacheLines(stream);
  }

  // Takes one line per call and tells by its keyword what to restore. Lines with an unknown
  // keyword change no settings, and a line that cannot be used does not stop the rest from
  // loading, since S_OK is returned for it too.
  HRESULT Load(BSTR line) override {
    if (control_ == nullptr) return E_POINTER;
    if (line == nullptr) return S_OK;
    const OLECHAR* cursor = line;
    Bstr keyword;
    NextToken(cursor, u':', keyword);
    const std::string k = platform::com::Utf16ToUtf8(keyword.View());
    auto is = [&](const char* name) { return platform::text::CompareAnsi(k.c_str(), name, false) == 0; };
    if (is("DATASOURCE")) {
      LoadSourceLine(cursor);
    } else if (is("DATAFIELD")) {
      ComPtr<IDispatch> created;
      ComPtr<IPDDataField> field;
      ComPtr<IElementPersist> persist;
      // The field reads the whole line itself, keyword included. It joins the list only if every
      // step worked.
      if (SUCCEEDED(CreateDataField(control_, created.Put())) &&
          SUCCEEDED(created->QueryInterface(IPDDataField::kIid, field.PutVoid())) &&
          SUCCEEDED(created->QueryInterface(IElementPersist::kIid, persist.PutVoid())) &&
          SUCCEEDED(persist->Load(line))) {
        try {
          fields_.push_back(field);
        } catch (const std::bad_alloc&) {
        }
        // The field list has grown, so rows made for the shorter list no longer fit.
        DestroyCache();
      }
    } else if (is("CACHEDATA") || is("FIRSTCACHEDATA")) {
      if (!cacheMode_) return S_OK;
      LoadCacheLine(cursor, is("FIRSTCACHEDATA"));
    }
    // Loading a cache line leaves the position on the record just added, so the fields go back to
    // the first one. Errors are ignored for this move, because an empty cache or a database not
    // yet connected is normal while loading, and the setting is then put back.
    VARIANT_BOOL moved = 0;
    const VARIANT_BOOL ignore = ignoreErrors_;
    ignoreErrors_ = 1;
    MoveFirst(&moved);
    ignoreErrors_ = ignore;
    return S_OK;
  }

 private:
  HRESULT Gone() const { return ReportError(kClsidPindrelVariables, kErrLabelGone); }

  static HRESULT Out(VARIANT_BOOL* out, VARIANT_BOOL value) {
    if (out == nullptr) return E_POINTER;
    *out = value;
    return S_OK;
  }

  // Breaks the fields' link to the control without removing them from the list. Fields without
  // IElementLink are passed over.
  static void DetachFields(std::vector<ComPtr<IPDDataField>>& list) {
    for (auto& f : list) {
      ComPtr<IElementLink> link;
      if (SUCCEEDED(f->QueryInterface(IElementLink::kIid, link.PutVoid()))) link->Detach();
    }
  }

  // Creates a field and sets its name and type. When either is refused, the field is detached and
  // set to null, so the caller never receives one half set up.
  HRESULT NewField(BSTR name, LONG type, LONG size, ComPtr<IPDDataField>& field) {
    ComPtr<IDispatch> created;
    HRESULT hr = CreateDataField(control_, created.Put());
    if (FAILED(hr)) return hr;
    hr = created->QueryInterface(IPDDataField::kIid, field.PutVoid());
    if (FAILED(hr)) return hr;
    hr = field->put_Name(name);
    if (SUCCEEDED(hr)) hr = field->put_Type(type);
    if (FAILED(hr)) {
      DetachOne(field);
      field = nullptr;
      return hr;
    }
    // The result is not looked at, so a size the field refuses does not stop it from being added.
    field->put_Size(size);
    return S_OK;
  }
  static void DetachOne(ComPtr<IPDDataField>& field) {
    std::vector<ComPtr<IPDDataField>> one{field};
    DetachFields(one);
  }

  // The field index rule: numbers are indexes, everything else a name without case.
  int FindField(const VARIANT& index) const {
    const VARIANT* v = &index;
    // Script callers often pass a variable as a reference to another variant. That one is
    // unwrapped first, then any remaining reference is copied into a plain value.
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
    Variant plain;
    if ((v->vt & VT_BYREF) != 0) {
      if (FAILED(VariantCopyInd(&plain, v))) return -1;
      v = &plain;
    }
    switch (v->vt) {
      case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_BOOL: case VT_I1:
      case VT_UI1: case VT_UI2: case VT_UI4: case VT_INT: case VT_UINT: {
        Variant number;
        if (SUCCEEDED(VariantChangeType(&number, v, 0, VT_I4))) {
          // Indexes start at 0. A boolean True converts to -1 and so finds no field.
          return number.lVal >= 0 && number.lVal < static_cast<LONG>(fields_.size()) ? number.lVal : -1;
        }
        // A number that does not fit a 32-bit integer falls through and is looked up as a name.
        break;
      }
      default:
        break;
    }
    Variant text;
    if (FAILED(VariantChangeType(&text, v, 0, VT_BSTR))) return -1;
    // Both names are converted to the system's ANSI code page before they are compared. A string
    // such as "2" is a name here and not an index.
    const std::string wanted = platform::text::FromWide(
        std::u16string_view(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal)),
        platform::text::CP_ACP);
    // With duplicate names the field earliest in the list is found.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      Bstr name;
      if (FAILED(fields_[i]->get_Name(name.Put()))) continue;
      const std::string have = platform::text::FromWide(name.View(), platform::text::CP_ACP);
      if (platform::text::CompareAnsi(have.c_str(), wanted.c_str(), false) == 0) return static_cast<int>(i);
    }
    return -1;
  }

  // Filling (write) or reading the bound element properties.
  HRESULT ForEachBound(bool ignore, bool write) {
    // Reading or writing an element calls other objects, which may change the field list or detach
    // the control, so both are checked on every turn.
    for (std::size_t i = 0; i < fields_.size() && control_ != nullptr; ++i) {
      const int index = static_cast<int>(i);
      IPDDataField* field = fields_[i].Get();
      Bstr element;
      if (FAILED(field->get_Element(element.Put()))) {
        if (ignore) continue;
        return ReportError(kClsidPindrelVariables, FieldMessage(kErrElementNameNotSet, index).c_str());
      }
      // A field without a bound element is no error. It takes no part in filling or reading.
      if (element.Length() == 0) continue;
      Variant name = Variant::Str(element.View());
      ComPtr<IDispatch> target;
      if (FAILED(control_->Element(name, target.Put())) || !target) {
        if (ignore) continue;
        return ReportError(kClsidPindrelVariables, FieldMessage(kErrElementNotFound, index).c_str());
      }
      const HRESULT hr = write ? field->UpdateObject(target.Get()) : field->ReadObject(target.Get());
      // The first failure ends the loop, but the elements handled before it keep what was written
      // to them.
      if (FAILED(hr) && !ignore) {
        return ReportError(kClsidPindrelVariables,
                           FieldMessage(write ? kErrCannotUpdateElement : kErrCannotReadProperty, index).c_str(),
                           hr);
      }
    }
    return S_OK;
  }

  // ---- Result reporting

  HRESULT ReportResult(HRESULT hr, VARIANT_BOOL* flag, unsigned errorId = 0) {
    // Turns a result into the flag and a return code. With errors ignored a failure comes back as
    // S_FALSE, which passes SUCCEEDED, so the caller can tell it only by the flag or by comparing
    // with S_OK.
    if (SUCCEEDED(hr)) {
      if (flag != nullptr) *flag = 1;
      return S_OK;
    }
    if (flag != nullptr) *flag = 0;
    if (ignoreErrors_) return S_FALSE;
    if (errorId != 0) return ReportError(kClsidPindrelVariables, errorId);
    return hr;
  }
  // A failed ADO call: its own error information and code.
  static HRESULT RaiseAdo(const Variant& failed, EXCEPINFO& excep) {
    // The code of the variant is the fallback. A failure code in the exception info is more exact
    // and replaces it below.
    HRESULT code = failed.scode;
    if (excep.bstrDescription != nullptr || excep.bstrSource != nullptr) {
      if (excep.pfnDeferredFillIn != nullptr) excep.pfnDeferredFillIn(&excep);
      RaiseExcepInfo(&excep, IPindrelVariables::kIid);
      if (FAILED(excep.scode)) code = excep.scode;
    }
    // Frees the strings in excep, so it must come after RaiseExcepInfo has read them. The callers
    // do the same on their success paths.
    ClearExcepInfo(&excep);
    return FAILED(code) ? code : E_FAIL;
  }
  HRESULT ReportDispatchError(const Variant& failed, EXCEPINFO& excep) {
    // Raises nothing when errors are ignored, but the strings in excep still have to be freed.
    if (ignoreErrors_) {
      ClearExcepInfo(&excep);
      return S_FALSE;
    }
    return RaiseAdo(failed, excep);
  }

  // ---- Record cache

  LONG Records() const { return records_; }
  bool PositionValid() const { return position_ >= 0 && position_ < records_; }

  // Zero for all three numbers is the state "no cache", which GrowCache tests before it creates
  // one.
  void DestroyCache() {
    cache_.clear();
    cache_.shrink_to_fit();
    records_ = 0;
    cacheFields_ = 0;
    position_ = 0;
  }
  // The old cache goes first, so running out of memory leaves no cache at all. The row width is
  // fixed here to the number of fields at this moment.
  HRESULT CreateCache(LONG n) {
    if (n < 1) return E_INVALIDARG;
    DestroyCache();
    try {
      cache_.resize(fields_.size() * static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    cacheFields_ = fields_.size();
    records_ = n;
    position_ = 0;
    return S_OK;
  }
  HRESULT GrowCache(LONG n) {
    if (records_ == 0 && cache_.empty() && cacheFields_ == 0) return CreateCache(n);
    // Added in 64 bits because 2147483647 + 1 would overflow a LONG. A negative n takes records
    // off the end, as long as the total does not fall below zero.
    const long long count = static_cast<long long>(records_) + n;
    if (count < 0 || count > 0x7FFFFFFF) return E_INVALIDARG;
    try {
      // Records lie one after another, so resizing adds or removes whole records at the end and
      // leaves the others where they are.
      cache_.resize(cacheFields_ * static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    records_ = static_cast<LONG>(count);
    // Needed when the cache has shrunk below the current record.
    if (position_ >= records_) position_ = records_ - 1;
    if (position_ < 0) position_ = 0;
    return S_OK;
  }
  // With three fields, field 1 of record 2 is cell 2 * 3 + 1 = 7. Nothing is checked here, so the
  // caller must pass a field and a record that exist.
  VARIANT& Cell(std::size_t field, LONG record) {
    return cache_[static_cast<std::size_t>(record) * cacheFields_ + field];
  }
  HRESULT StoreRecord() {
    if (!PositionValid() || cacheFields_ != fields_.size()) return DISP_E_BADINDEX;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      Variant value;
      HRESULT hr = fields_[i]->get_Value(&value);
      // A field that fails stops the copy. The cells before it already hold the new values.
      if (FAILED(hr)) return hr;
      VARIANT& cell = Cell(i, position_);
      // The old content is freed, then the value moves over by a plain copy of its bytes.
      // Resetting the source afterwards leaves the cell as sole owner; without it a string would
      // be freed twice.
      VariantClear(&cell);
      cell = value;
      VariantInit(&value);
    }
    return S_OK;
  }
  HRESULT LoadRecord() {
    if (!PositionValid() || cacheFields_ != fields_.size()) return DISP_E_BADINDEX;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      // The cell is only read, so the cache keeps its value whatever the field does with its own.
      const HRESULT hr = fields_[i]->put_Value(Cell(i, position_));
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

  // ---- Database

  bool Connected() const { return connection_.Object() != nullptr && recordset_.Object() != nullptr; }
  void Disconnect() {
    // The recordset goes first because it was opened on the connection.
    recordset_.Release();
    connection_.Release();
  }

  // A label that came over the network, or holds content merged from it, opens a database only
  // as the security level allows.
  HRESULT AllowConnection() {
    if (control_ == nullptr) return S_OK;
    const std::u16string_view origin =
        label_document::ContentOrigin(control_->MutableSettings().transfer);
    // An empty origin means nothing in the label came from the network, so no question is asked.
    if (origin.empty()) return S_OK;
    switch (control_->GetSecurityLevel()) {
      case SecurityLevel::kLow:
        return S_OK;
      // The answer is not kept: every call to Connect asks again.
      case SecurityLevel::kMedium: {
        const std::u16string question =
            u"The label loaded from " + std::u16string(origin) +
            u" wants to open a connection to a database. Do you allow it?";
        if (MessageBoxW(nullptr, question.c_str(), u"Security question", MB_YESNO | MB_ICONQUESTION) ==
            IDYES)
          return S_OK;
        return ReportError(kClsidPindrelVariables,
                           "The database connection was not opened: it was not allowed.",
                           E_ACCESSDENIED);
      }
      // Every level other than low and medium refuses without asking.
      default:
        return ReportError(kClsidPindrelVariables,
                           "The security level does not allow a label loaded from the network to "
                           "open a database connection.",
                           E_ACCESSDENIED);
    }
  }

  // Reconnects and runs the query: the connection and the recordset, or a reported failure.
  HRESULT Connect() {
    // The old connection is dropped before anything is tried, so a failed attempt leaves the
    // object unconnected.
    Disconnect();
    if (dsType_ != 0) return E_NOTIMPL;
    HRESULT hr = AllowConnection();
    if (FAILED(hr)) return hr;
    hr = connection_.CreateObject("ADODB.Connection", kServerContexts);
    if (FAILED(hr)) {
      connection_.Release();
      return hr;
    }
    // Arguments are added last parameter first, the order in which automation calls take them.
    // Open therefore receives connect string, user name, password and options.
    connection_.AddLongArg(-1);
    connection_.AddArg(Variant::Str(password_.View()));
    connection_.AddArg(Variant::Str(username_.View()));
    connection_.AddArg(Variant::Str(connectString_.View()));
    EXCEPINFO excep{};
    Variant opened = connection_.InvokeByNameV("Open", &excep);
    if (opened.vt == VT_ERROR) {
      connection_.Release();
      return RaiseAdo(opened, excep);
    }
    ClearExcepInfo(&excep);
    connection_.AddLongArg(-1);
    // Marks the middle parameter of Execute, the count of affected records, as left out.
    connection_.AddArg(DispatchDriver::MakeErrorVariant(DISP_E_PARAMNOTFOUND));
    connection_.AddArg(Variant::Str(query_.View()));
    Variant executed = connection_.InvokeByNameV("Execute", &excep);
    // The connection stays open here, but without a recordset Connected() is still false.
    if (executed.vt == VT_ERROR) return RaiseAdo(executed, excep);
    ClearExcepInfo(&excep);
    if (executed.vt != VT_DISPATCH && executed.vt != VT_UNKNOWN)
      return ReportError(kClsidPindrelVariables, "ADODB.Connection Execute returned non-object result",
                         DISP_E_EXCEPTION);
    recordset_.AttachUnknown(executed.vt == VT_DISPATCH ? executed.pdispVal : executed.punkVal);
    return recordset_.Object() == nullptr ? E_FAIL : S_OK;
  }

  // True at either end, and also when a flag cannot be read, so callers skip reading a record in
  // doubt. An empty recordset has both flags set.
  bool AtRecordsetEnd() {
    HRESULT hr = S_OK;
    const VARIANT_BOOL eof = recordset_.GetBool("EOF", &hr);
    if (FAILED(hr) || eof) return true;
    const VARIANT_BOOL bof = recordset_.GetBool("BOF", &hr);
    return FAILED(hr) || bof;
  }

  HRESULT DatabaseMove(const char* move, HRESULT failure, VARIANT_BOOL* result) {
    if (dsType_ != 0) return E_NOTIMPL;
    if (!Connected()) return ReportResult(E_FAIL, result, kErrNotConnected);
    EXCEPINFO excep{};
    Variant moved = recordset_.InvokeByNameV(move, &excep);
    if (moved.vt == VT_ERROR) {
      // ReportDispatchError does not know the flag, so it is cleared here.
      if (result != nullptr) *result = 0;
      const HRESULT hr = ReportDispatchError(moved, excep);
      // S_FALSE, meaning ignored, goes through unchanged. A real failure is replaced by the code
      // the caller asked for, unless that is S_OK, which keeps ADO's code.
      return hr == S_FALSE || failure == S_OK ? hr : (FAILED(hr) ? failure : hr);
    }
    ClearExcepInfo(&excep);
    // Past either end there is no record to read.
    if (AtRecordsetEnd()) return ReportResult(DISP_E_BADINDEX, result);
    return ReportResult(ReadDatabaseRecord(), result);
  }

  // The recordset's Fields as a driver; a failure is reported.
  HRESULT RecordsetFields(DispatchDriver& fields) {
    EXCEPINFO excep{};
    Variant got = recordset_.GetProperty("Fields", &excep);
    if (got.vt == VT_ERROR) return RaiseAdo(got, excep);
    ClearExcepInfo(&excep);
    if (got.vt != VT_DISPATCH || got.pdispVal == nullptr)
      return ReportError(kClsidPindrelVariables, kErrCannotAccessFields);
    fields.Attach(got.pdispVal);
    return S_OK;
  }
  HRESULT Column(DispatchDriver& fields, LONG i, DispatchDriver& column) {
    fields.AddLongArg(i);
    // DISPID_VALUE calls the collection's default member, its Item, with an index that starts at
    // 0.
    Variant got = fields.InvokeByIdV(DISPID_VALUE, nullptr, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    if (got.vt != VT_DISPATCH || got.pdispVal == nullptr)
      return ReportError(kClsidPindrelVariables, kErrCannotAccessFields);
    column.Attach(got.pdispVal);
    return S_OK;
  }

  // Columns go to fields by position and not by name. With fewer columns than fields, the
  // remaining fields keep the values they had.
  HRESULT ReadDatabaseRecord() {
    if (!Connected()) return ReportError(kClsidPindrelVariables, kErrNotConnected);
    DispatchDriver fields;
    HRESULT hr = RecordsetFields(fields);
    if (FAILED(hr)) return hr;
    const LONG count = fields.GetLong("Count", &hr);
    // A recordset without columns, or one whose count cannot be read, leaves the fields alone and
    // counts as success.
    if (FAILED(hr) || count <= 0) return S_OK;
    for (LONG i = 0; i < count; ++i) {
      DispatchDriver column;
      hr = Column(fields, i, column);
      if (FAILED(hr)) return hr;
      EXCEPINFO excep{};
      Variant value = column.GetPropertyById(DISPID_VALUE, &excep);
      if (value.vt == VT_ERROR) return RaiseAdo(value, excep);
      ClearExcepInfo(&excep);
      // The fields before this one have already received their new values when the error is
      // reported.
      if (static_cast<std::size_t>(i) >= fields_.size())
        return ReportError(kClsidPindrelVariables, kErrNotEnoughFields);
      // SQL NULL reaches the field as an empty value whatever its type, so it prints as
      // nothing (never 0 or 00:00:00).
      if (value.vt == VT_NULL)
        hr = fields_[static_cast<std::size_t>(i)]->Reset();
      else
        hr = fields_[static_cast<std::size_t>(i)]->put_Value(value);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }


  // Appends to the caller's list and touches nothing else. After a failure the list may hold some
  // fields, which the caller has to detach.
  HRESULT BuildFieldsFromRecordset(std::vector<ComPtr<IPDDataField>>& built) {
    DispatchDriver fields;
    HRESULT hr = RecordsetFields(fields);
    if (FAILED(hr)) return hr;
    const LONG count = fields.GetLong("Count", &hr);
    if (FAILED(hr)) return hr;
    for (LONG i = 0; i < count; ++i) {
      DispatchDriver column;
      hr = Column(fields, i, column);
      if (FAILED(hr)) return hr;
      const LONG ado = column.GetLong("Type", &hr);
      if (FAILED(hr)) return hr;
      // Adopt takes over the returned string, so it is freed with the Bstr.
      Bstr name = Bstr::Adopt(column.GetString("Name", &hr));
      if (FAILED(hr)) return hr;
      const LONG defined = column.GetLong("DefinedSize", &hr);
      if (FAILED(hr)) return hr;
      const VARTYPE type = FieldTypeOfAdo(ado);
      if (type == kNoFieldType) {
        const std::string message =
            "Unsupported field type. Column \"" + platform::com::Utf16ToUtf8(name.View()) +
            "\" has the database type " + std::to_string(ado) + "; the field list was not changed.";
        // With errors ignored no message is raised, and FetchFields turns the E_FAIL into S_FALSE.
        return ignoreErrors_ ? E_FAIL : ReportError(kClsidPindrelVariables, message.c_str(), E_FAIL);
      }
      ComPtr<IPDDataField> field;
      // Only text columns pass their defined size on. The other types get 0.
      hr = NewField(name.Get(), type, type == VT_BSTR ? defined : 0, field);
      if (FAILED(hr)) return hr;
      built.push_back(field);
    }
    return S_OK;
  }

  // ---- Lines

  void LoadSourceLine(const OLECHAR* cursor) {
    SHORT value = 0;
    // A number that cannot be read leaves the present setting as it is. The strings further down
    // are emptied first instead, so a missing one ends up empty.
    if (NextShortToken(cursor, u',', value)) cacheMode_ = value;
    if (NextShortToken(cursor, u',', value)) ignoreErrors_ = value;
    if (NextShortToken(cursor, u':', value)) control_->MutableSettings().data.saveCache = value;
    LONG type = 0;
    if (NextIntToken(cursor, u',', type)) dsType_ = type;
    for (Bstr* text : {&connectString_, &query_, &username_, &password_}) {
      *text = Bstr();
      Bstr read;
      if (NextToken(cursor, text == &password_ ? u':' : u',', read) && read.Get() != nullptr) {
        UnescapeField(read);
        *text = std::move(read);
      }
    }
  }

  // Uses the fields as a stopover: each value of the line goes into its field, then a new record
  // is added and the fields are stored in it. The field values from before are lost.
  void LoadCacheLine(const OLECHAR* cursor, bool first) {
    for (auto& f : fields_) {
      LONG type = 0;
      if (FAILED(f->get_Type(&type))) {
        Bstr skip;
        // The value is read and dropped, otherwise every later field would receive its neighbour's
        // value.
        NextToken(cursor, u',', skip);
        continue;
      }
      const VARTYPE vt = static_cast<VARTYPE>(type);
      if (IsIntegerType(vt)) {
        LONG number = 0;
        NextIntToken(cursor, u',', number);
        f->put_Value(Variant::I4(number));
      } else if (vt == VT_BSTR) {
        Bstr text(u"");
        NextToken(cursor, u',', text);
        UnescapeField(text);
        Variant value = Variant::Str(text.View());
        f->put_Value(value);
      } else {
        Bstr text(u"");
        NextToken(cursor, u',', text);
        UnescapeField(text);
        Variant value;
        // Text that is empty or cannot be read becomes an empty variant, never a zero or a
        // half-read value.
        if (!IsNeutralTextType(vt) || !FromNeutralText(text.View(), vt, &value)) VariantInit(&value);
        f->put_Value(value);
      }
    }
    // The first line starts a new cache, so records from before do not mix with the loaded ones.
    if (first) DestroyCache();
    VARIANT_BOOL ok = 0;
    const VARIANT_BOOL ignore = ignoreErrors_;
    // With errors ignored, AddNew answers a failure with S_FALSE and raises nothing. The line is
    // then dropped without storing.
    ignoreErrors_ = 1;
    if (AddNew(1, &ok) == S_OK) Update(&ok);
    ignoreErrors_ = ignore;
  }

  // One line per record of the cache, straight from the cache: the current record and the
  // field values stay as they are.
  HRESULT SaveCacheLines(IStream* stream) {
    // Rows of another width cannot be matched to the fields, so no records are written. That is
    // also the case when no cache was created.
    if (cacheFields_ != fields_.size()) return S_OK;
    std::vector<VARTYPE> types;
    for (auto& f : fields_) {
      LONG type = -1;
      types.push_back(SUCCEEDED(f->get_Type(&type)) ? static_cast<VARTYPE>(type) : kNoFieldType);
    }
    // Each character takes two bytes, and the terminator two more.
    constexpr std::size_t kMaxChars = kMaxRecordBytes / 2 - 1;
    // Only the first record gets the keyword that makes LoadCacheLine begin a new cache. The
    // others append to it.
    for (LONG r = 0; r < records_; ++r) {
      std::u16string line = r == 0 ? u"FIRSTCACHEDATA:" : u"CACHEDATA:";
      for (std::size_t i = 0; i < fields_.size(); ++i) {
        const VARIANT& cell = Cell(i, r);
        std::u16string value;
        if (IsIntegerType(types[i])) {
          Variant number;
          value = SUCCEEDED(VariantChangeType(&number, &cell, 0, VT_I4))
                      ? Wide(std::to_string(number.lVal))
                      : u"0";
        } else if (types[i] == VT_BSTR) {
          Variant text;
          if (SUCCEEDED(VariantChangeType(&text, &cell, 0, VT_BSTR))) {
            Bstr escaped(std::u16string_view(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal)));
            EscapeField(escaped);
            value = escaped.View();
          }
        } else if (IsNeutralTextType(types[i]) && cell.vt != VT_EMPTY) {
          // The test for VT_EMPTY above matters because the conversion would turn an empty value
          // into 0. Written as nothing, it loads as empty again.
          value = ToNeutralText(cell, types[i]);
        }
        line += value;
        // Every value ends with a comma, the last one too, which is the mark LoadCacheLine reads
        // up to.
        line += u',';
        // Checked after each field, so the message can name the one that went over the limit. It
        // counts records from 1 and fields from 0.
        if (line.size() > kMaxChars) {
          Bstr name;
          fields_[i]->get_Name(name.Put());
          const std::string message =
              "The data source cannot save record " + std::to_string(r + 1) + ": with field \"" +
              platform::com::Utf16ToUtf8(name.View()) + "\" (field " + std::to_string(i) +
              ") its cache line takes more than " + std::to_string(kMaxChars) +
              " characters, the most a label line holds.";
          return ReportError(kClsidPindrelVariables, message.c_str(), E_FAIL);
        }
      }
      Bstr text(line);
      const HRESULT hr = WriteLengthPrefixedString(text.Get(), stream);
      // The lines written before a failure are already in the stream.
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

  // In cache mode the return code repeats the flag, S_OK for true and S_FALSE for false. With a
  // database it is S_OK either way.
  HRESULT EndFlag(VARIANT_BOOL* out, const char* name, bool eof) {
    if (out == nullptr) return E_POINTER;
    if (cacheMode_) {
      // A fresh or empty cache stands at position 0 with 0 records, so EOF is true and BOF is
      // false.
      const bool at = eof ? position_ >= records_ : position_ < 0;
      *out = at ? 1 : 0;
      return at ? S_OK : S_FALSE;
    }
    if (dsType_ != 0) return E_NOTIMPL;
    if (!Connected()) return ReportError(kClsidPindrelVariables, kErrNotConnected);
    EXCEPINFO excep{};
    Variant got = recordset_.GetProperty(name, &excep);
    if (got.vt == VT_ERROR) return RaiseAdo(got, excep);
    ClearExcepInfo(&excep);
    Variant flag;
    // True is -1 when it comes from the recordset and 1 in cache mode, so callers should test for
    // nonzero.
    const HRESULT hr = VariantChangeType(&flag, &got, 0, VT_BOOL);
    if (FAILED(hr)) return hr;
    *out = flag.boolVal;
    return S_OK;
  }

  // Not owned. Null once Detach was called.
  Pindrel* control_;
  // A field's index is also its column in the cache and in the recordset.
  std::vector<ComPtr<IPDDataField>> fields_;
  // Holds cacheFields_ * records_ cells, record after record.
  std::vector<Variant> cache_;
  // The number of fields when the cache was created, which is the width of a row.
  std::size_t cacheFields_ = 0;
  LONG records_ = 0;
  // The current record; -1 stands before the first one and records_ after the last.
  LONG position_ = 0;
  VARIANT_BOOL cacheMode_ = 1;
  VARIANT_BOOL ignoreErrors_ = 1;
  LONG dsType_ = 0;
  Bstr connectString_;
  Bstr query_;
  // Counts as connected only together with recordset_, since a failed query leaves this one open
  // alone.
  DispatchDriver connection_;
  DispatchDriver recordset_;
  Bstr username_;
  Bstr password_;
};

}  // namespace

// The new object starts with one reference, which passes to the caller. The control is only
// remembered, so it must call Detach before it goes away.
HRESULT CreatePindrelVariables(Pindrel* control, IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  auto* created = new (std::nothrow) PindrelVariables(control);
  if (created == nullptr) {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  *out = created;  // the creator's reference
  return S_OK;
}

}  // namespace label_control
