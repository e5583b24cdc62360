// The control's label download and upload against a loopback HTTP server: states, events,
// stale transfers, the upload URL, the reply protocol and the upload safety rules.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "label_control/control_module.h"
#include "label_control/pindrel.h"
#include "platform/com/stream.h"
#include "platform/net/transfer_callbacks.h"
#include "platform/ui/scripted_answers.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/label_control/pindrel_test_support.h"
#include "tests/platform/net/test_http_server.h"

using namespace label_document;

namespace {

using label_control::Pindrel;
using nettest::Reply;
namespace scripted = platform::ui::scripted;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;
using pindrel_test::PumpFor;
using pindrel_test::PumpUntil;
using pindrel_test::SavedBytes;

// A failed creation is reported here, but the empty pointer is still returned. SetUp therefore
// asserts on it before anything uses the control.
ComPtr<IDispatch> NewControl() {
  ComPtr<IDispatch> control;
  EXPECT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid()), S_OK);
  return control;
}

// static_cast checks nothing at run time, so this is only valid for a pointer that came from
// NewControl. The result holds no reference: it is usable only while the caller's ComPtr keeps the
// control alive.
Pindrel* Impl(IDispatch* control) { return static_cast<Pindrel*>(static_cast<IPindrel*>(control)); }

// On Linux ru_maxrss is in kilobytes. It is the highest value the process has ever reached and
// does not fall when memory is freed.
long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The second field of statm is the number of resident pages; with pages of 4096 bytes each counts
// as 4 KB. If the file cannot be read the result is 0.
long CurrentRssKb() {
  long pages = 0, resident = 0;
  if (FILE* file = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(file);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Each test gets its own control, event recorder and HTTP server on top of an isolated registry.
// The level starts at Low, so uploads run without a site list or a question unless a test raises
// it.
class LabelTransferTest : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    IsolatedRegistry::SetUp();
    control = NewControl();
    ASSERT_TRUE(control);
    pindrel = Impl(control.Get());
    recorder = ComPtr<pindrel_test::EventRecorder>::Adopt(new pindrel_test::EventRecorder);
    // Connect returns a nonzero cookie on success. Without the connection every Count would be 0,
    // and checks for absent events would pass for the wrong reason.
    ASSERT_NE(pindrel_test::Connect(control.Get(), _IPindrelEvents::kIid, recorder.Get()), 0u);
    pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kLow));
  }
  // The control is released before the pump runs, so messages still queued by its transfers are
  // handled while the registry is still isolated. The raw pindrel pointer is dangling from the
  // release on.
  void TearDown() override {
    recorder = nullptr;
    control = nullptr;
    PumpFor(50);
    IsolatedRegistry::TearDown();
  }

  // As the tests use it, 1 means a download is running, 2 that the data arrived but is no label, 3
  // that the transfer failed and 4 that the label is loaded.
  LONG State() {
    LONG state = 0;
    EXPECT_EQ(pindrel->get_ObjectState(&state), S_OK);
    return state;
  }
  // As the tests use it, 1 means the upload is running, 2 that it failed or was not permitted, 3
  // that the server's reply declined it and 4 that the reply accepted it.
  LONG PostResult() {
    LONG result = 0;
    EXPECT_EQ(pindrel->get_PostResult(Variant(), &result), S_OK);
    return result;
  }
  // The getter hands its string to the caller, who frees it. A null BSTR is a valid empty string,
  // and SysStringLen gives 0 for it, so only the pointer needs a substitute.
  std::string Src() {
    BSTR src = nullptr;
    EXPECT_EQ(pindrel->get_Src(&src), S_OK);
    const std::string text = pindrel_test::Utf8(std::u16string_view(src ? src : u"", SysStringLen(src)));
    SysFreeString(src);
    return text;
  }
  LONG Elements() {
    // Starts at -1, which no label can have, so a failed call is not taken for an empty label.
    LONG count = -1;
    pindrel->get_ElementCount(&count);
    return count;
  }
  // Counts events that begin with the prefix. "OnDownloadCompleted" therefore covers success and
  // failure, while "OnDownloadCompleted -1,0" leaves out "-1,-1".
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(
        recorder->events.begin(), recorder->events.end(),
        [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }
  // Takes the setter as a member pointer, so one helper serves Src, Dst, Caption and PostParams.
  // The BSTR is freed when this returns.
  HRESULT PutText(HRESULT (Pindrel::*put)(BSTR), const std::u16string& value) {
    Bstr text{std::u16string_view(value)};
    return (pindrel->*put)(text.Get());
  }

  // The bytes of a label with one element, saved in the given form.
  static std::string LabelBytes(LONG form) {
    // Built in a second control, so the label and the events of the control under test are not
    // touched.
    ComPtr<IDispatch> source = NewControl();
    Pindrel* impl = Impl(source.Get());
    Bstr name{std::u16string_view(u"Greeting")};
    ComPtr<IDispatch> element;
    EXPECT_EQ(impl->CreateElement(1, name.Get(), element.Put()), S_OK);
    impl->MutableSettings().misc.saveFormat = form;
    return SavedBytes(impl);
  }

  // Declared before the control, so it is destroyed after it: no transfer is left talking to a
  // server that has already gone.
  nettest::TestHttpServer server;
  ComPtr<IDispatch> control;
  Pindrel* pindrel = nullptr;
  ComPtr<pindrel_test::EventRecorder> recorder;
};

