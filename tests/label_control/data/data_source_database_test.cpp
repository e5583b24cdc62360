// The data source in database mode against real databases: SQLite files the test writes and
// the PostgreSQL server of the test fixture. Every ADO type the field table maps, NULL
// columns, navigation at both ends, failing queries and connections (a clear text, nothing
// half-changed), the security level for labels from the network, printing one label per
// record to the PDF printer (NULL as nothing), and data source lines that never load code.
#include <gtest/gtest.h>

#include <chrono>

#include "label_control/pindrel_variables.h"
#include "tests/label_control/data/data_test_support.h"
#include "tests/platform/data/marker_library.h"
#include "tests/platform/net/test_http_server.h"

namespace {

using namespace data_test;
namespace scripted = platform::ui::scripted;

// Adds to the shared fixture the calls these tests repeat. Reset and Fetch go to the control's
// data source and hand back the whole Call, so a test can check the HRESULT, the error code, the
// description and the result of one and the same call.
class DatabaseTest : public DataSourceTest {
 protected:
  Call Reset() { return Method(variables.Get(), u"Reset"); }
  Call Fetch() { return Method(variables.Get(), u"FetchFields"); }
  // Reads the names by position from 0 to Count - 1, so the result shows the order of the fields
  // as well as their names. Tests take it before and after a failing call to prove that the list
  // did not change.
  std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    const LONG n = GetLong(variables.Get(), u"Count");
    for (LONG i = 0; i < n; ++i) names.push_back(GetText(Field(Variant::I4(i)).Get(), u"Name"));
    return names;
  }
  // Writes three records whose ids rise in the order Ada, Grace, Linus, so ORDER BY id fixes the
  // positions the navigation tests rely on. Grace's NULL city is the one missing value. CREATE
  // TABLE fails if the table is already there, so call it once per file.
  void People(const std::string& file) {
    SqliteRun(file,
              "CREATE TABLE people(id INTEGER, name VARCHAR(40), city TEXT);"
              "INSERT INTO people VALUES (1,'Ada','London'),(2,'Grace',NULL),(3,'Linus','Helsinki');");
  }
};

// One expected field. The rows stand in the column order of the query, because CheckTypes matches
// them by position. fieldType is used twice: as the field's Type and as the VARTYPE of its value.
struct TypeRow {
  const char* column;
  LONG fieldType;
  const char* value;  // the first record's value as text
  bool null = false;  // the value is SQL NULL: the field is empty
};

// Checks the fields of the current record, so the caller must have fetched the fields and reset
// the data source first. It is a free function, which is why it can reach only the public members
// of the fixture.
void CheckTypes(DatabaseTest& t, const std::vector<TypeRow>& rows) {
  // A wrong count ends the check here, before the loop could ask for a field that does not exist
  // or leave one unchecked.
  ASSERT_EQ(GetLong(t.variables.Get(), u"Count"), static_cast<LONG>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ComPtr<IDispatch> f = t.Field(Variant::I4(static_cast<LONG>(i)));
    EXPECT_EQ(GetText(f.Get(), u"Name"), rows[i].column);
    EXPECT_EQ(GetLong(f.Get(), u"Type"), rows[i].fieldType) << rows[i].column;
    Variant v = Get(f.Get(), u"Value").result;
    // A NULL changes the type of the value but not the Type of the field. The row {"ni", VT_I4,
    // "", true} expects Type VT_I4 from the line above and a value of type VT_EMPTY here.
    EXPECT_EQ(v.vt, rows[i].null ? VARTYPE{VT_EMPTY} : static_cast<VARTYPE>(rows[i].fieldType)) << rows[i].column;
    EXPECT_EQ(TextOf(v), rows[i].value) << rows[i].column;
  }
}

TEST_F(DatabaseTest, SqliteColumnsOfEveryMappedTypeBecomeFieldsWithTheirValues) {
  const std::string file = Sqlite();
  // The first record gives every column a value and the second is NULL throughout. 9000000000 does
  // not fit in 32 bits, so the BIGINT column shows whether the wider type is really used.
  SqliteRun(file,
            "CREATE TABLE t(s SMALLINT, i INTEGER, b BIGINT, r REAL, d DOUBLE, f FLOAT, "
            "ti TINYINT, bo BOOLEAN, dt DATE, tm TIME, ts TIMESTAMP, v VARCHAR(12), tx TEXT, "
            "n NUMERIC(10,2));"
            "INSERT INTO t VALUES (-7, 100000, 9000000000, 1.5, 2.25, 0.5, 12, 1, '2024-03-01', "
            "'14:05:09', '2024-03-01 14:05:09', 'short text', 'a long text', 12.5);"
            "INSERT INTO t VALUES (NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);");
  // SELECT * keeps the order of CREATE TABLE, which is the order of the expected rows below.
  UseDatabase(SqliteConnect(file), u"SELECT * FROM t");
  Call fetched = Fetch();
  ASSERT_EQ(fetched.hr, S_OK) << fetched.description;
  EXPECT_TRUE(fetched.result.boolVal);
  // FetchFields configures the fields; the record is read by the next move or Reset.
  { Call r = Reset(); ASSERT_EQ(r.hr, S_OK) << r.description; }
  // BIGINT is expected as VT_CY, a 64-bit integer scaled by 10,000, which holds 9000000000
  // exactly. REAL becomes VT_R8 here, while the PostgreSQL test expects VT_R4 for its real column.
  // A true Boolean reads "-1" because VARIANT_TRUE is -1 and the conversion to text asks for no
  // words.
  CheckTypes(*this, {{"s", VT_I2, "-7"},
                     {"i", VT_I4, "100000"},
                     {"b", VT_CY, "9000000000"},
                     {"r", VT_R8, "1.5"},
                     {"d", VT_R8, "2.25"},
                     {"f", VT_R8, "0.5"},
                     {"ti", VT_I1, "12"},
                     {"bo", VT_BOOL, "-1"},
                     {"dt", VT_DATE, "2024-03-01"},
                     {"tm", VT_DATE, "14:05:09"},
                     {"ts", VT_DATE, "2024-03-01 14:05:09"},
                     {"v", VT_BSTR, "short text"},
                     {"tx", VT_BSTR, "a long text"},
                     {"n", VT_R8, "12.5"}});
  // Size is the declared length of VARCHAR(12), not the length of the stored text: "short text"
  // has 10 characters.
  EXPECT_EQ(GetLong(Field(Variant::Str(u"v")).Get(), u"Size"), 12);
  // The NULL record: an empty value in every field, whatever its type.
  Call moved = Method(variables.Get(), u"MoveNext");
  ASSERT_EQ(moved.hr, S_OK) << moved.description;
  // 14 is the number of columns in the table; the loop has to follow if a column is added.
  for (LONG i = 0; i < 14; ++i) {
    Variant v = FieldValue(Variant::I4(i));
    EXPECT_EQ(v.vt, VT_EMPTY) << i;
    EXPECT_EQ(TextOf(v), "") << i;
  }
}

