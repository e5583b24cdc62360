#pragma once
// FileHelper: the program's IStream over a native file, with the open modes and error codes of
// the structured-storage family.
#include <string>

#include "platform/com/stream.h"

namespace browser {

// Opens path with the STGM mode; create makes or truncates the file. On failure *out is null
// and the open error is returned.
HRESULT CreateFileHelper(BSTR path, DWORD mode, bool create, IStream** out);

// A read-write stream on a file that does not exist yet, created exclusively; an existing name
// (a symbolic link too, which is never followed) gives STG_E_FILEALREADYEXISTS.
HRESULT CreateNewFileHelper(const std::string& path, IStream** out);

// The stream error of a system error number.
HRESULT FileErrorToHresult(int error);

}  // namespace browser
