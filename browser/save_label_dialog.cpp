/*
 * Builds the Save label dialog in memory, runs it modally and hands the user's choices back
 * through the caller's pointers. RunSaveLabelDialog wraps those pointers in a SaveState, which
 * reaches SaveLabelProc with WM_INITDIALOG and is kept in the dialog's user slot for later
 * messages. From then on the controls hold the state, and ApplyRule and ApplyChoiceRule reread the
 * check marks to decide what is enabled. The caller's variables are written in the IDOK branch
 * only, once a file name is present.
 */
#include "browser/save_label_dialog.h"

#include "browser/main_frame.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/window.h"

namespace browser {
namespace {

using namespace platform::ui;
using namespace platform::ui::dlg;

const DialogTemplate& SaveLabelTemplate() {
  // Built on the first call and kept for the life of the program, so the address
  // RunSaveLabelDialog passes on stays valid and later dialogs reuse it.
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.id = dlgid::kSaveLabel;
    d.caption = u"Save label";
    d.cx = 307;
    d.cy = 170;
    d.items = {
        LText(u"File:", IDC_STATIC, 7, 9, 20, 8),
        EditText(dlgid::kSaveFile, 30, 7, 210, 14, ES_AUTOHSCROLL | WS_TABSTOP),
        PushButton(u"Browse...", dlgid::kSaveBrowse, 245, 7, 55, 14),
        GroupBox(u"", IDC_STATIC, 7, 26, 293, 64),
        CheckBox(u"Images", dlgid::kSaveImages, 14, 36, 40, 10, WS_TABSTOP),
        LText(u"and", IDC_STATIC, 58, 37, 16, 8),
        CheckBox(u"Texts", dlgid::kSaveTexts, 76, 36, 40, 10, WS_TABSTOP),
        RadioButton(u"Save and update the references", dlgid::kUpdateReferences, 14, 50, 140, 10,
                    WS_GROUP | WS_TABSTOP),
        RadioButton(u"Save but leave the references intact", dlgid::kKeepReferences, 14, 62, 140,
                    10),
        CheckBox(u"Reset the image transformations", dlgid::kResetTransforms, 14, 75, 140, 10,
                 WS_TABSTOP),
        LText(u"If you choose to save the images they will be saved as separate files in the same "
              u"directory. In such case it is recommended to save each label in a separate directory.",
              IDC_STATIC, 7, 95, 293, 24),
        LText(u"If you choose to not save the images the label will keep the references to their "
              u"original locations. This saves some disk space, but if move/delete the images "
              u"inserted they will no longer appear on the label.",
              IDC_STATIC, 7, 120, 293, 24),
        DefPushButton(u"Save", IDOK, 190, 149, 50, 14),
        PushButton(u"Cancel", IDCANCEL, 250, 149, 50, 14),
    };
    // The reference folders and their texts exist but are never shown.
    for (DialogItem item : {EditText(dlgid::kUpdateFolder, 160, 49, 80, 12, ES_AUTOHSCROLL),
                            LText(u"and update label refereces", IDC_STATIC, 244, 50, 56, 8),
                            EditText(dlgid::kKeepFolder, 160, 61, 80, 12, ES_AUTOHSCROLL),
                            LText(u"but do not update the references", IDC_STATIC, 244, 62, 56, 8)}) {
      // Hidden fields still carry text: WM_INITDIALOG puts the folder into both, and Save reads
      // back the one that belongs to the chosen radio button. Without them the caller's folder
      // would come back empty.
      item.style &= ~static_cast<DWORD>(WS_VISIBLE);
      d.items.push_back(item);
    }
    return d;
  }();
  return t;
}

// Borrowed pointers to the caller's variables; none may be null, as SaveLabelProc dereferences
// them unchecked.
struct SaveState {
  std::string* path;
  std::string* folder;
  DWORD* options;
};

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Enable(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

// Enables the folder field of the chosen radio button and disables the other. Resetting
// transformations needs both Update and Images: with Update and only Texts ticked, the reset box
// stays disabled.
void ApplyChoiceRule(HWND dialog) {
  const bool update = Checked(dialog, dlgid::kUpdateReferences);
  Enable(dialog, dlgid::kUpdateFolder, update);
  Enable(dialog, dlgid::kKeepFolder, !update);
  Enable(dialog, dlgid::kResetTransforms, update && Checked(dialog, dlgid::kSaveImages));
}

// With neither Images nor Texts ticked there are no references to decide on, so the whole choice
// is disabled. Otherwise everything is enabled first and ApplyChoiceRule then narrows it, so that
// call has to come last.
void ApplyRule(HWND dialog) {
  const bool any = Checked(dialog, dlgid::kSaveImages) || Checked(dialog, dlgid::kSaveTexts);
  for (int id : {dlgid::kUpdateReferences, dlgid::kUpdateFolder, dlgid::kKeepReferences,
                 dlgid::kKeepFolder})
    Enable(dialog, id, any);
  // ApplyChoiceRule does not run when nothing is to be saved, so the reset box has to be disabled
  // here.
  Enable(dialog, dlgid::kResetTransforms, false);
  if (any) ApplyChoiceRule(dialog);
}

// Returns at most 260 characters, as one byte of the buffer is kept for the terminator. The zeroed
// buffer gives an empty string if nothing is copied.
std::string Text(HWND dialog, int id) {
  char buffer[261] = {};
  GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
  return buffer;
}

INT_PTR SaveLabelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<SaveState*>(lParam);
    // Only WM_INITDIALOG brings the pointer in lParam; the WM_COMMAND branches fetch it from this
    // slot.
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    SetDlgItemTextA(dialog, dlgid::kSaveFile, state->path->c_str());
    SetDlgItemTextA(dialog, dlgid::kUpdateFolder, state->folder->c_str());
    SetDlgItemTextA(dialog, dlgid::kKeepFolder, state->folder->c_str());
    const DWORD options = *state->options;
    CheckDlgButton(dialog, dlgid::kSaveImages, (options & MainFrame::kSaveImages) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, dlgid::kSaveTexts, (options & MainFrame::kSaveTexts) ? BST_CHECKED : BST_UNCHECKED);
    // Keep wins if both reference bits are set, and Update is the choice if neither is: options of
    // 0 open with Update chosen and the reset box ticked.
    if ((options & MainFrame::kKeepReferences) != 0) {
      CheckRadioButton(dialog, dlgid::kUpdateReferences, dlgid::kKeepReferences, dlgid::kKeepReferences);
    } else {
      CheckRadioButton(dialog, dlgid::kUpdateReferences, dlgid::kKeepReferences, dlgid::kUpdateReferences);
      CheckDlgButton(dialog, dlgid::kResetTransforms, BST_CHECKED);
    }
    // Runs after the marks are set, because the rules read them from the controls.
    ApplyRule(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* state = reinterpret_cast<SaveState*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (LOWORD(wParam)) {
    case dlgid::kSaveImages:
    case dlgid::kSaveTexts: ApplyRule(dialog); return TRUE;
    case dlgid::kUpdateReferences:
    case dlgid::kKeepReferences: ApplyChoiceRule(dialog); return TRUE;
    case IDOK: {
      const std::string file = Text(dialog, dlgid::kSaveFile);
      // An empty name keeps the dialog open with the caller's variables untouched.
      if (file.empty()) {
        SetFocus(GetDlgItem(dialog, dlgid::kSaveFile));
        return TRUE;
      }
      *state->path = file;
      // Starts from zero, so bits the caller passed in survive only if their controls are still
      // checked.
      DWORD options = 0;
      if (Checked(dialog, dlgid::kSaveImages)) options |= MainFrame::kSaveImages;
      if (Checked(dialog, dlgid::kSaveTexts)) options |= MainFrame::kSaveTexts;
      if (Checked(dialog, dlgid::kUpdateReferences)) {
        options |= MainFrame::kUpdateReferences;
        *state->folder = Text(dialog, dlgid::kUpdateFolder);
        // A disabled box keeps its check mark, so this bit can be set with Images off.
        // SaveElementContents looks at it only for an image it has just saved.
        if (Checked(dialog, dlgid::kResetTransforms)) options |= MainFrame::kResetTransforms;
      } else if (Checked(dialog, dlgid::kKeepReferences)) {
        options |= MainFrame::kKeepReferences;
        *state->folder = Text(dialog, dlgid::kKeepFolder);
      }
      *state->options = options;
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case dlgid::kSaveBrowse: {
      const std::string chosen = GetSaveFileNameDialog(
          dialog, {{u"Tessary file", u"*.tessary"}, {u"Tessary template", u"*.tessary-template"},
                   {u"All files", u"*.*"}},
          u"tessary", Text(dialog, dlgid::kSaveFile));
      // An empty result leaves the typed name as it was.
      if (!chosen.empty()) SetDlgItemTextA(dialog, dlgid::kSaveFile, chosen.c_str());
      return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

INT_PTR RunSaveLabelDialog(HWND owner, std::string* path, std::string* folder, DWORD* options) {
  // The state can live on the stack because the modal call returns only after the dialog has
  // ended.
  SaveState state{path, folder, options};
  return DialogBoxIndirectParam(nullptr, &SaveLabelTemplate(), owner, SaveLabelProc,
                                reinterpret_cast<LPARAM>(&state));
}

}  // namespace browser
