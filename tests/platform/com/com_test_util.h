#pragma once
// Helpers shared by the COM tests: building values and describing them as text.
#include <cstdio>
#include <string>

#include "platform/com/variant.h"

namespace com_test {

using platform::com::Variant;

inline std::string Hex(std::uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", v);
  return buffer;
}

inline std::string Real(double d) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", d);
  return buffer;
}

// "TYPE:value", e.g. "I4:2", "BSTR:True", "R8:0.25", "CY:12345" (raw scaled value).
inline std::string Describe(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_NULL: return "NULL";
    case VT_I1: return "I1:" + std::to_string(v.cVal);
    case VT_UI1: return "UI1:" + std::to_string(v.bVal);
    case VT_I2: return "I2:" + std::to_string(v.iVal);
    case VT_UI2: return "UI2:" + std::to_string(v.uiVal);
    case VT_I4: return "I4:" + std::to_string(v.lVal);
    case VT_UI4: return "UI4:" + std::to_string(v.ulVal);
    case VT_INT: return "INT:" + std::to_string(v.intVal);
    case VT_UINT: return "UINT:" + std::to_string(v.uintVal);
    case VT_I8: return "I8:" + std::to_string(v.llVal);
    case VT_UI8: return "UI8:" + std::to_string(v.ullVal);
    case VT_R4: return "R4:" + Real(v.fltVal);
    case VT_R8: return "R8:" + Real(v.dblVal);
    case VT_CY: return "CY:" + std::to_string(v.cyVal.int64);
    case VT_DATE: return "DATE:" + Real(v.date);
    case VT_BOOL: return "BOOL:" + std::to_string(v.boolVal);
    case VT_ERROR: return "ERROR:" + Hex(static_cast<std::uint32_t>(v.scode));
    case VT_BSTR:
      return "BSTR:" + platform::com::Utf16ToUtf8({v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal)});
    case VT_DISPATCH: return v.pdispVal ? "DISPATCH" : "DISPATCH:null";
    case VT_UNKNOWN: return v.punkVal ? "UNKNOWN" : "UNKNOWN:null";
    default: return "vt " + std::to_string(v.vt);
  }
}

template <class T>
Variant Make(VARTYPE vt, T value) {
  Variant v;
  v.vt = vt;
  switch (vt) {
    case VT_I1: v.cVal = static_cast<CHAR>(value); break;
    case VT_UI1: v.bVal = static_cast<BYTE>(value); break;
    case VT_I2: v.iVal = static_cast<SHORT>(value); break;
    case VT_UI2: v.uiVal = static_cast<USHORT>(value); break;
    case VT_I4: v.lVal = static_cast<LONG>(value); break;
    case VT_UI4: v.ulVal = static_cast<ULONG>(value); break;
    case VT_INT: v.intVal = static_cast<INT>(value); break;
    case VT_UINT: v.uintVal = static_cast<UINT>(value); break;
    case VT_I8: v.llVal = static_cast<LONGLONG>(value); break;
    case VT_UI8: v.ullVal = static_cast<ULONGLONG>(value); break;
    case VT_R4: v.fltVal = static_cast<FLOAT>(value); break;
    case VT_R8: v.dblVal = static_cast<DOUBLE>(value); break;
    case VT_CY: v.cyVal.int64 = static_cast<LONGLONG>(value); break;
    case VT_DATE: v.date = static_cast<DATE>(value); break;
    case VT_BOOL: v.boolVal = static_cast<VARIANT_BOOL>(value); break;
    case VT_ERROR: v.scode = static_cast<SCODE>(value); break;
    default: break;
  }
  return v;
}

}  // namespace com_test
