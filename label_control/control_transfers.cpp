/*
 * Moves label content between the control and URLs: it downloads a label to replace or extend the
 * current one, uploads the label, and starts transfers for single elements. A label download is
 * collected chunk by chunk in a memory stream and handed to the document only when the transfer
 * ends with success; an upload saves the document to a stream first and gathers the reply as text.
 * Both report through a data callback in which non-null data is a chunk and null data is the end,
 * with the HRESULT in the length argument. Ids counted up at each start let the label callbacks
 * ignore transfers that a newer one has replaced. Element transfers go through a small link
 * object, so that they can outlive the call that started them.
 */
#include "label_control/control_transfers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "label_control/control_calls.h"
#include "label_control/pindrel.h"
#include "platform/com/hresult_text.h"
#include "platform/com/platform_object.h"
#include "platform/com/stream_copy.h"
#include "platform/net/url_tools.h"
#include "label_document/element_transfer.h"
#include "label_document/transfer_rules.h"
#include "platform/text/code_page.h"

using namespace label_document;

namespace label_control {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

namespace {

// The stream a downloaded label collects in: blocks of a fixed size, so that growing it never
// copies what it holds (a growing single block would for a moment hold the body twice).
class BlockStream final : public platform::com::PlatformObject<IStream> {
 public:
  // Read finds a byte by dividing the position by this size. Position 1,500,000 lies in block 1 at
  // offset 451,424, since 1,500,000 - 1,048,576 = 451,424.
  static constexpr std::size_t kBlock = 1 << 20;

  // Copies piecewise across block borders, each piece limited by the request, the rest of the
  // block and the rest of the stream. A read at or past the end succeeds with a count of 0, and a
  // read that reaches the end returns S_OK with a short count, so callers must look at the count.
  HRESULT Read(void* buffer, ULONG n, ULONG* read) override {
    if (read != nullptr) *read = 0;
    if (buffer == nullptr && n != 0) return STG_E_INVALIDPOINTER;
    ULONG done = 0;
    while (done < n && position_ < size_) {
      const std::vector<BYTE>& block = blocks_[position_ / kBlock];
      const std::size_t offset = position_ % kBlock;
      const std::size_t count = std::min<std::uint64_t>({n - done, block.size() - offset,
                                                         size_ - position_});
      std::memcpy(static_cast<BYTE*>(buffer) + done, block.data() + offset, count);
      done += static_cast<ULONG>(count);
      position_ += count;
    }
    if (read != nullptr) *read = done;
    return S_OK;
  }

  // Appends at the end, wherever the position is.
  HRESULT Write(const void* buffer, ULONG n, ULONG* written) override {
    if (written != nullptr) *written = 0;
    if (buffer == nullptr && n != 0) return STG_E_INVALIDPOINTER;
    const auto* bytes = static_cast<const BYTE*>(buffer);
    try {
      for (ULONG done = 0; done < n;) {
        // A new block starts only when the last one is full. Its whole capacity is reserved at
        // once, so the inserts below never reallocate it.
        if (blocks_.empty() || blocks_.back().size() == kBlock) {
          blocks_.emplace_back();
          blocks_.back().reserve(kBlock);
        }
        std::vector<BYTE>& block = blocks_.back();
        const std::size_t count = std::min<std::size_t>(n - done, kBlock - block.size());
        block.insert(block.end(), bytes + done, bytes + done + count);
        done += static_cast<ULONG>(count);
        size_ += count;
      }
    } catch (const std::bad_alloc&) {
      // Bytes stored before the failure stay in the stream while the written count stays 0, so the
      // content is no longer usable as a whole. The download callback drops the stream in this
      // case.
      return STG_E_MEDIUMFULL;
    }
    if (written != nullptr) *written = n;
    return S_OK;
  }

  // Only a negative or overflowing target is refused, and the position then stays as it was. With
  // 10 bytes stored, -4 from the end gives 6. A target past the end is accepted; Read then
  // delivers nothing.
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::int64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
      case STREAM_SEEK_END: base = static_cast<std::int64_t>(size_); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0)
      return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::uint64_t>(target);
    if (newPosition != nullptr) newPosition->QuadPart = position_;
    return S_OK;
  }

