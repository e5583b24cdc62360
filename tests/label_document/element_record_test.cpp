/*
 * Drives keyword parsing, ElementRecord creation and the ElementList operations with a fake COM
 * element whose counters and reference counts show what was done to it. The factory fixture swaps
 * the global creator table before each test and puts it back afterwards. The list fixture adds a
 * host that owns a document; calls go into the document's list, which reports errors, redraws and
 * selections back to that host. The live object count is shared by all tests, so a list has to let
 * go of its elements before the fixture checks that the count is zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_document/element_interfaces.h"
#include "label_document/element_list.h"
#include "label_document/label_document.h"
#include "platform/com/bstr.h"
#include "platform/gdi/recording_dc.h"
#include "platform/text/code_page.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComObject;
using platform::com::ComPtr;
using platform::com::Variant;

// Raised and lowered by the constructors and destructors of both fake classes, so a value above
// zero after a test means that a reference was not released.
int g_liveElements = 0;

// A minimal element object: IDispatch whose default value is settable, IElementLink, and a
// drawing base with a fixed tracker.
class TestElement : public ComObject<IDispatch, IElementLink> {
 public:
  // The drawing part is a member of the COM object and is handed out as a plain pointer, so it is
  // valid only while the object lives.
  class Base : public LabelElement {
   public:
    // With these flags a selected element also has handles to hit, which the hit-testing test
    // relies on.
    Base() { SetTrackerFlags(kMovable | kHorizontalHandles | kVerticalHandles); }
    int Draw(HDC, const RECT&, int) override {
      // Nothing is painted: the call only passes on box as the tracker, so a test that changes box
      // has to draw again before it hit tests.
      SetTrackerBoxes(box, box, 0);
      return 0;
    }
    // The y axis points up, so a box that extends down from the origin has a negative bottom.
    RECT box{0, 0, 100, -100};
  };

  TestElement() { ++g_liveElements; }
  ~TestElement() override { --g_liveElements; }

  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    // Only a read of the default value is served. The flag is tested as a bit, so a call that
    // combines a method call with a property read also gets through.
    if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || result == nullptr)
      return DISP_E_MEMBERNOTFOUND;
    // VariantCopy clears its destination first, so the caller has to pass an initialised VARIANT.
    return VariantCopy(result, &defaultValue);
  }
  HRESULT Detach() override {
    ++detachCalls;
    // Dropping the owner matters when the element outlives its host, as the pointer would dangle
    // otherwise.
    base.SetOwner(nullptr);
    return S_OK;
  }
  HRESULT SetDefaults() override {
    ++defaultsCalls;
    // Succeeds only once an owner is set, which ties the defaults to an element that is already
    // attached.
    return base.Owner() ? S_OK : E_FAIL;
  }

  Base base;
  Variant defaultValue;
  int detachCalls = 0;
  int defaultsCalls = 0;
  // Release returns the count after its decrement, which is the count before the AddRef: with two
  // holders it goes from 2 to 3 and back to 2. The object must be held by someone, or this Release
  // would destroy it.
  ULONG Refs() {
    AddRef();
    return Release();
  }
};

// The object derives from IUnknown through two interfaces, so the conversion has to name one of
// them to be unambiguous. The element pointer points into the object and carries no reference of
// its own.
HRESULT CreateTestElement(IUnknown** object, LabelElement** element) {
  auto* e = new TestElement;
  *object = static_cast<IDispatch*>(e);
  *element = &e->base;
  return S_OK;
}

// Fails without writing to either out pointer, so the test can see that Create hands on the
// creator's own result.
HRESULT CreateFailing(IUnknown**, LabelElement**) { return E_OUTOFMEMORY; }

// An object without IDispatch.
class NoDispatch : public ComObject<IElementLink> {
 public:
  NoDispatch() { ++g_liveElements; }
  ~NoDispatch() override { --g_liveElements; }
  HRESULT Detach() override { return S_OK; }
  HRESULT SetDefaults() override { return S_OK; }
  LabelElement base;
};

// Reports success for an object that cannot be used through IDispatch, so Create has to find that
// out afterwards and let the object go.
HRESULT CreateNoDispatch(IUnknown** object, LabelElement** element) {
  auto* e = new NoDispatch;
  *object = static_cast<IElementLink*>(e);
  *element = &e->base;
  return S_OK;
}

// The cast is unchecked and holds only for objects made by CreateTestElement. It adds no
// reference.
TestElement* AsTest(IDispatch* d) { return static_cast<TestElement*>(d); }

// The control's side: settings, events and error reports, with the list behind the name calls.
class TestHost : public LabelHost {
 public:
  // The document receives the host while the members declared after doc are still unbound. The
  // fixed code page keeps the conversion of names independent of the machine.
  TestHost() : doc(this) { doc.Settings().textDefaults.codePage = 1252; }
  HRESULT GetElementName(IDispatch* e, BSTR* name) override { return list.GetElementName(e, name); }
  HRESULT SetElementName(IDispatch* e, BSTR name) override { return list.SetElementName(e, name); }
  int IndexOfElement(IDispatch* e) override { return list.IndexOfElement(e); }
  void RequestRedraw() override { ++redraws; }
  void FireElementSelected(int index) override { selectedEvents.push_back(index); }
  HRESULT ReportError(unsigned id) override {
    // The id is kept as well as turned into the result, so a test can check both what was reported
    // and what the caller got.
    errors.push_back(id);
    return HResultFromErrorId(id);
  }
  // A constant tick makes generated names predictable: it is the part after the dot in "Element
  // 0.123456".
  DWORD TickCount() override { return 123456; }

  int redraws = 0;
  // Members are destroyed in reverse order, so the vectors declared before doc are still there
  // while the document goes down.
  std::vector<int> selectedEvents;
  std::vector<unsigned> errors;
  // The list reads Edit.ProtectLockedElements, Edit.AddElementsForbidden and
  // TextDefaults.CodePage from the document it lives in.
  LabelDocument doc;
  // These references point into doc, and members are initialised in declaration order, so they
  // have to stay below it.
  ElementList& list = doc.Elements();
  SHORT& protect = doc.Settings().edit.protectLockedElements;
  SHORT& forbidden = doc.Settings().edit.addElementsForbidden;
  LONG& codePage = doc.Settings().textDefaults.codePage;
};

// Every test starts with the test element registered for the text label and the shape codes,
// and nothing for the others.
class ElementFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RegisterElementClass returns the creator it replaces, so one pass both empties the table and
    // saves it.
    for (LONG t = kElementLabel; t <= kElementBarCode; ++t) saved_[t] = RegisterElementClass(t, nullptr);
    RegisterElementClass(kElementLabel, CreateTestElement);
    RegisterElementClass(kElementSimpleShape, CreateTestElement);
  }
  void TearDown() override {
    for (LONG t = kElementLabel; t <= kElementBarCode; ++t) RegisterElementClass(t, saved_[t]);
    // Objects still held at this point count as leaks, so a derived fixture has to empty its list
    // before it calls this.
    EXPECT_EQ(g_liveElements, 0);
  }

  // Indexed directly by type code, hence one entry more than the highest code. Entry 0 stays
  // unused.
  ElementCreator saved_[kElementBarCode + 1] = {};
};

// Letter case is ignored, but the whole text has to match: a leading space or a trailing S gives
// kElementNone, and so do empty and null.
TEST(ElementType, KeywordsRouteToTheirCodes) {
  struct Case {
    const char* keyword;
    ElementType type;
  } cases[] = {{"LABEL", kElementLabel},   {"label", kElementLabel},     {"Text", kElementText},
               {"SHAPE", kElementSimpleShape}, {"symbol", kElementSymbol}, {"IMAGE", kElementImage},
               {"BarCode", kElementBarCode}, {"POLY", kElementPolygon},    {" LABEL", kElementNone},
               {"LABELS", kElementNone},   {"", kElementNone},           {nullptr, kElementNone}};
  for (const Case& t : cases) {
    EXPECT_EQ(ElementTypeFromKeyword(t.keyword), t.type) << (t.keyword ? t.keyword : "(null)");
  }
  EXPECT_STREQ(ElementKeyword(kElementBarCode), "BARCODE");
  EXPECT_STREQ(ElementKeyword(kElementPolygon), "POLY");
  EXPECT_EQ(ElementKeyword(0), nullptr);
  EXPECT_EQ(ElementKeyword(8), nullptr);
}

// The keyword ends at the first colon and the name at the second, with \c in a name standing for a
// comma. "LABEL:Na\cme:1,2:x" thus gives LABEL, "Na,me" and the untouched rest "1,2:x". After an
// unknown keyword no name is split off, so "PAGE:1,2" keeps "1,2" as its fields and gives S_FALSE.
TEST(ElementLineHead, KeywordAndNameAreReadOnce) {
  struct Case {
    const char16_t* line;
    HRESULT result;
    ElementType type;
    const char* keyword;
    const char16_t* name;    // null: none
    const char16_t* fields;  // null: nothing follows
  } cases[] = {
      {u"LABEL:Na\\cme:1,2:x", S_OK, kElementLabel, "LABEL", u"Na,me", u"1,2:x"},
      {u"shape:S:", S_OK, kElementSimpleShape, "shape", u"S", u""},
      {u"BARCODE::5", S_OK, kElementBarCode, "BARCODE", u"", u"5"},
      {u"SYMBOL", S_OK, kElementSymbol, "SYMBOL", nullptr, nullptr},
      {u"PAGE:1,2", S_FALSE, kElementNone, "PAGE", nullptr, u"1,2"},
      {u" LABEL:x", S_FALSE, kElementNone, " LABEL", nullptr, u"x"},
      {u"", S_FALSE, kElementNone, "", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    Bstr line(c.line);
    // A new result for each case keeps values of the previous line from passing as values of this
    // one.
    ElementLine read;
    const std::string what = platform::com::Utf16ToUtf8(c.line);
    ASSERT_EQ(ReadElementLine(line.Get(), read), c.result) << what;
    EXPECT_EQ(read.line, line.Get()) << what;
    EXPECT_EQ(read.type, c.type) << what;
    EXPECT_STREQ(read.keyword.GetText(), c.keyword) << what;
    // A missing name is a null string, while an empty one as in "BARCODE::5" is a string of length
    // 0, so the two are checked differently.
    if (c.name == nullptr) {
      EXPECT_EQ(read.name.Get(), nullptr) << what;
    } else {
      EXPECT_EQ(read.name.View(), std::u16string_view(c.name)) << what;
    }
    if (c.fields == nullptr) {
      EXPECT_EQ(read.fields, nullptr) << what;
    } else {
      // "shape:S:" ends in a separator and gives empty fields, while "SYMBOL" has none and gives
      // null. The check has to stop here on null, because a string view cannot be built from a
      // null pointer.
      ASSERT_NE(read.fields, nullptr) << what;
      EXPECT_EQ(std::u16string_view(read.fields), std::u16string_view(c.fields)) << what;
    }
  }
  ElementLine read;
  EXPECT_EQ(ReadElementLine(nullptr, read), E_FAIL);
}

// A valid code without a registered class gives E_NOTIMPL, and a code that can have no class gives
// E_INVALIDARG. The polygon belongs to the second group although it has a keyword.
TEST_F(ElementFactoryTest, CreateRoutesEveryCode) {
  struct Case {
    LONG type;
    HRESULT expected;
  } cases[] = {{kElementLabel, S_OK},       {kElementText, E_NOTIMPL}, {kElementSimpleShape, S_OK},
               {kElementSymbol, E_NOTIMPL}, {kElementImage, E_NOTIMPL}, {kElementBarCode, E_NOTIMPL},
               {kElementPolygon, E_INVALIDARG}, {0, E_INVALIDARG},     {8, E_INVALIDARG},
               {-1, E_INVALIDARG}};
  for (const Case& t : cases) {
    ElementRecord r;
    EXPECT_EQ(r.Create(t.type, nullptr), t.expected) << t.type;
    EXPECT_EQ(r.object != nullptr, t.expected == S_OK);
    // A failed creation leaves the entry empty, with type 0 and no object.
    EXPECT_EQ(r.type, t.expected == S_OK ? t.type : 0);
  }
  ElementRecord byKeyword;
  EXPECT_EQ(byKeyword.CreateFromKeyword("poly", nullptr), E_INVALIDARG);
  EXPECT_EQ(byKeyword.CreateFromKeyword("NOTHING", nullptr), E_INVALIDARG);
  EXPECT_EQ(byKeyword.CreateFromKeyword("shape", nullptr), S_OK);
  EXPECT_EQ(byKeyword.type, kElementSimpleShape);
  // Codes outside 1..6 cannot be given a class.
  EXPECT_EQ(RegisterElementClass(kElementPolygon, CreateTestElement), nullptr);
  // The null from the refused registration is also what a free slot would return, so only a
  // creation attempt shows that no class was stored.
  ElementRecord poly;
  EXPECT_EQ(poly.Create(kElementPolygon, nullptr), E_INVALIDARG);
}

TEST_F(ElementFactoryTest, CreateFillsTheEntryOnce) {
  // The ANSI code page is a process-wide setting, so the old value is kept and put back for the
  // tests that follow.
  const unsigned ansi = platform::text::GetAnsiCodePage();
  platform::text::SetAnsiCodePage(1252);
  {
    ElementRecord r;
    Bstr name(u"N\u00e4me");
    ASSERT_EQ(r.Create(kElementLabel, name.Get()), S_OK);
    EXPECT_STREQ(r.name.GetText(), "N\xe4me");  // in the system ANSI code page
    EXPECT_EQ(r.element, &AsTest(r.object)->base);
    EXPECT_EQ(r.element->Owner(), nullptr);  // created detached
    // An entry can be filled only once. The second call is refused and does not replace the first
    // object.
    EXPECT_EQ(r.Create(kElementLabel, name.Get()), E_UNEXPECTED);

    // Copies share the object with a reference each.
    ElementRecord copy(r);
    EXPECT_EQ(AsTest(r.object)->Refs(), 2u);
    ElementRecord assigned;
    assigned = copy;
    EXPECT_EQ(AsTest(r.object)->Refs(), 3u);
    // Assigning an entry to itself must leave the count at 3. Releasing the old object before
    // taking the new reference would be dangerous if this were the last holder.
    ElementRecord& same = assigned;
    assigned = same;
    EXPECT_EQ(AsTest(r.object)->Refs(), 3u);
    EXPECT_STREQ(assigned.name.GetText(), "N\xe4me");
  }
  platform::text::SetAnsiCodePage(ansi);
  // The three entries ended with the block, so their references are gone and the object with them.
  EXPECT_EQ(g_liveElements, 0);

  // This creator and the one for the symbol below stay registered until TearDown restores the
  // saved table.
  RegisterElementClass(kElementImage, CreateFailing);
  ElementRecord failing;
  EXPECT_EQ(failing.Create(kElementImage, nullptr), E_OUTOFMEMORY);
  RegisterElementClass(kElementSymbol, CreateNoDispatch);
  ElementRecord noDispatch;
  EXPECT_EQ(noDispatch.Create(kElementSymbol, nullptr), E_NOINTERFACE);
  EXPECT_EQ(noDispatch.object, nullptr);
  EXPECT_EQ(g_liveElements, 0);  // the object was destroyed
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own host, an
// empty list and a creation counter at 0.
class ElementListTest : public ElementFactoryTest {
 protected:
  // Appends elements named by the given texts.
  void Add(std::initializer_list<const char16_t*> names) {
    for (const char16_t* n : names) {
      // The caller's reference ends with each pass, which leaves the list as the only holder of
      // the new element.
      ComPtr<IDispatch> d;
      Bstr name(n);
      // ASSERT macros need a function that returns void, and a failure ends this helper rather
      // than the test that called it.
      ASSERT_EQ(host_.list.CreateElement(kElementLabel, name.Get(), d.Put()), S_OK);
    }
  }
  // Joins the names by rising index, which is also from the bottom of the z-order to the top. An
  // empty list gives an empty string.
  std::string Names() {
    std::string out;
    for (int i = 0; i < host_.list.Count(); ++i) {
      if (i) out += ",";
      out += host_.list.At(i).name.GetText();
    }
    return out;
  }
  // The pointer is borrowed from the list; a test that looks at an element after its removal needs
  // a reference of its own.
  TestElement* At(int i) { return AsTest(host_.list.At(i).object); }
  void TearDown() override {
    // Clearing keeps locked elements while protection is on, so protection has to go first. The
    // list must be emptied here because host_ is destroyed only after TearDown, too late for the
    // base class's count.
    host_.protect = false;
    host_.list.ClearElements();
    ElementFactoryTest::TearDown();
  }

  TestHost host_;
};

TEST_F(ElementListTest, CreateElementAttachesGivesDefaultsAndRedraws) {
  ComPtr<IDispatch> d;
  Bstr name(u"A");
  ASSERT_EQ(host_.list.CreateElement(kElementLabel, name.Get(), d.Put()), S_OK);
  ASSERT_EQ(host_.list.Count(), 1);
  EXPECT_EQ(host_.list.At(0).object, d.Get());
  EXPECT_EQ(AsTest(d.Get())->Refs(), 2u);  // the list's and the caller's
  EXPECT_EQ(AsTest(d.Get())->base.Owner(), &host_);
  EXPECT_EQ(AsTest(d.Get())->defaultsCalls, 1);
  EXPECT_EQ(host_.redraws, 1);
  // A new element is not selected, so no selection event is fired.
  EXPECT_TRUE(host_.selectedEvents.empty());

  for (LONG bad : {0L, 7L}) {
    ComPtr<IDispatch> none;
    EXPECT_EQ(host_.list.CreateElement(bad, name.Get(), none.Put()), E_INVALIDARG);
    EXPECT_FALSE(none);
  }
  EXPECT_EQ(host_.list.Count(), 1);
  EXPECT_EQ(host_.list.CreateElement(kElementLabel, name.Get(), nullptr), E_POINTER);

  host_.forbidden = true;
  ComPtr<IDispatch> refused;
  EXPECT_EQ(host_.list.CreateElement(kElementLabel, name.Get(), refused.Put()),
            HResultFromErrorId(10009));
  EXPECT_EQ(host_.errors, std::vector<unsigned>{10009});
  // The count is still 1 after the null out pointer and the forbidden call, so neither of them
  // left an element behind.
  EXPECT_EQ(host_.list.Count(), 1);
}

TEST_F(ElementListTest, UnnamedElementsGetCountedNames) {
  // The first pass hands over a null name and the second an empty BSTR; both count as unnamed and
  // get a generated name.
  for (const char16_t* empty : {static_cast<const char16_t*>(nullptr), u""}) {
    ComPtr<IDispatch> d;
    Bstr name(empty ? empty : u"");
    ASSERT_EQ(host_.list.CreateElement(kElementLabel, empty ? name.Get() : nullptr, d.Put()), S_OK);
  }
  EXPECT_EQ(Names(), "Element 0.123456,Element 1.123456");
  // A failed creation still counts, and a reset starts again at 0.
  ComPtr<IDispatch> d;
  EXPECT_EQ(host_.list.CreateElement(kElementPolygon, nullptr, d.Put()), E_INVALIDARG);
  host_.list.ResetCreationCounter();
  ASSERT_EQ(host_.list.CreateElement(kElementLabel, nullptr, d.Put()), S_OK);
  // The third name repeats the first, and the list accepts it: names need not be unique.
  EXPECT_EQ(Names(), "Element 0.123456,Element 1.123456,Element 0.123456");
}

TEST_F(ElementListTest, ElementResolvesNamesBeforeIndexes) {
  // The two spellings of alpha sit at 0 and 2, so a search that ignores letter case has two
  // candidates. A fractional number is rounded before use, which takes 0.6 to index 1.
  Add({u"Alpha", u"1", u"alpha", u"Beta"});
  struct Case {
    Variant index;
    int expected;  // -1: DISP_E_BADINDEX
  } cases[] = {
      {Variant::Str(u"ALPHA"), 0},  // letter case ignored, the first match wins
      {Variant::Str(u"beta"), 3},
      {Variant::Str(u"1"), 1},  // the name "1", not index 1
      {Variant::Str(u"Gamma"), -1},
      {Variant::I4(2), 2},
      {Variant::I2(3), 3},
      {Variant::R8(0.6), 1},
      {Variant::I4(4), -1},
      {Variant::I4(-1), -1},
      {Variant::Null(), -1},
  };
  for (const Case& t : cases) {
    ComPtr<IDispatch> d;
    const HRESULT hr = host_.list.Element(&t.index, d.Put());
    if (t.expected < 0) {
      // Element answers with DISP_E_BADINDEX even for the Null variant, for which
      // ResolveElementIndex below gives a type mismatch.
      EXPECT_EQ(hr, DISP_E_BADINDEX) << t.index.vt;
      EXPECT_FALSE(d);
    } else {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(d.Get(), host_.list.At(t.expected).object) << t.index.vt;
    }
  }
  // By reference and through an object's default value.
  LONG two = 2;
  // A plain VARIANT owns nothing and needs no clearing; the variable it points to just has to
  // outlive the call.
  VARIANT byRef;
  byRef.vt = VT_I4 | VT_BYREF;
  byRef.plVal = &two;
  EXPECT_EQ(host_.list.ResolveElementIndex(&byRef), 2);
  At(0)->defaultValue = Variant::Str(u"Beta");
  // An object is not looked up by identity: this one is element 0, but its default value "Beta" is
  // resolved as a name and leads to 3.
  Variant object = Variant::Dispatch(host_.list.At(0).object);
  EXPECT_EQ(host_.list.ResolveElementIndex(&object), 3);
  // A value that does not convert gives its failure.
  Variant null = Variant::Null();
  EXPECT_EQ(host_.list.ResolveElementIndex(&null), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(host_.list.RemoveElement(&null), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(host_.list.ReorderElement(&null, -1), DISP_E_TYPEMISMATCH);
}

// A position of 0 or more exchanges two elements, so C to 0 turns A,B,C into C,B,A. With -1 the
// element is inserted at the front and the others keep their order, which gives C,A,B.
TEST_F(ElementListTest, ReorderMovesInZOrder) {
  struct Case {
    const char16_t* element;
    LONG pos;
    const char* order;
    HRESULT hr;
  } cases[] = {
      {u"C", -1, "C,A,B", S_OK}, {u"C", -2, "A,C,B", S_OK}, {u"A", -2, "A,B,C", S_OK},
      {u"A", -3, "B,C,A", S_OK}, {u"C", 0, "C,B,A", S_OK},  {u"B", 1, "A,B,C", S_OK},
      {u"A", -4, "A,B,C", S_OK}, {u"A", 3, "A,B,C", DISP_E_BADINDEX},
      {u"A", -5, "A,B,C", DISP_E_BADINDEX}, {u"D", 0, "A,B,C", DISP_E_BADINDEX},
  };
  for (const Case& t : cases) {
    // Each case starts again from A,B,C, so no result depends on the case before it.
    host_.list.ClearElements();
    Add({u"A", u"B", u"C"});
    Variant which = Variant::Str(t.element);
    // Read after Add, since each creation asks for a redraw too. A successful call then adds
    // exactly one, even when the order stays the same, and a failed call adds none.
    const int redraws = host_.redraws;
    EXPECT_EQ(host_.list.ReorderElement(&which, t.pos), t.hr);
    EXPECT_EQ(Names(), t.order);
    EXPECT_EQ(host_.redraws, redraws + (t.hr == S_OK ? 1 : 0));
  }
}

TEST_F(ElementListTest, RemoveDetachesAndHonoursLocks) {
  Add({u"A", u"B"});
  // This extra reference keeps the element alive after its removal, so its state can still be
  // read.
  ComPtr<IDispatch> kept(host_.list.At(0).object);
  TestElement* a = AsTest(kept.Get());
  EXPECT_EQ(a->base.Document(), &host_.doc);  // the list's document, for its settings
  a->base.SetLocked(VARIANT_TRUE);
  Variant index = Variant::I4(0);
  // A lock takes effect only together with the document's protection setting; either one alone
  // does not protect the element.
  host_.protect = true;
  EXPECT_TRUE(a->base.IsProtected());
  EXPECT_EQ(host_.list.RemoveElement(&index), HResultFromErrorId(10008));
  EXPECT_EQ(host_.list.Count(), 2);
  host_.protect = false;
  EXPECT_EQ(host_.list.RemoveElement(&index), S_OK);
  EXPECT_EQ(Names(), "B");
  EXPECT_EQ(a->detachCalls, 1);
  EXPECT_EQ(a->base.Owner(), nullptr);
  EXPECT_EQ(a->base.Document(), nullptr);
  host_.protect = true;
  EXPECT_FALSE(a->base.IsProtected());  // a detached element follows no document's settings
  host_.protect = false;
  EXPECT_EQ(a->Refs(), 1u);  // only ours is left
  // The kept element is no longer in the list.
  Bstr name;
  // Looking up a name by an object outside the list fails, while asking for its index just gives
  // -1.
  EXPECT_EQ(host_.list.GetElementName(kept.Get(), name.Put()), E_FAIL);
  EXPECT_EQ(host_.list.IndexOfElement(kept.Get()), -1);
  Variant outside = Variant::I4(5);
  EXPECT_EQ(host_.list.RemoveElement(&outside), DISP_E_BADINDEX);
  // An empty entry is an invalid element.
  host_.list.At(0).element = nullptr;
  // The index converts and lies in range, so the refusal comes from the missing element pointer
  // alone.
  Variant first = Variant::I4(0);
  EXPECT_EQ(host_.list.RemoveElement(&first), HResultFromErrorId(10003));
}

TEST_F(ElementListTest, ClearKeepsProtectedElementsInOrder) {
  Add({u"A", u"B", u"C", u"D"});
  At(1)->base.SetLocked(VARIANT_TRUE);
  At(3)->base.SetLocked(VARIANT_TRUE);
  // C is not locked and will be removed; holding it allows its Detach count to be read afterwards.
  ComPtr<IDispatch> c(host_.list.At(2).object);
  host_.protect = true;
  host_.list.ClearElements();
  EXPECT_EQ(Names(), "B,D");
  EXPECT_EQ(AsTest(c.Get())->detachCalls, 1);
  // The elements are still locked, but without protection the lock no longer keeps them in the
  // list.
  host_.protect = false;
  host_.list.ClearElements();
  EXPECT_EQ(host_.list.Count(), 0);
}

TEST_F(ElementListTest, NamesAndIndexesByObject) {
  Add({u"A", u"B"});
  IDispatch* b = host_.list.At(1).object;
  EXPECT_EQ(host_.list.IndexOfElement(b), 1);
  EXPECT_EQ(host_.list.IndexOfElement(nullptr), -1);
  Bstr name;
  ASSERT_EQ(host_.list.GetElementName(b, name.Put()), S_OK);
  EXPECT_EQ(name.View(), u"B");
  EXPECT_EQ(host_.list.GetElementName(b, nullptr), E_POINTER);
  // A new name is converted with the label's text code page.
  host_.codePage = 1251;
  // This letter is byte C6 in code page 1251 and does not exist in 1252, so the result shows that
  // the setting is read at the time of the call.
  Bstr cyrillic(u"\u0416");
  EXPECT_EQ(host_.list.SetElementName(b, cyrillic.Get()), S_OK);
  EXPECT_STREQ(host_.list.At(1).name.GetText(), "\xC6");
  EXPECT_EQ(host_.list.SetElementName(nullptr, cyrillic.Get()), E_FAIL);
}

TEST_F(ElementListTest, DestroyingTheListDetachesElementsKeptElsewhere) {
  ComPtr<IDispatch> kept;
  {
    // The host and its document end with the inner block while kept still holds the element, so
    // the list has to detach it on the way out.
    TestHost host;
    Bstr name(u"A");
    ASSERT_EQ(host.list.CreateElement(kElementLabel, name.Get(), kept.Put()), S_OK);
  }
  EXPECT_EQ(AsTest(kept.Get())->detachCalls, 1);
  EXPECT_EQ(AsTest(kept.Get())->base.Owner(), nullptr);
}

TEST_F(ElementListTest, SelectionSkipsProtectedElements) {
  Add({u"A", u"B", u"C"});
  At(0)->base.SetLocked(VARIANT_TRUE);
  host_.protect = true;
  // Selecting a protected element does nothing and fires no event.
  host_.list.SelectElement(0);
  EXPECT_EQ(At(0)->base.Selected(), 0);
  EXPECT_TRUE(host_.selectedEvents.empty());
  host_.list.SelectElement(2);
  host_.list.SelectElement(1);
  // An index past the end is ignored in the same way, so only the two calls before it appear among
  // the events.
  host_.list.SelectElement(5);
  EXPECT_EQ(host_.selectedEvents, (std::vector<int>{2, 1}));
  // Selections add up: 2 and 1 are both selected, and the lower index is returned whatever the
  // order of the calls.
  EXPECT_EQ(host_.list.GetSelectedIndex(), 1);  // the first in list order
  host_.list.ClearSelection();
  EXPECT_EQ(host_.list.GetSelectedIndex(), -1);
  // Clearing the selection is announced as well, with -1 as the index.
  EXPECT_EQ(host_.selectedEvents.back(), -1);
}

TEST_F(ElementListTest, HitTestingGoesFromTheTopElementDown) {
  Add({u"A", u"B", u"C"});
  platform::gdi::RecordingDC dc(96, DT_RASDISPLAY);
  // In this mode a unit is 0.01 mm and y grows upward, so the label below measures 100 mm each
  // way.
  SetMapMode(&dc, MM_HIMETRIC);
  const RECT label{0, 0, 10000, -10000};
  At(0)->base.box = RECT{0, 0, 5000, -5000};
  At(1)->base.box = RECT{1000, -1000, 2000, -2000};
  At(2)->base.box = RECT{4000, -4000, 6000, -6000};
  // Hit testing works on the trackers that Draw sets, so the boxes have to be in place before this
  // loop.
  for (int i = 0; i < 3; ++i) At(i)->base.Draw(&dc, label, 100);

  EXPECT_EQ(host_.list.ElementAtPoint(&dc, label, 100, 1500, -1500), 1);  // B covers A
  // The point lies in both A and C, whose boxes overlap from 4000 to 5000, and the higher index
  // wins.
  EXPECT_EQ(host_.list.ElementAtPoint(&dc, label, 100, 4500, -4500), 2);
  EXPECT_EQ(host_.list.ElementAtPoint(&dc, label, 100, 500, -500), 0);
  EXPECT_EQ(host_.list.ElementAtPoint(&dc, label, 100, 9000, -9000), -1);
  // Just left of B's left handle zone's edge is inside A; B's own left handle counts for B
  // only when B is selected.
  const POINT leftHandleOfB{1000 - 60, -1500};
  EXPECT_EQ(host_.list.ElementAtPoint(&dc, label, 100, leftHandleOfB.x, leftHandleOfB.y), 0);
  EXPECT_EQ(host_.list.HitTestSelection(&dc, label, 100, leftHandleOfB.x, leftHandleOfB.y), 0);
  // Only the selection changes here, yet the same point, 0.6 mm left of B's box, now belongs to B
  // instead of A.
  host_.list.SelectElement(1);
  EXPECT_EQ(host_.list.ElementAtPoint(&dc, label, 100, leftHandleOfB.x, leftHandleOfB.y), 1);
  EXPECT_EQ(host_.list.HitTestSelection(&dc, label, 100, leftHandleOfB.x, leftHandleOfB.y), 0x10);
}

}  // namespace