// The control's bind flags always ask for an asynchronous binding (the synchronous form is
// covered by the transfer's own tests).
TEST_F(LabelTransferTest, DownloadsALabelInEveryForm) {
  for (LONG form = 1; form <= 3; ++form) {
    SCOPED_TRACE("form " + std::to_string(form));
    const std::string path = "/label" + std::to_string(form);
    server.Route(path, Reply{200, {}, {LabelBytes(form)}});
    // The recorder collects over the whole test. Clearing it here makes the count of one
    // completion below apply to this form only.
    recorder->events.clear();
    const HRESULT hr = PutText(&Pindrel::put_Src, server.Url(path));
    ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    // The setter returns while the transfer is still running. The state can be read as 1 here
    // because completion is only delivered once messages are pumped.
    EXPECT_EQ(State(), 1);
    EXPECT_TRUE(PumpUntil([&] { return State() != 1; }));
    EXPECT_EQ(State(), 4);
    EXPECT_EQ(Elements(), 1);
    EXPECT_EQ(Count("OnDownloadCompleted -1,-1"), 1);
    // At least one and not exactly one: how many pieces the body arrives in is up to the network.
    EXPECT_GE(Count("OnDebugEvent Pindrel download chunk received. Size:"), 1);
    EXPECT_EQ(Src(), pindrel_test::Utf8(server.Url(path)));
  }
}

TEST_F(LabelTransferTest, RelativeSrcResolvesAgainstTheOldOne) {
  server.Route("/dir/next.lbl", Reply{200, {}, {LabelBytes(2)}});
  server.Route("/dir/first.lbl", Reply{200, {}, {LabelBytes(2)}});
  ASSERT_TRUE(SUCCEEDED(PutText(&Pindrel::put_Src, server.Url("/dir/first.lbl"))));
  EXPECT_TRUE(PumpUntil([&] { return State() != 1; }));
  ASSERT_TRUE(SUCCEEDED(PutText(&Pindrel::put_Src, u"next.lbl")));
  // Checked before pumping: the address is resolved when it is set, not when the download ends.
  // "next.lbl" replaces the last part of /dir/first.lbl.
  EXPECT_EQ(Src(), pindrel_test::Utf8(server.Url("/dir/next.lbl")));
  EXPECT_TRUE(PumpUntil([&] { return State() != 1; }));
  EXPECT_EQ(State(), 4);
}

