/*
 * Opens a SQLite database as a data session and runs one statement per result, turning each column
 * into a typed cell. OpenSqliteSession configures the handle and installs the session as context
 * of SQLite's callbacks. Execute prepares and checks the statement; one without columns runs
 * there, the others are stepped row by row by Fetch, which reads the columns through ReadCell in
 * the way MapColumn chose. The refusal text and the step deadline live in the session and are
 * shared by its results, so each is reset around the SQLite call it serves.
 */
#include "platform/data/sqlite_session.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/data/ado_types.h"
#include "platform/data/cell_text.h"

namespace platform::data {

namespace {

// How ReadCell converts a column. MapColumn picks it once per column; kText is handled by the
// default branch there.
enum Decode { kInteger, kUnsignedBig, kDouble, kCurrency, kBoolean, kDateOnly, kTimeOnly, kTimestamp, kText, kBinary };

constexpr const char16_t* kReadOnlyText =
    u"attempt to write a readonly database: the data source only reads.";

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  return out;
}

bool Starts(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The size in "name(size)", or fallback.
std::int32_t DeclaredSize(std::string_view declared, std::int32_t fallback) {
  // Takes the digits right after the first '(': "varchar(80)" gives 80, "decimal(10,2)" gives 10
  // and "varchar()" the fallback.
  const std::size_t open = declared.find('(');
  if (open == std::string_view::npos) return fallback;
  std::size_t i = open + 1;
  while (i < declared.size() && declared[i] == ' ') ++i;
  std::int64_t size = 0;
  bool digits = false;
  while (i < declared.size() && declared[i] >= '0' && declared[i] <= '9') {
    digits = true;
    size = size * 10 + (declared[i++] - '0');
    // Clamping after each digit keeps the next multiplication by ten within 64 bits, however long
    // the number is.
    if (size > INT32_MAX) size = INT32_MAX;
  }
  return digits ? static_cast<std::int32_t>(size) : fallback;
}

// ADO's type, size and the way to read one column, from its declared type, as SQLite's ODBC
// driver describes columns: by the declared name's first letters, text for anything else and
// for expressions.
void MapColumn(const char* declaredType, ColumnInfo* column) {
  auto set = [column](std::int32_t type, std::int32_t size, Decode decode) {
    column->adoType = type;
    column->definedSize = size;
    column->decode = decode;
  };
  // SQLite reports no declared type for an expression. The empty text then matches no prefix and
  // the column ends as text of size 255.
  const std::string declared = declaredType ? declaredType : "";
  const std::string p = Lower(declared);
  // The name without its size and trailing spaces, for the currency names, which must match whole:
  // "Money (10)" becomes "money".
  std::string base = p.substr(0, p.find('('));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  // Looked for anywhere in the declaration, but the prefix still picks the type: "int unsigned" is
  // an unsigned integer, while "unsigned int" matches no prefix and is read as text.
  const bool isUnsigned = p.find("unsigned") != std::string::npos;
  // Order matters in this chain, as the first matching prefix wins. "inter" stands before "int" so
  // that "interval" is not taken for an integer, and "timestamp" and "datetime" stand before
  // "time" and "date".
  if (Starts(p, "inter")) {
    // text (below)
  } else if (Starts(p, "int") || Starts(p, "mediumint")) {
    return isUnsigned ? set(adUnsignedInt, 4, kInteger) : set(adInteger, 4, kInteger);
  } else if (Starts(p, "numeric") || Starts(p, "float") || Starts(p, "double") || Starts(p, "real")) {
    return set(adDouble, 8, kDouble);
  } else if (Starts(p, "tinyint")) {
    return isUnsigned ? set(adUnsignedTinyInt, 1, kInteger) : set(adTinyInt, 1, kInteger);
  } else if (Starts(p, "smallint")) {
    return isUnsigned ? set(adUnsignedSmallInt, 2, kInteger) : set(adSmallInt, 2, kInteger);
  } else if (Starts(p, "timestamp") || Starts(p, "datetime")) {
    return set(adDBTimeStamp, 16, kTimestamp);
  } else if (Starts(p, "time")) {
    return set(adDBTime, 6, kTimeOnly);
  } else if (Starts(p, "date")) {
    return set(adDBDate, 6, kDateOnly);
  } else if (Starts(p, "text") || Starts(p, "memo") || Starts(p, "longvarchar")) {
    return set(adLongVarWChar, 1073741823, kText);
  } else if (Starts(p, "bool") || Starts(p, "bit")) {
    return set(adBoolean, 2, kBoolean);
  } else if (Starts(p, "bigint")) {
    return isUnsigned ? set(adUnsignedBigInt, 8, kUnsignedBig) : set(adBigInt, 8, kInteger);
  } else if (Starts(p, "blob")) {
    return set(adBinary, DeclaredSize(p, 255), kBinary);
  } else if (Starts(p, "varbinary")) {
    const std::int32_t size = DeclaredSize(p, 255);
    return size > 255 ? set(adLongVarBinary, INT32_MAX, kBinary) : set(adVarBinary, size, kBinary);
  } else if (Starts(p, "longvarbinary")) {
    return set(adLongVarBinary, INT32_MAX, kBinary);
  }
  if (base == "money" || base == "currency" || base == "smallmoney") return set(adCurrency, 8, kCurrency);
  const std::int32_t size = DeclaredSize(p, 255);
  // Above 255 characters the column is reported as long text: varchar(80) keeps its size 80,
  // varchar(300) gets the long type and its fixed size.
  if (size > 255) return set(adLongVarWChar, 1073741823, kText);
  return set(adVarWChar, size, kText);
}

// Reads digits into *out; false when there are none.
bool Digits(std::string_view text, std::size_t* i, unsigned* out, std::size_t most = 9) {
  // Stops after most digits and leaves *i on the next character, so the caller sees a longer run
  // as unexpected text. The default of nine digits cannot overflow a 32-bit value. *out becomes 0
  // when there are no digits.
  std::size_t start = *i;
  unsigned value = 0;
  while (*i < text.size() && *i - start < most && text[*i] >= '0' && text[*i] <= '9')
    value = value * 10 + static_cast<unsigned>(text[(*i)++] - '0');
  *out = value;
  return *i > start;
}

// hasDate and hasTime tell which parts the text had; a date alone leaves the time fields at
// midnight.
struct DateParts {
  bool hasDate = false, hasTime = false;
  int year = 0;
  unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
  unsigned long nanoseconds = 0;
};

// Reads from *i and leaves it after the time. One digit is enough for a field, so "7:5" is 07:05.
// The ranges are tested last, so the fields count only when the result is true.
bool ParseTimePart(std::string_view t, std::size_t* i, DateParts* d) {
  if (!Digits(t, i, &d->hour, 2) || *i >= t.size() || t[*i] != ':') return false;
  ++*i;
  if (!Digits(t, i, &d->minute, 2)) return false;
  if (*i < t.size() && t[*i] == ':') {
    ++*i;
    if (!Digits(t, i, &d->second, 2)) return false;
    if (*i < t.size() && t[*i] == '.') {
      ++*i;
      // The worth of the first fraction digit in nanoseconds: ".25" adds 2 * 100000000 and 5 *
      // 10000000, which is 250000000. After nine digits the scale is 0, so further digits are read
      // but add nothing.
      unsigned long scale = 100000000;
      std::size_t start = *i;
      while (*i < t.size() && t[*i] >= '0' && t[*i] <= '9') {
        d->nanoseconds += static_cast<unsigned long>(t[*i] - '0') * scale;
        scale /= 10;
        ++*i;
      }
      if (*i == start) return false;
    }
  }
  d->hasTime = true;
  return d->hour <= 23 && d->minute <= 59 && d->second <= 59;
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (or 'T' between) or "HH:MM[:SS[.fff]]", with an
// optional zone ("Z", "+HH:MM") that is not applied.
bool ParseDateText(std::string_view t, DateParts* d) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  std::size_t i = 0;
  unsigned year = 0;
  std::size_t probe = 0;
  // Looks ahead without moving i. In "2024-05-01" the digits stop at '-', so it is a date; in
  // "12:30" they stop at ':' and the text is read again from its start as a time.
  Digits(t, &probe, &year, 6);
  if (probe < t.size() && t[probe] == '-' && probe > 0) {
    i = probe + 1;
    if (!Digits(t, &i, &d->month, 2) || i >= t.size() || t[i] != '-') return false;
    ++i;
    if (!Digits(t, &i, &d->day, 2)) return false;
    d->year = static_cast<int>(year);
    d->hasDate = d->month >= 1 && d->month <= 12 && d->day >= 1 && d->day <= 31;
    if (!d->hasDate) return false;
    if (i < t.size() && (t[i] == ' ' || t[i] == 'T' || t[i] == 't')) {
      ++i;
      if (!ParseTimePart(t, &i, d)) return false;
    }
  } else if (!ParseTimePart(t, &i, d)) {
    return false;
  }
  if (i < t.size() && (t[i] == 'Z' || t[i] == 'z')) ++i;
  // The zone is read just to check its form. It needs a time before it: "2024-05-01+02:00" leaves
  // the '+' unread and fails the last test.
  if (d->hasTime && i < t.size() && (t[i] == '+' || t[i] == '-')) {
    ++i;
    unsigned zone = 0;
    if (!Digits(t, &i, &zone, 2)) return false;
    if (i < t.size() && t[i] == ':') {
      ++i;
      if (!Digits(t, &i, &zone, 2)) return false;
    }
  }
  return i == t.size();
}

// Writes a blob as an SQL literal: the bytes 0A FF give X'0AFF'. With size 0 data is not touched
// and may be null.
std::string HexBlob(const unsigned char* data, int size) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "X'";
  for (int i = 0; i < size; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 0xF];
  }
  return out + "'";
}

