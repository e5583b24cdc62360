#include "platform/ui/folder_dialog.h"

#include <QFileDialog>
#include <QString>

#include "platform/text/code_page.h"
#include "platform/ui/answer_queue.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_object.h"

namespace platform::ui {

namespace {

namespace scripted = platform::ui::scripted;

bool RunFolderDialog(HWND ownerHandle, const std::u16string& title, std::string* folder) {
  scripted::AskedQuestion asked;
  asked.kind = scripted::AskedQuestion::Kind::Dialog;
  asked.templateId = kFolderDialogTemplate;
  asked.caption = title;
  std::string failure;
  std::optional<scripted::DialogAnswer> answer =
      detail::TakeDialogAnswer(kFolderDialogTemplate, &failure);
  if (answer && answer->caption && *answer->caption != title) {
    failure = "the folder dialog was shown while another dialog's answer was next";
    answer.reset();
  }
  if (answer) {
    std::u16string path;
    int result = 0;
    for (const scripted::DialogAction& action : answer->actions) {
      if (result != 0) {
        failure = "an action remains after the folder dialog ended";
        break;
      }
      if (action.kind == scripted::DialogAction::Kind::SetText &&
          action.controlId == kFolderDialogPathField) {
        path = action.text;
      } else if (action.kind == scripted::DialogAction::Kind::Click &&
                 (action.controlId == IDOK || action.controlId == IDCANCEL)) {
        result = action.controlId;
      } else {
        failure = "the folder dialog has no control " + std::to_string(action.controlId);
        break;
      }
    }
    if (failure.empty() && result == 0) failure = "the folder dialog is still open";
    if (!failure.empty()) {
      asked.failure = failure;
      detail::RecordQuestion(asked);
      return false;
    }
    asked.answered = true;
    asked.result = result;
    detail::RecordQuestion(asked);
    if (result != IDOK || path.empty()) return false;
    *folder = platform::text::FromWide(path, platform::text::CP_ACP);
    return true;
  }
  if (!failure.empty() || detail::IsHeadless()) {
    asked.failure = failure.empty() ? "no answer was queued for the folder dialog" : failure;
    detail::RecordQuestion(asked);
    return false;
  }
  Window* owner = detail::Live(ownerHandle);
  QWidget* parent = owner != nullptr && owner->Widget() != nullptr ? owner->Widget()->window()
                                                                    : nullptr;
  const detail::QtCallbackScope scope;
  QString chosen = QFileDialog::getExistingDirectory(
      parent, detail::ToQString(title), QString(),
      QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  if (chosen.isEmpty()) return false;
  *folder = chosen.toStdString();
  return true;
}

}  // namespace

bool BrowseForFolder(HWND owner, const char* title, std::string* folder) {
  if (!folder) return false;
  const std::u16string caption =
      title != nullptr ? platform::text::ToWide(title, platform::text::CP_ACP) : u"Browse ...";
  return detail::OnUiThread([&] { return RunFolderDialog(owner, caption, folder); }, false);
}

}  // namespace platform::ui