TEST_F(LabelTransferTest, FailedDownloadsEndInErrorOrUnusableData) {
  // Sends three bytes but announces 100, so the connection ends before the body is complete.
  server.Route("/short", Reply{200, {}, {"abc"}, 0, false, 100});
  server.Route("/garbage", Reply{200, {}, {"this is no label at all"}});
  const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/x";
  struct Case {
    const char* name;
    std::u16string url;
    // 3 where the transfer itself failed, 2 where all bytes arrived but were not recognised as a
    // label.
    LONG state;
  };
  const Case cases[] = {
      {"404", server.Url("/missing"), 3},
      {"refused", std::u16string(refusedUrl.begin(), refusedUrl.end()), 3},
      {"truncated", server.Url("/short"), 3},
      {"unrecognised", server.Url("/garbage"), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->events.clear();
    Bstr name{std::u16string_view(u"Old")};
    ComPtr<IDispatch> element;
    // Puts an element into the label first; otherwise the 0 elements checked at the end would
    // prove nothing.
    pindrel->CreateElement(1, name.Get(), element.Put());
    const HRESULT hr = PutText(&Pindrel::put_Src, c.url);
    // A failure may be returned by the setter itself or reported later through the pump. Both ways
    // must end in the same state and the same event.
    if (SUCCEEDED(hr)) { EXPECT_TRUE(PumpUntil([&] { return State() != 1; })); }
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(Count("OnDownloadCompleted -1,0"), 1);
    EXPECT_EQ(Count("OnDownloadCompleted -1,-1"), 0);
    EXPECT_EQ(Elements(), 0);  // the label was cleared for the download
  }
}

TEST_F(LabelTransferTest, OnlyTheLastDownloadCounts) {
  // Sends its two pieces 300 ms apart, so this transfer is still under way when the second Src is
  // set.
  server.Route("/slow", Reply{200, {}, {"x", "y"}, 300});
  server.Route("/label", Reply{200, {}, {LabelBytes(2)}});
  ASSERT_TRUE(SUCCEEDED(PutText(&Pindrel::put_Src, server.Url("/slow"))));
  ASSERT_TRUE(SUCCEEDED(PutText(&Pindrel::put_Src, server.Url("/label"))));
  EXPECT_TRUE(PumpUntil([&] { return State() != 1; }));
  // 800 ms is well beyond the delay of the slow reply. If its end were still listened to, it would
  // change the state or raise a second completion here.
  PumpFor(800);  // the first transfer ends meanwhile
  EXPECT_EQ(State(), 4);
  EXPECT_EQ(Elements(), 1);
  EXPECT_EQ(Count("OnDownloadCompleted"), 1);
  EXPECT_EQ(Count("OnDebugEvent Pindrel download completed with result:"), 0);
}

TEST_F(LabelTransferTest, MergeSrcAddsTheLinesAndKeepsSrc) {
  server.Route("/label", Reply{200, {}, {LabelBytes(2)}});
  Bstr name{std::u16string_view(u"Kept")};
  ComPtr<IDispatch> element;
  ASSERT_EQ(pindrel->CreateElement(1, name.Get(), element.Put()), S_OK);
  Bstr url{std::u16string_view(server.Url("/label"))};
  ASSERT_TRUE(SUCCEEDED(pindrel->MergeSrc(url.Get(), Variant())));
  EXPECT_TRUE(PumpUntil([&] { return State() != 1; }));
  EXPECT_EQ(State(), 4);
  // The element made above plus the one in the downloaded label. A plain Src would have cleared
  // the first and left 1.
  EXPECT_EQ(Elements(), 2);
  // Src was never set, and the merged address must not take its place.
  EXPECT_EQ(Src(), "");
}

TEST_F(LabelTransferTest, UploadSendsTheLabelAndReadsTheReply) {
  struct Case {
    const char* name;
    Reply reply;
    LONG result;
    const char* event;
    const char* src;
  };
  // Only the first line of the reply counts, and the word OK is accepted in either case. In the
  // first row the blank and the carriage return after "newsrc" are cut off and "more" is ignored.
  // Without a line feed the upload is still accepted, but the address is not taken. A status of
  // 500 fails the transfer whatever the body says.
  const Case cases[] = {
      {"accepted with address", Reply{200, {}, {"OK newsrc \r\n", "more"}}, 4,
       "OnPostCompleted -1,-1", "newsrc"},
      {"accepted lower case", Reply{200, {}, {"ok\r\n"}}, 4, "OnPostCompleted -1,-1", "old"},
      {"accepted without line feed", Reply{200, {}, {"OK other"}}, 4, "OnPostCompleted -1,-1",
       "old"},
      {"refused by the server", Reply{200, {}, {"NO thanks\n"}}, 3, "OnPostCompleted -1,0", "old"},
      {"transfer failed", Reply{500, {}, {"OK but broken\n"}}, 2, "OnPostCompleted -1,0", "old"},
  };
  pindrel->put_DisableConnectivity(VARIANT_TRUE);  // Src only stores; PostData still uploads
  PutText(&Pindrel::put_Caption, u"A b&c\u00e9");
  PutText(&Pindrel::put_PostParams, u"x=1&y=a b");
  EXPECT_EQ(PutText(&Pindrel::put_Dst, server.Url("/up")), S_OK);  // stored only
  EXPECT_TRUE(server.Requests().empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Route("/up", c.reply);
    recorder->events.clear();
    // The first row replaces Src by "newsrc", so it is set back for each row.
    PutText(&Pindrel::put_Src, u"old");
    // The server keeps the requests of all rows, so each row is checked as one more than before.
    const std::size_t before = server.Requests().size();
    ASSERT_TRUE(SUCCEEDED(pindrel->PostData()));
    EXPECT_EQ(PostResult(), 1);
    EXPECT_TRUE(PumpUntil([&] { return PostResult() != 1; }));
    EXPECT_EQ(PostResult(), c.result);
    EXPECT_EQ(Count(c.event), 1);
    EXPECT_EQ(Count("OnDebugEvent Post result="), 1);
    EXPECT_EQ(Src(), c.src);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_EQ(requests.back().method, "POST");
    // Within the caption '&' must be escaped or it would start a new parameter: "A b&c" becomes
    // A%20b%26c, and U+00E9 is sent as its two UTF-8 bytes. PostParams is already a query, so its
    // '&' and '=' stay and only the blank is escaped.
    EXPECT_EQ(requests.back().target, "/up?LabelCaption=A%20b%26c%C3%A9&x=1&y=a%20b");
    // Only the first four bytes are compared, since the uploaded label has a caption and no
    // element and so differs from the sample further on.
    EXPECT_EQ(requests.back().body.rfind(LabelBytes(2).substr(0, 4), 0), 0u);
  }
}

// Past the download limit the transfer stops and the load fails; nothing of it is used.
TEST_F(LabelTransferTest, EndlessBodyStopsAtTheLimit) {
  // The limit is lowered to 1048576 bytes, the number the debug event below has to name. It
  // applies to the whole process, so it is set back to the constant before the results are
  // checked.
  label_control::SetLabelDownloadLimitForTesting(1 << 20);
  // 400 pieces of 64 KB make 25 MB, far beyond the limit. Sent chunked, the reply announces no
  // length, so the excess can only be noticed by counting what arrives.
  Reply endless{200, {}, std::vector<std::string>(400, std::string(64 << 10, 'x'))};
  endless.chunked = true;
  server.Route("/endless", endless);
  ASSERT_TRUE(SUCCEEDED(PutText(&Pindrel::put_Src, server.Url("/endless"))));
  EXPECT_TRUE(PumpUntil([&] { return State() != 1; }));
  label_control::SetLabelDownloadLimitForTesting(label_control::kLabelDownloadLimit);
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(Count("OnDownloadCompleted -1,0"), 1);
  EXPECT_EQ(Count("OnDebugEvent Pindrel download stopped: the label is larger than the limit of "
                  "1048576 bytes."),
            1);
  EXPECT_EQ(Elements(), 0);
}

// Devices and FIFOs are no labels: they fail at once instead of growing or blocking for ever.
TEST_F(LabelTransferTest, NonRegularLocalFilesFailAtOnce) {
  const std::string fifo = (std::filesystem::path(dir()) / "label.fifo").string();
  // Nothing ever opens the FIFO for writing, so an ordinary open for reading would block this
  // thread for good.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& url : {std::string("file:///dev/zero"), std::string("file://") + fifo,
                                 std::string("file://") + dir()}) {
    SCOPED_TRACE(url);
    recorder->events.clear();
    // The time is taken around the setter and the pump together, because the failure may come from
    // either. One second is ample for a file that is turned down before it is read.
    const auto start = std::chrono::steady_clock::now();
    const HRESULT hr = PutText(&Pindrel::put_Src, platform::com::Utf8ToUtf16(url));
    if (SUCCEEDED(hr)) { EXPECT_TRUE(PumpUntil([&] { return State() != 1; })); }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(State(), 3);
    EXPECT_EQ(Count("OnDownloadCompleted -1,0"), 1);
  }
}

