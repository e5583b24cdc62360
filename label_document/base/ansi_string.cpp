/*
 * Builds, cuts, searches and converts byte strings held in malloc'd buffers. The cutting and
 * joining members pass their pieces to Join3, which copies them into a new block and hands it over
 * through Attach; assignments likewise copy first and free the old buffer afterwards. Appends
 * enlarge the existing buffer through Reserve. Reads go through GetText and GetLength, so a string
 * whose state is not valid acts as empty whatever its buffer holds. An append that gets its memory
 * sets the state back to valid, so a caller who cares about an earlier failure must check for it
 * first.
 */
#include "label_document/base/ansi_string.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/fs/full_path.h"
#include "platform/resource/string_table.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

namespace text = platform::text;

constexpr int kLoadStringChars = 1024;

// Copy of n bytes plus a NUL; null when memory runs out.
char* DupBytes(const char* src, std::size_t n) {
  char* p = static_cast<char*>(std::malloc(n + 1));
  if (p == nullptr) return nullptr;
  if (n != 0) std::memcpy(p, src, n);
  p[n] = '\0';
  return p;
}

std::size_t Len(const char* s) { return s == nullptr ? 0 : std::strlen(s); }

// A new string of the pieces a, b, c (any may be empty); state 1 (or failState) when memory
// runs out.
AnsiString Join3(const char* a, std::size_t na, const char* b, std::size_t nb, const char* c,
                 std::size_t nc, std::uint8_t failState = AnsiString::kFailed) {
  // The pieces may point into the text of an existing string, since they are copied before
  // anything is released. The "" that r starts with is freed by Attach.
  AnsiString r;
  char* p = static_cast<char*>(std::malloc(na + nb + nc + 1));
  if (p == nullptr) {
    r.SetState(failState);
    return r;
  }
  if (na != 0) std::memcpy(p, a, na);
  if (nb != 0) std::memcpy(p + na, b, nb);
  if (nc != 0) std::memcpy(p + na + nb, c, nc);
  p[na + nb + nc] = '\0';
  r.Attach(p);
  return r;
}

AnsiString FromBytes(const char* p, std::size_t n) { return Join3(p, n, nullptr, 0, nullptr, 0); }

