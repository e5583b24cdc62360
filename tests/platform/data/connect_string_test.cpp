// Connect strings as ADO callers write them, turned into ODBC connect strings for the drivers
// installed here; the forms that would load code or write files are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/data/connect_string.h"
#include "tests/platform/data/ado_test_support.h"

namespace {

using platform::com::Utf16ToUtf8;
using platform::com::Utf8ToUtf16;
using platform::data::DriverKind;
using platform::data::OdbcTarget;
using platform::data::TranslateConnectString;

class ConnectStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = Utf8ToUtf16((dir_.Path() / "labels.db").string());
    std::ofstream(dir_.Path() / "labels.db") << "";
    mdb_ = Utf8ToUtf16((dir_.Path() / "stock.mdb").string());
    std::ofstream(dir_.Path() / "stock.mdb") << "";
  }
  ado_test::TempDir dir_;
  std::u16string file_, mdb_;
};

TEST_F(ConnectStringTest, TranslatesEveryForm) {
  struct Case {
    std::u16string text, user, password;
    bool readOnly;
    std::u16string expected;
    DriverKind kind;
  };
  const Case cases[] = {
      {u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + mdb_ + u";", u"", u"", true,
       u"Driver=MDBTools;DBQ=" + mdb_ + u";", DriverKind::Access},
      {u"Provider=Microsoft.Jet.OLEDB.3.51; Data Source=" + mdb_ + u";", u"", u"", true,
       u"Driver=MDBTools;DBQ=" + mdb_ + u";", DriverKind::Access},
      {u"DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + mdb_ + u";", u"", u"", true,
       u"DRIVER=MDBTools;DBQ=" + mdb_ + u";", DriverKind::Access},
      {u"DSN=labels", u"", u"", true, u"DSN=labels;", DriverKind::Other},
      {u"DSN=labels;UID=old;PWD=old", u"clerk", u"secret", true, u"DSN=labels;UID=clerk;PWD=secret;",
       DriverKind::Other},
      {u"DSN=labels;UID=kept;PWD=kept", u"", u"", true, u"DSN=labels;UID=kept;PWD=kept;", DriverKind::Other},
      {u"Provider=MSDASQL;Data Source=labels;User ID=a;Password=b;Persist Security Info=False", u"",
       u"", true, u"DSN=labels;UID=a;PWD=b;", DriverKind::Other},
      {u"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=shop", u"clerk",
       u"a;b c ", true,
       u"Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=5432;Database=shop;UseDeclareFetch=1;"
       u"UID=clerk;PWD={a;b c };",
       DriverKind::Postgres},
      {u"Driver=PostgreSQL ANSI;Server=db; Database = 'it''s' ", u"", u"", true,
       u"Driver=PostgreSQL ANSI;Server=db;Database=it's;UseDeclareFetch=1;", DriverKind::Postgres},
  };
  for (const Case& c : cases) {
    OdbcTarget target;
    std::u16string error;
    ASSERT_TRUE(TranslateConnectString(c.text, c.user, c.password, c.readOnly, &target, &error))
        << Utf16ToUtf8(c.text) << ": " << Utf16ToUtf8(error);
    EXPECT_EQ(Utf16ToUtf8(target.connectString), Utf16ToUtf8(c.expected)) << Utf16ToUtf8(c.text);
    EXPECT_EQ(target.kind, c.kind) << Utf16ToUtf8(c.text);
  }
}

TEST_F(ConnectStringTest, SqliteDatabasesReachNoDriver) {
  // SQLite is opened by the SQLite library: nothing of the string goes to a driver; the
  // database, as given, and the driver's Timeout key are all that count.
  struct Case {
    std::u16string text;
    std::u16string database;
    std::int32_t timeout;
  };
  const Case cases[] = {
      {u"Driver=SQLite3;Database=" + file_, file_, 100000},
      {u"Driver={SQLite3};Database=" + file_ + u";Timeout=250;StepAPI=0;NoCreat=0", file_, 250},
      {u"Driver=SQLite3 ODBC Driver;Database=file:" + file_ + u"?mode=ro", u"file:" + file_ + u"?mode=ro",
       100000},
      {u"Driver=SQLite3;Database=:memory:", u":memory:", 100000},
      // Values of keys that only tune the driver are never read, whatever they hold.
      {u"Driver=SQLite3;Database=" + file_ + u";X={;LoadExt=/tmp/evil.so;}", file_, 100000},
  };
  for (const Case& c : cases) {
    OdbcTarget target;
    std::u16string error;
    ASSERT_TRUE(TranslateConnectString(c.text, u"user", u"x;LoadExt=/tmp/evil.so;", true, &target, &error))
        << Utf16ToUtf8(c.text) << ": " << Utf16ToUtf8(error);
    EXPECT_EQ(target.kind, DriverKind::Sqlite);
    EXPECT_EQ(target.connectString, u"");
    EXPECT_EQ(Utf16ToUtf8(target.sqliteDatabase), Utf16ToUtf8(c.database));
    EXPECT_EQ(target.sqliteBusyTimeoutMs, c.timeout) << Utf16ToUtf8(c.text);
    EXPECT_EQ(target.driverName, u"SQLite3");
  }
}

