#include "platform/shell/open_document.h"

#include <spawn.h>
#include <sys/wait.h>

#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::shell {
namespace {

std::mutex g_mutex;
Opener g_opener;

bool Acceptable(const std::string& target) {
  if (target.empty()) return false;
  for (unsigned char c : target) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  if (target[0] == '/') return true;
  for (const char* scheme : {"http://", "https://", "file:///"}) {
    if (target.rfind(scheme, 0) == 0) return true;
  }
  return false;
}

bool Spawn(const std::string& target) {
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
  // The handler runs on its own; its exit is collected so it leaves no zombie.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace

bool OpenDocument(const std::string& target) {
  if (!Acceptable(target)) return false;
  Opener opener;
  {
    std::lock_guard lock(g_mutex);
    opener = g_opener;
  }
  if (opener) return opener(target);
  return Spawn(target);
}

Opener SetOpenerForTesting(Opener opener) {
  std::lock_guard lock(g_mutex);
  Opener previous = std::move(g_opener);
  g_opener = std::move(opener);
  return previous;
}

}  // namespace platform::shell
