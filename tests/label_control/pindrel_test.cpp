// The control object: its defaults, stock properties, sub-objects, element list, object state,
// persistence, drawing, safety, and what kept references see after the control is released.
#include "label_control/pindrel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "label_control/control_module.h"
#include "label_document/element_object.h"
#include "label_document/element_record.h"
#include "platform/dispatch/class_factory.h"
#include "platform/dispatch/enum_variant.h"
#include "platform/com/error_info.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/net/transfer_callbacks.h"
#include "platform/system/tick_count.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/label_control/pindrel_test_support.h"

using namespace label_document;

namespace {

using namespace pindrel_test;
using label_control::Pindrel;
using platform::com::Bstr;

ComPtr<IDispatch> NewControl() {
  // On failure the expectation is recorded and an empty pointer is returned, which callers test
  // before use.
  ComPtr<IDispatch> control;
  EXPECT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid()), S_OK);
  return control;
}

// Goes down from IDispatch through IPindrel to the class, to reach members that no interface
// offers, such as BindFlags. The casts are unchecked, so the pointer must come from a control made
// in this process.
Pindrel* Impl(IDispatch* control) { return static_cast<Pindrel*>(static_cast<IPindrel*>(control)); }

// An element class standing in for one whose data arrive later (as an image does): its
// ObjectState and PostResult are whatever the test sets.
struct IStateElement : IPDElement {
  static constexpr IID kIid{0x5D1E2F30, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56}};
  using Base = IDispatch;
  virtual HRESULT get_PostResult(LONG* out) = 0;

 protected:
  // Protected and not virtual, so an object cannot be deleted through the interface pointer; its
  // lifetime is left to the reference count.
  ~IStateElement() = default;
};
// The members that can be reached by name on this element. The getters for ObjectState and Name
// are not declared in IStateElement but inherited from its base.
constexpr platform::com::MemberEntry kStateEntries[] = {
    platform::com::DispGet<&IStateElement::get_ObjectState, platform::com::Retval(VT_I4)>(u"ObjectState", 129),
    platform::com::DispGet<&IStateElement::get_PostResult, platform::com::Retval(VT_I4)>(u"PostResult", 21),
    platform::com::DispGet<&IStateElement::get_Name, platform::com::Retval(VT_BSTR)>(u"Name", 102),
};
constexpr platform::com::MemberTable kStateTable{IStateElement::kIid, kStateEntries};

// The control creates the instances itself and the test sees them as IDispatch, so the values to
// report are static: set before or after creation, they apply to each instance.
class StateElement final : public ElementObject<IStateElement, kStateTable> {
 public:
  static constexpr CLSID kClsid{0x5D1E2F31, 0x4A5B, 0x4C6D, {0x8E, 0x9F, 0x01, 0x12, 0x23, 0x34, 0x45, 0x56}};
  StateElement() : ElementObject(kClsid, kElementImage, 0, {}, {}) {}
  HRESULT get_ObjectState(LONG* out) override { return GetProperty(state, out); }
  HRESULT get_PostResult(LONG* out) override {
    if (postResult == 0) return E_FAIL;  // an element whose read fails is skipped
    return GetProperty(postResult, out);
  }
  HRESULT SetDefaults() override { return S_OK; }
  // Succeeds without writing to the stream, so this element is of no use in a test that saves and
  // loads.
  HRESULT Save(IStream*) override { return S_OK; }
  HRESULT Load(BSTR) override { return S_OK; }
  static inline LONG state = 4;
  static inline LONG postResult = 4;
};

// Gives each test a new control made under a fixed tick count. Names the control builds from that
// count can then be compared as whole strings.
class PindrelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before NewControl, because the default caption takes the count at creation: "New
    // label 4242".
    platform::system::SetTickCountForTesting([] { return 4242u; });
    // The control finds its own member names through the registered type library, so reads by name
    // fail without this.
    RegisterTypeLibrary();
    control = NewControl();
    ASSERT_TRUE(control);
  }
  // Takes the fixed count away again, so that later tests in the process do not inherit 4242.
  void TearDown() override { platform::system::SetTickCountForTesting({}); }

  ComPtr<IDispatch> Create(LONG type, const char16_t* name) {
    Call c = Method(control.Get(), u"CreateElement", {Variant::I4(type), Variant::Str(name)});
    EXPECT_EQ(c.hr, S_OK);
    // The result still owns its reference and drops it on return, so the pointer takes one of its
    // own. A refused creation gives an empty pointer.
    return c.result.vt == VT_DISPATCH ? ComPtr<IDispatch>(c.result.pdispVal) : ComPtr<IDispatch>();
  }
  // Reads the list by index from 0, so the result shows the order as well as the content. An
  // element that cannot be fetched stands as "?" and keeps its place.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const LONG n = GetLong(control.Get(), u"ElementCount");
    for (LONG i = 0; i < n; ++i) {
      ComPtr<IDispatch> e = GetObject(control.Get(), u"Element", {Variant::I4(i)});
      names.push_back(e ? GetText(e.Get(), u"Name") : "?");
    }
    return names;
  }

  ComPtr<IDispatch> control;
};

TEST_F(PindrelTest, StartsWithEveryDefault) {
  struct Case {
    const char16_t* name;
    LONG value;
  };
  // Flags are read as LONG too, so a true one shows as -1 and a false one as 0.
  const Case numbers[] = {
      {u"BackColor", static_cast<LONG>(Pindrel::kAppWorkspaceColor)},
      {u"BackStyle", -1},
      {u"BorderColor", 0},
      {u"BorderStyle", 0},
      {u"BorderVisible", -1},
      {u"BorderWidth", 0},
      {u"ForeColor", 0x800000},
      {u"Enabled", -1},
      {u"TabStop", -1},
      {u"AutoSize", 0},
      {u"Appearance", 0},
      {u"Window", 0},
      {u"ObjectState", 4},
      {u"PostResult", 4},
      {u"DisableConnectivity", 0},
      {u"ShowNavCursor", 0},
      {u"ElementCount", 0},
  };
  for (const Case& c : numbers) EXPECT_EQ(GetLong(control.Get(), c.name), c.value) << Utf8(c.name);
  EXPECT_EQ(GetText(control.Get(), u"Caption"), "New label 4242");
  EXPECT_EQ(GetText(control.Get(), u"Src"), "");
  EXPECT_EQ(GetText(control.Get(), u"Dst"), "");
  EXPECT_EQ(GetText(control.Get(), u"PostVerb"), "POST");
  const std::string params = GetText(control.Get(), u"PostParams");
  EXPECT_EQ(params.rfind("LabelUID={", 0), 0u) << params;
  // "LabelUID=" has 9 characters, and a GUID in braces has 38: 32 digits, 4 hyphens and 2 braces.
  EXPECT_EQ(params.size(), 9u + 38u);
  Call picture = Get(control.Get(), u"Picture");
  EXPECT_EQ(picture.hr, S_OK);
  // Having no picture is not an error: the read succeeds and gives an object variant that holds
  // null.
  EXPECT_EQ(picture.result.vt, VT_DISPATCH);
  EXPECT_EQ(picture.result.pdispVal, nullptr);
  EXPECT_EQ(Impl(control.Get())->BindFlags(), 19u);
}

