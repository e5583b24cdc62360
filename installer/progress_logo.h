#pragma once
// The picture of the progress dialog: logo.bmp beside the program when it holds a picture, else
// the built-in one (bitmap 104). The dialog's picture item is owner-drawn; its dialog procedure
// passes WM_DRAWITEM on.
#include <string>

#include "platform/image/picture.h"
#include "platform/ui/ui_types.h"

namespace installer {

// The largest logo file read (a larger one gives the built-in picture).
inline constexpr long kMaxLogoBytes = 4L << 20;

// The built-in picture (bitmap 104): a label with a bar code on the installer's blue.
const platform::image::Picture& BuiltInLogo();

// Takes directory/logo.bmp as the dialog's picture, or the built-in one when it is missing or
// holds no BMP picture. True when the file was taken.
bool LoadProgressLogo(const std::string& directory);

// Draws the picture centred, its aspect kept, for a WM_DRAWITEM of the picture item (lParam);
// false for any other item.
bool DrawProgressLogo(LPARAM drawItem);

}  // namespace installer
