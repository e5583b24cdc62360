#include "label_control/connect_string_dialog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "label_control/control_module.h"
#include "platform/com/bstr.h"
#include "platform/shell/open_document.h"
#include "platform/shell/xdg_dirs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;
using Self = ConnectStringDialog;

struct Provider {
  const char16_t* name;
  const char16_t* hint;
  const char16_t* pattern;  // "%F" stands for the database file; empty: no file to browse
};

constexpr Provider kProviderRows[] = {
    {u"MS Access 2000+ (MDB file) OLEDB/Jet 4.0",
     u"Click browse button to specify the MS Access 2000 or later database file (.MDB file).",
     u"Provider=Microsoft.Jet.OLEDB.4.0; Data Source=%F;"},
    {u"MS Access 97+ (MDB file) OLEDB/Jet 3.51",
     u"Click browse button to specify the MS Access 97 or earlier database file (.MDB file).",
     u"Provider=Microsoft.Jet.OLEDB.3.51; Data Source=%F;"},
    {u"MS Access (MDB file) OLEDB/ODBC",
     u"Click browse button to specify the MS Access database file (.MDB file).",
     u"DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%F;"},
    {u"ODBC data source",
     u"Specify the name of the ODBC data source. Click Manage ODBC data sources if you want to "
     u"create/change it first.",
     u""},
    {u"Custom",
     u"Please consult the database documenttion or ask the database administrator for the "
     u"connection string syntax.",
     u""},
};
constexpr int kOdbcRow = 3;

constexpr char kExampleSources[] =
    "; ODBC data sources of this user: one section each, its name in brackets, then the\n"
    "; driver and the driver's settings. A label reaches one with the connect string\n"
    "; \"DSN=name;\". For example:\n"
    ";\n"
    "; [Labels]\n"
    "; Driver = SQLite3\n"
    "; Database = /home/me/labels.db\n";

const platform::ui::DialogTemplate& Template() {
  static const platform::ui::DialogTemplate t = [] {
    platform::ui::DialogTemplate d;
    d.id = Self::kTemplateId;
    d.caption = u"Connect string helper";
    d.style |= DS_CENTER;
    d.cx = 300;
    d.cy = 116;
    d.items = {
        dlg::LText(u"Provider:", IDC_STATIC, 7, 7, 286, 8),
        dlg::ComboBox(Self::kProviders, 7, 17, 286, 90, CBS_DROPDOWNLIST | WS_TABSTOP),
        dlg::LText(u"", Self::kHint, 7, 35, 286, 26),
        dlg::LText(u"Connect string:", IDC_STATIC, 7, 63, 286, 8),
        dlg::EditText(Self::kConnect, 7, 73, 286, 14, ES_AUTOHSCROLL | WS_TABSTOP),
        dlg::PushButton(u"Browse ...", Self::kBrowse, 7, 95, 60, 14, WS_TABSTOP),
        dlg::PushButton(u"Manage ODBC data sources", Self::kManage, 7, 95, 110, 14, WS_TABSTOP),
        dlg::DefPushButton(u"OK", IDOK, 187, 95, 50, 14, WS_TABSTOP),
        dlg::PushButton(u"Cancel", IDCANCEL, 243, 95, 50, 14, WS_TABSTOP),
    };
    return d;
  }();
  return t;
}

int SelectedRow(HWND dialog) {
  return static_cast<int>(SendDlgItemMessageW(dialog, Self::kProviders, CB_GETCURSEL, 0, 0));
}

std::u16string EditText(HWND dialog) {
  char16_t buffer[Self::kMaxText + 1] = {};
  GetDlgItemTextW(dialog, Self::kConnect, buffer, Self::kMaxText + 1);
  return buffer;
}

}  // namespace

INT_PTR ConnectStringDialog::Run(HWND owner) {
  return DialogBoxIndirectParam(ControlModuleInstance(), &Template(), owner, &Proc,
                                reinterpret_cast<LPARAM>(this));
}

void ConnectStringDialog::ProviderChanged(HWND dialog, bool emptyEdit) {
  const int row = SelectedRow(dialog);
  const bool known = row >= 0 && row < static_cast<int>(std::size(kProviderRows));
  ShowWindow(GetDlgItem(dialog, kBrowse), known && row < kOdbcRow ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(dialog, kManage), row == kOdbcRow ? SW_SHOW : SW_HIDE);
  SetDlgItemTextW(dialog, kHint, known ? kProviderRows[row].hint : u"");
  if (emptyEdit) SetDlgItemTextW(dialog, kConnect, u"");
}

void ConnectStringDialog::Browse(HWND dialog) {
  const int row = SelectedRow(dialog);
  if (row < 0 || row >= kOdbcRow) return;
  const std::string file =
      platform::ui::GetOpenFileNameDialog(dialog, {}, u"", u"Find database file");
  if (file.empty()) return;
  std::u16string text = kProviderRows[row].pattern;
  const std::u16string path = platform::com::Utf8ToUtf16(file);
  for (std::size_t at = text.find(u"%F"); at != std::u16string::npos;
       at = text.find(u"%F", at + path.size()))
    text.replace(at, 2, path);
  SetDlgItemTextW(dialog, kConnect, text.c_str());
}

std::string ConnectStringDialog::UserDataSourceFile() {
  const std::string home = platform::shell::HomeDirectory();
  if (home.empty()) return {};
  const std::string path = home + "/.odbc.ini";
  // A new file only: an existing one is left as it is. It may come to hold passwords.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? path : std::string();
  const std::size_t size = std::strlen(kExampleSources);
  const bool written = ::write(fd, kExampleSources, size) == static_cast<ssize_t>(size);
  ::close(fd);
  return written ? path : std::string();
}

INT_PTR ConnectStringDialog::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    auto* self = reinterpret_cast<ConnectStringDialog*>(lParam);
    for (const Provider& row : kProviderRows)
      SendDlgItemMessageW(dialog, kProviders, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.name));
    SendDlgItemMessageW(dialog, kProviders, CB_SETCURSEL, 0, 0);
    self->ProviderChanged(dialog, false);
    SetDlgItemTextW(dialog, kConnect, self->result_.c_str());
    return TRUE;
  }
  auto* self = reinterpret_cast<ConnectStringDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (self == nullptr || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kProviders:
      if (code == CBN_SELCHANGE) self->ProviderChanged(dialog, true);
      return TRUE;
    case kBrowse:
      if (code == BN_CLICKED) self->Browse(dialog);
      return TRUE;
    case kManage:
      if (code == BN_CLICKED) {
        const std::string file = UserDataSourceFile();
        if (!file.empty()) platform::shell::OpenDocument(file);
      }
      return TRUE;
    case IDOK:
      self->result_ = EditText(dialog);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace label_control
