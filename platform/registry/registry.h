#pragma once
// The registry: keys and typed values under three roots, with the Windows calling convention.
//
// Roots: HKEY_CLASSES_ROOT (a root of its own, not a merged view of the others),
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
//
// Storage: one SQLite database per root, "classes.db", "user.db" and "machine.db". They live in
// the directory named by TESSARY_REGISTRY_DIR when it is set (all three), otherwise the user
// root in $XDG_DATA_HOME/tessary (~/.local/share/tessary) and the other two in /var/lib/tessary.
// Every write is one transaction, or part of an open platform::registry::Transaction (below);
// several threads and processes may write at once (a writer waits up to 30 seconds for another
// one's transaction), and readers never wait for writers. A write is kept once it returns, even
// when the process is killed after it; RegFlushKey writes it through to the disk, so that it
// also outlives a crash of the system. The journal beside each file ("-wal") is emptied into it
// once a commit leaves it some hundred kilobytes long, so it stays under 1 MB however many
// programs write and end. A damaged file gives ERROR_BADDB.
//
// Names: key and value names compare without case (ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic letters) and keep the spelling they were created with. Key paths are separated by
// '\'; a key name holds 1 to 255 characters, a value name up to 16383. An empty or null value
// name is the key's default value.
//
// Strings: the A functions take and give UTF-8; the W functions UTF-16 (char16_t). Values of
// type REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ are kept as UTF-16 and converted for the A
// functions (sizes reported by the A functions are UTF-8 byte counts). In names and strings
// given to the A functions, bytes that are not UTF-8 become U+FFFD. Other types keep their bytes
// as written.
//
// Enumeration: subkeys by index in the order of their case-folded names, values in the order
// they were first set (overwriting keeps the place). Indexes are stable while the key is not
// changed.
//
// Access: the machine and classes roots refuse writes (ERROR_ACCESS_DENIED) when their file is
// not writable by the caller; opening a key there with any write right fails the same way,
// while reading works. A handle that asks for fewer rights is refused the operations it lacks.
// A handle whose key was deleted gives ERROR_KEY_DELETED; one that is not open
// ERROR_INVALID_HANDLE.
#include <cstdint>

#include "platform/com/types.h"
#include "platform/com/error_codes.h"

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;
struct SECURITY_ATTRIBUTES;  // accepted and ignored

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_LITTLE_ENDIAN = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;
constexpr DWORD REG_QWORD_LITTLE_ENDIAN = 11;

// Access rights. (Windows' generic and standard rights bits are understood in a mask too:
// generic read, write and all map to KEY_READ, KEY_WRITE and KEY_ALL_ACCESS, and
// MAXIMUM_ALLOWED to the most the root permits.)
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

// RegCreateKeyEx options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// ulOptions must be 0. An empty or null subkey opens a new handle to hKey's key.
LONG RegOpenKeyExA(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   HKEY* phkResult);
LONG RegOpenKeyExW(HKEY hKey, const char16_t* lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   HKEY* phkResult);

// Creates every missing key of the path (lpClass, when given, becomes the class of the keys
// created). Only REG_OPTION_NON_VOLATILE is supported. lpdwDisposition may be null.
LONG RegCreateKeyExA(HKEY hKey, const char* lpSubKey, DWORD Reserved, const char* lpClass,
                     DWORD dwOptions, REGSAM samDesired,
                     const SECURITY_ATTRIBUTES* lpSecurityAttributes, HKEY* phkResult,
                     DWORD* lpdwDisposition);
LONG RegCreateKeyExW(HKEY hKey, const char16_t* lpSubKey, DWORD Reserved, const char16_t* lpClass,
                     DWORD dwOptions, REGSAM samDesired,
                     const SECURITY_ATTRIBUTES* lpSecurityAttributes, HKEY* phkResult,
                     DWORD* lpdwDisposition);

// Closing a predefined root succeeds and does nothing.
LONG RegCloseKey(HKEY hKey);

// lpData null: only the type and the size (*lpcbData) are reported. A buffer too small gives
// ERROR_MORE_DATA with the size needed in *lpcbData.
LONG RegQueryValueExA(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                      BYTE* lpData, DWORD* lpcbData);
LONG RegQueryValueExW(HKEY hKey, const char16_t* lpValueName, DWORD* lpReserved, DWORD* lpType,
                      BYTE* lpData, DWORD* lpcbData);

