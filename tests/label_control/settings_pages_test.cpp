// The pages of the settings objects (Label format, Page setup, Miscellaneous, Edit mode) on a
// real control's sub-objects in a real frame on the offscreen platform: filling, unit captions,
// dirty marking, Apply by member name, refused values, Cancel and ShowProperties.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "label_control/pindrel.h"
#include "label_control/property_page.h"
#include "label_control/property_page_table.h"
#include "platform/com/stream.h"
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
using CreateFunction = platform::com::CreateInstanceFunction;
namespace scripted = platform::ui::scripted;
namespace ui = platform::ui;

// The control, the open page, its frame and the caption are inherited members, which is why the
// caption is assigned in the constructor's body. Tests put values on the control's sub-objects,
// open a page on them, act on its dialog items and read the properties back.
class SettingsPagesTest : public page_test::ControlPageTest<> {
 protected:
  SettingsPagesTest() { caption = u"Settings"; }
  // Asks the control again on each call and keeps every reference until the fixture ends. The
  // returned pointer stays good when the vector grows, because moving a reference does not move
  // the object it points to.
  IDispatch* Sub(const char16_t* name) {
    kept.push_back(GetObject(control.Get(), name));
    return kept.back().Get();
  }

  std::vector<ComPtr<IDispatch>> kept;
};

// An integer edit of a page and the property it edits, with the value before and the value
// typed.
struct IntRow {
  int id;
  const char16_t* property;
  LONG before;
  LONG typed;
};

TEST_F(SettingsPagesTest, LabelFormatFillsTheLayoutAndTheControlsCaptionAndAppliesThem) {
  // The values differ from row to row, so two fields swapped by the page would show. A typed Width
  // of 40000 does not fit a signed 16-bit number, and the LeftMargin of 0 shows that a zero margin
  // is taken.
  const IntRow rows[] = {{261, u"Height", 6000, 2500},     {263, u"Width", 12000, 40000},
                         {265, u"LeftMargin", 100, 0},     {267, u"TopMargin", 200, 210},
                         {269, u"RightMargin", 300, 310},  {271, u"BottomMargin", 400, 410}};
  IDispatch* layout = Sub(u"Label");
  for (const IntRow& row : rows) ASSERT_EQ(Put(layout, row.property, Variant::I4(row.before)).hr, S_OK);
  Put(control.Get(), u"Caption", Variant::Str(u"Shelf label"));
  // The captions are checked on a page opened after this write; units 1 must read as 0.001 inch
  // beside all six lengths.
  Put(Sub(u"Misc"), u"Units", Variant::I4(1));
  HWND p = Open(&label_control::CreateLabelFormatPage, {layout});
  ASSERT_NE(p, nullptr);
  for (const IntRow& row : rows) EXPECT_EQ(Text(p, row.id), Digits(row.before)) << Utf8(row.property);
  for (int id = 1101; id <= 1106; ++id) EXPECT_EQ(Text(p, id), u"* 0.001 inch") << id;
  EXPECT_EQ(Text(p, 365), u"Shelf label");
  EXPECT_EQ(SendDlgItemMessageW(p, 365, EM_GETLIMITTEXT, 0, 0), 259);
  // Setting an edit's text sends a change notice even when the page itself does it, so filling
  // must not count as a user's change.
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  SavePicture("label_format.png");

  // Every edit marks the page dirty on its own.
  for (int id : {261, 263, 265, 267, 269, 271, 365}) {
    SCOPED_TRACE(id);
    // A page that is already dirty would hide an edit that fails to mark it, so each edit gets a
    // newly opened page.
    p = Open(&label_control::CreateLabelFormatPage, {layout});
    SetDlgItemTextW(p, id, u"12");
    EXPECT_EQ(page->IsPageDirty(), S_OK);
  }
  // The texts typed in the loop were never applied, so this page starts from the stored values
  // again.
  p = Open(&label_control::CreateLabelFormatPage, {layout});
  for (const IntRow& row : rows) SetDlgItemTextW(p, row.id, Digits(row.typed).c_str());
  SetDlgItemTextW(p, 365, u"Freezer labels");
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  for (const IntRow& row : rows) EXPECT_EQ(GetLong(layout, row.property), row.typed) << Utf8(row.property);
  EXPECT_EQ(GetText(control.Get(), u"Caption"), "Freezer labels");
}

