// The transfer pages in a real frame on the offscreen platform, with a registry of the test's
// own and a loopback HTTP server: Load and Save (storing without transfers, Reload, Browse,
// Paste, Post now and its "Result" boxes, texts in the object's code page), Connection settings
// (the bind flags of both roots) and Security (the level through the control).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_control/label_security.h"
#include "label_control/pindrel.h"
#include "label_control/property_page.h"
#include "label_control/property_page_table.h"
#include "platform/com/stream.h"
#include "platform/image/picture.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/property_frame.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/label_control/page_test_support.h"
#include "tests/label_control/pindrel_test_support.h"
#include "tests/platform/net/test_http_server.h"

namespace {

using namespace pindrel_test;
using namespace page_test;
using control_test::ReadDword;
using control_test::WriteDword;
using label_control::Pindrel;
using nettest::Reply;
namespace scripted = platform::ui::scripted;
namespace ui = platform::ui;

constexpr const char* kKey = "Software\\Quorvane\\Tessary";
// Load and Save.
constexpr int kSrc = 340, kReload = 341, kBrowse = 342, kPaste = 343, kDst = 344, kPostNow = 345,
              kCheckState = 346, kPostParams = 347, kPostVerb = 348, kLoadState = 349,
              kPostState = 350;
// Connection settings.
constexpr int kNewest = 367, kResync = 368, kCacheIfFail = 369, kOffline = 370, kNoCache = 374;
// Security.
constexpr int kLow = 361, kMedium = 362, kHigh = 363, kEditSites = 364;

// The bytes of a saved label with one element.
std::string LabelWithOneElement() {
  ComPtr<IDispatch> source;
  EXPECT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, source.PutVoid()), S_OK);
  EXPECT_EQ(Method(source.Get(), u"CreateElement", {Variant::I4(1), Variant::Str(u"Only")}).hr, S_OK);
  auto* impl = static_cast<Pindrel*>(static_cast<IPindrel*>(source.Get()));
  return SavedBytes(impl);
}

std::string TwoByTwoPng() {
  platform::image::Picture picture;
  const auto k = platform::image::MakePixel(0, 0, 0), w = platform::image::MakePixel(255, 255, 255);
  EXPECT_TRUE(picture.Assign(2, 2, {k, w, w, k}));
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(picture.Encode(platform::image::kImagePng, bytes));
  return std::string(bytes.begin(), bytes.end());
}

void PutClipboardText(const std::u16string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ASSERT_TRUE(ui::SetClipboardUnicodeText(text));
  CloseClipboard();
}

class TransferPagesTest : public page_test::ControlPageTest<control_test::IsolatedRegistry> {
 protected:
  TransferPagesTest() { caption = u"Pindrel"; }
  void SetUp() override {
    ControlPageTest::SetUp();
    if (HasFatalFailure()) return;
    pindrel = static_cast<Pindrel*>(static_cast<IPindrel*>(control.Get()));
  }
  void TearDown() override {
    CloseFrame();
    control = nullptr;
    PumpFor(30);
    ControlPageTest::TearDown();
  }
  LONG Level() {
    LONG level = -1;
    EXPECT_EQ(pindrel->GetLevel(&level), S_OK);
    return level;
  }
  static std::vector<scripted::AskedQuestion> Boxes(const std::vector<scripted::AskedQuestion>& asked) {
    std::vector<scripted::AskedQuestion> boxes;
    for (const auto& q : asked)
      if (q.kind == scripted::AskedQuestion::Kind::MessageBox) boxes.push_back(q);
    return boxes;
  }

  nettest::TestHttpServer server;
  Pindrel* pindrel = nullptr;
};

// The page table's three entries create the pages of their own dialogs.
TEST_F(TransferPagesTest, TheTableCreatesEachPageWithItsTitleAndSize) {
  const SIZE base = ui::DialogBaseUnits(u"MS Sans Serif", 8);
  for (const char16_t* name : {u"PPPDSrcDst", u"PPPDConSettings", u"PPPDSecurity"}) {
    SCOPED_TRACE(Utf8(name));
    const label_control::PropertyPageClass* entry = PageClassNamed(name);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->create, nullptr);
    ComPtr<IPropertyPage> made;
    ASSERT_EQ(entry->create(nullptr, IPropertyPage::kIid, made.PutVoid()), S_OK);
    PROPPAGEINFO info{};
    ASSERT_EQ(made->GetPageInfo(&info), S_OK);
    EXPECT_EQ(std::u16string(info.pszTitle), entry->title);
    EXPECT_EQ(info.size.cy, MulDiv(entry->height, base.cy, 8));
    FreePageInfo(info);
  }
}

