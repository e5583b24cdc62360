#pragma once
// Connect strings of the ADO connection turned into what serves them: ODBC connect strings built
// from checked keys and values in the form each driver reads, or a SQLite database that the
// SQLite library opens itself. Keys that would load code, run statements or write files are
// refused, and no value can become a key.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::data {

struct ConnectKey {
  std::u16string name;   // as written, spaces around it trimmed
  std::u16string value;  // braces and quotes removed
};

// Splits "key=value;key={value};key=\"value\"" into keys in order. Values in braces end at the
// first "}" not doubled ("}}" is one "}"); values in single or double quotes end at the same
// quote doubled or not. A part without "=" is an error. Empty parts are skipped.
bool ParseConnectString(std::u16string_view text, std::vector<ConnectKey>* keys,
                        std::u16string* error);

enum class DriverKind { Other, Sqlite, Postgres, Access };

struct OdbcTarget {
  std::u16string connectString;  // for SQLDriverConnect; empty for Sqlite
  DriverKind kind = DriverKind::Other;
  std::u16string driverName;     // the Driver value, or "DSN " and the data source's name
  std::u16string dsn;            // the data source's name, when one is given
  std::u16string database;       // the Database key (for a data source or driver served as SQLite)
  std::u16string sqliteDatabase; // Sqlite: the database path or URI the caller gave
  std::int32_t sqliteBusyTimeoutMs = 100000;  // Sqlite: the driver's Timeout key
};

// The installed driver names the Access forms use.
inline constexpr const char16_t* kAccessDriverName = u"MDBTools";

// Builds the target of ADO's Open. userId and password, when not empty, replace any UID and PWD
// of the text. readOnly is the connection's mode; the sessions apply it, the translation is the
// same for both. A refused or malformed string gives false and a message.
//  - "Driver=SQLite3" (or "SQLite3 ODBC Driver") with "Database=path" is served by the SQLite
//    library, not by an ODBC driver: the target names the database and the busy time-out (the
//    driver's Timeout key, in milliseconds); the driver's other keys have no effect;
//  - "Provider=Microsoft.Jet.OLEDB.x" and "Microsoft.ACE.OLEDB.x" with "Data Source=path", and
//    the Access ODBC driver names with "DBQ=path", go to the MDBTools driver with DBQ;
//  - "Provider=MSDASQL" (or no Provider) is ODBC itself: "Data Source" names a DSN, "User ID"
//    and "Password" are UID and PWD; any other Provider is refused;
//  - refused keys, whatever the driver: LoadExt (SQLite extensions), FILEDSN and SAVEFILE (the
//    driver manager), ConnSettings, pqopt, CommLog, Debug, Logdir, TranslationDLL and their
//    abbreviations (PostgreSQL's driver), and a Driver given as a path to a library: each makes
//    a driver load code, run statements or write files the connect string names;
//  - key names hold letters, digits, spaces, '_', '-' and '.' only; values hold no control
//    character, '{' or '}'; a ';' in a value is carried in braces for the PostgreSQL driver,
//    whose parser reads them, and refused for every other driver (their parsers split at it);
//  - a missing SQLite or Access database file is an error;
//  - results are read row by row, not whole, so memory stays flat in the number of records:
//    PostgreSQL's UseDeclareFetch=1 unless given.
bool TranslateConnectString(std::u16string_view text, std::u16string_view userId,
                            std::u16string_view password, bool readOnly, OdbcTarget* target,
                            std::u16string* error);

// Whether a key is one of the refused ones above (spaces around it and case do not count).
bool IsRefusedConnectKey(std::u16string_view name);

// "key=value;" for a driver; braces: the driver reads values in braces, so a value holding ';'
// or spaces at its ends goes in braces. A value the driver cannot read back whole gives false.
bool FormatConnectKey(std::u16string_view name, std::u16string_view value, bool braces,
                      std::u16string* out);

}  // namespace platform::data
