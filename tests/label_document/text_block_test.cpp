// The text block element: defaults and its TEXT line (both ways and in every stream form),
// drawing into its rectangle with both alignments at several zooms, IPersistStreamInit, the
// transfer members, and its content transfers as the element sees them: the host's start
// requests, stale transfers, the download limit, text split inside a character, failures that
// keep the old text, the upload URL and the reply rule.
#include "label_document/text_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "element_test_host.h"
#include "label_document/base/stream_records.h"
#include "label_document/label_document.h"
#include "label_format_test_support.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "platform/text/code_page.h"
#include "tests/support/label_hosts.h"

using namespace label_document;

namespace {

using element_test::Raster;
using element_test::Utf8;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

// A control as the element sees it, recording the transfers it is asked to start and the
// events it is asked to fire.
class TransferHost : public DocumentLabelHost {
 public:
  // One start request, copied by value so that a test can inspect it after the call has returned.
  // The sink is a plain pointer without a reference, so the element must still be alive when
  // Chunk, End or Reply call through it.
  struct Started {
    bool upload;
    ElementTransferSink* sink;
    LONG id;
    std::u16string url;
    std::u16string verb;
    std::string body;  // a text body in its code page
    unsigned codePage;
    DWORD bindFlags;
  };
  // Records the request and answers at once with startResult; no data follows by itself. The test
  // plays the transfer later through the recorded sink and id, which lets it choose the order of
  // chunks and deliver calls for a transfer that has gone stale.
  HRESULT StartElementDownload(const ElementDownloadRequest& r) override {
    started.push_back({false, r.sink, r.transferId, r.url, u"", "", 0, r.bindFlags});
    // S_FALSE is how a host reports a refused address. It passes SUCCEEDED, so the element has to
    // tell it from S_OK, and the address goes back through this pointer to appear in the debug
    // text.
    if (startResult == S_FALSE && r.refused != nullptr) *r.refused = u"file:///refused";
    return startResult;
  }
  HRESULT StartElementUpload(const ElementUploadRequest& r) override {
    std::string body;
    // A body that is not a string is recorded as empty. SysStringLen supplies the length, so a NUL
    // inside the text would not cut it short.
    if (r.body != nullptr && r.body->vt == VT_BSTR)
      body = platform::text::FromWide(
          std::u16string_view(r.body->bstrVal, SysStringLen(r.body->bstrVal)), r.codePage);
    started.push_back({true, r.sink, r.transferId, r.url, r.verb, body, r.codePage, 0});
    if (startResult == S_FALSE && r.refused != nullptr) *r.refused = u"http://refused.test/";
    return startResult;
  }
  // Events are kept as text in the order they fire, with the flag printed as 1 or 0: a good
  // download of element 0 becomes "download 0,1".
  void FireDownloadCompleted(int element, bool ok) override {
    events.push_back("download " + std::to_string(element) + "," + std::to_string(ok));
  }
  void FirePostCompleted(int element, bool ok) override {
    events.push_back("post " + std::to_string(element) + "," + std::to_string(ok));
  }
  void FireDebugEvent(const OLECHAR* text) override { events.push_back("debug " + Utf8(text)); }

  std::vector<Started> started;
  std::vector<std::string> events;
  // The answer of both start calls. Tests change it to S_FALSE or an error code to reach the
  // refusal and start failure paths.
  HRESULT startResult = S_OK;
};

// Sends the bytes under the id stored in s, so passing an older record plays a stale transfer. The
// sink's answer is dropped; the limit cases call the sink directly because they need it.
void Chunk(const TransferHost::Started& s, std::string_view bytes) {
  s.sink->OnElementDownloadChunk(s.id, reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
}
void End(const TransferHost::Started& s, HRESULT hr = S_OK, std::u16string_view mime = u"") {
  s.sink->OnElementDownloadEnd(s.id, hr, mime);
}
// Delivers the reply as one chunk with its terminating NUL counted in the size, so "OK" arrives as
// three bytes, and then ends the upload with hr.
void Reply(const TransferHost::Started& s, std::string_view bytes, HRESULT hr = S_OK) {
  std::string z(bytes);
  z += '\0';
  s.sink->OnElementUploadChunk(s.id, reinterpret_cast<const BYTE*>(z.data()), z.size());
  s.sink->OnElementUploadEnd(s.id, hr);
}

// Save leaves the line in the stream as a length-prefixed string, so the stream is rewound before
// it is read. "<fail>" marks a failed Save and an empty result a string that could not be read;
// neither can be mistaken for a TEXT line.
std::string SavedLine(PDText* t) {
  ComPtr<IStream> stream;
  platform::com::CreateMemoryStream(stream.Put());
  if (FAILED(static_cast<IElementPersist*>(t)->Save(stream.Get()))) return "<fail>";
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  Bstr line;
  if (ReadLengthPrefixedString(line.Put(), stream.Get(), kMaxRecordBytes) != S_OK) return {};
  return Utf8(line.View());
}

// The cast names the interface that takes a line as a string, because the block also carries
// IPersistStreamInit with a Load and a Save of its own.
HRESULT LoadLine(PDText* t, std::u16string_view line) {
  Bstr b(line);
  return static_cast<IElementPersist*>(t)->Load(b.Get());
}

std::string Str(const Bstr& b) { return Utf8(b.View()); }

// The class registration and the download limit outlive a single test, so the fixture puts both
// back at the end. The settings written in SetUp are the source of the colours, font and
// transparency expected in the default line.
class TextBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registering null hands back the creator that was in place. It has to be caught here, before
    // RegisterTextBlockClass puts in its own, or TearDown would have nothing to restore.
    previous_ = RegisterElementClass(kElementText, nullptr);
    RegisterTextBlockClass();
    LabelSettings& s = host.doc.Settings();
    s.layout.foreColor = 8388608;
    s.layout.backColor = 16777215;
    s.textDefaults.fontFace = Bstr(u"Arial");
    s.textDefaults.fontSize = 400;
    s.textDefaults.charset = 1;
    s.textDefaults.transparent = -1;
    s.textDefaults.orientation = 0;
    s.textDefaults.codePage = 0;
  }
  // This runs even when an ASSERT ends the test body early, so the 32 byte limit set by one test
  // cannot carry over into the next.
  void TearDown() override {
    host.doc.Elements().ClearElements();
    RegisterElementClass(kElementText, previous_);
    ElementTransfer::SetDownloadLimitForTesting(0);
  }
  // Adds a block to the document's element list and returns a borrowed pointer. The creation
  // reference and the queried one are both released before the caller sees it, so the pointer
  // holds good only while the list, or a reference the test takes itself, keeps the element.
  PDText* Create(const char16_t* name = u"T1") {
    Bstr n(name);
    IDispatch* d = nullptr;
    if (FAILED(host.doc.Elements().CreateElement(kElementText, n.Get(), &d)) || d == nullptr)
      return nullptr;
    d->Release();  // the list keeps its reference
    ComPtr<IPDText> t;
    d->QueryInterface(IPDText::kIid, t.PutVoid());
    return static_cast<PDText*>(t.Get());
  }

