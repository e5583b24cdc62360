/*
 * Presents Qt widgets as Win32-style windows: Qt events reaching a view's widget become WM_
 * messages dispatched to the window procedure, and the free functions further down are the calls
 * such a procedure makes in return. Those functions mostly turn the handle into a live window on
 * the UI thread and give a failure value when it is gone. Drawing goes into a backing image, which
 * the widget's paint event asks the procedure to refresh and then copies to the screen. Modifiers,
 * buttons, capture, input window and cursor are shared globals. A dispatched message may destroy
 * its window, so several methods test for life before touching members again.
 */
#include "platform/ui/view_window.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/resource/ui_resources.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/ui_thread.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/window_object.h"

// The object behind an HCURSOR. LoadCursorW allocates it and DestroyCursor deletes it, so each
// loaded cursor has its own.
struct CursorObject {
  platform::resource::CursorShape shape;
};

// The object behind an HACCEL. The order of entries matters, because TranslateAcceleratorW stops
// at the first match.
struct AcceleratorTable {
  std::vector<ACCEL> entries;
};

namespace platform::ui {
namespace {

using detail::Dispatch;
using detail::Live;
using detail::OnUiThread;

class ViewWidget;

// Input state as of the message being handled.
Qt::KeyboardModifiers g_modifiers;
// Keeps its value after a message ends. Key events carry no button state, so the key handlers pass
// this last known value on again.
Qt::MouseButtons g_buttons;
// May name any kind of window, not only a view, so its users pass it through Live before relying
// on it.
HWND g_capture = nullptr;
HWND g_inputWindow = nullptr;
HWND g_lastMouseWindow = nullptr;
HCURSOR g_cursor = nullptr;

// Builds the key mask for mouse messages. The left button with Ctrl held gives MK_LBUTTON |
// MK_CONTROL, 0x0001 | 0x0008 = 0x0009. Alt has no bit here.
WORD KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WORD state = 0;
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

// Packs x in the low word and y in the high word, keeping negative values as 16-bit two's
// complement. The point (-5, 10) becomes 0x000AFFFB, so a reader has to sign-extend each half.
// Negative values do occur, for example when a captured drag leaves the window.
LPARAM PointParam(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

Qt::CursorShape QtShape(resource::CursorShape shape) {
  using S = resource::CursorShape;
  switch (shape) {
    case S::kArrow: return Qt::ArrowCursor;
    case S::kSizeAll: return Qt::SizeAllCursor;
    case S::kSizeWE: return Qt::SizeHorCursor;
    case S::kSizeNS: return Qt::SizeVerCursor;
    case S::kSizeNWSE: return Qt::SizeFDiagCursor;
    case S::kSizeNESW: return Qt::SizeBDiagCursor;
    case S::kPointingHand: return Qt::PointingHandCursor;
    case S::kCross: return Qt::CrossCursor;
    case S::kIBeam: return Qt::IBeamCursor;
    case S::kWait: return Qt::WaitCursor;
  }
  return Qt::ArrowCursor;
}

// Returns 0 for a key without a mapping, which the key handlers take to mean that no key message
// is sent. Ranges are mapped by offset: F5 is VK_F1 + 4, or 0x74. Both Enter keys give VK_RETURN.
WORD VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<WORD>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<WORD>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<WORD>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

// Keeps the input window and key state for the duration of one message.
class InputScope {
 public:
  // Saves only the input window. Messages can nest, and the outer one needs its window back when
  // the inner one ends, while buttons and modifiers stay at the newest values.
  InputScope(HWND window, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
      : previous_(g_inputWindow) {
    g_inputWindow = window;
    g_buttons = buttons;
    g_modifiers = modifiers;
  }
  ~InputScope() { g_inputWindow = previous_; }
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;

 private:
  HWND previous_;
};

// A host's widget seen as a window.
class HostWindow final : public Window {
 public:
  // Wraps a widget that already exists and belongs to the host, so the destructor merely detaches
  // it.
  explicit HostWindow(QWidget* widget) : Window(0, WS_VISIBLE) { SetWidget(widget); }
  ~HostWindow() override { SetWidget(nullptr); }
  // Visibility and enabling stay under the host's control, so these leave the widget alone.
  void ApplyVisible() override {}
  void ApplyEnabled() override {}
};

class ViewWindow;

class ViewWidget final : public QWidget {
 public:
  ViewWidget(ViewWindow* window, QWidget* parent);
  ~ViewWidget() override;
  // Called when the window dies before its widget. The event handlers test window_ and do nothing
  // once it is null.
  void Forget() { window_ = nullptr; }
  void Layout();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // Refusing to move the focus makes Qt deliver Tab to keyPressEvent, so the procedure receives it
  // as VK_TAB.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void Mouse(UINT message, QMouseEvent* event);
  // Not owned. It is null once either side has started to go away.
  ViewWindow* window_;
};

// A child window driven by a procedure supplied at creation. It holds the Win32 side of the state,
// such as scroll values, paint flags and timers, while the ViewWidget shows it and feeds it
// events. Either of the two may be destroyed first, and each then cuts the link to the other.
class ViewWindow final : public Window {
 public:
  ViewWindow(UINT classStyle, DWORD style, WNDPROC proc)
      : Window(0, style), classStyle_(classStyle), proc_(proc) {
    // Info returns copies of these structures, so every field is marked as valid from the start.
    for (auto& info : bars_) info.fMask = SIF_ALL;
  }
  ~ViewWindow() override {
    // The cast holds because Build is what attaches a widget here, and it attaches a ViewWidget.
    // Forget stops the widget's own destructor from trying to destroy this window a second time.
    if (auto* w = static_cast<ViewWidget*>(Widget())) w->Forget();
    // Clearing the globals also keeps a later window allocated at the same address from inheriting
    // the capture or the mouse.
    if (g_capture == this) g_capture = nullptr;
    if (g_lastMouseWindow == this) g_lastMouseWindow = nullptr;
  }

  void Build(QWidget* parent, int x, int y, int cx, int cy) {
    auto* widget = new ViewWidget(this, parent);
    // Has to come before Layout, which computes the client area from Widget(). For the same reason
    // the scroll bars are created before Layout places them.
    SetWidget(widget);
    for (int bar = 0; bar < 2; ++bar) {
      scrollBars_[bar] = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, widget);
      QScrollBar* sb = scrollBars_[bar];
      sb->setRange(0, 0);
      sb->setVisible((Style() & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0);
      // Qt emits actionTriggered after moving sliderPosition but before the value follows, which
      // lets OnScrollAction overrule the move. Guard() is the context object, so the connection
      // and its captured this end together with it.
      QObject::connect(sb, &QAbstractSlider::actionTriggered, Guard(),
                       [this, bar](int action) { OnScrollAction(bar, action); });
      // Letting go of the thumb ends a drag with two messages: the final position first, then
      // SB_ENDSCROLL.
      QObject::connect(sb, &QAbstractSlider::sliderReleased, Guard(), [this, bar] {
        OnScrollCode(bar, SB_THUMBPOSITION, scrollBars_[bar]->sliderPosition());
        OnScrollCode(bar, SB_ENDSCROLL, bars_[bar].nPos);
      });
    }
    widget->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
    widget->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the procedure would miss
    // plain hovering.
    widget->setMouseTracking(true);
    // Qt need not clear the background first, since the image, the scroll bars and the filled
    // corner together cover the widget.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
    widget->Layout();
    ApplyVisible();
    ApplyEnabled();
  }

  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override {
    return proc_ != nullptr ? proc_(this, message, wParam, lParam) : 0;
  }
  void ApplyEnabled() override {
    if (Widget() != nullptr) Widget()->setEnabled(Enabled());
  }

  UINT ClassStyle() const { return classStyle_; }
  // The widget was deleted by its parent.
  void WidgetGone() { SetWidget(nullptr); }

  RECT ClientRect() const override { return Client(); }
  // The client area is the widget less the bars whose style bits are set, so the result is right
  // even while the window is hidden. A 300x200 widget with a vertical bar 17 wide gives {0, 0,
  // 283, 200}. A widget smaller than its bar gives 0 rather than a negative size.
  RECT Client() const {
    if (Widget() == nullptr) return RECT{0, 0, 0, 0};
    int w = Widget()->width();
    int h = Widget()->height();
    if (BarShown(SB_VERT)) w -= scrollBars_[SB_VERT]->sizeHint().width();
    if (BarShown(SB_HORZ)) h -= scrollBars_[SB_HORZ]->sizeHint().height();
    return RECT{0, 0, std::max(w, 0), std::max(h, 0)};
  }

  // ---- Painting
  gdi::ImageDC* Backing() {
    const RECT client = Client();
    // An image is made at least one pixel each way, even when the client area is empty.
    const int w = std::max<int>(client.right, 1);
    const int h = std::max<int>(client.bottom, 1);
    // Callers of BeginPaint and GetDC hold a raw pointer to this image, so it is replaced only
    // when none is outstanding. A resize during such use is picked up by the first call after the
    // release. A new image has none of the earlier drawing, so it asks for both erasing and
    // painting.
    if (dcUses_ == 0 && (!backing_ || backing_->Width() != w || backing_->Height() != h)) {
      backing_ = std::make_unique<gdi::ImageDC>(w, h);
      invalid_ = true;
      erase_ = true;
    }
    return backing_.get();
  }
  void Invalidate(bool erase) {
    invalid_ = true;
    // An erase request sticks until it is served: a later call with false does not cancel an
    // earlier true.
    erase_ = erase_ || erase;
    if (Widget() != nullptr) Widget()->update();
  }
  void Paint(QWidget* widget) {
    gdi::ImageDC* dc = Backing();
    // painting_ blocks a nested WM_PAINT when the procedure causes another paint event. invalid_
    // is cleared before the dispatch, so an Invalidate made by the procedure after its BeginPaint
    // survives and leads to another round.
    if (invalid_ && !painting_) {
      painting_ = true;
      invalid_ = false;
      Dispatch(this, WM_PAINT, 0, 0);
      // The procedure destroyed the window, so no member may be touched, not even painting_.
      if (!detail::IsLiveWindow(this)) return;
      painting_ = false;
      // A procedure that did not paint still validates.
      erase_ = false;
    }
    QPainter painter(widget);
    painter.drawImage(0, 0, dc->Image());
    // The corner between two scroll bars.
    const RECT client = Client();
    // True only when both bars are shown. With a 300x200 widget and bars 17 thick, it fills the
    // 17x17 square at (283, 183).
    if (client.right < widget->width() && client.bottom < widget->height())
      painter.fillRect(QRect(client.right, client.bottom, widget->width() - client.right,
                             widget->height() - client.bottom),
                       widget->palette().color(QPalette::Window));
  }
  HDC BeginPaint(PAINTSTRUCT* ps) {
    gdi::ImageDC* dc = Backing();
    const RECT client = Client();
    // Both flags are cleared before WM_ERASEBKGND goes out, so a nested BeginPaint does not erase
    // again.
    invalid_ = false;
    const bool erase = erase_;
    erase_ = false;
    // A zero answer means that the procedure did not erase, and fErase passes that job on to the
    // code about to paint.
    if (erase && Dispatch(this, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) {
      ps->fErase = TRUE;
    } else {
      ps->fErase = FALSE;
    }
    ps->hdc = dc;
    // No update region is kept, so the area to paint is the whole client area every time.
    ps->rcPaint = client;
    // Pins the backing image at its present size until the matching EndPaint.
    ++dcUses_;
    return dc;
  }
  void EndPaint() {
    // An EndPaint without a BeginPaint must not take the count below zero, which would stop
    // Backing from ever seeing it as unused.
    if (dcUses_ > 0) --dcUses_;
    // During Paint the image is copied right after the dispatch. Outside it, the drawing would
    // stay unseen without a new paint event.
    if (!painting_ && Widget() != nullptr) Widget()->update();
  }
  HDC GetDC() {
    // Hands out the same image as BeginPaint, so what is drawn here persists. Until ReleaseDC is
    // called, the image cannot follow a resize.
    HDC dc = Backing();
    ++dcUses_;
    return dc;
  }
  bool ReleaseDC(HDC dc) {
    // Refuses a DC that is not this window's image, as well as a release with nothing outstanding.
    if (dc != backing_.get() || dcUses_ == 0) return false;
    --dcUses_;
    if (!painting_ && Widget() != nullptr) Widget()->update();
    return true;
  }
  void EraseWithWindowColour(HDC dc) {
    const RECT client = Client();
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    // The client rectangle is in pixels, so it is filled in MM_TEXT, and the caller's mapping mode
    // is put back afterwards.
    const int mode = SetMapMode(dc, MM_TEXT);
    FillRect(dc, &client, brush);
    SetMapMode(dc, mode);
    DeleteObject(brush);
  }

  // ---- Scroll bars
  bool BarShown(int bar) const {
    return scrollBars_[bar] != nullptr && (Style() & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
  }
  void ShowBar(int bar, bool show) {
    // The style bit changes before Layout runs, because Client decides from it how much room the
    // bar takes.
    SetStyleBits(bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL, show);
    if (scrollBars_[bar] != nullptr) scrollBars_[bar]->setVisible(show);
    if (auto* w = static_cast<ViewWidget*>(Widget())) w->Layout();
  }
  // Merges the fields named by fMask into the stored state, then brings page and position into
  // range and copies the result to the Qt bar. Returns the position actually stored, which may
  // differ from the one asked for.
  int SetInfo(int bar, const SCROLLINFO& in) {
    SCROLLINFO& info = bars_[bar];
    if (in.fMask & SIF_RANGE) {
      info.nMin = in.nMin;
      info.nMax = in.nMax;
    }
    if (in.fMask & SIF_PAGE) info.nPage = in.nPage;
    if (in.fMask & SIF_POS) info.nPos = in.nPos;
    // The largest position is nMax - (nPage - 1); the range may take any signed 32-bit values.
    const long long span = static_cast<long long>(info.nMax) - info.nMin + 1;
    if (info.nPage > span && span >= 0) info.nPage = static_cast<UINT>(span);
    // A range of 0 to 99 with a page of 10 gives 99 - 10 + 1 = 90, so a requested position of 95
    // becomes 90. A page of 0 counts as 1 and leaves 99 reachable. An inverted range falls back to
    // nMin, which keeps the bounds of the clamp in order.
    const long long last = std::max<long long>(
        info.nMin, static_cast<long long>(info.nMax) - std::max<long long>(info.nPage, 1) + 1);
    info.nPos = static_cast<int>(std::clamp<long long>(info.nPos, info.nMin, last));
    if (QScrollBar* sb = scrollBars_[bar]) {
      // These changes come from the program, not the user, so the bar must not announce them as
      // value or range changes.
      const QSignalBlocker block(sb);
      sb->setRange(info.nMin, static_cast<int>(last));
      sb->setPageStep(static_cast<int>(std::min<UINT>(info.nPage, 0x7FFFFFFF)));
      sb->setSingleStep(1);
      // While a drag is being reported the thumb stays under the mouse. The stored nPos has still
      // been updated.
      if (!tracking_[bar]) sb->setValue(info.nPos);
    }
    return info.nPos;
  }
  SCROLLINFO Info(int bar) const {
    SCROLLINFO info = bars_[bar];
    // Carries the full 32-bit thumb position, which the 16-bit word in the scroll message cannot.
    // A procedure with a long range reads it through GetScrollInfo while handling SB_THUMBTRACK.
    info.nTrackPos = tracking_[bar] ? trackPos_[bar] : info.nPos;
    return info;
  }

  QScrollBar* ScrollBar(int bar) const { return scrollBars_[bar]; }

  void OnScrollAction(int bar, int action) {
    QScrollBar* sb = scrollBars_[bar];
    // Both directions share these codes, since in Win32 the horizontal names such as SB_LINELEFT
    // have the same values as the vertical ones.
    WORD code = SB_ENDSCROLL;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
      case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
      default: return;
    }
    OnScrollCode(bar, code, sb->sliderPosition());
    // The procedure decides where the thumb goes, except while the user drags it.
    if (code != SB_THUMBTRACK && detail::IsLiveWindow(this)) sb->setSliderPosition(bars_[bar].nPos);
  }
  void OnScrollCode(int bar, WORD code, int position) {
    const detail::QtCallbackScope callback;
    // Set just for the length of the dispatch, so that Info and SetInfo, when called from the
    // procedure, know that a drag is under way.
    tracking_[bar] = code == SB_THUMBTRACK;
    trackPos_[bar] = position;
    // The message has 16 bits for the position. 70000 is reported as 65535 instead of wrapping to
    // 4464, and -5 travels as 0xFFFB.
    const WORD low = static_cast<WORD>(std::clamp(position, -32768, 65535));
    Dispatch(this, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, low), 0);
    if (detail::IsLiveWindow(this)) tracking_[bar] = false;
  }

  // ---- Timers
  void StartTimer(UINT_PTR id, UINT elapse) {
    // A new id gets a null entry here and a timer below. A known id keeps its timer and merely
    // restarts with the new interval.
    auto& timer = timers_[id];
    if (timer == nullptr) {
      timer = new QTimer(Guard());
      QObject::connect(timer, &QTimer::timeout, Guard(), [this, id] {
        const detail::QtCallbackScope callback;
        Dispatch(this, WM_TIMER, id, 0);
      });
    }
    // A QTimer with interval 0 fires on every pass of the event loop, so the shortest interval
    // allowed is 1 ms.
    timer->start(static_cast<int>(std::max<UINT>(elapse, 1)));
  }
  bool StopTimer(UINT_PTR id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    it->second->stop();
    // The procedure may stop a timer while handling its WM_TIMER, that is, inside the timer's own
    // signal. Deletion therefore waits for the event loop, and stop() prevents further ticks until
    // then.
    it->second->deleteLater();
    timers_.erase(it);
    return true;
  }

 private:
  UINT classStyle_;
  WNDPROC proc_;
  std::unique_ptr<gdi::ImageDC> backing_;
  // Counts BeginPaint and GetDC calls not yet matched by EndPaint or ReleaseDC.
  int dcUses_ = 0;
  // This flag and erase_ start true, so the first paint event both erases and paints.
  bool invalid_ = true;
  bool erase_ = true;
  bool painting_ = false;
  // Indexed by SB_HORZ and SB_VERT, and owned by the widget as its children.
  QScrollBar* scrollBars_[2] = {nullptr, nullptr};
  SCROLLINFO bars_[2];
  bool tracking_[2] = {false, false};
  int trackPos_[2] = {0, 0};
  // The timers are children of Guard(); the map only finds them by id.
  std::map<UINT_PTR, QTimer*> timers_;
};

// Checks life before the cast, since dynamic_cast needs an existing object. Other kinds of window,
// such as a HostWindow, give null, so calls meant for views fail on them.
ViewWindow* LiveView(HWND hwnd) {
  Window* window = Live(hwnd);
  if (window == nullptr) return nullptr;
  return dynamic_cast<ViewWindow*>(window);
}

ViewWidget::ViewWidget(ViewWindow* window, QWidget* parent) : QWidget(parent), window_(window) {}

ViewWidget::~ViewWidget() {
  // The parent widget went first: the window goes with its widget.
  if (window_ != nullptr && detail::IsLiveWindow(window_)) {
    ViewWindow* window = window_;
    // Both links are cut before the window is destroyed. Its destructor then finds no widget and
    // does not call Forget on one that is already being torn down.
    window_ = nullptr;
    window->WidgetGone();
    detail::DestroyWindowObject(window);
  }
}

// Places the bars along the edges that Client leaves free. In a 300x200 widget with both bars 17
// thick, the horizontal one is 283x17 at (0, 183) and the vertical one 17x183 at (283, 0).
void ViewWidget::Layout() {
  if (window_ == nullptr) return;
  QScrollBar* h = window_->ScrollBar(SB_HORZ);
  QScrollBar* v = window_->ScrollBar(SB_VERT);
  const RECT client = window_->Client();
  if (h != nullptr && window_->BarShown(SB_HORZ))
    h->setGeometry(0, client.bottom, client.right, height() - client.bottom);
  if (v != nullptr && window_->BarShown(SB_VERT))
    v->setGeometry(client.right, 0, width() - client.right, client.bottom);
}

void ViewWidget::paintEvent(QPaintEvent*) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  window_->Paint(this);
}

void ViewWidget::resizeEvent(QResizeEvent*) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  // The bars are placed before WM_SIZE, which reports the client size without them rather than the
  // widget size.
  Layout();
  const RECT client = window_->Client();
  Dispatch(window_, WM_SIZE, 0,
           MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
}

void ViewWidget::showEvent(QShowEvent*) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  Dispatch(window_, WM_SHOWWINDOW, TRUE, 0);
}

void ViewWidget::hideEvent(QHideEvent*) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  Dispatch(window_, WM_SHOWWINDOW, FALSE, 0);
}

void ViewWidget::Mouse(UINT message, QMouseEvent* event) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  // A live capture window receives the message in place of the widget under the mouse.
  HWND target = g_capture != nullptr && Live(g_capture) != nullptr ? g_capture : window_;
  QPoint local = event->position().toPoint();
  // The event's position is relative to this widget, so for another target it is converted by way
  // of screen coordinates.
  if (target != window_ && target->Widget() != nullptr)
    local = target->Widget()->mapFromGlobal(mapToGlobal(local));
  // Remembered beyond this message, so that a SetCursor call made between messages still finds a
  // widget.
  g_lastMouseWindow = target;
  const InputScope scope(target, event->buttons(), event->modifiers());
  Dispatch(target, message, KeyStateOf(event->buttons(), event->modifiers()),
           PointParam(local.x(), local.y()));
  event->accept();
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
  // Focus is requested first, so in an active window the procedure learns of the focus change
  // before the button message.
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) setFocus();
  switch (event->button()) {
    case Qt::LeftButton: Mouse(WM_LBUTTONDOWN, event); break;
    case Qt::RightButton: Mouse(WM_RBUTTONDOWN, event); break;
    case Qt::MiddleButton: Mouse(WM_MBUTTONDOWN, event); break;
    default: break;
  }
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  switch (event->button()) {
    case Qt::LeftButton: Mouse(WM_LBUTTONUP, event); break;
    case Qt::RightButton: Mouse(WM_RBUTTONUP, event); break;
    case Qt::MiddleButton: Mouse(WM_MBUTTONUP, event); break;
    default: break;
  }
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends a double-click event in place of the second press. A class without CS_DBLCLKS must
  // therefore see it as an ordinary button-down, or that press would be lost.
  const bool doubles = window_ != nullptr && (window_->ClassStyle() & CS_DBLCLKS) != 0;
  switch (event->button()) {
    case Qt::LeftButton: Mouse(doubles ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, event); break;
    case Qt::RightButton: Mouse(doubles ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN, event); break;
    default: break;
  }
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) { Mouse(WM_MOUSEMOVE, event); }