// Declared ahead because SqliteResult holds a pointer to it; the result methods that use the
// session are defined after both classes.
class SqliteSession;

// stmt_ is null before Execute, after a failed one, and after a statement without columns; Fetch
// then reports the end. done_ marks that no more rows will come, even while stmt_ is still
// prepared.
class SqliteResult final : public DataResult {
 public:
  SqliteResult(std::shared_ptr<SqliteSession> session, std::u16string sql, std::int32_t timeoutSeconds)
      : session_(std::move(session)), sql_(std::move(sql)), timeout_(timeoutSeconds) {}
  ~SqliteResult() override { Finalize(); }

  bool Execute(DataError* error, std::int64_t* rowsAffected) override;
  bool Rewind(DataError* error) override;
  const std::vector<ColumnInfo>& Columns() const override { return columns_; }
  bool Fetch(std::vector<Cell>* row, bool* end, DataError* error) override;

 private:
  // Clearing stmt_ allows repeated calls and tells Fetch and Rewind that no prepared statement is
  // left.
  void Finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  bool ReadCell(int column, Cell* cell, DataError* error);

  int Step();

  // Keeps the database handle open while this result lives. The destructor finalizes the statement
  // before this pointer is released.
  std::shared_ptr<SqliteSession> session_;
  std::u16string sql_;
  // Seconds for each step, not for reading the whole result.
  std::int32_t timeout_;
  sqlite3_stmt* stmt_ = nullptr;
  bool done_ = false;
  std::vector<ColumnInfo> columns_;
};

