#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/net/transfer_engine.h"
#include "platform/net/url_moniker.h"
#include "platform/text/code_page.h"
#include "tests/platform/net/recording_callback.h"
#include "tests/platform/net/test_http_server.h"

namespace {

using nettest::RecordingCallback;
using nettest::Reply;
using platform::com::ComPtr;

std::function<void(BINDINFO*)> MemoryBody(std::string bytes) {
  return [bytes](BINDINFO* info) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    info->stgmedData.tymed = TYMED_HGLOBAL;
    info->stgmedData.hGlobal = block;
    info->cbstgmedData = static_cast<DWORD>(bytes.size());
  };
}

std::function<void(BINDINFO*)> StreamBody(std::string bytes) {
  return [bytes](BINDINFO* info) {
    IStream* stream = nullptr;
    platform::com::CreateMemoryStream(&stream, bytes.data(), bytes.size());
    info->stgmedData.tymed = TYMED_ISTREAM;
    info->stgmedData.pstm = stream;
    info->cbstgmedData = static_cast<DWORD>(bytes.size());
  };
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class TransferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The test server is on loopback: never through a proxy of the environment.
    setenv("NO_PROXY", "*", 1);
    setenv("no_proxy", "*", 1);
  }

  static ComPtr<RecordingCallback> NewCallback() {
    return ComPtr<RecordingCallback>::Adopt(new RecordingCallback());
  }

  // Binds url with the callback; for a synchronous binding *out gets the data stream.
  static HRESULT Bind(const std::u16string& url, RecordingCallback* callback,
                      ComPtr<IStream>* out = nullptr) {
    ComPtr<IMoniker> moniker;
    HRESULT hr = CreateURLMoniker(nullptr, url.c_str(), moniker.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IBindCtx> context;
    hr = CreateAsyncBindCtx(0, callback, nullptr, context.Put());
    if (FAILED(hr)) return hr;
    ComPtr<IStream> stream;
    hr = moniker->BindToStorage(context.Get(), nullptr, IStream::kIid, stream.PutVoid());
    if (out != nullptr) *out = stream;
    return hr;
  }

  nettest::TestHttpServer server_;
};

TEST_F(TransferTest, AsynchronousDownloadRunsEveryCallbackInOrderOnTheStartingThread) {
  server_.Route("/label.txt",
                Reply{200, {"Content-Type: text/plain; charset=utf-8"}, {"hello world"}});
  auto cb = NewCallback();
  ComPtr<IStream> stream;
  EXPECT_EQ(Bind(server_.Url("/label.txt"), cb.Get(), &stream), MK_S_ASYNCHRONOUS);
  EXPECT_FALSE(stream);
  // Only the start happens inside the call.
  EXPECT_EQ(cb->Names(),
            (std::vector<std::string>{"GetBindInfo", "OnStartBinding", "BeginningTransaction"}));
  ASSERT_TRUE(cb->Wait());

  EXPECT_EQ(cb->result, S_OK);
  EXPECT_EQ(cb->data, "hello world");
  std::vector<std::string> expected = {"GetBindInfo", "OnStartBinding",  "BeginningTransaction",
                                       "OnResponse",  "OnProgress",      "OnDataAvailable",
                                       "OnProgress",  "OnDataAvailable", "OnStopBinding"};
  EXPECT_EQ(cb->Names(), expected);
  std::vector<DWORD> statuses;
  for (const auto& c : cb->calls) {
    EXPECT_EQ(c.thread, std::this_thread::get_id()) << c.name;
    if (c.name == "OnProgress") statuses.push_back(c.code);
    if (c.name == "OnResponse") {
      EXPECT_EQ(c.code, 200u);
    }
  }
  EXPECT_EQ(statuses,
            (std::vector<DWORD>{BINDSTATUS_MIMETYPEAVAILABLE, BINDSTATUS_BEGINDOWNLOADDATA,
                                BINDSTATUS_DOWNLOADINGDATA, BINDSTATUS_ENDDOWNLOADDATA}));
  for (const auto& c : cb->calls)
    if (c.code == BINDSTATUS_MIMETYPEAVAILABLE && c.name == "OnProgress") {
      EXPECT_EQ(c.text, u"text/plain");
    }
  const auto& last = cb->calls[cb->calls.size() - 2];
  EXPECT_EQ(last.code, BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE);
  EXPECT_EQ(last.size, 11u);
  EXPECT_EQ(cb->Count("OnStopBinding"), 1);
  EXPECT_EQ(cb->stopped, true);
}

