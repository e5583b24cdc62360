#pragma once
// The module of an in-process server: its object map and the bodies of its four entry points.
//
// In the server's own source:
//   const platform::com::ServerModule& Module() {
//     static const platform::com::ServerModule module({{kFooClsid, &CreateInstanceOf<Foo>,
//                                                       InprocClassScript({...})}});
//     return module;
//   }
//   TESSARY_COM_SERVER_ENTRY_POINTS(Module())
// Build the server with -fvisibility=hidden and link it with -Wl,--exclude-libs,ALL so that it
// exports only the entry points and keeps its own copies of the platform libraries.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dispatch/class_factory.h"
#include "platform/dispatch/server_registration.h"

namespace platform::com {

struct ClassEntry {
  CLSID clsid;
  CreateInstanceFunction create;  // null: registered, but no class factory is served
  RegistryScript script;
};

class ServerModule {
 public:
  explicit ServerModule(std::vector<ClassEntry> classes) : classes_(std::move(classes)) {}

  const std::vector<ClassEntry>& Classes() const { return classes_; }

  // DllGetClassObject: a new class factory of an entry that has a creation function;
  // CLASS_E_CLASSNOTAVAILABLE for any other CLSID.
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) const;
  // DllCanUnloadNow: S_OK when the module lock count is 0, S_FALSE otherwise.
  HRESULT CanUnloadNow() const;
  // DllRegisterServer: every entry's script in order, the first failure returned at once (the
  // entries before it stay registered). One registry transaction: other processes see the
  // classes appear together.
  // Without a path, the file that holds this module object.
  HRESULT RegisterServer() const;
  HRESULT RegisterServer(std::u16string_view modulePath) const;
  // DllUnregisterServer: every entry's script removed, in one transaction; the first failure is
  // returned.
  HRESULT UnregisterServer() const;
  HRESULT UnregisterServer(std::u16string_view modulePath) const;

 private:
  std::vector<ClassEntry> classes_;
};

// The absolute path of the shared library (or program) that holds the address; empty when it
// cannot be found.
std::u16string ModuleFilePath(const void* address);

}  // namespace platform::com

#define TESSARY_COM_EXPORT extern "C" __attribute__((visibility("default")))

// Defines DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer over a
// ServerModule expression.
#define TESSARY_COM_SERVER_ENTRY_POINTS(module)                                          \
  TESSARY_COM_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) { \
    return (module).GetClassObject(clsid, iid, out);                                     \
  }                                                                                      \
  TESSARY_COM_EXPORT HRESULT DllCanUnloadNow() { return (module).CanUnloadNow(); }       \
  TESSARY_COM_EXPORT HRESULT DllRegisterServer() { return (module).RegisterServer(); }   \
  TESSARY_COM_EXPORT HRESULT DllUnregisterServer() { return (module).UnregisterServer(); }
