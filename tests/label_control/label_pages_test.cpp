// The control's own pages on a real control with real elements, in a real frame on the
// offscreen platform: General's buttons open the settings objects' frames, Drawing objects
// lists and acts on the elements at once, Border and colors fills, previews and applies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_control/pindrel.h"
#include "label_control/property_page.h"
#include "label_control/property_page_table.h"
#include "platform/com/property_pages.h"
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

// Opens the control's property pages in a real frame, works their dialog items by id and reads the
// outcome back through the control's dispatch properties. Two kinds of effect are told apart:
// buttons of the element list act on the control at once and leave the page clean, while Border
// and colors collects changes until they are applied. Answers for dialogs that a click opens are
// queued before the click, and the list of asked dialogs is taken afterwards to see what opened.
constexpr int kList = 277, kSelect = 278, kProperties = 279, kDelete = 280, kToCenter = 281,
              kToTop = 282, kToBottom = 283, kNew = 284, kNewType = 288;
// The buttons that act on the chosen element. New, the type choice and the list itself are left
// out because a locked element does not disable them.
constexpr int kElementButtons[] = {kSelect, kProperties, kDelete, kToCenter, kToTop, kToBottom};
constexpr int kBorderStyle = 227, kBackStyle = 228, kBorderWidth = 225, kUnits = 1101,
              kBorderColor = 223, kBackColor = 224, kPreview = 230;

// The rows of the element list.
std::vector<std::u16string> ListRows(HWND page) { return page_test::ListRows(page, kList); }

// Call it before the click that opens the frame: the answer waits in a queue and is used by a
// dialog with this template. If no frame opens, the answer stays pending.
void AnswerFrame(int button) {
  scripted::QueueDialogAnswer(
      scripted::DialogAnswer::ForTemplate(ui::kPropertyFrameTemplateId).Press(button));
}

class LabelPagesTest : public page_test::ControlPageTest<> {
 protected:
  LabelPagesTest() { caption = u"Label"; }
  void SetUp() override {
    ControlPageTest::SetUp();
    // A fatal failure in the base's SetUp just returns from that function. Without this check the
    // next line would use a control that may not exist.
    if (HasFatalFailure()) return;
    edit = GetObject(control.Get(), u"Edit");
    ASSERT_TRUE(edit);
  }
  // Reads the elements by index through the control, not from the page, so the order is the
  // control's own. An index that yields no object shows as "?" and keeps the list's length right.
  std::vector<std::string> ElementNames() {
    std::vector<std::string> names;
    for (LONG i = 0; i < GetLong(control.Get(), u"ElementCount"); ++i) {
      Call c = Method(control.Get(), u"Element", {Variant::I4(i)});
      names.push_back(c.result.vt == VT_DISPATCH ? GetText(c.result.pdispVal, u"Name") : "?");
    }
    return names;
  }
  HWND OpenElements() { return Open(&label_control::CreateElementsPage, {control.Get()}); }

  ComPtr<IDispatch> edit;
};

TEST_F(LabelPagesTest, ElementListShowsEveryElementAndTheEditSelection) {
  Create(1, u"Title");
  Create(3, u"Box");
  Create(6, u"Code");
  Create(4, u"Star");
  // Set before the page opens, which then shows row 1 as chosen.
  Put(edit.Get(), u"SelectedElement", Variant::I4(1));
  HWND p = OpenElements();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ListRows(p), (std::vector<std::u16string>{u"0 Text label: Title", u"1 Shape: Box",
                                                      u"2 Barcode: Code", u"3 Symbol: Star"}));
  EXPECT_EQ(SendDlgItemMessageW(p, kList, LB_GETCURSEL, 0, 0), 1);
  SavePicture("elements.png");

  // Select makes the chosen row the control's selection; nothing marks the page dirty.
  ChooseInList(p, kList, 2);
  Click(p, kSelect);
  EXPECT_EQ(GetLong(edit.Get(), u"SelectedElement"), 2);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  // Apply on a clean page has nothing to write; names and order stay as they were.
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(ElementNames(), (std::vector<std::string>{"Title", "Box", "Code", "Star"}));
}

