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

const ConnectKey* FindKey(const std::vector<ConnectKey>& keys, std::u16string_view name) {
  const ConnectKey* found = nullptr;
  for (const ConnectKey& k : keys)
    if (Same(k.name, name)) found = &k;  // the last one wins, as with the drivers
  return found;
}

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

// A SQLite path as a read-only URI: "file:" and the path with the URI's special characters
// escaped, then "?mode=ro".
std::u16string ReadOnlySqliteUri(std::u16string_view path) {
  std::u16string uri = u"file:";
  for (char16_t c : path) {
    if (c == u'%' || c == u'?' || c == u'#') {
      static const char16_t kHex[] = u"0123456789ABCDEF";
      uri += u'%';
      uri += kHex[(c >> 4) & 0xF];
      uri += kHex[c & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + u"?mode=ro";
}

bool Refuse(std::u16string* error, std::u16string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

bool ParseConnectString(std::u16string_view text, std::vector<ConnectKey>* keys,
                        std::u16string* error) {
  keys->clear();
  std::size_t i = 0;
  while (i < text.size()) {
    // The key runs to "=".
    std::size_t eq = text.find(u'=', i);
    std::size_t semi = text.find(u';', i);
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
      if (i < text.size() && text[i] != u';')
        return Refuse(error, u"The connect string has text after the value of " + key.name + u".");
      if (i < text.size()) ++i;
    } else {
      std::size_t end = text.find(u';', i);
      key.value = std::u16string(
          Trim(text.substr(i, end == std::u16string_view::npos ? std::u16string_view::npos : end - i)));
      i = end == std::u16string_view::npos ? text.size() : end + 1;
    }
    keys->push_back(std::move(key));
  }
  return true;
}

std::u16string FormatConnectKey(std::u16string_view name, std::u16string_view value) {
  bool braces = !value.empty() && (value.front() == u' ' || value.back() == u' ');
  for (char16_t c : value)
    if (c == u';' || c == u'{' || c == u'}') braces = true;
  std::u16string out(name);
  out += u'=';
  if (!braces) {
    out += value;
  } else {
    out += u'{';
    for (char16_t c : value) {
      out += c;
      if (c == u'}') out += u'}';
    }
    out += u'}';
  }
  out += u';';
  return out;
}

bool TranslateConnectString(std::u16string_view text, std::u16string_view userId,
                            std::u16string_view password, bool readOnly, OdbcTarget* target,
                            std::u16string* error) {
  std::vector<ConnectKey> keys;
  if (!ParseConnectString(text, &keys, error)) return false;
  if (keys.empty()) return Refuse(error, u"The connect string is empty.");

  for (const ConnectKey& k : keys) {
    if (Same(k.name, u"LoadExt") || Same(k.name, u"FILEDSN") || Same(k.name, u"SAVEFILE"))
      return Refuse(error, u"The connect string key " + k.name +
                               u" is not allowed: it makes the database driver load or write "
                               u"files named by the connect string.");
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

  if (kind == DriverKind::Other) {
    std::u16string driver = ValueOf(odbc, u"Driver");
    std::u16string dsn = ValueOf(odbc, u"DSN");
    if (!driver.empty()) {
      driverName = driver;
      if (IsAccessDriverName(driver)) {
        kind = DriverKind::Access;
        driverName = kAccessDriverName;
        for (ConnectKey& k : odbc)
          if (Same(k.name, u"Driver")) k.value = kAccessDriverName;
      } else if (IsSqliteDriverName(driver)) {
        kind = DriverKind::Sqlite;
        driverName = u"SQLite3";
        for (ConnectKey& k : odbc)
          if (Same(k.name, u"Driver")) k.value = u"SQLite3";
      } else if (IsPostgresDriverName(driver)) {
        kind = DriverKind::Postgres;
      }
    } else if (!dsn.empty()) {
      driverName = u"DSN " + dsn;
    } else {
      return Refuse(error, u"The connect string names neither a Driver nor a DSN.");
    }
  }

  auto missingFile = [](const std::u16string& path) {
    std::error_code ec;
    return !std::filesystem::is_regular_file(std::filesystem::path(com::Utf16ToUtf8(path)), ec);
  };
  if (kind == DriverKind::Access) {
    std::u16string file = ValueOf(odbc, u"DBQ");
    if (file.empty()) return Refuse(error, u"The connect string names no DBQ database file.");
    if (missingFile(file)) return Refuse(error, u"The database file \"" + file + u"\" does not exist.");
  }

  std::u16string database;
  if (kind == DriverKind::Sqlite) {
    database = ValueOf(odbc, u"Database");
    if (database.empty()) return Refuse(error, u"The connect string names no SQLite Database file.");
    const bool uri = StartsWith(database, u"file:");
    if (database != u":memory:" && !uri && missingFile(database))
      return Refuse(error, u"The database file \"" + database + u"\" does not exist.");
    if (readOnly && !uri && database != u":memory:") {
      // A read-only URI never creates the file; the driver's NoCreat check would take the URI
      // for a path, so it is left out.
      for (ConnectKey& k : odbc)
        if (Same(k.name, u"Database")) k.value = ReadOnlySqliteUri(database);
    } else if (!uri && FindKey(odbc, u"NoCreat") == nullptr) {
      odbc.push_back({u"NoCreat", u"1"});
    }
    // Rows stepped one by one instead of the whole result read at once.
    if (FindKey(odbc, u"StepAPI") == nullptr) odbc.push_back({u"StepAPI", u"1"});
  }
  if (kind == DriverKind::Postgres) {
    // Rows fetched through a cursor in blocks instead of the whole result read at once.
    if (FindKey(odbc, u"UseDeclareFetch") == nullptr) odbc.push_back({u"UseDeclareFetch", u"1"});
  }

  std::u16string out;
  for (const ConnectKey& k : odbc) {
    if ((!userId.empty() && Same(k.name, u"UID")) || (!password.empty() && Same(k.name, u"PWD")))
      continue;
    out += FormatConnectKey(k.name, k.value);
  }
  if (!userId.empty()) out += FormatConnectKey(u"UID", userId);
  if (!password.empty()) out += FormatConnectKey(u"PWD", password);

  target->connectString = std::move(out);
  target->kind = kind;
  target->driverName = std::move(driverName);
  target->sqliteDatabase = std::move(database);
  return true;
}

}  // namespace platform::data
