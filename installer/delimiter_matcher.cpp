#include "installer/delimiter_matcher.h"

namespace installer {

DelimiterMatcher::DelimiterMatcher(const char* delimiters, bool backward) : backward_(backward) {
  SetDelimiters(delimiters);
}

void DelimiterMatcher::SetDelimiters(const char* delimiters) {
  if (delimiters)
    delimiters_ = std::string(delimiters);
  else
    delimiters_.reset();
}

bool DelimiterMatcher::IsDelimiter(char c) const {
  return c != '\0' && delimiters_ && delimiters_->find(c) != std::string::npos;
}

DelimiterMatcher DelimiterMatcher::WithOccurrence(int n) const {
  DelimiterMatcher copy = *this;
  copy.occurrence_ = n < 1 ? 1 : n;
  return copy;
}

int DelimiterMatcher::Find(const label_document::AnsiString& text, int* length) const {
  const char* chars = text.GetText();
  std::string_view view = chars ? std::string_view(chars) : std::string_view();
  return Find(view, text.GetClampedSelectionStart(), length);
}

int DelimiterMatcher::Find(std::string_view text, int start, int* length) const {
  if (length) *length = 0;
  if (!delimiters_ || delimiters_->empty()) return -1;
  const int size = static_cast<int>(text.size());
  if (start < 0) start = 0;
  if (start > size) start = size;
  int found = 0;
  if (!backward_) {
    for (int i = start; i < size;) {
      if (!IsDelimiter(text[static_cast<std::size_t>(i)])) {
        ++i;
        continue;
      }
      int end = i;
      while (end < size && IsDelimiter(text[static_cast<std::size_t>(end)])) ++end;
      if (++found == occurrence_) {
        if (length) *length = end - i;
        return i;
      }
      i = end;
    }
    return -1;
  }
  for (int i = start < size ? start : size - 1; i >= 0;) {
    if (!IsDelimiter(text[static_cast<std::size_t>(i)])) {
      --i;
      continue;
    }
    int first = i;
    while (first > 0 && IsDelimiter(text[static_cast<std::size_t>(first - 1)])) --first;
    if (++found == occurrence_) {
      if (length) *length = i - first + 1;
      return first;
    }
    i = first - 1;
  }
  return -1;
}

label_document::AnsiString SelectMatch(const label_document::AnsiString& text,
                                       const DelimiterMatcher& matcher) {
  label_document::AnsiString copy(text);
  int length = 0;
  int start = matcher.Find(text, &length);
  copy.SetSelectionStart(start);
  copy.SetSelectionLength(start < 0 ? 0 : length);
  return copy;
}

}  // namespace installer
