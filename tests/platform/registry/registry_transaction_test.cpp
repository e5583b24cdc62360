// Registry transactions: seen whole by other processes after the commit only, rolled back
// otherwise, nested ones on their own; other threads wait for the root; RegFlushKey writes the
// journal through into the database file.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/platform/registry/registry_fixture.h"

namespace registry_test {
namespace {

using platform::registry::Transaction;

bool HasValue(HKEY root, const char* path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found;
}

// Whether another process sees the value (it opens the store afresh).
bool SeenByAnotherProcess(const char* path, const char* name) {
  const pid_t child = Spawn(nullptr, [&] { return HasValue(HKEY_CURRENT_USER, path, name) ? 1 : 0; });
  return ExitStatus(child) == 1;
}

// A child forked while a transaction is open cannot write that root (SQLite's locks do not
// survive a fork), so the children that look during the transaction start before it.
TEST_F(RegistryTest, OtherProcessesSeeATransactionWholeAfterItsCommitOnly) {
  // A writer in another process waits for the commit, then goes on. (Its gate is made first, so
  // that it does not hold the reader's gate open.)
  int readerGate[2], writerGate[2];
  ASSERT_EQ(pipe(writerGate), 0);
  const pid_t writer = Spawn(writerGate, [] {
    const DWORD one = 1;
    return RegSetValueExA(HKEY_CURRENT_USER, "w", 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&one), 4) == ERROR_SUCCESS
               ? 0
               : 1;
  });
  close(writerGate[0]);
  ASSERT_EQ(pipe(readerGate), 0);
  const pid_t reader = Spawn(readerGate, [] {
    return HasValue(HKEY_CURRENT_USER, "Software\\Tx\\Inner", "a") ? 1 : 0;
  });
  close(readerGate[0]);

  Transaction transaction(HKEY_CURRENT_USER);
  ASSERT_EQ(transaction.status(), ERROR_SUCCESS);
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Tx\\Inner");
  SetString(key, "a", "1");
  SetString(key, "b", "2");
  RegCloseKey(key);
  EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, "Software\\Tx\\Inner", "b"));  // this thread sees it
  close(readerGate[1]);
  EXPECT_EQ(ExitStatus(reader), 0) << "another process saw the open transaction";
  close(writerGate[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  int status = 0;
  EXPECT_EQ(waitpid(writer, &status, WNOHANG), 0) << "the writer did not wait";

  EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS);
  EXPECT_EQ(ExitStatus(writer), 0);
  EXPECT_TRUE(SeenByAnotherProcess("Software\\Tx\\Inner", "a"));
  EXPECT_TRUE(SeenByAnotherProcess("Software\\Tx\\Inner", "b"));
  EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, "", "w"));
  EXPECT_EQ(transaction.Commit(), ERROR_INVALID_HANDLE);  // once only
}

TEST_F(RegistryTest, NestedTransactionsRollBackOnTheirOwnAndCommitWithTheOuterOne) {
  struct Case {
    bool innerCommits, outerCommits, outerKept, innerKept;
  };
  const Case cases[] = {
      {true, true, true, true},
      {false, true, true, false},
      {true, false, false, false},
      {false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inner " << c.innerCommits << " outer " << c.outerCommits);
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Nest");
    {
      Transaction outer(HKEY_CURRENT_USER);
      HKEY key = Create(HKEY_CURRENT_USER, "Software\\Nest");
      SetString(key, "outer", "1");
      {
        Transaction inner(key);  // by an open handle of the same root
        ASSERT_EQ(inner.status(), ERROR_SUCCESS);
        SetString(key, "inner", "1");
        if (c.innerCommits) {
          EXPECT_EQ(inner.Commit(), ERROR_SUCCESS);
        }
      }
      RegCloseKey(key);
      if (c.outerCommits) {
        EXPECT_EQ(outer.Commit(), ERROR_SUCCESS);
      }
    }
    EXPECT_EQ(HasValue(HKEY_CURRENT_USER, "Software\\Nest", "outer"), c.outerKept);
    EXPECT_EQ(HasValue(HKEY_CURRENT_USER, "Software\\Nest", "inner"), c.innerKept);
  }
}

// A refused write inside a transaction undoes nothing of it.
TEST_F(RegistryTest, AFailedWriteLeavesTheTransactionOpen) {
  Transaction transaction(HKEY_CURRENT_USER);
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Parent\\Child");
  SetString(key, "c", "1");
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Parent"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(HKEY_CURRENT_USER, "missing"), ERROR_FILE_NOT_FOUND);
  SetDword(HKEY_CURRENT_USER, "after", 7);
  ASSERT_EQ(transaction.Commit(), ERROR_SUCCESS);
  EXPECT_TRUE(SeenByAnotherProcess("", "after"));
  EXPECT_TRUE(SeenByAnotherProcess("Software\\Parent\\Child", "c"));
}

TEST_F(RegistryTest, OtherThreadsWaitForTheRootOnly) {
  std::atomic<bool> userDone{false}, machineDone{false};
  std::atomic<LONG> userResult{-1};
  std::thread user, machine;
  {
    Transaction transaction(HKEY_CURRENT_USER);
    SetDword(HKEY_CURRENT_USER, "first", 1);
    user = std::thread([&] {
      const DWORD two = 2;
      userResult = RegSetValueExA(HKEY_CURRENT_USER, "second", 0, REG_DWORD,
                                  reinterpret_cast<const BYTE*>(&two), 4);
      userDone = true;
    });
    machine = std::thread([&] {
      const DWORD three = 3;
      RegSetValueExA(HKEY_LOCAL_MACHINE, "third", 0, REG_DWORD,
                     reinterpret_cast<const BYTE*>(&three), 4);
      machineDone = true;
    });
    machine.join();  // another root: no waiting
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(userDone);
    EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS);
  }
  user.join();
  EXPECT_TRUE(machineDone);
  EXPECT_EQ(userResult, ERROR_SUCCESS);
  EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, "", "first"));
  EXPECT_TRUE(HasValue(HKEY_CURRENT_USER, "", "second"));
}