TEST_F(TransferTest, SynchronousDownloadCompletesInsideTheCall) {
  server_.Route("/a.bin", Reply{200, {}, {std::string("\0\1\2xyz", 6)}});
  auto cb = NewCallback();
  cb->flags = 0;
  ComPtr<IStream> stream;
  EXPECT_EQ(Bind(server_.Url("/a.bin"), cb.Get(), &stream), S_OK);
  EXPECT_TRUE(cb->stopped);
  EXPECT_EQ(cb->result, S_OK);
  EXPECT_EQ(cb->data, std::string("\0\1\2xyz", 6));
  ASSERT_TRUE(stream);
  char bytes[16];
  ULONG read = 0;
  stream->Read(bytes, sizeof bytes, &read);
  EXPECT_EQ(std::string(bytes, read), std::string("\0\1\2xyz", 6));
  // Nothing is left for the queue.
  EXPECT_EQ(platform::net::DeliverTransferCallbacks(), 0u);
}

TEST_F(TransferTest, SynchronousFailureIsReturnedAndReported) {
  auto cb = NewCallback();
  cb->flags = 0;
  EXPECT_EQ(Bind(server_.Url("/nothing"), cb.Get()), INET_E_OBJECT_NOT_FOUND);
  EXPECT_EQ(cb->result, INET_E_OBJECT_NOT_FOUND);
  EXPECT_EQ(cb->data, "");
}

TEST_F(TransferTest, DataArrivingInPiecesIsHandedOverPieceByPiece) {
  struct Case {
    const char* name;
    bool chunked;
  } cases[] = {{"with length", false}, {"chunked", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply reply;
    reply.pieces = {"first-", "second-", "third"};
    reply.pauseMs = 150;
    reply.chunked = c.chunked;
    server_.Route("/slow", reply);
    auto cb = NewCallback();
    ASSERT_EQ(Bind(server_.Url("/slow"), cb.Get()), MK_S_ASYNCHRONOUS);
    ASSERT_TRUE(cb->Wait());
    EXPECT_EQ(cb->result, S_OK);
    EXPECT_EQ(cb->data, "first-second-third");
    std::vector<DWORD> sizes, flags;
    for (const auto& call : cb->calls)
      if (call.name == "OnDataAvailable") {
        sizes.push_back(call.size);
        flags.push_back(call.code);
      }
    ASSERT_GE(sizes.size(), 3u);
    EXPECT_EQ(flags.front(), BSCF_FIRSTDATANOTIFICATION);
    EXPECT_EQ(flags[1], BSCF_INTERMEDIATEDATANOTIFICATION);
    EXPECT_EQ(flags.back(), BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE);
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    EXPECT_EQ(sizes.front(), 6u);
    EXPECT_EQ(sizes.back(), 18u);
  }
}

TEST_F(TransferTest, UploadsSendVerbBodyAndContentType) {
  struct Case {
    const char* name;
    DWORD verb;
    const char16_t* customVerb;
    bool fromStream;
    DWORD extraFlags;
    const char16_t* headers;
    const char* method;
    const char* contentType;
  } cases[] = {
      {"POST from memory", BINDVERB_POST, u"", false, 0, u"", "POST", "<none>"},
      {"POST from a stream", BINDVERB_POST, u"", true, 0, u"", "POST", "<none>"},
      {"PUT from a stream", BINDVERB_PUT, u"", true, 0, u"", "PUT", "<none>"},
      {"custom verb", BINDVERB_CUSTOM, u"PROPPATCH", false, 0, u"", "PROPPATCH", "<none>"},
      {"Content-Type from the callback", BINDVERB_POST, u"", true, 0,
       u"Content-Type: text/plain; charset=windows-1251\r\nX-Label: 1\r\n", "POST",
       "text/plain; charset=windows-1251"},
      {"form submit", BINDVERB_POST, u"", false, BINDF_FORMS_SUBMIT, u"", "POST",
       "application/x-www-form-urlencoded"},
  };
  Reply echo;
  echo.echo = true;
  server_.Route("/post", echo);
  const std::string body("label\0body \xE9", 12);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cb = NewCallback();
    cb->verb = c.verb;
    cb->customVerb = c.customVerb;
    cb->flags |= c.extraFlags;
    cb->body = c.fromStream ? StreamBody(body) : MemoryBody(body);
    cb->extraHeaders = c.headers;
    std::size_t before = server_.Requests().size();
    ASSERT_EQ(Bind(server_.Url("/post?LabelCaption=x"), cb.Get()), MK_S_ASYNCHRONOUS);
    ASSERT_TRUE(cb->Wait());
    EXPECT_EQ(cb->result, S_OK);
    EXPECT_EQ(cb->data, std::string(c.method) + "\n" + body);
    auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    const auto& r = requests.back();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.target, "/post?LabelCaption=x");
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.Header("Content-Length"), "12");
    EXPECT_EQ(r.Header("Content-Type"), c.contentType);
    EXPECT_EQ(r.Header("Expect"), "<none>");
  }
  EXPECT_EQ(server_.Requests()[4].Header("X-Label"), "1");
}

