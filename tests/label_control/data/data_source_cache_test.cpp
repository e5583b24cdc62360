// The data source in cache mode: its members and defaults, navigation with its rules, filling
// and reading the label, and its lines (with the password never written, and a cache that
// keeps every record and every field type).
#include <gtest/gtest.h>

#include <cmath>

#include "label_control/pindrel_variables.h"
#include "platform/dispatch/enum_variant.h"
#include "tests/label_control/data/data_test_support.h"

namespace {

using namespace data_test;

class CacheTest : public DataSourceTest {
 protected:
  // A move's flag and code.
  std::pair<int, HRESULT> Move(const char16_t* name) {
    Call c = Method(variables.Get(), name);
    return {c.result.vt == VT_BOOL ? (c.result.boolVal ? 1 : 0) : -1, c.code};
  }
  LONG Position() {
    // The position shows through the flags and the first field's value.
    return GetLong(variables.Get(), u"Count");
  }
  Call Flag(const char16_t* name) { return Get(variables.Get(), name); }
  std::string Text() const {
    Call c = Get(control.Get(), u"TextCommands");
    return c.result.vt == VT_BSTR ? Utf8(std::u16string_view(c.result.bstrVal, SysStringLen(c.result.bstrVal)))
                                  : "<" + c.description + ">";
  }
  Call SetText(const std::string& text) {
    return Put(control.Get(), u"TextCommands", Variant::Str(Wide(text)));
  }
  // Records 0..n-1 whose Int field "N" holds 10 * (index + 1).
  void Numbered(int n) {
    AddField(u"N", 3);
    ASSERT_EQ(Method(variables.Get(), u"AddNew", {Variant::I4(n)}).hr, S_OK);
    for (int i = 0; i < n; ++i) {
      if (i > 0) Method(variables.Get(), u"MoveNext");
      Put(Field(Variant::I4(0)).Get(), u"Value", Variant::I4(10 * (i + 1)));
      ASSERT_EQ(Method(variables.Get(), u"Update").hr, S_OK);
    }
  }
};

TEST_F(CacheTest, ANewDataSourceHasNoRecords) {
  EXPECT_EQ(GetLong(variables.Get(), u"Count"), 0);
  EXPECT_EQ(GetLong(variables.Get(), u"CacheMode"), -1);
  EXPECT_EQ(GetLong(variables.Get(), u"IgnoreErrors"), -1);
  EXPECT_EQ(GetLong(variables.Get(), u"DSType"), 0);
  EXPECT_EQ(GetLong(variables.Get(), u"ObjectState"), 4);
  Call eof = Flag(u"EOF"), bof = Flag(u"BOF"), operational = Flag(u"IsOperational");
  EXPECT_EQ(eof.hr, S_OK);
  EXPECT_TRUE(eof.result.boolVal);
  EXPECT_EQ(bof.hr, S_FALSE);
  EXPECT_FALSE(bof.result.boolVal);
  EXPECT_EQ(operational.hr, S_FALSE);
  EXPECT_EQ(Move(u"MoveFirst"), std::make_pair(0, S_FALSE));
  EXPECT_EQ(Put(variables.Get(), u"DSType", Variant::I4(2)).code, ErrorCode(10014));
  EXPECT_EQ(Put(variables.Get(), u"DSType", Variant::I4(1)).hr, S_OK);
  EXPECT_EQ(GetText(variables.Get(), u"ConnectString"), "");
}

TEST_F(CacheTest, NavigationFollowsItsRulesAtBothEnds) {
  AddField(u"N", 3);
  Call added = Method(variables.Get(), u"AddNew", {Variant::I4(3)});
  EXPECT_EQ(added.hr, S_OK);
  EXPECT_TRUE(added.result.boolVal);
  Method(variables.Get(), u"AddNew", {Variant::I4(2)});
  // 5 records, the first of the new ones current: store 40 there.
  Put(Field(Variant::I4(0)).Get(), u"Value", Variant::I4(40));
  Method(variables.Get(), u"Update");
  EXPECT_EQ(Move(u"MoveFirst"), std::make_pair(1, S_OK));
  EXPECT_EQ(Move(u"MoveNext"), std::make_pair(1, S_OK));
  EXPECT_EQ(Move(u"MoveNext"), std::make_pair(1, S_OK));
  EXPECT_EQ(Move(u"MoveNext"), std::make_pair(1, S_OK));
  EXPECT_EQ(TextOf(FieldValue(Variant::I4(0))), "40");  // record 3

  // Past the last record: EOF, FALSE; softened by IgnoreErrors, a failure without it.
  EXPECT_EQ(Move(u"MoveNext"), std::make_pair(1, S_OK));
  EXPECT_EQ(Move(u"MoveNext"), std::make_pair(0, S_FALSE));
  EXPECT_TRUE(Flag(u"EOF").result.boolVal);
  Put(variables.Get(), u"IgnoreErrors", Variant::Bool(false));
  EXPECT_EQ(Move(u"MoveNext").second, DISP_E_BADINDEX);
  // From past the end MovePrev lands on count-2.
  EXPECT_EQ(Move(u"MovePrev"), std::make_pair(1, S_OK));
  EXPECT_EQ(TextOf(FieldValue(Variant::I4(0))), "40");
  Put(variables.Get(), u"IgnoreErrors", Variant::Bool(true));

  // Before the first: BOF, and MoveNext from there lands on record 1.
  EXPECT_EQ(Move(u"MoveFirst"), std::make_pair(1, S_OK));
  EXPECT_EQ(Move(u"MovePrev"), std::make_pair(0, S_FALSE));
  EXPECT_TRUE(Flag(u"BOF").result.boolVal);
  EXPECT_EQ(Move(u"ReRead"), std::make_pair(0, S_FALSE));
  EXPECT_EQ(Move(u"MoveNext"), std::make_pair(1, S_OK));
  EXPECT_EQ(Move(u"MoveLast"), std::make_pair(1, S_OK));
  EXPECT_EQ(Flag(u"IsOperational").hr, S_OK);

  // Changing the field list drops the cache.
  AddField(u"More", 8);
  EXPECT_EQ(Move(u"MoveFirst"), std::make_pair(0, S_FALSE));
  EXPECT_TRUE(Flag(u"EOF").result.boolVal);
}

TEST_F(CacheTest, FieldsAreFoundByIndexOrNameWithoutCase) {
  AddField(u"First", 3);
  AddField(u"7", 8);
  AddField(u"Third", 5);
  EXPECT_EQ(GetText(Field(Variant::Str(u"tHiRd")).Get(), u"Name"), "Third");
  EXPECT_EQ(GetText(Field(Variant::R8(2.0)).Get(), u"Name"), "Third");
  EXPECT_EQ(Get(variables.Get(), u"Field", {Variant::I4(7)}).code, DISP_E_BADINDEX);
  EXPECT_EQ(GetText(Field(Variant::Str(u"7")).Get(), u"Name"), "7");
  EXPECT_EQ(Method(variables.Get(), u"Remove", {Variant::Str(u"first")}).hr, S_OK);
  EXPECT_EQ(GetLong(variables.Get(), u"Count"), 2);
  EXPECT_EQ(Method(variables.Get(), u"Remove", {Variant::Str(u"first")}).code, DISP_E_BADINDEX);
  // AddField refuses a type outside the table and adds nothing.
  EXPECT_EQ(Method(variables.Get(), u"AddField", {Variant::Str(u"X"), Variant::I4(9), Variant::I4(0)}).code,
            E_INVALIDARG);
  EXPECT_EQ(GetLong(variables.Get(), u"Count"), 2);
}

TEST_F(CacheTest, UpdateLabelFillsBoundElementsAndReadLabelReadsThemBack) {
  ComPtr<IDispatch> title = Create(1, u"Title");
  Put(title.Get(), u"Locked", Variant::Bool(true));
  ComPtr<IDispatch> edit = GetObject(control.Get(), u"Edit");
  Put(edit.Get(), u"ProtectLockedElements", Variant::Bool(true));
  ComPtr<IDispatch> name = AddField(u"Name", 8, 255);
  Put(name.Get(), u"Element", Variant::Str(u"title"));
  Put(name.Get(), u"Property", Variant::Str(u"Text"));
  Put(name.Get(), u"Value", Variant::Str(u"Ada Lovelace"));
  ComPtr<IDispatch> unbound = AddField(u"Unbound", 3);
  Put(unbound.Get(), u"Property", Variant::Str(u"X"));
  ASSERT_EQ(Method(variables.Get(), u"UpdateLabel", {Variant::Bool(false)}).hr, S_OK);
  EXPECT_EQ(GetText(title.Get(), u"Text"), "Ada Lovelace");  // locked, still filled
  EXPECT_EQ(GetLong(edit.Get(), u"ProtectLockedElements"), -1);

  Put(edit.Get(), u"ProtectLockedElements", Variant::Bool(false));
  Put(title.Get(), u"Text", Variant::Str(u"Typed on the label"));
  ASSERT_EQ(Method(variables.Get(), u"ReadLabel", {Variant::Bool(false)}).hr, S_OK);
  EXPECT_EQ(TextOf(Get(name.Get(), u"Value").result), "Typed on the label");

  // A field bound to a missing element: the not-found text with its index; ignored with TRUE.
  ComPtr<IDispatch> lost = AddField(u"Lost", 8, 255);
  Put(lost.Get(), u"Element", Variant::Str(u"Nowhere"));
  Put(lost.Get(), u"Property", Variant::Str(u"Text"));
  Call failed = Method(variables.Get(), u"UpdateLabel", {Variant::Bool(false)});
  EXPECT_EQ(failed.code, DISP_E_EXCEPTION);
  EXPECT_EQ(failed.description, "Element specified not found. Field#2");
  EXPECT_EQ(Method(variables.Get(), u"UpdateLabel", {Variant::Bool(true)}).hr, S_OK);
  Put(lost.Get(), u"Element", Variant::Str(u"Title"));
  Put(lost.Get(), u"Property", Variant::Str(u"NoSuch"));
  Call refused = Method(variables.Get(), u"UpdateLabel", {Variant::Bool(false)});
  EXPECT_EQ(refused.code, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(refused.description,
            "Cannot update the element specified. Check the property name and its type. Field#2");
  Call unread = Method(variables.Get(), u"ReadLabel", {Variant::Bool(false)});
  EXPECT_EQ(unread.code, DISP_E_UNKNOWNNAME);
  EXPECT_NE(unread.description.find("Field#2"), std::string::npos);
}

TEST_F(CacheTest, TheDataSourceLineSetsEverythingAndThePasswordIsNeverWritten) {
  ASSERT_EQ(SetText("DATASOURCE:1,0,1:0,Driver=SQLite3;Database=/x.db,SELECT 1,,\r\n").hr, S_OK);
  EXPECT_EQ(GetLong(variables.Get(), u"CacheMode"), -1);
  EXPECT_EQ(GetLong(variables.Get(), u"IgnoreErrors"), 0);
  EXPECT_EQ(GetLong(variables.Get(), u"SaveCache"), -1);
  EXPECT_EQ(GetText(variables.Get(), u"Query"), "SELECT 1");
  EXPECT_EQ(GetText(variables.Get(), u"Username"), "");
  EXPECT_EQ(GetText(variables.Get(), u"Password"), "");

  Put(variables.Get(), u"ConnectString",
      Variant::Str(u"Driver={PostgreSQL Unicode};Server=127.0.0.1;PWD={se;cr}}et};Uid=amy;password='x''y'"));
  Put(variables.Get(), u"Username", Variant::Str(u"amy"));
  Put(variables.Get(), u"Password", Variant::Str(u"hunter2"));
  const std::string expected =
      "DATASOURCE:1,0,1:0,Driver={PostgreSQL Unicode}\\sServer=127.0.0.1\\sPWD=\\sUid=amy\\spassword=,"
      "SELECT 1,amy,";
  EXPECT_NE(Text().find(expected), std::string::npos) << Text();
  for (const char* secret : {"hunter2", "se;cr", "x''y", "cr}}et"}) {
    EXPECT_EQ(Text().find(secret), std::string::npos) << secret;
    Call html = Get(control.Get(), u"ObjectParams");
    EXPECT_EQ(Utf8(std::u16string_view(html.result.bstrVal, SysStringLen(html.result.bstrVal))).find(secret),
              std::string::npos);
  }
  // In memory they stay for the running control.
  EXPECT_EQ(GetText(variables.Get(), u"Password"), "hunter2");
  EXPECT_NE(GetText(variables.Get(), u"ConnectString").find("se;cr}}et"), std::string::npos);
}

TEST_F(CacheTest, ConnectStringsLoseOnlyTheirPasswordValues) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"DSN=x;PWD=abc", u"DSN=x;PWD="},
      {u"Password = a;b=c", u"Password =;b=c"},
      {u"pwd={a;b}}c};Uid=u;", u"pwd=;Uid=u;"},
      {u"Driver=SQLite3;Database=/a b.db", u"Driver=SQLite3;Database=/a b.db"},
      {u"Provider=MSDASQL;Data Source=d;Password=\"p;q\";Persist Security Info=True",
       u"Provider=MSDASQL;Data Source=d;Password=;Persist Security Info=True"},
      {u"odd;PWD=z", u"odd;PWD="},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(label_control::ConnectStringWithoutPassword(c.in)), Utf8(c.out)) << Utf8(c.in);
}

