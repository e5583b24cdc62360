#pragma once
// What the owners of URL transfers (the control, the image and text elements) see of them: the
// owner callbacks, the start requests and the starters. It names no platform/net type, so that
// owners whose headers declare OLE types of their own can use it.
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace label_control {

class UrlTransfer;

// The owner's side of a transfer. Member functions are bound through the thunks below.
struct UrlTransferOwner {
  using DataFn = void (*)(void* owner, UrlTransfer* transfer, const BYTE* data, LONG length);
  using ProgressFn = void (*)(void* owner, UrlTransfer* transfer, ULONG progress, ULONG maximum,
                              ULONG status, LPCOLESTR text);
  // TRUE lets the transfer go on. noNetwork: the target's protocol uses no network; domain may
  // be null.
  using SecurityFn = BOOL (*)(void* owner, UrlTransfer* transfer, LPCOLESTR url, BOOL noNetwork,
                              LPCOLESTR domain);

  void* owner = nullptr;
  IUnknown* ownerUnknown = nullptr;  // referenced while the transfer is bound
  DataFn data = nullptr;
  ProgressFn progress = nullptr;  // optional
  SecurityFn security = nullptr;  // optional
};

template <class Owner, void (Owner::*Member)(UrlTransfer*, const BYTE*, LONG)>
void UrlTransferDataThunk(void* owner, UrlTransfer* transfer, const BYTE* data, LONG length) {
  (static_cast<Owner*>(owner)->*Member)(transfer, data, length);
}
template <class Owner, BOOL (Owner::*Member)(UrlTransfer*, LPCOLESTR, BOOL, LPCOLESTR)>
BOOL UrlTransferSecurityThunk(void* owner, UrlTransfer* transfer, LPCOLESTR url, BOOL noNetwork,
                              LPCOLESTR domain) {
  return (static_cast<Owner*>(owner)->*Member)(transfer, url, noNetwork, domain);
}

// Resolution modes of a start.
enum UrlResolution : int {
  kResolveOnly = -2,       // resolve the address, bind nothing
  kResolveAgainstBase = -1,
  kBindAsGiven = 0,
  // a positive value: relative to the base URL, which must then be present
};

inline constexpr DWORD kUrlTransferDefaultBindFlags = 0x33;

struct UrlDownloadRequest {
  UrlTransferOwner owner;
  LONG transferId = 0;
  LPCOLESTR url = nullptr;
  IUnknown* container = nullptr;  // may be null
  int mode = kBindAsGiven;
  LPCOLESTR baseUrl = nullptr;            // null or empty: none
  std::u16string* resolvedUrl = nullptr;  // receives the combined URL when one was made
  DWORD bindFlags = kUrlTransferDefaultBindFlags;
};

struct UrlUploadRequest {
  UrlTransferOwner owner;
  LONG transferId = 0;
  LPCOLESTR url = nullptr;
  LPCOLESTR verb = nullptr;  // null or empty: "GET"
  VARIANT body{};            // copied
  IUnknown* container = nullptr;
  int mode = kBindAsGiven;
  LPCOLESTR baseUrl = nullptr;
  bool formFlag = false;
  unsigned codePage = 0;
};

// Each starts a transfer and returns the start's result: S_FALSE when the security callback
// refused the target (nothing is bound and no callback follows), a failure when it could not
// start. Uploads always bind with the flags 0x33.
HRESULT StartUrlDownload(const UrlDownloadRequest& request);
HRESULT StartUrlUpload(const UrlUploadRequest& request);

// What owner callbacks may read of their transfer.
LONG UrlTransferId(const UrlTransfer* transfer);
std::u16string UrlTransferMimeType(const UrlTransfer* transfer);
bool UrlTransferIsAttachment(const UrlTransfer* transfer);
// Stops a running transfer; its end follows with E_ABORT.
void AbortUrlTransfer(UrlTransfer* transfer);

}  // namespace label_control
