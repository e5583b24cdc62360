#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <optional>

#include "platform/text/code_page.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/ui_thread.h"

namespace platform::ui {
namespace {

// The 8-bit form, kept beside the text under a type of our own: its bytes and code page.
constexpr const char* kAnsiMime = "application/x-tessary-cf-text";

struct State {
  bool open = false;
  bool emptied = false;
  std::optional<std::u16string> unicode;
  std::optional<std::string> ansi;
  unsigned ansiCodePage = 0;
};

State& Clip() {
  static State state;
  return state;
}

QClipboard* System() {
  if (!detail::EnsureApplication()) return nullptr;
  return QGuiApplication::clipboard();
}

void Publish() {
  State& s = Clip();
  QClipboard* clipboard = System();
  if (clipboard == nullptr) return;
  auto* data = new QMimeData;
  if (s.unicode) data->setText(detail::ToQString(*s.unicode));
  if (s.ansi) {
    QByteArray bytes(s.ansi->data(), static_cast<qsizetype>(s.ansi->size()));
    bytes.prepend(QByteArray::number(s.ansiCodePage) + ':');
    data->setData(QString::fromLatin1(kAnsiMime), bytes);
  }
  clipboard->setMimeData(data);
}

}  // namespace

bool SetClipboardUnicodeText(const std::u16string& text) {
  return detail::OnUiThread([&] {
    State& s = Clip();
    if (!s.open) return false;
    s.unicode = text;
    s.emptied = true;
    return true;
  });
}

bool SetClipboardAnsiText(const std::string& bytes, unsigned codePage) {
  return detail::OnUiThread([&] {
    State& s = Clip();
    if (!s.open) return false;
    s.ansi = bytes;
    s.ansiCodePage = codePage;
    s.emptied = true;
    return true;
  });
}

bool GetClipboardUnicodeText(std::u16string* text) {
  return detail::OnUiThread([&] {
    if (!Clip().open || text == nullptr) return false;
    QClipboard* clipboard = System();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr) return false;
    if (data->hasText()) {
      *text = detail::FromQString(data->text());
      return true;
    }
    if (data->hasFormat(QString::fromLatin1(kAnsiMime))) {
      const QByteArray bytes = data->data(QString::fromLatin1(kAnsiMime));
      const qsizetype colon = bytes.indexOf(':');
      const unsigned codePage = colon > 0 ? bytes.left(colon).toUInt() : 0;
      const QByteArray body = bytes.mid(colon + 1);
      *text = platform::text::ToWide(std::string(body.constData(), static_cast<std::size_t>(body.size())),
                                     codePage);
      return true;
    }
    return false;
  });
}

bool GetClipboardAnsiText(std::string* bytes) {
  return detail::OnUiThread([&] {
    if (!Clip().open || bytes == nullptr) return false;
    QClipboard* clipboard = System();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr) return false;
    if (data->hasFormat(QString::fromLatin1(kAnsiMime))) {
      const QByteArray raw = data->data(QString::fromLatin1(kAnsiMime));
      const QByteArray body = raw.mid(raw.indexOf(':') + 1);
      *bytes = std::string(body.constData(), static_cast<std::size_t>(body.size()));
      return true;
    }
    if (data->hasText()) {
      *bytes = platform::text::FromWide(detail::FromQString(data->text()), platform::text::CP_ACP);
      return true;
    }
    return false;
  });
}

}  // namespace platform::ui

BOOL OpenClipboard(HWND) {
  return platform::ui::detail::OnUiThread([&]() -> BOOL {
    auto& s = platform::ui::Clip();
    if (s.open || platform::ui::System() == nullptr) return FALSE;
    s = platform::ui::State{};
    s.open = true;
    return TRUE;
  });
}

BOOL EmptyClipboard() {
  return platform::ui::detail::OnUiThread([&]() -> BOOL {
    auto& s = platform::ui::Clip();
    if (!s.open) return FALSE;
    s.unicode.reset();
    s.ansi.reset();
    s.emptied = true;
    return TRUE;
  });
}

BOOL CloseClipboard() {
  return platform::ui::detail::OnUiThread([&]() -> BOOL {
    auto& s = platform::ui::Clip();
    if (!s.open) return FALSE;
    if (s.emptied) platform::ui::Publish();
    s = platform::ui::State{};
    return TRUE;
  });
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return platform::ui::detail::OnUiThread([&]() -> BOOL {
    QClipboard* clipboard = platform::ui::System();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr) return FALSE;
    const bool any = data->hasText() || data->hasFormat(QString::fromLatin1(platform::ui::kAnsiMime));
    return (format == CF_TEXT || format == CF_UNICODETEXT) && any ? TRUE : FALSE;
  });
}
