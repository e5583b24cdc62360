// Modeless dialogs: created, written to (also from a worker thread), and destroyed, also by
// their own procedure from a button's notification.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <string>
#include <thread>

#include "platform/gdi/gdi.h"
#include "platform/ui/dialog.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/ui/dialog_recorder.h"

namespace {

using platform::ui::DialogTemplate;
namespace dlg = platform::ui::dlg;
namespace scripted = platform::ui::scripted;

constexpr int kProgressText = 1018;
constexpr int kBar = 1030;
constexpr int kFailed = 1022;

DialogTemplate ProgressTemplate() {
  DialogTemplate dialog;
  dialog.id = 111;
  dialog.caption = u"Upload progress";
  dialog.style |= WS_VISIBLE;
  dialog.cx = 262;
  dialog.cy = 157;
  dialog.items = {
      dlg::DefPushButton(u"Continue in the background.", IDOK, 80, 136, 100, 14),
      dlg::Bitmap(213, IDC_STATIC, 7, 7, 32, 32),
      dlg::LText(u"Uploading label...", IDC_STATIC, 45, 7, 200, 8),
      dlg::EtchedLine(IDC_STATIC, 7, 42, 248, 1),
      dlg::LText(u"", kProgressText, 7, 48, 248, 16),
      dlg::ProgressBar(kBar, 7, 66, 248, 8),
      dlg::LText(u"Failed uploads:", IDC_STATIC, 7, 78, 100, 8),
      dlg::ListBox(kFailed, 7, 88, 248, 44),
  };
  return dialog;
}

// Either button destroys the window, from inside its own notification.
INT_PTR DestroyOnButton(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    DestroyWindow(dialog);
    return TRUE;
  }
  return 0;
}

TEST(ModelessDialog, IsCreatedUpdatedAndDestroyedByItsOwnButton) {
  const DialogTemplate dialog = ProgressTemplate();
  Recorder recorder;
  recorder.handler = DestroyOnButton;
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, RecordingProc,
                                        reinterpret_cast<LPARAM>(&recorder));
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(recorder.Count(WM_INITDIALOG), 1);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  HWND text = GetDlgItem(hwnd, kProgressText);
  EXPECT_TRUE(IsWindowVisible(text));
  EXPECT_EQ(GetParent(text), hwnd);
  EXPECT_EQ(GetDlgCtrlID(text), kProgressText);

  EXPECT_TRUE(SetDlgItemTextA(hwnd, kProgressText, "Uploading logo.png"));
  char buffer[8] = "";
  // A short buffer takes what fits and the terminator.
  EXPECT_EQ(GetDlgItemTextA(hwnd, kProgressText, buffer, 8), 7u);
  EXPECT_EQ(std::string(buffer), "Uploadi");
  EXPECT_EQ(GetWindowTextLengthW(text), 18);

  HWND bar = GetDlgItem(hwnd, kBar);
  EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 4)), MAKELPARAM(0, 100));
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 3, 0), 0);
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 9, 0), 3);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 4);  // held at the end of the range

  EXPECT_EQ(
      SendDlgItemMessageA(hwnd, kFailed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("photo.jpg")),
      0);
  EXPECT_EQ(
      SendDlgItemMessageA(hwnd, kFailed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("note.txt")), 1);
  EXPECT_EQ(SendDlgItemMessageW(hwnd, kFailed, LB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendDlgItemMessageA(hwnd, kFailed, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("NOTE.TXT")),
            1);

  EXPECT_FALSE(ShowWindow(hwnd, SW_HIDE) == FALSE);
  EXPECT_FALSE(IsWindowVisible(text));
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW));

  SendDlgItemMessageW(hwnd, IDOK, BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindow(text));
  EXPECT_EQ(recorder.Count(WM_DESTROY), 1);
  EXPECT_EQ(recorder.events.back().message, static_cast<UINT>(WM_DESTROY));
  // Stale handles fail as Windows reports it.
  EXPECT_FALSE(SetDlgItemTextW(hwnd, kProgressText, u"late"));
  EXPECT_EQ(GetDlgItem(hwnd, kProgressText), nullptr);
  EXPECT_FALSE(DestroyWindow(hwnd));
}

