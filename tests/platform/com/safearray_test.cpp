#include <gtest/gtest.h>

#include <cstring>

#include "com_test_util.h"
#include "platform/com/safearray.h"
#include "test_objects.h"

namespace {

using com_test::Describe;
using com_test::Variant;

struct ArrayDeleter {
  void operator()(SAFEARRAY* a) const { EXPECT_EQ(SafeArrayDestroy(a), S_OK); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

// A record cache shape: dimension 1 = 3 fields from 0, dimension 2 = 4 records from 10.
ArrayPtr MakeGrid(VARTYPE vt = VT_I4) {
  SAFEARRAYBOUND bounds[2] = {{3, 0}, {4, 10}};
  return ArrayPtr(SafeArrayCreate(vt, 2, bounds));
}

TEST(SafeArray, TwoDimensionalPlacementAndBounds) {
  ArrayPtr a = MakeGrid();
  ASSERT_TRUE(a);
  EXPECT_EQ(SafeArrayGetDim(a.get()), 2u);
  EXPECT_EQ(SafeArrayGetElemsize(a.get()), 4u);
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(a.get(), &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);

  struct BoundCase {
    UINT dim;
    HRESULT hr;
    LONG lower, upper;
  };
  const BoundCase bounds[] = {
      {1, S_OK, 0, 2}, {2, S_OK, 10, 13}, {0, DISP_E_BADINDEX, 0, 0}, {3, DISP_E_BADINDEX, 0, 0}};
  for (const BoundCase& c : bounds) {
    SCOPED_TRACE(c.dim);
    LONG lower = -99, upper = -99;
    EXPECT_EQ(SafeArrayGetLBound(a.get(), c.dim, &lower), c.hr);
    EXPECT_EQ(SafeArrayGetUBound(a.get(), c.dim, &upper), c.hr);
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(lower, c.lower);
      EXPECT_EQ(upper, c.upper);
    }
  }

  // Element (field f, record r) holds 100 * f + r.
  for (LONG r = 10; r < 14; ++r)
    for (LONG f = 0; f < 3; ++f) {
      LONG idx[2] = {f, r};
      LONG value = 100 * f + r;
      ASSERT_EQ(SafeArrayPutElement(a.get(), idx, &value), S_OK);
    }
  // The first index varies fastest in memory.
  LONG* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(a.get(), reinterpret_cast<void**>(&data)), S_OK);
  EXPECT_EQ(data[0], 10);
  EXPECT_EQ(data[1], 110);
  EXPECT_EQ(data[2], 210);
  EXPECT_EQ(data[3], 11);
  EXPECT_EQ(data[11], 213);
  ASSERT_EQ(SafeArrayUnaccessData(a.get()), S_OK);

  LONG idx[2] = {2, 12};
  LONG out = 0;
  ASSERT_EQ(SafeArrayGetElement(a.get(), idx, &out), S_OK);
  EXPECT_EQ(out, 212);
  void* ptr = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(a.get(), idx, &ptr), S_OK);
  EXPECT_EQ(static_cast<LONG*>(ptr), data + 2 + 3 * 2);
}

