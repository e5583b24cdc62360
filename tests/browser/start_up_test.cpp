// Start-up: command line rules, the start location, the home location's roots, registration
// with the desktop association, and the module lock's shutdown monitor.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "browser/app_module.h"
#include "browser/registration.h"
#include "browser/start_up.h"
#include "platform/com/hresult.h"
#include "platform/registry/reg_key.h"
#include "tests/label_control/control_test_registry.h"

namespace {

using browser::StartMode;

// A bare program name ends at the first space or tab, a quoted one at its closing quote. The
// blanks that follow are dropped, so two spaces still give "label.tessary", while quotes around
// the argument stay for LocationFromTail to strip. A quote that is not closed takes the whole
// line, which leaves an empty tail.
TEST(CommandLine, TailSkipsTheProgramName) {
  struct Case {
    const char* line;
    const char* tail;
  } cases[] = {
      {"tessview", ""},
      {"tessview  label.tessary", "label.tessary"},
      {"\"/opt/my apps/tessview\" \"a b.tessary\"", "\"a b.tessary\""},
      {"\"/opt/unterminated", ""},
      {"/usr/bin/tessview\t-RegServer", "-RegServer"},
  };
  for (const Case& c : cases) EXPECT_EQ(browser::CommandTail(c.line), c.tail) << c.line;
}

// Case is ignored, "-" and "/" both introduce a switch, and a trailing blank does no harm. The
// switch has to be the entire tail, so "-RegServer x" is Normal, and so is a path or address that
// merely contains "-RegServer". Without that rule, opening a label under such a name would change
// the registration instead.
TEST(CommandLine, SwitchIsTheWholeFirstArgument) {
  struct Case {
    const char* tail;
    StartMode mode;
  } cases[] = {
      {"-RegServer", StartMode::RegServer},
      {"/regserver", StartMode::RegServer},
      {"-UNREGSERVER ", StartMode::UnregServer},
      {"-Embedding", StartMode::Server},
      {"/Automation", StartMode::Server},
      {"-RegServer x", StartMode::Normal},
      {"http://host/-RegServer", StartMode::Normal},
      {"/home/me/labels/-regserver", StartMode::Normal},
      {"/home/me/my-labels/a.tessary", StartMode::Normal},
      {"-", StartMode::Normal},
      {"", StartMode::Normal},
  };
  for (const Case& c : cases) EXPECT_EQ(browser::FindSwitch(c.tail), c.mode) << c.tail;
}

// The tail turns into a location in three ways: surrounding quotes are taken off, a long text is
// cut, and a text with a control character is refused.
TEST(CommandLine, LocationFromTail) {
  std::string location;
  ASSERT_TRUE(browser::LocationFromTail("\"/tmp/a b.tessary\"", &location));
  EXPECT_EQ(location, "/tmp/a b.tessary");
  ASSERT_TRUE(browser::LocationFromTail("http://127.0.0.1/x.tessary", &location));
  EXPECT_EQ(location, "http://127.0.0.1/x.tessary");
  ASSERT_TRUE(browser::LocationFromTail(std::string(2000, 'a'), &location));
  // Excess length is not an error: 2000 characters come back as the first 1023 with a true result.
  // ReadHomeLocation cuts at the same length.
  EXPECT_EQ(location.size(), 1023u);
  EXPECT_FALSE(browser::LocationFromTail(std::string("a\nb"), &location));
  // A refusal also empties the output; otherwise the 1023 characters of the call before would
  // still be there for a caller that ignores the result.
  EXPECT_EQ(location, "");
  // The explicit length of 3 keeps the NUL inside the string. Built from the literal alone, it
  // would end at "a" and be accepted.
  EXPECT_FALSE(browser::LocationFromTail(std::string("a\0b", 3), &location));
  EXPECT_FALSE(browser::LocationFromTail("a\x1b[31m", &location));
}


// A relative path of an existing file becomes absolute, so the control can load it.
TEST(CommandLine, RelativeFilesBecomeAbsolute) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tessview-start-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "labels");
  std::ofstream(dir / "labels" / "a.tessary") << "PD01PAGE:0,0,0,0,0,0,0,0\r\n";
  // The working directory belongs to the whole process, so it is saved here and put back before
  // the folder is removed; tests that run later would otherwise start in a deleted directory.
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const std::string absolute = (dir / "labels" / "a.tessary").string();
  // Just the two rows that name an existing regular file by a relative path change, and the second
  // also shows that "." and ".." are resolved. A missing file, an address, a "file:" text, an
  // absolute path, a folder and the empty text come back exactly as given.
  const struct {
    const char* given;
    std::string expected;
  } rows[] = {{"labels/a.tessary", absolute},
              {"./labels/../labels/a.tessary", absolute},
              {"labels/missing.tessary", "labels/missing.tessary"},
              {"http://host/labels/a.tessary", "http://host/labels/a.tessary"},
              {"file:labels/a.tessary", "file:labels/a.tessary"},
              {"/abs/x.tessary", "/abs/x.tessary"},
              {"labels", "labels"},  // a folder
              {"", ""}};
  for (const auto& row : rows) EXPECT_EQ(browser::AbsoluteIfRelativeFile(row.given), row.expected) << row.given;
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

