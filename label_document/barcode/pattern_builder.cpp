#include "label_document/barcode/pattern_builder.h"

#include <cstring>
#include <new>

void PatternBuilder::Add(const char* symbols) {
  if (failed_ || symbols == nullptr) return;
  try {
    text_ += symbols;
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

void PatternBuilder::Add(char symbol) {
  if (failed_) return;
  try {
    text_ += symbol;
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
}

BarcodePattern PatternBuilder::Finish() {
  if (failed_) return nullptr;
  BarcodePattern out(new (std::nothrow) char[text_.size() + 1]);
  if (out) std::memcpy(out.get(), text_.c_str(), text_.size() + 1);
  return out;
}
