#pragma once
// The ODBC side of the ADO objects: one connection and the result of one statement, read row
// by row into plain cells. Neither ODBC nor automation types appear here: the ODBC headers
// declare names of their own that clash with the automation ones.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/connect_string.h"
#include "platform/data/data_session.h"

namespace platform::data {

class OdbcConnection final : public DataSession {
 public:
  OdbcConnection() = default;
  OdbcConnection(const OdbcConnection&) = delete;
  OdbcConnection& operator=(const OdbcConnection&) = delete;
  ~OdbcConnection() override;

  // Connects with SQLDriverConnect (no prompt). readOnly: asks the driver for a read-only
  // connection; a PostgreSQL session is read-only by default and runs each query, one statement
  // without transaction control, in a transaction it opens READ ONLY and ends with ROLLBACK.
  bool Connect(const OdbcTarget& target, std::int32_t loginTimeoutSeconds, bool readOnly, DataError* error);

  std::unique_ptr<DataResult> NewResult(std::u16string sql, std::int32_t timeoutSeconds) override;
  const std::u16string& Source() const override { return source_; }
  void* Handle() const { return dbc_; }

  // What the driver reports: the DBMS name ("SQLite", "PostgreSQL", ...), its version and the
  // database it opened.
  std::string DbmsName() const { return Info(17 /* SQL_DBMS_NAME */); }
  std::string DbmsVersion() const { return Info(18 /* SQL_DBMS_VER */); }
  std::string DatabaseName() const { return Info(16 /* SQL_DATABASE_NAME */); }

  // For a result about to run sql: refuses what a read-only PostgreSQL session does not run
  // and opens its transaction. Every successful StartStatement is matched by EndStatement.
  bool StartStatement(std::u16string_view sql, DataError* error);
  void EndStatement();

 private:
  bool Run(const char* sql, DataError* error);
  std::string Info(unsigned short type) const;

  void* env_ = nullptr;
  void* dbc_ = nullptr;
  bool connected_ = false;
  bool readOnlyTransactions_ = false;
  bool standardStrings_ = true;
  int openStatements_ = 0;
  std::u16string source_;
};

// Whether an installed driver of that name is SQLite's ODBC driver (its library), by the ODBC
// settings.
bool IsSqliteOdbcDriver(std::u16string_view driver);
// Whether the data source of that name is served by SQLite's ODBC driver, by the ODBC settings
// (its Driver names the driver or its library); *database: the data source's Database.
bool FindSqliteDataSource(std::u16string_view dsn, std::u16string* database);

// One executed statement and its rows, read forward. Rewind runs it again.
class OdbcResult final : public DataResult {
 public:
  OdbcResult(std::shared_ptr<OdbcConnection> connection, std::u16string sql, std::int32_t timeoutSeconds)
      : connection_(std::move(connection)), sql_(std::move(sql)), timeout_(timeoutSeconds) {}
  OdbcResult(const OdbcResult&) = delete;
  OdbcResult& operator=(const OdbcResult&) = delete;
  ~OdbcResult() override;

  bool Execute(DataError* error, std::int64_t* rowsAffected = nullptr) override;
  const std::vector<ColumnInfo>& Columns() const override { return columns_; }
  bool Fetch(std::vector<Cell>* row, bool* end, DataError* error) override;

 private:
  void FreeStatement();
  bool ReadCell(unsigned column, Cell* cell, DataError* error);

  std::shared_ptr<OdbcConnection> connection_;
  std::u16string sql_;
  std::int32_t timeout_;
  void* stmt_ = nullptr;
  bool started_ = false;
  std::vector<ColumnInfo> columns_;
};

}  // namespace platform::data
