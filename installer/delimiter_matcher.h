#pragma once
// DelimiterMatcher: finds the n-th run of separator characters in a text, forward from its
// selection start or backward down to its first character.
#include <optional>
#include <string>
#include <string_view>

#include "label_document/base/ansi_string.h"

namespace installer {

class DelimiterMatcher {
 public:
  // delimiters may be null (then nothing is found).
  explicit DelimiterMatcher(const char* delimiters, bool backward = false);
  virtual ~DelimiterMatcher() = default;

  // The start of the n-th run at or after (forward) or at or before (backward) the text's
  // clipped selection start, with its length in *length; -1 when there is none.
  virtual int Find(const label_document::AnsiString& text, int* length) const;
  // The same on plain text from start.
  int Find(std::string_view text, int start, int* length) const;
  virtual void ResetOccurrence() { occurrence_ = 1; }
  virtual void SetDelimiters(const char* delimiters);
  virtual void SetBackward(bool backward) { backward_ = backward; }
  virtual DelimiterMatcher WithOccurrence(int n) const;

  int Occurrence() const { return occurrence_; }

 private:
  bool IsDelimiter(char c) const;

  std::optional<std::string> delimiters_;
  bool backward_ = false;
  int occurrence_ = 1;
};

// A copy of text whose selection is the range the matcher finds (start -1, length 0 when none).
label_document::AnsiString SelectMatch(const label_document::AnsiString& text,
                                       const DelimiterMatcher& matcher);

}  // namespace installer