// Walks one recordset of three records past its end, back over its start and into it again. The
// steps depend on each other: each move starts from the position the move before it left, so a
// step cannot be added or dropped without changing the expectations after it.
TEST_F(DatabaseTest, NavigationAtBothEndsOfARecordset) {
  const std::string file = Sqlite();
  People(file);
  UseDatabase(SqliteConnect(file), u"SELECT id, name, city FROM people ORDER BY id");
  { Call f = Fetch(); ASSERT_EQ(f.hr, S_OK) << f.description; }
  { Call r = Reset(); ASSERT_EQ(r.hr, S_OK) << r.description; }
  // Field 1 is the name column, the second in the SELECT list. The value is read afresh at each
  // call, so it shows the record the last move loaded.
  auto name = [&] { return TextOf(FieldValue(Variant::I4(1))); };
  // The moves report through their Boolean result whether they reached a record; running off an
  // end is an answer of false, not an error.
  auto flag = [&](const char16_t* m) { return Method(variables.Get(), m).result.boolVal != 0; };
  EXPECT_EQ(name(), "Ada");
  EXPECT_EQ(Get(variables.Get(), u"IsOperational").hr, S_OK);
  EXPECT_TRUE(flag(u"MoveNext"));
  EXPECT_EQ(name(), "Grace");
  EXPECT_EQ(TextOf(FieldValue(Variant::I4(2))), "");  // NULL city
  EXPECT_TRUE(flag(u"MoveLast"));
  EXPECT_EQ(name(), "Linus");
  // Linus is the third of three records, so this step goes to the position behind the last one.
  // EOF turns true there.
  EXPECT_FALSE(flag(u"MoveNext"));
  EXPECT_TRUE(Get(variables.Get(), u"EOF").result.boolVal);
  EXPECT_EQ(name(), "Linus");  // the fields keep the last record
  // A second step past the end stays where it is. If it went further, the single MovePrev below
  // would not come back to a record.
  EXPECT_FALSE(flag(u"MoveNext"));
  // From behind the end, one step back lands on the last record. It gives Linus again and not
  // Grace, because the end is a position of its own.
  EXPECT_TRUE(flag(u"MovePrev"));
  EXPECT_EQ(name(), "Linus");
  EXPECT_TRUE(flag(u"MoveFirst"));
  EXPECT_EQ(name(), "Ada");
  // The start mirrors the end: a step back from Ada reaches the position before the first record
  // and sets BOF, and a further step back changes nothing. One MoveNext then returns to Ada, not
  // to Grace.
  EXPECT_FALSE(flag(u"MovePrev"));
  EXPECT_TRUE(Get(variables.Get(), u"BOF").result.boolVal);
  EXPECT_FALSE(flag(u"MovePrev"));
  EXPECT_TRUE(flag(u"MoveNext"));
  EXPECT_EQ(name(), "Ada");
  // Cache-mode members refuse; switching to cache mode drops the connection.
  EXPECT_EQ(Method(variables.Get(), u"AddNew", {Variant::I4(1)}).code, ErrorCode(10004));
  // Update belongs to the cache like AddNew, so it gets the same code, 10004, while the data
  // source is in database mode.
  EXPECT_EQ(Method(variables.Get(), u"Update").code, ErrorCode(10004));
  // Going to cache mode and straight back leaves the query and the connect string in place but no
  // open recordset.
  Put(variables.Get(), u"CacheMode", Variant::Bool(true));
  Put(variables.Get(), u"CacheMode", Variant::Bool(false));
  // Coming back to database mode does not reconnect by itself. EOF and ReRead answer 10015 until a
  // Reset opens the recordset again, as the one below does with another query.
  EXPECT_EQ(Get(variables.Get(), u"EOF").code, ErrorCode(10015));
  EXPECT_EQ(Method(variables.Get(), u"ReRead").code, ErrorCode(10015));
  EXPECT_EQ(Method(variables.Get(), u"MoveNext").result.boolVal, VARIANT_FALSE);
  // An empty result: Reset succeeds and EOF tells.
  Put(variables.Get(), u"Query", Variant::Str(u"SELECT id, name, city FROM people WHERE id > 10"));
  { Call r = Reset(); ASSERT_EQ(r.hr, S_OK) << r.description; }
  // The three columns are the same as before, so the fields from the first Fetch still fit and no
  // second Fetch is needed. With no record to load, EOF is true straight after Reset.
  EXPECT_TRUE(Get(variables.Get(), u"EOF").result.boolVal);
}