void ViewWidget::wheelEvent(QWheelEvent* event) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  // The delta travels as a signed value in the high word, with 120 for one notch of an ordinary
  // wheel.
  const int delta = std::clamp(event->angleDelta().y(), -32768, 32767);
  // As in Win32, the wheel message carries screen coordinates, whereas the other mouse messages
  // use client ones.
  const QPoint global = event->globalPosition().toPoint();
  const InputScope scope(window_, event->buttons(), event->modifiers());
  g_lastMouseWindow = window_;
  Dispatch(window_, WM_MOUSEWHEEL,
           MAKEWPARAM(KeyStateOf(event->buttons(), event->modifiers()),
                      static_cast<WORD>(static_cast<short>(delta))),
           PointParam(global.x(), global.y()));
  event->accept();
}

void ViewWidget::keyPressEvent(QKeyEvent* event) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  const InputScope scope(window_, g_buttons, event->modifiers());
  const WORD vk = VirtualKeyOf(event->key());
  const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  if (vk != 0) {
    // An auto-repeat sets bit 30, meaning that the key was already down. The low word is the
    // repeat count, here 1.
    Dispatch(window_, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, event->isAutoRepeat() ? 0x40000001 : 1);
  }
  const QString text = event->text();
  // Control characters such as Backspace and Return are not printable, so they arrive only as key
  // messages. The window is tested again because the key message may have destroyed it.
  if (!text.isEmpty() && text.at(0).isPrint() && detail::IsLiveWindow(window_))
    Dispatch(window_, WM_CHAR, text.at(0).unicode(), 1);
  event->accept();
}

