#pragma once
// The one statement of a data source's query, checked before a server runs it.
#include <string>
#include <string_view>

namespace platform::data {

// Checks a PostgreSQL query for a read-only data source: one statement (a last ';', spaces and
// comments after it are allowed) that does not control transactions or session settings (BEGIN,
// START, COMMIT, END, ROLLBACK, ABORT, SAVEPOINT, RELEASE, PREPARE, SET, RESET). Quotes, quoted
// names, dollar quotes, E'' strings and nested comments are read as the server reads them;
// standardStrings is the server's standard_conforming_strings (off: '\' escapes in every
// string). A refused query gives false and a message.
bool CheckPostgresQuery(std::u16string_view sql, bool standardStrings, std::u16string* error);

}  // namespace platform::data
