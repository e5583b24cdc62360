// The control in a real Qt window (offscreen): mouse, wheel and keys as a user gives them, the
// scroll bars, the clipboard, placement and the picture on screen.
#include "label_control/edit_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "label_control/control_help.h"
#include "label_control/pindrel.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/shell/open_document.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/view_window.h"
#include "tests/label_control/pindrel_test_support.h"

namespace {

using namespace pindrel_test;
using label_control::EditView;
using label_control::Pindrel;

// Reaches the C++ object behind the interface, for View() and PlacementMode(). The casts are
// unchecked: the pointer must come from CreatePindrelInstance, as the fixture's control does. The
// step through IPindrel selects the base from which the downcast to Pindrel is made.
Pindrel* Impl(IDispatch* control) { return static_cast<Pindrel*>(static_cast<IPindrel*>(control)); }

// The container's view sink: counts view changes.
class ViewSink final : public platform::com::RefCountedObject<false, IAdviseSink> {
 public:
  void OnDataChange(void*, void*) override { ++dataChanges; }
  void OnViewChange(DWORD, LONG) override { ++changes; }
  void OnRename(IUnknown*) override {}
  void OnSave() override {}
  void OnClose() override {}
  int changes = 0;
  int dataChanges = 0;
};

// A container's storage with memory streams by name.
class MemoryStorage final : public platform::com::RefCountedObject<false, IStorage> {
 public:
  HRESULT CreateStream(const OLECHAR* name, DWORD, DWORD, DWORD, IStream** out) override {
    ComPtr<IStream> stream;
    HRESULT hr = platform::com::CreateMemoryStream(stream.Put());
    if (FAILED(hr)) return hr;
    // The map keeps one reference and the caller gets the other through Detach, so the stream's
    // contents outlive the caller's Release. Creating a name again replaces the earlier stream.
    streams[name] = stream;
    *out = stream.Detach();
    return S_OK;
  }
  HRESULT OpenStream(const OLECHAR* name, void*, DWORD, DWORD, IStream** out) override {
    auto it = streams.find(name);
    if (it == streams.end()) return static_cast<HRESULT>(0x80030002L);  // file not found
    // The map's own stream is handed out, not a clone, and a writer leaves the position at the
    // end. Without the rewind a Load after a Save would start reading there.
    it->second->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    // Copying adds the reference that Detach then passes to the caller; the map's reference stays.
    ComPtr<IStream> copy(it->second);
    *out = copy.Detach();
    return S_OK;
  }
  HRESULT CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage**) override { return E_NOTIMPL; }
  HRESULT OpenStorage(const OLECHAR*, IStorage*, DWORD, void*, DWORD, IStorage**) override { return E_NOTIMPL; }
  HRESULT CopyTo(DWORD, const IID*, void*, IStorage*) override { return E_NOTIMPL; }
  HRESULT MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return E_NOTIMPL; }
  // There is nothing to commit: a stream is in the map from the moment it is created.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT EnumElements(DWORD, void*, DWORD, IUnknown**) override { return E_NOTIMPL; }
  HRESULT DestroyElement(const OLECHAR*) override { return E_NOTIMPL; }
  HRESULT RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
  HRESULT SetElementTimes(const OLECHAR*, const void*, const void*, const void*) override { return E_NOTIMPL; }
  HRESULT SetClass(REFCLSID) override { return S_OK; }
  HRESULT SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(void*, DWORD) override { return E_NOTIMPL; }
  std::map<std::u16string, ComPtr<IStream>> streams;
};

// Device pixels at 96 dpi from logical units of HIMETRIC (units 0), as the view converts.
int Px(int himetric) { return MulDiv(himetric, 96, 2540); }
// The way back from Px, with MulDiv rounding to the nearest unit. A round trip is not exact: 1000
// units are 38 pixels, and 38 pixels are 1005 units. Tests that move things by pixels therefore
// either allow about one pixel or repeat the same conversion.
int Himetric(int px) { return MulDiv(px, 2540, 96); }

// The two markers keep apart a clipboard that could not be opened and one without Unicode text, so
// a comparison that fails shows which it was. The clipboard is closed again before returning,
// because the next reader or writer has to open it.
std::u16string ClipboardText() {
  std::u16string text;
  if (!OpenClipboard(nullptr)) return u"<closed>";
  if (!platform::ui::GetClipboardUnicodeText(&text)) text = u"<empty>";
  CloseClipboard();
  return text;
}

// EmptyClipboard drops all earlier formats, so a paste cannot pick up what a previous case left
// behind. The ASSERT leaves just this helper, not the test that called it.
void SetClipboardText(const std::u16string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  platform::ui::SetClipboardUnicodeText(text);
  CloseClipboard();
}

