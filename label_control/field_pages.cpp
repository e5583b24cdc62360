// The Fields page (the data source's fields and record navigation) and the Data connection
// page (which field feeds which property of an element). Both act on their objects the moment
// a button is pressed: nothing on them marks the page dirty, and Apply only clears the flag.
// They reach the data source, its fields and the elements through IDispatch by member name.
#include <string>

#include "label_control/data_field.h"
#include "label_control/page_messages.h"
#include "label_control/property_page.h"
#include "label_document/error_report.h"
#include "platform/com/bstr.h"
#include "platform/text/code_page.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

// Works on the data source or the element by late-bound calls, attaching to it afresh for a
// command rather than keeping a pointer between commands. On the first page a list row is also the
// index of a field, and current_ remembers which field fills the controls: ShowSelected sets it
// and StoreCurrent writes back through it. On the second page field i stands on row i + 1, below a
// row that means no connection. A connection is nothing more than an element name and a property
// name stored in the field, so connecting and disconnecting are puts of those two strings.
constexpr const char16_t* kErrorCaption = u"Error";

// Returns the text of a list row, or an empty string when the row does not exist. The length the
// list box reports leaves out the terminator, so a text of 4 characters gets a buffer of 5 and is
// cut back to 4 afterwards.
std::u16string ListText(HWND dialog, int id, LRESULT row) {
  const LRESULT length = SendDlgItemMessageW(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length < 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const LRESULT got = SendDlgItemMessageW(dialog, id, LB_GETTEXT, static_cast<WPARAM>(row),
                                          reinterpret_cast<LPARAM>(text.data()));
  // LB_GETTEXT answers a negative number on failure; clamping it to 0 keeps the cast from asking
  // for a huge string.
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(got, 0)));
  return text;
}