TEST_F(LabelPagesTest, DeleteAndReorderActAtOnceAndRefillTheList) {
  // Every case starts from A, B, C. The top is the end of the list: moving row 0 there gives B, C,
  // A, and moving row 2 to the bottom gives C, A, B. The numbers in the rows are given out anew
  // after the change, while type and name travel with the element.
  const struct {
    int button;
    int row;
    std::vector<std::string> names;
    std::vector<std::u16string> rows;
  } cases[] = {
      {kDelete, 1, {"A", "C"}, {u"0 Text label: A", u"1 Image: C"}},
      {kToTop, 0, {"B", "C", "A"}, {u"0 Shape: B", u"1 Image: C", u"2 Text label: A"}},
      {kToBottom, 2, {"C", "A", "B"}, {u"0 Image: C", u"1 Text label: A", u"2 Shape: B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The buttons change the control itself, so each case has to rebuild the three elements.
    ASSERT_EQ(Method(control.Get(), u"Clear", {Variant::Bool(false)}).hr, S_OK);
    Create(1, u"A");
    Create(3, u"B");
    Create(5, u"C");
    HWND p = OpenElements();
    ASSERT_NE(p, nullptr);
    ChooseInList(p, kList, c.row);
    Click(p, c.button);
    EXPECT_EQ(ElementNames(), c.names);
    EXPECT_EQ(ListRows(p), c.rows);
    // The change has already been made, so nothing is left for Apply.
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    CloseFrame();
  }
}

TEST_F(LabelPagesTest, MoveToTheLabelCenterUsesHalfTheLabelSize) {
  ComPtr<IDispatch> label = GetObject(control.Get(), u"Label");
  // The second size is odd both ways and shows that the half is cut off, not rounded: 9001 gives
  // 4500 and 4003 gives 2001.
  const struct {
    LONG width, height, x, y;
  } cases[] = {{12000, 6000, 6000, 3000}, {9001, 4003, 4500, 2001}};
  // Keeps the moved element off index 0, so the test also shows that the chosen row decides which
  // element moves.
  Create(1, u"First");
  ComPtr<IDispatch> moved = Create(3, u"Moved");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_EQ(Put(label.Get(), u"Width", Variant::I4(c.width)).hr, S_OK);
    ASSERT_EQ(Put(label.Get(), u"Height", Variant::I4(c.height)).hr, S_OK);
    HWND p = OpenElements();
    ChooseInList(p, kList, 1);
    Click(p, kToCenter);
    EXPECT_EQ(GetLong(moved.Get(), u"X"), c.x);
    EXPECT_EQ(GetLong(moved.Get(), u"Y"), c.y);
    CloseFrame();
  }
}

TEST_F(LabelPagesTest, ALockedElementOfAProtectingLabelDisablesTheElementButtons) {
  Create(1, u"Free");
  ComPtr<IDispatch> locked = Create(1, u"Fixed");
  // Locked belongs to the element and ProtectLockedElements to the label's editing settings; the
  // buttons go grey when both are set.
  Put(locked.Get(), u"Locked", Variant::Bool(true));
  HWND p = OpenElements();
  ASSERT_NE(p, nullptr);
  // Locked alone changes nothing.
  ChooseInList(p, kList, 1);
  for (int id : kElementButtons) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, id))) << id;
  CloseFrame();

  Put(edit.Get(), u"ProtectLockedElements", Variant::Bool(true));
  // The page is opened anew after the setting has changed.
  p = OpenElements();
  ChooseInList(p, kList, 1);
  for (int id : kElementButtons) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, id))) << id;
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, kNew)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, kNewType)));
  // The list has to stay usable, or there would be no way from the locked row to another one.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, kList)));
  // The buttons follow each new choice: the free element enables them again on the same page.
  ChooseInList(p, kList, 0);
  for (int id : kElementButtons) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, id))) << id;
}

TEST_F(LabelPagesTest, PropertiesAndNewOpenTheElementsFrame) {
  Create(1, u"Title");
  HWND p = OpenElements();
  ASSERT_NE(p, nullptr);
  ChooseInList(p, kList, 0);
  // Queued first, because the frame is opened and answered within the click.
  AnswerFrame(IDCANCEL);
  Click(p, kProperties);
  auto asked = scripted::TakeAsked();
  // One entry means that one dialog opened; its answered flag tells whether the queued answer
  // fitted it.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].answered) << asked[0].failure;
  EXPECT_EQ(asked[0].caption, u"Element Properties");
  // The page opens with the first type chosen, so New makes a text label at once.
  EXPECT_EQ(ComboText(p, kNewType), u"Text label");

  // New creates an element of the chosen type, opens its frame and refills the list.
  SendDlgItemMessageW(p, kNewType, CB_SETCURSEL, 2, 0);
  AnswerFrame(IDCANCEL);
  Click(p, kNew);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].answered) << asked[0].failure;
  EXPECT_EQ(asked[0].caption, u"Element Properties");
  // Cancelling the frame does not take the new element back: it stays under its default name.
  EXPECT_EQ(ElementNames(), (std::vector<std::string>{"Title", "New Element"}));
  Call made = Method(control.Get(), u"Element", {Variant::I4(1)});
  ASSERT_EQ(made.result.vt, VT_DISPATCH);
  // Rows count from 0 and element types from 1, so row 2 makes type 3, a shape.
  EXPECT_EQ(GetLong(made.result.pdispVal, u"ElementType"), 3);
  EXPECT_EQ(ListRows(p), (std::vector<std::u16string>{u"0 Text label: Title", u"1 Shape: New Element"}));
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

