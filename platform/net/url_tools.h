#pragma once
// URL combination (RFC 3986 reference resolution) and protocol queries.
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/bind_types.h"
#include "platform/net/net_errors.h"

// Resolves relative against base into result (cchResult characters with the terminator).
// S_OK: *pcchResult = the length written without the terminator; S_FALSE: the result does not
// fit, *pcchResult = the characters needed with the terminator. A base that is an absolute
// POSIX path stands for its file: URL; backslashes in a relative reference of an http, https,
// ftp or file address read as '/'. A relative reference against a base without a scheme:
// INET_E_INVALID_URL; null base or relative: E_INVALIDARG. flags are not interpreted.
HRESULT CoInternetCombineUrl(LPCOLESTR base, LPCOLESTR relative, DWORD flags, LPOLESTR result,
                             DWORD cchResult, DWORD* pcchResult, DWORD reserved);
// QUERY_USES_NETWORK writes a DWORD: TRUE for http, https and ftp, FALSE for file: and absolute
// POSIX paths; other schemes INET_E_DEFAULT_ACTION. Other options INET_E_QUERYOPTION_UNKNOWN;
// a null or short buffer E_INVALIDARG.
HRESULT CoInternetQueryInfo(LPCOLESTR url, QUERYOPTION option, DWORD flags, void* buffer,
                            DWORD cbBuffer, DWORD* pcbBuffer, DWORD reserved);

namespace platform::net {

// The same resolution as CoInternetCombineUrl, or the failure code.
HRESULT CombineUrl(std::u16string_view base, std::u16string_view relative, std::u16string* out);
// The scheme in lower case ("file" for an absolute POSIX path); empty when there is none.
std::u16string UrlScheme(std::u16string_view url);
// An absolute POSIX path as a file: URL, percent-encoding what a path segment cannot hold.
std::u16string FileUrlFromPath(std::u16string_view path);
// The form handed to the transfer: UTF-8, without fragment, with spaces, controls, non-ASCII and
// characters URLs cannot hold percent-encoded in path and query ('%' stays: it is taken as an
// escape already).
std::string WireUrl(std::u16string_view url);

}  // namespace platform::net
