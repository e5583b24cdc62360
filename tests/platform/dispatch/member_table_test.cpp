// IDispatch served from a member table, on an object of the test executable itself.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/dispatch/dispatch_impl.h"
#include "platform/com/error_info.h"
#include "tests/platform/dispatch/dispatch_test_util.h"

namespace {

using namespace platform::com;
using dispatch_test::Call;
using dispatch_test::Text;

// Drives IDispatch calls through a compile-time member table into a sample object and checks what
// arrives and what comes back. The interface declares the members, the table ties each one to a
// name, dispid, kind and argument types, and the sample stores its arguments in public fields for
// the tests to read. Calls go through Invoke, which picks a row by dispid and flags, coerces the
// arguments and turns failures into dispatch errors. Later tests read the table itself: member
// descriptions, rows joined from groups, and the compile-time consistency check.
struct ISample : IDispatch {
  static constexpr IID kIid{0x1B2C3D4E, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
  using Base = IDispatch;
  virtual HRESULT get_Text(BSTR* out) = 0;
  virtual HRESULT put_Text(BSTR v) = 0;
  virtual HRESULT get_Count(LONG* out) = 0;
  virtual HRESULT put_Secret(LONG v) = 0;
  virtual HRESULT Record(SHORT a, BSTR b, DOUBLE c, VARIANT_BOOL d) = 0;
  virtual HRESULT Opt(LONG a, VARIANT b, const VARIANT& c, BSTR* out) = 0;
  virtual HRESULT Find(BSTR what, LONG* out) = 0;
  virtual HRESULT Fail(LONG mode) = 0;
  virtual HRESULT get_Value(LONG* out) = 0;
  virtual HRESULT put_Value(LONG v) = 0;
  virtual HRESULT get_Item(LONG index, VARIANT* out) = 0;
  virtual HRESULT putref_Obj(IDispatch* v) = 0;
  virtual HRESULT get_Obj(IDispatch** out) = 0;
  virtual HRESULT Throw() = 0;
  virtual HRESULT Echo(VARIANT* v, VARIANT* out) = 0;

 protected:
  ~ISample() = default;
};

constexpr MemberEntry kSampleEntries[] = {
    DispGet<&ISample::get_Text, Retval(VT_BSTR)>(u"Text", 1),
    DispPut<&ISample::put_Text, In(VT_BSTR)>(u"Text", 1),
    DispGet<&ISample::get_Count, Retval(VT_I4)>(u"Count", 2),
    DispPut<&ISample::put_Secret, In(VT_I4)>(u"Secret", 3),
    DispMethod<&ISample::Record, In(VT_I2), In(VT_BSTR), In(VT_R8), In(VT_BOOL)>(u"Record", 4),
    DispMethod<&ISample::Opt, In(VT_I4), Optional(), Optional(), Retval(VT_BSTR)>(u"Opt", 5),
    DispMethod<&ISample::Find, In(VT_BSTR), Retval(VT_I4)>(u"Find", 6),
    DispMethod<&ISample::Fail, In(VT_I4)>(u"Fail", 7),
    DispGet<&ISample::get_Value, Retval(VT_I4)>(u"Value", DISPID_VALUE),
    DispPut<&ISample::put_Value, In(VT_I4)>(u"Value", DISPID_VALUE),
    DispGet<&ISample::get_Item, In(VT_I4), Retval(VT_VARIANT)>(u"Item", 8),
    DispPutRef<&ISample::putref_Obj, In(VT_DISPATCH)>(u"Obj", 9),
    DispGet<&ISample::get_Obj, Retval(VT_DISPATCH)>(u"Obj", 9),
    DispMethod<&ISample::Throw>(u"Throw", 10),
    DispMethod<&ISample::Echo, In(VT_VARIANT), Retval(VT_VARIANT)>(u"Echo", 11),
};
constexpr MemberTable kSampleTable{ISample::kIid, kSampleEntries};
// Problem() runs at compile time, so a contradictory row, such as one name with two dispids,
// breaks the build and not a test run.
static_assert(kSampleTable.Problem() == nullptr);

// A fixed group of rows, as a class writes one for members several interfaces share, joined
// with a property and a single row into a second table over the same interface.
constexpr auto SampleTextRows() {
  // DispProperty yields a get row and a put row, so this group holds three rows.
  return MemberRows(DispProperty<&ISample::get_Text, &ISample::put_Text, VT_BSTR>(u"Text", 1),
                    DispGet<&ISample::get_Count, Retval(VT_I4)>(u"Count", 2));
}
// Groups and single rows are flattened in the order written: three from the group, two for Value
// and one for Fail make six.
constexpr auto kRowsEntries = MemberRows(
    SampleTextRows(),
    DispProperty<&ISample::get_Value, &ISample::put_Value, VT_I4>(u"Value", DISPID_VALUE),
    DispMethod<&ISample::Fail, In(VT_I4)>(u"Fail", 7));
constexpr MemberTable kRowsTable{ISample::kIid, kRowsEntries};
static_assert(kRowsTable.Problem() == nullptr);

std::u16string Show(const VARIANT& v) {
  // Tested before the conversion so that an omitted argument can be told from a value that has no
  // text form, which shows as "?".
  if (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND) return u"missing";
  Variant s;
  if (FAILED(VariantChangeType(&s, &v, 0, VT_BSTR))) return u"?";
  return Text(s);
}

// The members do little more than record or return values, so a wrong value in a test points to
// the dispatch layer. The fields start at zero or empty, which lets a test show that a refused
// call never got this far.
class Sample : public ComObject<DispatchImpl<ISample, kSampleTable>> {
 public:
  HRESULT get_Text(BSTR* out) override {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  }
  HRESULT put_Text(BSTR v) override {
    // A null BSTR is a valid empty string: SysStringLen gives 0 for it, and the literal keeps
    // assign from receiving a null pointer.
    text.assign(v ? v : u"", SysStringLen(v));
    return S_OK;
  }
  HRESULT get_Count(LONG* out) override {
    *out = 3;
    return S_OK;
  }
  HRESULT put_Secret(LONG v) override {
    secret = v;
    return S_OK;
  }
  HRESULT Record(SHORT a, BSTR b, DOUBLE c, VARIANT_BOOL d) override {
    ra = a;
    rb.assign(b ? b : u"", SysStringLen(b));
    rc = c;
    rd = d;
    return S_OK;
  }
  HRESULT Opt(LONG a, VARIANT b, const VARIANT& c, BSTR* out) override {
    // Joins the three arguments as text, so one string shows which of them arrived and which were
    // filled in as missing.
    std::u16string s = Show(Variant::I4(a)) + u"," + Show(b) + u"," + Show(c);
    *out = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    return S_OK;
  }
  HRESULT Find(BSTR what, LONG* out) override {
    auto pos = text.find(std::u16string_view(what ? what : u"", SysStringLen(what)));
    *out = pos == std::u16string::npos ? -1 : static_cast<LONG>(pos);
    // Not found is a success code with a valid out value of -1, used to check that S_FALSE and its
    // result both get through Invoke.
    return pos == std::u16string::npos ? S_FALSE : S_OK;
  }
  // Mode 1 leaves error info behind before failing; other modes return a bare code. The two paths
  // differ in whether Invoke may raise an exception.
  HRESULT Fail(LONG mode) override {
    if (mode == 1) {
      SetErrorInfoText(GUID_NULL, u"Sample.Source.1", u"Sample failure text");
      return HResultFromErrorId(10001);
    }
    return E_INVALIDARG;
  }
  HRESULT get_Value(LONG* out) override {
    *out = value;
    return S_OK;
  }
  HRESULT put_Value(LONG v) override {
    value = v;
    return S_OK;
  }
  HRESULT get_Item(LONG index, VARIANT* out) override {
    // Indexes are 1 to 3. A bad index returns before out is written; index 2 gives "xx".
    if (index < 1 || index > 3) return DISP_E_BADINDEX;
    *out = Variant::Str(std::u16string(static_cast<std::size_t>(index), u'x')).Detach();
    return S_OK;
  }
  HRESULT putref_Obj(IDispatch* v) override {
    obj = ComPtr<IDispatch>(v);
    return S_OK;
  }
  HRESULT get_Obj(IDispatch** out) override {
    *out = obj.Get();
    // The caller receives a reference of its own, and a null object is a valid result.
    if (*out) (*out)->AddRef();
    return S_OK;
  }
  // Lets a test check that a C++ exception does not cross the COM boundary.
  HRESULT Throw() override { throw std::runtime_error("member threw"); }
  HRESULT Echo(VARIANT* v, VARIANT* out) override { return VariantCopy(out, v); }

