/*
 * Runs statements through ODBC and turns each record into plain cells. OdbcConnection owns the
 * environment and connection handles and, for read-only PostgreSQL sessions, counts the statements
 * that share one transaction, which is rolled back when the last of them ends. OdbcResult::Execute
 * allocates a statement, runs it and lets MapColumn choose a type and a Decode value for each
 * column; Fetch then moves one record on and ReadCell reads each cell by that value. Two further
 * functions look in the ODBC ini files to tell whether a driver or data source belongs to SQLite's
 * ODBC driver.
 */
#include "platform/data/odbc_session.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <charconv>
#include <climits>
#include <cstring>

#include "platform/data/ado_types.h"
#include "platform/data/cell_text.h"
#include "platform/data/sql_statement.h"

namespace platform::data {

namespace {

std::u16string Widen(const char* utf8) { return WidenUtf8(utf8 ? utf8 : ""); }

// Written by MapColumn into ColumnInfo::decode and switched on in ReadCell. kText has no case
// there: the default branch reads it.
enum Decode {
  kInteger,
  kUnsignedBig,
  kSingle,
  kDouble,
  kNumeric,
  kCurrency,
  kBoolean,
  kDateOnly,
  kTimeOnly,
  kTimestamp,
  kText,
  kBinary,
};

// The diagnostic messages of a handle, one a line.
std::u16string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::u16string text;
  // Records are numbered from 1; at most eight are read, and a failing call, such as SQL_NO_DATA
  // after the last one, ends the loop. A null handle gives an empty text.
  for (SQLSMALLINT i = 1; handle != nullptr && i <= 8; ++i) {
    SQLCHAR state[8] = {};
    SQLCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    if (!text.empty()) text += u'\n';
    std::u16string line = Widen(reinterpret_cast<const char*>(message));
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r')) line.pop_back();
    text += line;
  }
  return text;
}

// Must run before the handle is freed, because its diagnostics go with it. The fallback is used
// when the driver gives no message. The result is false in every case, so callers can return it
// directly.
bool Fail(DataError* error, const std::u16string& source, SQLSMALLINT type, SQLHANDLE handle,
          const char16_t* fallback) {
  if (error) {
    error->code = kDataFailed;
    error->source = source;
    error->description = Diagnostics(type, handle);
    if (error->description.empty()) error->description = fallback;
  }
  return false;
}

bool SameNoCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? char16_t(a[i] + 32) : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
    if (x != static_cast<unsigned char>(y)) return false;
  }
  return true;
}

// Sizes beyond INT32_MAX, as some drivers report for unbounded columns, become INT32_MAX instead
// of wrapping to a negative number.
std::int32_t ClampSize(SQLULEN size) {
  return size > static_cast<SQLULEN>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(size);
}