// Filling and writing treat several objects differently: the first one supplies the shown values,
// and Apply writes them to all of them.
TEST_F(SettingsPagesTest, LabelFormatFillsFromTheFirstLayoutAndWritesEveryLayoutsControl) {
  ComPtr<IDispatch> other;
  // This reference has to last through the test, because a layout object does not keep its control
  // alive and fails once it is gone.
  ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, other.PutVoid()), S_OK);
  ComPtr<IDispatch> otherLayout = GetObject(other.Get(), u"Label");
  IDispatch* layout = Sub(u"Label");
  Put(layout, u"Width", Variant::I4(5000));
  Put(otherLayout.Get(), u"Width", Variant::I4(9000));
  Put(control.Get(), u"Caption", Variant::Str(u"First"));
  Put(other.Get(), u"Caption", Variant::Str(u"Second"));
  HWND p = Open(&label_control::CreateLabelFormatPage, {layout, otherLayout.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Text(p, 263), u"5000");
  EXPECT_EQ(Text(p, 365), u"First");
  // Nothing was typed, yet Apply writes the shown values: the second layout's 9000 becomes 5000.
  // The caption belongs to the control rather than the layout, so the page has to reach each
  // layout's control to write it.
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(GetLong(otherLayout.Get(), u"Width"), 5000);
  EXPECT_EQ(GetText(other.Get(), u"Caption"), "First");
}

TEST_F(SettingsPagesTest, PageSetupFillsAndAppliesTheEightLengths) {
  // The item numbers are not shared between pages: 263 is Height here but Width on the label
  // format page. Height, Width and the horizontal spacing are set to 0, which this object accepts
  // although the label's Width refuses it.
  const IntRow rows[] = {{263, u"Height", 29700, 0},          {265, u"Width", 21000, 0},
                         {267, u"LeftMargin", 500, 600},      {269, u"TopMargin", 700, 800},
                         {271, u"RightMargin", 900, 1000},    {273, u"BottomMargin", 1100, 1200},
                         {275, u"LabelSpacingHorz", 250, 0},  {277, u"LabelSpacingVert", 350, 360}};
  IDispatch* pageObject = Sub(u"Page");
  for (const IntRow& row : rows)
    ASSERT_EQ(Put(pageObject, row.property, Variant::I4(row.before)).hr, S_OK);
  Put(Sub(u"Misc"), u"Units", Variant::I4(3));
  HWND p = Open(&label_control::CreatePageSetupPage, {pageObject});
  ASSERT_NE(p, nullptr);
  for (const IntRow& row : rows) EXPECT_EQ(Text(p, row.id), Digits(row.before)) << Utf8(row.property);
  for (int id = 1101; id <= 1108; ++id) EXPECT_EQ(Text(p, id), u"* 0.01 inch") << id;
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  SavePicture("page_setup.png");
  for (const IntRow& row : rows) SetDlgItemTextW(p, row.id, Digits(row.typed).c_str());
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  // Apply writes the values and leaves the frame open, so the page must be clean again afterwards
  // for the next change to count.
  Press(ui::kPropertyFrameApplyId);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  for (const IntRow& row : rows) EXPECT_EQ(GetLong(pageObject, row.property), row.typed) << Utf8(row.property);
}