void AddListRow(HWND dialog, int id, const std::u16string& text) {
  SendDlgItemMessageW(dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Gives LB_ERR (-1) when no row is selected, so callers test the sign before using the result as
// an index.
LRESULT ListRow(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, LB_GETCURSEL, 0, 0); }

// The data source's field at an index; null when it gives no object.
ComPtr<IDispatch> FieldAt(DispatchDriver& source, LONG index) {
  // The argument is queued on the driver first and belongs to the invoke that follows it.
  source.AddLongArg(index);
  Variant field = source.InvokeByNameV("Field", nullptr, DISPATCH_PROPERTYGET);
  // The result must be checked before pdispVal is read, because the variant is a union and another
  // type would leave other data there.
  if (field.vt != VT_DISPATCH || field.pdispVal == nullptr) return {};
  return ComPtr<IDispatch>(field.pdispVal);
}

// Calls visit(DispatchDriver&) for the data source's fields in order, up to the first it does
// not give.
template <class Visit>
void ForEachField(DispatchDriver& source, Visit visit) {
  const LONG count = source.GetLong("Count");
  for (LONG i = 0; i < count; ++i) {
    // Declared before the driver, so the reference outlives the driver attached to it.
    ComPtr<IDispatch> field = FieldAt(source, i);
    // Stopping, not skipping, keeps list rows and field indexes equal: were field 1 of 3 skipped,
    // field 2 would land on row 1 and be taken for field 1.
    if (!field) break;
    DispatchDriver driver;
    driver.Attach(field.Get());
    visit(driver);
  }
}

// The row of the field's type in the type list; -1 when the type is not there.
int TypeRow(DispatchDriver& field) {
  HRESULT hr = S_OK;
  // The range is checked before the cast because VARTYPE has 16 bits: 0x10008 would be cut to 8
  // and pass for VT_BSTR.
  const LONG type = field.GetLong("Type", &hr);
  return SUCCEEDED(hr) && type >= 0 && type <= 0xFFFF ? FieldTypeToRow(static_cast<VARTYPE>(type))
                                                      : -1;
}

// Reads a string property, with a failed call giving an empty text. The BSTR belongs to this
// function and is freed on both paths; SysFreeString accepts null.
std::u16string TextProperty(DispatchDriver& object, const char* name) {
  HRESULT hr = S_OK;
  BSTR text = object.GetString(name, &hr);
  std::u16string result = SUCCEEDED(hr) ? BstrText(text) : std::u16string();
  SysFreeString(text);
  return result;
}

// ---- Fields

constexpr int kFieldList = 296, kName = 297, kType = 298, kSize = 299, kElement = 300,
              kProperty = 301, kExclude = 302, kValue = 303, kAdd = 305, kChange = 306,
              kDelete = 307, kFirst = 309, kPrev = 308, kCurrent = 312, kNext = 310,
              kLast = 311, kRefresh = 372;

// Edits the fields of the data source. The list selection and current_ can differ for a moment, as
// in AddField, so writing goes by current_ and deleting by the selected row.
class FieldsPage final : public PropertyPageBase {
 public:
  explicit FieldsPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        dlg::LText(u"Fields:", IDC_STATIC, 7, 7, 90, 8),
        dlg::ListBox(kFieldList, 7, 17, 90, 140, WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
    };
    // A caption sits 2 units below the top of its control, as with Name at 9 beside an edit at 7.
    // The jump from 73 to 103 leaves room for the Exclude box at 87, which carries its own text.
    const struct {
      const char16_t* caption;
      int y;
    } captions[] = {{u"Name:", 9},      {u"Type:", 25},      {u"Size:", 41},
                    {u"Element:", 57},  {u"Property:", 73},  {u"Value:", 103}};
    for (const auto& caption : captions)
      items.push_back(dlg::LText(caption.caption, IDC_STATIC, 104, caption.y, 42, 8));
    items.push_back(dlg::EditText(kName, 148, 7, 116, 12, ES_AUTOHSCROLL));
    // The height of 120 includes the dropped-down list. The rows must stay in the order they are
    // added, as their numbers are turned into field types.
    items.push_back(dlg::ComboBox(kType, 148, 23, 70, 120, CBS_DROPDOWNLIST | WS_VSCROLL));
    items.push_back(dlg::EditText(kSize, 148, 39, 40, 12, ES_AUTOHSCROLL | ES_NUMBER));
    items.push_back(dlg::EditText(kElement, 148, 55, 116, 12, ES_AUTOHSCROLL));
    items.push_back(dlg::EditText(kProperty, 148, 71, 116, 12, ES_AUTOHSCROLL));
    items.push_back(dlg::CheckBox(u"Exclude", kExclude, 148, 87, 60, 10));
    // Read-only because StoreCurrent never writes the Value; it is only shown here.
    items.push_back(dlg::EditText(kValue, 148, 101, 116, 36,
                                  ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL));
    items.push_back(dlg::PushButton(u"Add field", kAdd, 104, 143, 50, 14));
    items.push_back(dlg::PushButton(u"Change", kChange, 159, 143, 50, 14));
    items.push_back(dlg::PushButton(u"Delete", kDelete, 214, 143, 50, 14));
    const struct {
      const char16_t* caption;
      int id, x, width;
    } moves[] = {{u"<<", kFirst, 7, 24},    {u"<", kPrev, 33, 24}, {u"Current", kCurrent, 59, 36},
                 {u">", kNext, 97, 24},     {u">>", kLast, 123, 24}};
    for (const auto& move : moves)
      items.push_back(dlg::PushButton(move.caption, move.id, move.x, 168, move.width, 14));
    items.push_back(dlg::PushButton(u"Refresh", kRefresh, 214, 168, 50, 14));
    return items;
  }
  std::vector<int> PropertyControls() const override { return {}; }
  // Fills the type box first, since ShowSelected picks a row in it. Types are added in the order
  // of the table, which is what lets FieldTypeToRow and RowToFieldType translate between row and
  // type.
  void FillFrom(DispatchDriver&, std::size_t) override {
    for (const FieldType* type = kFieldTypes; type != nullptr && type->name != nullptr;
         type = NextFieldType(type))
      SendDlgItemMessageW(Window(), kType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type->name));
    FillList();
    ShowSelected();
  }
  // The list and the type box come first because they report their own codes. Whatever else is not
  // a click, such as an edit's change notice, ends at the BN_CLICKED test.
  void OnCommand(int id, WORD code) override {
    if (id == kFieldList && code == LBN_SELCHANGE) {
      ShowSelected();
    } else if (id == kType && code == CBN_SELCHANGE) {
      UpdateTypeControls();
    } else if (code != BN_CLICKED) {
      return;
    } else if (id == kAdd) {
      AddField();
    } else if (id == kChange) {
      Change();
    } else if (id == kDelete) {
      Delete();
    } else if (id == kRefresh) {
      // Setting a selection by message sends no LBN_SELCHANGE, so ShowSelected has to be called by
      // hand to reload the controls.
      Refill(ListRow(Window(), kFieldList));
      ShowSelected();
    } else {
      // A click on Exclude also arrives here and matches no move; its state is stored only by Add
      // field or Change.
      for (const auto& move : kMoves)
        if (move.id == id) Navigate(move.method);
    }
  }
  void WriteTo(DispatchDriver&) override {}

 private:
  // Ties a navigation button to the method called by name on the data source.
  struct Move {
    int id;
    const char* method;
  };
  static constexpr Move kMoves[] = {{kFirst, "MoveFirst"},
                                    {kPrev, "MovePrev"},
                                    {kCurrent, "ReRead"},
                                    {kNext, "MoveNext"},
                                    {kLast, "MoveLast"}};

  void ShowError(const std::u16string& text, UINT icon = 0) {
    MessageBoxW(Window(), text.c_str(), kErrorCaption, MB_OK | icon);
  }

  // Rebuilds the names from the data source. Resetting the list also drops the selection, and
  // without a data source the list stays empty.
  void FillList() {
    HWND page = Window();
    SendDlgItemMessageW(page, kFieldList, LB_RESETCONTENT, 0, 0);
    DispatchDriver source;
    if (!AttachFirst(source)) return;
    ForEachField(source, [&](DispatchDriver& field) {
      AddListRow(page, kFieldList, TextProperty(field, "Name"));
    });
  }
  // Refills the list and selects the row again when it still exists.
  void Refill(LRESULT row) {
    // A row past the new end leaves nothing selected: row 3 is refused once the list holds only
    // rows 0 to 2. A negative row means there was no selection to restore.
    FillList();
    if (row >= 0) SendDlgItemMessageW(Window(), kFieldList, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }

  // Loads the controls from the selected field and makes it the current one. It reads the object
  // and not the list, so it also shows values changed by a navigation command.
  void ShowSelected() {
    HWND page = Window();
    const LRESULT row = ListRow(page, kFieldList);
    DispatchDriver source;
    ComPtr<IDispatch> field;
    if (row >= 0 && AttachFirst(source)) field = FieldAt(source, static_cast<LONG>(row));
    // Covers no selected row, no data source and no field at that index alike. The controls are
    // blanked and current_ is reset, so a later StoreCurrent writes to nothing.
    if (!field) {
      current_ = -1;
      for (int id : {kName, kElement, kProperty, kValue}) SetDlgItemTextW(page, id, u"");
      SetDlgItemInt(page, kSize, 0, TRUE);
      CheckDlgButton(page, kExclude, BST_UNCHECKED);
      SendDlgItemMessageW(page, kType, CB_SETCURSEL, static_cast<WPARAM>(FieldTypeToRow(VT_EMPTY)), 0);
      UpdateTypeControls();
      return;
    }
    DispatchDriver driver;
    driver.Attach(field.Get());
    SetDlgItemTextW(page, kName, TextProperty(driver, "Name").c_str());
    SetDlgItemInt(page, kSize, static_cast<UINT>(driver.GetLong("Size")), TRUE);
    SetDlgItemTextW(page, kElement, TextProperty(driver, "Element").c_str());
    SetDlgItemTextW(page, kProperty, TextProperty(driver, "Property").c_str());
    CheckDlgButton(page, kExclude, driver.GetBool("Exclude") != VARIANT_FALSE ? BST_CHECKED : BST_UNCHECKED);
    // A type that is not in the table gives row -1, which clears the selection of the box.
    SendDlgItemMessageW(page, kType, CB_SETCURSEL, static_cast<WPARAM>(TypeRow(driver)), 0);
    // The value can have any variant type, so it is converted to text for display: a number 5 is
    // shown as "5". A value that has no text form, such as an array, is shown as empty.
    Variant value = driver.GetProperty("Value");
    Variant text;
    const bool shown = value.vt != VT_ERROR && SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR));
    SetDlgItemTextW(page, kValue, shown ? BstrText(text.bstrVal).c_str() : u"");
    current_ = static_cast<LONG>(row);
    // Runs after the type row is set, because it reads the type from the box and a selection made
    // by message raises no CBN_SELCHANGE.
    UpdateTypeControls();
  }
  // Enables Size only for string fields and Value for anything but VT_EMPTY. It goes by the type
  // chosen in the box, which may not be stored in the field yet.
  void UpdateTypeControls() {
    HWND page = Window();
    const int type = RowToFieldType(static_cast<int>(Row(kType)));
    EnableWindow(GetDlgItem(page, kSize), type == VT_BSTR);
    EnableWindow(GetDlgItem(page, kValue), type != VT_EMPTY);
  }

  // Writes the controls into the current field in order (never its Value); every put is
  // made, the first failure is returned with its text.
  HRESULT StoreCurrent(std::u16string& error) {
    // With no current field there is nothing to store and that counts as success, so Change then
    // merely refills the list.
    if (current_ < 0) return S_OK;
    DispatchDriver source;
    ComPtr<IDispatch> field;
    // The field is fetched again by its index, so current_ has to be brought up to date whenever
    // fields are added or removed.
    if (AttachFirst(source)) field = FieldAt(source, current_);
    if (!field) {
      error = MemberErrorText(EXCEPINFO{}, E_FAIL, "Field");
      return E_FAIL;
    }
    HWND page = Window();
    DispatchDriver driver;
    driver.Attach(field.Get());
    HRESULT first = S_OK;
    // Keeps the first failure and lets the later puts go on. The message is built before
    // ClearExcepInfo, which releases the details the message is made from.
    auto record = [&](HRESULT hr, EXCEPINFO& excep, const char* name) {
      if (FAILED(hr) && SUCCEEDED(first)) {
        first = hr;
        error = MemberErrorText(excep, hr, name);
      }
      ClearExcepInfo(&excep);
    };
    auto putText = [&](const char* name, int id) {
      Bstr text(ItemText(page, id));
      EXCEPINFO excep{};
      record(driver.PutBstr(name, text.Get(), &excep), excep, name);
    };
    auto putLong = [&](const char* name, LONG value) {
      EXCEPINFO excep{};
      record(driver.PutLong(name, value, &excep), excep, name);
    };
    putText("Name", kName);
    putLong("Type", RowToFieldType(static_cast<int>(Row(kType))));
    BOOL translated = FALSE;
    // An empty or unreadable Size is stored as 0, the value GetDlgItemInt returns when it cannot
    // translate the text.
    putLong("Size", static_cast<LONG>(GetDlgItemInt(page, kSize, &translated, TRUE)));
    putText("Element", kElement);
    putText("Property", kProperty);
    EXCEPINFO excep{};
    record(driver.PutBool("Exclude", IsDlgButtonChecked(page, kExclude) == BST_CHECKED
                                         ? VARIANT_TRUE
                                         : VARIANT_FALSE,
                          &excep),
           excep, "Exclude");
    return first;
  }

  // Creates a field from Name, Type and Size, then uses StoreCurrent to put the remaining
  // properties on it. When the call itself fails, the list and the controls are left as they were.
  void AddField() {
    HWND page = Window();
    DispatchDriver source;
    if (!AttachFirst(source)) return;
    // The number of rows before the call serves as the index of the new field: with rows 0 to 2
    // the count is 3, and the added field is looked for at 3.
    const LRESULT before = SendDlgItemMessageW(page, kFieldList, LB_GETCOUNT, 0, 0);
    BOOL translated = FALSE;
    const LONG size = static_cast<LONG>(GetDlgItemInt(page, kSize, &translated, TRUE));
    Bstr name(ItemText(page, kName));
    // The last parameter goes first.
    source.AddLongArg(size);
    // The call takes name, type and size, so they are queued as size, type and name.
    source.AddLongArg(RowToFieldType(static_cast<int>(Row(kType))));
    source.AddStringArg(name.Get());
    EXCEPINFO excep{};
    Variant added;
    const HRESULT hr = source.InvokeByName("AddField", &added, &excep, DISPATCH_METHOD);
    if (FAILED(hr)) {
      ShowError(MemberErrorText(excep, hr, "AddField"), MB_ICONERROR);
      ClearExcepInfo(&excep);
      return;
    }
    ClearExcepInfo(&excep);
    // Set before StoreCurrent, which would otherwise write the new values over the field shown
    // until now.
    current_ = static_cast<LONG>(before);
    std::u16string error;
    const HRESULT stored = StoreCurrent(error);
    Refill(before);
    // Reads the new field back, so the controls show what it really holds even when some of the
    // puts failed.
    ShowSelected();
    if (FAILED(stored)) ShowError(error, MB_ICONERROR);
  }
  // Stores the controls in the current field, then refills the list because the name may have
  // changed. After a failure the list is not refilled, although the puts that succeeded remain in
  // force.
  void Change() {
    std::u16string error;
    if (FAILED(StoreCurrent(error))) {
      ShowError(error, MB_ICONERROR);
      return;
    }
    Refill(ListRow(Window(), kFieldList));
  }
  // Removes the field on the selected row. The list is refilled without a selection even after a
  // failure, so ShowSelected blanks the controls and resets current_; keeping the old index could
  // make the next Change write to the field that moved up into its place.
  void Delete() {
    const LRESULT row = ListRow(Window(), kFieldList);
    if (row < 0) return;
    DispatchDriver source;
    if (!AttachFirst(source)) return;
    source.AddArg(Variant::I4(static_cast<LONG>(row)));
    EXCEPINFO excep{};
    const HRESULT hr = source.InvokeByName("Remove", nullptr, &excep, DISPATCH_METHOD);
    if (FAILED(hr)) ShowError(MemberErrorText(excep, hr, "Remove"), MB_ICONERROR);
    ClearExcepInfo(&excep);
    FillList();
    ShowSelected();
  }
  // Calls a record method and tells two outcomes apart: a failed call shows the error text of the
  // member, while a call that succeeds but does not return true shows the general text.
  void Navigate(const char* method) {
    DispatchDriver source;
    if (!AttachFirst(source)) return;
    EXCEPINFO excep{};
    Variant moved;
    const HRESULT hr = source.InvokeByName(method, &moved, &excep, DISPATCH_METHOD);
    if (FAILED(hr)) {
      ShowError(MemberErrorText(excep, hr, method));
    } else {
      Variant flag;
      // An empty result converts to false, so a method that returns nothing is reported like one
      // that returns false.
      if (FAILED(VariantChangeType(&flag, &moved, 0, VT_BOOL)) || flag.boolVal == VARIANT_FALSE)
        ShowError(kIgnoredErrorText);
    }
    ClearExcepInfo(&excep);
    // The list selection stays, but the record may have changed, so the value of the field is read
    // again.
    ShowSelected();
  }

  // An index into the fields of the data source; -1 while no field is shown.
  LONG current_ = -1;  // the field shown in the controls
};