TEST_F(CacheTest, TheCacheSavesEveryRecordAndEveryFieldTypeAndLoadsBack) {
  struct Column {
    const char16_t* name;
    LONG type;
    Variant value;
  };
  CY price{};
  price.int64 = -1234567;  // -123.4567
  Variant currency;
  currency.vt = VT_CY;
  currency.cyVal = price;
  const Column columns[] = {
      {u"Byte", 17, Variant::I4(200)},          {u"Short", 2, Variant::I4(-300)},
      {u"Int", 3, Variant::I4(2000000000)},     {u"Float", 4, Variant::R8(0.1)},
      {u"Double", 5, Variant::R8(1.0 / 3.0)},   {u"Boolean", 11, Variant::Bool(true)},
      {u"Currency", 6, currency},               {u"Date", 7, Variant::Date(45352.5868634259)},
      {u"String", 8, Variant::Str(u"a, b: c\\d")}, {u"SByte", 16, Variant::I4(-5)},
      {u"UShort", 18, Variant::I4(65535)},      {u"UInt", 19, Variant::I4(123456)},
      {u"Empty", 0, Variant::I4(1)},
  };
  for (const Column& c : columns) AddField(c.name, c.type, 255);
  constexpr int kRecords = 150;
  ASSERT_EQ(Method(variables.Get(), u"AddNew", {Variant::I4(kRecords)}).hr, S_OK);
  Method(variables.Get(), u"MoveFirst");
  for (int r = 0; r < kRecords; ++r) {
    if (r > 0) Method(variables.Get(), u"MoveNext");
    for (LONG i = 0; i < 13; ++i) {
      Variant value = columns[i].value;
      if (columns[i].type == 3) value = Variant::I4(r);
      ASSERT_EQ(Put(Field(Variant::I4(i)).Get(), u"Value", value).hr, S_OK);
    }
    Method(variables.Get(), u"Update");
  }
  // Record 5 is current when saving; saving leaves it so.
  Method(variables.Get(), u"MoveFirst");
  for (int i = 0; i < 5; ++i) Method(variables.Get(), u"MoveNext");
  Put(Field(Variant::Str(u"Int")).Get(), u"Value", Variant::I4(-77));  // not stored
  Put(variables.Get(), u"SaveCache", Variant::Bool(true));
  const std::string text = Text();
  EXPECT_EQ(TextOf(FieldValue(Variant::Str(u"Int"))), "-77");
  Method(variables.Get(), u"ReRead");
  EXPECT_EQ(TextOf(FieldValue(Variant::Str(u"Int"))), "5");

  std::size_t cacheLines = 0;
  for (std::size_t at = text.find("CACHEDATA:"); at != std::string::npos; at = text.find("CACHEDATA:", at + 1))
    ++cacheLines;
  EXPECT_EQ(cacheLines, static_cast<std::size_t>(kRecords));
  EXPECT_NE(text.find("FIRSTCACHEDATA:200,-300,0,0.1,0.3333333333333333,-1,-123.4567,2024-03-01T14:05:05,"
                      "a\\c b\\C c\\\\d,-5,65535,123456,,"),
            std::string::npos)
      << text.substr(0, 2000);

  // A second control loads the text: every record and every type as saved.
  ComPtr<IDispatch> other;
  ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, other.PutVoid()), S_OK);
  ASSERT_EQ(Put(other.Get(), u"TextCommands", Variant::Str(Wide(text))).hr, S_OK);
  ComPtr<IDispatch> loaded = GetObject(other.Get(), u"Variables");
  ASSERT_EQ(GetLong(loaded.Get(), u"Count"), 13);
  Method(loaded.Get(), u"MoveLast");
  for (LONG i = 0; i < 13; ++i) {
    ComPtr<IDispatch> f = GetObject(loaded.Get(), u"Field", {Variant::I4(i)});
    Variant got = Get(f.Get(), u"Value").result;
    Variant want = columns[i].value;
    if (columns[i].type == 3) want = Variant::I4(kRecords - 1);
    if (columns[i].type == 0) {
      EXPECT_EQ(got.vt, VT_EMPTY);
      continue;
    }
    ASSERT_EQ(got.vt, static_cast<VARTYPE>(columns[i].type)) << Utf8(columns[i].name);
    Variant wanted;
    ASSERT_EQ(VariantChangeType(&wanted, &want, 0, got.vt), S_OK);
    switch (got.vt) {
      case VT_R4: EXPECT_EQ(got.fltVal, wanted.fltVal); break;
      case VT_R8: EXPECT_EQ(got.dblVal, wanted.dblVal); break;
      case VT_CY: EXPECT_EQ(got.cyVal.int64, wanted.cyVal.int64); break;
      case VT_DATE: EXPECT_NEAR(got.date, wanted.date, 0.5 / 86400000.0 * 2); break;
      default: EXPECT_EQ(TextOf(got), TextOf(wanted)) << Utf8(columns[i].name);
    }
  }
}

