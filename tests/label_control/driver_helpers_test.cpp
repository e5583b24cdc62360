// The conversion, value and error-information helpers that go with DispatchDriver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "label_control/dispatch_driver.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "tests/label_control/test_objects.h"

using namespace label_document;

namespace {

using namespace label_control;
using label_control_test::Probe;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

TEST(CodePageConversion, BstrFromBytes) {
  struct Case {
    const char* text;
    unsigned codePage;
    const char16_t* expected;  // null: no BSTR
  } cases[] = {
      {"plain", 0, u"plain"},
      {"", 0, u""},
      {"caf\xE9", 1252, u"caf\u00E9"},
      {"caf\xC3\xA9", 65001, u"caf\u00E9"},
      {"\xC8\xE5", 1251, u"\u0418\u0435"},
      {nullptr, 0, nullptr},
      {"text", 4242, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    Bstr b = Bstr::Adopt(MultiByteToBstr(c.text, c.codePage));
    Bstr viaCp = Bstr::Adopt(AnsiToBstrCp(c.text, c.codePage));
    if (c.expected == nullptr) {
      EXPECT_EQ(b.Get(), nullptr);
      EXPECT_EQ(viaCp.Get(), nullptr);
    } else {
      // ASSERT leaves the test here, so View() below is not read from a missing BSTR.
      ASSERT_NE(b.Get(), nullptr);
      EXPECT_EQ(b.View(), c.expected);
      EXPECT_EQ(viaCp.View(), c.expected);
    }
  }
}

TEST(CodePageConversion, BytesFromWideText) {
  struct Case {
    const char16_t* text;
    unsigned codePage;
    const char* expected;  // null: no text
  } cases[] = {
      {u"plain", 0, "plain"},
      {u"", 1252, ""},
      {u"caf\u00E9", 1252, "caf\xE9"},
      {u"caf\u00E9", 65001, "caf\xC3\xA9"},
      {u"\u4E2D", 1252, "?"},  // not in the page: the default character
      {nullptr, 0, nullptr},
      {u"text", 4242, nullptr},
  };
  for (const Case& c : cases) {
    char* out = WideToMultiByte(c.text, c.codePage);
    if (c.expected == nullptr) {
      EXPECT_EQ(out, nullptr);
    } else {
      ASSERT_NE(out, nullptr);
      EXPECT_STREQ(out, c.expected);
    }
    // The caller owns the returned text and releases it with std::free. In the rows that expect
    // null this is free(nullptr), which does nothing.
    std::free(out);
  }
  Bstr b(u"caf\u00E9");
  char* out = BstrToAnsiCp(b.Get(), 1252);
  EXPECT_STREQ(out, "caf\xE9");
  std::free(out);
  EXPECT_EQ(BstrToAnsiCp(nullptr, 0), nullptr);
}

// Resolves an object held as VT_DISPATCH.
HRESULT ResolveObject(VARIANT* dest, IDispatch* object) {
  // v is gone once this returns, so a test that reads dest afterwards also shows that the result
  // does not lean on its source.
  Variant v = Variant::Dispatch(object);
  return ResolveVariantValue(dest, &v);
}

// A probe whose default value is value.
ComPtr<Probe> ProbeWith(Variant value) {
  ComPtr<Probe> p = ComPtr<Probe>::Adopt(new Probe());
  p->value = std::move(value);
  return p;
}

TEST(ResolveVariantValue, ObjectsGiveTheirDefaultValue) {
  ComPtr<Probe> five = ProbeWith(Variant::I4(5));
  // The same result is used for several calls below, so a resolve has to replace whatever value
  // the previous one left there.
  Variant result;
  ASSERT_EQ(ResolveObject(&result, five.Get()), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 5);

  // An object whose default value is another object, held as IUnknown.
  ComPtr<Probe> outer = ProbeWith(Variant::Dispatch(five.Get()));
  Variant unknown;
  unknown.vt = VT_UNKNOWN;
  // Filled in by hand, so the reference must be added by hand too: the Variant releases one when
  // it goes, and outer still holds its own. The cast by way of IDispatch picks one definite
  // IUnknown base.
  unknown.punkVal = static_cast<IUnknown*>(static_cast<IDispatch*>(outer.Get()));
  unknown.punkVal->AddRef();
  ASSERT_EQ(ResolveVariantValue(&result, &unknown), S_OK);
  EXPECT_EQ(result.lVal, 5);

  Variant text = Variant::Str(u"copy me");
  ASSERT_EQ(ResolveVariantValue(&result, &text), S_OK);
  EXPECT_EQ(result.vt, VT_BSTR);
  // The pointers must differ because text and result each free their own BSTR.
  EXPECT_NE(result.bstrVal, text.bstrVal);
  EXPECT_EQ(std::u16string(result.bstrVal), u"copy me");

  LONG target = 8;
  VARIANT byRef{};
  byRef.vt = VT_I4 | VT_BYREF;
  byRef.plVal = &target;
  // The result drops VT_BYREF and carries the 8 itself, so it stays valid after target is gone.
  ASSERT_EQ(ResolveVariantValue(&result, &byRef), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 8);

  // In place.
  Variant inPlace = Variant::Dispatch(five.Get());
  // Source and destination are one variant: the 5 has to be in hand before the destination is
  // cleared, since clearing gives up the object being asked.
  ASSERT_EQ(ResolveVariantValue(&inPlace, &inPlace), S_OK);
  EXPECT_EQ(inPlace.lVal, 5);
}

TEST(ResolveVariantValue, FailuresLeaveTheDestination) {
  ComPtr<Probe> self = ComPtr<Probe>::Adopt(new Probe());
  self->selfDefault = true;  // its default value is itself: the depth limit ends it
  Variant dest = Variant::I4(77);
  EXPECT_EQ(ResolveObject(&dest, self.Get()), E_FAIL);

  // A chain just within the limit resolves; one step more does not.
  std::vector<ComPtr<Probe>> chain;
  chain.push_back(ProbeWith(Variant::I4(1)));
  // The first probe holds the number, so a chain of n probes takes n reads to reach it. The loop
  // stops at kMaxResolveDepth probes: with a limit of 3, the third leads to the second, the first
  // and then 1. The probe added after that needs a fourth read and must fail.
  for (int i = 1; i < kMaxResolveDepth; ++i) chain.push_back(ProbeWith(Variant::Dispatch(chain.back().Get())));
  EXPECT_EQ(ResolveObject(&dest, chain.back().Get()), S_OK);
  EXPECT_EQ(dest.lVal, 1);
  chain.push_back(ProbeWith(Variant::Dispatch(chain.back().Get())));
  // The successful resolve above left 1 here, so the marker 77 is set again before the failing
  // call.
  dest = Variant::I4(77);
  EXPECT_EQ(ResolveObject(&dest, chain.back().Get()), E_FAIL);
  EXPECT_EQ(dest.vt, VT_I4);
  EXPECT_EQ(dest.lVal, 77);

  Variant nullObject = Variant::Dispatch(nullptr);
  EXPECT_EQ(ResolveVariantValue(&dest, &nullObject), E_FAIL);

  // Implements IErrorInfo and no IDispatch, so there is no default value to ask for. The method
  // bodies are there just to make the class complete.
  struct NoDispatch : platform::com::ComObject<IErrorInfo> {
    HRESULT GetGUID(GUID*) override { return E_NOTIMPL; }
    HRESULT GetSource(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetDescription(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetHelpFile(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetHelpContext(DWORD*) override { return E_NOTIMPL; }
  };
  Variant plain;
  plain.vt = VT_UNKNOWN;
  // The Variant takes over the reference that new returns, so there is no AddRef here.
  plain.punkVal = new NoDispatch();
  EXPECT_EQ(ResolveVariantValue(&dest, &plain), E_FAIL);

  EXPECT_EQ(ResolveVariantValue(nullptr, &dest), E_POINTER);
  EXPECT_EQ(ResolveVariantValue(&dest, nullptr), E_POINTER);
  EXPECT_EQ(dest.lVal, 77);
}

TEST(AttachVariant, MovesTheValue) {
  Variant dest = Variant::Str(u"old");  // freed by the attach
  Variant src = Variant::Str(u"new");
  // Remembered before the attach empties src; finding the same pointer in dest proves a move and
  // not a copy.
  BSTR moved = src.bstrVal;
  AttachVariant(dest, src);
  EXPECT_EQ(src.vt, VT_EMPTY);
  EXPECT_EQ(dest.vt, VT_BSTR);
  EXPECT_EQ(dest.bstrVal, moved);
  // Attaching a variant to itself must change nothing; clearing the destination first would free
  // the very text being moved.
  AttachVariant(dest, dest);
  EXPECT_EQ(dest.bstrVal, moved);
}

TEST(ExcepInfo, FillAndClear) {
  EXCEPINFO info{};
  // On success the error code passed in comes back as the return value, so a caller can return the
  // call directly.
  EXPECT_EQ(FillExcepInfo(&info, "Src", "caf\xE9", nullptr, E_ACCESSDENIED, 1252), E_ACCESSDENIED);
  EXPECT_EQ(info.wCode, 1);
  EXPECT_EQ(info.scode, E_ACCESSDENIED);
  EXPECT_EQ(std::u16string(info.bstrSource), u"Src");
  EXPECT_EQ(std::u16string(info.bstrDescription), u"caf\u00E9");
  EXPECT_EQ(info.bstrHelpFile, nullptr);
  // Filling again frees the earlier texts.
  EXPECT_EQ(FillExcepInfo(&info, nullptr, "d", "help.chm", E_FAIL, 0), E_FAIL);
  EXPECT_EQ(info.bstrSource, nullptr);
  EXPECT_EQ(std::u16string(info.bstrHelpFile), u"help.chm");
  // Page 4242 yields no BSTR for "s", and that is reported as E_OUTOFMEMORY in place of the E_FAIL
  // passed in.
  EXPECT_EQ(FillExcepInfo(&info, "s", nullptr, nullptr, E_FAIL, 4242), E_OUTOFMEMORY);
  EXPECT_EQ(FillExcepInfo(nullptr, "s", nullptr, nullptr, E_FAIL, 0), E_POINTER);
  ClearExcepInfo(&info);
  EXPECT_EQ(info.bstrSource, nullptr);
  EXPECT_EQ(info.scode, 0);
}

// The size counts the terminating null. With 8 bytes "Src Description" is cut to the 7 characters
// "Src Des"; "LongSource" does not fit at all, so the description takes the whole buffer.
TEST(ExcepInfo, FormatJoinsSourceAndDescription) {
  struct Case {
    const char* source;
    const char* description;
    int size;
    const char* expected;
  } cases[] = {
      {"Src", "Text", 64, "Src Text"},
      {nullptr, "Text", 64, "Text"},
      {"", "Text", 64, "Text"},
      {"Src", nullptr, 64, "Src"},
      {nullptr, nullptr, 64, ""},
      {"Src", "Description", 8, "Src Des"},
      {"LongSource", "Description", 8, "Descrip"},  // no room for the source
      {"Src", "Text", 4, "Src"},
      {"Src", "Text", 5, "Src"},  // no lone blank at the end
      {"Src", "Text", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expected) + " / " + std::to_string(c.size));
    EXCEPINFO info{};
    FillExcepInfo(&info, c.source, c.description, nullptr, E_FAIL, 0);
    char buffer[64];
    // The filler makes a missing terminator show up as '#' characters in the comparison.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(FormatExcepInfo(&info, buffer, c.size, 0), S_OK);
    EXPECT_STREQ(buffer, c.expected);
    ClearExcepInfo(&info);
  }
  char buffer[4];
  EXPECT_EQ(FormatExcepInfo(nullptr, buffer, 4, 0), S_OK);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(FormatExcepInfo(nullptr, nullptr, 4, 0), E_POINTER);
  EXPECT_EQ(FormatExcepInfo(nullptr, buffer, 0, 0), E_POINTER);
}

TEST(ExcepInfo, RaiseSetsTheThreadErrorInfo) {
  static constexpr IID kSome{0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 6, 6, 7, 7}};
  EXCEPINFO info{};
  FillExcepInfo(&info, "Src", "Desc", nullptr, E_FAIL, 0);
  info.dwHelpContext = 12;
  ASSERT_EQ(RaiseExcepInfo(&info, kSome), S_OK);
  // Cleared before the error object is read, so the texts found below must be the object's own
  // copies.
  ClearExcepInfo(&info);

  ComPtr<IErrorInfo> error;
  ASSERT_EQ(GetErrorInfo(0, error.Put()), S_OK);
  GUID guid{};
  error->GetGUID(&guid);
  EXPECT_EQ(guid, kSome);
  Bstr source, description, helpFile;
  error->GetSource(source.Put());
  error->GetDescription(description.Put());
  error->GetHelpFile(helpFile.Put());
  EXPECT_EQ(source.View(), u"Src");
  EXPECT_EQ(description.View(), u"Desc");
  EXPECT_EQ(helpFile.View(), u"");
  // Starts at 99 so that the 0 below is known to have been written by the call.
  DWORD context = 99;
  error->GetHelpContext(&context);
  EXPECT_EQ(context, 0u);  // not passed on
  EXPECT_EQ(RaiseExcepInfo(nullptr, kSome), E_POINTER);
}

}  // namespace
