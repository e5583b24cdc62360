/*
 * Reads a query as coarse tokens, enough to see where a statement ends and which word opens it,
 * without parsing SQL. CheckPostgresQuery pulls tokens from one Scanner up to the end and decides
 * by their order alone. A string, a quoted name or a dollar quote comes back as a single Other
 * token, so a semicolon or keyword inside it has no effect. The scanner holds views into the
 * caller's text and copies nothing, so that text must outlive it.
 */
#include "platform/data/sql_statement.h"

namespace platform::data {

namespace {

// Every code unit from 0x80 up counts, so non-ASCII letters and surrogate halves stay inside their
// word. Digits count too: a bare 12 comes back as a Word.
bool IsIdentifierChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c == u'$' || c >= 0x80;
}

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// ASCII only and independent of the locale; other letters stay as they are and so match no
// keyword.
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// The false result lets a check refuse and return in one statement; error may be null.
bool Refuse(std::u16string* error, std::u16string text) {
  if (error) *error = std::move(text);
  return false;
}

// Reads the query token by token. Top-level ';' ends a statement.
class Scanner {
 public:
  Scanner(std::u16string_view sql, bool standardStrings) : sql_(sql), standard_(standardStrings) {}

  enum class Token { End, Word, Semicolon, Other, Unclosed };

  // The next token after spaces and comments; word_ holds a word's text.
  Token Next() {
    for (;;) {
      while (i_ < sql_.size() && IsSpace(sql_[i_])) ++i_;
      if (i_ >= sql_.size()) return Token::End;
      if (At(u"--")) {
        while (i_ < sql_.size() && sql_[i_] != u'\n' && sql_[i_] != u'\r') ++i_;
        continue;
      }
      if (At(u"/*")) {
        if (!SkipBlockComment()) return Token::Unclosed;
        continue;
      }
      break;
    }
    const std::size_t start = i_;
    const char16_t c = sql_[i_];
    if (c == u';') {
      ++i_;
      return Token::Semicolon;
    }
    if (c == u'\'') return SkipString(!standard_) ? Token::Other : Token::Unclosed;
    if (c == u'"') return SkipQuoted(u'"') ? Token::Other : Token::Unclosed;
    // After an identifier character '$' belongs to a word. Otherwise it may open a dollar quote,
    // whose tag may be empty ($$) but may not start with a digit. In $1 the '$' is therefore Other
    // by itself and 1 follows as a Word. For $a$ x;y $a$ the tag is $a$, and the search for its
    // next copy passes over the semicolon.
    if (c == u'$' && (start == 0 || !IsIdentifierChar(sql_[start - 1]))) {
      std::size_t end = start + 1;
      while (end < sql_.size() && IsIdentifierChar(sql_[end]) && sql_[end] != u'$') ++end;
      const bool tagged = end < sql_.size() && sql_[end] == u'$' &&
                          (end == start + 1 || !(sql_[start + 1] >= u'0' && sql_[start + 1] <= u'9'));
      if (tagged) {
        const std::u16string_view tag = sql_.substr(start, end + 1 - start);
        const std::size_t close = sql_.find(tag, end + 1);
        if (close == std::u16string_view::npos) {
          i_ = sql_.size();
          return Token::Unclosed;
        }
        i_ = close + tag.size();
        return Token::Other;
      }
      ++i_;
      return Token::Other;
    }
    if (IsIdentifierChar(c)) {
      while (i_ < sql_.size() && IsIdentifierChar(sql_[i_])) ++i_;
      // E'...' (and e'...') strings take backslash escapes.
      if (i_ - start == 1 && (c == u'E' || c == u'e') && i_ < sql_.size() && sql_[i_] == u'\'')
        return SkipString(true) ? Token::Other : Token::Unclosed;
      word_ = sql_.substr(start, i_ - start);
      return Token::Word;
    }
    ++i_;
    return Token::Other;
  }

  std::u16string_view Word() const { return word_; }

 private:
  bool At(std::u16string_view s) const { return sql_.substr(i_, s.size()) == s; }

  bool SkipBlockComment() {
    int depth = 0;
    while (i_ < sql_.size()) {
      if (At(u"/*")) {
        ++depth;
        i_ += 2;
      } else if (At(u"*/")) {
        i_ += 2;
        if (--depth == 0) return true;
      } else {
        ++i_;
      }
    }
    return false;
  }

  // A '...' string from its opening quote; '' is a quote, and with escapes '\' takes the next
  // character.
  bool SkipString(bool escapes) {
    ++i_;
    while (i_ < sql_.size()) {
      const char16_t c = sql_[i_];
      if (escapes && c == u'\\') {
        i_ += 2;
        continue;
      }
      ++i_;
      if (c == u'\'') {
        if (i_ < sql_.size() && sql_[i_] == u'\'') {
          ++i_;
          continue;
        }
        return true;
      }
    }
    // An escape as the last character steps one past the end; this brings i_ back to it.
    i_ = sql_.size();
    return false;
  }

  // No backslash escapes here; a doubled quote stays inside the name, so "a""b" is one token.
  bool SkipQuoted(char16_t quote) {
    ++i_;
    while (i_ < sql_.size()) {
      if (sql_[i_++] == quote) {
        if (i_ < sql_.size() && sql_[i_] == quote) {
          ++i_;
          continue;
        }
        return true;
      }
    }
    return false;
  }

  std::u16string_view sql_;
  bool standard_;
  std::size_t i_ = 0;
  std::u16string_view word_;
};

// upper must already be in upper case, since just word is folded.
bool SameWord(std::u16string_view word, std::u16string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Fold(word[i]) != upper[i]) return false;
  return true;
}

}  // namespace

bool CheckPostgresQuery(std::u16string_view sql, bool standardStrings, std::u16string* error) {
  static constexpr std::u16string_view kControl[] = {u"BEGIN",     u"START",   u"COMMIT",
                                                     u"END",       u"ROLLBACK", u"ABORT",
                                                     u"SAVEPOINT", u"RELEASE", u"PREPARE",
                                                     u"SET",       u"RESET"};
  Scanner scanner(sql, standardStrings);
  bool first = true;
  bool ended = false;
  for (;;) {
    const Scanner::Token token = scanner.Next();
    // A query that is empty or holds only comments also passes.
    if (token == Scanner::Token::End) return true;
    if (token == Scanner::Token::Unclosed)
      return Refuse(error, u"The query has a quote, a quoted name or a comment that is not closed.");
    if (token == Scanner::Token::Semicolon) {
      // Set by a leading ';' as well: "SELECT 1;;" passes, ";SELECT 1" is refused at SELECT.
      ended = true;
      continue;
    }
    if (ended)
      return Refuse(error, u"The query holds more than one statement; a data source runs one "
                           u"statement.");
    // Only the opening token is compared, so the END of a CASE expression later in the query is
    // accepted.
    if (first && token == Scanner::Token::Word) {
      for (std::u16string_view control : kControl)
        if (SameWord(scanner.Word(), control))
          return Refuse(error, u"The query may not control transactions or session settings (" +
                                   std::u16string(control) +
                                   u"): a data source runs its query in a read-only transaction of "
                                   u"its own.");
    }
    first = false;
  }
}

}  // namespace platform::data
