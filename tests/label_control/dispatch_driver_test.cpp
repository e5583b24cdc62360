// DispatchDriver against in-test objects: calls by name and id, the pending argument array,
// typed gets and puts, error information passed through, and the browser's members.
#include "label_control/dispatch_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/bstr.h"
#include "platform/text/code_page.h"
#include "tests/label_control/test_objects.h"

using namespace label_document;

namespace {

using label_control::DispatchDriver;
using label_control_test::Probe;
using label_control_test::RecordingObject;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

// Gives a marker for a value that is not text, so a wrong type fails the comparison readably. The
// length comes from SysStringLen, which is 0 for a null BSTR.
std::u16string Text(const VARIANT& v) {
  if (v.vt != VT_BSTR) return u"<not text>";
  return std::u16string(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal));
}

// A driver attached to a recording object.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The new object's one reference goes to the driver, so `object_` is a plain pointer that is
    // valid only while the driver holds the object.
    object_ = new RecordingObject();
    driver_.AttachNoAddRef(object_);
  }
  RecordingObject* object_ = nullptr;
  DispatchDriver driver_;
};

TEST_F(RecordingTest, CallsByNameWithSystemLocaleAndNullIid) {
  Variant result;
  // The odd case shows that member names are matched without regard to it.
  ASSERT_EQ(driver_.InvokeByName("mEtHoD", &result), S_OK);
  EXPECT_EQ(object_->lookupLcid, LOCALE_SYSTEM_DEFAULT);
  const auto& call = object_->Last();
  EXPECT_EQ(call.dispid, RecordingObject::kMethod);
  EXPECT_EQ(call.flags, DISPATCH_METHOD);
  EXPECT_EQ(call.lcid, LOCALE_SYSTEM_DEFAULT);
  EXPECT_TRUE(call.nullIid);
  EXPECT_TRUE(call.named.empty());
  EXPECT_EQ(result.vt, VT_I4);
}

TEST_F(RecordingTest, FirstArgumentAddedIsFirstInTheArray) {
  Bstr two(u"two");
  ASSERT_TRUE(driver_.AddLongArg(1));
  ASSERT_TRUE(driver_.AddStringArg(two.Get()));
  ASSERT_TRUE(driver_.AddBoolArg(VARIANT_TRUE));
  ASSERT_EQ(driver_.InvokeByName("Method", nullptr), S_OK);
  // The array is passed on in the order of adding. Automation expects the last parameter at index
  // 0, so a caller with several parameters adds them from last to first.
  const auto& args = object_->Last().args;
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(args[0].vt, VT_I4);
  EXPECT_EQ(args[0].lVal, 1);
  EXPECT_EQ(Text(args[1]), u"two");
  EXPECT_EQ(args[2].vt, VT_BOOL);
  EXPECT_EQ(args[2].boolVal, VARIANT_TRUE);
}

TEST_F(RecordingTest, StringArgumentsAreCopiesAndNullIsEmpty) {
  {
    Bstr text(u"kept");
    ASSERT_TRUE(driver_.AddStringArg(text.Get()));
  }  // the caller's string is gone before the call
  ASSERT_TRUE(driver_.AddStringArg(nullptr));
  ASSERT_EQ(driver_.InvokeByName("Method", nullptr), S_OK);
  const auto& args = object_->Last().args;
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(Text(args[0]), u"kept");
  // A null string becomes an empty variant, not a BSTR of length 0.
  EXPECT_EQ(args[1].vt, VT_EMPTY);
}

