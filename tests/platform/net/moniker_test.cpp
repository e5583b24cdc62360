#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/net/url_moniker.h"
#include "platform/ui/ui_thread.h"
#include "tests/platform/net/recording_callback.h"
#include "tests/platform/net/test_http_server.h"

namespace {

using platform::com::ComPtr;

std::u16string DisplayName(IMoniker* moniker) {
  LPOLESTR name = nullptr;
  EXPECT_EQ(moniker->GetDisplayName(nullptr, nullptr, &name), S_OK);
  std::u16string result = name != nullptr ? name : u"";
  CoTaskMemFree(name);
  return result;
}

TEST(UrlMonikerTest, CreationResolvesAgainstTheBaseMoniker) {
  ComPtr<IMoniker> base, moniker, path;
  ASSERT_EQ(CreateURLMoniker(nullptr, u"http://server/labels/a.lbl", base.Put()), S_OK);
  ASSERT_EQ(CreateURLMoniker(base.Get(), u"../img/b.png", moniker.Put()), S_OK);
  EXPECT_EQ(DisplayName(moniker.Get()), u"http://server/img/b.png");
  ASSERT_EQ(CreateURLMoniker(nullptr, u"/tmp/a b.lbl", path.Put()), S_OK);
  EXPECT_EQ(DisplayName(path.Get()), u"file:///tmp/a%20b.lbl");

  IMoniker* out = nullptr;
  EXPECT_EQ(CreateURLMoniker(nullptr, nullptr, &out), E_INVALIDARG);
  EXPECT_EQ(CreateURLMoniker(nullptr, u"", &out), E_INVALIDARG);
  EXPECT_EQ(CreateURLMoniker(nullptr, u"http://h", nullptr), E_POINTER);

  void* stream = nullptr;
  EXPECT_EQ(moniker->BindToStorage(nullptr, nullptr, IUnknown::kIid, &stream), E_NOINTERFACE);
  EXPECT_EQ(moniker->BindToStorage(nullptr, base.Get(), IStream::kIid, &stream), E_INVALIDARG);
}

TEST(BindContextTest, RegistersReplacesAndRevokesTheCallback) {
  auto first = ComPtr<nettest::RecordingCallback>::Adopt(new nettest::RecordingCallback());
  auto second = ComPtr<nettest::RecordingCallback>::Adopt(new nettest::RecordingCallback());
  ComPtr<IBindCtx> context;
  ASSERT_EQ(CreateAsyncBindCtx(0, first.Get(), nullptr, context.Put()), S_OK);
  ComPtr<IBindStatusCallback> previous;
  ASSERT_EQ(RegisterBindStatusCallback(context.Get(), second.Get(), previous.Put(), 0), S_OK);
  EXPECT_EQ(previous.Get(), static_cast<IBindStatusCallback*>(first.Get()));
  EXPECT_EQ(RevokeBindStatusCallback(context.Get(), first.Get()), E_FAIL);
  EXPECT_EQ(RevokeBindStatusCallback(context.Get(), second.Get()), S_OK);
  IBindCtx* none = nullptr;
  EXPECT_EQ(CreateAsyncBindCtx(0, nullptr, nullptr, &none), E_INVALIDARG);
}

TEST(UrlMonikerTest, BindingWithoutCallbackIsSynchronous) {
  setenv("NO_PROXY", "*", 1);
  nettest::TestHttpServer server;
  server.Route("/a", nettest::Reply{200, {}, {"plain"}});
  ComPtr<IMoniker> moniker;
  ASSERT_EQ(CreateURLMoniker(nullptr, server.Url("/a").c_str(), moniker.Put()), S_OK);
  ComPtr<IBindCtx> context;
  ASSERT_EQ(CreateBindCtx(0, context.Put()), S_OK);
  ComPtr<IStream> stream;
  ASSERT_EQ(moniker->BindToStorage(context.Get(), nullptr, IStream::kIid, stream.PutVoid()), S_OK);
  char bytes[8];
  ULONG read = 0;
  stream->Read(bytes, sizeof bytes, &read);
  EXPECT_EQ(std::string(bytes, read), "plain");
}

// The host's Qt event loop alone delivers the callbacks of a transfer started on its thread.
TEST(UrlMonikerTest, QtEventLoopDeliversTheCallbacks) {
  setenv("NO_PROXY", "*", 1);
  ASSERT_TRUE(platform::ui::detail::EnsureApplication());
  nettest::TestHttpServer server;
  server.Route("/a", nettest::Reply{200, {}, {"from the loop"}});
  auto cb = ComPtr<nettest::RecordingCallback>::Adopt(new nettest::RecordingCallback());
  ComPtr<IMoniker> moniker;
  ASSERT_EQ(CreateURLMoniker(nullptr, server.Url("/a").c_str(), moniker.Put()), S_OK);
  ComPtr<IBindCtx> context;
  ASSERT_EQ(CreateAsyncBindCtx(0, cb.Get(), nullptr, context.Put()), S_OK);
  ComPtr<IStream> stream;
  ASSERT_EQ(moniker->BindToStorage(context.Get(), nullptr, IStream::kIid, stream.PutVoid()),
            MK_S_ASYNCHRONOUS);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cb->stopped && std::chrono::steady_clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  ASSERT_TRUE(cb->stopped);
  EXPECT_EQ(cb->result, S_OK);
  EXPECT_EQ(cb->data, "from the loop");
  for (const auto& c : cb->calls) EXPECT_EQ(c.thread, std::this_thread::get_id());
}

}  // namespace
