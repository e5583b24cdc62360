#pragma once
// ElementTransfer: the content download and upload of an element (text block, image). It runs
// them through the control (LabelHost::StartElementDownload / StartElementUpload), which uses
// the control's URL transfer, container, Src (the base of relative addresses) and security
// level, exactly as for the label. It keeps the element's ObjectState, PostResult and the two
// transfer ids, so that chunks and ends of a transfer that is no longer current are ignored.
//
// Downloads collect the whole body (at most the limit given at construction; past it the
// download fails with ObjectState 2 and a debug event) and hand it to the element only when
// the transfer succeeded, so a failed download keeps the element's old content. A label whose
// Src uses the network, or that holds content merged from the network, may not download element
// contents from file: or any other scheme that uses no network (ObjectState 2, the debug event
// names the refused address).
//
// Uploads post Dst + the element's PostParams + "Name=...&ElementType=n" + the control's
// PostParams + "&LabelCaption=..." (inserted values percent-encoded). The reply is read in the
// element's CodePage: "OK" (any case) accepts it (PostResult 4) and the rest of its first line,
// when not empty, becomes the element's Src (no download starts; under a network origin only
// when it resolves to a network address against the control's Src); another reply gives 3, a
// failed or refused transfer 2. OnPostCompleted(index, ok) and then the debug event
// "Post result=<hr> Element=<name>\r\n<reply>" follow.
//
// Use in an element class:
//   class PDFoo : public ElementObject<IPDFoo, kPDFooTable, ...>, private ElementTransfer::Content {
//     ElementTransfer transfer_{*this, Self(), *this, kFooDownloadLimit,
//                               ObjectState::kComplete /*at construction*/,
//                               ObjectState::kError /*after a failed transfer*/};
//     // ElementTransfer::Content: decode and keep the bytes; the state the element is in now.
//     ObjectState OnContentDownloaded(std::string_view bytes, std::u16string_view mime) override;
//     void OnSourceFromReply(std::u16string_view src) override { src_ = Bstr(src); }
//
//     put_Src:  store; if (!disableConnectivity_ && src_.Length() != 0)
//                 return transfer_.Download(src_.View(), ElementTransfer::kControlBindFlags);
//     Reload:   if (src_.Length() != 0) return transfer_.Download(src_.View(), 0x33);
//     PostData: Variant body = ...;   // text, a byte array or an IStream
//               return transfer_.Upload(dst_.View(), postParams_.View(), postVerb_.View(),
//                                       body, u"" /*or u"ImageType=4&", before "Name="*/);
//     get_ObjectState / get_PostResult: transfer_.State() / transfer_.PostResult()
//     Detach:   transfer_.Abandon(); then detach as usual.
//   };
#include <cstddef>
#include <string>
#include <string_view>

#include "label_document/label_host.h"
#include "platform/com/variant.h"

namespace label_document {

class ElementCore;

// What the host calls back for one element transfer. Calls carry the transfer id the transfer
// was started with; they arrive on the control's thread.
class ElementTransferSink {
 public:
  // A chunk of a download; false stops the transfer (its end still follows).
  virtual bool OnElementDownloadChunk(LONG transferId, const BYTE* data, std::size_t size) = 0;
  // The end of a download: the binding's final HRESULT and the MIME type the server reported.
  virtual void OnElementDownloadEnd(LONG transferId, HRESULT result,
                                    std::u16string_view mimeType) = 0;
  // A chunk of the server's reply to an upload, and the upload's end.
  virtual void OnElementUploadChunk(LONG transferId, const BYTE* data, std::size_t size) = 0;
  virtual void OnElementUploadEnd(LONG transferId, HRESULT result) = 0;

 protected:
  ~ElementTransferSink() = default;
};

// A download the host starts for an element: url relative to the control's Src.
struct ElementDownloadRequest {
  ElementTransferSink* sink = nullptr;
  IUnknown* element = nullptr;  // referenced while the transfer runs
  LONG transferId = 0;
  const OLECHAR* url = nullptr;
  DWORD bindFlags = 0;  // kControlBindFlags: the control's BindFlags
  std::u16string* refused = nullptr;  // receives the address a refused start names
};

// An upload the host starts for an element: url complete (parameters included).
struct ElementUploadRequest {
  ElementTransferSink* sink = nullptr;
  IUnknown* element = nullptr;
  LONG transferId = 0;
  const OLECHAR* url = nullptr;
  const OLECHAR* verb = nullptr;
  const VARIANT* body = nullptr;  // a text (sent in codePage), a byte array or an IStream
  unsigned codePage = 0;
  std::u16string* refused = nullptr;  // receives the address a refused start names
};

class ElementTransfer final : private ElementTransferSink {
 public:
  // Bind flags of a download that uses the control's BindFlags.
  static constexpr DWORD kControlBindFlags = 0xFFFFFFFF;

