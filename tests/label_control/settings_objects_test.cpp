// The settings objects: their defaults, that they read and write the control's fields, the
// values they refuse, the edit object's members, and their failure once the control is gone.
#include "label_control/settings_objects.h"

#include <gtest/gtest.h>

#include "label_control/control_module.h"
#include "label_control/pindrel.h"
#include "tests/label_control/pindrel_test_support.h"

using namespace label_document;

namespace {

using namespace pindrel_test;
using label_control::Pindrel;

// Every test gets a new fixture, so it starts with a fresh control and an empty map. Settings
// objects are reached by name through IDispatch, as a script would reach them.
class SettingsObjectsTest : public ::testing::Test {
 protected:
  // An ASSERT that fails in SetUp keeps the test body from running, so no test works on an empty
  // control.
  void SetUp() override {
    RegisterTypeLibrary();
    ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid()), S_OK);
  }
  // Returns a borrowed pointer; the map owns the reference. The control is asked on the first use
  // of a name, and later calls answer from the map without touching the control. The test that
  // drops the control depends on this.
  IDispatch* Sub(const char16_t* name) {
    ComPtr<IDispatch>& slot = kept[name];
    if (!slot) slot = GetObject(control.Get(), name);
    return slot.Get();
  }
  // Gives an empty pointer when the call returns no object, so a caller that uses the element
  // relies on the creation having worked.
  ComPtr<IDispatch> Create(LONG type, const char16_t* name) {
    Call c = Method(control.Get(), u"CreateElement", {Variant::I4(type), Variant::Str(name)});
    EXPECT_EQ(c.hr, S_OK);
    return c.result.vt == VT_DISPATCH ? ComPtr<IDispatch>(c.result.pdispVal) : ComPtr<IDispatch>();
  }
  // Picks one command out of the control's text form, from the keyword up to but not including its
  // CR LF. A keyword that is not there gives an empty string.
  std::string Line(const char* keyword) {
    const std::string all = GetText(control.Get(), u"TextCommands");
    const std::size_t at = all.find(std::string(keyword) + ":");
    if (at == std::string::npos) return {};
    // On a last line without CR LF, find gives npos; npos - at is still larger than what remains,
    // so substr stops at the end of the text.
    return all.substr(at, all.find("\r\n", at) - at);
  }

  ComPtr<IDispatch> control;
  // Declared after the control, so these references are released before the control's own.
  std::map<std::u16string, ComPtr<IDispatch>> kept;
};

// One property that reads as a number. A flag fits as well, since an automation true reads as -1
// and false as 0.
struct Default {
  const char16_t* object;
  const char16_t* property;
  LONG value;
};
// Three tests walk this table: the defaults, the round trip and the calls after the control is
// gone. A new row joins all three, so a property that cannot be written or needs special input
// must also be added to their skip conditions.
constexpr Default kDefaults[] = {
    {u"Label", u"Width", 12000},        {u"Label", u"Height", 6000},
    {u"Label", u"LeftMargin", 200},     {u"Label", u"TopMargin", 200},
    {u"Label", u"RightMargin", 200},    {u"Label", u"BottomMargin", 200},
    {u"Label", u"BackStyle", -1},       {u"Label", u"BackColor", 0xFFFFFF},
    {u"Label", u"BorderStyle", 0},      {u"Label", u"BorderColor", 0},
    {u"Label", u"BorderWidth", 0},      {u"Label", u"ForeColor", 0x800000},
    {u"Misc", u"Units", 0},             {u"Misc", u"SaveFormat", 2},
    {u"Misc", u"LastLoadError", 0},     {u"Misc", u"PrintTimeout", 10000},
    {u"Misc", u"FailPrintOnTimeout", 0}, {u"Misc", u"LabelFlags", 0},
    {u"Misc", u"HideNonPrintable", 0},  {u"Page", u"LeftMargin", 1000},
    {u"Page", u"TopMargin", 1000},      {u"Page", u"RightMargin", 1000},
    {u"Page", u"BottomMargin", 1000},   {u"Page", u"Width", 0},
    {u"Page", u"Height", 0},            {u"Page", u"LabelSpacingHorz", 500},
    {u"Page", u"LabelSpacingVert", 500}, {u"TextDefaults", u"FontSize", 400},
    {u"TextDefaults", u"Bold", 0},      {u"TextDefaults", u"Itallic", 0},
    {u"TextDefaults", u"Underline", 0}, {u"TextDefaults", u"Charset", 1},
    {u"TextDefaults", u"Alignment", -1}, {u"TextDefaults", u"Orientation", 0},
    {u"TextDefaults", u"Transparent", -1}, {u"TextDefaults", u"CodePage", 0},
    {u"Edit", u"EditMode", 0},          {u"Edit", u"Zoom", 100},
    {u"Edit", u"XTranslation", 0},      {u"Edit", u"YTranslation", 0},
    {u"Edit", u"ShowRulers", -1},       {u"Edit", u"ShowScrollBars", 0},
    {u"Edit", u"SelectedElement", -1},  {u"Edit", u"ProtectLockedElements", 0},
    {u"Edit", u"AddElementsForbidden", 0}, {u"Variables", u"UseDataSource", -1},
    {u"Variables", u"SaveCache", 0},    {u"Variables", u"ObjectState", 4},
};

