#include "platform/ui/property_frame.h"

#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <set>

#include "platform/com/platform_object.h"
#include "platform/com/stream.h"
#include "platform/dispatch/class_creation.h"
#include "platform/dispatch/class_factory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using platform::com::ComPtr;

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMinPageWidth = 200;
constexpr int kMinPageHeight = 100;

struct FrameState;

// The site each page reports to; it outlives the frame when a page keeps it.
class PageSite : public platform::com::PlatformObject<IPropertyPageSite> {
 public:
  explicit PageSite(FrameState* frame) : frame_(frame) {}
  void Detach() { frame_ = nullptr; }
  HRESULT OnStatusChange(DWORD flags) override;
  HRESULT GetLocaleID(LCID* locale) override;
  HRESULT GetPageContainer(IUnknown** container) override {
    if (container != nullptr) *container = nullptr;
    return E_NOTIMPL;
  }
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }

 private:
  FrameState* frame_;
};

struct FramePage {
  ComPtr<IPropertyPage> page;
  std::u16string title;
  SIZE size{0, 0};
  bool active = false;
};

struct FrameState {
  HWND dialog = nullptr;
  bool modal = true;
  std::u16string caption;
  std::vector<IUnknown*> objects;
  std::vector<FramePage> pages;
  LCID locale = 0;
  ComPtr<PageSite> site;
  QTabBar* tabs = nullptr;
  RECT pageRect{0, 0, 0, 0};
  int current = -1;
  bool tornDown = false;
};

std::set<FrameState*>& LiveFrames() {
  static std::set<FrameState*> frames;
  return frames;
}

FrameState* FrameOf(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  auto* state = reinterpret_cast<FrameState*>(GetWindowLongPtr(hwnd, DWLP_USER));
  return LiveFrames().count(state) != 0 ? state : nullptr;
}

HRESULT PageSite::OnStatusChange(DWORD flags) {
  if (frame_ != nullptr && frame_->dialog != nullptr && (flags & PROPPAGESTATUS_DIRTY) != 0)
    EnableWindow(GetDlgItem(frame_->dialog, kPropertyFrameApplyId), TRUE);
  return S_OK;
}

HRESULT PageSite::GetLocaleID(LCID* locale) {
  if (locale == nullptr) return E_POINTER;
  *locale = frame_ != nullptr ? frame_->locale : 0;
  return S_OK;
}

std::u16string TakeTaskText(LPOLESTR text) {
  std::u16string result = text != nullptr ? std::u16string(text) : std::u16string();
  CoTaskMemFree(text);
  return result;
}

bool SelectPage(FrameState& frame, int index) {
  if (index < 0 || index >= static_cast<int>(frame.pages.size())) return false;
  if (index == frame.current) return true;
  if (frame.current >= 0) frame.pages[static_cast<std::size_t>(frame.current)].page->Show(SW_HIDE);
  FramePage& page = frame.pages[static_cast<std::size_t>(index)];
  if (!page.active) {
    page.active = SUCCEEDED(page.page->Activate(frame.dialog, &frame.pageRect, TRUE));
  }
  if (page.active) page.page->Show(SW_SHOW);
  frame.current = index;
  if (frame.tabs != nullptr && frame.tabs->currentIndex() != index) {
    const QSignalBlocker block(frame.tabs);
    frame.tabs->setCurrentIndex(index);
  }
  return true;
}

// Applies every dirty page; false (with the failing page chosen) when one refuses.
bool ApplyPages(FrameState& frame) {
  for (std::size_t i = 0; i < frame.pages.size(); ++i) {
    FramePage& page = frame.pages[i];
    if (!page.active || page.page->IsPageDirty() != S_OK) continue;
    if (FAILED(page.page->Apply())) {
      SelectPage(frame, static_cast<int>(i));
      return false;
    }
  }
  bool dirty = false;
  for (FramePage& page : frame.pages)
    dirty = dirty || (page.active && page.page->IsPageDirty() == S_OK);
  EnableWindow(GetDlgItem(frame.dialog, kPropertyFrameApplyId), dirty ? TRUE : FALSE);
  return true;
}

void TearDown(FrameState& frame) {
  if (frame.tornDown) return;
  frame.tornDown = true;
  if (frame.tabs != nullptr) QObject::disconnect(frame.tabs, nullptr, nullptr, nullptr);
  frame.tabs = nullptr;
  for (FramePage& page : frame.pages) {
    if (page.active) page.page->Deactivate();
    page.active = false;
    page.page->SetObjects(0, nullptr);
    page.page->SetPageSite(nullptr);
  }
  frame.pages.clear();
  if (frame.site) frame.site->Detach();
  LiveFrames().erase(&frame);
  frame.dialog = nullptr;
}

