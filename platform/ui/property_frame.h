#pragma once
// The property frame: a modal dialog with one tab per property page, the page area sized to
// the largest page (GetPageInfo), and OK, Cancel, Apply and Help. Each page gets a page site
// from the frame, the edited objects, and is activated the first time its tab is chosen.
//
// Apply (and OK) apply every dirty page in tab order; a page whose Apply fails keeps the frame
// open with that page chosen (the page tells the user why). Apply is enabled while a page is
// dirty. Help calls the chosen page's Help. Cancel and closing the frame apply nothing.
//
// The frame's template id is kPropertyFrameTemplateId: scripted answers can press its buttons.
// Tests that edit pages open the frame modeless (CreatePropertyFrame) and drive it directly.
#include <string>
#include <vector>

#include "platform/com/property_page.h"
#include "platform/ui/ui_types.h"

// Creates the pages by CLSID, hands each one the objects and runs the frame; returns when the
// frame closes. The caption reads "<caption> Properties". x, y: the frame's place in pixels
// relative to the owner. A page that cannot be created fails the call with its code.
HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, const OLECHAR* caption,
                               ULONG objectCount, IUnknown** objects, ULONG pageCount,
                               const CLSID* pages, LCID locale, DWORD reserved, void* reserved2);

namespace platform::ui {

inline constexpr int kPropertyFrameTemplateId = 0x7F01;
inline constexpr int kPropertyFrameApplyId = 0x3021;

struct PropertyFrameParams {
  HWND owner = nullptr;
  int x = 0;
  int y = 0;
  std::u16string caption;
  std::vector<IUnknown*> objects;
  std::vector<IPropertyPage*> pages;  // the frame holds its own references
  LCID locale = 0;
};

// Modal: IDOK or IDCANCEL as the frame ended, -1 when it could not be shown.
INT_PTR RunPropertyFrame(const PropertyFrameParams& params);
// Modeless: the frame window (null on failure); its buttons close it, as does DestroyWindow.
HWND CreatePropertyFrame(const PropertyFrameParams& params);

// The frame's tabs; -1, null or FALSE for a window that is no frame.
int PropertyFramePageCount(HWND frame);
int PropertyFrameActivePage(HWND frame);
std::u16string PropertyFramePageTitle(HWND frame, int index);
BOOL PropertyFrameSelectPage(HWND frame, int index);
// The page's area in the frame's client area.
RECT PropertyFramePageRect(HWND frame);

}  // namespace platform::ui