TEST_F(SettingsObjectsTest, StartWithTheControlsDefaults) {
  for (const Default& d : kDefaults)
    EXPECT_EQ(GetLong(Sub(d.object), d.property), d.value) << Utf8(d.object) << "." << Utf8(d.property);
  // Checked apart from the table because the table holds numbers and this property is text.
  EXPECT_EQ(GetText(Sub(u"TextDefaults"), u"FontFace"), "Arial");
}

// Each writable property is written through one object and read through a second reference,
// which only works when neither keeps a value of its own.
TEST_F(SettingsObjectsTest, WritesReachTheControlsFields) {
  for (const Default& d : kDefaults) {
    // LastLoadError refuses writes, and SelectedElement stands for an element, of which this test
    // creates none, so the rule for made-up values below does not suit them.
    if (std::u16string(d.property) == u"LastLoadError" ||
        std::u16string(d.property) == u"SelectedElement" ||
        std::u16string(d.property) == u"ObjectState")
      continue;
    // Yields a value that differs from the default and is still accepted. SaveFormat goes from 2
    // to 3, its highest allowed value; 0 becomes -1, which also suits flags; others go up by one,
    // so 12000 becomes 12001 and a flag at -1 becomes 0.
    const LONG value = std::u16string(d.property) == u"SaveFormat" ? 3 : d.value == 0 ? -1 : d.value + 1;
    EXPECT_EQ(Put(Sub(d.object), d.property, Variant::I4(value)).hr, S_OK) << Utf8(d.property);
    ComPtr<IDispatch> other = GetObject(control.Get(), d.object);
    EXPECT_EQ(GetLong(other.Get(), d.property), value) << Utf8(d.object) << "." << Utf8(d.property);
  }
  // rfind with position 0 matches at the start of the line or not at all, so what follows the last
  // colon is left open. The numbers are the defaults after the rule above: BackColor 0xFFFFFF + 1
  // is 16777216, and ForeColor 0x800000 + 1 is 8388609.
  EXPECT_EQ(Line("LAYOUT").rfind("LAYOUT:12001,6001,201,201,201,201:0,16777216,-1,-1,-1,8388609:", 0), 0u)
      << Line("LAYOUT");
  // Width and Height went from 0 to -1, the four margins from 1000 to 1001 and the two spacings
  // from 500 to 501.
  EXPECT_EQ(Line("PAGE"), "PAGE:-1,-1,1001,1001,1001,1001,501,501");
  EXPECT_EQ(Put(Sub(u"TextDefaults"), u"FontFace", Variant::Str(u"DejaVu Sans")).hr, S_OK);
  EXPECT_EQ(GetText(GetObject(control.Get(), u"TextDefaults").Get(), u"FontFace"), "DejaVu Sans");
  EXPECT_NE(Line("TEXTDEFAULTS").find("DejaVu Sans"), std::string::npos);
}

TEST_F(SettingsObjectsTest, WritesRedrawTheControlExceptSaveFormat) {
  // A static cast checks nothing. It holds here because the fixture created this object as a
  // Pindrel and holds its IDispatch pointer.
  Pindrel* impl = static_cast<Pindrel*>(static_cast<IPindrel*>(control.Get()));
  // Counting by difference leaves out requests made while the control was set up. Fetching the
  // Label object happens after this reading, so the fetch must not ask for a redraw either.
  unsigned before = impl->RedrawRequests();
  Put(Sub(u"Label"), u"Width", Variant::I4(5000));
  EXPECT_EQ(impl->RedrawRequests(), before + 1);
  before = impl->RedrawRequests();
  Put(Sub(u"Misc"), u"SaveFormat", Variant::I4(1));
  EXPECT_EQ(impl->RedrawRequests(), before);
}

