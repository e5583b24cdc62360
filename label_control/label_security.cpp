#include "label_control/label_security.h"

#include <cstring>
#include <string>
#include <vector>

#include "label_control/control_module.h"
#include "label_control/reg_key.h"
#include "label_document/error_report.h"
#include "platform/com/bstr.h"
#include "platform/net/url_parts.h"
#include "platform/registry/registry.h"
#include "platform/text/code_page.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

using namespace label_document;

namespace label_control {
namespace {

using platform::text::CP_ACP;
namespace dlg = platform::ui::dlg;

constexpr int kMaxSiteChars = 1023;

// A DWORD value of the control's key in a root, read into a 4-byte buffer as stored.
std::optional<DWORD> ReadDword(HKEY root, const char* name) {
  RegKey key;
  if (!key.Open(root, kTessaryKey, KEY_READ, false)) return std::nullopt;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExA(key.Key(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

std::optional<DWORD> ReadUserThenMachine(const char* name) {
  if (auto v = ReadDword(HKEY_CURRENT_USER, name)) return v;
  return ReadDword(HKEY_LOCAL_MACHINE, name);
}

std::string Upper(std::string_view text) {
  std::string out(text);
  platform::text::UpperInPlace(out.data(), out.size(), CP_ACP);
  return out;
}

bool IsBoundary(char c) { return c == '/' || c == '?' || c == '#'; }

// Percent escapes of bytes 0x80-0xFF back as the bytes: they never separate anything, and the
// UTF-8 text they spell can then be upper-cased.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string DecodeHighBytes(const std::string& text) {
  const auto hex = HexValue;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 8 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// An address as the transfer reads it, in one spelling: scheme, host and port (the scheme's
// default when absent) always written, the path without dot segments, the query; upper case
// (scheme and host in ASCII only, so that a letter such as U+0131 cannot pass for an 'I').
// The fragment never leaves the machine and does not count. Nothing for an address with
// userinfo (it could hide the real host) or without a host.
std::optional<std::string> CanonicalSite(std::string_view ansi) {
  const auto parts = platform::net::ParseUrl(platform::text::ToWide(ansi, CP_ACP));
  if (!parts || parts->hasUserinfo || parts->host.empty()) return std::nullopt;
  std::string text = parts->scheme + "://" + parts->host + ":" + std::to_string(parts->port);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::string rest =
      DecodeHighBytes(parts->hasQuery ? parts->path + "?" + parts->query : parts->path);
  platform::text::UpperInPlace(rest.data(), rest.size(), platform::text::CP_UTF8);
  return text + rest;
}

// The text in the ANSI code page; nullopt when a character has no form there.
std::optional<std::string> ExactAnsi(LPCOLESTR text) {
  const std::u16string_view wide(text != nullptr ? text : u"");
  if (wide.empty()) return std::string();
  const int length = static_cast<int>(wide.size());
  int lossy = 0;
  const int size = platform::text::WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0,
                                                       nullptr, &lossy);
  if (size <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(size), '\0');
  platform::text::WideCharToMultiByte(CP_ACP, 0, wide.data(), length, out.data(), size, nullptr,
                                      &lossy);
  if (lossy != 0) return std::nullopt;
  return out;
}

bool SiteListAllows(HKEY root, std::string_view url) {
  RegKey key;
  if (!key.Open(root, kPrivilegedSitesKey, KEY_READ, false)) return false;
  DWORD index = 0;
  for (;;) {
    bool found = false;
    std::string name = key.EnumValueName(index, &found);
    if (!found) return false;
    bool failed = false;
    const char* text = key.QueryString(name.c_str(), &failed);
    if (failed) continue;
    // Registry texts are UTF-8; an entry the ANSI page cannot hold exactly matches nothing.
    const std::u16string entry = platform::com::Utf8ToUtf16(text);
    if (auto ansi = ExactAnsi(entry.c_str()); ansi && PrivilegedSiteMatches(*ansi, url)) return true;
  }
}

std::u16string ErrorMessage(unsigned id) {
  const char16_t* text = FindErrorText(id);
  return text != nullptr ? text : kUnknownErrorText;
}

void ShowMessage(HWND owner, unsigned id) {
  MessageBoxW(owner, ErrorMessage(id).c_str(), u"", MB_OK);
}

// --- Upload question --------------------------------------------------------------------

struct UploadQuestion {
  LPCOLESTR url;
  LPCOLESTR domain;
};

std::string Ansi(LPCOLESTR text) {
  return platform::text::FromWide(text != nullptr ? text : u"", CP_ACP);
}

INT_PTR UploadQuestionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* question = reinterpret_cast<const UploadQuestion*>(lParam);
      CheckRadioButton(dialog, kIdcUploadNo, kIdcUploadYes, kIdcUploadNo);
      SetDlgItemTextA(dialog, kIdcUploadUrl, Ansi(question->url).c_str());
      SetDlgItemTextA(dialog, kIdcUploadDomain, Ansi(question->domain).c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        EndDialog(dialog, IsDlgButtonChecked(dialog, kIdcUploadYes) == BST_CHECKED ? TRUE : FALSE);
        return TRUE;
      }
      // The question is answered only through OK.
      return LOWORD(wParam) == IDCANCEL;
    case WM_CLOSE:
      return TRUE;
    default:
      return FALSE;
  }
}

// --- Privileged sites editor --------------------------------------------------------------

struct SitesEditor {
  HKEY root = nullptr;  // the root whose list is edited; null when neither could be opened
  RegKey key;
};

// Opens the control's key and its "PrivilegedSites" with full access, creating them when missing.
bool OpenSites(HKEY root, RegKey& sites) {
  RegKey tessary;
  if (!tessary.Open(root, kTessaryKey, KEY_ALL_ACCESS, false)) return false;
  return sites.Open(tessary.Key(), "PrivilegedSites", KEY_ALL_ACCESS, false);
}

std::u16string ListText(HWND dialog, int index) {
  const LRESULT length = SendDlgItemMessageW(dialog, kIdcSitesList, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const LRESULT got = SendDlgItemMessageW(dialog, kIdcSitesList, LB_GETTEXT, index,
                                          reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == LB_ERR ? 0 : static_cast<std::size_t>(got));
  return text;
}

void FillSites(HWND dialog, SitesEditor& editor) {
  if (OpenSites(HKEY_LOCAL_MACHINE, editor.key)) {
    editor.root = HKEY_LOCAL_MACHINE;
  } else if (OpenSites(HKEY_CURRENT_USER, editor.key)) {
    editor.root = HKEY_CURRENT_USER;
  } else {
    ShowMessage(dialog, kErrRegistryAccess);
    return;
  }
  DWORD index = 0;
  for (;;) {
    bool found = false;
    std::string name = editor.key.EnumValueName(index, &found);
    if (!found) break;
    bool failed = false;
    const char* text = editor.key.QueryString(name.c_str(), &failed);
    if (failed) continue;
    const std::u16string site = platform::com::Utf8ToUtf16(text);  // registry texts are UTF-8
    SendDlgItemMessageW(dialog, kIdcSitesList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(site.c_str()));
  }
}

void AddSite(HWND dialog, const SitesEditor& editor) {
  if (editor.root == nullptr) return;
  char text[kMaxSiteChars + 1] = {};
  GetDlgItemTextA(dialog, kIdcSitesEdit, text, sizeof text);
  if (text[0] == 0) return;
  if (ProtocolUsesNetwork(text) == false) {
    ShowMessage(dialog, kErrProtocolNoNetwork);
  } else if (SendDlgItemMessageA(dialog, kIdcSitesList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text)) != LB_ERR) {
    ShowMessage(dialog, kErrEntryExists);
  } else {
    SendDlgItemMessageA(dialog, kIdcSitesList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
}

void RemoveSite(HWND dialog) {
  const LRESULT selected = SendDlgItemMessageW(dialog, kIdcSitesList, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  const std::u16string text = ListText(dialog, static_cast<int>(selected));
  SendDlgItemMessageW(dialog, kIdcSitesList, LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
  SetDlgItemTextW(dialog, kIdcSitesEdit, text.c_str());
}

// Replaces the remembered "PrivilegedSites" key by the list: "0", "1", ... in list order.
bool WriteSites(HWND dialog, SitesEditor& editor) {
  if (editor.root == nullptr) return false;
  editor.key.Close();
  LONG err = RegDeleteKeyA(editor.root, kPrivilegedSitesKey);
  if (err != ERROR_SUCCESS && err != ERROR_FILE_NOT_FOUND) return false;
  if (!editor.key.Open(editor.root, kPrivilegedSitesKey, KEY_ALL_ACCESS, false)) return false;
  const LRESULT count = SendDlgItemMessageW(dialog, kIdcSitesList, LB_GETCOUNT, 0, 0);
  bool written = true;
  for (LRESULT i = 0; i < count; ++i) {
    const std::u16string text = ListText(dialog, static_cast<int>(i));
    const std::string name = std::to_string(i);
    if (RegSetValueExW(editor.key.Key(), platform::text::ToWide(name, CP_ACP).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))) != ERROR_SUCCESS)
      written = false;
  }
  editor.key.Close();
  return written;
}

INT_PTR PrivilegedSitesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* editor = reinterpret_cast<SitesEditor*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      SendDlgItemMessageW(dialog, kIdcSitesEdit, EM_LIMITTEXT, kMaxSiteChars, 0);
      FillSites(dialog, *reinterpret_cast<SitesEditor*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (editor == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case kIdcSitesAdd:
          AddSite(dialog, *editor);
          return TRUE;
        case kIdcSitesRemove:
          RemoveSite(dialog);
          return TRUE;
        case IDOK:
          if (!WriteSites(dialog, *editor)) ShowMessage(dialog, kErrRegistryAccess);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

platform::ui::DialogTemplate MakeUploadQuestionTemplate() {
  platform::ui::DialogTemplate t;
  t.id = kUploadQuestionDialog;
  t.caption = u"Security question";
  t.style |= DS_CENTER;
  t.cx = 300;
  t.cy = 196;
  t.items = {
      dlg::LText(u"Data upload has been initiated by the application or WEB page that uses the "
                 u"Quorvane Tessary control. Please review the details below and take the "
                 u"appropriate action.",
                 IDC_STATIC, 7, 7, 286, 26),
      dlg::LText(u"Target URL:", IDC_STATIC, 7, 38, 286, 8),
      dlg::EditText(kIdcUploadUrl, 7, 48, 286, 14, ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP),
      dlg::LText(u"Security domain:", IDC_STATIC, 7, 66, 286, 8),
      dlg::EditText(kIdcUploadDomain, 7, 76, 286, 14, ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP),
      dlg::RadioButton(u"No - cancel the upload", kIdcUploadNo, 7, 98, 286, 10,
                       WS_GROUP | WS_TABSTOP),
      dlg::RadioButton(u"Yes - permit this upload operation.", kIdcUploadYes, 7, 112, 286, 10),
      dlg::LText(u"If you want to allow all the uploads to this location add it to the privileged "
                 u"sites list on the security tab of the General properties. In most cases the "
                 u"best approach is to add the security domain in the list to premit the uploads "
                 u"to the entire site.",
                 IDC_STATIC, 7, 128, 286, 40),
      dlg::DefPushButton(u"OK", IDOK, 243, 175, 50, 14, WS_GROUP | WS_TABSTOP),
  };
  return t;
}

platform::ui::DialogTemplate MakePrivilegedSitesTemplate() {
  platform::ui::DialogTemplate t;
  t.id = kPrivilegedSitesDialog;
  t.caption = u"Privileged sites";
  t.style |= DS_CENTER;
  t.cx = 280;
  t.cy = 180;
  t.items = {
      dlg::LText(u"Privileged locations list:", IDC_STATIC, 7, 7, 200, 8),
      dlg::ListBox(kIdcSitesList, 7, 18, 266, 110, LBS_SORT | WS_VSCROLL | WS_TABSTOP),
      dlg::PushButton(u"Remove from list", kIdcSitesRemove, 7, 132, 80, 14, WS_TABSTOP),
      dlg::EditText(kIdcSitesEdit, 7, 150, 180, 14, ES_AUTOHSCROLL | WS_TABSTOP),
      dlg::PushButton(u"Add to the list", kIdcSitesAdd, 193, 150, 80, 14, WS_TABSTOP),
      dlg::DefPushButton(u"Close", IDOK, 223, 132, 50, 14, WS_TABSTOP),
  };
  return t;
}

}  // namespace

LONG LoadSecurityLevel() {
  if (auto v = ReadUserThenMachine("SecurityLevel")) return static_cast<LONG>(*v);
  return kDefaultSecurityLevel;
}

void StoreSecurityLevel(LONG level) {
  const DWORD value = static_cast<DWORD>(level);
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    RegKey key;
    if (!key.Open(root, kTessaryKey, KEY_ALL_ACCESS, false)) continue;
    RegSetValueExA(key.Key(), "SecurityLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
  }
}

DWORD LoadBindFlags() {
  if (auto v = ReadUserThenMachine("BindFlags")) return EffectiveBindFlags(*v);
  return kDefaultBindFlags;
}

bool PrivilegedSiteMatches(std::string_view entry, std::string_view url) {
  const std::optional<std::string> e = CanonicalSite(entry);
  const std::optional<std::string> u = CanonicalSite(url);
  if (!e || !u || u->size() < e->size()) return false;
  if (u->compare(0, e->size(), *e) != 0) return false;
  if (u->size() == e->size()) return true;
  return IsBoundary(e->back()) || IsBoundary((*u)[e->size()]);
}

bool IsPrivilegedSite(std::string_view url) {
  return SiteListAllows(HKEY_LOCAL_MACHINE, url) || SiteListAllows(HKEY_CURRENT_USER, url);
}

bool AskUploadPermission(HWND owner, LPCOLESTR url, LPCOLESTR domain) {
  UploadQuestion question{url, domain};
  return DialogBoxIndirectParam(ControlModuleInstance(), &UploadQuestionTemplate(), owner,
                                &UploadQuestionProc,
                                reinterpret_cast<LPARAM>(&question)) == TRUE;
}

HRESULT CheckUploadAtLevel(LONG level, HWND owner, LPCOLESTR url, LPCOLESTR domain) {
  const SecurityLevel known = ToSecurityLevel(level);
  if (known == SecurityLevel::kLow) return S_OK;
  // A URL that the ANSI page cannot hold exactly matches no site: its '?' stand-ins could
  // pass for a boundary.
  if (auto ansi = ExactAnsi(url); ansi && IsPrivilegedSite(*ansi)) return S_OK;
  if (known == SecurityLevel::kMedium && AskUploadPermission(owner, url, domain)) return S_OK;
  return S_FALSE;
}

void RunPrivilegedSitesDialog(HWND owner) {
  SitesEditor editor;
  DialogBoxIndirectParam(ControlModuleInstance(), &PrivilegedSitesTemplate(), owner,
                         &PrivilegedSitesProc, reinterpret_cast<LPARAM>(&editor));
}

std::optional<bool> ProtocolUsesNetwork(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string scheme = Upper(url.substr(0, colon));
  for (const char* s : {"HTTP", "HTTPS", "FTP"})
    if (scheme == s) return true;
  if (scheme == "FILE") return false;
  return std::nullopt;
}

const platform::ui::DialogTemplate& UploadQuestionTemplate() {
  static const platform::ui::DialogTemplate t = MakeUploadQuestionTemplate();
  return t;
}

const platform::ui::DialogTemplate& PrivilegedSitesTemplate() {
  static const platform::ui::DialogTemplate t = MakePrivilegedSitesTemplate();
  return t;
}

// --- LabelSecurityImpl --------------------------------------------------------------------

HRESULT LabelSecurityImpl::GetLevel(LONG* level) {
  if (level == nullptr) return E_POINTER;
  *level = level_;
  return S_OK;
}

HRESULT LabelSecurityImpl::SetLevel(LONG level) {
  level_ = level;
  StoreSecurityLevel(level);
  return S_OK;
}

HRESULT LabelSecurityImpl::EditPrivilegedSites(HWND window) {
  RunPrivilegedSitesDialog(window != nullptr ? window : SecurityDialogOwner());
  return S_OK;
}

HRESULT LabelSecurityImpl::CheckUpload(HWND owner, LPCOLESTR url, LPCOLESTR domain) {
  return CheckUploadAtLevel(level_, owner != nullptr ? owner : SecurityDialogOwner(), url, domain);
}

HRESULT LabelSecurityImpl::CheckUploadTarget(bool targetUsesNetwork, LPCOLESTR url,
                                             LPCOLESTR domain) {
  if (!targetUsesNetwork) return S_OK;
  return CheckUpload(nullptr, url, domain);
}

}  // namespace label_control
