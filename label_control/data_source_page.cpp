// The Internal data source page: the data source's flags, its connect string, query and
// credentials, with Test (connect and run the query), Fetch fields (configure the fields from
// the query's columns) and the Connect string helper. Filled from the first edited object.
//
// The stored password never reaches the page: its masked edit shows a stand-in when one is
// set, and the password is written only after the user typed into that edit.
#include <algorithm>
#include <cstring>

#include "label_control/connect_string_dialog.h"
#include "label_control/page_messages.h"
#include "label_control/property_page.h"
#include "platform/com/bstr.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;
using platform::com::Bstr;

constexpr int kUseDataSource = 269, kCacheMode = 266, kSaveCache = 268, kIgnoreErrors = 267,
              kType = 290, kConnect = 292, kHelper = 293, kQuery = 294, kUsername = 309,
              kPassword = 310, kTest = 295, kFetch = 296;
// Enabled only while the data source is used and not served from the cache.
constexpr int kConnectionControls[] = {kType, kConnect, kHelper,   kQuery,
                                       kTest, kFetch,   kUsername, kPassword};
constexpr int kMaxMessage = 1023;
// Stands in for a stored password in its edit.
constexpr char16_t kPasswordStandIn[] = u"********";

// The item's text, at most `limit` characters.
std::u16string LimitedText(HWND page, int id, int limit = 32767) {
  std::u16string text(static_cast<std::size_t>(limit) + 1, u'\0');
  const UINT got = GetDlgItemTextW(page, id, text.data(), limit + 1);
  text.resize(got);
  return text;
}