TEST(SafeArray, IndicesOutsideTheBoundsAreRejected) {
  ArrayPtr a = MakeGrid();
  const LONG bad[][2] = {{-1, 10}, {3, 10}, {0, 9}, {0, 14}, {2147483647, 10}, {0, -2147483647 - 1}};
  for (const auto& idx : bad) {
    SCOPED_TRACE(testing::Message() << idx[0] << "," << idx[1]);
    LONG value = 1;
    void* ptr = nullptr;
    EXPECT_EQ(SafeArrayPutElement(a.get(), idx, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetElement(a.get(), idx, &value), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayPtrOfIndex(a.get(), idx, &ptr), DISP_E_BADINDEX);
  }
  LONG idx[2] = {0, 10};
  LONG value = 0;
  EXPECT_EQ(SafeArrayGetElement(nullptr, idx, &value), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetLBound(nullptr, 1, &value), E_INVALIDARG);
}

TEST(SafeArray, CreationArguments) {
  SAFEARRAYBOUND one{4, -2};
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_DECIMAL, 1, &one), nullptr);
  SAFEARRAYBOUND huge[2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_VARIANT, 2, huge), nullptr);

  struct SizeCase {
    VARTYPE vt;
    UINT size;
    USHORT features;
  };
  const SizeCase sizes[] = {
      {VT_I1, 1, 0},       {VT_UI1, 1, 0},      {VT_I2, 2, 0},           {VT_BOOL, 2, 0},
      {VT_I4, 4, 0},       {VT_R4, 4, 0},       {VT_ERROR, 4, 0},        {VT_INT, 4, 0},
      {VT_I8, 8, 0},       {VT_R8, 8, 0},       {VT_CY, 8, 0},           {VT_DATE, 8, 0},
      {VT_BSTR, sizeof(BSTR), FADF_BSTR},       {VT_UNKNOWN, sizeof(void*), FADF_UNKNOWN},
      {VT_DISPATCH, sizeof(void*), FADF_DISPATCH}, {VT_VARIANT, sizeof(VARIANT), FADF_VARIANT},
  };
  for (const SizeCase& c : sizes) {
    SCOPED_TRACE(c.vt);
    ArrayPtr a(SafeArrayCreateVector(c.vt, -2, 4));
    ASSERT_TRUE(a);
    EXPECT_EQ(SafeArrayGetElemsize(a.get()), c.size);
    EXPECT_EQ(a->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT),
              c.features);
    LONG lower = 0, upper = 0;
    SafeArrayGetLBound(a.get(), 1, &lower);
    SafeArrayGetUBound(a.get(), 1, &upper);
    EXPECT_EQ(lower, -2);
    EXPECT_EQ(upper, 1);
  }

  // Empty arrays: upper bound one below the lower.
  ArrayPtr empty(SafeArrayCreateVector(VT_VARIANT, 0, 0));
  ASSERT_TRUE(empty);
  LONG upper = 0;
  EXPECT_EQ(SafeArrayGetUBound(empty.get(), 1, &upper), S_OK);
  EXPECT_EQ(upper, -1);
}

TEST(SafeArray, ThreeDimensions) {
  SAFEARRAYBOUND bounds[3] = {{2, 1}, {3, 0}, {2, -1}};
  ArrayPtr a(SafeArrayCreate(VT_I2, 3, bounds));
  ASSERT_TRUE(a);
  LONG idx[3] = {2, 1, 0};
  SHORT value = 77;
  ASSERT_EQ(SafeArrayPutElement(a.get(), idx, &value), S_OK);
  void* ptr = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(a.get(), idx, &ptr), S_OK);
  // offset = (2-1) + 2 * (1-0) + 6 * (0+1) = 9
  EXPECT_EQ(static_cast<SHORT*>(ptr), static_cast<SHORT*>(a->pvData) + 9);
  LONG ub = 0;
  EXPECT_EQ(SafeArrayGetUBound(a.get(), 3, &ub), S_OK);
  EXPECT_EQ(ub, 0);
}

TEST(SafeArray, OwnedElementsAreCopiedAndFreed) {
  const long baseLocks = platform::com::ModuleLockCount();
  {
    ArrayPtr texts(SafeArrayCreateVector(VT_BSTR, 0, 2));
    LONG i = 0;
    BSTR odd = SysAllocStringByteLen("abc", 3);
    ASSERT_EQ(SafeArrayPutElement(texts.get(), &i, odd), S_OK);
    SysFreeString(odd);  // the array holds its own copy
    platform::com::Bstr x(u"x");
    ASSERT_EQ(SafeArrayPutElement(texts.get(), &i, x.Get()), S_OK) << "replaces";
    BSTR back = nullptr;
    ASSERT_EQ(SafeArrayGetElement(texts.get(), &i, &back), S_OK);
    EXPECT_EQ(std::u16string_view(back, SysStringLen(back)), u"x");
    SysFreeString(back);

    ArrayPtr variants(SafeArrayCreateVector(VT_VARIANT, 1, 2));
    Variant text = Variant::Str("value");
    LONG j = 2;
    ASSERT_EQ(SafeArrayPutElement(variants.get(), &j, &text), S_OK);
    Variant out;
    ASSERT_EQ(SafeArrayGetElement(variants.get(), &j, &out), S_OK);
    EXPECT_EQ(Describe(out), "BSTR:value");
    EXPECT_NE(out.bstrVal, text.bstrVal);

    auto* object = new com_test::PlainObject();
    ArrayPtr objects(SafeArrayCreateVector(VT_UNKNOWN, 0, 3));
    LONG k = 1;
    ASSERT_EQ(SafeArrayPutElement(objects.get(), &k, static_cast<IUnknown*>(object)), S_OK);
    object->Release();  // the array keeps it alive
    IUnknown* got = nullptr;
    ASSERT_EQ(SafeArrayGetElement(objects.get(), &k, &got), S_OK);
    EXPECT_EQ(got, static_cast<IUnknown*>(object));
    got->Release();

    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(variants.get(), &copy), S_OK);
    ArrayPtr copyOwner(copy);
    Variant fromCopy;
    ASSERT_EQ(SafeArrayGetElement(copy, &j, &fromCopy), S_OK);
    EXPECT_EQ(Describe(fromCopy), "BSTR:value");
    SAFEARRAY* objectsCopy = nullptr;
    ASSERT_EQ(SafeArrayCopy(objects.get(), &objectsCopy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(objectsCopy), S_OK);
    SAFEARRAY* none = reinterpret_cast<SAFEARRAY*>(1);
    EXPECT_EQ(SafeArrayCopy(nullptr, &none), S_OK);
    EXPECT_EQ(none, nullptr);
  }
  EXPECT_EQ(platform::com::ModuleLockCount(), baseLocks) << "destroy released the objects";
}

