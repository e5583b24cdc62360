// The property pages on real objects of the control, in a real frame on the offscreen
// platform: filling, dirty marking, Apply by member name, Cancel, several objects, refusals,
// objects that lack the page's properties, and the page lists of the objects.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTabBar>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "label_control/control_help.h"
#include "label_control/pindrel.h"
#include "label_control/property_page.h"
#include "label_control/property_page_table.h"
#include "platform/com/property_pages.h"
#include "platform/com/stream.h"
#include "platform/gdi/font_families.h"
#include "platform/shell/open_document.h"
#include "platform/ui/color_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_frame.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window.h"
#include "tests/label_control/page_test_support.h"
#include "tests/label_control/pindrel_test_support.h"

namespace {

using namespace pindrel_test;
using namespace page_test;
namespace scripted = platform::ui::scripted;
namespace ui = platform::ui;

// Dialog item ids of the Position page, used as they stand in the page's dialog. kXUnits is a text
// that shows the unit of the numbers, not an edit.
constexpr int kX = 201, kY = 202, kXUnits = 1101, kLocked = 282, kHidden = 283, kName = 289,
              kHref = 365;

// Asks the object for its page class ids through ISpecifyPropertyPages and turns each into its
// name in the page table, keeping the object's order, so callers can compare whole lists including
// the order of the tabs.
std::vector<std::u16string> PageNames(IDispatch* object) {
  ComPtr<ISpecifyPropertyPages> specify;
  EXPECT_EQ(object->QueryInterface(ISpecifyPropertyPages::kIid, specify.PutVoid()), S_OK);
  CAUUID pages{0, nullptr};
  EXPECT_EQ(specify->GetPages(&pages), S_OK);
  std::vector<std::u16string> names;
  for (ULONG i = 0; i < pages.cElems; ++i) {
    const auto* page = label_control::FindPropertyPageClass(pages.pElems[i]);
    // An id the table lacks becomes a marker text instead of a null dereference, so a wrong list
    // shows up as a readable mismatch.
    names.push_back(page != nullptr ? page->name : u"<not in the page table>");
  }
  // GetPages hands over an array allocated with the COM task allocator, and the caller owns it.
  CoTaskMemFree(pages.pElems);
  return names;
}

// Adds only a shortcut for the Position page. Opening, the control and the open frame and page
// come from the support header's fixture, and the other tests call Open directly with their own
// page's create function.
class PropertyPagesTest : public page_test::ControlPageTest<> {
 protected:
  // Opens a modeless frame with the Position page on the objects; returns the page window.
  HWND OpenPosition(std::vector<IUnknown*> objects) {
    // A null return means that no page window came up, so the tests assert on it before they touch
    // an item.
    return Open(&label_control::CreatePositionPage, std::move(objects));
  }
};

// Compares the lists of an element, the control and its sub-objects name by name, then checks the
// element kinds 1 to 6 more loosely: Position in front and no unknown page.
TEST_F(PropertyPagesTest, EveryObjectListsItsPagesFromThePageTable) {
  ComPtr<IDispatch> text = Create(1, u"T");
  ASSERT_TRUE(text);
  EXPECT_EQ(PageNames(text.Get()),
            (std::vector<std::u16string>{u"PPPDPosition", u"PPPDFont", u"PPPDText",
                                         u"PPPDTextColor", u"PPPDOrientation", u"PPPDDataCon"}));
  EXPECT_EQ(PageNames(control.Get()),
            (std::vector<std::u16string>{u"PPPDGeneral", u"PPPDElements", u"PPPDSrcDst",
                                         u"PPPDConSettings", u"PPPDSecurity",
                                         u"PPPDLabelDesign"}));
  // Late-bound property name of each sub-object and the exact pages it must list, in order.
  const struct {
    const char16_t* object;
    std::vector<std::u16string> pages;
  } settings[] = {
      {u"Label", {u"PPPDLabel", u"PPPDLabelDesign"}},
      {u"Misc", {u"PPPDMisc"}},
      {u"Page", {u"PPPDPage"}},
      {u"TextDefaults", {u"PPPDFont", u"PPPDOrientation", u"PPPDTextColor"}},
      {u"Edit", {u"PPPDEdit"}},
  };
  for (const auto& row : settings) {
    SCOPED_TRACE(Utf8(row.object));
    ComPtr<IDispatch> object = GetObject(control.Get(), row.object);
    ASSERT_TRUE(object);
    EXPECT_EQ(PageNames(object.Get()), row.pages);
  }
  // Every element kind lists only pages of the table, Position first.
  for (LONG type = 1; type <= 6; ++type) {
    // Gives each kind its own name, for example type 3 becomes "Kind3". Adding to the character
    // '0' works only while the types have one digit.
    const std::u16string name = u"Kind" + std::u16string(1, static_cast<char16_t>(u'0' + type));
    Call c = Method(control.Get(), u"CreateElement", {Variant::I4(type), Variant::Str(name.c_str())});
    ComPtr<IDispatch> element(c.result.vt == VT_DISPATCH ? c.result.pdispVal : nullptr);
    // A kind that yields no object is passed over here; the count of 13 objects in the next test
    // is what requires all six kinds.
    if (!element) continue;
    const auto names = PageNames(element.Get());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), u"PPPDPosition");
    for (const auto& name : names) EXPECT_NE(name, u"<not in the page table>");
  }
}

