#pragma once
// Internal: the Qt font of a dialog template and its dialog base units.
#include <string>

#include "platform/ui/ui_types.h"

class QFont;

namespace platform::ui::detail {

// The face (Windows dialog faces mapped to an installed one) at the point size, 96 dpi.
QFont DialogFont(const std::u16string& face, int pointSize);
// x: the average width of A-Z a-z, rounded as Windows does; y: the font's height.
SIZE BaseUnitsOf(const QFont& font);

}  // namespace platform::ui::detail
