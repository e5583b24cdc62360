#pragma once
// The ODBC side of the ADO objects: one connection and the result of one statement, read row
// by row into plain cells. Neither ODBC nor automation types appear here: the ODBC headers
// declare names of their own that clash with the automation ones.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/connect_string.h"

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

class OdbcConnection {
 public:
  OdbcConnection() = default;
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;
  ~OdbcConnection();

  // Connects with SQLDriverConnect (no prompt). readOnly: asks the driver for a read-only
  // connection and, for SQLite and PostgreSQL sessions, makes the session itself read-only.
  bool Connect(const OdbcTarget& target, std::int32_t loginTimeoutSeconds, bool readOnly, DataError* error);

  void* Handle() const { return dbc_; }
  const std::u16string& Source() const { return source_; }

 private:
  bool Run(const char* sql, DataError* error);

  void* env_ = nullptr;
  void* dbc_ = nullptr;
  bool connected_ = false;
  std::u16string source_;
};

// One executed statement and its rows, read forward. Rewind runs it again.
class OdbcResult {
 public:
  OdbcResult(std::shared_ptr<OdbcConnection> connection, std::u16string sql, std::int32_t timeoutSeconds)
      : connection_(std::move(connection)), sql_(std::move(sql)), timeout_(timeoutSeconds) {}
  OdbcResult(const OdbcResult&) = delete;
  OdbcResult& operator=(const OdbcResult&) = delete;
  ~OdbcResult();

  // Runs the statement and describes its columns (none for a statement without rows).
  // rowsAffected: the driver's count for a statement without rows, else -1.
  bool Execute(DataError* error, std::int64_t* rowsAffected = nullptr);
  bool Rewind(DataError* error) { return Execute(error); }
  const std::vector<ColumnInfo>& Columns() const { return columns_; }
  // The next row into *row; false with *end set at the end, false without it on an error.
  bool Fetch(std::vector<Cell>* row, bool* end, DataError* error);

 private:
  void FreeStatement();
  bool ReadCell(unsigned column, Cell* cell, DataError* error);

  std::shared_ptr<OdbcConnection> connection_;
  std::u16string sql_;
  std::int32_t timeout_;
  void* stmt_ = nullptr;
  std::vector<ColumnInfo> columns_;
};

}  // namespace platform::data
