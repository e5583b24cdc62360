#include <gtest/gtest.h>

#include "com_test_util.h"
#include "test_objects.h"

namespace {

using com_test::Describe;
using com_test::PlainObject;
using com_test::ValueObject;
using com_test::Variant;
using platform::com::ComPtr;

class DefaultValueTest : public ::testing::Test {
 protected:
  void SetUp() override { baseLocks_ = platform::com::ModuleLockCount(); }
  void TearDown() override { EXPECT_EQ(platform::com::ModuleLockCount(), baseLocks_); }

  static ComPtr<ValueObject> Returning(std::function<HRESULT(ValueObject*, VARIANT*)> f) {
    return ComPtr<ValueObject>::Adopt(new ValueObject(std::move(f)));
  }

 private:
  long baseLocks_ = 0;
};

TEST_F(DefaultValueTest, ObjectIsReplacedByItsDefaultMember) {
  auto object = Returning([](ValueObject*, VARIANT* r) {
    *r = Variant::Str("42").Detach();
    return S_OK;
  });
  Variant v = Variant::Dispatch(object.Get());
  Variant dest;
  ASSERT_EQ(VariantChangeType(&dest, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(Describe(dest), "I4:42");
  ASSERT_EQ(VariantChangeType(&dest, &v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Describe(dest), "BSTR:42");
  EXPECT_EQ(object->calls, 2);

  // VARIANT_NOVALUEPROP keeps the object out of conversions.
  EXPECT_EQ(VariantChangeType(&dest, &v, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(object->calls, 2);

  // Object to object is no value conversion.
  ASSERT_EQ(VariantChangeType(&dest, &v, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(dest.vt, VT_UNKNOWN);
  EXPECT_EQ(object->calls, 2);
}

TEST_F(DefaultValueTest, ObjectReturningItselfStopsAtTheDepthLimit) {
  auto object = Returning([](ValueObject* self, VARIANT* r) {
    *r = Variant::Dispatch(self).Detach();
    return S_OK;
  });
  Variant v = Variant::Dispatch(object.Get());
  Variant dest;
  EXPECT_EQ(VariantChangeType(&dest, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(object->calls, 16);

  object->calls = 0;
  Variant resolved = Variant::I4(1);
  EXPECT_EQ(platform::com::ResolveDefaultValue(&resolved, &v, 3), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(object->calls, 3);
  EXPECT_EQ(resolved.vt, VT_EMPTY) << "dest is cleared";
}

TEST_F(DefaultValueTest, ChainsWithinTheLimitResolve) {
  auto leaf = Returning([](ValueObject*, VARIANT* r) {
    *r = Variant::R8(2.5).Detach();
    return S_OK;
  });
  IDispatch* leafPtr = leaf.Get();
  auto middle = Returning([leafPtr](ValueObject*, VARIANT* r) {
    *r = Variant::Dispatch(leafPtr).Detach();
    return S_OK;
  });
  Variant v = Variant::Dispatch(middle.Get());
  Variant dest;
  EXPECT_EQ(platform::com::ResolveDefaultValue(&dest, &v, 1), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(platform::com::ResolveDefaultValue(&dest, &v, 2), S_OK);
  EXPECT_EQ(Describe(dest), "R8:2.5");
  // In place.
  Variant same = Variant::Dispatch(middle.Get());
  ASSERT_EQ(platform::com::ResolveDefaultValue(&same, &same), S_OK);
  EXPECT_EQ(Describe(same), "R8:2.5");
  ASSERT_EQ(VariantChangeType(&dest, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(Describe(dest), "I4:2");
}

TEST_F(DefaultValueTest, FailuresOfTheDefaultMemberArePassedOn) {
  auto failing = Returning([](ValueObject*, VARIANT*) { return DISP_E_MEMBERNOTFOUND; });
  Variant v = Variant::Dispatch(failing.Get());
  Variant dest = Variant::I4(7);
  EXPECT_EQ(VariantChangeType(&dest, &v, 0, VT_BSTR), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Describe(dest), "I4:7");

  // The default value may itself not convert.
  auto text = Returning([](ValueObject*, VARIANT* r) {
    *r = Variant::Str("abc").Detach();
    return S_OK;
  });
  Variant t = Variant::Dispatch(text.Get());
  EXPECT_EQ(VariantChangeType(&dest, &t, 0, VT_I4), DISP_E_TYPEMISMATCH);

  Variant nullObject = Variant::Dispatch(nullptr);
  EXPECT_EQ(VariantChangeType(&dest, &nullObject, 0, VT_I4), DISP_E_TYPEMISMATCH);
}

TEST_F(DefaultValueTest, UnknownSources) {
  auto object = Returning([](ValueObject*, VARIANT* r) {
    *r = Variant::Bool(true).Detach();
    return S_OK;
  });
  Variant unknown;
  unknown.vt = VT_UNKNOWN;
  unknown.punkVal = static_cast<IDispatch*>(object.Get());
  object->AddRef();

  Variant dest;
  ASSERT_EQ(VariantChangeType(&dest, &unknown, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(dest.pdispVal, static_cast<IDispatch*>(object.Get()));
  ASSERT_EQ(VariantChangeType(&dest, &unknown, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(Describe(dest), "BSTR:True");

  // An object without IDispatch has no default value.
  Variant plain;
  plain.vt = VT_UNKNOWN;
  plain.punkVal = new PlainObject();
  EXPECT_EQ(VariantChangeType(&dest, &plain, 0, VT_DISPATCH), E_NOINTERFACE);
  EXPECT_EQ(VariantChangeType(&dest, &plain, 0, VT_I4), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(VariantChangeType(&dest, &plain, 0, VT_EMPTY), S_OK);
  EXPECT_EQ(dest.vt, VT_EMPTY);
}

TEST_F(DefaultValueTest, ByReferenceObjects) {
  auto object = Returning([](ValueObject*, VARIANT* r) {
    *r = Variant::I4(9).Detach();
    return S_OK;
  });
  IDispatch* raw = object.Get();
  Variant ref;
  ref.vt = VT_BYREF | VT_DISPATCH;
  ref.ppdispVal = &raw;
  Variant dest;
  ASSERT_EQ(VariantChangeType(&dest, &ref, 0, VT_R8), S_OK);
  EXPECT_EQ(Describe(dest), "R8:9");
}

}  // namespace
