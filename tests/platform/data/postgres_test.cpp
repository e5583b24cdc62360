// "ADODB.Connection" over a real PostgreSQL server (started by the test fixture): types and
// values, NULLs, navigation, failures (wrong password, refused port, bad queries, time-out)
// and read-only sessions: one statement per query, in a read-only transaction of the system's.
#include <chrono>

#include "tests/platform/data/ado_test_support.h"

namespace ado_test {
namespace {

using platform::com::Utf8ToUtf16;

// Every test gets a table name of its own and writer_, a read-write session that creates and fills
// the table. The queries under test mostly run on a second session from Connect() with the default
// mode, which the server holds to read-only transactions, so a test's data never depends on the
// connection it examines.
class PostgresTest : public AdoTest {
 protected:
  void SetUp() override {
    // The server is looked for before anything else is set up. GTEST_SKIP leaves SetUp at once,
    // but TearDown still runs, with writer_ null.
    server_ = PostgresServer::Find();
    if (!server_.skipReason.empty()) GTEST_SKIP() << server_.skipReason;
    AdoTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps runs that share a server apart and the test name keeps tests apart.
    // PostgreSQL cuts identifiers at 63 bytes by default: the longest test name here has 53
    // letters, so with a seven-digit process id the table name has 2 + 7 + 1 + 53 = 63. A longer
    // test name could be cut.
    table_ = Utf8ToUtf16("t_" + std::to_string(::getpid()) + "_" + info->name());
    // The name goes unquoted into the SQL and PostgreSQL folds unquoted names to lower case, so
    // folding it here gives the name the server stores ('A' is 65, plus 32 is 97, 'a').
    for (char16_t& c : table_) c = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    writer_ = Connect(platform::data::adModeReadWrite);
  }
  void TearDown() override {
    // writer_ is null after a skip or a failed connection. IF EXISTS covers tests that create no
    // table. The drop needs the session, so it comes before the release.
    if (writer_) Execute(writer_.Get(), u"DROP TABLE IF EXISTS " + table_);
    writer_.Reset();
    AdoTest::TearDown();
  }

  // Mode 0 leaves the connection's own default in force, which the read-only tests below rely on.
  // The check is an EXPECT because ASSERT macros cannot leave a function that returns a value;
  // after a failed open the caller gets null.
  ComPtr<IDispatch> Connect(LONG mode = 0) {
    ComPtr<IDispatch> connection = NewConnection();
    Outcome opened = Open(connection.Get(), server_.ConnectString(), server_.User(), server_.Password(), mode);
    EXPECT_EQ(opened.hr, S_OK) << Narrow(opened.source) << ": " << Narrow(opened.description);
    return opened.hr == S_OK ? connection : nullptr;
  }
  // The ASSERTs end this function, not the test that calls it: after a failed Write the test goes
  // on, and its later failures may only follow from the first one reported here.
  void Write(const std::u16string& sql) {
    ASSERT_TRUE(writer_);
    Outcome done = Execute(writer_.Get(), sql);
    ASSERT_EQ(done.hr, S_OK) << Narrow(sql) << ": " << Narrow(done.description);
  }