// ADO's type, size and the way to read one column, from what the driver describes.
void MapColumn(SQLSMALLINT sqlType, bool isUnsigned, const std::u16string& typeName,
               SQLULEN columnSize, ColumnInfo* column) {
  // The type name is looked at before the SQL type, so a money column reported as a floating type
  // is still read as scaled currency, and a bool reported as text still becomes a Boolean.
  auto set = [column](std::int32_t type, std::int32_t size, Decode decode) {
    column->adoType = type;
    column->definedSize = size;
    column->decode = decode;
  };
  const bool textual = sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_LONGVARCHAR ||
                       sqlType == SQL_WCHAR || sqlType == SQL_WVARCHAR || sqlType == SQL_WLONGVARCHAR;
  // Types the drivers hand over as text or as plain numbers, known by their name.
  if (SameNoCase(typeName, "money") || SameNoCase(typeName, "currency") ||
      SameNoCase(typeName, "smallmoney"))
    return set(adCurrency, 8, kCurrency);
  if (textual && (SameNoCase(typeName, "bool") || SameNoCase(typeName, "boolean")))
    return set(adBoolean, 2, kBoolean);
  switch (sqlType) {
    case SQL_SMALLINT:
      // Unsigned types up to 32 bits fit the signed 64-bit read of kInteger; 64-bit unsigned
      // values need kUnsignedBig, as the upper half of their range does not fit.
      return isUnsigned ? set(adUnsignedSmallInt, 2, kInteger) : set(adSmallInt, 2, kInteger);
    case SQL_INTEGER:
      return isUnsigned ? set(adUnsignedInt, 4, kInteger) : set(adInteger, 4, kInteger);
    case SQL_TINYINT:
      return isUnsigned ? set(adUnsignedTinyInt, 1, kInteger) : set(adTinyInt, 1, kInteger);
    case SQL_BIGINT:
      return isUnsigned ? set(adUnsignedBigInt, 8, kUnsignedBig) : set(adBigInt, 8, kInteger);
    case SQL_REAL:
      return set(adSingle, 4, kSingle);
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return set(adDouble, 8, kDouble);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return set(adNumeric, 19, kNumeric);
    case SQL_BIT:
      return set(adBoolean, 2, kBoolean);
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return set(adDBDate, 6, kDateOnly);
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return set(adDBTime, 6, kTimeOnly);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return set(adDBTimeStamp, 16, kTimestamp);
    case SQL_CHAR:
    case SQL_WCHAR:
      return set(adWChar, ClampSize(columnSize), kText);
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return set(adLongVarWChar, 1073741823, kText);
    case SQL_BINARY:
      return set(adBinary, ClampSize(columnSize), kBinary);
    case SQL_VARBINARY:
      return set(adVarBinary, ClampSize(columnSize), kBinary);
    case SQL_LONGVARBINARY:
      return set(adLongVarBinary, INT32_MAX, kBinary);
    case SQL_GUID:
      return set(adGUID, 16, kText);
    default:  // SQL_VARCHAR, SQL_WVARCHAR and anything else: read as text
      return set(adVarWChar, ClampSize(columnSize), kText);
  }
}

}  // namespace

// Undoes whatever part of Connect succeeded. An open transaction makes SQLDisconnect fail, so the
// rollback comes first; the connection handle must go before the environment it was allocated
// from.
OdbcConnection::~OdbcConnection() {
  if (connected_) {
    if (readOnlyTransactions_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    SQLDisconnect(dbc_);
  }
  if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

std::string OdbcConnection::Info(unsigned short type) const {
  if (!connected_) return std::string();
  char text[1024] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc_, type, text, sizeof text, &length))) return std::string();
  return text;
}

// Can stop halfway, leaving handles for the destructor to free. The login time-out and access mode
// are set between allocating the connection handle and SQLDriverConnect, so that they apply to the
// connecting itself.
bool OdbcConnection::Connect(const OdbcTarget& target, std::int32_t loginTimeoutSeconds, bool readOnly,
                             DataError* error) {
  source_ = target.driverName;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)))
    return Fail(error, source_, 0, nullptr, u"The ODBC environment could not be set up.");
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_)))
    return Fail(error, source_, SQL_HANDLE_ENV, env_, u"The ODBC connection could not be set up.");
  if (loginTimeoutSeconds > 0)
    SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0);
  // This attribute is a hint that a driver may ignore, so the session itself is also restricted
  // below for the two databases named there.
  if (readOnly)
    SQLSetConnectAttr(dbc_, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);

  std::string text = NarrowUtf16(target.connectString);
  SQLRETURN rc = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                  static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr,
                                  SQL_DRIVER_NOPROMPT);
  // The connect string may hold a password: wipe the copy.
  std::memset(text.data(), 0, text.size());
  if (!SQL_SUCCEEDED(rc))
    return Fail(error, source_, SQL_HANDLE_DBC, dbc_, u"The connection to the database failed.");
  // Set before the read-only steps, so that a failure in them still leads to SQLDisconnect in the
  // destructor, and because Info answers with an empty string until then.
  connected_ = true;

  if (readOnly) {
    const std::string name = DbmsName();
    if (name == "SQLite") {
      if (!Run("PRAGMA query_only = 1", error)) return false;
    } else if (name == "PostgreSQL") {
      // The default for every transaction, then each query in a read-only transaction of its
      // own that is never committed.
      if (!Run("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY", error)) return false;
      SQLHSTMT stmt = nullptr;
      if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt))) {
        // With the setting off, a backslash escapes inside plain quotes. The answer goes to
        // CheckPostgresQuery in StartStatement; if the setting cannot be read, standardStrings_
        // keeps the value it had.
        char value[32] = {};
        SQLLEN indicator = 0;
        if (SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(
                                                  "SHOW standard_conforming_strings")),
                                        SQL_NTS)) &&
            SQL_SUCCEEDED(SQLFetch(stmt)) &&
            SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, value, sizeof value, &indicator)))
          standardStrings_ = std::string_view(value) != "off";
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
      }
      // Autocommit goes off last: the SET SESSION above ran with it on and is therefore committed,
      // so a later rollback cannot undo it.
      if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        return Fail(error, source_, SQL_HANDLE_DBC, dbc_, u"The session could not be made read-only.");
      readOnlyTransactions_ = true;
    }
  }
  return true;
}

