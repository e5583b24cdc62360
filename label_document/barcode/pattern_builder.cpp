/*
 * Collects symbols and releases the buffer from Finish when exactly the announced number was
 * written; a length of SIZE_MAX is refused because adding the NUL would wrap.
 */
#include "label_document/barcode/pattern_builder.h"

#include <new>
#include <utility>

namespace label_document {

PatternBuilder::PatternBuilder(std::size_t length) {
  if (length == static_cast<std::size_t>(-1)) {
    failed_ = true;
    return;
  }
  buffer_.reset(new (std::nothrow) char[length + 1]);
  if (!buffer_) {
    failed_ = true;
    return;
  }
  pos_ = buffer_.get();
  end_ = pos_ + length;
}

BarcodePattern PatternBuilder::Finish() {
  if (failed_ || pos_ != end_) return nullptr;
  *pos_ = '\0';
  return std::move(buffer_);
}

}  // namespace label_document
