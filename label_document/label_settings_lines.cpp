/*
 * Turns a LabelSettings into the keyword lines of the label text format and reads such lines back
 * into it. FormatSettingsLine picks a formatter, which packs the fields into a variant array for
 * one format string; ReadSettingsLine picks the matching reader, which pulls the fields in turn
 * through a FieldReader whose cursor moves along the line. The numbers and texts carry no names,
 * so the format string, the argument array and the reader's calls must keep the same order and
 * separators.
 */
#include "label_document/label_settings_lines.h"

#include <utility>

#include "label_document/base/command_tokens.h"
#include "label_document/base/variant_formatter.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

using platform::com::Bstr;
using platform::com::Variant;

Variant Number(LONG v) { return Variant::I4(v); }
Variant Flag(SHORT v) { return Variant::I2(v); }
// A colour with its top bit set is written as a negative number, 0x80000005 as -2147483643 for
// example; FieldReader::Color casts it back to the same bits.
Variant Color(COLORREF v) { return Variant::I4(static_cast<LONG>(v)); }

// The escaped text as a VT_BSTR argument; false when memory runs out.
bool EscapedText(const Bstr& text, Variant* out) {
  // Escaping changes the string in place, so it works on a copy and the settings keep the plain
  // text. Detach then hands the copy to the variant, which owns it from there.
  Bstr copy(text.View());
  if (!EscapeField(copy)) return false;
  out->vt = VT_BSTR;
  out->bstrVal = copy.Detach();
  return true;
}

HRESULT FormatLine(const OLECHAR* format, const FormatLocale& locale, const Variant* args,
                   int count, BSTR* out) {
  // The caller's *out must therefore be null or a valid BSTR on entry. It is set to null straight
  // after, so a failing format leaves no pointer to freed memory.
  SysFreeString(*out);
  *out = nullptr;
  // The array of wrappers is passed on as an array of plain VARIANTs, and stepping through it
  // works only while both types have the same size.
  static_assert(sizeof(Variant) == sizeof(VARIANT));
  if (VariantFormatter::Format(format, locale, args, count, out) < 0) return E_OUTOFMEMORY;
  return S_OK;
}

HRESULT FormatPindrel(const LabelSettings& s, const FormatLocale& locale, BSTR* out) {
  // The first two fields are the constants 1 and 0, tied to no setting; ReadPindrel skips both.
  // The other four entries stay empty until the escaped texts are put in.
  Variant args[6] = {Number(1), Number(0)};
  if (!EscapedText(s.transfer.dst, &args[2]) || !EscapedText(s.transfer.postParams, &args[3]) ||
      !EscapedText(s.transfer.postVerb, &args[4]) || !EscapedText(s.stock.caption, &args[5])) {
    return E_OUTOFMEMORY;
  }
  return FormatLine(u"PINDREL:%d,%d:%s,%s,%s:%s", locale, args, 6, out);
}

HRESULT FormatLayout(const LabelSettings& s, const FormatLocale& locale, BSTR* out) {
  const LayoutSettings& l = s.layout;
  const StockSettings& k = s.stock;
  // Twelve fields of the Label object come first, then seven stock properties. Both groups run in
  // the order back style, back colour, border style, border colour, border width, fore colour, so
  // mixing up l and k still compiles and would swap the two sets of colours.
  const Variant args[19] = {
      Number(l.width),       Number(l.height),      Number(l.leftMargin),
      Number(l.topMargin),   Number(l.rightMargin), Number(l.bottomMargin),
      Number(l.backStyle),   Color(l.backColor),    Number(l.borderStyle),
      Color(l.borderColor),  Number(l.borderWidth), Color(l.foreColor),
      Number(k.backStyle),   Color(k.backColor),    Number(k.borderStyle),
      Color(k.borderColor),  Number(k.borderWidth), Color(k.foreColor),
      Flag(k.borderVisible)};
  return FormatLine(u"LAYOUT:%d,%d,%d,%d,%d,%d:%d,%d,%d,%d,%d,%d:%d,%d,%d,%d,%d,%d,%d", locale,
                    args, 19, out);
}