long long Clamp(long long v, long long lo, long long hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

// ---- construction and state ----

AnsiString::AnsiString() {
  if (!InitText("")) state_ = kFailed;
}

AnsiString::AnsiString(const AnsiString& other) {
  if (!InitText(other.GetText())) {
    state_ = kFailed;
    return;
  }
  // InitText has just set a valid state and no selection, so these copies must follow it. A failed
  // source has a null GetText, which makes the copy "" under the same failure state.
  state_ = other.state_;
  selStart_ = other.selStart_;
  selLength_ = other.selLength_;
}

AnsiString::AnsiString(const char* text) {
  if (!InitText(text)) state_ = kFailed;
}

AnsiString::~AnsiString() { std::free(text_); }

bool AnsiString::InitText(const char* text) {
  text_ = DupBytes(text, Len(text));
  selStart_ = -1;
  selLength_ = 0;
  state_ = kValid;
  return text_ != nullptr;
}

int AnsiString::GetLength() const {
  const char* t = GetText();
  return t == nullptr ? 0 : static_cast<int>(std::strlen(t));
}

bool AnsiString::IsEmpty() const {
  const char* t = GetText();
  return t == nullptr || *t == '\0';
}

const char* AnsiString::CharAt(int i) const {
  if (i < 0 || i >= GetLength()) return "";
  return text_ + i;
}

// Compares n with the text length, not with the real capacity: a 3-byte text asked for 10 gets 11
// bytes, zeroed from its old NUL on, while a text of n bytes or more comes back untouched. State
// and selection stay as they are. Growing can move the buffer, so older pointers into it go stale.
char* AnsiString::GetBuffer(int n) {
  if (n <= 0) n = 1;
  std::size_t len = Len(text_);
  if (text_ == nullptr || len < static_cast<std::size_t>(n)) {
    char* p = static_cast<char*>(std::realloc(text_, static_cast<std::size_t>(n) + 1));
    if (p == nullptr) return nullptr;
    if (text_ == nullptr) p[0] = '\0';
    std::memset(p + len + 1, 0, static_cast<std::size_t>(n) - len);
    text_ = p;
  }
  return text_;
}

char* AnsiString::CopyTo(char* buf, int size) const {
  if (buf == nullptr) return nullptr;
  int len = GetLength();
  if (size != 0 && size < len + 1) return nullptr;
  if (len != 0) std::memcpy(buf, text_, static_cast<std::size_t>(len));
  buf[len] = '\0';
  return buf;
}

void AnsiString::Attach(char* buf) {
  // The old buffer is freed first, so buf must not be this string's own text.
  std::free(text_);
  text_ = buf != nullptr ? buf : DupBytes("", 0);
  state_ = text_ != nullptr ? kValid : kFailed;
  selStart_ = -1;
  selLength_ = 0;
}

int AnsiString::GetClampedSelectionStart() const {
  return static_cast<int>(Clamp(selStart_, 0, GetLength()));
}

// ---- assignment ----

void AnsiString::AssignBytes(const char* buf, int n) {
  if (buf == nullptr) {
    Clear();
    return;
  }
  // The source may be this string's own text: copy before freeing.
  std::size_t count = n < 0 ? std::strlen(buf) : static_cast<std::size_t>(n);
  char* p = DupBytes(buf, count);
  if (p == nullptr) {
    Clear();
    // Clear sets kValid when it gets its memory, so the failure has to be recorded after it.
    state_ = kFailed;
    return;
  }
  Attach(p);
}

void AnsiString::Assign(const char* text) { AssignBytes(text, -1); }

void AnsiString::AssignN(const char* text, int n) {
  if (text == nullptr || n < 0) {
    Clear();
    return;
  }
  AssignBytes(text, static_cast<int>(strnlen(text, static_cast<std::size_t>(n))));
}

void AnsiString::AssignFromWideN(const char16_t* wide, int n, unsigned codePage) {
  if (wide == nullptr || n == 0) {
    // Nothing to convert: null clears, no units gives "".
    Clear();
    return;
  }
  char* p = WideToMultiByteAlloc(codePage, wide, n);
  if (p == nullptr) {
    Clear();
    state_ = kFailed;
    return;
  }
  Attach(p);
}

void AnsiString::AssignFromWide(const char16_t* wide, unsigned codePage) {
  char* p = WideToMultiByteAlloc(codePage, wide, -1);
  if (p != nullptr) Attach(p);
}

bool AnsiString::LoadString(unsigned id, HMODULE module) {
  char buf[kLoadStringChars];
  if (!platform::resource::LoadStringA(module, id, buf, kLoadStringChars, nullptr,
                                       text::CP_ACP)) {
    Clear();
    // Clear can run out of memory itself; its kFailed then takes precedence over the missing
    // resource.
    if (state_ == kValid) state_ = kMissingResource;
    return false;
  }
  Assign(buf);
  return true;
}

// Takes a new block instead of cutting the text short, so pointers obtained from the string
// earlier are invalid afterwards.
void AnsiString::Clear() {
  char* p = DupBytes("", 0);
  std::free(text_);
  text_ = p;
  state_ = p != nullptr ? kValid : kFailed;
  selStart_ = -1;
  selLength_ = 0;
}

AnsiString& AnsiString::operator=(const AnsiString& other) {
  // Without this test Assign would reset the string's own state and selection, and the copies
  // below would then read the reset values instead of the originals.
  if (this == &other) return *this;
  Assign(other.GetText());
  // Assign turns the null text of a failed source into a valid "", so the source's state is passed
  // on here. An allocation failure in Assign keeps its own state.
  if (state_ == kValid) state_ = other.state_;
  selStart_ = other.selStart_;
  selLength_ = other.selLength_;
  return *this;
}

void AnsiString::SetChar(char c) {
  Clear();
  AppendChar(c);
}

void AnsiString::SetInt(int v) {
  Clear();
  AppendInt(v);
}

void AnsiString::SetUInt(unsigned v) {
  Clear();
  AppendUInt(v);
}

// ---- conversions out ----

char16_t* AnsiString::ToWide(unsigned codePage) const {
  const char* t = GetText();
  if (t == nullptr) return nullptr;
  return MultiByteToWideAlloc(codePage, t, -1);
}

BSTR AnsiString::ToBSTR(unsigned codePage) const {
  const char* t = GetText();
  if (t == nullptr) return nullptr;
  int len = GetLength();
  // A converted count of 0 is treated as failure below, so an empty text has to get its BSTR here.
  if (len == 0) return SysAllocStringLen(nullptr, 0);
  int n = text::MultiByteToWideChar(codePage, 0, t, len, nullptr, 0);
  if (n <= 0) return nullptr;
  BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  if (b == nullptr) return nullptr;
  if (text::MultiByteToWideChar(codePage, 0, t, len, b, n) != n) {
    SysFreeString(b);
    return nullptr;
  }
  return b;
}

int AnsiString::ToInt() const { return ScanInteger(GetText()); }

// ---- results as new strings ----

AnsiString AnsiString::Mid(int pos, int count) const {
  // A negative pos counts from the end, and a negative count takes the bytes before pos. On
  // "abcdef", Mid(-2, 5) gives "ef" and Mid(4, -3) gives "bcd". The arithmetic uses long long so
  // that negating the smallest int or moving p cannot overflow.
  const long long length = GetLength();
  long long p = pos;
  if (p < 0) p += length;
  long long c = count < 0 ? -static_cast<long long>(count) : count;
  if (count <= 0) p -= c;
  if (p < 0) {
    // The part that falls before the text is taken off the count: Mid(2, -5) on "abcdef" arrives
    // with p = -3 and c = 5, goes on with p = 0 and c = 2, and gives "ab".
    c += p;
    p = 0;
  }
  if (p >= length) return AnsiString();
  c = Clamp(c, 0, length - p);
  return FromBytes(text_ + p, static_cast<std::size_t>(c));
}

// A negative n asks for the text before the selection. With a negative selection length that text
// ends at selStart_ + selLength_, so start 4 and length -3 leave one byte. Without a selection a
// negative n goes on to Mid, where the count shrinks to 0 and the result is "".
AnsiString AnsiString::Left(int n) const {
  if (n < 0 && selStart_ >= 0) {
    long long end = selLength_ < 0 ? static_cast<long long>(selStart_) + selLength_ : selStart_;
    if (end <= 0) return AnsiString();
    return Mid(0, static_cast<int>(end));
  }
  return Mid(0, n);
}

AnsiString AnsiString::Right(int n) const {
  const int length = GetLength();
  if (n < 0) {
    if (selStart_ < 0) return AnsiString();
    // A selection with a negative length ends at selStart_, so only a positive length moves the
    // start on: start 1 and length 3 in "abcdef" give "ef".
    long long start = static_cast<long long>(selStart_) + (selLength_ > 0 ? selLength_ : 0);
    if (start >= length) return AnsiString();
    return Mid(static_cast<int>(start), length);
  }
  // More than the text asks for the whole text.
  n = std::min(n, length);
  return Mid(length - n, length);
}

AnsiString AnsiString::ToUpper() const {
  AnsiString r(GetText());
  if (r.IsValid()) CharUpperBuffer(r.text_, r.GetLength());
  return r;
}

AnsiString AnsiString::Concat(const char* text) const {
  return Join3(text_, static_cast<std::size_t>(GetLength()), text, Len(text), nullptr, 0,
               kMissingResource);
}

AnsiString AnsiString::operator+(const char* text) const { return Concat(text); }

AnsiString AnsiString::operator+(const AnsiString& other) const {
  return Join3(text_, static_cast<std::size_t>(GetLength()), other.text_,
               static_cast<std::size_t>(other.GetLength()), nullptr, 0);
}

AnsiString AnsiString::operator+(char c) const {
  return Join3(text_, static_cast<std::size_t>(GetLength()), &c, c != '\0' ? 1 : 0, nullptr, 0);
}

AnsiString operator+(const char* text, const AnsiString& s) {
  return Join3(text, Len(text), s.text_, static_cast<std::size_t>(s.GetLength()), nullptr, 0);
}

AnsiString operator+(char c, const AnsiString& s) {
  return Join3(&c, c != '\0' ? 1 : 0, s.text_, static_cast<std::size_t>(s.GetLength()), nullptr,
               0);
}

AnsiString AnsiString::JoinWith(char sep, const char* tail) const {
  const std::size_t len = static_cast<std::size_t>(GetLength());
  // Only the end of this text is checked. Joining "ab" or "ab/" with '/' and "c" gives "ab/c", an
  // empty text gives "/c", and a separator at the start of tail is kept as a second one.
  const bool hasSep = len != 0 && text_[len - 1] == sep;
  return Join3(text_, len, &sep, hasSep || sep == '\0' ? 0 : 1, tail, Len(tail));
}

AnsiString AnsiString::Insert(const char* text, int pos) const {
  const int length = GetLength();
  if (pos < 0 || pos > length) return *this;
  const std::size_t p = static_cast<std::size_t>(pos);
  return Join3(text_, p, text, Len(text), text_ + p, static_cast<std::size_t>(length) - p);
}

AnsiString AnsiString::Replace(const char* text, int pos, int count) const {
  const long long length = GetLength();
  if (pos < 0 || pos > length) return *this;
  long long p = pos;
  long long c = count;
  // A negative count replaces the bytes before pos, cut off at the start of the text: in "abcdef",
  // pos 4 with count -3 covers "bcd", and pos 2 with count -5 covers "ab".
  if (c < 0) {
    if (p + c < 0) {
      c = p;
      p = 0;
    } else {
      p += c;
      c = -c;
    }
  }
  const long long end = std::min(p + c, length);
  return Join3(text_, static_cast<std::size_t>(p), text, Len(text), text_ + end,
               static_cast<std::size_t>(length - end));
}

AnsiString AnsiString::Delete(int pos, int count) const { return Replace("", pos, count); }

AnsiString AnsiString::ReplaceSelection(const char* text) const {
  AnsiString r = Replace(text, selStart_, selLength_);
  const int length = GetLength();
  if (selStart_ >= 0 && selStart_ <= length) {
    // Behind the inserted text; a negative length that reaches before the text starts the
    // replaced range at 0.
    long long start = selStart_;
    if (selLength_ < 0) start = std::max(0LL, start + selLength_);
    // In "abcdef" with start 4 and length -3, inserting "XY" gives "aXYef" and a new start of 3.
    r.selStart_ = static_cast<int>(start + static_cast<long long>(Len(text)));
    r.selLength_ = 0;
  }
  return r;
}

AnsiString AnsiString::Trim(const char* set) const {
  if (set == nullptr) set = " ";
  const std::size_t setLen = std::strlen(set);
  const char* t = text_;
  std::size_t begin = 0;
  std::size_t end = static_cast<std::size_t>(GetLength());
  auto inSet = [&](char c) { return setLen != 0 && std::memchr(set, c, setLen) != nullptr; };
  while (begin < end && inSet(t[begin])) ++begin;
  while (end > begin && inSet(t[end - 1])) --end;
  return FromBytes(t + begin, end - begin);
}

AnsiString AnsiString::Translate(const char* set1, const char* set2) const {
  const std::size_t n = Len(set1);
  if (n != Len(set2)) {
    AnsiString r(*this);
    r.state_ = kFailed;
    return r;
  }
  AnsiString r = FromBytes(text_, static_cast<std::size_t>(GetLength()));
  if (!r.IsValid() || n == 0) return r;
  // Each byte runs through every position in turn, so a replaced byte meets the later ones.
  unsigned char map[256];
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    // With set1 "ab" and set2 "bc", both 'a' and 'b' end up as 'c'.
    for (std::size_t i = 0; i < n; ++i) {
      if (c == set1[i]) c = set2[i];
    }
    map[b] = static_cast<unsigned char>(c);
  }
  // set2 holds no NUL within its length, so the length stays.
  for (char* p = r.text_; *p != '\0'; ++p) {
    *p = static_cast<char>(map[static_cast<unsigned char>(*p)]);
  }
  return r;
}