// Both controls are made under the same tick count, so the difference cannot come from it.
TEST_F(PindrelTest, TwoControlsGetDifferentPostParams) {
  ComPtr<IDispatch> second = NewControl();
  EXPECT_NE(GetText(control.Get(), u"PostParams"), GetText(second.Get(), u"PostParams"));
}

TEST_F(PindrelTest, SubObjectsAreCreatedOnceAndSharedByEveryRead) {
  for (const char16_t* name : {u"Label", u"Misc", u"Page", u"TextDefaults", u"Variables", u"Edit"}) {
    ComPtr<IDispatch> a = GetObject(control.Get(), name);
    ComPtr<IDispatch> b = GetObject(control.Get(), name);
    ASSERT_TRUE(a) << Utf8(name);
    // Comparing the addresses shows that the second read returned the first object and not an
    // equal copy.
    EXPECT_EQ(a.Get(), b.Get()) << Utf8(name);
    ComPtr<IDispatch> owner = GetObject(a.Get(), u"Pindrel");
    // The way back from a sub-object has to end at the very pointer the test holds for the
    // control.
    EXPECT_EQ(owner.Get(), control.Get()) << Utf8(name);
    ComPtr<ISubObjectLink> link = a.As<ISubObjectLink>();
    EXPECT_TRUE(link) << Utf8(name);
  }
  // Called through the interface itself, since a call by name supplies a result pointer of its own
  // and could not pass null.
  IPindrel* pindrel = static_cast<IPindrel*>(control.Get());
  EXPECT_EQ(pindrel->get_Label(nullptr), E_POINTER);
  EXPECT_EQ(pindrel->get_Variables(nullptr), E_POINTER);
}

TEST_F(PindrelTest, KeptSubObjectsAndElementsFailAfterTheControlIsReleased) {
  ComPtr<IDispatch> label = GetObject(control.Get(), u"Label");
  ComPtr<IDispatch> variables = GetObject(control.Get(), u"Variables");
  ComPtr<IDispatch> element = Create(1, u"Kept");
  ASSERT_TRUE(element);
  ASSERT_EQ(Put(element.Get(), u"X", Variant::I4(1234)).hr, S_OK);
  // Drops the last reference the test holds to the control itself. The kept label, variables and
  // element must not keep it alive, or the errors expected below would not appear.
  control.Reset();

  Call width = Get(label.Get(), u"Width");
  EXPECT_EQ(width.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(width.code, ErrorCode(10001));
  EXPECT_EQ(width.description, "The label does not exist any more.");
  EXPECT_EQ(Get(variables.Get(), u"UseDataSource").code, ErrorCode(10001));
  EXPECT_EQ(Get(element.Get(), u"Name").code, ErrorCode(10001));
  EXPECT_EQ(Get(element.Get(), u"Index").code, ErrorCode(10001));
  // X is held by the element, so it can still be read after the control has gone. Writing it needs
  // the control and fails with a different code, 10003, which leaves 1234 in place.
  EXPECT_EQ(Put(element.Get(), u"X", Variant::I4(5)).code, ErrorCode(10003));
  EXPECT_EQ(GetLong(element.Get(), u"X"), 1234);
}

TEST_F(PindrelTest, ObjectsHoldTheModuleWhileAlive) {
  // The fixture's own control is already in this count, so the checks below look at differences
  // and not at zero.
  const long base = platform::com::ModuleLockCount();
  ComPtr<IDispatch> second = NewControl();
  // Only a rise is checked, as one control may account for more than one lock.
  EXPECT_GT(platform::com::ModuleLockCount(), base);
  ComPtr<IDispatch> edit = GetObject(second.Get(), u"Edit");
  second.Reset();
  // Only the kept sub-object is left of that control.
  EXPECT_EQ(platform::com::ModuleLockCount(), base + 1);
  edit.Reset();
  // A count that did not come back to the start would keep a COM server loaded after its last
  // object had gone.
  EXPECT_EQ(platform::com::ModuleLockCount(), base);
}

TEST_F(PindrelTest, StockWritesAskTheContainerFirst) {
  // Adopt takes over the reference the new object starts with, so the sink is freed when the last
  // pointer to it goes.
  ComPtr<NotifySink> sink = ComPtr<NotifySink>::Adopt(new NotifySink);
  ASSERT_NE(Connect(control.Get(), IPropertyNotifySink::kIid, sink.Get()), 0u);
  ComPtr<IPersistStreamInit> persist = control.As<IPersistStreamInit>();
  // A newly made control counts as unchanged, which is what makes the later dirty checks
  // meaningful.
  EXPECT_EQ(persist->IsDirty(), S_FALSE);

  sink->allow = false;
  Call refused = Put(control.Get(), u"BackColor", Variant::I4(0x123456));
  // S_FALSE is a success code: a caller that tests with SUCCEEDED sees no error and has to read
  // the property back to learn that the write was refused.
  EXPECT_EQ(refused.hr, S_FALSE);
  EXPECT_EQ(GetLong(control.Get(), u"BackColor"), static_cast<LONG>(Pindrel::kAppWorkspaceColor));
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  EXPECT_TRUE(sink->changed.empty());

  sink->allow = true;
  // Taken after the refused write, so the comparison below covers the accepted one alone.
  const unsigned redraws = Impl(control.Get())->RedrawRequests();
  EXPECT_EQ(Put(control.Get(), u"BackColor", Variant::I4(0x123456)).hr, S_OK);
  EXPECT_EQ(GetLong(control.Get(), u"BackColor"), 0x123456);
  // -501 is the standard id of BackColor. It was asked about twice, once for the refused write and
  // once for the accepted one, but reported as changed once.
  EXPECT_EQ(sink->requested, (std::vector<DISPID>{-501, -501}));
  EXPECT_EQ(sink->changed, (std::vector<DISPID>{-501}));
  EXPECT_EQ(persist->IsDirty(), S_OK);
  EXPECT_GT(Impl(control.Get())->RedrawRequests(), redraws);

  // The 16-bit flags come back as VARIANT_BOOL -1 / 0 whatever was written.
  EXPECT_EQ(Put(control.Get(), u"BorderVisible", Variant::I4(0)).hr, S_OK);
  EXPECT_EQ(GetLong(control.Get(), u"BorderVisible"), 0);
  EXPECT_EQ(Put(control.Get(), u"AutoSize", Variant::Bool(true)).hr, S_OK);
  EXPECT_EQ(GetLong(control.Get(), u"AutoSize"), -1);
  EXPECT_EQ(Put(control.Get(), u"Caption", Variant::Str(u"Box")).hr, S_OK);
  EXPECT_EQ(GetText(control.Get(), u"Caption"), "Box");
}

TEST_F(PindrelTest, VerbsAndThePropertyFrame) {
  ComPtr<EventRecorder> events = ComPtr<EventRecorder>::Adopt(new EventRecorder);
  ASSERT_NE(Connect(control.Get(), _IPindrelEvents::kIid, events.Get()), 0u);
  ComPtr<IOleObject> ole = control.As<IOleObject>();
  ASSERT_TRUE(ole);
  // Verb 2 is not implemented and must be turned down before the event is fired, as the empty
  // record below confirms.
  EXPECT_EQ(ole->DoVerb(2, nullptr, nullptr, 0, nullptr, nullptr), E_NOTIMPL);
  EXPECT_TRUE(events->events.empty());
  // The frame, unanswered here, closes at once; OnModeChanged follows all the same.
  ole->DoVerb(1, nullptr, nullptr, 0, nullptr, nullptr);
  Method(control.Get(), u"ShowProperties");
  // One event comes from verb 1 and one from ShowProperties; the refused verb added none.
  EXPECT_EQ(events->events, (std::vector<std::string>{"OnModeChanged", "OnModeChanged"}));
  DWORD status = 0;
  EXPECT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  EXPECT_EQ(status, 133521u);
}

TEST_F(PindrelTest, FullClearRestoresTheDefaultsAndMakesANewDataSource) {
  // Held across the Clear so that the old data source can be compared with the new one and asked
  // for a value afterwards.
  ComPtr<IDispatch> variables = GetObject(control.Get(), u"Variables");
  const std::string params = GetText(control.Get(), u"PostParams");
  Put(control.Get(), u"PostVerb", Variant::Str(u"PUT"));
  Put(GetObject(control.Get(), u"Label").Get(), u"Width", Variant::I4(500));
  // The unnamed element moves the name counter on from 0; without it the check on the counter at
  // the end would prove nothing.
  Create(1, u"");
  Create(1, u"A");
  ASSERT_EQ(Method(control.Get(), u"Clear", {Variant::Bool(true)}).hr, S_OK);

  EXPECT_EQ(GetText(control.Get(), u"PostVerb"), "POST");
  // The parameters carry an id made for each label, so a full clear has to replace it and not put
  // the earlier one back.
  EXPECT_NE(GetText(control.Get(), u"PostParams"), params);
  EXPECT_EQ(GetLong(GetObject(control.Get(), u"Label").Get(), u"Width"), 12000);
  EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0);
  ComPtr<IDispatch> fresh = GetObject(control.Get(), u"Variables");
  EXPECT_NE(fresh.Get(), variables.Get());
  // The replaced data source is cut off from the control and answers as if the label were gone,
  // although the control is still alive.
  EXPECT_EQ(Get(variables.Get(), u"UseDataSource").code, ErrorCode(10001));
  // The name counter starts again.
  ComPtr<IDispatch> e = Create(1, u"");
  // Finding the text at position 0 tests for a prefix, so the tick count after the dot is left
  // open.
  EXPECT_EQ(GetText(e.Get(), u"Name").rfind("Element 0.", 0), 0u);
}