// A spin's range binds its arrows and not what is typed; the edit mode test stores a zoom of 5000
// although the range here ends at 1600.
TEST_F(SettingsPagesTest, SpinsLimitTheArrowsToTheirRanges) {
  struct Row {
    CreateFunction create;
    const char16_t* object;
    // The spin's own item, numbered one above the edit it serves, such as 262 for the Height edit
    // 261.
    int spin;
    int lower, upper;
  };
  const Row rows[] = {
      {&label_control::CreateLabelFormatPage, u"Label", 262, 0, 100000},
      {&label_control::CreateLabelFormatPage, u"Label", 264, 0, 100000},
      {&label_control::CreateLabelFormatPage, u"Label", 272, 0, 32000},
      {&label_control::CreatePageSetupPage, u"Page", 264, 0, 100000},
      {&label_control::CreatePageSetupPage, u"Page", 266, 0, 100000},
      {&label_control::CreatePageSetupPage, u"Page", 268, 0, 32000},
      {&label_control::CreatePageSetupPage, u"Page", 278, 0, 32000},
      {&label_control::CreateMiscPage, u"Misc", 351, 5000, 32000},
      {&label_control::CreateEditModePage, u"Edit", 270, 10, 1600},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.object) + " " + std::to_string(row.spin));
    HWND p = Open(row.create, {Sub(row.object)});
    ASSERT_NE(p, nullptr);
    // Starting at -1, which is no expected limit, makes a message that fills in nothing fail the
    // checks.
    int lower = -1, upper = -1;
    // The 32-bit message returns both limits through pointers; the older one packs them into 16
    // bits each, too few for 100000.
    SendDlgItemMessageW(p, row.spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                        reinterpret_cast<LPARAM>(&upper));
    EXPECT_EQ(lower, row.lower);
    EXPECT_EQ(upper, row.upper);
  }
}

// Formats run from 1 to 3 and the list's rows from 0 to 2. Format 2 therefore shows row 1, "Text",
// and choosing row 2 stores 3.
TEST_F(SettingsPagesTest, MiscShowsTheSaveFormatOneRowLowerAndWritesItOneHigher) {
  IDispatch* misc = Sub(u"Misc");
  ASSERT_EQ(Put(misc, u"SaveFormat", Variant::I4(2)).hr, S_OK);
  Put(misc, u"Units", Variant::I4(3));
  Put(misc, u"PrintTimeout", Variant::I4(7000));
  HWND p = Open(&label_control::CreateMiscPage, {misc});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ComboText(p, 275), u"Text");
  EXPECT_EQ(ComboText(p, 272), u"Unit = 0.01 inch");
  EXPECT_EQ(Text(p, 276), Digits(GetLong(misc, u"LastLoadError")));
  EXPECT_NE(GetWindowLongPtr(GetDlgItem(p, 276), GWL_STYLE) & ES_READONLY, 0);
  // The time-out edit and its spin are hidden but still filled, and the edit still takes part in
  // Apply.
  for (int id : {350, 351}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, id))) << id;
  EXPECT_EQ(Text(p, 350), u"7000");
  SavePicture("misc.png");

  Choose(p, 275, 2);
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  Put(misc, u"PrintTimeout", Variant::I4(9000));  // the hidden edit still holds 7000
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(misc, u"SaveFormat"), 3);
  EXPECT_EQ(GetLong(misc, u"Units"), 3);
  // OK writes all the fields and not just the changed one, so the 9000 stored after the page was
  // filled is overwritten by the hidden edit's 7000.
  EXPECT_EQ(GetLong(misc, u"PrintTimeout"), 7000);
}

