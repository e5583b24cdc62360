#include "platform/ui/view_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/resource/ui_resources.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt_windows.h"

namespace {

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Message> g_messages;
COLORREF g_paintColor = RGB(0, 0, 255);

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_messages.push_back({message, wParam, lParam});
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(g_paintColor);
    FillRect(dc, &ps.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_LBUTTONDOWN) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (DragDetect(hwnd, pt)) SetCapture(hwnd);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::vector<Message> Taken(UINT message) {
  std::vector<Message> out;
  for (const Message& m : g_messages)
    if (m.message == message) out.push_back(m);
  return out;
}

class ViewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_messages.clear();
    IsWindow(nullptr);  // makes the application
    host_ = std::make_unique<QWidget>();
    host_->resize(400, 300);
    hostHandle_ = platform::ui::HostWindowOf(host_.get());
    ASSERT_NE(hostHandle_, nullptr);
    view_ = CreateViewWindow(hostHandle_, CS_DBLCLKS, WS_VISIBLE, 10, 20, 200, 100, RecordingProc,
                             reinterpret_cast<void*>(0x1234));
    ASSERT_NE(view_, nullptr);
    host_->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    DestroyWindow(view_);
    host_.reset();
  }
  QWidget* Widget() { return platform::ui::WidgetOf(view_); }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, QPointF(at), Widget()->mapToGlobal(QPointF(at)), button, buttons,
                      modifiers);
    QCoreApplication::sendEvent(Widget(), &event);
  }

  std::unique_ptr<QWidget> host_;
  HWND hostHandle_ = nullptr;
  HWND view_ = nullptr;
};

TEST_F(ViewWindowTest, CreateGivesTheParameterAndTheWidgetSitsInTheHost) {
  ASSERT_FALSE(Taken(WM_CREATE).empty());
  EXPECT_EQ(Taken(WM_CREATE)[0].lParam, 0x1234);
  EXPECT_EQ(Widget()->parentWidget(), host_.get());
  EXPECT_EQ(Widget()->geometry(), QRect(10, 20, 200, 100));
  RECT client{};
  ASSERT_TRUE(GetClientRect(view_, &client));
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 100);
  EXPECT_EQ(platform::ui::HostWindowOf(host_.get()), hostHandle_);
}

TEST_F(ViewWindowTest, MouseEventsBecomeMessagesWithPointAndKeyState) {
  struct Case {
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    UINT message;
    WORD keys;
  };
  const Case cases[] = {
      {QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::NoModifier, WM_MOUSEMOVE, 0},
      {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier,
       WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT},
      {QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::ControlModifier,
       WM_RBUTTONUP, MK_CONTROL},
      {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
       WM_LBUTTONDBLCLK, MK_LBUTTON},
  };
  for (const Case& c : cases) {
    g_messages.clear();
    Send(c.type, QPoint(33, 44), c.button, c.buttons, c.modifiers);
    const auto got = Taken(c.message);
    ASSERT_EQ(got.size(), 1u) << c.message;
    EXPECT_EQ(LOWORD(got[0].wParam), c.keys) << c.message;
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 33);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 44);
  }
}

TEST_F(ViewWindowTest, WheelCarriesDeltaAndKeys) {
  QWheelEvent event(QPointF(5, 5), Widget()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(Widget(), &event);
  const auto got = Taken(WM_MOUSEWHEEL);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wParam), -120);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(got[0].wParam), MK_CONTROL);
}

