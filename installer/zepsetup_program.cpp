#include "installer/zepsetup_program.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "installer/config_keys.h"
#include "installer/flow_common.h"
#include "installer/flow_ui.h"
#include "installer/folder_map.h"
#include "installer/install_log.h"
#include "installer/installer_dialogs.h"
#include "installer/package_installer.h"
#include "installer/package_uninstaller.h"
#include "installer/pending_operations.h"
#include "installer/progress_logo.h"
#include "installer/registry_key.h"
#include "installer/setup_helpers.h"
#include "installer/text_table.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/registry.h"
#include "platform/shell/desktop_entry.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_answers.h"

namespace installer {

namespace {

constexpr const char* kProgramCaption = "Quorvane Installer";
constexpr const char* kNeedsInfoFile = "Uninstall operation requires uninstall information file";

bool Switch(const std::string& token, unsigned* flags) {
  switch (token[1]) {
    case 'u': case 'U': *flags |= kFlagUninstall; return true;
    case 'f': case 'F': *flags |= kFlagForce; return true;
    case 'p': case 'P': *flags |= kFlagPostponed; return true;
    case 'o': case 'O': *flags |= kFlagRunOnce; return true;
    default: return false;
  }
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& tokens, CommandLine* out, std::string* error) {
  *out = CommandLine{};
  for (const std::string& token : tokens) {
    if (token.empty()) continue;
    if (token == "--quiet") {
      out->quiet = true;
    } else if (token == "--run-once") {
      out->runOnce = true;
    } else if (token.size() == 2 && token[0] == '/') {
      if (!Switch(token, &out->flags)) {
        if (error) *error = "Unknown switch " + token;
        return false;
      }
    } else if (token.rfind("--", 0) == 0 || (token[0] == '-' && token.size() == 2)) {
      if (error) *error = "Unknown switch " + token;
      return false;
    } else {
      out->configPath = token;
    }
  }
  return true;
}

bool ParseCommandLineText(const std::string& text, CommandLine* out, std::string* error) {
  return ParseCommandLine(platform::shell::SplitCommandLine(text), out, error);
}

std::string InstanceGuard::LockPath() {
  std::string directory;
  if (const char* root = std::getenv("TESSARY_INSTALL_ROOT"); root && *root) {
    directory = std::string(root) + "/run";
    ::mkdir(directory.c_str(), 0755);
  } else if (::geteuid() == 0) {
    directory = "/run/lock";
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    directory = runtime;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    directory = tmp && *tmp ? tmp : "/tmp";
  }
  return directory + "/tessary-zepsetup.lock";
}

InstanceGuard::InstanceGuard() {
  int fd = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

InstanceGuard::~InstanceGuard() {
  if (fd_ >= 0) ::close(fd_);
}

std::string ResolveConfigPath(const std::string& configPath, const std::string& programPath) {
  std::string path = configPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (!path.empty() && path[0] == '/') return path;
  return flow::DirectoryOf(programPath) + "/" + path;
}

int RunFlow(const CommandLine& line, const std::string& programPath, FlowUi* ui) {
  FlowContext context{programPath, line.flags, ui};
  std::string file = ResolveConfigPath(line.configPath.empty() ? config::kDefaultConfigFile : line.configPath,
                                       programPath);
  int result = 0;
  unsigned f = line.flags;
  if (f == 0 || (f & (kFlagPostponed | kFlagRunOnce))) {
    PackageInstaller installer(file, &context);
    result = (f & kFlagPostponed) ? installer.PostponedInstall() : installer.Install();
  } else if (f & kFlagUninstall) {
    PackageUninstaller uninstaller(file, &context);
    result = uninstaller.Uninstall();
  }
  ui->SetProgressPosition(kOverallProgress, 100);
  if (result == 2 && !ui->AllowsRestart()) {
    LogMessage("A restart is needed to complete the operation");
    std::fprintf(stderr, "zepsetup: a restart is needed to complete the operation\n");
  } else if (result == 2 &&
             ui->Message(flow::Text(1015), flow::Text(1041), MB_ICONWARNING | MB_YESNO) == IDYES &&
             !RestartSystem()) {
    ui->Message(flow::Text(1016), flow::Text(1042), MB_ICONERROR);
  }
  if (result == 1) LogMessage("The run ended with an error");
  return result;
}

namespace {

// Errors and warnings go to the standard error in quiet runs: the user still sees them.
class ScriptFlowUi : public QuietFlowUi {
 public:
  int Message(const std::string& text, const std::string& caption, UINT type) override {
    UINT icon = type & MB_ICONMASK;
    if (icon == MB_ICONERROR || icon == MB_ICONWARNING)
      std::fprintf(stderr, "zepsetup: %s: %s\n", caption.c_str(), text.c_str());
    return QuietFlowUi::Message(text, caption, type);
  }
};

struct ProgressState {
  DialogFlowUi* ui = nullptr;
  std::atomic<bool> running{false};
};
ProgressState* g_progress = nullptr;

INT_PTR ProgressDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_DRAWITEM) return DrawProgressLogo(lParam) ? TRUE : FALSE;
  if (message == WM_INITDIALOG) {
    SetDlgItemTextA(dialog, kOperationItem, "");
    return TRUE;
  }
  if (message == WM_CLOSE) {
    if (g_progress && g_progress->running) {
      // The worker waits at its next check while the question is open.
      g_progress->ui->BeginQuestion();
      bool stop = MessageBoxA(dialog, flow::Text(1001).c_str(), flow::Text(1041).c_str(),
                              MB_ICONQUESTION | MB_YESNO) == IDYES;
      g_progress->ui->EndQuestion(stop);
    }
    return TRUE;
  }
  return FALSE;
}

int RunWithDialog(const CommandLine& line, const std::string& programPath) {
  LoadProgressLogo(flow::DirectoryOf(programPath));
  HWND dialog = CreateDialogIndirectParam(nullptr, &ProgressDialogTemplate(), nullptr, ProgressDialogProc, 0);
  if (!dialog) return RunFlow(line, programPath, nullptr);
  RECT rect{};
  GetWindowRect(dialog, &rect);
  int w = rect.right - rect.left, h = rect.bottom - rect.top;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (sw > 0 && sh > 0) MoveWindow(dialog, (sw - w) / 2, sh - (3 * h) / 2, w, h, FALSE);
  ShowWindow(dialog, SW_SHOW);
  DialogFlowUi ui(dialog);
  ProgressState state;
  state.ui = &ui;
  state.running = true;
  g_progress = &state;
  int result = 0;
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    result = RunFlow(line, programPath, &ui);
    state.running = false;
  });
  while (state.running) {
    platform::ui::scripted::ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  worker.join();
  g_progress = nullptr;
  DestroyWindow(dialog);
  return result;
}

}  // namespace