// Owns the database handle and is the context pointer of its callbacks, so it must stay at one
// address while the handle is in use.
class SqliteSession final : public DataSession {
 public:
  SqliteSession(sqlite3* db, bool readOnly, std::u16string source)
      : db_(db), readOnly_(readOnly), source_(std::move(source)) {}
  ~SqliteSession() override { sqlite3_close_v2(db_); }

  std::unique_ptr<DataResult> NewResult(std::u16string sql, std::int32_t timeoutSeconds) override {
    // shared_from_this needs the session to be held by a shared_ptr, as OpenSqliteSession creates
    // it.
    return std::make_unique<SqliteResult>(
        std::static_pointer_cast<SqliteSession>(shared_from_this()), std::move(sql), timeoutSeconds);
  }
  const std::u16string& Source() const override { return source_; }

  sqlite3* Db() const { return db_; }
  bool ReadOnly() const { return readOnly_; }

  // A statement step longer than the command time-out (seconds, 0: none) is interrupted.
  void StartClock(std::int32_t timeoutSeconds) {
    // The largest time point means no limit, since the clock does not pass it. The steady clock is
    // unaffected by changes to the system time.
    deadline_ = timeoutSeconds > 0 ? std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds)
                                   : std::chrono::steady_clock::time_point::max();
  }
  // A result other than 0 makes SQLite interrupt the running step, which then returns an error to
  // Step.
  static int Progress(void* self) {
    return std::chrono::steady_clock::now() > static_cast<SqliteSession*>(self)->deadline_ ? 1 : 0;
  }
  void ClearRefusal() { refusal_.clear(); }
  const std::u16string& Refusal() const { return refusal_; }

  // SQLite's error of the last call, as its ODBC driver words it.
  bool Fail(DataError* error, int rc) const {
    if (error) {
      error->code = kDataFailed;
      error->source = source_;
      // sqlite3_errmsg describes the latest call on the handle, so this must run before another
      // call replaces the message.
      error->description = u"[SQLite]" + WidenUtf8(sqlite3_errmsg(db_)) + u" (" +
                           WidenUtf8(std::to_string(rc)) + u")";
    }
    return false;
  }
  bool Fail(DataError* error, std::u16string text) const {
    if (error) {
      error->code = kDataFailed;
      error->source = source_;
      error->description = std::move(text);
    }
    return false;
  }

  static int Authorize(void* self, int action, const char* third, const char* fourth, const char*,
                       const char*) {
    return static_cast<SqliteSession*>(self)->Check(action, third, fourth);
  }

 private:
  // Keeps the first reason of a prepare. SQLite's own error would only say that access was denied,
  // so Execute shows this text instead.
  int Deny(std::u16string why) {
    if (refusal_.empty()) refusal_ = std::move(why);
    return SQLITE_DENY;
  }

  // Works in two stages. Attaching and the named functions are denied in every session; after that
  // a read-write session may do anything, while a read-only one is held to the actions listed
  // below.
  int Check(int action, const char* third, const char* fourth) {
    switch (action) {
      case SQLITE_ATTACH:
      case SQLITE_DETACH:
        return Deny(u"ATTACH, DETACH and VACUUM INTO are not allowed: a data source reads its own "
                    u"database and creates no file.");
      case SQLITE_FUNCTION: {
        const std::string name = Lower(fourth ? fourth : "");
        if (name == "load_extension" || name == "fts3_tokenizer" || name == "readfile" ||
            name == "writefile" || name == "edit")
          return Deny(u"The function " + WidenUtf8(name) +
                      u" is not allowed: a data source loads no code and touches no file.");
        return SQLITE_OK;
      }
      default:
        break;
    }
    if (!readOnly_) return SQLITE_OK;
    switch (action) {
      case SQLITE_SELECT:
      case SQLITE_READ:
      case SQLITE_RECURSIVE:
        return SQLITE_OK;
      case SQLITE_PRAGMA:
        return ReadingPragma(third, fourth) ? SQLITE_OK
                                            : Deny(u"PRAGMA " + WidenUtf8(third ? third : "") +
                                                   (fourth ? u"=" + WidenUtf8(fourth) : u"") +
                                                   u" is not allowed: the data source only reads.");
      case SQLITE_TRANSACTION:
      case SQLITE_SAVEPOINT:
        return Deny(u"Transaction control (BEGIN, COMMIT, ROLLBACK, SAVEPOINT, RELEASE) is not "
                    u"allowed: the data source only reads.");
      default:
        // Anything not listed is denied, so an INSERT or CREATE TABLE is stopped while it is being
        // prepared.
        return Deny(kReadOnlyText);
    }
  }

  // Pragmas that only report: without a value, or with the name of what they report on.
  static bool ReadingPragma(const char* pragma, const char* value) {
    static constexpr std::string_view kReports[] = {
        "application_id", "collation_list", "compile_options", "data_version", "database_list",
        "encoding",       "freelist_count", "function_list",   "module_list",  "page_count",
        "page_size",      "pragma_list",    "schema_version",  "user_version"};
    static constexpr std::string_view kAboutNames[] = {
        "foreign_key_check", "foreign_key_list", "index_info", "index_list", "index_xinfo",
        "integrity_check",   "quick_check",      "table_info", "table_list", "table_xinfo"};
    const std::string name = Lower(pragma ? pragma : "");
    for (std::string_view n : kAboutNames)
      if (name == n) return true;
    if (value != nullptr) return false;
    for (std::string_view n : kReports)
      if (name == n) return true;
    return false;
  }

  sqlite3* db_;
  bool readOnly_;
  std::u16string source_;
  std::u16string refusal_;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
};