  // The name pointer stays null whatever the flag asks for, so the caller has nothing to free.
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = size_;
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER n, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override {
    return platform::com::detail::CopyStreamRange(this, target, n, read, written);
  }
  // The size changes through Write alone.
  HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT Clone(IStream**) override { return STG_E_INVALIDFUNCTION; }

 private:
  // Every block but the last holds exactly kBlock bytes; the arithmetic in Read depends on it.
  std::vector<std::vector<BYTE>> blocks_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

// One value for the whole process, read again at each chunk, so a change also applies to downloads
// already running.
std::size_t labelDownloadLimit = kLabelDownloadLimit;

}  // namespace

// These settings belong to the document, not to this class. Code that calls Clear on the control
// must expect them to change.
TransferSettings& ControlTransfers::Transfer() const {
  return control_.Document().Settings().transfer;
}

HRESULT ControlTransfers::GetSrc(BSTR* out) const { return CopyOut(Transfer().src, out); }

// Storing the address is also what starts the download. With an empty value, or while connectivity
// is disabled, the address is only stored and the current label stays.
HRESULT ControlTransfers::PutSrc(BSTR value) {
  // Taken before the new value is stored, because a relative new address is resolved against the
  // previous one.
  const Bstr oldSrc = Transfer().src;
  HRESULT hr = CopyIn(Transfer().src, value);
  if (FAILED(hr)) return hr;
  if (SysStringLen(value) == 0 || disableConnectivity_) return S_OK;
  // A copy held across Clear and put back after it, so that the address survives whatever Clear
  // does to the settings.
  const Bstr src = Transfer().src;
  control_.Clear(VARIANT_TRUE);
  Transfer().src = src;
  hr = NewDownloadStream();
  if (FAILED(hr)) return hr;
  // From here on, callbacks of an earlier label download carry an old id and are ignored.
  ++downloadId_;
  // This is a replacement, not a merge; an address left from an earlier MergeSrc would wrongly
  // mark the new label as merged content.
  mergeFrom_.clear();
  control_.SetObjectState(ObjectState::kLoading);
  // Resolve against the old address first, so that Src holds the absolute URL.
  std::u16string resolved;
  // The same request is used twice: first only to resolve the address, then for the transfer
  // itself. If resolving fails, Src keeps the text that was given and the download is still tried.
  UrlDownloadRequest request;
  request.owner = TransferOwner();
  request.transferId = downloadId_;
  request.url = Transfer().src.Get();
  request.container = control_.ClientSite();
  request.mode = kResolveOnly;
  request.baseUrl = oldSrc.Get();
  request.resolvedUrl = &resolved;
  if (SUCCEEDED(StartUrlDownload(request)) && !resolved.empty())
    Transfer().src = Bstr(std::u16string_view(resolved));
  // Src may just have been replaced, so the request takes the address from it again.
  request.url = Transfer().src.Get();
  request.mode = kResolveAgainstBase;
  request.resolvedUrl = nullptr;
  request.bindFlags = control_.BindFlags();
  return StartDownload(request);
}

// With items set, each element is asked to reload itself and the label stays; otherwise the whole
// label is cleared and downloaded again from Src.
HRESULT ControlTransfers::Reload(VARIANT_BOOL items) {
  if (items) {
    const ElementList& list = control_.Document().Elements();
    // The references are collected before the first call, because an element's Reload may run code
    // that changes the list. The results of the single calls are not reported.
    std::vector<ComPtr<IDispatch>> objects;
    for (int i = 0; i < list.Count(); ++i) objects.emplace_back(list.At(i).object);
    for (const auto& object : objects)
      if (object) InvokeByName(object.Get(), u"Reload", DISPATCH_METHOD, nullptr, 0, nullptr);
    return S_OK;
  }
  if (Transfer().src.Length() == 0 || disableConnectivity_) return S_OK;
  const Bstr src = Transfer().src;
  control_.Clear(VARIANT_TRUE);
  Transfer().src = src;
  const HRESULT hr = NewDownloadStream();
  if (FAILED(hr)) return hr;
  ++downloadId_;
  mergeFrom_.clear();
  control_.SetObjectState(ObjectState::kLoading);
  UrlDownloadRequest request;
  request.owner = TransferOwner();
  request.transferId = downloadId_;
  request.url = Transfer().src.Get();
  request.container = control_.ClientSite();
  // No base address is given: Src is its own starting point here, unlike in PutSrc, where the
  // previous address serves as the base.
  request.mode = kResolveAgainstBase;
  request.bindFlags = control_.BindFlags();
  return StartDownload(request);
}

