#include "platform/dispatch/class_creation.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/registry/registry.h"

namespace platform::com {
namespace {

// The default string value of a key under HKEY_CLASSES_ROOT; nullopt when the key or the value
// is missing or not a string.
std::optional<std::u16string> ReadDefaultString(const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  std::optional<std::u16string> out;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    std::u16string text(size / sizeof(char16_t) + 1, u'\0');
    DWORD got = static_cast<DWORD>(text.size() * sizeof(char16_t));
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &got) ==
        ERROR_SUCCESS) {
      text.resize(got / sizeof(char16_t));
      while (!text.empty() && text.back() == u'\0') text.pop_back();
      out = std::move(text);
    }
  }
  RegCloseKey(key);
  return out;
}

std::u16string ClsidKey(REFCLSID clsid) { return u"CLSID\\" + FormatGuid(clsid); }

bool ValidProgId(std::u16string_view progId) {
  return !progId.empty() && progId.size() <= 255 && progId.find(u'\\') == std::u16string_view::npos;
}

std::optional<CLSID> ClsidOfProgId(const std::u16string& progId) {
  auto text = ReadDefaultString(progId + u"\\CLSID");
  if (!text) return std::nullopt;
  return ParseGuid(std::u16string_view(*text));
}

// Loaded servers by path. Recursive: a server may create objects of other classes while it
// serves a factory.
struct Libraries {
  std::recursive_mutex mutex;
  std::map<std::string, void*> loaded;
};
Libraries& LoadedLibraries() {
  static Libraries* libs = new Libraries;  // never destroyed: servers may outlive static teardown
  return *libs;
}

}  // namespace
}  // namespace platform::com

using namespace platform::com;

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  auto path16 = ReadDefaultString(ClsidKey(clsid) + u"\\InprocServer32");
  if (!path16 || path16->empty()) return REGDB_E_CLASSNOTREG;
  std::string path = Utf16ToUtf8(*path16);
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
    return CO_E_DLLNOTFOUND;
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return CO_E_DLLNOTFOUND;

  Libraries& libs = LoadedLibraries();
  std::lock_guard lock(libs.mutex);
  void* handle = nullptr;
  if (auto it = libs.loaded.find(path); it != libs.loaded.end()) {
    handle = it->second;
  } else {
    // A server stays mapped once loaded, even after CoFreeUnusedLibraries: the libraries it
    // uses (Qt, fontconfig) keep pointers into its code and data for the process's life.
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return CO_E_ERRORINDLL;
    if (::dlsym(handle, "DllGetClassObject") == nullptr) {
      ::dlclose(handle);
      return CO_E_ERRORINDLL;
    }
    libs.loaded.emplace(path, handle);
  }
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
  if (getClassObject == nullptr) return CO_E_ERRORINDLL;
  HRESULT hr = getClassObject(clsid, iid, out);
  if (FAILED(hr)) *out = nullptr;
  return hr;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, context, nullptr, IClassFactory::kIid,
                                reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  if (factory == nullptr) return E_UNEXPECTED;
  hr = factory->CreateInstance(outer, iid, out);
  factory->Release();
  if (FAILED(hr)) *out = nullptr;
  return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* out) {
  if (progId == nullptr) return E_INVALIDARG;
  if (out == nullptr) return E_POINTER;
  *out = GUID_NULL;
  std::u16string name(progId);
  if (!ValidProgId(name)) return CO_E_CLASSSTRING;
  if (auto curVer = ReadDefaultString(name + u"\\CurVer"); curVer && ValidProgId(*curVer)) {
    if (auto clsid = ClsidOfProgId(*curVer)) {
      *out = *clsid;
      return S_OK;
    }
  }
  auto clsid = ClsidOfProgId(name);
  if (!clsid) return CO_E_CLASSSTRING;
  *out = *clsid;
  return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  const std::u16string key = ClsidKey(clsid);
  auto progId = ReadDefaultString(key + u"\\ProgID");
  if (!progId || progId->empty()) return REGDB_E_CLASSNOTREG;
  auto* text = static_cast<OLECHAR*>(CoTaskMemAlloc((progId->size() + 1) * sizeof(OLECHAR)));
  if (text == nullptr) return E_OUTOFMEMORY;
  std::memcpy(text, progId->c_str(), (progId->size() + 1) * sizeof(OLECHAR));
  *out = text;
  return S_OK;
}

void CoFreeUnusedLibraries() {
  Libraries& libs = LoadedLibraries();
  std::lock_guard lock(libs.mutex);
  for (auto it = libs.loaded.begin(); it != libs.loaded.end();) {
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(it->second, "DllCanUnloadNow"));
    if (canUnload != nullptr && canUnload() == S_OK) {
      ::dlclose(it->second);
      it = libs.loaded.erase(it);
    } else {
      ++it;
    }
  }
}
