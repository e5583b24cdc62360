#include "platform/dispatch/server_module.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "platform/com/bstr.h"
#include "platform/registry/registry.h"

namespace platform::com {

HRESULT ServerModule::GetClassObject(REFCLSID clsid, REFIID iid, void** out) const {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  for (const ClassEntry& entry : classes_)
    if (entry.clsid == clsid && entry.create != nullptr)
      return CreateClassFactory(entry.create, iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerModule::CanUnloadNow() const { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

HRESULT ServerModule::RegisterServer() const {
  std::u16string path = ModuleFilePath(this);
  if (path.empty()) return E_UNEXPECTED;
  return RegisterServer(path);
}

HRESULT ServerModule::RegisterServer(std::u16string_view modulePath) const {
  // One transaction: the classes appear together. The entries before a failing one stay.
  platform::registry::Transaction transaction(HKEY_CLASSES_ROOT);
  if (transaction.status() != ERROR_SUCCESS)
    return HRESULT_FROM_WIN32(static_cast<unsigned long>(transaction.status()));
  HRESULT hr = S_OK;
  for (const ClassEntry& entry : classes_) {
    hr = RegisterScript(entry.script, modulePath);
    if (FAILED(hr)) break;
  }
  const LONG commit = transaction.Commit();
  return FAILED(hr) ? hr : HRESULT_FROM_WIN32(static_cast<unsigned long>(commit));
}

HRESULT ServerModule::UnregisterServer() const {
  std::u16string path = ModuleFilePath(this);
  if (path.empty()) return E_UNEXPECTED;
  return UnregisterServer(path);
}

HRESULT ServerModule::UnregisterServer(std::u16string_view modulePath) const {
  platform::registry::Transaction transaction(HKEY_CLASSES_ROOT);
  if (transaction.status() != ERROR_SUCCESS)
    return HRESULT_FROM_WIN32(static_cast<unsigned long>(transaction.status()));
  HRESULT first = S_OK;
  for (const ClassEntry& entry : classes_) {
    HRESULT hr = UnregisterScript(entry.script, modulePath);
    if (FAILED(hr) && SUCCEEDED(first)) first = hr;
  }
  const LONG commit = transaction.Commit();
  return FAILED(first) ? first : HRESULT_FROM_WIN32(static_cast<unsigned long>(commit));
}

std::u16string ModuleFilePath(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == 0)
    return {};
  char resolved[PATH_MAX];
  if (::realpath(info.dli_fname, resolved) == nullptr) return {};
  return Utf8ToUtf16(resolved);
}

}  // namespace platform::com
