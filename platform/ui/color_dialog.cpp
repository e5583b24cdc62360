#include "platform/ui/color_dialog.h"

#include <QColor>
#include <QColorDialog>
#include <QWidget>

#include <optional>
#include <string>

#include "platform/ui/answer_queue.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_object.h"

namespace {

namespace scripted = platform::ui::scripted;

QColor ToQColor(COLORREF color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

COLORREF FromQColor(const QColor& color) {
  return static_cast<COLORREF>(color.red()) | (static_cast<COLORREF>(color.green()) << 8) |
         (static_cast<COLORREF>(color.blue()) << 16);
}

std::u16string ColorText(COLORREF color) {
  return platform::ui::detail::FromQString(ToQColor(color).name(QColor::HexRgb).toUpper());
}

// A scripted answer: the colour typed into the value field, then OK or Cancel.
BOOL Answer(CHOOSECOLORW* choose, const scripted::DialogAnswer& answer,
            scripted::AskedQuestion& asked) {
  COLORREF color = (choose->Flags & CC_RGBINIT) != 0 ? choose->rgbResult : 0;
  scripted::ControlState field;
  field.id = platform::ui::kChooseColorValueId;
  field.controlClass = platform::ui::ControlClass::Edit;
  field.text = ColorText(color);
  asked.initialFields.controls = {field};
  for (const scripted::DialogAction& action : answer.actions) {
    if (action.kind == scripted::DialogAction::Kind::SetText &&
        action.controlId == platform::ui::kChooseColorValueId) {
      const QColor typed(platform::ui::detail::ToQString(action.text));
      if (!typed.isValid()) {
        asked.failure = "not a colour: " + platform::ui::detail::ToQString(action.text).toStdString();
        return FALSE;
      }
      color = FromQColor(typed);
      continue;
    }
    if (action.kind == scripted::DialogAction::Kind::Click &&
        (action.controlId == IDOK || action.controlId == IDCANCEL)) {
      field.text = ColorText(color);
      asked.answeredFields.controls = {field};
      asked.answered = true;
      asked.result = action.controlId;
      if (action.controlId == IDCANCEL) return FALSE;
      choose->rgbResult = color;
      return TRUE;
    }
    asked.failure = "the colour dialog has no control " + std::to_string(action.controlId);
    return FALSE;
  }
  asked.failure = "the colour dialog is still open after the last action";
  return FALSE;
}

}  // namespace

BOOL ChooseColorW(CHOOSECOLORW* choose) {
  if (choose == nullptr) return FALSE;
  return platform::ui::detail::OnUiThread([&]() -> BOOL {
    scripted::AskedQuestion asked;
    asked.templateId = platform::ui::kChooseColorTemplateId;
    asked.caption = u"Color";
    std::string failure;
    const auto answer =
        platform::ui::detail::TakeDialogAnswer(platform::ui::kChooseColorTemplateId, &failure);
    if (answer) {
      const BOOL result = Answer(choose, *answer, asked);
      if (!asked.answered) asked.result = -1;
      platform::ui::detail::RecordQuestion(asked);
      return result;
    }
    if (!failure.empty() || platform::ui::detail::IsHeadless()) {
      asked.failure = failure.empty() ? "no answer was queued for the colour dialog" : failure;
      asked.result = -1;
      platform::ui::detail::RecordQuestion(asked);
      return FALSE;
    }
    platform::ui::Window* owner = platform::ui::detail::Live(choose->hwndOwner);
    QWidget* parent =
        owner != nullptr && owner->Widget() != nullptr ? owner->Widget()->window() : nullptr;
    if (choose->lpCustColors != nullptr)
      for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, ToQColor(choose->lpCustColors[i]));
    QColorDialog dialog(parent);
    if ((choose->Flags & CC_RGBINIT) != 0) dialog.setCurrentColor(ToQColor(choose->rgbResult));
    if (dialog.exec() != QDialog::Accepted) return FALSE;
    choose->rgbResult = FromQColor(dialog.selectedColor());
    if (choose->lpCustColors != nullptr)
      for (int i = 0; i < 16; ++i)
        choose->lpCustColors[i] = FromQColor(QColorDialog::customColor(i));
    return TRUE;
  }, FALSE);
}
