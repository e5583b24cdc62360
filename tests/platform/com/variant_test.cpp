#include <gtest/gtest.h>

#include <cstring>

#include "com_test_util.h"
#include "platform/com/safearray.h"
#include "test_objects.h"

namespace {

using com_test::Describe;
using com_test::PlainObject;
using com_test::Variant;
using platform::com::ComPtr;

class VariantTest : public ::testing::Test {
 protected:
  void SetUp() override { baseLocks_ = platform::com::ModuleLockCount(); }
  // Every object made by a test is gone again: no reference leaked.
  void TearDown() override { EXPECT_EQ(platform::com::ModuleLockCount(), baseLocks_); }

 private:
  long baseLocks_ = 0;
};

TEST_F(VariantTest, InitAndClear) {
  VARIANT v;
  std::memset(&v, 0xAB, sizeof v);
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);

  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"text");
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  auto* object = new PlainObject();
  v.vt = VT_UNKNOWN;
  v.punkVal = object;  // the variant owns the creator's reference
  EXPECT_EQ(VariantClear(&v), S_OK);

  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  EXPECT_EQ(VariantClear(&v), S_OK);

  v.vt = 0x7FF;  // no such type
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST_F(VariantTest, ClearingALockedArrayFailsAndKeepsIt) {
  Variant v;
  v.vt = VT_ARRAY | VT_I4;
  v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
  ASSERT_EQ(SafeArrayLock(v.parray), S_OK);
  EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
  SafeArrayUnlock(v.parray);
}

TEST_F(VariantTest, CopyIsDeep) {
  Variant text = Variant::Str(u"abc");
  Variant copy;
  ASSERT_EQ(VariantCopy(&copy, &text), S_OK);
  EXPECT_NE(copy.bstrVal, text.bstrVal);
  EXPECT_EQ(Describe(copy), "BSTR:abc");

  Variant array;
  array.vt = VT_ARRAY | VT_BSTR;
  array.parray = SafeArrayCreateVector(VT_BSTR, 0, 1);
  LONG index = 0;
  SafeArrayPutElement(array.parray, &index, text.bstrVal);
  Variant arrayCopy = array;
  ASSERT_NE(arrayCopy.parray, array.parray);
  BSTR element = nullptr;
  SafeArrayGetElement(arrayCopy.parray, &index, &element);
  EXPECT_EQ(std::u16string_view(element, SysStringLen(element)), u"abc");
  SysFreeString(element);

  ComPtr<PlainObject> object = ComPtr<PlainObject>::Adopt(new PlainObject());
  Variant unknown;
  unknown.vt = VT_UNKNOWN;
  unknown.punkVal = object.Get();
  object->AddRef();
  {
    Variant second = unknown;
    EXPECT_EQ(second.punkVal, object.Get());
    EXPECT_EQ(object->AddRef(), 4u);  // object, unknown, second, this call
    object->Release();
  }

  // Copying over a value frees the old one; copying onto itself changes nothing.
  ASSERT_EQ(VariantCopy(&copy, &unknown), S_OK);
  ASSERT_EQ(VariantCopy(&copy, &copy), S_OK);
  EXPECT_EQ(copy.punkVal, object.Get());

  VARIANT bad;
  VariantInit(&bad);
  bad.vt = VT_DECIMAL;
  EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
}

TEST_F(VariantTest, CopyIndDereferences) {
  BSTR text = SysAllocString(u"referenced");
  LONG number = 5;
  Variant inner = Variant::R8(1.5);
  Variant nested;
  nested.vt = VT_BYREF | VT_VARIANT;
  nested.pvarVal = &inner;

  struct Case {
    const char* name;
    VARTYPE vt;
    void* target;
    HRESULT hr;
    const char* expected;
  };
  const Case cases[] = {
      {"I4", VT_BYREF | VT_I4, &number, S_OK, "I4:5"},
      {"BSTR", VT_BYREF | VT_BSTR, &text, S_OK, "BSTR:referenced"},
      {"VARIANT", VT_BYREF | VT_VARIANT, &inner, S_OK, "R8:1.5"},
      {"VARIANT of a VARIANT reference", VT_BYREF | VT_VARIANT, &nested, E_INVALIDARG, ""},
      {"null reference", VT_BYREF | VT_I4, nullptr, E_INVALIDARG, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant src;
    src.vt = c.vt;
    src.byref = c.target;
    Variant dest;
    EXPECT_EQ(VariantCopyInd(&dest, &src), c.hr);
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(Describe(dest), c.expected);
    }
    // A plain copy keeps the reference.
    Variant shallow;
    ASSERT_EQ(VariantCopy(&shallow, &src), S_OK);
    EXPECT_EQ(shallow.vt, c.vt);
    EXPECT_EQ(shallow.byref, c.target);
  }
  // In place: the reference is replaced by the value.
  Variant ref;
  ref.vt = VT_BYREF | VT_BSTR;
  ref.pbstrVal = &text;
  ASSERT_EQ(VariantCopyInd(&ref, &ref), S_OK);
  EXPECT_EQ(Describe(ref), "BSTR:referenced");
  EXPECT_NE(ref.bstrVal, text);
  SysFreeString(text);
}

TEST_F(VariantTest, HolderHelpers) {
  EXPECT_EQ(Describe(Variant::I4(-3)), "I4:-3");
  EXPECT_EQ(Describe(Variant::I2(7)), "I2:7");
  EXPECT_EQ(Describe(Variant::Bool(true)), "BOOL:-1");
  EXPECT_EQ(Describe(Variant::Str("caf\xC3\xA9")), "BSTR:caf\xC3\xA9");
  EXPECT_EQ(Describe(Variant::Null()), "NULL");
  EXPECT_EQ(Describe(Variant::Error(E_FAIL)), "ERROR:0x80004005");
  Variant moved = Variant::Str(u"x");
  Variant target = std::move(moved);
  EXPECT_EQ(moved.vt, VT_EMPTY);
  VARIANT raw = target.Detach();
  EXPECT_EQ(target.vt, VT_EMPTY);
  VariantClear(&raw);
}

}  // namespace