  TransferHost host;
  ElementCreator previous_ = nullptr;
};

TEST_F(TextBlockTest, NewTextBlockSavesItsDefaults) {
  // Two blocks come first so that the text of the third, "Text element 3", shows a running number
  // and not a fixed word.
  Create(u"A");
  Create(u"B");
  PDText* t = Create(u"T1");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(SavedLine(t),
            "TEXT:T1:2000,2000,2000,2000,8388608,16777215,-1,-1,-1,Arial,400,1,0,0,0,0:"
            "Text element 3:0,0,0,,,,?,POST");
  // A block that has transferred nothing yet reports 4, the same value that a finished download or
  // an accepted upload leaves behind.
  EXPECT_EQ(t->Transfer().State(), 4);
  EXPECT_EQ(t->Transfer().PostResult(), 4);
  LONG type = 0;
  EXPECT_EQ(t->get_ElementType(&type), S_OK);
  EXPECT_EQ(type, kElementText);
  EXPECT_TRUE(host.started.empty());

  // With placing on, a new block takes the host's rectangle brought back to 100 percent. At zoom
  // 200 the values halve: left 100 gives x 50, top 200 gives y 100, the width 700 - 100 = 600
  // gives 300 and the height 500 - 200 = 300 gives 150.
  host.placing = true;
  host.placeRect = RECT{100, 200, 700, 500};
  host.doc.Settings().edit.zoom = 200;
  PDText* placed = Create(u"P");
  EXPECT_EQ(placed->Props().x, 50);
  EXPECT_EQ(placed->Props().y, 100);
  EXPECT_EQ(placed->Props().width, 300);
  EXPECT_EQ(placed->Props().height, 150);
}

TEST_F(TextBlockTest, LinesReadBackFieldByField) {
  PDText* t = Create();
  // Colons separate the groups of a line and commas the fields within them, so a text writes \C
  // for a colon, \c for a comma and \n for a line break. L\Cne\none thus loads as "L:ne", a line
  // break and "one".
  const std::u16string line =
      u"TEXT:T1:10,-20,300,400,255,65280,0,1,0,DejaVu Sans,120,204,-1,0,-1,90:"
      u"L\\Cne\\none \u00e9\u20ac\\c:-1,-1,1252,http\\C//h/\\C1,,up\\c,a=1&b=2,PUT";
  ASSERT_EQ(LoadLine(t, line), S_OK);
  const PDText::Properties& p = t->Props();
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, -20);
  EXPECT_EQ(p.width, 300);
  EXPECT_EQ(p.height, 400);
  EXPECT_EQ(p.color, 255u);
  EXPECT_EQ(p.bkColor, 65280u);
  EXPECT_EQ(p.transparent, 0);
  EXPECT_EQ(p.hAlignment, 1);
  EXPECT_EQ(p.vAlignment, 0);
  EXPECT_EQ(Str(p.fontFace), "DejaVu Sans");
  EXPECT_EQ(p.fontSize, 120);
  EXPECT_EQ(p.charset, 204);
  EXPECT_EQ(p.bold, -1);
  EXPECT_EQ(p.itallic, 0);
  EXPECT_EQ(p.underline, -1);
  EXPECT_EQ(p.orientation, 90);
  EXPECT_EQ(p.text.View(), u"L:ne\none \u00e9\u20ac,");
  EXPECT_EQ(t->Locked(), -1);
  EXPECT_EQ(t->Hidden(), -1);
  EXPECT_EQ(t->CodePage(), 1252);
  EXPECT_EQ(Str(p.href), "http://h/:1");
  EXPECT_EQ(Str(p.src), "");
  EXPECT_EQ(Str(p.dst), "up,");
  EXPECT_EQ(Str(p.postParams), "a=1&b=2");
  EXPECT_EQ(Str(p.postVerb), "PUT");
  // Saving straight after loading has to give the same line, so escapes, negative numbers and the
  // empty Src between Href and Dst must survive both directions.
  EXPECT_EQ(SavedLine(t), Utf8(line));
  EXPECT_TRUE(host.started.empty());  // no Src, no download

  // A short line: texts emptied, numbers, flags and Href kept; another keyword changes nothing.
  ASSERT_EQ(LoadLine(t, u"TEXT:T1:1,2"), S_OK);
  EXPECT_EQ(t->Props().x, 1);
  EXPECT_EQ(t->Props().y, 2);
  EXPECT_EQ(t->Props().width, 300);
  EXPECT_EQ(t->Props().fontSize, 120);
  EXPECT_EQ(Str(t->Props().fontFace), "");
  EXPECT_EQ(Str(t->Props().text), "");
  EXPECT_EQ(Str(t->Props().postVerb), "");
  EXPECT_EQ(Str(t->Props().href), "http://h/:1");
  // The keyword is rejected before a field is stored: x stays 1 although the line carries a 5.
  EXPECT_EQ(LoadLine(t, u"LABEL:T1:5,5"), E_FAIL);
  EXPECT_EQ(t->Props().x, 1);

  // A face that would break the line is refused where it is set.
  Bstr face(u"A,B");
  EXPECT_EQ(t->put_FontFace(face.Get()), E_INVALIDARG);
}