// Gives each test a fresh control, activated in place in a 640 by 400 host widget, with edit mode
// on and one paint done. The helpers below drive it in two ways: properties and methods through
// IDispatch, as a container's script would, and Qt events sent to the control's own widget. The
// recorder collects the events that the control fires.
class EditViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypeLibrary();
    // Called for its side effect, with the answer unused: the Qt application must exist before the
    // clipboard is touched on the next line.
    IsWindow(nullptr);  // the application
    QApplication::clipboard()->clear();
    control = ComPtr<IDispatch>();
    ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid()), S_OK);
    recorder = std::make_unique<EventRecorder>();
    // Connected before activation, so the recorder also sees what the control fires while it
    // starts. Tests that compare events clear the list first.
    ASSERT_NE(Connect(control.Get(), _IPindrelEvents::kIid, recorder.get()), 0u);
    edit = GetObject(control.Get(), u"Edit");
    host = std::make_unique<QWidget>();
    host->resize(640, 400);
    ComPtr<IOleObject> ole;
    ASSERT_EQ(control->QueryInterface(IOleObject::kIid, ole.PutVoid()), S_OK);
    // In the host's client coordinates; it fills the host, so points in the control's window and
    // in the host are the same.
    const RECT place{0, 0, 640, 400};
    ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0,
                          platform::ui::HostWindowOf(host.get()), &place),
              S_OK);
    // Read after DoVerb because in-place activation creates the window. Widget() and all the input
    // helpers depend on this handle.
    hwnd = Impl(control.Get())->View().Window();
    ASSERT_NE(hwnd, nullptr);
    host->show();
    Put(edit.Get(), u"EditMode", Variant::Bool(true));
    Paint();
  }
  void TearDown() override {
    ComPtr<IOleInPlaceObject> inPlace;
    // Deactivation lets the control take down its own window before the host widget is deleted.
    // The control is tested for null because TearDown also runs after a SetUp that stopped early.
    if (control && SUCCEEDED(control->QueryInterface(IOleInPlaceObject::kIid, inPlace.PutVoid())))
      inPlace->InPlaceDeactivate();
    host.reset();
  }

  QWidget* Widget() { return platform::ui::WidgetOf(hwnd); }
  // Paints the window now, as the event loop would; the elements' trackers are then known.
  QImage Paint() {
    QCoreApplication::processEvents();
    // grab() renders the widget through its normal painting and returns the result, which the
    // pixel tests compare.
    return Widget()->grab().toImage();
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Qt's convention holds for callers: button is the one that changed and buttons are those held
    // after the event. A move passes NoButton with the held buttons, and a left release passes
    // LeftButton with the left button no longer held. sendEvent is synchronous, so the handler has
    // finished when this returns.
    QMouseEvent event(type, QPointF(at), Widget()->mapToGlobal(QPointF(at)), button, buttons,
                      modifiers);
    QCoreApplication::sendEvent(Widget(), &event);
  }
  // A left click that stays in place (the drag detection sees the release).
  void Click(QPoint at) {
    // The press does not return while its handler waits to learn whether a drag begins, so the
    // release has to be queued beforehand; the zero timer fires inside that wait. The point is
    // captured by value because, if the press does not wait, the timer fires after this function
    // has returned.
    QTimer::singleShot(0, Widget(), [this, at] {
      Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    });
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Sent again for the view itself, since the queued release may have been used up by the drag
    // detection.
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // A left-button drag from one point to another.
  void Drag(QPoint from, QPoint to) {
    // The queued move to the midpoint tells the waiting press handler that this is a drag. From
    // (220,120) to (120,70) it goes to (170,95), so the distance must be large enough for half of
    // it to count as movement. The move to the end point and the release follow once the press has
    // returned.
    QTimer::singleShot(0, Widget(), [this, from, to] {
      Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    });
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(Widget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(Widget(), &release);
  }
  void Wheel(int delta, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton) {
    // The distance goes into the angle delta, where 120 is one notch of a usual wheel; the pixel
    // delta stays empty. The position is fixed at (100,100).
    QWheelEvent event(QPointF(100, 100), Widget()->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, delta), buttons, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Widget(), &event);
  }
  ComPtr<IDispatch> Create(LONG type, const char16_t* name) {
    Call c = Method(control.Get(), u"CreateElement", {Variant::I4(type), Variant::Str(name)});
    EXPECT_EQ(c.hr, S_OK);
    // The ComPtr built from the raw pointer takes a reference of its own, because c.result
    // releases its one on return. A failed call yields an empty pointer.
    return c.result.vt == VT_DISPATCH ? ComPtr<IDispatch>(c.result.pdispVal) : ComPtr<IDispatch>();
  }
  // A text label at label-relative (x, y), drawn so it can be hit.
  ComPtr<IDispatch> TextAt(const char16_t* name, LONG x, LONG y) {
    ComPtr<IDispatch> e = Create(1, name);
    Put(e.Get(), u"X", Variant::I4(x));
    Put(e.Get(), u"Y", Variant::I4(y));
    Paint();
    return e;
  }
  // The window point of a label-relative point (units 0, zoom 100, rulers on).
  QPoint At(LONG x, LONG y) { return QPoint(20 + Px(x), 20 + Px(y)); }
  // The Window property as a number.
  long long WindowProperty() {
    Call c = Get(control.Get(), u"Window");
    EXPECT_EQ(c.hr, S_OK);
    // Converted to 64 bits so that a handle fits whatever integer type the property uses. A failed
    // conversion gives -1, which stays distinct from 0, the value without a window.
    if (FAILED(VariantChangeType(&c.result, &c.result, 0, VT_I8))) return -1;
    return c.result.llVal;
  }
  void Select(LONG index) {
    Put(edit.Get(), u"SelectedElement", Variant::I4(index));
    // Painting at once brings the trackers up to date for the new selection, so that mouse events
    // sent next can hit it.
    Paint();
  }
  // Names in index order, which makes a change of order or a deletion visible in one comparison.
  // An element that cannot be fetched shows as "?".
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const LONG n = GetLong(control.Get(), u"ElementCount");
    for (LONG i = 0; i < n; ++i) {
      ComPtr<IDispatch> e = GetObject(control.Get(), u"Element", {Variant::I4(i)});
      names.push_back(e ? GetText(e.Get(), u"Name") : "?");
    }
    return names;
  }
  // The recorded events that start with prefix, in the order they were fired and with their
  // arguments. Other events fired in between do not disturb the comparison.
  std::vector<std::string> Events(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : recorder->events)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }

  // The sink outlives the control, which holds it.
  std::unique_ptr<EventRecorder> recorder;
  // Keep this below recorder: members are destroyed in reverse order, so the control lets go of
  // the sink while it still exists.
  ComPtr<IDispatch> control;
  ComPtr<IDispatch> edit;
  std::unique_ptr<QWidget> host;
  HWND hwnd = nullptr;
};

TEST_F(EditViewTest, ArrowKeysMoveTheSelectedElementByTheUnitsStep) {
  struct Case {
    LONG units;
    int key;
    const char16_t* property;
    LONG delta;
  };
  const Case cases[] = {{2, Qt::Key_Right, u"X", 10}, {0, Qt::Key_Right, u"X", 100},
                        {0, Qt::Key_Left, u"X", -100}, {3, Qt::Key_Down, u"Y", 10},
                        {1, Qt::Key_Up, u"Y", -100}};
  ComPtr<IDispatch> e = TextAt(u"moved", 1000, 1000);
  ComPtr<IDispatch> misc = GetObject(control.Get(), u"Misc");
  for (const Case& c : cases) {
    Put(misc.Get(), u"Units", Variant::I4(c.units));
    Select(0);
    // Read after the units were switched, so the difference below is the key's step alone.
    const LONG before = GetLong(e.Get(), c.property);
    recorder->events.clear();
    Key(c.key);
    EXPECT_EQ(GetLong(e.Get(), c.property), before + c.delta) << c.units;
    EXPECT_EQ(Events("OnElementChanged"), std::vector<std::string>{"OnElementChanged 0"});
  }
  // Without edit mode the keys are not the view's.
  Put(edit.Get(), u"EditMode", Variant::Bool(false));
  const LONG x = GetLong(e.Get(), u"X");
  Key(Qt::Key_Right);
  EXPECT_EQ(GetLong(e.Get(), u"X"), x);
}

// One Ctrl+Up takes "a" past both others to the end of the list, and Ctrl+Down brings it back to
// the front. The selection follows the element, so its index goes from 0 to 2 and back. Ctrl+Left
// and Ctrl+Right leave the order alone and walk the selection, wrapping at both ends.
TEST_F(EditViewTest, CtrlUpAndDownReorderAndCtrlLeftRightWalkTheSelection) {
  TextAt(u"a", 500, 500);
  TextAt(u"b", 3000, 500);
  TextAt(u"c", 6000, 500);
  Select(0);
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Names(), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), 2);
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), 0);

  recorder->events.clear();
  Key(Qt::Key_Left, Qt::ControlModifier);  // from the first: the last
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), 2);
  // A change of selection fires two events: first -1 for the old selection going, then the new
  // index.
  EXPECT_EQ(Events("OnElementSelected"),
            (std::vector<std::string>{"OnElementSelected -1", "OnElementSelected 2"}));
  Key(Qt::Key_Right, Qt::ControlModifier);  // from the last: the first
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), 0);
  Key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), 1);
}