TEST_F(DatabaseTest, MoreColumnsThanFieldsAndTheOtherTypeAreRefused) {
  const std::string file = Sqlite();
  People(file);
  UseDatabase(SqliteConnect(file), u"SELECT id, name, city FROM people");
  // One field against the three columns of the query. Reset does not build fields as FetchFields
  // does, so it refuses with 10037 and its text points the user to that step.
  AddField(u"Only", 3);
  Call reset = Reset();
  EXPECT_EQ(reset.code, ErrorCode(10037));
  EXPECT_NE(reset.description.find("Use Fetch fields"), std::string::npos);
  // With DSType 1 the reset, the move, EOF and the fetch all answer E_NOTIMPL, although the
  // connect string and the query are still usable.
  Put(variables.Get(), u"DSType", Variant::I4(1));
  EXPECT_EQ(Reset().hr, E_NOTIMPL);
  EXPECT_EQ(Method(variables.Get(), u"MoveNext").hr, E_NOTIMPL);
  EXPECT_EQ(Get(variables.Get(), u"EOF").hr, E_NOTIMPL);
  EXPECT_EQ(Fetch().hr, E_NOTIMPL);
  // DSType is still 1 here, yet the answer is 10018 and not E_NOTIMPL: for FetchFields the cache
  // mode is checked before the type of the data source.
  Put(variables.Get(), u"CacheMode", Variant::Bool(true));
  EXPECT_EQ(Fetch().code, ErrorCode(10018));
}

TEST_F(DatabaseTest, FailingQueriesAndConnectionsGiveClearTextsAndChangeNothing) {
  const std::string file = Sqlite();
  People(file);
  UseDatabase(SqliteConnect(file), u"SELECT id, name, city FROM people ORDER BY id");
  { Call f = Fetch(); ASSERT_EQ(f.hr, S_OK) << f.description; }
  { Call r = Reset(); ASSERT_EQ(r.hr, S_OK) << r.description; }
  // Taken once, before the first failure, so that a change made by one case would also show in all
  // the cases after it.
  const std::vector<std::string> before = FieldNames();

  // A connect line and a query that cannot work together, with a part of the reason the user has
  // to see.
  struct Case {
    std::u16string connect;
    std::u16string query;
    const char* expected;  // in the error text
  };
  // The cases fail at different stages: two in the query itself, one at a database file that is
  // not there, one at an option that is refused by name, one in reading the connect line and one
  // in finding the driver.
  const Case cases[] = {
      {SqliteConnect(file), u"SELECT nope FROM people", "no such column"},
      {SqliteConnect(file), u"SELEKT 1", "syntax error"},
      {SqliteConnect(dir() + "/missing.db"), u"SELECT 1", "does not exist"},
      {u"Driver=SQLite3;Database=" + Wide(file) + u";LoadExt=/tmp/evil.so", u"SELECT 1", "LoadExt"},
      {u"Driver={Unclosed;Database=x", u"SELECT 1", ""},
      {u"Driver=NoSuchDriver;Database=x", u"SELECT 1", ""},
  };
  // The cases share one control and run one after the other, so each starts from the state the
  // failure before it left.
  for (const Case& c : cases) {
    Put(variables.Get(), u"ConnectString", Variant::Str(c.connect));
    Put(variables.Get(), u"Query", Variant::Str(c.query));
    const auto start = std::chrono::steady_clock::now();
    Call reset = Reset();
    // A failure has to come back in reasonable time. The limit is wide enough for a slow machine
    // and still catches a call that waits on something that will not answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(FAILED(reset.hr)) << Utf8(c.connect);
    EXPECT_FALSE(reset.description.empty()) << Utf8(c.connect);
    EXPECT_NE(reset.description.find(c.expected), std::string::npos) << reset.description;
    // FetchFields fails the same way and leaves the fields as they were.
    Call fetched = Fetch();
    EXPECT_TRUE(FAILED(fetched.hr));
    EXPECT_EQ(FieldNames(), before) << Utf8(c.connect);
    // The answer is in the HRESULT: S_FALSE is a success code, so it has to be compared directly,
    // since FAILED() would not tell it from S_OK. The good connection opened before the loop does
    // not count as operational after a failed Reset.
    EXPECT_EQ(Get(variables.Get(), u"IsOperational").hr, S_FALSE);
  }
  // The missing file was not created.
  EXPECT_FALSE(std::filesystem::exists(dir() + "/missing.db"));
}

