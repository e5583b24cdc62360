// The data field: its type table, the Size and Type rules, Value conversion and cutting, the
// binding to an element property, and its DATAFIELD line.
#include "label_control/data_field.h"

#include <gtest/gtest.h>

#include "label_document/base/stream_records.h"
#include "platform/com/stream.h"
#include "tests/label_control/data/data_test_support.h"

namespace {

using namespace data_test;
using label_control::CreateDataField;
using platform::com::Bstr;

ComPtr<IDispatch> NewField() {
  ComPtr<IDispatch> field;
  EXPECT_EQ(CreateDataField(nullptr, field.Put()), S_OK);
  return field;
}

TEST(DataFieldTypes, TableLookUpsFollowTheRows) {
  using namespace label_control;
  EXPECT_EQ(FieldTypeToRow(VT_EMPTY), 0);
  EXPECT_EQ(FieldTypeToRow(VT_BSTR), 9);
  EXPECT_EQ(FieldTypeToRow(VT_UI4), 12);
  EXPECT_EQ(FieldTypeToRow(VT_DISPATCH), -1);
  EXPECT_EQ(RowToFieldType(7), VT_CY);
  EXPECT_EQ(RowToFieldType(13), -1);
  EXPECT_EQ(RowToFieldType(-1), -1);
  int rows = 0;
  for (const FieldType* t = kFieldTypes; t != nullptr && t->name != nullptr; t = NextFieldType(t)) ++rows;
  EXPECT_EQ(rows, 13);
  EXPECT_EQ(FindFieldType(VT_BSTR)->defaultSize, 255);
}

TEST(DataField, NewFieldAndTheTypeAndSizeRules) {
  ComPtr<IDispatch> f = NewField();
  EXPECT_EQ(GetText(f.Get(), u"Name"), "");
  EXPECT_EQ(GetLong(f.Get(), u"Type"), 0);
  EXPECT_EQ(GetLong(f.Get(), u"Size"), 0);
  EXPECT_EQ(GetLong(f.Get(), u"Exclude"), 0);
  EXPECT_EQ(GetText(f.Get(), u"Element"), "");
  EXPECT_EQ(Get(f.Get(), u"Value").result.vt, VT_EMPTY);

  struct Step {
    const char16_t* member;
    Variant value;
    HRESULT hr;
    LONG type, size;
  } steps[] = {
      {u"Type", Variant::I4(8), S_OK, 8, 255},
      {u"Size", Variant::I4(10), S_OK, 8, 10},
      {u"Size", Variant::I4(-1), E_INVALIDARG, 8, 10},
      {u"Type", Variant::I4(9), E_INVALIDARG, 8, 10},    // VT_DISPATCH is no field type
      {u"Type", Variant::I4(0x10008), E_INVALIDARG, 8, 10},  // compared as 16 bits, not cut
      {u"Type", Variant::I4(3), S_OK, 3, 4},
      {u"Size", Variant::I4(100), S_OK, 3, 4},
      {u"Type", Variant::I4(6), S_OK, 6, 8},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Put(f.Get(), s.member, s.value).code, s.hr) << Utf8(s.member) << " " << TextOf(s.value);
    EXPECT_EQ(GetLong(f.Get(), u"Type"), s.type);
    EXPECT_EQ(GetLong(f.Get(), u"Size"), s.size);
  }
}

