#pragma once
// AnsiString: the system's 8-bit string. A value type owning a NUL-terminated heap buffer; it
// reports failure through a state byte instead of exceptions. Lengths and indexes count bytes.
// A selection (start, length) serves several members as an implicit argument: a positive length
// selects that many bytes from the start, a negative one the bytes before the start.
//
// Buffers handed out or taken over (ToWide, Attach, the Alloc helpers) are malloc'd: free them
// with std::free. BSTRs are freed with SysFreeString.
#include <cstdint>

#include "platform/com/types.h"
#include "platform/resource/module.h"

struct VARIANT;

namespace label_document {

class AnsiString {
 public:
  // State byte values.
  static constexpr std::uint8_t kValid = 0;
  static constexpr std::uint8_t kFailed = 1;          // allocation failed or invalid argument
  static constexpr std::uint8_t kMissingResource = 2;  // LoadString missing; Concat failed

  AnsiString();
  AnsiString(const AnsiString& other);
  AnsiString(const char* text);  // NOLINT: implicit by design; null gives ""
  virtual ~AnsiString();

  // Constructor step: sets the text without freeing an old one; false when memory runs out.
  bool InitText(const char* text);

  bool IsValid() const { return state_ == kValid; }
  void SetState(std::uint8_t s) { state_ = s; }
  std::uint8_t GetState() const { return state_; }
  // Null while the state is not 0.
  const char* GetText() const { return state_ == kValid ? text_ : nullptr; }
  int GetLength() const;
  bool IsEmpty() const;
  // Pointer to the character at i, or to a static "" when i is out of range.
  const char* CharAt(int i) const;
  // Writable text of at least n bytes plus a NUL (n <= 0 counts as 1); null when memory runs out.
  char* GetBuffer(int n);
  // Copies the text into buf; null when buf is null or size (0: unchecked) is too small.
  char* CopyTo(char* buf, int size) const;
  // Takes ownership of a malloc'd buffer (null gives "").
  void Attach(char* buf);

  void SetSelectionStart(int i) { selStart_ = i; }
  int GetSelectionStart() const { return selStart_; }
  void SetSelectionLength(int n) { selLength_ = n; }
  int GetSelectionLength() const { return selLength_; }
  // Selection start clipped to 0..length.
  int GetClampedSelectionStart() const;

  // Assignment: on an allocation failure the string reads as empty with state 1.
  void Assign(const char* text);
  void AssignN(const char* text, int n);
  void AssignBytes(const char* buf, int n);
  void AssignFromWideN(const char16_t* wide, int n, unsigned codePage);
  // Leaves the string unchanged when the conversion fails.
  void AssignFromWide(const char16_t* wide, unsigned codePage);
  // String resource id of module (null: main program), cut to 1023 characters; a missing
  // resource gives "" with state 2. True when the resource was found.
  bool LoadString(unsigned id, HMODULE module = nullptr);
  void Clear();
  AnsiString& operator=(const AnsiString& other);
  void SetChar(char c);
  void SetInt(int v);
  void SetUInt(unsigned v);

  // Conversions out; the caller frees the result.
  char16_t* ToWide(unsigned codePage) const;
  BSTR ToBSTR(unsigned codePage) const;
  // The text read as by ScanInteger.
  int ToInt() const;

  // Results as new strings; the receiver is unchanged.
  AnsiString Mid(int pos, int count) const;
  AnsiString Left(int n) const;
  AnsiString Right(int n) const;
  AnsiString ToUpper() const;
  AnsiString Concat(const char* text) const;
  AnsiString operator+(const char* text) const;
  AnsiString operator+(const AnsiString& other) const;
  AnsiString operator+(char c) const;
  friend AnsiString operator+(const char* text, const AnsiString& s);
  friend AnsiString operator+(char c, const AnsiString& s);
  AnsiString JoinWith(char sep, const char* tail) const;
  AnsiString Insert(const char* text, int pos) const;
  AnsiString Replace(const char* text, int pos, int count) const;
  AnsiString Delete(int pos, int count) const;
  AnsiString ReplaceSelection(const char* text) const;
  // Null set: one space.
  AnsiString Trim(const char* set = nullptr) const;
  AnsiString Translate(const char* set1, const char* set2) const;
  // Absolute, normalised path of the text with the file-name part cut off ("" when the full
  // path does not fit bufLen characters).
  AnsiString GetFullPathDirectory(int bufLen) const;
  AnsiString SelectFind(const char* text) const;
  AnsiString TextBefore(const char* search) const;
  AnsiString TextAfter(const char* search) const;

  // Searches and comparisons.
  int FindChar(char c, int start = 0) const;
  int Find(const char* text, int start = 0) const;
  bool Equals(const char* text, bool caseSensitive = true) const;
  bool IsPrefixOf(const char* text, bool caseSensitive = true, int n = -1) const;

  // In place.
  bool Reserve(int n);
  void Append(const char* text);
  void AppendChar(char c);
  void AppendInt(int v);
  void AppendUInt(unsigned v);
  void ReplaceSelectionInPlace(const AnsiString& other);

 private:
  char* text_ = nullptr;
  std::uint8_t state_ = kValid;
  int selStart_ = -1;
  int selLength_ = 0;
};

// New NUL-terminated wide text from n bytes (n < 0: up to the NUL); null when nothing converts.
char16_t* MultiByteToWideAlloc(unsigned codePage, const char* text, int n);
// New NUL-terminated byte text from n UTF-16 units (n < 0: up to the NUL); null on failure.
char* WideToMultiByteAlloc(unsigned codePage, const char16_t* wide, int n);
// Index of the first occurrence of text in buf starting at first..last inclusive; -1 when none.
int FindSubstringFrom(const char* buf, const char* text, int first, int last);
int SafeStrLen(const char* text);
int SafeWideByteLength(const char16_t* wide);
// Upper-case mapping of the system ANSI code page.
char CharUpperChar(char c);
void CharUpperBuffer(char* buf, int n);

// Reads text with the C "%i" rules: leading white space, optional sign, "0x"/"0X" hexadecimal,
// leading "0" octal, else decimal, as far as digits go. 0 when nothing converts or text is null;
// the value wraps modulo 2^32.
int ScanInteger(const char* text);

// A NUL-terminated text in the system ANSI code page as a new BSTR; null for a null text.
BSTR AnsiToBstr(const char* text);
// VariantClear; when that fails the VARIANT becomes VT_ERROR carrying the failure code.
HRESULT ClearVariant(VARIANT* v);

}  // namespace label_document
