/*
 * Overwrites a text through its own buffer, and hands the bytes to AssignBytes when that buffer
 * cannot be had.
 */
#include "label_document/barcode/barcode_text.h"

#include <climits>
#include <cstring>

#include "label_document/base/ansi_string.h"

namespace label_document {

void SetBarcodeText(AnsiString& text, const char* s, std::size_t n) {
  // A failed text has no readable buffer to reuse.
  char* buf = nullptr;
  if (text.IsValid() && n <= static_cast<std::size_t>(INT_MAX))
    buf = text.GetBuffer(static_cast<int>(n));
  if (buf == nullptr) {
    text.AssignBytes(s, static_cast<int>(n));
    return;
  }
  // Writing the buffer directly leaves the terminator and the selection to be set here.
  std::memcpy(buf, s, n);
  buf[n] = '\0';
  text.SetSelectionStart(-1);
  text.SetSelectionLength(0);
}

}  // namespace label_document
