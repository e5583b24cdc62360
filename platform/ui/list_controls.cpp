#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/ui/controls.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/qt_text.h"

namespace platform::ui {
namespace {

int CompareNoCase(const std::u16string& a, const std::u16string& b) {
  return detail::ToQString(a).compare(detail::ToQString(b), Qt::CaseInsensitive);
}

bool StartsWithNoCase(const std::u16string& text, const std::u16string& prefix) {
  return detail::ToQString(text).startsWith(detail::ToQString(prefix), Qt::CaseInsensitive);
}

std::u16string TextAt(LPARAM lParam) {
  const auto* text = reinterpret_cast<const char16_t*>(lParam);
  return text != nullptr ? std::u16string(text) : std::u16string();
}

LRESULT CopyOut(const std::u16string& text, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char16_t*>(lParam);
  if (buffer == nullptr) return -1;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return static_cast<LRESULT>(text.size());
}

// Enter in a combo box's edit field goes to the dialog, as on Windows; Qt would choose the
// entry that matches the text.
class EnterToDialog : public QObject {
 public:
  EnterToDialog(Window* control, QObject* parent) : QObject(parent), control_(control) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && control_->Dialog() != nullptr) {
        detail::QtCallbackScope scope;
        control_->Dialog()->DefaultCommand();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Window* control_;
};

}  // namespace

int ListEntries::Add(const std::u16string& text) {
  int index = static_cast<int>(texts.size());
  if (sorted) {
    const auto at = std::upper_bound(
        texts.begin(), texts.end(), text,
        [](const std::u16string& a, const std::u16string& b) { return CompareNoCase(a, b) < 0; });
    index = static_cast<int>(at - texts.begin());
  }
  return Insert(index, text);
}

int ListEntries::Insert(int index, const std::u16string& text) {
  if (index < 0 || index > static_cast<int>(texts.size())) index = static_cast<int>(texts.size());
  texts.insert(texts.begin() + index, text);
  data.insert(data.begin() + index, 0);
  if (selection >= index) ++selection;
  return index;
}

bool ListEntries::Delete(int index) {
  if (!Valid(index)) return false;
  texts.erase(texts.begin() + index);
  data.erase(data.begin() + index);
  if (selection == index) {
    selection = -1;
  } else if (selection > index) {
    --selection;
  }
  return true;
}

int ListEntries::Find(int start, const std::u16string& text, bool exact) const {
  const int count = static_cast<int>(texts.size());
  if (count == 0) return -1;
  const int first = (start < -1 || start >= count) ? 0 : start + 1;
  for (int n = 0; n < count; ++n) {
    const int i = (first + n) % count;
    if (exact ? CompareNoCase(texts[i], text) == 0 : StartsWithNoCase(texts[i], text)) return i;
  }
  return -1;
}

// List box.

ListBoxControl::ListBoxControl(const DialogItem& item, QWidget* parent, const QFont& font)
    : Window(item.id, item.style) {
  entries_.sorted = (item.style & LBS_SORT) != 0;
  auto* list = new QListWidget(parent);
  list->setFont(font);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  if ((item.style & WS_BORDER) == 0) list->setFrameShape(QFrame::NoFrame);
  QObject::connect(list, &QListWidget::currentRowChanged, Guard(), [this](int row) {
    if (showing_) return;
    detail::QtCallbackScope scope;
    UserChose(row);
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, Guard(), [this] {
    detail::QtCallbackScope scope;
    if ((Style() & LBS_NOTIFY) != 0) Notify(LBN_DBLCLK);
  });
  SetWidget(list);
}

void ListBoxControl::Show() {
  auto* list = qobject_cast<QListWidget*>(Widget());
  showing_ = true;
  bool same = list->count() == static_cast<int>(entries_.texts.size());
  for (int i = 0; same && i < list->count(); ++i) {
    same = list->item(i)->text() == detail::ToQString(entries_.texts[i]);
  }
  if (!same) {
    list->clear();
    for (const auto& text : entries_.texts) list->addItem(detail::ToQString(text));
  }
  list->setCurrentRow(entries_.selection);
  if (entries_.selection < 0) list->clearSelection();
  showing_ = false;
}

void ListBoxControl::UserChose(int index) {
  if (!entries_.Valid(index)) return;
  entries_.selection = index;
  if ((Style() & LBS_NOTIFY) != 0) Notify(LBN_SELCHANGE);
}

bool ListBoxControl::UserSelect(int index, std::string* error) {
  if (!entries_.Valid(index)) {
    *error = "list box " + std::to_string(Id()) + " has no entry " + std::to_string(index);
    return false;
  }
  entries_.selection = index;
  Show();
  if ((Style() & LBS_NOTIFY) != 0) Notify(LBN_SELCHANGE);
  return true;
}

void ListBoxControl::Describe(scripted::ControlState* state) const {
  Window::Describe(state);
  state->selection = entries_.selection;
  state->items = entries_.texts;
}

LRESULT ListBoxControl::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  switch (message) {
    case LB_ADDSTRING: {
      const int at = entries_.Add(TextAt(lParam));
      Show();
      return at;
    }
    case LB_INSERTSTRING: {
      if (index > static_cast<int>(entries_.texts.size())) return LB_ERR;
      const int at = entries_.Insert(index, TextAt(lParam));
      Show();
      return at;
    }
    case LB_DELETESTRING:
      if (!entries_.Delete(index)) return LB_ERR;
      Show();
      return static_cast<LRESULT>(entries_.texts.size());
    case LB_RESETCONTENT:
      entries_ = ListEntries{{}, {}, -1, entries_.sorted};
      Show();
      return 0;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(entries_.texts.size());
    case LB_GETCURSEL:
      return entries_.selection;
    case LB_SETCURSEL:
      // No notification; -1 (or a bad index) clears the selection and answers LB_ERR.
      entries_.selection = entries_.Valid(index) ? index : -1;
      Show();
      return entries_.Valid(index) ? index : LB_ERR;
    case LB_GETTEXT:
      return entries_.Valid(index) ? CopyOut(entries_.texts[index], lParam) : LB_ERR;
    case LB_GETTEXTLEN:
      return entries_.Valid(index) ? static_cast<LRESULT>(entries_.texts[index].size()) : LB_ERR;
    case LB_FINDSTRING:
      return entries_.Find(index, TextAt(lParam), false);
    case LB_FINDSTRINGEXACT:
      return entries_.Find(index, TextAt(lParam), true);
    case LB_GETITEMDATA:
      return entries_.Valid(index) ? entries_.data[index] : LB_ERR;
    case LB_SETITEMDATA:
      if (!entries_.Valid(index)) return LB_ERR;
      entries_.data[index] = lParam;
      return TRUE;
    default:
      return Window::Proc(message, wParam, lParam);
  }
}

// Combo box.

ComboBoxControl::ComboBoxControl(const DialogItem& item, QWidget* parent, const QFont& font)
    : Window(item.id, item.style) {
  entries_.sorted = (item.style & CBS_SORT) != 0;
  auto* combo = new QComboBox(parent);
  combo->setFont(font);
  combo->setEditable(HasEdit());
  combo->setInsertPolicy(QComboBox::NoInsert);
  if (HasEdit()) {
    combo->setCompleter(nullptr);
    combo->lineEdit()->installEventFilter(new EnterToDialog(this, Guard()));
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, Guard(), [this] {
      if (showing_) return;
      detail::QtCallbackScope scope;
      UserEdited();
    });
  }
  QObject::connect(combo, &QComboBox::activated, Guard(), [this](int index) {
    if (showing_) return;
    detail::QtCallbackScope scope;
    UserChose(index);
  });
  SetWidget(combo);
  Show();
}