// The text after a statement: spaces, ';' and comments only, or more statements.
bool OnlyEndsStatement(std::string_view rest) {
  std::size_t i = 0;
  while (i < rest.size()) {
    const char c = rest[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ';') {
      ++i;
    } else if (rest.substr(i, 2) == "--") {
      while (i < rest.size() && rest[i] != '\n') ++i;
    } else if (rest.substr(i, 2) == "/*") {
      const std::size_t end = rest.find("*/", i + 2);
      i = end == std::string_view::npos ? rest.size() : end + 2;
    } else {
      return false;
    }
  }
  return true;
}

// Starts afresh, dropping an earlier run. *rowsAffected stays -1 on failure and for a statement
// that returns rows, whose rows are left to Fetch.
bool SqliteResult::Execute(DataError* error, std::int64_t* rowsAffected) {
  Finalize();
  columns_.clear();
  done_ = false;
  if (rowsAffected) *rowsAffected = -1;
  sqlite3* db = session_->Db();
  const std::string text = NarrowUtf16(sql_);
  // sqlite3_prepare_v2 takes the length as an int, so a longer text could not be passed on.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return session_->Fail(error, u"[SQLite]query too long");
  const char* tail = nullptr;
  session_->ClearRefusal();
  int rc = sqlite3_prepare_v2(db, text.data(), static_cast<int>(text.size()), &stmt_, &tail);
  if (rc != SQLITE_OK) {
    // A failed prepare leaves stmt_ null, so this makes no SQLite call and the message read below
    // is still that of the prepare.
    Finalize();
    if (!session_->Refusal().empty()) return session_->Fail(error, session_->Refusal());
    return session_->Fail(error, rc);
  }
  // tail points just past the first statement. "SELECT 1; -- x" leaves a comment and passes;
  // "SELECT 1; SELECT 2" leaves a second statement and is refused before the first is stepped.
  const std::size_t used = tail ? static_cast<std::size_t>(tail - text.data()) : text.size();
  if (!OnlyEndsStatement(std::string_view(text).substr(used))) {
    Finalize();
    return session_->Fail(error, u"[SQLite]only one SQL statement allowed");
  }
  if (stmt_ == nullptr) {  // nothing but spaces and comments
    done_ = true;
    if (rowsAffected) *rowsAffected = 0;
    return true;
  }
  // Judges the compiled statement as a whole, where the authorizer judged its single actions
  // during the prepare.
  if (session_->ReadOnly() && !sqlite3_stmt_readonly(stmt_)) {
    Finalize();
    return session_->Fail(error, kReadOnlyText);
  }
  const int count = sqlite3_column_count(stmt_);
  // Without columns there is nothing to fetch, so the statement has to be stepped here to take
  // effect.
  if (count == 0) {
    rc = Step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      // The message is taken before Finalize, whose SQLite call could replace it.
      session_->Fail(error, rc);
      Finalize();
      return false;
    }
    if (rowsAffected) *rowsAffected = sqlite3_changes64(db);
    Finalize();
    done_ = true;
    return true;
  }
  for (int i = 0; i < count; ++i) {
    ColumnInfo column;
    const char* name = sqlite3_column_name(stmt_, i);
    column.name = WidenUtf8(name ? name : "");
    MapColumn(sqlite3_column_decltype(stmt_, i), &column);
    columns_.push_back(std::move(column));
  }
  return true;
}

