// The test component as a real in-process server: registered into a test registry, created by
// ProgID, driven by name, its events and its lock count; and creation failures.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/dispatch/class_creation.h"
#include "platform/dispatch/connection_point.h"
#include "platform/dispatch/enum_variant.h"
#include "platform/com/error_info.h"
#include "platform/com/stream.h"
#include "tests/platform/dispatch/component/test_component.h"
#include "tests/platform/dispatch/dispatch_test_util.h"
#include "tests/platform/dispatch/registry_util.h"

namespace {

using namespace platform::com;
using dispatch_test::CallByName;
using dispatch_test::ReadValue;
using dispatch_test::Text;
using dispatch_test::WriteValue;

// Loads the component library, registers it into a registry private to the test, and then uses it
// as a host would: ProgID to class id, class id to object, object to members by name. The fixture
// registers before each test body, so tests start from a complete registration and may then damage
// it. The library's object and lock counts belong to the library, not to the fixture, so a
// reference left behind by one test would show up in the unload checks of another. Registry
// results are read back directly, which separates what registration wrote from what the lookup
// functions make of it.
std::string RealPath(const char* path) {
  char buffer[PATH_MAX];
  return ::realpath(path, buffer) ? buffer : path;
}

// The key is relative to HKEY_CLASSES_ROOT.
std::u16string ClsidKey(const CLSID& clsid) { return u"CLSID\\" + FormatGuid(clsid); }

// The component's library, opened once more by the test to call its entry points directly.
class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NODELETE keeps the code mapped after dlclose, so function pointers and vtables stay
    // valid. Opening a library that is already loaded yields the same instance, so the entry
    // points called here see the counts of the server that CoCreateInstance uses.
    library_ = ::dlopen(TEST_COMPONENT_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library_, nullptr) << ::dlerror();
    // registry_ is a member and therefore exists before SetUp runs, so the registration lands in
    // the test registry.
    ASSERT_EQ(Entry<DllRegisterServerFunction>("DllRegisterServer")(), S_OK);
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    // googletest runs TearDown even after a fatal failure in SetUp, so the handle can be null
    // here.
    if (library_) ::dlclose(library_);
  }
  template <class F>
  F Entry(const char* name) {
    auto f = reinterpret_cast<F>(::dlsym(library_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // S_OK means that no object, class factory or server lock is outstanding; S_FALSE means at least
  // one is.
  HRESULT CanUnloadNow() { return Entry<DllCanUnloadNowFunction>("DllCanUnloadNow")(); }

  // Uses EXPECT because the fatal ASSERT macros need a function returning void. A failure
  // therefore comes back as a null pointer, which callers test before using the object.
  ComPtr<IDispatch> CreateByProgId(const char16_t* progId) {
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    ComPtr<IDispatch> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.PutVoid()),
              S_OK);
    return object;
  }

  dispatch_test::RegistryDir registry_;
  void* library_ = nullptr;
};

TEST_F(ComponentTest, RegistrationWritesTheClassLayout) {
  const std::u16string key = ClsidKey(kTestObjectClsid);
  EXPECT_EQ(ReadValue(key), u"Tessary TestObject Class");
  // The server registers its resolved path, so the build path has to have its symbolic links
  // resolved before the two are compared.
  EXPECT_EQ(ReadValue(key + u"\\InprocServer32"), Utf8ToUtf16(RealPath(TEST_COMPONENT_PATH)));
  EXPECT_EQ(ReadValue(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(ReadValue(key + u"\\ProgID"), kTestObjectProgId);
  EXPECT_EQ(ReadValue(key + u"\\VersionIndependentProgID"), kTestObjectIndependentProgId);
  EXPECT_TRUE(dispatch_test::KeyExists(key + u"\\Programmable"));
  EXPECT_EQ(ReadValue(u"Tessary.TestObject\\CurVer"), kTestObjectProgId);

  CLSID clsid{};
  // The version-independent ProgID leads to the class, while the way back from the class id below
  // yields the versioned one.
  ASSERT_EQ(CLSIDFromProgID(kTestObjectIndependentProgId, &clsid), S_OK);
  EXPECT_EQ(clsid, kTestObjectClsid);
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(kTestObjectClsid, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), kTestObjectProgId);
  CoTaskMemFree(progId);
}

TEST_F(ComponentTest, CurVerIsFollowedWhenItNamesAClass) {
  // A newer version registered by hand: the version-independent ProgID now goes there.
  const CLSID newer{0x6E1D2C4F, 0x9A51, 0x4F0B, {0xB7, 0xC3, 0x2D, 0x4E, 0x5F, 0x60, 0x71, 0x82}};
  // This class id gets no CLSID key and no server. The lookup still succeeds, since it resolves
  // the name without checking that the class can be created.
  WriteValue(u"Tessary.TestObject.2\\CLSID", nullptr, FormatGuid(newer));
  WriteValue(u"Tessary.TestObject\\CurVer", nullptr, u"Tessary.TestObject.2");
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(u"Tessary.TestObject", &clsid), S_OK);
  EXPECT_EQ(clsid, newer);
  // A CurVer naming nothing falls back to the ProgID's own CLSID.
  WriteValue(u"Tessary.TestObject\\CurVer", nullptr, u"Tessary.TestObject.9");
  // No key exists for version 9, so the CLSID that registration wrote under the
  // version-independent key is used again.
  ASSERT_EQ(CLSIDFromProgID(u"Tessary.TestObject", &clsid), S_OK);
  EXPECT_EQ(clsid, kTestObjectClsid);
}

