#include "platform/ui/scripted_answers.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <deque>
#include <mutex>
#include <utility>
#include <variant>

#include "platform/ui/answer_queue.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/window_object.h"

namespace platform::ui {
namespace {

using Answer = std::variant<scripted::DialogAnswer, int>;

struct AnswerBook {
  std::mutex mutex;
  std::deque<Answer> answers;
  // Places of questions filled in later point into this; it is only appended to or cleared.
  std::deque<scripted::AskedQuestion> asked;
  std::size_t firstPlace = 0;
};

AnswerBook& Book() {
  static auto* book = new AnswerBook;
  return *book;
}

std::string Describe(const Answer& answer) {
  if (const auto* dialog = std::get_if<scripted::DialogAnswer>(&answer)) {
    if (dialog->templateId) return "the answer for dialog " + std::to_string(*dialog->templateId);
    return "the answer for the dialog with the given caption";
  }
  return "a message box answer";
}

}  // namespace

namespace scripted {

DialogAnswer DialogAnswer::ForTemplate(int templateId) {
  DialogAnswer answer;
  answer.templateId = templateId;
  return answer;
}

DialogAnswer DialogAnswer::ForCaption(std::u16string caption) {
  DialogAnswer answer;
  answer.caption = std::move(caption);
  return answer;
}

DialogAnswer& DialogAnswer::SetText(int controlId, std::u16string text) {
  actions.push_back({DialogAction::Kind::SetText, controlId, std::move(text), 0});
  return *this;
}

DialogAnswer& DialogAnswer::SetCheck(int controlId, UINT state) {
  actions.push_back({DialogAction::Kind::SetCheck, controlId, {}, static_cast<int>(state)});
  return *this;
}

DialogAnswer& DialogAnswer::Select(int controlId, int index) {
  actions.push_back({DialogAction::Kind::Select, controlId, {}, index});
  return *this;
}

DialogAnswer& DialogAnswer::Step(int controlId, int steps) {
  actions.push_back({DialogAction::Kind::Step, controlId, {}, steps});
  return *this;
}

DialogAnswer& DialogAnswer::Click(int controlId) {
  actions.push_back({DialogAction::Kind::Click, controlId, {}, 0});
  return *this;
}

const ControlState* FieldSnapshot::Find(int id) const {
  for (const auto& control : controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

std::u16string FieldSnapshot::Text(int id) const {
  const ControlState* control = Find(id);
  return control != nullptr ? control->text : std::u16string();
}

UINT FieldSnapshot::Check(int id) const {
  const ControlState* control = Find(id);
  return control != nullptr ? control->check : 0;
}

int FieldSnapshot::Selection(int id) const {
  const ControlState* control = Find(id);
  return control != nullptr ? control->selection : -1;
}

std::vector<std::u16string> FieldSnapshot::Items(int id) const {
  const ControlState* control = Find(id);
  return control != nullptr ? control->items : std::vector<std::u16string>();
}

bool FieldSnapshot::Enabled(int id) const {
  const ControlState* control = Find(id);
  return control != nullptr && control->enabled;
}

bool FieldSnapshot::Visible(int id) const {
  const ControlState* control = Find(id);
  return control != nullptr && control->visible;
}

std::vector<std::u16string> FieldSnapshot::CutTexts() const {
  std::vector<std::u16string> cut;
  for (const ControlState& control : controls)
    if (control.cut) {
      std::u16string id;
      for (char c : std::to_string(control.id)) id.push_back(static_cast<char16_t>(c));
      cut.push_back(u"#" + id + u" " + control.text);
    }
  return cut;
}

int FieldSnapshot::Focused() const {
  for (const ControlState& control : controls)
    if (control.focused) return control.id;
  return 0;
}

void QueueDialogAnswer(DialogAnswer answer) {
  const std::lock_guard lock(Book().mutex);
  Book().answers.emplace_back(std::move(answer));
}

void QueueMessageBoxAnswer(int result) {
  const std::lock_guard lock(Book().mutex);
  Book().answers.emplace_back(result);
}

std::size_t PendingAnswerCount() {
  const std::lock_guard lock(Book().mutex);
  return Book().answers.size();
}

std::vector<AskedQuestion> Asked() {
  const std::lock_guard lock(Book().mutex);
  return {Book().asked.begin(), Book().asked.end()};
}

std::vector<AskedQuestion> TakeAsked() {
  const std::lock_guard lock(Book().mutex);
  std::vector<AskedQuestion> asked(Book().asked.begin(), Book().asked.end());
  Book().firstPlace += Book().asked.size();
  Book().asked.clear();
  return asked;
}

void Reset() {
  const std::lock_guard lock(Book().mutex);
  Book().answers.clear();
  Book().firstPlace += Book().asked.size();
  Book().asked.clear();
}

FieldSnapshot SnapshotOf(HWND dialog) {
  return detail::OnUiThread([&] {
    Window* window = detail::Live(dialog);
    if (window == nullptr || !window->IsDialog()) return FieldSnapshot{};
    return static_cast<const DialogWindow*>(window)->Snapshot();
  });
}

WindowImage RenderWindow(HWND hwnd) {
  return detail::OnUiThread([&] {
    WindowImage image;
    Window* window = detail::Live(hwnd);
    if (window == nullptr || window->Widget() == nullptr) return image;
    const QImage grabbed = window->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.width = grabbed.width();
    image.height = grabbed.height();
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(grabbed.constScanLine(y));
      for (int x = 0; x < image.width; ++x) {
        image.pixels.push_back(RGB(static_cast<BYTE>(qRed(row[x])),
                                   static_cast<BYTE>(qGreen(row[x])),
                                   static_cast<BYTE>(qBlue(row[x]))));
      }
    }
    return image;
  });
}

void ProcessPendingEvents() {
  detail::EnsureApplication();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

}  // namespace scripted

namespace detail {

std::optional<scripted::DialogAnswer> TakeDialogAnswer(int templateId, std::string* failure) {
  const std::lock_guard lock(Book().mutex);
  auto& answers = Book().answers;
  if (answers.empty()) return std::nullopt;
  auto* dialog = std::get_if<scripted::DialogAnswer>(&answers.front());
  if (dialog == nullptr || (dialog->templateId && *dialog->templateId != templateId)) {
    *failure = "dialog " + std::to_string(templateId) + " was shown while " +
               Describe(answers.front()) + " was next";
    return std::nullopt;
  }
  scripted::DialogAnswer answer = std::move(*dialog);
  answers.pop_front();
  return answer;
}

std::optional<int> TakeMessageBoxAnswer(std::string* failure) {
  const std::lock_guard lock(Book().mutex);
  auto& answers = Book().answers;
  if (answers.empty()) return std::nullopt;
  const int* result = std::get_if<int>(&answers.front());
  if (result == nullptr) {
    *failure = "a message box was shown while " + Describe(answers.front()) + " was next";
    return std::nullopt;
  }
  const int value = *result;
  answers.pop_front();
  return value;
}

std::size_t RecordQuestion(const scripted::AskedQuestion& question) {
  const std::lock_guard lock(Book().mutex);
  Book().asked.push_back(question);
  return Book().firstPlace + Book().asked.size() - 1;
}

void UpdateQuestion(std::size_t place, const scripted::AskedQuestion& question) {
  const std::lock_guard lock(Book().mutex);
  // A record taken or reset meanwhile no longer holds the place.
  if (place < Book().firstPlace) return;
  const std::size_t index = place - Book().firstPlace;
  if (index < Book().asked.size()) Book().asked[index] = question;
}

}  // namespace detail

}  // namespace platform::ui
