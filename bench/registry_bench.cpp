// Registry reads and writes per second on a store in a temporary directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "label_control/control_module.h"
#include "platform/registry/registry.h"

namespace {

// Points the registry at a fresh directory for the life of one benchmark.
class TempRegistry {
 public:
  // The environment variable has to name the new directory before the reset and before a key is
  // opened, which is why each benchmark declares this object first.
  TempRegistry() {
    dir_ = (std::filesystem::temp_directory_path() / "tessary-registry-bench-XXXXXX").string();
    // mkdtemp replaces the X's inside dir_ itself, so from here on dir_ is the real path. On
    // failure it is emptied, which tells the destructor that there is nothing to remove.
    if (!mkdtemp(dir_.data())) dir_.clear();
    setenv("TESSARY_REGISTRY_DIR", dir_.c_str(), 1);
    RegistryResetForTesting();
  }
  ~TempRegistry() {
    // The reset comes before the removal, while the directory still exists. With ec a failed
    // removal is ignored instead of being thrown out of a destructor.
    RegistryResetForTesting();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // A copy would remove the same directory a second time, while the other object still uses it.
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

 private:
  std::string dir_;
};

// Creates the key, or opens it if it is already there. The caller owns the handle and closes it
// with RegCloseKey.
HKEY OpenBenchKey() {
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Tessary", 0, nullptr, 0, KEY_ALL_ACCESS,
                  nullptr, &key, nullptr);
  return key;
}

void BM_SetDword(benchmark::State& state) {
  TempRegistry registry;
  HKEY key = OpenBenchKey();
  DWORD value = 0;
  for (auto _ : state) {
    // The value changes on every pass, so no write stores what is already there.
    ++value;
    if (RegSetValueExA(key, "BindFlags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) !=
        ERROR_SUCCESS) {
      state.SkipWithError("write failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  RegCloseKey(key);
}
// Wall-clock time, because a write may wait for the disk and processor time would not show that.
BENCHMARK(BM_SetDword)->UseRealTime();

// Values written inside one transaction of 1,000 writes, as a registration or an archive does.
void BM_SetDwordInTransaction(benchmark::State& state) {
  TempRegistry registry;
  HKEY key = OpenBenchKey();
  DWORD value = 0;
  for (auto _ : state) {
    // The transaction begins and commits inside the timed loop, so the cost of the commit is
    // spread over its 1,000 writes.
    platform::registry::Transaction transaction(HKEY_CURRENT_USER);
    for (int i = 0; i < 1000; ++i) {
      ++value;
      // The names run from v0 to v49, so one transaction writes each value 20 times; the key stays
      // at 50 values however long the benchmark runs.
      const std::string name = "v" + std::to_string(i % 50);
      if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                         4) != ERROR_SUCCESS) {
        state.SkipWithError("write failed");
        break;
      }
    }
    if (transaction.Commit() != ERROR_SUCCESS) state.SkipWithError("commit failed");
  }
  // One iteration is 1,000 writes, so the rate is per write and compares directly with
  // BM_SetDword.
  state.SetItemsProcessed(state.iterations() * 1000);
  RegCloseKey(key);
}
BENCHMARK(BM_SetDwordInTransaction)->UseRealTime();

void BM_QueryDword(benchmark::State& state) {
  TempRegistry registry;
  HKEY key = OpenBenchKey();
  DWORD value = 19;
  RegSetValueExA(key, "BindFlags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  for (auto _ : state) {
    // The size goes in as the buffer's room and comes back as the data's length, so it is set
    // again for each call.
    DWORD size = 4;
    // The value was written as "BindFlags"; asking for it in lower case makes the case-insensitive
    // lookup part of what is timed.
    if (RegQueryValueExA(key, "bindflags", nullptr, nullptr, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
  RegCloseKey(key);
}
BENCHMARK(BM_QueryDword);

// The callers' usual pattern: open a key by path, read a string value, close.
void BM_OpenQueryClose(benchmark::State& state) {
  TempRegistry registry;
  HKEY key = OpenBenchKey();
  const char url[] = "http://example.test/home";
  // For a string value the size includes the terminating null, which sizeof of the array counts.
  RegSetValueExA(key, "HomeURL", 0, REG_SZ, reinterpret_cast<const BYTE*>(url), sizeof url);
  // Closed before the loop, so that each pass has to find the key by its path again.
  RegCloseKey(key);
  char buffer[64];
  for (auto _ : state) {
    HKEY k = nullptr;
    DWORD size = sizeof buffer;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane\\Tessary", 0, KEY_READ, &k) !=
            ERROR_SUCCESS ||
        RegQueryValueExA(k, "HomeURL", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS) {
      state.SkipWithError("read failed");
      break;
    }
    RegCloseKey(k);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenQueryClose);

// Walking a key of N values, and one of N subkeys, index by index: the rate per entry should
// stay the same from 100 to 10,000 entries.
void BM_EnumValues(benchmark::State& state) {
  TempRegistry registry;
  HKEY key = OpenBenchKey();
  const DWORD n = static_cast<DWORD>(state.range(0));
  {
    // The values are written in one transaction to keep the untimed setup short; the block ends it
    // before the walk starts.
    platform::registry::Transaction transaction(HKEY_CURRENT_USER);
    for (DWORD i = 0; i < n; ++i) {
      const std::string name = std::to_string(i);
      RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
    }
    transaction.Commit();
  }
  for (auto _ : state) {
    char name[16];
    DWORD i = 0;
    for (;; ++i) {
      // RegEnumValueA overwrites count with the name's length without its null. Left at 1 after
      // the name "9", it would leave no room for the next name, so it is reset for each index.
      DWORD count = sizeof name;
      if (RegEnumValueA(key, i, name, &count, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
    }
    // The walk ends at the first call that fails, so i is the number of values read; an early
    // error of whatever kind shows up here as a count below n.
    if (i != n) state.SkipWithError("walk lost values");
    benchmark::DoNotOptimize(i);
  }
  // Counted per entry, not per walk, so that the rates for 100 and 10,000 entries can be compared.
  state.SetItemsProcessed(state.iterations() * n);
  RegCloseKey(key);
}
BENCHMARK(BM_EnumValues)->Arg(100)->Arg(1000)->Arg(10000);

void BM_EnumSubkeys(benchmark::State& state) {
  TempRegistry registry;
  HKEY key = OpenBenchKey();
  const DWORD n = static_cast<DWORD>(state.range(0));
  {
    platform::registry::Transaction transaction(HKEY_CURRENT_USER);
    for (DWORD i = 0; i < n; ++i) {
      HKEY sub = nullptr;
      const std::string name = "Key" + std::to_string(i);
      RegCreateKeyExA(key, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr);
      // Each handle is closed at once, so that the walk does not run with up to 10,000 subkeys
      // open.
      RegCloseKey(sub);
    }
    transaction.Commit();
  }
  for (auto _ : state) {
    char name[16];
    DWORD i = 0;
    while (RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS) ++i;
    if (i != n) state.SkipWithError("walk lost subkeys");
    benchmark::DoNotOptimize(i);
  }
  state.SetItemsProcessed(state.iterations() * n);
  RegCloseKey(key);
}
BENCHMARK(BM_EnumSubkeys)->Arg(100)->Arg(1000)->Arg(10000);

// Registering the control module (every class script and the type library) into the classes
// root, again and again: the cost of a DllRegisterServer that finds its keys in place.
void BM_RegisterControlModule(benchmark::State& state) {
  TempRegistry registry;
  const std::u16string module = u"/usr/lib/tessary/libPindrelcore.so";
  // This first registration is not timed; it creates the keys that the timed ones then find.
  if (FAILED(label_control::RegisterControlModule(module))) {
    state.SkipWithError("registration failed");
    return;
  }
  for (auto _ : state) {
    if (FAILED(label_control::RegisterControlModule(module))) {
      state.SkipWithError("registration failed");
      break;
    }
  }
}
BENCHMARK(BM_RegisterControlModule)->Unit(benchmark::kMillisecond);

// The same into an empty classes root, and the removal after it.
void BM_RegisterUnregisterControlModule(benchmark::State& state) {
  TempRegistry registry;
  const std::u16string module = u"/usr/lib/tessary/libPindrelcore.so";
  for (auto _ : state) {
    // The removal runs only after a successful registration, and the time reported is for the
    // pair.
    if (FAILED(label_control::RegisterControlModule(module)) ||
        FAILED(label_control::UnregisterControlModule(module))) {
      state.SkipWithError("registration failed");
      break;
    }
  }
}
BENCHMARK(BM_RegisterUnregisterControlModule)->Unit(benchmark::kMillisecond);

}  // namespace