void ViewWidget::keyReleaseEvent(QKeyEvent* event) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  const InputScope scope(window_, g_buttons, event->modifiers());
  const WORD vk = VirtualKeyOf(event->key());
  // Bits 31 and 30 mark a key that was down and is now released, with a repeat count of 1.
  if (vk != 0) Dispatch(window_, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

void ViewWidget::focusInEvent(QFocusEvent*) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  Dispatch(window_, WM_SETFOCUS, 0, 0);
}

void ViewWidget::focusOutEvent(QFocusEvent*) {
  if (window_ == nullptr) return;
  const detail::QtCallbackScope callback;
  Dispatch(window_, WM_KILLFOCUS, 0, 0);
}

std::map<QWidget*, HostWindow*>& HostWindows() {
  // The map is never deleted, so a widget destroyed during program exit can still remove its
  // entry.
  static auto* hosts = new std::map<QWidget*, HostWindow*>;
  return *hosts;
}

}  // namespace

// Gives a widget the same handle on each call by keeping one HostWindow per widget, made at the
// first request.
HWND HostWindowOf(QWidget* widget) {
  if (widget == nullptr) return nullptr;
  return OnUiThread([&]() -> HWND {
    auto& hosts = HostWindows();
    auto it = hosts.find(widget);
    // The window may have been destroyed while its widget lives on. The stale entry is then
    // overwritten with a new host.
    if (it != hosts.end() && detail::IsLiveWindow(it->second)) return it->second;
    auto* host = new HostWindow(widget);
    detail::RegisterWindow(host);
    hosts[widget] = host;
    // When this signal arrives the widget is already mostly destroyed, so its pointer serves only
    // as a map key. The host's guard as context drops the connection if the host goes first.
    QObject::connect(widget, &QObject::destroyed, host->Guard(), [host, widget] {
      HostWindows().erase(widget);
      if (detail::IsLiveWindow(host)) detail::DestroyWindowObject(host);
    });
    return host;
  });
}