TEST_F(EditViewTest, DeleteRemovesTheSelectedElementAndTellsItsIndex) {
  TextAt(u"a", 500, 500);
  TextAt(u"b", 3000, 500);
  Select(1);
  recorder->events.clear();
  Key(Qt::Key_Delete);
  EXPECT_EQ(Names(), std::vector<std::string>{"a"});
  // The event carries the index that the element had before it was removed.
  EXPECT_EQ(Events("OnElementDeleted"), std::vector<std::string>{"OnElementDeleted 1"});
  Key(Qt::Key_Delete);  // nothing selected now
  EXPECT_EQ(Names(), std::vector<std::string>{"a"});
}

TEST_F(EditViewTest, LockedElementsAreProtectedFromClicksKeysAndMoves) {
  ComPtr<IDispatch> e = TextAt(u"locked", 1000, 1000);
  Select(0);
  // Locked after it was selected, so that the keys below have a target and it is the lock that
  // stops them.
  Put(e.Get(), u"Locked", Variant::Bool(true));
  Put(edit.Get(), u"ProtectLockedElements", Variant::Bool(true));
  recorder->events.clear();
  // A move the element refuses tells nobody.
  Key(Qt::Key_Right);
  EXPECT_EQ(GetLong(e.Get(), u"X"), 1000);
  EXPECT_TRUE(Events("OnElementChanged").empty());
  // Enter and Delete leave it alone.
  Key(Qt::Key_Return);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Names(), std::vector<std::string>{"locked"});
  EXPECT_TRUE(Events("OnElementDeleted").empty());
  EXPECT_TRUE(Events("OnElementChanged").empty());
  // A click does not select it.
  Click(At(1050, 1050));
  // The click misses the locked element and also clears the selection made earlier, so the result
  // is -1 and not 0.
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), -1);
}

TEST_F(EditViewTest, HiddenElementsCannotBeHitOrSelected) {
  ComPtr<IDispatch> e = TextAt(u"hidden", 1000, 1000);
  Put(e.Get(), u"Hidden", Variant::Bool(true));
  Paint();
  Click(At(1050, 1050));
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), -1);
  // Setting the property is not an error, yet reading it back gives -1: a hidden element is
  // refused here as well as by the mouse.
  Put(edit.Get(), u"SelectedElement", Variant::I4(0));
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), -1);
}

// A bar's position is the negative of the translation: moving the picture right by width / 50 puts
// the horizontal bar at -(width / 50). The range runs from minus to plus the label's size, with a
// page of one fifth and a step of one fiftieth.
TEST_F(EditViewTest, ScrollBarsShowTheTranslationRangesAndClamp) {
  ComPtr<IDispatch> label = GetObject(control.Get(), u"Label");
  const LONG width = GetLong(label.Get(), u"Width");
  const LONG height = GetLong(label.Get(), u"Height");
  QScrollBar* h = platform::ui::ScrollBarOf(hwnd, SB_HORZ);
  QScrollBar* v = platform::ui::ScrollBarOf(hwnd, SB_VERT);
  EXPECT_FALSE(h->isVisible());
  Put(edit.Get(), u"ShowScrollBars", Variant::Bool(true));
  EXPECT_TRUE(h->isVisible());
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(hwnd, SB_HORZ, &info));
  EXPECT_EQ(info.nMin, -width);
  EXPECT_EQ(info.nMax, width);
  EXPECT_EQ(info.nPage, static_cast<UINT>(width / 5));
  EXPECT_EQ(info.nPos, 0);
  ASSERT_TRUE(GetScrollInfo(hwnd, SB_VERT, &info));
  EXPECT_EQ(info.nMin, -height);
  EXPECT_EQ(info.nPage, static_cast<UINT>(height / 5));

  // The keys step by a fiftieth and stop at the label's size.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(GetLong(edit.Get(), u"XTranslation"), width / 50);
  EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), -(width / 50));
  // With the step above this makes 61 fiftieths, more than the full width, so it must stop at
  // width. Getting from there to -width takes about 100 steps, which is why the next loop makes
  // 120.
  for (int i = 0; i < 60; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(GetLong(edit.Get(), u"XTranslation"), width);
  for (int i = 0; i < 120; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(GetLong(edit.Get(), u"XTranslation"), -width);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(GetLong(edit.Get(), u"YTranslation"), height / 50);
  // Two steps down from +height / 50 pass through 0 and end at -(height / 50).
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(GetLong(edit.Get(), u"YTranslation"), -(height / 50));

  // The bars' own arrows and pages, and their ends.
  struct Case {
    QAbstractSlider::SliderAction action;
    LONG start;
    LONG expected;
  };
  // Sub actions move the bar towards its minimum and so raise the translation; Add actions lower
  // it. The row that starts at -width + 10 has less than a page left and must stop at -width.
  const Case cases[] = {
      {QAbstractSlider::SliderSingleStepSub, 0, width / 50},
      {QAbstractSlider::SliderSingleStepAdd, 0, -(width / 50)},
      {QAbstractSlider::SliderPageStepSub, 0, width / 5},
      {QAbstractSlider::SliderPageStepAdd, -width + 10, -width},
      {QAbstractSlider::SliderToMinimum, 0, width},
      {QAbstractSlider::SliderToMaximum, 0, -width},
  };
  for (const Case& c : cases) {
    Put(edit.Get(), u"XTranslation", Variant::I4(c.start));
    // Runs the action as a click on the bar's arrow or groove would, through the same signals of
    // the slider.
    h->triggerAction(c.action);
    EXPECT_EQ(GetLong(edit.Get(), u"XTranslation"), c.expected) << c.action;
  }
  v->triggerAction(QAbstractSlider::SliderSingleStepSub);
  // The keys left the translation one step below zero, and one step on the bar brings it back to
  // 0.
  EXPECT_EQ(GetLong(edit.Get(), u"YTranslation"), -(height / 50) + height / 50);
  // Dragging the thumb: the translation follows the track position.
  v->setSliderPosition(-1234);
  EXPECT_EQ(GetLong(edit.Get(), u"YTranslation"), 1234);
  EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), -1234);
}

// The sign of the delta gives the direction and its size does not matter. The wheel alone scrolls
// vertically, Ctrl or a held middle button makes it horizontal, and Shift stops it. Both
// translations are set to 0 before each case, so the expected values are one step from the origin.
TEST_F(EditViewTest, TheWheelScrollsOnlyWithScrollBarsAndByItsKeys) {
  ComPtr<IDispatch> label = GetObject(control.Get(), u"Label");
  const LONG width = GetLong(label.Get(), u"Width");
  const LONG height = GetLong(label.Get(), u"Height");
  Wheel(120, Qt::NoModifier);
  EXPECT_EQ(GetLong(edit.Get(), u"YTranslation"), 0);  // no scroll bars: nothing
  Put(edit.Get(), u"ShowScrollBars", Variant::Bool(true));
  struct Case {
    int delta;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    LONG x;
    LONG y;
  };
  const Case cases[] = {
      {120, Qt::NoModifier, Qt::NoButton, 0, height / 50},
      {-360, Qt::NoModifier, Qt::NoButton, 0, -(height / 50)},  // one step whatever the distance
      {120, Qt::ControlModifier, Qt::NoButton, width / 50, 0},
      {-120, Qt::NoModifier, Qt::MiddleButton, -(width / 50), 0},
      {120, Qt::ShiftModifier, Qt::NoButton, 0, 0},
  };
  for (const Case& c : cases) {
    Put(edit.Get(), u"XTranslation", Variant::I4(0));
    Put(edit.Get(), u"YTranslation", Variant::I4(0));
    Wheel(c.delta, c.modifiers, c.buttons);
    EXPECT_EQ(GetLong(edit.Get(), u"XTranslation"), c.x) << c.delta;
    EXPECT_EQ(GetLong(edit.Get(), u"YTranslation"), c.y) << c.delta;
  }
}

