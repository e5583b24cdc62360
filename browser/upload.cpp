// Upload to URL: the element contents chosen, then the label, one post at a time. Each
// completed post starts the frame's timer, whose tick starts the next.
#include "browser/upload.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "browser/dialogs.h"
#include "browser/main_frame.h"
#include "platform/text/code_page.h"
#include "platform/ui/control_messages.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/window.h"

namespace browser {
namespace {

using namespace platform::ui;
using namespace platform::ui::dlg;
using platform::com::DispatchDriver;

// Used for each string passed to or read from the control, matching the ANSI dialog calls here.
constexpr unsigned kAnsi = platform::text::CP_ACP;

// The lambda builds the template on the first call; later calls return the same static object, so
// the reference stays valid after return.
const DialogTemplate& UploadTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.id = dlgid::kUploadLabel;
    d.caption = u"Upload label";
    d.cx = 307;
    d.cy = 146;
    d.items = {
        LText(u"URL:", IDC_STATIC, 7, 9, 62, 8),
        EditText(dlgid::kUploadUrl, 72, 7, 228, 14, ES_AUTOHSCROLL | WS_TABSTOP),
        LText(u"Post parameters:", IDC_STATIC, 7, 27, 62, 8),
        EditText(dlgid::kUploadParams, 72, 25, 228, 14, ES_AUTOHSCROLL | WS_TABSTOP),
        LText(u"Post verb:", IDC_STATIC, 7, 45, 62, 8),
        EditText(dlgid::kUploadVerb, 72, 43, 80, 14, ES_AUTOHSCROLL | WS_TABSTOP),
        GroupBox(u"Upload also the", IDC_STATIC, 7, 60, 293, 26),
        CheckBox(u"Images", dlgid::kUploadImages, 14, 71, 40, 10, WS_TABSTOP),
        LText(u"and", IDC_STATIC, 56, 72, 16, 8),
        CheckBox(u"Texts (not recommended)", dlgid::kUploadTexts, 74, 71, 100, 10, WS_TABSTOP),
        CheckBox(u"Reset the image transformations", dlgid::kUploadReset, 178, 71, 118, 10,
                 WS_TABSTOP),
        LText(u"The \"Post parameters\" may be required by the WEB application servicing the "
              u"upload URL. Check these requirements with your administrator or the developer. The "
              u"parameters are usually in the form Name=Value",
              IDC_STATIC, 7, 90, 293, 24),
        LText(u"If you created the label from a template downloaded from the same location it is "
              u"most likely that the required parameters are already set in it. ",
              IDC_STATIC, 7, 114, 230, 24),
        DefPushButton(u"Upload", IDOK, 240, 112, 60, 14),
        PushButton(u"Cancel", IDCANCEL, 240, 128, 60, 14),
    };
    return d;
  }();
  return t;
}

const DialogTemplate& ProgressTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d;
    d.id = dlgid::kUploadProgress;
    d.caption = u"Upload progress";
    d.cx = 262;
    d.cy = 157;
    // A modeless dialog is not shown by its creation unless the template has WS_VISIBLE.
    d.style |= WS_VISIBLE | DS_CENTER;
    d.items = {
        LText(u"Uploading label...", IDC_STATIC, 40, 10, 200, 10),
        EtchedLine(IDC_STATIC, 7, 30, 248, 1),
        LText(u"", dlgid::kProgressText, 7, 38, 248, 20),
        LText(u"Failed uploads:", IDC_STATIC, 7, 62, 100, 8),
        ListBox(dlgid::kFailedUploads, 7, 72, 248, 56, WS_VSCROLL | WS_TABSTOP),
        DefPushButton(u"Continue in the background.", IDOK, 76, 136, 110, 14),
    };
    return d;
  }();
  return t;
}

// Pointers to the caller's variables. They seed the controls at WM_INITDIALOG and are written back
// in the IDOK branch, so Cancel leaves them as they were.
struct UploadState {
  std::string* url;
  std::string* params;
  std::string* verb;
  DWORD* options;
};

// Reads at most max characters. The extra byte takes the terminator, and the returned length,
// which excludes it, trims the buffer; an empty field gives an empty string.
std::string Text(HWND dialog, int id, int max) {
  std::string buffer(static_cast<std::size_t>(max) + 1, '\0');
  buffer.resize(GetDlgItemTextA(dialog, id, buffer.data(), max + 1));
  return buffer;
}