TEST_F(SettingsObjectsTest, RefusesValuesThatCannotBeUsed) {
  struct Case {
    const char16_t* object;
    const char16_t* property;
    LONG value;
    HRESULT code;
    // What the property must still read after the refusal. The values are the defaults, as nothing
    // was written before.
    LONG kept;
  };
  // SaveFormat 0 and 4 lie just outside the accepted 1 to 3. Zoom, Width and Height refuse zero as
  // well as negatives, while the spacings are tried with negatives.
  const Case cases[] = {
      {u"Misc", u"SaveFormat", 0, ErrorCode(10007), 2},
      {u"Misc", u"SaveFormat", 4, ErrorCode(10007), 2},
      {u"Edit", u"Zoom", 0, E_INVALIDARG, 100},
      {u"Edit", u"Zoom", -50, E_INVALIDARG, 100},
      {u"Label", u"Width", 0, E_INVALIDARG, 12000},
      {u"Label", u"Height", -1, E_INVALIDARG, 6000},
      {u"Page", u"LabelSpacingHorz", -1, E_INVALIDARG, 500},
      {u"Page", u"LabelSpacingVert", -10, E_INVALIDARG, 500},
  };
  for (const Case& c : cases) {
    Call call = Put(Sub(c.object), c.property, Variant::I4(c.value));
    EXPECT_EQ(call.code, c.code) << Utf8(c.property) << " " << c.value;
    EXPECT_EQ(GetLong(Sub(c.object), c.property), c.kept) << Utf8(c.property);
  }
  EXPECT_EQ(Put(Sub(u"Misc"), u"SaveFormat", Variant::I4(0)).description, "Invalid format specified.");
  // Out-of-range values of other properties are stored as given.
  EXPECT_EQ(Put(Sub(u"Misc"), u"Units", Variant::I4(9)).hr, S_OK);
  EXPECT_EQ(GetLong(Sub(u"Misc"), u"Units"), 9);
  // LastLoadError is read only.
  EXPECT_EQ(Put(Sub(u"Misc"), u"LastLoadError", Variant::I4(3)).hr, DISP_E_MEMBERNOTFOUND);
}

TEST_F(SettingsObjectsTest, EveryMemberFailsOnceTheControlIsGone) {
  // Fetches the objects while the control can still hand them out; from here on Sub answers from
  // the map.
  for (const char16_t* name : {u"Label", u"Misc", u"Page", u"TextDefaults", u"Edit"}) Sub(name);
  // The settings objects in the map must not keep the control alive, or the calls below would
  // succeed instead of giving 10001.
  control.Reset();
  for (const Default& d : kDefaults) {
    // Variables was not fetched above, so Sub would have to ask the control that has just been
    // released.
    if (std::u16string(d.object) == u"Variables") continue;
    Call read = Get(Sub(d.object), d.property);
    EXPECT_EQ(read.code, ErrorCode(10001)) << Utf8(d.object) << "." << Utf8(d.property);
    // With no way to write it, a write fails as a missing member before the control matters.
    if (std::u16string(d.property) == u"LastLoadError") continue;
    Call write = Put(Sub(d.object), d.property, Variant::I4(d.value));
    EXPECT_EQ(write.code, ErrorCode(10001)) << Utf8(d.object) << "." << Utf8(d.property);
  }
  for (const char16_t* name : {u"Label", u"Misc", u"Page", u"TextDefaults", u"Edit"}) {
    EXPECT_EQ(Method(Sub(name), u"ShowProperties").code, ErrorCode(10001)) << Utf8(name);
    EXPECT_EQ(Get(Sub(name), u"Pindrel").code, ErrorCode(10001)) << Utf8(name);
  }
  EXPECT_EQ(Get(Sub(u"TextDefaults"), u"FontFace").code, ErrorCode(10001));
  EXPECT_EQ(Put(Sub(u"TextDefaults"), u"FontFace", Variant::Str(u"X")).code, ErrorCode(10001));
  EXPECT_EQ(Method(Sub(u"Edit"), u"ShowElementProperties", {Variant::I4(0)}).code, ErrorCode(10001));
  EXPECT_EQ(Put(Sub(u"Edit"), u"SelectedElement", Variant::I4(0)).code, ErrorCode(10001));
  // The exceptions.
  EXPECT_EQ(Method(Sub(u"Edit"), u"InteractiveNew", {Variant::I4(1), Variant::Str(u"")}).hr, S_OK);
  EXPECT_EQ(Method(Sub(u"Edit"), u"InteractiveCancel").hr, S_OK);
  EXPECT_EQ(Method(Sub(u"Edit"), u"ShowHelp", {Variant::Str(u"/dlg-font.htm")}).hr, E_UNEXPECTED);
  Call copy = Method(Sub(u"Edit"), u"CopyTextCmd");
  // S_FALSE is a success code, so a caller that tests for failure alone sees no error here.
  EXPECT_EQ(copy.hr, S_FALSE);
  EXPECT_EQ(Method(Sub(u"Edit"), u"PasteTextCmd").hr, S_FALSE);
}