// The keys of a connect string as the driver manager and PostgreSQL's driver read them: values
// in braces run to the first '}', others to the next ';'.
std::vector<std::string> KeysAsADriverReads(const std::string& text) {
  std::vector<std::string> keys;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ';' || text[i] == ' ')) ++i;
    const std::size_t eq = text.find('=', i);
    if (eq == std::string::npos) break;
    keys.push_back(text.substr(i, eq - i));
    i = eq + 1;
    if (i < text.size() && text[i] == '{') {
      const std::size_t close = text.find('}', i);
      i = close == std::string::npos ? text.size() : close + 1;
    }
    const std::size_t semi = text.find(';', i);
    i = semi == std::string::npos ? text.size() : semi + 1;
  }
  return keys;
}

TEST_F(ConnectStringTest, NoValueBecomesAKeyOfWhatReachesADriver) {
  const std::u16string evil = u";LoadExt=/tmp/evil.so;";
  const std::u16string pg = u"Driver={PostgreSQL Unicode};Server=db;";
  struct Case {
    std::u16string text, user, password;
    const char* refusal;            // part of the message; null: translated
    std::vector<std::string> keys;  // what the driver reads when translated
  };
  const Case cases[] = {
      // Braced and quoted values, user names and passwords for drivers that split at ';'.
      {u"DSN=labels;X={" + evil + u"}", u"", u"", "key X holds ';'", {}},
      {u"DSN=labels;X='" + evil + u"'", u"", u"", "key X holds ';'", {}},
      {u"DSN=labels;X=\"" + evil + u"\"", u"", u"", "key X holds ';'", {}},
      {u"DSN=labels", u"x" + evil, u"", "key UID holds ';'", {}},
      {u"DSN=labels", u"", u"x" + evil, "key PWD holds ';'", {}},
      {u"Provider=MSDASQL;Data Source=labels;Password='x" + evil + u"'", u"", u"", "key PWD holds ';'", {}},
      {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + mdb_, u"", u"x" + evil, "key PWD holds ';'", {}},
      // The same for PostgreSQL's driver, which reads braces: one value, never a key.
      {pg + u"X={" + evil + u"}", u"", u"", nullptr, {"Driver", "Server", "X", "UseDeclareFetch"}},
      {pg + u"X='" + evil + u"'", u"x" + evil, u"x" + evil, nullptr,
       {"Driver", "Server", "X", "UseDeclareFetch", "UID", "PWD"}},
      // A brace inside a value ends the braces early for one parser and not for another.
      {pg, u"", u"a};LoadExt=/tmp/evil.so;{", "key PWD holds '{', '}'", {}},
      {pg + u"X={a}}b}", u"", u"", "key X holds '{', '}'", {}},
      {u"DSN={la}}bels}", u"", u"", "key DSN holds ';', '{', '}'", {}},
      // Control characters end or split values for some parsers.
      {pg, u"", u"a\nLoadExt=/tmp/evil.so", "control character", {}},
      {pg, u"", std::u16string(u"a\0b", 3), "control character", {}},
      // Key names no driver knows under that spelling, and refused keys spelt with spaces.
      {u"DSN=labels;Load{Ext=x", u"", u"", "is not a key name", {}},
      {u"DSN=labels; LoadExt =x", u"", u"", "LoadExt is not allowed", {}},
  };
  for (const Case& c : cases) {
    OdbcTarget target;
    std::u16string error;
    const bool translated = TranslateConnectString(c.text, c.user, c.password, true, &target, &error);
    const std::string text = Utf16ToUtf8(c.text);
    if (c.refusal != nullptr) {
      EXPECT_FALSE(translated) << text << " gave " << Utf16ToUtf8(target.connectString);
      EXPECT_NE(Utf16ToUtf8(error).find(c.refusal), std::string::npos) << text << " gave: " << Utf16ToUtf8(error);
      // A refusal never repeats the value: it may be a password.
      EXPECT_EQ(Utf16ToUtf8(error).find("/tmp/evil.so"), std::string::npos) << Utf16ToUtf8(error);
      continue;
    }
    ASSERT_TRUE(translated) << text << ": " << Utf16ToUtf8(error);
    EXPECT_EQ(KeysAsADriverReads(Utf16ToUtf8(target.connectString)), c.keys)
        << Utf16ToUtf8(target.connectString);
  }
}

