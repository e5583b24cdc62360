#pragma once
// Connect strings of the ADO connection turned into ODBC connect strings: ADO's provider forms
// mapped to the drivers installed here, keys that would load code refused, read-only applied.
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
  std::u16string connectString;  // for SQLDriverConnect
  DriverKind kind = DriverKind::Other;
  std::u16string driverName;     // the Driver value, or "DSN " and the data source's name
  std::u16string sqliteDatabase; // Sqlite: the database path the caller gave
};

// The installed driver names the Access forms use.
inline constexpr const char16_t* kAccessDriverName = u"MDBTools";

// Builds the ODBC connect string for ADO's Open. userId and password, when not empty, replace
// any UID and PWD of the text. readOnly asks for a connection that cannot write: SQLite files
// are opened read-only. A refused or malformed string gives false and a message.
//  - "Provider=Microsoft.Jet.OLEDB.x" and "Microsoft.ACE.OLEDB.x" with "Data Source=path", and
//    the Access ODBC driver names with "DBQ=path", go to the MDBTools driver with DBQ;
//  - "Provider=MSDASQL" (or no Provider) is ODBC itself: "Data Source" names a DSN, "User ID"
//    and "Password" are UID and PWD; any other Provider is refused;
//  - refused keys: LoadExt (SQLite extensions), FILEDSN and SAVEFILE, and a Driver given as a
//    path to a library: all of them make the driver manager or the driver load or write files
//    the connect string names;
//  - a missing SQLite or Access database file is an error (SQLite's is never created: NoCreat=1
//    unless given);
//  - results are read row by row, not whole, so memory stays flat in the number of records:
//    SQLite's StepAPI=1 and PostgreSQL's UseDeclareFetch=1 unless given.
bool TranslateConnectString(std::u16string_view text, std::u16string_view userId,
                            std::u16string_view password, bool readOnly, OdbcTarget* target,
                            std::u16string* error);

// "key=value;" with the value in braces when it needs them.
std::u16string FormatConnectKey(std::u16string_view name, std::u16string_view value);

}  // namespace platform::data