TEST_F(SettingsObjectsTest, SelectedElementSelectsByNameOrIndex) {
  ComPtr<EventRecorder> events = ComPtr<EventRecorder>::Adopt(new EventRecorder);
  // Connected before the elements are created, so the list compared at the end also shows that
  // creating them selects nothing.
  ASSERT_NE(Connect(control.Get(), _IPindrelEvents::kIid, events.Get()), 0u);
  Create(1, u"First");
  Create(3, u"Second");
  // Names match without regard to case: "SECOND" finds "Second", the element at index 1.
  EXPECT_EQ(Put(Sub(u"Edit"), u"SelectedElement", Variant::Str(u"SECOND")).hr, S_OK);
  EXPECT_EQ(GetLong(Sub(u"Edit"), u"SelectedElement"), 1);
  EXPECT_EQ(Put(Sub(u"Edit"), u"SelectedElement", Variant::I4(0)).hr, S_OK);
  EXPECT_EQ(GetLong(Sub(u"Edit"), u"SelectedElement"), 0);
  // An unknown name is no error; it clears the selection, which then reads -1.
  EXPECT_EQ(Put(Sub(u"Edit"), u"SelectedElement", Variant::Str(u"nobody")).hr, S_OK);
  EXPECT_EQ(GetLong(Sub(u"Edit"), u"SelectedElement"), -1);
  // Choosing an element first reports -1, even when nothing was selected, and then the new index.
  // The three writes give -1 and 1, then -1 and 0, then a single -1 for the unknown name.
  EXPECT_EQ(events->events,
            (std::vector<std::string>{"OnElementSelected -1", "OnElementSelected 1",
                                      "OnElementSelected -1", "OnElementSelected 0",
                                      "OnElementSelected -1"}));
}

TEST_F(SettingsObjectsTest, ShowElementPropertiesRefusesAProtectedElement) {
  ComPtr<IDispatch> element = Create(1, u"Locked one");
  // The refusal takes both settings: the element's own lock and the edit object's protection of
  // locked elements.
  Put(element.Get(), u"Locked", Variant::Bool(true));
  Put(Sub(u"Edit"), u"ProtectLockedElements", Variant::Bool(true));
  Call call = Method(Sub(u"Edit"), u"ShowElementProperties", {Variant::Str(u"locked ONE")});
  EXPECT_EQ(call.code, ErrorCode(10008));
  EXPECT_EQ(call.description, "The element is locked - see Pindrel.Edit.ProtectLockedElements");
  // With one element, index 4 finds nothing, so the bad index is reported and not the lock.
  EXPECT_EQ(Method(Sub(u"Edit"), u"ShowElementProperties", {Variant::I4(4)}).hr, DISP_E_BADINDEX);
}