std::unique_ptr<DataResult> OdbcConnection::NewResult(std::u16string sql, std::int32_t timeoutSeconds) {
  // shared_from_this needs the connection to be owned by a std::shared_ptr and throws otherwise.
  // The result is handed a share, which keeps the connection's handles open while it reads.
  return std::make_unique<OdbcResult>(std::static_pointer_cast<OdbcConnection>(shared_from_this()),
                                      std::move(sql), timeoutSeconds);
}

// Each true result must be matched by one EndStatement; OdbcResult tracks this in started_. After
// false nothing was counted.
bool OdbcConnection::StartStatement(std::u16string_view sql, DataError* error) {
  if (!readOnlyTransactions_) return true;
  std::u16string problem;
  if (!CheckPostgresQuery(sql, standardStrings_, &problem)) {
    if (error) {
      error->code = kDataFailed;
      error->source = source_;
      error->description = std::move(problem);
    }
    return false;
  }
  // Results open at the same time share one transaction: while one cursor is being read, a second
  // statement just raises the count, since a rollback would close the first cursor.
  if (openStatements_ == 0) {
    // A new transaction: whatever an earlier one left is rolled back first.
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    // With autocommit off this statement itself opens the new transaction, so the caller's query
    // then runs inside it.
    if (!Run("SET TRANSACTION READ ONLY", error)) return false;
  }
  ++openStatements_;
  return true;
}

void OdbcConnection::EndStatement() {
  if (!readOnlyTransactions_ || openStatements_ == 0) return;
  if (--openStatements_ == 0) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
}

bool OdbcConnection::Run(const char* sql, DataError* error) {
  SQLHSTMT stmt = nullptr;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt)))
    return Fail(error, source_, SQL_HANDLE_DBC, dbc_, u"The statement could not be set up.");
  SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS);
  bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  if (!ok) Fail(error, source_, SQL_HANDLE_STMT, stmt, u"The session could not be made read-only.");
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return ok;
}

namespace {

// A driver's library: the value itself when it is a path, else the installed driver's.
bool IsSqliteLibrary(std::string driver) {
  // A value without '/' is taken as a driver's section name in odbcinst.ini and replaced by its
  // library path; an unknown name gives an empty path and so false.
  if (driver.find('/') == std::string::npos && !driver.empty()) {
    char path[1024] = {};
    SQLGetPrivateProfileString(driver.c_str(), "Driver", "", path, sizeof path, "odbcinst.ini");
    driver = path;
  }
  const std::size_t slash = driver.rfind('/');
  const std::string file = slash == std::string::npos ? driver : driver.substr(slash + 1);
  return file.rfind("libsqlite3odbc", 0) == 0;
}

// Names with characters that have a meaning of their own in ini files or connect strings are not
// looked up.
bool PlainSectionName(const std::string& name) {
  return !name.empty() && name.find_first_of("[]=;") == std::string::npos;
}

}  // namespace

bool IsSqliteOdbcDriver(std::u16string_view driver) {
  const std::string name = NarrowUtf16(driver);
  return PlainSectionName(name) && IsSqliteLibrary(name);
}