TEST_F(LabelPagesTest, NewDoesNothingWithoutATypeForPolygonsOrWhenAddingIsForbidden) {
  Create(1, u"Only");
  // Three separate reasons for New to do nothing. The last case chooses row 0, a type that works
  // otherwise, so that the prohibition alone stops it.
  const struct {
    const char* what;
    int typeRow;
    bool forbidden;
  } cases[] = {{"the choice taken away", -1, false},
               {"polygon, which the control does not create", 6, false},
               {"adding forbidden", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put(edit.Get(), u"AddElementsForbidden", Variant::Bool(c.forbidden));
    HWND p = OpenElements();
    ASSERT_NE(p, nullptr);
    // A row of -1 takes the choice away from the combo box, which opens with its first type
    // chosen.
    SendDlgItemMessageW(p, kNewType, CB_SETCURSEL, static_cast<WPARAM>(c.typeRow), 0);
    Click(p, kNew);
    // No answer was queued, and an empty list shows that no frame asked for one.
    EXPECT_TRUE(scripted::TakeAsked().empty());
    EXPECT_EQ(ElementNames(), (std::vector<std::string>{"Only"}));
    EXPECT_EQ(ListRows(p), (std::vector<std::u16string>{u"0 Text label: Only"}));
    CloseFrame();
  }
}

// Samples the drawn preview at half its height, either 10 pixels from the left, where the border
// is, or in the middle, where the background is.
COLORREF PreviewPixel(HWND page, bool edge) {
  const scripted::WindowImage image = scripted::RenderWindow(GetDlgItem(page, kPreview));
  // Too small an image gives CLR_INVALID, which equals no RGB colour: the comparison fails instead
  // of reading a pixel that does not exist.
  if (image.width < 40 || image.height < 40) return CLR_INVALID;
  return edge ? image.Pixel(10, image.height / 2) : image.Pixel(image.width / 2, image.height / 2);
}

TEST_F(LabelPagesTest, BorderAndColorsFillsPreviewsPicksColoursAndApplies) {
  Put(control.Get(), u"BorderStyle", Variant::I4(0));
  Put(control.Get(), u"BackStyle", Variant::I4(-1));
  Put(control.Get(), u"BorderWidth", Variant::I4(30));
  // Border and background get different colours, so a mix-up of the two shows in the preview and
  // in the applied values.
  Put(control.Get(), u"BorderColor", Variant::I4(static_cast<LONG>(RGB(255, 0, 0))));
  Put(control.Get(), u"BackColor", Variant::I4(static_cast<LONG>(RGB(0, 0, 255))));
  HWND p = Open(&label_control::CreateLabelDesignPage, {control.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ComboText(p, kBorderStyle), u"Solid");
  EXPECT_EQ(ComboText(p, kBackStyle), u"Solid");  // BackStyle -1 shows at row 0
  EXPECT_EQ(Text(p, kBorderWidth), u"30");
  EXPECT_EQ(Text(p, kUnits), u"* 0.01 mm");  // the control's own Misc
  EXPECT_EQ(PreviewPixel(p, true), RGB(255, 0, 0));
  EXPECT_EQ(PreviewPixel(p, false), RGB(0, 0, 255));
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  // The chosen colour marks the page dirty and reaches the preview before anything is applied.
  AnswerColor(u"#00FF00");
  Click(p, kBorderColor);
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  EXPECT_EQ(PreviewPixel(p, true), RGB(0, 255, 0));
  AnswerColor(nullptr);  // cancelled: the colour stays
  Click(p, kBackColor);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 2u);
  // The second dialog starts from the current background. The text has red first, so RGB(0, 0,
  // 255) reads #0000FF, although a COLORREF keeps blue in its highest colour byte.
  EXPECT_EQ(asked[1].initialFields.Text(ui::kChooseColorValueId), u"#0000FF");
  Choose(p, kBorderStyle, 1);
  Choose(p, kBackStyle, 5);
  SetDlgItemTextW(p, kBorderWidth, u"45");
  SavePicture("label_design.png");
  // OK applies the page and closes the frame, so the values are read from the control afterwards.
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(control.Get(), u"BorderStyle"), 1);
  // The rows of the back style begin at -1, so row 5 stands for 4. The border style has no such
  // shift: row 1 is 1.
  EXPECT_EQ(GetLong(control.Get(), u"BackStyle"), 4);
  EXPECT_EQ(GetLong(control.Get(), u"BorderWidth"), 45);
  EXPECT_EQ(GetLong(control.Get(), u"BorderColor"), static_cast<LONG>(RGB(0, 255, 0)));
  EXPECT_EQ(GetLong(control.Get(), u"BackColor"), static_cast<LONG>(RGB(0, 0, 255)));
}

