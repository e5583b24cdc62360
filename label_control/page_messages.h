#pragma once
// The texts the property pages show for failed calls on their objects.
#include <string>

#include "platform/com/dispatch.h"

namespace label_control {

// Shown when an operation failed while the data source ignores errors.
inline constexpr char16_t kIgnoredErrorText[] =
    u"Error occured. You can obtain detailed error information by turning the ignore errors "
    u"option off and repeating the operation.";

// A BSTR's text, all of its length; empty for null.
std::u16string BstrText(BSTR text);

// "0x" and the code's eight hexadecimal digits.
std::u16string HexCode(HRESULT hr);

// The code a failed call stands for: the object's own code behind DISP_E_EXCEPTION.
HRESULT FailureCode(HRESULT hr, const EXCEPINFO& excep);

// "source description" of a failed call, or whichever of the two it left; "member: 0x..." with
// the call's code when it left neither.
std::u16string MemberErrorText(const EXCEPINFO& excep, HRESULT hr, const char* member);

// "source description" of a failed call (deferred texts filled in first), the source empty when
// it left none and the code standing in for a missing description.
std::u16string SourceErrorText(HRESULT hr, EXCEPINFO& excep);

}  // namespace label_control
