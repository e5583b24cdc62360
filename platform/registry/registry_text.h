#pragma once
// Name and string handling of the registry store: UTF-8 / UTF-16 conversion and case folding.
#include <string>
#include <string_view>

namespace platform::registry {

// Ill-formed input becomes U+FFFD; nothing fails.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The form names are matched by: upper case for ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic letters, as UTF-8.
std::string FoldName(std::u16string_view name);

}  // namespace platform::registry