QWidget* WidgetOf(HWND hwnd) {
  return OnUiThread([&]() -> QWidget* {
    Window* window = Live(hwnd);
    return window != nullptr ? window->Widget() : nullptr;
  });
}

QScrollBar* ScrollBarOf(HWND hwnd, int bar) {
  return OnUiThread([&]() -> QScrollBar* {
    ViewWindow* view = LiveView(hwnd);
    return view != nullptr && (bar == SB_HORZ || bar == SB_VERT) ? view->ScrollBar(bar) : nullptr;
  });
}

// Null when no input message is being handled, or when its window has since been destroyed.
HWND CurrentInputWindow() { return Live(g_inputWindow); }

}  // namespace platform::ui

using platform::ui::detail::Live;
using platform::ui::detail::OnUiThread;

namespace {

platform::ui::ViewWindow* View(HWND hwnd) { return platform::ui::LiveView(hwnd); }

}  // namespace

HWND CreateViewWindow(HWND parent, UINT classStyle, DWORD style, int x, int y, int cx, int cy,
                      WNDPROC proc, void* createParam) {
  if (proc == nullptr) return nullptr;
  return OnUiThread([&]() -> HWND {
    platform::ui::Window* owner = Live(parent);
    // A view is always a child, so without a live parent that has a widget there is nothing to
    // build it in.
    if (owner == nullptr || owner->Widget() == nullptr) return nullptr;
    auto* view = new platform::ui::ViewWindow(classStyle, style | WS_CHILD, proc);
    // Registered before Build, because handlers and dispatches test whether the window is live.
    platform::ui::detail::RegisterWindow(view);
    view->Build(owner->Widget(), x, y, cx, cy);
    // The procedure receives createParam itself in lParam, not a pointer to a CREATESTRUCT.
    platform::ui::detail::Dispatch(view, WM_CREATE, 0, reinterpret_cast<LPARAM>(createParam));
    // The procedure may destroy the window during WM_CREATE, in which case the caller gets null.
    return Live(view);
  });
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  return OnUiThread([&]() -> LRESULT {
    platform::ui::ViewWindow* view = View(hwnd);
    if (view == nullptr) return 0;
    switch (message) {
      case WM_ERASEBKGND:
        if (wParam != 0) view->EraseWithWindowColour(reinterpret_cast<HDC>(wParam));
        // Nonzero tells BeginPaint that the background is done, so fErase becomes FALSE.
        return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even with nothing to draw, this pair sends a pending WM_ERASEBKGND and marks the window
        // as valid.
        view->BeginPaint(&ps);
        view->EndPaint();
        return 0;
      }
      default:
        return 0;
    }
  });
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

