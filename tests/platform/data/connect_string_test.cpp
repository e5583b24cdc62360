// Connect strings as ADO callers write them, turned into ODBC connect strings for the drivers
// installed here; the forms that would load code or write files are refused.
#include <gtest/gtest.h>

#include <fstream>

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
      {u"Driver=SQLite3;Database=" + file_, u"", u"", true,
       u"Driver=SQLite3;Database=file:" + file_ + u"?mode=ro;StepAPI=1;", DriverKind::Sqlite},
      {u"Driver={SQLite3};Database=" + file_ + u";", u"", u"", false,
       u"Driver=SQLite3;Database=" + file_ + u";NoCreat=1;StepAPI=1;", DriverKind::Sqlite},
      {u"Driver=SQLite3 ODBC Driver;Database=" + file_ + u";NoCreat=0;StepAPI=0", u"", u"", false,
       u"Driver=SQLite3;Database=" + file_ + u";NoCreat=0;StepAPI=0;", DriverKind::Sqlite},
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
       u"a;b}c", true,
       u"Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=5432;Database=shop;UseDeclareFetch=1;"
       u"UID=clerk;PWD={a;b}}c};",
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

TEST_F(ConnectStringTest, ReadOnlyUriEscapesTheCharactersUrisReserve) {
  const std::u16string odd = Utf8ToUtf16((dir_.Path() / "50% off?#1.db").string());
  std::ofstream(dir_.Path() / "50% off?#1.db") << "";
  OdbcTarget target;
  std::u16string error;
  ASSERT_TRUE(TranslateConnectString(u"Driver=SQLite3;Database=" + odd, u"", u"", true, &target, &error));
  std::u16string dir = Utf8ToUtf16(dir_.Path().string());
  EXPECT_EQ(Utf16ToUtf8(target.connectString),
            Utf16ToUtf8(u"Driver=SQLite3;Database=file:" + dir + u"/50%25 off%3F%231.db?mode=ro;StepAPI=1;"));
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
