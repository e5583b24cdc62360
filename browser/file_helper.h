#pragma once
// FileHelper: the program's IStream over a native file, with the open modes and error codes of
// the structured-storage family.
#include <string>

#include "platform/com/stream.h"

namespace browser {

// Opens path with the STGM mode; create makes or truncates the file. On failure *out is null
// and the open error is returned.
HRESULT CreateFileHelper(BSTR path, DWORD mode, bool create, IStream** out);

// The stream error of a system error number.
HRESULT FileErrorToHresult(int error);

}  // namespace browser
