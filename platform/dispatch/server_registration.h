#pragma once
// Registration of a server's classes under HKEY_CLASSES_ROOT: a script of keys and string values
// written by DllRegisterServer and removed again by DllUnregisterServer.
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/guid.h"

namespace platform::com {

enum class KeyMode {
  // Created when missing; on removal its listed values go (only while they still hold what was
  // written) and then the key itself, when nothing else is left in it.
  Merge,
  // Holds exactly what the script writes into it after registration (anything else in it is
  // removed; the key itself and the keys the script writes stay in place); deleted whole on
  // removal.
  Replace,
};

struct RegistryValue {
  std::u16string name;  // empty: the key's default value
  std::u16string data;  // REG_SZ
};

struct RegistryKeySpec {
  std::u16string path;  // under HKEY_CLASSES_ROOT, '\'-separated
  KeyMode mode = KeyMode::Merge;
  std::vector<RegistryValue> values;
};

// Keys in order, parents before their subkeys. "%MODULE%" in paths and data stands for the
// server's path. Keys that are not listed (the "CLSID" root, for one) are created as needed and
// never removed.
using RegistryScript = std::vector<RegistryKeySpec>;

// Writes the keys in order, as one registry transaction: other processes see the whole script
// or none of it, and a failure leaves nothing of it. The first failure is returned at once
// (E_ACCESSDENIED when the root refuses writes, otherwise HRESULT_FROM_WIN32 of the registry
// error).
HRESULT RegisterScript(const RegistryScript& script, std::u16string_view modulePath);
// Removes the keys in reverse order, as one transaction; keys already gone are no failure.
// Every key is tried; the first failure is returned.
HRESULT UnregisterScript(const RegistryScript& script, std::u16string_view modulePath);

struct ClassRegistration {
  CLSID clsid{};
  std::u16string description;               // default value of the ProgID and CLSID keys
  std::u16string progId;                    // versioned, e.g. "Maker.Class.1"; empty: none
  std::u16string versionIndependentProgId;  // e.g. "Maker.Class"; empty: none
  bool progIdValuesUnderClsid = true;       // ProgID and VersionIndependentProgID subkeys
  std::u16string threadingModel = u"Apartment";
  std::u16string typeLib;  // LIBID in braces for a "TypeLib" subkey; empty: none
};

// The script of an in-process class: the versioned ProgID key (description, CLSID), the
// version-independent one (description, CLSID, CurVer), and CLSID\{clsid} (replaced whole:
// description, ProgID, VersionIndependentProgID, "Programmable", InprocServer32 = "%MODULE%"
// with ThreadingModel, TypeLib). Append further keys to the result as needed.
RegistryScript InprocClassScript(const ClassRegistration& reg);

}  // namespace platform::com
