/*
 * Keeps a registry tree in one SQLite file, with keys as rows linked to their parent and values as
 * rows linked to their key. Access to the tables passes through HasSchema, which opens the file
 * and builds them when needed. Reads use cached statements; writes run a body inside a
 * Transaction, which commits or rolls back by the body's result. Begin and End share depth_ and
 * lost_, so a write can nest inside a wider transaction. Enumeration by index remembers a position
 * per key, dropped at Begin and End. SQLite failures come back as Windows error codes.
 */
#include "platform/registry/registry_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/com/error_codes.h"

namespace platform::registry {
namespace {

// How long SQLite retries a locked database before it reports busy. EmptyJournal sets the wait to
// zero for its own work and must restore this value.
constexpr int kBusyTimeoutMs = 30000;
// The journal is emptied after a commit that leaves it this many pages long (about 512 kB).
// A process that ends without closing its connection (most do: the registry lives until the
// end) leaves a journal the next one must read whole, and never restart, so it is emptied
// here, not at the close.
constexpr int kJournalPages = 128;
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=1048576";
// Kept in the file's user_version. HasSchema builds tables only where that number is 0, so raising
// this constant makes files of a lower version answer ERROR_BADDB unless a migration is added.
constexpr int kSchemaVersion = 1;

// AUTOINCREMENT never hands out an id twice, so the id of a deleted key cannot come to mean a
// newer one. UNIQUE(parent, folded) keeps sibling names distinct and also serves lookup and the
// order used by SubkeyAt; vals_order does the latter for ValueAt.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER,"
    " name TEXT NOT NULL,"
    " folded TEXT NOT NULL,"
    " class TEXT NOT NULL DEFAULT '',"
    " written INTEGER NOT NULL,"
    " UNIQUE(parent, folded));"
    "CREATE TABLE IF NOT EXISTS vals("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " folded TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(key, folded));"
    "CREATE INDEX IF NOT EXISTS vals_order ON vals(key, seq);";

// Windows FILETIME ticks (100 ns since 1601) of now.
std::int64_t Now() {
  const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // The constant is the distance from 1601 to 1970 in ticks: one second after the 1970 epoch,
  // 1000000000 ns become 10000000 ticks and the result is 116444736010000000.
  return since1970.count() / 100 + 116444736000000000LL;
}

LONG MapError(int code, LONG fallback) {
  // Extended codes carry the primary code in the low byte: SQLITE_READONLY_DBMOVED is 1032, and
  // 1032 & 0xFF is 8, SQLITE_READONLY. Codes not listed, such as busy, take the caller's fallback.
  switch (code & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ERROR_BADDB;
    default:
      return fallback;
  }
}

// The text is fetched before its length, since the fetch may convert the column and change the
// byte count. Using the count keeps embedded zero characters; NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = sqlite3_column_text(s, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
              : std::string();
}

std::string ColumnBlob(sqlite3_stmt* s, int column) {
  // SQLite returns a null pointer for a blob of zero length, so an empty value takes the
  // empty-string branch too.
  const void* blob = sqlite3_column_blob(s, column);
  const int n = sqlite3_column_bytes(s, column);
  return blob ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(n))
              : std::string();
}

}  // namespace