// The rectangle is ignored and the whole client area is invalidated.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL erase) {
  return OnUiThread([&]() -> BOOL {
    platform::ui::ViewWindow* view = View(hwnd);
    if (view == nullptr) return FALSE;
    view->Invalidate(erase != FALSE);
    return TRUE;
  });
}

BOOL UpdateWindow(HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    platform::ui::ViewWindow* view = View(hwnd);
    if (view == nullptr || view->Widget() == nullptr) return FALSE;
    // Unlike update(), repaint() runs the paint event before returning if the widget is visible.
    // WM_PAINT follows only if something is invalid.
    view->Widget()->repaint();
    return TRUE;
  });
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (paint == nullptr) return nullptr;
  return OnUiThread([&]() -> HDC {
    platform::ui::ViewWindow* view = View(hwnd);
    return view != nullptr ? view->BeginPaint(paint) : nullptr;
  });
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT*) {
  return OnUiThread([&]() -> BOOL {
    platform::ui::ViewWindow* view = View(hwnd);
    if (view == nullptr) return FALSE;
    view->EndPaint();
    return TRUE;
  });
}

HDC GetDC(HWND hwnd) {
  return OnUiThread([&]() -> HDC {
    platform::ui::ViewWindow* view = View(hwnd);
    return view != nullptr ? view->GetDC() : nullptr;
  });
}