TEST_F(PindrelTest, ClearWithoutFullKeepsLockedElementsWhileProtected) {
  Create(1, u"A");
  ComPtr<IDispatch> b = Create(3, u"B");
  Create(4, u"C");
  // The lock on the element is joined by the protection switch on Edit before the refusals below
  // are expected.
  Put(b.Get(), u"Locked", Variant::Bool(true));
  Put(GetObject(control.Get(), u"Edit").Get(), u"ProtectLockedElements", Variant::Bool(true));
  // The name is given in lower case, so this also shows that the search for B ignores case.
  EXPECT_EQ(Method(control.Get(), u"RemoveElement", {Variant::Str(u"b")}).code, ErrorCode(10008));
  ASSERT_EQ(Method(control.Get(), u"Clear", {Variant::Bool(false)}).hr, S_OK);
  // Keeping the locked element is not a failure: Clear returns S_OK, so a caller has to look at
  // the list to see what is left.
  EXPECT_EQ(Names(), (std::vector<std::string>{"B"}));
  // The full form removes the locked element as well, in spite of the protection.
  ASSERT_EQ(Method(control.Get(), u"Clear", {Variant::Bool(true)}).hr, S_OK);
  EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0);
}

TEST_F(PindrelTest, CreatesFindsAndRemovesElements) {
  // Types 7 and 0 lie just outside the accepted numbers, whose ends 1 and 6 are used below. A
  // refused type must not leave an entry in the list.
  EXPECT_EQ(Method(control.Get(), u"CreateElement", {Variant::I4(7), Variant::Str(u"P")}).hr, E_INVALIDARG);
  EXPECT_EQ(Method(control.Get(), u"CreateElement", {Variant::I4(0), Variant::Str(u"P")}).hr, E_INVALIDARG);
  EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0);

  ComPtr<IDispatch> first = Create(1, u"");
  ComPtr<IDispatch> second = Create(6, u"");
  // The generated name is the counter, a dot and the tick count, so the two unnamed elements
  // differ in the counter alone.
  EXPECT_EQ(GetText(first.Get(), u"Name"), "Element 0.4242");
  EXPECT_EQ(GetText(second.Get(), u"Name"), "Element 1.4242");
  // This element is named "1" but sits at index 2, while index 1 holds the second one. A lookup by
  // the text "1" can therefore tell a name from an index.
  ComPtr<IDispatch> named = Create(3, u"1");
  Create(4, u"Twin");
  Create(4, u"twin");

  EXPECT_EQ(GetObject(control.Get(), u"Element", {Variant::Str(u"ELEMENT 1.4242")}).Get(), second.Get());
  // A text is a name, never an index.
  EXPECT_EQ(GetObject(control.Get(), u"Element", {Variant::Str(u"1")}).Get(), named.Get());
  // Names may be repeated, also when they differ in case only. The search stops at the first match
  // in list order, so "TWIN" finds "Twin" and not "twin".
  EXPECT_EQ(GetText(GetObject(control.Get(), u"Element", {Variant::Str(u"TWIN")}).Get(), u"Name"), "Twin");
  EXPECT_EQ(Method(control.Get(), u"Element", {Variant::Str(u"none")}).hr, DISP_E_BADINDEX);
  // Five elements have the indexes 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(Method(control.Get(), u"Element", {Variant::I4(5)}).hr, DISP_E_BADINDEX);
  EXPECT_EQ(Method(control.Get(), u"Element", {Variant::I4(-1)}).hr, DISP_E_BADINDEX);

  EXPECT_EQ(Method(control.Get(), u"RemoveElement", {Variant::I4(0)}).hr, S_OK);
  EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 4);
  // A removed element answers with the same codes as one whose control was released: 10001 for
  // reading the name, 10003 for writing.
  EXPECT_EQ(Get(first.Get(), u"Name").code, ErrorCode(10001));
  EXPECT_EQ(Put(first.Get(), u"X", Variant::I4(1)).code, ErrorCode(10003));
  EXPECT_EQ(Method(control.Get(), u"RemoveElement", {Variant::I4(9)}).hr, DISP_E_BADINDEX);
}