void ComboBoxControl::Show() {
  auto* combo = qobject_cast<QComboBox*>(Widget());
  showing_ = true;
  {
    const QSignalBlocker blocker(combo);
    bool same = combo->count() == static_cast<int>(entries_.texts.size());
    for (int i = 0; same && i < combo->count(); ++i) {
      same = combo->itemText(i) == detail::ToQString(entries_.texts[i]);
    }
    if (!same) {
      combo->clear();
      for (const auto& text : entries_.texts) combo->addItem(detail::ToQString(text));
    }
    combo->setCurrentIndex(entries_.selection);
    if (HasEdit()) combo->lineEdit()->setText(detail::ToQString(editText_));
  }
  showing_ = false;
}

std::u16string ComboBoxControl::Text() const {
  if (HasEdit()) return editText_;
  return entries_.Valid(entries_.selection) ? entries_.texts[entries_.selection] : u"";
}

bool ComboBoxControl::SetText(const std::u16string& text) {
  if (HasEdit()) {
    editText_ = text;
    Show();
    return true;
  }
  // A drop-down list shows only its entries: the text selects the entry that matches it.
  const int found = entries_.Find(-1, text, true);
  if (found < 0) return false;
  entries_.selection = found;
  Show();
  return true;
}

void ComboBoxControl::UserEdited() {
  auto* combo = qobject_cast<QComboBox*>(Widget());
  editText_ = detail::FromQString(combo->lineEdit()->text());
  if (limit_ != 0 && editText_.size() > limit_) {
    editText_.resize(limit_);
    Show();
  }
  Notify(CBN_EDITUPDATE);
  Notify(CBN_EDITCHANGE);
}

