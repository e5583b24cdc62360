#pragma once
// Writes a module pattern whose length is known in advance into one buffer. A symbol that does
// not fit, a length short of the announced one, or memory running out makes the result null.
#include <cstddef>
#include <cstring>

#include "label_document/barcode/barcode_pattern.h"

namespace label_document {

class PatternBuilder {
 public:
  // Room for length symbols and the NUL.
  explicit PatternBuilder(std::size_t length);

  void Add(const char* symbols, std::size_t n) {
    if (n > static_cast<std::size_t>(end_ - pos_)) {
      failed_ = true;
      return;
    }
    std::memcpy(pos_, symbols, n);
    pos_ += n;
  }
  void Add(char symbol) {
    if (pos_ == end_) {
      failed_ = true;
      return;
    }
    *pos_++ = symbol;
  }
  bool Failed() const { return failed_; }
  // The pattern; null after a failure or when fewer symbols were added than announced.
  BarcodePattern Finish();

 private:
  BarcodePattern buffer_;
  char* pos_ = nullptr;
  char* end_ = nullptr;
  bool failed_ = false;
};

}  // namespace label_document
