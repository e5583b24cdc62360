#pragma once
// Cutting command lines into fields, and escaping free text that stands in a field.
//
// A cursor points into a NUL-terminated UTF-16 line and becomes null once the line is used up.
// Each call takes the text up to the given separator (or the end of the line) and moves the
// cursor behind that separator. Nothing is read past the line's NUL.
#include "platform/com/bstr.h"
#include "platform/com/types.h"

namespace label_document {

// False (nothing changed) for a null cursor. When the rest of the line is empty, *out is left as
// it was and the cursor becomes null. Otherwise *out is freed and becomes the field (possibly
// ""), and the cursor moves behind the separator, or becomes null at the end of the line.
// False when memory runs out (then nothing changes).
bool NextToken(const OLECHAR*& cursor, OLECHAR separator, BSTR* out);
bool NextToken(const OLECHAR*& cursor, OLECHAR separator, platform::com::Bstr& out);

// The next field read as a "%i" number after conversion to the system ANSI code page; 0 when
// nothing converts. False, with out unchanged, when there is no field or it is empty.
bool NextIntToken(const OLECHAR*& cursor, OLECHAR separator, LONG& out);
// As NextIntToken, keeping the low 16 bits of the value.
bool NextShortToken(const OLECHAR*& cursor, OLECHAR separator, SHORT& out);

// Escape pairs: TAB \t, LF \n, CR \r, " \Q, ' \q, comma \c, colon \C, semicolon \s, and \\ for
// the backslash itself. Both replace the BSTR in place and return false only when memory runs
// out (the text is then unchanged). A null text stays null.
bool EscapeField(BSTR* text);
bool EscapeField(platform::com::Bstr& text);
// A backslash before any other character is dropped with that character; a backslash at the
// very end is dropped.
bool UnescapeField(BSTR* text);
bool UnescapeField(platform::com::Bstr& text);

}  // namespace label_document