TEST_F(EditViewTest, CopyPutsExactlyTheElementsLineAndPasteAddsIt) {
  ComPtr<IDispatch> e = TextAt(u"copied", 1000, 1000);
  Put(e.Get(), u"Text", Variant::Str(u"H\u00e9llo"));
  // The expected text is taken from the control's own command list: the clipboard must hold the
  // very line that describes the element there.
  const std::string commands = GetText(control.Get(), u"TextCommands");
  std::string line;
  for (std::size_t at = 0; at < commands.size();) {
    // At the last line find gives npos; substr then takes the rest and the loop ends at
    // commands.size(). Otherwise the next line starts two characters after the CR LF pair, so the
    // found line carries no line end.
    const std::size_t end = commands.find("\r\n", at);
    const std::string one = commands.substr(at, end - at);
    if (one.find("copied") != std::string::npos) line = one;
    at = end == std::string::npos ? commands.size() : end + 2;
  }
  ASSERT_FALSE(line.empty());
  Select(0);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Utf8(ClipboardText()), line);
  // The 8-bit form in the text code page.
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::string ansi;
  EXPECT_TRUE(platform::ui::GetClipboardAnsiText(&ansi));
  CloseClipboard();
  // GetText returns UTF-8, so equal sizes mean that the 8-bit form takes as many bytes as the
  // UTF-8 line.
  EXPECT_EQ(ansi.size(), line.size());

  // The copy lands one arrow step right of and below the original, selected, with a name of
  // its own.
  recorder->events.clear();
  // The clipboard line says 1000, so the copy lands at 1000 + 100 = 1100 in both directions. The
  // paste by key fires OnElementCreated, unlike PasteTextCmd.
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Names(), (std::vector<std::string>{"copied", "copied 2"}));
  EXPECT_EQ(Events("OnElementCreated"), std::vector<std::string>{"OnElementCreated 1"});
  ComPtr<IDispatch> pasted = GetObject(control.Get(), u"Element", {Variant::I4(1)});
  EXPECT_EQ(GetText(pasted.Get(), u"Text"), "H\xc3\xa9llo");
  EXPECT_EQ(GetLong(pasted.Get(), u"X"), 1100);
  EXPECT_EQ(GetLong(pasted.Get(), u"Y"), 1100);
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), 1);
  // Shift+Insert is a second key for paste. The clipboard still holds the original's line, so the
  // number in the name counts on to "copied 3".
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Names(), (std::vector<std::string>{"copied", "copied 2", "copied 3"}));
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), 2);
  // In units of 0.1 mm the step is 10.
  ComPtr<IDispatch> misc = GetObject(control.Get(), u"Misc");
  Put(misc.Get(), u"Units", Variant::I4(2));
  Key(Qt::Key_V, Qt::ControlModifier);
  ComPtr<IDispatch> fine = GetObject(control.Get(), u"Element", {Variant::I4(3)});
  // The line still reads 1000, and with units 2 the step added to it is 10.
  EXPECT_EQ(GetLong(fine.Get(), u"X"), 1010);

  // Nothing selected: the clipboard is emptied.
  Put(edit.Get(), u"SelectedElement", Variant::I4(-1));
  // Ctrl+Insert is the second key for copy. Without a selection it does not keep the old contents.
  Key(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), u"<empty>");
}

// The refused texts include command lines that set up the label or a data source, so a paste
// cannot alter the label through the clipboard. Each text is tried by key and by PasteTextCmd.
TEST_F(EditViewTest, PasteRefusesEverythingButElementLines) {
  ComPtr<IDispatch> label = GetObject(control.Get(), u"Label");
  // Kept for the check at the end, where a LAYOUT line that had been applied would show as a
  // changed width.
  const LONG width = GetLong(label.Get(), u"Width");
  const std::u16string refused[] = {
      u"Hello from another program",
      u"LAYOUT 99999,99999,0,0,0,0",
      u"PINDREL 1",
      u"EDIT 1,1,1,1",
      u"MISC 1",
      u"DATASOURCE \"http://127.0.0.1:1/x\"",
      u"",
  };
  for (const std::u16string& text : refused) {
    SetClipboardText(text);
    recorder->events.clear();
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0) << Utf8(text);
    EXPECT_TRUE(Events("OnElementCreated").empty()) << Utf8(text);
    Call c = Method(edit.Get(), u"PasteTextCmd");
    EXPECT_TRUE(SUCCEEDED(c.hr)) << Utf8(text);
    // Refusal is a successful call with the result false. The -2 stands for a result that is no
    // boolean; it equals neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0).
    EXPECT_EQ(c.result.vt == VT_BOOL ? c.result.boolVal : -2, VARIANT_FALSE) << Utf8(text);
    EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0) << Utf8(text);
  }
  EXPECT_EQ(GetLong(label.Get(), u"Width"), width);
}

TEST_F(EditViewTest, CopyAndPasteCommandsOfTheEditObject) {
  TextAt(u"cmd", 1000, 1000);
  Select(0);
  Call c = Method(edit.Get(), u"CopyTextCmd");
  EXPECT_EQ(c.hr, S_OK);
  // The answer is a boolean in the result, separate from the HRESULT: true when the selected
  // element was copied and, for the paste below, when one was added.
  EXPECT_EQ(c.result.boolVal, VARIANT_TRUE);
  recorder->events.clear();
  c = Method(edit.Get(), u"PasteTextCmd");
  EXPECT_EQ(c.result.boolVal, VARIANT_TRUE);
  EXPECT_EQ(Names().size(), 2u);
  EXPECT_TRUE(Events("OnElementCreated").empty());  // the command fires nothing
}

TEST_F(EditViewTest, ClickSelectsAndDraggingMovesTheElement) {
  ComPtr<IDispatch> e = TextAt(u"dragged", 1000, 1000);
  Click(At(1050, 1050));
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), 0);
  // Draws the element as selected, so its tracker is current when the drag begins.
  Paint();
  recorder->events.clear();
  const QPoint from = At(1050, 1050);
  Drag(from, from + QPoint(40, 20));
  EXPECT_EQ(Events("OnElementChanged"), std::vector<std::string>{"OnElementChanged 0"});
  // 40 pixels are 1058 units and 20 pixels are 529, so the element should end near (2058, 1529).
  // The tolerance of 30 is a little over one pixel, which is about 26 units.
  EXPECT_NEAR(GetLong(e.Get(), u"X"), 1000 + Himetric(40), 30);
  EXPECT_NEAR(GetLong(e.Get(), u"Y"), 1000 + Himetric(20), 30);
  // After the drag no state may linger: a leftover capture would send later mouse input to this
  // window.
  EXPECT_EQ(Impl(control.Get())->View().DragState(), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // A click beside every element clears the selection.
  Click(QPoint(600, 350));
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), -1);
}

