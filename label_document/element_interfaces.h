#pragma once
// The internal interfaces between the control and its elements and sub-objects.
#include "label_document/base/ansi_string.h"
#include "label_document/element_type.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"

namespace label_document {

// A command line with its keyword and, for an element line, its name read once
// (ReadElementLine in element_record.h). The pointers point into line and live as long as it.
struct ElementLine {
  BSTR line = nullptr;              // the whole line (not owned)
  AnsiString keyword;               // the first field, in the system ANSI code page
  ElementType type = kElementNone;  // the element the keyword names
  platform::com::Bstr name;         // element lines: the second field unescaped; null if none
  const OLECHAR* fields = nullptr;  // behind the keyword (element lines: behind the name);
                                    // null when nothing follows
};

// Every element and the data field: leaving the label, and taking the label's defaults.
struct IElementLink : IUnknown {
  // {12869F4E-5E45-4DD3-B710-04D61F3433CA}
  static constexpr IID kIid{0x12869F4E, 0x5E45, 0x4DD3,
                            {0xB7, 0x10, 0x04, 0xD6, 0x1F, 0x34, 0x33, 0xCA}};
  using Base = IUnknown;
  // Clears the owner pointer: the element has left the label.
  virtual HRESULT Detach() = 0;
  // Takes the control's text defaults and a default position.
  virtual HRESULT SetDefaults() = 0;

 protected:
  ~IElementLink() = default;
};

// Every element, the data source and the data field: their command lines.
struct IElementPersist : IUnknown {
  // {C95E95AB-2296-4A52-AE22-40DDC60F8B79}
  static constexpr IID kIid{0xC95E95AB, 0x2296, 0x4A52,
                            {0xAE, 0x22, 0x40, 0xDD, 0xC6, 0x0F, 0x8B, 0x79}};
  using Base = IUnknown;
  // Appends the object's command lines to the stream as length-prefixed records.
  virtual HRESULT Save(IStream* stream) = 0;
  // Executes one whole command line of the object's keyword.
  virtual HRESULT Load(BSTR line) = 0;
  // Executes an element line whose keyword and name the document has read; the element reads
  // its fields from line.fields. Objects that read whole lines leave it as it is.
  virtual HRESULT LoadElementLine(const ElementLine& line) { return Load(line.line); }

 protected:
  ~IElementPersist() = default;
};

// The control's sub-objects: clearing the back-pointer to the control.
struct ISubObjectLink : IUnknown {
  // {7AB8AAA0-C522-40E6-B24C-C84F54EA6D4A}
  static constexpr IID kIid{0x7AB8AAA0, 0xC522, 0x40E6,
                            {0xB2, 0x4C, 0xC8, 0x4F, 0x54, 0xEA, 0x6D, 0x4A}};
  using Base = IUnknown;
  virtual HRESULT Detach() = 0;

 protected:
  ~ISubObjectLink() = default;
};

}  // namespace label_document
