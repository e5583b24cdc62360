#pragma once
// ControlTransfers: the label download and upload of the control. It keeps the transfer ids,
// the stream that collects a downloaded label, the reply of the running upload and the
// control's own PostResult, and answers the transfer members of IPindrel (Src, Dst, MergeSrc,
// Reload, PostData, PostParams, PostVerb, DisableConnectivity, PostResult) for its control.
#include <cstddef>
#include <string>

#include "label_control/label_transfer.h"
#include "label_document/label_settings.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"

namespace label_document {
struct ElementDownloadRequest;
struct ElementUploadRequest;
}  // namespace label_document

namespace label_control {

class Pindrel;

// The most a label download may bring; past it the transfer stops and the load fails.
inline constexpr std::size_t kLabelDownloadLimit = 64u << 20;
// For tests: another limit for label downloads from now on.
void SetLabelDownloadLimitForTesting(std::size_t bytes);

class ControlTransfers {
 public:
  explicit ControlTransfers(Pindrel& control) : control_(control) {}
  ControlTransfers(const ControlTransfers&) = delete;
  ControlTransfers& operator=(const ControlTransfers&) = delete;

  // The transfer state of a new or cleared control.
  void SetDefaults() { postResult_ = 4; }

  HRESULT GetSrc(BSTR* out) const;
  HRESULT PutSrc(BSTR value);
  HRESULT Reload(VARIANT_BOOL items);
  HRESULT MergeSrc(BSTR url);
  HRESULT PostData();
  HRESULT GetDst(BSTR* out) const;
  HRESULT PutDst(BSTR value);
  HRESULT GetPostParams(BSTR* out) const;
  HRESULT PutPostParams(BSTR value);
  HRESULT GetPostVerb(BSTR* out) const;
  HRESULT PutPostVerb(BSTR value);
  HRESULT GetDisableConnectivity(VARIANT_BOOL* out) const;
  HRESULT PutDisableConnectivity(VARIANT_BOOL value);
  // The lowest of the control's own PostResult and that of every element that has one.
  HRESULT GetPostResult(LONG* out) const;

  // The content transfers of elements (LabelHost::StartElementDownload, StartElementUpload):
  // the same URL transfer, container, base Src and security check as the label's own. A label
  // whose Src uses the network, or that holds content merged from the network, may not download
  // element contents from an address that uses no network; both answer S_FALSE for a refused
  // address and name it in *request.refused.
  HRESULT StartElementDownload(const label_document::ElementDownloadRequest& request);
  HRESULT StartElementUpload(const label_document::ElementUploadRequest& request);

 private:
  friend class ElementTransferLink;
  // The control's Src, Dst, PostParams and PostVerb.
  label_document::TransferSettings& Transfer() const;
  UrlTransferOwner TransferOwner();
  // A new stream that collects the label being downloaded, in place of the old one.
  HRESULT NewDownloadStream();
  // Starts a label download; ObjectState 3 when it cannot start.
  HRESULT StartDownload(UrlDownloadRequest& request);
  void OnLabelDownloadData(UrlTransfer* transfer, const BYTE* data, LONG length);
  void OnPostReply(UrlTransfer* transfer, const BYTE* data, LONG length);
  BOOL CheckUploadCallback(UrlTransfer* transfer, LPCOLESTR url, BOOL noNetwork,
                           LPCOLESTR domain);

  Pindrel& control_;
  SHORT disableConnectivity_ = FALSE;
  LONG postResult_ = 4;
  LONG downloadId_ = 0;
  LONG uploadId_ = 0;
  platform::com::ComPtr<IStream> downloadStream_;
  std::size_t downloaded_ = 0;  // bytes of the running download so far
  std::u16string mergeFrom_;  // the address of the running MergeSrc; empty for a label download
  std::u16string reply_;  // the server's reply to the running upload
  std::u16string refusedTarget_;  // the target the security check refused last
};

}  // namespace label_control