TEST_F(EditViewTest, LosingTheCaptureEndsADragWithoutApplyingIt) {
  ComPtr<IDispatch> e = TextAt(u"dragged", 1000, 1000);
  Select(0);
  const QPoint from = At(1050, 1050);
  // Queued so that the press below sees a movement and starts the drag. Capturing from by
  // reference works because the timer fires while the press is being handled and this function is
  // still running.
  QTimer::singleShot(0, Widget(), [&] { Mouse(QEvent::MouseMove, from + QPoint(10, 0), Qt::NoButton, Qt::LeftButton); });
  Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  ASSERT_NE(Impl(control.Get())->View().DragState(), 0);
  // Losing the capture must end the drag as a cancel. The release that comes afterwards belongs to
  // no drag, so X stays at exactly 1000.
  ReleaseCapture();  // another window takes the mouse
  EXPECT_EQ(Impl(control.Get())->View().DragState(), 0);
  Mouse(QEvent::MouseButtonRelease, from + QPoint(30, 0), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(GetLong(e.Get(), u"X"), 1000);
}

// The codes combine as bits: 16 and 64 ask for the horizontal edge cursor, 32 and 128 for the
// vertical one, and one of each makes a corner. So 48 is 16 + 32, and 193 is 128 + 64 + 1, where
// the extra 1 does not turn the corner into the move cursor.
TEST_F(EditViewTest, CursorsFollowTheHitCode) {
  const EditView& view = Impl(control.Get())->View();
  struct Case {
    int code;
    unsigned cursor;
  };
  const Case cases[] = {{1, EditView::kCursorMove},    {16, EditView::kCursorEdgeWE},
                        {65, EditView::kCursorEdgeWE}, {32, EditView::kCursorEdgeNS},
                        {128, EditView::kCursorEdgeNS}, {48, EditView::kCursorCorner},
                        {193, EditView::kCursorCorner}, {0, EditView::kCursorNormal},
                        {2, EditView::kCursorNormal}};
  for (const Case& c : cases) EXPECT_EQ(view.CursorOfHit(c.code), view.CursorById(c.cursor)) << c.code;
  // Each of these ids must give a real cursor; otherwise two null cursors could compare equal in
  // the loop above.
  for (unsigned id : {104u, 202u, 203u, 204u, 205u, 209u}) EXPECT_NE(view.CursorById(id), nullptr);

  // Over the selected element's inside the move cursor shows.
  TextAt(u"pointed", 1000, 1000);
  Select(0);
  // A move without a button is plain hovering, which sets the cursor on the widget without
  // starting anything.
  Mouse(QEvent::MouseMove, At(1100, 1100), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Widget()->cursor().shape(), Qt::SizeAllCursor);
  Mouse(QEvent::MouseMove, QPoint(600, 350), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(EditViewTest, ViewModeReportsClicksAndShowsLinkCursors) {
  ComPtr<IDispatch> plain = TextAt(u"plain", 500, 500);
  ComPtr<IDispatch> linked = TextAt(u"linked", 5000, 500);
  Put(linked.Get(), u"Href", Variant::Str(u"https://example.invalid/"));
  Put(edit.Get(), u"EditMode", Variant::Bool(false));
  Paint();
  recorder->events.clear();
  // The press alone reports the click in view mode, so no release is sent. The event text holds
  // the index, a comma and the link, which is empty for the plain element. The third press hits
  // nothing and adds no event.
  Mouse(QEvent::MouseButtonPress, At(550, 550), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonPress, At(5050, 550), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonPress, QPoint(600, 350), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(Events("OnElementClicked"),
            (std::vector<std::string>{"OnElementClicked 0,", "OnElementClicked 1,https://example.invalid/"}));
  // With edit mode off the same press that reports a click must not select.
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), -1);

  Mouse(QEvent::MouseMove, At(5050, 550), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Widget()->cursor().shape(), Qt::ArrowCursor);  // ShowNavCursor off
  Put(control.Get(), u"ShowNavCursor", Variant::Bool(true));
  // The cursor is chosen while a mouse move is handled, so the move is sent again after the
  // property has changed.
  Mouse(QEvent::MouseMove, At(5050, 550), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Widget()->cursor().shape(), Qt::PointingHandCursor);
  Mouse(QEvent::MouseMove, At(550, 550), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(EditViewTest, DoubleClickOpensPropertiesAndTellsTheChange) {
  TextAt(u"a", 1000, 1000);
  recorder->events.clear();
  // Sent without the presses and releases that normally come around a double click, so the single
  // change event can come from nothing else.
  Mouse(QEvent::MouseButtonDblClick, At(1050, 1050), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(Events("OnElementChanged"), std::vector<std::string>{"OnElementChanged 0"});
}

// Click placement: the point at zoom z lands at label units point * 100 / z.
TEST_F(EditViewTest, ClickPlacementCreatesTheElementAtThePointAtTwoZooms) {
  // The element from the first zoom stays, so the second pass adds another one and the new element
  // is found at count - 1.
  for (LONG zoom : {100L, 200L}) {
    Put(edit.Get(), u"Zoom", Variant::I4(zoom));
    Paint();
    recorder->events.clear();
    EXPECT_EQ(Method(edit.Get(), u"InteractiveNew", {Variant::I4(1), Variant::Str(u"")}).hr, S_OK);
    // InteractiveNew returns at once with placement pending; the mouse events below complete it
    // and set the mode back to 0.
    EXPECT_EQ(Impl(control.Get())->PlacementMode(), 1);
    // 2 cm right of and 1 cm below the label's corner on screen: 76 and 38 pixels.
    const QPoint at(20 + 76, 20 + 38);
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Impl(control.Get())->PlacementMode(), 0);
    const LONG count = GetLong(control.Get(), u"ElementCount");
    ASSERT_GE(count, 1);
    EXPECT_EQ(Events("OnElementCreated"),
              std::vector<std::string>{"OnElementCreated " + std::to_string(count - 1)});
    ComPtr<IDispatch> e = GetObject(control.Get(), u"Element", {Variant::I4(count - 1)});
    const LONG ruler = Himetric(20);
    // The pointer position and the ruler are converted separately and then subtracted, which keeps
    // the rounding equal to the view's. Pixel 96 is 2540 units and the ruler is 529, which leaves
    // 2011. That is X at zoom 100; at zoom 200 it is halved and rounded to 1006.
    EXPECT_EQ(GetLong(e.Get(), u"X"), MulDiv(Himetric(96) - ruler, 100, zoom)) << zoom;
    EXPECT_EQ(GetLong(e.Get(), u"Y"), MulDiv(Himetric(58) - ruler, 100, zoom)) << zoom;
    // Scaled back by the zoom, X must be the 2 cm aimed at, give or take one pixel of about 26.5
    // units.
    EXPECT_NEAR(GetLong(e.Get(), u"X") * zoom / 100, 2000, 27);
  }
}

TEST_F(EditViewTest, RectanglePlacementIsNormalisedAtTwoZooms) {
  for (LONG zoom : {100L, 50L}) {
    Put(edit.Get(), u"Zoom", Variant::I4(zoom));
    Paint();
    recorder->events.clear();
    ASSERT_EQ(Method(edit.Get(), u"InteractiveNew", {Variant::I4(3), Variant::Str(u"box")}).hr, S_OK);
    // Dragged up and to the left.
    Drag(QPoint(220, 120), QPoint(120, 70));
    EXPECT_EQ(Impl(control.Get())->PlacementMode(), 0);
    const LONG count = GetLong(control.Get(), u"ElementCount");
    ASSERT_GE(count, 1);
    EXPECT_EQ(Events("OnElementCreated"),
              std::vector<std::string>{"OnElementCreated " + std::to_string(count - 1)});
    ComPtr<IDispatch> e = GetObject(control.Get(), u"Element", {Variant::I4(count - 1)});
    // Both passes ask for "box", and the name must come back unchanged although the second pass
    // finds an element called that.
    EXPECT_EQ(GetText(e.Get(), u"Name"), "box");
    const LONG ruler = Himetric(20);
    EXPECT_EQ(GetLong(e.Get(), u"X"), MulDiv(Himetric(120) - ruler, 100, zoom));
    EXPECT_EQ(GetLong(e.Get(), u"Y"), MulDiv(Himetric(70) - ruler, 100, zoom));
    // Pixels 220 and 120 are 5821 and 3175 units, so the width is 2646 at zoom 100 and 5292 at
    // zoom 50, where a screen distance covers twice as much label.
    EXPECT_EQ(GetLong(e.Get(), u"Width"), MulDiv(Himetric(220) - Himetric(120), 100, zoom));
    EXPECT_EQ(GetLong(e.Get(), u"Height"), MulDiv(Himetric(120) - Himetric(70), 100, zoom));
  }
}

// Each row leaves placement mode by another route. In all of them the mode must return to 0, no
// element may appear and no event may be fired.
TEST_F(EditViewTest, PlacementsThatEndWithoutAnElement) {
  struct Case {
    const char* what;
    LONG type;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"left click without moving in rectangle mode", 3, [&] { Click(QPoint(150, 100)); }},
      {"right click during a rectangle drag", 3,
       [&] {
         // Queued so that the press below finds a movement and the rectangle drag is really under
         // way when the right button goes down.
         QTimer::singleShot(0, Widget(), [&] {
           Mouse(QEvent::MouseMove, QPoint(200, 150), Qt::NoButton, Qt::LeftButton);
         });
         Mouse(QEvent::MouseButtonPress, QPoint(150, 100), Qt::LeftButton, Qt::LeftButton);
         Mouse(QEvent::MouseMove, QPoint(250, 180), Qt::NoButton, Qt::LeftButton);
         Mouse(QEvent::MouseButtonPress, QPoint(250, 180), Qt::RightButton,
               Qt::LeftButton | Qt::RightButton);
         // The left release still arrives after the cancel, as it would from a user, and must not
         // complete the rectangle.
         Mouse(QEvent::MouseButtonRelease, QPoint(250, 180), Qt::LeftButton, Qt::RightButton);
       }},
      {"right click in click mode", 1,
       [&] { Mouse(QEvent::MouseButtonPress, QPoint(150, 100), Qt::RightButton, Qt::RightButton); }},
      {"polygon: the first message", 7,
       [&] { Mouse(QEvent::MouseMove, QPoint(150, 100), Qt::NoButton, Qt::NoButton); }},
      {"InteractiveCancel", 1, [&] { Method(edit.Get(), u"InteractiveCancel"); }},
  };
  for (const Case& c : cases) {
    recorder->events.clear();
    ASSERT_EQ(Method(edit.Get(), u"InteractiveNew", {Variant::I4(c.type), Variant::Str(u"")}).hr, S_OK);
    c.act();
    EXPECT_EQ(Impl(control.Get())->PlacementMode(), 0) << c.what;
    // Later clicks are the view's again.
    Click(QPoint(150, 100));
    EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0) << c.what;
    EXPECT_TRUE(Events("OnElementCreated").empty()) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
  }
}

TEST_F(EditViewTest, InteractiveNewChecksThatElementsMayBeAdded) {
  Put(edit.Get(), u"AddElementsForbidden", Variant::Bool(true));
  Call c = Method(edit.Get(), u"InteractiveNew", {Variant::I4(1), Variant::Str(u"")});
  // The refusal comes from InteractiveNew itself, before any mouse input, and placement mode is
  // not entered.
  EXPECT_EQ(c.code, ErrorCode(10009));
  EXPECT_EQ(Impl(control.Get())->PlacementMode(), 0);
}

// The picture on screen is the control's drawing of the same label.
TEST_F(EditViewTest, TheWindowShowsTheLabelAsItDrawsIntoAnImage) {
  ComPtr<IDispatch> e = TextAt(u"shown", 1000, 1000);
  Put(e.Get(), u"Text", Variant::Str(u"Shown on screen"));
  ComPtr<IDispatch> box = Create(3, u"frame");
  Put(box.Get(), u"X", Variant::I4(500));
  Put(box.Get(), u"Y", Variant::I4(2500));
  Select(0);
  const QImage shot = Paint();
  RECT client{};
  GetClientRect(hwnd, &client);
  // Made as large as the window's client area, with bounds to match, so that pixel (x, y) means
  // the same place in both pictures.
  platform::gdi::ImageDC image(client.right, client.bottom);
  ComPtr<IViewObject> view;
  ASSERT_EQ(control->QueryInterface(IViewObject::kIid, view.PutVoid()), S_OK);
  const RECTL bounds{0, 0, client.right, client.bottom};
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &image, &bounds, nullptr,
                       nullptr, 0),
            S_OK);
  // With the variable set both pictures are written out, which helps to see where they differ when
  // the comparison fails.
  if (const char* dir = std::getenv("TESSARY_SCREENSHOT_DIR")) {
    shot.save(QString::fromUtf8(dir) + QStringLiteral("/edit_view_window.png"));
    image.WritePng(std::string(dir) + "/edit_view_image.png");
  }
  // The loop uses the screenshot's coordinates to read the image, so the widths have to agree
  // first.
  ASSERT_EQ(shot.width(), client.right);
  int ink = 0;
  int differing = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor s = shot.pixelColor(x, y);
      const COLORREF d = image.Pixel(x, y);
      // Pixels are compared as dark or light, not by exact colour, so small differences in shade
      // do not count.
      const bool shotDark = s.lightness() < 96;
      // The mean of the three colour bytes; their order within a COLORREF makes no difference to
      // the sum.
      const bool imageDark = ((d & 0xFF) + ((d >> 8) & 0xFF) + ((d >> 16) & 0xFF)) / 3 < 96;
      if (shotDark || imageDark) ++ink;
      if (shotDark != imageDark) ++differing;
    }
  }
  // The minimum keeps two blank pictures from passing as equal. Ink counts pixels that are dark in
  // either picture, and one in a hundred of them may differ: with 5000 inked pixels, up to 50.
  EXPECT_GT(ink, 500);
  EXPECT_LE(differing, ink / 100);
}