// ---- Load and Save

TEST_F(TransferPagesTest, ApplyStoresTheSourceWithoutDownloadingAndReloadDownloadsIt) {
  server.Route("/label.lbl", Reply{200, {}, {LabelWithOneElement()}});
  const std::u16string label = server.Url("/label.lbl"), up = server.Url("/up");
  Put(control.Get(), u"PostVerb", Variant::Str(u"PUT"));
  HWND p = Open(&label_control::CreateLoadSavePage, {control.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Text(p, kPostVerb), u"PUT");
  EXPECT_EQ(Text(p, kSrc), u"");
  EXPECT_EQ(Text(p, kLoadState), Digits(GetLong(control.Get(), u"ObjectState")));
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  SetDlgItemTextW(p, kSrc, label.c_str());
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  SetDlgItemTextW(p, kDst, up.c_str());
  SetDlgItemTextW(p, kPostParams, u"a=1");
  SavePicture("load_save.png");
  Press(ui::kPropertyFrameApplyId);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  PumpFor(150);
  EXPECT_TRUE(server.Requests().empty());  // neither downloaded nor posted
  EXPECT_EQ(GetText(control.Get(), u"Src"), Utf8(label));
  EXPECT_EQ(GetText(control.Get(), u"Dst"), Utf8(up));
  EXPECT_EQ(GetText(control.Get(), u"PostParams"), "a=1");
  EXPECT_EQ(Get(control.Get(), u"DisableConnectivity").result.boolVal, VARIANT_FALSE);
  EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 0);

  // Reload stores only the source, which starts the download; the other edits wait for Apply.
  EXPECT_EQ(Text(p, kLoadState), u"4");
  SetDlgItemTextW(p, kPostParams, u"b=2");
  Click(p, kReload);
  EXPECT_EQ(Text(p, kLoadState), u"4");  // shown as filled until asked again
  Click(p, kCheckState);
  EXPECT_EQ(Text(p, kLoadState), u"1");
  ASSERT_TRUE(PumpUntil([&] { return GetLong(control.Get(), u"ObjectState") == 4; }));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/label.lbl");
  EXPECT_EQ(GetLong(control.Get(), u"ElementCount"), 1);
  EXPECT_NE(GetText(control.Get(), u"PostParams"), "b=2");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  Click(p, kCheckState);
  EXPECT_EQ(Text(p, kLoadState), u"4");
  EXPECT_EQ(Text(p, kPostState), Digits(GetLong(control.Get(), u"PostResult")));
}

TEST_F(TransferPagesTest, TextsGoThroughTheObjectsCodePageAndTheLastObjectWins) {
  const std::u16string longText(1500, u'x');
  const struct Case {
    const char* what;
    LONG codePage;
    std::u16string src;
    std::u16string shown;
  } cases[] = {
      {"central European page", 1250, u"C:/\u0161\u010D\u65E5", u"C:/\u0161\u010D?"},
      {"the system page", 0, u"C:/\u0161\u010D\u65E5", u"C:/\u0161\u010D\u65E5"},
      {"cut to the edit's length", 1250, longText, longText.substr(0, 1023)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<IDispatch> first = Create(2, u"First");
    ComPtr<IDispatch> block = Create(2, u"Block");
    for (IDispatch* e : {first.Get(), block.Get()}) Put(e, u"DisableConnectivity", Variant::Bool(true));
    Put(first.Get(), u"Src", Variant::Str(u"first.txt"));
    Put(first.Get(), u"PostVerb", Variant::Str(u"PUT"));
    Put(block.Get(), u"CodePage", Variant::I4(c.codePage));
    Put(block.Get(), u"Src", Variant::Str(c.src.c_str()));
    HWND p = Open(&label_control::CreateLoadSavePage, {first.Get(), block.Get()});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Text(p, kSrc), c.shown);
    EXPECT_EQ(Text(p, kPostVerb), platform::com::Utf8ToUtf16(GetText(block.Get(), u"PostVerb")));
    EXPECT_EQ(page->Apply(), S_OK);  // the frame's OK applies only a changed page
    PumpFor(50);
    for (IDispatch* e : {first.Get(), block.Get()}) {
      EXPECT_EQ(GetText(e, u"Src"), Utf8(c.shown));
      EXPECT_EQ(Get(e, u"DisableConnectivity").result.boolVal, VARIANT_FALSE);
    }
    EXPECT_TRUE(server.Requests().empty());
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"First")});
    Method(control.Get(), u"RemoveElement", {Variant::Str(u"Block")});
  }
}