TEST_F(DatabaseTest, AColumnOfAnUnmappedTypeLeavesTheFieldListAndCacheUntouched) {
  const std::string file = Sqlite();
  // The column that can be mapped comes first and the BLOB second. Code that replaced the fields
  // while walking through the columns would already have put "name" in the list when it met
  // "data".
  SqliteRun(file, "CREATE TABLE t(name VARCHAR(10), data BLOB); INSERT INTO t VALUES ('x', x'0102');");
  // The earlier configuration: cache fields and records.
  AddField(u"Kept", 8, 20);
  // The record is built in cache mode, in the order AddNew, set the value, Update. This must
  // happen before UseDatabase, because AddNew and Update are refused in database mode.
  Method(variables.Get(), u"AddNew", {Variant::I4(2)});
  Put(Field(Variant::I4(0)).Get(), u"Value", Variant::Str(u"cached"));
  Method(variables.Get(), u"Update");
  UseDatabase(SqliteConnect(file), u"SELECT name, data FROM t");
  Put(variables.Get(), u"IgnoreErrors", Variant::Bool(false));
  Call fetched = Fetch();
  EXPECT_EQ(fetched.code, E_FAIL);
  EXPECT_NE(fetched.description.find("Unsupported field type"), std::string::npos);
  // The text names the column, so that a user with a long SELECT list knows which one to take out.
  EXPECT_NE(fetched.description.find("\"data\""), std::string::npos) << fetched.description;
  EXPECT_EQ(FieldNames(), std::vector<std::string>{"Kept"});
  // Back in cache mode the old field and its record must both be there. MoveFirst makes a cached
  // record current before the value is read.
  Put(variables.Get(), u"CacheMode", Variant::Bool(true));
  ASSERT_EQ(Method(variables.Get(), u"MoveFirst").hr, S_OK);
  EXPECT_EQ(TextOf(FieldValue(Variant::I4(0))), "cached");
}

// Goes through the three levels with one label address: Low connects silently, Medium asks each
// time, High refuses without asking. The recorded questions are taken after each step, so that
// each check counts its own.
TEST_F(DatabaseTest, ALabelFromTheNetworkConnectsOnlyAsTheSecurityLevelAllows) {
  const std::string file = Sqlite();
  People(file);
  UseDatabase(SqliteConnect(file), u"SELECT id, name, city FROM people");
  { Call f = Fetch(); ASSERT_EQ(f.hr, S_OK) << f.description; }  // no Src yet: no question
  EXPECT_TRUE(scripted::Asked().empty());
  // Sets the stored address directly, so the label counts as coming from the network without any
  // download. The data source settings stay those of the local SQLite file.
  Impl()->MutableSettings().transfer.src = platform::com::Bstr(u"http://127.0.0.1:9/labels/tag.lbl");
  ComPtr<ILabelSecurity> security = control.As<ILabelSecurity>();

  security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));
  EXPECT_EQ(Reset().hr, S_OK);
  EXPECT_TRUE(scripted::TakeAsked().empty());

  security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kMedium));
  // The answer has to be queued before Reset, because the question comes up and is answered inside
  // that call.
  scripted::QueueMessageBoxAnswer(IDYES);
  EXPECT_EQ(Reset().hr, S_OK);
  auto asked = scripted::TakeAsked();
  // One Reset asks one question, and its text shows the label's address so that the user knows
  // whom the answer concerns.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Security question");
  EXPECT_NE(Utf8(asked[0].text).find("http://127.0.0.1:9/labels/tag.lbl"), std::string::npos);
  scripted::QueueMessageBoxAnswer(IDNO);
  // The earlier yes is not remembered: the same label is asked about again, and this time the
  // answer is no.
  Call refused = Reset();
  EXPECT_EQ(refused.code, E_ACCESSDENIED);
  EXPECT_NE(refused.description.find("not allowed"), std::string::npos);
  // The recordset that the allowed Reset opened does not stay in use after the refusal.
  EXPECT_EQ(Get(variables.Get(), u"IsOperational").hr, S_FALSE);
  // Drops the question just answered, so that the check for High below finds an empty list unless
  // High itself asks.
  scripted::TakeAsked();

  security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kHigh));
  Call high = Reset();
  EXPECT_EQ(high.code, E_ACCESSDENIED);
  // High has a text of its own, about the level, because here no user said no.
  EXPECT_NE(high.description.find("security level"), std::string::npos);
  EXPECT_TRUE(scripted::TakeAsked().empty());

  // A label from a file asks nothing.
  Impl()->MutableSettings().transfer.src = platform::com::Bstr(u"file:///tmp/tag.lbl");
  EXPECT_EQ(Reset().hr, S_OK);
}

