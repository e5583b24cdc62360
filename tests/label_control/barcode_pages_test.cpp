// The Barcode and Visualization pages on real barcode elements of the control, in a real frame
// on the offscreen platform: filling from the first object, the options each symbology offers,
// Apply by name in its order, Cancel, several objects, refused values, the colour swatch, and a
// barcode written through the pages that still scans.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

// Must stand before the ZXing header: with it Result::text() gives a UTF-8 std::string, which Scan
// returns directly.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "label_control/pindrel.h"
#include "label_control/property_page.h"
#include "label_control/property_page_table.h"
#include "label_document/barcode_element.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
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

// Barcode page.
constexpr int kCode = 240, kValue = 241, kAlternate = 242, kStart = 243, kStop = 244,
              kShowAlternate = 285, kAppendChecksum = 283, kCheckSums = 284;
// Visualization page.
constexpr int kHeight = 244, kHeightLong = 246, kTextSpacing = 248, kNarrow = 250, kWide = 252,
              kDeviceMode = 254, kColor = 256, kSwatch = 257, kOrientation = 258,
              kHumanReadable = 259;
// The element type handed to Create. It has nothing to do with the 6 in the tables below, which is
// a value of the Code property.
constexpr LONG kBarcodeType = 6;

// Renders the swatch on its own and samples its centre, away from any border. A window too small
// to have a clear middle gives CLR_INVALID, which equals no RGB() value, so the comparison fails
// instead of passing by chance.
COLORREF SwatchMiddle(HWND page) {
  const scripted::WindowImage image = scripted::RenderWindow(GetDlgItem(page, kSwatch));
  if (image.width < 4 || image.height < 4) return CLR_INVALID;
  return image.Pixel(image.width / 2, image.height / 2);
}

// Stands in front of a real element and keeps the name of every property put it passes on,
// with the value's type.
class PutRecorder : public platform::com::ComObject<IDispatch> {
 public:
  explicit PutRecorder(IDispatch* inner) : inner_(inner) {}
  // The type is kept with the name because a page could write the right property with the wrong
  // kind of variant. The defaulted comparison lets a test compare a whole list of puts at once,
  // order included.
  struct Put {
    std::string name;
    VARTYPE vt;
    friend bool operator==(const Put&, const Put&) = default;
  };
  std::vector<Put> puts;

  HRESULT GetTypeInfoCount(UINT* count) override { return inner_->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return inner_->GetTypeInfo(index, lcid, info);
  }
  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    const HRESULT hr = inner_->GetIDsOfNames(iid, names, count, lcid, ids);
    // Invoke carries just the numeric id, so the name is remembered here, when the caller asks for
    // it. Lookups that fail or ask for several names at once are not noted, and a put through an
    // id that was not noted is recorded with an empty name.
    if (SUCCEEDED(hr) && count == 1) names_[ids[0]] = Utf8(names[0]);
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excep, UINT* argErr) override {
    // Counts plain property puts with one argument; gets and method calls pass through unrecorded.
    // The put is noted before it is forwarded, so one that the element refuses still appears in
    // the list.
    if ((flags & DISPATCH_PROPERTYPUT) != 0 && params != nullptr && params->cArgs == 1)
      puts.push_back({names_[id], params->rgvarg[0].vt});
    return inner_->Invoke(id, iid, lcid, flags, params, result, excep, argErr);
  }

 private:
  ComPtr<IDispatch> inner_;
  std::map<DISPID, std::string> names_;
};

class BarcodePagesTest : public page_test::ControlPageTest<> {
 protected:
  BarcodePagesTest() { caption = u"Barcode"; }
  ComPtr<IDispatch> Barcode(const char16_t* name) { return Create(kBarcodeType, name); }
  // The objects go in as raw pointers, so the caller's ComPtr must keep them alive. Their order
  // matters, since the page fills itself from the first one.
  HWND OpenBarcode(std::vector<IUnknown*> objects) {
    return Open(&label_control::CreateBarcodePage, std::move(objects));
  }
  HWND OpenVisual(std::vector<IUnknown*> objects) {
    return Open(&label_control::CreateBarcodeVisualPage, std::move(objects));
  }
};

