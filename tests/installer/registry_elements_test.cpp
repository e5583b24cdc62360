#include <gtest/gtest.h>

#include "datatree/section.h"
#include "element_test_util.h"
#include "installer/config_keys.h"
#include "installer/element_io.h"
#include "installer/install_log.h"
#include "installer/install_target.h"

namespace {

using namespace element_test;
using datatree::Section;
using installer::IInstallElement;
using installer::IUninstallElement;
namespace cls = installer::config::classname;
namespace io = installer::element_io;

bool KeyExists(HKEY root, const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::string StringValue(HKEY root, const char* path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buffer[512] = {};
  DWORD size = sizeof buffer - 1, type = 0;
  LONG r = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return r == ERROR_SUCCESS ? buffer : "<no value>";
}

class RegistryElementTest : public ::testing::Test {
 protected:
  void SetUp() override { installer::SetLogPath(root_.Dir() + "/Install.log"); }
  void TearDown() override { installer::SetLogPath(""); }
  Section* Element(const char* action) {
    Section* s = files_.CreateSection("reg", nullptr);
    s->SetClassName(cls::kInstallRegistry);
    Section* install = s->CreateSection("INSTALL", nullptr);
    if (action) install->AddString("InstallAction", action, nullptr);
    return s;
  }
  int Install() {
    Resolve(&files_);
    IInstallElement* e = IInstallElement::Of(files_.SectionByName("reg"));
    EXPECT_NE(e, nullptr);
    e->SetInstaller(&installer_);
    e->Install();
    int r = e->Register();
    e->WriteUninstallInfo();
    return r;
  }
  bool Uninstall() {
    Section file(root_.App("u.tsq").c_str(), 0);
    file.Merge(&installer_.uninstallInfo, 0);
    EXPECT_TRUE(file.Save());
    info_ = std::make_unique<Section>(root_.App("u.tsq").c_str(), 0);
    EXPECT_TRUE(info_->Load());
    Resolve(info_.get());
    IUninstallElement* e = IUninstallElement::Of(info_->SectionByName("reg"));
    if (!e) return false;
    e->SetUninstaller(&uninstaller_);
    return e->Uninstall() == installer::kElementDone;
  }

  TempRoot root_;
  Recorder recorder_;
  TestInstaller installer_{&recorder_, root_.App()};
  TestUninstaller uninstaller_{&recorder_, root_.App()};
  Section files_{"FILES"};
  std::unique_ptr<Section> info_;
};

TEST_F(RegistryElementTest, EntriesAreWrittenAsKeysAndTypedValues) {
  Section* install = Element(nullptr)->SectionByName("INSTALL");
  Section* key = install->CreateSection("HKLM\\Software\\Test", nullptr);
  key->AddInt("Version", 3, nullptr);
  key->AddString("Name", "tessary", nullptr);
  key->CreateSection("Sub", nullptr)->AddString("Inner", "x", nullptr);
  EXPECT_EQ(Install(), installer::kElementDone) << recorder_.All();
  EXPECT_EQ(io::ReadDword(HKEY_LOCAL_MACHINE, "Software\\Test", "Version", false, nullptr), 3u);
  EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, "Software\\Test", "Name"), "tessary");
  EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, "Software\\Test\\Sub", "Inner"), "x");
  EXPECT_TRUE(recorder_.HasLine("Processing registry entry: reg"));
  EXPECT_TRUE(recorder_.HasLine("Wrote registry: HKLM\\Software\\Test"));
  EXPECT_TRUE(recorder_.HasLine("File reg copied"));
  // Written at install only: nothing recorded.
  EXPECT_TRUE(installer_.uninstallInfo.SectionByName("reg")->IsNull());
}

TEST_F(RegistryElementTest, BadKeyPathsFailTheElementAndWriteNothingAfter) {
  struct Case {
    const char* path;
    const char* line;
  } cases[] = {{"Software\\Test", "Incorrect registry path (no root branch recognized): Software\\Test"},
               {"HKLM", "Incorrect registry path: HKLM"},
               {"\\Software", "Incorrect registry path: \\Software"},
               {"HKLM\\", "Incorrect registry path: HKLM\\"}};
  for (const auto& c : cases) {
    files_.Remove("reg");
    Section* install = Element(nullptr)->SectionByName("INSTALL");
    install->CreateSection(c.path, nullptr)->AddInt("A", 1, nullptr);
    install->CreateSection("HKCU\\Software\\After", nullptr)->AddInt("B", 1, nullptr);
    EXPECT_EQ(Install(), installer::kElementFailed) << c.path;
    EXPECT_TRUE(recorder_.HasLine(c.line)) << recorder_.All();
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\After"));
  }
}

