// The transfer pages: Load and Save (source and post destination of the control or of an image
// or text block, texts in the object's own code page), Connection settings (the bind flags kept
// in the registry) and Security (the level and the privileged sites through ILabelSecurity).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "label_control/label_security.h"
#include "label_control/page_messages.h"
#include "label_control/property_page.h"
#include "label_control/reg_key.h"
#include "platform/com/bstr.h"
#include "platform/net/bind_types.h"
#include "platform/registry/registry.h"
#include "platform/text/code_page.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/theme_icons.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::text::CP_ACP;

// ---- Load and Save

constexpr int kSrc = 340, kReload = 341, kBrowse = 342, kPaste = 343, kDst = 344, kPostNow = 345,
              kCheckState = 346, kPostParams = 347, kPostVerb = 348, kLoadState = 349,
              kPostState = 350;
constexpr std::size_t kMaxText = 1023;
constexpr std::size_t kMaxPath = 259;

struct TextRow {
  const char* name;
  int id;
};
constexpr TextRow kTexts[] = {
    {"Src", kSrc}, {"Dst", kDst}, {"PostParams", kPostParams}, {"PostVerb", kPostVerb}};

// The object's CodePage; CP_ACP when it has none, it cannot be read or names no known page.
unsigned ObjectCodePage(DispatchDriver& object) {
  HRESULT hr = S_OK;
  const LONG page = object.GetLong("CodePage", &hr);
  if (FAILED(hr) || page < 0 || !platform::text::IsValidCodePage(static_cast<unsigned>(page)))
    return CP_ACP;
  return static_cast<unsigned>(page);
}

// The text as the code page carries it (characters it lacks become '?'), at most kMaxText
// characters, a surrogate pair never split.
std::u16string InCodePage(std::u16string_view text, unsigned codePage) {
  std::u16string out = platform::text::ToWide(platform::text::FromWide(text, codePage), codePage);
  if (out.size() > kMaxText) {
    std::size_t cut = kMaxText;
    if (out[cut - 1] >= 0xD800 && out[cut - 1] <= 0xDBFF) --cut;
    out.resize(cut);
  }
  return out;
}