TEST_F(TransferPagesTest, BrowseAndPasteFillTheSourceEdit) {
  HWND p = Open(&label_control::CreateLoadSavePage, {control.Get()});
  ASSERT_NE(p, nullptr);
  SetDlgItemTextW(p, kSrc, u"kept");
  Click(p, kBrowse);  // nothing queued: cancelled
  EXPECT_EQ(Text(p, kSrc), u"kept");
  ui::QueueOpenFileAnswer("/srv/labels/p\xC3\xA4ge.tessary");
  Click(p, kBrowse);
  EXPECT_EQ(Text(p, kSrc), u"/srv/labels/p\u00E4ge.tessary");
  ui::QueueOpenFileAnswer("/" + std::string(259, 'd'));  // past the dialog's buffer
  Click(p, kBrowse);
  EXPECT_EQ(Text(p, kSrc), u"/srv/labels/p\u00E4ge.tessary");
  ui::QueueOpenFileAnswer("/" + std::string(258, 'd'));
  Click(p, kBrowse);
  EXPECT_EQ(Text(p, kSrc).size(), 259u);

  const std::u16string full(1020, u'a');
  const struct Case {
    const char* what;
    std::u16string text;
    int from, to;
    std::u16string clipboard;
    std::u16string result;
  } cases[] = {
      {"replaces the selection up to the line break", u"old", 0, -1,
       u"http://paste.example/a\r\nsecond line", u"http://paste.example/a"},
      {"at the caret", u"ab", 1, 1, u"XY", u"aXYb"},
      {"within the limit", full, 1020, 1020, u"12345", full + u"123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetDlgItemTextW(p, kSrc, c.text.c_str());
    SendDlgItemMessageW(p, kSrc, EM_SETSEL, static_cast<WPARAM>(c.from), c.to);
    PutClipboardText(c.clipboard);
    page->Apply();
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    Click(p, kPaste);
    EXPECT_EQ(Text(p, kSrc), c.result);
    EXPECT_EQ(page->IsPageDirty(), S_OK);
  }
}

TEST_F(TransferPagesTest, PostNowAppliesThenPostsEveryObjectAndReportsTheOnesThatCannotStart) {
  pindrel->SetLevel(0);
  server.Route("/pic", Reply{200, {"Content-Type: image/png"}, {TwoByTwoPng()}});
  server.Route("/up", Reply{200, {}, {"OK\n"}});
  ComPtr<IDispatch> text = Create(2, u"Words");
  Put(text.Get(), u"Text", Variant::Str(u"Hello"));
  ComPtr<IDispatch> image = Create(5, u"Picture");
  Put(image.Get(), u"Src", Variant::Str(server.Url("/pic").c_str()));
  ASSERT_TRUE(PumpUntil([&] { return GetLong(image.Get(), u"ObjectState") == 4; }));
  ASSERT_EQ(Put(image.Get(), u"ImageType", Variant::I4(platform::image::kImageWmf)).hr, S_OK);
  const std::size_t before = server.Requests().size();

  HWND p = Open(&label_control::CreateLoadSavePage, {control.Get(), text.Get(), image.Get()});
  ASSERT_NE(p, nullptr);
  SetDlgItemTextW(p, kDst, server.Url("/up").c_str());
  SetDlgItemTextW(p, kPostVerb, u"POST");
  scripted::QueueMessageBoxAnswer(IDOK);
  Click(p, kPostNow);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  for (IDispatch* object : {control.Get(), text.Get(), image.Get()})
    EXPECT_EQ(GetText(object, u"Dst"), Utf8(server.Url("/up")));
  // The control and the text block post; the picture cannot be written as a metafile.
  const auto boxes = Boxes(scripted::TakeAsked());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Result");
  const Call direct = Method(image.Get(), u"PostData");  // its error has no source
  ASSERT_FALSE(direct.description.empty());
  EXPECT_EQ(boxes[0].text, u"Error:" + platform::com::Utf8ToUtf16(direct.description));
  EXPECT_NE(boxes[0].text.find(u"WMF"), std::u16string::npos);
  ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() >= before + 2; }));
  PumpFor(100);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), before + 2);
  int texts = 0, labels = 0;
  for (std::size_t i = before; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].method, "POST");
    EXPECT_EQ(requests[i].target.rfind("/up?", 0), 0u);
    texts += requests[i].body == "Hello";
    labels += requests[i].target.find("LabelCaption=") != std::string::npos &&
              requests[i].body != "Hello";
  }
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(labels, 1);

  // An object that refuses the texts stops the posting before anything is sent.
  ASSERT_EQ(Method(control.Get(), u"RemoveElement", {Variant::Str(u"Words")}).hr, S_OK);
  scripted::QueueMessageBoxAnswer(IDOK);
  Click(p, kPostNow);
  const auto refused = Boxes(scripted::TakeAsked());
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].caption, u"Load and Save");
  PumpFor(150);
  EXPECT_EQ(server.Requests().size(), before + 2);
}

