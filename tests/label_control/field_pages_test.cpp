// The Fields and Data connection pages in a real frame on the offscreen platform, over a data
// source reading an SQLite file through the ODBC driver: the field list and editor, adding,
// changing and deleting fields, record navigation and its error boxes, binding element
// properties to fields, and a bound value printed to the PDF printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "label_control/label_security.h"
#include "label_control/property_page.h"
#include "label_control/property_page_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/window.h"
#include "tests/label_control/data/data_test_support.h"
#include "tests/label_control/page_test_support.h"

namespace {

using namespace data_test;
using namespace page_test;
namespace scripted = platform::ui::scripted;
namespace ui = platform::ui;

// Fields page.
constexpr int kFieldList = 296, kName = 297, kType = 298, kSize = 299, kElement = 300,
              kProperty = 301, kExclude = 302, kValue = 303, kAdd = 305, kChange = 306,
              kDelete = 307, kFirst = 309, kPrev = 308, kCurrent = 312, kNext = 310,
              kLast = 311, kRefresh = 372;
// Data connection page.
constexpr int kPropertyList = 310, kSourceFields = 316, kConnect = 312, kDisconnect = 313;

// The message box text is compared as a whole, so this has to match what the page shows to the
// letter.
constexpr const char16_t* kIgnoredText =
    u"Error occured. You can obtain detailed error information by turning the ignore errors "
    u"option off and repeating the operation.";
constexpr const char16_t* kCannotConnect = u"Error occured.Cannot connect the field to this property.";

// Gives the row of the selection, or LB_ERR when no row is selected.
LRESULT ListSelection(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, LB_GETCURSEL, 0, 0); }
// Gives the row in the type list, which is not the type's VARIANT code: String is row 9, while
// VT_BSTR is 8.
LRESULT TypeRow(HWND dialog) { return SendDlgItemMessageW(dialog, kType, CB_GETCURSEL, 0, 0); }
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }


// Puts a property page in a frame over a small people table with three records. Field 0 is id and
// field 1 is name. Tests work the page's controls and then read the fields through automation, so
// both sides are compared.
class FieldPagesTest : public DataSourceTest, public page_test::PageFrame {
 protected:
  void SetUp() override {
    DataSourceTest::SetUp();
    IsWindow(nullptr);  // the application
    file = Sqlite();
    SqliteRun(file, "CREATE TABLE people(id INTEGER, name VARCHAR(30));"
                    "INSERT INTO people VALUES (1,'Ada'),(2,'Grace'),(3,'Linus');");
    // The order is fixed in the query, because the navigation tests expect Ada, Grace and Linus in
    // this sequence.
    UseDatabase(SqliteConnect(file), u"SELECT id, name FROM people ORDER BY id");
    Call fetched = Method(variables.Get(), u"FetchFields");
    ASSERT_EQ(fetched.hr, S_OK) << fetched.description;
    // FetchFields creates the two fields from the query. After Reset they hold the first record, 1
    // and Ada, the starting point of all tests here.
    Call reset = Method(variables.Get(), u"Reset");
    ASSERT_EQ(reset.hr, S_OK) << reset.description;
  }
  void TearDown() override {
    // The page works on the data source's objects, so the frame is closed before the data source
    // is taken down.
    CloseFrame();
    DataSourceTest::TearDown();
  }
  HWND OpenFields() { return Open(&label_control::CreateFieldsPage, {variables.Get()}); }
  HWND OpenConnection(IDispatch* element) {
    return Open(&label_control::CreateDataConnectionPage, {element});
  }
  LONG Count() { return GetLong(variables.Get(), u"Count"); }
  // Sets a binding directly on the field, without the page, to prepare a state the page then has
  // to show.
  void Bind(LONG field, const char16_t* element, const char16_t* property) {
    ComPtr<IDispatch> f = Field(Variant::I4(field));
    ASSERT_TRUE(f);
    Put(f.Get(), u"Element", Variant::Str(element));
    Put(f.Get(), u"Property", Variant::Str(property));
  }
  // Joins the two parts for one comparison, as in "Label1.Text". An unbound field gives just ".".
  std::string Binding(LONG field) {
    ComPtr<IDispatch> f = Field(Variant::I4(field));
    return GetText(f.Get(), u"Element") + "." + GetText(f.Get(), u"Property");
  }

