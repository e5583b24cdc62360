#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"

namespace platform::ui {
namespace {

constexpr std::size_t kLargestLimit = 0x7FFFFFFE;

void ShowReadOnly(QWidget* widget, bool readOnly) {
  // Read-only edits show the dialog's face colour, as on Windows.
  QPalette palette = widget->palette();
  palette.setBrush(QPalette::Base, readOnly ? widget->palette().brush(QPalette::Window)
                                            : QPalette().brush(QPalette::Base));
  widget->setPalette(palette);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setReadOnly(readOnly);
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
    text->setReadOnly(readOnly);
    // As on Windows, the caret of a read-only edit still moves and selects by keys (Ctrl+End).
    if (readOnly)
      text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
}

// Positions in a multiline edit count a line break as two units (CR LF), as Windows does;
// Qt's count it as one.
int QtPosition(const QString& text, int position) {
  int units = 0;
  for (int i = 0; i < text.size(); ++i) {
    units += text[i] == u'\n' ? 2 : 1;
    if (units > position) return i;
  }
  return static_cast<int>(text.size());
}

int WindowsPosition(const QString& text, int position) {
  int units = 0;
  for (int i = 0; i < position && i < text.size(); ++i) units += text[i] == u'\n' ? 2 : 1;
  return units;
}

}  // namespace

EditControl::EditControl(const DialogItem& item, QWidget* parent, const QFont& font)
    : Window(item.id, item.style) {
  const DWORD style = item.style;
  if (Multiline()) {
    auto* text = new QPlainTextEdit(parent);
    const bool wraps = (style & (WS_HSCROLL | ES_AUTOHSCROLL)) == 0;
    text->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    text->setVerticalScrollBarPolicy((style & WS_VSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy((style & WS_HSCROLL) != 0 ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
    text->setTabChangesFocus(true);
    if ((style & WS_BORDER) == 0) text->setFrameShape(QFrame::NoFrame);
    QObject::connect(text, &QPlainTextEdit::textChanged, Guard(), [this] {
      if (showing_) return;
      detail::QtCallbackScope scope;
      UserEdited();
    });
    SetWidget(text);
  } else {
    auto* line = new QLineEdit(parent);
    if ((style & ES_PASSWORD) != 0) line->setEchoMode(QLineEdit::Password);
    if ((style & ES_NUMBER) != 0) {
      line->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    }
    if ((style & ES_CENTER) != 0) line->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    if ((style & ES_RIGHT) != 0) line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->setFrame((style & WS_BORDER) != 0);
    QObject::connect(line, &QLineEdit::textEdited, Guard(), [this] {
      if (showing_) return;
      detail::QtCallbackScope scope;
      UserEdited();
    });
    SetWidget(line);
  }
  Widget()->setFont(font);
  if (ReadOnly()) ShowReadOnly(Widget(), true);
  ShowText(item.text);
}

std::u16string EditControl::Text() const {
  if (auto* text = qobject_cast<QPlainTextEdit*>(Widget())) {
    return detail::FromQtLines(text->toPlainText());
  }
  return detail::FromQString(qobject_cast<QLineEdit*>(Widget())->text());
}

void EditControl::ShowText(const std::u16string& text) {
  showing_ = true;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
    plain->setPlainText(detail::ToQtLines(text));
  } else {
    qobject_cast<QLineEdit*>(Widget())->setText(detail::ToQString(text));
  }
  showing_ = false;
}

bool EditControl::SetText(const std::u16string& text) {
  // WM_SETTEXT ignores the text limit, which binds the user only.
  ShowText(text);
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
  return true;
}

void EditControl::UserEdited() {
  const std::u16string text = Text();
  if (text.size() > limit_) {
    ShowText(text.substr(0, limit_));
    Notify(EN_MAXTEXT);
  }
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
}

bool EditControl::UserSetText(const std::u16string& text, std::string* error) {
  if (ReadOnly()) {
    *error = "edit " + std::to_string(Id()) + " is read-only";
    return false;
  }
  ShowText(text.size() > limit_ ? text.substr(0, limit_) : text);
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
  return true;
}

LRESULT EditControl::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case EM_LIMITTEXT:
      limit_ = wParam == 0 ? kLargestLimit : static_cast<std::size_t>(wParam);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(limit_);
    case EM_SETREADONLY:
      SetStyleBits(ES_READONLY, wParam != 0);
      ShowReadOnly(Widget(), wParam != 0);
      return TRUE;
    case EM_GETLINECOUNT:
      if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
        return plain->document()->blockCount();
      }
      return 1;
    case EM_SETSEL: {
      const auto start = static_cast<int>(static_cast<std::intptr_t>(wParam));
      const auto end = static_cast<int>(lParam);
      const int length = static_cast<int>(Text().size());
      const int from = start < 0 ? -1 : std::min(start, length);
      const int to = end < 0 ? length : std::min(end, length);
      if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
        if (from < 0) {
          line->deselect();
        } else {
          line->setSelection(std::min(from, to), std::abs(to - from));
        }
      } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
        QTextCursor cursor = plain->textCursor();
        const QString shown = plain->toPlainText();
        if (from < 0) {
          cursor.clearSelection();
        } else {
          cursor.setPosition(QtPosition(shown, std::min(from, to)));
          cursor.setPosition(QtPosition(shown, std::max(from, to)), QTextCursor::KeepAnchor);
        }
        plain->setTextCursor(cursor);
      }
      return 0;
    }
    case EM_SCROLLCARET:
      if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
        plain->ensureCursorVisible();
        // A caret on the last line shows that line in full.
        if (plain->textCursor().block() == plain->document()->lastBlock())
          plain->verticalScrollBar()->setValue(plain->verticalScrollBar()->maximum());
      }
      return TRUE;
    case EM_GETSEL: {
      int from = 0;
      int to = 0;
      if (auto* line = qobject_cast<QLineEdit*>(Widget())) {
        if (line->hasSelectedText()) {
          from = line->selectionStart();
          to = from + static_cast<int>(line->selectedText().size());
        } else {
          from = to = line->cursorPosition();
        }
      } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Widget())) {
        const QString shown = plain->toPlainText();
        from = WindowsPosition(shown, plain->textCursor().selectionStart());
        to = WindowsPosition(shown, plain->textCursor().selectionEnd());
      }
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(from);
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(to);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to)));
    }
    default:
      return Window::Proc(message, wParam, lParam);
  }
}

}  // namespace platform::ui
