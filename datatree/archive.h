/*
 * Declares an abstract archive with two ways of reading: step by step through ReadToken, a typed
 * getter and Next, or directly by name through the Find and Named calls. Writing is bracketed by
 * matching Begin and End calls for sections, blocks and value lists, with typed writes between
 * them. A second class extends the first with unsigned, wide, narrow and comment text, and
 * SupportedTypes tells through bits which of the optional kinds a format handles. The numbers
 * beside the virtuals run on in declaration order from 12 to 75, so inserting or moving one shifts
 * those after it.
 */
#pragma once
// The archive interface through which sections and value lists are stored and read, line by
// line or key by key.
#include <cstdint>

#include "datatree/named_object.h"

namespace datatree {

// Tokens of ReadToken: the classification of the current line or item.
enum ArchiveToken : int {
  // The values are explicit and have gaps, such as 5 and 12 to 16, so they do not suit a dense
  // table, and a new token must not renumber the others.
  kTokenNone = 0,
  kTokenSectionOpen = 1,
  kTokenSectionClose = 2,
  kTokenBlockOpen = 3,
  kTokenBlockClose = 4,
  kTokenInt = 6,
  kTokenFloat = 7,
  kTokenString = 8,
  kTokenDouble = 9,
  kTokenInt64 = 10,
  kTokenText = 11,
  // This token and the narrow string, unsigned and comment tokens have their getters in
  // ExtendedArchive, not in Archive.
  kTokenWideString = 17,
  kTokenNarrowString = 18,
  kTokenUInt = 21,
  kTokenComment = 29,
};

// Bits of SupportedTypes that readers and writers test.
constexpr int kSupportsUInt = 0x400;
// Each constant is a single bit, so they combine with OR: all three together give 0x1C00. Test
// with AND, not equality.
constexpr int kSupportsWideString = 0x800;
constexpr int kSupportsNarrowString = 0x1000;

// The pure virtuals are the five typed writers and the core of token reading; a concrete format
// has to define them all. The rest have defaults that do nothing or report nothing.
class Archive : public NamedObject {
 public:
  Archive() = default;
  explicit Archive(const char* name) : NamedObject(name) {}