  std::string file;
};

TEST_F(FieldPagesTest, FieldsPageListsTheFieldsAndEditsTheSelectedOne) {
  Put(Field(Variant::I4(1)).Get(), u"Element", Variant::Str(u"Label1"));
  Put(Field(Variant::I4(1)).Get(), u"Property", Variant::Str(u"Text"));
  Put(Field(Variant::I4(1)).Get(), u"Exclude", Variant::Bool(true));
  HWND p = OpenFields();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ListRows(p, kFieldList), (std::vector<std::u16string>{u"id", u"name"}));
  // The order matters as well as the names, since the tests choose types by row: 0 is Empty, 3
  // Int, 5 Double and 9 String.
  EXPECT_EQ(Rows(p, kType, CB_GETCOUNT, CB_GETLBTEXT),
            (std::vector<std::u16string>{u"Empty", u"Byte", u"Short", u"Int", u"Float", u"Double",
                                         u"Boolean", u"Currency", u"Date", u"String", u"SByte",
                                         u"UShort", u"UInt"}));
  // Nothing selected: empty controls, type Empty, no size, no value.
  EXPECT_EQ(ListSelection(p, kFieldList), LB_ERR);
  EXPECT_EQ(Text(p, kName), u"");
  EXPECT_EQ(Text(p, kSize), u"0");
  EXPECT_EQ(TypeRow(p), 0);
  EXPECT_FALSE(Enabled(p, kSize));
  EXPECT_FALSE(Enabled(p, kValue));

  ChooseInList(p, kFieldList, 1);
  EXPECT_EQ(Text(p, kName), u"name");
  EXPECT_EQ(TypeRow(p), 9);
  // The size comes from the column's VARCHAR(30).
  EXPECT_EQ(Text(p, kSize), u"30");
  EXPECT_EQ(Text(p, kElement), u"Label1");
  EXPECT_EQ(Text(p, kProperty), u"Text");
  EXPECT_EQ(IsDlgButtonChecked(p, kExclude), BST_CHECKED);
  EXPECT_EQ(Text(p, kValue), u"Ada");
  EXPECT_TRUE(Enabled(p, kSize));
  EXPECT_TRUE(Enabled(p, kValue));
  SavePicture("fields.png");

  ChooseInList(p, kFieldList, 0);
  EXPECT_EQ(Text(p, kName), u"id");
  EXPECT_EQ(TypeRow(p), 3);
  EXPECT_EQ(Text(p, kValue), u"1");
  EXPECT_EQ(IsDlgButtonChecked(p, kExclude), BST_UNCHECKED);
  // An Int has a fixed size, so the size control is disabled, while the value can still be edited.
  EXPECT_FALSE(Enabled(p, kSize));
  // Choosing a type row switches the size and value controls at once.
  const struct {
    // Of the types tried here String allows a size and a value, Double a value only and Empty
    // neither.
    int row;
    bool size, value;
  } types[] = {{9, true, true}, {0, false, false}, {5, false, true}};
  for (const auto& type : types) {
    Choose(p, kType, type.row);
    EXPECT_EQ(Enabled(p, kSize), type.size) << type.row;
    EXPECT_EQ(Enabled(p, kValue), type.value) << type.row;
  }
  // Nothing here marks the page dirty, and Apply changes nothing.
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(page->Apply(), S_OK);
  // Double was the last type chosen above, yet the field is still an Int: a choice in the list
  // does not reach the field until Change is pressed.
  EXPECT_EQ(GetLong(Field(Variant::I4(0)).Get(), u"Type"), VT_I4);
  EXPECT_TRUE(scripted::Asked().empty());
}