int ReleaseDC(HWND hwnd, HDC hdc) {
  return OnUiThread([&]() -> int {
    platform::ui::ViewWindow* view = View(hwnd);
    return view != nullptr && view->ReleaseDC(hdc) ? 1 : 0;
  });
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL) {
  // The bar number indexes two-element arrays in the view, so SB_BOTH and other values are turned
  // away here.
  if (info == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  return OnUiThread([&]() -> int {
    platform::ui::ViewWindow* view = View(hwnd);
    return view != nullptr ? view->SetInfo(bar, *info) : 0;
  });
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (info == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  return OnUiThread([&]() -> BOOL {
    platform::ui::ViewWindow* view = View(hwnd);
    if (view == nullptr) return FALSE;
    // Only the fields the caller asks for are written; the rest of its structure stays as it was.
    const UINT mask = info->fMask;
    const SCROLLINFO all = view->Info(bar);
    if (mask & SIF_RANGE) {
      info->nMin = all.nMin;
      info->nMax = all.nMax;
    }
    if (mask & SIF_PAGE) info->nPage = all.nPage;
    if (mask & SIF_POS) info->nPos = all.nPos;
    if (mask & SIF_TRACKPOS) info->nTrackPos = all.nTrackPos;
    return TRUE;
  });
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  const int previous = GetScrollPos(hwnd, bar);
  SCROLLINFO info;
  // With this mask SetInfo reads nPos alone, and range and page stay as stored. The position is
  // still clamped to them.
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(hwnd, bar, &info, redraw);
  return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO info;
  info.fMask = SIF_POS;
  return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  return OnUiThread([&]() -> BOOL {
    platform::ui::ViewWindow* view = View(hwnd);
    if (view == nullptr) return FALSE;
    if (bar == SB_HORZ || bar == SB_BOTH) view->ShowBar(SB_HORZ, show != FALSE);
    if (bar == SB_VERT || bar == SB_BOTH) view->ShowBar(SB_VERT, show != FALSE);
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) return FALSE;
    // A bar coming or going changes the client area, so everything is erased and painted again.
    view->Invalidate(true);
    return TRUE;
  });
}

// Without a module, the resources are searched first and the stock ids serve as a fallback. With a
// module, only its resources count. An unknown id gives null, and each success returns a new
// object for the caller to destroy.
HCURSOR LoadCursorW(HINSTANCE module, unsigned id) {
  using platform::resource::CursorShape;
  CursorShape shape = CursorShape::kArrow;
  if (module == nullptr && !platform::resource::FindCursor(nullptr, id, &shape)) {
    switch (id) {
      case IDC_ARROW: shape = CursorShape::kArrow; break;
      case IDC_IBEAM: shape = CursorShape::kIBeam; break;
      case IDC_WAIT: shape = CursorShape::kWait; break;
      case IDC_CROSS: shape = CursorShape::kCross; break;
      case IDC_SIZENWSE: shape = CursorShape::kSizeNWSE; break;
      case IDC_SIZENESW: shape = CursorShape::kSizeNESW; break;
      case IDC_SIZEWE: shape = CursorShape::kSizeWE; break;
      case IDC_SIZENS: shape = CursorShape::kSizeNS; break;
      case IDC_SIZEALL: shape = CursorShape::kSizeAll; break;
      case IDC_HAND: shape = CursorShape::kPointingHand; break;
      default: return nullptr;
    }
  } else if (module != nullptr && !platform::resource::FindCursor(module, id, &shape)) {
    return nullptr;
  }
  return new CursorObject{shape};
}

BOOL DestroyCursor(HCURSOR cursor) {
  if (cursor == nullptr) return FALSE;
  OnUiThread([&] {
    // Keeps GetCursor and SetCursor from returning a deleted handle. The widget keeps its pointer
    // shape, since that was copied into a QCursor.
    if (platform::ui::g_cursor == cursor) platform::ui::g_cursor = nullptr;
    return 0;
  });
  delete cursor;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  return OnUiThread([&]() -> HCURSOR {
    using namespace platform::ui;
    HCURSOR previous = g_cursor;
    g_cursor = cursor;
    // Picks the widget to change in order of claim: the capture window, the window whose message
    // is being handled, then the one last under the mouse.
    Window* target = Live(g_capture);
    if (target == nullptr) target = Live(g_inputWindow);
    if (target == nullptr) target = Live(g_lastMouseWindow);
    if (target != nullptr && target->Widget() != nullptr) {
      if (cursor != nullptr)
        target->Widget()->setCursor(QCursor(QtShape(cursor->shape)));
      else
        target->Widget()->setCursor(QCursor(Qt::BlankCursor));
    }
    return previous;
  });
}

HCURSOR GetCursor() {
  return OnUiThread([&]() -> HCURSOR { return platform::ui::g_cursor; });
}

HWND SetCapture(HWND hwnd) {
  return OnUiThread([&]() -> HWND {
    using namespace platform::ui;
    HWND previous = Live(g_capture);
    // A dead handle leaves the current capture as it is.
    if (Live(hwnd) == nullptr) return previous;
    // Changed before the old owner is told, so that GetCapture already names the new one inside
    // its handler. Capturing the same window again sends nothing.
    g_capture = hwnd;
    if (previous != nullptr && previous != hwnd) Dispatch(previous, WM_CAPTURECHANGED, 0, 0);
    return previous;
  });
}

BOOL ReleaseCapture() {
  return OnUiThread([&]() -> BOOL {
    using namespace platform::ui;
    HWND previous = Live(g_capture);
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no owner and
    // does not recurse.
    g_capture = nullptr;
    if (previous != nullptr) Dispatch(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
  });
}

HWND GetCapture() {
  return OnUiThread([&]() -> HWND { return Live(platform::ui::g_capture); });
}

namespace {

// Watches the mouse for DragDetect, taking the messages it decides on.
class DragWatch final : public QObject {
 public:
  DragWatch(QWidget* widget, POINT start, QEventLoop* loop)
      : widget_(widget), start_(start), loop_(loop) {}
  bool dragged = false;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != widget_) return false;
    switch (event->type()) {
      case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        // The start point lies in the middle of the drag rectangle, so half its size is allowed
        // each way. With a width of 4, a move of 2 pixels is still a click and 3 is a drag.
        const int dx = GetSystemMetrics(SM_CXDRAG) / 2;
        const int dy = GetSystemMetrics(SM_CYDRAG) / 2;
        if (std::abs(p.x() - start_.x) > dx || std::abs(p.y() - start_.y) > dy) {
          dragged = true;
          loop_->quit();
        }
        // Moves are swallowed while the decision is pending, so the procedure gets no WM_MOUSEMOVE
        // for them.
        return true;
      }
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
          // A left release settles it as a click, and the event is consumed, so no WM_LBUTTONUP
          // follows.
          loop_->quit();
          return true;
        }
        return false;
      default:
        return false;
    }
  }

 private:
  QPointer<QWidget> widget_;
  POINT start_;
  QEventLoop* loop_;
};

}  // namespace

