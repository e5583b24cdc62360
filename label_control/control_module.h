#pragma once
// The module of the Pindrelcore server: its object map (the control, served through a class
// factory, and the object-model classes, registered without one), the registration scripts of
// every class, the type library's registration, and the module's start-up and end.
//
// The shared library (label_control/module/) exports DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer and DllUnregisterServer over these functions; programs that link the
// library statically (tests) call them directly.
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/dispatch/server_module.h"
#include "platform/resource/module.h"

namespace label_control {

// The type library PINDRELCORELib, version 1.0.
inline constexpr GUID kLibidPindrelcore{0x4D0503DB, 0xD048, 0x4FB3, {0x89, 0x1B, 0xCB, 0x6A, 0xEA, 0xC9, 0x12, 0xD3}};
inline constexpr unsigned short kTypeLibMajor = 1;
inline constexpr unsigned short kTypeLibMinor = 0;

// CLSIDs of the object map.
inline constexpr CLSID kClsidPindrel{0x09A02CEE, 0x410B, 0x47BA, {0xA8, 0x37, 0xE6, 0x2C, 0x9C, 0x8D, 0x70, 0xBF}};
inline constexpr CLSID kClsidPDLabel{0x7878ABF3, 0x5E5C, 0x4984, {0x87, 0xC0, 0x65, 0xC5, 0x0B, 0xB7, 0x21, 0xA5}};
inline constexpr CLSID kClsidPindrelLayout{0xA5E226AC, 0xF2E9, 0x446E, {0xBB, 0x33, 0x5D, 0x80, 0xC6, 0x8A, 0x6E, 0x76}};
inline constexpr CLSID kClsidPindrelPage{0x5AB388BE, 0x5EA8, 0x4632, {0x84, 0x09, 0x04, 0xE4, 0x52, 0x26, 0xEF, 0x82}};
inline constexpr CLSID kClsidPindrelMisc{0x072C3A84, 0xA924, 0x4066, {0x93, 0xE7, 0x0F, 0xC4, 0x94, 0x15, 0x1A, 0x3A}};
inline constexpr CLSID kClsidPindrelTextDefaults{0x762CCAF1, 0xD6A0, 0x4FD9, {0x84, 0x58, 0xEB, 0xCA, 0xE6, 0x6F, 0x7E, 0x0C}};
inline constexpr CLSID kClsidPDSimpleShape{0xFC700F7F, 0xC8AC, 0x4979, {0xB2, 0x6C, 0x63, 0x85, 0x26, 0x13, 0xB1, 0x65}};
inline constexpr CLSID kClsidPDImage{0x1B0FCCF4, 0x6C2C, 0x444F, {0xAC, 0xDF, 0xD3, 0xE2, 0x46, 0xFB, 0xAB, 0x1C}};
inline constexpr CLSID kClsidPDSymbol{0xB447CAA7, 0x1D1E, 0x4291, {0x8F, 0xE6, 0x3B, 0x06, 0xB3, 0x00, 0x97, 0xDA}};
inline constexpr CLSID kClsidPindrelVariables{0x25DA5815, 0x9E8D, 0x478A, {0xB5, 0x9B, 0xB9, 0x56, 0xF4, 0x38, 0x19, 0x43}};
inline constexpr CLSID kClsidPDBarCode{0x94EA2FE6, 0x1910, 0x4A8F, {0x94, 0xB0, 0x0A, 0x81, 0xB4, 0xFF, 0xE1, 0x27}};
inline constexpr CLSID kClsidPDPolygon{0x9490EAA4, 0x1B49, 0x44B8, {0xB2, 0xE3, 0x8E, 0x20, 0x4E, 0xB6, 0xA9, 0xB2}};
inline constexpr CLSID kClsidPDText{0x8176C29E, 0x25D0, 0x46EA, {0x8A, 0xCF, 0x95, 0xC8, 0x97, 0x6D, 0x62, 0xAA}};
inline constexpr CLSID kClsidPindrelEdit{0x7ABDE48E, 0xD8BF, 0x453E, {0xA1, 0x70, 0xD1, 0xEE, 0xD6, 0x06, 0x79, 0xAA}};
inline constexpr CLSID kClsidPDDataField{0xEF4E1B17, 0xF939, 0x4782, {0x8F, 0x90, 0x58, 0x44, 0x63, 0x47, 0xFE, 0x88}};

// "Quorvane.comctl." + class name (+ ".1" for the versioned ProgID).
inline constexpr std::u16string_view kProgIdPrefix = u"Quorvane.comctl.";
inline constexpr const char16_t* kPindrelProgId = u"Quorvane.comctl.Pindrel.1";
inline constexpr const char16_t* kPindrelVersionIndependentProgId = u"Quorvane.comctl.Pindrel";

// The creation function of the control, served by its class factory. The control defines it
// (label_control/pindrel_factory.cpp).
HRESULT CreatePindrelInstance(IUnknown* outer, REFIID iid, void** out);

// The three shapes of registration.
enum class ClassKind { Control, ObjectModel, PropertyPage };

// One entry of the object map.
struct ControlClassInfo {
  const char16_t* name;  // class name, the middle of its ProgIDs
  CLSID clsid;
  unsigned scriptId;  // the registry script resource of the class
  ClassKind kind;
  platform::com::CreateInstanceFunction create;  // null: registered without a class factory
  const char16_t* description = nullptr;         // property pages: null for the usual one
};

// The object map in order: the control, then the 14 object-model classes (the property pages
// come after them).
std::span<const ControlClassInfo> ControlClasses();

// The registration script of the control: its two ProgID keys (with "Insertable" under the
// versioned one) and its CLSID key with the control's keys ("Control", "Insertable",
// "ToolboxBitmap32", "DefaultIcon", the verb, "MiscStatus", "TypeLib", "Version",
// "EnableFullPage\.tessary").
platform::com::RegistryScript ControlScript();
// The script of an object-model class: both ProgID keys and a CLSID key with ProgID values,
// "Programmable", InprocServer32 and "TypeLib".
platform::com::RegistryScript ObjectClassScript(std::u16string_view className, const CLSID& clsid);
// The script of a property page: both ProgID keys and a CLSID key holding only "Programmable"
// and InprocServer32. description null: "Quorvane <name> Class".
platform::com::RegistryScript PropertyPageScript(std::u16string_view className, const CLSID& clsid,
                                                 const char16_t* description = nullptr);
// The script of an entry of the object map, by its kind.
platform::com::RegistryScript ClassScript(const ControlClassInfo& info);
// The registration of the type library: TypeLib\{LIBID}\1.0 (replaced whole) with the library
// name, "FLAGS", the module file under "0\linux" and the module's folder as "HELPDIR".
platform::com::RegistryScript TypeLibraryScript(std::u16string_view modulePath);

// The server module over the object map.
const platform::com::ServerModule& ControlServerModule();

// DllRegisterServer with the module's path: every class script in map order (the first failure
// is returned at once; classes before it stay registered), then the type library.
HRESULT RegisterControlModule(std::u16string_view modulePath);
// DllUnregisterServer: every class script removed, then the type library; every part is tried
// and the first failure returned.
HRESULT UnregisterControlModule(std::u16string_view modulePath);
// Whether the type library is registered with a module file that exists: the control's own
// interface and its events resolve names only then.
bool ControlTypeLibraryRegistered();

// The handle of the binary that holds this module (the shared library, or the program that
// links it statically); the module's string table is registered under it.
HINSTANCE ControlModuleInstance();
// The absolute path of that binary; empty when it cannot be found.
std::u16string ControlModulePath();
// The module's string table.
std::map<unsigned, std::u16string> ControlModuleStrings();
// Process attach: registers the string table. Detach: drops it. Both may be called again.
void ControlModuleAttach();
void ControlModuleDetach();

}  // namespace label_control
