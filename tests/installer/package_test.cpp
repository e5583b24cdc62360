// The package the build makes, installed by the real zepsetup into a temporary root: the control
// is created by its ProgID from the installed copy and prints a label, the installed browser
// runs with the installed control and platform library; the uninstall leaves the root and the
// registry as they were.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flow_test_util.h"
#include "installer/folder_map.h"
#include "installer/zepsetup_program.h"
#include "label_control/label_security.h"
#include "platform/dispatch/class_creation.h"
#include "platform/registry/registry.h"
#include "platform/shell/desktop_entry.h"
#include "temp_root.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/label_control/pindrel_test_support.h"

extern char** environ;

namespace {

using namespace flow_test;
using namespace pindrel_test;

// The mapped files of a running process whose names hold part.
std::vector<std::string> MappedFilesOf(pid_t pid, const std::string& part) {
  std::vector<std::string> files;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos || line.find(part, slash) == std::string::npos) continue;
    const std::string file = line.substr(slash);
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  return files;
}

// Starts the program offscreen, waits (ten seconds at most) until it has mapped a file named
// like part, and ends it; the files of its mappings named like part, and of the platform library.
std::vector<std::string> LibrariesMappedBy(const std::string& program, const std::string& part) {
  std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return {};
  std::vector<std::string> found;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    found = MappedFilesOf(pid, part);
    if (!found.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (const std::string& platform : MappedFilesOf(pid, "libtessary_platform")) found.push_back(platform);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return found;
}

std::string DefaultValue(HKEY root, const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buffer[1024] = {};
  DWORD size = sizeof buffer - 1, type = 0;
  LONG r = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? buffer : "<no value>";
}

TEST(OwnPackage, InstallsTheControlWhichPrintsAndUninstallsWithoutATrace) {
  installer_test::TempRoot root;
  using installer::Folder;
  for (Folder f : {Folder::kProgramFiles, Folder::kCommonFiles, Folder::kSystem, Folder::kWindows,
                   Folder::kDesktop, Folder::kPrograms, Folder::kStartMenu, Folder::kStartup})
    fs::create_directories(installer::FolderPath(f));
  { installer::InstanceGuard lockFileMade; }
  const std::string media = root / "media";
  fs::copy(TESSARY_PACKAGE_DIR, media, fs::copy_options::recursive);
  // The keys every system has; the installer opens them, creating them when missing.
  for (auto [rootKey, path] : {std::pair{HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs"},
                               std::pair{HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
                               std::pair{HKEY_LOCAL_MACHINE, "Software\\Quorvane\\ZEP\\SelfSignatures"},
                               std::pair{HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"},
                               std::pair{HKEY_CLASSES_ROOT, "CLSID"}, std::pair{HKEY_CLASSES_ROOT, "TypeLib"}}) {
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExA(rootKey, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(created);
  }
  const auto filesBefore = Snapshot(root.path(), "media");
  const auto machineBefore = control_test::DumpRoot(HKEY_LOCAL_MACHINE);
  const auto userBefore = control_test::DumpRoot(HKEY_CURRENT_USER);
  const auto classesBefore = control_test::DumpRoot(HKEY_CLASSES_ROOT);

  std::string errors;
  ASSERT_EQ(RunProgramAt(media + "/zepsetup", {"--quiet", media + "/Setup.cfg"}, &errors), 0) << errors;
  const std::string app = installer::FolderPath(Folder::kProgramFiles) + "/Tessary";
  const std::string library = app + "/lib/" + fs::path(PINDRELCORE_PATH).filename().string();
  ASSERT_TRUE(fs::exists(library));
  EXPECT_TRUE(fs::exists(app + "/readme.txt"));
  EXPECT_TRUE(fs::exists(app + "/lib/help/index.htm"));  // the pages' Help beside the control
  EXPECT_TRUE(fs::exists(app + "/lib/help/dlg-barcode.htm"));
  // The readme's entry opens the document; the uninstaller's carries its name.
  const std::string readmeEntry =
      ReadFile(installer::FolderPath(Folder::kPrograms) + "/Tessary/tessary-readme.desktop");
  EXPECT_NE(readmeEntry.find("Exec=\"xdg-open\" \"" + app + "/readme.txt\""), std::string::npos) << readmeEntry;
  const std::string uninstallEntry =
      ReadFile(installer::FolderPath(Folder::kPrograms) + "/tessary-uninstall-TessaryControl.desktop");
  EXPECT_NE(uninstallEntry.find("Name=Uninstall Tessary label control\n"), std::string::npos) << uninstallEntry;
  // The label browser, with a desktop link that starts the installed copy.
  const std::string browser = app + "/tessview";
  EXPECT_TRUE(fs::exists(browser));
  std::ifstream link(installer::FolderPath(Folder::kDesktop) + "/tessview.desktop");
  std::string entry((std::istreambuf_iterator<char>(link)), std::istreambuf_iterator<char>());
  EXPECT_NE(entry.find("Exec=\"" + browser + "\""), std::string::npos) << entry << [&] {
    std::string all;
    for (const auto& e : fs::recursive_directory_iterator(root.path()))
      if (e.path().extension() == ".desktop") all += e.path().string() + "\n";
    return all;
  }();
  EXPECT_EQ(DefaultValue(HKEY_CLASSES_ROOT, "CLSID\\{09A02CEE-410B-47BA-A837-E62C9C8D70BF}\\InprocServer32"),
            library);
  // The platform library beside the control, and the browser's own help pages beside it.
  EXPECT_TRUE(fs::exists(app + "/lib/" + fs::path(TESSARY_PLATFORM_PATH).filename().string()));
  EXPECT_TRUE(fs::exists(app + "/help/tessview.htm"));
  EXPECT_TRUE(fs::exists(app + "/help/tessview-programming.htm"));
  // The installed browser, started as the desktop link starts it, embeds the installed control
  // and runs on the installed platform library, never on the build's.
  EXPECT_EQ(LibrariesMappedBy(browser, "libPindrelcore"),
            (std::vector<std::string>{fs::canonical(library).string(),
                                      fs::canonical(app + "/lib/libtessary_platform.so").string()}));
  // The browser's settings key (it reads its home location there) is its record, not the
  // installer's.
  for (HKEY r : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) RegDeleteKeyA(r, "Software\\Quorvane\\Tessview");

  {
    // Created by its ProgID, from the installed copy, and printed to the PDF printer.
    const std::string pdf = root / "label.pdf";
    setenv("TESSARY_DEFAULT_PRINTER", ("pdf:" + pdf).c_str(), 1);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Quorvane.comctl.Pindrel", &clsid), S_OK);
    ComPtr<IDispatch> control;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IDispatch::kIid, control.PutVoid()), S_OK);
    ComPtr<ILabelSecurity> security = control.As<ILabelSecurity>();
    ASSERT_TRUE(security);
    ASSERT_EQ(security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow)), S_OK);
    ASSERT_EQ(Put(GetObject(control.Get(), u"Variables").Get(), u"UseDataSource", Variant::Bool(false)).hr, S_OK);
    Call title = Method(control.Get(), u"CreateElement", {Variant::I4(1), Variant::Str(u"Title")});
    ASSERT_EQ(title.hr, S_OK);
    ASSERT_EQ(Put(title.result.pdispVal, u"Text", Variant::Str(u"Installed label")).hr, S_OK);
    Call print = Method(control.Get(), u"Print", {Variant::Bool(true), Variant::I4(1)});
    EXPECT_EQ(print.hr, S_OK) << print.description;
    std::ifstream file(pdf, std::ios::binary);
    std::string head(4, '\0');
    file.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    unsetenv("TESSARY_DEFAULT_PRINTER");
    // The level this test set is its own record, not the installer's.
    for (HKEY r : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      HKEY k = nullptr;
      if (RegOpenKeyExA(r, "Software\\Quorvane\\Tessary", 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
        RegDeleteValueA(k, "SecurityLevel");
        RegCloseKey(k);
      }
      RegDeleteKeyA(r, "Software\\Quorvane\\Tessary");
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Quorvane");
    fs::remove(pdf);
  }

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TessaryControl",
                          0, KEY_READ, &key),
            ERROR_SUCCESS);
  char command[1024] = {};
  DWORD size = sizeof command - 1, type = 0;
  ASSERT_EQ(RegQueryValueExA(key, "UninstallString", nullptr, &type, reinterpret_cast<BYTE*>(command), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  std::vector<std::string> parts = platform::shell::SplitCommandLine(command);
  ASSERT_EQ(parts.size(), 3u);
  ASSERT_EQ(RunProgramAt(parts[0], {"--quiet", parts[1], parts[2]}, &errors), 0) << errors;

  EXPECT_EQ(Snapshot(root.path(), "media"), filesBefore);
  const auto machineAfter = control_test::DumpRoot(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(machineAfter, machineBefore) << control_test::Describe(machineAfter);
  EXPECT_EQ(control_test::DumpRoot(HKEY_CURRENT_USER), userBefore);
  EXPECT_EQ(control_test::DumpRoot(HKEY_CLASSES_ROOT), classesBefore);
}

}  // namespace