HRESULT FormatPage(const LabelSettings& s, const FormatLocale& locale, BSTR* out) {
  const PageSettings& p = s.page;
  const Variant args[8] = {Number(p.width),          Number(p.height),
                           Number(p.leftMargin),     Number(p.topMargin),
                           Number(p.rightMargin),    Number(p.bottomMargin),
                           Number(p.labelSpacingHorz), Number(p.labelSpacingVert)};
  return FormatLine(u"PAGE:%d,%d,%d,%d,%d,%d,%d,%d", locale, args, 8, out);
}

HRESULT FormatMisc(const LabelSettings& s, const FormatLocale& locale, BSTR* out) {
  // UseDataSource travels on this line although it is kept in the data group. PrintTimeout,
  // HideNonPrintable and SaveCache are not written, so a saved label does not carry them.
  const Variant args[5] = {Number(s.misc.units), Flag(s.data.useDataSource),
                           Number(s.misc.saveFormat), Flag(s.misc.failPrintOnTimeout),
                           Number(s.misc.labelFlags)};
  return FormatLine(u"MISC:%d,%d,%d,%d,%d", locale, args, 5, out);
}

HRESULT FormatEdit(const LabelSettings& s, const FormatLocale& locale, BSTR* out) {
  const EditSettings& e = s.edit;
  // The two translation values are left out, so reading an EDIT line back does not move the view.
  const Variant args[6] = {Flag(e.editMode), Flag(e.showRulers),
                           Flag(e.showScrollBars), Number(e.zoom),
                           Flag(e.protectLockedElements), Flag(e.addElementsForbidden)};
  return FormatLine(u"EDIT:%d,%d,%d,%d,%d,%d", locale, args, 6, out);
}

HRESULT FormatTextDefaults(const LabelSettings& s, const FormatLocale& locale, BSTR* out) {
  const TextDefaultsSettings& t = s.textDefaults;
  Variant args[9] = {Flag(t.transparent), Number(t.alignment)};
  // The face is escaped too, so that no face can cut the line or shift its fields.
  if (!EscapedText(t.fontFace, &args[2])) return E_OUTOFMEMORY;
  args[3] = Number(t.charset);
  args[4] = Flag(t.bold);
  args[5] = Flag(t.itallic);
  args[6] = Flag(t.underline);
  args[7] = Number(t.orientation);
  args[8] = Number(t.codePage);
  return FormatLine(u"TEXTDEFAULTS:%d,%d,%s,%d,%d,%d,%d,%d,%d", locale, args, 9, out);
}

// Field readers over the cursor; each leaves the value as it was when the field is missing.
class FieldReader {
 public:
  // The cursor is the only state: each call takes the next field from where the last one stopped.
  // A field that is no longer wanted must still be passed over with Skip, or the later ones shift
  // by one place.
  explicit FieldReader(const OLECHAR* fields) : cursor_(fields) {}

  void Long(OLECHAR sep, LONG& v) { NextIntToken(cursor_, sep, v); }
  void Short(OLECHAR sep, SHORT& v) { NextShortToken(cursor_, sep, v); }
  // Read through a LONG because colours are written as signed numbers; v is assigned only when a
  // number was found.
  void Color(OLECHAR sep, COLORREF& v) {
    LONG t = 0;
    if (NextIntToken(cursor_, sep, t)) v = static_cast<COLORREF>(t);
  }
  // A refused value still uses up its field, so the next call reads the right one. With a zoom of
  // 100, a field of 0 fails IsValidZoom, the zoom stays 100 and reading goes on with
  // ProtectLockedElements.
  void Checked(OLECHAR sep, LONG& v, bool (*valid)(LONG)) {
    LONG t = 0;
    if (NextIntToken(cursor_, sep, t) && valid(t)) v = t;
  }
  void Skip(OLECHAR sep) {
    LONG ignored = 0;
    NextIntToken(cursor_, sep, ignored);
  }
  // An escaped text; with clearFirst a missing field leaves it empty.
  void Text(OLECHAR sep, Bstr& v, bool clearFirst) {
    if (clearFirst) v = Bstr(u"");
    Bstr field;
    if (!NextToken(cursor_, sep, field) || field.Get() == nullptr) return;
    // The text is decoded in a local string and moved to v only on success. On failure v stays as
    // it was after the optional clearing: empty with clearFirst, else its old value.
    if (!UnescapeField(field)) return;
    v = std::move(field);
  }