TEST_F(ViewWindowTest, AcceleratorsTranslateKeysWithExactModifiers) {
  const ACCEL entries[] = {{FVIRTKEY, VK_UP, 0x8000}, {FVIRTKEY | FCONTROL, VK_UP, 0x8004},
                           {FVIRTKEY | FSHIFT, VK_LEFT, 0x800A}};
  HACCEL table = CreateAcceleratorTableW(entries, 3);
  ASSERT_NE(table, nullptr);
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    int command;  // -1: none
  };
  const Case cases[] = {{Qt::Key_Up, Qt::NoModifier, 0x8000},
                        {Qt::Key_Up, Qt::ControlModifier, 0x8004},
                        {Qt::Key_Left, Qt::ShiftModifier, 0x800A},
                        {Qt::Key_Left, Qt::NoModifier, -1},
                        {Qt::Key_Up, Qt::ShiftModifier, -1}};
  for (const Case& c : cases) {
    g_messages.clear();
    QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
    QCoreApplication::sendEvent(Widget(), &key);
    const auto downs = Taken(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 1u);
    // The key state of the message is still current while it is handled; here it is the last.
    MSG msg{view_, WM_KEYDOWN, downs[0].wParam, downs[0].lParam, 0, {0, 0}};
    g_messages.clear();
    const int translated = TranslateAcceleratorW(view_, table, &msg);
    const auto commands = Taken(WM_COMMAND);
    if (c.command < 0) {
      EXPECT_EQ(translated, 0);
      EXPECT_TRUE(commands.empty());
    } else {
      EXPECT_NE(translated, 0);
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(LOWORD(commands[0].wParam), c.command);
      EXPECT_EQ(HIWORD(commands[0].wParam), 1);
    }
  }
  DestroyAcceleratorTable(table);
}

TEST_F(ViewWindowTest, ScrollBarsTakeSigned32BitRangesAndShrinkTheClientArea) {
  ASSERT_TRUE(ShowScrollBar(view_, SB_BOTH, TRUE));
  RECT client{};
  GetClientRect(view_, &client);
  EXPECT_LT(client.right, 200);
  EXPECT_LT(client.bottom, 100);
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = -2000000000;
  info.nMax = 2000000000;
  info.nPage = 400000000;
  info.nPos = -1999999999;
  EXPECT_EQ(SetScrollInfo(view_, SB_HORZ, &info, TRUE), -1999999999);
  // The last position is nMax - nPage + 1.
  EXPECT_EQ(SetScrollPos(view_, SB_HORZ, 2000000000, TRUE), -1999999999);
  EXPECT_EQ(GetScrollPos(view_, SB_HORZ), 1600000001);
  QScrollBar* bar = platform::ui::ScrollBarOf(view_, SB_HORZ);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->minimum(), -2000000000);
  EXPECT_EQ(bar->value(), 1600000001);
  // A user's click on the bar's arrow reaches the procedure, which owns the position.
  g_messages.clear();
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  const auto scrolls = Taken(WM_HSCROLL);
  ASSERT_EQ(scrolls.size(), 1u);
  EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEUP);
  EXPECT_EQ(GetScrollPos(view_, SB_HORZ), 1600000001);
  ShowScrollBar(view_, SB_BOTH, FALSE);
  GetClientRect(view_, &client);
  EXPECT_EQ(client.right, 200);
}

TEST_F(ViewWindowTest, PaintingShowsWhatTheProcedureDrew) {
  g_paintColor = RGB(0, 0, 255);
  InvalidateRect(view_, nullptr, TRUE);
  QImage shot = Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(50, 50), QColor(0, 0, 255));
  // Drawing through GetDC outside a paint shows on release.
  HDC dc = GetDC(view_);
  ASSERT_NE(dc, nullptr);
  RECT box{0, 0, 20, 20};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &box, green);
  DeleteObject(green);
  EXPECT_EQ(ReleaseDC(view_, dc), 1);
  shot = Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(0, 255, 0));
  EXPECT_EQ(shot.pixelColor(50, 50), QColor(0, 0, 255));
  EXPECT_EQ(ReleaseDC(view_, dc), 0);  // not out any more
}