// The clock runs only during the step, so time the caller spends between rows does not count. With
// a time-out of 30 each row may take up to 30 seconds. It is cleared afterwards because the
// deadline belongs to the session, and a stale one could interrupt another result's work.
int SqliteResult::Step() {
  session_->StartClock(timeout_);
  const int rc = sqlite3_step(stmt_);
  session_->StartClock(0);
  return rc;
}

bool SqliteResult::Rewind(DataError* error) {
  // Covers a statement without columns too, which is therefore run again.
  if (stmt_ == nullptr) return Execute(error, nullptr);
  // The result is ignored because sqlite3_reset repeats the error of the last step, not a failure
  // of the reset.
  sqlite3_reset(stmt_);
  done_ = false;
  return true;
}

bool SqliteResult::Fetch(std::vector<Cell>* row, bool* end, DataError* error) {
  *end = false;
  // false has two meanings, told apart by *end: true at the end of the rows, false after an error.
  if (stmt_ == nullptr || done_ || columns_.empty()) {
    *end = true;
    return false;
  }
  const int rc = Step();
  if (rc == SQLITE_DONE) {
    // Stepping a finished statement again would make SQLite start over from the first row.
    done_ = true;
    *end = true;
    return false;
  }
  if (rc != SQLITE_ROW) {
    // After an error further calls report the end instead of stepping again.
    done_ = true;
    return session_->Fail(error, rc);
  }
  row->assign(columns_.size(), Cell());
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (!ReadCell(static_cast<int>(i), &(*row)[i], error)) return false;
  return true;
}