class LoadSavePage final : public PropertyPageBase {
 public:
  explicit LoadSavePage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    return {
        dlg::GroupBox(u"Source", IDC_STATIC, 7, 4, 257, 62),
        dlg::LText(u"Source path/URL:", IDC_STATIC, 14, 18, 58, 8),
        dlg::EditText(kSrc, 74, 16, 183, 12, ES_AUTOHSCROLL),
        dlg::PushButton(u"Reload", kReload, 14, 33, 50, 14),
        dlg::PushButton(u"Browse for local file ...", kBrowse, 68, 33, 92, 14),
        dlg::PushButton(u"Paste URL or path", kPaste, 164, 33, 93, 14),
        dlg::LText(u"Load state:", IDC_STATIC, 14, 53, 58, 8),
        dlg::LText(u"", kLoadState, 74, 53, 40, 8),
        dlg::GroupBox(u"Post destination (save)", IDC_STATIC, 7, 70, 257, 80),
        dlg::LText(u"Post URL:", IDC_STATIC, 14, 84, 58, 8),
        dlg::EditText(kDst, 74, 82, 183, 12, ES_AUTOHSCROLL),
        dlg::LText(u"Parameters:", IDC_STATIC, 14, 100, 58, 8),
        dlg::EditText(kPostParams, 74, 98, 183, 12, ES_AUTOHSCROLL),
        dlg::LText(u"Verb:", IDC_STATIC, 14, 116, 58, 8),
        dlg::EditText(kPostVerb, 74, 114, 60, 12, ES_AUTOHSCROLL),
        dlg::PushButton(u"Post now", kPostNow, 207, 113, 50, 14),
        dlg::LText(u"Post state:", IDC_STATIC, 14, 134, 58, 8),
        dlg::LText(u"", kPostState, 74, 134, 40, 8),
        dlg::PushButton(u"Check state", kCheckState, 207, 131, 50, 14),
        dlg::LText(u"Post operations require that the protocol used for the URL supports data "
                   u"post/upload. The URL can be for example HTTP or ZEP URL to a script that "
                   u"will accept the posted data. See the documentation for more details.",
                   IDC_STATIC, 7, 155, 257, 32),
    };
  }
  bool WalksAllObjects() const override { return true; }
  std::vector<int> PropertyControls() const override { return {kSrc, kDst, kPostParams, kPostVerb}; }

  void FillFrom(DispatchDriver& object, std::size_t) override {
    const unsigned codePage = ObjectCodePage(object);
    for (const TextRow& row : kTexts) {
      SendDlgItemMessageW(Window(), row.id, EM_LIMITTEXT, kMaxText, 0);
      HRESULT hr = S_OK;
      const Bstr value = Bstr::Adopt(object.GetString(row.name, &hr));
      if (FAILED(hr)) continue;
      SetDlgItemTextW(Window(), row.id, InCodePage(value.View(), codePage).c_str());
      MarkFilled(row.id);
    }
    ShowStates(object);
  }

  void OnCommand(int id, WORD code) override {
    if (code == EN_CHANGE && (id == kSrc || id == kDst || id == kPostParams || id == kPostVerb)) {
      SetDirty(true);
      return;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
      case kReload: Reload(); break;
      case kBrowse: Browse(); break;
      case kPaste: PasteSource(); break;
      case kPostNow: PostNow(); break;
      case kCheckState: CheckStates(); break;
      default: break;
    }
  }

  // The four texts are stored with connectivity off, so that nothing is downloaded or sent.
  void WriteTo(DispatchDriver& object) override {
    if (Window() == nullptr) return;
    const unsigned codePage = ObjectCodePage(object);
    PutLongValue(object, "DisableConnectivity", 1);
    for (const TextRow& row : kTexts) PutEditText(object, row.name, row.id, codePage);
    PutLongValue(object, "DisableConnectivity", 0);
  }

 private:
  void PutEditText(DispatchDriver& object, const char* name, int id, unsigned codePage) {
    if (!IsWindowEnabled(GetDlgItem(Window(), id))) return;
    const Bstr text(InCodePage(ItemText(Window(), id), codePage));
    PutBstrValue(object, name, text.Get());
  }

  void ShowStates(DispatchDriver& object) {
    HRESULT hr = S_OK;
    const LONG state = object.GetLong("ObjectState", &hr);
    if (SUCCEEDED(hr)) SetDlgItemInt(Window(), kLoadState, static_cast<UINT>(state), TRUE);
    const LONG post = object.GetLong("PostResult", &hr);
    if (SUCCEEDED(hr)) SetDlgItemInt(Window(), kPostState, static_cast<UINT>(post), TRUE);
  }

  void CheckStates() {
    ForEachObject([&](DispatchDriver& object) { ShowStates(object); });
  }

  // Stores the source edit's text with connectivity on: each object starts its download. The
  // other edits and the dirty flag stay as they are.
  void Reload() {
    if (!IsWindowEnabled(GetDlgItem(Window(), kSrc))) return;
    const std::u16string source = ItemText(Window(), kSrc);
    ForEachObject([&](DispatchDriver& object) {
      const unsigned codePage = ObjectCodePage(object);
      object.PutLong("DisableConnectivity", 0);
      const Bstr text(InCodePage(source, codePage));
      object.PutBstr("Src", text.Get());
    });
  }

  // The chosen path replaces the source; a path longer than the dialog's buffer of 260
  // characters (with its terminator) is not taken, as the dialog fails for it.
  void Browse() {
    const std::string path = platform::ui::GetOpenFileNameDialog(
        Window(), {{u"All files", u"*.*"}}, u"", u"Select file with apporpriate content");
    const std::u16string text = platform::text::ToWide(path, CP_ACP);
    if (text.empty() || text.size() > kMaxPath) return;
    SetDlgItemTextW(Window(), kSrc, text.c_str());
  }

  // The clipboard's text replaces the source edit's selection, as an edit's own paste does: up
  // to the first line break, within the edit's limit.
  void PasteSource() {
    HWND edit = GetDlgItem(Window(), kSrc);
    if (!IsWindowEnabled(edit) || !OpenClipboard(Window())) return;
    std::u16string pasted;
    const bool got = platform::ui::GetClipboardUnicodeText(&pasted);
    CloseClipboard();
    if (!got) return;
    pasted = pasted.substr(0, pasted.find_first_of(u"\r\n"));
    const std::u16string text = ItemText(Window(), kSrc);
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    const std::size_t start = std::min<std::size_t>(from, text.size());
    const std::size_t end = std::clamp<std::size_t>(to, start, text.size());
    const std::size_t room = kMaxText - std::min(kMaxText, text.size() - (end - start));
    pasted.resize(std::min(pasted.size(), room));
    const std::u16string result = text.substr(0, start) + pasted + text.substr(end);
    SetDlgItemTextW(Window(), kSrc, result.c_str());
    const auto caret = static_cast<LPARAM>(start + pasted.size());
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
  }

  // The page's own Apply first (texts stored, nothing sent), then every object's upload; an
  // upload that cannot start is reported in its own box. A refused value stops before any upload.
  void PostNow() {
    if (FAILED(Apply())) return;
    ForEachObject([&](DispatchDriver& object) {
      EXCEPINFO excep{};
      const HRESULT hr = object.InvokeByName("PostData", nullptr, &excep);
      if (FAILED(hr)) {
        char reason[1024] = {};
        FormatExcepInfo(&excep, reason, sizeof reason, CP_ACP);
        std::u16string text = u"Error:" + platform::text::ToWide(reason, CP_ACP);
        if (reason[0] == '\0') text += HexCode(FailureCode(hr, excep));
        MessageBoxW(Window(), text.c_str(), u"Result", MB_OK);
      }
      ClearExcepInfo(&excep);
    });
  }
};

