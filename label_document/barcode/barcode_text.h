#pragma once
// Rewriting the human-readable text of a barcode in place.
#include <cstddef>

namespace label_document {

class AnsiString;

// Sets text to the n bytes at s (no NUL among them, not inside text's buffer), as
// text.AssignBytes(s, n) would, reusing the text's buffer where it is large enough.
void SetBarcodeText(AnsiString& text, const char* s, std::size_t n);

}  // namespace label_document