TEST_F(BarcodePagesTest, BothPagesAreInTheTableAndListedByTheBarcode) {
  for (const char16_t* name : {u"PPPDBarcode", u"PPPDBarcodeVisual"}) {
    SCOPED_TRACE(Utf8(name));
    // The page is found by its class name and then made through the table's own create function,
    // so a wrong pairing of name, dialog and factory shows up in the title.
    const label_control::PropertyPageClass* found = PageClassNamed(name);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->create, nullptr);
    ComPtr<IPropertyPage> made;
    ASSERT_EQ(found->create(nullptr, IPropertyPage::kIid, made.PutVoid()), S_OK);
    PROPPAGEINFO info{};
    ASSERT_EQ(made->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), found->dialogId == 156 ? u"Barcode" : u"Visualization");
    // The strings in PROPPAGEINFO belong to the caller, so they have to be freed for each page.
    FreePageInfo(info);
  }
}

// The second object is given different values, among them a set AppendChecksumToText, so that
// anything taken from it instead of the first would show.
TEST_F(BarcodePagesTest, BarcodeFillsFromTheFirstObject) {
  ComPtr<IDispatch> a = Barcode(u"A");
  ComPtr<IDispatch> b = Barcode(u"B");
  Put(a.Get(), u"Code", Variant::I4(2));  // CODABAR
  Put(a.Get(), u"Value", Variant::Str(u"31117013206375"));
  Put(a.Get(), u"AlternateValue", Variant::Str(u"Ship to"));
  Put(a.Get(), u"StartCharacter", Variant::Str(u"A"));
  Put(a.Get(), u"StopCharacter", Variant::Str(u"D"));
  Put(a.Get(), u"ShowAlternate", Variant::Bool(true));
  Put(b.Get(), u"Code", Variant::I4(12));
  Put(b.Get(), u"Value", Variant::Str(u"other"));
  Put(b.Get(), u"AppendChecksumToText", Variant::Bool(true));
  HWND p = OpenBarcode({a.Get(), b.Get()});
  ASSERT_NE(p, nullptr);
  // Custom is row 0 and the row index equals the Code value, so code 2 selects CODABAR, the third
  // row. Choose relies on the same match in the tests below.
  EXPECT_EQ(ComboRows(p, kCode).size(), 19u);
  EXPECT_EQ(ComboRows(p, kCode).front(), u"Custom");
  EXPECT_EQ(ComboText(p, kCode), u"CODABAR");
  EXPECT_EQ(Text(p, kValue), u"31117013206375");
  EXPECT_EQ(Text(p, kAlternate), u"Ship to");
  EXPECT_EQ(Text(p, kStart), u"A");
  EXPECT_EQ(Text(p, kStop), u"D");
  EXPECT_EQ(IsDlgButtonChecked(p, kShowAlternate), BST_CHECKED);
  // A hidden check box can still be read: CODABAR does not show this one, yet it holds the first
  // object's value.
  EXPECT_EQ(IsDlgButtonChecked(p, kAppendChecksum), BST_UNCHECKED);  // not the second object's
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, kStart)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, kStop)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, kShowAlternate)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, kAppendChecksum)));
  EXPECT_EQ(ComboRows(p, kCheckSums), (std::vector<std::u16string>{u"0"}));
  EXPECT_EQ(ComboText(p, kCheckSums), u"0");
  // The limits hold for typing. Text set by program goes past them, which is why Apply cuts again.
  EXPECT_EQ(SendDlgItemMessageW(p, kValue, EM_GETLIMITTEXT, 0, 0), 4095);
  EXPECT_EQ(SendDlgItemMessageW(p, kAlternate, EM_GETLIMITTEXT, 0, 0), 4095);
  EXPECT_EQ(SendDlgItemMessageW(p, kStart, EM_GETLIMITTEXT, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageW(p, kStop, EM_GETLIMITTEXT, 0, 0), 1);
  // Filling the controls changes their contents but must not count as an edit by the user.
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  SavePicture("barcode.png");
}