// A download costs about its own size in memory: the body is handed on, not kept in each layer.
TEST_F(LabelTransferTest, DownloadMemoryStaysNearTheBodySize) {
  constexpr std::size_t kBody = 48u << 20;
  Reply big{200, {}, {}};
  for (std::size_t sent = 0; sent < kBody; sent += 1 << 20) big.pieces.emplace_back(1 << 20, 'x');
  server.Route("/big", big);
  // Measured after the reply has been built and handed to the server, so the test's own copies of
  // the 48 MB do not count as cost of the download.
  const long before = CurrentRssKb();
  ASSERT_TRUE(SUCCEEDED(PutText(&Pindrel::put_Src, server.Url("/big"))));
  EXPECT_TRUE(PumpUntil([&] { return State() != 1; }));
  EXPECT_EQ(State(), 2);  // no label, but all of it arrived
  EXPECT_EQ(Count("OnDebugEvent Pindrel cannot recognize the data format."), 1);
  // The memory figures are in KB, hence the 1024. The peak covers the whole life of the process,
  // so a higher peak from an earlier test can only raise the ratio, never hide a cost.
  const double ratio = static_cast<double>(PeakRssKb() - before) * 1024 / kBody;
  std::printf("peak memory of a %zu MB download: %.2f times its size\n", kBody >> 20, ratio);
  RecordProperty("peak_ratio", std::to_string(ratio));
  // Measured 1.3-1.55 (it was 3.5-3.7 when every layer kept the body); the margin keeps the
  // allocator's timing from making the test flaky. Sanitizers keep freed memory for a while.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_LT(ratio, 2.0);
#endif
}