TEST(ModelessDialog, AWorkerThreadWritesItemsThroughTheUiThread) {
  DialogTemplate dialog = ProgressTemplate();
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, nullptr, 0);
  ASSERT_NE(hwnd, nullptr);
  std::atomic<bool> done = false;
  std::thread worker([&] {
    for (int i = 0; i <= 20; ++i) {
      SetDlgItemTextW(hwnd, kProgressText,
                      (u"Copying file " + std::u16string(1, u'a' + i)).c_str());
      SendDlgItemMessageW(hwnd, kBar, PBM_SETPOS, static_cast<WPARAM>(i * 5), 0);
    }
    done = true;
  });
  while (!done) scripted::ProcessPendingEvents();
  worker.join();
  char16_t text[32] = u"";
  GetDlgItemTextW(hwnd, kProgressText, text, 32);
  EXPECT_EQ(std::u16string(text), u"Copying file u");
  EXPECT_EQ(SendDlgItemMessageW(hwnd, kBar, PBM_GETPOS, 0, 0), 100);
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(ModelessDialog, DestroyingAnOwnerDestroysTheDialogsItOwns) {
  DialogTemplate ownerTemplate;
  ownerTemplate.cx = 100;
  ownerTemplate.cy = 40;
  HWND owner = CreateDialogIndirectParam(nullptr, &ownerTemplate, nullptr, nullptr, 0);
  const DialogTemplate dialog = ProgressTemplate();
  Recorder recorder;
  HWND owned = CreateDialogIndirectParam(nullptr, &dialog, owner, RecordingProc,
                                         reinterpret_cast<LPARAM>(&recorder));
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(GetParent(owned), owner);
  // A control given as owner stands for its dialog.
  HWND second = CreateDialogIndirectParam(nullptr, &dialog, GetDlgItem(owned, kBar), nullptr, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetParent(second), owned);
  EXPECT_TRUE(DestroyWindow(owner));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(second));
  EXPECT_EQ(recorder.Count(WM_DESTROY), 1);
}

TEST(ModelessDialog, ScreenMetricsAreThoseOfTheScreenItShowsOn) {
  // A dialog placed from the screen size (centred, near the bottom) must land on the screen.
  const DialogTemplate dialog = ProgressTemplate();
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, nullptr, 0);
  ASSERT_NE(hwnd, nullptr);
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen->geometry().width());
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen->geometry().height());
  EXPECT_TRUE(DestroyWindow(hwnd));
}

TEST(ModelessDialog, PlacesChangeWithMoveWindowAndSetWindowPos) {
  const DialogTemplate dialog = ProgressTemplate();
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, nullptr, 0);
  ASSERT_NE(hwnd, nullptr);
  // A dialog's frame, in screen coordinates: centred over an owner, say.
  ASSERT_TRUE(MoveWindow(hwnd, 40, 30, 500, 300, TRUE));
  RECT frame{};
  ASSERT_TRUE(GetWindowRect(hwnd, &frame));
  EXPECT_EQ(frame, (RECT{40, 30, 540, 330}));
  ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 70, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  ASSERT_TRUE(GetWindowRect(hwnd, &frame));
  EXPECT_EQ(frame, (RECT{70, 80, 570, 380}));

  // A control's place in its dialog's client area.
  HWND text = GetDlgItem(hwnd, kProgressText);
  ASSERT_TRUE(MoveWindow(text, 5, 6, 100, 20, TRUE));
  ASSERT_TRUE(GetWindowRect(text, &frame));
  POINT topLeft{frame.left, frame.top};
  ScreenToClient(hwnd, &topLeft);
  EXPECT_EQ(topLeft, (POINT{5, 6}));
  RECT client{};
  GetClientRect(text, &client);
  EXPECT_EQ(client, (RECT{0, 0, 100, 20}));
  ASSERT_TRUE(SetWindowPos(text, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW));
  EXPECT_FALSE(IsWindowVisible(text));
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_FALSE(MoveWindow(hwnd, 0, 0, 1, 1, FALSE));
}