// The ruler at a zoom and units: which columns of a row of the horizontal ruler are inked. The
// inner ruler box runs 2..18 pixels down; every tick crosses row 3, tenth ticks end at 8 and
// half-step ticks reach 12.
std::vector<int> RulerInk(IDispatch* control, IDispatch* edit, LONG zoom, LONG units, int dpi,
                          int row) {
  ComPtr<IDispatch> misc = GetObject(control, u"Misc");
  // Units and zoom stay changed on the control after the call. The callers' rows set both each
  // time, so one case does not affect the next.
  Put(misc.Get(), u"Units", Variant::I4(units));
  Put(edit, u"Zoom", Variant::I4(zoom));
  platform::gdi::ImageDC image(1200, 200, dpi, dpi);
  ComPtr<IViewObject> view;
  control->QueryInterface(IViewObject::kIid, view.PutVoid());
  const RECTL bounds{0, 0, 1200, 200};
  view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &image, &bounds, nullptr, nullptr, 0);
  std::vector<int> inked;
  // Starts to the right of the vertical ruler, whose own lines would otherwise be taken for ticks.
  for (int x = 25; x < 1200; ++x)
    if ((image.Pixel(x, row) & 0xFF) < 64) inked.push_back(x);
  return inked;
}

// Ticks stand at least 3 pixels apart at every zoom, resolution and unit, so the ruler never
// turns into a solid band (at 96 dpi a millimetre tick needs zoom 80); tenth ticks show where
// they fit and only above zoom 25.
TEST_F(EditViewTest, RulerTicksNeverStandCloserThanThreePixels) {
  struct Case {
    LONG zoom, units;
    int dpi;
    bool tenths;
  } cases[] = {{10, 0, 96, false},  {26, 0, 96, false},  {50, 0, 96, false}, {100, 0, 96, true},
               {200, 0, 96, true},  {400, 0, 96, true},  {26, 2, 96, false}, {100, 2, 96, true},
               {10, 3, 96, false},  {50, 3, 96, true},   {50, 1, 96, true},  {25, 0, 600, false},
               {26, 0, 600, true},  {5, 0, 600, false}};
  for (const Case& c : cases) {
    const std::vector<int> all = RulerInk(control.Get(), edit.Get(), c.zoom, c.units, c.dpi, 3);
    // With fewer than two inked columns there is no distance to measure, and the loop below would
    // pass without checking anything.
    ASSERT_GE(all.size(), 2u) << "zoom " << c.zoom << " units " << c.units << " dpi " << c.dpi;
    for (std::size_t i = 1; i < all.size(); ++i)
      ASSERT_GE(all[i] - all[i - 1], 3)
          << "zoom " << c.zoom << " units " << c.units << " dpi " << c.dpi << " at x " << all[i];
    // Row 8 is crossed by tenth ticks and by the longer ones, row 12 by the longer ones alone.
    // More ink in row 8 therefore means that tenth ticks were drawn.
    const std::size_t tenthRow = RulerInk(control.Get(), edit.Get(), c.zoom, c.units, c.dpi, 8).size();
    const std::size_t halfRow = RulerInk(control.Get(), edit.Get(), c.zoom, c.units, c.dpi, 12).size();
    EXPECT_EQ(tenthRow > halfRow, c.tenths)
        << "zoom " << c.zoom << " units " << c.units << " dpi " << c.dpi;
  }
}