INT_PTR UploadProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<UploadState*>(lParam);
    // Keeps the state pointer with the window, because later messages do not carry it.
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    SetDlgItemTextA(dialog, dlgid::kUploadUrl, state->url->c_str());
    SetDlgItemTextA(dialog, dlgid::kUploadParams, state->params->c_str());
    SetDlgItemTextA(dialog, dlgid::kUploadVerb, state->verb->c_str());
    CheckDlgButton(dialog, dlgid::kUploadImages, (*state->options & 0x1) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, dlgid::kUploadTexts, (*state->options & 0x2) ? BST_CHECKED : BST_UNCHECKED);
    // Resetting transformations applies to images alone, so the box follows the Images check, here
    // and after each click.
    EnableWindow(GetDlgItem(dialog, dlgid::kUploadReset),
                 IsDlgButtonChecked(dialog, dlgid::kUploadImages) == BST_CHECKED);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* state = reinterpret_cast<UploadState*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (LOWORD(wParam)) {
    case dlgid::kUploadImages:
    case dlgid::kUploadTexts:
      EnableWindow(GetDlgItem(dialog, dlgid::kUploadReset),
                   IsDlgButtonChecked(dialog, dlgid::kUploadImages) == BST_CHECKED);
      return TRUE;
    case IDOK: {
      const std::string url = Text(dialog, dlgid::kUploadUrl, 1023);
      // An empty URL keeps the dialog open with the focus on the field; nothing has been written
      // back yet.
      if (url.empty()) {
        SetFocus(GetDlgItem(dialog, dlgid::kUploadUrl));
        return TRUE;
      }
      *state->url = url;
      *state->params = Text(dialog, dlgid::kUploadParams, 259);
      *state->verb = Text(dialog, dlgid::kUploadVerb, 259);
      // Rebuilt from zero, so bits set before the dialog opened do not survive. Images with reset
      // gives 0x1 | 0x400 = 0x401, and adding texts gives 0x403. A reset box left checked while
      // Images is off adds nothing.
      DWORD options = 0;
      if (IsDlgButtonChecked(dialog, dlgid::kUploadImages) == BST_CHECKED) {
        options |= 0x1;
        if (IsDlgButtonChecked(dialog, dlgid::kUploadReset) == BST_CHECKED) options |= 0x400;
      }
      if (IsDlgButtonChecked(dialog, dlgid::kUploadTexts) == BST_CHECKED) options |= 0x2;
      *state->options = options;
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    default: return FALSE;
  }
}

INT_PTR ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // A modeless dialog is ended by DestroyWindow, not EndDialog. Closing it does not stop the
    // upload: the steps test UploadWindowOpen before they touch the window.
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

// Reads a string property and cuts it to max bytes. The returned buffer is released with free, and
// a null result becomes an empty string.
std::string AnsiOf(DispatchDriver& object, const char* name, std::size_t max) {
  char* text = object.GetAnsiString(name, kAnsi);
  std::string out = text != nullptr ? text : "";
  std::free(text);
  if (out.size() > max) out.resize(max);
  return out;
}

}  // namespace

INT_PTR RunUploadDialog(HWND owner, std::string* url, std::string* params, std::string* verb,
                        DWORD* options) {
  // The state can live on this stack frame because the dialog is modal: the call below returns
  // after the dialog has ended.
  UploadState state{url, params, verb, options};
  return DialogBoxIndirectParam(nullptr, &UploadTemplate(), owner, UploadProc,
                                reinterpret_cast<LPARAM>(&state));
}

HWND CreateUploadProgress(HWND owner) {
  return CreateDialogIndirectParam(nullptr, &ProgressTemplate(), owner, ProgressProc, 0);
}

// ---- MainFrame: the upload

bool MainFrame::UploadWindowOpen() const {
  // The handle is not cleared when the user closes the window, so a non-null value alone proves
  // nothing and IsWindow has to confirm it.
  return uploadProgress_ != nullptr && IsWindow(uploadProgress_);
}

// The line is recorded even when the window has been closed; the list box is just its display.
void MainFrame::AddFailedUpload(const std::string& line) {
  failedUploads_.push_back(line);
  if (UploadWindowOpen())
    SendDlgItemMessageA(uploadProgress_, dlgid::kFailedUploads, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(line.c_str()));
}

void MainFrame::StartUploadTimer() {
  // The flag lets UploadStep see that a post completed while its PutString call was still running.
  uploadTimerStarted_ = true;
  if (frame_ != nullptr) frame_->SetTimer(kUploadTimer, 100);
}

void MainFrame::OnTimer(UINT id) {
  if (id == kUploadTimer) OnUploadTimer();
}