TEST_F(TextBlockTest, ALineWithASrcDownloadsAtOnceWhateverDisableConnectivitySays) {
  PDText* t = Create();
  t->put_DisableConnectivity(VARIANT_TRUE);
  ASSERT_EQ(LoadLine(t, u"TEXT:T1:0,0,10,10,0,0,0,0,0,,1,0,0,0,0,0:old:0,0,0,,body.txt,,?,POST"),
            S_OK);
  ASSERT_EQ(host.started.size(), 1u);
  EXPECT_FALSE(host.started[0].upload);
  EXPECT_EQ(host.started[0].url, u"body.txt");
  // The bind flags tell the ways of starting apart: a loaded line asks with kReloadBindFlags,
  // put_Src below with kControlBindFlags.
  EXPECT_EQ(host.started[0].bindFlags, PDText::kReloadBindFlags);
  EXPECT_EQ(t->Transfer().State(), 1);

  // put_Src with DisableConnectivity only stores; Reload downloads.
  Bstr src(u"other.txt");
  ASSERT_EQ(t->put_Src(src.Get()), S_OK);
  EXPECT_EQ(host.started.size(), 1u);
  ASSERT_EQ(t->Reload(), S_OK);
  ASSERT_EQ(host.started.size(), 2u);
  EXPECT_EQ(host.started[1].url, u"other.txt");
  t->put_DisableConnectivity(VARIANT_FALSE);
  ASSERT_EQ(t->put_Src(src.Get()), S_OK);
  ASSERT_EQ(host.started.size(), 3u);
  EXPECT_EQ(host.started[2].bindFlags, ElementTransfer::kControlBindFlags);
  // An empty Src starts nothing.
  Bstr empty(u"");
  EXPECT_EQ(t->put_Src(empty.Get()), S_OK);
  EXPECT_EQ(t->Reload(), S_OK);
  EXPECT_EQ(host.started.size(), 3u);
}

// Text downloads: only the current transfer counts, the text is decoded whole in CodePage, a
// failure of any kind keeps the old text.
TEST_F(TextBlockTest, DownloadsDecodeWholeAndOnlyTheCurrentOneCounts) {
  PDText* t = Create();
  t->SetCodePage(65001);
  Bstr src(u"a.txt");
  ASSERT_EQ(t->put_Src(src.Get()), S_OK);
  // Setting the same address again still starts a second transfer, which takes over from the
  // first. The ids must differ, since the id is what the element has to tell late calls for the
  // first one by.
  ASSERT_EQ(t->put_Src(src.Get()), S_OK);
  ASSERT_EQ(host.started.size(), 2u);
  // These are copies because a later start can grow the vector, which would leave references into
  // it dangling.
  const auto stale = host.started[0];
  const auto current = host.started[1];
  EXPECT_NE(stale.id, current.id);
  // "Grüße €": the ü, ß and € are cut between chunks.
  const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC";
  // The eleven bytes are cut after 3, 5 and 9. The first chunk ends with C3, the lead byte of ü;
  // the second holds BC and the C3 of ß; the third ends with E2, the first of the three bytes of
  // €. Decoding chunk by chunk would spoil all three characters.
  Chunk(current, utf8.substr(0, 3));
  Chunk(stale, "STALE");
  Chunk(current, utf8.substr(3, 2));
  Chunk(current, utf8.substr(5, 4));
  Chunk(current, utf8.substr(9));
  // A failing end for the stale id must not touch the running transfer: the state stays 1 and no
  // event fires.
  End(stale, E_FAIL);
  EXPECT_EQ(t->Transfer().State(), 1);
  EXPECT_TRUE(host.events.empty());
  End(current);
  EXPECT_EQ(t->Props().text.View(), u"Gr\u00fc\u00dfe \u20ac");
  EXPECT_EQ(t->Transfer().State(), 4);
  EXPECT_EQ(host.events, (std::vector<std::string>{"download 0,1"}));

  // The state tells the failures apart: 3 when the transfer itself ends with an error, 2 when the
  // element stops it for its size. The body is the second chunk of a run; two bytes go ahead of
  // it.
  struct Case {
    const char* what;
    std::string body;
    HRESULT result;
    LONG state;
    std::string debug;
  } cases[] = {
      {"failed transfer", "partial", static_cast<HRESULT>(0x800C0005), 3,
       "debug Element download completed with result:-2146697211 (0x800C0005: The server or proxy "
       "was not found.)"},
      {"over the limit", std::string(40, 'x'), S_OK, 2,
       "debug Element download stopped: the content is larger than the limit of 32 bytes."},
  };
  // The limit applies to the sum of the chunks and not to each one: 2 + 7 = 9 bytes stay below 32,
  // while 2 + 40 = 42 go over it.
  ElementTransfer::SetDownloadLimitForTesting(32);
  for (const Case& c : cases) {
    host.events.clear();
    ASSERT_EQ(t->Reload(), S_OK) << c.what;
    const auto run = host.started.back();
    EXPECT_TRUE(run.sink->OnElementDownloadChunk(run.id, reinterpret_cast<const BYTE*>("ab"), 2));
    // False tells the host to stop sending. For the large body the end that follows still says
    // S_OK, and the run must count as failed all the same.
    const bool goesOn = run.sink->OnElementDownloadChunk(
        run.id, reinterpret_cast<const BYTE*>(c.body.data()), c.body.size());
    EXPECT_EQ(goesOn, c.body.size() + 2 <= 32) << c.what;
    End(run, c.result);
    EXPECT_EQ(t->Transfer().State(), c.state) << c.what;
    EXPECT_EQ(t->Props().text.View(), u"Gr\u00fc\u00dfe \u20ac") << c.what;
    // Comparing the whole vector also fixes the order: the completion event first, then the debug
    // text.
    EXPECT_EQ(host.events, (std::vector<std::string>{"download 0,0", c.debug})) << c.what;
  }

  // A refused address (S_FALSE) fails at once; a start failure gives 3 and is returned.
  host.events.clear();
  // No End call follows in this part. The refusal alone finishes the transfer, and both events
  // have fired by the time Reload returns.
  host.startResult = S_FALSE;
  EXPECT_EQ(t->Reload(), S_FALSE);
  EXPECT_EQ(t->Transfer().State(), 2);
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events[0], "download 0,0");
  EXPECT_NE(host.events[1].find("Refused:file:///refused"), std::string::npos) << host.events[1];
  host.startResult = E_OUTOFMEMORY;
  EXPECT_EQ(t->Reload(), E_OUTOFMEMORY);
  EXPECT_EQ(t->Transfer().State(), 3);
  EXPECT_EQ(t->Props().text.View(), u"Gr\u00fc\u00dfe \u20ac");
}