TEST(DialogPlacement, DialogsTheirTemplateDoesNotPlaceOpenCentredOnTheirOwner) {
  DialogTemplate ownerTemplate = ProgressTemplate();
  ownerTemplate.cx = 500;
  ownerTemplate.cy = 300;
  HWND owner = CreateDialogIndirectParam(nullptr, &ownerTemplate, nullptr, nullptr, 0);
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(SetWindowPos(owner, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  RECT ownerFrame{};
  ASSERT_TRUE(GetWindowRect(owner, &ownerFrame));

  struct Case {
    const char* what;
    HWND owner;
    DWORD style;
    int x, y;
  };
  const Case cases[] = {
      {"modal at 0, 0", owner, 0, 0, 0},
      {"DS_CENTER with a place", owner, DS_CENTER, 20, 10},
      {"without an owner", nullptr, 0, 0, 0},
      {"placed by its template", owner, 0, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogTemplate dialog;
    dialog.id = 130;
    dialog.caption = u"Placed";
    dialog.style |= c.style;
    dialog.x = c.x;
    dialog.y = c.y;
    dialog.cx = 100;
    dialog.cy = 60;
    dialog.items = {dlg::DefPushButton(u"OK", IDOK, 25, 40, 50, 14)};
    static RECT seen, offset;
    seen = offset = RECT{};
    scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(130).Press(IDOK));
    const INT_PTR result = DialogBoxIndirectParam(
        nullptr, &dialog, c.owner,
        [](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
          if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            GetWindowRect(hwnd, &seen);
            offset = {20, 10, 20, 10};
            MapDialogRect(hwnd, &offset);
            EndDialog(hwnd, IDOK);
            return TRUE;
          }
          return message == WM_INITDIALOG;
        },
        0);
    ASSERT_EQ(result, IDOK);
    RECT around = ownerFrame;
    if (c.owner == nullptr) {
      const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
      around = {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    }
    if (c.x == 20 && c.style == 0) {
      // Relative to the owner's client area, as the template says.
      POINT origin{0, 0};
      ClientToScreen(owner, &origin);
      EXPECT_EQ(seen.left, origin.x + offset.left);
      EXPECT_EQ(seen.top, origin.y + offset.top);
    } else {
      // Centres agree to the pixel that halving rounds away.
      EXPECT_NEAR(seen.left + seen.right, around.left + around.right, 2);
      EXPECT_NEAR(seen.top + seen.bottom, around.top + around.bottom, 2);
      EXPECT_GT(seen.right - seen.left, 100);
    }
  }
  scripted::Reset();
  EXPECT_TRUE(DestroyWindow(owner));
}

TEST(ModelessDialog, EndDialogHidesAModelessDialog) {
  const DialogTemplate dialog = ProgressTemplate();
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, nullptr, 0);
  ASSERT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(EndDialog(hwnd, 5));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_TRUE(DestroyWindow(hwnd));
}

}  // namespace

namespace {

// In a multiline edit a line break counts two positions (CR LF), in EM_SETSEL and EM_GETSEL
// alike; a position past the end stands at the end.
TEST(ModelessDialog, MultilineSelectionsCountALineBreakAsTwo) {
  DialogTemplate dialog;
  dialog.id = 106;
  dialog.caption = u"Log";
  dialog.cx = 200;
  dialog.cy = 100;
  dialog.items = {dlg::EditText(1006, 7, 7, 180, 80,
                                ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL)};
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, nullptr, DestroyOnButton, 0);
  ASSERT_NE(hwnd, nullptr);
  HWND edit = GetDlgItem(hwnd, 1006);
  ASSERT_TRUE(SetWindowTextA(edit, "ab\r\ncd\r\nef"));
  ASSERT_EQ(GetWindowTextLengthW(edit), 10);
  struct Case {
    int from, to;
    DWORD start, end;
  } cases[] = {{4, 6, 4, 6}, {8, 8, 8, 8}, {0, 10, 0, 10}, {0x7FFFFFFF, 0x7FFFFFFF, 10, 10}};
  for (const Case& c : cases) {
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.from), c.to);
    DWORD start = 99, end = 99;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.start) << c.from;
    EXPECT_EQ(end, c.end) << c.from;
  }
  EXPECT_EQ(SendMessageW(edit, EM_SCROLLCARET, 0, 0), TRUE);
  DestroyWindow(hwnd);
}

}  // namespace