// ---- Connection settings

TEST_F(TransferPagesTest, ConnectionSettingsShowTheFirstFlagOfTheUserThenTheMachineValue) {
  const struct Case {
    const char* what;
    std::optional<DWORD> user, machine;
    int radio;
    UINT box;
  } cases[] = {
      {"no value", std::nullopt, std::nullopt, kNewest, BST_UNCHECKED},
      {"cached if the connection fails", 0x80003, std::nullopt, kCacheIfFail, BST_UNCHECKED},
      {"newest before cached", 0x80013, std::nullopt, kNewest, BST_UNCHECKED},
      {"check every time, no cache", 0x2203, 0x8, kResync, BST_CHECKED},
      {"machine value", std::nullopt, 0x8, kOffline, BST_UNCHECKED},
      {"user value without a radio flag", 0x3, 0x8, kNewest, BST_UNCHECKED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kKey);
    if (c.user) WriteDword(HKEY_CURRENT_USER, kKey, "BindFlags", *c.user);
    if (c.machine) WriteDword(HKEY_LOCAL_MACHINE, kKey, "BindFlags", *c.machine);
    HWND p = Open(&label_control::CreateConnectionSettingsPage, {control.Get()});
    ASSERT_NE(p, nullptr);
    for (int id : {kNewest, kResync, kCacheIfFail, kOffline})
      EXPECT_EQ(IsDlgButtonChecked(p, id), id == c.radio ? BST_CHECKED : BST_UNCHECKED) << id;
    EXPECT_EQ(IsDlgButtonChecked(p, kNoCache), c.box);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    if (c.user == 0x80003u) SavePicture("connection_settings.png");
  }
}

TEST_F(TransferPagesTest, ConnectionSettingsApplyWritesBothRootsAndSkipsOneThatCannotBeWritten) {
  WriteDword(HKEY_CURRENT_USER, kKey, "BindFlags", 0x80003);
  HWND p = Open(&label_control::CreateConnectionSettingsPage, {control.Get()});
  ASSERT_NE(p, nullptr);
  Click(p, kNoCache);
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  Press(ui::kPropertyFrameApplyId);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "BindFlags"), 0x82003u);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kKey, "BindFlags"), 0x82003u);
  EXPECT_EQ(label_control::LoadBindFlags(), 0x82003u);  // what later transfers use

  RegistrySetMachineReadOnlyForTesting(true);
  Click(p, kOffline);
  Click(p, kNoCache);
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "BindFlags"), 0xBu);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kKey, "BindFlags"), 0x82003u);
  EXPECT_TRUE(scripted::TakeAsked().empty());  // skipped silently

  // An unchanged page on an empty registry writes the default.
  RegistrySetMachineReadOnlyForTesting(false);
  RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kKey);
  Open(&label_control::CreateConnectionSettingsPage, {control.Get()});
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "BindFlags"), 19u);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kKey, "BindFlags"), 19u);
}

// A page that was never shown has no controls to read: its Apply changes nothing.
TEST_F(TransferPagesTest, PagesNeverShownWriteNothing) {
  WriteDword(HKEY_CURRENT_USER, kKey, "BindFlags", 0x80003);
  Put(control.Get(), u"DisableConnectivity", Variant::Bool(true));
  Put(control.Get(), u"Src", Variant::Str(u"kept.lbl"));
  for (auto create : {&label_control::CreateConnectionSettingsPage,
                      &label_control::CreateLoadSavePage, &label_control::CreateSecurityPage}) {
    ComPtr<IPropertyPage> made;
    ASSERT_EQ(create(nullptr, IPropertyPage::kIid, made.PutVoid()), S_OK);
    IUnknown* objects[] = {control.Get()};
    ASSERT_EQ(made->SetObjects(1, objects), S_OK);
    EXPECT_EQ(made->Apply(), S_OK);
  }
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "BindFlags"), 0x80003u);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kKey, "BindFlags"), std::nullopt);
  EXPECT_EQ(GetText(control.Get(), u"Src"), "kept.lbl");
  EXPECT_NE(Get(control.Get(), u"DisableConnectivity").result.boolVal, VARIANT_FALSE);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "SecurityLevel"), std::nullopt);
}