  // An empty skipReason means that the server can be used.
  PostgresServer server_;
  // Lower case and unquoted wherever it stands in a query; a test may append to it to name a
  // further table.
  std::u16string table_;
  ComPtr<IDispatch> writer_;
};

// One row holds a column for each case, named c0, c1 and so on, so a case's index is also its
// column's ordinal.
TEST_F(PostgresTest, EveryMappedTypeGivesItsAdoTypeSizeAndValue) {
  struct Case {
    const char16_t* declared;
    const char16_t* literal;
    // The number the field reports as its type. It follows the declared column type, so
    // varchar(20) and text differ (202 and 203) although both values arrive as VT_BSTR.
    LONG type;
    // The declared length for varchar(20) and char(5), 20 and 5, whatever the length of the value;
    // for integer and bigint the width in bytes, 4 and 8.
    LONG definedSize;
    // The type of the value itself, which several column types can share: numeric arrives as VT_R8
    // like double precision, and timestamp, date and time all arrive as VT_DATE.
    VARTYPE vt;
    // The value converted to text, in UTF-8. It shows that char(5) keeps its padding ("ab" and
    // three blanks) and that true is -1, as VARIANT booleans are.
    const char* text;
  };
  const Case cases[] = {
      {u"integer", u"-42", 3, 4, VT_I4, "-42"},
      {u"smallint", u"32767", 2, 2, VT_I2, "32767"},
      {u"bigint", u"-9000000000", 20, 8, VT_I8, "-9000000000"},
      {u"double precision", u"2.5", 5, 8, VT_R8, "2.5"},
      {u"real", u"1.5", 4, 4, VT_R4, "1.5"},
      {u"numeric(10,2)", u"12345.67", 131, 19, VT_R8, "12345.67"},
      {u"money", u"-1234.56", 6, 8, VT_CY, "-1234.56"},
      {u"varchar(20)", u"'h\u00e9llo \u20ac'", 202, 20, VT_BSTR, "h\xc3\xa9llo \xe2\x82\xac"},
      {u"char(5)", u"'ab'", 130, 5, VT_BSTR, "ab   "},
      {u"text", u"'long text'", 203, 1073741823, VT_BSTR, "long text"},
      {u"boolean", u"true", 11, 2, VT_BOOL, "-1"},
      {u"boolean", u"false", 11, 2, VT_BOOL, "0"},
      {u"timestamp", u"'2024-01-02 03:04:05'", 135, 16, VT_DATE, "2024-01-02 03:04:05"},
      {u"date", u"'2024-02-29'", 133, 6, VT_DATE, "2024-02-29"},
      {u"time", u"'13:14:15'", 134, 6, VT_DATE, "13:14:15"},
  };
  // Both statements grow in the same loop so that columns and literals stay in step: the first
  // round adds "c0 integer" and "-42", the second ", c1 smallint" and ", 32767".
  std::u16string create = u"CREATE TABLE " + table_ + u"(", insert = u"INSERT INTO " + table_ + u" VALUES(";
  int i = 0;
  for (const Case& c : cases) {
    create += (i ? u", c" : u"c") + Utf8ToUtf16(std::to_string(i)) + u" " + c.declared;
    insert += (i ? u", " : u"") + std::u16string(c.literal);
    ++i;
  }
  Write(create + u")");
  Write(insert + u")");

  ComPtr<IDispatch> connection = Connect();
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT * FROM " + table_));
  // Fatal, because the loop below reads one field for each case by its ordinal.
  ASSERT_EQ(FieldCount(rs.Get()), static_cast<LONG>(std::size(cases)));
  i = 0;
  for (const Case& c : cases) {
    FieldView f = ReadField(rs.Get(), Variant::I4(i));
    EXPECT_EQ(Narrow(f.name), "c" + std::to_string(i)) << Narrow(c.declared);
    EXPECT_EQ(f.type, c.type) << Narrow(c.declared);
    EXPECT_EQ(f.definedSize, c.definedSize) << Narrow(c.declared);
    EXPECT_EQ(f.valueHr, S_OK) << Narrow(c.declared);
    EXPECT_EQ(f.value.vt, c.vt) << Narrow(c.declared);
    EXPECT_EQ(Narrow(TextOf(f.value)), c.text) << Narrow(c.declared);
    ++i;
  }
  // Column 6 is the money case. A CY counts ten-thousandths, so -1234.56 is -12345600. This index
  // and the next one depend on the order of the cases.
  EXPECT_EQ(ReadField(rs.Get(), Variant::I4(6)).value.cyVal.int64, -12345600);
  // Column 12 is the timestamp. An automation date counts days from 1899-12-30, which makes
  // 2024-01-02 day 45293; 03:04:05 is 3 * 3600 + 4 * 60 + 5 = 11045 seconds of that day's 86400.
  EXPECT_DOUBLE_EQ(ReadField(rs.Get(), Variant::I4(12)).value.date, 45293.0 + 11045.0 / 86400.0);
}

// A NULL carries no type of its own, so the field's type must come from the description of the
// column.
TEST_F(PostgresTest, NullColumnsAreNullValues) {
  Write(u"CREATE TABLE " + table_ + u"(i integer, s varchar(8), d timestamp, m money, b boolean, n numeric)");
  Write(u"INSERT INTO " + table_ + u" VALUES(NULL, NULL, NULL, NULL, NULL, NULL)");
  ComPtr<IDispatch> connection = Connect();
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT * FROM " + table_));
  // In the order of the columns in CREATE TABLE.
  const LONG types[] = {3, 202, 135, 6, 11, 131};
  for (LONG i = 0; i < 6; ++i) {
    FieldView f = ReadField(rs.Get(), Variant::I4(i));
    EXPECT_EQ(f.value.vt, VT_NULL) << i;
    EXPECT_EQ(f.type, types[i]) << i;
  }
}

// The rows go in as 3, 1, 2, so only the ORDER BY makes them the 1, 2, 3 that the check walks
// through.
TEST_F(PostgresTest, NavigationFollowsAdoAtBothEnds) {
  Write(u"CREATE TABLE " + table_ + u"(n integer)");
  Write(u"INSERT INTO " + table_ + u" VALUES (3), (1), (2)");
  ComPtr<IDispatch> connection = Connect();
  // The recordset is a temporary; it lives until the whole call has returned, so passing its raw
  // pointer is enough.
  CheckNavigationOverThreeRecords(
      Recordset(Execute(connection.Get(), u"SELECT n FROM " + table_ + u" ORDER BY n")).Get());
  // No n is above 5. The 1 is the number of columns, which an empty result still describes.
  CheckEmptyRecordset(
      Recordset(Execute(connection.Get(), u"SELECT n FROM " + table_ + u" WHERE n > 5")).Get(), 1);
}

TEST_F(PostgresTest, FailingQueriesGiveTheServersMessage) {
  ComPtr<IDispatch> connection = Connect();
  struct Case {
    const char16_t* sql;
    const char* message;
  };
  // One failure each in looking up a name, in parsing and in running the query.
  const Case cases[] = {
      {u"SELECT * FROM tessary_missing_table", "relation \"tessary_missing_table\" does not exist"},
      {u"SELEKT 1", "syntax error"},
      {u"SELECT 1/0", "division by zero"},
  };
  for (const Case& c : cases) {
    Outcome executed = Execute(connection.Get(), c.sql);
    EXPECT_EQ(executed.hr, E_FAIL) << Narrow(c.sql);
    EXPECT_EQ(executed.source, u"PostgreSQL Unicode");
    // The text is looked for inside the description, so whatever the driver puts around it does
    // not matter.
    EXPECT_NE(Narrow(executed.description).find(c.message), std::string::npos)
        << Narrow(c.sql) << " gave: " << Narrow(executed.description);
  }
  // PostgreSQL refuses further statements in a transaction that has failed until it is rolled
  // back. An answer here shows that the failures above left no such transaction behind.
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT 5"));
  EXPECT_EQ(CurrentText(rs.Get()), "5");
}

// The limit is one second and the query sleeps for twenty. The bound of ten leaves room for a slow
// machine and still cannot be met by a query that ran to its end.
TEST_F(PostgresTest, AQueryOverItsTimeOutIsStopped) {
  ComPtr<IDispatch> connection = NewConnection();
  ASSERT_EQ(Put(connection.Get(), u"CommandTimeout", Variant::I4(1)).hr, S_OK);
  ASSERT_EQ(Open(connection.Get(), server_.ConnectString(), server_.User(), server_.Password()).hr, S_OK);
  const auto start = std::chrono::steady_clock::now();
  Outcome executed = Execute(connection.Get(), u"SELECT pg_sleep(20)");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(executed.hr, E_FAIL);
  EXPECT_FALSE(executed.description.empty());
  EXPECT_LT(seconds, 10.0) << Narrow(executed.description);
}

TEST_F(PostgresTest, FailingConnectionsAreQuickAndClear) {
  struct Case {
    std::u16string connect, user, password;
    const char* message;
  };
  // With password authentication the server answers an unknown user like a wrong password, hence
  // the same message twice. The last case uses a port on which no server is expected, so the
  // refusal comes from the system.
  const Case cases[] = {
      {server_.ConnectString(), server_.User(), u"wrong password", "password authentication failed"},
      {server_.ConnectString(), u"nobody_here", server_.Password(), "password authentication failed"},
      {u"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=1;Database=postgres", server_.User(),
       server_.Password(), "Connection refused"},
  };
  for (const Case& c : cases) {
    ComPtr<IDispatch> connection = NewConnection();
    const auto start = std::chrono::steady_clock::now();
    Outcome opened = Open(connection.Get(), c.connect, c.user, c.password);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(opened.hr, E_FAIL);
    EXPECT_EQ(opened.source, u"PostgreSQL Unicode");
    EXPECT_NE(Narrow(opened.description).find(c.message), std::string::npos) << Narrow(opened.description);
    // Well under the 15 that ConnectionTimeout starts with, so a failure that merely waited for
    // the time-out would not pass.
    EXPECT_LT(seconds, 5.0);
    // 0 is the closed state; an open connection gives 1.
    EXPECT_EQ(Get(connection.Get(), u"State").result.lVal, 0);
  }
}

TEST_F(PostgresTest, ReadOnlySessionsRefuseWrites) {
  Write(u"CREATE TABLE " + table_ + u"(n integer)");
  Write(u"INSERT INTO " + table_ + u" VALUES (1)");
  ComPtr<IDispatch> reader = Connect();
  // One statement each that adds a row, removes rows and creates a table.
  for (std::u16string write : {u"INSERT INTO " + table_ + u" VALUES (2)", u"DELETE FROM " + table_,
                               u"CREATE TABLE " + table_ + u"_more(x integer)"}) {
    Outcome executed = Execute(reader.Get(), write);
    EXPECT_EQ(executed.hr, E_FAIL) << Narrow(write);
    EXPECT_NE(Narrow(executed.description).find("read-only transaction"), std::string::npos)
        << Narrow(executed.description);
  }
  // Still the one row written above: neither the INSERT nor the DELETE took effect.
  ComPtr<IDispatch> rs = Recordset(Execute(reader.Get(), u"SELECT COUNT(*) FROM " + table_));
  EXPECT_EQ(CurrentText(rs.Get()), "1");
}

TEST_F(PostgresTest, EachQueryIsOneStatementInAReadOnlyTransactionOfItsOwn) {
  Write(u"CREATE TABLE " + table_ + u"(id integer)");
  Write(u"INSERT INTO " + table_ + u" VALUES (998), (999)");
  ComPtr<IDispatch> reader = Connect();
  struct Case {
    std::u16string sql;
    // Part of the refusal. A word in brackets is the keyword that opens the query, in upper case
    // however it was written ("rollback" gives "(ROLLBACK)"). The first two queries also hold
    // several statements, yet the keyword is what gets reported.
    const char* message;
  };
  const Case cases[] = {
      {u"BEGIN READ WRITE; DELETE FROM " + table_ + u" WHERE id=998; COMMIT; SELECT 1 AS one", "(BEGIN)"},
      {u"COMMIT; DELETE FROM " + table_ + u"; SELECT 1", "(COMMIT)"},
      {u"SELECT 1; DELETE FROM " + table_, "more than one statement"},
      {u"SELECT 'x'; /* ; */ DELETE FROM " + table_, "more than one statement"},
      {u"START TRANSACTION READ WRITE", "(START)"},
      {u"SET TRANSACTION READ WRITE", "(SET)"},
      {u"SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE", "(SET)"},
      {u"rollback", "(ROLLBACK)"},
      // Turning the transaction writable in the query comes too late.
      {u"SELECT set_config('transaction_read_only', 'off', true)", "read-write mode"},
  };
  for (const Case& c : cases) {
    Outcome executed = Execute(reader.Get(), c.sql);
    EXPECT_EQ(executed.hr, E_FAIL) << Narrow(c.sql);
    EXPECT_NE(Narrow(executed.description).find(c.message), std::string::npos)
        << Narrow(c.sql) << " gave: " << Narrow(executed.description);
  }
  // A session setting changed by a query does not make the next query's transaction writable.
  EXPECT_EQ(Execute(reader.Get(), u"SELECT set_config('default_transaction_read_only', 'off', false)").hr, S_OK);
  // The last argument, false, made the setting above last for the session, while the true in the
  // table of cases ties it to one transaction. The DELETE must fail all the same.
  Outcome deleted = Execute(reader.Get(), u"DELETE FROM " + table_);
  EXPECT_EQ(deleted.hr, E_FAIL);
  EXPECT_NE(Narrow(deleted.description).find("read-only transaction"), std::string::npos)
      << Narrow(deleted.description);
  // Read inside the query's own transaction, so it shows the mode that the query really ran in.
  // The closing ';' does not count as a second statement.
  ComPtr<IDispatch> mode = Recordset(Execute(reader.Get(), u"SELECT current_setting('transaction_read_only');"));
  EXPECT_EQ(CurrentText(mode.Get()), "on");
  // Quotes and dollar quotes holding ';' are one statement.
  ComPtr<IDispatch> quoted = Recordset(Execute(reader.Get(), u"SELECT 'a;b' || $$;COMMIT$$ AS x"));
  // Both literals are joined as they stand: a;b and ;COMMIT.
  EXPECT_EQ(CurrentText(quoted.Get()), "a;b;COMMIT");
  // Counted through the writing session: rows 998 and 999 are both there, so none of the DELETEs
  // above went through.
  ComPtr<IDispatch> rs = Recordset(Execute(writer_.Get(), u"SELECT COUNT(*) FROM " + table_));
  EXPECT_EQ(CurrentText(rs.Get()), "2");
}

}  // namespace
}  // namespace ado_test