// A local label's data source connects at High; one merged from a network label does not. A
// network label's Src that an upload reply replaced stays a network address.
TEST_F(DatabaseTest, MergedContentAndUploadRepliesKeepTheNetworkRules) {
  const std::string file = Sqlite();
  People(file);
  UseDatabase(SqliteConnect(file), u"SELECT id, name, city FROM people");
  ComPtr<ILabelSecurity> security = control.As<ILabelSecurity>();
  // High is set before the first connection, so the Fetch and Reset that follow prove that a file
  // label may connect at the strictest level used here.
  security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kHigh));
  Impl()->MutableSettings().transfer.src = platform::com::Bstr(u"file:///tmp/tag.lbl");
  { Call f = Fetch(); ASSERT_EQ(f.hr, S_OK) << f.description; }
  { Call r = Reset(); ASSERT_EQ(r.hr, S_OK) << r.description; }

  nettest::TestHttpServer server;
  {
    // The second control lives only in this block. What the server needs are the saved bytes, and
    // those are already in the route when the control is released.
    ComPtr<IDispatch> source;
    ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, source.PutVoid()),
              S_OK);
    // The first cast goes to the interface the object implements and the second to the class
    // behind it. Neither is checked at run time; they hold because the object was created in this
    // process by CreatePindrelInstance.
    auto* impl = static_cast<label_control::Pindrel*>(static_cast<IPindrel*>(source.Get()));
    // The network label brings its own data source: the same database.
    ComPtr<IDispatch> theirs = GetObject(source.Get(), u"Variables");
    // Both labels use the same file and query, so the refusal after the merge cannot come from a
    // database that is out of reach.
    ASSERT_EQ(Put(theirs.Get(), u"CacheMode", Variant::Bool(false)).hr, S_OK);
    ASSERT_EQ(Put(theirs.Get(), u"ConnectString", Variant::Str(SqliteConnect(file))).hr, S_OK);
    const std::u16string query = u"SELECT id, name, city FROM people";
    ASSERT_EQ(Put(theirs.Get(), u"Query", Variant::Str(query)).hr, S_OK);
    server.Route("/net.lbl", nettest::Reply{200, {}, {SavedBytes(impl)}});
  }
  platform::com::Bstr url(server.Url("/net.lbl"));
  ASSERT_TRUE(SUCCEEDED(Impl()->MergeSrc(url.Get(), Variant())));
  // The merge goes on after MergeSrc has returned. ObjectState stays 1 while it runs, so the
  // messages are pumped until it changes; a Reset before that could still meet the old content.
  ASSERT_TRUE(PumpUntil([&] { return GetLong(control.Get(), u"ObjectState") != 1; }));
  // The same kind of Reset succeeded at High a few steps earlier. The merge in between is what
  // makes it fail.
  Call merged = Reset();
  EXPECT_EQ(merged.code, E_ACCESSDENIED);
  EXPECT_NE(merged.description.find("security level"), std::string::npos) << merged.description;

  Impl()->put_DisableConnectivity(VARIANT_TRUE);  // Src only stores; PostData still uploads
  // Each reply carries a new Src after "OK", written so that it might be taken for a local one: a
  // path with two slashes, one with two backslashes, and a file address whose first letter is
  // percent-encoded, %66 being f.
  for (const char* reply : {"OK//x\n", "OK\\\\x\n", "OK%66ile:///x\n"}) {
    SCOPED_TRACE(reply);
    // Each round starts from an empty label. The data source is fetched again after Clear, so that
    // UseDatabase sets up the one the control holds now.
    Impl()->Clear(VARIANT_TRUE);
    variables = GetObject(control.Get(), u"Variables");
    UseDatabase(SqliteConnect(file), u"SELECT id, name, city FROM people");
    // Src starts as an address on the test server, so the label counts as a network label before
    // the reply arrives.
    Impl()->MutableSettings().transfer.src = platform::com::Bstr(server.Url("/label.lbl"));
    server.Route("/up", nettest::Reply{200, {}, {reply}});
    platform::com::Bstr dst(server.Url("/up"));
    ASSERT_TRUE(SUCCEEDED(Impl()->put_Dst(dst.Get())));
    security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));  // to upload
    ASSERT_TRUE(SUCCEEDED(Impl()->PostData()));
    LONG result = 0;
    // PostResult is 1 while the upload runs. The pump lets it finish; src would otherwise be read
    // before the reply had been applied.
    ASSERT_TRUE(PumpUntil([&] {
      Impl()->get_PostResult(Variant(), &result);
      return result != 1;
    }));
    EXPECT_EQ(result, 4);
    const std::string src = Utf8(Impl()->MutableSettings().transfer.src.View());
    // rfind with position 0 finds a match at the start alone, so this asks whether src begins with
    // the network scheme. The address may have changed, its kind may not.
    EXPECT_EQ(src.rfind("http://", 0), 0u) << src;
    // Low was needed for the upload. The rule itself shows at High, where a label taken for a
    // local one would connect.
    security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kHigh));
    EXPECT_EQ(Reset().code, E_ACCESSDENIED);
  }
}

TEST_F(DatabaseTest, ConnectionsAreReadOnly) {
  const std::string file = Sqlite();
  People(file);
  // The statement that writes is given as the query, the one place where the user of a label can
  // enter SQL.
  UseDatabase(SqliteConnect(file), u"DELETE FROM people");
  Call reset = Reset();
  EXPECT_TRUE(FAILED(reset.hr));
  EXPECT_FALSE(reset.description.empty());
  // A new connection counts the rows, so the 3 comes from the file and not from anything the
  // failed call kept. Fetch is needed because count(*) brings a single column of its own.
  UseDatabase(SqliteConnect(file), u"SELECT count(*) FROM people");
  { Call f = Fetch(); ASSERT_EQ(f.hr, S_OK) << f.description; }
  { Call r = Reset(); ASSERT_EQ(r.hr, S_OK) << r.description; }
  EXPECT_EQ(TextOf(FieldValue(Variant::I4(0))), "3");
}

