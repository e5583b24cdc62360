#pragma once
// Creating objects of registered classes: the registry layout of the classes root, loading
// in-process servers and their class factories.
//
// Layout under HKEY_CLASSES_ROOT (default values unless named):
//   CLSID\{clsid}                      description
//   CLSID\{clsid}\InprocServer32       absolute path of the shared library; ThreadingModel
//   CLSID\{clsid}\ProgID               versioned ProgID
//   CLSID\{clsid}\VersionIndependentProgID
//   <ProgID>\CLSID                     {clsid}
//   <ProgID>\CurVer                    versioned ProgID (on the version-independent one)
//
// A server is a shared library exporting the C entry points below. A library stays loaded once
// it served a class factory, until CoFreeUnusedLibraries finds its DllCanUnloadNow saying S_OK.
#include "platform/dispatch/class_factory.h"

// The entry points of an in-process server, exported with C linkage.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** out);
using DllCanUnloadNowFunction = HRESULT (*)();
using DllRegisterServerFunction = HRESULT (*)();
using DllUnregisterServerFunction = HRESULT (*)();

// The class factory (or another interface of it) of a registered in-process class. out null:
// E_POINTER. No CLSCTX_INPROC_SERVER in context, no CLSID key or no InprocServer32 path:
// REGDB_E_CLASSNOTREG. A path that is not absolute or names no file: CO_E_DLLNOTFOUND. A file
// that cannot be loaded or does not export DllGetClassObject: CO_E_ERRORINDLL. Otherwise the
// result of the server's DllGetClassObject (CLASS_E_CLASSNOTAVAILABLE for a class it does not
// serve). serverInfo is ignored.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** out);

// CoGetClassObject for IClassFactory, then IClassFactory::CreateInstance. *out is null on
// failure.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** out);

// The CLSID of a ProgID: its CurVer is followed once when that ProgID has a CLSID; otherwise its
// own CLSID subkey. Null progId: E_INVALIDARG; null out: E_POINTER; an empty ProgID, one with
// '\', an unknown ProgID or one without a valid CLSID: CO_E_CLASSSTRING.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* out);

// The ProgID value under the class's CLSID key, allocated with CoTaskMemAlloc (the caller frees
// it with CoTaskMemFree). Null out: E_POINTER; no such class or no ProgID: REGDB_E_CLASSNOTREG.
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* out);

// Unloads every loaded server whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();
