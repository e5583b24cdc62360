/*
 * Implements the Windows registry calls on top of one database-backed Store per root. Each A or W
 * function forwards to a template operation shared by both widths, which checks its arguments,
 * converts names to UTF-16 and then builds a Session. The Session locks the process-wide state,
 * notices a fork or a changed directory, and turns the caller's HKEY into a root, a key id and
 * rights before the root's Store does the work. A Transaction outlives the Session that began it:
 * the owner and depth recorded per root keep other threads off that root until it ends. A
 * generation number tells a Transaction that its stores were closed in the meantime.
 */
#include "platform/registry/registry.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/registry/registry_store.h"
#include "platform/registry/registry_text.h"

using platform::registry::KeyPath;
using platform::registry::kRootKeyId;
using platform::registry::Store;
using platform::registry::StoredKey;
using platform::registry::StoredValue;

namespace {

// Root indexes, in the order of the predefined handles: classes 0, user 1, machine 2.
constexpr int kUser = 1;
constexpr int kMachine = 2;
// Also the number of predefined handle values: Resolve accepts 0x80000000 up to 0x80000002 and
// uses the offset as the root index.
constexpr int kRootCount = 3;
// Indexed by root, so the order must follow the root indexes above.
constexpr const char* kFileNames[kRootCount] = {"classes.db", "user.db", "machine.db"};

// Both limits count UTF-16 units, not bytes or code points: they are checked on the wide form
// before it becomes UTF-8. A character outside the BMP counts as 2.
constexpr std::size_t kMaxKeyNameLength = 255;
constexpr std::size_t kMaxValueNameLength = 16383;
// Windows' standard and generic rights bits.
constexpr REGSAM kDelete = 0x00010000;
constexpr REGSAM kWriteDac = 0x00040000;
constexpr REGSAM kWriteOwner = 0x00080000;
// This bit and the four generic ones below are requests rather than rights: Rights() replaces
// them, so they never reach a stored handle.
constexpr REGSAM kMaximumAllowed = 0x02000000;
constexpr REGSAM kGenericAll = 0x10000000;
constexpr REGSAM kGenericExecute = 0x20000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericRead = 0x80000000;
// A request for any of these bits needs a root that takes writes. KEY_WRITE itself would not do as
// the mask: it shares the bit 0x00020000 with KEY_READ, so every plain read open would count as a
// write.
constexpr REGSAM kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | kDelete | kWriteDac | kWriteOwner;

// What an open HKEY stands for. It holds a key id and no database connection, so it stays usable
// when the root's Store is replaced after a fork.
struct Handle {
  int root = 0;
  std::int64_t key = 0;
  // The rights granted at opening, with generic bits already mapped; Use and UseForWrite compare
  // against them.
  REGSAM access = 0;
};

// State shared by all threads. Everything here is read and changed with the mutex held, which is
// what a Session provides.
struct Registry {
  std::mutex mutex;
  // The process the stores were opened in; 0 until the first Session, which therefore takes the
  // same path as a forked child.
  pid_t pid = 0;
  std::optional<std::string> dirSetting;  // TESSARY_REGISTRY_DIR as last seen
  bool started = false;
  std::unique_ptr<Store> stores[kRootCount];
  // Keyed by the numeric value of the HKEY handed out.
  std::unordered_map<std::uintptr_t, Handle> handles;
  // Only ever grows, even across CloseAll, so a handle from before a reset is not mistaken for one
  // opened later.
  std::uintptr_t nextHandle = 0x1000;
  bool machineReadOnly = false;
  // Open transactions: the thread that holds each root and how deep.
  std::thread::id owner[kRootCount];
  // Counts nested transactions of the owner; 0 means the root is free and the owner entry means
  // nothing.
  int depth[kRootCount] = {};
  // One condition for all three roots, so a waiter must check its own root again after each
  // wakeup.
  std::condition_variable_any released;
  // Changes when stores are closed: transactions of an older generation are gone.
  std::uint64_t generation = 1;
};

// Never destroyed: handles may be used until the process ends.
Registry& Instance() {
  static Registry* registry = new Registry;
  return *registry;
}

// An empty variable counts as unset. The value is copied because a later change of the environment
// may invalidate the pointer.
std::optional<std::string> DirSetting() {
  const char* dir = std::getenv("TESSARY_REGISTRY_DIR");
  if (!dir || !*dir) return std::nullopt;
  return std::string(dir);
}

// With a setting, all three roots share one directory. Otherwise only the user root looks at the
// environment: a relative XDG_DATA_HOME is ignored, and without HOME the path starts at the
// current directory.
std::string RootDirectory(int root, const std::optional<std::string>& setting) {
  if (setting) return *setting;
  if (root != kUser) return "/var/lib/tessary";
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/tessary";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/tessary";
}

// Forgets the open transactions without touching the stores, which the callers discard themselves.
// The new generation makes a later End of such a transaction fail instead of ending a newer one,
// and the notification wakes threads waiting for a depth that has just become 0.
void EndTransactions(Registry& r) {
  for (int root = 0; root < kRootCount; ++root) {
    r.owner[root] = {};
    r.depth[root] = 0;
  }
  ++r.generation;
  r.released.notify_all();
}

// Handles must go together with the stores: their key ids mean something only in the database they
// came from, and another directory's database may use the same id for a different key.
void CloseAll(Registry& r) {
  for (auto& store : r.stores) store.reset();
  r.handles.clear();
  EndTransactions(r);
}

// Looks at all roots, because a directory change closes all three stores at once.
bool AnyTransaction(const Registry& r) {
  for (int depth : r.depth)
    if (depth > 0) return true;
  return false;
}

// The registry locked, with its stores valid for this process and the current directory.
class Session {
 public:
  // The lock is taken before any shared state is read and held until the Session is destroyed,
  // except while store() waits.
  Session() : r_(Instance()), lock_(r_.mutex) {
    const pid_t pid = ::getpid();
    if (r_.pid != pid) {
      // After a fork the parent's connections belong to the parent; open our own.
      for (auto& store : r_.stores) {
        // Abandon has to come before the reset, so that destroying the child's copy does not act
        // on a connection the parent still uses.
        if (store) store->Abandon();
        store.reset();
      }
      // Handles are deliberately left in place: the child goes on using the ones it inherited
      // through stores of its own, opened on demand.
      EndTransactions(r_);
      r_.pid = pid;
    }
    // Read again for each Session, which is how a change of the variable is noticed without a call
    // to announce it.
    auto setting = DirSetting();
    // (A directory change waits until no transaction is open.)
    if (!r_.started || (setting != r_.dirSetting && !AnyTransaction(r_))) {
      // The old stores go before the new setting is recorded; store() then opens each root in the
      // new directory when it is first needed. The started flag lets the very first Session
      // through even when the variable is unset, where old and new setting compare equal.
      CloseAll(r_);
      r_.dirSetting = std::move(setting);
      r_.started = true;
    }
  }

