#pragma once
// ElementRecord: one entry of the control's element list (type code, drawing base, a counted
// reference to the element's IDispatch, and its name), and the element factory that fills it.
//
// The factory creates elements through a table of creators by type code, which each element
// class fills when it is linked in (RegisterElementClass). Types 1..6 route to their creators;
// a type without a registered class yet gives E_NOTIMPL; type 7 ("POLY") and every other code
// give E_INVALIDARG.
#include "label_document/base/ansi_string.h"
#include "label_document/element_interfaces.h"
#include "label_document/element_type.h"
#include "label_document/label_element.h"
#include "platform/com/dispatch.h"

namespace label_document {

// Creates a new element object: *object receives its IUnknown with one reference, *element
// its drawing base inside the object.
using ElementCreator = HRESULT (*)(IUnknown** object, LabelElement** element);

// Reads the keyword of line and, when it names an element, the element's name, into out (out.line
// is line). S_OK for an element line, S_FALSE for any other line (out.fields then points behind
// the keyword), E_FAIL for a null line, E_OUTOFMEMORY when memory runs out.
HRESULT ReadElementLine(BSTR line, ElementLine& out);

// Installs the creator of a type code 1..6 and returns the one it replaces; null removes it.
// Codes outside 1..6 are refused (nothing installed, null returned).
ElementCreator RegisterElementClass(LONG type, ElementCreator creator);

class ElementRecord {
 public:
  ElementRecord();
  // Copies every field; the copy holds a reference of its own.
  ElementRecord(const ElementRecord& other);
  ElementRecord& operator=(const ElementRecord& other);
  // Releases the object and frees the name.
  virtual ~ElementRecord();

  // The factory: fills an empty entry with a new element of that type named name (converted
  // with the system ANSI code page). E_UNEXPECTED on an entry that already holds an object.
  HRESULT Create(LONG type, BSTR name);
  // The same by the keyword of a label line; E_INVALIDARG for a keyword that names no element.
  HRESULT CreateFromKeyword(const char* keyword, BSTR name);

  LONG type = kElementNone;
  LabelElement* element = nullptr;  // not counted
  IDispatch* object = nullptr;      // one reference held by the entry
  AnsiString name;
};

}  // namespace label_document
