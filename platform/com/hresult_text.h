#pragma once
// The system's message text for the result codes the platform returns: COM, dispatch,
// storage, registration, connection points, URL transfers and Win32 errors carried in an
// HRESULT.
#include <string>

#include "platform/com/hresult.h"

namespace platform::com {

// The text for the code (one sentence, ending with '.'), or null when the table has none.
const char* HResultMessage(HRESULT code);
// "0x80020009" followed by ": " and the message when there is one.
std::string DescribeHResult(HRESULT code);

}  // namespace platform::com