  // The root's store, once no other thread holds a transaction on it.
  Store& store(int root) {
    // Waiting releases the mutex, so the owning thread can enter its own Sessions and finish. The
    // owner itself passes straight through, which is what lets its reads, writes and nested
    // transactions work.
    const auto self = std::this_thread::get_id();
    while (r_.depth[root] > 0 && r_.owner[root] != self) r_.released.wait(lock_);
    // Looked up only after the wait: while the mutex was released, another thread may have closed
    // the stores.
    auto& store = r_.stores[root];
    if (!store) {
      store = std::make_unique<Store>(RootDirectory(root, r_.dirSetting) + "/" + kFileNames[root]);
    }
    return *store;
  }

  // Asked anew for each operation, so a handle opened with write rights is still refused once its
  // root stops taking writes. Like anything that goes through store(), this may wait for another
  // thread's transaction.
  bool Writable(int root) {
    if (root == kMachine && r_.machineReadOnly) return false;
    return store(root).FileWritable();
  }

  // The root, key and rights of a handle; ERROR_INVALID_HANDLE when it is not open.
  LONG Resolve(HKEY key, Handle* out) {
    // For example 0x80000002 gives root 2 with full rights, and whether that root takes writes is
    // checked separately. Null is never in the table, as values start at 0x1000, so it gives
    // ERROR_INVALID_HANDLE.
    const auto value = reinterpret_cast<std::uintptr_t>(key);
    if (value >= 0x80000000u && value < 0x80000000u + kRootCount) {
      *out = {static_cast<int>(value - 0x80000000u), kRootKeyId, KEY_ALL_ACCESS};
      return ERROR_SUCCESS;
    }
    const auto it = r_.handles.find(value);
    if (it == r_.handles.end()) return ERROR_INVALID_HANDLE;
    *out = it->second;
    return ERROR_SUCCESS;
  }

  // Resolves the handle, checks its rights and that its key still exists.
  LONG Use(HKEY key, REGSAM needed, Handle* out) {
    if (const LONG rc = Resolve(key, out); rc != ERROR_SUCCESS) return rc;
    // Every needed bit must be present, not just one of them. A needed mask of 0 accepts any open
    // handle, as RegFlushKey wants.
    if ((out->access & needed) != needed) return ERROR_ACCESS_DENIED;
    return store(out->root).KeyAlive(out->key);
  }

