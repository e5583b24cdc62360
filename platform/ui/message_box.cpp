#include "platform/ui/message_box.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/text/code_page.h"
#include "platform/ui/answer_queue.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/theme_icons.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_object.h"

namespace {

namespace scripted = platform::ui::scripted;

struct BoxButton {
  int id;
  QMessageBox::StandardButton qt;
};

// The buttons of a box type in their order on the box; empty for an unknown type.
std::vector<BoxButton> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return {{IDOK, QMessageBox::Ok}};
    case MB_OKCANCEL:
      return {{IDOK, QMessageBox::Ok}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, QMessageBox::Abort},
              {IDRETRY, QMessageBox::Retry},
              {IDIGNORE, QMessageBox::Ignore}};
    case MB_YESNOCANCEL:
      return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}, {IDCANCEL, QMessageBox::Cancel}};
    case MB_YESNO:
      return {{IDYES, QMessageBox::Yes}, {IDNO, QMessageBox::No}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, QMessageBox::Retry}, {IDCANCEL, QMessageBox::Cancel}};
    default:
      return {};
  }
}

// The standard image of a box type's icon; 0 for none.
int MessageBoxImage(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return platform::ui::kIconError;
    case MB_ICONQUESTION: return platform::ui::kIconQuestion;
    case MB_ICONEXCLAMATION: return platform::ui::kIconWarning;
    case MB_ICONASTERISK: return platform::ui::kIconInformation;
    default: return 0;
  }
}

int ShowBox(platform::ui::Window* owner, const std::u16string& text, const std::u16string& caption,
            UINT type, const std::vector<BoxButton>& buttons) {
  QWidget* parent =
      owner != nullptr && owner->Widget() != nullptr ? owner->Widget()->window() : nullptr;
  QMessageBox box(parent);
  box.setWindowTitle(platform::ui::detail::ToQString(caption));
  box.setText(platform::ui::detail::ToQString(text));
  // The icon from the desktop's theme; the style's own where the theme has none.
  const int image = MessageBoxImage(type);
  const QIcon themed = platform::ui::detail::ThemeIcon(platform::ui::ImageIcon(image));
  if (!themed.isNull()) {
    box.setIconPixmap(themed.pixmap(QSize(48, 48)));
  } else {
    switch (type & MB_ICONMASK) {
      case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
  }
  QMessageBox::StandardButtons set;
  for (const BoxButton& button : buttons) set |= button.qt;
  box.setStandardButtons(set);
  const std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
  box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].qt);
  // Esc answers Cancel, or OK on a box with OK alone; otherwise it does nothing.
  QAbstractButton* escape = nullptr;
  for (const BoxButton& button : buttons) {
    if (button.id == IDCANCEL || (buttons.size() == 1 && button.id == IDOK)) {
      escape = box.button(button.qt);
    }
  }
  if (escape != nullptr) box.setEscapeButton(escape);
  const platform::ui::detail::QtCallbackScope scope;
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (const BoxButton& button : buttons) {
    if (clicked != nullptr && box.button(button.qt) == clicked) return button.id;
  }
  return escape != nullptr ? (buttons.size() == 1 ? IDOK : IDCANCEL) : buttons.front().id;
}

// The program's own name (its file's name), the title of a box without a caption.
std::u16string ProgramName() {
  const char* name = program_invocation_short_name;
  return platform::text::ToWide(name != nullptr ? name : "", platform::text::CP_UTF8);
}

int RunMessageBox(HWND ownerHandle, const std::u16string& text, const std::u16string& given,
                  UINT type) {
  platform::ui::Window* owner = platform::ui::detail::Live(ownerHandle);
  const std::u16string caption = given.empty() ? ProgramName() : given;
  scripted::AskedQuestion asked;
  asked.kind = scripted::AskedQuestion::Kind::MessageBox;
  asked.caption = caption;
  asked.text = text;
  asked.type = type;
  const std::string icon = platform::ui::ImageIcon(MessageBoxImage(type));
  if (!icon.empty() && !platform::ui::detail::ThemeIcon(icon).isNull()) asked.icon = icon;
  const std::vector<BoxButton> buttons = ButtonsOf(type);
  if (buttons.empty()) {
    asked.failure = "unknown message box type " + std::to_string(type & MB_TYPEMASK);
    platform::ui::detail::RecordQuestion(asked);
    return 0;
  }

  std::string failure;
  const std::optional<int> answer = platform::ui::detail::TakeMessageBoxAnswer(&failure);
  if (answer) {
    bool offered = false;
    for (const BoxButton& button : buttons) offered = offered || button.id == *answer;
    if (!offered) {
      asked.failure = "the box has no button " + std::to_string(*answer);
    } else {
      asked.answered = true;
      asked.result = *answer;
    }
    platform::ui::detail::RecordQuestion(asked);
    return static_cast<int>(asked.result);
  }
  if (!failure.empty() || platform::ui::detail::IsHeadless()) {
    asked.failure = failure.empty() ? "no answer was queued for the message box" : failure;
    platform::ui::detail::RecordQuestion(asked);
    return 0;
  }
  return ShowBox(owner, text, caption, type, buttons);
}

}  // namespace

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type) {
  const std::u16string body = text != nullptr ? std::u16string(text) : std::u16string();
  const std::u16string title = caption != nullptr ? std::u16string(caption) : u"Error";
  return platform::ui::detail::OnUiThread([&] { return RunMessageBox(owner, body, title, type); });
}

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
  using platform::text::CP_ACP;
  const std::u16string body = text != nullptr ? platform::text::ToWide(text, CP_ACP) : u"";
  const std::u16string title =
      caption != nullptr ? platform::text::ToWide(caption, CP_ACP) : u"Error";
  return MessageBoxW(owner, body.c_str(), title.c_str(), type);
}

BOOL MessageBeep(UINT) {
  platform::ui::detail::RunOnUiThread([] {
    if (!platform::ui::detail::IsHeadless()) QApplication::beep();
  });
  return TRUE;
}