// Starts from A, B, C each time. Position 0 exchanges C with A and gives C, B, A, while -1 moves C
// to the front and shifts the others, giving C, A, B. Negative positions are not plain target
// indexes: A with -2 stays where it is, but with -3 it goes to the end. Past the end, 3 is
// refused, whereas -4 succeeds and changes nothing.
TEST_F(PindrelTest, ReordersTheList) {
  struct Case {
    const char16_t* element;
    LONG pos;
    HRESULT hr;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {u"C", -1, S_OK, {"C", "A", "B"}},  {u"C", -2, S_OK, {"A", "C", "B"}},
      {u"A", -3, S_OK, {"B", "C", "A"}},  {u"C", 0, S_OK, {"C", "B", "A"}},
      {u"B", -4, S_OK, {"A", "B", "C"}},  {u"A", 3, DISP_E_BADINDEX, {"A", "B", "C"}},
      {u"A", -2, S_OK, {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    // Each row is written for a list in its first order, so the list is built again and not
    // carried over from the row before.
    Method(control.Get(), u"Clear", {Variant::Bool(false)});
    Create(1, u"A");
    Create(3, u"B");
    Create(4, u"C");
    EXPECT_EQ(Method(control.Get(), u"ReorderElement", {Variant::Str(c.element), Variant::I4(c.pos)}).hr, c.hr);
    // The order is checked for the refused position too, which has to leave the list untouched.
    EXPECT_EQ(Names(), c.order) << Utf8(c.element) << " " << c.pos;
  }
}

TEST_F(PindrelTest, EnumeratesASnapshotInListOrder) {
  ComPtr<IDispatch> a = Create(1, u"A");
  ComPtr<IDispatch> b = Create(3, u"B");
  Call e = Get(control.Get(), u"_NewEnum");
  ASSERT_EQ(e.hr, S_OK);
  ASSERT_EQ(e.result.vt, VT_UNKNOWN);
  ComPtr<IEnumVARIANT> items;
  ASSERT_EQ(e.result.punkVal->QueryInterface(IEnumVARIANT::kIid, items.PutVoid()), S_OK);
  // Removed after the enumerator was made but before it is read: A must still come out, so the
  // enumerator cannot be walking the live list.
  Method(control.Get(), u"RemoveElement", {Variant::I4(0)});
  Variant got[3];
  ULONG fetched = 0;
  // Three items are asked for and two exist, so Next fills two places, reports 2 and returns
  // S_FALSE, the COM sign for fewer than asked.
  EXPECT_EQ(items->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].pdispVal, a.Get());
  EXPECT_EQ(got[1].pdispVal, b.Get());
}

TEST_F(PindrelTest, ObjectStateIsTheLowestOverTheLabel) {
  EXPECT_EQ(GetLong(control.Get(), u"ObjectState"), 4);
  // A download loads (state 1) until the refused connection leaves the label in error.
  EXPECT_TRUE(SUCCEEDED(Put(control.Get(), u"Src", Variant::Str(u"http://127.0.0.1:9/x.tessary")).hr));
  // The state is still 1 here because the end of the transfer is handled in
  // WaitForTransferCallbacks, which has not been called yet.
  EXPECT_EQ(GetLong(control.Get(), u"ObjectState"), 1);
  // Leaves as soon as the state changes. The limit of 100 rounds turns a transfer that never ends
  // into a failed check below, not a hanging test.
  for (int i = 0; i < 100 && GetLong(control.Get(), u"ObjectState") == 1; ++i)
    platform::net::WaitForTransferCallbacks(50);
  EXPECT_EQ(GetLong(control.Get(), u"ObjectState"), 3);
  // The address is kept after the failure, so it can still be read or used for another attempt.
  EXPECT_EQ(GetText(control.Get(), u"Src"), "http://127.0.0.1:9/x.tessary");
  // A load brings it back to complete.
  ComPtr<IStream> stream;
  ASSERT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
  ASSERT_TRUE(SUCCEEDED(control.As<IPersistStreamInit>()->Save(stream.Get(), TRUE)));
  // Saving leaves the position at the end of the data, and a load from there would find nothing to
  // read.
  stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(control.As<IPersistStreamInit>()->Load(stream.Get()), S_OK);
  EXPECT_EQ(GetLong(control.Get(), u"ObjectState"), 4);
}

TEST_F(PindrelTest, TransfersOnlyStoreWhileConnectivityIsDisabled) {
  // Serves as a marker: a load or a reload that really ran would disturb the list, so a count of 1
  // shows that neither did.
  Create(1, u"Kept");
  Put(control.Get(), u"DisableConnectivity", Variant::Bool(true));
  EXPECT_EQ(Put(control.Get(), u"Src", Variant::Str(u"http://127.0.0.1:9/a")).hr, S_OK);
  EXPECT_EQ(Put(control.Get(), u"Dst", Variant::Str(u"http://127.0.0.1:9/b")).hr, S_OK);
  EXPECT_EQ(Method(control.Get(), u"Reload", {Variant::Bool(false)}).hr, S_OK);
  EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 1);
  // The state stays at 4, so writing Src did not start a download that could fail later, unlike in
  // the test before.
  EXPECT_EQ(GetLong(control.Get(), u"ObjectState"), 4);
  EXPECT_EQ(Put(control.Get(), u"Src", Variant::Str(u"")).hr, S_OK);
  // With an empty source a reload that asks to go ahead has nothing to fetch and succeeds as well.
  EXPECT_EQ(Method(control.Get(), u"Reload", {Variant::Bool(true)}).hr, S_OK);
  // An upload is not stopped by the flag: it asks the security question, which nobody answers
  // here, so the target is refused and left uncontacted; the upload ends as a failed one.
  EXPECT_EQ(Method(control.Get(), u"PostData").hr, S_FALSE);
  EXPECT_EQ(GetLong(control.Get(), u"PostResult"), 2);
}