// Downloads another label into the present one: there is no Clear, and Src keeps its value and
// serves only as the base address. A null url counts as an empty one.
HRESULT ControlTransfers::MergeSrc(BSTR url) {
  const HRESULT hr = NewDownloadStream();
  if (FAILED(hr)) return hr;
  control_.SetObjectState(ObjectState::kLoading);
  ++downloadId_;
  const Bstr base = Transfer().src;
  UrlDownloadRequest request;
  request.owner = TransferOwner();
  request.transferId = downloadId_;
  request.url = url != nullptr ? url : u"";
  request.container = control_.ClientSite();
  request.mode = kResolveOnly;
  request.baseUrl = base.Get();
  // Where the merged content comes from decides the rules it keeps.
  std::u16string resolved;
  request.resolvedUrl = &resolved;
  // Falls back to the address as given when it cannot be resolved. The value is kept until the
  // download ends, where it decides whether the label takes on a network origin.
  mergeFrom_ = SUCCEEDED(StartUrlDownload(request)) && !resolved.empty()
                   ? std::move(resolved)
                   : std::u16string(request.url);
  request.resolvedUrl = nullptr;
  request.mode = kResolveAgainstBase;
  request.bindFlags = kUrlTransferDefaultBindFlags;
  return StartDownload(request);
}

// Fills in the identity only. The caller adds the data callback, and for uploads the security
// callback too.
UrlTransferOwner ControlTransfers::TransferOwner() {
  UrlTransferOwner owner;
  owner.owner = this;
  owner.ownerUnknown = control_.Identity();
  return owner;
}

void SetLabelDownloadLimitForTesting(std::size_t bytes) { labelDownloadLimit = bytes; }

// Drops what an earlier download had collected and sets the byte count back to 0, so the limit
// applies to each download separately.
HRESULT ControlTransfers::NewDownloadStream() {
  downloadStream_ = nullptr;
  downloaded_ = 0;
  IStream* stream = new (std::nothrow) BlockStream;
  if (stream == nullptr) return E_OUTOFMEMORY;
  downloadStream_ = ComPtr<IStream>::Adopt(stream);
  return S_OK;
}

// The resolve-only requests do not come through here, so a failed resolve does not put the control
// into the error state; a failed start of the real transfer does.
HRESULT ControlTransfers::StartDownload(UrlDownloadRequest& request) {
  request.owner.data =
      &UrlTransferDataThunk<ControlTransfers, &ControlTransfers::OnLabelDownloadData>;
  const HRESULT hr = StartUrlDownload(request);
  if (FAILED(hr)) control_.SetObjectState(ObjectState::kError);
  return hr;
}

