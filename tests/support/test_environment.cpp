// Linked into every test program: each test process gets a registry directory of its own, so
// tests that run in parallel never share a store and none touches a real one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class IsolatedRegistryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path() / "tessary-test-XXXXXX";
    if (char* dir = mkdtemp(base.data())) {
      dir_ = dir;
      setenv("TESSARY_REGISTRY_DIR", dir, 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  void TearDown() override {
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }

 private:
  std::string dir_;
};

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new IsolatedRegistryEnvironment);

}  // namespace
