#pragma once
// The Save label dialog (107): the label file, which element contents are saved beside it and
// whether the elements are pointed at their new files.
#include <string>

#include "platform/ui/dialog.h"

namespace browser {

namespace dlgid {
inline constexpr int kSaveLabel = 107;
inline constexpr int kSaveFile = 1007, kSaveBrowse = 1008, kUpdateReferences = 1010,
                     kUpdateFolder = 1011, kKeepReferences = 1012, kKeepFolder = 1013,
                     kSaveImages = 1014, kSaveTexts = 1015, kResetTransforms = 1019;
}  // namespace dlgid

// Shows path, folder and options; on Save (IDOK) writes them back. Cancel writes nothing.
INT_PTR RunSaveLabelDialog(HWND owner, std::string* path, std::string* folder, DWORD* options);

}  // namespace browser
