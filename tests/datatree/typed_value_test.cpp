/*
 * Checks how a single TypedValue is read, converted, copied and reset. Plain getters answer only
 * for the value's own type, while the Assign setters convert their argument to that type. Each
 * test builds its own values; the object from EmptyTypedValue is shared, so it has to stay empty
 * whatever is done to it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <cstring>
#include <memory>

#include "datatree/typed_value.h"

namespace {

using namespace datatree;

TEST(TypedValueTest, TypedReadsOfAnotherTypeAreNeutral) {
  TypedValue f(1.5f);
  EXPECT_EQ(f.GetInt(), 0);
  EXPECT_EQ(f.GetDouble(), 0.0);
  TypedValue i(5);
  // A read of the wrong type gives an empty string for text but a null pointer for binary data.
  // The assert comes first because the next line needs a real string.
  ASSERT_NE(i.GetString(), nullptr);
  EXPECT_STREQ(i.GetString(), "");
  EXPECT_EQ(i.GetBinaryData(), nullptr);
  EXPECT_EQ(i.GetBinarySize(), 0u);
  EXPECT_EQ(i.GetUInt(), 0u);
  EXPECT_EQ(i.GetWideString()[0], u'\0');
  EXPECT_STREQ(i.GetNarrowString(), "");
}

// Each converting setter applied to a value of each type.
TEST(TypedValueTest, ConvertingSettersKeepTheValuesOwnType) {
  // assign changes value in place, then check reads the same object; what only labels a failure.
  struct Case {
    const char* what;
    TypedValue value;
    std::function<void(TypedValue&)> assign;
    std::function<bool(const TypedValue&)> check;
  };
  // The returned check keeps the pointer, not a copy, so expected must outlive it; the string
  // literals passed below do.
  auto text = [](const char* expected) {
    return [expected](const TypedValue& v) { return std::strcmp(v.GetString(), expected) == 0; };
  };
  // The starting value fixes the target type. Doubles are cut toward zero (2.9 gives 2, -2.9 gives
  // -2), and an int64 keeps its low 32 bits (0x100000005 gives 5). Exponents in text have at least
  // three digits, as in 1e+020. Text is read as far as it is a number: "12abc" gives 12 and "abc"
  // gives 0.
  Case cases[] = {
      {"int <- 5 as text", TypedValue(""), [](TypedValue& v) { v.AssignInt(5); }, text("5")},
      {"int64 -3 as text", TypedValue(""), [](TypedValue& v) { v.AssignInt64(-3); }, text("-3")},
      {"uint as text", TypedValue(""), [](TypedValue& v) { v.AssignUInt(4294967295u); }, text("4294967295")},
      {"float 0.5 as text", TypedValue(""), [](TypedValue& v) { v.AssignFloat(0.5f); }, text("0.5")},
      {"double 1e20 as text", TypedValue(""), [](TypedValue& v) { v.AssignDouble(1e20); }, text("1e+020")},
      {"double 1.5e-7 as text", TypedValue(""), [](TypedValue& v) { v.AssignDouble(1.5e-7); }, text("1.5e-007")},
      {"null text", TypedValue("x"), [](TypedValue& v) { EXPECT_EQ(v.AssignText(nullptr), nullptr); }, text("0")},
      {"double 2.9 into int", TypedValue(0), [](TypedValue& v) { v.AssignDouble(2.9); },
       [](const TypedValue& v) { return v.GetInt() == 2; }},
      {"double -2.9 into int", TypedValue(0), [](TypedValue& v) { v.AssignDouble(-2.9); },
       [](const TypedValue& v) { return v.GetInt() == -2; }},
      {"int64 low bits into int", TypedValue(0), [](TypedValue& v) { v.AssignInt64(0x100000005LL); },
       [](const TypedValue& v) { return v.GetInt() == 5; }},
      {"NaN into int is defined", TypedValue(0), [](TypedValue& v) { v.AssignDouble(std::nan("")); },
       [](const TypedValue& v) { return v.GetInt() == 0; }},
      {"uint max into int64", TypedValue(std::int64_t{0}), [](TypedValue& v) { v.AssignUInt(4294967295u); },
       [](const TypedValue& v) { return v.GetInt64() == 4294967295LL; }},
      {"-1 into int64", TypedValue(std::int64_t{0}), [](TypedValue& v) { v.AssignInt(-1); },
       [](const TypedValue& v) { return v.GetInt64() == -1; }},
      {"-1 into uint", TypedValue(0u), [](TypedValue& v) { v.AssignInt(-1); },
       [](const TypedValue& v) { return v.GetUInt() == 4294967295u; }},
      {"double into float", TypedValue(0.0f), [](TypedValue& v) { v.AssignDouble(1e300); },
       [](const TypedValue& v) { return std::isinf(v.GetFloat()); }},
      {"int into double", TypedValue(0.0), [](TypedValue& v) { v.AssignInt(-7); },
       [](const TypedValue& v) { return v.GetDouble() == -7.0; }},
      {"text 12abc into int", TypedValue(0), [](TypedValue& v) { v.AssignText("12abc"); },
       [](const TypedValue& v) { return v.GetInt() == 12; }},
      {"text abc into int", TypedValue(9), [](TypedValue& v) { v.AssignText("abc"); },
       [](const TypedValue& v) { return v.GetInt() == 0; }},
      {"text 2.5 into double", TypedValue(0.0), [](TypedValue& v) { v.AssignText("2.5"); },
       [](const TypedValue& v) { return v.GetDouble() == 2.5; }},
      {"text 2.5 into float", TypedValue(0.0f), [](TypedValue& v) { v.AssignText("2.5"); },
       [](const TypedValue& v) { return v.GetFloat() == 2.5f; }},
      {"text into uint", TypedValue(0u), [](TypedValue& v) { v.AssignText(" 4000000000"); },
       [](const TypedValue& v) { return v.GetUInt() == 4000000000u; }},
      {"text into int64", TypedValue(std::int64_t{0}), [](TypedValue& v) { v.AssignText("-9000000000"); },
       [](const TypedValue& v) { return v.GetInt64() == -9000000000LL; }},
      {"no change for binary", TypedValue("ab", 2), [](TypedValue& v) { EXPECT_EQ(v.AssignInt(3), 0); },
       [](const TypedValue& v) { return v.GetType() == 5 && v.GetBinarySize() == 2; }},
      {"no change for empty", TypedValue(), [](TypedValue& v) { EXPECT_EQ(v.AssignText("1"), nullptr); },
       [](const TypedValue& v) { return v.IsEmpty() == 1; }},
  };
  // Three cases also check the setter's return value inside assign. A null result does not prove
  // that nothing changed: null text returns null, yet turns "x" into "0".
  for (Case& c : cases) {
    c.assign(c.value);
    EXPECT_TRUE(c.check(c.value)) << c.what;
  }
}

TEST(TypedValueTest, TextConversionsIgnoreTheProgramsLocale) {
  // A null second argument only queries the locale. The name is copied because a later setlocale
  // call may overwrite the buffer it points to.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  // German writes the decimal point as a comma, so a conversion that followed the locale would
  // give "2,5" and stop reading "2.5" at the point. A failed setlocale changes nothing, so the
  // skip has nothing to restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  TypedValue s("");
  s.AssignDouble(2.5);
  TypedValue d(0.0);
  d.AssignText("2.5");
  // The locale belongs to the whole process, so it is put back before the checks and before other
  // tests run.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_STREQ(s.GetString(), "2.5");
  EXPECT_EQ(d.GetDouble(), 2.5);
}

TEST(TypedValueTest, StringMadeBySetTypeHasNoTextUntilSet) {
  TypedValue v(3);
  // Changing the type drops the 3 and leaves a string with no text. Its getter then returns null,
  // unlike the empty string read from a value of another type.
  v.SetType(TypedValue::kString);
  EXPECT_EQ(v.GetString(), nullptr);
  EXPECT_STREQ(v.SetText("x"), "x");
  EXPECT_STREQ(v.GetString(), "x");
  TypedValue i(4);
  // SetText does not convert as AssignText does: on an int it returns null and the 4 stays.
  EXPECT_EQ(i.SetText("x"), nullptr);
  EXPECT_EQ(i.GetInt(), 4);
}

TEST(TypedValueTest, CloneCopiesNameAndBytesIntoANewBlock) {
  const unsigned char bytes[] = {1, 2, 3, 4};
  TypedValue v(bytes, 4);
  v.SetName("blob");
  // Clone hands over a new object that the caller must delete, so a unique_ptr takes it.
  std::unique_ptr<TypedValue> copy(static_cast<TypedValue*>(v.Clone()));
  EXPECT_STREQ(copy->GetName(), "blob");
  ASSERT_EQ(copy->GetBinarySize(), 4u);
  EXPECT_NE(copy->GetBinaryData(), v.GetBinaryData());
  EXPECT_EQ(std::memcmp(copy->GetBinaryData(), bytes, 4), 0);
  // Shrinking keeps the leading bytes: 1, 2, 3, 4 cut to two leaves 1, 2. The pointer returned is
  // the one to use afterwards. A value that is not binary gives null.
  BYTE* resized = copy->ResizeBinary(2);
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(copy->GetBinarySize(), 2u);
  EXPECT_EQ(resized[1], 2);
  EXPECT_EQ(TypedValue(1).ResizeBinary(2), nullptr);
  TypedValue zeroed(nullptr, 3);  // a block made without bytes holds zeros
  EXPECT_EQ(zeroed.GetBinaryData()[2], 0);
}

TEST(TypedValueTest, CopyFromAndSetRaw) {
  TypedValue v(5);
  // Copying an empty value returns 0 but still empties the target, so the 5 is gone.
  EXPECT_EQ(v.CopyFrom(EmptyTypedValue()), 0);
  EXPECT_EQ(v.IsEmpty(), 1);
  TypedValue d(2.25);
  EXPECT_EQ(v.CopyFrom(&d), 1);
  EXPECT_EQ(v.GetDouble(), 2.25);
  std::int32_t raw = -4;
  // SetRaw reads the memory as the type named by the first argument, so the pointer must refer to
  // a matching object, here a 32-bit int.
  EXPECT_EQ(v.SetRaw(TypedValue::kInt, &raw), 1);
  EXPECT_EQ(v.GetInt(), -4);
  // An unknown type code returns 0 and also clears the value; the -4 does not survive.
  EXPECT_EQ(v.SetRaw(99, &raw), 0);
  EXPECT_EQ(v.IsEmpty(), 1);
  EXPECT_EQ(v.SetRaw(TypedValue::kInt, nullptr), 0);
  EXPECT_EQ(v.SetWideString(u"wide"), 1);
  EXPECT_EQ(std::u16string(v.GetWideString()), u"wide");
  TypedValue w;
  EXPECT_EQ(w.CopyFrom(&v), 1);
  EXPECT_EQ(std::u16string(w.GetWideString()), u"wide");
}

TEST(TypedValueTest, TheSharedEmptyValueRefusesEveryChange) {
  // Many callers can hold this one object, so a change that took effect here would show up in
  // later tests too.
  TypedValue* empty = EmptyTypedValue();
  empty->SetType(TypedValue::kInt);
  empty->AssignInt(5);
  empty->SetName("x");
  TypedValue other(3);
  empty->CopyFrom(&other);
  EXPECT_EQ(empty->IsEmpty(), 1);
  EXPECT_EQ(empty->GetName(), nullptr);
  auto* iface = static_cast<ITypedValue*>(other.GetInterface(kIdTypedValue));
  ASSERT_NE(iface, nullptr);
  // Converting to std::string compares the returned text by content instead of by address. The
  // target is an int, so "8" is stored as the number 8.
  EXPECT_EQ(iface->AssignText("8"), std::string("8"));
  EXPECT_EQ(iface->GetInt(), 8);
  iface->Release();
}

}  // namespace