// Starts at most one post and returns the cursor for the next step, or -1 at the end. Cursors
// below count are element indexes, count stands for the label, and count + 1 means all done. With
// three elements of which just index 1 is a chosen image, cursor 0 posts element 1 and returns 2,
// cursor 2 posts the label and returns 4, and cursor 4 returns -1.
LONG MainFrame::UploadStep(LONG cursor, HRESULT* result) {
  *result = S_OK;
  if (cursor < 0) return -1;
  DispatchDriver control;
  // *result is still S_OK here, so a missing control ends the caller's loop without a failure
  // entry.
  if (!GetControl(control)) return -1;
  const std::string verb = AnsiOf(control, "PostVerb", 259);
  const LONG count = control.GetLong("ElementCount");
  if (cursor > count) return -1;
  auto progress = [&](const char* text) {
    if (UploadWindowOpen()) SetDlgItemTextA(uploadProgress_, dlgid::kProgressText, text);
  };
  // With neither kind chosen the elements are passed over and the label goes out in the first
  // step.
  if ((uploadOptions_ & 0x3) != 0) {
    for (LONG index = cursor; index < count; ++index) {
      control.AddLongArg(index);
      platform::com::Variant item = control.InvokeByNameV("Element");
      if (item.vt != VT_DISPATCH || item.pdispVal == nullptr) continue;
      DispatchDriver element;
      element.Attach(item.pdispVal);
      const LONG type = element.GetLong("ElementType");
      // Element type 2 needs the texts bit and type 5 the images bit; other types are skipped
      // without being listed as failed.
      const bool text = type == 2 && (uploadOptions_ & 0x2) != 0;
      const bool image = type == 5 && (uploadOptions_ & 0x1) != 0;
      if (!text && !image) continue;
      // The element is given the label's verb before Dst is assigned, since that assignment starts
      // the post.
      element.PutString("PostVerb", verb.c_str(), kAnsi);
      char line[64];
      std::snprintf(line, sizeof line, text ? "Uploading Text element %d" : "Uploading Image element %d",
                    static_cast<int>(index));
      progress(line);
      // Cleared before the assignment: a post may complete inside it and call StartUploadTimer,
      // and clearing afterwards would lose that signal.
      uploadTimerStarted_ = false;
      *result = element.PutString("Dst", uploadUrl_.c_str(), kAnsi);
      // A post that started runs (PostResult 1) or has completed already (its completion
      // started the timer); otherwise nothing was sent and the step must not wait for it.
      if (SUCCEEDED(*result) && element.GetLong("PostResult") != 1 && !uploadTimerStarted_)
        *result = S_FALSE;
      return index + 1;
    }
  }
  progress("Uploading the label");
  // The label's outcome goes to ReportFailedCall and not to *result, which stays S_OK, so
  // RunUploadSteps leaves its loop and adds no list entry.
  EXCEPINFO excep{};
  ReportFailedCall("Upload", control.PutString("Dst", uploadUrl_.c_str(), kAnsi, &excep), &excep);
  return count + 1;
}

// Runs steps until one post is under way or the end is reached. After a started post it returns,
// and OnUploadTimer resumes from uploadCursor_.
void MainFrame::RunUploadSteps() {
  HRESULT result = E_FAIL;
  do {
    uploadCursor_ = UploadStep(uploadCursor_, &result);
    // A post that cannot start, or that sends nothing, is listed and the next one tried at once.
    if (result != S_OK) {
      char line[32];
      // The cursor has already moved on, so the element at index 2 is listed as "Element #3".
      std::snprintf(line, sizeof line, "Element #%d", static_cast<int>(uploadCursor_));
      AddFailedUpload(line);
    }
  } while (uploadCursor_ >= 0 && result != S_OK);
  if (uploadCursor_ < 0 && UploadWindowOpen()) SetDlgItemTextA(uploadProgress_, IDOK, "Finished");
}

// Seeds the dialog from the control, writes the parameters and verb back, then starts at cursor 0.
// The URL is kept in uploadUrl_ and not written back here, because assigning Dst is what posts.
void MainFrame::OnUpload() {
  uploadOptions_ = 0;
  uploadUrl_.clear();
  DispatchDriver control;
  if (!GetControl(control)) return;
  uploadUrl_ = AnsiOf(control, "Dst", 1023);
  std::string params = AnsiOf(control, "PostParams", 259);
  std::string verb = AnsiOf(control, "PostVerb", 259);
  if (RunUploadDialog(Frame(), &uploadUrl_, &params, &verb, &uploadOptions_) != IDOK) {
    // A timer tick still due from an earlier run then finds no step to take.
    uploadCursor_ = -1;
    return;
  }
  // Must precede the steps, as UploadStep reads PostVerb back from the control for the elements.
  for (const auto& [name, value] : {std::pair{"PostParams", &params}, std::pair{"PostVerb", &verb}}) {
    EXCEPINFO excep{};
    ReportFailedCall(name, control.PutString(name, value->c_str(), kAnsi, &excep), &excep);
  }
  // Destroyed before the handle is overwritten; otherwise a window from an earlier upload would
  // stay open with nothing updating it.
  if (UploadWindowOpen()) DestroyWindow(uploadProgress_);
  uploadProgress_ = CreateUploadProgress(Frame());
  failedUploads_.clear();
  uploadCursor_ = 0;
  RunUploadSteps();
}

void MainFrame::OnUploadTimer() {
  // A window timer repeats, so it is stopped to act once. This has to come before the steps: a
  // post completing within them starts the timer again, and a later KillTimer would cancel that
  // tick.
  if (frame_ != nullptr) frame_->KillTimer(kUploadTimer);
  RunUploadSteps();
}

}  // namespace browser