// The read-only last load error shows the page's face, not an edit's white; the hidden print
// time-out leaves no empty band: Cancel printing follows the last load error row.
TEST_F(SettingsPagesTest, MiscShowsItsReadOnlyFieldAsSuchAndNoEmptyBand) {
  HWND p = Open(&label_control::CreateMiscPage, {Sub(u"Misc")});
  ASSERT_NE(p, nullptr);
  // Lets pending layout and painting finish, so that the pictures and positions below are the
  // final ones.
  scripted::ProcessPendingEvents();
  const scripted::WindowImage page = scripted::RenderWindow(p);
  const scripted::WindowImage field = scripted::RenderWindow(GetDlgItem(p, 276));
  // Keeps the sample point below inside the field.
  ASSERT_GT(field.width, 20);
  // Taken near the right edge, clear of a short number at the left, and compared with the page's
  // own corner.
  EXPECT_EQ(field.Pixel(field.width - 6, field.height / 2), page.Pixel(2, 2));
  RECT last{}, cancel{};
  GetWindowRect(GetDlgItem(p, 276), &last);
  GetWindowRect(GetDlgItem(p, 352), &cancel);
  EXPECT_GT(cancel.top, last.bottom);
  // Cancel printing must start below the field but by less than the field's height; a band left
  // for a hidden row would be taller than that.
  EXPECT_LT(cancel.top - last.bottom, last.bottom - last.top);
}

TEST_F(SettingsPagesTest, OnlyCancelPrintingChangedMarksMiscDirtyAndApplyWritesIt) {
  IDispatch* misc = Sub(u"Misc");
  Put(misc, u"FailPrintOnTimeout", Variant::Bool(false));
  HWND p = Open(&label_control::CreateMiscPage, {misc});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(p, 352), BST_UNCHECKED);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  // A click toggles the box, so this one checks it and the later one clears it again; both
  // directions have to be written.
  Click(p, 352);
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, ui::kPropertyFrameApplyId)));
  Press(ui::kPropertyFrameApplyId);
  EXPECT_TRUE(Flag(misc, u"FailPrintOnTimeout"));
  Click(p, 352);
  // Called on the page directly, without the frame's button, to show that clearing the box is
  // written as well.
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_FALSE(Flag(misc, u"FailPrintOnTimeout"));
}

TEST_F(SettingsPagesTest, EditModeWritesATypedZoomAsItIsAndLeavesTheShownOnlyBoxes) {
  IDispatch* edit = Sub(u"Edit");
  Put(edit, u"Zoom", Variant::I4(150));
  Put(edit, u"EditMode", Variant::Bool(true));
  Put(edit, u"ShowRulers", Variant::Bool(false));
  Put(edit, u"ShowScrollBars", Variant::Bool(true));
  Put(edit, u"ProtectLockedElements", Variant::Bool(true));
  Put(edit, u"AddElementsForbidden", Variant::Bool(false));
  HWND p = Open(&label_control::CreateEditModePage, {edit});
  ASSERT_NE(p, nullptr);
  // The last two boxes are disabled: they show the protection and the ban on adding elements but
  // cannot be changed here.
  const struct {
    int id;
    UINT check;
    bool enabled;
  } boxes[] = {{268, BST_CHECKED, true},  {271, BST_UNCHECKED, true}, {272, BST_CHECKED, true},
               {273, BST_CHECKED, false}, {274, BST_UNCHECKED, false}};
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.id);
    EXPECT_EQ(IsDlgButtonChecked(p, box.id), box.check);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(p, box.id)) != FALSE, box.enabled);
  }
  EXPECT_EQ(Text(p, 269), u"150");
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  SavePicture("edit_mode.png");

  SetDlgItemTextW(p, 269, u"5000");  // past the spin's range
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  // Turns the rulers on and the edit mode off. The scroll bar box is left alone and must keep its
  // value.
  Click(p, 271);
  Click(p, 268);
  // Both shown-only properties are changed behind the open page. If OK wrote their boxes back,
  // protection would return to true and the ban to false, so the checks at the end would fail.
  Put(edit, u"ProtectLockedElements", Variant::Bool(false));
  Put(edit, u"AddElementsForbidden", Variant::Bool(true));
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(edit, u"Zoom"), 5000);
  EXPECT_FALSE(Flag(edit, u"EditMode"));
  EXPECT_TRUE(Flag(edit, u"ShowRulers"));
  EXPECT_TRUE(Flag(edit, u"ShowScrollBars"));
  EXPECT_FALSE(Flag(edit, u"ProtectLockedElements"));
  EXPECT_TRUE(Flag(edit, u"AddElementsForbidden"));
}