TEST_F(CacheTest, OldCacheLinesAndShortLinesLoadWithDefaults) {
  ASSERT_EQ(SetText("DATASOURCE:1,1,1:0,,,,\r\nDATAFIELD:I:3,4,0,,\r\nDATAFIELD:D:5,8,0,,\r\n"
                    "DATAFIELD:S:8,255,0,,\r\nFIRSTCACHEDATA:7,,x,\r\nCACHEDATA:\r\n")
                .hr,
            S_OK);
  Method(variables.Get(), u"MoveFirst");
  EXPECT_EQ(TextOf(FieldValue(Variant::Str(u"I"))), "7");
  EXPECT_EQ(FieldValue(Variant::Str(u"D")).vt, VT_R8);
  EXPECT_EQ(TextOf(FieldValue(Variant::Str(u"D"))), "0");
  Method(variables.Get(), u"MoveNext");
  EXPECT_EQ(TextOf(FieldValue(Variant::Str(u"I"))), "0");
  EXPECT_EQ(TextOf(FieldValue(Variant::Str(u"S"))), "");
  EXPECT_EQ(Method(variables.Get(), u"MoveNext").result.boolVal, VARIANT_FALSE);
}

TEST_F(CacheTest, ACacheLineOverTheLimitFailsTheSaveNamingTheField) {
  AddField(u"Short", 8);
  ComPtr<IDispatch> big = AddField(u"Notes", 8);
  Put(big.Get(), u"Size", Variant::I4(5000));
  Method(variables.Get(), u"AddNew", {Variant::I4(2)});
  Method(variables.Get(), u"MoveNext");
  Put(big.Get(), u"Value", Variant::Str(std::u16string(3000, u'n')));
  Method(variables.Get(), u"Update");
  Put(variables.Get(), u"SaveCache", Variant::Bool(true));
  Call saved = Get(control.Get(), u"TextCommands");
  EXPECT_TRUE(FAILED(saved.hr));
  EXPECT_NE(saved.description.find("record 2"), std::string::npos) << saved.description;
  EXPECT_NE(saved.description.find("\"Notes\""), std::string::npos) << saved.description;
  // Without the cache the label saves.
  Put(variables.Get(), u"SaveCache", Variant::Bool(false));
  EXPECT_EQ(Get(control.Get(), u"TextCommands").hr, S_OK);
}

}  // namespace

