// The control module: the object map and its class factories, the registration written into the
// classes root and removed again, the type library entries, the read-only classes root, and the
// built Pindrelcore library loaded through its four exports.
#include "label_control/control_module.h"
#include "label_control/property_page_table.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "label_document/error_report.h"
#include "platform/dispatch/class_creation.h"
#include "platform/resource/string_table.h"
#include "tests/label_control/control_test_registry.h"

using namespace label_document;

namespace {

using namespace label_control;
using control_test::DumpRoot;
using control_test::KeyExists;
using control_test::ReadString;
using platform::com::ComPtr;
using platform::com::FormatGuid;

// The expected ids are spelled out as text instead of being built from the module's own constants,
// so a GUID changed in the module fails the comparisons. The control's id appears here, in
// kControlKey and in the first row of kMap, and the three have to agree.
constexpr const char16_t* kLibid = u"{4D0503DB-D048-4FB3-891B-CB6AEAC912D3}";
constexpr const char16_t* kControlClsid = u"{09A02CEE-410B-47BA-A837-E62C9C8D70BF}";
constexpr const char16_t* kControlKey = u"CLSID\\{09A02CEE-410B-47BA-A837-E62C9C8D70BF}";

// The classes of the object map with their CLSIDs as the registry shows them.
struct MapClass {
  const char16_t* name;
  const char16_t* clsid;
};
// Order matters: the first test compares these rows with ControlClasses() index by index, and row
// 0 has to be the control. The 15 rows also fix where the property pages begin, since page i is
// looked up at index 15 + i.
constexpr MapClass kMap[] = {
    {u"Pindrel", u"{09A02CEE-410B-47BA-A837-E62C9C8D70BF}"},
    {u"PDLabel", u"{7878ABF3-5E5C-4984-87C0-65C50BB721A5}"},
    {u"PindrelLayout", u"{A5E226AC-F2E9-446E-BB33-5D80C68A6E76}"},
    {u"PindrelPage", u"{5AB388BE-5EA8-4632-8409-04E45226EF82}"},
    {u"PindrelMisc", u"{072C3A84-A924-4066-93E7-0FC494151A3A}"},
    {u"PindrelTextDefaults", u"{762CCAF1-D6A0-4FD9-8458-EBCAE66F7E0C}"},
    {u"PDSimpleShape", u"{FC700F7F-C8AC-4979-B26C-63852613B165}"},
    {u"PDImage", u"{1B0FCCF4-6C2C-444F-ACDF-D3E246FBAB1C}"},
    {u"PDSymbol", u"{B447CAA7-1D1E-4291-8FE6-3B06B30097DA}"},
    {u"PindrelVariables", u"{25DA5815-9E8D-478A-B59B-B956F4381943}"},
    {u"PDBarCode", u"{94EA2FE6-1910-4A8F-94B0-0A81B4FFE127}"},
    {u"PDPolygon", u"{9490EAA4-1B49-44B8-B2E3-8E204EB6A9B2}"},
    {u"PDText", u"{8176C29E-25D0-46EA-8ACF-95C8976D62AA}"},
    {u"PindrelEdit", u"{7ABDE48E-D8BF-453E-A170-D1EED60679AA}"},
    {u"PDDataField", u"{EF4E1B17-F939-4782-8F90-58446347FE88}"},
};

// Gives the version-independent form, such as Quorvane.comctl.PDText. Callers append ".1" for the
// versioned ProgID and "\\CurVer" for the value that leads from one to the other.
std::u16string ProgId(const char16_t* name) { return u"Quorvane.comctl." + std::u16string(name); }

// Fixture for the whole suite. It adds to the registry fixture a module path that the tests can
// pass to registration without loading a library.
class ControlModuleTest : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    // An override replaces the base set-up, so it has to be called explicitly, and it comes before
    // the first use of dir().
    IsolatedRegistry::SetUp();
    // A module file that exists, in a folder of its own.
    modulePath_ = dir() + "/lib/libPindrelcore.so";
    std::filesystem::create_directories(dir() + "/lib");
    // The file holds plain text. That is enough for checks that the module file exists, while any
    // attempt to load it as a library has to fail. The temporary stream closes at the end of the
    // statement, so the content is on disk before a test body starts.
    std::ofstream(modulePath_) << "module";
  }
  std::u16string Module() const { return platform::com::Utf8ToUtf16(modulePath_); }

  // Kept in UTF-8 for the file system calls; Module() converts it for the registry functions.
  std::string modulePath_;
};