// Blocks the caller in a nested event loop until the mouse has moved far enough, the left button
// is released, a second has passed or the widget is destroyed. Only the first of these returns
// TRUE. The point is compared with widget coordinates, so it must be in client coordinates.
BOOL DragDetect(HWND hwnd, POINT pt) {
  return OnUiThread([&]() -> BOOL {
    platform::ui::Window* window = Live(hwnd);
    if (window == nullptr || window->Widget() == nullptr) return FALSE;
    // Becomes null if the widget is deleted inside the loop, which the filter removal below relies
    // on.
    QPointer<QWidget> widget = window->Widget();
    QEventLoop loop;
    DragWatch watch(widget, pt, &loop);
    widget->installEventFilter(&watch);
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    QObject::connect(widget, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
    if (widget != nullptr) widget->removeEventFilter(&watch);
    return watch.dragged && Live(hwnd) != nullptr ? TRUE : FALSE;
  });
}

// Answers from the state of the latest input message, not from the keyboard itself. Keys other
// than the six listed are reported as up.
SHORT GetKeyState(int key) {
  return OnUiThread([&]() -> SHORT {
    using namespace platform::ui;
    bool down = false;
    switch (key) {
      case VK_SHIFT: down = (g_modifiers & Qt::ShiftModifier) != 0; break;
      case VK_CONTROL: down = (g_modifiers & Qt::ControlModifier) != 0; break;
      case VK_MENU: down = (g_modifiers & Qt::AltModifier) != 0; break;
      case VK_LBUTTON: down = (g_buttons & Qt::LeftButton) != 0; break;
      case VK_RBUTTON: down = (g_buttons & Qt::RightButton) != 0; break;
      case VK_MBUTTON: down = (g_buttons & Qt::MiddleButton) != 0; break;
      default: break;
    }
    // The high bit makes the SHORT negative, which is why callers test for < 0. The low toggle bit
    // is never set.
    return static_cast<SHORT>(down ? 0x8000 : 0);
  });
}

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
  if (entries == nullptr || count <= 0) return nullptr;
  // The entries are copied, so the caller's array may go away afterwards.
  return new AcceleratorTable{std::vector<ACCEL>(entries, entries + count)};
}