TEST_F(DatabaseTest, PrintsOneLabelPerRecordToThePdfPrinter) {
  const std::string file = Sqlite();
  // The serials rise with the names, so ORDER BY serial fixes the order of the labels and record i
  // must carry 1001 + i. The NULL price in the second record must not stop the job, though no
  // element shows it.
  SqliteRun(file, "CREATE TABLE tags(name TEXT, serial INTEGER, price NUMERIC);"
                  "INSERT INTO tags VALUES ('Alpha Anders',1001,1.5),('Bravo Berg',1002,NULL),"
                  "('Charlie Chu',1003,3.25),('Delta Dunn',1004,4),('Echo Eide',1005,5.75);");
  ComPtr<IDispatch> page = GetObject(control.Get(), u"Page");
  ComPtr<IDispatch> layout = GetObject(control.Get(), u"Label");
  Put(layout.Get(), u"Width", Variant::I4(8000));
  Put(layout.Get(), u"Height", Variant::I4(2000));
  // Name and Serial share the same Y, so pdftotext puts them on one line of text. The search below
  // depends on that when it looks for the serial beside the name.
  ComPtr<IDispatch> name = Create(1, u"Name");
  Put(name.Get(), u"X", Variant::I4(200));
  Put(name.Get(), u"Y", Variant::I4(200));
  ComPtr<IDispatch> serial = Create(1, u"Serial");
  Put(serial.Get(), u"X", Variant::I4(4000));
  Put(serial.Get(), u"Y", Variant::I4(200));
  UseDatabase(SqliteConnect(file), u"SELECT name, serial, price FROM tags ORDER BY serial");
  { Call f = Fetch(); ASSERT_EQ(f.hr, S_OK) << f.description; }
  // Connects a field to the Text of an element, so that each record fills the label. It works on
  // fields that exist already, hence the Fetch before it.
  auto bind = [&](const char16_t* field, const char16_t* element) {
    ComPtr<IDispatch> f = Field(Variant::Str(field));
    Put(f.Get(), u"Element", Variant::Str(element));
    Put(f.Get(), u"Property", Variant::Str(u"Text"));
  };
  bind(u"name", u"Name");
  bind(u"serial", u"Serial");
  Put(variables.Get(), u"UseDataSource", Variant::Bool(true));
  ComPtr<ILabelSecurity> security = control.As<ILabelSecurity>();
  security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));

  // No Reset comes before Print: printing resets the data source itself, as the 10006 error
  // further down shows. The 100 is far above the five records, and five labels are still expected.
  Call print = Method(control.Get(), u"Print", {Variant::Bool(true), Variant::I4(100)});
  ASSERT_EQ(print.hr, S_OK) << print.description;
  const std::string text = PdfText();
  std::size_t at = 0;
  const char* names[] = {"Alpha Anders", "Bravo Berg", "Charlie Chu", "Delta Dunn", "Echo Eide"};
  for (int i = 0; i < 5; ++i) {
    // The search starts behind the previous name, so the names must come in record order and not
    // merely be somewhere in the text.
    const std::size_t found = text.find(names[i], at);
    ASSERT_NE(found, std::string::npos) << names[i] << " in order in:\n" << text;
    // Cuts out the rest of the line from the name on. For i = 1 it starts at "Bravo Berg" and must
    // contain 1002, so a serial from a neighbouring label does not count.
    const std::string line = text.substr(found, text.find('\n', found) - found);
    EXPECT_NE(line.find(std::to_string(1001 + i)), std::string::npos) << line;
    at = found + 1;
  }
  // Five labels, not more: no record printed twice.
  EXPECT_EQ(text.find("Alpha Anders", text.find("Alpha Anders") + 1), std::string::npos);
  EXPECT_EQ(text.find("Echo Eide", text.find("Echo Eide") + 1), std::string::npos);
  // After printing, the label shows the first record again.
  EXPECT_EQ(GetText(name.Get(), u"Text"), "Alpha Anders");

  // A query without records prints nothing and says so.
  Put(variables.Get(), u"Query", Variant::Str(u"SELECT name, serial, price FROM tags WHERE 0"));
  Call none = Method(control.Get(), u"Print", {Variant::Bool(true), Variant::I4(10)});
  EXPECT_TRUE(FAILED(none.hr));
  EXPECT_NE(none.description.find("no record"), std::string::npos) << none.description;

  // A database that cannot be read: the printing error carries the database's reason.
  Put(variables.Get(), u"Query", Variant::Str(u"SELECT nope FROM tags"));
  Call failed = Method(control.Get(), u"Print", {Variant::Bool(true), Variant::I4(10)});
  // The code is that of the failed reset, while the description holds both texts: what the control
  // was doing and what the database said about it.
  EXPECT_EQ(failed.code, ErrorCode(10006));
  EXPECT_NE(failed.description.find("Failed to reset the data source."), std::string::npos);
  EXPECT_NE(failed.description.find("no such column"), std::string::npos) << failed.description;
}

// Prints a full record and one that is NULL except for its name. A NULL turned into a default
// value on its way to the label would show up as a 0, a false or a date in 1899; the second label
// must show none of them.
TEST_F(DatabaseTest, NullValuesPrintAsNothingWhateverTheFieldType) {
  const std::string file = Sqlite();
  SqliteRun(file, "CREATE TABLE tags(name TEXT, made DATETIME, day DATE, at TIME, n INTEGER, "
                  "price DOUBLE, cost CURRENCY, ok BOOLEAN);"
                  "INSERT INTO tags VALUES ('Alpha','2024-03-01 14:05:09','2024-03-01','14:05:09',7,"
                  "1.5,2.5,1),('Bravo',NULL,NULL,NULL,NULL,NULL,NULL,NULL);");
  ComPtr<IDispatch> layout = GetObject(control.Get(), u"Label");
  Put(layout.Get(), u"Width", Variant::I4(16000));
  Put(layout.Get(), u"Height", Variant::I4(2000));
  // The position in this list ties column i to element E0 to E7 and to its place on the label, so
  // both loops below must run over the same eight entries.
  const char16_t* columns[] = {u"name", u"made", u"day", u"at", u"n", u"price", u"cost", u"ok"};
  std::vector<ComPtr<IDispatch>> elements;
  for (LONG i = 0; i < 8; ++i) {
    const std::u16string element = u"E" + Wide(std::to_string(i));
    elements.push_back(Create(1, element.c_str()));
    // The elements stand in one row, 1900 apart. The last starts at 200 + 1900 * 7 = 13500, inside
    // the width of 16000.
    Put(elements.back().Get(), u"X", Variant::I4(200 + 1900 * i));
    Put(elements.back().Get(), u"Y", Variant::I4(200));
  }
  UseDatabase(SqliteConnect(file), u"SELECT * FROM tags ORDER BY name");
  { Call f = Fetch(); ASSERT_EQ(f.hr, S_OK) << f.description; }
  for (LONG i = 0; i < 8; ++i) {
    ComPtr<IDispatch> f = Field(Variant::Str(columns[i]));
    Put(f.Get(), u"Element", Variant::Str(u"E" + Wide(std::to_string(i))));
    Put(f.Get(), u"Property", Variant::Str(u"Text"));
  }
  Put(variables.Get(), u"UseDataSource", Variant::Bool(true));
  control.As<ILabelSecurity>()->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));
  Call print = Method(control.Get(), u"Print", {Variant::Bool(true), Variant::I4(10)});
  ASSERT_EQ(print.hr, S_OK) << print.description;
  const std::string text = PdfText();
  const std::size_t alpha = text.find("Alpha");
  ASSERT_NE(alpha, std::string::npos) << text;
  // ORDER BY name puts Alpha's label first, so the text between the two names belongs to Alpha
  // alone and what follows Bravo belongs to the NULL record.
  const std::size_t bravo = text.find("Bravo");
  ASSERT_NE(bravo, std::string::npos) << text;
  // Checks the last five columns in one piece, in label order. The gaps come from the layout mode
  // of pdftotext and so from the spacing of the elements; the -1 is the true Boolean as text.
  EXPECT_NE(text.substr(alpha, bravo - alpha).find("14:05:09   7   1.5   2.5   -1"), std::string::npos) << text;
  // The NULL record's label holds its name and nothing else.
  EXPECT_EQ(text.find_first_not_of(" \n\f", bravo + 5), std::string::npos) << text.substr(bravo);
}

