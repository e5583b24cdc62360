/*
 * Turns a section and everything below it into indented text, so that two trees can be compared as
 * strings. The walk visits children by index from 1, writes a line for each list or subsection and
 * calls itself for a subsection one level deeper. A list k holding the int 5 gives "list k: {int
 * 5}".
 */
#pragma once
// A text picture of a data tree, for comparing trees in tests.
#include <string>

#include "datatree/section.h"
#include "datatree/number_text.h"

namespace datatree_test {

using namespace datatree;

// A type without a case shows only its number, so its contents do not take part in a comparison.
inline std::string DumpValue(TypedValue* v) {
  std::string s = v->GetName() ? std::string("[") + v->GetName() + "]" : std::string();
  switch (v->GetType()) {
    case TypedValue::kInt: return s + "int " + std::to_string(v->GetInt());
    case TypedValue::kUInt: return s + "uint " + std::to_string(v->GetUInt());
    case TypedValue::kFloat: return s + "float " + datatree::FormatGeneral(v->GetFloat(), false);
    case TypedValue::kDouble: return s + "double " + datatree::FormatGeneral(v->GetDouble(), false);
    case TypedValue::kInt64: return s + "int64 " + std::to_string(v->GetInt64());
    case TypedValue::kString: return s + "string '" + (v->GetString() ? v->GetString() : "<null>") + "'";
    case TypedValue::kBinary: {
      std::string hex = s + "binary";
      // Bytes come out in decimal: 1 and 255 give "binary 1 255".
      for (unsigned i = 0; i < v->GetBinarySize(); ++i) hex += " " + std::to_string(v->GetBinaryData()[i]);
      return hex;
    }
    default: return s + "type " + std::to_string(v->GetType());
  }
}

inline std::string Dump(Section* section, int depth = 0) {
  std::string out;
  std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  for (int i = 1; i <= section->Count(); ++i) {
    NamedObject* child = section->GetAt(i);
    if (!child) continue;
    const char* name = child->GetName() ? child->GetName() : "<unnamed>";
    if (auto* list = dynamic_cast<ValueList*>(child)) {
      out += indent + "list " + name + ":";
      // Empty values are left out and leave no mark.
      for (int j = 1; j <= list->Count(); ++j)
        if (!list->ValueAt(j)->IsEmpty()) out += " {" + DumpValue(list->ValueAt(j)) + "}";
      out += "\n";
    } else if (auto* sub = dynamic_cast<Section*>(child)) {
      unsigned id = 0;
      const char* cls = nullptr;
      int kind = sub->GetClassInfo(&id, &cls, nullptr);
      out += indent + "section " + name;
      if (kind == 1) out += " id " + std::to_string(id);
      if (kind == 2) out += std::string(" class ") + cls;
      out += "\n" + Dump(sub, depth + 1);
    }
  }
  return out;
}

}  // namespace datatree_test
