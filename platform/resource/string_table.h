#pragma once
// String resources by id. Each module (a shared library or the main program) registers its
// string table at start-up; look-ups go by module handle and id.
#include <map>
#include <string>

#include "platform/resource/module.h"

namespace platform::resource {

// Registers the string table of a module, replacing any earlier table of that module.
void RegisterStringTable(HMODULE module, std::map<unsigned, std::u16string> table);
// Drops the module's table (no effect when it has none).
void UnregisterStringTable(HMODULE module);

// Copies string id of the module into text; false when the module or the id is missing.
bool FindString(HMODULE module, unsigned id, std::u16string* text);

// As Windows LoadStringW: copies at most bufLen - 1 units and a NUL into buffer and returns the
// units copied in *copied (may be null). False when the string is missing, buffer is null or
// bufLen < 1; a missing string leaves "" in a usable buffer.
bool LoadStringW(HMODULE module, unsigned id, char16_t* buffer, int bufLen, int* copied = nullptr);
// As LoadStringW, converted to the code page (CP_ACP by default); a text longer than
// bufLen - 1 bytes is cut at a character boundary.
bool LoadStringA(HMODULE module, unsigned id, char* buffer, int bufLen, int* copied = nullptr,
                 unsigned codePage = 0);

}  // namespace platform::resource