void ControlTransfers::OnLabelDownloadData(UrlTransfer* transfer, const BYTE* data, LONG length) {
  if (UrlTransferId(transfer) != downloadId_) return;
  // Event handlers may release the last outside reference to the control; this one keeps it, and
  // this object with it, until the callback returns.
  ComPtr<IUnknown> keep(control_.Identity());
  if (data != nullptr) {
    if (!downloadStream_) return;
    downloaded_ += static_cast<std::size_t>(length);
    // Exactly the limit is still accepted. With a limit of 100, chunks of 60 and 40 pass, and one
    // more byte makes 101 and stops the download.
    if (downloaded_ > labelDownloadLimit) {
      // Past the limit the label is not used at all: the transfer stops and the load fails.
      downloadStream_ = nullptr;
      const std::u16string text =
          u"Pindrel download stopped: the label is larger than the limit of " +
          platform::com::Utf8ToUtf16(std::to_string(labelDownloadLimit)) + u" bytes.";
      control_.Events().FireOnDebugEvent(text.c_str());
      AbortUrlTransfer(transfer);
      return;
    }
    ULONG written = 0;
    const HRESULT hr = downloadStream_->Write(data, static_cast<ULONG>(length), &written);
    if (FAILED(hr) || written != static_cast<ULONG>(length)) {
      // With the stream gone, later chunks of this transfer are skipped and its end is reported as
      // a failure, so a label with a gap never reaches the document.
      downloadStream_ = nullptr;
      control_.Events().FireOnDebugEvent(
          u"Error collecting the downloaded data - most probable reason is out of memory.");
      return;
    }
    const std::u16string text =
        u"Pindrel download chunk received. Size:" +
        platform::com::Utf8ToUtf16(std::to_string(length));
    control_.Events().FireOnDebugEvent(text.c_str());
    return;
  }
  // The transfer has ended, but its data was given up earlier, over the limit or by a failed
  // write. Even a successful result counts as a failure then.
  if (!downloadStream_) {
    control_.SetObjectState(ObjectState::kError);
    control_.Events().FireOnDownloadCompleted(-1, false);
    return;
  }
  control_.SetObjectState(ObjectState::kDataNotUsable);
  // At the end the length argument carries the result of the transfer, not a byte count.
  const HRESULT result = static_cast<HRESULT>(length);
  if (FAILED(result)) {
    downloadStream_ = nullptr;
    control_.SetObjectState(ObjectState::kError);
    control_.Events().FireOnDownloadCompleted(-1, false);
    const std::u16string text = u"Pindrel download completed with result:" +
                                platform::com::Utf8ToUtf16(std::to_string(result) + " (" +
                                                           platform::com::DescribeHResult(result) + ")");
    control_.Events().FireOnDebugEvent(text.c_str());
    return;
  }
  // Taken out of the member before loading, so that a download started while the document loads
  // collects in a stream of its own.
  ComPtr<IStream> stream = std::move(downloadStream_);
  LARGE_INTEGER zero{};
  if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) {
    control_.SetObjectState(ObjectState::kError);
    control_.Events().FireOnDownloadCompleted(-1, false);
    control_.Events().FireOnDebugEvent(
        u"Pindrel download successful, but the data cannot be unpacked.");
    return;
  }
  // Content merged from the network keeps the network rules in a local label: its elements'
  // downloads and its data source's connection are checked as a network label's are.
  TransferSettings& settings = Transfer();
  // Set before the load, so that the rule already holds for transfers which the loaded elements
  // start. An origin the label already has is kept, and after PutSrc or Reload mergeFrom_ is
  // empty.
  if (UsesNetwork(mergeFrom_) && ContentOrigin(settings).empty())
    settings.mergedOrigin = Bstr(std::u16string_view(mergeFrom_));
  control_.Document().LoadFromStream(stream.Get());
  control_.FireViewChange();
}

// Saves the label to memory, builds the target address and starts the upload; the outcome arrives
// later in OnPostReply. Without a Dst nothing happens and S_OK is returned.
HRESULT ControlTransfers::PostData() {
  const TransferSettings& transfer = Transfer();
  if (transfer.dst.Length() == 0) return S_OK;
  ComPtr<IStream> body;
  HRESULT hr = platform::com::CreateMemoryStream(body.Put());
  if (FAILED(hr)) return hr;
  hr = control_.Document().SaveToStream(body.Get());
  if (FAILED(hr)) return hr;
  control_.SetModified(false);
  LARGE_INTEGER zero{};
  // Saving leaves the position behind the last byte; without the rewind the upload would start
  // reading there.
  hr = body->Seek(zero, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr)) return hr;
  Variant bodyValue;
  bodyValue.vt = VT_UNKNOWN;
  bodyValue.punkVal = body.Get();
  // The variant needs a reference of its own, since body releases its own separately.
  bodyValue.punkVal->AddRef();
  reply_.clear();
  // Inserted values are percent-encoded; PostParams keeps its own '&' and '='.
  std::u16string url(transfer.dst.View());
  // A caption "A&B" with PostParams "x=1&y=2" appends "?LabelCaption=A%26B&x=1&y=2": the caption's
  // '&' must not split the value, while those of PostParams must separate.
  url += u"?LabelCaption=";
  url += PercentEncodeValue(control_.Document().Settings().stock.caption.View());
  if (transfer.postParams.Length() != 0) {
    url += u"&";
    url += PercentEncodeQuery(transfer.postParams.View());
  }
  ++uploadId_;
  // 1 means running, 2 that the transfer failed or was refused, 3 that the reply did not accept
  // the label, and 4 that it did.
  postResult_ = 1;
  const Bstr base = transfer.src;
  UrlUploadRequest request;
  request.owner = TransferOwner();
  request.owner.data = &UrlTransferDataThunk<ControlTransfers, &ControlTransfers::OnPostReply>;
  request.owner.security =
      &UrlTransferSecurityThunk<ControlTransfers, &ControlTransfers::CheckUploadCallback>;
  request.transferId = uploadId_;
  request.url = url.c_str();
  request.verb = transfer.postVerb.Get();
  request.body = bodyValue;
  request.container = control_.ClientSite();
  request.mode = kResolveAgainstBase;
  request.baseUrl = base.Get();
  request.formFlag = false;
  request.codePage = control_.TextCodePage();
  // The security callback fills this during the start below, so it has to be emptied first.
  refusedTarget_.clear();
  hr = StartUrlUpload(request);
  if (FAILED(hr)) postResult_ = 2;
  // S_FALSE is a success code, so the FAILED test above does not catch a refusal.
  if (hr == S_FALSE) {
    // Refused by the security check: nothing was sent, and the upload ends as a failed one.
    ComPtr<IUnknown> keep(control_.Identity());
    postResult_ = 2;
    control_.Events().FireOnPostCompleted(-1, false);
    const std::u16string text = u"Pindrel upload refused by the security settings. Target:" +
                                std::exchange(refusedTarget_, std::u16string());
    control_.Events().FireOnDebugEvent(text.c_str());
  }
  return hr;
}