class HomeLocation : public control_test::IsolatedRegistry {
 protected:
  // Writes HomeURL through the registry API itself, so the tests do not lean on the code they
  // check. A failed ASSERT_EQ leaves just this helper, not the calling test, and it needs the void
  // return type.
  static void Put(HKEY root, DWORD type, const std::string& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, "Software\\Quorvane\\Tessview", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (type == REG_DWORD) {
      // For REG_DWORD the data argument is ignored and a fixed 7 is stored; the tests need a value
      // of the wrong type, not a particular number.
      DWORD value = 7;
      RegSetValueExA(key, "HomeURL", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    } else {
      // The extra byte stores the terminating NUL, so an empty string is written as one byte and
      // not as a value without data.
      RegSetValueExA(key, "HomeURL", 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                     static_cast<DWORD>(data.size() + 1));
    }
    RegCloseKey(key);
  }
};

// Each step adds one value on top of those before it, so the order of the Put calls matters: the
// machine value has to be there before the user values that are passed over or win against it.
TEST_F(HomeLocation, UserRootFirstThenMachine) {
  EXPECT_EQ(browser::ReadHomeLocation(), "");
  // Reading creates nothing.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(root, "Software\\Quorvane", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  }
  Put(HKEY_LOCAL_MACHINE, REG_SZ, "http://machine/home.tessary");
  EXPECT_EQ(browser::ReadHomeLocation(), "http://machine/home.tessary");
  Put(HKEY_CURRENT_USER, REG_DWORD, "");
  // A number under the user root is not text, so the search goes on to the machine root as if the
  // user had no value.
  EXPECT_EQ(browser::ReadHomeLocation(), "http://machine/home.tessary");
  Put(HKEY_CURRENT_USER, REG_SZ, "");
  EXPECT_EQ(browser::ReadHomeLocation(), "");  // an empty user value wins
  Put(HKEY_CURRENT_USER, REG_EXPAND_SZ, std::string(1500, 'u'));
  // REG_EXPAND_SZ is accepted like REG_SZ, and 1500 characters are cut to 1023.
  EXPECT_EQ(browser::ReadHomeLocation(), std::string(1023, 'u'));
}

// Points XDG_DATA_HOME into the test's own directory, so that the desktop and MIME files are
// written there and not into the data folder of whoever runs the tests.
class Registration : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    IsolatedRegistry::SetUp();
    setenv("XDG_DATA_HOME", (dir() + "/xdg").c_str(), 1);
  }
  // Undoes SetUp in reverse order: the variable goes first, the isolated registry last.
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    IsolatedRegistry::TearDown();
  }
  // A file that cannot be opened reads as an empty string, so a search in it fails the expectation
  // instead of stopping the test.
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // "<missing>" tells a key that is not there from one whose default value is empty.
  static std::string Default(const char* path) {
    platform::registry::RegKey key;
    if (!key.Open(HKEY_CLASSES_ROOT, path, KEY_READ, true)) return "<missing>";
    return key.QueryString("");
  }
};