// *database is set just when the result is true, and is empty when the data source has no Database
// entry. The Driver entry may hold a library path or a driver name; IsSqliteLibrary resolves both.
bool FindSqliteDataSource(std::u16string_view dsn, std::u16string* database) {
  const std::string name = NarrowUtf16(dsn);
  if (!PlainSectionName(name)) return false;
  char driver[1024] = {};
  SQLGetPrivateProfileString(name.c_str(), "Driver", "", driver, sizeof driver, "odbc.ini");
  if (!IsSqliteLibrary(driver)) return false;
  char path[4096] = {};
  SQLGetPrivateProfileString(name.c_str(), "Database", "", path, sizeof path, "odbc.ini");
  *database = WidenUtf8(path);
  return true;
}

OdbcResult::~OdbcResult() { FreeStatement(); }

// Can be called in any state, and repeatedly. The statement handle goes first, so its cursor is
// closed before EndStatement may roll the transaction back.
void OdbcResult::FreeStatement() {
  if (stmt_) {
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
    stmt_ = nullptr;
  }
  if (started_) {
    started_ = false;
    connection_->EndStatement();
  }
}

bool OdbcResult::Execute(DataError* error, std::int64_t* rowsAffected) {
  FreeStatement();
  columns_.clear();
  if (rowsAffected) *rowsAffected = -1;
  const std::u16string& source = connection_->Source();
  SQLHDBC dbc = connection_->Handle();
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_))) {
    stmt_ = nullptr;
    return Fail(error, source, SQL_HANDLE_DBC, dbc, u"The statement could not be set up.");
  }
  // started_ is still false here, so FreeStatement releases the handle without calling
  // EndStatement for a statement that was not counted.
  if (!connection_->StartStatement(sql_, error)) {
    FreeStatement();
    return false;
  }
  // From here on each failure must pass through FreeStatement, or the connection's count would
  // stay raised and its transaction open.
  started_ = true;
  if (timeout_ > 0)
    SQLSetStmtAttr(stmt_, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout_)), 0);
  std::string text = NarrowUtf16(sql_);
  SQLRETURN rc = SQLExecDirect(stmt_, reinterpret_cast<SQLCHAR*>(text.data()),
                               static_cast<SQLINTEGER>(text.size()));
  // SQL_NO_DATA is an UPDATE or DELETE that matched no rows, and counts as success.
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    Fail(error, source, SQL_HANDLE_STMT, stmt_, u"The query failed.");
    FreeStatement();
    return false;
  }
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(stmt_, &count))) {
    Fail(error, source, SQL_HANDLE_STMT, stmt_, u"The query's columns could not be read.");
    FreeStatement();
    return false;
  }
  // No columns means no records: columns_ stays empty and Fetch reports the end at once.
  // *rowsAffected stays -1 if the driver gives no count.
  if (count == 0) {
    SQLLEN rows = -1;
    if (rowsAffected && SQL_SUCCEEDED(SQLRowCount(stmt_, &rows))) *rowsAffected = rows;
    return true;
  }
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
    std::vector<SQLCHAR> name(256);
    SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    rc = SQLDescribeCol(stmt_, i, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                        &sqlType, &size, &digits, &nullable);
    // nameLength leaves out the terminating zero, so 256 or more means the name was cut. A name of
    // 300 bytes is read again into a buffer of 301.
    if (SQL_SUCCEEDED(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      name.assign(static_cast<std::size_t>(nameLength) + 1, 0);
      rc = SQLDescribeCol(stmt_, i, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                          &sqlType, &size, &digits, &nullable);
    }
    if (!SQL_SUCCEEDED(rc)) {
      Fail(error, source, SQL_HANDLE_STMT, stmt_, u"The query's columns could not be read.");
      FreeStatement();
      columns_.clear();
      return false;
    }
    // Failures of these two calls are tolerated: an empty type name matches none of the special
    // names, and the column counts as signed.
    SQLCHAR typeName[128] = {};
    SQLColAttribute(stmt_, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, nullptr, nullptr);
    SQLLEN isUnsigned = SQL_FALSE;
    SQLColAttribute(stmt_, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
    ColumnInfo column;
    column.name = Widen(reinterpret_cast<const char*>(name.data()));
    MapColumn(sqlType, isUnsigned == SQL_TRUE, Widen(reinterpret_cast<const char*>(typeName)), size,
              &column);
    columns_.push_back(std::move(column));
  }
  return true;
}