void Close(FrameState& frame, INT_PTR result) {
  if (frame.modal) {
    EndDialog(frame.dialog, result);
  } else {
    DestroyWindow(frame.dialog);
  }
}

void Layout(FrameState& frame) {
  LONG width = kMinPageWidth, height = kMinPageHeight;
  for (const FramePage& page : frame.pages) {
    width = std::max(width, page.size.cx);
    height = std::max(height, page.size.cy);
  }
  QWidget* widget = WidgetOf(frame.dialog);
  int tabHeight = 0;
  if (widget != nullptr) {
    frame.tabs = new QTabBar(widget);
    frame.tabs->setExpanding(false);
    // Every title whole and every tab in sight: the frame grows to its tabs.
    frame.tabs->setElideMode(Qt::ElideNone);
    frame.tabs->setUsesScrollButtons(false);
    for (const FramePage& page : frame.pages) frame.tabs->addTab(detail::ToQString(page.title));
    width = std::max<LONG>(width, frame.tabs->sizeHint().width());
    frame.tabs->move(kMargin, kMargin);
    frame.tabs->resize(static_cast<int>(width), frame.tabs->sizeHint().height());
    frame.tabs->show();
    tabHeight = frame.tabs->sizeHint().height();
    FrameState* state = &frame;
    QObject::connect(frame.tabs, &QTabBar::currentChanged, frame.tabs,
                     [state](int index) { SelectPage(*state, index); });
  }
  frame.pageRect = {kMargin, kMargin + tabHeight, kMargin + static_cast<int>(width),
                    kMargin + tabHeight + static_cast<int>(height)};
  const int buttonsTop = frame.pageRect.bottom + kMargin;
  const int ids[] = {IDOK, IDCANCEL, kPropertyFrameApplyId, IDHELP};
  int x = frame.pageRect.right - 4 * kButtonWidth - 3 * kButtonGap;
  for (int id : ids) {
    MoveWindow(GetDlgItem(frame.dialog, id), x, buttonsTop, kButtonWidth, kButtonHeight, TRUE);
    x += kButtonWidth + kButtonGap;
  }
  if (widget != nullptr)
    widget->setFixedSize(frame.pageRect.right + kMargin, buttonsTop + kButtonHeight + kMargin);
}