// Puts an option that would load a library into values where it is plain text: inside braces,
// inside quotes, in the user name and in the password. Each case also goes through saving and
// loading the label, because the connect string is written out and parsed again on that way.
TEST_F(DatabaseTest, DataSourceLinesAndPropertiesNeverLoadCode) {
  data_marker::MarkerLibrary marker(dir());
  const std::string file = Sqlite();
  People(file);
  // The semicolons at both ends make the text a complete option of its own as soon as a value is
  // joined into the connect line without being quoted.
  const std::string load = ";LoadExt=" + data_marker::MarkerLibrary::Path() + ";";
  ComPtr<IDispatch> element = Create(1, u"Name");
  Put(element.Get(), u"X", Variant::I4(200));
  Put(element.Get(), u"Y", Variant::I4(200));
  UseDatabase(SqliteConnect(file), u"SELECT name FROM people ORDER BY id");
  // The field is added by hand, so the label can be set up without connecting first.
  ComPtr<IDispatch> field = AddField(u"name", VT_BSTR, 40);
  Put(field.Get(), u"Element", Variant::Str(u"Name"));
  Put(field.Get(), u"Property", Variant::Str(u"Text"));
  Put(variables.Get(), u"UseDataSource", Variant::Bool(true));
  // Where the option text is placed: behind the file name in the connect string, in the user name
  // or in the password.
  struct Case {
    std::string connectSuffix, username, password;
    const char* failure;  // part of the printing error; null: prints the records
  };
  // In the first case the braces keep the text together as the value of Timeout, which then fails
  // as a number. In the others the text is carried along as a value without effect, and the
  // records print.
  const Case cases[] = {
      {";Timeout={100" + load + "}", "", "", "is not a number of milliseconds"},
      {";X={" + load + "}", "", "", nullptr},
      {";X='" + load + "'", "", "", nullptr},
      {"", "x" + load, "", nullptr},
      {"", "", "x" + load, nullptr},
  };
  for (const Case& c : cases) {
    const std::string what = c.connectSuffix + "|" + c.username + "|" + c.password;
    Put(variables.Get(), u"ConnectString", Variant::Str(Wide("Driver=SQLite3;Database=" + file + c.connectSuffix)));
    Put(variables.Get(), u"Username", Variant::Str(Wide(c.username)));
    // The label as text, its DATASOURCE line holding the connect string, loaded by another
    // control and printed there.
    const Call saved = Get(control.Get(), u"TextCommands");
    ASSERT_EQ(saved.result.vt, VT_BSTR) << saved.description;
    ComPtr<IDispatch> loaded;
    ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, loaded.PutVoid()), S_OK);
    // Loading the saved text into a new control makes its parser read the connect string, instead
    // of reusing the values set above.
    ASSERT_EQ(Put(loaded.Get(), u"TextCommands", saved.result).hr, S_OK);
    ComPtr<IDispatch> source = GetObject(loaded.Get(), u"Variables");
    // The password is never saved: it is set again, as a script would.
    Put(source.Get(), u"Password", Variant::Str(Wide(c.password)));
    Put(source.Get(), u"UseDataSource", Variant::Bool(true));
    loaded.As<ILabelSecurity>()->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));
    Call print = Method(loaded.Get(), u"Print", {Variant::Bool(true), Variant::I4(10)});
    if (c.failure == nullptr) {
      EXPECT_EQ(print.hr, S_OK) << what << ": " << print.description;
      // Grace is the second record, so finding her shows that printing went on past the first.
      EXPECT_NE(PdfText().find("Grace"), std::string::npos) << what;
    } else {
      EXPECT_TRUE(FAILED(print.hr)) << what;
      EXPECT_NE(print.description.find(c.failure), std::string::npos) << print.description;
    }
    // Checked for both outcomes, since a print that fails could also have loaded the library
    // before it stopped.
    EXPECT_FALSE(marker.Loaded()) << what;
    source = nullptr;
    loaded = nullptr;
  }
}