TEST_F(EditViewTest, ViewChangesReachTheContainer) {
  ComPtr<IViewObject> view;
  ASSERT_EQ(control->QueryInterface(IViewObject::kIid, view.PutVoid()), S_OK);
  ViewSink sink;
  ASSERT_EQ(view->SetAdvise(DVASPECT_CONTENT, 0, &sink), S_OK);
  Put(control.Get(), u"BackColor", Variant::I4(0x00FF00));
  // One property write must give exactly one notification. Creating an element may give several,
  // so the next check sets just a lower bound.
  EXPECT_EQ(sink.changes, 1);
  Create(1, u"new");
  EXPECT_GE(sink.changes, 2);
  // The sink lives on the stack and the control outlives it, so it has to be taken off before the
  // test ends.
  view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);

  // Data advice: stock property writes tell the data sinks.
  ComPtr<IDataObject> data;
  ASSERT_EQ(control->QueryInterface(IDataObject::kIid, data.PutVoid()), S_OK);
  ViewSink dataSink;
  DWORD cookie = 0;
  // Names no particular clipboard format and no medium. It serves for DAdvise, while QueryGetData
  // below refuses the same description.
  FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
  ASSERT_EQ(data->DAdvise(&format, 0, &dataSink, &cookie), S_OK);
  Put(control.Get(), u"BorderWidth", Variant::I4(2));
  EXPECT_EQ(dataSink.dataChanges, 1);
  EXPECT_EQ(data->DUnadvise(cookie), S_OK);
  // A cookie is good for one DUnadvise; the second call with it must fail. The count checked after
  // the next write shows that the first one took effect.
  EXPECT_NE(data->DUnadvise(cookie), S_OK);
  Put(control.Get(), u"BorderWidth", Variant::I4(0));
  EXPECT_EQ(dataSink.dataChanges, 1);
  EXPECT_EQ(data->QueryGetData(&format), DV_E_FORMATETC);

  // Quick activation hands over the site, the view sink and the event sink at once.
  ComPtr<IQuickActivate> quick;
  ASSERT_EQ(control->QueryInterface(IQuickActivate::kIid, quick.PutVoid()), S_OK);
  EventRecorder quickEvents;
  ViewSink quickView;
  QACONTAINER container;
  container.pAdviseSink = &quickView;
  container.pUnkEventSink = &quickEvents;
  QACONTROL answer;
  // One call does the work of SetAdvise and of a connection to the event point; the cookie in the
  // answer is what Unadvise needs later.
  ASSERT_EQ(quick->QuickActivate(&container, &answer), S_OK);
  EXPECT_NE(answer.dwEventCookie, 0u);
  EXPECT_NE(answer.dwMiscStatus, 0u);
  Create(1, u"quick");
  EXPECT_GE(quickView.changes, 1);
  Click(QPoint(600, 350));
  EXPECT_FALSE(quickEvents.events.empty());
  // Both quick sinks are on the stack, so each is detached from the control: the view sink here
  // and the event sink by its cookie below.
  view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
  ComPtr<IConnectionPointContainer> points;
  control->QueryInterface(IConnectionPointContainer::kIid, points.PutVoid());
  ComPtr<IConnectionPoint> point;
  points->FindConnectionPoint(_IPindrelEvents::kIid, point.Put());
  point->Unadvise(answer.dwEventCookie);
  SIZEL extent{5000, 3000};
  EXPECT_EQ(quick->SetContentExtent(&extent), S_OK);
  SIZEL back{0, 0};
  EXPECT_EQ(quick->GetContentExtent(&back), S_OK);
  EXPECT_EQ(back.cx, 5000);

  const QImage shot = Paint();
  // Five pixels from the left lies within the 20-pixel ruler strip, so the picture shows the
  // ruler's grey there.
  EXPECT_EQ(shot.pixelColor(5, 300), QColor(0xC0, 0xC0, 0xC0));  // the vertical ruler
}