namespace {

using namespace data_test;

class CacheLifeTest : public DataSourceTest {};

TEST_F(CacheLifeTest, ClearingEnumeratingAndOutlivingTheControl) {
  ComPtr<IDispatch> a = AddField(u"A", 3);
  AddField(u"B", 8, 10);
  Put(a.Get(), u"Value", Variant::I4(5));
  Call listed = Get(variables.Get(), u"_NewEnum");
  ASSERT_EQ(listed.result.vt, VT_UNKNOWN);
  ComPtr<IEnumVARIANT> items;
  ASSERT_EQ(listed.result.punkVal->QueryInterface(IEnumVARIANT::kIid, items.PutVoid()), S_OK);
  Variant got[3];
  ULONG fetched = 0;
  EXPECT_EQ(items->Next(3, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 2u);
  EXPECT_EQ(Method(variables.Get(), u"ClearFieldValues").hr, S_OK);
  EXPECT_EQ(Get(a.Get(), u"Value").result.vt, VT_EMPTY);
  EXPECT_EQ(Method(variables.Get(), u"Clear").hr, S_OK);
  EXPECT_EQ(GetLong(variables.Get(), u"Count"), 0);

  // The control goes while the data source and a field are still held.
  ComPtr<IDispatch> kept = AddField(u"Kept", 3);
  control = nullptr;
  EXPECT_EQ(Method(variables.Get(), u"UpdateLabel", {Variant::Bool(true)}).code, ErrorCode(10003));
  EXPECT_EQ(Method(variables.Get(), u"ReadLabel", {Variant::Bool(true)}).code, ErrorCode(10003));
  EXPECT_EQ(Get(variables.Get(), u"SaveCache").code, ErrorCode(10001));
  EXPECT_EQ(Get(variables.Get(), u"Pindrel").code, ErrorCode(10001));
  EXPECT_EQ(Method(variables.Get(), u"ShowProperties").code, ErrorCode(10001));
  EXPECT_EQ(Method(kept.Get(), u"ShowProperties").code, ErrorCode(10001));
  EXPECT_EQ(Method(variables.Get(), u"AddNew", {Variant::I4(1)}).hr, S_OK);
  Put(kept.Get(), u"Value", Variant::I4(9));
  EXPECT_EQ(Method(variables.Get(), u"Update").hr, S_OK);
  EXPECT_EQ(GetLong(variables.Get(), u"Count"), 1);
}

}  // namespace
