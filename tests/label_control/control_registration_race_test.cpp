// Programs that register the Pindrelcore library and create the control at the same moment:
// none of them may meet a registration half written or keys deleted under its handles.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "label_control/control_module.h"
#include "platform/com/dispatch.h"
#include "platform/dispatch/class_creation.h"
#include "tests/label_control/control_test_registry.h"

#ifdef PINDRELCORE_PATH

namespace {

using platform::com::ComPtr;

constexpr int kProcesses = 16;
constexpr int kRounds = 20;

// One round as a host does it: DllRegisterServer of the loaded library, then the control by
// its version-independent ProgID, and a name resolved through its type library. The first
// failing HRESULT, or S_OK.
HRESULT RegisterAndCreate(DllRegisterServerFunction registerServer) {
  if (HRESULT hr = registerServer(); FAILED(hr)) return hr;
  CLSID clsid{};
  if (HRESULT hr = CLSIDFromProgID(u"Quorvane.comctl.Pindrel", &clsid); FAILED(hr)) return hr;
  if (clsid != label_control::kClsidPindrel) return E_FAIL;
  ComPtr<IDispatch> control;
  if (HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                    control.PutVoid());
      FAILED(hr)) {
    return hr;
  }
  LPOLESTR name = const_cast<LPOLESTR>(u"Caption");
  DISPID id = 0;
  return control->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
}

// A child's rounds; every failure is written to the pipe as one line "round hresult".
int ChildRounds(int gate, int report) {
  alarm(120);  // a hang fails the test instead of stalling it
  char go = 0;
  if (read(gate, &go, 1) < 0) return 100;
  void* library = dlopen(PINDRELCORE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return 101;
  auto registerServer =
      reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
  if (registerServer == nullptr) return 102;
  int failures = 0;
  for (int round = 0; round < kRounds; ++round) {
    const HRESULT hr = RegisterAndCreate(registerServer);
    if (FAILED(hr)) {
      ++failures;
      char line[64];
      const int n = std::snprintf(line, sizeof line, "%d 0x%08X\n", round,
                                  static_cast<unsigned>(hr));
      if (write(report, line, static_cast<std::size_t>(n)) < 0) return 103;
    }
  }
  return failures > 0 ? 1 : 0;
}

class ControlRegistrationRaceTest : public control_test::IsolatedRegistry {};

TEST_F(ControlRegistrationRaceTest, ProcessesRegisteringAndCreatingAtOnceNeverFail) {
  int gate[2], report[2];
  ASSERT_EQ(pipe(gate), 0);
  ASSERT_EQ(pipe(report), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(gate[1]);
      close(report[0]);
      _exit(ChildRounds(gate[0], report[1]));
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(report[1]);
  const auto start = std::chrono::steady_clock::now();
  close(gate[1]);  // all start together

  std::string failures;
  char buffer[512];
  ssize_t n = 0;
  while ((n = read(report[0], buffer, sizeof buffer)) > 0) failures.append(buffer, static_cast<std::size_t>(n));
  close(report[0]);
  std::vector<int> statuses;
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d processes x %d rounds: %.2f s\n", kProcesses, kRounds, seconds);
  EXPECT_EQ(failures, "") << "failed rounds (round hresult)";
  EXPECT_EQ(statuses, std::vector<int>(kProcesses, 0));

  // What is left is one whole registration.
  char real[PATH_MAX];
  ASSERT_NE(realpath(PINDRELCORE_PATH, real), nullptr);
  EXPECT_EQ(control_test::ReadString(HKEY_CLASSES_ROOT,
                                     u"CLSID\\{09A02CEE-410B-47BA-A837-E62C9C8D70BF}\\InprocServer32"),
            platform::com::Utf8ToUtf16(real));
  EXPECT_TRUE(label_control::ControlTypeLibraryRegistered());
}

}  // namespace

#endif  // PINDRELCORE_PATH