// The callback says whether the target avoids the network, while CheckUploadTarget asks whether it
// uses it, hence the negation. Only S_OK allows the upload; S_FALSE refuses it just as an error
// does. The refused address is kept for the message in PostData.
BOOL ControlTransfers::CheckUploadCallback(UrlTransfer* /*transfer*/, LPCOLESTR url,
                                           BOOL noNetwork, LPCOLESTR domain) {
  const BOOL allowed = control_.CheckUploadTarget(!noNetwork, url, domain) == S_OK;
  if (!allowed) refusedTarget_ = url != nullptr ? url : u"";
  return allowed;
}

void ControlTransfers::OnPostReply(UrlTransfer* transfer, const BYTE* data, LONG length) {
  if (UrlTransferId(transfer) != uploadId_) return;
  if (data != nullptr) {
    // The reply can be judged only as a whole, so chunks are just collected until the end call.
    AppendReplyChunk(reply_, data, static_cast<std::size_t>(length));
    return;
  }
  ComPtr<IUnknown> keep(control_.Identity());
  // Stands for a failed transfer unless a reply was read. Each branch sets the final value before
  // firing its event, so a handler that reads PostResult sees the outcome.
  postResult_ = 2;
  const HRESULT result = static_cast<HRESULT>(length);
  if (FAILED(result)) {
    control_.Events().FireOnPostCompleted(-1, false);
  } else {
    const UploadReply reply = ReadUploadReply(reply_, control_.TextCodePage());
    if (reply.accepted) {
      // The reply may name the label's next Src. It is stored directly and not through PutSrc, so
      // the label on display stays and no download starts.
      if (!reply.nextSrc.empty()) {
        const std::optional<std::u16string> next =
            ReplySource(ContentOrigin(Transfer()), Transfer().src.View(), reply.nextSrc);
        if (!next) {
          const std::u16string text =
              u"Pindrel upload reply names a Src that does not use the network; a label from "
              u"the network keeps its Src. Refused:" + reply.nextSrc;
          control_.Events().FireOnDebugEvent(text.c_str());
        } else {
          Transfer().src = Bstr(std::u16string_view(*next));
        }
      }
      // Accepted also when the new Src was refused above: the refusal concerns only the address,
      // not the upload.
      postResult_ = 4;
      control_.Events().FireOnPostCompleted(-1, true);
    } else {
      postResult_ = 3;
      control_.Events().FireOnPostCompleted(-1, false);
    }
  }
  std::string code = std::to_string(result);
  if (FAILED(result)) code += " (" + platform::com::DescribeHResult(result) + ")";
  std::u16string text = u"Post result=" + platform::com::Utf8ToUtf16(code) + u"\r\n";
  text += reply_;
  // Emptied before the event, so that a handler which starts another upload finds the buffer free.
  reply_.clear();
  control_.Events().FireOnDebugEvent(text.c_str());
}

// ---- Element content transfers