// ---- Data connection

constexpr int kPropertyList = 310, kSourceFieldList = 316, kConnect = 312, kDisconnect = 313;
constexpr int kMaxProperties = 1024;  // a guard against an object that never ends its table

// Joins a property of the first edited element to a field. Row 0 of the field list is the entry
// for no connection, so code going from row to field subtracts 1 and code going from field to row
// adds 1.
class DataConnectionPage final : public PropertyPageBase {
 public:
  explicit DataConnectionPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    return {
        dlg::LText(u"Object properties:", IDC_STATIC, 7, 7, 125, 8),
        dlg::ListBox(kPropertyList, 7, 17, 125, 80, WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        dlg::LText(u"Internal data source fields:", IDC_STATIC, 139, 7, 125, 8),
        dlg::ListBox(kSourceFieldList, 139, 17, 125, 80, WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
        dlg::PushButton(u"Connect", kConnect, 139, 101, 60, 14),
        dlg::PushButton(u"Disconnect", kDisconnect, 204, 101, 60, 14),
    };
  }
  std::vector<int> PropertyControls() const override { return {}; }
  void FillFrom(DispatchDriver& element, std::size_t) override {
    HWND page = Window();
    // The element does not give a count, so the names are read until a result is not a string.
    for (LONG i = 0; i < kMaxProperties; ++i) {
      // PropInfo(i, 0): the last parameter goes first.
      element.AddLongArg(0);
      element.AddLongArg(i);
      Variant name = element.InvokeByNameV("PropInfo", nullptr, DISPATCH_PROPERTYGET);
      if (name.vt != VT_BSTR) break;
      AddListRow(page, kPropertyList, BstrText(name.bstrVal));
    }
    // Must be added before the fields, since the offset of 1 between rows and field indexes
    // depends on it.
    AddListRow(page, kSourceFieldList,
               label_document::FindErrorText(label_document::kTextNotConnected));
    DispatchDriver source;
    if (DataSource(element, source)) {
      ForEachField(source, [&](DispatchDriver& field) {
        std::u16string row = TextProperty(field, "Name");
        const int typeRow = TypeRow(field);
        // The type name follows in brackets to help the user choose; a field whose type is not in
        // the table is listed by name alone.
        if (typeRow >= 0) row += u" [" + std::u16string(kFieldTypes[typeRow].name) + u"]";
        AddListRow(page, kSourceFieldList, row);
      });
    }
    // Nothing is selected in either list yet, so there is nothing to connect or disconnect.
    EnableWindow(GetDlgItem(page, kConnect), FALSE);
    EnableWindow(GetDlgItem(page, kDisconnect), FALSE);
  }
  void OnCommand(int id, WORD code) override {
    if (id == kPropertyList && code == LBN_SELCHANGE) {
      ShowBinding();
    } else if (id == kSourceFieldList && code == LBN_SELCHANGE) {
      // Row 0 names no field, so Connect needs row 1 or higher.
      EnableWindow(GetDlgItem(Window(), kConnect), ListRow(Window(), kSourceFieldList) >= 1);
    } else if (id == kConnect && code == BN_CLICKED) {
      Connect();
    } else if (id == kDisconnect && code == BN_CLICKED) {
      Disconnect();
    }
  }
  void WriteTo(DispatchDriver&) override {}

 private:
  // The element's data source: its control's Variables.
  static bool DataSource(DispatchDriver& element, DispatchDriver& source) {
    DispatchDriver control;
    // The second step runs only when the first has attached the control. On false the source must
    // not be used.
    return AttachProperty(element, "Pindrel", control) &&
           AttachProperty(control, "Variables", source);
  }
  std::u16string SelectedProperty() const {
    // Callers take an empty string to mean that no property is selected.
    const LRESULT row = ListRow(Window(), kPropertyList);
    return row >= 0 ? ListText(Window(), kPropertyList, row) : std::u16string();
  }

  // Reads a property as text in the ANSI code page, the same page used for the property name it is
  // compared with. The buffer belongs to the caller and is released with free; null becomes an
  // empty string.
  static std::string Ansi(DispatchDriver& object, const char* name) {
    char* text = object.GetAnsiString(name, platform::text::CP_ACP);
    std::string result = text != nullptr ? text : "";
    std::free(text);
    return result;
  }
  // Whether a field feeds the element's property (names compared without regard to case).
  static bool Feeds(DispatchDriver& field, const std::string& element, const std::string& property) {
    // Both names must match. An empty Element ends the test at once, so an unbound field never
    // matches, even for an element without a name.
    const std::string boundElement = Ansi(field, "Element");
    if (boundElement.empty()) return false;  // an unbound field
    return platform::text::CompareAnsi(boundElement.c_str(), element.c_str(), false) == 0 &&
           platform::text::CompareAnsi(Ansi(field, "Property").c_str(), property.c_str(), false) == 0;
  }
  // The index of the field bound to the property, scanning from the last field; -1 when none.
  static LONG BoundField(DispatchDriver& element, DispatchDriver& source, const std::u16string& property) {
    const std::string elementName = Ansi(element, "Name");
    const std::string propertyName = platform::text::FromWide(property, platform::text::CP_ACP);
    // When fields 1 and 4 both feed the property, 4 is returned. An index that gives no field is
    // skipped here, because the result is the true index and not a count of the fields seen.
    for (LONG i = source.GetLong("Count") - 1; i >= 0; --i) {
      ComPtr<IDispatch> field = FieldAt(source, i);
      if (!field) continue;
      DispatchDriver driver;
      driver.Attach(field.Get());
      if (Feeds(driver, elementName, propertyName)) return i;
    }
    return -1;
  }
  // Unbinds every field that feeds the property; false when a put failed.
  static bool Unbind(DispatchDriver& element, DispatchDriver& source, const std::u16string& property) {
    const std::string elementName = Ansi(element, "Name");
    const std::string propertyName = platform::text::FromWide(property, platform::text::CP_ACP);
    bool ok = true;
    Bstr empty(u"");
    const LONG count = source.GetLong("Count");
    for (LONG i = 0; i < count; ++i) {
      ComPtr<IDispatch> field = FieldAt(source, i);
      if (!field) continue;
      DispatchDriver driver;
      driver.Attach(field.Get());
      // The loop goes on after a match, since several fields can name the same property.
      if (!Feeds(driver, elementName, propertyName)) continue;
      // The put stands to the left of && so that it is made even when an earlier one failed; the
      // other way round, a failure would leave the remaining fields bound.
      ok = SUCCEEDED(driver.PutBstr("Element", empty.Get())) && ok;
      ok = SUCCEEDED(driver.PutBstr("Property", empty.Get())) && ok;
    }
    return ok;
  }

  // Selects the field bound to the selected property and offers Disconnect when there is one.
  void ShowBinding() {
    HWND page = Window();
    const std::u16string property = SelectedProperty();
    LONG bound = -1;
    DispatchDriver element, source;
    if (!property.empty() && AttachFirst(element) && DataSource(element, source))
      bound = BoundField(element, source, property);
    // No binding gives -1 and so row 0; field 2 gives row 3.
    SendDlgItemMessageW(page, kSourceFieldList, LB_SETCURSEL, static_cast<WPARAM>(bound + 1), 0);
    EnableWindow(GetDlgItem(page, kDisconnect), bound >= 0);
  }
  // Frees the property from its present fields before binding the chosen one, so it ends up with a
  // single source. If freeing fails, nothing new is bound. A field holds one element and property
  // pair, so connecting one that fed another property moves it away from there.
  void Connect() {
    const std::u16string property = SelectedProperty();
    const LRESULT row = ListRow(Window(), kSourceFieldList);
    DispatchDriver element, source;
    bool ok = !property.empty() && AttachFirst(element) && DataSource(element, source);
    if (ok) ok = Unbind(element, source, property);
    if (ok && row > 0) {
      // Row 1 is field 0, because row 0 is the entry for no connection.
      ComPtr<IDispatch> field = FieldAt(source, static_cast<LONG>(row - 1));
      DispatchDriver driver;
      driver.Attach(field.Get());
      Bstr name(TextProperty(element, "Name"));
      Bstr bound(property);
      ok = field && SUCCEEDED(driver.PutBstr("Element", name.Get())) &&
           SUCCEEDED(driver.PutBstr("Property", bound.Get()));
    }
    if (!ok) {
      MessageBoxW(Window(), label_document::FindErrorText(label_document::kErrCannotConnectField),
                  kErrorCaption, MB_OK | MB_ICONERROR);
    }
    // Runs after success and failure alike, so the selection shows the binding that the fields now
    // hold.
    ShowBinding();
  }
  void Disconnect() {
    const std::u16string property = SelectedProperty();
    DispatchDriver element, source;
    if (property.empty() || !AttachFirst(element) || !DataSource(element, source)) return;
    Unbind(element, source, property);
    // Looks the binding up again, so a field that is still bound stays selected and Disconnect
    // stays available.
    ShowBinding();
  }
};

}  // namespace

// The page classes are in an unnamed namespace, so other files can create them only through the
// two functions here.
HRESULT CreateFieldsPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<FieldsPage, 301>(outer, iid, out);
}

HRESULT CreateDataConnectionPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<DataConnectionPage, 317>(outer, iid, out);
}

}  // namespace label_control