// The object accepts check counts that the page does not offer, such as 2 for CODE39, whose list
// holds 0 and 1. The page then selects nothing, and Apply must leave the property alone instead of
// replacing it with a row number or 0.
TEST_F(BarcodePagesTest, TheObjectsCheckCountIsSelectedWhenTheSymbologyOffersIt) {
  const struct {
    LONG code, checks;
    const char16_t* shown;
    LONG written;  // by Apply on the unchanged page
  } cases[] = {
      {12, 2, u"2", 2},         // Code11 offers 0 to 2
      {1, 1, u"1", 1},          // CODE39 offers 0 and 1
      {1, 2, u"<none>", 2},     // more than CODE39 offers: nothing selected, nothing written
      {6, -1, u"<none>", -1},
  };
  for (const auto& c : cases) {
    // One number names the failing row: code 12 with 2 checks is traced as 1202, and code 6 with
    // -1 as 599.
    SCOPED_TRACE(c.code * 100 + c.checks);
    ComPtr<IDispatch> e = Barcode(u"Checked");
    Put(e.Get(), u"Code", Variant::I4(c.code));
    // The result is asserted because the rows with unusual counts mean something only if the
    // object really took the value.
    ASSERT_EQ(Put(e.Get(), u"AddCheckSum", Variant::I4(c.checks)).hr, S_OK);
    HWND p = OpenBarcode({e.Get()});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ComboText(p, kCheckSums), c.shown);
    EXPECT_EQ(page->Apply(), S_OK);
    EXPECT_EQ(GetLong(e.Get(), u"AddCheckSum"), c.written);
    // The frame is closed before its element is removed, and the next row starts with a fresh
    // element under the same name.
    DestroyWindow(frame);
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Checked")});
  }
}

TEST_F(BarcodePagesTest, ChoosingASymbologyShowsItsOptions) {
  const struct {
    int code;
    std::vector<std::u16string> checkRows;
    bool showAlternate, appendChecksum, startStop;
  } cases[] = {
      {0, {u"0"}, false, false, false},                  // Custom
      {1, {u"0", u"1"}, true, true, false},              // CODE39
      {2, {u"0"}, true, false, true},                    // CODABAR
      {6, {u"0"}, false, false, false},                  // EAN-13
      {12, {u"0", u"1", u"2"}, true, true, false},       // Code11
      {14, {u"0"}, true, false, false},                  // GTIN-14 (ITF-14)
  };
  ComPtr<IDispatch> e = Barcode(u"Chosen");
  Put(e.Get(), u"Code", Variant::I4(12));
  HWND p = OpenBarcode({e.Get()});
  ASSERT_NE(p, nullptr);
  // Row 2 of Code11 is selected first, so that the return to "0" can be seen when the loop picks
  // its first symbology.
  Choose(p, kCheckSums, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Choose(p, kCode, c.code);
    EXPECT_EQ(ComboRows(p, kCheckSums), c.checkRows);
    EXPECT_EQ(ComboText(p, kCheckSums), u"0");  // starts again at the first row
    // The comparison with FALSE turns the BOOL into a bool, so it can be compared with the table.
    EXPECT_EQ(IsWindowVisible(GetDlgItem(p, kShowAlternate)) != FALSE, c.showAlternate);
    EXPECT_EQ(IsWindowVisible(GetDlgItem(p, kAppendChecksum)) != FALSE, c.appendChecksum);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(p, kStart)) != FALSE, c.startStop);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(p, kStop)) != FALSE, c.startStop);
  }
  EXPECT_EQ(page->IsPageDirty(), S_OK);
}