TEST_F(ControlModuleTest, ObjectMapIsInOrderAndOnlyTheControlHasAFactory) {
  const auto classes = ControlClasses();
  // 15 object classes and 28 property pages make 43 entries. This is an ASSERT because the loop
  // below indexes classes without a further bounds check.
  ASSERT_EQ(classes.size(), std::size(kMap) + 28);
  for (std::size_t i = 0; i < std::size(kMap); ++i) {
    SCOPED_TRACE(platform::com::Utf16ToUtf8(kMap[i].name));
    EXPECT_EQ(std::u16string(classes[i].name), kMap[i].name);
    EXPECT_EQ(FormatGuid(classes[i].clsid), kMap[i].clsid);
    // Script ids run on from 102 in map order: the control has 102, PDLabel 103, and the last row,
    // PDDataField, 116.
    EXPECT_EQ(classes[i].scriptId, i == 0 ? 102u : 102u + i);
    EXPECT_EQ(classes[i].create != nullptr, i == 0);
    EXPECT_EQ(classes[i].kind, i == 0 ? ClassKind::Control : ClassKind::ObjectModel);
  }
}

TEST_F(ControlModuleTest, ClassObjectsAreServedForTheControlOnly) {
  const auto& module = ControlServerModule();
  for (const MapClass& c : kMap) {
    SCOPED_TRACE(platform::com::Utf16ToUtf8(c.name));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(c.clsid, &clsid), S_OK);
    // Declared inside the loop so that each class starts with an empty pointer and a factory from
    // an earlier round cannot satisfy the check.
    ComPtr<IClassFactory> factory;
    const HRESULT hr = module.GetClassObject(clsid, IID_IClassFactory, factory.PutVoid());
    if (std::u16string(c.name) == u"Pindrel") {
      EXPECT_EQ(hr, S_OK);
      EXPECT_TRUE(factory);
    } else {
      EXPECT_EQ(hr, CLASS_E_CLASSNOTAVAILABLE);
      EXPECT_FALSE(factory);
    }
  }
  ComPtr<IClassFactory> factory;
  // The type library's id is a well-formed GUID that names no class, so it gets the same answer as
  // a class without a factory.
  EXPECT_EQ(module.GetClassObject(kLibidPindrelcore, IID_IClassFactory, factory.PutVoid()),
            CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ControlModuleTest, RegistrationWritesTheControlsEntries) {
  ASSERT_EQ(RegisterControlModule(Module()), S_OK);
  const std::u16string path = Module();
  const std::u16string p1 = u"Quorvane.comctl.Pindrel.1";
  const std::u16string p = u"Quorvane.comctl.Pindrel";
  const std::u16string k = kControlKey;
  struct Expected {
    std::u16string key;
    // A null name selects the key's default value; ThreadingModel is the one named value in the
    // table.
    const char16_t* name;
    std::u16string data;
  };
  // Three groups of keys are covered: the versioned ProgID, the version-independent one, and the
  // CLSID key that refers back to both. The module path appears alone in InprocServer32 and with a
  // number after a comma in the two icon entries.
  const Expected expected[] = {
      {p1, nullptr, u"Quorvane Tessary Class"},
      {p1 + u"\\CLSID", nullptr, kControlClsid},
      {p, nullptr, u"Quorvane Tessary Class"},
      {p + u"\\CLSID", nullptr, kControlClsid},
      {p + u"\\CurVer", nullptr, p1},
      {k, nullptr, u"Quorvane Tessary Class"},
      {k + u"\\ProgID", nullptr, p1},
      {k + u"\\VersionIndependentProgID", nullptr, p},
      {k + u"\\InprocServer32", nullptr, path},
      {k + u"\\InprocServer32", u"ThreadingModel", u"Apartment"},
      {k + u"\\ToolboxBitmap32", nullptr, path + u", 101"},
      {k + u"\\DefaultIcon", nullptr, path + u", 206"},
      {k + u"\\verb\\1", nullptr, u"&Properties ...,0,2"},
      {k + u"\\MiscStatus", nullptr, u"133521"},
      {k + u"\\MiscStatus\\1", nullptr, u"133521"},
      {k + u"\\TypeLib", nullptr, kLibid},
      {k + u"\\Version", nullptr, u"1.0"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(platform::com::Utf16ToUtf8(e.key));
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, e.key, e.name), e.data);
  }
  // For these keys only their presence is checked, because it is the existence of the key that
  // carries the meaning.
  for (const std::u16string& key :
       {p1 + u"\\Insertable", k + u"\\Programmable", k + u"\\Control", k + u"\\Insertable",
        k + u"\\EnableFullPage\\.tessary"}) {
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, key)) << platform::com::Utf16ToUtf8(key);
  }

  // The version-independent ProgID resolves through CurVer.
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(p.c_str(), &clsid), S_OK);
  EXPECT_EQ(clsid, kClsidPindrel);
}