TEST_F(TransferTest, HeaderLinesThatCouldInjectAreDropped) {
  Reply echo;
  echo.echo = true;
  server_.Route("/post", echo);
  auto cb = NewCallback();
  cb->verb = BINDVERB_POST;
  cb->body = MemoryBody("x");
  cb->extraHeaders = u"Bad Name: 1\r\nContent-Length: 99\r\nX-Good: yes\r\n";
  ASSERT_EQ(Bind(server_.Url("/post"), cb.Get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(cb->Wait());
  EXPECT_EQ(cb->result, S_OK);
  const auto r = server_.Requests().back();
  EXPECT_EQ(r.Header("X-Good"), "yes");
  EXPECT_EQ(r.Header("Bad Name"), "<none>");
  EXPECT_EQ(r.Header("Content-Length"), "1");
}

TEST_F(TransferTest, StatusCodeAndAttachmentReachTheCallback) {
  server_.Route("/created",
                Reply{201, {"Content-Disposition: attachment; filename=a.lbl"}, {"made"}});
  auto cb = NewCallback();
  ASSERT_EQ(Bind(server_.Url("/created"), cb.Get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(cb->Wait());
  EXPECT_EQ(cb->result, S_OK);
  ASSERT_EQ(cb->Count("OnResponse"), 1);
  bool attachment = false;
  for (const auto& c : cb->calls) {
    if (c.name == "OnResponse") {
      EXPECT_EQ(c.code, 201u);
      EXPECT_NE(c.text.find(u"Content-Length: 4"), std::u16string::npos);
    }
    if (c.name == "OnProgress" && c.code == BINDSTATUS_CONTENTDISPOSITIONATTACH) {
      attachment = true;
      EXPECT_EQ(c.text, u"attachment; filename=a.lbl");
    }
  }
  EXPECT_TRUE(attachment);
}

TEST_F(TransferTest, FailuresEndWithOnStopBindingAndNoLastData) {
  server_.Route("/broken", Reply{500, {}, {"oops"}});
  Reply shortBody;
  shortBody.pieces = {"only part"};
  shortBody.contentLength = 100;
  server_.Route("/short", shortBody);
  Reply shortChunks;
  shortChunks.pieces = {"abc"};
  shortChunks.contentLength = 10;
  shortChunks.pauseMs = 10;
  server_.Route("/short2", shortChunks);
  struct Case {
    const char* name;
    std::u16string url;
    HRESULT expected;
    DWORD status;  // 0: no OnResponse
  } cases[] = {
      {"404", server_.Url("/missing"), INET_E_OBJECT_NOT_FOUND, 404},
      {"500", server_.Url("/broken"), INET_E_DOWNLOAD_FAILURE, 500},
      {"short body", server_.Url("/short"), INET_E_DOWNLOAD_FAILURE, 200},
      {"short single piece", server_.Url("/short2"), INET_E_DOWNLOAD_FAILURE, 200},
      {"refused", Wide("http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/x"),
       INET_E_CANNOT_CONNECT, 0},
      {"missing file", u"file:///nonexistent-tessary-dir/none.txt", INET_E_OBJECT_NOT_FOUND, 0},
      {"unknown scheme", u"gopher://127.0.0.1/x", INET_E_UNKNOWN_PROTOCOL, 0},
      {"no scheme", u"relative/label.txt", INET_E_UNKNOWN_PROTOCOL, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cb = NewCallback();
    ASSERT_EQ(Bind(c.url, cb.Get()), MK_S_ASYNCHRONOUS);
    ASSERT_TRUE(cb->Wait());
    EXPECT_EQ(cb->result, c.expected);
    EXPECT_EQ(cb->Count("OnStopBinding"), 1);
    EXPECT_EQ(cb->Names().back(), "OnStopBinding");
    for (const auto& call : cb->calls) {
      if (call.name == "OnDataAvailable") {
        EXPECT_EQ(call.code & BSCF_LASTDATANOTIFICATION, 0u);
      }
      if (call.name == "OnProgress") {
        EXPECT_NE(call.code, BINDSTATUS_ENDDOWNLOADDATA);
      }
      if (call.name == "OnResponse") {
        EXPECT_EQ(call.code, c.status);
      }
    }
    EXPECT_EQ(cb->Count("OnResponse"), c.status != 0 ? 1 : 0);
    // The body of an error status is not handed over as data.
    if (c.status >= 400) {
      EXPECT_EQ(cb->data, "");
    }
  }
}

TEST_F(TransferTest, AbortMidTransferStopsOnceWithEAbort) {
  Reply slow;
  slow.pieces = {"part one", "part two"};
  slow.pauseMs = 3000;
  server_.Route("/slow", slow);
  for (DWORD flags : {DWORD{BINDF_ASYNCHRONOUS}, DWORD{0}}) {
    SCOPED_TRACE(flags != 0 ? "async" : "sync");
    auto cb = NewCallback();
    cb->flags = flags;
    cb->abortOnFirstData = true;
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Bind(server_.Url("/slow"), cb.Get()), flags != 0 ? MK_S_ASYNCHRONOUS : E_ABORT);
    ASSERT_TRUE(cb->Wait());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(cb->abortResult, S_OK);
    EXPECT_EQ(cb->secondAbortResult, S_FALSE);
    EXPECT_EQ(cb->result, E_ABORT);
    EXPECT_EQ(cb->data, "part one");
    EXPECT_EQ(cb->Count("OnDataAvailable"), 1);
    // Nothing follows the end.
    platform::net::WaitForTransferCallbacks(200);
    EXPECT_EQ(cb->Count("OnStopBinding"), 1);
    EXPECT_EQ(cb->Names().back(), "OnStopBinding");
  }
}

TEST_F(TransferTest, FailingDataCallbackEndsTheTransferWithItsResult) {
  server_.Route("/a", Reply{200, {}, {"abc"}});
  auto cb = NewCallback();
  cb->dataResult = E_OUTOFMEMORY;
  ASSERT_EQ(Bind(server_.Url("/a"), cb.Get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(cb->Wait());
  EXPECT_EQ(cb->result, E_OUTOFMEMORY);
  EXPECT_EQ(cb->Count("OnStopBinding"), 1);
}

TEST_F(TransferTest, UploadsOverProtocolsWithoutNetworkAreRefusedAndWriteNothing) {
  auto dir = std::filesystem::temp_directory_path() / ("tessary-net-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto target = dir / "out.txt";
  struct Case {
    const char* name;
    std::u16string url;
    DWORD verb;
  } cases[] = {
      {"POST to file:", Wide("file://" + target.string()), BINDVERB_POST},
      {"PUT to file:", Wide("file://" + target.string()), BINDVERB_PUT},
      {"custom verb to a path", Wide(target.string()), BINDVERB_CUSTOM},
      {"PUT to ftp:", Wide("ftp://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/out.txt"),
       BINDVERB_PUT},
  };
  for (const auto& c : cases) {
    for (DWORD flags : {DWORD{BINDF_ASYNCHRONOUS}, DWORD{0}}) {
      SCOPED_TRACE(std::string(c.name) + (flags != 0 ? " async" : " sync"));
      auto cb = NewCallback();
      cb->flags = flags;
      cb->verb = c.verb;
      cb->customVerb = c.verb == BINDVERB_CUSTOM ? u"WRITE" : u"";
      cb->body = MemoryBody("must not be written");
      HRESULT hr = Bind(c.url, cb.Get());
      if (flags != 0) {
        EXPECT_EQ(hr, MK_S_ASYNCHRONOUS);
        ASSERT_TRUE(cb->Wait());
      } else {
        EXPECT_EQ(hr, INET_E_INVALID_REQUEST);
      }
      EXPECT_EQ(cb->result, INET_E_INVALID_REQUEST);
      EXPECT_FALSE(std::filesystem::exists(target));
    }
  }
  std::filesystem::remove_all(dir);
}

TEST_F(TransferTest, InvalidCustomVerbIsRefused) {
  server_.Route("/post", Reply{200, {}, {"ok"}});
  for (const char16_t* verb : {u"GET / HTTP/1.1\r\nHost: x", u"", u"P\u00d6ST"}) {
    auto cb = NewCallback();
    cb->verb = BINDVERB_CUSTOM;
    cb->customVerb = verb;
    ASSERT_EQ(Bind(server_.Url("/post"), cb.Get()), MK_S_ASYNCHRONOUS);
    ASSERT_TRUE(cb->Wait());
    EXPECT_EQ(cb->result, INET_E_INVALID_REQUEST);
  }
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(TransferTest, RedirectsAreFollowedForDownloadsOnly) {
  server_.Route("/old", Reply{302, {"Location: /new"}, {"moved"}});
  server_.Route("/new", Reply{200, {}, {"new label"}});
  server_.Route("/to-file", Reply{302, {"Location: file:///etc/hostname"}, {"moved"}});

  auto download = NewCallback();
  ASSERT_EQ(Bind(server_.Url("/old"), download.Get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(download->Wait());
  EXPECT_EQ(download->result, S_OK);
  EXPECT_EQ(download->data, "new label");
  ASSERT_EQ(server_.Requests().size(), 2u);

  auto upload = NewCallback();
  upload->verb = BINDVERB_POST;
  upload->body = MemoryBody("secret label");
  ASSERT_EQ(Bind(server_.Url("/old"), upload.Get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(upload->Wait());
  EXPECT_EQ(upload->result, INET_E_REDIRECT_FAILED);
  EXPECT_EQ(upload->data, "");
  ASSERT_EQ(server_.Requests().size(), 3u);
  EXPECT_EQ(server_.Requests().back().target, "/old");

  auto toFile = NewCallback();
  ASSERT_EQ(Bind(server_.Url("/to-file"), toFile.Get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(toFile->Wait());
  EXPECT_TRUE(FAILED(toFile->result));
  EXPECT_EQ(toFile->data, "");
}

TEST_F(TransferTest, FileDownloadsByUrlAndByPath) {
  auto dir = std::filesystem::temp_directory_path() / ("tessary net " + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / "label \xC3\xA9.txt";
  std::ofstream(file) << "file label";
  std::string encodedDir = dir.string();
  for (std::size_t i; (i = encodedDir.find(' ')) != std::string::npos;)
    encodedDir.replace(i, 1, "%20");
  struct Case {
    const char* name;
    std::u16string url;
  } cases[] = {
      {"path", platform::text::ToWide(file.string(), platform::text::CP_UTF8)},
      {"url", Wide("file://" + encodedDir + "/label%20%C3%A9.txt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto cb = NewCallback();
    ASSERT_EQ(Bind(c.url, cb.Get()), MK_S_ASYNCHRONOUS);
    ASSERT_TRUE(cb->Wait());
    EXPECT_EQ(cb->result, S_OK);
    EXPECT_EQ(cb->data, "file label");
    EXPECT_EQ(cb->Count("OnResponse"), 0);
    EXPECT_EQ(cb->Count("BeginningTransaction"), 0);
    bool mime = false;
    for (const auto& call : cb->calls)
      mime = mime || (call.name == "OnProgress" && call.code == BINDSTATUS_MIMETYPEAVAILABLE &&
                      call.text == u"text/plain");
    EXPECT_TRUE(mime);
  }
  std::filesystem::remove_all(dir);
}

TEST(MimeTypeFromName, KnowsThePictureAndTextExtensions) {
  const std::pair<const char*, const char*> cases[] = {
      {"/p/a.png", "image/png"},        {"/p/a.JPG", "image/jpeg"},
      {"/p/a.jp2", "image/jp2"},        {"/p/a.jpx", "image/jpx"},
      {"/p/a.j2k", "image/j2k"},        {"/p/a.J2C", "image/j2k"},
      {"/p/a.jpc?x=1", "image/j2k"},    {"/p/a.txt#top", "text/plain"},
      {"/p/a.jp2/b", ""},               {"/p/a", ""},
      {"/p/a.jpeg2", ""},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(platform::net::detail::MimeTypeFromName(name), type) << name;
}

TEST_F(TransferTest, AddressesArePercentEncodedOnTheWire) {
  server_.Route("/a%20b/%C3%A9.txt", Reply{200, {}, {"x"}});
  auto cb = NewCallback();
  ASSERT_EQ(Bind(server_.Url("") + u"/a b/\u00e9.txt?q=x y#frag", cb.Get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(cb->Wait());
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].target, "/a%20b/%C3%A9.txt?q=x%20y");
}

TEST_F(TransferTest, OfflineBindingOfANetworkAddressFails) {
  server_.Route("/a", Reply{200, {}, {"abc"}});
  auto cb = NewCallback();
  cb->flags |= BINDF_OFFLINEOPERATION;
  ASSERT_EQ(Bind(server_.Url("/a"), cb.Get()), MK_S_ASYNCHRONOUS);
  ASSERT_TRUE(cb->Wait());
  EXPECT_EQ(cb->result, INET_E_DATA_NOT_AVAILABLE);
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