// Hiding or disabling a control must not drop its value. The page is filled with both boxes ticked
// and "B", the controls are then hidden or disabled by choosing Custom, and OK still has to write
// those values.
TEST_F(BarcodePagesTest, HiddenAndDisabledControlsAreStillWritten) {
  ComPtr<IDispatch> e = Barcode(u"Kept");
  Put(e.Get(), u"Code", Variant::I4(1));
  Put(e.Get(), u"ShowAlternate", Variant::Bool(true));
  Put(e.Get(), u"AppendChecksumToText", Variant::Bool(true));
  Put(e.Get(), u"StartCharacter", Variant::Str(u"B"));
  HWND p = OpenBarcode({e.Get()});
  ASSERT_NE(p, nullptr);
  Choose(p, kCode, 0);  // Custom: both boxes hidden, start and stop disabled
  ASSERT_FALSE(IsWindowVisible(GetDlgItem(p, kShowAlternate)));
  ASSERT_FALSE(IsWindowEnabled(GetDlgItem(p, kStart)));
  // The object is changed behind the page's back to the opposite values. If Apply skipped the
  // hidden controls, these would remain; since it writes what the page holds, true, true and "B"
  // come back.
  Put(e.Get(), u"ShowAlternate", Variant::Bool(false));
  Put(e.Get(), u"AppendChecksumToText", Variant::Bool(false));
  Put(e.Get(), u"StartCharacter", Variant::Str(u"C"));
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(e.Get(), u"Code"), 0);
  EXPECT_TRUE(Flag(e.Get(), u"ShowAlternate"));
  EXPECT_TRUE(Flag(e.Get(), u"AppendChecksumToText"));
  EXPECT_EQ(GetText(e.Get(), u"StartCharacter"), "B");
}

TEST_F(BarcodePagesTest, ApplyWritesEveryPropertyByNameInItsOrder) {
  // The lists are exact, so an extra, missing or reordered put fails. DeviceMode goes out as VT_I4
  // although it is a yes-or-no value, while the two flags of the Barcode page are VT_BOOL.
  // Orientation is absent from the second list because that page does not write it.
  const struct {
    platform::com::CreateInstanceFunction create;
    std::vector<PutRecorder::Put> puts;
  } cases[] = {
      {&label_control::CreateBarcodePage,
       {{"Value", VT_BSTR}, {"AlternateValue", VT_BSTR}, {"StartCharacter", VT_BSTR},
        {"StopCharacter", VT_BSTR}, {"Code", VT_I4}, {"AddCheckSum", VT_I4},
        {"ShowAlternate", VT_BOOL}, {"AppendChecksumToText", VT_BOOL}}},
      {&label_control::CreateBarcodeVisualPage,
       {{"HumanReadable", VT_I4}, {"Height", VT_I4}, {"HeightLong", VT_I4},
        {"TextSpacing", VT_I4}, {"Narrow", VT_I4}, {"Wide", VT_I4}, {"DeviceMode", VT_I4},
        {"Color", VT_I4}}},
  };
  for (const auto& c : cases) {
    ComPtr<IDispatch> e = Barcode(u"Ordered");
    // The sizes are set explicitly, since an unchanged page writes back what it read and the
    // barcode refuses 0 for Narrow and Height.
    Put(e.Get(), u"Height", Variant::I4(500));
    Put(e.Get(), u"HeightLong", Variant::I4(600));
    Put(e.Get(), u"Narrow", Variant::I4(20));
    Put(e.Get(), u"Wide", Variant::I4(50));
    auto* recorder = new PutRecorder(e.Get());
    // Adopt takes over the reference that new starts with. The plain recorder pointer is good for
    // as long as front lives.
    ComPtr<IDispatch> front = ComPtr<IDispatch>::Adopt(recorder);
    Open(c.create, {front.Get()});
    // Drops anything recorded while the page was opening. The names already learned stay, which
    // Apply needs if it does not look them up again.
    recorder->puts.clear();
    EXPECT_EQ(page->Apply(), S_OK);  // an unchanged page writes everything it owns
    EXPECT_EQ(recorder->puts, c.puts);
    DestroyWindow(frame);
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Ordered")});
  }
}