AnsiString AnsiString::GetFullPathDirectory(int bufLen) const {
  const char* t = GetText();
  if (t == nullptr || bufLen <= 0) return AnsiString();
  std::string buf(static_cast<std::size_t>(bufLen), '\0');
  char* filePart = nullptr;
  std::uint32_t n = platform::fs::GetFullPathNameA(t, static_cast<std::uint32_t>(bufLen),
                                                   buf.data(), &filePart);
  if (n == 0 || n >= static_cast<std::uint32_t>(bufLen)) return AnsiString();
  // As with the Windows function of this name, filePart points into buf at the last path
  // component, so the cut keeps the separator before it. A null means that the path has no such
  // component.
  if (filePart != nullptr) *filePart = '\0';
  return AnsiString(buf.c_str());
}

AnsiString AnsiString::SelectFind(const char* text) const {
  AnsiString r(*this);
  // The search includes the selection start itself, so a caller must move the start past a match
  // to reach the next one. A miss stores -1, which reads as no selection, although the length is
  // still set.
  r.selStart_ = Find(text, selStart_);
  r.selLength_ = SafeStrLen(text);
  return r;
}

AnsiString AnsiString::TextBefore(const char* search) const {
  // The search begins at the selection, yet the result begins at the start of the text. For
  // "a=b=c" with start 2 and search "=", the match is at 3 and the result is "a=b"; TextAfter
  // gives "c".
  int i = Find(search, GetClampedSelectionStart());
  if (i < 0) return AnsiString();
  return Mid(0, i);
}