// Every page of the table is built, and every object's ShowProperties opens its frame.
TEST_F(PropertyPagesTest, EveryObjectOpensAFrameOfBuiltPages) {
  for (const auto& page : label_control::PropertyPageClasses())
    EXPECT_NE(page.create, nullptr) << Utf8(page.name);
  std::vector<std::pair<std::u16string, ComPtr<IDispatch>>> objects = {{u"control", control}};
  // Sub-objects are added even when the read gives nothing, so a missing one is caught by the
  // ASSERT_TRUE in the loop below, while a missing element shortens the list.
  for (const char16_t* sub : {u"Label", u"Misc", u"Page", u"TextDefaults", u"Edit", u"Variables"})
    objects.emplace_back(sub, GetObject(control.Get(), sub));
  for (LONG type = 1; type <= 6; ++type) {
    Call c = Method(control.Get(), u"CreateElement", {Variant::I4(type), Variant::Str(u"E")});
    if (c.result.vt == VT_DISPATCH && c.result.pdispVal != nullptr)
      objects.emplace_back(u"element " + platform::com::Utf8ToUtf16(std::to_string(type)), ComPtr<IDispatch>(c.result.pdispVal));
  }
  // 1 control, 6 sub-objects and 6 elements. Without this count an element that could not be
  // created would simply go untested.
  ASSERT_EQ(objects.size(), 13u);
  for (const auto& [name, object] : objects) {
    SCOPED_TRACE(Utf8(name.c_str()));
    ASSERT_TRUE(object);
    // Queued before the call because ShowProperties runs the frame until it is closed; the
    // scripted Cancel is what lets the call return.
    scripted::QueueDialogAnswer(
        scripted::DialogAnswer::ForTemplate(ui::kPropertyFrameTemplateId).Press(IDCANCEL));
    EXPECT_EQ(Method(object.Get(), u"ShowProperties").hr, S_OK);
    // Taken in every round, so that the size of 1 below speaks for this object alone: its frame
    // came up, and only once.
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].answered) << asked[0].failure;
  }
}

// Every object's frame as the user meets it: each tab title whole and in sight, and on every
// page each text whole and each number edit wide enough for the largest value it allows.
TEST_F(PropertyPagesTest, EveryFrameShowsItsTabsTextsAndLargestValuesWhole) {
  std::vector<std::pair<std::u16string, ComPtr<IDispatch>>> objects = {{u"control", control}};
  for (const char16_t* sub : {u"Label", u"Misc", u"Page", u"TextDefaults", u"Edit", u"Variables"})
    objects.emplace_back(sub, GetObject(control.Get(), sub));
  for (LONG type = 1; type <= 6; ++type) {
    Call c = Method(control.Get(), u"CreateElement", {Variant::I4(type), Variant::Str(u"E")});
    if (c.result.vt == VT_DISPATCH && c.result.pdispVal != nullptr)
      objects.emplace_back(u"element " + platform::com::Utf8ToUtf16(std::to_string(type)),
                           ComPtr<IDispatch>(c.result.pdispVal));
  }
  ASSERT_EQ(objects.size(), 13u);
  for (const auto& [name, object] : objects) {
    SCOPED_TRACE(Utf8(name.c_str()));
    ComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(object->QueryInterface(ISpecifyPropertyPages::kIid, specify.PutVoid()), S_OK);
    CAUUID clsids{0, nullptr};
    ASSERT_EQ(specify->GetPages(&clsids), S_OK);
    std::vector<ComPtr<IPropertyPage>> pages;
    for (ULONG i = 0; i < clsids.cElems; ++i) {
      // The pages are built here from the table and put into a modeless frame, which leaves the
      // test free to measure the widgets while the frame is open.
      const auto* row = label_control::FindPropertyPageClass(clsids.pElems[i]);
      ASSERT_NE(row, nullptr);
      ComPtr<IPropertyPage> made;
      // The null first argument means that the page is created without an outer object, that is,
      // not aggregated.
      ASSERT_EQ(row->create(nullptr, IPropertyPage::kIid, made.PutVoid()), S_OK);
      pages.push_back(made);
    }
    // The id array is released only after the loop, since every lookup reads from it.
    CoTaskMemFree(clsids.pElems);
    ui::PropertyFrameParams params;
    params.caption = u"Element";
    params.objects = {object.Get()};
    for (const auto& made : pages) params.pages.push_back(made.Get());
    HWND shown = ui::CreatePropertyFrame(params);
    ASSERT_NE(shown, nullptr);
    QWidget* widget = ui::WidgetOf(shown);
    auto* tabs = widget->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // Measured with the tab bar's own font, so the widths compare like with like whatever font the
    // platform supplies.
    const QFontMetrics metrics(tabs->font());
    for (int i = 0; i < tabs->count(); ++i) {
      const QRect tab = tabs->tabRect(i);
      // A tab narrower than its title would show it shortened.
      EXPECT_GE(tab.width(), metrics.horizontalAdvance(tabs->tabText(i))) << tabs->tabText(i).toStdString();
      // The tab's right edge is converted to the frame's coordinates, because tabRect is relative
      // to the tab bar and says nothing about where the frame ends.
      EXPECT_LE(tabs->mapTo(widget, tab.topRight()).x(), widget->width())
          << tabs->tabText(i).toStdString() << " is out of sight";
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // Brings the page to the front before its window is asked for and its texts are measured.
      // Page order and tab order are the same, so i also names the tab in the messages.
      ASSERT_TRUE(ui::PropertyFrameSelectPage(shown, static_cast<int>(i)));
      // The downcast holds only while every page class in the table derives from PropertyPageBase;
      // a page built otherwise would need another way to its window.
      HWND pageWindow = static_cast<label_control::PropertyPageBase*>(pages[i].Get())->Window();
      // Each cut text is a failure of its own, without stopping, so one run lists all of them with
      // their page and object.
      for (const std::u16string& cut : scripted::SnapshotOf(pageWindow).CutTexts())
        ADD_FAILURE() << tabs->tabText(static_cast<int>(i)).toStdString() << ": cut " << Utf8(cut);
    }
    // Object names can hold a blank: "element 3" is saved as "frame_element_3.png".
    std::string file = "frame_" + Utf8(name.c_str()) + ".png";
    std::replace(file.begin(), file.end(), ' ', '_');
    page_test::SavePicture(widget, file);
    // Nobody presses a button in this modeless frame, so it is destroyed here before the next
    // object's frame opens.
    DestroyWindow(shown);
  }
}