TEST_F(SettingsPagesTest, EachEditModeControlMarksThePageDirty) {
  for (int id : {268, 269, 271, 272}) {
    SCOPED_TRACE(id);
    HWND p = Open(&label_control::CreateEditModePage, {Sub(u"Edit")});
    ASSERT_NE(p, nullptr);
    // The zoom is typed, while the other three are check boxes, where one click is a change
    // whichever way the box stood.
    if (id == 269) {
      SetDlgItemTextW(p, id, u"120");
    } else {
      Click(p, id);
    }
    EXPECT_EQ(page->IsPageDirty(), S_OK);
  }
}

TEST_F(SettingsPagesTest, ARefusedValueKeepsTheFrameOpenWithTheObjectsError) {
  struct Row {
    CreateFunction create;
    const char16_t* object;
    const char16_t* title;
    // Listed in the order of typing, which need not be the order in which Apply writes. The page
    // setup row types 277 before 275, yet the refusal must name 275's property.
    std::vector<std::pair<int, const char16_t*>> typed;
    const char16_t* refused;  // the first refused property, in Apply order
    LONG kept;                // its value, which stays
    // Null when the row has no such property to check.
    const char16_t* taken;    // a property the object took all the same
    LONG takenValue;
  };
  // On the label page both Height -5 and Width 0 are refused, but the message names Height alone.
  // LeftMargin 77 is stored all the same, so a refusal does not stop Apply from writing the other
  // fields.
  const Row rows[] = {
      {&label_control::CreateEditModePage, u"Edit", u"Edit mode", {{269, u"0"}}, u"Zoom", 100,
       nullptr, 0},
      {&label_control::CreateLabelFormatPage, u"Label", u"Label format",
       {{261, u"-5"}, {263, u"0"}, {265, u"77"}}, u"Height", 6000, u"LeftMargin", 77},
      {&label_control::CreatePageSetupPage, u"Page", u"Page setup",
       {{277, u"-1"}, {275, u"-3"}, {267, u"55"}}, u"LabelSpacingHorz", 500, u"LeftMargin", 55},
  };
  Put(Sub(u"Page"), u"LabelSpacingHorz", Variant::I4(500));
  Put(Sub(u"Label"), u"Height", Variant::I4(6000));
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.title));
    IDispatch* object = Sub(row.object);
    HWND p = Open(row.create, {object});
    ASSERT_NE(p, nullptr);
    for (const auto& [id, text] : row.typed) SetDlgItemTextW(p, id, text);
    std::u16string refusal;
    // A fatal failure inside a helper returns from the helper alone; this wrapper ends the test
    // too, before an unset refusal text is compared.
    ASSERT_NO_FATAL_FAILURE(PressOkRefused(row.title, &refusal));
    // 0x80070057 is E_INVALIDARG, the code the settings object itself gives for these values.
    EXPECT_EQ(refusal, std::u16string(row.refused) + u": the value is not allowed (0x80070057)");
    EXPECT_EQ(GetLong(object, row.refused), row.kept);
    if (row.taken != nullptr) {
      EXPECT_EQ(GetLong(object, row.taken), row.takenValue);
    }
    // Mended, the frame closes.
    for (const auto& [id, text] : row.typed) SetDlgItemTextW(p, id, u"90");
    Press(IDOK);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(GetLong(object, row.refused), 90);
    // The second OK must go through without asking anything.
    EXPECT_TRUE(scripted::TakeAsked().empty());
  }
}