AnsiString AnsiString::TextAfter(const char* search) const {
  int i = Find(search, GetClampedSelectionStart());
  if (i < 0) return AnsiString();
  const int from = i + SafeStrLen(search);
  return FromBytes(text_ + from, static_cast<std::size_t>(GetLength() - from));
}

// ---- searches and comparisons ----

int AnsiString::FindChar(char c, int start) const {
  const int length = GetLength();
  if (start < 0) start = 0;
  if (start >= length || c == '\0') return -1;
  const void* hit = std::memchr(text_ + start, c, static_cast<std::size_t>(length - start));
  return hit == nullptr ? -1 : static_cast<int>(static_cast<const char*>(hit) - text_);
}

int AnsiString::Find(const char* text, int start) const {
  const int length = GetLength();
  if (start < 0) start = 0;
  if (length == 0) return -1;
  const int textLen = SafeStrLen(text);
  if (start > length - textLen) return -1;
  // An empty search text matches at start, even right behind the last byte, but not in an empty
  // string, which has already returned -1.
  if (textLen == 0) return start;
  return FindSubstringFrom(text_, text, start, length - textLen);
}

bool AnsiString::Equals(const char* text, bool caseSensitive) const {
  const char* own = GetText();
  if (text == own) return true;
  if (text == nullptr) return false;
  return text::CompareAnsi(own != nullptr ? own : "", text, caseSensitive) == 0;
}