TEST_F(ComponentTest, CalledByNameInMixedCase) {
  // The ProgID is spelled in another case than the registered one, so this covers the registry
  // lookup as well as the member names.
  auto object = CreateByProgId(u"tessary.TESTOBJECT");
  ASSERT_TRUE(object);
  IDispatch* d = object.Get();

  // The find cases below depend on this name: "text" starts at index 6 of "label text".
  ASSERT_EQ(CallByName(d, u"nAmE", DISPATCH_PROPERTYPUT, {Variant::Str(u"label text")}), S_OK);
  Variant name;
  ASSERT_EQ(CallByName(d, u"NAME", DISPATCH_PROPERTYGET, {}, &name), S_OK);
  EXPECT_EQ(Text(name), u"label text");

  struct Case {
    const char16_t* member;
    // The array behind the list lives as long as the Case it initialises, so the arguments are
    // still valid in the loop.
    std::initializer_list<Variant> args;
    HRESULT hr;
    Variant expected;
  };
  // Arguments stand in calling order. ADD with 1 alone adds the default 100, and two strings are
  // coerced to give 3. For mix the numbers 3, 4 and 0 become a short, a string and a date.
  const Case cases[] = {
      {u"ADD", {Variant::I4(1)}, S_OK, Variant::I4(101)},
      {u"add", {Variant::Str(u"1"), Variant::Str(u"2")}, S_OK, Variant::I4(3)},
      {u"Describe", {}, S_OK, Variant::Str(u"missing,missing")},
      {u"describe", {Variant::I4(5)}, S_OK, Variant::Str(u"5,missing")},
      {u"find", {Variant::Str(u"text")}, S_OK, Variant::I4(6)},
      {u"FIND", {Variant::Str(u"nowhere")}, S_FALSE, Variant::I4(-1)},
      {u"mix", {Variant::R8(3), Variant::I4(4), Variant::R8(0)}, S_OK, Variant::Str(u"3|4|")},
  };
  for (const Case& c : cases) {
    Variant result;
    // Method and property-get flags are passed together, as callers do that cannot tell a method
    // from a property. FIND also shows that S_FALSE comes through Invoke unchanged, along with its
    // result.
    EXPECT_EQ(CallByName(d, c.member, DISPATCH_METHOD | DISPATCH_PROPERTYGET, c.args, &result), c.hr)
        << Utf16ToUtf8(c.member);
    Variant expected = c.expected;
    EXPECT_EQ(result.vt, expected.vt) << Utf16ToUtf8(c.member);
    if (expected.vt == VT_I4) {
      EXPECT_EQ(result.lVal, expected.lVal) << Utf16ToUtf8(c.member);
    } else if (c.member == std::u16string_view(u"mix")) {
      // Only the start is compared, because the text of the date depends on how dates are
      // formatted.
      EXPECT_TRUE(Text(result).starts_with(Text(expected))) << Utf16ToUtf8(Text(result));
    } else {
      EXPECT_EQ(Text(result), Text(expected)) << Utf16ToUtf8(c.member);
    }
  }

  // The default member, by dispid 0.
  ASSERT_EQ(dispatch_test::Call(d, DISPID_VALUE, DISPATCH_PROPERTYPUT, {Variant::I4(17)}), S_OK);
  Variant value;
  ASSERT_EQ(dispatch_test::Call(d, DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(value.lVal, 17);
}

TEST_F(ComponentTest, NewEnumHandsOutAnEnumerator) {
  auto object = CreateByProgId(kTestObjectProgId);
  ASSERT_TRUE(object);
  Variant result;
  ASSERT_EQ(dispatch_test::Call(object.Get(), DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {},
                                &result),
            S_OK);
  ASSERT_EQ(result.vt, VT_UNKNOWN);
  // The new pointer takes its own reference, and result keeps and releases the one it was given.
  auto items = ComPtr<IUnknown>(result.punkVal).As<IEnumVARIANT>();
  ASSERT_TRUE(items);
  // Plain VARIANTs are enough here: the items are integers, so overwriting them leaks nothing.
  VARIANT got[4];
  ULONG fetched = 0;
  ASSERT_EQ(items->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].lVal, 10);
  EXPECT_EQ(got[1].lVal, 20);
  ComPtr<IEnumVARIANT> clone;
  // The clone copies the position too. Two items have been read, so it starts at the third, and
  // reading from one enumerator does not move the other.
  ASSERT_EQ(items->Clone(clone.Put()), S_OK);
  // Four are requested and one is left: S_FALSE reports the short read and fetched says how many
  // entries are valid.
  EXPECT_EQ(items->Next(4, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(got[0].lVal, 30);
  EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(got[0].lVal, 30);
  // The fetched count may be null only when a single item is requested, since a short read could
  // not be reported otherwise.
  EXPECT_EQ(clone->Next(2, got, nullptr), E_POINTER);
  EXPECT_EQ(items->Reset(), S_OK);
  // Skipping exactly to the end succeeds; one step beyond it gives S_FALSE.
  EXPECT_EQ(items->Skip(3), S_OK);
  EXPECT_EQ(items->Skip(1), S_FALSE);
}

TEST_F(ComponentTest, FailingMemberCarriesProgIdAndText) {
  auto object = CreateByProgId(kTestObjectProgId);
  ASSERT_TRUE(object);
  EXCEPINFO excep{};
  Variant result;
  // A failure with error info becomes DISP_E_EXCEPTION, and the member's own code moves into the
  // exception record.
  EXPECT_EQ(CallByName(object.Get(), u"FAIL", DISPATCH_METHOD, {Variant::I4(kErrorGone)}, &result, &excep),
            DISP_E_EXCEPTION);
  // 0x80040000 plus 10001, which is 0x2711.
  EXPECT_EQ(excep.scode, static_cast<SCODE>(0x80042711u));
  ASSERT_NE(excep.bstrSource, nullptr);
  EXPECT_EQ(std::u16string(excep.bstrSource), kTestObjectProgId);
  ASSERT_NE(excep.bstrDescription, nullptr);
  EXPECT_EQ(std::u16string(excep.bstrDescription), kErrorGoneText);
  // The caller owns the strings in the record. Clearing it also lets the next check show that a
  // failure without error info fills in no source.
  ClearExcepInfo(&excep);

  // A failure without error info keeps its own code.
  EXPECT_EQ(CallByName(object.Get(), u"failplain", DISPATCH_METHOD, {}, &result, &excep), E_INVALIDARG);
  EXPECT_EQ(excep.bstrSource, nullptr);
}

// Logs "<dispid>:<first argument>" and may run a hook inside the event.
class EventSink : public ComObject<DTestObjectEvents> {
 public:
  // The log is borrowed and has to outlive the sink; the tag tells several sinks apart in one
  // shared log.
  explicit EventSink(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  // Events are fired by dispid, so Invoke is the one dispatch method a sink has to implement.
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    std::string arg = "?";
    if (params->cArgs == 1 && params->rgvarg[0].vt == VT_I4) arg = std::to_string(params->rgvarg[0].lVal);
    if (params->cArgs == 1 && params->rgvarg[0].vt == VT_BSTR) arg = Utf16ToUtf8(Text(params->rgvarg[0]));
    // Sink "a" receiving dispid 1 with argument 2 logs "a1:2".
    log_->push_back(tag_ + std::to_string(id) + ":" + arg);
    // The hook runs after the entry is written, so a sink that disconnects itself still logs the
    // event it is handling.
    if (onEvent) onEvent(id, arg);
    return S_OK;
  }
  std::function<void(DISPID, const std::string&)> onEvent;

 private:
  std::vector<std::string>* log_;
  std::string tag_;
};

TEST_F(ComponentTest, SinksReceiveEventsInOrderAndMayUnadviseDuringOne) {
  auto object = CreateByProgId(kTestObjectProgId);
  ASSERT_TRUE(object);
  auto info = object.As<IProvideClassInfo2>();
  ASSERT_TRUE(info);
  IID source{};
  // The event interface is discovered through the class information, as a host would do it, and
  // the id found here selects the connection point.
  ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, DTestObjectEvents::kIid);

  auto container = object.As<IConnectionPointContainer>();
  ASSERT_TRUE(container);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(source, point.Put()), S_OK);

  std::vector<std::string> log;
  // Adopt takes over the reference the new object starts with instead of adding a second one.
  auto first = ComPtr<EventSink>::Adopt(new EventSink(&log, "a"));
  auto second = ComPtr<EventSink>::Adopt(new EventSink(&log, "b"));
  DWORD c1 = 0, c2 = 0;
  ASSERT_EQ(point->Advise(first.Get(), &c1), S_OK);
  ASSERT_EQ(point->Advise(second.Get(), &c2), S_OK);
  // The captures are references to locals of this test, so the hook must not fire after the test
  // body ends.
  first->onEvent = [&](DISPID id, const std::string& arg) {
    if (id == kOnPing && arg == "2") {
      EXPECT_EQ(point->Unadvise(c1), S_OK);
    }
  };
  ASSERT_EQ(CallByName(object.Get(), u"fireEvents", DISPATCH_METHOD, {Variant::I4(3)}), S_OK);
  // Each event goes to the sinks in the order they were advised. Sink a leaves while handling ping
  // 2, so it misses ping 3 and the text, while b still gets ping 2 and all that follows.
  EXPECT_EQ(log, (std::vector<std::string>{"a1:1", "b1:1", "a1:2", "b1:2", "b1:3", "b2:done"}));
  EXPECT_EQ(point->Unadvise(c2), S_OK);
}

TEST_F(ComponentTest, LockCountKeepsTheServerLoaded) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(CoGetClassObject(kTestObjectClsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::kIid,
                             factory.PutVoid()),
            S_OK);
  // Holding the class factory alone already keeps the library in use.
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  ComPtr<IDispatch> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, object.PutVoid()), S_OK);
  IUnknown* outer = object.Get();
  ComPtr<IUnknown> aggregated;
  // The class does not support aggregation, so any outer object is refused and the out pointer
  // stays null.
  EXPECT_EQ(factory->CreateInstance(outer, IUnknown::kIid, aggregated.PutVoid()), CLASS_E_NOAGGREGATION);
  EXPECT_FALSE(aggregated);
  // With the factory and the object both released, the lock is the one thing left that holds the
  // server.
  factory.Reset();
  object.Reset();
  EXPECT_EQ(CanUnloadNow(), S_FALSE);  // the server lock
  ASSERT_EQ(CoGetClassObject(kTestObjectClsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::kIid,
                             factory.PutVoid()),
            S_OK);
  // The lock belongs to the server and not to a factory instance, so a second factory can undo
  // what the first one did.
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  EXPECT_EQ(CanUnloadNow(), S_OK);

  // A host holding an object keeps the library; freeing unused libraries leaves it loaded.
  auto kept = CreateByProgId(kTestObjectProgId);
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  CoFreeUnusedLibraries();
  Variant result;
  // A call through the kept object shows that its code is still loaded after the attempt to free
  // unused libraries.
  EXPECT_EQ(CallByName(kept.Get(), u"Add", DISPATCH_METHOD, {Variant::I4(1), Variant::I4(1)}, &result), S_OK);
  EXPECT_EQ(result.lVal, 2);
  kept.Reset();
  // Nothing holds the server now, so it may be freed, and the creation that follows has to load it
  // again if it was.
  CoFreeUnusedLibraries();
  EXPECT_TRUE(CreateByProgId(kTestObjectProgId)) << "a freed server loads again";
}

