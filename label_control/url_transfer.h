#pragma once
// UrlTransfer: the bind status callback that carries every network transfer of the control and
// its elements. It resolves the address (through the container's bind host when there is one,
// otherwise against a base URL), optionally asks its owner whether the target may receive data,
// starts the binding, hands every received chunk to its owner and reports the end once.
//
// Owner callbacks run on the thread that started the transfer. The data callback gets each
// chunk with its length, and at the end no data and the binding's final HRESULT as the length.
#include "label_control/label_transfer.h"
#include "platform/net/bind_host.h"

namespace label_control {

class UrlTransfer final
    : public platform::com::RefCountedObject<false, IBindStatusCallback> {
 public:
  // The starters (StartUrlDownload, StartUrlUpload).
  static HRESULT Download(const UrlDownloadRequest& request);
  static HRESULT Upload(const UrlUploadRequest& request);

  // What owner callbacks may read.
  LONG TransferId() const { return transferId_; }
  const platform::com::Bstr& MimeType() const { return mimeType_; }
  bool IsAttachment() const { return attachment_; }
  void Abort() {
    if (binding_ != nullptr) binding_->Abort();
  }

  // ---- IBindStatusCallback
  HRESULT OnStartBinding(DWORD reserved, IBinding* binding) override;
  HRESULT GetPriority(LONG* priority) override;
  HRESULT OnLowResource(DWORD reserved) override;
  HRESULT OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                     LPCOLESTR statusText) override;
  HRESULT OnStopBinding(HRESULT result, LPCOLESTR error) override;
  HRESULT GetBindInfo(DWORD* bindFlags, BINDINFO* bindInfo) override;
  HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format,
                          STGMEDIUM* medium) override;
  HRESULT OnObjectAvailable(REFIID iid, IUnknown* object) override;

  // Whether the owner lets the transfer send to the moniker's target.
  virtual BOOL CheckSendTarget();

  // The body as the binding's medium, and its size.
  HRESULT MakePostMedium(STGMEDIUM* medium, DWORD* size);

  ~UrlTransfer() override;

 private:
  UrlTransfer() = default;
  HRESULT Start(const UrlTransferOwner& owner, LONG transferId, LPCOLESTR verb,
                const VARIANT* body, bool formFlag, unsigned codePage, DWORD bindFlags,
                LPCOLESTR url, IUnknown* container, int mode, LPCOLESTR baseUrl,
                std::u16string* resolvedUrl);
  HRESULT StartAsyncDownload(LPCOLESTR url, IUnknown* container, int mode, LPCOLESTR baseUrl,
                             std::u16string* resolvedUrl);
  void ReleaseBinding();

  IMoniker* moniker_ = nullptr;
  IBindCtx* bindContext_ = nullptr;
  IBinding* binding_ = nullptr;
  IStream* dataStream_ = nullptr;
  IUnknown* ownerRef_ = nullptr;
  UrlTransferOwner owner_;
  platform::com::Bstr verb_{std::u16string_view(u"GET")};
  bool formFlag_ = false;
  platform::com::Variant body_;
  unsigned codePage_ = 0;
  platform::com::Bstr mimeType_;
  bool attachment_ = false;
  ULONG bytesRead_ = 0;
  ULONG bytesAvailable_ = 0;
  LONG transferId_ = 0;
  DWORD bindFlags_ = kUrlTransferDefaultBindFlags;
  bool stopped_ = false;
};

}  // namespace label_control