TEST_F(PindrelTest, NullOutArgumentsGiveEPointer) {
  IPindrel* p = static_cast<IPindrel*>(control.Get());
  // Direct interface calls, as a call by name would supply the result pointer. Besides the
  // getters, the list has Element, CreateElement and a write of TextCommands with a null text,
  // which is refused and not taken for an empty one.
  const HRESULT results[] = {
      p->get_AutoSize(nullptr),       p->get_BackColor(nullptr),    p->get_BackStyle(nullptr),
      p->get_BorderColor(nullptr),    p->get_BorderStyle(nullptr),  p->get_BorderWidth(nullptr),
      p->get_ForeColor(nullptr),      p->get_Enabled(nullptr),      p->get_Window(nullptr),
      p->get_Caption(nullptr),        p->get_BorderVisible(nullptr), p->get_Appearance(nullptr),
      p->get_TabStop(nullptr),        p->get_Picture(nullptr),      p->get_Misc(nullptr),
      p->get_Page(nullptr),           p->get_TextDefaults(nullptr), p->get_Edit(nullptr),
      p->get_ElementCount(nullptr),   p->get__NewEnum(nullptr),     p->get_ObjectParams(nullptr),
      p->get_TextCommands(nullptr),   p->get_Src(nullptr),          p->get_Dst(nullptr),
      p->get_PostParams(nullptr),     p->get_PostVerb(nullptr),     p->get_DisableConnectivity(nullptr),
      p->get_ShowNavCursor(nullptr),  p->get_PostResult(Variant(), nullptr),
      p->get_ObjectState(nullptr),    p->Element(Variant::I4(0), nullptr),
      p->CreateElement(1, nullptr, nullptr), p->put_TextCommands(nullptr),
  };
  // The number printed on a failure is the place in the array above, counted from 0 along the
  // rows.
  for (std::size_t i = 0; i < std::size(results); ++i) EXPECT_EQ(results[i], E_POINTER) << i;
  // CreateElement was given a valid type and nowhere to put the result. It must refuse before it
  // adds the element, or the list would hold one the caller never received.
  EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0);

  ComPtr<IPersistStreamInit> stream = control.As<IPersistStreamInit>();
  ComPtr<IPersistPropertyBag> bag = control.As<IPersistPropertyBag>();
  ComPtr<IOleObject> ole = control.As<IOleObject>();
  ComPtr<IViewObject2> view = control.As<IViewObject2>();
  ComPtr<IObjectSafety> safety = control.As<IObjectSafety>();
  // Lets the safety query fail on one null argument while the other is valid.
  DWORD bits = 0;
  const HRESULT others[] = {
      stream->Load(nullptr),          stream->Save(nullptr, TRUE),
      stream->GetClassID(nullptr),    bag->Load(nullptr, nullptr),
      bag->Save(nullptr, TRUE, TRUE), ole->GetClientSite(nullptr),
      ole->GetExtent(DVASPECT_CONTENT, nullptr), ole->SetExtent(DVASPECT_CONTENT, nullptr),
      ole->GetMiscStatus(DVASPECT_CONTENT, nullptr), ole->GetUserClassID(nullptr),
      view->GetExtent(DVASPECT_CONTENT, -1, nullptr, nullptr),
      safety->GetInterfaceSafetyOptions(IDispatch::kIid, nullptr, &bits),
      control.As<ISpecifyPropertyPages>()->GetPages(nullptr),
      control.As<ILabelSecurity>()->GetLevel(nullptr),
  };
  for (std::size_t i = 0; i < std::size(others); ++i) EXPECT_EQ(others[i], E_POINTER) << i;
}

TEST_F(PindrelTest, WrongArgumentTypesGiveTheCoercionError) {
  // The text cannot be turned into the number that the type argument needs, so the call fails
  // before an element is made.
  EXPECT_EQ(Method(control.Get(), u"CreateElement", {Variant::Str(u"abc"), Variant::Str(u"A")}).hr,
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Put(control.Get(), u"BackStyle", Variant::Str(u"solid")).hr, DISP_E_TYPEMISMATCH);
  // Null is not converted to an empty caption.
  EXPECT_EQ(Put(control.Get(), u"Caption", Variant::Null()).hr, DISP_E_TYPEMISMATCH);
  // Element takes a variant as it is, so there is no conversion to fail; the method itself finds
  // that Null is neither a name nor an index.
  EXPECT_EQ(Method(control.Get(), u"Element", {Variant::Null()}).hr, DISP_E_BADINDEX);
  EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0);
}