TEST_F(FieldPagesTest, AddFieldCreatesTheFieldFromTheControls) {
  const struct {
    // The Int case types a size of 20 but expects 4 to be stored, because the type fixes the size.
    // The String case keeps its 20.
    const char16_t* name;
    int typeRow;
    const char16_t* size;
    LONG type, storedSize;
  } cases[] = {{u"city", 9, u"20", VT_BSTR, 20}, {u"serial", 3, u"20", VT_I4, 4}};
  HWND p = OpenFields();
  ASSERT_NE(p, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    // The count before adding is also the index of the new field, as it goes to the end: with two
    // fields the new one is number 2.
    const LONG before = Count();
    SetDlgItemTextW(p, kName, c.name);
    Choose(p, kType, c.typeRow);
    SetDlgItemTextW(p, kSize, c.size);
    SetDlgItemTextW(p, kElement, u"Label1");
    SetDlgItemTextW(p, kProperty, u"Text");
    Click(p, kAdd);
    ASSERT_EQ(Count(), before + 1);
    ComPtr<IDispatch> added = Field(Variant::I4(before));
    EXPECT_EQ(GetText(added.Get(), u"Name"), Utf8(c.name));
    EXPECT_EQ(GetLong(added.Get(), u"Type"), c.type);
    EXPECT_EQ(GetLong(added.Get(), u"Size"), c.storedSize);
    EXPECT_EQ(Binding(before), "Label1.Text");
    // The new row is selected and shown.
    EXPECT_EQ(ListRows(p, kFieldList).back(), c.name);
    EXPECT_EQ(ListSelection(p, kFieldList), before);
    // The control shows the size the field stored. For the Int case that is 4 and not the 20 typed
    // in, so the page has read the field again.
    EXPECT_EQ(Text(p, kSize), Wide(std::to_string(c.storedSize)));
  }
  EXPECT_TRUE(scripted::Asked().empty());

  // A type the data source refuses: an error box, and no field.
  const LONG before = Count();
  // Row -1 clears the selection in the type list, so there is no valid type to pass on.
  SendDlgItemMessageW(p, kType, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // The answer has to be queued before the click, because the box opens and closes while the click
  // is being handled.
  scripted::QueueMessageBoxAnswer(IDOK);
  Click(p, kAdd);
  EXPECT_EQ(Count(), before);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Error");
  EXPECT_NE(asked[0].type & MB_ICONERROR, 0u);
  EXPECT_FALSE(asked[0].text.empty());
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

TEST_F(FieldPagesTest, ChangeWritesTheControlsInOrderAndDeleteRemovesTheField) {
  HWND p = OpenFields();
  ASSERT_NE(p, nullptr);
  ChooseInList(p, kFieldList, 0);
  SetDlgItemTextW(p, kName, u"ident");
  Choose(p, kType, 9);  // Type first: its default size would replace a size put before it
  SetDlgItemTextW(p, kSize, u"12");
  SetDlgItemTextW(p, kElement, u"Serial");
  SetDlgItemTextW(p, kProperty, u"Text");
  // The field was not excluded, so this click checks the box.
  Click(p, kExclude);
  Click(p, kChange);
  ComPtr<IDispatch> changed = Field(Variant::I4(0));
  EXPECT_EQ(GetText(changed.Get(), u"Name"), "ident");
  EXPECT_EQ(GetLong(changed.Get(), u"Type"), VT_BSTR);
  // The 12 survives only because the type is written before the size. In the other order the
  // String default would have replaced it.
  EXPECT_EQ(GetLong(changed.Get(), u"Size"), 12);
  EXPECT_EQ(Binding(0), "Serial.Text");
  EXPECT_EQ(Get(changed.Get(), u"Exclude").result.boolVal, VARIANT_TRUE);
  EXPECT_EQ(Get(changed.Get(), u"Value").result.vt, VT_I4);  // the value is never written
  EXPECT_EQ(ListRows(p, kFieldList), (std::vector<std::u16string>{u"ident", u"name"}));
  EXPECT_EQ(ListSelection(p, kFieldList), 0);

  // A size the field refuses: the error is shown, the rest is still written (the type put
  // before it gave the String default size).
  SetDlgItemTextW(p, kName, u"again");
  SetDlgItemTextW(p, kSize, u"-3");
  scripted::QueueMessageBoxAnswer(IDOK);
  Click(p, kChange);
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Error");
  EXPECT_NE(asked[0].type & MB_ICONERROR, 0u);
  // Change writes the type again, which resets the size from 12 to 255. The refused -3 then leaves
  // that 255 in place.
  EXPECT_EQ(GetLong(changed.Get(), u"Size"), 255);
  EXPECT_EQ(GetText(changed.Get(), u"Name"), "again");
  EXPECT_EQ(GetText(changed.Get(), u"Property"), "Text");

  Click(p, kDelete);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(GetText(Field(Variant::I4(0)).Get(), u"Name"), "name");
  EXPECT_EQ(ListRows(p, kFieldList), (std::vector<std::u16string>{u"name"}));
  // After a deletion no row is selected and the controls are empty, whereas Change keeps its row
  // selected.
  EXPECT_EQ(ListSelection(p, kFieldList), LB_ERR);
  EXPECT_EQ(Text(p, kName), u"");
  // Delete and Change with nothing selected do nothing.
  Click(p, kDelete);
  Click(p, kChange);
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(scripted::Asked().empty());
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

TEST_F(FieldPagesTest, NavigationButtonsMoveTheRecordAndShowTheValue) {
  HWND p = OpenFields();
  ASSERT_NE(p, nullptr);
  ChooseInList(p, kFieldList, 1);
  ASSERT_EQ(Text(p, kValue), u"Ada");
  const struct {
    int button;
    const char16_t* value;
  } steps[] = {{kNext, u"Grace"}, {kLast, u"Linus"}, {kPrev, u"Grace"},
               {kCurrent, u"Grace"}, {kFirst, u"Ada"}, {kNext, u"Grace"}};
  for (const auto& step : steps) {
    Click(p, step.button);
    EXPECT_EQ(Text(p, kValue), step.value) << step.button;
    // The field is read directly too, so the record has really moved and not just the text in the
    // control.
    EXPECT_EQ(TextOf(FieldValue(Variant::I4(1))), Utf8(step.value));
  }
  EXPECT_TRUE(scripted::Asked().empty());

  // A value changed behind the page shows after Refresh, with the row kept.
  Put(Field(Variant::I4(1)).Get(), u"Value", Variant::Str(u"Hopper"));
  Put(Field(Variant::I4(1)).Get(), u"Name", Variant::Str(u"person"));
  // Refresh reads the fields again without moving the record. The record is still the second one,
  // but its value now shows as Hopper.
  Click(p, kRefresh);
  EXPECT_EQ(ListRows(p, kFieldList), (std::vector<std::u16string>{u"id", u"person"}));
  EXPECT_EQ(Text(p, kValue), u"Hopper");
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

TEST_F(FieldPagesTest, MovingPastTheLastRecordShowsTheErrorBoxOfTheIgnoreErrorsSetting) {
  HWND p = OpenFields();
  ASSERT_NE(p, nullptr);
  ChooseInList(p, kFieldList, 1);
  Click(p, kLast);
  ASSERT_EQ(Text(p, kValue), u"Linus");

  Put(variables.Get(), u"IgnoreErrors", Variant::Bool(true));
  scripted::QueueMessageBoxAnswer(IDOK);
  Click(p, kNext);
  // TakeAsked also empties the list of boxes, so each later check sees only the boxes opened
  // since.
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Error");
  EXPECT_EQ(asked[0].text, kIgnoredText);
  EXPECT_EQ(Text(p, kValue), u"Linus");  // the fields keep the last record

  // Without ignoring errors the data source's own error is shown: moving off the last record
  // leaves no text, so the member and its code; moving on from there the database's source
  // and description.
  Put(variables.Get(), u"IgnoreErrors", Variant::Bool(false));
  // The failed move has left the last record, so this goes back to it. The two presses below
  // depend on that starting point.
  Click(p, kLast);
  ASSERT_TRUE(scripted::TakeAsked().empty());
  const struct {
    // The order of the presses matters: the first moves off the last record, the second starts
    // where there is no current record. The code 0x8002000B is DISP_E_BADINDEX.
    const char16_t* text;
  } presses[] = {{u"MoveNext: 0x8002000B"},
                 {u"ADODB.Connection Either BOF or EOF is True, or the current record has been "
                  u"deleted. Requested operation requires a current record."}};
  for (const auto& press : presses) {
    scripted::QueueMessageBoxAnswer(IDOK);
    Click(p, kNext);
    asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, u"Error");
    EXPECT_EQ(asked[0].text, press.text);
    EXPECT_EQ(Text(p, kValue), u"Linus");
  }
}

TEST_F(FieldPagesTest, DataConnectionShowsAndChangesTheBindingOfAProperty) {
  ComPtr<IDispatch> label = Create(1, u"Label1");
  ASSERT_TRUE(label);
  // Both fields feed Label1.Text (names in another case); the later one is the bound one.
  Bind(0, u"label1", u"TEXT");
  Bind(1, u"Label1", u"Text");
  HWND p = OpenConnection(label.Get());
  ASSERT_NE(p, nullptr);
  const std::vector<std::u16string> properties = ListRows(p, kPropertyList);
  ASSERT_GE(properties.size(), 3u);
  // Asks the element itself for its first property, so the test does not fix a name but still
  // checks that the page keeps the element's order.
  Call first = Get(label.Get(), u"PropInfo", {Variant::I4(0), Variant::I4(0)});
  EXPECT_EQ(properties[0], std::u16string(first.result.bstrVal));
  EXPECT_NE(std::find(properties.begin(), properties.end(), u"X"), properties.end());
  // Row 0 stands for no connection, so field n is found at row n + 1.
  EXPECT_EQ(ListRows(p, kSourceFields),
            (std::vector<std::u16string>{u"(not connected)", u"id [Int]", u"name [String]"}));
  EXPECT_FALSE(Enabled(p, kConnect));
  EXPECT_FALSE(Enabled(p, kDisconnect));

  // A missing name would give the size of the list as its row, which the ASSERT_LT below catches.
  const int text = static_cast<int>(std::find(properties.begin(), properties.end(), u"Text") - properties.begin());
  const int x = static_cast<int>(std::find(properties.begin(), properties.end(), u"X") - properties.begin());
  ASSERT_LT(text, static_cast<int>(properties.size()));
  ChooseInList(p, kPropertyList, text);
  // Row 2 is field 1. Field 0 is bound to the same property, but the later field is the one shown.
  EXPECT_EQ(ListSelection(p, kSourceFields), 2);
  EXPECT_TRUE(Enabled(p, kDisconnect));
  ChooseInList(p, kPropertyList, x);
  EXPECT_EQ(ListSelection(p, kSourceFields), 0);
  EXPECT_FALSE(Enabled(p, kDisconnect));

  // Connect the first field to Text: only it stays bound.
  ChooseInList(p, kPropertyList, text);
  ChooseInList(p, kSourceFields, 1);
  EXPECT_TRUE(Enabled(p, kConnect));
  Click(p, kConnect);
  // Connecting writes the names as the element spells them; before this the field held "label1"
  // and "TEXT".
  EXPECT_EQ(Binding(0), "Label1.Text");
  // Connecting also removes the other field that was bound to this property, so a property keeps
  // one source.
  EXPECT_EQ(Binding(1), ".");
  EXPECT_EQ(ListSelection(p, kSourceFields), 1);
  SavePicture("data_connection.png");
  ChooseInList(p, kSourceFields, 0);
  EXPECT_FALSE(Enabled(p, kConnect));

  // Connect the second field to X as well, then disconnect Text: X stays.
  ChooseInList(p, kPropertyList, x);
  ChooseInList(p, kSourceFields, 2);
  Click(p, kConnect);
  EXPECT_EQ(Binding(1), "Label1.X");
  ChooseInList(p, kPropertyList, text);
  Click(p, kDisconnect);
  EXPECT_EQ(Binding(0), ".");
  EXPECT_EQ(Binding(1), "Label1.X");
  EXPECT_FALSE(Enabled(p, kDisconnect));

  // Connect while "(not connected)" is chosen only unbinds the property.
  ChooseInList(p, kPropertyList, x);
  // LB_SETCURSEL sends no notification, so the page does not react to the new row by disabling
  // Connect. The button's command is then sent directly, which reaches the page whatever the
  // button's state is.
  SendDlgItemMessageW(p, kSourceFields, LB_SETCURSEL, 0, 0);
  SendMessageW(p, WM_COMMAND, MAKEWPARAM(kConnect, BN_CLICKED), 0);
  EXPECT_EQ(Binding(1), ".");
  EXPECT_TRUE(scripted::Asked().empty());
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

TEST_F(FieldPagesTest, ConnectThatCannotBindShowsTheConnectError) {
  const struct {
    const char* what;
    // The first case leaves the property list without a selection. The second removes the element
    // while its page is open, so the page holds an element that is no longer on the label.
    bool chooseProperty, removeElement;
  } cases[] = {{"no property chosen", false, false}, {"element removed from the label", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<IDispatch> label = Create(1, u"Label1");
    HWND p = OpenConnection(label.Get());
    ASSERT_NE(p, nullptr);
    if (c.chooseProperty) ChooseInList(p, kPropertyList, 0);
    if (c.removeElement) {
      ASSERT_EQ(Method(control.Get(), u"RemoveElement", {Variant::Str(u"Label1")}).hr, S_OK);
    }
    ChooseInList(p, kSourceFields, 1);
    scripted::QueueMessageBoxAnswer(IDOK);
    Click(p, kConnect);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].caption, u"Error");
    EXPECT_EQ(asked[0].text, kCannotConnect);
    EXPECT_NE(asked[0].type & MB_ICONERROR, 0u);
    // A failed connection leaves the field unbound; no half of the binding is written.
    EXPECT_EQ(Binding(0), ".");
    DestroyWindow(frame);
    // Cleared because the window is gone; the next round opens a frame of its own.
    frame = nullptr;
    // Frees the name Label1 for the next round. In the second case the element is already gone, so
    // the result is not checked.
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Label1")});
  }
}

TEST_F(FieldPagesTest, AFieldBoundThroughThePagePrintsTheRecordChosenThere) {
  ComPtr<IDispatch> layout = GetObject(control.Get(), u"Label");
  Put(layout.Get(), u"Width", Variant::I4(8000));
  Put(layout.Get(), u"Height", Variant::I4(2000));
  ComPtr<IDispatch> label = Create(1, u"Person");
  Put(label.Get(), u"X", Variant::I4(200));
  Put(label.Get(), u"Y", Variant::I4(200));
  // This text must not appear in the print. If it does, the field's value did not reach the
  // element.
  Put(label.Get(), u"Text", Variant::Str(u"placeholder"));
  Put(variables.Get(), u"UseDataSource", Variant::Bool(false));
  ComPtr<ILabelSecurity> security = control.As<ILabelSecurity>();
  security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));

  HWND p = OpenConnection(label.Get());
  ASSERT_NE(p, nullptr);
  const std::vector<std::u16string> properties = ListRows(p, kPropertyList);
  const auto text = std::find(properties.begin(), properties.end(), u"Text");
  ASSERT_NE(text, properties.end());
  ChooseInList(p, kPropertyList, static_cast<int>(text - properties.begin()));
  ChooseInList(p, kSourceFields, 2);  // name
  Click(p, kConnect);
  DestroyWindow(frame);
  // The binding is stored in the field, so it is still there after the page's frame has been
  // destroyed.
  ASSERT_EQ(Binding(1), "Person.Text");

  p = OpenFields();
  ASSERT_NE(p, nullptr);
  ChooseInList(p, kFieldList, 1);
  // Moves the data source, not just the page, to the second record, which is the one the label is
  // filled from below.
  Click(p, kNext);
  ASSERT_EQ(Text(p, kValue), u"Grace");
  ASSERT_TRUE(scripted::TakeAsked().empty());
  // Copies the current field values into the bound elements. Moving the record on the page did not
  // touch the label.
  Call updated = Method(variables.Get(), u"UpdateLabel", {Variant::Bool(false)});
  ASSERT_EQ(updated.hr, S_OK) << updated.description;
  Call print = Method(control.Get(), u"Print", {Variant::Bool(true), Variant::I4(1)});
  ASSERT_EQ(print.hr, S_OK) << print.description;
  const std::string printed = PdfText();
  EXPECT_NE(printed.find("Grace"), std::string::npos) << printed;
  // Ada is the value of the first record, so finding it would mean that the move made on the page
  // was lost.
  EXPECT_EQ(printed.find("Ada"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("placeholder"), std::string::npos) << printed;
}

}  // namespace