TEST_F(TextBlockTest, DetachedElementsIgnoreTheirRunningTransfersAndRefuseNewOnes) {
  PDText* t = Create();
  // Clearing the list drops its reference. Without this one the block would be destroyed, and both
  // t and the recorded sinks would point at freed memory.
  ComPtr<IDispatch> keep(t->Self());
  Bstr src(u"a.txt");
  ASSERT_EQ(t->put_Src(src.Get()), S_OK);
  Bstr dst(u"http://up.test/");
  ASSERT_EQ(t->put_Dst(dst.Get()), S_OK);
  ASSERT_EQ(host.started.size(), 2u);
  host.doc.Elements().ClearElements();  // detaches
  // The host may deliver data after the block has left its document. The calls still reach a
  // living object but must have no effect: the default text stays, and Src keeps "a.txt" instead
  // of taking "next" from the reply.
  Chunk(host.started[0], "late");
  End(host.started[0]);
  Reply(host.started[1], "OK next\n");
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(t->Props().text.View(), u"Text element 1");
  EXPECT_EQ(Str(t->Props().src), "a.txt");
  EXPECT_EQ(t->put_Src(src.Get()), E_UNEXPECTED);
  EXPECT_EQ(t->Reload(), E_UNEXPECTED);
  EXPECT_EQ(t->put_Dst(dst.Get()), E_UNEXPECTED);
  EXPECT_EQ(t->PostData(), E_UNEXPECTED);
  BSTR out = nullptr;
  EXPECT_EQ(t->get_Dst(&out), E_UNEXPECTED);
  // The null pointer is checked before the detached state, so the answer here is E_POINTER and not
  // E_UNEXPECTED.
  EXPECT_EQ(t->get_Dst(nullptr), E_POINTER);
  // Src can still be read once detached, unlike Dst. The string handed out belongs to the caller,
  // who frees it.
  EXPECT_EQ(t->get_Src(&out), S_OK);
  SysFreeString(out);
  EXPECT_EQ(t->Draw(nullptr, RECT{}, 100), E_FAIL);
}

TEST_F(TextBlockTest, UploadUrlsCarryTheElementAndTheLabel) {
  PDText* t = Create();
  LabelSettings& s = host.doc.Settings();
  s.transfer.postParams = Bstr(u"LabelUID=X");
  s.stock.caption = Bstr(u"C");
  const ElementTransfer& x = t->Transfer();
  // The order in the address is the parameters, the extra part, Name and ElementType, the
  // control's parameters and the caption. Empty parameters switch the whole addition off, even
  // with a caption set, while a bare "?" adds it without parameters of its own. A leading "?" is
  // optional and is dropped from the control's parameters; an empty caption leaves LabelCaption
  // out.
  struct Case {
    std::u16string dst, params, extra, controlParams, caption, url;
  } cases[] = {
      {u"http://h/up", u"?", u"", u"LabelUID=X", u"C",
       u"http://h/up?Name=T1&ElementType=2&LabelUID=X&LabelCaption=C"},
      {u"http://h/up", u"", u"", u"LabelUID=X", u"C", u"http://h/up"},
      {u"http://h/up", u"a=1", u"", u"", u"", u"http://h/up?a=1&Name=T1&ElementType=2"},
      {u"http://h/up", u"?a=1", u"ImageType=4&", u"?k=v", u"",
       u"http://h/up?a=1&ImageType=4&Name=T1&ElementType=2&k=v"},
      // Inserted values are percent-encoded; parameters keep '&' and '=' but not spaces.
      {u"http://h/up", u"?a=b c", u"", u"u=\u00e9", u"Caf\u00e9 & co",
       u"http://h/up?a=b%20c&Name=T1&ElementType=2&u=%C3%A9&LabelCaption=Caf%C3%A9%20%26%20co"},
  };
  for (const Case& c : cases) {
    // UploadUrl reads the document's settings when it is called, so changing them between the
    // cases is enough.
    s.transfer.postParams = Bstr(c.controlParams);
    s.stock.caption = Bstr(c.caption);
    EXPECT_EQ(Utf8(x.UploadUrl(c.dst, c.params, c.extra)), Utf8(c.url));
  }
}