TEST_F(RegistryElementTest, MappedPathsAreWrittenAndRecorded) {
  installer_.pathNames["APPDIR"] = "/opt/tessary";
  Section* install = Element("InstallAndUninstall")->SectionByName("INSTALL");
  install->AddInt("MapPaths", 1, nullptr);
  Section* key = install->CreateSection("HKCU\\Software\\Mapped", nullptr);
  key->AddString("Home", "%APPDIR%\\bin", nullptr);
  key->AddInt("Keep", 7, nullptr);
  EXPECT_EQ(Install(), installer::kElementDone);
  EXPECT_EQ(StringValue(HKEY_CURRENT_USER, "Software\\Mapped", "Home"), "/opt/tessary\\bin");
  Section* entry = installer_.uninstallInfo.SectionByName("reg");
  const char* className = nullptr;
  entry->GetClassInfo(nullptr, &className, nullptr);
  EXPECT_STREQ(className, cls::kUninstallRegistry);
  EXPECT_STREQ(entry->SectionByName("INSTALLED")->SectionByName("HKCU\\Software\\Mapped")
                   ->ValueListByName("Home")->GetString(),
               "/opt/tessary\\bin");
  // At uninstall the named values are deleted again; the key stays.
  EXPECT_TRUE(Uninstall()) << recorder_.All();
  EXPECT_EQ(StringValue(HKEY_CURRENT_USER, "Software\\Mapped", "Home"), "<no value>");
  EXPECT_EQ(StringValue(HKEY_CURRENT_USER, "Software\\Mapped", "Keep"), "<no value>");
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Software\\Mapped"));
}

TEST_F(RegistryElementTest, CreateOnUninstallWritesOnlyAtUninstall) {
  Section* install = Element("CreateOnUninstall")->SectionByName("INSTALL");
  install->CreateSection("HKCU\\Software\\Later", nullptr)->AddInt("Flag", 1, nullptr);
  EXPECT_EQ(Install(), installer::kElementDone);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Later"));
  EXPECT_TRUE(recorder_.HasLine("Registry action CreateOnUninstall requires no processing at install time"));
  EXPECT_TRUE(Uninstall());
  EXPECT_EQ(io::ReadDword(HKEY_CURRENT_USER, "Software\\Later", "Flag", false, nullptr), 1u);
}

TEST_F(RegistryElementTest, RemoveOnInstallDeletesValuesAndNeverFails) {
  io::WriteDword(HKEY_CURRENT_USER, "Software\\Old", "Gone", 1);
  io::WriteDword(HKEY_CURRENT_USER, "Software\\Old", "Stays", 1);
  Section* install = Element("removeoninstall")->SectionByName("INSTALL");
  Section* key = install->CreateSection("HKCU\\Software\\Old", nullptr);
  key->AddInt("Gone", 0, nullptr);
  key->AddInt("Missing", 0, nullptr);
  EXPECT_EQ(Install(), installer::kElementDone);
  EXPECT_EQ(StringValue(HKEY_CURRENT_USER, "Software\\Old", "Gone"), "<no value>");
  EXPECT_EQ(io::ReadDword(HKEY_CURRENT_USER, "Software\\Old", "Stays", false, nullptr), 1u);
  // The value deletion logs through the installer log.
  EXPECT_NE(ReadFile(root_.Dir() + "/Install.log").find("Not deleted registry value: Software\\Old[Missing]\n"),
            std::string::npos)
      << ReadFile(root_.Dir() + "/Install.log");
  EXPECT_TRUE(recorder_.HasLine("Deleted the specified registry values in: HKCU\\Software\\Old"));
}

TEST_F(RegistryElementTest, UninstallKeysGoWithTheirSubkeysAndRootsAreRefused) {
  io::WriteDword(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Product\\Deep\\Deeper", "v", 1);
  io::WriteDword(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Other", "v", 1);
  Section* s = files_.CreateSection("reg", nullptr);
  s->SetClassName(cls::kInstallRegistry);
  Section* uninstall = s->CreateSection("UNINSTALL", nullptr);
  uninstall->CreateSection("HKLM\\Software\\Vendor\\Product", nullptr);
  uninstall->CreateSection("HKLM\\", nullptr);
  EXPECT_EQ(Install(), installer::kElementDone);
  EXPECT_FALSE(installer_.uninstallInfo.SectionByName("reg")->SectionByName("UNINSTALL")->IsNull());
  EXPECT_FALSE(Uninstall());  // the refused root entry makes it fail
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Product"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Vendor\\Other"));
  EXPECT_TRUE(recorder_.HasLine("Deleted: HKLM\\Software\\Vendor\\Product"));
  EXPECT_TRUE(recorder_.HasLine("Incorrect registry path: HKLM\\"));
  EXPECT_TRUE(recorder_.HasLine("Removing registry entries: "));
}

}  // namespace