// Judges the picture by counting pixels that differ from the page's background; it does not
// compare the shape itself.
TEST_F(PropertyPagesTest, SecurityPageDrawsTheThemesShield) {
  HWND p = Open(&label_control::CreateSecurityPage, {control.Get()});
  ASSERT_NE(p, nullptr);
  scripted::ProcessPendingEvents();
  const scripted::WindowImage image = scripted::RenderWindow(p);
  // Background colour, sampled close to the lower left corner, where the test counts on nothing
  // being drawn.
  const COLORREF face = image.Pixel(2, image.height - 2);
  // Left, top, right and bottom in dialog units, a square of 20 by 20 units. MapDialogRect turns
  // it into pixels for the page's font, so the pixel loops below must come after it.
  RECT place{14, 16, 34, 36};
  MapDialogRect(p, &place);
  int ink = 0;
  for (int y = place.top; y < place.bottom; ++y)
    for (int x = place.left; x < place.right; ++x) ink += image.Pixel(x, y) != face;
  // A blank place gives 0, and the threshold leaves room for a theme whose shield fills only part
  // of the square.
  EXPECT_GT(ink, 100);
}

// Uses the page without a frame or site, which shows what it must answer before it is ever
// activated.
TEST_F(PropertyPagesTest, PageInfoGivesTitleSizeAndHelpFile) {
  ComPtr<IPropertyPage> made;
  ASSERT_EQ(label_control::CreatePositionPage(nullptr, IPropertyPage::kIid, made.PutVoid()), S_OK);
  PROPPAGEINFO info{};
  ASSERT_EQ(made->GetPageInfo(&info), S_OK);
  EXPECT_EQ(std::u16string(info.pszTitle), u"Position");
  EXPECT_EQ(std::u16string(info.pszHelpFile), u"PindrelAx.chm");
  EXPECT_EQ(std::u16string(info.pszDocString), u"Topic");
  // The size is expected in pixels: a width unit is a quarter of the base width and a height unit
  // an eighth of the base height. With base units of 6 by 13, 271 by 126 units become 407 by 205
  // pixels, as MulDiv rounds to the nearest.
  const SIZE base = ui::DialogBaseUnits(u"MS Sans Serif", 8);
  EXPECT_EQ(info.size.cx, MulDiv(271, base.cx, 4));
  EXPECT_EQ(info.size.cy, MulDiv(126, base.cy, 8));
  // The strings in the info belong to the caller, so they are released once they have been
  // compared.
  FreePageInfo(info);
  // Null arguments are refused with an error code instead of a crash, and a page that was never
  // activated reports that it is clean.
  EXPECT_EQ(made->GetPageInfo(nullptr), E_POINTER);
  EXPECT_EQ(made->Activate(nullptr, nullptr, TRUE), E_POINTER);
  EXPECT_EQ(made->IsPageDirty(), S_FALSE);
}

// Follows one element through the whole cycle: properties to controls, edits to the dirty mark and
// the frame's Apply button, and Apply back to the properties.
TEST_F(PropertyPagesTest, PositionFillsMarksDirtyAndApplies) {
  ComPtr<IDispatch> e = Create(1, u"First");
  Put(e.Get(), u"X", Variant::I4(100));
  Put(e.Get(), u"Y", Variant::I4(200));
  Put(e.Get(), u"Hidden", Variant::Bool(true));
  Put(e.Get(), u"Href", Variant::Str(u"http://a.example/"));
  Put(GetObject(control.Get(), u"Misc").Get(), u"Units", Variant::I4(2));
  HWND p = OpenPosition({e.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Text(p, kX), u"100");
  EXPECT_EQ(Text(p, kY), u"200");
  EXPECT_EQ(Text(p, kName), u"First");
  EXPECT_EQ(Text(p, kHref), u"http://a.example/");
  // The text follows Misc.Units, which was set to 2 before the page opened. The shape page test
  // leaves Units alone and sees "* 0.01 mm".
  EXPECT_EQ(Text(p, kXUnits), u"* 0.1 mm");
  EXPECT_EQ(IsDlgButtonChecked(p, kHidden), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, kLocked), BST_UNCHECKED);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);  // filling marks nothing
  EXPECT_TRUE(IsWindowVisible(p));
  RECT place{};
  GetWindowRect(p, &place);
  EXPECT_GT(place.right - place.left, 300);
  EXPECT_FALSE(ui::WidgetOf(p)->isWindow());  // inside the frame, not a window of its own
  SavePicture("position.png");

  // Changing only Href marks the page dirty and enables the frame's Apply.
  HWND apply = GetDlgItem(frame, ui::kPropertyFrameApplyId);
  // The button follows the page's dirty mark, so it must be off before the first edit for the
  // later check to mean anything.
  EXPECT_FALSE(IsWindowEnabled(apply));
  // Setting an edit's text from code sends the same change notification as typing, which is how
  // the page learns of it.
  SetDlgItemTextW(p, kHref, u"http://b.example/");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  EXPECT_TRUE(IsWindowEnabled(apply));
  SetDlgItemTextW(p, kX, u"150");
  // Locked goes from off to on and Hidden from on to off, so both directions of a check box are
  // written.
  Click(p, kLocked);
  Click(p, kHidden);
  Press(ui::kPropertyFrameApplyId);
  // A successful Apply clears the dirty mark and leaves the frame open.
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(GetLong(e.Get(), u"X"), 150);
  EXPECT_EQ(GetLong(e.Get(), u"Y"), 200);
  EXPECT_EQ(GetText(e.Get(), u"Href"), "http://b.example/");
  // True is compared as "not VARIANT_FALSE" because a variant's true is -1, not 1.
  EXPECT_NE(Get(e.Get(), u"Locked").result.boolVal, VARIANT_FALSE);
  EXPECT_EQ(Get(e.Get(), u"Hidden").result.boolVal, VARIANT_FALSE);
  EXPECT_EQ(GetText(e.Get(), u"Name"), "First");

  // Apply on an unchanged page still writes every property.
  Put(e.Get(), u"Y", Variant::I4(7));
  // The edit still holds 200 from the first fill, so the 7 put directly into the element is
  // overwritten although the page is not dirty.
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(GetLong(e.Get(), u"Y"), 200);
}

