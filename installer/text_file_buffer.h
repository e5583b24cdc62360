#pragma once
// TextFileBuffer: a whole text file read into a byte buffer, with a NUL after its bytes.
#include <string>

#include "label_document/base/byte_buffer.h"

namespace installer {

class TextFileBuffer : public label_document::ByteBuffer {
 public:
  // sizeHint and block as ByteBuffer::Init: the file may not pass the limit they give.
  TextFileBuffer(UINT sizeHint, UINT block) : ByteBuffer(sizeHint, block) {}
  virtual ~TextFileBuffer() = default;

  // Reads the file (name as given) and appends one NUL byte. False when it does not open, is
  // empty, is larger than the buffer's limit allows or cannot be read; the buffer is then empty.
  virtual bool ReadFile(const char* name);
  // The same for a name in the directory of the module holding address (null: the program).
  bool ReadFileBesideModule(const char* name, const void* address);

  const char* Text() const { return reinterpret_cast<const char*>(GetData()); }
};

}  // namespace installer