// The module path has a space in it so that the quoting can be seen: the open command and the Exec
// line need quotes around the path, while LocalServer32 and the icon entries hold it bare.
TEST_F(Registration, WritesKeysAndTheDesktopAssociationAndRemovesThem) {
  const std::string module = "/opt/tess view/bin/tessview";
  ASSERT_EQ(browser::RegisterBrowser(module), S_OK);
  EXPECT_EQ(Default("PindrelShell.EventHelper"), "EventHelper Class");
  EXPECT_EQ(Default("CLSID\\{67501D50-702C-4596-BF2B-9DC0B97F6688}\\LocalServer32"), module);
  EXPECT_EQ(Default("CLSID\\{0E629B32-53F8-44E9-BA08-9DC9A53A7D02}\\ProgID"),
            "PindrelShell.FileHelper.1");
  EXPECT_EQ(Default(".tessary"), "Quorvane.comctl.Pindrel");
  // The command quotes the program path.
  EXPECT_EQ(Default("Quorvane.comctl.Pindrel\\shell\\open\\command"),
            "\"/opt/tess view/bin/tessview\" \"%1\"");
  EXPECT_EQ(Default("TessaryTemplate\\defaulticon"), module + ",1");
  const std::string desktop = Read(browser::DesktopFilePath());
  EXPECT_NE(desktop.find("MimeType=application/qv-tessary;"), std::string::npos) << desktop;
  // Files and addresses (%u), and the program's icon beside it.
  EXPECT_NE(desktop.find("Exec=\"/opt/tess view/bin/tessview\" %u\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=/opt/tess view/bin/tessview.png\n"), std::string::npos) << desktop;
  // The build ships that icon beside the program.
  EXPECT_TRUE(std::filesystem::is_regular_file(browser::ProgramIconPath(TESSVIEW_PATH)));
  EXPECT_NE(Read(browser::MimePackagePath()).find("<glob pattern=\"*.tessary\"/>"),
            std::string::npos);
  EXPECT_EQ(browser::DesktopFilePath(), dir() + "/xdg/applications/tessview.desktop");

  ASSERT_EQ(browser::UnregisterBrowser(module), S_OK);
  EXPECT_EQ(Default("PindrelShell.EventHelper"), "<missing>");
  EXPECT_EQ(Default(".tessary"), "<missing>");
  EXPECT_EQ(Default("Quorvane.comctl.Pindrel\\shell"), "<missing>");
  // The control's own ProgID keys stay.
  EXPECT_EQ(Default("Quorvane.comctl.Pindrel\\CLSID"), "{09A02CEE-410B-47BA-A837-E62C9C8D70BF}");
  EXPECT_FALSE(std::filesystem::exists(browser::DesktopFilePath()));
  EXPECT_FALSE(std::filesystem::exists(browser::MimePackagePath()));
}

