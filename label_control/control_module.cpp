#include "label_control/control_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "label_control/property_page_table.h"
#include "label_document/error_report.h"
#include "platform/com/bstr.h"
#include "platform/registry/registry.h"
#include "platform/resource/string_table.h"

using namespace label_document;

namespace label_control {
namespace {

using platform::com::ClassRegistration;
using platform::com::KeyMode;
using platform::com::RegistryScript;

constexpr const char16_t* kThreadingModel = u"Apartment";
constexpr const char16_t* kTypeLibName = u"PINDRELCORELib";
// The platform key of the type library's module file.
constexpr const char16_t* kTypeLibPlatform = u"linux";

// Object map: the control, then the object-model classes, registered without a class factory
// (the control creates them itself), then the property pages.
const ControlClassInfo kClasses[] = {
    {u"Pindrel", kClsidPindrel, 102, ClassKind::Control, &CreatePindrelInstance},
    {u"PDLabel", kClsidPDLabel, 103, ClassKind::ObjectModel, nullptr},
    {u"PindrelLayout", kClsidPindrelLayout, 104, ClassKind::ObjectModel, nullptr},
    {u"PindrelPage", kClsidPindrelPage, 105, ClassKind::ObjectModel, nullptr},
    {u"PindrelMisc", kClsidPindrelMisc, 106, ClassKind::ObjectModel, nullptr},
    {u"PindrelTextDefaults", kClsidPindrelTextDefaults, 107, ClassKind::ObjectModel, nullptr},
    {u"PDSimpleShape", kClsidPDSimpleShape, 108, ClassKind::ObjectModel, nullptr},
    {u"PDImage", kClsidPDImage, 109, ClassKind::ObjectModel, nullptr},
    {u"PDSymbol", kClsidPDSymbol, 110, ClassKind::ObjectModel, nullptr},
    {u"PindrelVariables", kClsidPindrelVariables, 111, ClassKind::ObjectModel, nullptr},
    {u"PDBarCode", kClsidPDBarCode, 112, ClassKind::ObjectModel, nullptr},
    {u"PDPolygon", kClsidPDPolygon, 113, ClassKind::ObjectModel, nullptr},
    {u"PDText", kClsidPDText, 114, ClassKind::ObjectModel, nullptr},
    {u"PindrelEdit", kClsidPindrelEdit, 115, ClassKind::ObjectModel, nullptr},
    {u"PDDataField", kClsidPDDataField, 116, ClassKind::ObjectModel, nullptr},
};

// Then the property pages, each with the script before its dialog resource.
std::vector<ControlClassInfo> ObjectMap() {
  std::vector<ControlClassInfo> map(std::begin(kClasses), std::end(kClasses));
  for (const PropertyPageClass& page : PropertyPageClasses()) {
    const std::u16string_view name = page.name;
    const char16_t* description = name == u"PPPDImgType"       ? u"PPPDImgType Class"
                                  : name == u"PPPDConSettings" ? u"PPPDConSettings Class"
                                                               : nullptr;
    map.push_back({page.name, page.clsid, static_cast<unsigned>(page.dialogId - 1),
                   ClassKind::PropertyPage, page.create, description});
  }
  return map;
}

std::u16string LibidText() { return platform::com::FormatGuid(kLibidPindrelcore); }

std::u16string VersionText() {
  return std::u16string(1, char16_t(u'0' + kTypeLibMajor)) + u"." +
         std::u16string(1, char16_t(u'0' + kTypeLibMinor));
}

ClassRegistration Registration(std::u16string_view className, const CLSID& clsid,
                               std::u16string description) {
  ClassRegistration reg;
  reg.clsid = clsid;
  reg.description = std::move(description);
  reg.versionIndependentProgId = std::u16string(kProgIdPrefix) + std::u16string(className);
  reg.progId = reg.versionIndependentProgId + u".1";
  reg.threadingModel = kThreadingModel;
  return reg;
}

std::u16string DefaultDescription(std::u16string_view className) {
  return u"Quorvane " + std::u16string(className) + u" Class";
}

std::u16string FolderOf(std::u16string_view path) {
  const std::size_t slash = path.rfind(u'/');
  if (slash == std::u16string_view::npos) return {};
  return std::u16string(path.substr(0, slash == 0 ? 1 : slash));
}

// An object whose address names the binary this module lives in.
const char kModuleAnchor = 0;

}  // namespace

std::span<const ControlClassInfo> ControlClasses() {
  static const std::vector<ControlClassInfo> map = ObjectMap();
  return map;
}

RegistryScript ControlScript() {
  ClassRegistration reg = Registration(u"Pindrel", kClsidPindrel, u"Quorvane Tessary Class");
  reg.typeLib = LibidText();
  RegistryScript script = platform::com::InprocClassScript(reg);
  const std::u16string clsidKey = u"CLSID\\" + platform::com::FormatGuid(kClsidPindrel);
  const std::u16string misc = u"133521";  // 0x20991, see the OLEMISC bits of the control
  script.push_back({reg.progId + u"\\Insertable", KeyMode::Replace, {}});
  script.push_back({clsidKey + u"\\Control", KeyMode::Replace, {}});
  script.push_back({clsidKey + u"\\Insertable", KeyMode::Replace, {}});
  script.push_back({clsidKey + u"\\ToolboxBitmap32", KeyMode::Replace, {{u"", u"%MODULE%, 101"}}});
  script.push_back({clsidKey + u"\\DefaultIcon", KeyMode::Replace, {{u"", u"%MODULE%, 206"}}});
  script.push_back({clsidKey + u"\\verb", KeyMode::Merge, {}});
  script.push_back({clsidKey + u"\\verb\\1", KeyMode::Merge, {{u"", u"&Properties ...,0,2"}}});
  script.push_back({clsidKey + u"\\MiscStatus", KeyMode::Merge, {{u"", misc}}});
  script.push_back({clsidKey + u"\\MiscStatus\\1", KeyMode::Merge, {{u"", misc}}});
  script.push_back({clsidKey + u"\\Version", KeyMode::Merge, {{u"", VersionText()}}});
  script.push_back({clsidKey + u"\\EnableFullPage", KeyMode::Merge, {}});
  script.push_back({clsidKey + u"\\EnableFullPage\\.tessary", KeyMode::Merge, {}});
  return script;
}

RegistryScript ObjectClassScript(std::u16string_view className, const CLSID& clsid) {
  ClassRegistration reg = Registration(className, clsid, DefaultDescription(className));
  reg.typeLib = LibidText();
  return platform::com::InprocClassScript(reg);
}

RegistryScript PropertyPageScript(std::u16string_view className, const CLSID& clsid,
                                  const char16_t* description) {
  ClassRegistration reg =
      Registration(className, clsid,
                   description != nullptr ? std::u16string(description) : DefaultDescription(className));
  reg.progIdValuesUnderClsid = false;
  return platform::com::InprocClassScript(reg);
}

RegistryScript TypeLibraryScript(std::u16string_view modulePath) {
  const std::u16string libKey = u"TypeLib\\" + LibidText();
  const std::u16string versionKey = libKey + u"\\" + VersionText();
  return {
      {libKey, KeyMode::Merge, {}},
      {versionKey, KeyMode::Replace, {{u"", kTypeLibName}}},
      {versionKey + u"\\FLAGS", KeyMode::Merge, {{u"", u"0"}}},
      {versionKey + u"\\0", KeyMode::Merge, {}},
      {versionKey + u"\\0\\" + kTypeLibPlatform, KeyMode::Merge, {{u"", u"%MODULE%"}}},
      {versionKey + u"\\HELPDIR", KeyMode::Merge, {{u"", FolderOf(modulePath)}}},
  };
}

RegistryScript ClassScript(const ControlClassInfo& info) {
  switch (info.kind) {
    case ClassKind::Control:
      return ControlScript();
    case ClassKind::ObjectModel:
      return ObjectClassScript(info.name, info.clsid);
    case ClassKind::PropertyPage:
      break;
  }
  return PropertyPageScript(info.name, info.clsid, info.description);
}

const platform::com::ServerModule& ControlServerModule() {
  static const platform::com::ServerModule module([] {
    std::vector<platform::com::ClassEntry> entries;
    for (const ControlClassInfo& info : ControlClasses())
      entries.push_back({info.clsid, info.create, ClassScript(info)});
    return entries;
  }());
  return module;
}

HRESULT RegisterControlModule(std::u16string_view modulePath) {
  if (modulePath.empty()) return E_UNEXPECTED;
  // One transaction for the classes and the type library: a host creating the control meanwhile
  // finds the old registration or the new one, never a part.
  platform::registry::Transaction transaction(HKEY_CLASSES_ROOT);
  if (transaction.status() != ERROR_SUCCESS)
    return HRESULT_FROM_WIN32(static_cast<unsigned long>(transaction.status()));
  HRESULT hr = ControlServerModule().RegisterServer(modulePath);
  if (SUCCEEDED(hr)) hr = platform::com::RegisterScript(TypeLibraryScript(modulePath), modulePath);
  const LONG commit = transaction.Commit();  // what succeeded stays
  return FAILED(hr) ? hr : HRESULT_FROM_WIN32(static_cast<unsigned long>(commit));
}

HRESULT UnregisterControlModule(std::u16string_view modulePath) {
  if (modulePath.empty()) return E_UNEXPECTED;
  platform::registry::Transaction transaction(HKEY_CLASSES_ROOT);
  if (transaction.status() != ERROR_SUCCESS)
    return HRESULT_FROM_WIN32(static_cast<unsigned long>(transaction.status()));
  HRESULT hr = ControlServerModule().UnregisterServer(modulePath);
  HRESULT lib = platform::com::UnregisterScript(TypeLibraryScript(modulePath), modulePath);
  const LONG commit = transaction.Commit();
  if (FAILED(hr)) return hr;
  return FAILED(lib) ? lib : HRESULT_FROM_WIN32(static_cast<unsigned long>(commit));
}

bool ControlTypeLibraryRegistered() {
  const std::u16string path = u"TypeLib\\" + LibidText() + u"\\" + VersionText() + u"\\0\\" +
                              kTypeLibPlatform;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  std::u16string file;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_SZ && size >= sizeof(char16_t)) {
    file.resize(size / sizeof(char16_t));
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(file.data()),
                         &size) != ERROR_SUCCESS)
      file.clear();
    file.resize(size / sizeof(char16_t));
    while (!file.empty() && file.back() == u'\0') file.pop_back();
  }
  RegCloseKey(key);
  return !file.empty() && ::access(platform::com::Utf16ToUtf8(file).c_str(), F_OK) == 0;
}

HINSTANCE ControlModuleInstance() {
  Dl_info info{};
  if (::dladdr(&kModuleAnchor, &info) == 0) return nullptr;
  return static_cast<HINSTANCE>(info.dli_fbase);
}

std::u16string ControlModulePath() { return platform::com::ModuleFilePath(&kModuleAnchor); }

std::map<unsigned, std::u16string> ControlModuleStrings() {
  std::map<unsigned, std::u16string> table;
  AddErrorTexts(table);
  return table;
}

void ControlModuleAttach() {
  platform::resource::RegisterStringTable(ControlModuleInstance(), ControlModuleStrings());
}

void ControlModuleDetach() { platform::resource::UnregisterStringTable(ControlModuleInstance()); }

}  // namespace label_control
