#pragma once
// The installed fonts as font lists show them: the scalable (TrueType and OpenType) families,
// and the scripts the installed fonts cover with the character set Windows gives each one.
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

// Scalable families, sorted, each once.
std::vector<std::u16string> ScalableFontFamilies();
// The installed family that text in the face is drawn with (the face itself when installed, else
// the family the font lookup substitutes for a sans-serif face of that name).
std::u16string DrawnFontFamily(const std::u16string& face);

struct FontScript {
  std::u16string name;  // "Western", "Greek", "Cyrillic", ...
  BYTE charSet;
};
// The scripts of the installed fonts, each once, in character-set order.
std::vector<FontScript> InstalledFontScripts();

}  // namespace platform::gdi