// A label that came from the network takes a Src from an upload reply only as the network
// address it resolves to against its own (without one, against where its merged content came
// from); a local label takes it as it stands.
TEST_F(LabelTransferTest, ReplyFromTheNetworkCannotPointTheLabelAtLocalFiles) {
  struct Case {
    std::u16string src;
    const char* reply;
    std::string taken;  // the new Src; empty: the old one stays
    bool merged = false;  // the label first merges a label from the network
  };
  const std::u16string network = server.Url("/dir/label");
  const std::string host = pindrel_test::Utf8(server.Url(""));
  // Against /dir/label, "next.lbl" becomes /dir/next.lbl and "/tmp/x.lbl" becomes a path on the
  // same server, not a local one. Two leading slashes or backslashes name another host and take
  // over the scheme http. "%66ile:" is not decoded to "file:" and stays an ordinary relative name.
  // The local label takes both replies word for word.
  const Case cases[] = {
      {network, "OK file:///etc/passwd\n", ""},
      {network, "OK FILE:///tmp/x.lbl\n", ""},
      {network, "OK c:\\labels\\x.lbl\n", ""},
      {network, "OK mk:@x\n", ""},
      {network, "OK /tmp/x.lbl\n", host + "/tmp/x.lbl"},
      {network, "OK next.lbl\n", host + "/dir/next.lbl"},
      {network, "OK //elsewhere.example/x\n", "http://elsewhere.example/x"},
      {network, "OK \\\\elsewhere.example\\x\n", "http://elsewhere.example/x"},
      {network, "OK%66ile:///x\n", host + "/dir/%66ile:///x"},
      {network, "OK https://elsewhere.example/x.lbl\n", "https://elsewhere.example/x.lbl"},
      {u"file:///tmp/local.lbl", "OK file:///tmp/next.lbl\n", "file:///tmp/next.lbl"},
      {u"file:///tmp/local.lbl", "OK next.lbl\n", "next.lbl"},
      {u"", "OK file:///tmp/next.lbl\n", "", true},
      {u"", "OK next.lbl\n", host + "/net/next.lbl", true},
  };
  server.Route("/net/merged.lbl", Reply{200, {}, {LabelBytes(2)}});
  // Stops the download that setting Src would start. MergeSrc and PostData still use the network,
  // which the rows below rely on.
  pindrel->put_DisableConnectivity(VARIANT_TRUE);  // Src only stores
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    server.Route("/up", Reply{200, {}, {c.reply}});
    recorder->events.clear();
    // Empties the label left by the row before. Otherwise the second merged row would find 2
    // elements instead of 1.
    pindrel->Clear(VARIANT_TRUE);
    PutText(&Pindrel::put_Src, c.src);
    // Src is empty in these rows, so the address of the merged content serves as the base:
    // "next.lbl" becomes /net/next.lbl, and the file address is turned down.
    if (c.merged) {
      Bstr url{std::u16string_view(server.Url("/net/merged.lbl"))};
      ASSERT_TRUE(SUCCEEDED(pindrel->MergeSrc(url.Get(), Variant())));
      ASSERT_TRUE(PumpUntil([&] { return State() != 1; }));
      ASSERT_EQ(Elements(), 1);
    }
    ASSERT_TRUE(SUCCEEDED(PutText(&Pindrel::put_Dst, server.Url("/up"))));
    ASSERT_TRUE(SUCCEEDED(pindrel->PostData()));
    EXPECT_TRUE(PumpUntil([&] { return PostResult() != 1; }));
    // The upload counts as accepted even where the offered address is not taken; only Src stays as
    // it was and the debug event says so.
    EXPECT_EQ(PostResult(), 4);
    EXPECT_EQ(Src(), c.taken.empty() ? pindrel_test::Utf8(c.src) : c.taken);
    EXPECT_EQ(Count("OnDebugEvent Pindrel upload reply names a Src that does not use the network"),
              c.taken.empty() ? 1 : 0);
  }
}