TEST_F(TextBlockTest, UploadsSendTheTextAndReadTheReply) {
  host.doc.Settings().transfer.postParams = Bstr(u"");
  host.doc.Settings().stock.caption = Bstr(u"");
  PDText* t = Create();
  // In 1251 the three letters of the text are the single bytes C6 F3 EA. The body check below
  // therefore fails if the request names another page than the element's.
  t->SetCodePage(1251);
  Bstr text(u"\u0416\u0443\u043a");
  ASSERT_EQ(t->put_Text(text.Get()), S_OK);
  Bstr verb(u"PUT");
  t->put_PostVerb(verb.Get());
  Bstr dst(u"http://h/up");
  // With connectivity on, put_Dst would start an upload at once, and the loop below expects one
  // upload for each PostData.
  t->put_DisableConnectivity(VARIANT_TRUE);
  ASSERT_EQ(t->put_Dst(dst.Get()), S_OK);
  EXPECT_TRUE(host.started.empty());  // Dst only stored
  t->put_DisableConnectivity(VARIANT_FALSE);

  // The cases share one block, so the Src set by the first stays "new.txt" until the last replaces
  // it. OK is matched without regard to case, and the address ends at the line break. An OK
  // followed by nothing but blanks leaves Src alone. A failed transfer gives 2 even though its
  // reply says OK.
  struct Case {
    const char* reply;
    HRESULT result;
    LONG postResult;
    std::string src;
    std::string event;
  } cases[] = {
      {"ok new.txt\r\n", S_OK, 4, "new.txt", "post 0,1"},
      {"OK", S_OK, 4, "new.txt", "post 0,1"},
      {"OK  \r\n", S_OK, 4, "new.txt", "post 0,1"},
      {"ERR", S_OK, 3, "new.txt", "post 0,0"},
      {"OK x\n", static_cast<HRESULT>(0x800C0005), 2, "new.txt", "post 0,0"},
      // Collected in the system ANSI page (UTF-8 here), read in the element's CodePage.
      {"OK \xD0\x96\xD1\x83\xD0\xBA.txt\n", S_OK, 4, "\u0416\u0443\u043a.txt", "post 0,1"},
  };
  for (const Case& c : cases) {
    host.events.clear();
    ASSERT_EQ(t->PostData(), S_OK) << c.reply;
    const auto up = host.started.back();
    EXPECT_TRUE(up.upload);
    EXPECT_EQ(up.url, u"http://h/up?Name=T1&ElementType=2");
    EXPECT_EQ(up.verb, u"PUT");
    EXPECT_EQ(up.body, "\xC6\xF3\xEA");
    EXPECT_EQ(up.codePage, 1251u);
    // PostData only starts the upload, so the result reads 1 until the reply has ended.
    EXPECT_EQ(t->Transfer().PostResult(), 1);
    Reply(up, c.reply, c.result);
    EXPECT_EQ(t->Transfer().PostResult(), c.postResult) << c.reply;
    EXPECT_EQ(Str(t->Props().src), c.src) << c.reply;
    ASSERT_EQ(host.events.size(), 2u) << c.reply;
    EXPECT_EQ(host.events[0], c.event) << c.reply;
    // A failure's code comes with its text.
    const std::string code = std::to_string(c.result) +
                             (FAILED(c.result) ? " (0x800C0005: The server or proxy was not found.)" : "");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // what follows the first line of the debug text is not compared.
    EXPECT_EQ(host.events[1].rfind("debug Post result=" + code + " Element=T1\r\n", 0), 0u)
        << host.events[1];
  }
  EXPECT_EQ(host.started.size(), std::size(cases));  // a new Src from a reply is not downloaded

  // A reply to an upload that is no longer current changes nothing.
  ASSERT_EQ(t->PostData(), S_OK);
  ASSERT_EQ(t->PostData(), S_OK);
  host.events.clear();
  // The entry before the last is the first of the two uploads just started, which the second has
  // made stale. Its "ERR" would otherwise turn the result into 3.
  Reply(host.started[host.started.size() - 2], "ERR");
  EXPECT_EQ(t->Transfer().PostResult(), 1);
  EXPECT_TRUE(host.events.empty());

  // A refused target ends the upload as a failed one, at once.
  host.startResult = S_FALSE;
  EXPECT_EQ(t->PostData(), S_FALSE);
  EXPECT_EQ(t->Transfer().PostResult(), 2);
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events[0], "post 0,0");
  EXPECT_EQ(host.events[1],
            "debug Element upload refused by the security settings. Target:http://refused.test/");
  // A start error leaves 2 for an upload, where a download that cannot start leaves 3.
  host.startResult = E_FAIL;
  EXPECT_EQ(t->PostData(), E_FAIL);
  EXPECT_EQ(t->Transfer().PostResult(), 2);
  // An empty Dst sends nothing.
  Bstr none(u"");
  ASSERT_EQ(t->put_Dst(none.Get()), S_OK);
  const std::size_t before = host.started.size();
  EXPECT_EQ(t->PostData(), S_OK);
  EXPECT_EQ(host.started.size(), before);
}

TEST_F(TextBlockTest, ARepliedSrcFromANetworkLabelMustUseTheNetwork) {
  PDText* t = Create();
  Bstr dst(u"http://h/up");
  // A label that came over http takes no file address from a reply: Src stays empty, although the
  // upload itself still counts as accepted with 4. A relative name passes, and a label that came
  // from a file may be given another file.
  struct Case {
    const char16_t* labelSrc;
    const char* reply;
    std::string src;
  } cases[] = {
      {u"http://h/label.lbl", "OK file:///etc/passwd\n", ""},
      {u"http://h/label.lbl", "OK next.txt\n", "next.txt"},
      {u"file:///tmp/label.lbl", "OK file:///tmp/next.txt\n", "file:///tmp/next.txt"},
  };
  t->put_DisableConnectivity(VARIANT_TRUE);
  ASSERT_EQ(t->put_Dst(dst.Get()), S_OK);
  Bstr none(u"");
  for (const Case& c : cases) {
    // Src is emptied before each case, so an address left by the case before cannot pass for the
    // result of this one.
    ASSERT_EQ(t->put_Src(none.Get()), S_OK);
    host.doc.Settings().transfer.src = Bstr(c.labelSrc);
    ASSERT_EQ(t->PostData(), S_OK);
    Reply(host.started.back(), c.reply);
    EXPECT_EQ(t->Transfer().PostResult(), 4);
    EXPECT_EQ(Str(t->Props().src), c.src) << c.reply;
  }
}