TEST_F(SettingsObjectsTest, InteractiveNewNeedsEditModeAndAKnownType) {
  Pindrel* impl = static_cast<Pindrel*>(static_cast<IPindrel*>(control.Get()));
  // Type 1 is a usable type, so the error can come from nothing but the edit mode being off.
  Call off = Method(Sub(u"Edit"), u"InteractiveNew", {Variant::I4(1), Variant::Str(u"")});
  EXPECT_EQ(off.code, ErrorCode(10022));
  EXPECT_EQ(off.description, "Not in interactive edit mode.");
  Put(Sub(u"Edit"), u"EditMode", Variant::Bool(true));
  for (LONG type : {0, 8, -1})
    EXPECT_EQ(Method(Sub(u"Edit"), u"InteractiveNew", {Variant::I4(type), Variant::Str(u"")}).code,
              ErrorCode(10023));
  EXPECT_EQ(Method(Sub(u"Edit"), u"InteractiveNew", {Variant::I4(3), Variant::Str(u"Box")}).hr, S_OK);
  // While a placement is pending the mode holds the type asked for. Zero can mean that none is
  // pending, because type 0 is refused above.
  EXPECT_EQ(impl->PlacementMode(), 3);
  EXPECT_EQ(Method(Sub(u"Edit"), u"InteractiveCancel").hr, S_OK);
  EXPECT_EQ(impl->PlacementMode(), 0);
}

TEST_F(SettingsObjectsTest, ShowPropertiesFiresOnModeChanged) {
  ComPtr<EventRecorder> events = ComPtr<EventRecorder>::Adopt(new EventRecorder);
  ASSERT_NE(Connect(control.Get(), _IPindrelEvents::kIid, events.Get()), 0u);
  for (const char16_t* name : {u"Label", u"Misc", u"Page", u"TextDefaults", u"Edit"})
    Method(Sub(name), u"ShowProperties");
  // Exactly one event for each of the five objects, and no other event among them.
  EXPECT_EQ(events->events, std::vector<std::string>(5, "OnModeChanged"));
}

TEST_F(SettingsObjectsTest, AnswerTheirInterfacesAndPages) {
  struct Case {
    const char16_t* name;
    IID iid;
    ULONG pages;
  };
  const Case cases[] = {{u"Label", IPindrelLayout::kIid, 2},
                        {u"Misc", IPindrelMisc::kIid, 1},
                        {u"Page", IPindrelPage::kIid, 1},
                        {u"TextDefaults", IPindrelTextDefaults::kIid, 3},
                        {u"Edit", IPindrelEdit::kIid, 1}};
  for (const Case& c : cases) {
    IDispatch* object = Sub(c.name);
    ComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(object->QueryInterface(ISupportErrorInfo::kIid, errors.PutVoid()), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(c.iid), S_OK);
    // An object vouches for error details on its own interface and not on the control's.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IPindrel::kIid), S_FALSE);
    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(object->QueryInterface(ISpecifyPropertyPages::kIid, pages.PutVoid()), S_OK);
    CAUUID list{};
    ASSERT_EQ(pages->GetPages(&list), S_OK);
    EXPECT_EQ(list.cElems, c.pages) << Utf8(c.name);
    // The callee allocates the page array and the caller must free it with the COM task allocator.
    CoTaskMemFree(list.pElems);
    EXPECT_EQ(pages->GetPages(nullptr), E_POINTER);
  }
}

TEST_F(SettingsObjectsTest, NullOutArgumentsGiveEPointer) {
  // Fills the map slot; reading kept on the next line without this would insert an empty pointer.
  Sub(u"Label");
  ComPtr<IPindrelLayout> layout = kept[u"Label"].As<IPindrelLayout>();
  ComPtr<IPindrelMisc> misc = GetObject(control.Get(), u"Misc").As<IPindrelMisc>();
  ComPtr<IPindrelTextDefaults> text = GetObject(control.Get(), u"TextDefaults").As<IPindrelTextDefaults>();
  ComPtr<IPindrelEdit> edit = GetObject(control.Get(), u"Edit").As<IPindrelEdit>();
  ComPtr<IPindrelPage> page = GetObject(control.Get(), u"Page").As<IPindrelPage>();
  // Called on the typed interfaces, since the by-name helpers take no out pointer from the test. A
  // failure prints the position in this list, so 6 means get_FontFace.
  const HRESULT results[] = {
      layout->get_Width(nullptr),         layout->get_Pindrel(nullptr), misc->get_SaveFormat(nullptr),
      misc->get_LastLoadError(nullptr),   misc->get_HideNonPrintable(nullptr),
      page->get_LabelSpacingVert(nullptr), text->get_FontFace(nullptr), text->get_Bold(nullptr),
      edit->get_SelectedElement(nullptr), edit->get_Zoom(nullptr),      edit->CopyTextCmd(nullptr),
      edit->PasteTextCmd(nullptr),
  };
  for (std::size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], E_POINTER) << i;
}

}  // namespace