TEST_F(RecordingTest, EveryCallConsumesThePendingArguments) {
  driver_.AddLongArg(1);
  // The object refuses the call, but the argument is used up all the same, so the next call passes
  // none.
  EXPECT_EQ(driver_.InvokeByName("Fails", nullptr), E_ACCESSDENIED);
  EXPECT_EQ(object_->Last().args.size(), 1u);
  driver_.InvokeByName("Method", nullptr);
  EXPECT_TRUE(object_->Last().args.empty());

  driver_.AddLongArg(2);
  // Here the name lookup fails and the object is never invoked. The pending 2 must still be
  // dropped, otherwise the call by id below would pass both 2 and 3.
  EXPECT_EQ(driver_.InvokeByName("NoSuchMember", nullptr), DISP_E_UNKNOWNNAME);
  driver_.AddLongArg(3);
  driver_.InvokeById(RecordingObject::kMethod, nullptr, nullptr, DISPATCH_METHOD);
  ASSERT_EQ(object_->Last().args.size(), 1u);
  EXPECT_EQ(object_->Last().args[0].lVal, 3);
}

TEST_F(RecordingTest, AttachDropsPendingArguments) {
  driver_.AddLongArg(1);
  driver_.Attach(object_);  // the same object again: still alive afterwards
  driver_.InvokeByName("Method", nullptr);
  EXPECT_TRUE(object_->Last().args.empty());

  driver_.AddLongArg(1);
  // The same rule through the other attach member, again with the object that is already held.
  driver_.AttachUnknown(object_);
  driver_.InvokeByName("Method", nullptr);
  EXPECT_TRUE(object_->Last().args.empty());
}

TEST_F(RecordingTest, PutAfterAbortedArgumentsPassesOneNamedValue) {
  // 7 and 8 stand for arguments collected for a call that was never made. The put discards them
  // and passes its own 5 alone, where three values would make a wrong call.
  driver_.AddLongArg(7);
  driver_.AddLongArg(8);
  ASSERT_EQ(driver_.PutLong("Name", 5), S_OK);
  const auto& call = object_->Last();
  EXPECT_EQ(call.dispid, RecordingObject::kName);
  EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
  ASSERT_EQ(call.args.size(), 1u);
  EXPECT_EQ(call.args[0].lVal, 5);
  ASSERT_EQ(call.named.size(), 1u);
  EXPECT_EQ(call.named[0], DISPID_PROPERTYPUT);
}