// A refused upload ends as a failed one, at once, and says which target was refused.
TEST_F(LabelTransferTest, RefusedTargetIsNotContactedAndTheUploadEnds) {
  pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kHigh));  // no privileged sites
  server.Route("/up", Reply{200, {}, {"OK\n"}});
  // S_FALSE is a success code, so SUCCEEDED would be true here as well. The exact value has to be
  // compared to tell a refusal from a started upload.
  EXPECT_EQ(PutText(&Pindrel::put_Dst, server.Url("/up")), S_FALSE);
  // Read without pumping: the refusal is complete when the setter returns, and the event has
  // already been raised.
  EXPECT_EQ(PostResult(), 2);
  EXPECT_EQ(Count("OnPostCompleted -1,0"), 1);
  EXPECT_EQ(Count("OnDebugEvent Pindrel upload refused by the security settings. Target:" +
                  pindrel_test::Utf8(server.Url("/up")) + "?LabelCaption="),
            1);
  // Gives a late request or a second completion time to show up before the same values are checked
  // again.
  PumpFor(200);
  EXPECT_EQ(PostResult(), 2);
  EXPECT_EQ(Count("OnPostCompleted"), 1);
  EXPECT_TRUE(server.Requests().empty());
}

// Addresses that name a privileged site in their text but reach another server or path are
// not delivered without the question: at High they are refused, at Medium the user is asked.
TEST_F(LabelTransferTest, TrickedPrivilegedSitesAreNotDelivered) {
  const std::string port = std::to_string(server.port());
  const std::u16string sites = u"Software\\Quorvane\\Tessary\\PrivilegedSites";
  control_test::WriteString(HKEY_LOCAL_MACHINE, sites, u"0", u"http://trusted.example");
  control_test::WriteString(HKEY_LOCAL_MACHINE, sites, u"1",
                            platform::com::Utf8ToUtf16("http://127.0.0.1:" + port + "/app/"));
  server.Route("/p", Reply{200, {}, {"OK\n"}});
  server.Route("/app/up", Reply{200, {}, {"OK\n"}});
  // In the first three everything before the '@' is user information, and the connection would go
  // to 127.0.0.1. The last two start with the privileged /app/ but resolve to /p. Both listed
  // sites therefore appear in the text of some address without being its target.
  const std::string tricks[] = {
      "http://trusted.example:x@127.0.0.1:" + port + "/p",
      "http://trusted.example:@127.0.0.1:" + port + "/p",
      "HTTP://TRUSTED.EXAMPLE:80@127.0.0.1:" + port + "/p",
      "http://127.0.0.1:" + port + "/app/../p",
      "http://127.0.0.1:" + port + "/app/%2E%2E/p",
  };
  pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kHigh));
  for (const std::string& url : tricks) {
    SCOPED_TRACE(url);
    recorder->events.clear();
    EXPECT_EQ(PutText(&Pindrel::put_Dst, platform::com::Utf8ToUtf16(url)), S_FALSE);
    EXPECT_EQ(PostResult(), 2);
    EXPECT_EQ(Count("OnPostCompleted -1,0"), 1);
  }
  pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kMedium));
  for (const std::string& url : tricks) {
    SCOPED_TRACE(url);
    // One answer for each address: OK with No still selected. The upload stays refused, and the
    // single recorded question shows that the site list did not let the address through.
    scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(367).Press(IDOK));
    EXPECT_EQ(PutText(&Pindrel::put_Dst, platform::com::Utf8ToUtf16(url)), S_FALSE);
    EXPECT_EQ(scripted::TakeAsked().size(), 1u);
  }
  PumpFor(200);
  // The server has routes for /p and would have answered, so the empty list shows that no
  // connection was made for any of the addresses at either level.
  EXPECT_TRUE(server.Requests().empty());

  // The privileged path itself is delivered without a question.
  pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kHigh));
  // The counterpart to the refused addresses: /app/up lies under the second listed site. Without
  // it, a check that refused everything would pass this test.
  ASSERT_TRUE(SUCCEEDED(PutText(&Pindrel::put_Dst, server.Url("/app/up"))));
  EXPECT_TRUE(PumpUntil([&] { return PostResult() != 1; }));
  EXPECT_EQ(PostResult(), 4);
  // Asserted and not just expected, because the next line reads element 0.
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target.rfind("/app/up?", 0), 0u);
  EXPECT_TRUE(scripted::Asked().empty());
}

