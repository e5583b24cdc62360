#include "platform/ui/dialog.h"

#include <QEventLoop>
#include <QWidget>
#include <cctype>
#include <climits>
#include <optional>
#include <string>

#include "platform/text/code_page.h"
#include "platform/ui/answer_queue.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/ui_thread.h"

using platform::ui::DialogWindow;
using platform::ui::ModalRun;
using platform::ui::Window;
using platform::ui::detail::Live;
using platform::ui::detail::OnUiThread;
namespace scripted = platform::ui::scripted;

namespace {

DialogWindow* LiveDialog(HWND hwnd) {
  Window* window = Live(hwnd);
  return window != nullptr && window->IsDialog() ? static_cast<DialogWindow*>(window) : nullptr;
}

// Runs the answer's actions on a dialog that WM_INITDIALOG has set up. Returns the failure, or
// an empty text when the dialog ended as the answer meant.
std::string RunActions(DialogWindow* dialog, const ModalRun& run,
                       const scripted::DialogAnswer& answer, scripted::AskedQuestion* asked) {
  using Kind = scripted::DialogAction::Kind;
  const platform::ui::detail::DispatchScope scope;
  for (const scripted::DialogAction& action : answer.actions) {
    if (run.ended || run.destroyed) return "the dialog ended before all actions of the answer ran";
    Window* control = dialog->Item(action.controlId);
    const std::string name = "control " + std::to_string(action.controlId);
    if (control == nullptr) return "the dialog has no " + name;
    if (!control->Visible()) return name + " is hidden";
    if (!control->Enabled()) return name + " is disabled";
    std::string error;
    bool done = false;
    switch (action.kind) {
      case Kind::SetText:
        done = control->UserSetText(action.text, &error);
        break;
      case Kind::SetCheck:
        done = control->UserSetCheck(static_cast<UINT>(action.value), &error);
        break;
      case Kind::Select:
        done = control->UserSelect(action.value, &error);
        break;
      case Kind::Step:
        done = control->UserStep(action.value, &error);
        break;
      case Kind::Click:
        asked->answeredFields = dialog->Snapshot();
        done = control->UserClick(&error);
        break;
    }
    if (!done) return error;
  }
  if (run.destroyed) return "the dialog was destroyed instead of ended";
  if (!run.ended) return "the dialog is still open after the last action of the answer";
  return {};
}

INT_PTR RunModal(const platform::ui::DialogTemplate& dialog, HWND ownerHandle, DLGPROC proc,
                 LPARAM initParam) {
  Window* owner = Live(ownerHandle);
  scripted::AskedQuestion asked;
  asked.kind = scripted::AskedQuestion::Kind::Dialog;
  asked.templateId = dialog.id;
  asked.caption = dialog.caption;

  std::string failure;
  std::optional<scripted::DialogAnswer> answer =
      platform::ui::detail::TakeDialogAnswer(dialog.id, &failure);
  if (!answer && (platform::ui::detail::IsHeadless() || !failure.empty())) {
    // Nobody could answer: fail as a dialog that cannot be created.
    asked.failure =
        failure.empty() ? "no answer was queued for dialog " + std::to_string(dialog.id) : failure;
    asked.result = -1;
    platform::ui::detail::RecordQuestion(asked);
    return -1;
  }
  const std::size_t place = answer ? platform::ui::detail::RecordQuestion(asked) : 0;

  DialogWindow* window = DialogWindow::Create(dialog, owner, proc, initParam);
  ModalRun run;
  window->SetModalRun(&run);
  window->SetShowOnScreen(!answer);
  window->Initialize();

  const bool disableOwner =
      !run.ended && !run.destroyed && platform::ui::detail::IsLiveWindow(owner) && owner->Enabled();
  // Qt's modality keeps input from the owner; the owner only reads as disabled, so its
  // controls are not drawn greyed.
  if (disableOwner) owner->SetStyleBits(WS_DISABLED, true);

  if (answer) {
    if (!run.destroyed) {
      asked.caption = window->Text();
      asked.initialFields = window->Snapshot();
    }
    if (answer->caption && *answer->caption != asked.caption) {
      failure = "the answer was for the dialog captioned \"" +
                platform::text::FromWide(*answer->caption, platform::text::CP_UTF8) + "\"";
    } else if (!run.ended && !run.destroyed) {
      window->SetStyleBits(WS_VISIBLE, true);
      failure = RunActions(window, run, *answer, &asked);
    } else if (run.destroyed) {
      failure = "the dialog was destroyed instead of ended";
    } else if (!answer->actions.empty()) {
      failure = "the dialog ended during WM_INITDIALOG, before the actions of the answer";
    }
  } else if (!run.ended && !run.destroyed) {
    QEventLoop loop;
    run.loop = &loop;
    window->SetStyleBits(WS_VISIBLE, true);
    window->Widget()->setWindowModality(Qt::ApplicationModal);
    window->ApplyVisible();
    loop.exec(QEventLoop::DialogExec);
    run.loop = nullptr;
  }

  if (disableOwner && platform::ui::detail::IsLiveWindow(owner)) {
    owner->SetStyleBits(WS_DISABLED, false);
  }
  if (!run.destroyed) {
    window->SetModalRun(nullptr);
    platform::ui::detail::DestroyWindowObject(window);
  }
  const INT_PTR result = failure.empty() && run.ended ? run.result : -1;
  if (answer) {
    asked.answered = failure.empty();
    asked.failure = failure;
    asked.result = result;
    platform::ui::detail::UpdateQuestion(place, asked);
  }
  return result;
}

// GetDlgItemInt's reading: blanks around an optional sign and digits, nothing else.
std::optional<long long> ReadInteger(const std::u16string& text, bool isSigned) {
  std::size_t i = 0;
  auto blank = [&](std::size_t at) { return text[at] == u' ' || text[at] == u'\t'; };
  while (i < text.size() && blank(i)) ++i;
  bool negative = false;
  if (isSigned && i < text.size() && text[i] == u'-') {
    negative = true;
    ++i;
  }
  long long value = 0;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
    value = value * 10 + (text[i] - u'0');
    if (value > 0xFFFFFFFFLL) return std::nullopt;
    ++digits;
    ++i;
  }
  while (i < text.size() && blank(i)) ++i;
  if (digits == 0 || i != text.size()) return std::nullopt;
  if (negative) value = -value;
  if (isSigned && (value < INT_MIN || value > INT_MAX)) return std::nullopt;
  return value;
}

}  // namespace

