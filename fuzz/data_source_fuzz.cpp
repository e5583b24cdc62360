// Arbitrary connect strings, user names, passwords and queries, as a label's data source hands
// them over. Whatever the input:
//  - what would reach an ODBC driver holds no key that loads code, runs statements or writes
//    files, names no driver by path, and reads the same keys whether a driver splits at every
//    ';' (SQLite's, MDBTools'), reads braces to the next '}' (PostgreSQL's) or reads "}}" as a
//    brace (the driver manager): no value became a key;
//  - a SQLite database is never handed to a driver;
//  - a PostgreSQL query that passes the one-statement check is refused once a second statement
//    follows it;
//  - a query on a read-only SQLite session creates no file.
// Input: the connect string, the user name, the password and the query, separated by '\n'.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/data/connect_string.h"
#include "platform/data/sql_statement.h"
#include "platform/data/sqlite_session.h"

namespace {

using platform::data::DriverKind;

struct Key {
  std::string name, value;
  bool operator==(const Key&) const = default;
};

enum class Parser { SplitAtSemicolon, BraceToFirstClose, BraceWithDoubling };

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

std::vector<Key> Parse(const std::string& text, Parser parser) {
  std::vector<Key> keys;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ';') ++i;
    if (i >= text.size()) break;
    const std::size_t eq = text.find('=', i);
    if (eq == std::string::npos) {
      keys.push_back({Trim(text.substr(i)), ""});
      break;
    }
    Key key{Trim(text.substr(i, eq - i)), ""};
    i = eq + 1;
    if (parser != Parser::SplitAtSemicolon && i < text.size() && text[i] == '{') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '}') {
          if (parser == Parser::BraceWithDoubling && i + 1 < text.size() && text[i + 1] == '}') {
            key.value += '}';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        key.value += text[i++];
      }
      const std::size_t semi = text.find(';', i);
      if (semi != std::string::npos && semi != i) key.value += "<" + text.substr(i, semi - i) + ">";
      i = semi == std::string::npos ? text.size() : semi + 1;
    } else {
      const std::size_t semi = text.find(';', i);
      key.value = text.substr(i, semi == std::string::npos ? std::string::npos : semi - i);
      i = semi == std::string::npos ? text.size() : semi + 1;
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

void CheckDriverString(const std::u16string& connect, DriverKind kind) {
  const std::string text = platform::com::Utf16ToUtf8(connect);
  const std::vector<Key> naive = Parse(text, Parser::SplitAtSemicolon);
  const std::vector<Key> first = Parse(text, Parser::BraceToFirstClose);
  const std::vector<Key> doubled = Parse(text, Parser::BraceWithDoubling);
  // Braces only for PostgreSQL's driver; for it the brace parsers must agree, for the others
  // every parser reads the same keys.
  if (first != doubled) std::abort();
  if (kind != DriverKind::Postgres && naive != first) std::abort();
  for (const std::vector<Key>* keys : {&naive, &first}) {
    if (kind == DriverKind::Postgres && keys == &naive) continue;
    for (const Key& k : *keys) {
      if (platform::data::IsRefusedConnectKey(platform::com::Utf8ToUtf16(k.name))) std::abort();
      std::string lower = k.name;
      for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
      if (lower == "driver" && k.value.find_first_of("/\\") != std::string::npos) std::abort();
    }
  }
}

std::filesystem::path& WorkDir() {
  static std::filesystem::path dir;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Relative paths in queries land here; the directory must stay empty.
  std::string base = std::filesystem::temp_directory_path() / "tessary-data-fuzz-XXXXXX";
  if (::mkdtemp(base.data()) == nullptr || ::chdir(base.c_str()) != 0) std::abort();
  WorkDir() = base;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string parts[4];
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = i == 3 ? std::string_view::npos : input.find('\n');
    parts[i] = std::string(input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  const std::u16string connect = platform::com::Utf8ToUtf16(parts[0]);
  const std::u16string user = platform::com::Utf8ToUtf16(parts[1]);
  const std::u16string password = platform::com::Utf8ToUtf16(parts[2]);
  const std::u16string query = platform::com::Utf8ToUtf16(parts[3]);

  for (bool readOnly : {true, false}) {
    platform::data::OdbcTarget target;
    std::u16string error;
    if (!platform::data::TranslateConnectString(connect, user, password, readOnly, &target, &error)) continue;
    if (target.kind == DriverKind::Sqlite) {
      if (!target.connectString.empty() || target.sqliteDatabase.empty()) std::abort();
    } else {
      CheckDriverString(target.connectString, target.kind);
    }
  }

  for (bool standard : {true, false}) {
    std::u16string error;
    if (platform::data::CheckPostgresQuery(query, standard, &error) &&
        platform::data::CheckPostgresQuery(query + u"\n;SELECT 1", standard, &error))
      std::abort();
  }

  if (query.size() < 4096) {
    platform::data::SqliteTarget sqlite;
    sqlite.database = u":memory:";
    sqlite.source = u"SQLite3";
    platform::data::DataError error;
    auto session = platform::data::OpenSqliteSession(sqlite, &error);
    if (!session) std::abort();
    auto result = session->NewResult(query, 1);  // a query without end stops after a second
    if (result->Execute(&error, nullptr)) {
      std::vector<platform::data::Cell> row;
      bool end = false;
      for (int i = 0; i < 3 && result->Fetch(&row, &end, &error); ++i) {
      }
    }
    result.reset();
    session.reset();
    if (!std::filesystem::is_empty(WorkDir())) std::abort();
  }
  return 0;
}
