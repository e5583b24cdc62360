#include <gtest/gtest.h>

#include "com_test_util.h"
#include "platform/com/property_bag.h"

namespace {

using com_test::Describe;
using com_test::Variant;
using platform::com::ComPtr;

class PropertyBagTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(platform::com::CreateMemoryPropertyBag(bag_.Put()), S_OK); }

  void Put(const char16_t* name, Variant value) { ASSERT_EQ(bag_->Write(name, &value), S_OK); }

  // Reads with the wanted type; Describe() of the value or the failure code.
  std::string Get(const char16_t* name, VARTYPE wanted) {
    VARIANT v;
    VariantInit(&v);
    v.vt = wanted;
    HRESULT hr = bag_->Read(name, &v, nullptr);
    if (FAILED(hr)) return com_test::Hex(hr);
    std::string text = Describe(v);
    VariantClear(&v);
    return text;
  }

  ComPtr<IPropertyBag> bag_;
};

TEST_F(PropertyBagTest, ReadConvertsToTheWantedType) {
  Put(u"Width", Variant::I4(250));
  Put(u"Caption", Variant::Str("12.5"));
  Put(u"Visible", Variant::Bool(true));
  struct Case {
    const char16_t* name;
    VARTYPE wanted;
    std::string expected;
  };
  const Case cases[] = {
      {u"Width", VT_EMPTY, "I4:250"},
      {u"Width", VT_BSTR, "BSTR:250"},
      {u"WIDTH", VT_I2, "I2:250"},
      {u"width", VT_UI1, "UI1:250"},
      {u"Width", VT_I1, com_test::Hex(DISP_E_OVERFLOW)},
      {u"caption", VT_R8, "R8:12.5"},
      {u"Caption", VT_I4, "I4:12"},
      {u"Caption", VT_BOOL, "BOOL:-1"},
      {u"Visible", VT_I4, "I4:-1"},
      {u"Missing", VT_EMPTY, com_test::Hex(E_INVALIDARG)},
      {u"Missing", VT_BSTR, com_test::Hex(E_INVALIDARG)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::com::Utf16ToUtf8(c.name) + " as " + std::to_string(c.wanted));
    EXPECT_EQ(Get(c.name, c.wanted), c.expected);
  }
}

TEST_F(PropertyBagTest, WritesReplaceRegardlessOfCase) {
  Put(u"Name", Variant::Str("first"));
  Put(u"NAME", Variant::Str("second"));
  Put(u"\u00c4rger", Variant::I4(1));
  EXPECT_EQ(Get(u"name", VT_EMPTY), "BSTR:second");
  EXPECT_EQ(Get(u"\u00e4RGER", VT_EMPTY), "I4:1");

  // The bag keeps its own copy, with references resolved.
  LONG value = 5;
  Variant ref;
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &value;
  ASSERT_EQ(bag_->Write(u"Ref", &ref), S_OK);
  value = 6;
  EXPECT_EQ(Get(u"Ref", VT_EMPTY), "I4:5");

  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(bag_->Read(nullptr, &v, nullptr), E_POINTER);
  EXPECT_EQ(bag_->Read(u"Name", nullptr, nullptr), E_POINTER);
  EXPECT_EQ(bag_->Write(nullptr, &v), E_POINTER);
}

}  // namespace