 private:
  const OLECHAR* cursor_;
};

void ReadPindrel(FieldReader& r, LabelSettings& s) {
  r.Skip(u',');
  r.Skip(u':');
  r.Text(u',', s.transfer.dst, true);
  r.Text(u',', s.transfer.postParams, true);
  r.Text(u':', s.transfer.postVerb, true);
  // A ":" is given as the end mark although the formatter writes nothing after the caption. A
  // colon inside a caption must therefore be escaped on writing, or the text would be cut there.
  r.Text(u':', s.stock.caption, false);
}

void ReadLayout(FieldReader& r, LabelSettings& s) {
  LayoutSettings& l = s.layout;
  // Width and height are judged separately: "0,6000" keeps the old width and still takes the
  // height 6000.
  r.Checked(u',', l.width, LabelSettings::IsValidLabelSize);
  r.Checked(u',', l.height, LabelSettings::IsValidLabelSize);
  r.Long(u',', l.leftMargin);
  r.Long(u',', l.topMargin);
  r.Long(u',', l.rightMargin);
  r.Long(u':', l.bottomMargin);
  r.Long(u',', l.backStyle);
  r.Color(u',', l.backColor);
  r.Long(u',', l.borderStyle);
  r.Color(u',', l.borderColor);
  r.Long(u',', l.borderWidth);
  r.Color(u':', l.foreColor);
  // The third group goes to the stock properties. A line that ends after the second group leaves
  // them all unchanged.
  StockSettings& k = s.stock;
  r.Long(u',', k.backStyle);
  r.Color(u',', k.backColor);
  r.Long(u',', k.borderStyle);
  r.Color(u',', k.borderColor);
  r.Long(u',', k.borderWidth);
  r.Color(u',', k.foreColor);
  r.Short(u':', k.borderVisible);
}

void ReadPage(FieldReader& r, LabelSettings& s) {
  PageSettings& p = s.page;
  r.Long(u',', p.width);
  r.Long(u',', p.height);
  r.Long(u',', p.leftMargin);
  r.Long(u',', p.topMargin);
  r.Long(u',', p.rightMargin);
  r.Long(u',', p.bottomMargin);
  // Zero is accepted here, unlike for the label size, and places labels without a gap.
  r.Checked(u',', p.labelSpacingHorz, LabelSettings::IsValidLabelSpacing);
  r.Checked(u':', p.labelSpacingVert, LabelSettings::IsValidLabelSpacing);
}

void ReadMisc(FieldReader& r, LabelSettings& s) {
  r.Long(u',', s.misc.units);
  // Stored in the data group, matching the place FormatMisc takes it from.
  r.Short(u',', s.data.useDataSource);
  r.Checked(u',', s.misc.saveFormat, LabelSettings::IsValidSaveFormat);
  r.Short(u',', s.misc.failPrintOnTimeout);
  r.Long(u':', s.misc.labelFlags);
}

void ReadEdit(FieldReader& r, LabelSettings& s) {
  EditSettings& e = s.edit;
  r.Short(u',', e.editMode);
  r.Short(u',', e.showRulers);
  r.Short(u',', e.showScrollBars);
  r.Checked(u',', e.zoom, LabelSettings::IsValidZoom);
  r.Short(u',', e.protectLockedElements);
  r.Short(u':', e.addElementsForbidden);
}

