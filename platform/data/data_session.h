#pragma once
// What the ADO objects read from a database, whatever serves it: a session and the result of one
// statement, read row by row into plain cells. Neither ODBC, SQLite nor automation types appear
// here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::data {

inline constexpr std::int32_t kDataFailed = static_cast<std::int32_t>(0x80004005);        // E_FAIL
inline constexpr std::int32_t kDataTypeMismatch = static_cast<std::int32_t>(0x80020005);  // DISP_E_TYPEMISMATCH

struct DataError {
  std::int32_t code = kDataFailed;
  std::u16string source;
  std::u16string description;
};

struct ColumnInfo {
  std::u16string name;
  std::int32_t adoType = 0;
  std::int32_t definedSize = 0;
  int decode = 0;  // how a cell is read (implementation detail)
};

// One value of a record.
struct Cell {
  enum Kind : std::uint8_t { Null, Signed, Unsigned, Single, Double, Currency, Boolean, Date, Text, Bytes };
  Kind kind = Null;
  std::int64_t integer = 0;     // Signed, Currency (scaled by 10000), Boolean (0 or 1)
  std::uint64_t unsignedValue = 0;
  double real = 0;              // Single, Double, Date (automation date)
  std::u16string text;
  std::vector<std::uint8_t> bytes;
};

// One executed statement and its rows, read forward. Rewind runs it again.
class DataResult {
 public:
  virtual ~DataResult() = default;
  // Runs the statement and describes its columns (none for a statement without rows).
  // rowsAffected: the count for a statement without rows, else -1.
  virtual bool Execute(DataError* error, std::int64_t* rowsAffected = nullptr) = 0;
  virtual bool Rewind(DataError* error) { return Execute(error); }
  virtual const std::vector<ColumnInfo>& Columns() const = 0;
  // The next row into *row; false with *end set at the end, false without it on an error.
  virtual bool Fetch(std::vector<Cell>* row, bool* end, DataError* error) = 0;
};

// One open connection. Results keep their session alive.
class DataSession : public std::enable_shared_from_this<DataSession> {
 public:
  virtual ~DataSession() = default;
  // A statement of this session, not yet run.
  virtual std::unique_ptr<DataResult> NewResult(std::u16string sql, std::int32_t timeoutSeconds) = 0;
  virtual const std::u16string& Source() const = 0;
};

}  // namespace platform::data