// ---- Connection settings

constexpr int kNewest = 367, kResync = 368, kCacheIfFail = 369, kOffline = 370, kNoCache = 374;

// The radios in the order their flags are looked for. The box stores 0x2000
// (BINDF_PRAGMA_NO_CACHE): that is the value the control's stored flags keep and read.
struct CacheRow {
  int id;
  DWORD flag;
  const char16_t* caption;
};
constexpr CacheRow kCacheRows[] = {
    {kNewest, BINDF_GETNEWESTVERSION, u"Download the newest resource version always"},
    {kResync, BINDF_RESYNCHRONIZE, u"Check for newer version every time"},
    {kCacheIfFail, BINDF_GETFROMCACHE_IF_NET_FAIL, u"Use the cached resource if connection fails"},
    {kOffline, BINDF_OFFLINEOPERATION, u"Work offline"},
};
constexpr DWORD kNoCacheFlag = BINDF_PRAGMA_NO_CACHE;

std::optional<DWORD> StoredBindFlags(HKEY root) {
  RegKey key;
  if (!key.Open(root, kTessaryKey, KEY_READ, true)) return std::nullopt;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExA(key.Key(), "BindFlags", nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                       &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

class ConnectionSettingsPage final : public PropertyPageBase {
 public:
  explicit ConnectionSettingsPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

  // Writes the flags into the user key and then the machine key; the objects are not touched.
  HRESULT Apply() override {
    if (Window() != nullptr) StoreBindFlags();
    return PropertyPageBase::Apply();
  }

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        dlg::GroupBox(u"Cache settings", IDC_STATIC, 7, 4, 257, 104)};
    int y = 20;
    for (const CacheRow& row : kCacheRows) {
      items.push_back(dlg::RadioButton(row.caption, row.id, 16, y, 240, 10,
                                       row.id == kNewest ? WS_GROUP : 0));
      y += 16;
    }
    items.push_back(dlg::CheckBox(u"Do not write to cache", kNoCache, 16, y + 8, 240, 10, WS_GROUP));
    items.push_back(dlg::LText(
        u"Quorvane Tessary ActiveX uses the Microsoft Internet Explorer caching system, the "
        u"resources cached by operations performed by one of them are available for the another.",
        IDC_STATIC, 7, 116, 257, 30));
    return items;
  }
  std::vector<int> PropertyControls() const override { return {}; }

  void FillFrom(DispatchDriver&, std::size_t) override {
    std::optional<DWORD> stored = StoredBindFlags(HKEY_CURRENT_USER);
    if (!stored) stored = StoredBindFlags(HKEY_LOCAL_MACHINE);
    const DWORD value = stored.value_or(kDefaultBindFlags);
    int checked = kNewest;
    for (const CacheRow& row : kCacheRows) {
      if ((value & row.flag) != 0) {
        checked = row.id;
        break;
      }
    }
    CheckRadioButton(Window(), kNewest, kOffline, checked);
    CheckDlgButton(Window(), kNoCache, (value & kNoCacheFlag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }

  void OnCommand(int id, WORD code) override {
    if (code == BN_CLICKED && ((id >= kNewest && id <= kOffline) || id == kNoCache)) SetDirty(true);
  }
  void WriteTo(DispatchDriver&) override {}

 private:
  // The checked radio's flag, the box's and the asynchronous pair, into the user key and then
  // the machine key; a key that cannot be opened is skipped.
  void StoreBindFlags() {
    DWORD value = BINDF_GETNEWESTVERSION;
    for (const CacheRow& row : kCacheRows)
      if (IsDlgButtonChecked(Window(), row.id) == BST_CHECKED) value = row.flag;
    if (IsDlgButtonChecked(Window(), kNoCache) == BST_CHECKED) value |= kNoCacheFlag;
    value |= BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      RegKey key;
      if (!key.Open(root, kTessaryKey, KEY_ALL_ACCESS, false)) continue;
      RegSetValueExA(key.Key(), "BindFlags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                     sizeof value);
    }
  }
};

// ---- Security

constexpr int kLow = 361, kMedium = 362, kHigh = 363, kEditSites = 364, kSecurityIcon = 32546;

ComPtr<ILabelSecurity> SecurityOf(IUnknown* object) {
  ComPtr<ILabelSecurity> security;
  if (object != nullptr) object->QueryInterface(IID_ILabelSecurity, security.PutVoid());
  return security;
}

class SecurityPage final : public PropertyPageBase {
 public:
  explicit SecurityPage(const PropertyPageClass& info) : PropertyPageBase(info) {
    // The module's security icon is the theme's shield.
    platform::ui::SetImageIcon(kSecurityIcon, "security-high");
  }

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    constexpr DWORD kWrapped = BS_MULTILINE;
    return {
        dlg::GroupBox(u"Security level", IDC_STATIC, 7, 4, 257, 158),
        dlg::Icon(kSecurityIcon, IDC_STATIC, 14, 16, 20, 20),
        dlg::LText(u"The security settings specified here will be saved permanently for the "
                   u"current user",
                   IDC_STATIC, 40, 18, 216, 18),
        dlg::RadioButton(u"High. Data can be downloaded from any location. Data can be uploaded "
                         u"only to the local machine and the privileged locations. No "
                         u"unattended printing is allowed.",
                         kHigh, 14, 40, 243, 30, WS_GROUP | kWrapped),
        dlg::RadioButton(u"Medium. Data can be downloaded from any location. Data can be "
                         u"uploaded to the local machine and the privileged sites. Otherwise the "
                         u"user is asked to permit the upload. The user is asked to permit the "
                         u"direct print operations.",
                         kMedium, 14, 74, 243, 38, kWrapped),
        dlg::RadioButton(u"Low. Data can be downloaded and uploaded to any location without "
                         u"restrictions. All printing operations are allowed. This is usually "
                         u"safe on machines connected to LAN but with NO access to the Internet.",
                         kLow, 14, 116, 243, 38, kWrapped),
        dlg::PushButton(u"Edit Privileged sites", kEditSites, 7, 169, 90, 14, WS_GROUP),
    };
  }
  bool WalksAllObjects() const override { return true; }
  std::vector<int> PropertyControls() const override { return {kLow, kMedium, kHigh, kEditSites}; }

  // The level starts at Medium; every object that answers ILabelSecurity replaces it.
  void FillFrom(DispatchDriver& object, std::size_t index) override {
    if (index == 0) level_ = kDefaultSecurityLevel;
    if (ComPtr<ILabelSecurity> security = SecurityOf(object.Object())) {
      LONG level = 0;
      if (SUCCEEDED(security->GetLevel(&level))) level_ = level;
      for (int id : {kLow, kMedium, kHigh, kEditSites}) MarkFilled(id);
    }
    for (int id : {kLow, kMedium, kHigh})
      CheckDlgButton(Window(), id, id - kLow == level_ ? BST_CHECKED : BST_UNCHECKED);
  }

  void OnCommand(int id, WORD code) override {
    if (code != BN_CLICKED) return;
    if (id >= kLow && id <= kHigh) SetDirty(true);
    if (id == kEditSites) {
      if (ComPtr<ILabelSecurity> security = SecurityOf(FirstObject()))
        security->EditPrivilegedSites(Window());
    }
  }

  // Nothing is written when no level is checked.
  void WriteTo(DispatchDriver& object) override {
    for (int id : {kLow, kMedium, kHigh}) {
      if (IsDlgButtonChecked(Window(), id) != BST_CHECKED) continue;
      if (ComPtr<ILabelSecurity> security = SecurityOf(object.Object()))
        security->SetLevel(id - kLow);
      return;
    }
  }

 private:
  LONG level_ = kDefaultSecurityLevel;
};

}  // namespace

HRESULT CreateLoadSavePage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<LoadSavePage, 347>(outer, iid, out);
}

HRESULT CreateConnectionSettingsPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<ConnectionSettingsPage, 387>(outer, iid, out);
}

HRESULT CreateSecurityPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<SecurityPage, 366>(outer, iid, out);
}

}  // namespace label_control
