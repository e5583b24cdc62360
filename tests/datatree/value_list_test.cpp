/*
 * Checks a ValueList, a named list of typed values with positions counted from 1. Its getters read
 * the first value of the wanted type, and its setters change that value or append one. A lookup
 * that misses returns the shared empty value instead of null, so results can be used without a
 * null check.
 */
#include <gtest/gtest.h>

#include "datatree/value_list.h"

namespace {

using namespace datatree;

TEST(ValueListTest, FirstValueOfEachTypeIsRead) {
  ValueList list("k");
  list.AddString(nullptr, "a")->AddInt(nullptr, 5);
  EXPECT_EQ(list.GetInt(), 5);
  EXPECT_STREQ(list.GetString(), "a");
  EXPECT_EQ(list.GetFloat(), 0.0f);
  // The string is at position 1 and the int at 2; 0 means that no value has the type.
  EXPECT_EQ(list.IndexOfType(TypedValue::kInt), 2);
  EXPECT_EQ(list.IndexOfType(TypedValue::kDouble), 0);
  EXPECT_EQ(list.GetBinaryData(), nullptr);
  EXPECT_STREQ(ValueList("e").GetString(), "");
}

TEST(ValueListTest, SettersChangeTheFirstValueOrAddAnUnnamedOne) {
  ValueList list("k");
  list.SetInt(7);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.ValueAt(1)->GetName(), nullptr);
  list.SetInt(8);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetInt(), 8);
  list.AddString("named", "old");
  // The existing string is changed in place, so it keeps its position and its name.
  list.SetString("x");
  EXPECT_STREQ(list.ValueAt(2)->GetName(), "named");
  EXPECT_STREQ(list.GetString(), "x");
  list.SetUInt(4000000000u)->SetInt64(-5)->SetDouble(0.25)->SetFloat(1.5f);
  EXPECT_EQ(list.GetUInt(), 4000000000u);
  EXPECT_EQ(list.GetInt64(), -5);
  EXPECT_EQ(list.GetDouble(), 0.25);
  EXPECT_EQ(list.GetFloat(), 1.5f);
  list.SetWideString(u"w")->SetNarrowString("n");
  // One value for each of the eight types set above: int, string, uint, int64, double, float, wide
  // and narrow.
  EXPECT_EQ(list.Count(), 8);
}

TEST(ValueListTest, FindsAndMissesReturnTheSharedEmptyValue) {
  ValueList list("k");
  list.AddString("s", "abc");
  EXPECT_EQ(list.FindInt(0), list.ValueAt(1));  // its GetInt is 0
  EXPECT_EQ(list.FindString("ABC"), EmptyTypedValue());
  EXPECT_EQ(list.FindString("abc"), list.ValueAt(1));
  EXPECT_EQ(list.ValueAt(0), EmptyTypedValue());
  EXPECT_EQ(list.ValueAt(2), EmptyTypedValue());
  EXPECT_EQ(list.ValueByName("absent"), EmptyTypedValue());
  // Names match without regard to case, while FindString above tells "ABC" from "abc".
  EXPECT_EQ(list.ValueByName("S"), list.ValueAt(1));
  // Null text adds nothing, but the call still returns the list, so the chain goes on.
  list.AddWideString("w", nullptr)->AddNarrowString("n", nullptr);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ValueListTest, SetBinaryTakesThePlaceOfTheOldBlock) {
  ValueList list("b");
  list.AddInt(nullptr, 1)->AddBinary("old", "xy", 2)->AddInt(nullptr, 3);
  // The new block takes position 2 from the old one but not its name, unlike SetString.
  list.SetBinary("abc", 3);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.IndexOfType(TypedValue::kBinary), 2);
  EXPECT_EQ(list.GetBinarySize(), 3u);
  EXPECT_EQ(list.ValueAt(2)->GetName(), nullptr);
  ASSERT_NE(list.ResizeBinary(1), nullptr);
  EXPECT_EQ(list.GetBinarySize(), 1u);
}

TEST(ValueListTest, HoldsTypedValuesOnly) {
  ValueList list("l");
  NamedObject* stranger = new NamedObject("x");
  // A refused object still belongs to the caller, which is why the test deletes it.
  EXPECT_EQ(list.Add(stranger), 0);
  delete stranger;
  EXPECT_EQ(list.AddValue(new TypedValue(1)), 1);
  std::unique_ptr<ValueList> copy(static_cast<ValueList*>(list.Clone()));
  EXPECT_EQ(copy->GetInt(), 1);
  EXPECT_EQ(copy->IsNull(), 0);
  EXPECT_EQ(ValueList().IsNull(), 1);
}

TEST(ValueListTest, TheSharedEmptyListRefusesValues) {
  ValueList* empty = EmptyValueList();
  // Refused calls also return a usable list, so chained calls need no check.
  empty->AddInt("x", 1)->SetString("s")->SetBinary("a", 1);
  EXPECT_EQ(empty->Count(), 0);
  EXPECT_EQ(empty->IsNull(), 1);
}

}  // namespace