TEST_F(PindrelTest, AnswersItsInterfacesAndSafetyOptions) {
  const IID answered[] = {IPindrel::kIid,          IDispatch::kIid,     IViewObject2::kIid,
                          IViewObject::kIid,       IOleObject::kIid,    IPersistStreamInit::kIid,
                          IPersist::kIid,          ISupportErrorInfo::kIid,
                          IConnectionPointContainer::kIid,              ISpecifyPropertyPages::kIid,
                          IProvideClassInfo::kIid, IProvideClassInfo2::kIid, IObjectSafety::kIid,
                          IPersistPropertyBag::kIid, ILabelSecurity::kIid};
  // Each query puts its pointer into a new ComPtr, which releases the reference at the end of the
  // round.
  for (const IID& iid : answered) {
    ComPtr<IUnknown> p;
    EXPECT_EQ(control->QueryInterface(iid, p.PutVoid()), S_OK) << platform::com::Utf16ToUtf8(platform::com::FormatGuid(iid));
  }
  ComPtr<IObjectSafety> safety = control.As<IObjectSafety>();
  DWORD supported = 0, enabled = 0;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IDispatch::kIid, &supported, &enabled), S_OK);
  // 3 joins the two standard option bits, 1 for the caller and 2 for the data. The option 4 tried
  // below is outside them and gives E_FAIL.
  EXPECT_EQ(supported, 3u);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IDispatch::kIid, 3, 3), S_OK);
  // Set through IDispatch and read through another interface, so the options must not be kept for
  // the one interface they were set on.
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IPersistStreamInit::kIid, &supported, &enabled), S_OK);
  EXPECT_EQ(enabled, 3u);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IDispatch::kIid, 4, 4), E_FAIL);
  // IClassFactory is not an interface of the control, and that is reported ahead of the options,
  // which would be valid by themselves.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IClassFactory::kIid, 1, 1), E_NOINTERFACE);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IClassFactory::kIid, &supported, &enabled), E_NOINTERFACE);

  ComPtr<ISupportErrorInfo> errors = control.As<ISupportErrorInfo>();
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IPindrel::kIid), S_OK);
  // The control answers IDispatch, but the promise of detailed error information is given for
  // IPindrel and not for the general interface.
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDispatch::kIid), S_FALSE);
  CAUUID pages{};
  ASSERT_EQ(control.As<ISpecifyPropertyPages>()->GetPages(&pages), S_OK);
  EXPECT_EQ(pages.cElems, 6u);
  // The control allocates the array and the caller owns it, as COM requires for GetPages.
  CoTaskMemFree(pages.pElems);
  GUID source{};
  EXPECT_EQ(control.As<IProvideClassInfo2>()->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, _IPindrelEvents::kIid);
}

// Drawing through IViewObject into a raster in device pixels.
TEST_F(PindrelTest, DrawsIntoADeviceContext) {
  // Sizes are in hundredths of a millimetre. With the margins at 0 and the rulers off, the label
  // starts at pixel 0,0, which the pixel positions below rely on.
  ComPtr<IDispatch> label = GetObject(control.Get(), u"Label");
  Put(label.Get(), u"Width", Variant::I4(4000));   // 40 mm
  Put(label.Get(), u"Height", Variant::I4(2000));  // 20 mm
  Put(label.Get(), u"BackColor", Variant::I4(0x00FF00));
  Put(label.Get(), u"LeftMargin", Variant::I4(0));
  Put(label.Get(), u"TopMargin", Variant::I4(0));
  Put(label.Get(), u"RightMargin", Variant::I4(0));
  Put(label.Get(), u"BottomMargin", Variant::I4(0));
  Put(GetObject(control.Get(), u"Edit").Get(), u"ShowRulers", Variant::Bool(false));
  Put(control.Get(), u"BackColor", Variant::I4(0x0000FF));

  platform::gdi::ImageDC image(600, 300, 254, 254);  // 0.1 mm per pixel
  ComPtr<IViewObject2> view = control.As<IViewObject2>();
  const RECTL bounds{0, 0, 600, 300};
  // Asserted, since a failed draw would make each of the pixel checks fail without saying more.
  ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &image, &bounds, nullptr,
                       nullptr, 0),
            S_OK);
  EXPECT_EQ(image.Pixel(580, 280), 0x0000FFu);  // the control's background
  EXPECT_EQ(image.Pixel(200, 100), 0x00FF00u);  // the label: 40 x 20 mm, 400 x 200 pixels
  // In the row of the pixel before, but to the right of the label: 4000 units are 40 mm or 400
  // pixels, and 450 is past that edge.
  EXPECT_EQ(image.Pixel(450, 100), 0x0000FFu);
  EXPECT_EQ(GetMapMode(&image), MM_TEXT);       // the mode is restored
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, nullptr, &bounds, nullptr,
                       nullptr, 0),
            E_INVALIDARG);
  // A missing device or missing bounds gives E_INVALIDARG, not the E_POINTER that null result
  // pointers give.
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &image, nullptr, nullptr,
                       nullptr, 0),
            E_INVALIDARG);
  SIZEL extent{};
  EXPECT_EQ(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &extent), S_OK);
  // The extent is the control's own and does not follow the label, which was made 40 mm wide
  // above.
  EXPECT_EQ(extent.cx, Pindrel::kDefaultExtentX);
}

// ShowRulers is not set here, so the test also depends on the rulers being on by default. The
// label keeps its default width of 12000, or 1200 pixels, and so reaches past the right edge of
// the image.
TEST_F(PindrelTest, DrawsRulersWhenShown) {
  ComPtr<IDispatch> label = GetObject(control.Get(), u"Label");
  Put(label.Get(), u"BackColor", Variant::I4(0x00FF00));
  for (const char16_t* margin : {u"LeftMargin", u"TopMargin", u"RightMargin", u"BottomMargin"})
    Put(label.Get(), margin, Variant::I4(0));
  platform::gdi::ImageDC image(600, 300, 254, 254);
  const RECTL bounds{0, 0, 600, 300};
  ASSERT_EQ(control.As<IViewObject2>()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr,
                                             &image, &bounds, nullptr, nullptr, 0),
            S_OK);
  EXPECT_EQ(image.Pixel(3, 3), 0xC0C0C0u);     // the corner of the rulers
  EXPECT_EQ(image.Pixel(30, 30), 0x00FF00u);   // the label, moved by the ruler width
  // Counts black pixels and not marks, so a mark several pixels high adds several. The strip runs
  // from x = 20, beyond the corner, to 599: 580 pixels or 58 mm.
  int ticks = 0;
  for (int x = 20; x < 600; ++x)
    for (int y = 0; y < 20; ++y) ticks += image.Pixel(x, y) == 0 ? 1 : 0;
  EXPECT_GT(ticks, 50);
  EXPECT_EQ(image.Pixel(10, 150), image.Pixel(10, 160));  // no tick between 10 mm marks at 1 mm
}