// Edits reach the element only through Apply or OK: the typed values vanish with the frame, and
// the element is read afterwards to prove it.
TEST_F(PropertyPagesTest, CancelChangesNothing) {
  ComPtr<IDispatch> e = Create(1, u"First");
  Put(e.Get(), u"X", Variant::I4(100));
  HWND p = OpenPosition({e.Get()});
  ASSERT_NE(p, nullptr);
  SetDlgItemTextW(p, kX, u"999");
  SetDlgItemTextW(p, kName, u"Other");
  Press(IDCANCEL);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(e.Get(), u"X"), 100);
  EXPECT_EQ(GetText(e.Get(), u"Name"), "First");
}

// Delivers a press and a release straight to the control's widget, so the keyboard focus does not
// matter and the keys are handled before it returns. It knows only Return and Escape: any other
// key would carry the text of Escape.
void SendKey(HWND control, int key) {
  QWidget* widget = ui::WidgetOf(control);
  // An assertion in a helper leaves only the helper; the calling test goes on and fails at its
  // next check.
  ASSERT_NE(widget, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "\x1b");
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

// Runs each sample page twice, once with Enter and once with Esc, on a fresh element, and reads
// the property back after the frame has closed.
TEST_F(PropertyPagesTest, EnterInAPageFieldIsOkAndEscIsCancel) {
  struct Case {
    platform::com::CreateInstanceFunction create;
    LONG type;
    int field;
    const char16_t* property;
    const char16_t* typed;
  };
  // One edit on each of four pages: the page, an element type that has the property, the edit's
  // id, the property behind it and the text to type.
  const Case cases[] = {
      {&label_control::CreatePositionPage, 1, kX, u"X", u"7000"},
      {&label_control::CreateFontPage, 1, 209, u"FontSize", u"777"},
      {&label_control::CreateBarcodeVisualPage, 6, 250, u"Narrow", u"42"},
      {&label_control::CreateImageSizePage, 5, 338, u"Width", u"1234"},
  };
  for (const Case& c : cases) {
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
      SCOPED_TRACE(Utf8(c.property) + (key == Qt::Key_Return ? " Enter" : " Esc"));
      ComPtr<IDispatch> e = Create(c.type, u"K");
      // Read before the page opens; it is what must still be there after Esc.
      const LONG before = GetLong(e.Get(), c.property);
      HWND p = Open(c.create, {e.Get()});
      ASSERT_NE(p, nullptr);
      SetDlgItemTextW(p, c.field, c.typed);
      SendKey(GetDlgItem(p, c.field), key);
      EXPECT_FALSE(IsWindow(frame));
      // The number is compared as text, so the typed text serves as the expected value for Enter:
      // X must read "7000" after Enter and its old value after Esc.
      EXPECT_EQ(Digits(GetLong(e.Get(), c.property)),
                key == Qt::Key_Return ? std::u16string(c.typed) : Digits(before));
      CloseFrame();
      // The element is removed so that the next round can create its own under the same name.
      Method(control.Get(), u"RemoveElement", {Variant::Str(u"K")});
    }
  }
  // The multi-line text edit keeps Enter for its line break; Esc still cancels.
  ComPtr<IDispatch> e = Create(1, u"T");
  Put(e.Get(), u"Text", Variant::Str(u"Hello"));
  HWND p = Open(&label_control::CreateTextPage, {e.Get()});
  ASSERT_NE(p, nullptr);
  SendKey(GetDlgItem(p, 231), Qt::Key_Return);
  EXPECT_TRUE(IsWindow(frame));
  // The frame stays open and the page turns dirty, which shows that the key went into the text and
  // was not lost.
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  SendKey(GetDlgItem(p, 231), Qt::Key_Escape);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetText(e.Get(), u"Text"), "Hello");
}

