#include "label_document/base/command_tokens.h"

#include <cstddef>
#include <string>

#include "label_document/base/ansi_string.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

// The first separator or the line's NUL at or after p.
const OLECHAR* FieldEnd(const OLECHAR* p, OLECHAR separator) {
  while (*p != 0 && *p != separator) ++p;
  return p;
}

// Cuts the next field off the line: false when the cursor is null or the rest is empty (the
// cursor then becomes null). Otherwise [begin, end) is the field and the cursor moves on.
bool CutField(const OLECHAR*& cursor, OLECHAR separator, const OLECHAR*& begin,
              const OLECHAR*& end) {
  if (cursor == nullptr) return false;
  if (*cursor == 0) {
    cursor = nullptr;
    return false;
  }
  begin = cursor;
  end = FieldEnd(begin, separator);
  cursor = *end == 0 ? nullptr : end + 1;
  return true;
}

// The field as a "%i" number after conversion to the system ANSI code page.
int ScanField(const OLECHAR* begin, const OLECHAR* end) {
  const std::size_t length = static_cast<std::size_t>(end - begin);
  // Every code page in use maps the ASCII range onto itself, so pure ASCII needs no converter.
  char small[64];
  if (length < sizeof small) {
    bool ascii = true;
    for (std::size_t i = 0; i < length && ascii; ++i) {
      ascii = begin[i] < 0x80;
      small[i] = static_cast<char>(begin[i]);
    }
    if (ascii) {
      small[length] = '\0';
      return ScanInteger(small);
    }
  }
  const int wideLength = static_cast<int>(length);
  const int needed = platform::text::WideCharToMultiByte(platform::text::CP_ACP, 0, begin,
                                                         wideLength, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return 0;
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  if (platform::text::WideCharToMultiByte(platform::text::CP_ACP, 0, begin, wideLength,
                                          bytes.data(), needed, nullptr, nullptr) != needed) {
    return 0;
  }
  return ScanInteger(bytes.c_str());
}

// The letter that stands for c in an escape pair, or 0 when c stays as it is.
OLECHAR EscapeLetter(OLECHAR c) {
  switch (c) {
    case u'\t': return u't';
    case u'\n': return u'n';
    case u'\r': return u'r';
    case u'"': return u'Q';
    case u'\'': return u'q';
    case u',': return u'c';
    case u':': return u'C';
    case u';': return u's';
    case u'\\': return u'\\';
    default: return 0;
  }
}

// The character an escape pair's letter stands for, or 0 for an unknown letter.
OLECHAR UnescapedChar(OLECHAR letter) {
  switch (letter) {
    case u't': return u'\t';
    case u'n': return u'\n';
    case u'r': return u'\r';
    case u'Q': return u'"';
    case u'q': return u'\'';
    case u'c': return u',';
    case u'C': return u':';
    case u's': return u';';
    case u'\\': return u'\\';
    default: return 0;
  }
}

void Replace(BSTR* text, BSTR with) {
  SysFreeString(*text);
  *text = with;
}

template <class Op>
bool OnBstr(platform::com::Bstr& holder, Op op) {
  BSTR slot = holder.Detach();
  const bool ok = op(&slot);
  holder = platform::com::Bstr::Adopt(slot);
  return ok;
}

}  // namespace

bool NextToken(const OLECHAR*& cursor, OLECHAR separator, BSTR* out) {
  if (cursor == nullptr) return false;
  if (*cursor == 0) {
    cursor = nullptr;
    return true;
  }
  const OLECHAR* begin = cursor;
  const OLECHAR* end = FieldEnd(begin, separator);
  if (out != nullptr) {
    BSTR field = SysAllocStringLen(begin, static_cast<UINT>(end - begin));
    if (field == nullptr) return false;
    Replace(out, field);
  }
  cursor = *end == 0 ? nullptr : end + 1;
  return true;
}

bool NextToken(const OLECHAR*& cursor, OLECHAR separator, platform::com::Bstr& out) {
  return OnBstr(out, [&](BSTR* slot) { return NextToken(cursor, separator, slot); });
}

bool NextIntToken(const OLECHAR*& cursor, OLECHAR separator, LONG& out) {
  const OLECHAR* begin = nullptr;
  const OLECHAR* end = nullptr;
  if (!CutField(cursor, separator, begin, end) || begin == end) return false;
  out = ScanField(begin, end);
  return true;
}

bool NextShortToken(const OLECHAR*& cursor, OLECHAR separator, SHORT& out) {
  LONG value = 0;
  if (!NextIntToken(cursor, separator, value)) return false;
  out = static_cast<SHORT>(static_cast<USHORT>(static_cast<ULONG>(value) & 0xFFFFu));
  return true;
}

bool EscapeField(BSTR* text) {
  if (text == nullptr || *text == nullptr) return true;
  const BSTR source = *text;
  const UINT length = SysStringLen(source);
  std::size_t extra = 0;
  for (UINT i = 0; i < length; ++i) extra += EscapeLetter(source[i]) != 0;
  if (extra == 0) return true;
  if (length + extra > 0x7FFFFFFFu) return false;

  BSTR escaped = SysAllocStringLen(nullptr, static_cast<UINT>(length + extra));
  if (escaped == nullptr) return false;
  OLECHAR* w = escaped;
  for (UINT i = 0; i < length; ++i) {
    const OLECHAR letter = EscapeLetter(source[i]);
    if (letter != 0) {
      *w++ = u'\\';
      *w++ = letter;
    } else {
      *w++ = source[i];
    }
  }
  Replace(text, escaped);
  return true;
}

bool EscapeField(platform::com::Bstr& text) {
  return OnBstr(text, [](BSTR* slot) { return EscapeField(slot); });
}

bool UnescapeField(BSTR* text) {
  if (text == nullptr || *text == nullptr) return true;
  const BSTR source = *text;
  const UINT length = SysStringLen(source);

  // Measure first: known pairs give one character, unknown pairs and a lone final backslash none.
  UINT kept = 0;
  bool changed = false;
  for (UINT i = 0; i < length; ++i) {
    if (source[i] != u'\\') {
      ++kept;
      continue;
    }
    changed = true;
    if (i + 1 < length) {
      kept += UnescapedChar(source[i + 1]) != 0;
      ++i;
    }
  }
  if (!changed) return true;

  BSTR plain = SysAllocStringLen(nullptr, kept);
  if (plain == nullptr) return false;
  OLECHAR* w = plain;
  for (UINT i = 0; i < length; ++i) {
    if (source[i] != u'\\') {
      *w++ = source[i];
      continue;
    }
    if (i + 1 < length) {
      const OLECHAR c = UnescapedChar(source[i + 1]);
      if (c != 0) *w++ = c;
      ++i;
    }
  }
  Replace(text, plain);
  return true;
}

bool UnescapeField(platform::com::Bstr& text) {
  return OnBstr(text, [](BSTR* slot) { return UnescapeField(slot); });
}

}  // namespace label_document
