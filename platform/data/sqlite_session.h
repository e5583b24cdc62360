#pragma once
// SQLite databases served by the SQLite library itself, behind the same sessions and results as
// the ODBC drivers. A read-only session opens its file read-only, never creates one, loads no
// extension, runs in SQLite's defensive mode and lets each statement only read: no ATTACH or
// DETACH (VACUUM INTO attaches), no writing pragma, no transaction control, no load_extension.
// A writing session (asked for by the caller's Mode) writes its own file but still attaches
// nothing and loads nothing. Each query is one statement.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/data/data_session.h"

namespace platform::data {

struct SqliteTarget {
  std::u16string database;             // a path, ":memory:" or a "file:" URI
  bool readOnly = true;
  std::int32_t busyTimeoutMs = 100000;  // how long a locked database is waited for
  std::u16string source;                // the error source: "SQLite3" or "DSN name"
};

// An open session, or null with *error set.
std::shared_ptr<DataSession> OpenSqliteSession(const SqliteTarget& target, DataError* error);

}  // namespace platform::data
