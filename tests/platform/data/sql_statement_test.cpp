// The one-statement check of PostgreSQL queries: quotes, quoted names, dollar quotes, E''
// strings and comments read as the server reads them, so that no second statement and no
// transaction control passes hidden.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/bstr.h"
#include "platform/data/sql_statement.h"

namespace {

using platform::com::Utf16ToUtf8;
using platform::data::CheckPostgresQuery;

// The check is called directly, with no server or connection. Each case states either that the
// query passes or which words its refusal must contain.
TEST(PostgresQueryCheck, OneStatementPassesAndMoreOrTransactionControlIsRefused) {
  struct Case {
    const char16_t* sql;
    // Says how a backslash in a plain '...' string is read, which is a setting of the PostgreSQL
    // session. E'...' strings take it as an escape even when this is true.
    bool standardStrings;
    const char* refusal;  // part of the message; null: passes
  };
  // Some passing cases hold near misses: in a$b$c the dollars belong to a name and open no quote,
  // $1 is a parameter, and a keyword such as begin counts only at the start. Empty statements are
  // skipped, so "SELECT 1 ; ;" is one statement but "SELECT 1;;DELETE ..." is two.
  const Case cases[] = {
      {u"SELECT 1", true, nullptr},
      {u"  select name from people where id = 1 ;  -- done\n ; /* and */", true, nullptr},
      {u"SELECT 'a;b', \"x;y\" FROM t", true, nullptr},
      {u"SELECT 'it''s; fine'", true, nullptr},
      {u"SELECT $$;COMMIT;$$, $tag$ ; $x$ ; $tag$", true, nullptr},
      {u"SELECT E'\\'; DELETE FROM t; --'", true, nullptr},
      {u"SELECT /* /* nested */ ; */ 1", true, nullptr},
      {u"SELECT a$b$c FROM t WHERE x = $1", true, nullptr},
      {u"WITH x AS (SELECT 1) SELECT * FROM x", true, nullptr},
      {u"(SELECT 1)", true, nullptr},
      {u"SELECT 1 AS begin, settings.set FROM settings", true, nullptr},
      {u"", true, nullptr},
      {u"BEGIN READ WRITE; DELETE FROM people WHERE id=998; COMMIT; SELECT 1 AS one", true, "(BEGIN)"},
      {u"SELECT 1; DELETE FROM people", true, "more than one statement"},
      {u"SELECT 1;;DELETE FROM people", true, "more than one statement"},
      {u"SELECT 'a'';' ; COMMIT", true, "more than one statement"},
      {u"SELECT $q$x$q$; COMMIT", true, "more than one statement"},
      {u"SELECT 1 /* ; */ ; SELECT 2", true, "more than one statement"},
      // With standard strings '\' is a character; without them it escapes the quote after it.
      {u"SELECT 'a\\'; DELETE FROM t; --'", true, "more than one statement"},
      {u"SELECT 'a\\'; DELETE FROM t; --'", false, nullptr},
      {u"SELECT 'x\\' , ';DELETE FROM t;--'", false, "more than one statement"},
      {u"commit", true, "(COMMIT)"},
      {u"  /* hidden */ Rollback", true, "(ROLLBACK)"},
      {u"END", true, "(END)"},
      {u"ABORT", true, "(ABORT)"},
      {u"START TRANSACTION READ WRITE", true, "(START)"},
      {u"SET TRANSACTION READ WRITE", true, "(SET)"},
      {u"SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE", true, "(SET)"},
      {u"reset all", true, "(RESET)"},
      {u"SAVEPOINT a", true, "(SAVEPOINT)"},
      {u"RELEASE a", true, "(RELEASE)"},
      {u"PREPARE TRANSACTION 'x'", true, "(PREPARE)"},
      {u"SELECT 'never closed", true, "not closed"},
      {u"SELECT $$never closed", true, "not closed"},
      {u"SELECT 1 /* never closed", true, "not closed"},
      {u"SELECT \"never closed", true, "not closed"},
  };
  for (const Case& c : cases) {
    // New for each case, so a message left by an earlier one cannot match.
    std::u16string error;
    const bool passed = CheckPostgresQuery(c.sql, c.standardStrings, &error);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(passed) << Utf16ToUtf8(c.sql) << ": " << Utf16ToUtf8(error);
    } else {
      EXPECT_FALSE(passed) << Utf16ToUtf8(c.sql);
      // The reason is checked as well as the refusal. In 'x\' , ' without standard strings the
      // first backslash hides a quote, the literal ends at the third quote, and the DELETE after
      // it is a second statement.
      EXPECT_NE(Utf16ToUtf8(error).find(c.refusal), std::string::npos)
          << Utf16ToUtf8(c.sql) << " gave: " << Utf16ToUtf8(error);
    }
  }
}

}  // namespace
