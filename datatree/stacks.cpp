/*
 * Keeps two stacks, one of 64-bit positions and one of names, and searches text without regard to
 * case. The names lie end to end in one buffer, each closed by a NUL and the last by two, while a
 * parallel list of start offsets and a count give direct access. Pushing and popping must keep
 * buffer, offsets and count in step.
 */
#include "datatree/stacks.h"

#include <cstring>
#include <new>

#include "platform/text/code_page.h"

namespace datatree {

// Reports a failed allocation as 0 and leaves the stack as it was.
int PositionStack::Push(std::int64_t value) {
  try {
    values_.push_back(value);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// An empty stack yields 0, which looks the same as a stored 0.
std::int64_t PositionStack::Pop() {
  if (values_.empty()) return 0;
  std::int64_t value = values_.back();
  values_.pop_back();
  return value;
}

std::int64_t PositionStack::Top() const { return values_.empty() ? 0 : values_.back(); }

void PositionStack::Clear() { values_.clear(); }

NameStack::NameStack() { Reset(); }

void NameStack::Reset() {
  buffer_.assign(260, '\0');
  count_ = 0;
  unused_ = 0;
  starts_.clear();
}

std::size_t NameStack::UsedEnd() const {
  // The position of the second NUL of the final pair.
  if (count_ == 0) return 0;
  std::size_t start = starts_.back();
  return start + std::strlen(&buffer_[start]) + 1;
}

void NameStack::Push(const char* name) {
  if (!name) name = "";
  const std::size_t length = std::strlen(name);
  const std::size_t end = UsedEnd();
  // Room for the name and two NULs: a first name of 258 characters just fits the initial 260
  // bytes.
  if (end + length + 2 > buffer_.size()) buffer_.resize(end + length + 2, '\0');
  std::memcpy(&buffer_[end], name, length);
  buffer_[end + length] = '\0';
  buffer_[end + length + 1] = '\0';
  starts_.push_back(end);
  ++count_;
}

void NameStack::Pop(char* buffer) {
  if (count_ == 0) return;
  std::size_t start = starts_.back();
  if (buffer) std::strcpy(buffer, &buffer_[start]);
  // Cutting at the start restores the final pair with the NUL before it; older bytes behind it are
  // never reached.
  buffer_[start] = '\0';
  starts_.pop_back();
  --count_;
}

void NameStack::Pop(std::string* out) {
  if (count_ == 0) return;
  // Copied first, since the other Pop cuts the name.
  if (out) *out = &buffer_[starts_.back()];
  Pop(static_cast<char*>(nullptr));
}

const char* NameStack::Item(int n) const {
  if (n < 0 || n >= count_) return nullptr;
  return &buffer_[starts_[static_cast<std::size_t>(n)]];
}

// Rebuilds offsets from the bytes: "ab" and "c" start at 0 and 3, and the result is 6.
int NameStack::Recount() {
  count_ = 0;
  starts_.clear();
  std::size_t pos = 0;
  while (pos < buffer_.size() && buffer_[pos] != '\0') {
    starts_.push_back(pos);
    ++count_;
    pos += std::strlen(&buffer_[pos]) + 1;
  }
  // Used length including both final NULs.
  return static_cast<int>(count_ == 0 ? 2 : pos + 1);
}

int FindTextNoCase(const char* text, const char* pattern, int first, int last) {
  if (!text || !pattern || first < 0 || first > last) return -1;
  const int textLength = static_cast<int>(std::strlen(text));
  const int patternLength = static_cast<int>(std::strlen(pattern));
  for (int start = first; start <= last; ++start) {
    // Later starts would overrun too, so the search ends.
    if (start + patternLength > textLength) break;
    int k = 0;
    while (k < patternLength && platform::text::UpperChar(text[start + k]) ==
                                    platform::text::UpperChar(pattern[k]))
      ++k;
    if (k == patternLength) return start;
  }
  return -1;
}

}  // namespace datatree
