#pragma once
// Pictures from the desktop's icon theme by their freedesktop names ("document-open",
// "dialog-question"). Where the desktop names no theme, or its theme lacks an icon, the
// fallback theme installed with the system serves it (Adwaita, whose full-colour icons need no
// SVG support). Toolbars, menus, message boxes and the icons of dialog templates use these.
#include <string>

class QIcon;

namespace platform::ui {

inline constexpr const char* kFallbackIconTheme = "Adwaita";

// Standard image ids of dialog templates (an SS_ICON static's image), as the system's
// standard icons are numbered: each shows the theme's icon of its kind.
inline constexpr int kIconApplication = 32512, kIconError = 32513, kIconQuestion = 32514,
                     kIconWarning = 32515, kIconInformation = 32516, kIconShield = 32518;

// Whether the theme (or the fallback theme) has an icon of the name.
bool HasThemeIcon(const std::string& name);
// A program's own image ids shown as the theme icon of that name, or as the picture file of an
// absolute path. Replaces an earlier entry of the id.
void SetImageIcon(int imageId, const std::string& nameOrPath);
// What an image id shows: a theme icon name or a file path; "" when nothing.
std::string ImageIcon(int imageId);

namespace detail {
// Sets the fallback theme once the application exists (and the theme where none is named).
void UseFallbackIconTheme();
// The icon of a name or an absolute file path; a null icon when neither gives one.
QIcon ThemeIcon(const std::string& nameOrPath);
}  // namespace detail

}  // namespace platform::ui