// Asks whether text begins with this whole string, not the other way round. An n of 0 or more
// limits how many bytes of text count, so "abc" with n = 2 is false.
bool AnsiString::IsPrefixOf(const char* text, bool caseSensitive, int n) const {
  if (text == nullptr) return false;
  const std::size_t length = static_cast<std::size_t>(GetLength());
  if (length == 0) return true;
  if (n >= 0 && length > static_cast<std::size_t>(n)) return false;
  // The text may be shorter than this string: never read past its NUL.
  if (strnlen(text, length) < length) return false;
  if (caseSensitive) return std::memcmp(text_, text, length) == 0;
  std::string a(text_, length);
  std::string b(text, length);
  CharUpperBuffer(a.data(), static_cast<int>(length));
  CharUpperBuffer(b.data(), static_cast<int>(length));
  return a == b;
}

// ---- in place ----

bool AnsiString::Reserve(int n) {
  if (n < 0) n = 0;
  // A string in a failed state reads as empty, so nothing of it is kept.
  if (state_ != kValid && text_ != nullptr) text_[0] = '\0';
  // n is room on top of the current text, whereas GetBuffer takes a total.
  const std::size_t len = Len(text_);
  char* p = static_cast<char*>(std::realloc(text_, len + static_cast<std::size_t>(n) + 1));
  // A failed realloc leaves the old block allocated, and text_ still owns it. Append and
  // AppendChar then set kFailed.
  if (p == nullptr) return false;
  if (text_ == nullptr) p[0] = '\0';
  text_ = p;
  selStart_ = -1;
  // This revives a failed string, which from here on holds only what gets appended.
  state_ = kValid;
  return true;
}