TEST_F(PindrelTest, ObjectStateAndPostResultAreTheLowestOverTheElements) {
  // From here on creating an image makes a StateElement. The call hands back the creator it
  // replaced, which has to be kept to undo this.
  const ElementCreator previous =
      RegisterElementClass(kElementImage, &CreateElementObject<StateElement>);
  struct Case {
    LONG state, postResult;
    LONG wantState, wantPost;
  };
  // The control's own value of 4 takes part in the minimum, so an element at 5 leaves the result
  // at 4. In the row {1, 0} the element's PostResult read fails and is passed over, which gives 4
  // and not 0.
  const Case cases[] = {{4, 4, 4, 4}, {2, 3, 2, 3}, {1, 0, 1, 4}, {5, 5, 4, 4}};
  for (const Case& c : cases) {
    // Set before the element is created, so the values already hold if the control asks for them
    // during creation.
    StateElement::state = c.state;
    StateElement::postResult = c.postResult;
    ComPtr<IDispatch> e = Create(kElementImage, u"Picture");
    ASSERT_TRUE(e);
    EXPECT_EQ(GetLong(control.Get(), u"ObjectState"), c.wantState) << c.state;
    EXPECT_EQ(GetLong(control.Get(), u"PostResult"), c.wantPost) << c.postResult;
    Method(control.Get(), u"Clear", {Variant::Bool(true)});
  }
  // The registration outlives this test's control, so without this later tests would get a
  // StateElement when they create an image.
  RegisterElementClass(kElementImage, previous);
}

// A line over the record limit is refused by every saver with a text naming its element and
// the limit; one character less saves.
TEST_F(PindrelTest, ALineTooLongToSaveNamesItsElementAndTheLimit) {
  ComPtr<IDispatch> label = Create(1, u"Long text");
  ASSERT_TRUE(label);
  const std::string expected =
      "Element \"Long text\" cannot be saved: its LABEL line takes 4352 bytes, and a label line "
      "holds at most 4096 bytes (2047 characters).";
  ASSERT_EQ(Put(label.Get(), u"Text", Variant::Str(std::u16string(2100, u'x'))).hr, S_OK);
  // The two text forms fail alike: the call reports DISP_E_EXCEPTION, and the real code and text
  // travel in the exception details.
  for (const char16_t* member : {u"TextCommands", u"ObjectParams"}) {
    const Call c = Get(control.Get(), member);
    EXPECT_EQ(c.hr, DISP_E_EXCEPTION) << Utf8(member);
    EXPECT_EQ(c.code, E_OUTOFMEMORY) << Utf8(member);
    EXPECT_EQ(c.description, expected) << Utf8(member);
  }
  ComPtr<IStream> stream;
  ASSERT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
  // Save is a direct call and returns the code itself. The text has to be fetched from the
  // thread's error object, and before another call can replace it.
  EXPECT_EQ(control.As<IPersistStreamInit>()->Save(stream.Get(), TRUE), E_OUTOFMEMORY);
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.Put()), S_OK);
  Bstr description;
  ASSERT_EQ(info->GetDescription(description.Put()), S_OK);
  EXPECT_EQ(description.Utf8(), expected);

  // The record holds 2 bytes per character and the terminator: shortened by the characters
  // over the limit, the text fits exactly.
  const LONG over = (4352 - 4096) / 2;
  // The message's 4352 bytes are 2176 places: 2100 for the text, 75 for the rest of the line and 1
  // for the terminator. With over = 128 the text has 1972 characters, so the line takes (1972 + 75
  // + 1) * 2 = 4096 bytes, which is still allowed.
  ASSERT_EQ(Put(label.Get(), u"Text", Variant::Str(std::u16string(2100 - over, u'x'))).hr, S_OK);
  EXPECT_EQ(Get(control.Get(), u"TextCommands").hr, S_OK);
  // One character more makes 4098 bytes, so the limit is hit exactly and not merely approached.
  ASSERT_EQ(Put(label.Get(), u"Text", Variant::Str(std::u16string(2101 - over, u'x'))).hr, S_OK);
  EXPECT_EQ(Get(control.Get(), u"TextCommands").code, E_OUTOFMEMORY);

  // A settings line names its keyword.
  Method(control.Get(), u"Clear", {Variant::Bool(true)});
  // The element was cleared first, as its line is still too long and would be named in the error
  // in place of the settings line. Here 2100 characters, 66 others and the terminator make 4334
  // bytes.
  ASSERT_EQ(Put(control.Get(), u"Caption", Variant::Str(std::u16string(2100, u'c'))).hr, S_OK);
  const Call c = Get(control.Get(), u"TextCommands");
  EXPECT_EQ(c.code, E_OUTOFMEMORY);
  EXPECT_EQ(c.description,
            "The PINDREL line cannot be saved: it takes 4334 bytes, and a label line holds at "
            "most 4096 bytes (2047 characters).");
}

TEST_F(PindrelTest, SizesThatDrawNonsenseAreRefusedWhereTheyAreSet) {
  struct Case {
    LONG type;
    const char16_t* property;
    LONG value;
    HRESULT expected;
  };
  // For a text's Width and a bar code's Narrow both 0 and 1 are tried, which puts the boundary
  // exactly between them: 1 is the smallest size accepted.
  const Case cases[] = {
      {kElementText, u"Width", 0, E_INVALIDARG},      {kElementText, u"Height", -100, E_INVALIDARG},
      {kElementText, u"FontSize", -5, E_INVALIDARG},  {kElementText, u"FontSize", 0, E_INVALIDARG},
      {kElementText, u"Width", 1, S_OK},              {kElementLabel, u"FontSize", 0, E_INVALIDARG},
      {kElementLabel, u"FontSize", -5, E_INVALIDARG}, {kElementSymbol, u"FontSize", 0, E_INVALIDARG},
      {kElementImage, u"Width", 0, E_INVALIDARG},     {kElementImage, u"Height", -50, E_INVALIDARG},
      {kElementBarCode, u"Narrow", 0, E_INVALIDARG},  {kElementBarCode, u"Wide", 0, E_INVALIDARG},
      {kElementBarCode, u"Narrow", 1, S_OK},
      // A shape's signed sizes give a line its direction.
      {kElementSimpleShape, u"Width", -100, S_OK},    {kElementSimpleShape, u"Height", -50, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + Utf8(c.property) + " " + std::to_string(c.value));
    ComPtr<IDispatch> e = Create(c.type, u"E");
    // Read beforehand because the defaults differ between types and properties; a refused write
    // has to leave exactly this value.
    const LONG before = GetLong(e.Get(), c.property);
    const Call put = Put(e.Get(), c.property, Variant::I4(c.value));
    EXPECT_EQ(put.code, c.expected);
    EXPECT_EQ(GetLong(e.Get(), c.property), c.expected == S_OK ? c.value : before);
    // The next round uses the name E again, and a leftover element would share it.
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"E")});
  }
}