void ReadTextDefaults(FieldReader& r, LabelSettings& s) {
  TextDefaultsSettings& t = s.textDefaults;
  r.Short(u',', t.transparent);
  r.Long(u',', t.alignment);
  // Cleared first, so a line cut off before this field leaves an empty face name, while the
  // numbers after it keep their old values.
  r.Text(u',', t.fontFace, true);
  r.Long(u',', t.charset);
  r.Short(u',', t.bold);
  r.Short(u',', t.itallic);
  r.Short(u',', t.underline);
  r.Long(u',', t.orientation);
  r.Long(u':', t.codePage);
}

}  // namespace

// The result points to a string literal, so callers may keep it but must not free it. A value
// outside the enum gives an empty string.
const char* SettingsLineKeyword(SettingsLine line) {
  switch (line) {
    case SettingsLine::kPindrel: return "PINDREL";
    case SettingsLine::kLayout: return "LAYOUT";
    case SettingsLine::kPage: return "PAGE";
    case SettingsLine::kMisc: return "MISC";
    case SettingsLine::kEdit: return "EDIT";
    case SettingsLine::kTextDefaults: return "TEXTDEFAULTS";
  }
  return "";
}

// With a null out this only tests whether the keyword is known. When nothing matches, *out is not
// touched, so callers must check the result before using it.
bool FindSettingsLine(const char* keyword, SettingsLine* out) {
  if (keyword == nullptr) return false;
  // The table's order: LAYOUT, PAGE, MISC, EDIT, TEXTDEFAULTS, PINDREL.
  static constexpr SettingsLine kLookupOrder[] = {
      SettingsLine::kLayout, SettingsLine::kPage,         SettingsLine::kMisc,
      SettingsLine::kEdit,   SettingsLine::kTextDefaults, SettingsLine::kPindrel};
  for (SettingsLine line : kLookupOrder) {
    if (platform::text::CompareAnsi(keyword, SettingsLineKeyword(line), false) == 0) {
      if (out != nullptr) *out = line;
      return true;
    }
  }
  return false;
}

// A new kind of line needs a case here, in ReadSettingsLine and in SettingsLineKeyword, and an
// entry in both order tables. A value outside the enum gives E_INVALIDARG.
HRESULT FormatSettingsLine(SettingsLine line, const LabelSettings& settings,
                           const FormatLocale& locale, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  switch (line) {
    case SettingsLine::kPindrel: return FormatPindrel(settings, locale, out);
    case SettingsLine::kLayout: return FormatLayout(settings, locale, out);
    case SettingsLine::kPage: return FormatPage(settings, locale, out);
    case SettingsLine::kMisc: return FormatMisc(settings, locale, out);
    case SettingsLine::kEdit: return FormatEdit(settings, locale, out);
    case SettingsLine::kTextDefaults: return FormatTextDefaults(settings, locale, out);
  }
  return E_INVALIDARG;
}

// There is no result to check: missing or refused fields are passed over silently and the fields
// already read stay in the settings. A caller that needs all or nothing has to read into a copy.
void ReadSettingsLine(SettingsLine line, const OLECHAR* fields, LabelSettings& settings) {
  FieldReader r(fields);
  switch (line) {
    case SettingsLine::kPindrel: ReadPindrel(r, settings); break;
    case SettingsLine::kLayout: ReadLayout(r, settings); break;
    case SettingsLine::kPage: ReadPage(r, settings); break;
    case SettingsLine::kMisc: ReadMisc(r, settings); break;
    case SettingsLine::kEdit: ReadEdit(r, settings); break;
    case SettingsLine::kTextDefaults: ReadTextDefaults(r, settings); break;
  }
}

}  // namespace label_document
