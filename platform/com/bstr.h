#pragma once
// BSTR: length-prefixed UTF-16 text. The 4 bytes before the text hold its byte length; the text
// is followed by a 2-byte terminator (plus one zero byte when the byte length is odd). Embedded
// NULs are allowed. A null BSTR reads as the empty text everywhere.
#include <string>
#include <string_view>

#include "platform/com/types.h"

BSTR SysAllocString(const OLECHAR* text);                 // null gives null
BSTR SysAllocStringLen(const OLECHAR* text, UINT chars);  // text may be null: zero-filled
BSTR SysAllocStringByteLen(const char* bytes, UINT bytesLen);  // bytes may be null: zero-filled
BOOL SysReAllocString(BSTR* slot, const OLECHAR* text);
BOOL SysReAllocStringLen(BSTR* slot, const OLECHAR* text, UINT chars);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);      // characters; 0 for null
UINT SysStringByteLen(BSTR text);  // bytes; 0 for null

namespace platform::com {

// Length of a NUL-terminated UTF-16 text (0 for null).
std::size_t WideLength(const OLECHAR* text);

// Owning BSTR holder.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::u16string_view text);
  explicit Bstr(const char* utf8);
  Bstr(const Bstr& other);
  Bstr(Bstr&& other) noexcept;
  Bstr& operator=(Bstr other) noexcept;
  ~Bstr();
  // Takes over an allocated BSTR.
  static Bstr Adopt(BSTR b);

  BSTR Get() const { return b_; }
  BSTR Detach();
  BSTR* Put();  // frees the current text and exposes the slot
  UINT Length() const { return SysStringLen(b_); }
  std::u16string_view View() const { return {b_ ? b_ : u"", Length()}; }
  std::string Utf8() const;

 private:
  BSTR b_ = nullptr;
};

// UTF-8 <-> UTF-16 helpers for tests and diagnostics (not code-page aware).
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace platform::com