TEST_F(ControlModuleTest, RegistrationWritesEveryObjectModelClass) {
  ASSERT_EQ(RegisterControlModule(Module()), S_OK);
  for (const MapClass& c : kMap) {
    // The control is left out because its description is "Quorvane Tessary Class", which does not
    // follow the pattern built from the class name below.
    if (std::u16string(c.name) == u"Pindrel") continue;
    SCOPED_TRACE(platform::com::Utf16ToUtf8(c.name));
    const std::u16string key = u"CLSID\\" + std::u16string(c.clsid);
    const std::u16string description = u"Quorvane " + std::u16string(c.name) + u" Class";
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, ProgId(c.name) + u".1"), description);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, ProgId(c.name) + u"\\CurVer"), ProgId(c.name) + u".1");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key), description);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + u"\\ProgID"), ProgId(c.name) + u".1");
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + u"\\InprocServer32"), Module());
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + u"\\TypeLib"), kLibid);
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, key + u"\\Programmable"));
    // The Control key is what sets the control's entries apart here; an object-model class has
    // Programmable but must not be offered as a control.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key + u"\\Control"));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(ProgId(c.name).c_str(), &clsid), S_OK);
    EXPECT_EQ(FormatGuid(clsid), c.clsid);
  }
  // Registered, yet not creatable.
  ComPtr<IUnknown> object;
  // The error shows how far creation gets: the CLSID is found in the registry, and then loading
  // the text file fails. An unregistered class would give a different error.
  EXPECT_EQ(CoCreateInstance(kClsidPindrelLayout, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             object.PutVoid()),
            CO_E_ERRORINDLL);  // the module file here is no library
}

TEST_F(ControlModuleTest, PropertyPagesFollowTheObjectClassesAndRegisterAsPages) {
  const auto classes = ControlClasses();
  const auto pages = label_control::PropertyPageClasses();
  ASSERT_EQ(pages.size(), 28u);
  // Guards the index 15 + i used in the loop: the page table and the tail of the object map must
  // have the same length.
  ASSERT_EQ(classes.size(), std::size(kMap) + pages.size());
  ASSERT_EQ(RegisterControlModule(Module()), S_OK);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const ControlClassInfo& entry = classes[std::size(kMap) + i];
    SCOPED_TRACE(platform::com::Utf16ToUtf8(entry.name));
    EXPECT_EQ(entry.kind, ClassKind::PropertyPage);
    EXPECT_EQ(entry.clsid, pages[i].clsid);
    // A page's script id is one below its dialog id, so a page with dialog 201 would have script
    // 200.
    EXPECT_EQ(entry.scriptId, static_cast<unsigned>(pages[i].dialogId - 1));
    const std::u16string key = u"CLSID\\" + FormatGuid(entry.clsid);
    const std::u16string name = entry.name;
    // Two pages carry a description without the company prefix: PPPDImgType gives "PPPDImgType
    // Class", whereas PPPDFont gives "Quorvane PPPDFont Class".
    const std::u16string description =
        name == u"PPPDImgType" || name == u"PPPDConSettings" ? name + u" Class"
                                                             : u"Quorvane " + name + u" Class";
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, ProgId(entry.name) + u".1"), description);
    EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + u"\\InprocServer32"), Module());
    // Unlike the object-model classes, pages have no link from their CLSID key to the type
    // library.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key + u"\\TypeLib"));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(ProgId(entry.name).c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, pages[i].clsid);
  }
  // The built pages are served by the module.
  ComPtr<IClassFactory> factory;
  // This asks the module linked into the test directly, so the text file registered as the server
  // plays no part.
  EXPECT_EQ(ControlServerModule().GetClassObject(pages[0].clsid, IID_IClassFactory,
                                                 factory.PutVoid()),
            S_OK);
  ASSERT_EQ(UnregisterControlModule(Module()), S_OK);
  for (const auto& page : pages)
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"CLSID\\" + FormatGuid(page.clsid)));
}

