/*
 * Runs an element's content download and its upload through the owning LabelHost, and turns the
 * outcomes into a state, a post result and host events. Download and Upload hand the host a
 * request with a fresh transfer id; chunks and the end call come back with that id, and calls with
 * an older id are ignored. Downloaded bytes go to content_ in one piece, while an upload's reply
 * is read for acceptance and a possible new Src. Starting either one needs an attached element.
 */
#include "label_document/element_transfer.h"

#include <string>

#include "label_document/element_object.h"
#include "label_document/label_document.h"
#include "label_document/label_settings.h"
#include "label_document/transfer_rules.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult_text.h"
#include "platform/text/code_page.h"

namespace label_document {

using platform::com::Bstr;
using platform::com::ComPtr;

namespace {

// Zero means no override, so Limit falls back to the element's own limit_. The value is shared by
// the transfers of the whole program.
std::size_t downloadLimitForTesting = 0;

std::u16string Decimal(long long value) {
  return platform::com::Utf8ToUtf16(std::to_string(value));
}

// The code's number and, for a failure, its system text: "-2146697210 (0x800C0006: ...)".
std::u16string Described(HRESULT code) {
  std::u16string text = Decimal(code);
  if (FAILED(code))
    text += u" (" + platform::com::Utf8ToUtf16(platform::com::DescribeHResult(code)) + u")";
  return text;
}

}  // namespace

ElementTransfer::ElementTransfer(ElementCore& element, IDispatch* self, Content& content,
                                 std::size_t limit, ObjectState initial, ObjectState failed)
    : element_(element),
      self_(self),
      content_(content),
      limit_(limit),
      state_(initial),
      failed_(failed) {}

void ElementTransfer::SetDownloadLimitForTesting(std::size_t bytes) {
  downloadLimitForTesting = bytes;
}

std::size_t ElementTransfer::Limit() const {
  return downloadLimitForTesting != 0 ? downloadLimitForTesting : limit_;
}

// Raising both ids makes late chunk and end calls of running transfers mismatch, so they are
// dropped; the host is not told to stop. state_ and postResult_ stay as they are.
void ElementTransfer::Abandon() {
  ++downloadId_;
  ++uploadId_;
  downloaded_.clear();
  downloaded_.shrink_to_fit();
  reply_.clear();
}

HRESULT ElementTransfer::Download(std::u16string_view url, DWORD bindFlags) {
  LabelHost* host = element_.Owner();
  if (host == nullptr) return E_UNEXPECTED;
  ++downloadId_;
  downloaded_.clear();
  overLimit_ = false;
  state_ = ObjectState::kLoading;
  // The request points into these locals, so its strings are valid only until this method returns.
  const std::u16string target(url);
  std::u16string refused;
  ElementDownloadRequest request;
  request.sink = this;
  request.element = self_;
  request.transferId = downloadId_;
  request.url = target.c_str();
  request.bindFlags = bindFlags;
  request.refused = &refused;
  const HRESULT hr = host->StartElementDownload(request);
  // A start that fails is reported by state_ and the return value, without an event, whereas
  // S_FALSE is a refusal that goes through DownloadFailed and so fires the completed event.
  if (FAILED(hr)) {
    state_ = ObjectState::kError;
    return hr;
  }
  if (hr == S_FALSE) {
    // Holds the element while the host runs event handlers that might release it.
    ComPtr<IDispatch> keep(self_);
    DownloadFailed(ObjectState::kDataNotUsable,
                   u"Element download refused: a label from the network may not load contents "
                   u"from an address that uses no network. Refused:" + refused);
  }
  return hr;
}

bool ElementTransfer::OnElementDownloadChunk(LONG transferId, const BYTE* data,
                                             std::size_t size) {
  if (transferId != downloadId_) return true;
  if (overLimit_) return false;
  // Written as a subtraction so that a huge size cannot overflow a sum. With a limit of 100 and 80
  // bytes held, a chunk of 20 is accepted and one of 21 stops the download.
  if (size > Limit() - downloaded_.size()) {
    // Past the limit nothing is used: the transfer stops and the download fails at its end.
    overLimit_ = true;
    downloaded_.clear();
    downloaded_.shrink_to_fit();
    return false;
  }
  downloaded_.append(reinterpret_cast<const char*>(data), size);
  return true;
}

void ElementTransfer::OnElementDownloadEnd(LONG transferId, HRESULT result,
                                           std::u16string_view mimeType) {
  if (transferId != downloadId_) return;
  ComPtr<IDispatch> keep(self_);
  // The buffer is emptied before content_ or the host is called, so a Download started from there
  // finds it free and leaves body untouched.
  std::string body = std::move(downloaded_);
  downloaded_ = std::string();
  // Tested before result, because a transfer cut short may also end with a failure code, and the
  // limit is the reason to report.
  if (overLimit_) {
    overLimit_ = false;
    DownloadFailed(ObjectState::kDataNotUsable,
                   u"Element download stopped: the content is larger than the limit of " +
                       Decimal(static_cast<long long>(Limit())) + u" bytes.");
    return;
  }
  if (FAILED(result)) {
    DownloadFailed(failed_, u"Element download completed with result:" + Described(result));
    return;
  }
  state_ = content_.OnContentDownloaded(body, mimeType);
  if (LabelHost* host = element_.Owner()) {
    host->RequestRedraw();
    host->FireDownloadCompleted(host->IndexOfElement(self_), state_ == ObjectState::kComplete);
  }
}

// State and content are brought up to date before the host is called, so handlers of the completed
// event find the failure already recorded.
void ElementTransfer::DownloadFailed(ObjectState state, std::u16string_view debugText) {
  state_ = state;
  content_.OnContentDownloadFailed();
  if (LabelHost* host = element_.Owner()) {
    host->RequestRedraw();
    host->FireDownloadCompleted(host->IndexOfElement(self_), false);
    if (!debugText.empty()) host->FireDebugEvent(std::u16string(debugText).c_str());
  }
}

// Without postParams the address is returned as it is, with nothing about the element or the label
// added. With dst "up", postParams "a=1", no extraParams, an element of type 2 named T and a
// document without parameters or caption of its own, the result is "up?a=1&Name=T&ElementType=2".
std::u16string ElementTransfer::UploadUrl(std::u16string_view dst, std::u16string_view postParams,
                                          std::u16string_view extraParams) const {
  std::u16string url(dst);
  if (postParams.empty()) return url;
  if (postParams.front() != u'?') url += u'?';
  url += PercentEncodeQuery(postParams);
  if (url.back() != u'?') url += u'&';
  // No separator is put after extraParams, so a non-empty value has to end with '&'.
  url += extraParams;
  LabelHost* host = element_.Owner();
  if (self_ != nullptr) {
    url += u"Name=";
    Bstr name;
    if (host != nullptr && SUCCEEDED(host->GetElementName(self_, name.Put())))
      url += PercentEncodeValue(name.View());
    url += u'&';
  }
  url += u"ElementType=" + Decimal(element_.TypeCode());
  if (const LabelDocument* document = element_.Document()) {
    std::u16string_view params = document->Settings().transfer.postParams.View();
    if (!params.empty() && params.front() == u'?') params.remove_prefix(1);
    if (!document->Settings().transfer.postParams.View().empty()) {
      url += u'&';
      url += PercentEncodeQuery(params);
    }
    const std::u16string_view caption = document->Settings().stock.caption.View();
    if (!caption.empty()) url += u"&LabelCaption=" + PercentEncodeValue(caption);
  }
  return url;
}

HRESULT ElementTransfer::Upload(std::u16string_view dst, std::u16string_view postParams,
                                std::u16string_view verb, const VARIANT& body,
                                std::u16string_view extraParams) {
  LabelHost* host = element_.Owner();
  if (host == nullptr) return E_UNEXPECTED;
  reply_.clear();
  const std::u16string url = UploadUrl(dst, postParams, extraParams);
  const std::u16string verbText(verb);
  // postResult_ is 1 while the upload runs, 2 after a failure or a refusal, 3 when the reply does
  // not accept the post and 4 when it does.
  postResult_ = 1;
  ++uploadId_;
  std::u16string refused;
  ElementUploadRequest request;
  request.sink = this;
  request.element = self_;
  request.transferId = uploadId_;
  request.url = url.c_str();
  request.verb = verbText.c_str();
  request.body = &body;
  request.codePage = static_cast<unsigned>(element_.CodePage());
  request.refused = &refused;
  const HRESULT hr = host->StartElementUpload(request);
  if (FAILED(hr)) {
    postResult_ = 2;
    return hr;
  }
  if (hr == S_FALSE) {
    // Refused by the security check: nothing was sent, and the upload ends as a failed one.
    ComPtr<IDispatch> keep(self_);
    postResult_ = 2;
    if (LabelHost* owner = element_.Owner()) {
      owner->FirePostCompleted(owner->IndexOfElement(self_), false);
      const std::u16string text =
          u"Element upload refused by the security settings. Target:" + refused;
      owner->FireDebugEvent(text.c_str());
    }
  }
  return hr;
}

void ElementTransfer::OnElementUploadChunk(LONG transferId, const BYTE* data, std::size_t size) {
  if (transferId != uploadId_) return;
  AppendReplyChunk(reply_, data, size);
}

void ElementTransfer::OnElementUploadEnd(LONG transferId, HRESULT result) {
  if (transferId != uploadId_) return;
  ComPtr<IDispatch> keep(self_);
  LabelHost* host = element_.Owner();
  const int index = host != nullptr ? host->IndexOfElement(self_) : -1;
  postResult_ = 2;
  bool success = false;
  if (SUCCEEDED(result)) {
    const UploadReply reply = ReadUploadReply(reply_, static_cast<unsigned>(element_.CodePage()));
    if (reply.accepted) {
      // A refused Src does not undo the success: postResult_ still becomes 4, and the refusal
      // shows only in a debug event.
      if (!reply.nextSrc.empty()) {
        const LabelDocument* document = element_.Document();
        // A named object, so that the reference below stays bound to living default settings when
        // the element has no document.
        const TransferSettings none;
        const TransferSettings& transfer =
            document != nullptr ? document->Settings().transfer : none;
        // Judged by the address it resolves to; kept as given, relative to the control's Src
        // like every element Src.
        if (ReplySource(ContentOrigin(transfer), transfer.src.View(), reply.nextSrc)) {
          content_.OnSourceFromReply(reply.nextSrc);
        } else if (host != nullptr) {
          const std::u16string text =
              u"Element upload reply names a Src that does not use the network; a label from "
              u"the network keeps its element's Src. Refused:" + reply.nextSrc;
          host->FireDebugEvent(text.c_str());
        }
      }
      postResult_ = 4;
      success = true;
    } else {
      postResult_ = 3;
    }
  }
  if (host != nullptr) {
    host->FirePostCompleted(index, success);
    Bstr name;
    if (FAILED(host->GetElementName(self_, name.Put()))) name = Bstr(u"");
    std::u16string text = u"Post result=" + Described(result) + u" Element=";
    text += name.View();
    text += u"\r\n";
    text += reply_;
    host->FireDebugEvent(text.c_str());
  }
  reply_.clear();
}

}  // namespace label_document
