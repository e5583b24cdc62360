#pragma once
// The system colour dialog behind ChooseColor. The colour is a COLORREF (0x00BBGGRR); the 16
// custom colours are the caller's array, read when the dialog opens and written back on OK.
//
// Scripted answers (platform/ui/scripted_answers.h) answer it as the dialog with template id
// kChooseColorTemplateId: SetText(kChooseColorValueId, u"#RRGGBB") picks a colour, then
// Press(IDOK) or Press(IDCANCEL). Without an answer on a display-less platform it fails (FALSE)
// and the question is recorded.
#include "platform/ui/ui_types.h"

struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;
  COLORREF* lpCustColors;  // 16 colours
  DWORD Flags;
  LPARAM lCustData;
  void* lpfnHook;
  const char16_t* lpTemplateName;
};

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

// TRUE with rgbResult set when the user chose a colour; FALSE on cancel or failure.
BOOL ChooseColorW(CHOOSECOLORW* choose);
inline BOOL ChooseColor(CHOOSECOLORW* choose) { return ChooseColorW(choose); }

namespace platform::ui {
inline constexpr int kChooseColorTemplateId = 0x7F02;
inline constexpr int kChooseColorValueId = 0x2C6;
}  // namespace platform::ui