// The owner of one element transfer: it keeps the element alive while the transfer runs and
// passes the transfer's callbacks to the element's sink. The control is reached only during the
// start (the security check); later callbacks need only the element.
struct IElementTransferLink : IUnknown {
  // {6B0F4C52-93D1-4E7A-8C35-2A1D7E90B6F4}
  static constexpr IID kIid{0x6B0F4C52, 0x93D1, 0x4E7A,
                            {0x8C, 0x35, 0x2A, 0x1D, 0x7E, 0x90, 0xB6, 0xF4}};
  using Base = IUnknown;

 protected:
  // Protected and not virtual: a link ends through Release, not by delete on an interface pointer.
  ~IElementTransferLink() = default;
};

class ElementTransferLink final : public platform::com::PlatformObject<IElementTransferLink> {
 public:
  ElementTransferLink(ControlTransfers* control, ElementTransferSink* sink, IUnknown* element,
                      bool upload)
      : control_(control), sink_(sink), element_(element), upload_(upload) {}

  // The direction given at construction selects the data callback, while the security check is
  // shared. The function that creates the link gives up its own reference on return, so a running
  // transfer depends on the one held through ownerUnknown.
  UrlTransferOwner Owner() {
    UrlTransferOwner owner;
    owner.owner = this;
    owner.ownerUnknown = static_cast<IElementTransferLink*>(this);
    owner.data = upload_ ? &UrlTransferDataThunk<ElementTransferLink, &ElementTransferLink::OnUpload>
                         : &UrlTransferDataThunk<ElementTransferLink, &ElementTransferLink::OnDownload>;
    owner.security = &UrlTransferSecurityThunk<ElementTransferLink, &ElementTransferLink::Check>;
    return owner;
  }
  // The start is over: the control is not reached any more.
  void Started() { control_ = nullptr; }
  const std::u16string& Refused() const { return refused_; }

 private:
  void OnDownload(UrlTransfer* transfer, const BYTE* data, LONG length) {
    const LONG id = UrlTransferId(transfer);
    if (data != nullptr) {
      // The sink can stop the download by returning false; the upload callback offers no such
      // choice.
      if (!sink_->OnElementDownloadChunk(id, data, static_cast<std::size_t>(length)))
        AbortUrlTransfer(transfer);
      return;
    }
    sink_->OnElementDownloadEnd(id, static_cast<HRESULT>(length), UrlTransferMimeType(transfer));
  }
  void OnUpload(UrlTransfer* transfer, const BYTE* data, LONG length) {
    const LONG id = UrlTransferId(transfer);
    if (data != nullptr)
      sink_->OnElementUploadChunk(id, data, static_cast<std::size_t>(length));
    else
      sink_->OnElementUploadEnd(id, static_cast<HRESULT>(length));
  }
  // Uploads follow the control's own check. A download is refused only if its target avoids the
  // network while the label's content has a network origin, so such a label cannot pull in local
  // files. Once Started has run, every check is refused.
  BOOL Check(UrlTransfer* /*transfer*/, LPCOLESTR url, BOOL noNetwork, LPCOLESTR domain) {
    BOOL allowed = FALSE;
    if (control_ != nullptr) {
      if (upload_)
        allowed = control_->control_.CheckUploadTarget(!noNetwork, url, domain) == S_OK;
      else
        allowed = !(noNetwork && !ContentOrigin(control_->Transfer()).empty());
    }
    if (!allowed) refused_ = url != nullptr ? url : u"";
    return allowed;
  }

  // Not counted, and therefore valid only during the start call; Started sets it to null.
  ControlTransfers* control_;
  // Not counted either: element_ is what keeps it valid, so the sink must live as long as that
  // element.
  ElementTransferSink* sink_;
  ComPtr<IUnknown> element_;
  bool upload_;
  std::u16string refused_;
};

// The element picks the transfer id and gets it back in its sink's callbacks; the label's own
// download id plays no part. S_FALSE means the security check refused the address, which is then
// copied to the element's refused string if it supplied one.
HRESULT ControlTransfers::StartElementDownload(const ElementDownloadRequest& element) {
  if (element.sink == nullptr || element.url == nullptr) return E_INVALIDARG;
  ComPtr<ElementTransferLink> link = ComPtr<ElementTransferLink>::Adopt(
      new (std::nothrow) ElementTransferLink(this, element.sink, element.element, false));
  if (!link) return E_OUTOFMEMORY;
  const Bstr base = Transfer().src;
  UrlDownloadRequest request;
  request.owner = link->Owner();
  request.transferId = element.transferId;
  request.url = element.url;
  request.container = control_.ClientSite();
  request.mode = kResolveAgainstBase;
  request.baseUrl = base.Get();
  // A special value lets the element ask for the control's current flags instead of its own.
  request.bindFlags = element.bindFlags == ElementTransfer::kControlBindFlags ? control_.BindFlags()
                                                                               : element.bindFlags;
  const HRESULT hr = StartUrlDownload(request);
  // Must follow the start, because the security check needs the control while the start runs.
  link->Started();
  if (hr == S_FALSE && element.refused != nullptr) *element.refused = link->Refused();
  return hr;
}

