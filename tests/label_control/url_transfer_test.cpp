// UrlTransfer against a loopback HTTP server: chunks and the end call in both binding forms,
// address resolution, verbs and bodies of uploads, and the security callback.
#include "label_control/url_transfer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/com/stream.h"
#include "platform/net/transfer_callbacks.h"
#include "platform/text/code_page.h"
#include "tests/platform/net/test_http_server.h"

namespace {

using label_control::UrlTransfer;
using label_control::UrlTransferOwner;
using nettest::Reply;
using platform::com::ComPtr;
using platform::com::Variant;

// An owner that records what its transfers deliver.
class Owner final : public platform::com::RefCountedObject<false, IUnknown> {
 public:
  void OnData(UrlTransfer* transfer, const BYTE* data, LONG length) {
    lastId = UrlTransferId(transfer);
    if (data != nullptr) {
      body.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    } else {
      ++ends;
      result = static_cast<HRESULT>(length);
    }
  }
  BOOL OnSecurity(UrlTransfer*, LPCOLESTR url, BOOL noNetwork, LPCOLESTR domain) {
    ++checks;
    checkedUrl = url;
    checkedNoNetwork = noNetwork;
    checkedDomain = domain != nullptr ? domain : u"<none>";
    return allow;
  }

  UrlTransferOwner Callbacks(bool security) {
    UrlTransferOwner owner;
    owner.owner = this;
    owner.ownerUnknown = this;
    owner.data = &label_control::UrlTransferDataThunk<Owner, &Owner::OnData>;
    if (security)
      owner.security = &label_control::UrlTransferSecurityThunk<Owner, &Owner::OnSecurity>;
    return owner;
  }
  bool WaitForEnd() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (ends == 0 && std::chrono::steady_clock::now() < end)
      platform::net::WaitForTransferCallbacks(50);
    return ends != 0;
  }

  std::string body;
  int ends = 0;
  HRESULT result = E_UNEXPECTED;
  LONG lastId = -1;
  int checks = 0;
  bool allow = true;
  std::u16string checkedUrl, checkedDomain;
  BOOL checkedNoNetwork = -1;
};

class UrlTransferTest : public ::testing::Test {
 protected:
  void SetUp() override { owner = ComPtr<Owner>::Adopt(new Owner); }
  void TearDown() override {
    // Let any transfer still queued end before the owner goes.
    for (int i = 0; i < 5; ++i) platform::net::WaitForTransferCallbacks(10);
  }

  nettest::TestHttpServer server;
  ComPtr<Owner> owner;
};

TEST_F(UrlTransferTest, DownloadDeliversChunksThenOneEnd) {
  struct Case {
    const char* name;
    DWORD flags;
  };
  const Case cases[] = {{"asynchronous", 0x33}, {"synchronous", 0x10}};
  server.Route("/data", Reply{200, {}, {"first ", "second"}, 20});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner = ComPtr<Owner>::Adopt(new Owner);
    const std::u16string url = server.Url("/data");
    label_control::UrlDownloadRequest request;
    request.owner = owner->Callbacks(false);
    request.transferId = 7;
    request.url = url.c_str();
    request.mode = label_control::kBindAsGiven;
    request.bindFlags = c.flags;
    const HRESULT hr = label_control::StartUrlDownload(request);
    ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    EXPECT_TRUE(owner->WaitForEnd());
    EXPECT_EQ(owner->ends, 1);
    EXPECT_EQ(owner->result, S_OK);
    EXPECT_EQ(owner->body, "first second");
    EXPECT_EQ(owner->lastId, 7);
  }
}

TEST_F(UrlTransferTest, FailedBindingEndsWithItsError) {
  const std::u16string url = server.Url("/missing");
  label_control::UrlDownloadRequest request;
  request.owner = owner->Callbacks(false);
  request.url = url.c_str();
  ASSERT_TRUE(SUCCEEDED(label_control::StartUrlDownload(request)));
  EXPECT_TRUE(owner->WaitForEnd());
  EXPECT_TRUE(FAILED(owner->result));
  EXPECT_EQ(owner->body, "");
}

TEST_F(UrlTransferTest, ResolveOnlyCombinesWithoutBinding) {
  std::u16string resolved;
  label_control::UrlDownloadRequest request;
  request.owner = owner->Callbacks(false);
  request.url = u"b.lbl";
  request.mode = label_control::kResolveOnly;
  request.baseUrl = u"http://127.0.0.1:1/dir/a.lbl";
  request.resolvedUrl = &resolved;
  EXPECT_EQ(label_control::StartUrlDownload(request), S_OK);
  EXPECT_EQ(resolved, u"http://127.0.0.1:1/dir/b.lbl");
  for (int i = 0; i < 3; ++i) platform::net::WaitForTransferCallbacks(10);
  EXPECT_EQ(owner->ends, 0);
}