TEST_F(EditViewTest, WindowInterfacesAndVerbs) {
  ComPtr<IOleObject> ole;
  ASSERT_EQ(control->QueryInterface(IOleObject::kIid, ole.PutVoid()), S_OK);
  // A verb number the control does not offer is refused. Hide and show below act on the existing
  // window, which keeps its handle.
  EXPECT_EQ(ole->DoVerb(2, nullptr, nullptr, 0, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(ole->DoVerb(OLEIVERB_HIDE, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
  EXPECT_FALSE(Widget()->isVisible());
  EXPECT_EQ(ole->DoVerb(OLEIVERB_SHOW, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
  EXPECT_TRUE(Widget()->isVisible());
  EXPECT_EQ(WindowProperty(), reinterpret_cast<std::intptr_t>(hwnd));

  ComPtr<IOleInPlaceActiveObject> active;
  ASSERT_EQ(control->QueryInterface(IOleInPlaceActiveObject::kIid, active.PutVoid()), S_OK);
  TextAt(u"keyed", 1000, 1000);
  Select(0);
  MSG msg{hwnd, WM_KEYDOWN, VK_RIGHT, 1, 0, {0, 0}};
  Key(Qt::Key_Shift);  // no modifiers held now
  // S_OK means that the control used the key, here to move the selected element; S_FALSE for 'Q'
  // leaves it to the container.
  EXPECT_EQ(active->TranslateAccelerator(&msg), S_OK);
  MSG other{hwnd, WM_KEYDOWN, 'Q', 1, 0, {0, 0}};
  EXPECT_EQ(active->TranslateAccelerator(&other), S_FALSE);

  ComPtr<IOleControl> oleControl;
  ASSERT_EQ(control->QueryInterface(IOleControl::kIid, oleControl.PutVoid()), S_OK);
  CONTROLINFO info;
  EXPECT_EQ(oleControl->GetControlInfo(&info), S_OK);
  // The number of keys the control announces to its container; it has to be changed here whenever
  // that table grows or shrinks.
  EXPECT_EQ(info.cAccel, 18);

  ComPtr<IOleInPlaceObject> inPlace;
  ASSERT_EQ(control->QueryInterface(IOleInPlaceObject::kIid, inPlace.PutVoid()), S_OK);
  const RECT moved{10, 10, 310, 210};
  EXPECT_EQ(inPlace->SetObjectRects(&moved, &moved), S_OK);
  // The RECT holds edges and the QRect a size: 10 to 310 is a width of 300, and 10 to 210 a height
  // of 200.
  EXPECT_EQ(Widget()->geometry(), QRect(10, 10, 300, 200));
  EXPECT_EQ(inPlace->InPlaceDeactivate(), S_OK);
  // The window is gone from here on, so hwnd is stale and Widget() must not be used in the rest of
  // the test.
  EXPECT_FALSE(IsWindow(hwnd));
  // Starts as a non-null value, so the null found below was written by GetWindow along with its
  // failure.
  HWND none = reinterpret_cast<HWND>(1);
  EXPECT_EQ(inPlace->GetWindow(&none), E_FAIL);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(WindowProperty(), 0);
  // Without a window the view's calls do nothing.
  EXPECT_EQ(active->TranslateAccelerator(&msg), S_FALSE);
  EXPECT_EQ(inPlace->SetObjectRects(&moved, &moved), E_UNEXPECTED);
  // These last two calls have no result to check; the test is that they return normally without a
  // window.
  Method(edit.Get(), u"CopyTextCmd");
  Put(edit.Get(), u"ShowScrollBars", Variant::Bool(true));
}

TEST_F(EditViewTest, StoragePersistenceUsesTheContentsStream) {
  TextAt(u"stored", 1000, 1000);
  ComPtr<IPersistStorage> persist;
  ASSERT_EQ(control->QueryInterface(IPersistStorage::kIid, persist.PutVoid()), S_OK);
  MemoryStorage storage;
  // Saves into the stream named "Contents"; a second control then loads from the same storage, so
  // the element has to travel through the stream.
  EXPECT_EQ(persist->Save(&storage, TRUE), S_OK);
  ASSERT_EQ(storage.streams.count(u"Contents"), 1u);
  ComPtr<IDispatch> other;
  ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, other.PutVoid()), S_OK);
  ComPtr<IPersistStorage> loader;
  ASSERT_EQ(other->QueryInterface(IPersistStorage::kIid, loader.PutVoid()), S_OK);
  EXPECT_TRUE(SUCCEEDED(loader->Load(&storage)));
  EXPECT_EQ(GetLong(other.Get(), u"ElementCount"), 1);
  MemoryStorage empty;
  // Without a "Contents" stream OpenStream fails, and Load must pass the failure on and not report
  // an empty label as loaded.
  EXPECT_FALSE(SUCCEEDED(loader->Load(&empty)));
  EXPECT_EQ(loader->InitNew(nullptr), E_POINTER);
}

TEST_F(EditViewTest, ShowHelpOpensTheTopicsPage) {
  std::vector<std::string> opened;
  // Records the target in place of opening a browser and reports success, so the test can see what
  // would have been opened.
  platform::shell::SetOpenerForTesting([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  EXPECT_EQ(Method(edit.Get(), u"ShowHelp", {Variant::Str(u"/dlg-font.htm")}).hr, S_OK);
  EXPECT_EQ(Method(edit.Get(), u"ShowHelp", {Variant::Str(u"")}).hr, S_OK);
  // A topic that points out of the help folder ends at the index page, just like an empty one, and
  // the call still succeeds.
  EXPECT_EQ(Method(edit.Get(), u"ShowHelp", {Variant::Str(u"../../etc/passwd")}).hr, S_OK);
  // Taken off before the first ASSERT, because the opener refers to the local vector and would
  // outlive it if the test ended early.
  platform::shell::SetOpenerForTesting(nullptr);
  ASSERT_EQ(opened.size(), 3u);
  auto ends = [](const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  EXPECT_TRUE(ends(opened[0], "/help/dlg-font.htm")) << opened[0];
  EXPECT_TRUE(ends(opened[1], "/help/index.htm")) << opened[1];
  EXPECT_TRUE(ends(opened[2], "/help/index.htm")) << opened[2];
  // The target is an absolute path, so it does not depend on the current directory.
  EXPECT_EQ(opened[0][0], '/');
}

}  // namespace