TEST_F(ConnectStringTest, KeysThatLoadCodeRunStatementsOrWriteLogsAreRefusedForEveryDriver) {
  const char16_t* keys[] = {u"LoadExt", u"loadext", u"FILEDSN", u"SAVEFILE", u"ConnSettings",
                            u"A6",      u"pqopt",   u"D5",      u"CommLog",  u"B3",
                            u"Debug",   u"Logdir",  u"TranslationDLL", u"CX"};
  const std::u16string prefixes[] = {u"Driver=SQLite3;Database=" + file_ + u";",
                                     u"Driver={PostgreSQL Unicode};Server=db;", u"DSN=labels;"};
  for (const std::u16string& prefix : prefixes) {
    for (const char16_t* key : keys) {
      OdbcTarget target;
      std::u16string error;
      const std::u16string text = prefix + key + u"=x";
      EXPECT_FALSE(TranslateConnectString(text, u"", u"", true, &target, &error)) << Utf16ToUtf8(text);
      EXPECT_NE(Utf16ToUtf8(error).find(Utf16ToUtf8(key) + " is not allowed"), std::string::npos)
          << Utf16ToUtf8(text) << " gave: " << Utf16ToUtf8(error);
    }
  }
}

TEST_F(ConnectStringTest, RefusesWithAClearMessage) {
  struct Case {
    std::u16string text;
    const char* message;  // part of the error text
  };
  const Case cases[] = {
      {u"Driver=SQLite3;Database=" + file_ + u";LoadExt=/tmp/evil.so", "LoadExt is not allowed"},
      {u"Driver=SQLite3;Database=" + file_ + u";loadext={/tmp/evil.so}", "loadext is not allowed"},
      {u"FILEDSN=/tmp/evil.dsn", "FILEDSN is not allowed"},
      {u"DSN=labels;SAVEFILE=/tmp/out.dsn", "SAVEFILE is not allowed"},
      {u"Driver=/tmp/evil.so;Database=x", "is a file path"},
      {u"Driver={..\\evil.dll};Database=x", "is a file path"},
      {u"Provider=SQLOLEDB;Data Source=server", "provider \"SQLOLEDB\" is not available"},
      {u"Provider=Microsoft.Jet.OLEDB.4.0;", "names no Data Source"},
      {u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such/stock.mdb", "does not exist"},
      {u"Driver=SQLite3;Database=/no/such/dir/labels.db", "does not exist"},
      {u"Driver=SQLite3", "names no SQLite Database"},
      {u"Driver=SQLite3;Database=" + file_ + u";Timeout={100;LoadExt=/tmp/evil.so;}", "Timeout"},
      {u"Driver=SQLite3;Database=" + file_ + u";Timeout=-1", "is not a number of milliseconds"},
      {u"Server=127.0.0.1;Port=5432", "neither a Driver nor a DSN"},
      {u"just text", "has no \"=\""},
      {u"Driver={SQLite3;Database=x", "is not closed"},
      {u"Driver={SQLite3} x;Database=x", "text after the value"},
      {u"=value", "value without a key"},
      {u"", "is empty"},
      {u" ; ;", "is empty"},
  };
  for (const Case& c : cases) {
    OdbcTarget target;
    std::u16string error;
    EXPECT_FALSE(TranslateConnectString(c.text, u"", u"", true, &target, &error)) << Utf16ToUtf8(c.text);
    EXPECT_NE(Utf16ToUtf8(error).find(c.message), std::string::npos)
        << Utf16ToUtf8(c.text) << " gave: " << Utf16ToUtf8(error);
  }
}

}  // namespace
