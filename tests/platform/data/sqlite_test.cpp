// "ADODB.Connection" over SQLite files, the embedded default: types, values and NULLs as the
// data source reads them, navigation at both ends, failures with the driver's message, the
// refused connect-string keys and read-only connections that load no code and write no file.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "tests/platform/data/ado_test_support.h"
#include "tests/platform/data/marker_library.h"

namespace ado_test {
namespace {

using platform::com::Utf8ToUtf16;
using platform::data::kAdoErrItemNotFound;
using platform::data::kAdoErrNoCurrentRecord;
using platform::data::kAdoErrObjectClosed;
using platform::data::kAdoErrObjectOpen;

// Each test has a directory of its own with the path of one database in it. The usual order is to
// create and fill the file with SqliteRun, then open it through the connection under test and look
// at what comes back; the order matters because a connection refuses a file that does not exist.
class SqliteTest : public AdoTest {
 protected:
  void SetUp() override {
    AdoTest::SetUp();
    // Only the path is set here. The file appears when a test first runs SQL on it.
    file_ = dir_.Path() / "labels.db";
  }
  // Built from file_ at each call, so a test that changes file_ first gets the new path.
  std::u16string ConnectString() const {
    return u"Driver=SQLite3;Database=" + Utf8ToUtf16(file_.string());
  }
  // A connection as the data source opens it (read-only, the default).
  ComPtr<IDispatch> OpenDefault() {
    ComPtr<IDispatch> connection = NewConnection();
    Outcome opened = Open(connection.Get(), ConnectString());
    // A failed open is reported here and the closed connection is still returned, so the steps
    // that follow in the test fail too.
    EXPECT_EQ(opened.hr, S_OK) << Narrow(opened.source) << ": " << Narrow(opened.description);
    return connection;
  }