// Position is filled from the objects in order: an edit ends with the last object's value, and a
// check box is on if any object has the flag. Apply then writes every control into every object.
TEST_F(PropertyPagesTest, TwoObjectsShowTheLastValuesAnyFlagAndBothReceiveApply) {
  ComPtr<IDispatch> a = Create(1, u"A");
  ComPtr<IDispatch> b = Create(3, u"B");
  Put(a.Get(), u"X", Variant::I4(10));
  Put(a.Get(), u"Locked", Variant::Bool(true));
  Put(b.Get(), u"X", Variant::I4(20));
  Put(b.Get(), u"Href", Variant::Str(u"http://b/"));
  HWND p = OpenPosition({a.Get(), b.Get()});
  ASSERT_NE(p, nullptr);
  // A has 10 and B has 20; the later object wins.
  EXPECT_EQ(Text(p, kX), u"20");
  EXPECT_EQ(Text(p, kName), u"B");
  // Only A is locked, yet the box is checked, and OK therefore locks B as well.
  EXPECT_EQ(IsDlgButtonChecked(p, kLocked), BST_CHECKED);
  SetDlgItemTextW(p, kY, u"33");
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  // Only Y was typed, but X, Href and Locked are made equal too: A's X goes from 10 to 20, and B
  // takes over A's lock.
  for (IDispatch* object : {a.Get(), b.Get()}) {
    EXPECT_EQ(GetLong(object, u"X"), 20);
    EXPECT_EQ(GetLong(object, u"Y"), 33);
    EXPECT_EQ(GetText(object, u"Href"), "http://b/");
    EXPECT_NE(Get(object, u"Locked").result.boolVal, VARIANT_FALSE);
  }
  EXPECT_EQ(GetText(a.Get(), u"Name"), "B");  // the last object's name, written into both
}

// The objects are written in order, so A has taken the new value by the time B refuses it. Nothing
// is rolled back.
TEST_F(PropertyPagesTest, ARefusedValueKeepsTheFrameOpenWithTheObjectsError) {
  ComPtr<IDispatch> a = Create(1, u"A");
  ComPtr<IDispatch> b = Create(1, u"B");
  HWND p = OpenPosition({a.Get(), b.Get()});
  ASSERT_NE(p, nullptr);
  // The second element leaves the label while the frame is open: it refuses every value.
  ASSERT_EQ(Method(control.Get(), u"RemoveElement", {Variant::Str(u"B")}).hr, S_OK);
  SetDlgItemTextW(p, kX, u"55");
  std::u16string refusal;
  // Stops the test if the helper fails fatally, since an assertion inside it would otherwise end
  // only the helper and leave refusal unfilled.
  ASSERT_NO_FATAL_FAILURE(PressOkRefused(u"Position", &refusal));
  // The expected text comes from provoking the same refusal with a direct put, so the test does
  // not depend on the wording. The check for an empty text rules out that both are merely blank.
  EXPECT_EQ(refusal, platform::com::Utf8ToUtf16(Put(b.Get(), u"X", Variant::I4(1)).description));
  EXPECT_FALSE(refusal.empty());
  EXPECT_EQ(GetLong(a.Get(), u"X"), 55);  // what an object took stays
  Press(IDCANCEL);
  EXPECT_FALSE(IsWindow(frame));
}

// Misc has none of the properties on this page, so filling fails control by control, without
// keeping the page from opening.
TEST_F(PropertyPagesTest, AnObjectWithoutThePagesPropertiesLeavesTheControlsEmptyAndDisabled) {
  ComPtr<IDispatch> misc = GetObject(control.Get(), u"Misc");
  HWND p = OpenPosition({misc.Get()});
  ASSERT_NE(p, nullptr);
  for (int id : {kX, kY, kName, kHref, kLocked, kHidden}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, id)));
    // The window text of a check box is its caption, which stays; only the edits are expected to
    // be empty.
    EXPECT_EQ(Text(p, id), id == kLocked ? u"Locked" : id == kHidden ? u"Hidden" : u"");
  }
  // With nothing to write, Apply counts as a success, so such an object does not hold the frame
  // open.
  EXPECT_EQ(page->Apply(), S_OK);
}

// Reaches the frame by two ways, from the element itself and from the Edit object by the element's
// name, and closes it once with Cancel and once with OK.
TEST_F(PropertyPagesTest, ShowPropertiesOpensTheFrameOfTheElementsPages) {
  ComPtr<IDispatch> e = Create(1, u"First");
  scripted::QueueDialogAnswer(
      scripted::DialogAnswer::ForTemplate(ui::kPropertyFrameTemplateId).Press(IDCANCEL));
  EXPECT_EQ(Method(e.Get(), u"ShowProperties").hr, S_OK);
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].answered) << asked[0].failure;
  EXPECT_EQ(asked[0].caption, u"Element Properties");

  ComPtr<IDispatch> edit = GetObject(control.Get(), u"Edit");
  Put(e.Get(), u"Selected", Variant::Bool(true));
  scripted::QueueDialogAnswer(
      scripted::DialogAnswer::ForTemplate(ui::kPropertyFrameTemplateId).Press(IDOK));
  EXPECT_EQ(Method(edit.Get(), u"ShowElementProperties", {Variant::Str(u"First")}).hr, S_OK);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  // The recorded result is the button that closed the frame, here the scripted OK.
  EXPECT_EQ(asked[0].result, IDOK);
}