HACCEL LoadAcceleratorsW(HINSTANCE module, unsigned id) {
  std::vector<platform::resource::AcceleratorEntry> table;
  if (!platform::resource::FindAccelerators(module, id, &table) || table.empty()) return nullptr;
  std::vector<ACCEL> entries;
  for (const auto& e : table) entries.push_back(ACCEL{e.flags, e.key, e.command});
  return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  if (table == nullptr) return FALSE;
  delete table;
  return TRUE;
}

int TranslateAcceleratorW(HWND hwnd, HACCEL table, MSG* msg) {
  if (table == nullptr || msg == nullptr) return 0;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return 0;
  if (Live(hwnd) == nullptr) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  for (const ACCEL& entry : table->entries) {
    // Only virtual-key entries can match; character entries are passed over.
    if ((entry.fVirt & FVIRTKEY) == 0 || entry.key != msg->wParam) continue;
    // Modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is held as well.
    if (((entry.fVirt & FSHIFT) != 0) != shift || ((entry.fVirt & FCONTROL) != 0) != control ||
        ((entry.fVirt & FALT) != 0) != alt)
      continue;
    // The 1 in the high word marks the command as coming from an accelerator, where a menu would
    // send 0. It is sent synchronously, so it has been handled before 1 is returned.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    return 1;
  }
  return 0;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void*) {
  return OnUiThread([&]() -> UINT_PTR {
    platform::ui::ViewWindow* view = View(hwnd);
    // Id 0 is refused, since 0 is also the failure result. The callback argument is ignored, and
    // ticks arrive as WM_TIMER.
    if (view == nullptr || id == 0) return 0;
    view->StartTimer(id, elapse);
    return id;
  });
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  return OnUiThread([&]() -> BOOL {
    platform::ui::ViewWindow* view = View(hwnd);
    return view != nullptr && view->StopTimer(id) ? TRUE : FALSE;
  });
}

// A fixed palette in COLORREF order, blue in the high byte and red in the low one: 0xD77800 is
// blue 0xD7, green 0x78, red 0. An unknown index gives 0, which is black.
DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return 0xC8C8C8;
    case COLOR_BACKGROUND: return 0x000000;
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWFRAME: return 0x646464;
    case COLOR_WINDOWTEXT: return 0x000000;
    case COLOR_APPWORKSPACE: return 0xABABAB;
    case COLOR_HIGHLIGHT: return 0xD77800;
    case COLOR_BTNFACE: return 0xC0C0C0;
    case COLOR_BTNSHADOW: return 0x808080;
    case COLOR_GRAYTEXT: return 0x6D6D6D;
    case COLOR_BTNTEXT: return 0x000000;
    case COLOR_BTNHIGHLIGHT: return 0xFFFFFF;
    default: return 0;
  }
}