TEST_F(TextBlockTest, PersistStreamWritesTheTextInItsCodePage) {
  PDText* t = Create();
  IPersistStreamInit* persist = t;
  CLSID clsid{};
  EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, PDText::kClsid);
  // S_OK is the answer for a changed object, so a container that asks first will go on to save the
  // block.
  EXPECT_EQ(persist->IsDirty(), S_OK);
  EXPECT_EQ(persist->InitNew(), S_OK);
  EXPECT_EQ(persist->Load(static_cast<IStream*>(nullptr)), E_NOTIMPL);
  ULARGE_INTEGER size{};
  EXPECT_EQ(persist->GetSizeMax(&size), E_NOTIMPL);
  EXPECT_EQ(persist->Save(nullptr, TRUE), E_POINTER);
  // Save writes the bare bytes, without a length or a terminator. Empty text writes nothing and
  // returns S_FALSE, which still passes SUCCEEDED, and the page 12345 cannot be used, so it gives
  // E_FAIL and an empty stream.
  struct Case {
    LONG codePage;
    std::u16string text;
    HRESULT hr;
    std::string bytes;
  } cases[] = {
      {1252, u"abc", S_OK, "abc"},
      {1251, u"\u0416\u0443\u043a", S_OK, "\xC6\xF3\xEA"},
      {65001, u"\u20ac", S_OK, "\xE2\x82\xAC"},
      {1252, u"", S_FALSE, ""},
      {12345, u"abc", E_FAIL, ""},
  };
  for (const Case& c : cases) {
    t->SetCodePage(c.codePage);
    Bstr text(c.text);
    t->put_Text(text.Get());
    ComPtr<IStream> stream;
    platform::com::CreateMemoryStream(stream.Put());
    EXPECT_EQ(persist->Save(stream.Get(), TRUE), c.hr) << c.codePage;
    // The stream's size shows how much was written. STATFLAG_NONAME keeps Stat from allocating a
    // name that would have to be freed.
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string written(static_cast<std::size_t>(stat.cbSize.QuadPart), '\0');
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    stream->Read(written.data(), static_cast<ULONG>(written.size()), nullptr);
    EXPECT_EQ(written, c.bytes) << c.codePage;
  }
}

// The block's ink lies inside its rectangle at every zoom, placed by both alignments, and a
// text too long for it is cut at its edges.
TEST_F(TextBlockTest, DrawsInsideItsRectangleByItsAlignments) {
  PDText* t = Create();
  Bstr face(u"DejaVu Sans");
  t->put_FontFace(face.Get());
  t->put_FontSize(40);
  t->put_Color(RGB(0, 0, 0));
  Bstr text(u"Hi");
  t->put_Text(text.Get());
  // The alignments run from -1 over 0 to 1: left, centre and right for h, top, centre and bottom
  // for v.
  struct Case {
    LONG h, v;
    int zoom;
  } cases[] = {{-1, -1, 100}, {0, 0, 100}, {1, 1, 100}, {-1, 1, 50}, {1, -1, 200}, {0, -1, 75}};
  for (const Case& c : cases) {
    SCOPED_TRACE("h " + std::to_string(c.h) + " v " + std::to_string(c.v) + " zoom " +
                 std::to_string(c.zoom));
    t->put_X(100);
    t->put_Y(50);
    t->put_Width(200);
    t->put_Height(160);
    t->put_HAlignment(c.h);
    t->put_VAlignment(c.v);
    Raster r;
    ASSERT_EQ(t->Draw(r.hdc(), Raster::kLabelRect, c.zoom), S_OK);
    // Draw brings the tracker up to date, so the box is read after it. Its width follows the zoom:
    // 200 becomes 100 at 50 percent and 400 at 200 percent.
    const RECT box = Raster::DeviceBox(t->Tracker());
    EXPECT_EQ(box.right - box.left, MulDiv(200, c.zoom, 100));
    const RECT ink = r.InkBox();
    // There must be ink at all; without it the comparisons that follow would say nothing about the
    // text.
    ASSERT_LT(ink.left, ink.right);
    EXPECT_GE(ink.left, box.left);
    EXPECT_LE(ink.right, box.right);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.bottom, box.bottom);
    const int middleX = (box.left + box.right) / 2, middleY = (box.top + box.bottom) / 2;
    const int inkX = (ink.left + ink.right) / 2, inkY = (ink.top + ink.bottom) / 2;
    if (c.h < 0) {
      // The slack is a few pixels plus a tenth of the font height, for the blank space beside the
      // first letter: 4 + 40 / 10 = 8 at zoom 100, 4 + 80 / 10 = 12 at zoom 200.
      EXPECT_LT(ink.left - box.left, 4 + MulDiv(40, c.zoom, 100) / 10);
    }
    if (c.h == 0) {
      EXPECT_LE(std::abs(inkX - middleX), 3);
    }
    if (c.h > 0) {
      EXPECT_LT(box.right - ink.right, 4 + MulDiv(40, c.zoom, 100) / 10);
    }
    // The vertical checks allow up to a font height because a line is taller than its ink. "Hi"
    // has no descenders, for example, so bottom-aligned text leaves a gap below the letters.
    const int fontPx = MulDiv(40, c.zoom, 100);
    if (c.v < 0) {
      EXPECT_LT(ink.top - box.top, fontPx);
    }
    if (c.v == 0) {
      EXPECT_LE(std::abs(inkY - middleY), fontPx / 2);
    }
    if (c.v > 0) {
      EXPECT_LT(box.bottom - ink.bottom, fontPx);
    }
  }

  // Too much text: wrapped lines are cut at the rectangle, with the background filled.
  Bstr many(u"word word word word word word word word word word word word word word");
  t->put_Text(many.Get());
  t->put_HAlignment(-1);
  t->put_VAlignment(-1);
  // A height of 60 has room for one full line of a 40 high font, so the wrapped text would run
  // past the bottom edge if it were not cut.
  t->put_Height(60);
  t->put_Transparent(VARIANT_FALSE);
  t->put_BkColor(RGB(255, 255, 0));
  Raster r;
  ASSERT_EQ(t->Draw(r.hdc(), Raster::kLabelRect, 100), S_OK);
  const RECT box = Raster::DeviceBox(t->Tracker());
  const RECT ink = r.InkBox();
  EXPECT_GE(ink.top, box.top);
  EXPECT_LE(ink.bottom, box.bottom);
  EXPECT_GE(ink.left, box.left);
  EXPECT_LE(ink.right, box.right);
  EXPECT_GT(r.Count(box, RGB(255, 255, 0)), 100);
}