bool SqliteResult::ReadCell(int column, Cell* cell, DataError* error) {
  const ColumnInfo& info = columns_[static_cast<std::size_t>(column)];
  *cell = Cell();
  // Read before any value, because a conversion by the calls below can change what SQLite reports
  // as the type.
  const int storage = sqlite3_column_type(stmt_, column);
  // The cell stays as constructed, which stands for NULL; the branches below that return true
  // without setting kind mean the same.
  if (storage == SQLITE_NULL) return true;
  auto text = [&]() {
    // The text is asked for before its length, so that sqlite3_column_bytes counts the UTF-8 form.
    // Using the length keeps NUL characters inside the value.
    const unsigned char* t = sqlite3_column_text(stmt_, column);
    return std::string(reinterpret_cast<const char*>(t ? t : reinterpret_cast<const unsigned char*>("")),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  };
  // Fails the whole row and shows the value in the message; a blob is shown in hex, as its bytes
  // need not be text.
  auto unreadable = [&]() {
    if (error) {
      error->code = kDataTypeMismatch;
      error->source = session_->Source();
      const std::string shown =
          storage == SQLITE_BLOB
              ? HexBlob(static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column)),
                        sqlite3_column_bytes(stmt_, column))
              : text();
      error->description = u"The value \"" + WidenUtf8(shown) + u"\" of column " + info.name +
                           u" cannot be read as its type.";
    }
    return false;
  };
  // As SQLite's ODBC driver reads numbers: text by its leading number; text without one and
  // blobs are no value (NULL).
  auto number = [&]() {
    // Decides only whether there is a number; SQLite does the conversion afterwards. "12abc"
    // passes and an integer column reads 12, while "abc" gives NULL.
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return true;
    if (storage != SQLITE_TEXT) return false;
    const std::string t = text();
    std::size_t i = t.find_first_not_of(" \t\r\n");
    if (i == std::string::npos) return false;
    if (t[i] == '+' || t[i] == '-') ++i;
    if (i < t.size() && t[i] == '.') ++i;
    return i < t.size() && t[i] >= '0' && t[i] <= '9';
  };
  switch (info.decode) {
    case kInteger:
      if (!number()) return true;
      cell->kind = Cell::Signed;
      cell->integer = sqlite3_column_int64(stmt_, column);
      return true;
    case kUnsignedBig:
      if (!number()) return true;
      cell->kind = Cell::Unsigned;
      // The cast keeps the 64 bits: a stored -1 is read as 18446744073709551615.
      cell->unsignedValue = static_cast<std::uint64_t>(sqlite3_column_int64(stmt_, column));
      return true;
    case kDouble:
      if (!number()) return true;
      cell->kind = Cell::Double;
      cell->real = sqlite3_column_double(stmt_, column);
      return true;
    case kCurrency: {
      std::int64_t value = 0;
      // Stored numbers are parsed from their text form too. Unlike the numeric types above, a
      // value that does not parse is an error here, not NULL.
      if (storage == SQLITE_BLOB || !ParseCurrency(text(), &value)) return unreadable();
      cell->kind = Cell::Currency;
      cell->integer = value;
      return true;
    }
    case kBoolean: {
      bool value = false;
      // Compared as a double so that 0.5 is true; read as an integer it would be cut to 0.
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
        value = sqlite3_column_double(stmt_, column) != 0;
      else if (storage == SQLITE_BLOB || !ParseBoolean(text(), &value))
        return unreadable();
      cell->kind = Cell::Boolean;
      cell->integer = value ? 1 : 0;
      return true;
    }
    case kDateOnly:
    case kTimeOnly:
    case kTimestamp: {
      // As SQLite's ODBC driver reads dates: texts in the forms below; numbers, blobs and
      // other texts are no value (NULL).
      DateParts d;
      if (storage != SQLITE_TEXT || !ParseDateText(text(), &d)) return true;
      // A time column takes the time out of a full timestamp and drops its fraction; a date alone
      // is NULL there. A timestamp column given just "12:30" also comes this way and keeps its
      // fraction.
      if (info.decode == kTimeOnly || (info.decode == kTimestamp && !d.hasDate)) {
        // A time alone is that time of day on automation date 0.
        if (!d.hasTime) return true;
        cell->real = MakeAutomationDate(1899, 12, 30, d.hour, d.minute, d.second,
                                        info.decode == kTimeOnly ? 0 : d.nanoseconds);
      } else if (!d.hasDate) {
        // A time alone has no date to give, so a date column reads it as NULL.
        return true;
      } else if (info.decode == kDateOnly) {
        cell->real = MakeAutomationDate(d.year, d.month, d.day, 0, 0, 0, 0);
      } else {
        cell->real = MakeAutomationDate(d.year, d.month, d.day, d.hour, d.minute, d.second, d.nanoseconds);
      }
      cell->kind = Cell::Date;
      return true;
    }
    case kBinary: {
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
      const int size = sqlite3_column_bytes(stmt_, column);
      // SQLite returns a null pointer for an empty blob. The cell still becomes Bytes with no
      // content, which keeps it apart from NULL.
      if (data != nullptr && size > 0) cell->bytes.assign(data, data + size);
      cell->kind = Cell::Bytes;
      return true;
    }
    default: {
      // A blob in a text column is shown as its hex literal, since its bytes need not be text in
      // any encoding.
      if (storage == SQLITE_BLOB) {
        cell->text = WidenUtf8(HexBlob(static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column)),
                                       sqlite3_column_bytes(stmt_, column)));
      } else {
        const void* wide = sqlite3_column_text16(stmt_, column);
        // Counts bytes of the UTF-16 form, hence the halving below; it must follow
        // sqlite3_column_text16. An empty string gives a Text cell, not NULL.
        const int bytes = sqlite3_column_bytes16(stmt_, column);
        if (wide != nullptr && bytes > 0)
          cell->text.assign(static_cast<const char16_t*>(wide), static_cast<std::size_t>(bytes) / 2);
      }
      cell->kind = Cell::Text;
      return true;
    }
  }
}

}  // namespace

