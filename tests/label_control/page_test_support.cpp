/*
 * Drives property pages the way a user would: messages go to the dialog's controls, and what the
 * controls show is read back as text. Choosing a row sets it and then notifies the dialog.
 * PageFrame keeps the page and its frame between calls, and Open closes the last pair before it
 * makes the next. Messages are sent, not posted, so an answer to a scripted dialog has to be
 * queued before the click or press that brings the dialog up.
 */
#include "tests/label_control/page_test_support.h"

#include <QImage>
#include <QWidget>
#include <filesystem>

#include "label_control/property_page.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_frame.h"
#include "platform/ui/qt_windows.h"

namespace page_test {

namespace scripted = platform::ui::scripted;
namespace ui = platform::ui;

std::u16string Text(HWND dialog, int id) {
  // The terminator takes one of the 4096 places, so longer texts are cut at 4095 characters. A
  // missing control gives a length of 0 and so an empty string.
  std::u16string buffer(4096, u'\0');
  buffer.resize(GetDlgItemTextW(dialog, id, buffer.data(), static_cast<int>(buffer.size())));
  return buffer;
}

namespace {

std::u16string RowText(HWND dialog, int id, UINT lengthMessage, UINT textMessage, LRESULT row) {
  const LRESULT length = SendDlgItemMessageW(dialog, id, lengthMessage, static_cast<WPARAM>(row), 0);
  // The list messages answer -1 for a row that does not exist; without this check the value would
  // become a buffer size.
  if (length < 0) return u"<no row>";
  // The control writes a terminator after the text, which needs the extra place and is cut off
  // again below.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendDlgItemMessageW(dialog, id, textMessage, static_cast<WPARAM>(row),
                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

UINT LengthMessage(UINT textMessage) {
  return textMessage == LB_GETTEXT ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
}

void ChooseRow(HWND dialog, int id, int row, UINT select, WORD notification) {
  SendDlgItemMessageW(dialog, id, select, static_cast<WPARAM>(row), 0);
  // Setting the selection by message sends no notification to the parent, so the page would not
  // notice the choice without this WM_COMMAND.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, notification),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace

std::u16string ComboText(HWND dialog, int id) {
  const LRESULT row = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
  if (row < 0) return u"<none>";
  return RowText(dialog, id, CB_GETLBTEXTLEN, CB_GETLBTEXT, row);
}

std::vector<std::u16string> Rows(HWND dialog, int id, UINT countMessage, UINT textMessage) {
  std::vector<std::u16string> rows;
  const LRESULT count = SendDlgItemMessageW(dialog, id, countMessage, 0, 0);
  // An error count of -1 ends the loop at once and gives an empty list.
  for (LRESULT i = 0; i < count; ++i)
    rows.push_back(RowText(dialog, id, LengthMessage(textMessage), textMessage, i));
  return rows;
}

std::vector<std::u16string> ListRows(HWND dialog, int id) {
  return Rows(dialog, id, LB_GETCOUNT, LB_GETTEXT);
}

std::vector<std::u16string> ComboRows(HWND dialog, int id) {
  return Rows(dialog, id, CB_GETCOUNT, CB_GETLBTEXT);
}

void Choose(HWND dialog, int id, int row) { ChooseRow(dialog, id, row, CB_SETCURSEL, CBN_SELCHANGE); }

void ChooseInList(HWND dialog, int id, int row) {
  ChooseRow(dialog, id, row, LB_SETCURSEL, LBN_SELCHANGE);
}

void Click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool Flag(IDispatch* object, const char16_t* name) {
  Call c = Get(object, name);
  EXPECT_EQ(c.hr, S_OK) << Utf8(name);
  // A property of another type reads as false here, and a failed read is recorded by the
  // expectation above.
  return c.result.vt == VT_BOOL && c.result.boolVal != VARIANT_FALSE;
}

std::u16string Digits(LONG value) { return platform::com::Utf8ToUtf16(std::to_string(value)); }

void AnswerColor(const char16_t* typed) {
  auto answer = scripted::DialogAnswer::ForTemplate(ui::kChooseColorTemplateId);
  // A null text leaves the field alone and presses Cancel.
  if (typed != nullptr) answer.SetText(ui::kChooseColorValueId, typed);
  scripted::QueueDialogAnswer(answer.Press(typed != nullptr ? IDOK : IDCANCEL));
}

const label_control::PropertyPageClass* PageClassNamed(const char16_t* name) {
  for (const auto& row : label_control::PropertyPageClasses())
    if (std::u16string(row.name) == name) return &row;
  return nullptr;
}

void FreePageInfo(PROPPAGEINFO& info) {
  CoTaskMemFree(info.pszTitle);
  CoTaskMemFree(info.pszHelpFile);
  CoTaskMemFree(info.pszDocString);
  // Freeing null does nothing, so a second call on the same structure is harmless.
  info.pszTitle = info.pszHelpFile = info.pszDocString = nullptr;
}

void SavePicture(QWidget* widget, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::current_path() / "page_pictures";
  std::filesystem::create_directories(dir);
  widget->grab().toImage().save(QString::fromStdString((dir / name).string()));
}

HWND PageFrame::Open(platform::com::CreateInstanceFunction create, std::vector<IUnknown*> objects) {
  CloseFrame();
  ComPtr<IPropertyPage> made;
  // An expectation, since a fatal assertion cannot be used in a function that returns a value; a
  // failed creation ends in a null window below.
  EXPECT_EQ(create(nullptr, IPropertyPage::kIid, made.PutVoid()), S_OK);
  page = made;
  ui::PropertyFrameParams params;
  params.caption = caption;
  params.objects = std::move(objects);
  // The list takes a bare pointer while the member page holds the reference.
  params.pages = {page.Get()};
  frame = ui::CreatePropertyFrame(params);
  EXPECT_NE(frame, nullptr);
  // The cast is unchecked: the creating function must make a page derived from PropertyPageBase.
  return page ? static_cast<label_control::PropertyPageBase*>(page.Get())->Window() : nullptr;
}

void PageFrame::CloseFrame() {
  // OK or Cancel may have destroyed the frame already, which leaves a handle that is set but no
  // longer a window.
  if (frame != nullptr && IsWindow(frame)) DestroyWindow(frame);
  frame = nullptr;
  page = nullptr;
}

void PageFrame::Press(int id) { SendMessageW(frame, WM_COMMAND, static_cast<WPARAM>(id), 0); }

void PageFrame::PressOkRefused(const std::u16string& caption, std::u16string* text) {
  // Queued first, because Press returns only after the message box has been answered.
  scripted::QueueMessageBoxAnswer(IDOK);
  Press(IDOK);
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  const auto asked = scripted::TakeAsked();
  // Ends the helper before asked[0] is read from an empty list; *text then stays as it was.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, scripted::AskedQuestion::Kind::MessageBox);
  EXPECT_EQ(asked[0].caption, caption);
  *text = asked[0].text;
}

void PageFrame::SavePicture(const std::string& name) {
  page_test::SavePicture(ui::WidgetOf(frame), name);
}

}  // namespace page_test