// A cached prepared statement, reset and unbound when it goes out of scope.
class Store::Statement {
 public:
  // Prepare returns the cached statement, so two live objects for the same SQL would share one
  // cursor and one set of bindings. End the scope of the first before making the second.
  Statement(Store& store, const char* sql) : s_(store.Prepare(sql)) {}
  ~Statement() {
    if (s_) {
      // A SELECT that stopped at a row keeps its read open until the reset. The statement itself
      // stays in the cache, which owns it.
      sqlite3_reset(s_);
      sqlite3_clear_bindings(s_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return s_ != nullptr; }
  sqlite3_stmt* get() const { return s_; }
  void Bind(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
  void Bind(int i, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer need not outlive the
    // call.
    sqlite3_bind_text(s_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // False when the bytes are more than SQLite takes.
  bool BindBlob(int i, std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
    // A null pointer would bind NULL, which the NOT NULL data column refuses; the literal gives an
    // empty blob instead.
    return sqlite3_bind_blob(s_, i, bytes.empty() ? "" : bytes.data(),
                             static_cast<int>(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }
  int Step() { return sqlite3_step(s_); }

 private:
  sqlite3_stmt* s_;
};

// The transaction of one write: on its own the whole of it (BEGIN IMMEDIATE, so that a second
// writer waits for the lock instead of failing on the upgrade), inside an open transaction a
// savepoint, so that a failed write leaves nothing behind. Rolled back unless finished.
class Store::Transaction {
 public:
  explicit Transaction(Store& store) : store_(store), result_(store.Begin()) {}
  ~Transaction() {
    // Runs only when Begin succeeded and Finish was not reached. After a failed Begin no level was
    // opened, and calling End would close the enclosing one.
    if (result_ == ERROR_SUCCESS && !done_) store_.End(false);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  LONG result() const { return result_; }
  // Commits when the body succeeded; otherwise rolls back. Returns the outcome.
  LONG Finish(LONG body) {
    // Set before End, so that the destructor cannot end a second level.
    done_ = true;
    const LONG end = store_.End(body == ERROR_SUCCESS);
    // The body's error wins over an error from the rollback. A body that succeeded can still fail
    // here through its commit.
    return body != ERROR_SUCCESS ? body : end;
  }

 private:
  Store& store_;
  LONG result_;
  bool done_ = false;
};

// The result is not needed here: as long as schema_ is false, each later HasSchema call tries
// again.
Store::Store(std::string path) : path_(std::move(path)) { HasSchema(); }

Store::~Store() {
  // Statements go first, because sqlite3_close refuses to close a connection that still has
  // unfinalized ones.
  for (auto& [sql, s] : statements_) sqlite3_finalize(s);
  if (db_) sqlite3_close(db_);
}

// Drops the handles without finalizing or closing them, so a destructor that runs afterwards makes
// no SQLite call on them.
void Store::Abandon() {
  statements_.clear();
  db_ = nullptr;
}

bool Store::Connect() {
  if (db_) return true;
  const std::filesystem::path file(path_);
  const std::filesystem::path dir = file.parent_path();
  std::error_code ec;
  // A failure is not examined here; it shows in the access checks below, which decide between
  // read-write, read-only and no file at all.
  std::filesystem::create_directories(dir, ec);
  const bool exists = ::access(path_.c_str(), F_OK) == 0;
  // The directory must be writable as well, because SQLite creates its journal files next to the
  // database. A writable file in a read-only directory is therefore opened read-only.
  fileWritable_ =
      ::access(dir.c_str(), W_OK) == 0 && (!exists || ::access(path_.c_str(), W_OK) == 0);
  if (!exists && !fileWritable_) return false;  // nothing to read and nothing may be created

  // SQLITE_OPEN_NOMUTEX leaves out the lock on the connection, so callers must keep two threads
  // from using one Store at the same time.
  const int flags =
      (fileWritable_ ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
      SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it has to be closed.
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_extended_result_codes(db_, 1);
  if (fileWritable_) {
    // A commit is whole once it is in the journal, which a killed process cannot undo; the disk
    // sync waits for a checkpoint (RegFlushKey). The journal files stay when the last
    // connection closes, so that a reader who may not create files can still open the root.
    int persist = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, kJournalSizeLimit, nullptr, nullptr, nullptr);
    // In place of SQLite's own checkpoint after a commit (End does it): only note the length.
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
          // The hook runs as part of the commit, so End sees the new length right after its
          // COMMIT. It holds the address of this object, which must not move while the connection
          // is open.
          static_cast<Store*>(self)->journalPages_ = pages;
          return SQLITE_OK;
        },
        this);
  }
  schema_ = false;
  return true;
}

// The tables exist (created here when the file is writable and new).
bool Store::HasSchema() {
  if (schema_) return true;
  if (!Connect()) {
    schemaError_ = ERROR_SUCCESS;  // no file and none may be made: an empty root
    return false;
  }
  // Gives -1 when the number cannot be read, which HasSchema tells apart from 0, a file that has
  // no version yet.
  auto version = [this]() {
    sqlite3_stmt* s = nullptr;
    int v = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      v = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    return v;
  };
  int v = version();
  // Taken at once, because the next SQLite call on the connection may replace the error code.
  const int versionError = v < 0 ? sqlite3_extended_errcode(db_) : SQLITE_OK;
  if (v == 0 && fileWritable_) {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
      // Read again under the write lock: another process may have built the tables between the
      // first read and the lock, and then nothing is left to do.
      v = version();
      bool ok = true;
      if (v == 0) {
        // Tables, root row and version number are committed together, so another process sees
        // either all of them or none. The root is row 1 and has no parent.
        const std::string init = std::string(kSchema) +
                                 "INSERT OR IGNORE INTO keys(id, parent, name, folded, written) "
                                 "VALUES(1, NULL, '', '', " +
                                 std::to_string(Now()) +
                                 ");PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
        ok = sqlite3_exec(db_, init.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
      }
      if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        v = version();
      } else {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      }
    }
  }
  // A file with a higher version than ours is accepted as well.
  schema_ = v >= kSchemaVersion;
  // A file without our tables that we may not write reads as an empty root; an unreadable or
  // foreign file is an error.
  schemaError_ = schema_ || v == 0 ? ERROR_SUCCESS
                                   : (v < 0 ? MapError(versionError, ERROR_BADDB) : ERROR_BADDB);
  return schema_;
}

// The answer of an operation that found no tables: the stored error if the file is bad, otherwise
// what an empty root would say. Find passes ERROR_FILE_NOT_FOUND, so a file that is no database
// gives ERROR_BADDB and an absent one gives not found.
LONG Store::EmptyOr(LONG emptyResult) const {
  return schemaError_ != ERROR_SUCCESS ? schemaError_ : emptyResult;
}

// Returns null both without tables and when the SQL cannot be compiled, so callers check ok()
// before binding. The cache keeps ownership of the result.
sqlite3_stmt* Store::Prepare(const char* sql) {
  if (!HasSchema()) return nullptr;
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return nullptr;
  }
  statements_.emplace(sql, s);
  return s;
}

// Reads the connection's last error, so it must be asked directly after the failing call, before
// another SQLite call replaces it. WriteError works the same way with its own fallback.
LONG Store::ReadError() const {
  return db_ ? MapError(sqlite3_extended_errcode(db_), ERROR_CANTREAD) : ERROR_CANTREAD;
}

LONG Store::WriteError() const {
  return db_ ? MapError(sqlite3_extended_errcode(db_), ERROR_CANTWRITE) : ERROR_CANTWRITE;
}

LONG Store::Exec(const std::string& sql) {
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? ERROR_SUCCESS
                                                                                : WriteError();
}

// Opens one level and counts it in depth_. The first call runs BEGIN IMMEDIATE and makes the depth
// 1; a nested call sets savepoint s1 and makes it 2. End then steps back to level 1 and releases
// s1, and the next End reaches 0 and commits.
LONG Store::Begin() {
  // Every write starts here, and every rollback ends below: the positions may have moved.
  ForgetCursors();
  if (depth_ == 0) {
    if (!fileWritable_) return ERROR_ACCESS_DENIED;
    if (!HasSchema()) return EmptyOr(ERROR_CANTWRITE);
    Statement begin(*this, "BEGIN IMMEDIATE");
    if (!begin.ok() || begin.Step() != SQLITE_DONE) return WriteError();
    lost_ = false;
    flushPending_ = false;
  } else if (lost_ || sqlite3_get_autocommit(db_)) {
    // An error made SQLite end the transaction: nothing more may be written as part of it.
    lost_ = true;
    // depth_ is not raised on this or any other failing path, so a failed Begin must not be paired
    // with an End.
    return ERROR_CANTWRITE;
  } else if (const LONG rc = Exec("SAVEPOINT s" + std::to_string(depth_)); rc != ERROR_SUCCESS) {
    return rc;
  }
  ++depth_;
  return ERROR_SUCCESS;
}

LONG Store::End(bool commit) {
  ForgetCursors();
  if (depth_ == 0) return ERROR_CANTWRITE;
  const int level = --depth_;
  if (lost_ || sqlite3_get_autocommit(db_)) {
    // The mark stays until the outermost level has ended: with two levels open, the inner End
    // leaves it set and the outer one clears it. Both report failure, so no caller takes the lost
    // writes for stored.
    lost_ = level > 0;
    return ERROR_CANTWRITE;
  }
  if (level > 0) {
    const std::string name = "s" + std::to_string(level);
    LONG rc = ERROR_SUCCESS;
    if (commit && (rc = Exec("RELEASE " + name)) == ERROR_SUCCESS) return ERROR_SUCCESS;
    // ROLLBACK TO undoes the changes but leaves the savepoint on the stack; the RELEASE after it
    // takes it off. When a rollback was asked for, rc is still success and Finish reports the
    // body's error.
    Exec("ROLLBACK TO " + name);
    Exec("RELEASE " + name);
    return rc;
  }
  LONG rc = ERROR_SUCCESS;
  if (commit) {
    Statement end(*this, "COMMIT");
    if (end.ok() && end.Step() == SQLITE_DONE) {
      if (flushPending_) {
        // A flush requested inside the transaction runs now that the data is committed, and its
        // result becomes the result of this call.
        flushPending_ = false;
        return Checkpoint();
      }
      if (journalPages_ >= kJournalPages) EmptyJournal();
      return ERROR_SUCCESS;
    }
    // Saved before the ROLLBACK below, which would replace the error code.
    rc = WriteError();
  }
  // A COMMIT that failed, for instance as busy, can leave the transaction open. Autocommit is off
  // exactly while one is open, so a ROLLBACK is sent only when there is something to end.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// Copies the whole journal into the database file and syncs it, waiting up to the busy timeout for
// others. It has to run outside a write transaction, which is why Flush postpones it while depth_
// is above 0.
LONG Store::Checkpoint() {
  Statement s(*this, "PRAGMA wal_checkpoint(FULL)");
  if (!s.ok() || s.Step() != SQLITE_ROW) return WriteError();
  // The first column is 1 when a reader or writer kept the checkpoint from finishing.
  return sqlite3_column_int(s.get(), 0) == 0 ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// Returns no error, as the commit before it already stands and a long journal costs only time.
void Store::EmptyJournal() {
  // Without waiting: a reader or writer of another process that holds the journal keeps it,
  // and what can be copied back now is (the next commit tries again).
  sqlite3_busy_timeout(db_, 0);
  int pages = 0;
  int copied = 0;
  if (sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, &pages, &copied) !=
      SQLITE_OK) {
    // Copies whatever can be copied without waiting for anyone. journalPages_ keeps its value,
    // because the journal has not been emptied.
    sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &pages, &copied);
  } else {
    journalPages_ = 0;
  }
  // Without this, later writes would fail at once on a lock instead of waiting.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

LONG Store::Flush() {
  if (!fileWritable_ || !HasSchema()) return ERROR_SUCCESS;  // nothing was written here
  if (depth_ > 0) {
    flushPending_ = true;
    return ERROR_SUCCESS;
  }
  return Checkpoint();
}

LONG Store::KeyAlive(std::int64_t key) {
  // Without tables the root is the only key that exists.
  if (!HasSchema()) return EmptyOr(key == kRootKeyId ? ERROR_SUCCESS : ERROR_KEY_DELETED);
  Statement s(*this, "SELECT 1 FROM keys WHERE id = ?1");
  if (!s.ok()) return ReadError();
  s.Bind(1, key);
  const int rc = s.Step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  return rc == SQLITE_DONE ? ERROR_KEY_DELETED : ReadError();
}

// Walks down one name at a time and writes *id only on success. An empty path yields parent
// itself. It does not check that parent exists; callers do that with KeyAlive.
LONG Store::FindIn(std::int64_t parent, const KeyPath& path, std::int64_t* id) {
  std::int64_t current = parent;
  for (const auto& folded : path.folded) {
    // Made anew in each round, so that the shared statement is reset before the next name is bound
    // to it.
    Statement s(*this, "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
    if (!s.ok()) return ReadError();
    s.Bind(1, current);
    s.Bind(2, folded);
    const int rc = s.Step();
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return ReadError();
    current = sqlite3_column_int64(s.get(), 0);
  }
  *id = current;
  return ERROR_SUCCESS;
}

LONG Store::Find(std::int64_t parent, const KeyPath& path, std::int64_t* id) {
  if (!HasSchema()) return EmptyOr(ERROR_FILE_NOT_FOUND);
  // Separates a parent that was deleted, ERROR_KEY_DELETED, from a path that does not exist below
  // a live one, ERROR_FILE_NOT_FOUND.
  if (const LONG alive = KeyAlive(parent); alive != ERROR_SUCCESS) return alive;
  return FindIn(parent, path, id);
}

LONG Store::Touch(std::int64_t key) {
  Statement s(*this, "UPDATE keys SET written = ?1 WHERE id = ?2");
  if (!s.ok()) return WriteError();
  s.Bind(1, Now());
  s.Bind(2, key);
  return s.Step() == SQLITE_DONE ? ERROR_SUCCESS : WriteError();
}

// Opens the path and inserts each missing key on the way, all of them with className. *created
// tells about the last name: for A\B with only A present it is false after A and true after B. A
// failure part way rolls back the keys already inserted.
LONG Store::Create(std::int64_t parent, const KeyPath& path, std::string_view className,
                   std::int64_t* id, bool* created) {
  Transaction tx(*this);
  if (tx.result() != ERROR_SUCCESS) return tx.result();
  // The work sits in a lambda so that each early return reaches Finish, and so that its statements
  // are reset before the commit or rollback. The other writing methods follow the same pattern.
  auto body = [&]() -> LONG {
    if (const LONG alive = KeyAlive(parent); alive != ERROR_SUCCESS) return alive;
    std::int64_t current = parent;
    *created = false;
    for (std::size_t i = 0; i < path.names.size(); ++i) {
      std::int64_t child = 0;
      // FindIn takes a path, so one name is wrapped with its folded form. names and folded must
      // run in parallel, with equal length.
      KeyPath one{{path.names[i]}, {path.folded[i]}};
      const LONG found = FindIn(current, one, &child);
      if (found == ERROR_FILE_NOT_FOUND) {
        Statement s(*this,
                    "INSERT INTO keys(parent, name, folded, class, written) "
                    "VALUES(?1, ?2, ?3, ?4, ?5)");
        if (!s.ok()) return WriteError();
        s.Bind(1, current);
        s.Bind(2, path.names[i]);
        s.Bind(3, path.folded[i]);
        s.Bind(4, className);
        s.Bind(5, Now());
        if (s.Step() != SQLITE_DONE) return WriteError();
        child = sqlite3_last_insert_rowid(db_);
        // A new subkey counts as a change of its parent, so the parent's time moves too.
        if (const LONG t = Touch(current); t != ERROR_SUCCESS) return t;
        *created = true;
      } else if (found != ERROR_SUCCESS) {
        return found;
      } else {
        *created = false;
      }
      current = child;
    }
    *id = current;
    return ERROR_SUCCESS;
  };
  return tx.Finish(body());
}

// Fills *out only when the value was found; on an error it stays as it was.
LONG Store::GetValue(std::int64_t key, std::string_view folded, StoredValue* out) {
  if (!HasSchema()) return EmptyOr(ERROR_FILE_NOT_FOUND);
  Statement s(*this, "SELECT name, type, data FROM vals WHERE key = ?1 AND folded = ?2");
  if (!s.ok()) return ReadError();
  s.Bind(1, key);
  s.Bind(2, folded);
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (rc != SQLITE_ROW) return ReadError();
  out->name = ColumnText(s.get(), 0);
  out->type = static_cast<DWORD>(sqlite3_column_int64(s.get(), 1));
  out->data = ColumnBlob(s.get(), 2);
  return ERROR_SUCCESS;
}

LONG Store::SetValue(std::int64_t key, std::string_view name, std::string_view folded, DWORD type,
                     std::string_view data) {
  Transaction tx(*this);
  if (tx.result() != ERROR_SUCCESS) return tx.result();
  auto body = [&]() -> LONG {
    if (const LONG alive = KeyAlive(key); alive != ERROR_SUCCESS) return alive;
    // An existing row is updated, not replaced, so it keeps its seq and with it its place in the
    // enumeration. It also keeps its first spelling: if Foo and FOO fold alike, writing FOO over
    // Foo leaves the name Foo.
    Statement s(
        *this,
        "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
    if (!s.ok()) return WriteError();
    s.Bind(1, key);
    s.Bind(2, name);
    s.Bind(3, folded);
    s.Bind(4, static_cast<std::int64_t>(type));
    if (!s.BindBlob(5, data)) return ERROR_OUTOFMEMORY;  // too large to keep
    if (s.Step() != SQLITE_DONE) return WriteError();
    return Touch(key);
  };
  return tx.Finish(body());
}

LONG Store::DeleteValue(std::int64_t key, std::string_view folded) {
  Transaction tx(*this);
  if (tx.result() != ERROR_SUCCESS) return tx.result();
  auto body = [&]() -> LONG {
    if (const LONG alive = KeyAlive(key); alive != ERROR_SUCCESS) return alive;
    Statement s(*this, "DELETE FROM vals WHERE key = ?1 AND folded = ?2");
    if (!s.ok()) return WriteError();
    s.Bind(1, key);
    s.Bind(2, folded);
    if (s.Step() != SQLITE_DONE) return WriteError();
    // Must come before Touch, whose own UPDATE would overwrite the count of deleted rows.
    if (sqlite3_changes(db_) == 0) return ERROR_FILE_NOT_FOUND;
    return Touch(key);
  };
  return tx.Finish(body());
}

// Returns the remembered positions of one key, after dropping all of them if they may be stale.
// data_version changes only when another connection commits; our own writes are covered by Begin
// and End. A version that cannot be read also drops them. Losing positions costs speed, not
// correctness, so at 256 entries the whole map is dropped.
Store::KeyCursors& Store::CursorsOf(std::int64_t key) {
  constexpr std::size_t kMaxCursors = 256;
  std::int64_t version = -1;
  {
    Statement s(*this, "PRAGMA data_version");
    if (s.ok() && s.Step() == SQLITE_ROW) version = sqlite3_column_int64(s.get(), 0);
  }
  if (version < 0 || version != dataVersion_ || cursors_.size() >= kMaxCursors) ForgetCursors();
  dataVersion_ = version;
  return cursors_[key];
}

LONG Store::ValueAt(std::int64_t key, DWORD index, StoredValue* out) {
  if (!HasSchema()) return EmptyOr(ERROR_NO_MORE_ITEMS);
  Cursor& cursor = CursorsOf(key).value;
  // Lets a walk 0, 1, 2 and so on avoid skipping all earlier rows at each step. If index 4 was the
  // row with seq 17, index 5 asks for the first seq above 17; deleted rows may leave gaps in seq.
  // A repeated index or a jump uses OFFSET.
  const bool next = cursor.valid && index == cursor.index + 1;
  // Cleared before the query, so that an early return leaves no position that does not match a
  // returned row.
  cursor.valid = false;
  Statement s(*this, next ? "SELECT name, type, data, seq FROM vals WHERE key = ?1 AND seq > ?2 "
                            "ORDER BY seq LIMIT 1"
                          : "SELECT name, type, data, seq FROM vals WHERE key = ?1 "
                            "ORDER BY seq LIMIT 1 OFFSET ?2");
  if (!s.ok()) return ReadError();
  s.Bind(1, key);
  s.Bind(2, next ? cursor.seq : static_cast<std::int64_t>(index));
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return ReadError();
  out->name = ColumnText(s.get(), 0);
  out->type = static_cast<DWORD>(sqlite3_column_int64(s.get(), 1));
  out->data = ColumnBlob(s.get(), 2);
  cursor.seq = sqlite3_column_int64(s.get(), 3);
  cursor.index = index;
  cursor.valid = true;
  return ERROR_SUCCESS;
}

LONG Store::SubkeyAt(std::int64_t key, DWORD index, StoredKey* out) {
  if (!HasSchema()) return EmptyOr(ERROR_NO_MORE_ITEMS);
  // Works like ValueAt, but the position is the folded name, which is unique under one parent and
  // gives the sort order.
  Cursor& cursor = CursorsOf(key).subkey;
  const bool next = cursor.valid && index == cursor.index + 1;
  cursor.valid = false;
  Statement s(*this, next ? "SELECT name, class, written, folded FROM keys WHERE parent = ?1 AND "
                            "folded > ?2 ORDER BY folded LIMIT 1"
                          : "SELECT name, class, written, folded FROM keys WHERE parent = ?1 "
                            "ORDER BY folded LIMIT 1 OFFSET ?2");
  if (!s.ok()) return ReadError();
  s.Bind(1, key);
  // The second parameter is a name in one query and a number of rows to skip in the other.
  if (next)
    s.Bind(2, std::string_view(cursor.folded));
  else
    s.Bind(2, static_cast<std::int64_t>(index));
  const int rc = s.Step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return ReadError();
  out->name = ColumnText(s.get(), 0);
  out->className = ColumnText(s.get(), 1);
  out->written = sqlite3_column_int64(s.get(), 2);
  cursor.folded = ColumnText(s.get(), 3);
  cursor.index = index;
  cursor.valid = true;
  return ERROR_SUCCESS;
}

// The values of the key and of every key below it, and those keys; the key itself stays when
// keepKey is set.
LONG Store::DeleteBelow(std::int64_t key, bool keepKey) {
  // t collects the key and all its descendants. For key 5 with child 8 and grandchild 9 it holds
  // 5, 8 and 9; with keepKey only the rows 8 and 9 leave keys, while the values of all three go.
  static constexpr const char* kBelow =
      "WITH RECURSIVE t(id) AS (SELECT ?1 UNION ALL SELECT k.id FROM keys k JOIN t ON k.parent = "
      "t.id) ";
  static const std::string kDeleteValues = std::string(kBelow) + "DELETE FROM vals WHERE key IN t";
  // Key ids start at 1: ?2 = 0 spares no key.
  static const std::string kDeleteKeys =
      std::string(kBelow) + "DELETE FROM keys WHERE id IN t AND id <> ?2";
  // Values go first: the walk follows the parent links in keys, and once those rows are gone the
  // descendants' values could not be found.
  for (const std::string* sql : {&kDeleteValues, &kDeleteKeys}) {
    Statement s(*this, sql->c_str());
    if (!s.ok()) return WriteError();
    s.Bind(1, key);
    // Only the second statement has this parameter; for the first one SQLite refuses the bind,
    // which has no effect.
    s.Bind(2, keepKey ? key : std::int64_t{0});
    if (s.Step() != SQLITE_DONE) return WriteError();
  }
  return ERROR_SUCCESS;
}

LONG Store::DeleteKey(std::int64_t parent, const KeyPath& path, bool tree) {
  Transaction tx(*this);
  if (tx.result() != ERROR_SUCCESS) return tx.result();
  auto body = [&]() -> LONG {
    if (const LONG alive = KeyAlive(parent); alive != ERROR_SUCCESS) return alive;
    std::int64_t id = 0;
    if (const LONG found = FindIn(parent, path, &id); found != ERROR_SUCCESS) return found;
    // Reached when an empty path names the root itself.
    if (id == kRootKeyId) return ERROR_ACCESS_DENIED;
    // The path may have several names, so the direct parent of the deleted key can differ from the
    // parent argument. It is read now because the row is about to go.
    std::int64_t owner = 0;
    {
      Statement s(*this, "SELECT parent FROM keys WHERE id = ?1");
      if (!s.ok()) return WriteError();
      s.Bind(1, id);
      if (s.Step() != SQLITE_ROW) return WriteError();
      owner = sqlite3_column_int64(s.get(), 0);
    }
    // Without tree, a key that has subkeys is refused; values alone do not prevent the deletion.
    if (!tree) {
      Statement s(*this, "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1");
      if (!s.ok()) return WriteError();
      s.Bind(1, id);
      const int rc = s.Step();
      if (rc == SQLITE_ROW) return ERROR_ACCESS_DENIED;
      if (rc != SQLITE_DONE) return WriteError();
    }
    if (const LONG rc = DeleteBelow(id, false); rc != ERROR_SUCCESS) return rc;
    return Touch(owner);
  };
  return tx.Finish(body());
}

// Empties the key but keeps its row, so its id, name and class remain usable by whoever holds the
// id.
LONG Store::ClearKey(std::int64_t key) {
  Transaction tx(*this);
  if (tx.result() != ERROR_SUCCESS) return tx.result();
  auto body = [&]() -> LONG {
    if (const LONG alive = KeyAlive(key); alive != ERROR_SUCCESS) return alive;
    if (const LONG rc = DeleteBelow(key, true); rc != ERROR_SUCCESS) return rc;
    return Touch(key);
  };
  return tx.Finish(body());
}

LONG Store::Info(std::int64_t key, StoredKey* self, std::vector<StoredKey>* subkeys,
                 std::vector<StoredValue>* values) {
  subkeys->clear();
  values->clear();
  *self = StoredKey{};
  if (!HasSchema()) return EmptyOr(ERROR_SUCCESS);
  // One read transaction, so that the figures belong together (or the open one).
  const bool own = depth_ == 0;
  // A plain BEGIN takes no write lock and bypasses Begin, so depth_ and the enumeration positions
  // are untouched. Inside an open transaction another BEGIN would fail.
  if (own) {
    Statement begin(*this, "BEGIN");
    if (!begin.ok() || begin.Step() != SQLITE_DONE) return ReadError();
  }
  auto body = [&]() -> LONG {
    {
      Statement s(*this, "SELECT name, class, written FROM keys WHERE id = ?1");
      if (!s.ok()) return ReadError();
      s.Bind(1, key);
      const int rc = s.Step();
      if (rc == SQLITE_DONE) return ERROR_KEY_DELETED;
      if (rc != SQLITE_ROW) return ReadError();
      self->name = ColumnText(s.get(), 0);
      self->className = ColumnText(s.get(), 1);
      self->written = sqlite3_column_int64(s.get(), 2);
    }
    {
      // No order is asked for here or for the values below, so a place in these lists must not be
      // used as an index for SubkeyAt or ValueAt.
      Statement s(*this, "SELECT name, class, written FROM keys WHERE parent = ?1");
      if (!s.ok()) return ReadError();
      s.Bind(1, key);
      int rc;
      while ((rc = s.Step()) == SQLITE_ROW) {
        subkeys->push_back(
            {ColumnText(s.get(), 0), ColumnText(s.get(), 1), sqlite3_column_int64(s.get(), 2)});
      }
      if (rc != SQLITE_DONE) return ReadError();
    }
    Statement s(*this, "SELECT name, type, data FROM vals WHERE key = ?1");
    if (!s.ok()) return ReadError();
    s.Bind(1, key);
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
      values->push_back({ColumnText(s.get(), 0),
                         static_cast<DWORD>(sqlite3_column_int64(s.get(), 1)),
                         ColumnBlob(s.get(), 2)});
    }
    return rc == SQLITE_DONE ? ERROR_SUCCESS : ReadError();
  };
  const LONG result = body();
  if (own) {
    // Nothing was written, so the outcome of this COMMIT does not change the result. The ROLLBACK
    // after it makes sure no transaction stays open, which would make the next BEGIN fail.
    Statement end(*this, "COMMIT");
    if (end.ok()) end.Step();
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return result;
}

}  // namespace platform::registry