// The same size rules as for the properties, applied to text that is read in. Each case saves a
// valid element, changes its sizes in the saved line and checks that the changed line is refused
// while the untouched one is accepted.
TEST_F(PindrelTest, LabelLinesWithSizesThatDrawNonsenseCannotBeRead) {
  // A sound element's line, then the same line with the marked sizes replaced.
  struct Case {
    LONG type;
    std::vector<std::pair<const char16_t*, LONG>> sizes;
    std::string sound;  // the sizes as the line holds them
    std::string bad;
  };
  // The valid sizes are unusual numbers, so that searching the line for them does not hit another
  // field. The commas on both sides keep the match to whole fields.
  const Case cases[] = {
      {kElementImage, {{u"Width", 1234}, {u"Height", 567}}, ",1234,567,", ",0,-50,"},
      {kElementText, {{u"Width", 1234}, {u"Height", 567}}, ",1234,567,", ",-1,0,"},
      {kElementText, {{u"FontSize", 4321}}, ",4321,", ",-5,"},
      {kElementLabel, {{u"FontSize", 4321}}, ",4321,", ",0,"},
      {kElementSymbol, {{u"FontSize", 4321}}, ",4321,", ",-5,"},
      {kElementBarCode, {{u"Narrow", 37}, {u"Wide", 71}}, ",37,71,", ",0,71,"},
      {kElementBarCode, {{u"Narrow", 37}, {u"Wide", 71}}, ",37,71,", ",37,-1,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.bad);
    ASSERT_EQ(Method(control.Get(), u"Clear", {Variant::Bool(true)}).hr, S_OK);
    ComPtr<IDispatch> e = Create(c.type, u"E");
    for (const auto& [name, value] : c.sizes) ASSERT_EQ(Put(e.Get(), name, Variant::I4(value)).hr, S_OK);
    const std::string all = GetText(control.Get(), u"TextCommands");
    const std::size_t named = all.find(":E:");
    ASSERT_NE(named, std::string::npos) << all;
    // Goes back from the name to the start of its line. If no line break comes before it, rfind
    // gives npos, and adding 1 wraps round to 0, the start of the text.
    const std::size_t start = all.rfind('\n', named) + 1;
    const std::string line = all.substr(start, all.find("\r\n", named) - start);
    const std::size_t at = line.find(c.sound);
    // Stops here if the sizes are not in the line as expected; replace would throw on a position
    // of npos.
    ASSERT_NE(at, std::string::npos) << line;
    std::string bad = line;
    bad.replace(at, c.sound.size(), c.bad);
    // Empties the list so that the count of 0 after the refusal speaks for the bad line alone.
    ASSERT_EQ(Method(control.Get(), u"Clear", {Variant::Bool(true)}).hr, S_OK);

    const Call refused = Put(control.Get(), u"TextCommands", Variant::Str(platform::com::Utf8ToUtf16(bad)));
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.description, "Error on line 1");
    EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0);  // the line adds nothing
    // The sound line reads and saves back as it was.
    ASSERT_EQ(Put(control.Get(), u"TextCommands", Variant::Str(platform::com::Utf8ToUtf16(line))).hr, S_OK);
    const std::string again = GetText(control.Get(), u"TextCommands");
    // Searched for and not compared, because the saved text holds other lines besides the
    // element's own.
    EXPECT_NE(again.find(line), std::string::npos) << again;
  }
  // A shape's negative sizes read back.
  ASSERT_EQ(Method(control.Get(), u"Clear", {Variant::Bool(true)}).hr, S_OK);
  ComPtr<IDispatch> shape = Create(kElementSimpleShape, u"S");
  ASSERT_EQ(Put(shape.Get(), u"Width", Variant::I4(-100)).hr, S_OK);
  // The whole saved text is used this time, settings lines included, so this reads back a complete
  // label.
  const std::string commands = GetText(control.Get(), u"TextCommands");
  ASSERT_EQ(Method(control.Get(), u"Clear", {Variant::Bool(true)}).hr, S_OK);
  ASSERT_EQ(Put(control.Get(), u"TextCommands", Variant::Str(platform::com::Utf8ToUtf16(commands))).hr, S_OK);
  ComPtr<IDispatch> read = GetObject(control.Get(), u"Element", {Variant::Str(u"S")});
  ASSERT_TRUE(read);
  EXPECT_EQ(GetLong(read.Get(), u"Width"), -100);
}

// The control's own interface needs the registered type library; its sub-objects do not.
class PindrelTypeLibraryTest : public control_test::IsolatedRegistry {};

// Runs on a separate registry where the type library is not registered at first, checks how the
// control fails, then registers it and tries again with the same control.
TEST_F(PindrelTypeLibraryTest, ControlNamesResolveOnlyWithTheTypeLibraryRegistered) {
  ComPtr<IDispatch> control = NewControl();
  ComPtr<IDispatch> label;
  // Goes through the interface directly, since the control cannot look up the name Label at this
  // point.
  ASSERT_EQ(static_cast<IPindrel*>(control.Get())->get_Label(label.Put()), S_OK);
  DISPID id = 0;
  LPOLESTR width[1] = {const_cast<LPOLESTR>(u"Width")};
  EXPECT_EQ(label->GetIDsOfNames(IID_NULL, width, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  LPOLESTR caption[1] = {const_cast<LPOLESTR>(u"Caption")};
  // A type library that is already loaded stays usable in the process, so the failing half cannot
  // be shown after other tests have run.
  if (control->GetIDsOfNames(IID_NULL, caption, 1, LOCALE_USER_DEFAULT, &id) == S_OK)
    GTEST_SKIP() << "an earlier test of this process found the type library";
  // The lookup of Width stored a valid id in this variable, so the check also shows that a failed
  // lookup overwrites it.
  EXPECT_EQ(id, DISPID_UNKNOWN);
  EXPECT_EQ(Get(control.Get(), u"Caption").hr, TYPE_E_LIBNOTREGISTERED);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Variant result;
  // Calling by the known id does not get round the missing library: Invoke needs it as much as the
  // name lookup does.
  EXPECT_EQ(control->Invoke(pindrel_dispid::kCaption, IID_NULL, LOCALE_USER_DEFAULT,
                            DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
            TYPE_E_LIBNOTREGISTERED);
  RegisterTypeLibrary();
  // The control made before the registration now works, so the earlier failure is not remembered.
  // Only the start of the caption is compared because this fixture does not fix the tick count.
  EXPECT_EQ(GetText(control.Get(), u"Caption").rfind("New label ", 0), 0u);
}

}  // namespace
