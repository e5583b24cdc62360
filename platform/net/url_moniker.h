#pragma once
// URL monikers: a moniker names a URL; binding it to storage runs the transfer and reports to the
// bind status callback registered on the bind context.
//
// Asynchronous binding (BINDF_ASYNCHRONOUS from GetBindInfo): BindToStorage calls GetBindInfo,
// OnStartBinding and, for http and https, IHttpNegotiate::BeginningTransaction, then returns
// MK_S_ASYNCHRONOUS. Every later callback runs on the thread that called BindToStorage, from its
// transfer callback queue (platform/net/transfer_callbacks.h; on the Qt application thread the
// event loop drains it). Synchronous binding runs every callback inside BindToStorage, which then
// returns the transfer's result and, on success, the data stream.
//
// Callback order: [IHttpNegotiate::OnResponse (http, https)], [OnProgress MIMETYPEAVAILABLE],
// [OnProgress CONTENTDISPOSITIONATTACH], OnProgress BEGINDOWNLOADDATA, per chunk OnProgress
// DOWNLOADINGDATA and OnDataAvailable (FIRST, then INTERMEDIATE, with the total so far), on
// success OnProgress ENDDOWNLOADDATA and OnDataAvailable LAST|DATAFULLYAVAILABLE, and always last
// OnStopBinding. A failed transfer delivers no further data and ends with OnStopBinding(error);
// IBinding::Abort ends it with E_ABORT. A failure result from OnDataAvailable or OnResponse
// ends the transfer with that result.
//
// Rules: protocols http, https, ftp and file; uploads (any verb but GET) only over http and
// https, else INET_E_INVALID_REQUEST and nothing is written; downloads follow redirects (never
// to file:), uploads do not (INET_E_REDIRECT_FAILED); HTTP statuses 300 and above are failures
// and their bodies are not delivered; a body shorter than its announced length is a failure;
// certificates are verified.
#include "platform/com/unknown.h"
#include "platform/net/bind_types.h"
#include "platform/net/net_errors.h"

struct IBindCtx;
struct IMoniker;
struct IEnumFORMATETC;

struct IBinding : IUnknown {
  static constexpr IID kIid{
      0x79EAC9C0, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
  // S_OK: the transfer stops and OnStopBinding(E_ABORT) follows from the callback queue (inside
  // the call for a synchronous binding's callbacks); S_FALSE: it had already ended.
  virtual HRESULT Abort() = 0;

 protected:
  ~IBinding() = default;
};

struct IBindStatusCallback : IUnknown {
  static constexpr IID kIid{
      0x79EAC9C1, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
  virtual HRESULT OnStartBinding(DWORD reserved, IBinding* binding) = 0;
  virtual HRESULT GetPriority(LONG* priority) = 0;
  virtual HRESULT OnLowResource(DWORD reserved) = 0;
  virtual HRESULT OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                             LPCOLESTR statusText) = 0;
  virtual HRESULT OnStopBinding(HRESULT result, LPCOLESTR error) = 0;
  virtual HRESULT GetBindInfo(DWORD* bindFlags, BINDINFO* bindInfo) = 0;
  virtual HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format,
                                  STGMEDIUM* medium) = 0;
  virtual HRESULT OnObjectAvailable(REFIID iid, IUnknown* object) = 0;

 protected:
  ~IBindStatusCallback() = default;
};

// Asked of the bind status callback (QueryInterface) for http and https.
struct IHttpNegotiate : IUnknown {
  static constexpr IID kIid{
      0x79EAC9D2, 0xBAF9, 0x11CE, {0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B}};
  // *additionalHeaders (CoTaskMemAlloc, freed by the binder): "Name: value" lines ended by CR LF,
  // added to the request; a Content-Type here is the body's type.
  virtual HRESULT BeginningTransaction(LPCOLESTR url, LPCOLESTR headers, DWORD reserved,
                                       LPOLESTR* additionalHeaders) = 0;
  // The final response: its status code and header lines.
  virtual HRESULT OnResponse(DWORD responseCode, LPCOLESTR responseHeaders,
                             LPCOLESTR requestHeaders, LPOLESTR* additionalRequestHeaders) = 0;

 protected:
  ~IHttpNegotiate() = default;
};

struct IBindCtx : IUnknown {
  static constexpr IID kIid{0x0000000E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  // Named objects kept (referenced) by the context; names compare exactly.
  virtual HRESULT RegisterObjectParam(LPOLESTR key, IUnknown* object) = 0;
  // E_FAIL when nothing is registered under the name.
  virtual HRESULT GetObjectParam(LPOLESTR key, IUnknown** object) = 0;
  virtual HRESULT RevokeObjectParam(LPOLESTR key) = 0;

 protected:
  ~IBindCtx() = default;
};

struct IMoniker : IUnknown {
  static constexpr IID kIid{0x0000000F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  // iid must be IStream (else E_NOINTERFACE) and left null (else E_INVALIDARG). Without a
  // registered callback the binding is synchronous.
  virtual HRESULT BindToStorage(IBindCtx* context, IMoniker* left, REFIID iid, void** out) = 0;
  // The absolute URL (CoTaskMemAlloc).
  virtual HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, LPOLESTR* name) = 0;

 protected:
  ~IMoniker() = default;
};

// The moniker of url, resolved against base's display name when base is given. An absolute
// POSIX path stands for its file: URL. E_POINTER for a null out, E_INVALIDARG for a null or empty
// url; a combination that fails gives its error.
HRESULT CreateURLMoniker(IMoniker* base, LPCOLESTR url, IMoniker** out);
HRESULT CreateBindCtx(DWORD reserved, IBindCtx** out);
// A bind context with callback registered; formats must be null.
HRESULT CreateAsyncBindCtx(DWORD reserved, IBindStatusCallback* callback, IEnumFORMATETC* formats,
                           IBindCtx** out);
// Registers callback on the context; previous (optional) receives the one it replaces.
HRESULT RegisterBindStatusCallback(IBindCtx* context, IBindStatusCallback* callback,
                                   IBindStatusCallback** previous, DWORD reserved);
// E_FAIL when callback is not the registered one.
HRESULT RevokeBindStatusCallback(IBindCtx* context, IBindStatusCallback* callback);