TEST_F(UrlTransferTest, ResolutionFailures) {
  const std::u16string longName(17000, u'a');
  struct Case {
    const char* name;
    const char16_t* url;
    int mode;
    const char16_t* base;
    HRESULT expected;
  };
  const Case cases[] = {
      {"combination too long", longName.c_str(), -1, u"http://127.0.0.1:1/dir/", E_FAIL},
      {"relative without base", u"b.lbl", 1, nullptr, E_INVALIDARG},
      {"relative with empty base", u"b.lbl", 1, u"", E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    label_control::UrlDownloadRequest request;
    request.owner = owner->Callbacks(false);
    request.url = c.url;
    request.mode = c.mode;
    request.baseUrl = c.base;
    EXPECT_EQ(label_control::StartUrlDownload(request), c.expected);
  }
  EXPECT_EQ(owner->ends, 0);
}

Variant ByteArray(const std::string& bytes) {
  Variant v;
  SAFEARRAYBOUND bound{static_cast<ULONG>(bytes.size()), 0};
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreate(VT_UI1, 1, &bound);
  void* data = nullptr;
  SafeArrayAccessData(v.parray, &data);
  std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data));
  SafeArrayUnaccessData(v.parray);
  return v;
}

Variant StreamBody(const std::string& bytes) {
  ComPtr<IStream> stream;
  platform::com::CreateMemoryStream(stream.Put(), bytes.data(), bytes.size());
  Variant v;
  v.vt = VT_UNKNOWN;
  v.punkVal = stream.Detach();
  return v;
}

TEST_F(UrlTransferTest, UploadSendsVerbAndBody) {
  const std::string cyrillic = platform::text::FromWide(u"\u041f\u0440\u0438", 1251);
  struct Case {
    const char* name;
    const char16_t* verb;
    Variant body;
    unsigned codePage;
    std::string expected;  // the echo: method, line feed, body
  };
  const Case cases[] = {
      {"lower-case post, text in 1251", u"post", Variant::Str(u"\u041f\u0440\u0438"), 1251,
       "POST\n" + cyrillic},
      {"custom verb, byte array", u"MKLABEL", ByteArray(std::string("a\0b", 3)), 0,
       std::string("MKLABEL\na\0b", 11)},
      {"put, stream", u"PUT", StreamBody("whole stream"), 0, "PUT\nwhole stream"},
      {"post, nothing", u"POST", Variant(), 0, "POST\n"},
  };
  server.Route("/echo", Reply{200, {}, {}, 0, false, -1, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner = ComPtr<Owner>::Adopt(new Owner);
    const std::u16string url = server.Url("/echo");
    label_control::UrlUploadRequest request;
    request.owner = owner->Callbacks(true);
    request.url = url.c_str();
    request.verb = c.verb;
    request.body = c.body;
    request.codePage = c.codePage;
    ASSERT_TRUE(SUCCEEDED(label_control::StartUrlUpload(request)));
    EXPECT_TRUE(owner->WaitForEnd());
    EXPECT_EQ(owner->result, S_OK);
    EXPECT_EQ(owner->body, c.expected);
    EXPECT_EQ(owner->checks, 1);
    EXPECT_EQ(owner->checkedUrl, url);
    EXPECT_EQ(owner->checkedNoNetwork, FALSE);
  }
}

TEST_F(UrlTransferTest, RefusedTargetBindsNothing) {
  owner->allow = false;
  server.Route("/up", Reply{200, {}, {"OK"}});
  const std::u16string url = server.Url("/up");
  label_control::UrlUploadRequest request;
  request.owner = owner->Callbacks(true);
  request.url = url.c_str();
  request.verb = u"POST";
  const Variant body = Variant::Str(u"data");
  request.body = body;  // the request borrows it
  EXPECT_EQ(label_control::StartUrlUpload(request), S_FALSE);
  for (int i = 0; i < 10; ++i) platform::net::WaitForTransferCallbacks(20);
  EXPECT_EQ(owner->checks, 1);
  EXPECT_EQ(owner->ends, 0);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UrlTransferTest, SecurityCallbackSeesNoNetworkForFiles) {
  owner->allow = false;
  label_control::UrlUploadRequest request;
  request.owner = owner->Callbacks(true);
  request.url = u"file:///tmp/never-written.lbl";
  request.verb = u"POST";
  EXPECT_EQ(label_control::StartUrlUpload(request), S_FALSE);
  EXPECT_EQ(owner->checkedNoNetwork, TRUE);
}

}  // namespace