// IDispatch requires the value of a property put to be named DISPID_PROPERTYPUT. For a method or a
// get, alone or combined, naming the argument would be wrong.
TEST_F(RecordingTest, OnlyPutsNameTheirArgument) {
  struct Case {
    WORD flags;
    bool named;
  } cases[] = {
      {DISPATCH_METHOD, false},
      {DISPATCH_PROPERTYGET, false},
      {DISPATCH_METHOD | DISPATCH_PROPERTYGET, false},
      {DISPATCH_PROPERTYPUT, true},
      {DISPATCH_PROPERTYPUTREF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    driver_.AddLongArg(1);
    ASSERT_EQ(driver_.InvokeById(RecordingObject::kName, nullptr, nullptr, c.flags), S_OK);
    EXPECT_EQ(object_->Last().flags, c.flags);
    EXPECT_EQ(object_->Last().args.size(), 1u);
    EXPECT_EQ(object_->Last().named,
              c.named ? std::vector<DISPID>{DISPID_PROPERTYPUT} : std::vector<DISPID>{});
  }
  // A put without pending arguments passes nothing at all.
  ASSERT_EQ(driver_.InvokeById(RecordingObject::kName, nullptr, nullptr, DISPATCH_PROPERTYPUT), S_OK);
  EXPECT_TRUE(object_->Last().args.empty());
  // With no value in the array there is nothing to name either.
  EXPECT_TRUE(object_->Last().named.empty());
}

// Each typed put must send exactly one named value of its own type; a null text goes out as an
// empty variant.
TEST_F(RecordingTest, PutsNameTheirValueAndPassTheRightType) {
  Bstr text(u"bstr");
  struct Case {
    const char* what;
    std::function<HRESULT(DispatchDriver&)> put;
    VARTYPE vt;
  } cases[] = {
      {"PutLong", [](DispatchDriver& d) { return d.PutLong("Name", 1); }, VT_I4},
      {"PutBool", [](DispatchDriver& d) { return d.PutBool("Name", VARIANT_TRUE); }, VT_BOOL},
      {"PutString", [](DispatchDriver& d) { return d.PutString("Name", "x", 0); }, VT_BSTR},
      {"PutString null", [](DispatchDriver& d) { return d.PutString("Name", nullptr, 0); }, VT_EMPTY},
      {"PutBstr", [&](DispatchDriver& d) { return d.PutBstr("Name", text.Get()); }, VT_BSTR},
      {"PutBstr null", [](DispatchDriver& d) { return d.PutBstr("Name", nullptr); }, VT_EMPTY},
      {"PutProperty", [](DispatchDriver& d) {
         // PutProperty takes its value from the pending arguments and reports failure only through
         // the returned variant, which is turned into a code for the table.
         d.AddLongArg(1);
         return d.PutProperty("Name").vt == VT_ERROR ? E_FAIL : S_OK;
       }, VT_I4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.put(driver_), S_OK);
    const auto& call = object_->Last();
    EXPECT_EQ(call.flags, DISPATCH_PROPERTYPUT);
    ASSERT_EQ(call.args.size(), 1u);
    EXPECT_EQ(call.args[0].vt, c.vt);
    EXPECT_EQ(call.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
  }
  // Index 4 is the "PutBstr" row, as each row makes one call, counted from 0. A row added before
  // it shifts the index.
  EXPECT_EQ(Text(object_->calls[4].args[0]), u"bstr");
}

TEST_F(RecordingTest, PutStringConvertsWithItsCodePage) {
  // Byte E9 in code page 1252 is the letter U+00E9, which is what the object must receive.
  ASSERT_EQ(driver_.PutString("Name", "caf\xE9", 1252), S_OK);
  EXPECT_EQ(Text(object_->Last().args[0]), u"caf\u00E9");
  // A page that cannot be converted makes no call.
  const std::size_t before = object_->calls.size();
  EXPECT_EQ(driver_.PutString("Name", "x", 12345), E_INVALIDARG);
  EXPECT_EQ(object_->calls.size(), before);
}

TEST_F(RecordingTest, EmptyArgumentArrayFailsWithoutACall) {
  // Makes an argument array with nothing in it, which is a different state from having no array:
  // the first fails with E_FAIL, the second is an ordinary call without arguments.
  ASSERT_TRUE(driver_.CreateArgs());
  Variant result;
  EXPECT_EQ(driver_.InvokeByName("Method", &result), E_FAIL);
  EXPECT_TRUE(object_->calls.empty());
  EXPECT_EQ(result.vt, VT_ERROR);
  EXPECT_EQ(result.scode, E_FAIL);
  // The array is gone: the next call passes no arguments.
  EXPECT_EQ(driver_.InvokeByName("Method", nullptr), S_OK);
}

TEST_F(RecordingTest, FailuresLeaveTheCodeInTheResult) {
  Variant result = Variant::Str(u"old value");  // freed, not leaked, when overwritten
  // The member was found and its call failed, so the result is overwritten with the error code.
  EXPECT_EQ(driver_.InvokeByName("Fails", &result), E_ACCESSDENIED);
  EXPECT_EQ(result.vt, VT_ERROR);
  EXPECT_EQ(result.scode, E_ACCESSDENIED);

  Variant untouched = Variant::I4(9);
  // When the name cannot be resolved nothing was called, and the caller's variant keeps its value.
  EXPECT_EQ(driver_.InvokeByName("Missing", &untouched), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(untouched.vt, VT_I4);
  EXPECT_EQ(driver_.InvokeByName(nullptr, &untouched), E_INVALIDARG);
  EXPECT_EQ(untouched.lVal, 9);

  // The forms that return a variant have no other channel, so they carry the lookup failure in it
  // as well.
  Variant v = driver_.InvokeByNameV("Missing");
  EXPECT_EQ(v.vt, VT_ERROR);
  EXPECT_EQ(v.scode, DISP_E_UNKNOWNNAME);
  v = driver_.InvokeByIdV(RecordingObject::kFails);
  EXPECT_EQ(v.scode, E_ACCESSDENIED);
}

TEST_F(RecordingTest, ResultsAreCopiedWithReferencesResolved) {
  object_->reply = [](const RecordingObject::Call&, VARIANT* result, EXCEPINFO*) {
    // Static because the variant points to it after the lambda has returned.
    static LONG target = 31;
    result->vt = VT_I4 | VT_BYREF;
    result->plVal = &target;
    return S_FALSE;
  };
  Variant result;
  // The object answered S_FALSE, but the caller gets S_OK. The reference is resolved into a plain
  // VT_I4, so the result does not depend on the object's memory.
  EXPECT_EQ(driver_.InvokeByName("Value", &result, nullptr, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 31);
  Variant byId = driver_.GetPropertyById(DISPID_VALUE);
  EXPECT_EQ(object_->Last().dispid, DISPID_VALUE);
  EXPECT_EQ(object_->Last().flags, DISPATCH_PROPERTYGET);
  EXPECT_EQ(byId.lVal, 31);
}

TEST_F(RecordingTest, ExcepInfoReachesTheCaller) {
  // The object allocates the strings and the caller becomes their owner, so the test frees them
  // with ClearExcepInfo at the end.
  object_->reply = [](const RecordingObject::Call&, VARIANT*, EXCEPINFO* excep) {
    if (excep == nullptr) return E_FAIL;
    excep->bstrSource = SysAllocString(u"Source");
    excep->bstrDescription = SysAllocString(u"What went wrong");
    excep->scode = E_ACCESSDENIED;
    return DISP_E_EXCEPTION;
  };
  EXCEPINFO excep{};
  // A typed get returns 0 on failure and accepts a null code pointer, so here only the EXCEPINFO
  // tells a failure from a real 0.
  EXPECT_EQ(driver_.GetLong("Value", nullptr, &excep), 0);
  EXPECT_EQ(std::u16string(excep.bstrDescription), u"What went wrong");
  EXPECT_EQ(excep.scode, E_ACCESSDENIED);
  ClearExcepInfo(&excep);
}

TEST(DispatchDriverObject, EmptyDriverFailsEveryCall) {
  DispatchDriver driver;
  // Collecting arguments needs no object; the missing object shows only when a call is made.
  EXPECT_TRUE(driver.AddLongArg(1));
  Variant result;
  EXPECT_EQ(driver.InvokeByName("Value", &result), E_NOINTERFACE);
  EXPECT_EQ(result.vt, VT_ERROR);
  EXPECT_EQ(result.scode, E_NOINTERFACE);
  HRESULT hr = S_OK;
  EXPECT_EQ(driver.GetLong("Value", &hr), 0);
  EXPECT_EQ(hr, E_NOINTERFACE);
  EXPECT_EQ(driver.GetString("Value", &hr), nullptr);
  EXPECT_EQ(driver.GetObject("Value", &hr), nullptr);
  EXPECT_EQ(driver.GetBool("Value", &hr), VARIANT_FALSE);
  EXPECT_EQ(driver.PutLong("Value", 1), E_NOINTERFACE);
  EXPECT_EQ(driver.GetAnsiString("Value", 0, &hr), nullptr);

  // A recognizable value that is never followed as a pointer. It must still be there afterwards,
  // since a driver without an object leaves the out parameter alone.
  void* out = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(driver.QueryInterface(IID_IUnknown, &out), E_POINTER);
  EXPECT_EQ(out, reinterpret_cast<void*>(0x1234));
}

TEST(DispatchDriverObject, AttachMembersCountReferences) {
  auto* object = new RecordingObject();  // one reference: ours
  {
    DispatchDriver driver;
    driver.Attach(object);
    // AddRef returns the new count: the test's reference, the driver's and this one make 3. The
    // Release after it undoes the probe, so the steps do not affect each other.
    EXPECT_EQ(object->AddRef(), 3u);
    object->Release();
    driver.Attach(object);  // the same object again keeps one reference
    EXPECT_EQ(object->AddRef(), 3u);
    object->Release();
    driver.Attach(nullptr);
    EXPECT_EQ(driver.Object(), nullptr);
    EXPECT_EQ(object->AddRef(), 2u);
    object->Release();

    // An extra reference made to be given away: AttachNoAddRef keeps it and the driver's
    // destructor releases it. Without this line the driver would release the test's own reference.
    object->AddRef();
    driver.AttachNoAddRef(object);  // takes that reference over
    EXPECT_EQ(driver.Object(), object);
  }
  EXPECT_EQ(object->AddRef(), 2u);  // the driver released its reference
  // The first Release undoes the AddRef just above, the second gives up the test's own reference
  // from `new`.
  object->Release();
  object->Release();
}

TEST(DispatchDriverObject, AttachUnknownNeedsIDispatch) {
  // An object with an interface other than IDispatch, so that asking it for IDispatch fails. The
  // method bodies exist only to make the class complete.
  struct NoDispatch : platform::com::ComObject<IErrorInfo> {
    HRESULT GetGUID(GUID*) override { return E_NOTIMPL; }
    HRESULT GetSource(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetDescription(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetHelpFile(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetHelpContext(DWORD*) override { return E_NOTIMPL; }
  };
  ComPtr<NoDispatch> plain = ComPtr<NoDispatch>::Adopt(new NoDispatch());
  ComPtr<RecordingObject> object = ComPtr<RecordingObject>::Adopt(new RecordingObject());
  DispatchDriver driver;
  driver.Attach(object.Get());
  driver.AttachUnknown(static_cast<IUnknown*>(static_cast<IErrorInfo*>(plain.Get())));
  // The driver ends up empty and does not fall back to the object it held before.
  EXPECT_EQ(driver.Object(), nullptr);
  driver.AttachUnknown(static_cast<IUnknown*>(object.Get()));
  EXPECT_EQ(driver.Object(), static_cast<IDispatch*>(object.Get()));
  driver.AttachUnknown(nullptr);
  EXPECT_EQ(driver.Object(), nullptr);
}

TEST(DispatchDriverObject, QueryInterfaceAsksTheHeldObject) {
  ComPtr<Probe> probe = ComPtr<Probe>::Adopt(new Probe());
  DispatchDriver driver;
  driver.Attach(probe.Get());
  void* out = nullptr;
  ASSERT_EQ(driver.QueryInterface(label_control_test::IProbe::kIid, &out), S_OK);
  // The pointer is that of the IProbe base, which need not equal the object's IDispatch address,
  // so the cast has to name the interface.
  EXPECT_EQ(out, static_cast<label_control_test::IProbe*>(probe.Get()));
  // QueryInterface handed out a reference of its own, which the caller gives back.
  static_cast<IUnknown*>(out)->Release();
  EXPECT_EQ(driver.QueryInterface(IErrorInfo::kIid, &out), E_NOINTERFACE);
  EXPECT_EQ(driver.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(DispatchDriverObject, MakeErrorVariantCarriesTheCode) {
  VARIANT v = DispatchDriver::MakeErrorVariant(DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(v.vt, VT_ERROR);
  EXPECT_EQ(v.scode, DISP_E_PARAMNOTFOUND);
}

// A driver attached to a member-table object: argument order, types and counts as a real
// automation object checks them.
class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture keeps its own reference, so tests can set and read the probe's fields directly
    // beside the calls made through the driver.
    probe_ = ComPtr<Probe>::Adopt(new Probe());
    driver_.Attach(probe_.Get());
  }
  ComPtr<Probe> probe_;
  DispatchDriver driver_;
};

TEST_F(ProbeTest, LastParameterIsAddedFirst) {
  Bstr a(u"A");
  Bstr b(u"B");
  // Join's second parameter is added first and its first parameter last; added the other way round
  // the result would be "B|A".
  driver_.AddStringArg(b.Get());
  driver_.AddStringArg(a.Get());
  Variant result;
  ASSERT_EQ(driver_.InvokeByName("Join", &result), S_OK);
  EXPECT_EQ(Text(result), u"A|B");
}

TEST_F(ProbeTest, BadCallsGiveTheDocumentedCodes) {
  Bstr a(u"A");
  driver_.AddStringArg(a.Get());
  // One argument for a member of two. The failed call consumes it, so the repeat on the next line
  // fails with no arguments at all.
  EXPECT_EQ(driver_.InvokeByName("Join", nullptr), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(driver_.InvokeByName("Join", nullptr), DISP_E_BADPARAMCOUNT);  // none left
  // Three refusals at different stages: the value cannot be converted to the property's type, the
  // member exists but cannot be set, and the name is unknown.
  EXPECT_EQ(driver_.PutString("Count", "not a number", 0), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(driver_.PutLong("Child", 1), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(driver_.PutLong("Nothing", 1), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(driver_.PutLong("Count", 12), S_OK);
  EXPECT_EQ(probe_->count, 12);
  EXPECT_EQ(driver_.PutBool("Flag", VARIANT_TRUE), S_OK);
  EXPECT_EQ(driver_.GetBool("Flag"), VARIANT_TRUE);
}

TEST_F(ProbeTest, TypedGetsConvertTheValue) {
  struct Case {
    const char* what;
    Variant value;
    LONG asLong;
    HRESULT longCode;
    const char16_t* asText;  // null: the conversion fails
  } cases[] = {
      {"decimal text", Variant::Str(u"42"), 42, S_OK, u"42"},
      {"negative text", Variant::Str(u"-7"), -7, S_OK, u"-7"},
      {"non-numeric text", Variant::Str(u"abc"), 0, DISP_E_TYPEMISMATCH, u"abc"},
      {"number", Variant::I4(42), 42, S_OK, u"42"},
      {"half to even", Variant::R8(2.5), 2, S_OK, u"2.5"},
      {"empty", Variant(), 0, S_OK, u""},
      {"null", Variant::Null(), 0, DISP_E_TYPEMISMATCH, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VariantCopy(&probe_->value, &c.value);
    // Preset to a code no row expects, so a get that forgets to set it is noticed.
    HRESULT hr = E_UNEXPECTED;
    EXPECT_EQ(driver_.GetLong("Value", &hr), c.asLong);
    EXPECT_EQ(hr, c.longCode);
    // The caller owns the returned string; Adopt takes it over, and a null is allowed.
    Bstr text = Bstr::Adopt(driver_.GetString("Value", &hr));
    if (c.asText == nullptr) {
      EXPECT_EQ(text.Get(), nullptr);
      EXPECT_TRUE(FAILED(hr));
    } else {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(text.View(), c.asText);
    }
  }
}

TEST_F(ProbeTest, GetBoolAndGetObject) {
  probe_->value = Variant::Str(u"maybe");
  HRESULT hr = E_UNEXPECTED;
  EXPECT_EQ(driver_.GetBool("Value", &hr), VARIANT_FALSE);
  EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
  probe_->value = Variant::I4(3);
  // A number that is not 0 counts as true, and the result is VARIANT_TRUE itself and not the 3.
  EXPECT_EQ(driver_.GetBool("Value", &hr), VARIANT_TRUE);
  EXPECT_EQ(hr, S_OK);

  ComPtr<Probe> child = ComPtr<Probe>::Adopt(new Probe());
  probe_->child = child.Get();
  IDispatch* got = driver_.GetObject("Child", &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(got, static_cast<IDispatch*>(child.Get()));
  // The get returns a reference that the caller has to release.
  if (got) got->Release();
  probe_->child = nullptr;
  // A property holding no object is a success with a null pointer, so only the code tells it from
  // a failure such as the number read below.
  EXPECT_EQ(driver_.GetObject("Child", &hr), nullptr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(driver_.GetObject("Count", &hr), nullptr);
  EXPECT_TRUE(FAILED(hr));
}

TEST_F(ProbeTest, MemberErrorInfoArrivesAsExcepInfo) {
  // The source in the error information is the class's ProgID, so the class is registered before
  // the call.
  ASSERT_TRUE(label_control_test::RegisterProbeProgId());
  EXCEPINFO excep{};
  // With an EXCEPINFO the call returns the general DISP_E_EXCEPTION, and the member's own code is
  // found in scode.
  EXPECT_EQ(driver_.PutLong("SaveFormat", 4, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, static_cast<SCODE>(0x80042717));
  EXPECT_EQ(std::u16string(excep.bstrDescription), u"Invalid format specified.");
  EXPECT_EQ(std::u16string(excep.bstrSource), u"Quorvane.comctl.PindrelMisc.1");
  ClearExcepInfo(&excep);
  // Without an EXCEPINFO the member's own code comes back.
  EXPECT_EQ(driver_.PutLong("SaveFormat", 9), static_cast<HRESULT>(0x80042717));
  EXPECT_EQ(driver_.PutLong("SaveFormat", 2), S_OK);
}

TEST_F(ProbeTest, GetAnsiStringGivesTheTextForm) {
  probe_->value = Variant::I4(42);
  HRESULT hr = E_UNEXPECTED;
  char* text = driver_.GetAnsiString("Value", 0, &hr);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "42");
  EXPECT_EQ(hr, S_OK);
  // The text is allocated with malloc, and the caller frees it.
  std::free(text);

  probe_->value = Variant::Str(u"caf\u00E9");
  text = driver_.GetAnsiString("Value", 1252, &hr);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "caf\xE9");
  std::free(text);

  probe_->value = Variant::Null();
  EXPECT_EQ(driver_.GetAnsiString("Value", 0, &hr), nullptr);
  EXPECT_EQ(hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(driver_.GetAnsiString("Missing", 0, &hr), nullptr);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
}

TEST_F(ProbeTest, GetAnsiStringToCutsToTheBuffer) {
  probe_->value = Variant::Str(std::u16string(300, u'x'));
  char buffer[260];
  // Filled with a visible character, so a missing terminator would show in the length.
  std::memset(buffer, '#', sizeof buffer);
  ASSERT_EQ(driver_.GetAnsiStringTo("Value", buffer, 260, 0), buffer);
  // Of the 300 characters 259 fit, since the last of the 260 bytes is kept for the terminator.
  EXPECT_EQ(std::strlen(buffer), 259u);
  EXPECT_EQ(std::string(buffer), std::string(259, 'x'));

  char one[1] = {'#'};
  // A buffer of one byte has room for the terminator alone, and that counts as success.
  EXPECT_EQ(driver_.GetAnsiStringTo("Value", one, 1, 0), one);
  EXPECT_EQ(one[0], '\0');

  // A cut never splits a UTF-8 character.
  probe_->value = Variant::Str(u"a\u00E9");  // 'a', then two bytes
  char small[3];
  // Three bytes leave two for text, but 'a' and the two-byte letter need three. Copying two bytes
  // would end in half a letter, so the cut falls back to "a".
  ASSERT_NE(driver_.GetAnsiStringTo("Value", small, 3, platform::text::CP_UTF8), nullptr);
  EXPECT_STREQ(small, "a");

  // A failed get empties the buffer, so a caller that ignores the null result does not go on with
  // old text.
  std::strcpy(buffer, "stale");
  HRESULT hr = S_OK;
  EXPECT_EQ(driver_.GetAnsiStringTo("Missing", buffer, 260, 0, &hr), nullptr);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(driver_.GetAnsiStringTo("Value", nullptr, 10, 0, &hr), nullptr);
  EXPECT_EQ(hr, E_POINTER);
}

}  // namespace