INT_PTR FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* frame = reinterpret_cast<FrameState*>(lParam);
      frame->dialog = hwnd;
      LiveFrames().insert(frame);
      SetWindowLongPtr(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(frame));
      SetWindowTextW(hwnd, frame->caption.c_str());
      frame->site = ComPtr<PageSite>::Adopt(new PageSite(frame));
      for (FramePage& page : frame->pages) {
        page.page->SetPageSite(frame->site.Get());
        page.page->SetObjects(static_cast<ULONG>(frame->objects.size()), frame->objects.data());
        PROPPAGEINFO info{};
        info.cb = sizeof(info);
        if (SUCCEEDED(page.page->GetPageInfo(&info))) {
          page.title = TakeTaskText(info.pszTitle);
          page.size = info.size;
          CoTaskMemFree(info.pszDocString);
          CoTaskMemFree(info.pszHelpFile);
        }
      }
      Layout(*frame);
      EnableWindow(GetDlgItem(hwnd, kPropertyFrameApplyId), FALSE);
      SelectPage(*frame, 0);
      return TRUE;
    }
    case WM_COMMAND: {
      FrameState* frame = FrameOf(hwnd);
      if (frame == nullptr) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          if (ApplyPages(*frame)) Close(*frame, IDOK);
          return TRUE;
        case IDCANCEL:
          Close(*frame, IDCANCEL);
          return TRUE;
        case kPropertyFrameApplyId:
          ApplyPages(*frame);
          return TRUE;
        case IDHELP:
          if (frame->current >= 0)
            frame->pages[static_cast<std::size_t>(frame->current)].page->Help(nullptr);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY: {
      if (FrameState* frame = FrameOf(hwnd)) {
        const bool owned = !frame->modal;
        TearDown(*frame);
        if (owned) delete frame;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

DialogTemplate FrameTemplate(const PropertyFrameParams& params) {
  DialogTemplate frame;
  frame.id = kPropertyFrameTemplateId;
  frame.caption = params.caption.empty() ? u"Properties" : params.caption + u" Properties";
  frame.x = params.x;
  frame.y = params.y;
  frame.cx = 200;
  frame.cy = 100;
  frame.items = {
      dlg::DefPushButton(u"OK", IDOK, 0, 0, 50, 14),
      dlg::PushButton(u"Cancel", IDCANCEL, 0, 0, 50, 14),
      dlg::PushButton(u"&Apply", kPropertyFrameApplyId, 0, 0, 50, 14),
      dlg::PushButton(u"Help", IDHELP, 0, 0, 50, 14),
  };
  return frame;
}

std::unique_ptr<FrameState> MakeState(const PropertyFrameParams& params, bool modal) {
  auto frame = std::make_unique<FrameState>();
  frame->modal = modal;
  frame->caption = params.caption.empty() ? u"Properties" : params.caption + u" Properties";
  frame->objects = params.objects;
  frame->locale = params.locale;
  for (IPropertyPage* page : params.pages) {
    if (page == nullptr) continue;
    FramePage entry;
    entry.page = ComPtr<IPropertyPage>(page);
    frame->pages.push_back(std::move(entry));
  }
  return frame;
}

}  // namespace

INT_PTR RunPropertyFrame(const PropertyFrameParams& params) {
  std::unique_ptr<FrameState> frame = MakeState(params, true);
  const DialogTemplate dialog = FrameTemplate(params);
  const INT_PTR result = DialogBoxIndirectParam(nullptr, &dialog, params.owner, &FrameProc,
                                                reinterpret_cast<LPARAM>(frame.get()));
  TearDown(*frame);
  return result;
}

HWND CreatePropertyFrame(const PropertyFrameParams& params) {
  std::unique_ptr<FrameState> frame = MakeState(params, false);
  DialogTemplate dialog = FrameTemplate(params);
  dialog.style |= WS_VISIBLE;
  FrameState* state = frame.release();
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog, params.owner, &FrameProc,
                                        reinterpret_cast<LPARAM>(state));
  if (hwnd == nullptr) {
    TearDown(*state);
    delete state;
  }
  return hwnd;
}

int PropertyFramePageCount(HWND hwnd) {
  FrameState* frame = FrameOf(hwnd);
  return frame != nullptr ? static_cast<int>(frame->pages.size()) : -1;
}

int PropertyFrameActivePage(HWND hwnd) {
  FrameState* frame = FrameOf(hwnd);
  return frame != nullptr ? frame->current : -1;
}

std::u16string PropertyFramePageTitle(HWND hwnd, int index) {
  FrameState* frame = FrameOf(hwnd);
  if (frame == nullptr || index < 0 || index >= static_cast<int>(frame->pages.size())) return {};
  return frame->pages[static_cast<std::size_t>(index)].title;
}

BOOL PropertyFrameSelectPage(HWND hwnd, int index) {
  FrameState* frame = FrameOf(hwnd);
  return frame != nullptr && SelectPage(*frame, index) ? TRUE : FALSE;
}

RECT PropertyFramePageRect(HWND hwnd) {
  FrameState* frame = FrameOf(hwnd);
  return frame != nullptr ? frame->pageRect : RECT{0, 0, 0, 0};
}

}  // namespace platform::ui

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, const OLECHAR* caption,
                               ULONG objectCount, IUnknown** objects, ULONG pageCount,
                               const CLSID* pages, LCID locale, DWORD, void*) {
  if ((objectCount > 0 && objects == nullptr) || (pageCount > 0 && pages == nullptr))
    return E_POINTER;
  platform::ui::PropertyFrameParams params;
  params.owner = owner;
  params.x = static_cast<int>(x);
  params.y = static_cast<int>(y);
  params.caption = caption != nullptr ? std::u16string(caption) : std::u16string();
  params.objects.assign(objects, objects + objectCount);
  params.locale = locale;
  std::vector<platform::com::ComPtr<IPropertyPage>> created;
  for (ULONG i = 0; i < pageCount; ++i) {
    platform::com::ComPtr<IPropertyPage> page;
    const HRESULT hr = CoCreateInstance(pages[i], nullptr, CLSCTX_INPROC_SERVER,
                                        IPropertyPage::kIid, page.PutVoid());
    if (FAILED(hr)) return hr;
    params.pages.push_back(page.Get());
    created.push_back(std::move(page));
  }
  return platform::ui::RunPropertyFrame(params) == -1 ? E_FAIL : S_OK;
}
