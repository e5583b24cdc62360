#pragma once
// Uploading a label and its element contents: the Upload label dialog (108) and the upload
// progress window (111).
#include <string>

#include "platform/ui/dialog.h"

namespace browser {

namespace dlgid {
inline constexpr int kUploadLabel = 108, kUploadProgress = 111;
inline constexpr int kUploadVerb = 1012, kUploadImages = 1014, kUploadTexts = 1015,
                     kUploadParams = 1016, kUploadUrl = 1017, kUploadReset = 1019,
                     kFailedUploads = 1022;
}  // namespace dlgid

inline constexpr unsigned kUploadTimer = 16666;

// Fills url (up to 1023), params and verb (up to 259 each) and options on Upload (IDOK).
INT_PTR RunUploadDialog(HWND owner, std::string* url, std::string* params, std::string* verb,
                        DWORD* options);
// The modeless upload progress window.
HWND CreateUploadProgress(HWND owner);

}  // namespace browser