bool OdbcResult::Fetch(std::vector<Cell>* row, bool* end, DataError* error) {
  *end = false;
  if (stmt_ == nullptr || columns_.empty()) {
    *end = true;
    return false;
  }
  SQLRETURN rc = SQLFetch(stmt_);
  if (rc == SQL_NO_DATA) {
    *end = true;
    return false;
  }
  if (!SQL_SUCCEEDED(rc))
    return Fail(error, connection_->Source(), SQL_HANDLE_STMT, stmt_, u"The next record could not be read.");
  // Fresh cells keep nothing of the caller's previous record. Cells are then read from left to
  // right and once each, the order that SQLGetData supports with every driver.
  row->assign(columns_.size(), Cell());
  for (unsigned i = 0; i < columns_.size(); ++i)
    if (!ReadCell(i, &(*row)[i], error)) return false;
  return true;
}

// A null value returns true with the cell still of kind Null, so kind is set after the indicator
// has been checked.
bool OdbcResult::ReadCell(unsigned column, Cell* cell, DataError* error) {
  const ColumnInfo& info = columns_[column];
  const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(column + 1);
  const std::u16string& source = connection_->Source();
  *cell = Cell();
  SQLLEN indicator = 0;
  auto failed = [&]() {
    Fail(error, source, SQL_HANDLE_STMT, stmt_, u"A value could not be read.");
    if (error) error->description += u" (column " + info.name + u")";
    return false;
  };
  // indicator is shared with the enclosing function, so callers test it for SQL_NULL_DATA after a
  // true result; *out is unchanged in that case.
  auto readText = [&](std::string* out) -> bool {
    char buffer[256] = {};
    SQLRETURN rc = SQLGetData(stmt_, number, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
    if (!SQL_SUCCEEDED(rc)) return false;
    if (indicator != SQL_NULL_DATA) *out = buffer;
    return true;
  };
  // For values that arrived but do not parse: the code is kDataTypeMismatch, whereas a failed
  // driver call reports kDataFailed through failed.
  auto unreadable = [&](const std::string& text) {
    if (error) {
      error->code = kDataTypeMismatch;
      error->source = source;
      error->description = u"The value \"" + Widen(text.c_str()) + u"\" of column " + info.name +
                           u" cannot be read as its type.";
    }
    return false;
  };

  switch (info.decode) {
    case kInteger: {
      SQLBIGINT value = 0;
      if (!SQL_SUCCEEDED(SQLGetData(stmt_, number, SQL_C_SBIGINT, &value, sizeof value, &indicator)))
        return failed();
      if (indicator == SQL_NULL_DATA) return true;
      cell->kind = Cell::Signed;
      cell->integer = value;
      return true;
    }
    case kUnsignedBig: {
      SQLUBIGINT value = 0;
      if (!SQL_SUCCEEDED(SQLGetData(stmt_, number, SQL_C_UBIGINT, &value, sizeof value, &indicator)))
        return failed();
      if (indicator == SQL_NULL_DATA) return true;
      cell->kind = Cell::Unsigned;
      cell->unsignedValue = value;
      return true;
    }
    case kSingle: {
      SQLREAL value = 0;
      if (!SQL_SUCCEEDED(SQLGetData(stmt_, number, SQL_C_FLOAT, &value, sizeof value, &indicator)))
        return failed();
      if (indicator == SQL_NULL_DATA) return true;
      cell->kind = Cell::Single;
      cell->real = value;
      return true;
    }
    case kDouble: {
      SQLDOUBLE value = 0;
      if (!SQL_SUCCEEDED(SQLGetData(stmt_, number, SQL_C_DOUBLE, &value, sizeof value, &indicator)))
        return failed();
      if (indicator == SQL_NULL_DATA) return true;
      cell->kind = Cell::Double;
      cell->real = value;
      return true;
    }
    case kNumeric: {
      std::string text;
      if (!readText(&text)) return failed();
      if (indicator == SQL_NULL_DATA) return true;
      double value = 0;
      if (!ParseDouble(text, &value)) return unreadable(text);
      cell->kind = Cell::Double;
      cell->real = value;
      return true;
    }
    // "12.5" is stored as 125000, without passing through a double.
    case kCurrency: {
      std::string text;
      if (!readText(&text)) return failed();
      if (indicator == SQL_NULL_DATA) return true;
      std::int64_t value = 0;
      if (!ParseCurrency(text, &value)) return unreadable(text);
      cell->kind = Cell::Currency;
      cell->integer = value;
      return true;
    }
    case kBoolean: {
      std::string text;
      if (!readText(&text)) return failed();
      if (indicator == SQL_NULL_DATA) return true;
      bool value = false;
      if (!ParseBoolean(text, &value)) return unreadable(text);
      cell->kind = Cell::Boolean;
      cell->integer = value ? 1 : 0;
      return true;
    }
    case kDateOnly: {
      SQL_DATE_STRUCT d{};
      if (!SQL_SUCCEEDED(SQLGetData(stmt_, number, SQL_C_TYPE_DATE, &d, sizeof d, &indicator)))
        return failed();
      if (indicator == SQL_NULL_DATA) return true;
      cell->kind = Cell::Date;
      cell->real = MakeAutomationDate(d.year, d.month, d.day, 0, 0, 0, 0);
      return true;
    }
    case kTimeOnly: {
      SQL_TIME_STRUCT t{};
      if (!SQL_SUCCEEDED(SQLGetData(stmt_, number, SQL_C_TYPE_TIME, &t, sizeof t, &indicator)))
        return failed();
      if (indicator == SQL_NULL_DATA) return true;
      cell->kind = Cell::Date;
      // 1899-12-30 is day 0, so a time alone becomes a plain fraction: 18:00 gives 0.75.
      cell->real = MakeAutomationDate(1899, 12, 30, t.hour, t.minute, t.second, 0);
      return true;
    }
    case kTimestamp: {
      SQL_TIMESTAMP_STRUCT t{};
      if (!SQL_SUCCEEDED(SQLGetData(stmt_, number, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator)))
        return failed();
      if (indicator == SQL_NULL_DATA) return true;
      cell->kind = Cell::Date;
      // ODBC gives the fraction in billionths of a second, the unit MakeAutomationDate expects.
      cell->real = MakeAutomationDate(t.year, t.month, t.day, t.hour, t.minute, t.second, t.fraction);
      return true;
    }
    case kBinary: {
      unsigned char buffer[4096];
      for (;;) {
        SQLRETURN rc = SQLGetData(stmt_, number, SQL_C_BINARY, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) return failed();
        if (indicator == SQL_NULL_DATA) return true;
        // indicator is the length that was left before this call. 10000 bytes report 10000, 5904
        // and 1808, and so add 4096, 4096 and 1808; a driver that does not know the length reports
        // SQL_NO_TOTAL, which is taken as a full buffer.
        std::size_t got = (indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(sizeof buffer))
                              ? sizeof buffer
                              : static_cast<std::size_t>(indicator);
        cell->bytes.insert(cell->bytes.end(), buffer, buffer + got);
        if (rc == SQL_SUCCESS) break;
      }
      // An empty value ends as Bytes with no bytes, distinct from Null.
      cell->kind = Cell::Bytes;
      return true;
    }
    default: {  // text
      SQLWCHAR buffer[4096];
      constexpr SQLLEN kChars = sizeof buffer / sizeof buffer[0];
      for (;;) {
        SQLRETURN rc = SQLGetData(stmt_, number, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) return failed();
        if (indicator == SQL_NULL_DATA) return true;
        // Lengths are in bytes, two to a character unit, and the driver ends each piece with a
        // zero, so a full buffer holds 4095 units. A text of 4096 units reports 8192 and is read
        // as 4095 and then 1.
        SQLLEN chars = (indicator == SQL_NO_TOTAL || indicator >= kChars * 2) ? kChars - 1 : indicator / 2;
        // Pieces are joined as raw units, so a surrogate pair split between two of them comes out
        // whole. The cast relies on SQLWCHAR being 16 bits wide.
        cell->text.append(reinterpret_cast<const char16_t*>(buffer), static_cast<std::size_t>(chars));
        if (rc == SQL_SUCCESS) break;
      }
      cell->kind = Cell::Text;
      return true;
    }
  }
}

}  // namespace platform::data
