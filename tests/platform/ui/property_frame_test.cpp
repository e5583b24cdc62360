// The property frame over recording pages: tabs, sizes, dirty state, Apply, OK, Cancel, Help.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/platform_object.h"
#include "platform/com/stream.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_frame.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window.h"

namespace {

using platform::com::ComPtr;
namespace scripted = platform::ui::scripted;
namespace ui = platform::ui;

LPOLESTR TaskText(const std::u16string& text) {
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
  std::memcpy(out, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
  return out;
}

// A page that records what the frame asks of it; its window is a plain child dialog.
class RecordingPage : public platform::com::PlatformObject<IPropertyPage> {
 public:
  RecordingPage(std::u16string title, SIZE size) : title_(std::move(title)), size_(size) {}
  HRESULT SetPageSite(IPropertyPageSite* site) override {
    site_ = ComPtr<IPropertyPageSite>(site);
    return S_OK;
  }
  HRESULT Activate(HWND parent, const RECT* rect, BOOL) override {
    ui::DialogTemplate page;
    page.id = 500;
    page.style = WS_CHILD | DS_SETFONT;
    page.cx = 10;
    page.cy = 10;
    window = CreateDialogIndirectParam(nullptr, &page, parent, &Proc, 0);
    MoveWindow(window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
               TRUE);
    activateRect = *rect;
    ++activations;
    return window != nullptr ? S_OK : E_FAIL;
  }
  HRESULT Deactivate() override {
    DestroyWindow(window);
    window = nullptr;
    ++deactivations;
    return S_OK;
  }
  HRESULT GetPageInfo(PROPPAGEINFO* info) override {
    info->pszTitle = TaskText(title_);
    info->size = size_;
    info->pszDocString = TaskText(u"Topic");
    info->pszHelpFile = TaskText(u"pages.chm");
    info->dwHelpContext = 0;
    return S_OK;
  }
  HRESULT SetObjects(ULONG count, IUnknown** objects) override {
    if (count > 0) objectsSeen.assign(objects, objects + count);
    objectsHeld = count;
    return S_OK;
  }
  HRESULT Show(UINT command) override {
    ShowWindow(window, static_cast<int>(command));
    return S_OK;
  }
  HRESULT Move(const RECT*) override { return S_OK; }
  HRESULT IsPageDirty() override { return dirty ? S_OK : S_FALSE; }
  HRESULT Apply() override {
    ++applies;
    if (SUCCEEDED(applyResult)) dirty = false;
    return applyResult;
  }
  HRESULT Help(const OLECHAR*) override {
    ++helps;
    return S_OK;
  }
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

  void MarkDirty() {
    dirty = true;
    site_->OnStatusChange(PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE);
  }

  static INT_PTR Proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

  HWND window = nullptr;
  RECT activateRect{};
  int activations = 0, deactivations = 0, applies = 0, helps = 0;
  bool dirty = false;
  HRESULT applyResult = S_OK;
  std::vector<IUnknown*> objectsSeen;
  ULONG objectsHeld = 0;

 private:
  std::u16string title_;
  SIZE size_;
  ComPtr<IPropertyPageSite> site_;
};

struct FrameFixture : ::testing::Test {
  void SetUp() override {
    scripted::Reset();
    first = ComPtr<RecordingPage>::Adopt(new RecordingPage(u"Position", {300, 150}));
    second = ComPtr<RecordingPage>::Adopt(new RecordingPage(u"Font", {320, 120}));
    params.caption = u"Element";
    params.objects = {&objectA, &objectB};
    params.pages = {first.Get(), second.Get()};
  }
  void TearDown() override { scripted::Reset(); }
  void Press(HWND frame, int id) { SendMessageW(frame, WM_COMMAND, static_cast<WPARAM>(id), 0); }

  struct Dummy : platform::com::PlatformObject<IUnknown> {
  } objectA, objectB;
  ComPtr<RecordingPage> first, second;
  ui::PropertyFrameParams params;
};

TEST_F(FrameFixture, ModalFrameAnsweredByTemplateCancelsWithoutApplying) {
  scripted::QueueDialogAnswer(
      scripted::DialogAnswer::ForTemplate(ui::kPropertyFrameTemplateId).Press(IDCANCEL));
  EXPECT_EQ(ui::RunPropertyFrame(params), IDCANCEL);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Element Properties");
  EXPECT_FALSE(asked[0].initialFields.Enabled(ui::kPropertyFrameApplyId));
  EXPECT_EQ(first->objectsSeen, (std::vector<IUnknown*>{&objectA, &objectB}));
  EXPECT_EQ(first->activations, 1);
  EXPECT_EQ(first->deactivations, 1);
  EXPECT_EQ(second->activations, 0);  // a tab never chosen is never built
  EXPECT_EQ(first->applies + second->applies, 0);
  EXPECT_EQ(first->objectsHeld, 0u);  // the frame takes the objects back when it closes
}

TEST_F(FrameFixture, TabsSizedToTheLargestPageActivateOnChoice) {
  HWND frame = ui::CreatePropertyFrame(params);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(ui::PropertyFramePageCount(frame), 2);
  EXPECT_EQ(ui::PropertyFramePageTitle(frame, 1), u"Font");
  const RECT area = ui::PropertyFramePageRect(frame);
  EXPECT_EQ(area.right - area.left, 320);
  EXPECT_EQ(area.bottom - area.top, 150);
  EXPECT_EQ(first->activateRect.left, area.left);
  EXPECT_EQ(first->activateRect.top, area.top);
  EXPECT_TRUE(ui::PropertyFrameSelectPage(frame, 1));
  EXPECT_EQ(second->activations, 1);
  EXPECT_FALSE(IsWindowVisible(first->window));
  EXPECT_TRUE(ui::PropertyFrameSelectPage(frame, 0));
  EXPECT_EQ(first->activations, 1);  // kept, not rebuilt
  Press(frame, IDHELP);
  EXPECT_EQ(first->helps, 1);
  DestroyWindow(frame);
  EXPECT_EQ(first->deactivations, 1);
  EXPECT_EQ(second->deactivations, 1);
  EXPECT_EQ(ui::PropertyFramePageCount(frame), -1);
}

TEST_F(FrameFixture, ApplyFollowsTheDirtyPagesAndOkCloses) {
  HWND frame = ui::CreatePropertyFrame(params);
  ASSERT_NE(frame, nullptr);
  HWND apply = GetDlgItem(frame, ui::kPropertyFrameApplyId);
  EXPECT_FALSE(IsWindowEnabled(apply));
  first->MarkDirty();
  EXPECT_TRUE(IsWindowEnabled(apply));
  Press(frame, ui::kPropertyFrameApplyId);
  EXPECT_EQ(first->applies, 1);
  EXPECT_FALSE(IsWindowEnabled(apply));
  Press(frame, ui::kPropertyFrameApplyId);  // nothing dirty: nothing applied
  EXPECT_EQ(first->applies, 1);
  first->MarkDirty();
  Press(frame, IDOK);
  EXPECT_EQ(first->applies, 2);
  EXPECT_FALSE(IsWindow(frame));
}

TEST_F(FrameFixture, RefusedApplyKeepsTheFrameOpenOnThatPage) {
  HWND frame = ui::CreatePropertyFrame(params);
  ASSERT_NE(frame, nullptr);
  ui::PropertyFrameSelectPage(frame, 1);
  ui::PropertyFrameSelectPage(frame, 0);
  second->applyResult = E_INVALIDARG;
  second->MarkDirty();
  Press(frame, IDOK);
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_EQ(ui::PropertyFrameActivePage(frame), 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame, ui::kPropertyFrameApplyId)));
  Press(frame, IDCANCEL);
  EXPECT_FALSE(IsWindow(frame));
}

}  // namespace