void AnsiString::Append(const char* text) {
  if (text == nullptr) return;
  const std::size_t add = std::strlen(text);
  // The text may lie in this string's own buffer, which Reserve can move.
  const bool own = text_ != nullptr && state_ == kValid && text >= text_ &&
                   text <= text_ + std::strlen(text_);
  const std::size_t offset = own ? static_cast<std::size_t>(text - text_) : 0;
  if (add > static_cast<std::size_t>(INT32_MAX) || !Reserve(static_cast<int>(add))) {
    state_ = kFailed;
    return;
  }
  // Appending the text of "abc" from offset 1 has add = 2 and gives "abcbc", wherever the buffer
  // now lies.
  if (own) text = text_ + offset;
  const std::size_t len = std::strlen(text_);
  // The copy leaves out the source's NUL, because for a text from this same buffer the first byte
  // copied overwrites it.
  std::memmove(text_ + len, text, add);
  text_[len + add] = '\0';
}

void AnsiString::AppendChar(char c) {
  if (!Reserve(1)) {
    state_ = kFailed;
    return;
  }
  const std::size_t len = std::strlen(text_);
  text_[len] = c;
  if (c != '\0') text_[len + 1] = '\0';
}

void AnsiString::AppendInt(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", v);
  Append(buf);
}

void AnsiString::AppendUInt(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", v);
  Append(buf);
}

void AnsiString::ReplaceSelectionInPlace(const AnsiString& other) {
  // r is complete before the old buffer is released, so other may be this string itself. A failed
  // other supplies a null text, which deletes the selected bytes.
  AnsiString r = ReplaceSelection(other.GetText());
  if (r.IsValid()) {
    // Take the new buffer over; the selection is dropped as by Assign.
    Attach(r.text_);
    // The buffer now belongs to this string; left in r, it would be freed by both destructors.
    r.text_ = nullptr;
    r.state_ = kFailed;
  } else {
    Clear();
    state_ = kFailed;
  }
}

// ---- free helpers ----

char16_t* MultiByteToWideAlloc(unsigned codePage, const char* text, int n) {
  if (text == nullptr) return nullptr;
  int need = text::MultiByteToWideChar(codePage, 0, text, n, nullptr, 0);
  if (need <= 0) return nullptr;
  std::size_t units = static_cast<std::size_t>(need) + 1;
  // The zeroed extra unit ends the text when n is an explicit count and no NUL gets converted.
  auto* w = static_cast<char16_t*>(std::calloc(units, sizeof(char16_t)));
  if (w == nullptr) return nullptr;
  if (text::MultiByteToWideChar(codePage, 0, text, n, w, need) <= 0) {
    std::free(w);
    return nullptr;
  }
  return w;
}