  virtual int IsOpen();                                                           // 12
  // The default is 0, with none of the bits above set, so a format that handles unsigned, wide or
  // narrow values must override it to say so.
  virtual int SupportedTypes();                                                   // 13
  virtual int Reserved14();                                                       // 14
  virtual int Reserved15();                                                       // 15
  // Unless overridden, this ignores className and calls BeginSection with the name; the class id
  // variant does the same.
  virtual int BeginSectionWithClassName(const char* name, const char* className);  // 16
  virtual int BeginSectionWithClassId(const char* name, unsigned id);            // 17
  virtual int BeginSection(const char* name);                                     // 18
  virtual int EndSection();                                                       // 19
  virtual int BeginBlock(const char* listName, const char* valueName);            // 20
  virtual int EndBlock();                                                         // 21
  virtual int WriteBytes(const void* bytes, unsigned n);                          // 22
  // The typed writers take the list name first, then the value, then the value's name. Swapping
  // the two names in WriteString still compiles.
  virtual int WriteInt64(const char* listName, std::int64_t q, const char* valueName) = 0;  // 23
  virtual int WriteDouble(const char* listName, double d, const char* valueName) = 0;       // 24
  virtual int WriteString(const char* listName, const char* text, const char* valueName) = 0;  // 25
  virtual int WriteFloat(const char* listName, float f, const char* valueName) = 0;  // 26
  virtual int WriteInt(const char* listName, int v, const char* valueName) = 0;      // 27
  // The default returns 1, as does EndValueList, so a format without list markers can leave both
  // alone.
  virtual int BeginValueList(const char* listName);                               // 28
  virtual int EndValueList(const char* listName);                                 // 29
  virtual int ReadToken() = 0;                                                    // 30
  // The default sets *text to null and returns 0, so the text may be used after a non-null check.
  virtual int GetClassInfo(const char** text);                                    // 31
  virtual const char* GetValueName(const char** index) = 0;                       // 32
  virtual int GetInt() = 0;                                                       // 33
  virtual float GetFloat() = 0;                                                   // 34
  virtual const char* GetString() = 0;                                            // 35
  virtual double GetDouble() = 0;                                                 // 36
  virtual std::int64_t GetInt64() = 0;                                            // 37
  virtual const char* GetLine() = 0;                                              // 38
  virtual unsigned CountBlockBytes();                                             // 39
  // The default copies nothing and returns 0, leaving the buffer untouched.
  virtual unsigned ReadBlock(void* buffer, unsigned size);                        // 40
  virtual unsigned ReadBlockBytes(void* buffer, unsigned size);                   // 41
  virtual int Next() = 0;                                                         // 42
  virtual int Rewind() = 0;                                                       // 43
  virtual int HasError();                                                         // 44
  // The trailing parameter belongs to the signature though its name is unused: an overriding
  // declaration without it would hide this function and not override it.
  virtual unsigned ReadBlockNamed(const char* name, void* buffer, unsigned size, int unused);  // 45
  // By default *out becomes 0 and the result is 0, so the return value, not the output, tells a
  // stored zero from a missing value.
  virtual int ReadInt64Named(const char* name, std::int64_t* out, int unused);    // 46
  virtual int ReadDoubleNamed(const char* name, double* out, int unused);         // 47
  // *out receives a copy of the text made with malloc; the caller frees it with free.
  virtual int ReadStringNamed(const char* name, char** out, int unused);          // 48
  virtual int ReadFloatNamed(const char* name, float* out, int unused);           // 49
  virtual int ReadUIntNamed(const char* name, unsigned* out, int unused);         // 50
  virtual int ReadIntNamed(const char* name, int* out, int unused);               // 51
  virtual int FindSection(const char* name);                                      // 52
  virtual int NextSection();                                                      // 53
  virtual int SkipSection();                                                      // 54
  virtual int RestartSection();                                                   // 55
  virtual int FindValue(const char* name, int token, int unused);                 // 56
  virtual int FindBlock(const char* name, int unused);                            // 57
  virtual int OpenPath(const char* path);                                         // 58
  virtual LONG Flush();                                                           // 59
};

// Adds no pure virtuals: each addition has a default returning 0 or null. The class remains
// abstract through those inherited from Archive.
class ExtendedArchive : public Archive {
 public:
  ExtendedArchive() = default;
  explicit ExtendedArchive(const char* name) : Archive(name) {}

  virtual unsigned GetUInt();                                                      // 60
  virtual const char* GetLineText();                                               // 61
  virtual const char* GetCommentText();                                            // 62
  virtual int Reserved63();                                                        // 63
  virtual int Reserved64(int a, int b);                                            // 64
  virtual int Reserved65(int a, int b);                                            // 65
  // The default writes nothing and returns 0, so callers check kSupportsUInt in SupportedTypes or
  // the result before relying on it.
  virtual int WriteUInt(const char* listName, unsigned u, const char* valueName);  // 66
  // Null by default, as is GetNarrowText; the text is in 16-bit units, unlike that of GetString.
  virtual const char16_t* GetWideText();                                           // 67
  virtual const char* GetNarrowText();                                             // 68
  virtual int WriteWideString(const char* listName, const char16_t* text, const char* valueName);  // 69
  virtual int WriteNarrowString(const char* listName, const char* text, const char* valueName);   // 70
  // Takes the name and the text alone, without the separate value name of the typed writers.
  virtual int WriteText(const char* name, const char* text);                       // 71
  virtual int WriteComment(const char* text);                                      // 72
  // The reserved entries do nothing but hold their positions; removing one would move the virtuals
  // declared after it.
  virtual int Reserved73();                                                        // 73
  virtual int Reserved74();                                                        // 74
  virtual int Reserved75();                                                        // 75
};

}  // namespace datatree