TEST_F(TextBlockTest, WrappingFollowsVAlignment) {
  PDText* t = Create();
  Bstr text(u"one two\nthree");
  t->put_Text(text.Get());
  t->put_FontSize(40);
  // GDI honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, which ignores line
  // breaks. The text with its break therefore gives two lines when aligned to the top and one line
  // otherwise.
  struct Case {
    LONG v;
    UINT format;
    std::size_t lines;
  } cases[] = {
      {-1, DT_WORDBREAK | DT_NOPREFIX, 2},
      {0, DT_WORDBREAK | DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE, 1},
      {1, DT_WORDBREAK | DT_NOPREFIX | DT_BOTTOM | DT_SINGLELINE, 1},
  };
  for (const Case& c : cases) {
    t->put_VAlignment(c.v);
    platform::gdi::RecordingDC dc(254, DT_RASDISPLAY);
    // In MM_LOMETRIC y grows upwards, so the default block at 2000 with a height of 2000 runs from
    // -2000 down to -4000.
    SetMapMode(&dc, MM_LOMETRIC);
    ASSERT_EQ(t->Draw(&dc, RECT{0, 0, 1000, -1000}, 100), S_OK);
    bool found = false;
    for (const auto& p : dc.Primitives()) {
      if (p.kind != platform::gdi::PrimitiveKind::kDrawText) continue;
      found = true;
      EXPECT_EQ(p.format, c.format) << c.v;
      EXPECT_EQ(p.lines.size(), c.lines) << c.v;
      EXPECT_EQ(p.rect.left, 2000);
      EXPECT_EQ(p.rect.top, -2000);
      EXPECT_EQ(p.rect.bottom, -4000);
    }
    // Without this check a Draw that put out no text would pass, since the loop would compare
    // nothing.
    EXPECT_TRUE(found);
  }
}

TEST_F(TextBlockTest, TrackingMovesAndResizesTheRectangle) {
  PDText* t = Create();
  Raster r;
  ASSERT_EQ(t->Draw(r.hdc(), Raster::kLabelRect, 100), S_OK);
  // Writing through the const reference puts the tracker where a drag would have left it, so no
  // mouse input is needed. Draw comes first because it sets the tracker itself.
  RECT& tracker = const_cast<RECT&>(t->Tracker());
  tracker = RECT{100, -200, 500, -600};
  // At zoom 200 the tracker's 100, 200, 400 and 400 become x 50, y 100, width 200 and height 200.
  // A move takes over only the position, the left and top edges change the position and size along
  // their axis, and the right and bottom edges change the size alone.
  struct Case {
    int kind;
    LONG x, y, w, h;
  } cases[] = {
      {LabelElement::kHitInside, 50, 100, 2000, 2000},
      {LabelElement::kHitLeft, 50, 2000, 200, 2000},
      {LabelElement::kHitTop, 2000, 100, 2000, 200},
      {LabelElement::kHitRight, 2000, 2000, 200, 2000},
      {LabelElement::kHitBottom, 2000, 2000, 2000, 200},
  };
  for (const Case& c : cases) {
    t->put_X(2000);
    t->put_Y(2000);
    t->put_Width(2000);
    t->put_Height(2000);
    t->ApplyTrack(r.hdc(), Raster::kLabelRect, 200, 0, 0, c.kind);
    EXPECT_EQ(t->Props().x, c.x) << c.kind;
    EXPECT_EQ(t->Props().y, c.y) << c.kind;
    EXPECT_EQ(t->Props().width, c.w) << c.kind;
    EXPECT_EQ(t->Props().height, c.h) << c.kind;
  }
}

