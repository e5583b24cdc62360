#pragma once
// The Connect string helper: a modal dialog that builds a data source's connect string from a
// provider's template and a database file, or takes a data source name or a custom text.
#include <optional>
#include <string>

#include "platform/ui/ui_types.h"

namespace label_control {

class ConnectStringDialog {
 public:
  static constexpr int kTemplateId = 388;
  static constexpr int kProviders = 375, kHint = 377, kConnect = 365, kBrowse = 376,
                       kManage = 266;
  static constexpr int kMaxText = 2047;  // characters the result keeps

  explicit ConnectStringDialog(std::u16string initial) : result_(std::move(initial)) {}

  // Runs the dialog over owner. IDOK with Result() the edit's text, or IDCANCEL (-1 when the
  // dialog cannot be shown); Result() keeps the initial text unless OK was pressed.
  INT_PTR Run(HWND owner);
  const std::u16string& Result() const { return result_; }

  // The user's ODBC data source file: home/.odbc.ini, created with a commented example when it
  // is missing. Empty when there is no home directory or the file cannot be created.
  static std::string UserDataSourceFile();

 private:
  static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void ProviderChanged(HWND dialog, bool emptyEdit);
  void Browse(HWND dialog);

  std::u16string result_;
};

}  // namespace label_control