void ComboBoxControl::UserChose(int index) {
  if (!entries_.Valid(index)) return;
  entries_.selection = index;
  if (HasEdit()) editText_ = entries_.texts[index];
  Show();
  Notify(CBN_SELCHANGE);
}

bool ComboBoxControl::UserSetText(const std::u16string& text, std::string* error) {
  if (!HasEdit()) {
    *error = "combo box " + std::to_string(Id()) + " is a drop-down list without an edit field";
    return false;
  }
  editText_ = limit_ != 0 && text.size() > limit_ ? text.substr(0, limit_) : text;
  Show();
  Notify(CBN_EDITUPDATE);
  Notify(CBN_EDITCHANGE);
  return true;
}

bool ComboBoxControl::UserSelect(int index, std::string* error) {
  if (!entries_.Valid(index)) {
    *error = "combo box " + std::to_string(Id()) + " has no entry " + std::to_string(index);
    return false;
  }
  UserChose(index);
  return true;
}

void ComboBoxControl::Describe(scripted::ControlState* state) const {
  Window::Describe(state);
  state->selection = entries_.selection;
  state->items = entries_.texts;
}

LRESULT ComboBoxControl::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  switch (message) {
    case CB_ADDSTRING: {
      const int at = entries_.Add(TextAt(lParam));
      Show();
      return at;
    }
    case CB_INSERTSTRING: {
      if (index > static_cast<int>(entries_.texts.size())) return CB_ERR;
      const int at = entries_.Insert(index, TextAt(lParam));
      Show();
      return at;
    }
    case CB_DELETESTRING:
      if (!entries_.Delete(index)) return CB_ERR;
      Show();
      return static_cast<LRESULT>(entries_.texts.size());
    case CB_RESETCONTENT:
      entries_ = ListEntries{{}, {}, -1, entries_.sorted};
      if (HasEdit()) editText_.clear();
      Show();
      return CB_OKAY;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(entries_.texts.size());
    case CB_GETCURSEL:
      return entries_.selection;
    case CB_SETCURSEL:
      // No notification; the edit field takes the entry's text.
      entries_.selection = entries_.Valid(index) ? index : -1;
      if (HasEdit()) editText_ = entries_.Valid(index) ? entries_.texts[index] : u"";
      Show();
      return entries_.Valid(index) ? index : CB_ERR;
    case CB_GETLBTEXT:
      return entries_.Valid(index) ? CopyOut(entries_.texts[index], lParam) : CB_ERR;
    case CB_GETLBTEXTLEN:
      return entries_.Valid(index) ? static_cast<LRESULT>(entries_.texts[index].size()) : CB_ERR;
    case CB_FINDSTRING:
      return entries_.Find(index, TextAt(lParam), false);
    case CB_FINDSTRINGEXACT:
      return entries_.Find(index, TextAt(lParam), true);
    case CB_GETITEMDATA:
      return entries_.Valid(index) ? entries_.data[index] : CB_ERR;
    case CB_SETITEMDATA:
      if (!entries_.Valid(index)) return CB_ERR;
      entries_.data[index] = lParam;
      return TRUE;
    case CB_LIMITTEXT:
      limit_ = static_cast<std::size_t>(wParam);
      return TRUE;
    default:
      return Window::Proc(message, wParam, lParam);
  }
}

}  // namespace platform::ui
