#pragma once
// One registry root kept in one SQLite database file (WAL journal: readers never wait for a
// writer). Not thread-safe by itself: the registry functions call it under their lock.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com/types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::registry {

// Id of a root's own key in its database.
constexpr std::int64_t kRootKeyId = 1;

struct StoredValue {
  std::string name;  // UTF-8, original spelling
  DWORD type = 0;
  std::string data;  // the stored bytes (UTF-16 for the string types)
};

struct StoredKey {
  std::string name;          // UTF-8, original spelling
  std::string className;     // UTF-8
  std::int64_t written = 0;  // FILETIME ticks
};

// A path below a key: its names as given and their folded forms.
struct KeyPath {
  std::vector<std::string> names;
  std::vector<std::string> folded;
};

class Store {
 public:
  explicit Store(std::string path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Drops the connection without closing it (after a fork: the parent still uses it).
  void Abandon();

  // False when the file (or its directory) is not writable by this process.
  bool FileWritable() const { return fileWritable_; }

  // ERROR_SUCCESS when the key exists, else ERROR_KEY_DELETED.
  LONG KeyAlive(std::int64_t key);
  // Finds the key at path below parent (ERROR_FILE_NOT_FOUND when a part is missing).
  LONG Find(std::int64_t parent, const KeyPath& path, std::int64_t* id);
  // Finds or creates it; *created tells whether the last key is new.
  LONG Create(std::int64_t parent, const KeyPath& path, std::string_view className,
              std::int64_t* id, bool* created);

  LONG GetValue(std::int64_t key, std::string_view folded, StoredValue* out);
  LONG SetValue(std::int64_t key, std::string_view name, std::string_view folded, DWORD type,
                std::string_view data);
  LONG DeleteValue(std::int64_t key, std::string_view folded);
  // Enumeration by index. A walk (index 0, 1, 2, ...) costs the same at every step: each key
  // keeps where its last look-up ended, which any write here or a commit of another
  // connection makes stale.
  LONG ValueAt(std::int64_t key, DWORD index, StoredValue* out);
  LONG SubkeyAt(std::int64_t key, DWORD index, StoredKey* out);

  // Deletes the key at path below parent: refused (ERROR_ACCESS_DENIED) when it has subkeys,
  // unless tree is set.
  LONG DeleteKey(std::int64_t parent, const KeyPath& path, bool tree);
  // Deletes every value and subkey of the key.
  LONG ClearKey(std::int64_t key);

  // An explicit transaction: the outermost Begin takes the write lock (BEGIN IMMEDIATE), inner
  // ones are savepoints. End commits (or releases) when commit is set, otherwise rolls back
  // what was written since the matching Begin. Every write above runs inside one too.
  LONG Begin();
  LONG End(bool commit);
  bool InTransaction() const { return depth_ > 0; }

  // Writes what is committed through to the disk (a full checkpoint of the journal); inside a
  // transaction, when it commits.
  LONG Flush();

  // Everything RegQueryInfoKey reports, read in one transaction.
  LONG Info(std::int64_t key, StoredKey* self, std::vector<StoredKey>* subkeys,
            std::vector<StoredValue>* values);

 private:
  class Statement;
  class Transaction;

  bool Connect();
  bool HasSchema();
  LONG EmptyOr(LONG emptyResult) const;
  sqlite3_stmt* Prepare(const char* sql);
  LONG ReadError() const;
  LONG WriteError() const;
  LONG Exec(const std::string& sql);
  LONG Checkpoint();
  // Copies the journal into the database file and empties it, if no other connection holds it.
  void EmptyJournal();
  LONG FindIn(std::int64_t parent, const KeyPath& path, std::int64_t* id);
  LONG Touch(std::int64_t key);
  LONG DeleteBelow(std::int64_t key, bool keepKey);

  // Where the last enumeration step of a key ended: its index and the value's seq or the
  // subkey's folded name.
  struct Cursor {
    bool valid = false;
    DWORD index = 0;
    std::int64_t seq = 0;
    std::string folded;
  };
  struct KeyCursors {
    Cursor value;
    Cursor subkey;
  };
  // The key's cursors, all forgotten first when another connection committed since they were
  // kept.
  KeyCursors& CursorsOf(std::int64_t key);
  void ForgetCursors() { cursors_.clear(); }

  std::string path_;
  sqlite3* db_ = nullptr;
  bool fileWritable_ = false;
  bool schema_ = false;
  LONG schemaError_ = 0;
  int depth_ = 0;             // open Begin calls
  bool lost_ = false;         // SQLite rolled the open transaction back by itself
  bool flushPending_ = false;  // RegFlushKey inside the open transaction
  int journalPages_ = 0;       // the journal's length after the last commit
  std::unordered_map<const char*, sqlite3_stmt*> statements_;
  std::unordered_map<std::int64_t, KeyCursors> cursors_;
  std::int64_t dataVersion_ = -1;  // PRAGMA data_version when the cursors were checked
};

}  // namespace platform::registry