int RunOnceCommands() {
  RegistryKey current(true, HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion");
  RegistryKey* key = current.IsOpen() ? current.OpenSubkey(true, "RunOnce") : nullptr;
  int started = 0;
  while (key && key->IsOpen()) {
    char name[512];
    DWORD nameSize = sizeof name, type = 0, dataSize = 4096;
    BYTE data[4096];
    if (RegEnumValueA(key->Handle(), 0, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    std::string command(reinterpret_cast<char*>(data), dataSize);
    while (!command.empty() && command.back() == '\0') command.pop_back();
    // Removed before it runs, as the system does.
    if (!key->DeleteValue(name)) break;
    std::vector<std::string> argv = platform::shell::SplitCommandLine(command);
    if (argv.empty()) continue;
    std::string parameters;
    for (std::size_t i = 1; i < argv.size(); ++i) parameters += (i > 1 ? " " : "") + flow::Quote(argv[i]);
    if (flow::StartProgram(argv[0], parameters, flow::DirectoryOf(argv[0]))) ++started;
  }
  delete key;
  std::string startup = FolderPath(Folder::kStartup);
  if (!startup.empty()) ::unlink((startup + "/tessary-runonce.desktop").c_str());
  return started;
}

int InstallerMain(const std::vector<std::string>& arguments, const std::string& programPath) {
  CommandLine line;
  std::string error;
  if (!ParseCommandLine(arguments, &line, &error)) {
    std::fprintf(stderr, "zepsetup: %s\n", error.c_str());
    std::fprintf(stderr, "usage: zepsetup [--quiet] [/u] [/f] [/p] [/o] [configuration file]\n");
    return 64;
  }
  InstanceGuard guard;
  if (!guard.Acquired()) {
    const char* text = DefaultText(1031);
    if (line.quiet)
      std::fprintf(stderr, "zepsetup: %s\n", text ? text : "Another installation is running.");
    else
      MessageBoxA(nullptr, text, kProgramCaption, MB_ICONINFORMATION);
    return 1;
  }
  // Work left for the restart of an earlier boot runs first.
  RunPendingOperations();
  if (line.runOnce) {
    RunOnceCommands();
    return 0;
  }
  if (line.configPath.empty() && (line.flags & (kFlagUninstall | kFlagForce))) {
    if (line.quiet)
      std::fprintf(stderr, "zepsetup: %s\n", kNeedsInfoFile);
    else
      MessageBoxA(nullptr, kNeedsInfoFile, kProgramCaption, MB_ICONINFORMATION);
    return 64;
  }
  if (line.quiet) {
    ScriptFlowUi ui;
    return RunFlow(line, programPath, &ui);
  }
  return RunWithDialog(line, programPath);
}

}  // namespace installer