// Works as StartElementDownload does, with the upload check and a request body that is copied for
// the duration of the start.
HRESULT ControlTransfers::StartElementUpload(const ElementUploadRequest& element) {
  if (element.sink == nullptr || element.url == nullptr) return E_INVALIDARG;
  ComPtr<ElementTransferLink> link = ComPtr<ElementTransferLink>::Adopt(
      new (std::nothrow) ElementTransferLink(this, element.sink, element.element, true));
  if (!link) return E_OUTOFMEMORY;
  const Bstr base = Transfer().src;
  UrlUploadRequest request;
  request.owner = link->Owner();
  request.transferId = element.transferId;
  request.url = element.url;
  request.verb = element.verb;
  if (element.body != nullptr) {
    const HRESULT hr = VariantCopy(&request.body, element.body);
    if (FAILED(hr)) return hr;
  }
  request.container = control_.ClientSite();
  request.mode = kResolveAgainstBase;
  request.baseUrl = base.Get();
  request.formFlag = false;
  request.codePage = element.codePage;
  const HRESULT hr = StartUrlUpload(request);
  // Releases the copy made above. The caller's body is left untouched.
  VariantClear(&request.body);
  link->Started();
  if (hr == S_FALSE && element.refused != nullptr) *element.refused = link->Refused();
  return hr;
}

HRESULT ControlTransfers::GetDst(BSTR* out) const { return CopyOut(Transfer().dst, out); }

// Storing a non-empty target posts the label at once, so PostParams and PostVerb have to be set
// before it to take effect. The result of the start is returned, including S_FALSE for a refused
// target.
HRESULT ControlTransfers::PutDst(BSTR value) {
  const HRESULT hr = CopyIn(Transfer().dst, value);
  if (FAILED(hr)) return hr;
  if (SysStringLen(value) != 0 && !disableConnectivity_) return PostData();
  return S_OK;
}

HRESULT ControlTransfers::GetPostParams(BSTR* out) const {
  return CopyOut(Transfer().postParams, out);
}

// Only stored; the next PostData reads it.
HRESULT ControlTransfers::PutPostParams(BSTR value) {
  const HRESULT hr = CopyIn(Transfer().postParams, value);
  if (SUCCEEDED(hr)) control_.FireViewChange();
  return hr;
}

HRESULT ControlTransfers::GetPostVerb(BSTR* out) const {
  return CopyOut(Transfer().postVerb, out);
}

HRESULT ControlTransfers::PutPostVerb(BSTR value) {
  const HRESULT hr = CopyIn(Transfer().postVerb, value);
  if (SUCCEEDED(hr)) control_.FireViewChange();
  return hr;
}

HRESULT ControlTransfers::GetDisableConnectivity(VARIANT_BOOL* out) const {
  if (out == nullptr) return E_POINTER;
  *out = disableConnectivity_;
  return S_OK;
}

// Looked at only when a transfer is about to start, so one that is already running goes on.
HRESULT ControlTransfers::PutDisableConnectivity(VARIANT_BOOL value) {
  disableConnectivity_ = value;
  return S_OK;
}

// Gives the lowest value among the control's own upload and its elements, so a single unfinished
// or failed one shows. With 4 for the control and 4 and 3 for two elements, the result is 3.
HRESULT ControlTransfers::GetPostResult(LONG* out) const {
  if (out == nullptr) return E_POINTER;
  LONG lowest = postResult_;
  const ElementList& list = control_.Document().Elements();
  for (int i = 0; i < list.Count(); ++i) {
    LONG value = 0;
    // Elements whose PostResult cannot be read are left out and do not lower the result.
    if (ReadLongByName(list.At(i).object, u"PostResult", &value)) lowest = std::min(lowest, value);
  }
  *out = lowest;
  return S_OK;
}

}  // namespace label_control