TEST_F(ComponentTest, BadCallsGiveTheDocumentedErrors) {
  auto object = CreateByProgId(kTestObjectProgId);
  ASSERT_TRUE(object);
  IDispatch* d = object.Get();
  Variant result;
  EXPECT_EQ(CallByName(d, u"NoSuchMember", DISPATCH_METHOD, {}, &result), DISP_E_UNKNOWNNAME);
  // The first argument of Add is required and the second optional, so zero and three arguments are
  // both wrong.
  EXPECT_EQ(CallByName(d, u"Add", DISPATCH_METHOD, {}, &result), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(CallByName(d, u"Add", DISPATCH_METHOD, {Variant::I4(1), Variant::I4(2), Variant::I4(3)}, &result),
            DISP_E_BADPARAMCOUNT);
  // This string fails in the dispatch layer, before Add runs.
  EXPECT_EQ(CallByName(d, u"Add", DISPATCH_METHOD, {Variant::Str(u"one")}, &result), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(CallByName(d, u"Add", DISPATCH_METHOD, {Variant::I4(1), Variant::Str(u"two")}, &result),
            DISP_E_TYPEMISMATCH);  // the member's own coercion fails the same way
  EXPECT_EQ(CallByName(d, u"Item", DISPATCH_PROPERTYGET, {Variant::I4(0)}, &result), DISP_E_BADINDEX);
  // Item has a getter but no setter in the member table, so the name is known while this kind of
  // access is not.
  EXPECT_EQ(CallByName(d, u"Item", DISPATCH_PROPERTYPUT, {Variant::I4(1), Variant::I4(0)}, &result),
            DISP_E_MEMBERNOTFOUND);

  // Null out-arguments on the dual interface.
  auto typed = object.As<ITestObject>();
  ASSERT_TRUE(typed);
  // A direct interface call bypasses the dispatch layer, so the method's own null check has to
  // catch this.
  EXPECT_EQ(typed->get_Name(nullptr), E_POINTER);
  EXPECT_EQ(typed->Add(1, Variant::I4(1), nullptr), E_POINTER);
  EXPECT_EQ(typed->get__NewEnum(nullptr), E_POINTER);
  auto support = object.As<ISupportErrorInfo>();
  ASSERT_TRUE(support);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(ITestObject::kIid), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

TEST_F(ComponentTest, UnknownClassesAndProgIdsFail) {
  const CLSID unknown{0x0BADC0DE, 0x0000, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x99}};
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IUnknown::kIid, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
  // The class is registered with an in-process server only, so asking for a local server finds
  // nothing.
  EXPECT_EQ(CoCreateInstance(kTestObjectClsid, nullptr, CLSCTX_LOCAL_SERVER, IUnknown::kIid, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
  // The hidden class is registered and its library loads, so the refusal comes from the server and
  // differs from the code for an unregistered class.
  EXPECT_EQ(CoCreateInstance(kHiddenObjectClsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::kIid,
                             object.PutVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
  // Creation gets as far as the object, which then does not offer the requested interface.
  EXPECT_EQ(CoCreateInstance(kTestObjectClsid, nullptr, CLSCTX_INPROC_SERVER, IClassFactory::kIid,
                             object.PutVoid()),
            E_NOINTERFACE);
  EXPECT_FALSE(object);
  EXPECT_EQ(CoCreateInstance(kTestObjectClsid, nullptr, CLSCTX_INPROC_SERVER, IUnknown::kIid, nullptr),
            E_POINTER);
  void* raw = nullptr;
  EXPECT_EQ(Entry<DllGetClassObjectFunction>("DllGetClassObject")(kHiddenObjectClsid, IClassFactory::kIid, &raw),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(raw, nullptr);

  CLSID clsid{};
  struct Case {
    const char16_t* progId;
    HRESULT hr;
  } cases[] = {
      {u"Tessary.NoSuchThing", CO_E_CLASSSTRING},
      {u"", CO_E_CLASSSTRING},
      {u"CLSID\\{6E1D2C40-9A51-4F0B-B7C3-2D4E5F607182}", CO_E_CLASSSTRING},
      {u"Tessary.TestObject.1\\CLSID", CO_E_CLASSSTRING},
  };
  // A ProgID containing a backslash is rejected even where it spells the path of an existing key,
  // so a name cannot reach into subkeys.
  for (const auto& c : cases) EXPECT_EQ(CLSIDFromProgID(c.progId, &clsid), c.hr) << Utf16ToUtf8(c.progId);
  WriteValue(u"Tessary.Broken\\CLSID", nullptr, u"not a guid");
  EXPECT_EQ(CLSIDFromProgID(u"Tessary.Broken", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromProgID(kTestObjectProgId, nullptr), E_POINTER);

  LPOLESTR progId = nullptr;
  EXPECT_EQ(ProgIDFromCLSID(unknown, &progId), REGDB_E_CLASSNOTREG);
  // A failed lookup leaves no string behind, so there is nothing to free.
  EXPECT_EQ(progId, nullptr);
  EXPECT_EQ(ProgIDFromCLSID(kTestObjectClsid, nullptr), E_POINTER);
}

TEST_F(ComponentTest, ServerPathsThatCannotServeFail) {
  const CLSID fake{0x0BADC0DE, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x98}};
  const std::u16string server = ClsidKey(fake) + u"\\InprocServer32";
  const std::string textFile = registry_.Path().string() + "/not-a-library.so";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // loader opens the file.
  std::ofstream(textFile) << "plain text";
  struct Case {
    const char* what;
    std::u16string path;
    HRESULT hr;
  } cases[] = {
      {"empty path", u"", REGDB_E_CLASSNOTREG},
      {"missing file", u"/nonexistent/dir/libnothing.so", CO_E_DLLNOTFOUND},
      {"relative path", u"libtest_dispatch_component.so", CO_E_DLLNOTFOUND},
      {"a directory", Utf8ToUtf16(registry_.Path().string()), CO_E_DLLNOTFOUND},
      {"not a library", Utf8ToUtf16(textFile), CO_E_ERRORINDLL},
      {"no entry points", Utf8ToUtf16(TEST_NO_ENTRY_POINTS_PATH), CO_E_ERRORINDLL},
      {"another class's server", Utf8ToUtf16(TEST_COMPONENT_PATH), CLASS_E_CLASSNOTAVAILABLE},
  };
  // Each round overwrites the same registry value, so the next creation has to read the new path.
  // A missing, relative or directory path counts as not found, while a file that exists but is no
  // usable server counts as an error in the library.
  for (const auto& c : cases) {
    WriteValue(server, nullptr, c.path);
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(fake, nullptr, CLSCTX_INPROC_SERVER, IUnknown::kIid, object.PutVoid()), c.hr)
        << c.what;
    EXPECT_FALSE(object) << c.what;
  }
  // The class key itself remains, but without a server entry the class counts as not registered.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, server.c_str()), ERROR_SUCCESS);
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(fake, nullptr, CLSCTX_INPROC_SERVER, IUnknown::kIid, object.PutVoid()),
            REGDB_E_CLASSNOTREG);
}

TEST_F(ComponentTest, UnregisterRemovesOnlyWhatItWrote) {
  // Someone else's data beside the component's keys.
  WriteValue(u"Tessary.TestObject\\Shell", nullptr, u"foreign");
  WriteValue(u"CLSID\\{0BADC0DE-0002-4000-8000-000000000097}", nullptr, u"foreign class");
  // Replaces the class id under the component's own versioned ProgID, as if another server had
  // taken that name over.
  WriteValue(u"Tessary.TestObject.1\\CLSID", nullptr, u"{0BADC0DE-0002-4000-8000-000000000097}");

  ASSERT_EQ(Entry<DllUnregisterServerFunction>("DllUnregisterServer")(), S_OK);
  EXPECT_FALSE(dispatch_test::KeyExists(ClsidKey(kTestObjectClsid)));
  EXPECT_FALSE(dispatch_test::KeyExists(ClsidKey(kHiddenObjectClsid)));
  EXPECT_FALSE(dispatch_test::KeyExists(u"Tessary.HiddenObject.1"));
  // The parent key is shared by all classes, so it stays when the component's own entries go.
  EXPECT_TRUE(dispatch_test::KeyExists(u"CLSID"));
  EXPECT_EQ(ReadValue(u"CLSID\\{0BADC0DE-0002-4000-8000-000000000097}"), u"foreign class");
  // The version-independent key keeps the foreign subkey; its CLSID and CurVer are gone.
  EXPECT_EQ(ReadValue(u"Tessary.TestObject\\Shell"), u"foreign");
  EXPECT_FALSE(dispatch_test::KeyExists(u"Tessary.TestObject\\CLSID"));
  EXPECT_FALSE(dispatch_test::KeyExists(u"Tessary.TestObject\\CurVer"));
  // The value another server wrote over ours stays.
  EXPECT_EQ(ReadValue(u"Tessary.TestObject.1\\CLSID"), u"{0BADC0DE-0002-4000-8000-000000000097}");

  CLSID clsid{};
  // The key still exists because of the foreign subkey, but without a CLSID value the name no
  // longer resolves.
  EXPECT_EQ(CLSIDFromProgID(u"Tessary.TestObject", &clsid), CO_E_CLASSSTRING);
  // Registering again restores everything.
  ASSERT_EQ(Entry<DllRegisterServerFunction>("DllRegisterServer")(), S_OK);
  // Creation through the version-independent name needs both its CLSID and the server path back in
  // place.
  EXPECT_TRUE(CreateByProgId(kTestObjectIndependentProgId));
}

}  // namespace
