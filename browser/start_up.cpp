/*
 * Turns the command tail into one of three runs: registering or unregistering, a server loop
 * without a window, or the main frame with a start location. WinMain asks FindSwitch first; a tail
 * that is no switch goes through LocationFromTail and AbsoluteIfRelativeFile, and an empty one
 * falls back to ReadHomeLocation. The location and its refused flag are process-wide and are set
 * before the frame is created.
 */
#include "browser/start_up.h"

#include <cctype>
#include <filesystem>
#include <thread>

#include "browser/app_module.h"
#include "browser/main_frame.h"
#include "browser/registration.h"
#include "platform/registry/reg_key.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/view_window.h"

namespace browser {
namespace {

constexpr std::size_t kLocationMax = 1023;
constexpr const char* kBrowserKey = "Software\\Quorvane\\Tessview";

std::string& Location() {
  static std::string location;
  return location;
}

// Both strings must end together, so "RegServe" does not match "RegServer". The casts keep bytes
// above 127 from reaching tolower as negative values, which is undefined.
bool EqualsNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == 0;
}

}  // namespace

// Only a quote in first position counts: "/opt/my app/t" a.tessary, with the path quoted, gives
// a.tessary.
std::string CommandTail(const std::string& line) {
  std::size_t i = 0;
  if (i < line.size() && line[i] == '"') {
    ++i;
    while (i < line.size() && line[i] != '"') ++i;
    // Without a closing quote the scan has reached the end, and the tail is empty.
    if (i < line.size()) ++i;
  } else {
    while (i < line.size() && static_cast<unsigned char>(line[i]) > 32) ++i;
  }
  while (i < line.size() && static_cast<unsigned char>(line[i]) <= 32) ++i;
  return line.substr(i);
}

// The whole tail is compared, so "-RegServer x" is Normal, and so is a path such as
// /home/a.tessary despite its leading slash.
StartMode FindSwitch(const std::string& tail) {
  std::string word = tail;
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
  if (word.size() < 2 || (word[0] != '-' && word[0] != '/')) return StartMode::Normal;
  word.erase(0, 1);
  if (EqualsNoCase(word, "UnregServer")) return StartMode::UnregServer;
  if (EqualsNoCase(word, "RegServer")) return StartMode::RegServer;
  if (EqualsNoCase(word, "Automation") || EqualsNoCase(word, "Embedding"))
    return StartMode::Server;
  return StartMode::Normal;
}

bool LocationFromTail(const std::string& tail, std::string* location) {
  location->clear();
  // Checked before any trimming, so even a trailing tab refuses the tail. Bytes above 127 pass.
  for (char c : tail)
    if (static_cast<unsigned char>(c) < 32 || c == 0x7F) return false;
  std::string text = tail;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // The size test keeps a lone quote from being taken for a pair.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  if (text.size() > kLocationMax) text.resize(kLocationMax);
  *location = text;
  return true;
}

std::string AbsoluteIfRelativeFile(const std::string& location) {
  if (location.empty() || location.front() == '/') return location;
  // A scheme ("http:", "file:") is letters, digits, '+', '-' or '.' before the first ':'.
  const std::size_t colon = location.find(':');
  if (colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(location[0]))) {
    bool scheme = true;
    for (std::size_t i = 1; i < colon && scheme; ++i) {
      const unsigned char c = static_cast<unsigned char>(location[i]);
      scheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    if (scheme) return location;
  }
  std::error_code ec;
  // Errors count as "no file" here, and a directory is left unchanged too.
  if (!std::filesystem::is_regular_file(location, ec)) return location;
  const std::filesystem::path full = std::filesystem::absolute(location, ec);
  // Dot parts are folded by text alone: from /home/u, "labels/../a.tessary" becomes
  // /home/u/a.tessary.
  return ec ? location : full.lexically_normal().string();
}

std::string ReadHomeLocation() {
  platform::registry::RegKey key;
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    if (key.Open(root, kBrowserKey, KEY_READ, true)) {
      bool failed = false;
      std::string value = key.QueryString("HomeURL", &failed, 1);
      key.CloseKey();
      // The failed flag decides, not the length, so an empty string that was read ends the search.
      if (!failed) {
        if (value.size() > kLocationMax) value.resize(kLocationMax);
        return value;
      }
    }
  }
  return {};
}

static bool& Refused() {
  static bool refused = false;
  return refused;
}

const std::string& StartLocation() { return Location(); }
bool StartLocationRefused() { return Refused(); }
void SetStartLocationRefused(bool refused) { Refused() = refused; }

// Cuts again, because making a relative name absolute can take it past the limit.
void SetStartLocation(const std::string& location) {
  Location() = location.substr(0, kLocationMax);
}

// Follows Linux's link to the running executable; empty if it cannot be read.
std::string ModulePath() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

int RunMainFrame(int showCommand) {
  // Declared before the frame, so the loop is destroyed after it.
  platform::ui::MessageLoop loop;
  MainFrame frame;
  if (!frame.Create()) return 0;
  frame.HoldModuleLock();
  frame.Show(showCommand);
  return loop.Run();
}

int WinMain(const std::string& tail, int showCommand) {
  SetStartLocation("");
  AppModule& module = Module();
  module.timeoutMs = 5000;
  module.pauseMs = 1000;
  const StartMode mode = FindSwitch(tail);
  // Both registration modes return here, before the monitor starts and without the closing pause;
  // the HRESULT becomes the exit code.
  if (mode == StartMode::UnregServer) return static_cast<int>(UnregisterBrowser(ModulePath()));
  if (mode == StartMode::RegServer) return static_cast<int>(RegisterBrowser(ModulePath()));
  if (mode != StartMode::Server) {
    if (!tail.empty()) {
      std::string location;
      // A refused tail leaves the location empty and the flag set; the home location is not read
      // in its place.
      SetStartLocationRefused(!LocationFromTail(tail, &location));
      SetStartLocation(AbsoluteIfRelativeFile(location));
    } else {
      SetStartLocation(ReadHomeLocation());
    }
  }
  module.StartMonitor();
  int code = 0;
  if (mode == StartMode::Server) {
    platform::ui::MessageLoop loop;
    // Nothing is published, so nothing will take a lock: the server ends once the time-out
    // passes without one.
    module.Lock();
    module.Unlock();
    code = loop.Run();
  } else {
    code = RunMainFrame(showCommand);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(module.pauseMs.load()));
  return code;
}

}  // namespace browser