INT_PTR DialogBoxIndirectParam(HINSTANCE, const platform::ui::DialogTemplate* dialog, HWND owner,
                               DLGPROC proc, LPARAM initParam) {
  if (dialog == nullptr) return -1;
  return OnUiThread([&] { return RunModal(*dialog, owner, proc, initParam); }, INT_PTR{-1});
}

HWND CreateDialogIndirectParam(HINSTANCE, const platform::ui::DialogTemplate* dialog, HWND owner,
                               DLGPROC proc, LPARAM initParam) {
  if (dialog == nullptr) return nullptr;
  return OnUiThread([&]() -> HWND {
    DialogWindow* window = DialogWindow::Create(*dialog, Live(owner), proc, initParam);
    window->Initialize();
    if (!platform::ui::detail::IsLiveWindow(window)) return nullptr;
    if ((dialog->style & WS_VISIBLE) != 0) {
      window->SetStyleBits(WS_VISIBLE, true);
      window->ApplyVisible();
    }
    return window;
  });
}

BOOL EndDialog(HWND hwnd, INT_PTR result) {
  return OnUiThread([&]() -> BOOL {
    DialogWindow* dialog = LiveDialog(hwnd);
    if (dialog == nullptr) return FALSE;
    if (ModalRun* run = dialog->Run()) {
      run->ended = true;
      run->result = result;
      if (run->loop != nullptr) run->loop->quit();
    } else {
      dialog->SetStyleBits(WS_VISIBLE, false);
      dialog->ApplyVisible();
    }
    return TRUE;
  });
}

HWND GetDlgItem(HWND hwnd, int id) {
  return OnUiThread([&]() -> HWND {
    DialogWindow* dialog = LiveDialog(hwnd);
    return dialog != nullptr ? dialog->Item(id) : nullptr;
  });
}

BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text) {
  return SetWindowTextW(GetDlgItem(dialog, id), text);
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
  return SetWindowTextA(GetDlgItem(dialog, id), text);
}

UINT GetDlgItemTextW(HWND dialog, int id, char16_t* buffer, int maxCount) {
  return static_cast<UINT>(GetWindowTextW(GetDlgItem(dialog, id), buffer, maxCount));
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int maxCount) {
  return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), buffer, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  const std::string digits =
      isSigned != FALSE ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  const std::u16string text(digits.begin(), digits.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated != nullptr) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return 0;
  const int length = GetWindowTextLengthW(item);
  std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(item, text.data(), length + 1)));
  const std::optional<long long> value = ReadInteger(text, isSigned != FALSE);
  if (!value) return 0;
  if (translated != nullptr) *translated = TRUE;
  return static_cast<UINT>(*value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND button = GetDlgItem(dialog, id);
  if (button == nullptr) return FALSE;
  SendMessageW(button, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND hwnd, int first, int last, int check) {
  return OnUiThread([&]() -> BOOL {
    DialogWindow* dialog = LiveDialog(hwnd);
    if (dialog == nullptr) return FALSE;
    // Collect first: a button may be destroyed by what its state change sets off.
    std::vector<Window*> buttons;
    for (const auto& control : dialog->Controls()) {
      if (control->Id() >= first && control->Id() <= last &&
          control->Class() == platform::ui::ControlClass::Button) {
        buttons.push_back(control.get());
      }
    }
    const platform::ui::detail::DispatchScope scope;
    for (Window* button : buttons) {
      platform::ui::detail::Dispatch(button, BM_SETCHECK,
                                     button->Id() == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
  });
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessageW(item, message, wParam, lParam) : 0;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL MapDialogRect(HWND hwnd, RECT* rect) {
  return OnUiThread([&]() -> BOOL {
    DialogWindow* dialog = LiveDialog(hwnd);
    if (dialog == nullptr || rect == nullptr) return FALSE;
    *rect = dialog->ToPixels(*rect);
    return TRUE;
  });
}
