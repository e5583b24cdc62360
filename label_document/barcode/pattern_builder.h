#pragma once
// Collects a module pattern; any allocation failure makes the result null.
#include <string>

#include "label_document/barcode/barcode_pattern.h"

class PatternBuilder {
 public:
  void Add(const char* symbols);
  void Add(char symbol);
  bool Failed() const { return failed_; }
  // The collected pattern as a new buffer; null after a failure.
  BarcodePattern Finish();

 private:
  std::string text_;
  bool failed_ = false;
};