// Differs from the Position page in filling, where the last object wins: this page shows the first
// object's text. Writing is the same, so B loses "Other".
TEST_F(PropertyPagesTest, TextPageEditsTheTextOfTheFirstObject) {
  ComPtr<IDispatch> a = Create(1, u"A");
  ComPtr<IDispatch> b = Create(1, u"B");
  Put(a.Get(), u"Text", Variant::Str(u"Hello"));
  Put(b.Get(), u"Text", Variant::Str(u"Other"));
  HWND p = Open(&label_control::CreateTextPage, {a.Get(), b.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Text(p, 231), u"Hello");  // filled from the first object only
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  SetDlgItemTextW(p, 231, u"New text");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetText(a.Get(), u"Text"), "New text");
  EXPECT_EQ(GetText(b.Get(), u"Text"), "New text");
}

// Covers both orientation pages with the same steps: fill, preset button, Apply, then OK with an
// emptied edit.
TEST_F(PropertyPagesTest, OrientationPresetsFillTheEditAndApplyWritesWhatItHolds) {
  struct Row {
    platform::com::CreateInstanceFunction create;
    int edit;
    int preset;
    const char16_t* presetText;
    const char* picture;
  };
  // The two pages have their own item ids, so each row carries the edit and the preset button to
  // press along with the text that the button must put in.
  const Row rows[] = {
      {&label_control::CreateOrientationPage, 238, 244, u"225", "orientation.png"},
      {&label_control::CreateOrientationOrtPage, 286, 290, u"270", "orientation_barcode.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edit);
    ComPtr<IDispatch> e = Create(1, u"Turned");
    Put(e.Get(), u"Orientation", Variant::I4(90));
    HWND p = Open(row.create, {e.Get()});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Text(p, row.edit), u"90");
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    Click(p, row.preset);
    EXPECT_EQ(Text(p, row.edit), row.presetText);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    SavePicture(row.picture);
    Press(ui::kPropertyFrameApplyId);
    // The preset's text doubles as the expected number, for example "225" is read back as 225.
    EXPECT_EQ(GetLong(e.Get(), u"Orientation"), std::stol(Utf8(row.presetText)));
    // Further typing is taken as it is; an empty edit writes 0.
    SetDlgItemTextW(p, row.edit, u"");
    Press(IDOK);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(GetLong(e.Get(), u"Orientation"), 0);
    // Frees the name "Turned" for the next row.
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Turned")});
  }
}