  // The element's side.
  class Content {
   public:
    // A download arrived whole: decode and keep it; return the element's state now
    // (kComplete, or kDataNotUsable when the bytes hold nothing usable).
    virtual ObjectState OnContentDownloaded(std::string_view bytes,
                                            std::u16string_view mimeType) = 0;
    // A download failed (transfer error, over the limit, refused address); the element keeps
    // its content.
    virtual void OnContentDownloadFailed() {}
    // An accepted upload's reply named a new Src: store it (no download starts).
    virtual void OnSourceFromReply(std::u16string_view src) = 0;

   protected:
    ~Content() = default;
  };

  // element and self are the element's base and IDispatch, content its side. limit: the most
  // a download may bring. initial: ObjectState at construction; failed: the state after a
  // transfer that ended with an error.
  ElementTransfer(ElementCore& element, IDispatch* self, Content& content, std::size_t limit,
                  ObjectState initial, ObjectState failed);
  ElementTransfer(const ElementTransfer&) = delete;
  ElementTransfer& operator=(const ElementTransfer&) = delete;

  // Starts downloading url (relative to the control's Src): ObjectState 1, the download id
  // grows; a start failure gives ObjectState 3 and is returned. E_UNEXPECTED when detached.
  HRESULT Download(std::u16string_view url, DWORD bindFlags);
  // Uploads body to the URL made from dst and postParams (UploadUrl): PostResult 1, the upload
  // id grows; a start failure gives PostResult 2 and is returned; a target the security check
  // refuses ends at once with PostResult 2 and OnPostCompleted(index, FALSE) (S_FALSE).
  // E_UNEXPECTED when detached.
  HRESULT Upload(std::u16string_view dst, std::u16string_view postParams, std::u16string_view verb,
                 const VARIANT& body, std::u16string_view extraParams);
  // Dst, then, when postParams is not empty: "?" unless it begins with "?", postParams, "&"
  // unless the URL ends with "?", extraParams, "Name=<name>&", "ElementType=<type>", then
  // "&" and the control's PostParams (without a leading "?") and "&LabelCaption=<caption>"
  // when they are not empty. Without postParams: dst alone.
  std::u16string UploadUrl(std::u16string_view dst, std::u16string_view postParams,
                           std::u16string_view extraParams) const;

  LONG State() const { return static_cast<LONG>(state_); }
  void SetState(ObjectState state) { state_ = state; }
  LONG PostResult() const { return postResult_; }
  LONG DownloadId() const { return downloadId_; }
  LONG UploadId() const { return uploadId_; }
  // Makes every running transfer stale: their chunks and ends change nothing and fire nothing.
  void Abandon();

  // For tests: another download limit for every element transfer from now on (0: back to the
  // limit each element gives).
  static void SetDownloadLimitForTesting(std::size_t bytes);

 private:
  bool OnElementDownloadChunk(LONG transferId, const BYTE* data, std::size_t size) override;
  void OnElementDownloadEnd(LONG transferId, HRESULT result,
                            std::u16string_view mimeType) override;
  void OnElementUploadChunk(LONG transferId, const BYTE* data, std::size_t size) override;
  void OnElementUploadEnd(LONG transferId, HRESULT result) override;
  // Download failed: state, OnDownloadCompleted(index, FALSE), the debug text when given.
  void DownloadFailed(ObjectState state, std::u16string_view debugText);
  std::size_t Limit() const;

  ElementCore& element_;
  IDispatch* self_;
  Content& content_;
  std::size_t limit_;
  ObjectState state_;
  ObjectState failed_;
  LONG postResult_ = 4;
  LONG downloadId_ = 0;
  LONG uploadId_ = 0;
  std::string downloaded_;        // the body of the running download so far
  bool overLimit_ = false;        // the running download went past the limit
  std::u16string reply_;          // the server's reply to the running upload
};

}  // namespace label_document