char* WideToMultiByteAlloc(unsigned codePage, const char16_t* wide, int n) {
  if (wide == nullptr) return nullptr;
  int need = text::WideCharToMultiByte(codePage, 0, wide, n, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return nullptr;
  auto* p = static_cast<char*>(std::calloc(static_cast<std::size_t>(need) + 1, 1));
  if (p == nullptr) return nullptr;
  if (text::WideCharToMultiByte(codePage, 0, wide, n, p, need, nullptr, nullptr) <= 0) {
    std::free(p);
    return nullptr;
  }
  return p;
}

int FindSubstringFrom(const char* buf, const char* text, int first, int last) {
  if (buf == nullptr || text == nullptr) return -1;
  const long long bufLen = static_cast<long long>(std::strlen(buf));
  const long long textLen = static_cast<long long>(std::strlen(text));
  long long from = std::max(first, 0);
  long long to = std::min(static_cast<long long>(last), bufLen - textLen);
  if (from > to) return -1;
  if (textLen == 0) return static_cast<int>(from);
  // The window is just long enough for a match that starts at to. Looking for "bc" in "abcabc"
  // with first 2 and last 4 scans the 4 bytes "cabc" and returns 4.
  const void* hit = memmem(buf + from, static_cast<std::size_t>(to - from + textLen), text,
                           static_cast<std::size_t>(textLen));
  return hit == nullptr ? -1 : static_cast<int>(static_cast<const char*>(hit) - buf);
}

int SafeStrLen(const char* text) {
  return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

int SafeWideByteLength(const char16_t* wide) {
  if (wide == nullptr) return 0;
  int n = 0;
  while (wide[n] != u'\0') ++n;
  return n * 2;
}

char CharUpperChar(char c) { return text::UpperChar(c, text::CP_ACP); }

void CharUpperBuffer(char* buf, int n) {
  if (buf == nullptr || n <= 0) return;
  text::UpperInPlace(buf, static_cast<std::size_t>(n), text::CP_ACP);
}

int ScanInteger(const char* text) {
  if (text == nullptr) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  unsigned base = 10;
  if (p[0] == '0') {
    // The prefix counts only with a hexadecimal digit behind it: "0x1F" is 31, while "0xg" is read
    // as octal, stops at the x and gives 0.
    if ((p[1] == 'x' || p[1] == 'X') && std::isxdigit(p[2])) {
      base = 16;
      p += 2;
    } else {
      // The 0 itself is left for the loop, where it adds nothing. "010" gives 8, and "09" gives 0
      // because 9 ends an octal number.
      base = 8;
    }
  }
  std::uint32_t value = 0;
  for (;; ++p) {
    unsigned digit;
    if (*p >= '0' && *p <= '9') {
      digit = *p - '0';
    } else if (*p >= 'a' && *p <= 'f') {
      digit = *p - 'a' + 10;
    } else if (*p >= 'A' && *p <= 'F') {
      digit = *p - 'A' + 10;
    } else {
      break;
    }
    if (digit >= base) break;
    value = value * base + digit;  // unsigned: wraps modulo 2^32
  }
  // Negating the unsigned value avoids signed overflow: "-2147483648" stays at 0x80000000, the
  // smallest int. Without a sign, "4294967295" comes out as -1.
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

BSTR AnsiToBstr(const char* text) {
  if (text == nullptr) return nullptr;
  const int len = SafeStrLen(text);
  if (len == 0) return SysAllocStringLen(nullptr, 0);
  int n = text::MultiByteToWideChar(text::CP_ACP, 0, text, len, nullptr, 0);
  if (n <= 0) return nullptr;
  BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  if (b == nullptr) return nullptr;
  if (text::MultiByteToWideChar(text::CP_ACP, 0, text, len, b, n) != n) {
    SysFreeString(b);
    return nullptr;
  }
  return b;
}

HRESULT ClearVariant(VARIANT* v) {
  if (v == nullptr) return E_POINTER;
  HRESULT hr = VariantClear(v);
  if (FAILED(hr)) {
    // VT_ERROR owns no resource, so a later VariantClear finds nothing to release.
    v->vt = VT_ERROR;
    v->scode = hr;
  }
  return hr;
}

}  // namespace label_document