// ---- Security

TEST_F(TransferPagesTest, SecurityShowsTheControlsLevelAndApplySetsTheChosenOne) {
  pindrel->SetLevel(2);
  HWND p = Open(&label_control::CreateSecurityPage, {control.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(p, kHigh), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, kMedium), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(p, kLow), BST_UNCHECKED);
  SavePicture("security.png");
  Click(p, kLow);
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  Press(ui::kPropertyFrameApplyId);
  EXPECT_EQ(Level(), 0);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "SecurityLevel"), 0u);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kKey, "SecurityLevel"), 0u);

  // A read-only machine root keeps its level; the user root and the control take the new one.
  RegistrySetMachineReadOnlyForTesting(true);
  Click(p, kMedium);
  Press(IDOK);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "SecurityLevel"), 1u);
  EXPECT_EQ(ReadDword(HKEY_LOCAL_MACHINE, kKey, "SecurityLevel"), 0u);
  EXPECT_TRUE(scripted::TakeAsked().empty());
}

TEST_F(TransferPagesTest, SecurityWalksEveryControlAndWritesNothingForALevelWithoutARadio) {
  ComPtr<IDispatch> other;
  ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, other.PutVoid()), S_OK);
  auto* second = static_cast<Pindrel*>(static_cast<IPindrel*>(other.Get()));
  pindrel->SetLevel(0);
  second->SetLevel(2);
  ComPtr<IDispatch> misc = GetObject(control.Get(), u"Misc");  // no ILabelSecurity
  HWND p = Open(&label_control::CreateSecurityPage, {control.Get(), other.Get(), misc.Get()});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(p, kHigh), BST_CHECKED);  // the last control's level
  Click(p, kMedium);
  Press(IDOK);
  LONG level = -1;
  second->GetLevel(&level);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(Level(), 1);

  // Only Misc: Medium, nothing to edit.
  p = Open(&label_control::CreateSecurityPage, {misc.Get()});
  EXPECT_EQ(IsDlgButtonChecked(p, kMedium), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, kMedium)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, kEditSites)));

  // Level 7 checks no radio, and Apply leaves it.
  pindrel->SetLevel(7);
  p = Open(&label_control::CreateSecurityPage, {control.Get()});
  for (int id : {kLow, kMedium, kHigh}) EXPECT_EQ(IsDlgButtonChecked(p, id), BST_UNCHECKED);
  EXPECT_EQ(page->Apply(), S_OK);
  EXPECT_EQ(Level(), 7);
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, kKey, "SecurityLevel"), 7u);
}

TEST_F(TransferPagesTest, EditPrivilegedSitesOpensTheSitesDialog) {
  control_test::WriteString(HKEY_LOCAL_MACHINE, u"Software\\Quorvane\\Tessary\\PrivilegedSites",
                            u"0", u"http://trusted.example/");
  HWND p = Open(&label_control::CreateSecurityPage, {control.Get()});
  ASSERT_NE(p, nullptr);
  scripted::QueueDialogAnswer(
      scripted::DialogAnswer::ForTemplate(label_control::kPrivilegedSitesDialog)
          .SetText(label_control::kIdcSitesEdit, u"http://added.example/")
          .Click(label_control::kIdcSitesAdd)
          .Press(1));
  Click(p, kEditSites);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].answered) << asked[0].failure;
  EXPECT_EQ(asked[0].caption, u"Privileged sites");
  EXPECT_EQ(asked[0].initialFields.Items(label_control::kIdcSitesList),
            std::vector<std::u16string>{u"http://trusted.example/"});
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);  // the dialog writes the sites itself
  EXPECT_EQ(control_test::ReadString(HKEY_LOCAL_MACHINE,
                                     u"Software\\Quorvane\\Tessary\\PrivilegedSites", u"0"),
            u"http://added.example/");
}

}  // namespace