TEST_F(Registration, TheProgramRegistersAndUnregistersFromItsSwitches) {
  // The program is a separate process, so it learns of the test's registry and data directories
  // through these variables alone. The data path has to equal the one set in SetUp, or
  // DesktopFilePath here would name another file than the program writes. The offscreen platform
  // lets Qt start without a display.
  const std::string env = "QT_QPA_PLATFORM=offscreen TESSARY_REGISTRY_DIR='" + dir() +
                          "' XDG_DATA_HOME='" + dir() + "/xdg' ";
  // A double dash and lower case work too. TESSVIEW_PATH is a string literal, joined to the switch
  // at compile time.
  EXPECT_EQ(std::system((env + TESSVIEW_PATH " --regserver").c_str()), 0);
  EXPECT_EQ(Default(".tessary"), "Quorvane.comctl.Pindrel");
  // The program registers its resolved path, so the expected one is made canonical as well; a link
  // or ".." in TESSVIEW_PATH would otherwise make them differ.
  EXPECT_EQ(Default("CLSID\\{67501D50-702C-4596-BF2B-9DC0B97F6688}\\LocalServer32"),
            std::filesystem::canonical(TESSVIEW_PATH).string());
  EXPECT_NE(Read(browser::DesktopFilePath()).find(std::filesystem::canonical(TESSVIEW_PATH).string()),
            std::string::npos);
  EXPECT_EQ(std::system((env + TESSVIEW_PATH " /UnregServer").c_str()), 0);
  EXPECT_EQ(Default(".tessary"), "<missing>");
  EXPECT_FALSE(std::filesystem::exists(browser::DesktopFilePath()));
}

// Started as a server with no client, the program has to end by itself and report success.
TEST_F(Registration, ServerModeEndsWhenNothingHoldsTheModule) {
  const std::string env = "QT_QPA_PLATFORM=offscreen TESSARY_REGISTRY_DIR='" + dir() + "' ";
  const auto start = std::chrono::steady_clock::now();
  // If the program hangs, timeout stops it after 30 seconds and exits with a non-zero status, so
  // the test fails instead of blocking the run.
  EXPECT_EQ(std::system((env + "timeout 30 " TESSVIEW_PATH " -Embedding").c_str()), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(4900));  // the time-out passed first
  EXPECT_LT(took, std::chrono::seconds(20));
}

// Two layers of escaping add up. Quoting puts a backslash before a dollar sign, a quote or a
// backslash, and the desktop file's string rules then double each backslash. So "$" gets two
// backslashes in front, and a single backslash in the path ends up as four.
TEST(DesktopExec, QuotesReservedCharacters) {
  EXPECT_EQ(browser::DesktopExecLine("/a/b"), "\"/a/b\" %u");
  EXPECT_EQ(browser::DesktopExecLine("/a$b\"c"), "\"/a\\\\$b\\\\\"c\" %u");
  EXPECT_EQ(browser::DesktopExecLine("/a\\b"), "\"/a\\\\\\\\b\" %u");
}

TEST(AppModuleMonitor, QuitsOnceNoLockIsHeldForTheTimeout) {
  browser::AppModule module;
  // Atomic because the callback runs while this thread sleeps or polls, so it comes from another
  // thread.
  std::atomic<int> quits{0};
  module.SetQuit([&] { ++quits; });
  // Shortened before the monitor starts; the sleeps below are measured against these 50 ms.
  module.timeoutMs = 50;
  ASSERT_TRUE(module.StartMonitor());
  module.Lock();
  module.Lock();
  // Two locks less one leave a count of 1, so the 120 ms that follow, over twice the time-out,
  // must pass without a quit.
  EXPECT_EQ(module.Unlock(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(quits.load(), 0);
  EXPECT_EQ(module.Unlock(), 0);
  // Taken again within the time-out: the monitor goes back to waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The count was zero for about 10 of the 50 ms. The next 150 ms show that the pending quit was
  // dropped and not just delayed.
  module.Lock();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(quits.load(), 0);
  const auto start = std::chrono::steady_clock::now();
  module.Unlock();
  // Polls with a limit of 5 seconds instead of one fixed sleep, so a slow machine makes the test
  // longer but does not fail it.
  while (quits.load() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(quits.load(), 1);
  // The clock was read before Unlock, so the span covers the full time-out; 45 leaves 5 ms of
  // slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
  EXPECT_TRUE(module.MonitorFinished());
}

}  // namespace
