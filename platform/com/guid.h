#pragma once
// GUIDs: comparison, text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and creation.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/hresult.h"

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using REFGUID = const GUID&;

constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr const IID& IID_NULL = GUID_NULL;

namespace platform::com {

// Parses the braced form (case-insensitive hex digits); nullopt when malformed.
std::optional<GUID> ParseGuid(std::u16string_view text);
std::optional<GUID> ParseGuid(std::string_view text);
// Formats in the braced upper-case form, 38 characters.
std::u16string FormatGuid(const GUID& guid);
std::string FormatGuidA(const GUID& guid);

// A new random (version 4) GUID. Tests may install their own source.
GUID NewGuid();
void SetGuidSourceForTesting(std::function<GUID()> source);

}  // namespace platform::com

// Windows-shaped helpers over the functions above.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out);
HRESULT IIDFromString(LPCOLESTR text, IID* out);
// Writes the braced form with its terminator; returns characters written (39) or 0 when max is short.
int StringFromGUID2(const GUID& guid, LPOLESTR out, int max);
HRESULT CoCreateGuid(GUID* out);
inline bool IsEqualGUID(const GUID& a, const GUID& b) { return a == b; }
inline bool IsEqualIID(const IID& a, const IID& b) { return a == b; }
inline bool IsEqualCLSID(const CLSID& a, const CLSID& b) { return a == b; }

template <>
struct std::hash<GUID> {
  std::size_t operator()(const GUID& g) const noexcept {
    std::size_t h = g.Data1 ^ (std::size_t{g.Data2} << 32) ^ (std::size_t{g.Data3} << 48);
    for (auto b : g.Data4) h = h * 131 + b;
    return h;
  }
};