TEST_F(BarcodePagesTest, BarcodeAppliesWhatThePageHolds) {
  ComPtr<IDispatch> e = Barcode(u"Edited");
  Put(e.Get(), u"Code", Variant::I4(1));
  HWND p = OpenBarcode({e.Get()});
  ASSERT_NE(p, nullptr);
  Choose(p, kCode, 2);  // CODABAR
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  SetDlgItemTextW(p, kValue, u"40156");
  SetDlgItemTextW(p, kAlternate, u"Alt");
  SetDlgItemTextW(p, kStart, u"BX");  // set by program past its limit: Apply takes one character
  SetDlgItemTextW(p, kStop, u"C");
  // Can be clicked because CODABAR shows this box. It starts clear, so one click ticks it.
  Click(p, kShowAlternate);
  // Unlike OK, this button leaves the frame open, so the page must write its values, become clean
  // and stay usable for the second half of the test.
  Press(ui::kPropertyFrameApplyId);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(GetLong(e.Get(), u"Code"), 2);
  EXPECT_EQ(GetText(e.Get(), u"Value"), "40156");
  EXPECT_EQ(GetText(e.Get(), u"AlternateValue"), "Alt");
  EXPECT_EQ(GetText(e.Get(), u"StartCharacter"), "B");
  EXPECT_EQ(GetText(e.Get(), u"StopCharacter"), "C");
  // Choosing CODABAR put the list back to its first row, so 0 is written without the test touching
  // it.
  EXPECT_EQ(GetLong(e.Get(), u"AddCheckSum"), 0);
  EXPECT_TRUE(Flag(e.Get(), u"ShowAlternate"));
  EXPECT_FALSE(Flag(e.Get(), u"AppendChecksumToText"));

  // Choosing a check count of Code11.
  Choose(p, kCode, 12);
  // Has to follow the choice of symbology, because that choice refills this list and selects "0".
  Choose(p, kCheckSums, 2);
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(e.Get(), u"Code"), 12);
  EXPECT_EQ(GetLong(e.Get(), u"AddCheckSum"), 2);
}

// The limit counts characters and not UTF-16 units. In the last row 4094 letters, the emoji and
// "!" make 4096 characters; cutting to 4095 drops the "!" and leaves 4096 units. A cut at 4095
// units would split the emoji and leave half a surrogate pair.
TEST_F(BarcodePagesTest, LongValuesAreCutTo4095Characters) {
  const std::u16string emoji = u"\U0001F600";  // one character, two UTF-16 units
  const struct {
    const char* name;
    std::u16string typed;
    std::u16string written;
  } cases[] = {
      {"longer", std::u16string(5000, u'x'), std::u16string(4095, u'x')},
      {"exactly", std::u16string(4095, u'y'), std::u16string(4095, u'y')},
      {"a pair at the end", std::u16string(4094, u'z') + emoji + u"!",
       std::u16string(4094, u'z') + emoji},
  };
  ComPtr<IDispatch> e = Barcode(u"Long");
  HWND p = OpenBarcode({e.Get()});
  ASSERT_NE(p, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the text by program bypasses the edit limit, so the full length reaches Apply and
    // the cut has to happen there.
    SetDlgItemTextW(p, kValue, c.typed.c_str());
    SetDlgItemTextW(p, kAlternate, c.typed.c_str());
    ASSERT_EQ(page->Apply(), S_OK);
    for (const char16_t* name : {u"Value", u"AlternateValue"}) {
      Call got = Get(e.Get(), name);
      // The type is asserted first because bstrVal is a union member and may be read only when the
      // variant holds a string.
      ASSERT_EQ(got.result.vt, VT_BSTR);
      EXPECT_EQ(std::u16string(got.result.bstrVal), c.written) << Utf8(name);
    }
  }
}

// Both pages are edited and cancelled in turn, and the object is checked at the end, so a write
// from either one would be caught.
TEST_F(BarcodePagesTest, CancelChangesNothing) {
  ComPtr<IDispatch> e = Barcode(u"Untouched");
  Put(e.Get(), u"Code", Variant::I4(1));
  Put(e.Get(), u"Value", Variant::Str(u"ABC"));
  Put(e.Get(), u"Narrow", Variant::I4(25));
  HWND p = OpenBarcode({e.Get()});
  ASSERT_NE(p, nullptr);
  Choose(p, kCode, 6);
  SetDlgItemTextW(p, kValue, u"123");
  Press(IDCANCEL);
  EXPECT_FALSE(IsWindow(frame));
  // The first frame is gone, so p must be replaced before it is used again.
  p = OpenVisual({e.Get()});
  ASSERT_NE(p, nullptr);
  SetDlgItemTextW(p, kNarrow, u"40");
  Click(p, kDeviceMode);
  Press(IDCANCEL);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(e.Get(), u"Code"), 1);
  EXPECT_EQ(GetText(e.Get(), u"Value"), "ABC");
  EXPECT_EQ(GetLong(e.Get(), u"Narrow"), 25);
  EXPECT_FALSE(Flag(e.Get(), u"DeviceMode"));
}