TEST_F(LabelPagesTest, BorderAndColorsOnTheLayoutShowsItsUnitsAndAppliesUnchangedValues) {
  // The units belong to the control's Misc object, yet the page opened on the layout object finds
  // them: 2 shows as 0.1 mm.
  Put(GetObject(control.Get(), u"Misc").Get(), u"Units", Variant::I4(2));
  ComPtr<IDispatch> label = GetObject(control.Get(), u"Label");
  Put(label.Get(), u"BorderStyle", Variant::I4(6));
  Put(label.Get(), u"BackStyle", Variant::I4(2));
  Put(label.Get(), u"BorderWidth", Variant::I4(12));
  HWND p = Open(&label_control::CreateLabelDesignPage, {label.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Text(p, kUnits), u"* 0.1 mm");
  EXPECT_EQ(ComboText(p, kBorderStyle), u"Inside frame");
  EXPECT_EQ(ComboText(p, kBackStyle), u"Diagonal left");
  // Changed behind the open page, which keeps showing 12 and the style 2. Apply then visibly
  // writes these back over 99 and 0.
  Put(label.Get(), u"BorderWidth", Variant::I4(99));
  Put(label.Get(), u"BackStyle", Variant::I4(0));
  EXPECT_EQ(page->Apply(), S_OK);  // writes what the page shows, changed or not
  EXPECT_EQ(GetLong(label.Get(), u"BorderWidth"), 12);
  EXPECT_EQ(GetLong(label.Get(), u"BackStyle"), 2);
  EXPECT_EQ(GetLong(label.Get(), u"BorderStyle"), 6);
}

TEST_F(LabelPagesTest, GeneralButtonsOpenTheFramesOfTheSettingsObjects) {
  HWND p = Open(&label_control::CreateGeneralPage, {control.Get()});
  ASSERT_NE(p, nullptr);
  const scripted::WindowImage picture = scripted::RenderWindow(GetDlgItem(p, 201));
  ASSERT_GT(picture.width, 20);
  bool white = false, black = false;
  // Looks for both colours anywhere in the picture, so the test does not depend on where the
  // label's parts are drawn.
  for (COLORREF pixel : picture.pixels) {
    white = white || pixel == RGB(255, 255, 255);
    black = black || pixel == RGB(0, 0, 0);
  }
  EXPECT_TRUE(white && black);  // the drawn label: paper, frame and bars
  SavePicture("general.png");

  const struct {
    int button;
    const char16_t* caption;
    bool pagesBuilt;  // the object has pages here already; the others may open once built
  } cases[] = {{265, u"Page size and layout Properties", false},
               {266, u"Label layout Properties", true},
               {267, u"Internal data source Properties", false},
               {268, u"Text default Properties", true},
               {269, u"Miscellaneous Properties", false},
               {270, u"Editing and View Properties", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // One answer for each button, so the number still pending after the click tells whether a
    // frame opened.
    AnswerFrame(IDCANCEL);
    Click(p, c.button);
    const auto asked = scripted::TakeAsked();
    if (scripted::PendingAnswerCount() == 1) {
      // No page of the object is built: the frame never opened, and nothing else did.
      EXPECT_FALSE(c.pagesBuilt);
      EXPECT_TRUE(asked.empty());
      // Drops the unused answer. Left in the queue, it would spoil the count for the next button.
      scripted::Reset();
      continue;
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].answered) << asked[0].failure;
    EXPECT_EQ(asked[0].templateId, ui::kPropertyFrameTemplateId);
    EXPECT_EQ(asked[0].caption, c.caption);
  }
  // The frames edit other objects and were cancelled, so the General page itself has nothing to
  // apply.
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(page->Apply(), S_OK);
}

}  // namespace
