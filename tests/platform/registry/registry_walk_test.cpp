// Walking a key by index: a step costs the same however large the key is, and a walk that the
// key's change interrupts (a write, a rollback, another connection's commit) goes on from the
// key as it is now.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/registry/registry_fixture.h"

namespace registry_test {
namespace {

using platform::registry::Transaction;

std::string ValueName(HKEY key, DWORD index) {
  char name[64];
  DWORD count = sizeof name;
  const LONG rc = RegEnumValueA(key, index, name, &count, nullptr, nullptr, nullptr, nullptr);
  return rc == ERROR_SUCCESS ? std::string(name) : "<" + std::to_string(rc) + ">";
}

std::string SubkeyName(HKEY key, DWORD index) {
  char name[64];
  const LONG rc = RegEnumKeyA(key, index, name, sizeof name);
  return rc == ERROR_SUCCESS ? std::string(name) : "<" + std::to_string(rc) + ">";
}

// Runs SQL on the user root through a connection of its own, as another process would.
void ExecElsewhere(const std::string& dir, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir + "/user.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  sqlite3_busy_timeout(db, 10000);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(RegistryTest, AWalkInterruptedByAChangeGoesOnFromTheKeyAsItIsNow) {
  // The key holds v0..v5 and k0..k5; each walk reaches index 2, the key changes, the walk goes
  // on from index 3 and must give the rest of the lists after the change.
  struct Case {
    const char* what;
    std::function<void(HKEY)> change;
    std::vector<std::string> values;   // from index 3 on
    std::vector<std::string> subkeys;  // from index 3 on
  };
  const std::string gone = "<" + std::to_string(ERROR_NO_MORE_ITEMS) + ">";
  const std::vector<Case> cases = {
      {"entries before the position deleted",
       [](HKEY key) {
         ASSERT_EQ(RegDeleteValueA(key, "v1"), ERROR_SUCCESS);
         ASSERT_EQ(RegDeleteKeyA(key, "k1"), ERROR_SUCCESS);
       },
       {"v4", "v5", gone},
       {"k4", "k5", gone}},
      {"entries added",
       [this](HKEY key) {
         SetDword(key, "v0a", 2);
         RegCloseKey(Create(key, "k0a"));
       },
       {"v3", "v4", "v5", "v0a", gone},
       {"k2", "k3", "k4", "k5", gone}},
      {"the key emptied",
       [](HKEY key) { ASSERT_EQ(RegDeleteTreeA(key, nullptr), ERROR_SUCCESS); },
       {gone},
       {gone}},
      {"deletions walked over, then rolled back",
       [](HKEY key) {
         Transaction transaction(key);
         ASSERT_EQ(RegDeleteValueA(key, "v1"), ERROR_SUCCESS);
         ASSERT_EQ(RegDeleteKeyA(key, "k1"), ERROR_SUCCESS);
         EXPECT_EQ(ValueName(key, 2), "v3");
         EXPECT_EQ(SubkeyName(key, 2), "k3");
       },  // the transaction ends uncommitted
       {"v3", "v4", "v5", gone},
       {"k3", "k4", "k5", gone}},
      {"another connection deleted entries",
       [this](HKEY) {
         ExecElsewhere(dir(),
                       "DELETE FROM vals WHERE name = 'v1'; DELETE FROM keys WHERE name = 'k1'");
       },
       {"v4", "v5", gone},
       {"k4", "k5", gone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HKEY key = Create(HKEY_CURRENT_USER, (std::string("Software\\Walk\\") + c.what).c_str());
    for (int i = 0; i < 6; ++i) {
      SetDword(key, ("v" + std::to_string(i)).c_str(), 1);
      RegCloseKey(Create(key, ("k" + std::to_string(i)).c_str()));
    }
    for (DWORD i = 0; i <= 2; ++i) {
      EXPECT_EQ(ValueName(key, i), "v" + std::to_string(i));
      EXPECT_EQ(SubkeyName(key, i), "k" + std::to_string(i));
    }
    c.change(key);
    std::vector<std::string> values, subkeys;
    for (DWORD i = 3; i < 3 + c.values.size(); ++i) values.push_back(ValueName(key, i));
    for (DWORD i = 3; i < 3 + c.subkeys.size(); ++i) subkeys.push_back(SubkeyName(key, i));
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(subkeys, c.subkeys);
    RegCloseKey(key);
  }
}

// The best time of a few walks over every value and every subkey of key, per entry.
double MicrosecondsPerStep(HKEY key, DWORD entries) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (DWORD i = 0; i < entries; ++i) {
      if (ValueName(key, i).empty() || SubkeyName(key, i).empty()) return -1;
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / entries);
  }
  return best;
}

TEST_F(RegistryTest, AWalkCostsTheSameAStepAtAnySize) {
  constexpr DWORD kSmall = 250;
  constexpr DWORD kLarge = 4000;
  HKEY small = Create(HKEY_CURRENT_USER, "Software\\Small");
  HKEY large = Create(HKEY_CURRENT_USER, "Software\\Large");
  {
    Transaction transaction(HKEY_CURRENT_USER);
    for (DWORD i = 0; i < kLarge; ++i) {
      const std::string name = "entry" + std::to_string(i);
      for (HKEY key : {small, large}) {
        if (key == small && i >= kSmall) continue;
        SetDword(key, name.c_str(), i);
        RegCloseKey(Create(key, name.c_str()));
      }
    }
    ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  }
  ASSERT_EQ(ValueName(large, kLarge - 1), "entry" + std::to_string(kLarge - 1));
  const double smallStep = MicrosecondsPerStep(small, kSmall);
  const double largeStep = MicrosecondsPerStep(large, kLarge);
  ASSERT_GT(smallStep, 0);
  ASSERT_GT(largeStep, 0);
  // Steps that scanned from the start would cost about kLarge / kSmall = 16 times as much.
  EXPECT_LT(largeStep, 3 * smallStep) << smallStep << " us against " << largeStep << " us";
  RegCloseKey(small);
  RegCloseKey(large);
}

}  // namespace
}  // namespace registry_test
