/*
 * Runs one install element for app.cfg over a temporary package folder and application folder and
 * checks what lands on disk, in the log and in the dialog. SetUp writes the package's file and
 * binds a FILES section to the element factory; each test then prepares the application folder and
 * calls Run. The tests cover a missing, a mergeable and an unreadable installed file, and a merge
 * that cannot be saved. Installed files must be written before Run, since Run carries out the
 * whole install.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "datatree/section.h"
#include "element_test_util.h"
#include "installer/config_keys.h"
#include "installer/install_target.h"

namespace {

using namespace element_test;
using datatree::Section;
using installer::IInstallElement;
namespace cls = installer::config::classname;

class ConfigMergeTest : public ::testing::Test {
 protected:
  // The child section needs its class name before Resolve, which binds the children by class; a
  // section added afterwards would stay unbound and Run would find no element.
  void SetUp() override {
    Section package(root_.Pkg("app.cfg").c_str(), 0);
    Section* main = package.GetOrCreateSection("MAIN", nullptr);
    main->AddString("Server", "new.example", nullptr);
    main->AddInt("Port", 8080, nullptr);
    package.GetOrCreateSection("NEWSECTION", nullptr)->AddInt("Added", 1, nullptr);
    ASSERT_TRUE(package.Save());
    Section* s = files_.CreateSection("app.cfg", nullptr);
    s->SetClassName(cls::kInstallConfig);
    s->AddString("source", root_.Pkg().c_str(), nullptr);
    s->AddString("destination", root_.App().c_str(), nullptr);
    Resolve(&files_);
  }
  // Drives the element in the order install, register, write uninstall info. The ASSERT leaves
  // only this helper, so the test body goes on to its own checks after a failed lookup.
  void Run() {
    IInstallElement* e = IInstallElement::Of(files_.SectionByName("app.cfg"));
    ASSERT_NE(e, nullptr);
    e->SetInstaller(&installer_);
    e->Install();
    e->Register();
    e->WriteUninstallInfo();
  }

  // The declaration order matters: installer_ is built from recorder_ and root_, so both must come
  // first. They are also destroyed after it.
  TempRoot root_;
  Recorder recorder_;
  TestInstaller installer_{&recorder_, root_.App()};
  Section files_{"FILES"};
};

TEST_F(ConfigMergeTest, WithoutAnInstalledFileThePackagesFileIsCopiedByteForByte) {
  // Read before the install, so the comparison is with the package's file as it was shipped.
  std::string text = ReadFile(root_.Pkg("app.cfg"));
  Run();
  EXPECT_EQ(ReadFile(root_.App("app.cfg")), text);
  EXPECT_TRUE(recorder_.HasLine("File app.cfg copied"));
  const char* className = nullptr;
  installer_.uninstallInfo.SectionByName("app.cfg")->GetClassInfo(nullptr, &className, nullptr);
  EXPECT_STREQ(className, cls::kUninstallTarget);
}

TEST_F(ConfigMergeTest, PackageValuesWinAndInstalledExtrasStay) {
  {
    // The block destroys this tree before Run, so the element works from the saved file alone.
    Section installed(root_.App("app.cfg").c_str(), 0);
    Section* main = installed.GetOrCreateSection("MAIN", nullptr);
    main->AddString("Server", "old.example", nullptr);
    main->AddString("UserSetting", "mine", nullptr);
    installed.GetOrCreateSection("USER", nullptr)->AddInt("Width", 640, nullptr);
    ASSERT_TRUE(installed.Save());
  }
  Run();
  EXPECT_TRUE(recorder_.HasLine("File app.cfg copied")) << recorder_.All();
  Section merged(root_.App("app.cfg").c_str(), 0);
  ASSERT_TRUE(merged.Load());
  Section* main = merged.SectionByName("MAIN");
  // Server stands in both files and takes the package's value. UserSetting and USER exist only in
  // the installed file and survive, while Port and NEWSECTION come from the package alone.
  EXPECT_STREQ(main->ValueListByName("Server")->GetString(), "new.example");
  EXPECT_EQ(main->ValueListByName("Port")->GetInt(), 8080);
  EXPECT_STREQ(main->ValueListByName("UserSetting")->GetString(), "mine");
  EXPECT_EQ(merged.SectionByName("USER")->ValueListByName("Width")->GetInt(), 640);
  EXPECT_EQ(merged.SectionByName("NEWSECTION")->ValueListByName("Added")->GetInt(), 1);
}

TEST_F(ConfigMergeTest, AnInstalledFileThatIsNoTsqIsKeptAndThePackagesGoesBeside) {
  // A section left open: the reader reports the file as damaged.
  const std::string broken = "{ MAIN:\r\n    (string)Server=mine\r\n";
  WriteFile(root_.App("app.cfg"), broken);
  Run();
  // The damaged file must stay byte for byte as it was, and the package's text goes to app.cfg.new
  // instead.
  EXPECT_EQ(ReadFile(root_.App("app.cfg")), broken);
  EXPECT_EQ(ReadFile(root_.App("app.cfg.new")), ReadFile(root_.Pkg("app.cfg")));
  EXPECT_TRUE(recorder_.HasLine("Error loading one of the config (TSQ text) files: " + root_.Pkg("app.cfg") +
                                " AND " + root_.App("app.cfg")))
      << recorder_.All();
  // The size is asserted first because indexing an empty vector would be undefined.
  ASSERT_EQ(installer_.dialog.errors.size(), 1u);
  EXPECT_EQ(installer_.dialog.errors[0], "Cannot copy app.cfg. " + root_.App("app.cfg") +
                                             " is no configuration file. The package's file is beside it as " +
                                             root_.App("app.cfg.new") + ".");
}

TEST_F(ConfigMergeTest, AMergeThatCannotBeSavedFailsAndKeepsTheInstalledFile) {
  {
    Section installed(root_.App("app.cfg").c_str(), 0);
    installed.GetOrCreateSection("MAIN", nullptr)->AddString("Server", "old.example", nullptr);
    ASSERT_TRUE(installed.Save());
  }
  const std::string before = ReadFile(root_.App("app.cfg"));
  // Every temporary name this process could save through is taken by a directory.
  for (int n = 0; n < 1000; ++n)
    std::filesystem::create_directory(root_.App("app.cfg") + ".tmp" + std::to_string(getpid()) +
                                      "_" + std::to_string(n));
  // The element runs in this same process, so the getpid() in the directory names matches its own.
  // A directory cannot be opened for writing, which blocks app.cfg.tmp<pid>_0 up to _999.
  Run();
  EXPECT_EQ(ReadFile(root_.App("app.cfg")), before);
  EXPECT_TRUE(recorder_.HasLine("Error saving the merged config (TSQ text) file: " +
                                root_.App("app.cfg")))
      << recorder_.All();
  ASSERT_EQ(installer_.dialog.errors.size(), 1u);
  EXPECT_EQ(installer_.dialog.errors[0],
            "Cannot copy app.cfg. The merged file " + root_.App("app.cfg") + " could not be saved.");
}

}  // namespace