TEST(SafeArray, LockingBlocksDestroyAndRedim) {
  ArrayPtr a(SafeArrayCreateVector(VT_I4, 0, 3));
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(a.get(), &data), S_OK);
  ASSERT_EQ(SafeArrayLock(a.get()), S_OK);
  EXPECT_EQ(a->cLocks, 2u);
  EXPECT_EQ(SafeArrayDestroy(a.get()), DISP_E_ARRAYISLOCKED);
  SAFEARRAYBOUND bound{5, 0};
  EXPECT_EQ(SafeArrayRedim(a.get(), &bound), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnlock(a.get()), S_OK);
  EXPECT_EQ(SafeArrayDestroy(a.get()), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(a.get()), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(a.get()), E_UNEXPECTED) << "more unlocks than locks";
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, RedimChangesTheLastDimension) {
  ArrayPtr a = MakeGrid(VT_BSTR);
  for (LONG r = 10; r < 14; ++r) {
    LONG idx[2] = {1, r};
    std::u16string text = u"r" + std::u16string(1, char16_t(u'0' + r - 10));
    Variant v = Variant::Str(text);
    ASSERT_EQ(SafeArrayPutElement(a.get(), idx, v.bstrVal), S_OK);
  }
  // Shrink to two records (frees the texts of the others), then grow to six.
  SAFEARRAYBOUND fewer{2, 10};
  ASSERT_EQ(SafeArrayRedim(a.get(), &fewer), S_OK);
  LONG upper = 0;
  SafeArrayGetUBound(a.get(), 2, &upper);
  EXPECT_EQ(upper, 11);
  LONG gone[2] = {1, 12};
  BSTR out = nullptr;
  EXPECT_EQ(SafeArrayGetElement(a.get(), gone, &out), DISP_E_BADINDEX);

  SAFEARRAYBOUND more{6, 10};
  ASSERT_EQ(SafeArrayRedim(a.get(), &more), S_OK);
  LONG kept[2] = {1, 11};
  ASSERT_EQ(SafeArrayGetElement(a.get(), kept, &out), S_OK);
  EXPECT_EQ(std::u16string_view(out, SysStringLen(out)), u"r1");
  SysFreeString(out);
  LONG fresh[2] = {1, 13};
  ASSERT_EQ(SafeArrayGetElement(a.get(), fresh, &out), S_OK);
  EXPECT_EQ(out, nullptr) << "new elements are zeroed";
  LONG fieldUpper = 0;
  SafeArrayGetUBound(a.get(), 1, &fieldUpper);
  EXPECT_EQ(fieldUpper, 2) << "the first dimension is unchanged";

  SAFEARRAYBOUND none{0, 0};
  ASSERT_EQ(SafeArrayRedim(a.get(), &none), S_OK);
  EXPECT_EQ(SafeArrayGetElement(a.get(), kept, &out), DISP_E_BADINDEX);
}

}  // namespace