class PostgresDataTest : public DatabaseTest {
 protected:
  // The fixture is set up first and the server looked for afterwards. Without a server the skip
  // leaves SetUp and the test body does not run, while TearDown still cleans up what the base
  // class made.
  void SetUp() override {
    DatabaseTest::SetUp();
    server = PostgresServer::Find();
    if (!server.skipReason.empty()) GTEST_SKIP() << server.skipReason;
  }
  // Needs the server settings that SetUp has read. The user name and password go in as properties
  // of their own, next to the connect string, which does not hold them.
  void UsePostgres(const std::u16string& query) {
    UseDatabase(server.ConnectString(), query);
    Put(variables.Get(), u"Username", Variant::Str(server.User()));
    Put(variables.Get(), u"Password", Variant::Str(server.Password()));
  }
  PostgresServer server;
};

TEST_F(PostgresDataTest, ColumnsOfEveryMappedTypeBecomeFieldsWithTheirValues) {
  // The values are constants in the query, so the server needs no table and the read-only session
  // is no obstacle. The casts fix the column types the test is about.
  UsePostgres(
      u"SELECT 7::smallint AS s, 100000::integer AS i, 9000000000::bigint AS b, 1.5::real AS r, "
      u"2.25::double precision AS d, 12.5::numeric(10,2) AS n, 12.34::money AS m, true AS bo, "
      u"DATE '2024-03-01' AS dt, TIME '14:05:09' AS tm, TIMESTAMP '2024-03-01 14:05:09' AS ts, "
      u"'short'::varchar(12) AS v, 'long text'::text AS tx, 'ab'::char(4) AS c, NULL::integer AS ni, "
      u"NULL::text AS nt");
  Call fetched = Fetch();
  ASSERT_EQ(fetched.hr, S_OK) << fetched.description;
  { Call r = Reset(); ASSERT_EQ(r.hr, S_OK) << r.description; }
  // Two rows differ from what a reader may expect: char(4) pads 'ab' with two blanks to its full
  // length, and the two NULL columns keep the type of their cast although their values are empty.
  CheckTypes(*this, {{"s", VT_I2, "7"},
                     {"i", VT_I4, "100000"},
                     {"b", VT_CY, "9000000000"},
                     {"r", VT_R4, "1.5"},
                     {"d", VT_R8, "2.25"},
                     {"n", VT_R8, "12.5"},
                     {"m", VT_CY, "12.34"},
                     {"bo", VT_BOOL, "-1"},
                     {"dt", VT_DATE, "2024-03-01"},
                     {"tm", VT_DATE, "14:05:09"},
                     {"ts", VT_DATE, "2024-03-01 14:05:09"},
                     {"v", VT_BSTR, "short"},
                     {"tx", VT_BSTR, "long text"},
                     {"c", VT_BSTR, "ab  "},
                     {"ni", VT_I4, "", true},
                     {"nt", VT_BSTR, "", true}});
}

TEST_F(PostgresDataTest, NavigationAndFailuresOnTheServer) {
  // The alias names the single field "n", the name the last check of this test still expects after
  // all the failures.
  UsePostgres(u"SELECT g AS n FROM generate_series(1, 3) AS g ORDER BY g");
  { Call f = Fetch(); ASSERT_EQ(f.hr, S_OK) << f.description; }
  { Call r = Reset(); ASSERT_EQ(r.hr, S_OK) << r.description; }
  EXPECT_EQ(TextOf(FieldValue(Variant::I4(0))), "1");
  EXPECT_TRUE(Method(variables.Get(), u"MoveLast").result.boolVal);
  EXPECT_EQ(TextOf(FieldValue(Variant::I4(0))), "3");
  EXPECT_FALSE(Method(variables.Get(), u"MoveNext").result.boolVal);
  EXPECT_TRUE(Get(variables.Get(), u"EOF").result.boolVal);
  EXPECT_TRUE(Method(variables.Get(), u"MoveFirst").result.boolVal);
  EXPECT_EQ(TextOf(FieldValue(Variant::I4(0))), "1");

  // Printing never writes: the session is read-only.
  Put(variables.Get(), u"Query", Variant::Str(u"CREATE TABLE written(x int)"));
  Call write = Reset();
  EXPECT_TRUE(FAILED(write.hr));
  EXPECT_NE(write.description.find("read-only"), std::string::npos) << write.description;

  Put(variables.Get(), u"Query", Variant::Str(u"SELECT * FROM no_such_table"));
  Call query = Reset();
  EXPECT_TRUE(FAILED(query.hr));
  EXPECT_NE(query.description.find("no_such_table"), std::string::npos) << query.description;

  // The query is a valid one again, so the failure below can come from the password alone.
  Put(variables.Get(), u"Query", Variant::Str(u"SELECT 1"));
  Put(variables.Get(), u"Password", Variant::Str(u"wrong"));
  Call password = Reset();
  EXPECT_TRUE(FAILED(password.hr));
  EXPECT_NE(password.description.find("password"), std::string::npos) << password.description;

  // The right password is put back, so that the next failure is about the unreachable port and
  // nothing else.
  Put(variables.Get(), u"Password", Variant::Str(server.Password()));
  Put(variables.Get(), u"ConnectString",
      Variant::Str(u"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Database=postgres;"));
  const auto start = std::chrono::steady_clock::now();
  Call refused = Reset();
  // A refused connection must come back soon with a text, and not leave the user waiting.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(FAILED(refused.hr));
  EXPECT_FALSE(refused.description.empty());
  EXPECT_EQ(FieldNames(), std::vector<std::string>{"n"});
}

}  // namespace
