#include "platform/dispatch/server_registration.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/registry_text.h"

namespace platform::com {
namespace {

std::u16string Expand(std::u16string_view text, std::u16string_view modulePath) {
  static constexpr std::u16string_view kModule = u"%MODULE%";
  std::u16string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(kModule, pos);
    out.append(text.substr(pos, hit - pos));
    if (hit == std::u16string_view::npos) break;
    out.append(modulePath);
    pos = hit + kModule.size();
  }
  return out;
}

HRESULT FromRegistry(LONG err) { return HRESULT_FROM_WIN32(static_cast<unsigned long>(err)); }

std::optional<std::u16string> ReadString(HKEY key, const std::u16string& name) {
  DWORD type = 0, size = 0;
  const char16_t* n = name.empty() ? nullptr : name.c_str();
  if (RegQueryValueExW(key, n, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return std::nullopt;
  std::u16string text(size / sizeof(char16_t) + 1, u'\0');
  DWORD got = static_cast<DWORD>(text.size() * sizeof(char16_t));
  if (RegQueryValueExW(key, n, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) !=
      ERROR_SUCCESS)
    return std::nullopt;
  text.resize(got / sizeof(char16_t));
  while (!text.empty() && text.back() == u'\0') text.pop_back();
  return text;
}

// Creates the key (an existing one is kept as it is) and sets its values.
HRESULT WriteKey(const RegistryKeySpec& entry, std::u16string_view modulePath) {
  const std::u16string path = Expand(entry.path, modulePath);
  HKEY key = nullptr;
  LONG err = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_WRITE, nullptr, &key, nullptr);
  if (err != ERROR_SUCCESS) return FromRegistry(err);
  for (const RegistryValue& v : entry.values) {
    const std::u16string data = Expand(v.data, modulePath);
    err = RegSetValueExW(key, v.name.empty() ? nullptr : v.name.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>((data.size() + 1) * sizeof(char16_t)));
    if (err != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  return err == ERROR_SUCCESS ? S_OK : FromRegistry(err);
}

std::string Folded(std::u16string_view name) { return platform::registry::FoldName(name); }

// What a replaced key holds after registration: the keys of the script at or below it, by
// their folded paths relative to it ("" is the key itself), with their folded value names.
// Keys on the way to a listed key are there too, without values.
using KeptKeys = std::map<std::string, std::set<std::string>>;

KeptKeys KeptBelow(const std::string& folded, const RegistryScript& script,
                   std::u16string_view modulePath) {
  KeptKeys kept;
  for (const RegistryKeySpec& entry : script) {
    const std::string path = Folded(Expand(entry.path, modulePath));
    std::string relative;
    if (path == folded) {
      relative.clear();
    } else if (path.size() > folded.size() && path.compare(0, folded.size(), folded) == 0 &&
               path[folded.size()] == '\\') {
      relative = path.substr(folded.size() + 1);
    } else {
      continue;
    }
    auto& names = kept[relative];
    for (const RegistryValue& v : entry.values) names.insert(Folded(v.name));
    for (std::size_t cut = relative.rfind('\\'); cut != std::string::npos;
         cut = relative.rfind('\\', cut - 1)) {
      kept.try_emplace(relative.substr(0, cut));
      if (cut == 0) break;
    }
  }
  return kept;
}

// Removes from the key (at relative path below the replaced key) every value and subkey the
// registration does not write. Keys the script writes stay the same keys, so that a reader
// holding one open meanwhile never finds it deleted.
LONG Prune(HKEY key, const std::string& relative, const KeptKeys& kept) {
  const std::set<std::string>& names = kept.at(relative);
  std::vector<std::u16string> values, subkeys;
  char16_t name[16384];
  for (DWORD i = 0;; ++i) {
    DWORD length = static_cast<DWORD>(std::size(name));
    const LONG err = RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (err == ERROR_NO_MORE_ITEMS) break;
    if (err != ERROR_SUCCESS) return err;
    if (!names.count(Folded(std::u16string_view(name, length)))) values.emplace_back(name, length);
  }
  for (const std::u16string& value : values) {
    const LONG err = RegDeleteValueW(key, value.empty() ? nullptr : value.c_str());
    if (err != ERROR_SUCCESS) return err;
  }
  for (DWORD i = 0;; ++i) {
    DWORD length = static_cast<DWORD>(std::size(name));
    const LONG err = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (err == ERROR_NO_MORE_ITEMS) break;
    if (err != ERROR_SUCCESS) return err;
    subkeys.emplace_back(name, length);
  }
  for (const std::u16string& subkey : subkeys) {
    const std::string folded = Folded(subkey);
    const std::string below = relative.empty() ? folded : relative + "\\" + folded;
    if (!kept.count(below)) {
      if (const LONG err = RegDeleteTreeW(key, subkey.c_str()); err != ERROR_SUCCESS) return err;
      continue;
    }
    HKEY child = nullptr;
    LONG err = RegOpenKeyExW(key, subkey.c_str(), 0, KEY_ALL_ACCESS, &child);
    if (err == ERROR_SUCCESS) {
      err = Prune(child, below, kept);
      RegCloseKey(child);
    }
    if (err != ERROR_SUCCESS) return err;
  }
  return ERROR_SUCCESS;
}

// A replaced key: everything in it that the script does not write goes.
HRESULT ReplaceKey(const RegistryKeySpec& entry, const RegistryScript& script,
                   std::u16string_view modulePath) {
  const std::u16string path = Expand(entry.path, modulePath);
  HKEY key = nullptr;
  LONG err = RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_ALL_ACCESS, &key);
  if (err != ERROR_SUCCESS) return FromRegistry(err);
  err = Prune(key, "", KeptBelow(Folded(path), script, modulePath));
  RegCloseKey(key);
  return FromRegistry(err);
}

HRESULT RemoveKey(const RegistryKeySpec& entry, std::u16string_view modulePath) {
  const std::u16string path = Expand(entry.path, modulePath);
  if (entry.mode == KeyMode::Replace) {
    LONG err = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
    return err == ERROR_SUCCESS || err == ERROR_FILE_NOT_FOUND ? S_OK : FromRegistry(err);
  }
  HKEY key = nullptr;
  LONG err = RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
  if (err == ERROR_FILE_NOT_FOUND) return S_OK;
  if (err != ERROR_SUCCESS) return FromRegistry(err);
  HRESULT hr = S_OK;
  for (const RegistryValue& v : entry.values) {
    // Another server may have written its own value since: leave that one alone.
    auto current = ReadString(key, v.name);
    if (!current || *current != Expand(v.data, modulePath)) continue;
    err = RegDeleteValueW(key, v.name.empty() ? nullptr : v.name.c_str());
    if (err != ERROR_SUCCESS && err != ERROR_FILE_NOT_FOUND && SUCCEEDED(hr)) hr = FromRegistry(err);
  }
  DWORD subkeys = 0, values = 0;
  err = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  if (err == ERROR_SUCCESS && subkeys == 0 && values == 0) {
    err = RegDeleteKeyW(HKEY_CLASSES_ROOT, path.c_str());
    if (err != ERROR_SUCCESS && err != ERROR_FILE_NOT_FOUND && SUCCEEDED(hr)) hr = FromRegistry(err);
  } else if (err != ERROR_SUCCESS && SUCCEEDED(hr)) {
    hr = FromRegistry(err);
  }
  return hr;
}

}  // namespace

HRESULT RegisterScript(const RegistryScript& script, std::u16string_view modulePath) {
  platform::registry::Transaction transaction(HKEY_CLASSES_ROOT);
  if (transaction.status() != ERROR_SUCCESS) return FromRegistry(transaction.status());
  // Written first and trimmed afterwards: a replaced key is never missing, not even inside the
  // transaction.
  for (const RegistryKeySpec& entry : script) {
    if (HRESULT hr = WriteKey(entry, modulePath); FAILED(hr)) return hr;
  }
  for (const RegistryKeySpec& entry : script) {
    if (entry.mode != KeyMode::Replace) continue;
    if (HRESULT hr = ReplaceKey(entry, script, modulePath); FAILED(hr)) return hr;
  }
  return FromRegistry(transaction.Commit());
}

HRESULT UnregisterScript(const RegistryScript& script, std::u16string_view modulePath) {
  platform::registry::Transaction transaction(HKEY_CLASSES_ROOT);
  if (transaction.status() != ERROR_SUCCESS) return FromRegistry(transaction.status());
  HRESULT first = S_OK;
  for (auto it = script.rbegin(); it != script.rend(); ++it) {
    HRESULT hr = RemoveKey(*it, modulePath);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  const HRESULT commit = FromRegistry(transaction.Commit());
  return FAILED(first) ? first : commit;
}

RegistryScript InprocClassScript(const ClassRegistration& reg) {
  const std::u16string clsid = FormatGuid(reg.clsid);
  const std::u16string clsidKey = u"CLSID\\" + clsid;
  RegistryScript script;
  if (!reg.progId.empty()) {
    script.push_back({reg.progId, KeyMode::Merge, {{u"", reg.description}}});
    script.push_back({reg.progId + u"\\CLSID", KeyMode::Merge, {{u"", clsid}}});
  }
  if (!reg.versionIndependentProgId.empty()) {
    script.push_back({reg.versionIndependentProgId, KeyMode::Merge, {{u"", reg.description}}});
    script.push_back({reg.versionIndependentProgId + u"\\CLSID", KeyMode::Merge, {{u"", clsid}}});
    if (!reg.progId.empty())
      script.push_back({reg.versionIndependentProgId + u"\\CurVer", KeyMode::Merge, {{u"", reg.progId}}});
  }
  script.push_back({clsidKey, KeyMode::Replace, {{u"", reg.description}}});
  if (reg.progIdValuesUnderClsid) {
    if (!reg.progId.empty()) script.push_back({clsidKey + u"\\ProgID", KeyMode::Merge, {{u"", reg.progId}}});
    if (!reg.versionIndependentProgId.empty())
      script.push_back({clsidKey + u"\\VersionIndependentProgID", KeyMode::Merge,
                        {{u"", reg.versionIndependentProgId}}});
  }
  script.push_back({clsidKey + u"\\Programmable", KeyMode::Replace, {}});
  script.push_back({clsidKey + u"\\InprocServer32", KeyMode::Merge,
                    {{u"", u"%MODULE%"}, {u"ThreadingModel", reg.threadingModel}}});
  if (!reg.typeLib.empty()) script.push_back({clsidKey + u"\\TypeLib", KeyMode::Merge, {{u"", reg.typeLib}}});
  return script;
}

}  // namespace platform::com