TEST_F(ControlModuleTest, TypeLibraryIsRegisteredWithTheModuleAndItsFolder) {
  EXPECT_FALSE(ControlTypeLibraryRegistered());
  ASSERT_EQ(RegisterControlModule(Module()), S_OK);
  // Type library entries sit below the library id and the version. In the path 0\linux, the 0 is
  // the locale and linux the platform whose file is named.
  const std::u16string key = u"TypeLib\\" + std::u16string(kLibid) + u"\\1.0";
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key), u"PINDRELCORELib");
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + u"\\0\\linux"), Module());
  // HELPDIR is the module path without its last part, so lib/libPindrelcore.so leads to lib.
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + u"\\HELPDIR"),
            platform::com::Utf8ToUtf16(dir() + "/lib"));
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + u"\\FLAGS"), u"0");
  EXPECT_TRUE(ControlTypeLibraryRegistered());

  // A registration that names a file which is gone does not count.
  std::filesystem::remove(modulePath_);
  // The registry keys are untouched at this point, so the answer can only change if the function
  // also looks for the file on disk.
  EXPECT_FALSE(ControlTypeLibraryRegistered());
  // Puts the file back, so that the false result after unregistration comes from the removed keys
  // and not from a missing file.
  std::ofstream(modulePath_) << "module";

  ASSERT_EQ(UnregisterControlModule(Module()), S_OK);
  EXPECT_FALSE(ControlTypeLibraryRegistered());
  // The whole key of the library id has to go, not just its 1.0 subkey.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, u"TypeLib\\" + std::u16string(kLibid)));
}

// What other products keep in the classes root, around and inside the keys the module uses.
void WriteForeignEntries() {
  using control_test::WriteString;
  // A value on the shared CLSID key itself shows whether unregistration leaves that parent and its
  // data alone.
  WriteString(HKEY_CLASSES_ROOT, u"CLSID", nullptr, u"class ids");
  WriteString(HKEY_CLASSES_ROOT, u"CLSID\\{11111111-2222-3333-4444-555555555555}", nullptr, u"Other");
  WriteString(HKEY_CLASSES_ROOT, u"CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32",
              nullptr, u"/usr/lib/other.so");
  // This ProgID begins with the same prefix as the module's own, so a removal that went by prefix
  // would take it too.
  WriteString(HKEY_CLASSES_ROOT, u"Quorvane.comctl.Other.1\\CLSID", nullptr,
              u"{11111111-2222-3333-4444-555555555555}");
  WriteString(HKEY_CLASSES_ROOT, u"TypeLib\\{66666666-2222-3333-4444-555555555555}\\1.0", nullptr,
              u"OtherLib");
  // The control registers a .tessary key under its own CLSID. This one, at the top level, belongs
  // to someone else and has to survive.
  WriteString(HKEY_CLASSES_ROOT, u".tessary", nullptr, u"Tessary.Label");
}

TEST_F(ControlModuleTest, UnregistrationRemovesExactlyWhatRegistrationWrote) {
  WriteForeignEntries();
  // Taken after the foreign entries are written, so they belong to the state that unregistration
  // has to restore.
  const auto before = DumpRoot(HKEY_CLASSES_ROOT);
  ASSERT_EQ(RegisterControlModule(Module()), S_OK);
  ASSERT_EQ(RegisterControlModule(Module()), S_OK);  // registering again changes nothing
  const auto registered = DumpRoot(HKEY_CLASSES_ROOT);
  // Without this check, a registration that wrote nothing would pass the rest of the test.
  EXPECT_GT(registered.size(), before.size());
  for (const auto& [path, values] : before) {
    auto it = registered.find(path);
    // Has to stop the test when the key is missing, because the next line dereferences the
    // iterator.
    ASSERT_NE(it, registered.end()) << platform::com::Utf16ToUtf8(path);
    EXPECT_EQ(it->second, values) << platform::com::Utf16ToUtf8(path);
  }
  ASSERT_EQ(UnregisterControlModule(Module()), S_OK);
  EXPECT_EQ(control_test::Describe(DumpRoot(HKEY_CLASSES_ROOT)), control_test::Describe(before));
  // A second unregistration finds nothing to remove.
  EXPECT_EQ(UnregisterControlModule(Module()), S_OK);
}

