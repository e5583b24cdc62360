#pragma once
// Flags, status codes and the bind information of URL bindings, with their exact values.
#include "platform/net/global_memory.h"

// BINDF_*: how a binding runs. Without a cache here, the cache flags change nothing, except that
// BINDF_OFFLINEOPERATION makes network transfers fail (nothing is cached to bind to offline).
constexpr DWORD BINDF_ASYNCHRONOUS = 0x00000001;
constexpr DWORD BINDF_ASYNCSTORAGE = 0x00000002;
constexpr DWORD BINDF_NOPROGRESSIVERENDERING = 0x00000004;
constexpr DWORD BINDF_OFFLINEOPERATION = 0x00000008;
constexpr DWORD BINDF_GETNEWESTVERSION = 0x00000010;
constexpr DWORD BINDF_NOWRITECACHE = 0x00000020;
constexpr DWORD BINDF_NEEDFILE = 0x00000040;
constexpr DWORD BINDF_PULLDATA = 0x00000080;
// Accepted and ignored: certificates are always verified.
constexpr DWORD BINDF_IGNORESECURITYPROBLEM = 0x00000100;
constexpr DWORD BINDF_RESYNCHRONIZE = 0x00000200;
constexpr DWORD BINDF_HYPERLINK = 0x00000400;
constexpr DWORD BINDF_NO_UI = 0x00000800;
constexpr DWORD BINDF_SILENTOPERATION = 0x00001000;
constexpr DWORD BINDF_PRAGMA_NO_CACHE = 0x00002000;
constexpr DWORD BINDF_GETCLASSOBJECT = 0x00004000;
constexpr DWORD BINDF_FREE_THREADED = 0x00010000;
constexpr DWORD BINDF_DIRECT_READ = 0x00020000;
// With BINDVERB_POST and no Content-Type of the caller's: the body is sent as a form.
constexpr DWORD BINDF_FORMS_SUBMIT = 0x00040000;
constexpr DWORD BINDF_GETFROMCACHE_IF_NET_FAIL = 0x00080000;

// BINDVERB_*: the request method.
constexpr DWORD BINDVERB_GET = 0;
constexpr DWORD BINDVERB_POST = 1;
constexpr DWORD BINDVERB_PUT = 2;
constexpr DWORD BINDVERB_CUSTOM = 3;

// BINDINFOF_*.
constexpr DWORD BINDINFOF_URLENCODESTGMEDDATA = 0x1;
constexpr DWORD BINDINFOF_URLENCODEDEXTRAINFO = 0x2;

// BINDSTATUS_* codes of IBindStatusCallback::OnProgress (VERIFIEDMIMETYPEAVAILABLE is not sent:
// the MIME type is the server's).
constexpr ULONG BINDSTATUS_BEGINDOWNLOADDATA = 4;
constexpr ULONG BINDSTATUS_DOWNLOADINGDATA = 5;
constexpr ULONG BINDSTATUS_ENDDOWNLOADDATA = 6;
constexpr ULONG BINDSTATUS_MIMETYPEAVAILABLE = 13;
constexpr ULONG BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE = 22;
constexpr ULONG BINDSTATUS_CONTENTDISPOSITIONATTACH = 26;

// BSCF_* flags of IBindStatusCallback::OnDataAvailable.
constexpr DWORD BSCF_FIRSTDATANOTIFICATION = 0x01;
constexpr DWORD BSCF_INTERMEDIATEDATANOTIFICATION = 0x02;
constexpr DWORD BSCF_LASTDATANOTIFICATION = 0x04;
constexpr DWORD BSCF_DATAFULLYAVAILABLE = 0x08;
constexpr DWORD BSCF_AVAILABLEDATASIZEUNKNOWN = 0x10;

// What IBindStatusCallback::GetBindInfo fills in. The binder sets cbSize and zeroes the rest
// before the call, and frees szCustomVerb (CoTaskMemFree) and stgmedData (ReleaseStgMedium)
// afterwards. Upload bodies: TYMED_HGLOBAL (cbstgmedData bytes of the block) or TYMED_ISTREAM
// (up to cbstgmedData bytes from the stream's current position); TYMED_NULL sends none.
struct BINDINFO {
  ULONG cbSize;
  STGMEDIUM stgmedData;
  DWORD grfBindInfoF;
  DWORD dwBindVerb;
  LPOLESTR szCustomVerb;
  DWORD cbstgmedData;
  DWORD dwCodePage;  // kept for the caller; addresses are always sent as UTF-8
};

// CoInternetQueryInfo options.
using QUERYOPTION = DWORD;
constexpr QUERYOPTION QUERY_USES_NETWORK = 8;