TEST_F(BarcodePagesTest, VisualizationFillsFromTheFirstObjectAndShowsItsColour) {
  // Set before the page opens, because the unit shown beside the five size fields depends on it; 2
  // gives "* 0.1 mm".
  Put(GetObject(control.Get(), u"Misc").Get(), u"Units", Variant::I4(2));
  ComPtr<IDispatch> a = Barcode(u"A");
  ComPtr<IDispatch> b = Barcode(u"B");
  Put(a.Get(), u"Height", Variant::I4(900));
  Put(a.Get(), u"HeightLong", Variant::I4(1000));
  Put(a.Get(), u"TextSpacing", Variant::I4(40));
  Put(a.Get(), u"Narrow", Variant::I4(25));
  Put(a.Get(), u"Wide", Variant::I4(60));
  Put(a.Get(), u"DeviceMode", Variant::Bool(true));
  Put(a.Get(), u"HumanReadable", Variant::I4(1));
  Put(a.Get(), u"Orientation", Variant::I4(180));
  Put(a.Get(), u"Color", Variant::I4(static_cast<LONG>(RGB(0, 0, 160))));
  Put(b.Get(), u"Height", Variant::I4(300));
  HWND p = OpenVisual({a.Get(), b.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Text(p, kHeight), u"900");
  EXPECT_EQ(Text(p, kHeightLong), u"1000");
  EXPECT_EQ(Text(p, kTextSpacing), u"40");
  EXPECT_EQ(Text(p, kNarrow), u"25");
  EXPECT_EQ(Text(p, kWide), u"60");
  for (int id = 1101; id <= 1105; ++id) EXPECT_EQ(Text(p, id), u"* 0.1 mm") << id;
  EXPECT_EQ(IsDlgButtonChecked(p, kDeviceMode), BST_CHECKED);
  EXPECT_EQ(ComboRows(p, kHumanReadable),
            (std::vector<std::u16string>{u"Do not show", u"Centered below"}));
  EXPECT_EQ(ComboText(p, kHumanReadable), u"Centered below");
  EXPECT_EQ(ComboText(p, kOrientation), u"180\u00B0");
  // The list is filled from the object, here with 180 degrees, although the user does not see it.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, kOrientation)));
  EXPECT_EQ(SwatchMiddle(p), RGB(0, 0, 160));
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  SavePicture("visualization.png");

  // The hidden orientation list is never written back.
  Put(a.Get(), u"Orientation", Variant::I4(270));
  EXPECT_EQ(page->Apply(), S_OK);
  // The page still holds 180. Had Apply written it, the first object would have lost its 270 and
  // the second its 0.
  EXPECT_EQ(GetLong(a.Get(), u"Orientation"), 270);
  EXPECT_EQ(GetLong(b.Get(), u"Orientation"), 0);
}

TEST_F(BarcodePagesTest, ColourButtonAndSwatchPickTheColour) {
  ComPtr<IDispatch> e = Barcode(u"Coloured");
  Put(e.Get(), u"Color", Variant::I4(static_cast<LONG>(RGB(10, 20, 30))));
  HWND p = OpenVisual({e.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(SwatchMiddle(p), RGB(10, 20, 30));

  // A real click on the swatch opens the colour dialog; cancelling it keeps the colour and
  // marks the page dirty all the same.
  AnswerColor(nullptr);
  // The click is sent to the Qt widget itself, so it takes the same path as a user's mouse instead
  // of a command sent straight to the page.
  QWidget* swatch = ui::WidgetOf(GetDlgItem(p, kSwatch));
  ASSERT_NE(swatch, nullptr);
  const QPointF inside(swatch->width() / 2.0, swatch->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, inside, swatch->mapToGlobal(inside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  // On release the button is named as the cause but is no longer in the set of pressed buttons,
  // which is how Qt reports a real click.
  QMouseEvent release(QEvent::MouseButtonRelease, inside, swatch->mapToGlobal(inside),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(swatch, &press);
  QApplication::sendEvent(swatch, &release);
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  // The dialog starts with the object's colour, written red first: 10, 20, 30 is 0A, 14, 1E. As a
  // COLORREF number the same colour reads 0x1E140A.
  EXPECT_EQ(asked[0].initialFields.Text(ui::kChooseColorValueId), u"#0A141E");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  EXPECT_EQ(SwatchMiddle(p), RGB(10, 20, 30));

  // The Color button picks one.
  AnswerColor(u"#00FF00");
  Click(p, kColor);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].answered) << asked[0].failure;
  // The swatch has to follow the choice at once, before OK writes the colour to the object.
  EXPECT_EQ(SwatchMiddle(p), RGB(0, 255, 0));
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(e.Get(), u"Color"), static_cast<LONG>(RGB(0, 255, 0)));
}

// With several objects the page does not merge: the fields it holds, filled from the first object,
// go to all of them. The user changes just Narrow and HumanReadable here, yet the second object's
// Height goes from 200 to 800.
TEST_F(BarcodePagesTest, VisualizationWritesIntoBothObjects) {
  ComPtr<IDispatch> a = Barcode(u"A");
  ComPtr<IDispatch> b = Barcode(u"B");
  Put(a.Get(), u"Height", Variant::I4(800));
  Put(a.Get(), u"HeightLong", Variant::I4(900));
  Put(a.Get(), u"Wide", Variant::I4(75));
  Put(b.Get(), u"Height", Variant::I4(200));
  Put(b.Get(), u"DeviceMode", Variant::Bool(true));
  HWND p = OpenVisual({a.Get(), b.Get()});
  ASSERT_NE(p, nullptr);
  SetDlgItemTextW(p, kNarrow, u"30");
  Choose(p, kHumanReadable, 1);
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  for (IDispatch* object : {a.Get(), b.Get()}) {
    EXPECT_EQ(GetLong(object, u"Height"), 800);
    EXPECT_EQ(GetLong(object, u"HeightLong"), 900);
    EXPECT_EQ(GetLong(object, u"Wide"), 75);
    EXPECT_EQ(GetLong(object, u"Narrow"), 30);
    EXPECT_EQ(GetLong(object, u"HumanReadable"), 1);
    EXPECT_FALSE(Flag(object, u"DeviceMode"));  // the first object's, written as 0
  }
}

TEST_F(BarcodePagesTest, ARefusedSizeKeepsTheFrameOpenWithTheObjectsError) {
  // Text that is a proper number still reaches the object, and it is the object that refuses it.
  // The rows cover a negative value, zero, and a second property.
  const struct {
    int id;
    const char16_t* typed;
    const char16_t* property;
  } cases[] = {
      {kNarrow, u"-5", u"Narrow"},
      {kNarrow, u"0", u"Narrow"},
      {kHeight, u"0", u"Height"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.property));
    ComPtr<IDispatch> e = Barcode(u"Refusing");
    Put(e.Get(), u"Narrow", Variant::I4(20));
    Put(e.Get(), u"Height", Variant::I4(500));
    HWND p = OpenVisual({e.Get()});
    ASSERT_NE(p, nullptr);
    SetDlgItemTextW(p, c.id, c.typed);
    SetDlgItemTextW(p, kWide, u"66");
    std::u16string refusal;
    // PressOkRefused makes fatal assertions of its own, which end just that helper. The wrapper
    // stops this test as well, so refusal is not examined when it was never filled.
    ASSERT_NO_FATAL_FAILURE(PressOkRefused(u"Visualization", &refusal));
    // The barcode refuses with E_INVALIDARG and no text of its own: the page names the
    // property and the code.
    EXPECT_EQ(Put(e.Get(), c.property, Variant::I4(-5)).hr, E_INVALIDARG);
    // The number in the message is E_INVALIDARG, the same result the direct put above receives.
    EXPECT_EQ(refusal, std::u16string(c.property) + u": the value is not allowed (0x80070057)");
    EXPECT_EQ(GetLong(e.Get(), u"Narrow"), 20);  // the old values stay
    EXPECT_EQ(GetLong(e.Get(), u"Height"), 500);
    // Wide is written after both Height and Narrow, so finding 66 here shows that a refusal does
    // not stop the remaining puts.
    EXPECT_EQ(GetLong(e.Get(), u"Wide"), 66);    // what the object took stays
    // The frame is still usable: correcting the one field and pressing OK again must succeed and
    // close it.
    SetDlgItemTextW(p, c.id, u"25");
    Press(IDOK);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(GetLong(e.Get(), c.property), 25);
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Refusing")});
  }
}

// The element drawn at 300 dpi into a white raster, read back by ZXing.
std::string Scan(IDispatch* element) {
  // Asking for the barcode interface first guards the cast below to the concrete class, which
  // offers Draw. An element that does not answer gives an empty string.
  ComPtr<label_document::IPDBarCode> typed;
  if (element->QueryInterface(label_document::IPDBarCode::kIid, typed.PutVoid()) != S_OK) return {};
  auto* barcode = static_cast<label_document::PDBarCode*>(typed.Get());
  // At 300 dpi 1800 pixels are 6 inches. The drawing starts 450 pixels in, and its 100 mm take
  // about 1181, so it ends near 1631 and white space is left on all sides; a reader needs that
  // margin to find the code.
  constexpr int kSize = 1800;
  platform::gdi::ImageDC dc(kSize, kSize, 300, 300, DT_RASPRINTER);
  dc.Clear(RGB(255, 255, 255));
  // One unit is now 0.01 mm and y grows upwards, so the rectangle passed to Draw runs down to
  // -10000.
  SetMapMode(&dc, MM_HIMETRIC);
  SetViewportOrgEx(&dc, kSize / 4, kSize / 4, nullptr);
  barcode->Draw(&dc, RECT{0, 0, 10000, -10000}, 100);
  // One brightness byte per pixel, row after row without padding, which is the layout ImageView
  // expects by default.
  std::vector<std::uint8_t> lum(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const COLORREF c = dc.Pixel(x, y);
      lum[static_cast<std::size_t>(y * kSize + x)] =
          ZXing::RGBToLum(GetRValue(c), GetGValue(c), GetBValue(c));
    }
  ZXing::DecodeHints hints;
  // Limiting the search to Code128 means that a page which wrote another symbology cannot pass,
  // even if its text were the same.
  hints.setFormats(ZXing::BarcodeFormat::Code128).setTryHarder(true);
  // ImageView does not copy the pixels, so lum has to stay alive until ReadBarcode returns.
  const ZXing::Result result =
      ZXing::ReadBarcode(ZXing::ImageView(lum.data(), kSize, kSize, ZXing::ImageFormat::Lum), hints);
  // An unreadable picture gives an empty string, so the test fails by comparison and shows what
  // was read.
  return result.isValid() ? result.text() : std::string();
}

// Ties the pages to what is printed: the values go in through both dialogs, one after the other on
// the same element, and the drawn result must decode to the typed text.
TEST_F(BarcodePagesTest, ABarcodeWrittenThroughBothPagesStillScans) {
  ComPtr<IDispatch> e = Barcode(u"Scanned");
  // Puts the element at the origin, so that its bars fall inside the raster that Scan draws.
  Put(e.Get(), u"X", Variant::I4(0));
  Put(e.Get(), u"Y", Variant::I4(0));
  HWND p = OpenBarcode({e.Get()});
  ASSERT_NE(p, nullptr);
  Choose(p, kCode, 10);  // Code128B
  SetDlgItemTextW(p, kValue, u"PAGE-42");
  Press(IDOK);
  // Asserted because an OK that was refused would leave the first frame open and the element half
  // set before the second page is tried.
  ASSERT_FALSE(IsWindow(frame));
  p = OpenVisual({e.Get()});
  ASSERT_NE(p, nullptr);
  SetDlgItemTextW(p, kNarrow, u"30");
  SetDlgItemTextW(p, kWide, u"60");
  SetDlgItemTextW(p, kHeight, u"1200");
  SetDlgItemTextW(p, kHeightLong, u"1300");
  Choose(p, kHumanReadable, 1);
  Press(IDOK);
  ASSERT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetLong(e.Get(), u"Code"), 10);
  EXPECT_EQ(GetLong(e.Get(), u"Narrow"), 30);
  EXPECT_EQ(Scan(e.Get()), "PAGE-42");
}

}  // namespace