// Returns null with error filled on failure, after closing any handle it got. On success the
// session owns the handle.
std::shared_ptr<DataSession> OpenSqliteSession(const SqliteTarget& target, DataError* error) {
  auto fail = [&](std::u16string text) -> std::shared_ptr<DataSession> {
    if (error) {
      error->code = kDataFailed;
      error->source = target.source;
      error->description = std::move(text);
    }
    return nullptr;
  };
  // Read-only or read-write, never created; a "file:" URI may not ask for more (SQLite refuses
  // a mode above these flags).
  const int flags = (target.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI;
  const std::string path = NarrowUtf16(target.database);
  // c_str() would end at the NUL and a different, shorter name would be opened.
  if (path.find('\0') != std::string::npos) return fail(u"The database name holds a NUL character.");
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // The message is copied before the handle is closed, as it belongs to the handle. SQLite can
    // fail without giving a handle; the text then comes from the code alone.
    std::u16string text = u"[SQLite]connect failed: " +
                          WidenUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + u" (" +
                          target.database + u")";
    sqlite3_close_v2(db);
    return fail(std::move(text));
  }
  // Each call writes the resulting state to set. Testing that as well as the return code makes
  // opening fail when the library does not apply an option.
  int set = 0;
  const bool configured =
      sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &set) == SQLITE_OK && set == 0 &&
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &set) == SQLITE_OK && set == 1 &&
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &set) == SQLITE_OK && set == 0;
  if (!configured) {
    sqlite3_close_v2(db);
    return fail(u"[SQLite]the database connection could not be made safe.");
  }
  // Also turns off the SQL function load_extension, which the option above leaves alone.
  sqlite3_enable_load_extension(db, 0);
  // Leaves no room for an attached database, in addition to the authorizer's refusal.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  // How long SQLite waits for another connection's lock before it reports the database as busy.
  sqlite3_busy_timeout(db, target.busyTimeoutMs);
  auto session = std::make_shared<SqliteSession>(db, target.readOnly, target.source);
  // The callbacks get a plain pointer that holds no reference. It stays valid because the session
  // itself closes the handle when it is destroyed.
  sqlite3_set_authorizer(db, &SqliteSession::Authorize, session.get());
  // Progress runs about every 1000 virtual machine instructions: a smaller number notices the
  // deadline sooner but costs more calls.
  sqlite3_progress_handler(db, 1000, &SqliteSession::Progress, session.get());
  return session;
}

}  // namespace platform::data