  // As Use, for a write: whether the key still exists is checked by the write itself, inside
  // its transaction (one look less). A root that refuses writes says so after that check.
  LONG UseForWrite(HKEY key, REGSAM needed, Handle* out) {
    if (const LONG rc = Resolve(key, out); rc != ERROR_SUCCESS) return rc;
    if ((out->access & needed) != needed) return ERROR_ACCESS_DENIED;
    if (Writable(out->root)) return ERROR_SUCCESS;
    // Without this look a deleted key on a read-only root would report a refused write rather than
    // its deletion.
    const LONG alive = store(out->root).KeyAlive(out->key);
    return alive != ERROR_SUCCESS ? alive : ERROR_ACCESS_DENIED;
  }

  // Records the handle and gives its number to the caller. Each opening gets its own entry, so two
  // handles to one key are closed independently.
  HKEY Add(const Handle& handle) {
    if (r_.nextHandle >= 0x80000000u && r_.nextHandle < 0x80000000u + kRootCount) {
      r_.nextHandle = 0x80000000u + kRootCount;  // never the value of a predefined root
    }
    const std::uintptr_t value = r_.nextHandle++;
    r_.handles.emplace(value, handle);
    return reinterpret_cast<HKEY>(value);
  }

  // Begins a transaction (or a nested one) on the root for this thread.
  LONG Begin(int root, std::uint64_t* generation) {
    // May wait for another thread's transaction. Owner and depth are set only after the store has
    // begun, so a failed begin leaves nothing that would need an End.
    Store& s = store(root);
    if (const LONG rc = s.Begin(); rc != ERROR_SUCCESS) return rc;
    r_.owner[root] = std::this_thread::get_id();
    ++r_.depth[root];
    *generation = r_.generation;
    return ERROR_SUCCESS;
  }

  // Ends the innermost transaction of the root. It must run on the thread that began it: on
  // another one store() would wait for the very depth this call is meant to lower.
  LONG End(int root, std::uint64_t generation, bool commit) {
    if (generation != r_.generation || r_.depth[root] == 0) return ERROR_CANTWRITE;  // closed
    const LONG rc = store(root).End(commit);
    // Lowered whether or not the store reported success; otherwise a failed commit would leave the
    // root owned and other threads waiting. Ending a nested transaction, say from depth 2 to 1,
    // keeps the ownership.
    if (--r_.depth[root] == 0) {
      r_.owner[root] = {};
      r_.released.notify_all();
    }
    return rc;
  }

  // Only forgets the handle; the key and the store are untouched. Closing the same handle twice
  // gives ERROR_INVALID_HANDLE the second time.
  LONG Close(HKEY key) {
    const auto value = reinterpret_cast<std::uintptr_t>(key);
    if (value >= 0x80000000u && value < 0x80000000u + kRootCount) return ERROR_SUCCESS;
    return r_.handles.erase(value) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }

 private:
  Registry& r_;
  std::unique_lock<std::mutex> lock_;
};

// --- names and strings of both widths ---

std::u16string Wide(const char* text) { return platform::registry::Utf8ToUtf16(text ? text : ""); }
// Null and empty become the same in both overloads, so an operation that must tell them apart,
// such as CreateKey, tests the pointer before converting.
std::u16string Wide(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

// Turns stored UTF-8 names and class names into the caller's width. The size of the result is thus
// already in the caller's characters.
template <typename C>
std::basic_string<C> Out(const std::string& utf8);
template <>
std::string Out<char>(const std::string& utf8) {
  return utf8;
}
template <>
std::u16string Out<char16_t>(const std::string& utf8) {
  return platform::registry::Utf8ToUtf16(utf8);
}

// Splits a key path at '\'. One trailing '\' is allowed; other empty names and names longer
// than 255 characters are invalid.
LONG ParsePath(const std::u16string& path, KeyPath* out) {
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find(u'\\', start);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string_view name(path.data() + start, end - start);
    if (name.empty() || name.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    // Both lists grow together: the spelling to store for a new key, and at the same index the
    // folded form to compare by.
    out->names.push_back(platform::registry::Utf16ToUtf8(name));
    out->folded.push_back(platform::registry::FoldName(name));
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

// Only these types are converted between UTF-8 and UTF-16. REG_LINK is not among them, so its
// bytes pass through unchanged for both widths.
bool IsStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The bytes a caller of the A (ansi) or W functions sees of a stored value.
std::string View(bool ansi, DWORD type, const std::string& stored) {
  if (!ansi || !IsStringType(type)) return stored;
  // Copied with memcpy because the stored bytes are held as char data. An odd last byte cannot
  // form a unit and is dropped: 5 stored bytes give 2 units, while a W caller still sees all 5.
  std::u16string text(stored.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), stored.data(), text.size() * 2);
  return platform::registry::Utf16ToUtf8(text);
}

// The counterpart of View: W data is kept exactly as given, A strings are widened first. The two
// letters "Hé" arrive from an A caller as 3 bytes and are stored as 4. No terminator is added
// here.
std::string ToStored(bool ansi, DWORD type, const BYTE* data, DWORD size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!ansi || !IsStringType(type)) return bytes;
  const std::u16string text = platform::registry::Utf8ToUtf16(bytes);
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

DWORD Size(std::size_t n) { return static_cast<DWORD>(n); }

// Data out with the Windows size rules.
LONG CopyData(const std::string& bytes, BYTE* data, DWORD* size) {
  // With a 10-byte value: null data sets *size to 10 and succeeds; room for 4 sets it to 10 and
  // gives ERROR_MORE_DATA with the buffer untouched; room for 16 copies and sets 10. Data without
  // a size was already refused by the callers.
  if (!size) return ERROR_SUCCESS;
  if (!data) {
    *size = Size(bytes.size());
    return ERROR_SUCCESS;
  }
  if (*size < bytes.size()) {
    *size = Size(bytes.size());
    return ERROR_MORE_DATA;
  }
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  *size = Size(bytes.size());
  return ERROR_SUCCESS;
}

// A name out: *count holds the room in characters with the NUL, then the length without it.
template <typename C>
LONG CopyName(const std::basic_string<C>& name, C* buffer, DWORD* count) {
  // Equality fails too, since the NUL needs a place: a name of 3 characters needs a count of 4 and
  // returns 3. On failure *count stays as it was, unlike in CopyData. As success shrinks it, an
  // enumeration loop must set it again before each call.
  if (*count <= name.size()) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.data(), name.size() * sizeof(C));
  buffer[name.size()] = C{};
  *count = Size(name.size());
  return ERROR_SUCCESS;
}

// FILETIME is {low DWORD, high DWORD}; its header is not needed for that.
void SetTime(FILETIME* time, std::int64_t ticks) {
  if (!time) return;
  // Ticks of 0x100000002 become low 2 and high 1. The conversion to unsigned keeps the shift free
  // of sign extension.
  const DWORD parts[2] = {static_cast<DWORD>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu),
                          static_cast<DWORD>(static_cast<std::uint64_t>(ticks) >> 32)};
  std::memcpy(static_cast<void*>(time), parts, sizeof parts);
}

// Maps a requested mask to concrete rights: generic read with generic write gives 0x0002001F. Only
// the maximum-allowed bit adapts to the root, falling back to KEY_READ; generic write or all on a
// read-only root keeps its write bits and is then refused by Open.
REGSAM Rights(REGSAM desired, bool writable) {
  REGSAM rights =
      desired & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | kMaximumAllowed);
  if (desired & (kGenericRead | kGenericExecute)) rights |= KEY_READ;
  if (desired & kGenericWrite) rights |= KEY_WRITE;
  if (desired & kGenericAll) rights |= KEY_ALL_ACCESS;
  if (desired & kMaximumAllowed) rights |= writable ? KEY_ALL_ACCESS : KEY_READ;
  return rights;
}

// Runs an operation; running out of memory is an error code, never an exception.
template <typename F>
LONG Guard(F&& operation) {
  // Only std::bad_alloc becomes a code; other exceptions pass through. A Session created inside
  // the operation is already destroyed when the handler runs, so the mutex is free again.
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  }
}

// --- the operations, for both widths ---

// The opening both OpenKey and CreateKey share: the parent's handle, the path below it and the
// rights the new handle gets (write rights only where the root takes writes).
struct Opening {
  Handle parent;
  KeyPath path;
  REGSAM rights = 0;
  bool writable = false;
};