TEST(DataField, ValueIsConvertedToTheTypeAndCutToTheSize) {
  struct Case {
    LONG type, size;
    Variant in;
    HRESULT hr;
    VARTYPE vt;
    const char* text;
  } cases[] = {
      {8, 10, Variant::Str(u"twelve chars"), S_OK, VT_BSTR, "twelve cha"},
      {8, 0, Variant::Str(u"anything"), S_OK, VT_BSTR, ""},
      {8, 20, Variant::Str(std::u16string(u"ab\0cd", 5)), S_OK, VT_BSTR, "ab"},
      {8, 255, Variant::I4(42), S_OK, VT_BSTR, "42"},
      {3, 0, Variant::Str(u"abc"), DISP_E_TYPEMISMATCH, VT_EMPTY, "<no text>"},
      {3, 0, Variant::Str(u"12"), S_OK, VT_I4, "12"},
      {3, 0, Variant::R8(3.7), S_OK, VT_I4, "4"},
      {17, 0, Variant::I4(300), DISP_E_OVERFLOW, VT_EMPTY, "<no text>"},
      {0, 0, Variant::Str(u"gone"), S_OK, VT_EMPTY, "<no text>"},
      {11, 0, Variant::I4(5), S_OK, VT_BOOL, "-1"},
      {3, 0, Variant(), S_OK, VT_I4, "0"},
  };
  for (const Case& c : cases) {
    ComPtr<IDispatch> f = NewField();
    ASSERT_EQ(Put(f.Get(), u"Type", Variant::I4(c.type)).hr, S_OK);
    if (c.type == 8) {
      ASSERT_EQ(Put(f.Get(), u"Size", Variant::I4(c.size)).hr, S_OK);
    }
    EXPECT_EQ(Put(f.Get(), u"Value", c.in).code, c.hr) << c.type << " " << TextOf(c.in);
    Variant out = Get(f.Get(), u"Value").result;
    EXPECT_EQ(out.vt, c.vt) << c.type << " " << TextOf(c.in);
    if (c.vt != VT_EMPTY) {
      EXPECT_EQ(TextOf(out), c.text);
    }
  }
  // A failing conversion keeps the old value.
  ComPtr<IDispatch> f = NewField();
  Put(f.Get(), u"Type", Variant::I4(3));
  Put(f.Get(), u"Value", Variant::I4(7));
  EXPECT_EQ(Put(f.Get(), u"Value", Variant::Str(u"x")).code, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(TextOf(Get(f.Get(), u"Value").result), "7");
  EXPECT_EQ(Method(f.Get(), u"Reset").hr, S_OK);
  EXPECT_EQ(Get(f.Get(), u"Value").result.vt, VT_EMPTY);
}

std::u16string SavedLine(IDispatch* field) {
  ComPtr<label_document::IElementPersist> persist = ComPtr<IDispatch>(field).As<label_document::IElementPersist>();
  ComPtr<IStream> stream;
  EXPECT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
  EXPECT_EQ(persist->Save(stream.Get()), S_OK);
  stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  Bstr line;
  EXPECT_EQ(label_document::ReadLengthPrefixedString(line.Put(), stream.Get(), 4096), S_OK);
  return std::u16string(line.View());
}

HRESULT LoadLine(IDispatch* field, const char16_t* text) {
  ComPtr<label_document::IElementPersist> persist = ComPtr<IDispatch>(field).As<label_document::IElementPersist>();
  Bstr line(text);
  return persist->Load(line.Get());
}

TEST(DataField, TheDataFieldLineSavesAndLoadsBack) {
  ComPtr<IDispatch> f = NewField();
  Put(f.Get(), u"Name", Variant::Str(u"Price: net, today"));
  Put(f.Get(), u"Type", Variant::I4(8));
  Put(f.Get(), u"Size", Variant::I4(40));
  Put(f.Get(), u"Exclude", Variant::Bool(true));
  Put(f.Get(), u"Element", Variant::Str(u"Tag:1"));
  Put(f.Get(), u"Property", Variant::Str(u"Text"));
  Put(f.Get(), u"Value", Variant::Str(u"not saved"));
  const std::u16string line = SavedLine(f.Get());
  EXPECT_EQ(Utf8(line), "DATAFIELD:Price\\C net\\c today:8,40,-1,Tag\\C1,Text");

  ComPtr<IDispatch> back = NewField();
  ASSERT_EQ(LoadLine(back.Get(), line.c_str()), S_OK);
  EXPECT_EQ(GetText(back.Get(), u"Name"), "Price: net, today");
  EXPECT_EQ(GetLong(back.Get(), u"Type"), 8);
  EXPECT_EQ(GetLong(back.Get(), u"Size"), 40);
  EXPECT_EQ(GetLong(back.Get(), u"Exclude"), -1);
  EXPECT_EQ(GetText(back.Get(), u"Element"), "Tag:1");
  EXPECT_EQ(GetText(back.Get(), u"Property"), "Text");
  EXPECT_EQ(Get(back.Get(), u"Value").result.vt, VT_EMPTY);

  // Only a name: the rest keeps its defaults; the keyword in any case; another keyword fails.
  ComPtr<IDispatch> named = NewField();
  EXPECT_EQ(LoadLine(named.Get(), u"datafield:Only"), S_OK);
  EXPECT_EQ(GetText(named.Get(), u"Name"), "Only");
  EXPECT_EQ(GetLong(named.Get(), u"Type"), 0);
  EXPECT_EQ(GetLong(named.Get(), u"Size"), 0);
  EXPECT_EQ(LoadLine(named.Get(), u"DATASOURCE:Other"), E_FAIL);
  EXPECT_EQ(GetText(named.Get(), u"Name"), "Only");

  // A line may carry a type outside the table: the value is then refused.
  ComPtr<IDispatch> odd = NewField();
  EXPECT_EQ(LoadLine(odd.Get(), u"DATAFIELD:Odd:9,7,0,,"), S_OK);
  EXPECT_EQ(GetLong(odd.Get(), u"Type"), 9);
  EXPECT_EQ(GetLong(odd.Get(), u"Size"), 7);
  EXPECT_EQ(Put(odd.Get(), u"Value", Variant::I4(1)).code, E_FAIL);
  EXPECT_EQ(Put(odd.Get(), u"Size", Variant::I4(1)).code, E_INVALIDARG);
}

TEST(DataField, ADetachedFieldCannotShowProperties) {
  ComPtr<IDispatch> f = NewField();
  EXPECT_EQ(Method(f.Get(), u"ShowProperties").code, ErrorCode(10001));
}

class DataFieldBindingTest : public DataSourceTest {};

TEST_F(DataFieldBindingTest, UpdateObjectAndReadObjectUseTheNamedProperty) {
  ComPtr<IDispatch> title = Create(1, u"Title");
  ComPtr<IDispatch> f = NewField();
  Put(f.Get(), u"Type", Variant::I4(3));
  Put(f.Get(), u"Property", Variant::Str(u"X"));
  Put(f.Get(), u"Value", Variant::I4(1234));
  ASSERT_EQ(Method(f.Get(), u"UpdateObject", {Variant::Dispatch(title.Get())}).hr, S_OK);
  EXPECT_EQ(GetLong(title.Get(), u"X"), 1234);
  Put(title.Get(), u"X", Variant::I4(77));
  ASSERT_EQ(Method(f.Get(), u"ReadObject", {Variant::Dispatch(title.Get())}).hr, S_OK);
  EXPECT_EQ(TextOf(Get(f.Get(), u"Value").result), "77");

  // A property the element lacks, a value it refuses, and no object.
  Put(f.Get(), u"Property", Variant::Str(u"NoSuchProperty"));
  EXPECT_EQ(Method(f.Get(), u"UpdateObject", {Variant::Dispatch(title.Get())}).code, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(Method(f.Get(), u"ReadObject", {Variant::Dispatch(title.Get())}).code, DISP_E_UNKNOWNNAME);
  ComPtr<IPDDataField> typed = f.As<IPDDataField>();
  EXPECT_EQ(typed->UpdateObject(nullptr), E_POINTER);
  EXPECT_EQ(typed->ReadObject(nullptr), E_POINTER);
  Put(f.Get(), u"Property", Variant::Str(u"Text"));
  Put(f.Get(), u"Type", Variant::I4(8));
  Put(title.Get(), u"Text", Variant::Str(u"a text longer than the field"));
  Put(f.Get(), u"Size", Variant::I4(6));
  ASSERT_EQ(Method(f.Get(), u"ReadObject", {Variant::Dispatch(title.Get())}).hr, S_OK);
  EXPECT_EQ(TextOf(Get(f.Get(), u"Value").result), "a text");
}

}  // namespace
