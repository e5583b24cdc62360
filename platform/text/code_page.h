#pragma once
// Code-page conversion between UTF-16 and 8-bit code pages, with Windows semantics: a call with
// no output buffer measures; characters the page cannot hold become '?' (the default character)
// and the conversion still succeeds; 1252's five undefined bytes map to U+0081, U+008D, U+008F,
// U+0090 and U+009D and back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

constexpr unsigned CP_ACP = 0;
constexpr unsigned CP_OEMCP = 1;
constexpr unsigned CP_UTF8 = 65001;
constexpr unsigned CP_UTF16LE = 1200;
constexpr unsigned CP_UTF16BE = 1201;

// The page CP_ACP stands for: 65001 unless changed (TESSARY_ANSI_CODEPAGE or SetAnsiCodePage).
unsigned GetAnsiCodePage();
void SetAnsiCodePage(unsigned codePage);
// True when the page (after CP_ACP resolution) can be converted.
bool IsValidCodePage(unsigned codePage);

// As Windows MultiByteToWideChar with flags 0: srcLen < 0 converts up to and including the NUL.
// dst null or dstLen 0: returns the length needed. Returns 0 on failure (unknown page, short
// buffer). Undecodable bytes become U+FFFD; a lead byte whose pair is undefined takes its trail
// byte along unless that is below 0x40. No flags are defined: pass 0.
int MultiByteToWideChar(unsigned codePage, std::uint32_t flags, const char* src, int srcLen,
                        char16_t* dst, int dstLen);
// As Windows WideCharToMultiByte: unmappable characters become '?' (or defaultChar) and
// *usedDefault is set (to 0 otherwise); no best-fit mapping. UTF-8 writes lone surrogates as
// U+FFFD (and sets *usedDefault). Returns 0 on failure.
int WideCharToMultiByte(unsigned codePage, std::uint32_t flags, const char16_t* src, int srcLen,
                        char* dst, int dstLen, const char* defaultChar, int* usedDefault);

// Whole-string conveniences over the calls above.
std::u16string ToWide(std::string_view bytes, unsigned codePage);
std::string FromWide(std::u16string_view text, unsigned codePage);

// Whole texts (contents downloaded, uploaded or saved) in a code page: every page the calls
// above convert, and UTF-16 little- and big-endian (1200, 1201), which those calls do not serve
// (their bytes are no NUL-terminated strings).
bool IsValidTextCodePage(unsigned codePage);
// The text the bytes hold; a byte-order mark of UTF-8 or UTF-16 at the start is not part of it.
// An odd last byte of UTF-16 becomes U+FFFD. nullopt when the page cannot be converted.
std::optional<std::u16string> DecodeText(std::string_view bytes, unsigned codePage);
// The bytes of the text, without a byte-order mark; nullopt when the page cannot be converted.
std::optional<std::string> EncodeText(std::u16string_view text, unsigned codePage);

// Upper-case mapping of text in a code page (CP_ACP by default); the byte length is kept:
// a character whose upper case needs another byte length stays as it is.
void UpperInPlace(char* text, std::size_t length, unsigned codePage = CP_ACP);
char UpperChar(char c, unsigned codePage = CP_ACP);
// lstrcmpA / lstrcmpiA: <0, 0, >0; case-insensitive compares by the page's upper-case mapping.
int CompareAnsi(const char* a, const char* b, bool caseSensitive, unsigned codePage = CP_ACP);

}  // namespace platform::text