class DataSourcePage final : public PropertyPageBase {
 public:
  explicit DataSourcePage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    platform::ui::DialogItem query = dlg::EditText(
        kQuery, 70, 92, 194, 42, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL);
    return {
        dlg::CheckBox(u"Use data source", kUseDataSource, 7, 7, 120, 10),
        dlg::CheckBox(u"Serve data from internal cache", kCacheMode, 7, 20, 130, 10),
        dlg::CheckBox(u"Save cache contents", kSaveCache, 17, 33, 120, 10),
        dlg::CheckBox(u"Ignore errors (see documentation)", kIgnoreErrors, 140, 7, 124, 10),
        dlg::LText(u"External data base", IDC_STATIC, 7, 50, 64, 8, WS_DISABLED),
        dlg::EtchedLine(IDC_STATIC, 72, 53, 192, 2),
        dlg::LText(u"Type:", IDC_STATIC, 7, 64, 60, 8),
        dlg::ComboBox(kType, 70, 62, 194, 60, CBS_DROPDOWNLIST | WS_TABSTOP),
        dlg::LText(u"Connect string:", IDC_STATIC, 7, 80, 60, 8),
        dlg::EditText(kConnect, 70, 78, 168, 12, ES_AUTOHSCROLL | WS_TABSTOP),
        dlg::PushButton(u"<...", kHelper, 242, 78, 22, 12, WS_TABSTOP),
        dlg::LText(u"Query:", IDC_STATIC, 7, 94, 60, 8),
        query,
        dlg::LText(u"Username:", IDC_STATIC, 7, 142, 60, 8),
        dlg::EditText(kUsername, 70, 140, 70, 12, ES_AUTOHSCROLL | WS_TABSTOP),
        dlg::LText(u"Password:", IDC_STATIC, 148, 142, 40, 8),
        dlg::EditText(kPassword, 190, 140, 74, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP),
        dlg::PushButton(u"Test", kTest, 70, 162, 60, 14, WS_TABSTOP),
        dlg::PushButton(u"Fetch fields", kFetch, 136, 162, 60, 14, WS_TABSTOP),
    };
  }
  // The enable rules below are the page's own.
  std::vector<int> PropertyControls() const override { return {}; }

  void FillFrom(DispatchDriver& object, std::size_t) override {
    HWND page = Window();
    AddRows(kType, {u"ADO (ODBC/OLEDB/JET etc.)"});
    SendDlgItemMessageW(page, kType, CB_SETCURSEL, 0, 0);
    FillFlag(object, "UseDataSource", kUseDataSource);
    FillFlag(object, "CacheMode", kCacheMode);
    FillFlag(object, "SaveCache", kSaveCache);
    FillFlag(object, "IgnoreErrors", kIgnoreErrors);
    FillText(object, "ConnectString", kConnect);
    FillText(object, "Query", kQuery);
    FillText(object, "Username", kUsername);
    HRESULT hr = S_OK;
    BSTR password = object.GetString("Password", &hr);
    const bool set = SUCCEEDED(hr) && SysStringLen(password) > 0;
    if (password != nullptr) std::memset(password, 0, SysStringLen(password) * sizeof(OLECHAR));
    SysFreeString(password);
    SetDlgItemTextW(page, kPassword, set ? kPasswordStandIn : u"");
    passwordTyped_ = false;
    UpdateConnectionControls();
  }

  void OnCommand(int id, WORD code) override {
    HWND page = Window();
    switch (id) {
      case kUseDataSource:
        if (code != BN_CLICKED) return;
        {
          const BOOL used = IsDlgButtonChecked(page, kUseDataSource) == BST_CHECKED;
          EnableWindow(GetDlgItem(page, kCacheMode), used);
          EnableWindow(GetDlgItem(page, kSaveCache), used);
        }
        UpdateConnectionControls();
        SetDirty(true);
        return;
      case kCacheMode:
      case kIgnoreErrors:
        if (code != BN_CLICKED) return;
        UpdateConnectionControls();
        SetDirty(true);
        return;
      case kSaveCache:
        if (code == BN_CLICKED) SetDirty(true);
        return;
      case kType:
        if (code != CBN_SELCHANGE) return;
        UpdateConnectionControls();
        SetDirty(true);
        return;
      case kPassword:
        if (code != EN_CHANGE) return;
        if (!passwordTyped_) {
          passwordTyped_ = true;
          DropStandIn();
        }
        SetDirty(true);
        return;
      case kConnect:
      case kQuery:
      case kUsername:
        if (code == EN_CHANGE) SetDirty(true);
        return;
      case kHelper:
        if (code == BN_CLICKED) RunHelper();
        return;
      case kTest:
        if (code == BN_CLICKED) Test();
        return;
      case kFetch:
        if (code == BN_CLICKED) Fetch();
        return;
      default:
        return;
    }
  }

  void WriteTo(DispatchDriver& object) override { Store(object); }

 private:
  void UpdateConnectionControls() {
    HWND page = Window();
    const BOOL on = IsDlgButtonChecked(page, kUseDataSource) == BST_CHECKED &&
                    IsDlgButtonChecked(page, kCacheMode) != BST_CHECKED;
    for (int id : kConnectionControls) EnableWindow(GetDlgItem(page, id), on);
  }

  // Every setting from the controls, enabled or not; refused puts are ignored.
  void Store(DispatchDriver& object) {
    HWND page = Window();
    for (const auto& [name, id] : {std::pair{"CacheMode", kCacheMode},
                                   std::pair{"SaveCache", kSaveCache},
                                   std::pair{"UseDataSource", kUseDataSource},
                                   std::pair{"IgnoreErrors", kIgnoreErrors}}) {
      const bool on = IsDlgButtonChecked(page, id) == BST_CHECKED;
      object.PutBool(name, on ? VARIANT_TRUE : VARIANT_FALSE);
    }
    for (const auto& [name, id] : {std::pair{"ConnectString", kConnect},
                                   std::pair{"Query", kQuery}, std::pair{"Username", kUsername}}) {
      Bstr text(LimitedText(page, id));
      object.PutBstr(name, text.Get());
    }
    if (passwordTyped_) {
      std::u16string typed = LimitedText(page, kPassword);
      Bstr text(typed);
      object.PutBstr("Password", text.Get());
      std::fill(typed.begin(), typed.end(), u'\0');
      if (text.Get() != nullptr) std::memset(text.Get(), 0, text.Length() * sizeof(OLECHAR));
    }
  }
  // The settings go into every object in order.
  void StoreAll() {
    ForEachObject([&](DispatchDriver& object) { Store(object); });
  }

  void Message(std::u16string text, const char16_t* caption) {
    if (text.size() > kMaxMessage) text.resize(kMaxMessage);
    MessageBoxW(Window(), text.c_str(), caption, MB_OK);
  }

  void Test() {
    StoreAll();
    DispatchDriver first;
    AttachFirst(first);
    EXCEPINFO excep{};
    const HRESULT hr = first.InvokeByName("Reset", nullptr, &excep);
    if (FAILED(hr)) {
      Message(u"Error:" + SourceErrorText(hr, excep), u"Result");
    } else {
      Message(u"Connection And query execution successful.", u"Result");
    }
    ClearExcepInfo(&excep);
  }

  void Fetch() {
    StoreAll();
    DispatchDriver first;
    AttachFirst(first);
    // Reset opens the connection with the settings just stored; a failure there (say, a
    // recordset with more columns than fields) is what fetching mends, and a connection that
    // could not be opened fails the fetch with its own error.
    first.InvokeByName("Reset", nullptr, nullptr);
    EXCEPINFO excep{};
    platform::com::Variant fetched;
    const HRESULT hr = first.InvokeByName("FetchFields", &fetched, &excep);
    if (FAILED(hr)) {
      Message(SourceErrorText(hr, excep), u"Error");
    } else if (fetched.vt == VT_BOOL && fetched.boolVal != VARIANT_FALSE) {
      Message(u"Fields configured to match the recordset. Go to the Fields tab to view/edit them",
              u"Success");
    } else {
      Message(kIgnoredErrorText, u"Error");
    }
    ClearExcepInfo(&excep);
  }

  void RunHelper() {
    ConnectStringDialog helper(LimitedText(Window(), kConnect, ConnectStringDialog::kMaxText));
    if (helper.Run(Window()) == IDOK)
      SetDlgItemTextW(Window(), kConnect, helper.Result().c_str());
  }

  // The first edit of a shown stand-in keeps only what was typed: characters typed beside it
  // stay, and deleting any part of it clears the edit.
  void DropStandIn() {
    HWND page = Window();
    std::u16string text = LimitedText(page, kPassword);
    const std::u16string standIn = kPasswordStandIn;
    const std::size_t at = text.find(standIn);
    if (at != std::u16string::npos) {
      text.erase(at, standIn.size());
    } else if (text.find_first_not_of(u'*') == std::u16string::npos) {
      text.clear();
    } else {
      return;  // the edit held no stand-in
    }
    SetDlgItemTextW(page, kPassword, text.c_str());
    SendDlgItemMessageW(page, kPassword, EM_SETSEL, static_cast<WPARAM>(text.size()),
                        static_cast<LPARAM>(text.size()));
  }

  bool passwordTyped_ = false;
};

}  // namespace

HRESULT CreateVariablesPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<DataSourcePage, 186>(outer, iid, out);
}

}  // namespace label_control