TEST_F(ViewWindowTest, DragDetectSeesAMoveBeyondTheDragBoxAndCaptureFollows) {
  // The moves come while the detection waits, as a user's would.
  QTimer::singleShot(0, Widget(), [&] {
    Send(QEvent::MouseMove, QPoint(51, 50), Qt::NoButton, Qt::LeftButton);  // inside the box
    Send(QEvent::MouseMove, QPoint(60, 50), Qt::NoButton, Qt::LeftButton);
  });
  Send(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(GetCapture(), view_);
  // The moves that decided are taken by the detection.
  EXPECT_TRUE(Taken(WM_MOUSEMOVE).empty());
  g_messages.clear();
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Taken(WM_CAPTURECHANGED).size(), 1u);

  // A release before the mouse left the box: no drag.
  QTimer::singleShot(0, Widget(), [&] {
    Send(QEvent::MouseButtonRelease, QPoint(50, 50), Qt::LeftButton, Qt::NoButton);
  });
  Send(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ViewWindowTest, TimersSendWmTimer) {
  ASSERT_EQ(SetTimer(view_, 7, 1, nullptr), 7u);
  QElapsedTimer clock;
  clock.start();
  while (Taken(WM_TIMER).empty() && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  ASSERT_FALSE(Taken(WM_TIMER).empty());
  EXPECT_EQ(Taken(WM_TIMER)[0].wParam, 7u);
  EXPECT_TRUE(KillTimer(view_, 7));
  EXPECT_FALSE(KillTimer(view_, 7));
}

TEST_F(ViewWindowTest, CursorsComeFromResourcesAndShowOnTheWindow) {
  auto* module = reinterpret_cast<HINSTANCE>(0x51);
  platform::resource::RegisterCursor(module, 205, platform::resource::CursorShape::kSizeAll);
  HCURSOR move = LoadCursorW(module, 205);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(LoadCursorW(module, 999), nullptr);
  SetCapture(view_);
  SetCursor(move);
  EXPECT_EQ(GetCursor(), move);
  EXPECT_EQ(Widget()->cursor().shape(), Qt::SizeAllCursor);
  ReleaseCapture();
  DestroyCursor(move);
  EXPECT_EQ(GetCursor(), nullptr);
}

TEST_F(ViewWindowTest, TheWindowGoesWithItsHostWidget) {
  host_.reset();
  EXPECT_FALSE(IsWindow(view_));
  view_ = nullptr;
}

TEST(ViewWindowCalls, NullHandlesFailQuietly) {
  RECT r{};
  PAINTSTRUCT ps;
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  EXPECT_EQ(CreateViewWindow(nullptr, 0, 0, 0, 0, 10, 10, RecordingProc, nullptr), nullptr);
  EXPECT_FALSE(InvalidateRect(nullptr, nullptr, TRUE));
  EXPECT_EQ(GetDC(nullptr), nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);
  EXPECT_EQ(BeginPaint(nullptr, &ps), nullptr);
  EXPECT_FALSE(GetClientRect(nullptr, &r));
  EXPECT_EQ(SetScrollInfo(nullptr, SB_HORZ, &info, TRUE), 0);
  EXPECT_FALSE(GetScrollInfo(nullptr, SB_VERT, &info));
  EXPECT_FALSE(ShowScrollBar(nullptr, SB_BOTH, TRUE));
  EXPECT_EQ(SetCapture(nullptr), nullptr);
  EXPECT_FALSE(DragDetect(nullptr, POINT{0, 0}));
  EXPECT_EQ(SetTimer(nullptr, 1, 10, nullptr), 0u);
  EXPECT_EQ(TranslateAcceleratorW(nullptr, nullptr, nullptr), 0);
}

TEST(Clipboard, BothTextFormsRoundTripAndConvert) {
  IsWindow(nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // already open
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(platform::ui::SetClipboardUnicodeText(u"T1 \"x\" \u00e9"));
  EXPECT_TRUE(platform::ui::SetClipboardAnsiText("T1 \"x\" \xe9", 1252));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));

  ASSERT_TRUE(OpenClipboard(nullptr));
  std::u16string wide;
  std::string ansi;
  EXPECT_TRUE(platform::ui::GetClipboardUnicodeText(&wide));
  EXPECT_TRUE(platform::ui::GetClipboardAnsiText(&ansi));
  CloseClipboard();
  EXPECT_EQ(wide, u"T1 \"x\" \u00e9");
  EXPECT_EQ(ansi, "T1 \"x\" \xe9");

  // Text put by another program reads in both forms.
  QApplication::clipboard()->setText(QStringLiteral("plain"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(platform::ui::GetClipboardAnsiText(&ansi));
  EXPECT_TRUE(platform::ui::GetClipboardUnicodeText(&wide));
  // Emptied and closed: nothing is left.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(ansi, "plain");
  EXPECT_EQ(wide, u"plain");
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(platform::ui::SetClipboardUnicodeText(u"closed"));
}

}  // namespace
