#pragma once
// The two small stacks of the text archive: file positions and section names.
#include <cstdint>
#include <string>
#include <vector>

namespace datatree {

class PositionStack {
 public:
  PositionStack() = default;
  PositionStack(const PositionStack&) = delete;
  PositionStack& operator=(const PositionStack&) = delete;

  int Push(std::int64_t value);
  std::int64_t Pop();
  std::int64_t Top() const;
  void Clear();
  int Depth() const { return static_cast<int>(values_.size()); }

 private:
  std::vector<std::int64_t> values_;
};

class NameStack {
 public:
  NameStack();

  void Push(const char* name);
  // Copies the last name into the buffer (when given) and removes it.
  void Pop(char* buffer);
  void Pop(std::string* out);
  const char* Item(int n) const;
  const char* Last() const { return count_ > 0 ? Item(count_ - 1) : nullptr; }
  int Count() const { return count_; }
  void Reset();
  int Recount();
  std::size_t Capacity() const { return buffer_.size(); }

 private:
  std::size_t UsedEnd() const;

  std::vector<char> buffer_;
  int count_ = 0;
  int unused_ = 0;
  // Offsets of the names in the buffer, so that Item and Pop need no scan.
  std::vector<std::size_t> starts_;
};

// Case-insensitive search of pattern in text, trying start positions first..last inclusive;
// -1 when none matches.
int FindTextNoCase(const char* text, const char* pattern, int first, int last);

}  // namespace datatree