TEST_F(ControlModuleTest, UnregistrationOnAnEmptyRootLeavesOnlyTheSharedRoots) {
  ASSERT_EQ(RegisterControlModule(Module()), S_OK);
  ASSERT_EQ(UnregisterControlModule(Module()), S_OK);
  control_test::RegistryDump expected;
  // Indexing the map inserts an entry with no values. The empty name is the root itself; the other
  // two are the shared parents, which stay behind even when nothing is left in them. Their names
  // are expected in lower case, although registration uses CLSID and TypeLib.
  expected[u""];
  expected[u"clsid"];
  expected[u"typelib"];
  EXPECT_EQ(control_test::Describe(DumpRoot(HKEY_CLASSES_ROOT)), control_test::Describe(expected));
}

TEST_F(ControlModuleTest, PropertyPageScriptHoldsNoProgIdValuesAndNoTypeLibrary) {
  // In registry form this is {2DC451B3-5B23-476A-B3A1-A6B2554FC400}: the first two of the eight
  // trailing bytes make the fourth group and the other six the last.
  const CLSID clsid{0x2DC451B3, 0x5B23, 0x476A, {0xB3, 0xA1, 0xA6, 0xB2, 0x55, 0x4F, 0xC4, 0x00}};
  const auto script = PropertyPageScript(u"PPPDImgType", clsid, u"PPPDImgType Class");
  // Only this one script is run, not the whole module registration, so every key found below comes
  // from it.
  ASSERT_EQ(platform::com::RegisterScript(script, Module()), S_OK);
  const std::u16string key = u"CLSID\\" + FormatGuid(clsid);
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key), u"PPPDImgType Class");
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, u"Quorvane.comctl.PPPDImgType.1"), u"PPPDImgType Class");
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, u"Quorvane.comctl.PPPDImgType\\CurVer"),
            u"Quorvane.comctl.PPPDImgType.1");
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, key + u"\\Programmable"));
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  // The link runs one way: the ProgID keys exist, but the CLSID key does not name its ProgID.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key + u"\\ProgID"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key + u"\\TypeLib"));
  // Without the third argument the description is built from the name. It is the first value of
  // the script's first key.
  EXPECT_EQ(PropertyPageScript(u"PPPDFont", clsid)[0].values[0].data, u"Quorvane PPPDFont Class");
}

// Registration into a classes root whose file the caller may not write. As root, the
// registration runs in a child that gives up its rights.
TEST_F(ControlModuleTest, RegistrationIntoAReadOnlyRootFailsAndWritesNothing) {
  WriteForeignEntries();
  const auto before = DumpRoot(HKEY_CLASSES_ROOT);
  // Done between the dump and the change of rights, so that the attempts do not go on with
  // registry state set up while the file was writable.
  RegistryResetForTesting();
  const bool root = geteuid() == 0;
  // Root is not held back by mode bits, so in that case the files stay writable for their owner
  // and the child changes its user instead. Otherwise the owner's own write bits are removed. The
  // folder is closed as well, since a writable folder would still let files be created or replaced
  // in it.
  ASSERT_EQ(chmod(dir().c_str(), root ? 0755 : 0555), 0);
  ASSERT_EQ(chmod((dir() + "/classes.db").c_str(), root ? 0644 : 0444), 0);
  const std::u16string module = Module();
  // Returns a small code because it may travel back as a child's exit status: 0 when both calls
  // were refused, 1 when registration gave anything but E_ACCESSDENIED, 2 when unregistration
  // succeeded.
  auto attempt = [&module]() -> int {
    if (RegisterControlModule(module) != E_ACCESSDENIED) return 1;
    // Unregistration on the read-only root fails too and removes nothing.
    if (SUCCEEDED(UnregisterControlModule(module))) return 2;
    return 0;
  };
  int result = -1;
  if (root) {
    // Giving up root cannot be undone within a process, so a child does it and the parent keeps
    // the rights it needs to clean up.
    const pid_t child = fork();
    if (child == 0) {
      // The group has to change first, because after setuid the process may no longer call setgid.
      // Exit code 100 keeps this failure apart from the codes of attempt().
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
      // _exit leaves without running the exit handlers or flushing the output buffers that the
      // child inherited from the test program.
      _exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code and is reported as -2.
    result = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  } else {
    result = attempt();
  }
  // Access is given back before the result is judged, so the final dump can read the file whatever
  // the attempt returned.
  chmod(dir().c_str(), 0700);
  chmod((dir() + "/classes.db").c_str(), 0600);
  RegistryResetForTesting();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(control_test::Describe(DumpRoot(HKEY_CLASSES_ROOT)), control_test::Describe(before));
}

TEST_F(ControlModuleTest, AttachRegistersTheModulesStringTable) {
  ControlModuleAttach();
  char16_t text[128] = {};
  ASSERT_TRUE(platform::resource::LoadStringW(ControlModuleInstance(), kErrRegistryAccess, text, 128));
  EXPECT_EQ(std::u16string(text), u"Cannot access the system registry.");
  ControlModuleDetach();
  // Only the return value counts here; after the detach, the same instance and id must no longer
  // find a string.
  EXPECT_FALSE(platform::resource::LoadStringW(ControlModuleInstance(), kErrRegistryAccess, text, 128));
}

#ifdef PINDRELCORE_PATH

// The exported dynamic symbols of a shared library, as nm lists them.
std::set<std::string> ExportedSymbols(const char* path) {
  // An empty set also stands for a failure to run nm, which the caller uses to skip its test.
  // Error output is discarded, so a missing tool simply yields no lines.
  std::set<std::string> names;
  const std::string command = std::string("nm -D --defined-only '") + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // A line such as "0000000000001234 T DllGetClassObject" ends in the symbol, so the text after
    // the last space is the name.
    const std::size_t space = text.rfind(' ');
    if (space != std::string::npos) names.insert(text.substr(space + 1));
  }
  pclose(pipe);
  return names;
}

