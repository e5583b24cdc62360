#pragma once
// The settings lines of the label text format: PINDREL, LAYOUT, PAGE, MISC, EDIT and
// TEXTDEFAULTS, written from and read into a LabelSettings.
//
// Every field but the last of its group ends with ",", the last with ":". Free texts are
// escaped. Reading writes straight into the settings: a missing numeric field keeps its value;
// Dst, PostParams, PostVerb and FontFace are cleared first; a missing Caption is kept. Values
// that LabelSettings' rules refuse (a zoom below 1, a label size below 1, a negative label
// spacing, a save format outside 1..3) keep the old value.
#include "label_document/base/format_locale.h"
#include "label_document/label_settings.h"
#include "platform/com/types.h"

namespace label_document {

enum class SettingsLine { kPindrel, kLayout, kPage, kMisc, kEdit, kTextDefaults };

// The lines in the order they are written.
inline constexpr SettingsLine kSettingsLineOrder[] = {
    SettingsLine::kPindrel, SettingsLine::kLayout, SettingsLine::kPage,
    SettingsLine::kMisc,    SettingsLine::kEdit,   SettingsLine::kTextDefaults};

// The keyword in capitals ("PINDREL", ...).
const char* SettingsLineKeyword(SettingsLine line);
// The line whose keyword equals keyword (8-bit text) without regard to case.
bool FindSettingsLine(const char* keyword, SettingsLine* out);

// Formats one line into *out (freed first). E_OUTOFMEMORY or E_FAIL when formatting fails.
HRESULT FormatSettingsLine(SettingsLine line, const LabelSettings& settings,
                           const FormatLocale& locale, BSTR* out);

// Reads the fields of one line; fields points behind the keyword's ":" (null: no fields).
void ReadSettingsLine(SettingsLine line, const OLECHAR* fields, LabelSettings& settings);

}  // namespace label_document