template <typename C>
LONG Open(Session& session, HKEY key, const C* subKey, REGSAM desired, Opening* out) {
  // Errors come in a fixed order: bad handle, bad path, then refused rights. Whether the path
  // exists is left to the caller's Find. The new handle's rights derive from the request, not from
  // those of the parent handle.
  if (const LONG rc = session.Resolve(key, &out->parent); rc != ERROR_SUCCESS) return rc;
  if (const LONG rc = ParsePath(Wide(subKey), &out->path); rc != ERROR_SUCCESS) return rc;
  out->writable = session.Writable(out->parent.root);
  out->rights = Rights(desired, out->writable);
  return (out->rights & kWriteRights) && !out->writable ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

template <typename C>
LONG OpenKey(HKEY key, const C* subKey, DWORD options, REGSAM desired, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Checked after *result is cleared, so from here on every failure leaves the caller with a null
  // handle.
  if (options != 0) return ERROR_INVALID_PARAMETER;
  Session session;
  Opening open;
  if (const LONG rc = Open(session, key, subKey, desired, &open); rc != ERROR_SUCCESS) return rc;
  std::int64_t id = 0;
  if (const LONG rc = session.store(open.parent.root).Find(open.parent.key, open.path, &id);
      rc != ERROR_SUCCESS) {
    return rc;
  }
  *result = session.Add({open.parent.root, id, open.rights});
  return ERROR_SUCCESS;
}

template <typename C>
LONG CreateKey(HKEY key, const C* subKey, DWORD reserved, const C* className, DWORD options,
               REGSAM desired, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // A null path is refused here although OpenKey takes it as the key itself; an empty string is
  // accepted by both.
  if (!subKey || reserved != 0 || options != REG_OPTION_NON_VOLATILE)
    return ERROR_INVALID_PARAMETER;
  Session session;
  Opening open;
  if (const LONG rc = Open(session, key, subKey, desired, &open); rc != ERROR_SUCCESS) return rc;
  Store& store = session.store(open.parent.root);
  std::int64_t id = 0;
  bool created = false;
  // Looking first lets an existing key be opened for reading on a root that refuses writes. Only a
  // missing key leads to creation; any other error is returned as it is.
  LONG rc = store.Find(open.parent.key, open.path, &id);
  if (rc == ERROR_FILE_NOT_FOUND) {
    // Needed although Open has checked the rights: a read-only request passes there on any root,
    // but creating the key is still a write.
    if (!open.writable) return ERROR_ACCESS_DENIED;
    rc = store.Create(open.parent.key, open.path,
                      platform::registry::Utf16ToUtf8(Wide(className)), &id, &created);
  }
  if (rc != ERROR_SUCCESS) return rc;
  // Taken from what Create reported and not from the earlier Find, since another process may have
  // created the key between the two.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = session.Add({open.parent.root, id, open.rights});
  return ERROR_SUCCESS;
}

// The folded form of a value name, or an error for one that is too long.
LONG ValueName(const std::u16string& name, std::string* folded) {
  if (name.size() > kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  *folded = platform::registry::FoldName(name);
  return ERROR_SUCCESS;
}

template <typename C>
LONG QueryValue(HKEY key, const C* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size) {
  // Arguments and name are checked before the Session exists, so a malformed call neither takes
  // the lock nor opens a database.
  if (reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
  std::string folded;
  if (const LONG rc = ValueName(Wide(name), &folded); rc != ERROR_SUCCESS) return rc;
  Session session;
  Handle handle;
  if (const LONG rc = session.Use(key, KEY_QUERY_VALUE, &handle); rc != ERROR_SUCCESS) return rc;
  StoredValue value;
  if (const LONG rc = session.store(handle.root).GetValue(handle.key, folded, &value);
      rc != ERROR_SUCCESS) {
    return rc;
  }
  // Set before the data is copied, so the caller learns the type even when the buffer is too
  // small.
  if (type) *type = value.type;
  // The width of C tells the A form from the W form: one byte means UTF-8 and a converted view of
  // string types.
  return CopyData(View(sizeof(C) == 1, value.type, value.data), data, size);
}

template <typename C>
LONG SetValue(HKEY key, const C* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  // Null data is accepted with size 0 and stores an empty value.
  if (reserved != 0 || (!data && size != 0)) return ERROR_INVALID_PARAMETER;
  // Kept because the store needs two forms of the name: the spelling to show and the folded one to
  // find it by.
  const std::u16string wide = Wide(name);
  std::string folded;
  if (const LONG rc = ValueName(wide, &folded); rc != ERROR_SUCCESS) return rc;
  Session session;
  Handle handle;
  if (const LONG rc = session.UseForWrite(key, KEY_SET_VALUE, &handle); rc != ERROR_SUCCESS)
    return rc;
  return session.store(handle.root)
      .SetValue(handle.key, platform::registry::Utf16ToUtf8(wide), folded, type,
                ToStored(sizeof(C) == 1, type, data, size));
}

template <typename C>
LONG DeleteValue(HKEY key, const C* name) {
  std::string folded;
  if (const LONG rc = ValueName(Wide(name), &folded); rc != ERROR_SUCCESS) return rc;
  Session session;
  Handle handle;
  // Removing a value asks for the same right as setting one; there is no separate delete right for
  // values.
  if (const LONG rc = session.UseForWrite(key, KEY_SET_VALUE, &handle); rc != ERROR_SUCCESS)
    return rc;
  return session.store(handle.root).DeleteValue(handle.key, folded);
}

template <typename C>
LONG DeleteKey(HKEY key, const C* subKey, bool tree) {
  // A null name is accepted only for the tree form, where it means the same as an empty one.
  if (!subKey && !tree) return ERROR_INVALID_PARAMETER;
  Session session;
  Handle handle;
  if (const LONG rc = session.Resolve(key, &handle); rc != ERROR_SUCCESS) return rc;
  KeyPath path;
  if (const LONG rc = ParsePath(Wide(subKey), &path); rc != ERROR_SUCCESS) return rc;
  Store& store = session.store(handle.root);
  // The test is on the parsed path, so null and empty both lead here. This is also the only form
  // of deletion that works on a root, because the key itself survives.
  if (tree && path.names.empty()) {
    // The key's content only; the key stays.
    if ((handle.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (const LONG rc = store.KeyAlive(handle.key); rc != ERROR_SUCCESS) return rc;
    if (!session.Writable(handle.root)) return ERROR_ACCESS_DENIED;
    return store.ClearKey(handle.key);
  }
  if (const LONG rc = store.KeyAlive(handle.key); rc != ERROR_SUCCESS) return rc;
  std::int64_t id = 0;
  if (const LONG rc = store.Find(handle.key, path, &id); rc != ERROR_SUCCESS) return rc;
  // The id is a root's when an empty path was given on a root handle. As Find ran before this
  // test, a missing subkey is reported as missing even on a root that refuses writes.
  if (id == kRootKeyId || !session.Writable(handle.root)) return ERROR_ACCESS_DENIED;
  // The tree flag decides what happens to a key that still has subkeys: refused without it,
  // removed with everything below when set.
  return store.DeleteKey(handle.key, path, tree);
}

template <typename C>
LONG EnumKey(HKEY key, DWORD index, C* name, DWORD* nameCount, DWORD* reserved, C* className,
             DWORD* classCount, FILETIME* written) {
  if (!name || !nameCount || reserved || (className && !classCount)) return ERROR_INVALID_PARAMETER;
  Session session;
  Handle handle;
  if (const LONG rc = session.Use(key, KEY_ENUMERATE_SUB_KEYS, &handle); rc != ERROR_SUCCESS)
    return rc;
  StoredKey subkey;
  if (const LONG rc = session.store(handle.root).SubkeyAt(handle.key, index, &subkey);
      rc != ERROR_SUCCESS) {
    return rc;
  }
  // Name first, then class: when the class does not fit, the name and its length have already been
  // written, and the time is left unset.
  if (const LONG rc = CopyName(Out<C>(subkey.name), name, nameCount); rc != ERROR_SUCCESS)
    return rc;
  if (className) {
    if (const LONG rc = CopyName(Out<C>(subkey.className), className, classCount);
        rc != ERROR_SUCCESS) {
      return rc;
    }
  }
  SetTime(written, subkey.written);
  return ERROR_SUCCESS;
}

template <typename C>
LONG EnumValue(HKEY key, DWORD index, C* name, DWORD* nameCount, DWORD* reserved, DWORD* type,
               BYTE* data, DWORD* size) {
  if (!name || !nameCount || reserved || (data && !size)) return ERROR_INVALID_PARAMETER;
  Session session;
  Handle handle;
  if (const LONG rc = session.Use(key, KEY_QUERY_VALUE, &handle); rc != ERROR_SUCCESS) return rc;
  StoredValue value;
  if (const LONG rc = session.store(handle.root).ValueAt(handle.key, index, &value);
      rc != ERROR_SUCCESS) {
    return rc;
  }
  // A name that does not fit ends the call before type and data are touched. When only the data is
  // too large, *nameCount already holds the name's length, so both counts have to be restored
  // before a retry.
  if (const LONG rc = CopyName(Out<C>(value.name), name, nameCount); rc != ERROR_SUCCESS) return rc;
  if (type) *type = value.type;
  return CopyData(View(sizeof(C) == 1, value.type, value.data), data, size);
}

template <typename C>
LONG QueryInfo(HKEY key, C* className, DWORD* classCount, DWORD* reserved, DWORD* subKeys,
               DWORD* maxSubKeyLen, DWORD* maxClassLen, DWORD* values, DWORD* maxValueNameLen,
               DWORD* maxValueLen, DWORD* securityDescriptor, FILETIME* written) {
  if (reserved || (className && !classCount)) return ERROR_INVALID_PARAMETER;
  Session session;
  Handle handle;
  if (const LONG rc = session.Use(key, KEY_QUERY_VALUE, &handle); rc != ERROR_SUCCESS) return rc;
  StoredKey self;
  std::vector<StoredKey> subkeyList;
  std::vector<StoredValue> valueList;
  // One call fetches the key with all its subkeys and values, so the counts and the longest
  // lengths below describe the same lists.
  if (const LONG rc = session.store(handle.root).Info(handle.key, &self, &subkeyList, &valueList);
      rc != ERROR_SUCCESS) {
    return rc;
  }
  // Measured in the caller's width: the name "é" counts 2 for A and 1 for W. Names and classes are
  // measured without the NUL, so a buffer needs one character more; data sizes are complete as
  // they stand.
  std::size_t longestKey = 0, longestClass = 0, longestName = 0, longestData = 0;
  for (const auto& subkey : subkeyList) {
    longestKey = std::max(longestKey, Out<C>(subkey.name).size());
    longestClass = std::max(longestClass, Out<C>(subkey.className).size());
  }
  for (const auto& value : valueList) {
    longestName = std::max(longestName, Out<C>(value.name).size());
    longestData = std::max(longestData, View(sizeof(C) == 1, value.type, value.data).size());
  }
  if (subKeys) *subKeys = Size(subkeyList.size());
  if (maxSubKeyLen) *maxSubKeyLen = Size(longestKey);
  if (maxClassLen) *maxClassLen = Size(longestClass);
  if (values) *values = Size(valueList.size());
  if (maxValueNameLen) *maxValueNameLen = Size(longestName);
  if (maxValueLen) *maxValueLen = Size(longestData);
  if (securityDescriptor) *securityDescriptor = 0;
  SetTime(written, self.written);
  // Comes last, so the other results are already filled in when the class does not fit. Here the
  // count is then set to the length without the NUL: a class of 5 characters with room for 5 fails
  // and reports 5, and needs room for 6.
  if (classCount) {
    const std::basic_string<C> text = Out<C>(self.className);
    if (!className) {
      *classCount = Size(text.size());
    } else if (const LONG rc = CopyName(text, className, classCount); rc != ERROR_SUCCESS) {
      *classCount = Size(text.size());
      return rc;
    }
  }
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   HKEY* phkResult) {
  // The type of the string argument selects the width of the template; the W function below
  // differs in nothing else.
  return Guard([&] { return OpenKey(hKey, lpSubKey, ulOptions, samDesired, phkResult); });
}
LONG RegOpenKeyExW(HKEY hKey, const char16_t* lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   HKEY* phkResult) {
  return Guard([&] { return OpenKey(hKey, lpSubKey, ulOptions, samDesired, phkResult); });
}

LONG RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD Reserved, const char* lpClass,
                     DWORD dwOptions, REGSAM samDesired, const SECURITY_ATTRIBUTES*,
                     HKEY* phkResult, DWORD* lpdwDisposition) {
  // The security attributes have no name in the signature because nothing uses them.
  return Guard([&] {
    return CreateKey(hKey, lpSubKey, Reserved, lpClass, dwOptions, samDesired, phkResult,
                     lpdwDisposition);
  });
}
LONG RegCreateKeyExW(HKEY hKey, const char16_t* lpSubKey, DWORD Reserved, const char16_t* lpClass,
                     DWORD dwOptions, REGSAM samDesired, const SECURITY_ATTRIBUTES*,
                     HKEY* phkResult, DWORD* lpdwDisposition) {
  return Guard([&] {
    return CreateKey(hKey, lpSubKey, Reserved, lpClass, dwOptions, samDesired, phkResult,
                     lpdwDisposition);
  });
}

LONG RegCloseKey(HKEY hKey) {
  Session session;
  return Guard([&] { return session.Close(hKey); });
}

LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                      BYTE* lpData, DWORD* lpcbData) {
  return Guard([&] { return QueryValue(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData); });
}
LONG RegQueryValueExW(HKEY hKey, const char16_t* lpValueName, DWORD* lpReserved, DWORD* lpType,
                      BYTE* lpData, DWORD* lpcbData) {
  return Guard([&] { return QueryValue(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData); });
}

LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData) {
  return Guard([&] { return SetValue(hKey, lpValueName, Reserved, dwType, lpData, cbData); });
}
LONG RegSetValueExW(HKEY hKey, const char16_t* lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData) {
  return Guard([&] { return SetValue(hKey, lpValueName, Reserved, dwType, lpData, cbData); });
}

LONG RegDeleteValueA(HKEY hKey, const char* lpValueName) {
  return Guard([&] { return DeleteValue(hKey, lpValueName); });
}
LONG RegDeleteValueW(HKEY hKey, const char16_t* lpValueName) {
  return Guard([&] { return DeleteValue(hKey, lpValueName); });
}

LONG RegDeleteKeyA(HKEY hKey, const char* lpSubKey) {
  // False: the key is deleted only when it has no subkeys. The RegDeleteTree functions pass true.
  return Guard([&] { return DeleteKey(hKey, lpSubKey, false); });
}
LONG RegDeleteKeyW(HKEY hKey, const char16_t* lpSubKey) {
  return Guard([&] { return DeleteKey(hKey, lpSubKey, false); });
}
LONG RegDeleteTreeA(HKEY hKey, const char* lpSubKey) {
  return Guard([&] { return DeleteKey(hKey, lpSubKey, true); });
}
LONG RegDeleteTreeW(HKEY hKey, const char16_t* lpSubKey) {
  return Guard([&] { return DeleteKey(hKey, lpSubKey, true); });
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved,
                   char* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime) {
  return Guard([&] {
    return EnumKey(hKey, dwIndex, lpName, lpcchName, lpReserved, lpClass, lpcchClass,
                   lpftLastWriteTime);
  });
}
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, char16_t* lpName, DWORD* lpcchName, DWORD* lpReserved,
                   char16_t* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime) {
  return Guard([&] {
    return EnumKey(hKey, dwIndex, lpName, lpcchName, lpReserved, lpClass, lpcchClass,
                   lpftLastWriteTime);
  });
}
LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD cchName) {
  return Guard([&] {
    // The count is this function's own copy, so the name's length does not get back to the caller,
    // who has to rely on the NUL. The width is spelled out because it cannot be deduced from the
    // null class pointer.
    return EnumKey<char>(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
  });
}
LONG RegEnumKeyW(HKEY hKey, DWORD dwIndex, char16_t* lpName, DWORD cchName) {
  return Guard([&] {
    return EnumKey<char16_t>(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
  });
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName,
                   DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  return Guard([&] {
    return EnumValue(hKey, dwIndex, lpValueName, lpcchValueName, lpReserved, lpType, lpData,
                     lpcbData);
  });
}
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, char16_t* lpValueName, DWORD* lpcchValueName,
                   DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  return Guard([&] {
    return EnumValue(hKey, dwIndex, lpValueName, lpcchValueName, lpReserved, lpType, lpData,
                     lpcbData);
  });
}

LONG RegQueryInfoKeyA(HKEY hKey, char* lpClass, DWORD* lpcchClass, DWORD* lpReserved,
                      DWORD* lpcSubKeys, DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen,
                      DWORD* lpcValues, DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen,
                      DWORD* lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime) {
  return Guard([&] {
    return QueryInfo(hKey, lpClass, lpcchClass, lpReserved, lpcSubKeys, lpcbMaxSubKeyLen,
                     lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen,
                     lpcbSecurityDescriptor, lpftLastWriteTime);
  });
}
LONG RegQueryInfoKeyW(HKEY hKey, char16_t* lpClass, DWORD* lpcchClass, DWORD* lpReserved,
                      DWORD* lpcSubKeys, DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen,
                      DWORD* lpcValues, DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen,
                      DWORD* lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime) {
  return Guard([&] {
    return QueryInfo(hKey, lpClass, lpcchClass, lpReserved, lpcSubKeys, lpcbMaxSubKeyLen,
                     lpcbMaxClassLen, lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen,
                     lpcbSecurityDescriptor, lpftLastWriteTime);
  });
}

LONG RegFlushKey(HKEY hKey) {
  return Guard([&] {
    Session session;
    Handle handle;
    // Needs no particular right, only an open handle whose key still exists, although the flush
    // then covers the whole root.
    if (const LONG rc = session.Use(hKey, 0, &handle); rc != ERROR_SUCCESS) return rc;
    return session.store(handle.root).Flush();
  });
}

namespace platform::registry {

// The Session ends with the constructor and frees the mutex; from then on the recorded owner and
// depth hold the root for this thread.
Transaction::Transaction(HKEY key) {
  status_ = Guard([&] {
    Session session;
    Handle handle;
    if (const LONG rc = session.Resolve(key, &handle); rc != ERROR_SUCCESS) return rc;
    // Leaves root_ at -1 with a good status, so nothing is held and the first Commit still
    // succeeds.
    if (!session.Writable(handle.root)) return ERROR_SUCCESS;  // every write is refused anyway
    if (const LONG rc = session.Begin(handle.root, &generation_); rc != ERROR_SUCCESS) return rc;
    root_ = handle.root;
    return ERROR_SUCCESS;
  });
}

// After a Commit root_ is already -1, so this rolls back only what was never committed.
Transaction::~Transaction() { End(false); }

LONG Transaction::Commit() {
  // Covers both a transaction that could not begin and one that has already been ended.
  if (status_ != ERROR_SUCCESS) return ERROR_INVALID_HANDLE;
  return End(true);
}

LONG Transaction::End(bool commit) {
  // Nothing is open, either because the root refuses writes or because this has already ended. The
  // status tells the two apart: it is still good only on the first call for a read-only root.
  if (root_ < 0) {
    const bool first = status_ == ERROR_SUCCESS;
    status_ = ERROR_INVALID_HANDLE;
    return first ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  }
  const int root = root_;
  // Cleared before the store is asked, so a commit that fails is not followed by a second End from
  // the destructor, which would lower the depth of an enclosing transaction.
  root_ = -1;
  status_ = ERROR_INVALID_HANDLE;
  return Guard([&] {
    Session session;
    return session.End(root, generation_, commit);
  });
}

}  // namespace platform::registry

void RegistrySetMachineReadOnlyForTesting(bool readOnly) {
  // Held for its lock: the flag is shared state that other threads read inside their own Sessions.
  Session session;
  Instance().machineReadOnly = readOnly;
}

void RegistryResetForTesting() {
  Session session;
  // Does not wait for open transactions. They belong to an older generation afterwards, and their
  // Commit gives ERROR_CANTWRITE.
  CloseAll(Instance());
  Instance().machineReadOnly = false;
}
