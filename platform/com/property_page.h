#pragma once
// IPropertyPage and IPropertyPageSite: a page of a property frame and the frame's side of it.
// The page draws itself as a child window of the frame's page area and edits the objects the
// frame hands it; the site tells the frame when the page's state changes.
#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"

namespace platform::ui {
class Window;
}
using HWND = platform::ui::Window*;
struct MSG;

// What a page tells its frame about itself. The texts are allocated with CoTaskMemAlloc and
// become the frame's (freed with CoTaskMemFree).
struct PROPPAGEINFO {
  ULONG cb;
  LPOLESTR pszTitle;
  SIZE size;  // pixels
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
};

// OnStatusChange flags.
inline constexpr DWORD PROPPAGESTATUS_DIRTY = 0x01;
inline constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x02;
inline constexpr DWORD PROPPAGESTATUS_CLEAN = 0x04;

struct IPropertyPageSite : IUnknown {
  // {B196B28C-BAB4-101A-B69C-00AA00341D07}
  static constexpr IID kIid{0xB196B28C, 0xBAB4, 0x101A,
                            {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT OnStatusChange(DWORD flags) = 0;
  virtual HRESULT GetLocaleID(LCID* locale) = 0;
  virtual HRESULT GetPageContainer(IUnknown** container) = 0;
  virtual HRESULT TranslateAccelerator(MSG* message) = 0;

 protected:
  ~IPropertyPageSite() = default;
};

struct IPropertyPage : IUnknown {
  // {B196B28D-BAB4-101A-B69C-00AA00341D07}
  static constexpr IID kIid{0xB196B28D, 0xBAB4, 0x101A,
                            {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
  // Creates the page window as a child of parent, placed at rect.
  virtual HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) = 0;
  // Destroys the page window.
  virtual HRESULT Deactivate() = 0;
  virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
  virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
  virtual HRESULT Show(UINT command) = 0;
  virtual HRESULT Move(const RECT* rect) = 0;
  // S_OK when the page holds changes not yet applied, else S_FALSE.
  virtual HRESULT IsPageDirty() = 0;
  virtual HRESULT Apply() = 0;
  virtual HRESULT Help(const OLECHAR* helpDir) = 0;
  virtual HRESULT TranslateAccelerator(MSG* message) = 0;

 protected:
  ~IPropertyPage() = default;
};