  std::u16string text;
  LONG secret = 0, value = 0;
  SHORT ra = 0;
  std::u16string rb;
  DOUBLE rc = 0;
  VARIANT_BOOL rd = 0;
  ComPtr<IDispatch> obj;
};

class SampleTest : public ::testing::Test {
 protected:
  SampleTest() : object_(ComPtr<Sample>::Adopt(new Sample)) {}
  IDispatch* Disp() { return object_.Get(); }
  Sample& Obj() { return *object_.Get(); }
  ComPtr<Sample> object_;
};

TEST_F(SampleTest, NamesResolveWithoutRegardToCase) {
  // "Tex" and "Texts" show that neither a prefix nor a longer name matches. The accented name
  // shows that an accented letter is not folded to the plain E.
  struct Case {
    const char16_t* name;
    DISPID id;
    HRESULT hr;
  } cases[] = {
      {u"Text", 1, S_OK},         {u"TEXT", 1, S_OK},          {u"tExT", 1, S_OK},
      {u"value", 0, S_OK},        {u"secret", 3, S_OK},        {u"ECHO", 11, S_OK},
      {u"Tex", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},
      {u"Texts", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},
      {u"", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},
      {u"T\u00C9xt", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},
  };
  for (const auto& c : cases) {
    // A start value that no row uses, so the check shows that a failed lookup writes
    // DISPID_UNKNOWN.
    DISPID id = 12345;
    LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
    EXPECT_EQ(Disp()->GetIDsOfNames(IID_NULL, names, 1, 0, &id), c.hr);
    EXPECT_EQ(id, c.id);
  }
}

TEST_F(SampleTest, GetIDsOfNamesRejectsParameterNamesAndBadInput) {
  // The second name asks for a parameter of the first. Parameter names are not kept, so the member
  // still resolves to 5 while its companion gets DISPID_UNKNOWN and the call as a whole fails.
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"opt"), const_cast<LPOLESTR>(u"b")};
  DISPID ids[2] = {7, 7};
  EXPECT_EQ(Disp()->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 5);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // riid is reserved and must be IID_NULL; even the object's own interface id is refused.
  EXPECT_EQ(Disp()->GetIDsOfNames(ISample::kIid, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(Disp()->GetIDsOfNames(IID_NULL, names, 1, 0, nullptr), E_POINTER);
  EXPECT_EQ(Disp()->GetIDsOfNames(IID_NULL, nullptr, 1, 0, ids), E_POINTER);
  LPOLESTR none[] = {nullptr};
  EXPECT_EQ(Disp()->GetIDsOfNames(IID_NULL, none, 1, 0, ids), DISP_E_UNKNOWNNAME);
  // Starts at 9 so that the zero below must have been written. Zero means the object offers no
  // type information.
  UINT count = 9;
  EXPECT_EQ(Disp()->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(Disp()->GetTypeInfoCount(nullptr), E_POINTER);
}

TEST_F(SampleTest, ArgumentsArriveReversedAndCoerced) {
  // Parameters a, b, c, d in order: short from text, text from a number, double from text,
  // bool from a number.
  ASSERT_EQ(Call(Disp(), 4, DISPATCH_METHOD,
                 {Variant::Str(u"12"), Variant::I4(42), Variant::Str(u"2.5"), Variant::I4(1)}),
            S_OK);
  EXPECT_EQ(Obj().ra, 12);
  EXPECT_EQ(Obj().rb, u"42");
  EXPECT_EQ(Obj().rc, 2.5);
  // VARIANT_TRUE is -1, so the number 1 was converted and not just copied.
  EXPECT_EQ(Obj().rd, VARIANT_TRUE);

  // A by-reference argument is read through its reference.
  LONG referenced = 77;
  Variant byref;
  byref.vt = VT_I4 | VT_BYREF;
  byref.plVal = &referenced;
  ASSERT_EQ(Call(Disp(), 4, DISPATCH_METHOD,
                 {byref, Variant::Str(u"b"), Variant::R8(1), Variant::Bool(false)}),
            S_OK);
  EXPECT_EQ(Obj().ra, 77);
  byref.vt = VT_EMPTY;  // not ours to free
}

TEST_F(SampleTest, BadArgumentsGiveTheDispatchErrors) {
  struct Case {
    const char* what;
    // These lists stay valid because aggregate initialization gives their backing arrays the
    // lifetime of cases. With a constructor in Case they would dangle after the declaration.
    std::initializer_list<Variant> args;
    HRESULT hr;
    // Counts in rgvarg, which is reversed: of four arguments a is at 3, b at 2, c at 1 and d at 0.
    // Text for a therefore reports 3, and null for c reports 1. A wrong argument count names no
    // argument, so the 99 set before the call remains.
    UINT argErr;
  };
  const Case cases[] = {
      {"text for a short", {Variant::Str(u"abc"), Variant::Str(u"b"), Variant::R8(1), Variant::I4(0)},
       DISP_E_TYPEMISMATCH, 3},
      {"null for a double", {Variant::I4(1), Variant::Str(u"b"), Variant::Null(), Variant::I4(0)},
       DISP_E_TYPEMISMATCH, 1},
      {"overflowing short", {Variant::I4(70000), Variant::Str(u"b"), Variant::R8(1), Variant::I4(0)},
       DISP_E_OVERFLOW, 3},
      {"missing marker for a required one",
       {Variant::I4(1), Variant::Error(DISP_E_PARAMNOTFOUND), Variant::R8(1), Variant::I4(0)},
       DISP_E_PARAMNOTOPTIONAL, 2},
      {"too few", {Variant::I4(1), Variant::Str(u"b"), Variant::R8(1)}, DISP_E_BADPARAMCOUNT, 99},
      {"too many",
       {Variant::I4(1), Variant::Str(u"b"), Variant::R8(1), Variant::I4(0), Variant::I4(0)},
       DISP_E_BADPARAMCOUNT, 99},
  };
  for (const Case& c : cases) {
    UINT argErr = 99;
    Variant result;
    EXPECT_EQ(Call(Disp(), 4, DISPATCH_METHOD, c.args, &result, nullptr, &argErr), c.hr) << c.what;
    EXPECT_EQ(argErr, c.argErr) << c.what;
  }
  // In the null case a is a good 1, and ra would hold it if the member had been called before all
  // arguments were converted.
  EXPECT_EQ(Obj().ra, 0) << "no failed call reached the member";
}

TEST_F(SampleTest, MissingTrailingOptionalArgumentsArriveAsParamNotFound) {
  struct Case {
    // Omitted trailing arguments and explicit missing markers must look the same to the member, so
    // {1} gives "1,missing,missing" and a marker in the middle still lets the 3 reach c.
    std::initializer_list<Variant> args;
    const char16_t* expected;
  } cases[] = {
      {{Variant::I4(1)}, u"1,missing,missing"},
      {{Variant::I4(1), Variant::Str(u"x")}, u"1,x,missing"},
      {{Variant::I4(1), Variant::Error(DISP_E_PARAMNOTFOUND), Variant::I4(3)}, u"1,missing,3"},
      {{Variant::I4(1), Variant::I4(2), Variant::I4(3)}, u"1,2,3"},
  };
  for (const auto& c : cases) {
    Variant result;
    ASSERT_EQ(Call(Disp(), 5, DISPATCH_METHOD, c.args, &result), S_OK);
    EXPECT_EQ(Text(result), c.expected);
  }
  // Only b and c are optional; a call without a is refused and not filled up.
  EXPECT_EQ(Call(Disp(), 5, DISPATCH_METHOD, {}), DISP_E_BADPARAMCOUNT);
}

TEST_F(SampleTest, FlagsSelectTheEntry) {
  // The combined method and get flags accept either kind of row. E_UNEXPECTED for dispid 10 proves
  // that the member was reached, since it is the code for a member that throws. Dispid 6 is called
  // without its required argument and still gives member not found, so the row is chosen before
  // arguments are counted.
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    HRESULT hr;
  } cases[] = {
      {"method flag on a property", 2, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND},
      {"get on a property", 2, DISPATCH_PROPERTYGET, S_OK},
      {"method|get on a property", 2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, S_OK},
      {"get on a method", 6, DISPATCH_PROPERTYGET, DISP_E_MEMBERNOTFOUND},
      {"method|get on a method", 10, DISPATCH_METHOD | DISPATCH_PROPERTYGET, E_UNEXPECTED},
      {"get of a write-only property", 3, DISPATCH_PROPERTYGET, DISP_E_MEMBERNOTFOUND},
      {"put of a read-only property", 2, DISPATCH_PROPERTYPUT, DISP_E_MEMBERNOTFOUND},
      {"put of a putref-only property", 9, DISPATCH_PROPERTYPUT, DISP_E_MEMBERNOTFOUND},
      {"unknown dispid", 4711, DISPATCH_METHOD | DISPATCH_PROPERTYGET, DISP_E_MEMBERNOTFOUND},
      {"no flag", 2, 0, E_INVALIDARG},
  };
  for (const auto& c : cases) {
    Variant result;
    // A put gets one number as its value. Dispid 9 expects an object, but the flag mismatch is
    // reported first.
    const bool put = (c.flags & DISPATCH_PROPERTYPUT) != 0;
    HRESULT hr = put ? Call(Disp(), c.id, c.flags, {Variant::I4(1)}, &result)
                     : Call(Disp(), c.id, c.flags, {}, &result);
    EXPECT_EQ(hr, c.hr) << c.what;
  }
}

TEST_F(SampleTest, PropertyPutTakesItsValueNamedOrNot) {
  ASSERT_EQ(Call(Disp(), 1, DISPATCH_PROPERTYPUT, {Variant::Str(u"hello")}), S_OK);
  EXPECT_EQ(Obj().text, u"hello");

  Variant value = Variant::I4(5);
  // No named argument here: a put also accepts its value unnamed, as some callers pass it.
  DISPPARAMS plain{&value, nullptr, 1, 0};
  ASSERT_EQ(Disp()->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &plain, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Obj().secret, 5);

  DISPID other = 1;
  // The only name a put accepts is DISPID_PROPERTYPUT; here the value is named 1.
  DISPPARAMS wrongName{&value, &other, 1, 1};
  EXPECT_EQ(Disp()->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &wrongName, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  DISPID put = DISPID_PROPERTYPUT;
  // The same name that is right for a put is refused on a method.
  DISPPARAMS namedOnMethod{&value, &put, 1, 1};
  EXPECT_EQ(Disp()->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &namedOnMethod, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  DISPPARAMS noValue{nullptr, nullptr, 0, 0};
  EXPECT_EQ(Disp()->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &noValue, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);

  // putref with an object; PUT|PUTREF picks the putref.
  ASSERT_EQ(Call(Disp(), 9, DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF, {Variant::Dispatch(Disp())}),
            S_OK);
  EXPECT_EQ(Obj().obj.Get(), Disp());
  // The object holds a reference to itself after the putref. Without this Reset its count would
  // never reach zero and it would leak.
  Obj().obj.Reset();
}

TEST_F(SampleTest, InconsistentCallsAreRefused) {
  Variant value = Variant::I4(5);
  // params is null here as well, so the riid is checked first; the next call has a valid riid and
  // gets the error for the null params.
  EXPECT_EQ(Disp()->Invoke(2, ISample::kIid, 0, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(Disp()->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr),
            E_INVALIDARG);
  // Claims one argument but supplies no array.
  DISPPARAMS nullArgs{nullptr, nullptr, 1, 0};
  EXPECT_EQ(Disp()->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &nullArgs, nullptr, nullptr, nullptr),
            E_INVALIDARG);
  // Claims one named argument but supplies no array of names.
  DISPPARAMS nullNames{&value, nullptr, 1, 1};
  EXPECT_EQ(Disp()->Invoke(3, IID_NULL, 0, DISPATCH_PROPERTYPUT, &nullNames, nullptr, nullptr, nullptr),
            E_INVALIDARG);
}

TEST_F(SampleTest, DefaultMemberAndRetvalResults) {
  // The text "41" is coerced to the LONG that the put declares, and the get then returns a number.
  ASSERT_EQ(Call(Disp(), DISPID_VALUE, DISPATCH_PROPERTYPUT, {Variant::Str(u"41")}), S_OK);
  Variant result;
  ASSERT_EQ(Call(Disp(), DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 41);

  // A parameterised get, its VARIANT retval handed over as it is.
  Variant item;
  // The I2 index is widened to I4. The result is the string itself, not a VT_VARIANT wrapped
  // around it.
  ASSERT_EQ(Call(Disp(), 8, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {Variant::I2(2)}, &item), S_OK);
  EXPECT_EQ(Text(item), u"xx");
  Variant bad;
  EXPECT_EQ(Call(Disp(), 8, DISPATCH_PROPERTYGET, {Variant::I4(9)}, &bad), DISP_E_BADINDEX);
  // The result stays empty when the member fails.
  EXPECT_EQ(bad.vt, VT_EMPTY);

  // No result wanted: the retval is dropped (and freed).
  Obj().text = u"abc";
  EXPECT_EQ(Call(Disp(), 1, DISPATCH_PROPERTYGET, {}, nullptr), S_OK);

  // A VARIANT parameter passed by reference is read through it.
  Variant inner = Variant::Str(u"deep");
  Variant ref;
  ref.vt = VT_VARIANT | VT_BYREF;
  // ref only borrows inner, which must therefore outlive the call.
  ref.pvarVal = &inner;
  Variant echo;
  ASSERT_EQ(Call(Disp(), 11, DISPATCH_METHOD, {ref}, &echo), S_OK);
  EXPECT_EQ(Text(echo), u"deep");
  ref.vt = VT_EMPTY;
}

TEST_F(SampleTest, SuccessCodesPassThroughWithTheirRetval) {
  Obj().text = u"label text";
  Variant found;
  EXPECT_EQ(Call(Disp(), 6, DISPATCH_METHOD, {Variant::Str(u"text")}, &found), S_OK);
  // "label " takes six characters, so "text" starts at index 6.
  EXPECT_EQ(found.lVal, 6);
  Variant missing;
  EXPECT_EQ(Call(Disp(), 6, DISPATCH_METHOD, {Variant::Str(u"zzz")}, &missing), S_FALSE);
  // S_FALSE counts as success, so the retval is delivered along with it.
  EXPECT_EQ(missing.vt, VT_I4);
  EXPECT_EQ(missing.lVal, -1);
}

TEST_F(SampleTest, FailureWithErrorInfoBecomesAnException) {
  EXCEPINFO excep{};
  // Starts with a value so that the later check shows a failed call clearing the result.
  Variant result = Variant::I4(3);
  EXPECT_EQ(Call(Disp(), 7, DISPATCH_METHOD, {Variant::I4(1)}, &result, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, HResultFromErrorId(10001));
  // An EXCEPINFO carries its error in either scode or wCode; with scode set, wCode must be 0.
  EXPECT_EQ(excep.wCode, 0);
  EXPECT_EQ(std::u16string(excep.bstrSource), u"Sample.Source.1");
  EXPECT_EQ(std::u16string(excep.bstrDescription), u"Sample failure text");
  EXPECT_EQ(result.vt, VT_EMPTY);
  // The strings in an EXCEPINFO belong to the caller and are freed here.
  ClearExcepInfo(&excep);

  // Without an EXCEPINFO the member's own code comes back and the error info stays.
  EXPECT_EQ(Call(Disp(), 7, DISPATCH_METHOD, {Variant::I4(1)}), HResultFromErrorId(10001));
  IErrorInfo* info = nullptr;
  // Fetching the error info also removes it from the thread and passes its reference to the
  // caller, hence the Release at the end.
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  ASSERT_NE(info, nullptr);
  Bstr description;
  info->GetDescription(description.Put());
  EXPECT_EQ(description.View(), u"Sample failure text");
  info->Release();
}

TEST_F(SampleTest, FailureWithoutErrorInfoIsReturnedAsItIs) {
  // Error info left from elsewhere is not mistaken for the member's.
  SetErrorInfoText(GUID_NULL, u"stale", u"stale");
  EXCEPINFO excep{};
  // Mode 2 sets no error info of its own, so its plain code must come back although an EXCEPINFO
  // was supplied.
  EXPECT_EQ(Call(Disp(), 7, DISPATCH_METHOD, {Variant::I4(2)}, nullptr, &excep), E_INVALIDARG);
  EXPECT_EQ(excep.bstrDescription, nullptr);
  // A member that throws does not take the caller down.
  EXPECT_EQ(Call(Disp(), 10, DISPATCH_METHOD, {}), E_UNEXPECTED);
}

TEST(MemberTableTest, DescribesMembersForPagesAndExports) {
  // The table is reached through the class, so no object is needed to describe the members.
  const MemberTable& t = DispatchImpl<ISample, kSampleTable>::Members();
  EXPECT_EQ(t.Iid(), ISample::kIid);

  auto text = t.Describe(u"text");
  ASSERT_TRUE(text);
  // The lookup ignores case, but the name comes back as it is spelled in the table.
  EXPECT_EQ(text->name, u"Text");
  EXPECT_TRUE(text->CanGet());
  EXPECT_TRUE(text->CanPut());
  EXPECT_FALSE(text->IsMethod());
  EXPECT_EQ(text->type, VT_BSTR);

  auto count = t.Describe(2);
  ASSERT_TRUE(count);
  EXPECT_TRUE(count->CanGet());
  EXPECT_FALSE(count->CanPut());

  auto secret = t.Describe(u"Secret");
  ASSERT_TRUE(secret);
  EXPECT_FALSE(secret->CanGet());
  EXPECT_TRUE(secret->CanPut());
  // With no get row, the type is that of the value the put takes. That value is not listed among
  // the parameters, so params is empty.
  EXPECT_EQ(secret->type, VT_I4);
  EXPECT_TRUE(secret->params.empty());

  auto opt = t.Describe(u"OPT");
  ASSERT_TRUE(opt);
  EXPECT_TRUE(opt->IsMethod());
  // For a method the type is that of its retval, which is why the four declared types of Opt leave
  // three parameters.
  EXPECT_EQ(opt->type, VT_BSTR);
  ASSERT_EQ(opt->params.size(), 3u);
  EXPECT_EQ(opt->params[0].type, VT_I4);
  EXPECT_FALSE(opt->params[0].optional);
  EXPECT_TRUE(opt->params[1].optional);
  EXPECT_TRUE(opt->params[2].optional);

  auto item = t.Describe(u"Item");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->type, VT_VARIANT);
  ASSERT_EQ(item->params.size(), 1u);

  EXPECT_FALSE(t.Describe(u"Nothing"));
  EXPECT_FALSE(t.Describe(4711));

  auto all = t.Members();
  // The table has 15 rows, and Text, Value and Obj take two each, so 12 members remain. They are
  // listed in the order of their first row, which puts Value at index 7.
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all[0].name, u"Text");
  EXPECT_EQ(all[7].name, u"Value");
  EXPECT_EQ(all[7].dispid, DISPID_VALUE);
}

TEST_F(SampleTest, PropertyRowsAreAGetAndAPutOfOneType) {
  struct Row {
    const char16_t* name;
    DISPID dispid;
    MemberKind kind;
    VARTYPE result;  // VT_EMPTY: none
    VARTYPE param;   // VT_EMPTY: no parameter
  };
  const Row expected[] = {
      {u"Text", 1, MemberKind::PropertyGet, VT_BSTR, VT_EMPTY},
      {u"Text", 1, MemberKind::PropertyPut, VT_EMPTY, VT_BSTR},
      {u"Count", 2, MemberKind::PropertyGet, VT_I4, VT_EMPTY},
      {u"Value", DISPID_VALUE, MemberKind::PropertyGet, VT_I4, VT_EMPTY},
      {u"Value", DISPID_VALUE, MemberKind::PropertyPut, VT_EMPTY, VT_I4},
      {u"Fail", 7, MemberKind::Method, VT_EMPTY, VT_I4},
  };
  // ASSERT, because the loop indexes both arrays with one counter.
  ASSERT_EQ(kRowsEntries.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const MemberEntry& e = kRowsEntries[i];
    const Row& r = expected[i];
    EXPECT_EQ(std::u16string_view(e.name), r.name);
    EXPECT_EQ(e.dispid, r.dispid);
    EXPECT_EQ(e.kind, r.kind);
    EXPECT_EQ(e.resultType, r.result);
    // Unlike a description, a put row does count its value as a parameter. ASSERT keeps the check
    // below from reading a parameter the row does not have.
    ASSERT_EQ(e.paramCount, r.param == VT_EMPTY ? 0u : 1u);
    if (r.param != VT_EMPTY) {
      EXPECT_EQ(e.params[0].type, r.param);
    }
  }

  auto value = kRowsTable.Describe(u"value");
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->CanGet());
  EXPECT_TRUE(value->CanPut());
  EXPECT_EQ(value->type, VT_I4);

  // Each row calls the member it names.
  Variant in = Variant::Str(u"abc");
  // A shallow copy that shares the string with in. in remains the owner, so args must not be
  // cleared.
  VARIANT args[1] = {in};
  // Sample's own Invoke works from kSampleTable, so the rows of kRowsTable are run by calling
  // their thunks directly. The arguments already have the declared types here.
  EXPECT_EQ(kRowsTable.Find(1, MemberKind::PropertyPut)->thunk(Disp(), args, nullptr), S_OK);
  EXPECT_EQ(Obj().text, u"abc");
  Variant out;
  EXPECT_EQ(kRowsTable.Find(1, MemberKind::PropertyGet)->thunk(Disp(), nullptr, &out), S_OK);
  EXPECT_EQ(Text(out), u"abc");
  VARIANT number{};
  number.vt = VT_I4;
  number.lVal = 42;
  EXPECT_EQ(kRowsTable.Find(DISPID_VALUE, MemberKind::PropertyPut)->thunk(Disp(), &number, nullptr),
            S_OK);
  EXPECT_EQ(Obj().value, 42);
}

TEST(MemberTableTest, ProblemFindsInconsistentTables) {
  // The names differ only in case and thus mean one member, which would have both dispid 2 and
  // dispid 3.
  static constexpr MemberEntry twoIds[] = {
      DispGet<&ISample::get_Count, Retval(VT_I4)>(u"Count", 2),
      DispPut<&ISample::put_Secret, In(VT_I4)>(u"count", 3),
  };
  // The reverse: dispid 2 would belong to two names.
  static constexpr MemberEntry twoNames[] = {
      DispGet<&ISample::get_Count, Retval(VT_I4)>(u"Count", 2),
      DispPut<&ISample::put_Secret, In(VT_I4)>(u"Secret", 2),
  };
  // Two gets for one name and dispid, so a call could not tell which member to run.
  static constexpr MemberEntry twice[] = {
      DispGet<&ISample::get_Count, Retval(VT_I4)>(u"Count", 2),
      DispGet<&ISample::get_Value, Retval(VT_I4)>(u"Count", 2),
  };
  // The get returns text while the put takes a number, so the property would have no single type.
  static constexpr MemberEntry typeClash[] = {
      DispGet<&ISample::get_Text, Retval(VT_BSTR)>(u"Text", 1),
      DispPut<&ISample::put_Secret, In(VT_I4)>(u"Text", 1),
  };
  // Names must be ASCII, which lets them be compared without regard to case by simple rules.
  static constexpr MemberEntry nonAscii[] = {
      DispGet<&ISample::get_Count, Retval(VT_I4)>(u"Z\u00E4hler", 2),
  };
  static_assert(MemberTable(ISample::kIid, twoIds).Problem() != nullptr);
  static_assert(MemberTable(ISample::kIid, twoNames).Problem() != nullptr);
  static_assert(MemberTable(ISample::kIid, twice).Problem() != nullptr);
  static_assert(MemberTable(ISample::kIid, typeClash).Problem() != nullptr);
  static_assert(MemberTable(ISample::kIid, nonAscii).Problem() != nullptr);
  // The assertions above show only that some problem is found; this one also pins the message, so
  // the right rule must have fired.
  EXPECT_STREQ(MemberTable(ISample::kIid, twice).Problem(), "the same kind twice for a member");
}

}  // namespace