// Replaces the opener of documents with one that only records its target, so Help can be pressed
// without starting a viewer.
TEST_F(PropertyPagesTest, HelpOpensThePagesTopic) {
  std::vector<std::string> opened;
  // Returning true tells the caller that the document was opened.
  platform::shell::SetOpenerForTesting([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  ComPtr<IDispatch> e = Create(1, u"First");
  const struct {
    platform::com::CreateInstanceFunction create;
    const char* page;
  } rows[] = {{&label_control::CreatePositionPage, "dlg-position.htm"},
              {&label_control::CreateTextPage, "dlg-text.htm"},
              {&label_control::CreateOrientationOrtPage, "dlg-orientationort.htm"}};
  for (const auto& row : rows) {
    Open(row.create, {e.Get()});
    Press(IDHELP);
    // Guards the calls of back() below, which need at least one entry.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(std::filesystem::path(opened.back()).filename().string(), row.page);
    // Topics are kept with a leading slash, which is added here before the path is built.
    EXPECT_EQ(opened.back(), label_control::HelpPagePath(u"/" + platform::com::Utf8ToUtf16(row.page)));
    DestroyWindow(frame);
  }
  // One target for each press: Help neither opens a topic twice nor repeats an earlier one.
  EXPECT_EQ(opened.size(), 3u);
  // The recorder refers to the local vector, so it must be removed while that vector still exists.
  platform::shell::SetOpenerForTesting(nullptr);
}

// Every page's Help finds its topic in the help folder beside the built control.
TEST(PropertyPageHelpTest, EveryPageHasItsTopicBesideTheControl) {
  const std::filesystem::path folder =
      std::filesystem::path(PINDRELCORE_PATH).parent_path() / "help";
  for (const auto& page : label_control::PropertyPageClasses()) {
    const std::string topic = platform::com::Utf16ToUtf8(page.topic);
    // The topic's leading slash is cut off because joining a rooted path to the folder would drop
    // the folder: "/dlg-text.htm" has to become "dlg-text.htm" first.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / topic.substr(1))) << topic;
  }
}

TEST_F(PropertyPagesTest, FontPageFillsPreviewsAndAppliesTheChosenFace) {
  const auto families = platform::gdi::ScalableFontFamilies();
  // The test starts with the first family and switches to the second, so it needs two installed.
  ASSERT_GE(families.size(), 2u);
  ComPtr<IDispatch> e = Create(1, u"Styled");
  Put(e.Get(), u"FontFace", Variant::Str(families[0].c_str()));
  Put(e.Get(), u"FontSize", Variant::I4(1200));
  Put(e.Get(), u"Bold", Variant::Bool(true));
  Put(e.Get(), u"Charset", Variant::I4(0));
  HWND p = Open(&label_control::CreateFontPage, {e.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ComboText(p, 208), families[0]);
  EXPECT_EQ(Text(p, 209), u"1200");
  EXPECT_EQ(IsDlgButtonChecked(p, 211), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, 212), BST_UNCHECKED);
  EXPECT_EQ(ComboText(p, 214), u"Western");
  // The rows carry the charset as item data, so a row's position is not its value: row 0 stands
  // for charset 1, while the element's charset 0 selected "Western".
  EXPECT_EQ(SendDlgItemMessageW(p, 214, CB_GETITEMDATA, 0, 0), 1);  // "(default)" first, value 1
  const LRESULT firstPreview = SendDlgItemMessageW(p, 215, WM_GETFONT, 0, 0);
  EXPECT_NE(firstPreview, 0);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  // Choosing another face as a user does: the selection changes, the list tells the page.
  SendDlgItemMessageW(p, 208, CB_SETCURSEL, 1, 0);
  // CB_SETCURSEL sends no notification of its own, so CBN_SELCHANGE is sent by hand; without it
  // the page would neither turn dirty nor renew the preview.
  SendMessageW(p, WM_COMMAND, MAKEWPARAM(208, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(p, 208)));
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  // The preview gets a new font object for the new face, so a different handle is enough to show
  // the change.
  EXPECT_NE(SendDlgItemMessageW(p, 215, WM_GETFONT, 0, 0), firstPreview);  // rebuilt
  Click(p, 212);
  SetDlgItemTextW(p, 209, u"900");
  SavePicture("font.png");
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  // Row 1 of the list is the second family, which relies on the list keeping the order of
  // ScalableFontFamilies.
  EXPECT_EQ(GetText(e.Get(), u"FontFace"), Utf8(families[1]));
  EXPECT_EQ(GetLong(e.Get(), u"FontSize"), 900);
  // The member's name is spelled this way in the control's interface, and late-bound calls have to
  // use it as it is.
  EXPECT_NE(Get(e.Get(), u"Itallic").result.boolVal, VARIANT_FALSE);
  EXPECT_NE(Get(e.Get(), u"Bold").result.boolVal, VARIANT_FALSE);
  EXPECT_EQ(GetLong(e.Get(), u"Charset"), 0);
}

// Shows that the page can display values it has no row for without replacing them on Apply.
TEST_F(PropertyPagesTest, FontPageShowsAFaceThatIsNotInstalledAndLeavesItAlone) {
  ComPtr<IDispatch> e = Create(1, u"Odd");
  Put(e.Get(), u"FontFace", Variant::Str(u"No Such Face"));
  Put(e.Get(), u"Charset", Variant::I4(77));  // no row has it
  HWND p = Open(&label_control::CreateFontPage, {e.Get()});
  ASSERT_NE(p, nullptr);
  // The face the label names, marked, with the installed face it is drawn in; the preview
  // uses that face.
  const std::u16string drawn = platform::gdi::DrawnFontFamily(u"No Such Face");
  const auto installed = platform::gdi::ScalableFontFamilies();
  // Which face stands in depends on the machine, so it is only required to be one of the installed
  // ones.
  EXPECT_NE(std::find(installed.begin(), installed.end(), drawn), installed.end()) << Utf8(drawn);
  EXPECT_EQ(ComboText(p, 208), u"No Such Face (not installed, drawn as " + drawn + u")");
  auto* preview = reinterpret_cast<HFONT>(SendDlgItemMessageW(p, 215, WM_GETFONT, 0, 0));
  ASSERT_NE(preview, nullptr);
  // The handle is read as the platform's font object to see which face the preview really uses.
  EXPECT_EQ(std::u16string(preview->Info().lfFaceName), drawn);
  EXPECT_EQ(ComboText(p, 214), u"<none>");
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(GetText(e.Get(), u"FontFace"), "No Such Face");
  EXPECT_EQ(GetLong(e.Get(), u"Charset"), 77);
}

// The preview shows the character whose code is in the edit: 65 gives "A" and 66 gives "B".
TEST_F(PropertyPagesTest, FontAndSymbolPreviewsTheSymbolAndWritesWhatTheEditHolds) {
  const auto families = platform::gdi::ScalableFontFamilies();
  ASSERT_FALSE(families.empty());
  ComPtr<IDispatch> e = Create(4, u"Sym");
  ASSERT_TRUE(e);
  Put(e.Get(), u"FontFace", Variant::Str(families[0].c_str()));
  Put(e.Get(), u"Symbol", Variant::I4(65));
  HWND p = Open(&label_control::CreateFontSymbolPage, {e.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Text(p, 259), u"65");
  EXPECT_EQ(Text(p, 215), u"A");
  SetDlgItemTextW(p, 259, u"66");
  EXPECT_EQ(Text(p, 215), u"B");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  SavePicture("font_symbol.png");
  SetDlgItemTextW(p, 259, u"300");  // out of a byte: the preview keeps the last symbol
  EXPECT_EQ(Text(p, 215), u"B");
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  // The range limits only the preview; the page still writes the 300 that the edit holds.
  EXPECT_EQ(GetLong(e.Get(), u"Symbol"), 300);
  EXPECT_EQ(GetText(e.Get(), u"FontFace"), Utf8(families[0]));
}

// Colour of one pixel on the left outline of the colour page's preview, a third of the way down,
// rendered anew at each call so that it reflects the latest choice.
COLORREF OutlinePixel(HWND page) {
  const scripted::WindowImage image = scripted::RenderWindow(GetDlgItem(page, 237));
  // Keeps the sample inside the picture. CLR_INVALID equals no RGB value, so a preview that is too
  // small fails the comparison.
  if (image.width < 30 || image.height < 30) return CLR_INVALID;
  return image.Pixel(10, image.height / 3);  // the outline, 10 pixels inside
}

TEST_F(PropertyPagesTest, TextColorsPickColoursShowThemAndApply) {
  ComPtr<IDispatch> e = Create(1, u"Coloured");
  Put(e.Get(), u"Color", Variant::I4(static_cast<LONG>(RGB(200, 0, 0))));
  Put(e.Get(), u"BkColor", Variant::I4(static_cast<LONG>(RGB(255, 255, 0))));
  Put(e.Get(), u"Alignment", Variant::I4(-5));
  Put(e.Get(), u"Transparent", Variant::Bool(false));
  HWND p = Open(&label_control::CreateTextColorPage, {e.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ComboText(p, 236), u"Left");  // any negative value
  EXPECT_EQ(IsDlgButtonChecked(p, 234), BST_UNCHECKED);
  EXPECT_EQ(OutlinePixel(p), RGB(200, 0, 0));
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  // The answer is queued before the click because the colour dialog opens and closes within it.
  AnswerColor(u"#00FF00");
  Click(p, 232);
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  EXPECT_EQ(OutlinePixel(p), RGB(0, 255, 0));
  AnswerColor(nullptr);  // cancelled: the colour stays
  Click(p, 233);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 2u);
  // The second dialog starts from the background colour, written with red first: RGB(255, 255, 0)
  // appears as "#FFFF00", although the stored number has red in its lowest byte.
  EXPECT_EQ(asked[1].initialFields.Text(ui::kChooseColorValueId), u"#FFFF00");
  Click(p, 234);
  SavePicture("text_colors.png");
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(e.Get(), u"Color"), static_cast<LONG>(RGB(0, 255, 0)));
  EXPECT_EQ(GetLong(e.Get(), u"BkColor"), static_cast<LONG>(RGB(255, 255, 0)));
  // The list has only one row for left, so the original -5 is written back as -1 although nobody
  // touched the alignment.
  EXPECT_EQ(GetLong(e.Get(), u"Alignment"), -1);
  EXPECT_NE(Get(e.Get(), u"Transparent").result.boolVal, VARIANT_FALSE);
}

// Item ids belong to a page: 238 is the vertical alignment list here and the angle edit on the
// orientation page.
TEST_F(PropertyPagesTest, TextColorAndAlignmentWritesBothAlignments) {
  ComPtr<IDispatch> e = Create(2, u"Block");
  ASSERT_TRUE(e);
  Put(e.Get(), u"HAlignment", Variant::I4(1));
  Put(e.Get(), u"VAlignment", Variant::I4(0));
  HWND p = Open(&label_control::CreateTextColor2Page, {e.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ComboText(p, 273), u"Right");
  EXPECT_EQ(ComboText(p, 238), u"Single line - middle");
  SendDlgItemMessageW(p, 238, CB_SETCURSEL, 2, 0);
  SendMessageW(p, WM_COMMAND, MAKEWPARAM(238, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(p, 238)));
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  SavePicture("text_color_alignment.png");
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(GetLong(e.Get(), u"HAlignment"), 1);
  // Rows start at value -1, so row 2 writes 1, just as the initial value 0 showed row 1.
  EXPECT_EQ(GetLong(e.Get(), u"VAlignment"), 1);
}

// The same rule as for edits: a colour button with no property behind it is disabled, so no colour
// can be picked for it, and Apply still succeeds.
TEST_F(PropertyPagesTest, ColourButtonsAreDisabledForAnObjectWithoutColours) {
  ComPtr<IDispatch> misc = GetObject(control.Get(), u"Misc");
  HWND p = Open(&label_control::CreateTextColorPage, {misc.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, 232)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, 233)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, 236)));
  EXPECT_EQ(page->Apply(), S_OK);
}