TEST_F(ControlModuleTest, LibraryExportsExactlyTheFourEntryPoints) {
  const auto names = ExportedSymbols(PINDRELCORE_PATH);
  if (names.empty()) GTEST_SKIP() << "nm is not available";
  // Comparing whole sets makes an additional export fail just as a missing one does.
  EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject",
                                          "DllRegisterServer", "DllUnregisterServer"}));
}

TEST_F(ControlModuleTest, HostLoadsTheLibraryAndRegistersItThroughItsEntryPoints) {
  // RTLD_NOW resolves functions at load, so an undefined one fails here and not in a later call.
  // RTLD_LOCAL keeps the library's symbols out of global lookup, as the test program has the
  // module's code linked in as well.
  void* library = dlopen(PINDRELCORE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto registerServer = reinterpret_cast<DllRegisterServerFunction>(dlsym(library, "DllRegisterServer"));
  auto unregisterServer =
      reinterpret_cast<DllUnregisterServerFunction>(dlsym(library, "DllUnregisterServer"));
  auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(library, "DllCanUnloadNow"));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_NE(unregisterServer, nullptr);
  ASSERT_NE(canUnload, nullptr);
  EXPECT_EQ(dlsym(library, "ControlModuleAttach"), nullptr);

  WriteForeignEntries();
  const auto before = DumpRoot(HKEY_CLASSES_ROOT);
  // The entry point takes no path, so the library has to find out its own file name.
  ASSERT_EQ(registerServer(), S_OK);
  char real[PATH_MAX];
  // The registered path is compared with symbolic links resolved, so the build path may itself
  // contain links.
  ASSERT_NE(realpath(PINDRELCORE_PATH, real), nullptr);
  EXPECT_EQ(ReadString(HKEY_CLASSES_ROOT, std::u16string(kControlKey) + u"\\InprocServer32"),
            platform::com::Utf8ToUtf16(real));

  // The host finds the control's class factory through the registration; the object-model
  // classes are registered but not served.
  {
    // The inner scope decides when the factory is released: at its closing brace, before canUnload
    // is asked again.
    ComPtr<IClassFactory> factory;
    // Registration names the file that is already loaded, so the factory comes from the same
    // library instance that canUnload belongs to.
    ASSERT_EQ(CoGetClassObject(kClsidPindrel, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               factory.PutVoid()),
              S_OK);
    EXPECT_EQ(canUnload(), S_FALSE);  // the factory holds the module
    ComPtr<IUnknown> layout;
    // Here the library does load and itself refuses the class, unlike the earlier test, where
    // loading the text file already fails.
    EXPECT_EQ(CoCreateInstance(kClsidPindrelLayout, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               layout.PutVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
  }
  EXPECT_EQ(canUnload(), S_OK);

  ASSERT_EQ(unregisterServer(), S_OK);
  EXPECT_EQ(control_test::Describe(DumpRoot(HKEY_CLASSES_ROOT)), control_test::Describe(before));
  // The library stays loaded: its registry keeps its connections for the life of the process.
}

#endif  // PINDRELCORE_PATH

}  // namespace