TEST_F(SettingsPagesTest, CancelChangesNothing) {
  struct Row {
    CreateFunction create;
    const char16_t* object;
    // Changes one item of the page, so that there is something for Cancel to throw away.
    std::function<void(HWND)> change;
    const char16_t* property;
  };
  const Row rows[] = {
      {&label_control::CreateLabelFormatPage, u"Label",
       [](HWND p) { SetDlgItemTextW(p, 263, u"777"); }, u"Width"},
      {&label_control::CreatePageSetupPage, u"Page",
       [](HWND p) { SetDlgItemTextW(p, 277, u"777"); }, u"LabelSpacingVert"},
      {&label_control::CreateMiscPage, u"Misc", [](HWND p) { Choose(p, 272, 2); }, u"Units"},
      {&label_control::CreateEditModePage, u"Edit",
       [](HWND p) { SetDlgItemTextW(p, 269, u"777"); }, u"Zoom"},
  };
  Put(control.Get(), u"Caption", Variant::Str(u"Kept"));
  for (const Row& row : rows) {
    SCOPED_TRACE(Utf8(row.object));
    IDispatch* object = Sub(row.object);
    const LONG before = GetLong(object, row.property);
    HWND p = Open(row.create, {object});
    ASSERT_NE(p, nullptr);
    row.change(p);
    // The label format page also edits the control's caption, which is checked once after the
    // loop.
    if (row.create == &label_control::CreateLabelFormatPage) SetDlgItemTextW(p, 365, u"Other");
    // Without this, a change that never registered would let the Cancel checks pass for nothing.
    EXPECT_EQ(page->IsPageDirty(), S_OK);
    Press(IDCANCEL);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(GetLong(object, row.property), before);
  }
  EXPECT_EQ(GetText(control.Get(), u"Caption"), "Kept");
}

TEST_F(SettingsPagesTest, UnitsChosenOnMiscChangeTheCaptionsOfTheLengthPages) {
  HWND p = Open(&label_control::CreateMiscPage, {Sub(u"Misc")});
  ASSERT_NE(p, nullptr);
  // Once stored, the unit belongs to the control, so pages opened later on other settings objects
  // must show it.
  Choose(p, 272, 2);
  Press(IDOK);
  ASSERT_FALSE(IsWindow(frame));
  const struct {
    CreateFunction create;
    const char16_t* object;
    // The last unit caption of the page: six lengths on the label format page, eight on the page
    // setup page.
    int lastUnits;
  } rows[] = {{&label_control::CreateLabelFormatPage, u"Label", 1106},
              {&label_control::CreatePageSetupPage, u"Page", 1108}};
  for (const auto& row : rows) {
    SCOPED_TRACE(Utf8(row.object));
    HWND lengths = Open(row.create, {Sub(row.object)});
    ASSERT_NE(lengths, nullptr);
    for (int id = 1101; id <= row.lastUnits; ++id) EXPECT_EQ(Text(lengths, id), u"* 0.1 mm") << id;
  }
}

TEST_F(SettingsPagesTest, ShowPropertiesOfTheSettingsObjectsOpensTheirFrames) {
  const struct {
    const char16_t* object;
    // The frame is titled after the settings object and not after its page: "Label layout" here,
    // while the page itself is called "Label format".
    const char16_t* caption;
  } rows[] = {{u"Label", u"Label layout Properties"},
              {u"Page", u"Page size and layout Properties"},
              {u"Misc", u"Miscellaneous Properties"},
              {u"Edit", u"Editing and View Properties"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(Utf8(row.object));
    // The answer has to be queued before the call, because the frame is modal and ShowProperties
    // does not return until it is closed.
    scripted::QueueDialogAnswer(
        scripted::DialogAnswer::ForTemplate(ui::kPropertyFrameTemplateId).Press(IDCANCEL));
    // Cancelling the frame is not an error for the caller.
    EXPECT_EQ(Method(Sub(row.object), u"ShowProperties").hr, S_OK);
    const auto asked = scripted::TakeAsked();
    // Exactly one dialog may have opened, and the entry read below exists only if this holds.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].answered) << asked[0].failure;
    EXPECT_EQ(asked[0].result, IDCANCEL);
    EXPECT_EQ(asked[0].caption, row.caption);
  }
}

}  // namespace