  // Removed with all it holds when the fixture is destroyed.
  TempDir dir_;
  // The database that ConnectString names; a test may point it elsewhere before it creates the
  // file.
  std::filesystem::path file_;
};

// One row with a column for each case, so that a case's index is its column's ordinal.
TEST_F(SqliteTest, EveryMappedTypeGivesItsAdoTypeSizeAndValue) {
  struct Case {
    const char* declared;
    const char* literal;
    // Derived from the declared name, not from the stored value: INT and INTEGER give the same
    // number, as do DOUBLE, FLOAT and NUMERIC(10,2).
    LONG type;
    // For VARCHAR(20) the length in the declaration, 20, although the text stored is shorter; for
    // the number types the width in bytes.
    LONG definedSize;
    // The type of the value, which usually follows from the column's. The last case is the
    // exception: the column still reports 3 and 4, but 9000000000 does not fit 32 bits and arrives
    // as VT_I8.
    VARTYPE vt;
    const char* text;  // the value converted to text
  };
  // The money texts show how such a value is read: in '-$1,000.123456' the sign counts, the dollar
  // sign and the comma are dropped, and the amount is rounded to the four decimals a currency
  // holds, giving -1000.1235. The exact checks at the end use cases 8, 14 and 17 by index, so new
  // cases belong after those or the indices must move.
  const Case cases[] = {
      {"INTEGER", "42", 3, 4, VT_I4, "42"},
      {"INT", "-2147483648", 3, 4, VT_I4, "-2147483648"},
      {"SMALLINT", "-7", 2, 2, VT_I2, "-7"},
      {"BIGINT", "9000000000", 20, 8, VT_I8, "9000000000"},
      {"DOUBLE", "2.5", 5, 8, VT_R8, "2.5"},
      {"FLOAT", "-0.125", 5, 8, VT_R8, "-0.125"},
      {"NUMERIC(10,2)", "5.75", 5, 8, VT_R8, "5.75"},
      {"CURRENCY", "4.5", 6, 8, VT_CY, "4.5"},
      {"MONEY", "'1234.5678'", 6, 8, VT_CY, "1234.5678"},
      {"MONEY", "'-$1,000.123456'", 6, 8, VT_CY, "-1000.1235"},
      {"VARCHAR(20)", "'h\xc3\xa9llo \xe2\x82\xac'", 202, 20, VT_BSTR, "h\xc3\xa9llo \xe2\x82\xac"},
      {"TEXT", "'long text'", 203, 1073741823, VT_BSTR, "long text"},
      {"BOOLEAN", "1", 11, 2, VT_BOOL, "-1"},
      {"BIT", "0", 11, 2, VT_BOOL, "0"},
      {"DATETIME", "'2024-01-02 03:04:05'", 135, 16, VT_DATE, "2024-01-02 03:04:05"},
      {"TIMESTAMP", "'1999-12-31 23:59:59'", 135, 16, VT_DATE, "1999-12-31 23:59:59"},
      {"DATE", "'2024-02-29'", 133, 6, VT_DATE, "2024-02-29"},
      {"TIME", "'13:14:15'", 134, 6, VT_DATE, "13:14:15"},
      // SQLite keeps any integer in any column: a value wider than the type stays whole.
      {"INTEGER", "9000000000", 3, 4, VT_I8, "9000000000"},
  };
  std::string create = "CREATE TABLE t(", insert = "INSERT INTO t VALUES(";
  int i = 0;
  for (const Case& c : cases) {
    // The first column goes without a comma: "c0 INTEGER", then ", c1 INT" and so on, with the
    // literals kept in step below.
    create += (i ? ", c" : "c") + std::to_string(i) + " " + c.declared;
    insert += (i ? ", " : "") + std::string(c.literal);
    ++i;
  }
  SqliteRun(file_, create + "); " + insert + ");");

  ComPtr<IDispatch> connection = OpenDefault();
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT * FROM t"));
  // Fatal, because the loop below reads a field for every case.
  ASSERT_EQ(FieldCount(rs.Get()), static_cast<LONG>(std::size(cases)));
  i = 0;
  for (const Case& c : cases) {
    FieldView f = ReadField(rs.Get(), Variant::I4(i));
    EXPECT_EQ(Narrow(f.name), "c" + std::to_string(i)) << c.declared;
    EXPECT_EQ(f.type, c.type) << c.declared;
    EXPECT_EQ(f.definedSize, c.definedSize) << c.declared;
    EXPECT_EQ(f.valueHr, S_OK) << c.declared;
    EXPECT_EQ(f.value.vt, c.vt) << c.declared;
    EXPECT_EQ(Narrow(TextOf(f.value)), c.text) << c.declared;
    ++i;
  }
  // Exact numbers behind the texts: currency in ten-thousandths, dates as automation dates.
  EXPECT_EQ(ReadField(rs.Get(), Variant::I4(8)).value.cyVal.int64, 12345678);
  // 2024-01-02 is day 45293 counted from 1899-12-30, and 03:04:05 is 11045 seconds into it.
  EXPECT_DOUBLE_EQ(ReadField(rs.Get(), Variant::I4(14)).value.date, 45293.0 + 11045.0 / 86400.0);
  // A time alone has no day part: 13:14:15 is 47655 seconds, about 0.5516 of a day.
  EXPECT_DOUBLE_EQ(ReadField(rs.Get(), Variant::I4(17)).value.date, (13 * 3600 + 14 * 60 + 15) / 86400.0);
}

// The second row holds an empty text, zeros and a midnight, the values most easily mistaken for
// NULL.
TEST_F(SqliteTest, NullColumnsAreNullValuesOfDescribedColumns) {
  SqliteRun(file_, "CREATE TABLE t(i INTEGER, s VARCHAR(8), d DATETIME, m CURRENCY, b BOOLEAN, x TEXT);"
                   "INSERT INTO t VALUES(NULL, NULL, NULL, NULL, NULL, NULL);"
                   "INSERT INTO t VALUES(1, '', '2024-01-02 00:00:00', 0, 0, '');");
  ComPtr<IDispatch> connection = OpenDefault();
  // "i IS NOT NULL" is 0 for the row of NULLs and 1 for the other, so the row of NULLs comes
  // first.
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT * FROM t ORDER BY i IS NOT NULL"));
  const LONG types[] = {3, 202, 135, 6, 11, 203};
  for (LONG i = 0; i < 6; ++i) {
    FieldView f = ReadField(rs.Get(), Variant::I4(i));
    EXPECT_EQ(f.valueHr, S_OK);
    EXPECT_EQ(f.value.vt, VT_NULL) << i;
    // The type must be right even though the current row has no value to derive it from.
    EXPECT_EQ(f.type, types[i]) << i;
  }
  ASSERT_EQ(Method(rs.Get(), u"MoveNext").hr, S_OK);
  // An empty text and zeros are values, not NULL.
  for (LONG i = 0; i < 6; ++i) EXPECT_NE(ReadField(rs.Get(), Variant::I4(i)).value.vt, VT_NULL) << i;
}

// The text is far longer than a single small buffer and mixes characters of one to four UTF-8
// bytes, so a read in pieces that split a character or lost one would change it.
TEST_F(SqliteTest, TextsKeepEveryCharacterHoweverLong) {
  std::string longText;
  // Each round adds ten bytes of UTF-8: two, three and four for the characters and one for a
  // digit. The whole is 30000 bytes, and the changing digit makes a lost or repeated round show up
  // in the comparison.
  for (int i = 0; i < 3000; ++i) longText += "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" + std::to_string(i % 10);
  SqliteRun(file_, "CREATE TABLE t(x TEXT); INSERT INTO t VALUES('" + longText + "');");
  ComPtr<IDispatch> connection = OpenDefault();
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT x FROM t"));
  FieldView f = ReadField(rs.Get(), Variant::I4(0));
  ASSERT_EQ(f.value.vt, VT_BSTR);
  // The length is in UTF-16 units: 1 + 1 + 2 + 1 = 5 for each round, 15000 in all.
  EXPECT_EQ(SysStringLen(f.value.bstrVal), 3000u * 5u);  // é € and a surrogate pair, one digit
  EXPECT_EQ(Narrow(TextOf(f.value)), longText);
}

// An ordinal may come as any of the number types a script might pass, here VT_I2 and VT_R8, and a
// name in any case.
TEST_F(SqliteTest, FieldsAnswerByIndexAndByNameWithoutRegardToCase) {
  SqliteRun(file_, "CREATE TABLE t(Price DOUBLE, Name VARCHAR(10)); INSERT INTO t VALUES(9.5, 'tea');");
  ComPtr<IDispatch> connection = OpenDefault();
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT Price, Name FROM t"));
  EXPECT_EQ(Narrow(TextOf(ReadField(rs.Get(), Variant::Str(u"NAME")).value)), "tea");
  EXPECT_EQ(Narrow(TextOf(ReadField(rs.Get(), Variant::I2(1)).value)), "tea");
  EXPECT_EQ(Narrow(TextOf(ReadField(rs.Get(), Variant::R8(0.0)).value)), "9.5");
  // The recordset's default member is its Fields.
  Variant fields;
  // DISPID_VALUE asks for the default member, the way a script does when it writes rs("Name").
  ASSERT_EQ(dispatch_test::Call(rs.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &fields), S_OK);
  ASSERT_EQ(fields.vt, VT_DISPATCH);
  // With two columns the valid ordinals are 0 and 1, so 2 is the first one past the end. "Nome" is
  // one letter away from a real name, and Null is neither a name nor a number.
  for (Variant bad : {Variant::I4(2), Variant::I4(-1), Variant::Str(u"Nome"), Variant::Null()}) {
    Outcome item = Get(fields.pdispVal, u"Item", {bad});
    EXPECT_EQ(item.hr, kAdoErrItemNotFound);
    EXPECT_EQ(Narrow(item.description),
              "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  }
}

// The rows are inserted as 2, 3, 1, so the order 1, 2, 3 can come only from the query.
TEST_F(SqliteTest, NavigationFollowsAdoAtBothEnds) {
  SqliteRun(file_, "CREATE TABLE t(n INTEGER); INSERT INTO t VALUES(2); INSERT INTO t VALUES(3);"
                   "INSERT INTO t VALUES(1);");
  ComPtr<IDispatch> connection = OpenDefault();
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT n FROM t ORDER BY n"));
  CheckNavigationOverThreeRecords(rs.Get());
}

TEST_F(SqliteTest, AnEmptyResultIsBothBofAndEof) {
  SqliteRun(file_, "CREATE TABLE t(n INTEGER, s TEXT);");
  ComPtr<IDispatch> connection = OpenDefault();
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT n, s FROM t"));
  // The 2 is the number of columns, n and s: an empty result still describes them.
  CheckEmptyRecordset(rs.Get(), 2);
}

TEST_F(SqliteTest, LongResultsMoveBackAndForthWithTheRightRecords) {
  // More records than the recordset keeps behind the current one: going back far runs the
  // query again and counts forward.
  SqliteRun(file_, "CREATE TABLE t(n INTEGER); WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                   "FROM c WHERE x < 3000) INSERT INTO t SELECT x FROM c;");
  ComPtr<IDispatch> connection = OpenDefault();
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT n FROM t ORDER BY n"));
  // Going to the end first leaves the recordset far from its start, so the steps back begin at
  // record 3000.
  ASSERT_EQ(Method(rs.Get(), u"MoveLast").hr, S_OK);
  EXPECT_EQ(CurrentText(rs.Get()), "3000");
  // 1500 steps back, from 2999 to 1500. The checks in the loop are fatal so that one wrong record
  // does not give a thousand messages.
  for (int n = 2999; n >= 1500; --n) {
    ASSERT_EQ(Method(rs.Get(), u"MovePrevious").hr, S_OK);
    ASSERT_EQ(CurrentText(rs.Get()), std::to_string(n));
  }
  ASSERT_EQ(Method(rs.Get(), u"MoveFirst").hr, S_OK);
  EXPECT_EQ(CurrentText(rs.Get()), "1");
  // The whole result once more, forward from the first record, to show that going back has neither
  // dropped nor repeated a record.
  for (int n = 2; n <= 3000; ++n) {
    ASSERT_EQ(Method(rs.Get(), u"MoveNext").hr, S_OK);
    ASSERT_EQ(CurrentText(rs.Get()), std::to_string(n));
  }
  // From record 3000 this step leaves the last record. It succeeds and only sets EOF; BOF stays
  // false.
  ASSERT_EQ(Method(rs.Get(), u"MoveNext").hr, S_OK);
  EXPECT_EQ(Flags(rs.Get()), "-/EOF");
}

TEST_F(SqliteTest, FailingQueriesGiveTheDriversMessage) {
  SqliteRun(file_, "CREATE TABLE t(n INTEGER);");
  ComPtr<IDispatch> connection = OpenDefault();
  struct Case {
    const char16_t* sql;
    // Part of the driver's message. "not an error" is a mark for the loop below, which runs that
    // query but does not judge its outcome.
    const char* message;
  };
  const Case cases[] = {
      {u"SELECT * FROM missing_table", "no such table: missing_table"},
      {u"SELEKT 1", "syntax error"},
      {u"SELECT 1; DELETE FROM t", "only one SQL statement allowed"},
      {u"", "not an error"},
  };
  for (const Case& c : cases) {
    Outcome executed = Execute(connection.Get(), c.sql);
    if (std::string(c.message) == "not an error") {
      // An empty command is the driver's call; it must not crash or hang.
      continue;
    }
    EXPECT_EQ(executed.hr, E_FAIL) << Narrow(c.sql);
    EXPECT_EQ(executed.source, u"SQLite3");
    EXPECT_NE(Narrow(executed.description).find(c.message), std::string::npos)
        << Narrow(c.sql) << " gave: " << Narrow(executed.description);
    // A failed query hands out no recordset, not even an empty one.
    EXPECT_EQ(executed.result.vt, VT_EMPTY);
  }
  // The connection is still usable afterwards.
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT COUNT(*) FROM t"));
  EXPECT_EQ(CurrentText(rs.Get()), "0");
}

TEST_F(SqliteTest, FailingConnectionsGiveAClearMessageAndStayClosed) {
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // a connection opens the file.
  std::ofstream(dir_.Path() / "not-a-database.db") << "this is not a database file, just text\n";
  struct Case {
    std::u16string connect;
    const char* message;
  };
  // The database in file_ is not created in this test. The LoadExt case names it and still expects
  // the message about the key, so the keys of a connect string must be checked before the file is
  // looked for.
  const Case cases[] = {
      {u"Driver=SQLite3;Database=" + Utf8ToUtf16((dir_.Path() / "missing.db").string()), "does not exist"},
      {u"DSN=tessary_no_such_dsn", "Data source name not found"},
      {u"Driver=Tessary No Such Driver;Database=x", "Can't open lib"},
      {u"Driver=SQLite3;Database=" + file_.u16string() + u";LoadExt=/tmp/evil.so",
       "LoadExt is not allowed"},
      {u"Provider=Nothing.Here.1;Data Source=x", "is not available"},
  };
  for (const Case& c : cases) {
    ComPtr<IDispatch> connection = NewConnection();
    Outcome opened = Open(connection.Get(), c.connect);
    EXPECT_EQ(opened.hr, E_FAIL) << Narrow(c.connect);
    // Which component reports the failure differs from case to case, so only the presence of a
    // name is checked.
    EXPECT_FALSE(opened.source.empty());
    EXPECT_NE(Narrow(opened.description).find(c.message), std::string::npos)
        << Narrow(c.connect) << " gave: " << Narrow(opened.description);
    // 0 is closed. A failed Open must leave the object as if it had never been opened, so Execute
    // answers with ADO's error for a closed object.
    EXPECT_EQ(Get(connection.Get(), u"State").result.lVal, 0);
    EXPECT_EQ(Execute(connection.Get(), u"SELECT 1").hr, kAdoErrObjectClosed);
  }
  // SQLite can create a database on opening it; the refused open must not have left an empty file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "missing.db"));
  // A file that is not a database opens (SQLite reads lazily) and fails at the first query.
  ComPtr<IDispatch> connection = NewConnection();
  ASSERT_EQ(Open(connection.Get(), u"Driver=SQLite3;Database=" +
                                       Utf8ToUtf16((dir_.Path() / "not-a-database.db").string())).hr,
            S_OK);
  // sqlite_master lives in the file itself, so this query makes SQLite read the header, which the
  // text does not have.
  Outcome executed = Execute(connection.Get(), u"SELECT 1 FROM sqlite_master");
  EXPECT_EQ(executed.hr, E_FAIL);
  EXPECT_NE(Narrow(executed.description).find("not a database"), std::string::npos)
      << Narrow(executed.description);
}

// First the default connection is tried with several writes, then the same file is opened with
// adModeReadWrite to show that the mode makes the difference.
TEST_F(SqliteTest, ConnectionsAreReadOnlyUnlessAskedOtherwise) {
  SqliteRun(file_, "CREATE TABLE t(n INTEGER); INSERT INTO t VALUES(1);");
  ComPtr<IDispatch> reader = NewConnection();
  // The default can be read before Open.
  EXPECT_EQ(Get(reader.Get(), u"Mode").result.lVal, platform::data::adModeRead);
  ASSERT_EQ(Open(reader.Get(), ConnectString()).hr, S_OK);
  for (const char16_t* write : {u"DELETE FROM t", u"INSERT INTO t VALUES(2)", u"CREATE TABLE u(x)",
                                u"PRAGMA query_only = 0"}) {
    Outcome executed = Execute(reader.Get(), write);
    if (std::u16string_view(write).starts_with(u"PRAGMA")) continue;  // may pass; writes still fail
    EXPECT_EQ(executed.hr, E_FAIL) << Narrow(write);
    EXPECT_NE(Narrow(executed.description).find("readonly"), std::string::npos)
        << Narrow(write) << " gave: " << Narrow(executed.description);
  }
  EXPECT_EQ(Execute(reader.Get(), u"DELETE FROM t").hr, E_FAIL);
  // Counted in the file rather than through the connection under test.
  EXPECT_EQ(SqliteCount(file_, "t"), 1);

  // adModeReadWrite writes; a statement without rows gives an empty recordset and its count.
  ComPtr<IDispatch> writer = NewConnection();
  ASSERT_EQ(Open(writer.Get(), ConnectString(), u"", u"", platform::data::adModeReadWrite).hr, S_OK);
  // RecordsAffected by reference, as a script passes a variable.
  LONG affected = -5;
  // affected starts at -5, which no count can be, so the 2 expected below must have been written
  // by the call.
  Variant byRef;
  byRef.vt = VT_BYREF | VT_I4;
  // The variant only points to the variable; affected has to stay alive until the call has
  // returned.
  byRef.plVal = &affected;
  Variant result;
  EXCEPINFO excep{};
  ASSERT_EQ(dispatch_test::CallByName(writer.Get(), u"Execute", DISPATCH_METHOD,
                                      {Variant::Str(u"INSERT INTO t VALUES(2), (3)"), byRef,
                                       Variant::I4(-1)},
                                      &result, &excep),
            S_OK);
  // The INSERT adds the rows 2 and 3.
  EXPECT_EQ(affected, 2);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  // A statement that gives no rows has no columns either, hence 0.
  CheckEmptyRecordset(result.pdispVal, 0);
  // The row from the start and the two inserted through writer.
  EXPECT_EQ(SqliteCount(file_, "t"), 3);
}

TEST_F(SqliteTest, DataSourceNamesComeFromUnixOdbc) {
  SqliteRun(file_, "CREATE TABLE t(n INTEGER); INSERT INTO t VALUES(7);");
  const std::filesystem::path ini = dir_.Path() / "odbc.ini";
  // Written and closed within this statement, before the connection looks the name up.
  std::ofstream(ini) << "[tessary_labels]\nDriver=SQLite3\nDatabase=" << file_.string() << "\n";
  ::setenv("ODBCINI", ini.c_str(), 1);
  ComPtr<IDispatch> connection = NewConnection();
  Outcome opened = Open(connection.Get(), u"DSN=tessary_labels");
  ASSERT_EQ(opened.hr, S_OK) << Narrow(opened.description);
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT n FROM t"));
  EXPECT_EQ(CurrentText(rs.Get()), "7");
  // Read-only reaches a data source too: the session refuses writes.
  Outcome deleted = Execute(connection.Get(), u"DELETE FROM t");
  EXPECT_EQ(deleted.hr, E_FAIL);
  // Errors of such a connection carry the data source's name where a direct one carries the
  // driver's, "SQLite3".
  EXPECT_EQ(deleted.source, u"DSN tessary_labels");
  EXPECT_EQ(SqliteCount(file_, "t"), 1);
  ::unsetenv("ODBCINI");
}

// Two spellings lead to the same driver: the OLE DB provider with Data Source, and the name of the
// Access ODBC driver with DBQ.
TEST_F(SqliteTest, AccessConnectStringsReachTheMdbToolsDriver) {
  // No Access file can be written here; a file that is not one shows that the Jet form reached
  // the MDBTools driver and that its failure comes back cleanly. A missing file is refused first.
  const std::filesystem::path fake = dir_.Path() / "stock.mdb";
  // 4096 bytes of 'x': the file exists, so it passes the check for a missing file, and the driver
  // has something to read and reject.
  std::ofstream(fake) << std::string(4096, 'x');
  for (const std::u16string& connect :
       {u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + fake.u16string() + u";",
        u"DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + fake.u16string() + u";"}) {
    ComPtr<IDispatch> connection = NewConnection();
    Outcome opened = Open(connection.Get(), connect);
    EXPECT_NE(opened.hr, S_OK) << Narrow(connect);
    // The source shows that the failure came from MDBTools itself and not from an earlier check of
    // the connect string.
    EXPECT_EQ(opened.source, u"MDBTools");
    EXPECT_FALSE(opened.description.empty());
  }
  ComPtr<IDispatch> connection = NewConnection();
  Outcome opened = Open(connection.Get(), u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" +
                                              (dir_.Path() / "missing.mdb").u16string());
  // The same words as for a missing SQLite file, so the file is looked for before any driver is
  // asked.
  EXPECT_NE(Narrow(opened.description).find("does not exist"), std::string::npos)
      << Narrow(opened.description);
}

// The steps build on each other: a connection that was never opened, then one opened through its
// property, then one closed and released while its recordset is still in use.
TEST_F(SqliteTest, ConnectionStateRulesFollowAdo) {
  SqliteRun(file_, "CREATE TABLE t(n INTEGER); INSERT INTO t VALUES(1); INSERT INTO t VALUES(2);");
  ComPtr<IDispatch> connection = NewConnection();
  // The starting values, in seconds, before anything has been set.
  EXPECT_EQ(Get(connection.Get(), u"ConnectionTimeout").result.lVal, 15);
  EXPECT_EQ(Get(connection.Get(), u"CommandTimeout").result.lVal, 30);
  EXPECT_EQ(Put(connection.Get(), u"CommandTimeout", Variant::I4(-1)).hr, E_INVALIDARG);
  // Closing a connection that was never opened is an error, not a no-op.
  EXPECT_EQ(Method(connection.Get(), u"Close").hr, kAdoErrObjectClosed);

  // The connect string may come from the property (the default member) with Open's missing.
  ASSERT_EQ(Put(connection.Get(), u"ConnectionString", Variant::Str(ConnectString())).hr, S_OK);
  // Open without arguments takes the string from the ConnectionString property.
  ASSERT_EQ(Method(connection.Get(), u"Open").hr, S_OK);
  Variant text;
  ASSERT_EQ(dispatch_test::Call(connection.Get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &text), S_OK);
  // The default member gives back the same string that was put.
  EXPECT_EQ(dispatch_test::Text(text), ConnectString());
  EXPECT_EQ(Get(connection.Get(), u"State").result.lVal, 1);
  // An open connection must be closed before it can be opened again, and its Mode cannot be
  // changed either.
  EXPECT_EQ(Open(connection.Get(), ConnectString()).hr, kAdoErrObjectOpen);
  EXPECT_EQ(Put(connection.Get(), u"Mode", Variant::I4(3)).hr, kAdoErrObjectOpen);

  // A recordset outlives its connection's Close and release.
  ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT n FROM t ORDER BY n"));
  EXPECT_EQ(Method(connection.Get(), u"Close").hr, S_OK);
  // This drops the test's last reference to the connection. The recordset must itself hold
  // whatever it still needs, since record 2 is fetched after this point.
  connection.Reset();
  EXPECT_EQ(CurrentText(rs.Get()), "1");
  EXPECT_EQ(Method(rs.Get(), u"MoveNext").hr, S_OK);
  EXPECT_EQ(CurrentText(rs.Get()), "2");
}

TEST_F(SqliteTest, ValuesNotOfTheirColumnsTypeReadAsTheOdbcDriverReadThem) {
  // SQLite keeps any value in any column: a number is read from a text's leading number, a
  // date from the text forms; other values are NULL, never a made-up number or date.
  struct Case {
    const char* declared;
    const char* literal;
    VARTYPE vt;
    const char* text;
  };
  // Examples of the rules: ' -1.5e1 kg' skips the blank, reads the exponent and stops at the unit,
  // giving -15; 2.7 in an INTEGER column is cut to 2, not rounded; 'x' has no leading number and
  // gives NULL. The DATE column keeps only the day of a full timestamp and the TIME column only
  // its time, while a day alone in a TIME column is NULL. Month 13 is refused rather than carried
  // into the next year, and fractions of a second are dropped.
  const Case cases[] = {
      {"INTEGER", "'12abc'", VT_I4, "12"},      {"INTEGER", "''", VT_NULL, ""},
      {"INTEGER", "'x'", VT_NULL, ""},          {"INTEGER", "x'01'", VT_NULL, ""},
      {"INTEGER", "2.7", VT_I4, "2"},           {"DOUBLE", "' -1.5e1 kg'", VT_R8, "-15"},
      {"DOUBLE", "'true'", VT_NULL, ""},        {"DATETIME", "'2024-01-02T03:04:05.5'", VT_DATE, "2024-01-02 03:04:05"},
      {"DATETIME", "'2024-1-2'", VT_DATE, "2024-01-02"}, {"DATETIME", "'13:14:15'", VT_DATE, "13:14:15"},
      {"DATETIME", "'2024-13-40'", VT_NULL, ""}, {"DATETIME", "2460000.5", VT_NULL, ""},
      {"DATE", "'2024-01-02 13:14:15'", VT_DATE, "2024-01-02"}, {"TIME", "'2024-01-02 13:14:15'", VT_DATE, "13:14:15"},
      {"TIME", "'2024-01-02'", VT_NULL, ""},    {"TIME", "1", VT_NULL, ""},
  };
  int i = 0;
  for (const Case& c : cases) {
    // One table for each case, t0, t1 and so on, each with the single column v of the declared
    // type.
    const std::string table = "t" + std::to_string(i++);
    SqliteRun(file_, "CREATE TABLE " + table + "(v " + c.declared + "); INSERT INTO " + table + " VALUES(" +
                         c.literal + ");");
  }
  ComPtr<IDispatch> connection = OpenDefault();
  // Starts again at 0 so that the queries visit the tables in the order they were made.
  i = 0;
  for (const Case& c : cases) {
    ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT v FROM t" + Utf8ToUtf16(std::to_string(i++))));
    FieldView f = ReadField(rs.Get(), Variant::I4(0));
    EXPECT_EQ(f.value.vt, c.vt) << c.declared << " " << c.literal;
    // For a NULL the case's text is only a filler and is not compared.
    if (c.vt != VT_NULL) {
      EXPECT_EQ(Narrow(TextOf(f.value)), c.text) << c.declared << " " << c.literal;
    }
  }
}

// The recursion has no end condition, so the query cannot finish by itself: only the time-out can
// bring the call back.
TEST_F(SqliteTest, AQueryOverItsTimeOutIsStopped) {
  SqliteRun(file_, "CREATE TABLE t(n INTEGER);");
  ComPtr<IDispatch> connection = OpenDefault();
  // Set on a connection that is already open, so the limit has to be applied when the query runs.
  ASSERT_EQ(Put(connection.Get(), u"CommandTimeout", Variant::I4(1)).hr, S_OK);
  const auto start = std::chrono::steady_clock::now();
  Outcome executed = Execute(connection.Get(), u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                               u"SELECT COUNT(*) FROM c");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(executed.hr, E_FAIL);
  EXPECT_NE(Narrow(executed.description).find("interrupted"), std::string::npos) << Narrow(executed.description);
  // Generous against the limit of one second, so that a busy machine does not fail the test.
  EXPECT_LT(seconds, 10.0);
  // The connection still answers.
  EXPECT_EQ(CurrentText(Recordset(Execute(connection.Get(), u"SELECT COUNT(*) FROM t")).Get()), "0");
}

// The files a test's directory holds, by name.
std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
  // Lists what lies directly in the directory, side files included. A journal or a copy left
  // behind would therefore break the comparisons with {"labels.db"}.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  // A directory iterator gives the entries in no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

// Adds to the database of two rows what is needed to see side effects: a library that leaves a
// marker file when it is loaded, and two data source names, one for the database and one for a
// file that does not exist. The tests try connect strings and queries, then check that the marker
// is absent, that the directory still holds only labels.db and that the rows are unchanged.
class SqliteSafetyTest : public SqliteTest {
 protected:
  void SetUp() override {
    SqliteTest::SetUp();
    // Two rows; the tests count them again after their attempts to write.
    SqliteRun(file_, "CREATE TABLE t(n INTEGER); INSERT INTO t VALUES(1); INSERT INTO t VALUES(2);");
    // A data source name of SQLite's ODBC driver for the same file.
    const std::filesystem::path ini = config_.Path() / "odbc.ini";
    // tessary_marker_missing names a file that is never created, for the test that opening must
    // not create it.
    std::ofstream(ini) << "[tessary_marker_test]\nDriver=SQLite3\nDatabase=" << file_.string() << "\n"
                       << "[tessary_marker_missing]\nDriver=SQLite3\nDatabase=" << (dir_.Path() / "missing.db").string()
                       << "\n";
    ::setenv("ODBCINI", ini.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("ODBCINI");
    SqliteTest::TearDown();
  }
  // The library's path in UTF-16, ready to be put into a query or a connect string.
  std::u16string Library() const { return Utf8ToUtf16(data_marker::MarkerLibrary::Path()); }

  // Apart from dir_, so that the ini files and the marker do not show up when a test lists the
  // database's directory.
  TempDir config_;
  // Must stay declared after config_, whose path it is built from: members are built in the order
  // they are declared and destroyed in reverse. Its constructor sets the variable that tells the
  // library where to write, so the marker's place is known before SetUp runs.
  data_marker::MarkerLibrary marker_{config_.Path()};
};

// Each case hides a LoadExt key inside something else: a quoted value, the user, the password or a
// number. Were the text split at the ';' within such a value, LoadExt would become a key of its
// own and the library would be loaded.
TEST_F(SqliteSafetyTest, NoConnectStringLoadsCodeWhateverItsValuesHold) {
  // The semicolons at both ends would end the value around the text and make LoadExt the next key
  // if the quoting were lost on the way.
  const std::u16string load = u";LoadExt=" + Library() + u";";
  struct Case {
    std::u16string connect, user, password;
    const char* refusal;  // part of the message; null: opens and reads the database
  };
  // With a driver and a path the odd values are harmless text and the database opens. Through a
  // data source name the same values are refused because they hold ';'. A Timeout must be a
  // number, so there the content itself is refused.
  const Case cases[] = {
      {ConnectString() + u";X={" + load + u"}", u"", u"", nullptr},
      {ConnectString() + u";X='" + load + u"'", u"", u"", nullptr},
      {ConnectString() + u";X=\"" + load + u"\"", u"", u"", nullptr},
      {ConnectString(), u"", u"x" + load, nullptr},
      {ConnectString(), u"x" + load, u"", nullptr},
      {ConnectString() + u";Timeout={100" + load + u"}", u"", u"", "is not a number of milliseconds"},
      {u"DSN=tessary_marker_test;X={" + load + u"}", u"", u"", "holds ';'"},
      {u"DSN=tessary_marker_test", u"", u"x" + load, "holds ';'"},
      {u"DSN=tessary_marker_test", u"x" + load, u"", "holds ';'"},
      {u"DSN=tessary_marker_test;LoadExt=" + Library(), u"", u"", "LoadExt is not allowed"},
  };
  for (const Case& c : cases) {
    ComPtr<IDispatch> connection = NewConnection();
    Outcome opened = Open(connection.Get(), c.connect, c.user, c.password);
    if (c.refusal == nullptr) {
      ASSERT_EQ(opened.hr, S_OK) << Narrow(c.connect) << ": " << Narrow(opened.description);
      // An accepted string must also have opened the right file, the one with two rows.
      ComPtr<IDispatch> rs = Recordset(Execute(connection.Get(), u"SELECT COUNT(*) FROM t"));
      EXPECT_EQ(CurrentText(rs.Get()), "2");
    } else {
      EXPECT_EQ(opened.hr, E_FAIL) << Narrow(c.connect);
      EXPECT_NE(Narrow(opened.description).find(c.refusal), std::string::npos)
          << Narrow(c.connect) << " gave: " << Narrow(opened.description);
    }
    // Checked after every case, so that a failure names the first connect string that loaded the
    // library.
    EXPECT_FALSE(marker_.Loaded()) << Narrow(c.connect);
  }
}

// Every query runs on both kinds of connection, by path and by data source name, and must fail
// with the reason given. What the refusals are for is checked at the end: no marker, no new file
// and the rows still there.
TEST_F(SqliteSafetyTest, NoQueryLoadsCodeOrWritesAFile) {
  const std::string dir = dir_.Path().string();
  const std::u16string library = Library();
  struct Case {
    std::u16string sql;
    const char* message;  // part of the refusal
  };
  // Cases 0, 3 and 4 are used again below by index for the writing connection: load_extension,
  // ATTACH and VACUUM INTO. New cases belong at the end.
  const Case cases[] = {
      {u"SELECT load_extension('" + library + u"')", "load_extension is not allowed"},
      {u"SELECT load_extension('" + library + u"', 'sqlite3_extension_init')", "load_extension is not allowed"},
      {u"SELECT n FROM t WHERE load_extension('" + library + u"') IS NULL", "load_extension is not allowed"},
      {u"ATTACH DATABASE '" + Utf8ToUtf16(dir) + u"/new.db' AS x", "ATTACH, DETACH and VACUUM INTO are not allowed"},
      {u"VACUUM INTO '" + Utf8ToUtf16(dir) + u"/copy.db'", "readonly"},
      {u"SELECT 1; ATTACH DATABASE '" + Utf8ToUtf16(dir) + u"/new.db' AS x", "only one SQL statement allowed"},
      {u"CREATE TEMP TABLE scratch(x)", "readonly"},
      {u"BEGIN IMMEDIATE", "Transaction control"},
      {u"PRAGMA journal_mode = WAL", "PRAGMA journal_mode=WAL is not allowed"},
      {u"PRAGMA query_only = 0", "PRAGMA query_only=0 is not allowed"},
      {u"DELETE FROM t", "readonly"},
  };
  // Directly by path and through a data source name of SQLite's ODBC driver.
  for (const std::u16string& connect : {ConnectString(), std::u16string(u"DSN=tessary_marker_test")}) {
    ComPtr<IDispatch> connection = NewConnection();
    ASSERT_EQ(Open(connection.Get(), connect).hr, S_OK) << Narrow(connect);
    // All on the same connection, so a refusal that left it unusable would show in the queries
    // after it.
    for (const Case& c : cases) {
      Outcome executed = Execute(connection.Get(), c.sql);
      EXPECT_EQ(executed.hr, E_FAIL) << Narrow(c.sql);
      EXPECT_NE(Narrow(executed.description).find(c.message), std::string::npos)
          << Narrow(c.sql) << " gave: " << Narrow(executed.description);
    }
    // Reading still works, in every form a query takes.
    for (const char16_t* read : {u"SELECT COUNT(*) FROM t; -- counted", u"PRAGMA table_info(t)",
                                 u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE "
                                 u"x < 2) SELECT COUNT(*) FROM c"}) {
      Outcome executed = Execute(connection.Get(), read);
      EXPECT_EQ(executed.hr, S_OK) << Narrow(read) << ": " << Narrow(executed.description);
    }
  }
  // A connection allowed to write still loads nothing and creates no other file.
  ComPtr<IDispatch> writer = NewConnection();
  ASSERT_EQ(Open(writer.Get(), ConnectString(), u"", u"", platform::data::adModeReadWrite).hr, S_OK);
  // Only the failure is checked here, because the message can depend on the mode: on the read-only
  // connection VACUUM INTO fails with "readonly".
  for (const Case& c : {cases[0], cases[3], cases[4]}) EXPECT_EQ(Execute(writer.Get(), c.sql).hr, E_FAIL);
  EXPECT_FALSE(marker_.Loaded());
  // Neither new.db nor copy.db was created, and no journal was left.
  EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"labels.db"});
  // The DELETE in the table of cases removed nothing.
  EXPECT_EQ(SqliteCount(file_, "t"), 2);
}

// SQLite accepts a file: URI in place of a path, and its mode parameter can ask for more than the
// connection should allow. The test tries this on a file that does not exist and then on one that
// does.
TEST_F(SqliteSafetyTest, FileUrisNeitherCreateNorWrite) {
  // This file must not exist at any point of the test.
  const std::u16string fresh = Utf8ToUtf16((dir_.Path() / "new.db").string());
  // Mode 0 is the default, read-only. The same refusal is expected with adModeReadWrite: it allows
  // writing to an existing database but not creating one.
  for (LONG mode : {0, static_cast<LONG>(platform::data::adModeReadWrite)}) {
    // "rwc" asks SQLite to create the file, "rw" to write to an existing one, and the last form
    // leaves the mode to the flags of the open.
    for (const std::u16string& database : {u"file:" + fresh + u"?mode=rwc", u"file:" + fresh + u"?mode=rw",
                                           u"file:" + fresh}) {
      ComPtr<IDispatch> connection = NewConnection();
      Outcome opened = Open(connection.Get(), u"Driver=SQLite3;Database=" + database, u"", u"", mode);
      EXPECT_EQ(opened.hr, E_FAIL) << Narrow(database);
      EXPECT_FALSE(opened.description.empty());
      EXPECT_EQ(Get(connection.Get(), u"State").result.lVal, 0);
    }
  }
  // Nor does a data source name whose database is missing, or a Database given with it.
  for (const std::u16string& connect : {std::u16string(u"DSN=tessary_marker_missing"),
                                        u"DSN=tessary_marker_test;Database=" + fresh}) {
    ComPtr<IDispatch> connection = NewConnection();
    EXPECT_EQ(Open(connection.Get(), connect).hr, E_FAIL) << Narrow(connect);
  }
  // None of the attempts above left a new.db.
  EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"labels.db"});
  // A read-only URI of an existing file reads it; a writing mode is refused by the flags.
  ComPtr<IDispatch> reader = NewConnection();
  // "ro" asks for no more than the connection allows, so this URI opens and reads both rows.
  ASSERT_EQ(Open(reader.Get(), u"Driver=SQLite3;Database=file:" + file_.u16string() + u"?mode=ro").hr, S_OK);
  EXPECT_EQ(CurrentText(Recordset(Execute(reader.Get(), u"SELECT COUNT(*) FROM t")).Get()), "2");
  ComPtr<IDispatch> upgraded = NewConnection();
  // No mode is passed to Open, so the connection is read-only and "rw" asks for more than it has.
  EXPECT_EQ(Open(upgraded.Get(), u"Driver=SQLite3;Database=file:" + file_.u16string() + u"?mode=rw").hr, E_FAIL);
}

// The rules for SQLite have to follow the driver's library, not the name in the connect string:
// here the name is one that only this test's settings know.
TEST_F(SqliteSafetyTest, AnyDriverNameOfSqlitesDriverIsServedSafely) {
  // Another name for SQLite's ODBC driver, installed in settings of the test's own. The ODBC
  // settings are read once per process, so the check runs in a child of its own.
  const std::filesystem::path system = config_.Path() / "system";
  // The directory that ODBCSYSINI names in the child; it holds both system-wide ini files.
  std::filesystem::create_directories(system);
  // Maps the new name to the library of SQLite's ODBC driver.
  std::ofstream(system / "odbcinst.ini") << "[Tessary SQLite Alias]\nDriver=libsqlite3odbc.so\n";
  // Opening the stream is enough to create the file, which stays empty.
  std::ofstream(system / "odbc.ini") << "";
  const std::u16string alias = u"Driver=Tessary SQLite Alias;Database=";
  const std::u16string missing = Utf8ToUtf16((dir_.Path() / "missing.db").string());
  // In this style the child starts the test program afresh and runs this test from its beginning,
  // SetUp included. It therefore has not read any ODBC settings yet when the block sets the
  // variable.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The parent sees nothing of the child but its exit code and its error output, so the block
  // gathers all its checks in one boolean and exits with 0 only if every one holds. The empty
  // pattern accepts whatever output there is.
  EXPECT_EXIT(
      {
        ::setenv("ODBCSYSINI", system.c_str(), 1);
        ComPtr<IDispatch> absent = NewConnection();
        const bool refused = Open(absent.Get(), alias + missing).hr == E_FAIL;
        ComPtr<IDispatch> connection = NewConnection();
        const bool opened = Open(connection.Get(), alias + file_.u16string()).hr == S_OK;
        Outcome loaded = Execute(connection.Get(), u"SELECT load_extension('" + Library() + u"')");
        const bool loadRefused = Narrow(loaded.description).find("load_extension is not allowed") != std::string::npos;
        const bool reads = CurrentText(Recordset(Execute(connection.Get(), u"SELECT COUNT(*) FROM t")).Get()) == "2";
        const bool safe = refused && opened && loadRefused && reads && !marker_.Loaded() &&
                          !std::filesystem::exists(dir_.Path() / "missing.db");
        // The child ran the test from its start in directories of its own, which no destructor
        // removes after _Exit.
        connection.Reset();
        absent.Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_.Path(), ec);
        std::filesystem::remove_all(config_.Path(), ec);
        std::_Exit(safe ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // These two look at the parent's own marker and directory, which the child's work must not have
  // touched.
  EXPECT_FALSE(marker_.Loaded());
  EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"labels.db"});
}

// Here the path is given plainly, not as a URI, so these characters must be taken as part of the
// name.
TEST_F(SqliteTest, PathsWithTheCharactersUrisReserveOpenAsPaths) {
  // In a URI '%' starts an escape, '?' the parameters and '#' the fragment. Put into one
  // unescaped, this name would end at the '?' and "50% off" would be looked for. The path is set
  // before SqliteRun so that the file is created under the same name.
  file_ = dir_.Path() / "50% off?#1.db";
  SqliteRun(file_, "CREATE TABLE t(n INTEGER); INSERT INTO t VALUES(5);");
  ComPtr<IDispatch> connection = OpenDefault();
  EXPECT_EQ(CurrentText(Recordset(Execute(connection.Get(), u"SELECT n FROM t")).Get()), "5");
}

}  // namespace
}  // namespace ado_test