// Stores cbData bytes as the value (any type; the string types are converted as described
// above). Reserved must be 0.
LONG RegSetValueExA(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData);
LONG RegSetValueExW(HKEY hKey, const char16_t* lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData);

LONG RegDeleteValueA(HKEY hKey, const char* lpValueName);
LONG RegDeleteValueW(HKEY hKey, const char16_t* lpValueName);

// Deletes the subkey (an empty name: hKey's own key) with its values; a key that has subkeys
// is not deleted (ERROR_ACCESS_DENIED), nor is a root.
LONG RegDeleteKeyA(HKEY hKey, const char* lpSubKey);
LONG RegDeleteKeyW(HKEY hKey, const char16_t* lpSubKey);

// Deletes the subkey and everything below it; a null or empty subkey deletes every value and
// subkey of hKey's key and keeps the key (hKey needs KEY_SET_VALUE for that).
LONG RegDeleteTreeA(HKEY hKey, const char* lpSubKey);
LONG RegDeleteTreeW(HKEY hKey, const char16_t* lpSubKey);

// Names by index. *lpcchName: in, the buffer's size in characters (bytes for A) with room for
// the NUL; out, the name's length without it. A name that does not fit: ERROR_MORE_DATA.
// Past the end: ERROR_NO_MORE_ITEMS. lpClass, lpcchClass and lpftLastWriteTime may be null.
LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved,
                   char* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime);
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, char16_t* lpName, DWORD* lpcchName, DWORD* lpReserved,
                   char16_t* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime);
LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, char* lpName, DWORD cchName);
LONG RegEnumKeyW(HKEY hKey, DWORD dwIndex, char16_t* lpName, DWORD cchName);

// Value by index: the name as RegEnumKeyEx, type and data as RegQueryValueEx.
LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName,
                   DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, char16_t* lpValueName, DWORD* lpcchValueName,
                   DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);

// Counts and longest lengths (characters without the NUL, bytes for A names; data in bytes as
// the same A or W query would report them). The security descriptor size is 0. Every out
// pointer may be null.
LONG RegQueryInfoKeyA(HKEY hKey, char* lpClass, DWORD* lpcchClass, DWORD* lpReserved,
                      DWORD* lpcSubKeys, DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen,
                      DWORD* lpcValues, DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen,
                      DWORD* lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime);
LONG RegQueryInfoKeyW(HKEY hKey, char16_t* lpClass, DWORD* lpcchClass, DWORD* lpReserved,
                      DWORD* lpcSubKeys, DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen,
                      DWORD* lpcValues, DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen,
                      DWORD* lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime);

// Writes everything committed to hKey's root through to the disk. Inside a transaction on that
// root, the flush happens when the transaction commits.
LONG RegFlushKey(HKEY hKey);

namespace platform::registry {

// The writes of this thread to one root, made one transaction: other processes and threads see
// all of them or none, and see the root as it was before until the commit. The write lock of
// the root is taken at once (a writer in another process is waited for, up to 30 seconds);
// other threads of this process wait for the root until the transaction ends. A transaction on
// a root that is already open in this thread joins it: its writes can be rolled back on their
// own, and become visible with the outer commit. Not committed, everything written since the
// constructor is rolled back. A root that refuses writes holds no transaction: its writes are
// refused one by one. A child forked while a transaction is open cannot write that root.
class Transaction {
 public:
  // key: a predefined root or an open handle; the transaction covers its root.
  explicit Transaction(HKEY key);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // ERROR_SUCCESS when the transaction is open (or the root refuses writes), otherwise why it
  // could not begin.
  LONG status() const { return status_; }
  // Makes the writes part of the enclosing transaction, or visible to all when this one is the
  // outermost. A failed commit rolls back. Once only; later calls give ERROR_INVALID_HANDLE.
  LONG Commit();

 private:
  LONG End(bool commit);

  int root_ = -1;  // -1: nothing open
  std::uint64_t generation_ = 0;
  LONG status_ = ERROR_SUCCESS;
};

}  // namespace platform::registry

// Tests only. Makes HKEY_LOCAL_MACHINE refuse writes as if its file were not writable.
void RegistrySetMachineReadOnlyForTesting(bool readOnly);
// Tests only. Closes every handle and database and ends the read-only switch; the next call
// reads TESSARY_REGISTRY_DIR again. (A change of TESSARY_REGISTRY_DIR is noticed by itself:
// handles and databases are closed then too.)
void RegistryResetForTesting();