TEST_F(LabelTransferTest, UploadToAFileFailsWithoutWriting) {
  const std::filesystem::path target = std::filesystem::path(dir()) / "upload.txt";
  const std::u16string url = platform::com::Utf8ToUtf16("file://" + target.string());
  const HRESULT hr = PutText(&Pindrel::put_Dst, url);
  // The failure may come from the setter or later through the pump. The level is Low here, so it
  // is the upload to a file that fails and not the security check.
  if (SUCCEEDED(hr)) { EXPECT_TRUE(PumpUntil([&] { return PostResult() != 1; })); }
  EXPECT_EQ(PostResult(), 2);
  EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(LabelTransferTest, UploadDoesNotFollowARedirect) {
  server.Route("/up", Reply{302, {"Location: " + pindrel_test::Utf8(server.Url("/other"))}, {}});
  server.Route("/other", Reply{200, {}, {"OK\n"}});
  ASSERT_TRUE(SUCCEEDED(PutText(&Pindrel::put_Dst, server.Url("/up"))));
  // The 302 itself ends the upload as failed. Followed, /other would have answered OK and the
  // result would have been 4.
  EXPECT_TRUE(PumpUntil([&] { return PostResult() != 1; }));
  EXPECT_EQ(PostResult(), 2);
  EXPECT_EQ(Count("OnPostCompleted -1,0"), 1);
  // Looks at each request the server received, so even one extra call to /other would fail here.
  for (const auto& request : server.Requests()) EXPECT_EQ(request.target.rfind("/up", 0), 0u);
}

}  // namespace
