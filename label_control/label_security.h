#pragma once
// The security level of uploads and unattended printing and the privileged sites, kept under
// Software\Quorvane\Tessary of the user key (HKEY_CURRENT_USER) and the machine key
// (HKEY_LOCAL_MACHINE): ILabelSecurity, which the control answers, the check before an upload,
// the upload question and the privileged sites editor.
#include <optional>
#include <string>
#include <string_view>

#include "label_document/label_host.h"
#include "platform/com/unknown.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_types.h"

// The control's internal security interface (the security page and printing use it).
struct ILabelSecurity : IUnknown {
  static constexpr IID kIid{0x7BEB4091, 0x89A4, 0x4E40, {0x82, 0xC0, 0x4B, 0xE2, 0xE9, 0x8C, 0x1B, 0xB4}};
  // The control's current level; E_POINTER for a null pointer.
  virtual HRESULT GetLevel(LONG* level) = 0;
  // Stores the level in the control and as "SecurityLevel" in the machine key, then in the user
  // key (a key that cannot be opened is skipped); always S_OK, no range check.
  virtual HRESULT SetLevel(LONG level) = 0;
  // Runs the privileged sites editor modally (window is not used); S_OK.
  virtual HRESULT EditPrivilegedSites(HWND window) = 0;
  // S_OK (0) when an upload to url is allowed, S_FALSE (1) when refused. owner: the owner of
  // the upload question (null: the control's window).
  virtual HRESULT CheckUpload(HWND owner, LPCOLESTR url, LPCOLESTR domain) = 0;

 protected:
  ~ILabelSecurity() = default;
};
inline constexpr const IID& IID_ILabelSecurity = ILabelSecurity::kIid;

namespace label_control {

// The key of the control's settings, under the user and the machine key.
inline constexpr const char* kTessaryKey = "Software\\Quorvane\\Tessary";
inline constexpr const char* kPrivilegedSitesKey = "Software\\Quorvane\\Tessary\\PrivilegedSites";

// Levels are kept as stored (any LONG); ToSecurityLevel reads one as a SecurityLevel.
inline constexpr LONG kDefaultSecurityLevel =
    static_cast<LONG>(label_document::SecurityLevel::kMedium);
inline constexpr DWORD kDefaultBindFlags = 19;

// "SecurityLevel" from the user key, else from the machine key, taken as stored; else 1.
LONG LoadSecurityLevel();
// Writes "SecurityLevel" (REG_DWORD) to the machine key and then to the user key, each created
// when missing; a key that cannot be opened is skipped.
void StoreSecurityLevel(LONG level);
// The bind flags used for transfers from a stored "BindFlags" value.
constexpr DWORD EffectiveBindFlags(DWORD stored) {
  return (stored & 0xA2300u) | ((stored & 0x38u) + 3u);
}
// "BindFlags" from the user key, else the machine key, as effective flags; 19 when neither has it.
DWORD LoadBindFlags();

// Whether a privileged-site entry allows an upload to url (both ANSI). Both are parsed as the
// transfer parses them and compared without case on scheme, host, port (the scheme's default
// when absent), path (dot segments removed) and query: url equals the entry, or continues it
// with '/', '?' or '#' (an entry that itself ends in '/', '?' or '#' allows everything below
// it). A url with userinfo matches nothing; "http://trusted.example" does not allow
// "http://trusted.example.attacker.test/".
bool PrivilegedSiteMatches(std::string_view entry, std::string_view url);
// Whether any text value of "PrivilegedSites" in the machine key, then the user key, allows an
// upload to url (ANSI).
bool IsPrivilegedSite(std::string_view url);

// The upload question (dialog 367): true when the user permitted the upload. The dialog opens
// with "No" checked and ends only through its OK button.
bool AskUploadPermission(HWND owner, LPCOLESTR url, LPCOLESTR domain);
// The check of ILabelSecurity::CheckUpload at a level: S_OK allowed, S_FALSE refused.
HRESULT CheckUploadAtLevel(LONG level, HWND owner, LPCOLESTR url, LPCOLESTR domain);

// The privileged sites editor (dialog 371): lists the sites of the machine key (the user key
// when the machine key cannot be written), and on Close writes the edited list back there.
void RunPrivilegedSitesDialog(HWND owner);

// Whether the protocol of a URL or path uses the network; nullopt when no protocol answers
// (text without a known scheme).
std::optional<bool> ProtocolUsesNetwork(std::string_view url);

// The dialog templates.
const platform::ui::DialogTemplate& UploadQuestionTemplate();
const platform::ui::DialogTemplate& PrivilegedSitesTemplate();

// Dialog and control ids.
inline constexpr int kUploadQuestionDialog = 367;
inline constexpr int kIdcUploadUrl = 365;
inline constexpr int kIdcUploadDomain = 366;
inline constexpr int kIdcUploadNo = 367;
inline constexpr int kIdcUploadYes = 368;
inline constexpr int kPrivilegedSitesDialog = 371;
inline constexpr int kIdcSitesList = 368;
inline constexpr int kIdcSitesRemove = 369;
inline constexpr int kIdcSitesAdd = 370;
inline constexpr int kIdcSitesEdit = 371;

// ILabelSecurity for the control: the level is read from the registry at construction.
// Derive the control from it (it answers ILabelSecurity in the control's QueryInterface).
class LabelSecurityImpl : public ILabelSecurity {
 public:
  HRESULT GetLevel(LONG* level) override;
  HRESULT SetLevel(LONG level) override;
  HRESULT EditPrivilegedSites(HWND window) override;
  HRESULT CheckUpload(HWND owner, LPCOLESTR url, LPCOLESTR domain) override;

  // The security callback of uploads: allowed (S_OK) when the target's protocol uses no
  // network, otherwise CheckUpload without an owner.
  HRESULT CheckUploadTarget(bool targetUsesNetwork, LPCOLESTR url, LPCOLESTR domain);

  LONG SecurityLevelValue() const { return level_; }

 protected:
  LabelSecurityImpl() : level_(LoadSecurityLevel()) {}
  ~LabelSecurityImpl() = default;

  // The control's window, owner of the upload question when the caller gives none.
  virtual HWND SecurityDialogOwner() { return nullptr; }

 private:
  LONG level_;
};

}  // namespace label_control
