#include "platform/com/dispatch/server_registration.h"

#include <optional>

#include "platform/registry/registry.h"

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

HRESULT WriteKey(const RegistryKeySpec& entry, std::u16string_view modulePath) {
  const std::u16string path = Expand(entry.path, modulePath);
  if (entry.mode == KeyMode::Replace) {
    LONG err = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
    if (err != ERROR_SUCCESS && err != ERROR_FILE_NOT_FOUND) return FromRegistry(err);
  }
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
  for (const RegistryKeySpec& entry : script) {
    HRESULT hr = WriteKey(entry, modulePath);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT UnregisterScript(const RegistryScript& script, std::u16string_view modulePath) {
  HRESULT first = S_OK;
  for (auto it = script.rbegin(); it != script.rend(); ++it) {
    HRESULT hr = RemoveKey(*it, modulePath);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  return first;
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