TEST_F(TextBlockTest, PublishedMembersAndInterfaces) {
  PDText* t = Create();
  IDispatch* d = t->Self();
  // Clients that bind early store these numbers and not the names, so changing one breaks them
  // even when the name still resolves.
  const std::pair<const char16_t*, DISPID> members[] = {
      {u"X", 100},          {u"Y", 101},           {u"FontFace", 109},   {u"FontSize", 110},
      {u"Bold", 111},       {u"Itallic", 112},     {u"Underline", 113},  {u"Orientation", 114},
      {u"Color", 115},      {u"HAlignment", 1},    {u"VAlignment", 2},   {u"Charset", 116},
      {u"Text", 0},         {u"Transparent", 3},   {u"Dst", 4},          {u"PostResult", 5},
      {u"PostParams", 6},   {u"PostVerb", 7},      {u"PostData", 8},     {u"DisableConnectivity", 9},
      {u"Reload", 10},      {u"Src", 130},         {u"ObjectState", 129}, {u"BkColor", 117},
      {u"Width", 118},      {u"Height", 119},      {u"ElementType", 107}, {u"Name", 102},
      {u"Pindrel", 106},    {u"Hidden", 103},      {u"Locked", 104},     {u"Selected", 105},
      {u"ShowProperties", 320}, {u"CodePage", 108}, {u"PropInfo", 128},  {u"Index", 131},
      {u"Href", 133},
  };
  for (const auto& [name, dispid] : members) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // The id starts at a value no member in the table has, so a call that succeeds without writing
    // it is noticed.
    DISPID id = -99;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << Utf8(name);
    EXPECT_EQ(id, dispid) << Utf8(name);
  }
  // The read-only members have no put.
  for (const char16_t* name : {u"PostResult", u"ObjectState", u"ElementType"}) {
    Variant v = Variant::I4(1);
    EXPECT_NE(element_test::PutByName(d, name, v), S_OK) << Utf8(name);
  }
  // Text is the default member.
  Variant value;
  DISPPARAMS none{};
  ASSERT_EQ(d->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(Utf8(std::u16string_view(value.bstrVal, SysStringLen(value.bstrVal))),
            "Text element 1");

  // A raw VARIANT is used because the string in it passes to the caller; Bstr::Adopt takes it over
  // and frees it.
  VARIANT v;
  ASSERT_EQ(t->get_PropInfo(19, 0, &v), S_OK);
  EXPECT_EQ(Bstr::Adopt(v.bstrVal).Utf8(), "Transparent");
  ASSERT_EQ(t->get_PropInfo(1, 0, &v), S_OK);
  EXPECT_EQ(Bstr::Adopt(v.bstrVal).Utf8(), "Src");
  EXPECT_EQ(t->get_PropInfo(20, 0, &v), S_FALSE);
  // GetPages allocates the array and the caller frees it. The count is asserted before the entries
  // are read by index.
  CAUUID pages{};
  ASSERT_EQ(t->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 7u);
  EXPECT_EQ(pages.pElems[1], element_pages::kImgSize);
  EXPECT_EQ(pages.pElems[5], element_pages::kSrcDst);
  CoTaskMemFree(pages.pElems);
  EXPECT_EQ(t->InterfaceSupportsErrorInfo(IPDText::kIid), S_OK);
  EXPECT_EQ(t->InterfaceSupportsErrorInfo(IPersistStreamInit::kIid), S_FALSE);
  for (const IID& iid : {IPersistStreamInit::kIid, IPersist::kIid,
                         IConnectionPointContainer::kIid, IElementLink::kIid,
                         IElementPersist::kIid, ISpecifyPropertyPages::kIid}) {
    ComPtr<IUnknown> p;
    EXPECT_EQ(d->QueryInterface(iid, p.PutVoid()), S_OK);
  }
}

// TEXT lines in a whole label, saved in every stream form and loaded back, byte for byte.
TEST_F(TextBlockTest, TextLinesRoundTripInEveryStreamForm) {
  // Uses hosts of its own rather than the fixture's, but depends on SetUp having registered the
  // class that reads TEXT lines. Both lines leave Src empty, so loading them starts no download.
  DocumentLabelHost a;
  LabelDocument& doc = a.doc;
  const std::u16string lines =
      u"TEXTDEFAULTS:0,1,Arial,0,-1,0,-1,0,1252\r\n"
      u"TEXT:T\\C1:10,20,300,400,255,65280,0,1,0,DejaVu Sans,120,204,-1,0,-1,90:"
      u"L\\Cne\\none \u00e9\\c:-1,0,1252,http\\C//h/\\C1,,up,a=1&b=2,PUT\r\n"
      u"TEXT:T2:0,0,2000,2000,0,16777215,-1,-1,-1,Arial,400,1,0,0,0,0:\u00fc:0,-1,0,,,,?,POST\r\n";
  Bstr text(lines);
  ASSERT_EQ(doc.put_TextCommands(text.Get()), S_OK);
  ASSERT_EQ(doc.Elements().Count(), 2);
  for (int form = 1; form <= 3; ++form) {
    SCOPED_TRACE(form);
    doc.Settings().misc.saveFormat = form;
    auto first = label_format_test::MemoryStream();
    ASSERT_TRUE(SUCCEEDED(doc.SaveToStream(first.Get())));
    const std::vector<BYTE> saved = label_format_test::StreamBytes(first.Get());

    DocumentLabelHost b;
    LabelDocument& copy = b.doc;
    auto in = label_format_test::MakePieceStream(saved);
    in->piece = 7;  // records and lines arrive cut into small reads
    EXPECT_EQ(copy.LoadFromStream(in.Get()), S_OK);
    ASSERT_EQ(copy.Elements().Count(), 2);
    // The copy is told the form again before it saves, since the two byte sequences can be
    // compared only when both are written in the same form.
    copy.Settings().misc.saveFormat = form;
    auto second = label_format_test::MemoryStream();
    ASSERT_TRUE(SUCCEEDED(copy.SaveToStream(second.Get())));
    EXPECT_EQ(label_format_test::StreamBytes(second.Get()), saved);
    Bstr back;
    ASSERT_EQ(copy.get_TextCommands(back.Put()), S_OK);
    // The text commands are checked as well, because two equal streams could both lack the same
    // field.
    EXPECT_NE(back.View().find(u"TEXT:T\\C1:10,20,300,400"), std::u16string_view::npos);
    EXPECT_NE(back.View().find(u":L\\Cne\\none \u00e9\\c:-1,0,1252,http\\C//h/\\C1,,up,a=1&b=2,PUT"),
              std::u16string_view::npos);
  }
}

}  // namespace