// Checks the lists, the size edits and the drawn preview against values set beforehand, then
// changes the fill and the width and applies them with OK.
TEST_F(PropertyPagesTest, ShapePageFillsPreviewsAndApplies) {
  ComPtr<IDispatch> e = Create(3, u"Shape");
  ASSERT_TRUE(e);
  Put(e.Get(), u"Shape", Variant::I4(2));
  Put(e.Get(), u"LineStyle", Variant::I4(1));
  Put(e.Get(), u"FillStyle", Variant::I4(-1));
  Put(e.Get(), u"Width", Variant::I4(500));
  Put(e.Get(), u"Height", Variant::I4(300));
  Put(e.Get(), u"Color", Variant::I4(static_cast<LONG>(RGB(255, 0, 0))));
  Put(e.Get(), u"FillColor", Variant::I4(static_cast<LONG>(RGB(0, 0, 255))));
  HWND p = Open(&label_control::CreateShapePage, {e.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ComboText(p, 218), u"Ellipse");
  EXPECT_EQ(ComboText(p, 227), u"Dash");
  EXPECT_EQ(ComboText(p, 228), u"Solid");  // FillStyle -1 shows at row 0
  EXPECT_EQ(Text(p, 219), u"500");
  EXPECT_EQ(Text(p, 221), u"300");
  EXPECT_EQ(Text(p, 1104), u"* 0.01 mm");
  const scripted::WindowImage image = scripted::RenderWindow(GetDlgItem(p, 230));
  ASSERT_GT(image.width, 40);
  // The centre lies inside the ellipse, away from its red outline, so it must show the blue fill
  // colour.
  EXPECT_EQ(image.Pixel(image.width / 2, image.height / 2), RGB(0, 0, 255));  // solid fill
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  SavePicture("shape.png");

  SendDlgItemMessageW(p, 228, CB_SETCURSEL, 5, 0);
  SendMessageW(p, WM_COMMAND, MAKEWPARAM(228, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(p, 228)));
  SetDlgItemTextW(p, 219, u"700");
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(e.Get(), u"Width"), 700);
  // The rows are one ahead of the values because row 0 stands for -1: row 5 writes 4.
  EXPECT_EQ(GetLong(e.Get(), u"FillStyle"), 4);
  EXPECT_EQ(GetLong(e.Get(), u"Shape"), 2);
}

}  // namespace