TEST_F(RegistryTest, ARootThatRefusesWritesHoldsNoTransaction) {
  RegistrySetMachineReadOnlyForTesting(true);
  {
    Transaction transaction(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(transaction.status(), ERROR_SUCCESS);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "x", 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS);
  }
  RegistrySetMachineReadOnlyForTesting(false);
  Transaction bad(reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x4321)));
  EXPECT_EQ(bad.status(), ERROR_INVALID_HANDLE);
}

// How many values of the name the database file holds by itself, without its journal.
int ValuesInFileAlone(const std::string& dir, const char* name) {
  const std::string copy = dir + "/alone.db";
  std::filesystem::copy_file(dir + "/user.db", copy,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::remove(copy + "-wal");
  std::filesystem::remove(copy + "-shm");
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM vals WHERE name = ?1", -1, &s, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
      if (sqlite3_step(s) == SQLITE_ROW) count = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return count;
}

TEST_F(RegistryTest, FlushWritesTheJournalIntoTheDatabaseFile) {
  ASSERT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);  // the tables
  SetDword(HKEY_CURRENT_USER, "kept", 1);
  EXPECT_EQ(ValuesInFileAlone(dir(), "kept"), 0);  // committed to the journal only
  EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(ValuesInFileAlone(dir(), "kept"), 1);

  // Inside a transaction the flush comes with the commit.
  Transaction transaction(HKEY_CURRENT_USER);
  SetDword(HKEY_CURRENT_USER, "later", 2);
  EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(ValuesInFileAlone(dir(), "later"), 0);
  EXPECT_EQ(transaction.Commit(), ERROR_SUCCESS);
  EXPECT_EQ(ValuesInFileAlone(dir(), "later"), 1);
}

// What a server's registration writes at every start of a program: its keys removed and
// written again, in one transaction.
int RegisterClasses(int run) {
  Transaction transaction(HKEY_CLASSES_ROOT);
  for (int c = 0; c < 12; ++c) {
    const std::string clsid = "CLSID\\{0000" + std::to_string(c) + "-TEST}";
    if (RegDeleteTreeA(HKEY_CLASSES_ROOT, clsid.c_str()) != ERROR_SUCCESS && run > 0) return 1;
    for (const char* sub : {"InprocServer32", "ProgID", "TypeLib", "Version"}) {
      HKEY key = nullptr;
      if (RegCreateKeyExA(HKEY_CLASSES_ROOT, (clsid + "\\" + sub).c_str(), 0, nullptr, 0,
                          KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return 1;
      }
      const std::string text = "/usr/lib/tessary/libserver.so run " + std::to_string(run);
      const LONG rc = RegSetValueExA(key, nullptr, 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(text.c_str()),
                                     static_cast<DWORD>(text.size() + 1));
      RegCloseKey(key);
      if (rc != ERROR_SUCCESS) return 1;
    }
  }
  return transaction.Commit() == ERROR_SUCCESS ? 0 : 1;
}

TEST_F(RegistryTest, TheJournalStaysSmallOverManyProgramRuns) {
  // Each run is a process that registers and ends without closing the registry.
  constexpr int kRuns = 1000;
  for (int run = 0; run < kRuns; ++run) {
    ASSERT_EQ(ExitStatus(Spawn(nullptr, [run] { return RegisterClasses(run); })), 0) << run;
  }
  const std::string journal = dir() + "/classes.db-wal";
  std::error_code ec;
  const auto size = std::filesystem::file_size(journal, ec);
  EXPECT_LT(ec ? 0 : size, 1u << 20) << "the journal grew to " << size << " bytes";
  // Nothing was lost on the way.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID\\{000011-TEST}\\Version", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  char text[128];
  DWORD size2 = sizeof text;
  ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size2),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, ("/usr/lib/tessary/libserver.so run " + std::to_string(kRuns - 1)).c_str());
  RegCloseKey(key);
}

}  // namespace
}  // namespace registry_test
