#pragma once
// Small calls the control's parts share: late-bound calls by member name and the copying of
// text properties in and out.
#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"

namespace label_control {

// A late-bound call by member name.
HRESULT InvokeByName(IDispatch* object, const char16_t* name, WORD flags, VARIANT* args,
                     UINT count, VARIANT* result);
// A LONG property read by name; false when it cannot be read as a number.
bool ReadLongByName(IDispatch* object, const char16_t* name, LONG* value);
// A copy of text for an out-argument; E_POINTER for a null one.
HRESULT CopyOut(const platform::com::Bstr& text, BSTR* out);
// Stores a copy of value (null reads as empty) in field.
HRESULT CopyIn(platform::com::Bstr& field, BSTR value);

}  // namespace label_control
