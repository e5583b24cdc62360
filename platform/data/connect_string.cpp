/*
 * Turns an ADO connect string into an OdbcTarget. TranslateConnectString splits the text with
 * ParseConnectString, checks each key, maps ADO's key names to ODBC ones, settles the driver kind,
 * and then either names a SQLite database or writes a fresh ODBC string through FormatConnectKey.
 * The text itself is not passed on, so a driver gets the keys as they were parsed and checked. The
 * target is written in the last steps, so a failure leaves it as it was.
 */
#include "platform/data/connect_string.h"

#include <filesystem>
#include <system_error>

#include "platform/com/bstr.h"

namespace platform::data {

namespace {

char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool Same(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && Same(text.substr(0, prefix.size()), prefix);
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

// The result points into keys, so it is void once the vector grows. Null means the key is absent.
const ConnectKey* FindKey(const std::vector<ConnectKey>& keys, std::u16string_view name) {
  const ConnectKey* found = nullptr;
  for (const ConnectKey& k : keys)
    if (Same(k.name, name)) found = &k;  // the last one wins, as with the drivers
  return found;
}

// An absent key and an empty value look the same here; where the difference counts, FindKey is
// called directly.
std::u16string ValueOf(const std::vector<ConnectKey>& keys, std::u16string_view name) {
  const ConnectKey* k = FindKey(keys, name);
  return k ? k->value : std::u16string();
}

bool IsAccessDriverName(std::u16string_view driver) {
  return StartsWith(driver, u"Microsoft Access Driver") || Same(driver, kAccessDriverName);
}

bool IsSqliteDriverName(std::u16string_view driver) {
  return Same(driver, u"SQLite3") || Same(driver, u"SQLite3 ODBC Driver");
}

bool IsPostgresDriverName(std::u16string_view driver) { return StartsWith(driver, u"PostgreSQL"); }

// The result is false in every case, so a caller can store the message and leave in one return
// statement.
bool Refuse(std::u16string* error, std::u16string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

// One pass with i as the cursor; each round consumes one part and its ';'. After a failure keys
// holds the parts read so far. A text with no parts succeeds with no keys, which
// TranslateConnectString then refuses.
bool ParseConnectString(std::u16string_view text, std::vector<ConnectKey>* keys,
                        std::u16string* error) {
  keys->clear();
  std::size_t i = 0;
  while (i < text.size()) {
    // The key runs to "=".
    std::size_t eq = text.find(u'=', i);
    std::size_t semi = text.find(u';', i);
    // No '=' before the next ';' means this part has no key. Blank parts, as in "A=1; ;B=2", are
    // passed over.
    if (eq == std::u16string_view::npos || (semi != std::u16string_view::npos && semi < eq)) {
      std::u16string_view part = Trim(text.substr(i, semi == std::u16string_view::npos
                                                          ? std::u16string_view::npos
                                                          : semi - i));
      if (!part.empty())
        return Refuse(error, u"The connect string part \"" + std::u16string(part) +
                                 u"\" has no \"=\".");
      if (semi == std::u16string_view::npos) break;
      i = semi + 1;
      continue;
    }
    ConnectKey key;
    key.name = std::u16string(Trim(text.substr(i, eq - i)));
    if (key.name.empty()) return Refuse(error, u"The connect string has a value without a key.");
    i = eq + 1;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    if (i < text.size() && (text[i] == u'{' || text[i] == u'"' || text[i] == u'\'')) {
      // Inside the delimiters ';' and '=' are plain text. "{a}}b;c}" gives a}b;c: the doubled
      // brace adds one and moves on by two, the single one closes.
      const char16_t close = text[i] == u'{' ? u'}' : text[i];
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == close) {
          if (i + 1 < text.size() && text[i + 1] == close) {
            key.value += close;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        key.value += text[i++];
      }
      if (!closed)
        return Refuse(error, u"The value of the connect string key " + key.name +
                                 u" is not closed.");
      while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
      // After the closing mark just blanks may come before ';', so "{a}b" is an error rather than
      // a value cut short.
      if (i < text.size() && text[i] != u';')
        return Refuse(error, u"The connect string has text after the value of " + key.name + u".");
      if (i < text.size()) ++i;
    } else {
      // A bare value runs to the next ';' and may hold '=': "Database=file:a.db?mode=ro" keeps the
      // whole URI.
      std::size_t end = text.find(u';', i);
      key.value = std::u16string(
          Trim(text.substr(i, end == std::u16string_view::npos ? std::u16string_view::npos : end - i)));
      i = end == std::u16string_view::npos ? text.size() : end + 1;
    }
    keys->push_back(std::move(key));
  }
  return true;
}

bool IsRefusedConnectKey(std::u16string_view name) {
  static constexpr std::u16string_view kRefused[] = {
      // SQLite's driver: loads extension libraries.
      u"LoadExt",
      // The driver manager: reads or writes a data source file.
      u"FILEDSN", u"SAVEFILE",
      // PostgreSQL's driver: statements run at connect, libpq options (key files through
      // engines, service files), log files, translation libraries, and the abbreviated forms.
      u"ConnSettings", u"A6", u"pqopt", u"D5", u"CommLog", u"B3", u"Debug", u"B2", u"Logdir",
      u"Dtclog", u"TranslationDLL", u"TranslationName", u"TranslationOption", u"CX"};
  name = Trim(name);
  for (std::u16string_view refused : kRefused)
    if (Same(name, refused)) return true;
  return false;
}

// Appends to *out, and on false leaves it untouched because the checks come before the first
// append. With braces, PWD and "a;b" give "PWD={a;b};"; without them the same value is refused.
bool FormatConnectKey(std::u16string_view name, std::u16string_view value, bool braces,
                      std::u16string* out) {
  bool needsBraces = !value.empty() && (value.front() == u' ' || value.back() == u' ' ||
                                        value.front() == u'\t' || value.back() == u'\t');
  for (char16_t c : value) {
    // A brace inside a value could end a braced value early, so it is refused even for drivers
    // that read braces.
    if (c < 0x20 || c == 0x7F || c == u'{' || c == u'}') return false;
    if (c == u';') needsBraces = true;
  }
  if (needsBraces && !braces) {
    // Spaces at the ends are dropped by such drivers; a ';' would end the value.
    for (char16_t c : value)
      if (c == u';') return false;
    needsBraces = false;
  }
  *out += name;
  *out += u'=';
  if (needsBraces) *out += u'{';
  *out += value;
  if (needsBraces) *out += u'}';
  *out += u';';
  return true;
}

namespace {

// Keeps '=', ';', quotes and braces out of names, since FormatConnectKey writes a name as it
// stands.
bool ValidKeyName(std::u16string_view name) {
  if (name.empty()) return false;
  for (char16_t c : name)
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
          c == u' ' || c == u'_' || c == u'-' || c == u'.'))
      return false;
  return true;
}

// SQLite's driver reads its busy time-out in milliseconds.
bool ParseTimeout(std::u16string_view text, std::int32_t* out) {
  text = Trim(text);
  // Nine digits reach 999999999, below the std::int32_t limit of 2147483647, so the sum below
  // cannot overflow. A sign or a decimal point is refused.
  if (text.empty() || text.size() > 9) return false;
  std::int32_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
  }
  *out = value;
  return true;
}

}  // namespace

bool TranslateConnectString(std::u16string_view text, std::u16string_view userId,
                            std::u16string_view password, bool /*readOnly*/, OdbcTarget* target,
                            std::u16string* error) {
  std::vector<ConnectKey> keys;
  if (!ParseConnectString(text, &keys, error)) return false;
  if (keys.empty()) return Refuse(error, u"The connect string is empty.");

  // Each entry is checked, duplicates included, because the ODBC branch below copies duplicates
  // into the output too. The checks also cover keys that the Jet and SQLite paths would drop.
  for (const ConnectKey& k : keys) {
    if (!ValidKeyName(k.name))
      return Refuse(error, u"The connect string key \"" + k.name +
                               u"\" is not a key name: names hold letters, digits, spaces, '_', "
                               u"'-' and '.' only.");
    if (IsRefusedConnectKey(k.name))
      return Refuse(error, u"The connect string key " + k.name +
                               u" is not allowed: it makes the database driver load code, run "
                               u"statements or write files named by the connect string.");
    if (Same(k.name, u"Driver") &&
        (k.value.find(u'/') != std::u16string::npos || k.value.find(u'\\') != std::u16string::npos))
      return Refuse(error, u"The driver \"" + k.value +
                               u"\" is a file path; name an installed ODBC driver instead.");
  }

  // ADO's own keys and the provider.
  std::u16string provider = ValueOf(keys, u"Provider");
  std::vector<ConnectKey> odbc;
  DriverKind kind = DriverKind::Other;
  std::u16string driverName;
  if (StartsWith(provider, u"Microsoft.Jet.OLEDB") || StartsWith(provider, u"Microsoft.ACE.OLEDB")) {
    // From the text just the file is taken over; other keys, User ID and Password included, are
    // dropped, while the userId and password arguments are still added at the end.
    std::u16string file = ValueOf(keys, u"Data Source");
    if (file.empty()) return Refuse(error, u"The connect string names no Data Source file.");
    odbc.push_back({u"Driver", kAccessDriverName});
    odbc.push_back({u"DBQ", file});
    kind = DriverKind::Access;
    driverName = kAccessDriverName;
  } else if (provider.empty() || StartsWith(provider, u"MSDASQL")) {
    for (const ConnectKey& k : keys) {
      if (Same(k.name, u"Provider") || Same(k.name, u"Persist Security Info")) continue;
      if (Same(k.name, u"Data Source"))
        odbc.push_back({u"DSN", k.value});
      else if (Same(k.name, u"User ID"))
        odbc.push_back({u"UID", k.value});
      else if (Same(k.name, u"Password"))
        odbc.push_back({u"PWD", k.value});
      else
        odbc.push_back(k);
    }
  } else {
    return Refuse(error, u"The provider \"" + provider +
                             u"\" is not available; use an ODBC driver (Driver=...) or an ODBC "
                             u"data source (DSN=...).");
  }

  std::u16string dsn;
  if (kind == DriverKind::Other) {
    std::u16string driver = ValueOf(odbc, u"Driver");
    dsn = ValueOf(odbc, u"DSN");
    // A Driver takes precedence over a DSN for the kind and the name. With a DSN alone the kind
    // stays Other, as the text does not tell which driver is behind it.
    if (!driver.empty()) {
      driverName = driver;
      if (IsAccessDriverName(driver)) {
        kind = DriverKind::Access;
        driverName = kAccessDriverName;
        // Rewrites every Driver entry, so a duplicate cannot bring the old name back.
        for (ConnectKey& k : odbc)
          if (Same(k.name, u"Driver")) k.value = kAccessDriverName;
      } else if (IsSqliteDriverName(driver)) {
        kind = DriverKind::Sqlite;
        driverName = u"SQLite3";
      } else if (IsPostgresDriverName(driver)) {
        kind = DriverKind::Postgres;
      }
    } else if (!dsn.empty()) {
      driverName = u"DSN " + dsn;
    } else {
      return Refuse(error, u"The connect string names neither a Driver nor a DSN.");
    }
  }

  // The error_code overload reports failures without throwing: a path that cannot be examined
  // counts as missing, as does a directory. Relative paths are taken from the process's current
  // directory.
  auto missingFile = [](const std::u16string& path) {
    std::error_code ec;
    return !std::filesystem::is_regular_file(std::filesystem::path(com::Utf16ToUtf8(path)), ec);
  };
  if (kind == DriverKind::Access) {
    std::u16string file = ValueOf(odbc, u"DBQ");
    if (file.empty()) return Refuse(error, u"The connect string names no DBQ database file.");
    if (missingFile(file)) return Refuse(error, u"The database file \"" + file + u"\" does not exist.");
  }

  if (kind == DriverKind::Sqlite) {
    // Served by the SQLite library: nothing reaches a driver.
    std::u16string database = ValueOf(odbc, u"Database");
    if (database.empty()) return Refuse(error, u"The connect string names no SQLite Database file.");
    // A URI may carry parameters after the path, so it is not tested as a file name; ":memory:"
    // names no file at all.
    const bool uri = StartsWith(database, u"file:");
    if (database != u":memory:" && !uri && missingFile(database))
      return Refuse(error, u"The database file \"" + database + u"\" does not exist.");
    std::int32_t timeout = 100000;
    // The test also fills timeout; without a Timeout key the default of 100000 ms, 100 seconds,
    // stays.
    if (const ConnectKey* t = FindKey(odbc, u"Timeout"); t != nullptr && !ParseTimeout(t->value, &timeout))
      return Refuse(error, u"The SQLite Timeout \"" + t->value +
                               u"\" is not a number of milliseconds.");
    // The fields for ODBC are cleared so that a target used before carries nothing over. userId
    // and password are not used for SQLite.
    target->connectString.clear();
    target->kind = kind;
    target->driverName = std::move(driverName);
    target->dsn.clear();
    target->database.clear();
    target->sqliteDatabase = std::move(database);
    target->sqliteBusyTimeoutMs = timeout;
    return true;
  }
  // Any UseDeclareFetch in the text counts, even "0", so the caller can turn the cursor off.
  if (kind == DriverKind::Postgres) {
    // Rows fetched through a cursor in blocks instead of the whole result read at once.
    if (FindKey(odbc, u"UseDeclareFetch") == nullptr) odbc.push_back({u"UseDeclareFetch", u"1"});
  }

  const bool braces = kind == DriverKind::Postgres;
  std::u16string out;
  // The message names the key but not the value, which may be a password.
  auto add = [&](std::u16string_view name, std::u16string_view value) {
    if (FormatConnectKey(name, value, braces, &out)) return true;
    return Refuse(error, u"The value of the connect string key " + std::u16string(name) +
                             (braces ? u" holds '{', '}' or a control character"
                                     : u" holds ';', '{', '}' or a control character") +
                             u", which the driver cannot read back safely.");
  };
  // With userId "app", every UID of the text is left out and one "UID=app;" is added at the end,
  // so the driver sees a single value. An empty argument keeps the text's own.
  for (const ConnectKey& k : odbc) {
    if ((!userId.empty() && Same(k.name, u"UID")) || (!password.empty() && Same(k.name, u"PWD")))
      continue;
    if (!add(k.name, k.value)) return false;
  }
  if (!userId.empty() && !add(u"UID", userId)) return false;
  if (!password.empty() && !add(u"PWD", password)) return false;

  target->connectString = std::move(out);
  target->kind = kind;
  target->driverName = std::move(driverName);
  target->dsn = std::move(dsn);
  target->database = ValueOf(odbc, u"Database");
  target->sqliteDatabase.clear();
  return true;
}

}  // namespace platform::data
