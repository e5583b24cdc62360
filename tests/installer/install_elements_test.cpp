/*
 * Runs install and uninstall elements end to end on real files, registry values and configuration
 * files in a temporary root. A test fills a FILES section, Resolve binds objects to its children,
 * and RunInstall drives them with a recording installer. The uninstall information gathered there
 * is usually saved, read back and given to RunUninstall. Settings have to be added before Resolve,
 * because an element copies its section when it is bound. Results are judged by disk contents,
 * usage counters, log lines, scripted dialog questions and the list of operations pending for a
 * restart. The subdirectory and content generator fixtures extend the file fixture and share its
 * root, recorder, installer and uninstaller.
 */
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

#include "datatree/section.h"
#include "element_test_util.h"
#include "installer/config_keys.h"
#include "installer/element_io.h"
#include "installer/install_cg.h"
#include "installer/install_subdir.h"
#include "installer/pending_operations.h"

namespace {

using namespace element_test;
using datatree::Section;
using installer::IInstallElement;
using installer::IUninstallElement;
namespace cls = installer::config::classname;
namespace io = installer::element_io;

// The value names under this key are full paths of installed files and the data is the number of
// users, so a test must ask with exactly the path that the element installed to.
constexpr const char* kSharedDlls = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
// Content generators are counted here and not in the shared list, so the counter tests for modules
// read this key.
constexpr const char* kCgCounters = "Software\\Quorvane\\ZEP\\CGUninstall";

// The section name doubles as the file or tree name, while src and dst are the directories that
// hold it: name a.txt with destination /opt/x gives /opt/x/a.txt. The returned section belongs to
// files, and callers add further keys through it before Resolve.
Section* AddElement(Section* files, const char* name, const char* className, const std::string& src,
                    const std::string& dst) {
  Section* s = files->CreateSection(name, nullptr);
  s->SetClassName(className);
  s->AddString("source", src.c_str(), nullptr);
  s->AddString("destination", dst.c_str(), nullptr);
  return s;
}

// Install, Register and WriteUninstallInfo as the flow runs them; Register's result.
int RunInstall(Section* files, const char* name, TestInstaller* installer) {
  IInstallElement* e = IInstallElement::Of(files->SectionByName(name));
  EXPECT_NE(e, nullptr) << name;
  // EXPECT_NE records the failure but lets the function go on, so this return keeps a null pointer
  // from being used. The -1 also makes the caller's comparison with an element result fail.
  if (!e) return -1;
  e->SetInstaller(installer);
  e->Install();
  int r = e->Register();
  // Called whatever Register returned. The element itself decides whether there is something to
  // record: a postponed file, for example, leaves no entry.
  e->WriteUninstallInfo();
  return r;
}

int RunUninstall(Section* info, const char* name, TestUninstaller* uninstaller) {
  // Binding happens here, so the tests can pass freshly loaded information directly. A caller that
  // wants several elements from one section binds it once itself instead.
  Resolve(info);
  IUninstallElement* e = IUninstallElement::Of(info->SectionByName(name));
  EXPECT_NE(e, nullptr) << name;
  if (!e) return -1;
  e->SetUninstaller(uninstaller);
  return e->Uninstall();
}

// The uninstall information saved and read back, as the uninstall flow gets it.
std::unique_ptr<Section> SavedAndLoaded(Section* info, const std::string& path) {
  Section file(path.c_str(), 0);
  // Merging into a separate section leaves the caller's information as it was, which lets a test
  // save the same information again under another name and uninstall a second time.
  file.Merge(info, 0);
  EXPECT_TRUE(file.Save());
  // A new object is filled from disk, so a value that did not survive being written as text would
  // show up in the uninstall that follows.
  auto loaded = std::make_unique<Section>(path.c_str(), 0);
  EXPECT_TRUE(loaded->Load());
  return loaded;
}

// The null last argument drops the information whether the value was found. A missing value
// therefore reads as 0, just like a stored 0.
std::uint32_t Counter(const char* key, const std::string& name) {
  return io::ReadDword(HKEY_LOCAL_MACHINE, key, name, false, nullptr);
}

// ---- Class table, factory and interfaces

TEST(ElementFactoryTest, TheNineClassNamesMakeElementsOfTheirFamily) {
  struct Case {
    const char* name;
    bool install;
  } cases[] = {{cls::kInstallTarget, true},     {cls::kUninstallTarget, false},
               {cls::kInstallSubdir, true},     {cls::kUninstallSubdir, false},
               {cls::kInstallCG, true},         {cls::kUninstallCG, false},
               {cls::kInstallRegistry, true},   {cls::kUninstallRegistry, false},
               {cls::kInstallConfig, true}};
  Section files("FILES");
  // Each section is named after its class, so the loops below can use the same string to find the
  // section again and to label a failure.
  for (const auto& c : cases) files.CreateSection(c.name, nullptr)->SetClassName(c.name);
  // Letter case differs, a class outside the table, a class id: no element.
  files.CreateSection("wrongcase", nullptr)->SetClassName("ZEPInstBase.installtarget");
  files.CreateSection("unknown", nullptr)->SetClassName("ZEPInstBase.InstallEverything");
  files.CreateSection("byid", nullptr)->SetClassId(7);
  // The bad sections are resolved together with the good ones, which also shows that a class that
  // cannot be made does not stop its neighbours from being bound.
  Resolve(&files);
  for (const auto& c : cases) {
    Section* s = files.SectionByName(c.name);
    ASSERT_NE(s->BoundObject(), nullptr) << c.name;
    // The two checks together show that the families exclude each other: an element that answers
    // as an install element gives null when asked for the uninstall interface, and the reverse.
    EXPECT_EQ(IInstallElement::Of(s) != nullptr, c.install) << c.name;
    EXPECT_EQ(IUninstallElement::Of(s) != nullptr, !c.install) << c.name;
  }
  for (const char* name : {"wrongcase", "unknown", "byid"}) {
    EXPECT_EQ(files.SectionByName(name)->BoundObject(), nullptr) << name;
    // Asking a section without a bound object yields null, so callers can use this one test both
    // for unknown classes and for elements of the other family.
    EXPECT_EQ(IInstallElement::Of(files.SectionByName(name)), nullptr);
  }
}

TEST(ElementFactoryTest, InterfacesAndBindingFollowTheContract) {
  Section files("FILES");
  Section* s = files.CreateSection("a.txt", nullptr);
  s->SetClassName(cls::kInstallTarget);
  s->AddString("destination", "/opt/x", nullptr);
  Resolve(&files);
  IInstallElement* first = IInstallElement::Of(s);
  ASSERT_NE(first, nullptr);
  installer::InstallTarget* element = first->Element();
  LONG count = element->RefCount();
  // Asking again gives the same pointer and leaves the reference count alone. The pointer is
  // borrowed, which is why none of the tests releases what Of returns.
  EXPECT_EQ(IInstallElement::Of(s), first);
  EXPECT_EQ(element->RefCount(), count);
  // The element took a copy of its section at binding.
  EXPECT_EQ(element->Name(), "a.txt");
  EXPECT_EQ(element->DestinationPath(), "/opt/x/a.txt");

  auto* factory = new installer::ElementFactory;
  // The factory is on the heap and lives by its reference count; this reference is given back by
  // the Release at the end of the test.
  factory->AddRef();
  // A known class name is not enough: the object must also offer the requested interface,
  // otherwise the result is null. The next line covers the opposite case, a good interface with an
  // unknown name.
  EXPECT_EQ(factory->CreateByName(cls::kInstallTarget, datatree::kIdObjectFactory), nullptr);
  EXPECT_EQ(factory->CreateByName("nothing", datatree::kIdObject), nullptr);
  datatree::InterfaceRef* object = factory->CreateByName(cls::kUninstallCG, datatree::kIdObject);
  ASSERT_NE(object, nullptr);
  auto* binding = static_cast<datatree::IBoundObject*>(object->GetInterface(datatree::kIdBoundObject));
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->Sync(), 0);    // no section set: nothing done
  EXPECT_EQ(binding->Attach(), 0);
  // The binding interface holds a reference of its own, so it is released separately from the
  // object it was obtained from.
  binding->Release();
  object->Release();
  factory->Release();
}

// ---- File element

class FileElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installer looks up folders by macro name in this map, so the temporary directory has to
    // be entered before an element runs.
    installer_.folders["TEMPDIR"] = root_.Dir() + "/tmp";
    WriteFile(root_.Pkg("tool.bin"), "new contents");
  }
  Section* Element(const char* name = "tool.bin") {
    return AddElement(&files_, name, cls::kInstallTarget, root_.Pkg(), root_.App());
  }

  // The order of these members matters. They are constructed from top to bottom, and the installer
  // and the uninstaller take the address of the recorder and a path from the root, so both must
  // stand above them.
  TempRoot root_;
  Recorder recorder_;
  TestInstaller installer_{&recorder_, root_.App()};
  TestUninstaller uninstaller_{&recorder_, root_.App()};
  Section files_{"FILES"};
};

TEST_F(FileElementTest, AFreshFileIsCopiedRecordedAndRemoved) {
  Element();
  Resolve(&files_);
  // Nothing exists at the destination, so no comparison and no question are needed and the element
  // finishes at once.
  EXPECT_EQ(RunInstall(&files_, "tool.bin", &installer_), installer::kElementDone);
  EXPECT_EQ(ReadFile(root_.App("tool.bin")), "new contents");
  EXPECT_TRUE(recorder_.HasLine("File tool.bin copied")) << recorder_.All();
  EXPECT_TRUE(recorder_.HasLine("Registered file tool.bin"));

  Section* entry = installer_.uninstallInfo.SectionByName("tool.bin");
  const char* className = nullptr;
  entry->GetClassInfo(nullptr, &className, nullptr);
  EXPECT_STREQ(className, cls::kUninstallTarget);
  EXPECT_EQ(std::string(entry->ValueListByName("location")->GetString()), root_.App("tool.bin"));
  EXPECT_EQ(entry->ValueListByName("COMUnregister")->GetInt(), 0);
  EXPECT_EQ(entry->ValueListByName("CommonShared")->GetInt(), 0);
  EXPECT_EQ(entry->ValueListByName("DONTUninstall")->GetInt(), 0);
  // The count pins the entry to exactly the four values checked above. A further value written by
  // the element would fail here and should then get a check of its own.
  EXPECT_EQ(entry->Count(), 4);

  auto info = SavedAndLoaded(&installer_.uninstallInfo, root_.App("uninstall.tsq"));
  EXPECT_EQ(RunUninstall(info.get(), "tool.bin", &uninstaller_), installer::kElementDone);
  EXPECT_FALSE(fs::exists(root_.App("tool.bin")));
  EXPECT_TRUE(recorder_.HasLine("File " + root_.App("tool.bin") + " deleted")) << recorder_.All();
}

TEST_F(FileElementTest, LastWriteTimesDecideWhenVersionsCannot) {
  struct Case {
    long installedTime;
    bool replaced;
  } cases[] = {{2000000000, false}, {1000000000, true}};
  for (const auto& c : cases) {
    // A new section for each round is needed because the bound element keeps its own copy of the
    // settings and the state of its last run.
    Section files("FILES");
    Section* s = AddElement(&files, "tool.bin", cls::kInstallTarget, root_.Pkg(), root_.App());
    s->AddInt("UseFileTime", 1, nullptr);
    Resolve(&files);
    WriteFile(root_.App("tool.bin"), "installed");
    // The time is set after the contents, since writing the file would reset it. With the package
    // at 1500000000, an installed file at 2000000000 is newer and stays, and one at 1000000000 is
    // older and is replaced.
    SetTime(root_.App("tool.bin"), c.installedTime);
    SetTime(root_.Pkg("tool.bin"), 1500000000);
    RunInstall(&files, "tool.bin", &installer_);
    EXPECT_EQ(ReadFile(root_.App("tool.bin")), c.replaced ? "new contents" : "installed");
    EXPECT_EQ(recorder_.HasLine("Skipping copy for file tool.bin because of newer or same version found"),
              !c.replaced);
    EXPECT_TRUE(installer_.dialog.queries.empty());
    // The recorder is shared by the rounds. Without this, the skip line from the first round would
    // still be found in the second, where it must be absent.
    recorder_.log.clear();
  }
}

#if defined(TEST_VERSION_1_PATH) && defined(TEST_VERSION_2_PATH)
// Built only when the build supplies two libraries with different version notes, because plain
// text files carry no version to compare.
TEST_F(FileElementTest, VersionNotesDecideBeforeTimes) {
  struct Case {
    const char* installed;
    const char* package;
    int compare;
    bool replaced;
  } cases[] = {{TEST_VERSION_2_PATH, TEST_VERSION_1_PATH, installer::kInstalledNewer, false},
               {TEST_VERSION_1_PATH, TEST_VERSION_2_PATH, installer::kInstalledOlder, true},
               {TEST_VERSION_2_PATH, TEST_VERSION_2_PATH, installer::kInstalledSame, false}};
  for (const auto& c : cases) {
    Section files("FILES");
    Section* s = AddElement(&files, "lib.so", cls::kInstallTarget, root_.Pkg(), root_.App());
    s->AddInt("UseFileTime", 1, nullptr);  // never reached: the versions decide
    s->AddInt("CommonShared", 1, nullptr);
    Resolve(&files);
    fs::copy_file(c.installed, root_.App("lib.so"), fs::copy_options::overwrite_existing);
    fs::copy_file(c.package, root_.Pkg("lib.so"), fs::copy_options::overwrite_existing);
    SetTime(root_.App("lib.so"), c.replaced ? 2000000000 : 1000000000);  // times say the opposite
    SetTime(root_.Pkg("lib.so"), 1500000000);
    // Takes away the counter left by the round before, so the values expected below, 2 for a kept
    // copy and 1 for a replaced one, do not depend on the order of the cases.
    io::DeleteValue(HKEY_LOCAL_MACHINE, kSharedDlls, root_.App("lib.so"));
    RunInstall(&files, "lib.so", &installer_);
    // The element is fetched after the run because the compare result is state that Install leaves
    // in it.
    auto* e = IInstallElement::Of(files.SectionByName("lib.so"))->Element();
    EXPECT_EQ(e->LastCompareResult(), c.compare) << c.installed;
    EXPECT_EQ(ReadFile(root_.App("lib.so")), ReadFile(c.replaced ? c.package : c.installed));
    // A copy that was there before this package counts twice.
    EXPECT_EQ(Counter(kSharedDlls, root_.App("lib.so")), c.replaced ? 1u : 2u);
  }
  EXPECT_TRUE(installer_.dialog.queries.empty());
}
#endif

TEST_F(FileElementTest, UndecidableFilesAskAndNoToAllSkipsTheRest) {
  WriteFile(root_.Pkg("b.bin"), "b new");
  Element("tool.bin");
  Element("b.bin");
  Resolve(&files_);
  WriteFile(root_.App("tool.bin"), "old a");
  WriteFile(root_.App("b.bin"), "old b");
  // One answer is scripted for two conflicting files. It is kept in the installer's answerForAll,
  // not in the element, so the second element finds it there and skips its file without asking.
  installer_.dialog.answers = {installer::QueryAnswer::kNoToAll};
  RunInstall(&files_, "tool.bin", &installer_);
  RunInstall(&files_, "b.bin", &installer_);
  // ASSERT is used because the next line reads the first entry, which would be out of range if no
  // question had been asked.
  ASSERT_EQ(installer_.dialog.queries.size(), 1u);
  EXPECT_EQ(installer_.dialog.queries[0], "Cannot tell whether tool.bin is newer. Replace it?");
  EXPECT_EQ(installer_.answerForAll, installer::kAnswerNoToAll);
  EXPECT_EQ(ReadFile(root_.App("tool.bin")), "old a");
  EXPECT_EQ(ReadFile(root_.App("b.bin")), "old b");
}

TEST_F(FileElementTest, ALockedDestinationIsReplacedAtTheNextRestart) {
  WriteFile(root_.App("tool.bin"), "in use");
  Element()->AddInt("UseFileTime", 1, nullptr);
  // An old time together with UseFileTime makes the replacement certain without a question, so the
  // lock is the one thing that keeps the file from being copied.
  SetTime(root_.App("tool.bin"), 1000000000);
  Resolve(&files_);
  int registered = 0;
  {
    // The lock lives in a block of its own. It must be held during the install and be gone before
    // the pending operations run, as it would be after a real restart.
    LockHolder lock(root_.App("tool.bin"));
    ASSERT_TRUE(lock.Locked());
    registered = RunInstall(&files_, "tool.bin", &installer_);
  }

  // Register reports the restart, which tells the flow that this element is unfinished and has to
  // be taken up again later.
  EXPECT_EQ(registered, installer::kElementAtRestart);
  EXPECT_EQ(ReadFile(root_.App("tool.bin")), "in use");
  EXPECT_TRUE(recorder_.HasLine("Postponed install for file tool.bin")) << recorder_.All();
  EXPECT_EQ(recorder_.reboots, 1);
  // Nothing recorded for the uninstall yet; the postponed setup holds the element.
  EXPECT_TRUE(installer_.uninstallInfo.SectionByName("tool.bin")->IsNull());
  Section* saved = installer_.postponed.SectionByName("FILES")->SectionByName("tool.bin");
  ASSERT_FALSE(saved->IsNull());
  // The decision already made is saved with the element: 1000000000 is older than the package's
  // file, hence kInstalledOlder. The postponed run can then continue without comparing again, when
  // the old file is already gone.
  EXPECT_EQ(saved->ValueListByName("ciFlag")->GetInt(), installer::kInstalledOlder);
  EXPECT_EQ(std::string(saved->ValueListByName("CurrentInstancePath")->GetString()), root_.App("tool.bin"));
  // The pending operation: the package's copy, staged beside the destination, replaces it
  // when the pending operations run after the restart.
  auto ops = installer::PendingOperations();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].target, root_.App("tool.bin"));
  // Staging beside the target puts both names in one directory and so on one file system, which a
  // rename requires.
  EXPECT_EQ(io::ParentDirectory(ops[0].source), root_.App());
  // The staged copy is read before the operations run, because running them consumes it, as the
  // check further down confirms.
  EXPECT_EQ(ReadFile(ops[0].source), "new contents");
  // The result is the number of operations carried out, here the single replacement.
  EXPECT_EQ(installer::RunPendingOperations(true), 1);
  EXPECT_EQ(ReadFile(root_.App("tool.bin")), "new contents");
  EXPECT_FALSE(fs::exists(ops[0].source));
  EXPECT_TRUE(installer::PendingOperations().empty());
}

TEST_F(FileElementTest, ThePostponedRunRegistersAndRecordsTheFile) {
  Element()->AddInt("CommonShared", 1, nullptr);
  Resolve(&files_);
  WriteFile(root_.App("tool.bin"), "in use");
  {
    LockHolder lock(root_.App("tool.bin"));
    ASSERT_TRUE(lock.Locked());
    // Neither a version nor UseFileTime can settle this case, so the compare result is
    // kCannotTell, and that is the value the postponed run has to bring back.
    ASSERT_EQ(RunInstall(&files_, "tool.bin", &installer_), installer::kElementAtRestart);
  }
  // The first run must not count a file that is not yet in place. If both runs counted, the file
  // would keep a user that no uninstall removes.
  EXPECT_EQ(Counter(kSharedDlls, root_.App("tool.bin")), 0u);
  // The restart: the pending replacement runs, then PostSetup.cfg is bound again.
  EXPECT_EQ(installer::RunPendingOperations(true), 1);
  // Saving and loading imitates the new process after a restart: nothing but what was written into
  // the postponed section is available to the second run.
  auto postSetup = SavedAndLoaded(&installer_.postponed, root_.App("PostSetup.cfg"));
  Section* files = postSetup->SectionByName("FILES");
  Resolve(files);
  IInstallElement* e = IInstallElement::Of(files->SectionByName("tool.bin"));
  ASSERT_NE(e, nullptr);
  // A fresh recorder and installer keep the second run apart from the first, so the uninstall
  // entry found below can only come from the postponed run.
  Recorder later;
  TestInstaller second(&later, root_.App());
  e->SetInstaller(&second);
  // Takes the place of Install, which is not called in the postponed run. It has to come before
  // Register and WriteUninstallInfo, because both depend on the state it restores.
  e->LoadPostponedState();
  EXPECT_EQ(e->Register(), installer::kElementDone);
  e->WriteUninstallInfo();
  EXPECT_EQ(ReadFile(root_.App("tool.bin")), "new contents");
  // Counted once by the postponed run (the first run's compare result 4 is restored).
  EXPECT_EQ(e->Element()->LastCompareResult(), installer::kCannotTell);
  EXPECT_EQ(Counter(kSharedDlls, root_.App("tool.bin")), 1u);
  Section* entry = second.uninstallInfo.SectionByName("tool.bin");
  EXPECT_EQ(std::string(entry->ValueListByName("location")->GetString()), root_.App("tool.bin"));
  EXPECT_EQ(entry->ValueListByName("CommonShared")->GetInt(), 1);
}

TEST_F(FileElementTest, AnUnknownUsageAsksAndNoToAllKeepsTheRest) {
  WriteFile(root_.Pkg("b.bin"), "b");
  Element("tool.bin")->AddInt("CommonShared", 1, nullptr);
  Element("b.bin")->AddInt("CommonShared", 1, nullptr);
  Resolve(&files_);
  RunInstall(&files_, "tool.bin", &installer_);
  RunInstall(&files_, "b.bin", &installer_);
  // Both installs had counted their file. Removing the values leaves entries that say the file is
  // shared but no number to go by, which is the situation in which the uninstaller has to ask.
  io::DeleteValue(HKEY_LOCAL_MACHINE, kSharedDlls, root_.App("tool.bin"));
  io::DeleteValue(HKEY_LOCAL_MACHINE, kSharedDlls, root_.App("b.bin"));
  auto info = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u.tsq"));
  uninstaller_.dialog.answers = {installer::QueryAnswer::kNoToAll};
  // Both entries are bound at once, so the elements are fetched and run directly here instead of
  // through RunUninstall, which would resolve the section for each name.
  Resolve(info.get());
  for (const char* name : {"tool.bin", "b.bin"}) {
    IUninstallElement* e = IUninstallElement::Of(info->SectionByName(name));
    e->SetUninstaller(&uninstaller_);
    // Keeping a file still counts as done, so a shared file left in place does not make the whole
    // uninstall look failed.
    EXPECT_EQ(e->Uninstall(), installer::kElementDone) << name;
  }
  ASSERT_EQ(uninstaller_.dialog.queries.size(), 1u);
  EXPECT_EQ(uninstaller_.dialog.queries[0], "Is tool.bin still needed by other programs?");
  EXPECT_TRUE(fs::exists(root_.App("tool.bin")));
  EXPECT_TRUE(fs::exists(root_.App("b.bin")));
}

TEST_F(FileElementTest, TheUninstallInformationReadsAsTsqText) {
  Element()->AddInt("DONTUninstall", 1, nullptr);
  Resolve(&files_);
  RunInstall(&files_, "tool.bin", &installer_);
  Section file(root_.App("u.tsq").c_str(), 0);
  file.Merge(&installer_.uninstallInfo, 0);
  ASSERT_TRUE(file.Save());
  // The whole text is compared, so value order, type tags, indentation and CRLF line ends are all
  // part of the format. DONTUninstall is 1 because the element passes its own setting on, while
  // the two settings that were not given are written as 0.
  EXPECT_EQ(ReadFile(root_.App("u.tsq")),
            "{ tool.bin: (ZEPInstBase.UninstallTarget)\r\n"
            "    (string)location=" + root_.App("tool.bin") + "\r\n"
            "    (int)COMUnregister=0\r\n"
            "    (int)CommonShared=0\r\n"
            "    (int)DONTUninstall=1\r\n"
            "} tool.bin;\r\n");
}

TEST_F(FileElementTest, SharedCounterRisesOnInstallAndFallsOnUninstall) {
  Element()->AddInt("CommonShared", 1, nullptr);
  Resolve(&files_);
  const std::string path = root_.App("tool.bin");
  RunInstall(&files_, "tool.bin", &installer_);
  EXPECT_EQ(Counter(kSharedDlls, path), 1u);
  // Another package counted it twice more: the uninstall only decrements.
  io::WriteDword(HKEY_LOCAL_MACHINE, kSharedDlls, path, 3);
  // The counter is raised after the install but before the uninstall, so the uninstall has to read
  // the current value: 3 becomes 2 and the file stays.
  auto info = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u.tsq"));
  EXPECT_EQ(RunUninstall(info.get(), "tool.bin", &uninstaller_), installer::kElementDone);
  EXPECT_EQ(Counter(kSharedDlls, path), 2u);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(recorder_.HasLine("Decrementing usage counter for " + path + " - new value 2"));
  // The last user: value and file go.
  io::WriteDword(HKEY_LOCAL_MACHINE, kSharedDlls, path, 1);
  // The first uninstall worked on a loaded copy, so the installer's information is still complete
  // and can be used for a second pass, now starting from a counter of 1.
  auto again = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u2.tsq"));
  EXPECT_EQ(RunUninstall(again.get(), "tool.bin", &uninstaller_), installer::kElementDone);
  bool opened = false;
  EXPECT_EQ(io::ReadDword(HKEY_LOCAL_MACHINE, kSharedDlls, path, false, &opened), 0u);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(recorder_.HasLine("Usage counter for " + path + " reaches zero -> deleting"));
}

TEST_F(FileElementTest, AnInstalledFileWithAFoundCounterIsCountedTwice) {
  // Installed copy newer and already in the shared list: kept, counter raised.
  Element()->AddInt("CommonShared", 1, nullptr);
  files_.SectionByName("tool.bin")->AddInt("UseFileTime", 1, nullptr);
  Resolve(&files_);
  WriteFile(root_.App("tool.bin"), "newer installed");
  SetTime(root_.App("tool.bin"), 2000000000);
  RunInstall(&files_, "tool.bin", &installer_);
  EXPECT_EQ(ReadFile(root_.App("tool.bin")), "newer installed");
  // The test stores no counter for this path, so the 2 comes from this one install: one for the
  // copy found on disk, whose owner must keep it, and one for this package. Removing this package
  // later leaves 1.
  EXPECT_EQ(Counter(kSharedDlls, root_.App("tool.bin")), 2u);
  Section* entry = installer_.uninstallInfo.SectionByName("tool.bin");
  EXPECT_EQ(entry->ValueListByName("CommonShared")->GetInt(), 1);
}

TEST_F(FileElementTest, AForeignInstalledFileGetsNoUninstallEntry) {
  Element()->AddInt("UseFileTime", 1, nullptr);
  Resolve(&files_);
  WriteFile(root_.App("tool.bin"), "someone else's");
  SetTime(root_.App("tool.bin"), 1000000000);
  io::WriteDword(HKEY_LOCAL_MACHINE, kSharedDlls, "unrelated", 1);  // the key exists
  RunInstall(&files_, "tool.bin", &installer_);
  EXPECT_EQ(ReadFile(root_.App("tool.bin")), "new contents");
  // The file is replaced, since 1000000000 is older than the package's copy, but it was there
  // before and is neither shared nor counted. Without an entry, removing this package does not
  // take away a file that something else put there.
  EXPECT_TRUE(installer_.uninstallInfo.SectionByName("tool.bin")->IsNull());
}

TEST_F(FileElementTest, DONTUninstallKeepsTheFileUnlessForced) {
  Element()->AddInt("DONTUninstall", 1, nullptr);
  Resolve(&files_);
  RunInstall(&files_, "tool.bin", &installer_);
  auto info = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u.tsq"));
  // Skipping is a success as well, so the return value alone does not tell whether the file was
  // removed; the disk and the log do.
  EXPECT_EQ(RunUninstall(info.get(), "tool.bin", &uninstaller_), installer::kElementDone);
  EXPECT_TRUE(fs::exists(root_.App("tool.bin")));
  EXPECT_TRUE(recorder_.HasLine("Skipping uninstall of tool.bin because of DONTUninstall switch"));
  // Forcing overrides the switch stored in the entry. The entry itself is unchanged, because the
  // second pass loads the same information again.
  uninstaller_.forced = true;
  auto again = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u2.tsq"));
  EXPECT_EQ(RunUninstall(again.get(), "tool.bin", &uninstaller_), installer::kElementDone);
  EXPECT_FALSE(fs::exists(root_.App("tool.bin")));
}

TEST_F(FileElementTest, AFileAlreadyGoneFailsTheUninstallWithCode2) {
  Element();
  Resolve(&files_);
  RunInstall(&files_, "tool.bin", &installer_);
  fs::remove(root_.App("tool.bin"));
  auto info = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u.tsq"));
  EXPECT_EQ(RunUninstall(info.get(), "tool.bin", &uninstaller_), installer::kElementFailed);
  // Code 2 is the system's number for a file that does not exist. A missing file is reported as a
  // failure and is not treated as already uninstalled.
  EXPECT_TRUE(recorder_.HasLine("Error deleting file " + root_.App("tool.bin") + " - error code = 2"));
  ASSERT_EQ(uninstaller_.dialog.errors.size(), 1u);
  EXPECT_EQ(uninstaller_.dialog.errors[0], "Cannot remove tool.bin");
}

TEST_F(FileElementTest, ALockedFileIsDeletedAtTheNextRestart) {
  Element();
  Resolve(&files_);
  RunInstall(&files_, "tool.bin", &installer_);
  auto info = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u.tsq"));
  int r = 0;
  {
    LockHolder lock(root_.App("tool.bin"));
    ASSERT_TRUE(lock.Locked());
    r = RunUninstall(info.get(), "tool.bin", &uninstaller_);
  }
  // Here the result is kElementDone although the file still exists. Uninstalling needs no second
  // run of the element, unlike a postponed install, which still has to register and record its
  // file.
  EXPECT_EQ(r, installer::kElementDone);
  EXPECT_TRUE(fs::exists(root_.App("tool.bin")));
  EXPECT_TRUE(recorder_.HasLine("File " + root_.App("tool.bin") + " registered for post deletion"));
  EXPECT_EQ(recorder_.reboots, 1);
  auto ops = installer::PendingOperations();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].source, root_.App("tool.bin"));
  EXPECT_EQ(ops[0].target, "");
  // The lock has been released by now, so the pending deletion can go through; the return value
  // counts this one operation.
  EXPECT_EQ(installer::RunPendingOperations(true), 1);
  EXPECT_FALSE(fs::exists(root_.App("tool.bin")));
}

TEST_F(FileElementTest, TheZoneIdentifierIsSetOrRemoved) {
  WriteFile(root_.App("probe"), "x");
  // Not every file system accepts user attributes, so a probe file is tried first and the test is
  // skipped where they are unsupported, instead of blaming the element.
  if (::setxattr(root_.App("probe").c_str(), "user.test", "1", 1, 0) != 0)
    GTEST_SKIP() << "no user extended attributes on " << root_.Dir();
  // Zone handling depends on this installer switch as well as on the element's SetZoneId value.
  installer_.fixZone = true;
  Element()->AddInt("SetZoneId", 3, nullptr);
  Resolve(&files_);
  RunInstall(&files_, "tool.bin", &installer_);
  char value[64] = {};
  // getxattr does not add a terminator. Reading at most one byte less than the zero-filled buffer
  // holds keeps the text terminated for the conversion to a string below.
  ssize_t n = ::getxattr(root_.App("tool.bin").c_str(), "user.Zone.Identifier", value, sizeof value - 1);
  ASSERT_GT(n, 0);
  EXPECT_NE(std::string(value).find("ZoneId=3"), std::string::npos);
  EXPECT_TRUE(recorder_.HasLine("  ZoneId set to 3 for " + root_.App("tool.bin")));
  // No SetZoneId key: the identifier is removed.
  Section files("FILES");
  AddElement(&files, "tool.bin", cls::kInstallTarget, root_.Pkg(), root_.App());
  Resolve(&files);
  RunInstall(&files, "tool.bin", &installer_);
  // A negative result means that the attribute is gone: with fixZone still on, an element without
  // SetZoneId clears the identifier that the first install had set.
  EXPECT_LT(::getxattr(root_.App("tool.bin").c_str(), "user.Zone.Identifier", value, sizeof value), 0);
}

TEST_F(FileElementTest, BadNamesAndPathsAreRefusedAndTouchNothing) {
  // This file stands where the name ../outside.txt would lead from the destination, so a name that
  // slipped through would change its contents.
  WriteFile(root_.Dir() + "/outside.txt", "keep");
  struct Case {
    const char* name;
    std::string destination;
  } cases[] = {{"../outside.txt", root_.App()},
               {"tool.bin", "relative/dir"},
               {"tool.bin", "C:\\Program Files"},
               {"tool.bin", "\\\\host\\share"},
               {"a/b", root_.App()}};
  for (const auto& c : cases) {
    // The cases use both kinds of bad input: names that carry a path, and destinations that are
    // relative, have a drive letter or point to a network share. Each gets its own section, since
    // the name tool.bin repeats.
    Section files("FILES");
    AddElement(&files, c.name, cls::kInstallTarget, root_.Pkg(), c.destination);
    Resolve(&files);
    EXPECT_EQ(RunInstall(&files, c.name, &installer_), installer::kElementFailed) << c.name;
    EXPECT_TRUE(installer_.uninstallInfo.SectionByName(c.name)->IsNull());
  }
  EXPECT_EQ(ReadFile(root_.Dir() + "/outside.txt"), "keep");
  EXPECT_FALSE(fs::exists(root_.App("tool.bin")));
  // One error dialog for each refused element, so the user is told about every refusal and not
  // just the first. This has to be counted before the RemoveOld part below runs another install.
  EXPECT_EQ(installer_.dialog.errors.size(), std::size(cases));
  // RemoveOld outside the installation's folders is refused.
  Section files("FILES");
  Element()->AddString("RemoveOld", (root_.Dir() + "/outside.txt").c_str(), nullptr);
  Resolve(&files_);
  RunInstall(&files_, "tool.bin", &installer_);
  EXPECT_EQ(ReadFile(root_.Dir() + "/outside.txt"), "keep");
  EXPECT_TRUE(recorder_.HasLine("Refused to remove " + root_.Dir() +
                                "/outside.txt: it lies outside the installation's folders"));
}

TEST_F(FileElementTest, RemoveOldDeletesBeforeTheCopy) {
  WriteFile(root_.App("old.dll"), "old");
  // Never through a link that leads out of the folder.
  WriteFile(root_.Dir() + "/precious/old.dll", "keep");
  // Judged by its text, link/old.dll lies inside the installation folder; just resolving the link
  // shows that it leads to precious. This is why a comparison of path strings is not enough before
  // a deletion.
  fs::create_directory_symlink(root_.Dir() + "/precious", root_.App("link"));
  // Adding under the same key appends, so RemoveOld becomes a list of three paths: one to delete,
  // one that does not exist and one that must be refused. A problem with one entry does not keep
  // the others from being handled.
  Element()->AddString("RemoveOld", (root_.App() + "/old.dll").c_str(), nullptr);
  files_.SectionByName("tool.bin")->AddString("RemoveOld", (root_.App() + "/missing.dll").c_str(), nullptr);
  files_.SectionByName("tool.bin")->AddString("RemoveOld", (root_.App() + "/link/old.dll").c_str(), nullptr);
  Resolve(&files_);
  RunInstall(&files_, "tool.bin", &installer_);
  EXPECT_FALSE(fs::exists(root_.App("old.dll"))) << recorder_.All();
  EXPECT_EQ(ReadFile(root_.Dir() + "/precious/old.dll"), "keep");
  EXPECT_TRUE(recorder_.HasLine("Refused to remove " + root_.App() +
                                "/link/old.dll: it lies outside the installation's folders"));
  EXPECT_TRUE(recorder_.HasLine("No old file or failed to remove it: " + root_.App() + "/missing.dll"));
}

#ifdef TEST_COMPONENT_PATH
TEST_F(FileElementTest, ComServersRegisterThroughTheirCopyAndUnregisterOnUninstall) {
  const std::string guid = "{6E1D2C40-9A51-4F0B-B7C3-2D4E5F607182}";
  // COM looks up the library of an in-process server under this key, so its default value shows
  // whether registration really ran.
  const std::string serverKey = "CLSID\\" + guid + "\\InprocServer32";
  fs::copy_file(TEST_COMPONENT_PATH, root_.Pkg("component.so"));
  Section* s = AddElement(&files_, "component.so", cls::kInstallTarget, root_.Pkg(), root_.App());
  s->AddInt("COMRegister", 1, nullptr);
  s->AddString("ClassGUID", guid.c_str(), nullptr);
  Resolve(&files_);
  EXPECT_EQ(RunInstall(&files_, "component.so", &installer_), installer::kElementDone) << recorder_.All();
  std::string server;
  ASSERT_TRUE(io::ReadDefaultString(HKEY_CLASSES_ROOT, serverKey, &server));
  // Both sides are made canonical because the registered path may be spelled differently, through
  // a link for example, and still name the same file.
  EXPECT_EQ(fs::canonical(server), fs::canonical(root_.App("component.so")));
  // The uninstall entry remembers that the file was registered, which is how the uninstaller knows
  // to unregister it before deleting.
  EXPECT_EQ(installer_.uninstallInfo.SectionByName("component.so")->ValueListByName("COMUnregister")->GetInt(), 1);

  auto info = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u.tsq"));
  EXPECT_EQ(RunUninstall(info.get(), "component.so", &uninstaller_), installer::kElementDone)
      << recorder_.All();
  // The key must disappear together with the file, otherwise clients would be directed to a
  // library that no longer exists.
  EXPECT_FALSE(io::ReadDefaultString(HKEY_CLASSES_ROOT, serverKey, &server));
  EXPECT_FALSE(fs::exists(root_.App("component.so")));
  EXPECT_TRUE(recorder_.HasLine("File " + root_.App("component.so") + " unregistered"));
}

#ifdef TEST_FAILING_SERVER_PATH
TEST_F(FileElementTest, AFailingUnregistrationKeepsTheFile) {
  fs::copy_file(TEST_FAILING_SERVER_PATH, root_.Pkg("failing.so"));
  Section* s = AddElement(&files_, "failing.so", cls::kInstallTarget, root_.Pkg(), root_.App());
  s->AddInt("COMRegister", 1, nullptr);
  Resolve(&files_);
  // Registration works with this library and the failure comes only from its unregister procedure,
  // so the uninstall starts from a normally installed server.
  EXPECT_EQ(RunInstall(&files_, "failing.so", &installer_), installer::kElementDone) << recorder_.All();
  auto info = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u.tsq"));
  EXPECT_EQ(RunUninstall(info.get(), "failing.so", &uninstaller_), installer::kElementAtRestart);
  const std::string path = root_.App("failing.so");
  EXPECT_TRUE(recorder_.HasLine("Unregister COM library: Register/unregister procedure of file " + path +
                                " failed - HRESULT = 80004005."))
      << recorder_.All();
  EXPECT_TRUE(recorder_.HasLine("File " + path + " unregistered"));
  // The library stays when its unregister procedure fails, because the code needed to take back
  // the registration is inside it. The HRESULT 80004005 in the log is the general failure code
  // E_FAIL.
  EXPECT_TRUE(fs::exists(path));
  ASSERT_EQ(uninstaller_.dialog.errors.size(), 1u);
  EXPECT_EQ(uninstaller_.dialog.errors[0], "Cannot unregister failing.so");
}
#endif

TEST_F(FileElementTest, AFileThatIsNoServerFailsRegistration) {
  Section* s = Element();
  s->AddInt("COMRegister", 1, nullptr);
  Resolve(&files_);
  // tool.bin holds plain text and cannot be loaded as a library, so the copy succeeds but Register
  // fails, and with it the element.
  EXPECT_EQ(RunInstall(&files_, "tool.bin", &installer_), installer::kElementFailed);
  EXPECT_TRUE(recorder_.HasLine("Register COM library: Failed to load file tool.bin"));
}
#endif

// ---- Directory trees

class SubdirTest : public FileElementTest {
 protected:
  void SetUp() override {
    // The base setup runs first because it prepares the folders and the installer that the tree
    // tests also use. The tree has five directories counting the top: tree, a, a/b, a/b/c and z.
    // Here a/b holds no file of its own, so it can only be found by visiting directories.
    FileElementTest::SetUp();
    WriteFile(root_.Pkg("tree/top.txt"), "top");
    WriteFile(root_.Pkg("tree/a/a.txt"), "a");
    WriteFile(root_.Pkg("tree/a/b/c/deep.txt"), "deep");
    WriteFile(root_.Pkg("tree/z/z.txt"), "z");
  }
  std::vector<std::string> Values(Section* items, const char* list) {
    std::vector<std::string> out;
    datatree::ValueList* l = items->ValueListByName(list);
    // Values are numbered from 1, so the loop runs up to and including Count.
    for (int i = 1; i <= l->Count(); ++i) out.push_back(l->ValueAt(i)->GetString());
    return out;
  }
};

TEST_F(SubdirTest, ATreeIsCopiedListedInnerFirstAndRemovedAgain) {
  AddElement(&files_, "tree", cls::kInstallSubdir, root_.Pkg(), root_.App());
  Resolve(&files_);
  EXPECT_EQ(RunInstall(&files_, "tree", &installer_), installer::kElementDone);
  EXPECT_EQ(ReadFile(root_.App("tree/a/b/c/deep.txt")), "deep");
  Section* entry = installer_.uninstallInfo.SectionByName("tree");
  EXPECT_EQ(std::string(entry->ValueListByName("location")->GetString()), root_.App("tree"));
  Section* items = entry->SectionByName("ITEMLIST");
  const std::string t = root_.App("tree");
  EXPECT_EQ(Values(items, "File"), (std::vector<std::string>{t + "/a/a.txt", t + "/a/b/c/deep.txt",
                                                             t + "/top.txt", t + "/z/z.txt"}));
  // Inner directories come before their parents, because a directory can be removed only once it
  // is empty: c goes before b, and b before a. The top directory is not in the list; it is the
  // location value.
  EXPECT_EQ(Values(items, "Dir"),
            (std::vector<std::string>{t + "/a/b/c", t + "/a/b", t + "/a", t + "/z"}));
  // The second bar was shown during the copy and the main one again after it.
  EXPECT_TRUE(installer_.dialog.shown[installer::kMainProgressControl]);
  EXPECT_FALSE(installer_.dialog.shown[installer::kTreeProgressControl]);
  // Five directories visited (the top one included).
  EXPECT_EQ(installer_.dialog.positions[installer::kTreeProgressControl], 50);

  // A file the package did not install. The uninstall works from the recorded list, so it leaves
  // this file and with it a and the top directory, while b and z are removed; the result is still
  // kElementDone.
  WriteFile(t + "/a/user.txt", "mine");
  auto info = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u.tsq"));
  EXPECT_EQ(RunUninstall(info.get(), "tree", &uninstaller_), installer::kElementDone);
  EXPECT_FALSE(fs::exists(t + "/a/b"));
  EXPECT_FALSE(fs::exists(t + "/z"));
  EXPECT_TRUE(fs::exists(t + "/a/user.txt"));
  EXPECT_TRUE(recorder_.HasLine("Cannot remove directory: " + t + "/a"));
  EXPECT_TRUE(recorder_.HasLine("Cannot remove directory (probably modified/not empty): " + t));
}

TEST_F(SubdirTest, ALockedFileInTheTreeWaitsForTheRestart) {
  WriteFile(root_.App("tree/top.txt"), "in use");
  AddElement(&files_, "tree", cls::kInstallSubdir, root_.Pkg(), root_.App());
  Resolve(&files_);
  // The tree directory exists already, which normally raises a question. The stored answer settles
  // it in advance and lets the test get to the locked file.
  installer_.answerForAll = installer::kAnswerYesToAll;
  int registered = 0;
  {
    LockHolder lock(root_.App("tree/top.txt"));
    ASSERT_TRUE(lock.Locked());
    registered = RunInstall(&files_, "tree", &installer_);
  }
  EXPECT_EQ(registered, installer::kElementDone);  // trees register also when waiting
  EXPECT_EQ(ReadFile(root_.App("tree/top.txt")), "in use");
  // The lock holds back one file only; the rest of the tree is copied during the same run.
  EXPECT_EQ(ReadFile(root_.App("tree/a/a.txt")), "a");
  EXPECT_TRUE(recorder_.HasLine("Postponed install for file tree")) << recorder_.All();
  EXPECT_EQ(recorder_.reboots, 1);
  Section* items = installer_.uninstallInfo.SectionByName("tree")->SectionByName("ITEMLIST");
  // All four files are listed, including the one still waiting, so a later uninstall also removes
  // the file that the restart puts in place.
  EXPECT_EQ(Values(items, "File").size(), 4u);
  auto ops = installer::PendingOperations();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].target, root_.App("tree/top.txt"));
  EXPECT_EQ(installer::RunPendingOperations(true), 1);
  EXPECT_EQ(ReadFile(root_.App("tree/top.txt")), "top");
}

TEST_F(SubdirTest, NoToTheTreeQuestionCopiesNothingButRecordsTheTree) {
  // An existing directory is enough to raise the tree question, even when it is empty.
  fs::create_directories(root_.App("tree"));
  AddElement(&files_, "tree", cls::kInstallSubdir, root_.Pkg(), root_.App());
  Resolve(&files_);
  installer_.dialog.answers = {installer::QueryAnswer::kNo};
  RunInstall(&files_, "tree", &installer_);
  EXPECT_FALSE(fs::exists(root_.App("tree/top.txt")));
  Section* entry = installer_.uninstallInfo.SectionByName("tree");
  EXPECT_EQ(std::string(entry->ValueListByName("location")->GetString()), root_.App("tree"));
  // The item list is built while copying. Since nothing was copied there is none, although the
  // location is recorded.
  EXPECT_TRUE(entry->SectionByName("ITEMLIST")->IsNull());
}

TEST_F(SubdirTest, TheProgressBarWrapsAfterAHundred) {
  for (int i = 0; i < 12; ++i) WriteFile(root_.Pkg("wide/d" + std::to_string(i) + "/f"), "f");
  AddElement(&files_, "wide", cls::kInstallSubdir, root_.Pkg(), root_.App());
  Resolve(&files_);
  RunInstall(&files_, "wide", &installer_);
  // 13 directories: 10 steps to 100, then 0, 10, 20.
  EXPECT_EQ(installer_.dialog.positions[installer::kTreeProgressControl], 20);
}

TEST_F(SubdirTest, TimeRulesDecidePerFile) {
  struct Case {
    int useFileTime;
    long installedTime;
    bool asked;
    bool replaced;
  } cases[] = {{1, 2000000000, false, true},  // newer installed: replaced without a question
               {1, 1000000000, true, false},  // older: question, answered No
               {2, 1000000000, false, true},  // older: replaced
               {2, 2000000000, false, false}, // newer: kept
               {0, 2000000000, false, true}};
  // UseFileTime does not mean the same here as for a single file. With the value 1 a single file
  // element keeps a newer installed file, while a tree replaces it, so the two sets of rules must
  // not be merged.
  for (const auto& c : cases) {
    Section files("FILES");
    Section* s = AddElement(&files, "tree", cls::kInstallSubdir, root_.Pkg(), root_.App());
    s->AddInt("UseFileTime", c.useFileTime, nullptr);
    Resolve(&files);
    WriteFile(root_.App("tree/top.txt"), "installed");
    SetTime(root_.App("tree/top.txt"), c.installedTime);
    SetTime(root_.Pkg("tree/top.txt"), 1500000000);
    installer_.answerForAll = installer::kAnswerYesToAll;  // the tree question itself
    IInstallElement* e = IInstallElement::Of(files.SectionByName("tree"));
    e->SetInstaller(&installer_);
    installer_.answerForAll = 0;
    installer_.dialog.queries.clear();
    // The Yes is used up by the question about the existing tree. The No is left for top.txt and
    // is taken only in the case where the times call for a question, which is why 2 or 1 questions
    // are expected.
    installer_.dialog.answers = {installer::QueryAnswer::kYes, installer::QueryAnswer::kNo};
    e->Install();
    EXPECT_EQ(installer_.dialog.queries.size(), c.asked ? 2u : 1u) << c.useFileTime << " " << c.installedTime;
    EXPECT_EQ(ReadFile(root_.App("tree/top.txt")), c.replaced ? "top" : "installed")
        << c.useFileTime << " " << c.installedTime;
  }
}

#if defined(TEST_VERSION_1_PATH) && defined(TEST_VERSION_2_PATH)
TEST_F(SubdirTest, UseFileVersionKeepsOnlyNewerFiles) {
  struct Case {
    const char* installed;
    const char* package;
    bool replaced;
  } cases[] = {{TEST_VERSION_2_PATH, TEST_VERSION_1_PATH, false},
               {TEST_VERSION_1_PATH, TEST_VERSION_2_PATH, true},
               {TEST_VERSION_2_PATH, TEST_VERSION_2_PATH, true}};  // same version: copied again
  for (const auto& c : cases) {
    Section files("FILES");
    Section* s = AddElement(&files, "tree", cls::kInstallSubdir, root_.Pkg(), root_.App());
    s->AddInt("UseFileVersion", 1, nullptr);
    // Without the log line for single files, a skipped copy could not be told from the log, and
    // the check below relies on it.
    s->AddInt("LogEachFile", 1, nullptr);
    Resolve(&files);
    // copy_file does not create missing parent directories, so the tree has to exist before the
    // installed version is placed in it.
    fs::create_directories(root_.App("tree"));
    fs::copy_file(c.installed, root_.App("tree/lib.so"), fs::copy_options::overwrite_existing);
    fs::copy_file(c.package, root_.Pkg("tree/lib.so"), fs::copy_options::overwrite_existing);
    // Set in each round because the existing tree would raise its question again; the version rule
    // for the file inside is still applied.
    installer_.answerForAll = installer::kAnswerYesToAll;
    RunInstall(&files, "tree", &installer_);
    EXPECT_EQ(ReadFile(root_.App("tree/lib.so")), ReadFile(c.replaced ? c.package : c.installed));
    EXPECT_EQ(recorder_.HasLine("  Skipped file copy because the existing file is a newer version: " +
                                root_.Pkg("tree/lib.so") + " --> " + root_.App("tree/lib.so")),
              !c.replaced);
    recorder_.log.clear();
  }
}
#endif

TEST_F(SubdirTest, AWholeTreeRemovalNeverFollowsLinks) {
  WriteFile(root_.Dir() + "/precious/data.txt", "keep");
  fs::create_directories(root_.App("tree"));
  fs::create_symlink(root_.Dir() + "/precious", root_.App("tree/link"));
  WriteFile(root_.App("tree/own.txt"), "own");
  Section info("info");
  Section* entry = info.CreateSection("tree", nullptr);
  entry->SetClassName(cls::kUninstallSubdir);
  // The entry has a location and no item list, so the whole directory is removed and not a
  // recorded set of files.
  entry->AddString("location", root_.App("tree").c_str(), nullptr);
  EXPECT_EQ(RunUninstall(&info, "tree", &uninstaller_), installer::kElementDone);
  // The tree can disappear only if the link in it was removed too. The next check shows that the
  // link itself was deleted and not what it points to.
  EXPECT_FALSE(fs::exists(root_.App("tree")));
  EXPECT_EQ(ReadFile(root_.Dir() + "/precious/data.txt"), "keep");
}

TEST_F(SubdirTest, ItemListEntriesOutsideTheLocationAreRefused) {
  WriteFile(root_.Dir() + "/outside.txt", "keep");
  fs::create_directories(root_.App("tree"));
  Section info("info");
  Section* entry = info.CreateSection("tree", nullptr);
  entry->SetClassName(cls::kUninstallSubdir);
  entry->AddString("location", root_.App("tree").c_str(), nullptr);
  Section* items = entry->CreateSection("ITEMLIST", nullptr);
  // From tree the two steps up lead above the installation folder, so the text begins with the
  // location and yet names a file outside it.
  items->AddString("File", (root_.App("tree") + "/../../outside.txt").c_str(), nullptr);
  // Inside the location by name, but through a link that leads out.
  WriteFile(root_.Dir() + "/precious/data.txt", "keep");
  fs::create_directory_symlink(root_.Dir() + "/precious", root_.App("tree/link"));
  items->AddString("File", (root_.App("tree") + "/link/data.txt").c_str(), nullptr);
  // Refused entries are logged and passed over, and the element still finishes. The message names
  // the link that was met on the way, not just the file.
  EXPECT_EQ(RunUninstall(&info, "tree", &uninstaller_), installer::kElementDone);
  EXPECT_EQ(ReadFile(root_.Dir() + "/outside.txt"), "keep");
  EXPECT_EQ(ReadFile(root_.Dir() + "/precious/data.txt"), "keep");
  EXPECT_TRUE(recorder_.HasLine("Refused to remove " + root_.App("tree") + "/link/data.txt: " +
                                root_.App("tree") + "/link is a symbolic link"))
      << recorder_.All();
  // With the link gone the directory is empty, and the second run over the same information
  // removes it. The first run had to leave it because the link was still inside.
  fs::remove(root_.App("tree/link"));
  EXPECT_EQ(RunUninstall(&info, "tree", &uninstaller_), installer::kElementDone);
  EXPECT_FALSE(fs::exists(root_.App("tree")));
  // Nothing of "/" or a relative location is ever removed.
  for (const char* location : {"/", "relative"}) {
    Section bad("info");
    Section* e = bad.CreateSection("tree", nullptr);
    e->SetClassName(cls::kUninstallSubdir);
    e->AddString("location", location, nullptr);
    // Unlike a bad list entry, a bad location fails the element, because there is no folder left
    // to work in.
    EXPECT_EQ(RunUninstall(&bad, "tree", &uninstaller_), installer::kElementFailed) << location;
  }
}

// ---- Content generators

class ContentGeneratorTest : public FileElementTest {
 protected:
  void SetUp() override {
    FileElementTest::SetUp();
    installer_.folders["COMMONFILES"] = root_.Dir() + "/common";
    WriteFile(root_.Pkg("gen.so"), "module");
    Section site(root_.App("zep.site").c_str(), 0);
    // Other stands for a module of another package. It is there so that the tests can see whether
    // a change to the site file leaves foreign entries alone.
    site.GetOrCreateSection("CONTENTGENERATORS", nullptr)->GetOrCreateSection("LIBRARIES", nullptr)
        ->AddString("Other", "/x/other.so", nullptr);
    ASSERT_TRUE(site.Save());
    Section app(root_.App("zep.application").c_str(), 0);
    // The page starts with the handler old, so a successful merge shows as a changed value and not
    // merely as an added one.
    app.GetOrCreateSection("APPLICATION", nullptr)->GetOrCreateSection("ExecutionMap", nullptr)
        ->CreateSection("page", nullptr)->AddString("Handler", "old", nullptr);
    ASSERT_TRUE(app.Save());
  }
  void AddModule(Section* files, const std::string& destination) {
    Section* s = AddElement(files, "gen.so", cls::kInstallCG, root_.Pkg(), destination);
    s->AddString("InternalModuleName", "Gen", nullptr);
    // ZEPRoot tells the element where to find zep.site and zep.application, and it is independent
    // of the destination, which one test puts elsewhere.
    s->AddString("ZEPRoot", root_.App().c_str(), nullptr);
    Section* map = s->CreateSection("APPLICATION", nullptr)->CreateSection("ExecutionMap", nullptr);
    map->CreateSection("page", nullptr)->AddString("Handler", "gen", nullptr);
  }
  // Reads the site file again on each call, so that what an element wrote to disk is seen. The
  // returned section belongs to site_, and the next call replaces that, so a pointer from an
  // earlier call must not be kept.
  Section* Libraries() {
    site_ = std::make_unique<Section>(root_.App("zep.site").c_str(), 0);
    EXPECT_TRUE(site_->Load());
    return site_->SectionByName("CONTENTGENERATORS")->SectionByName("LIBRARIES");
  }
  // Returns a copy because the section is local to the call. A missing handler gives a null
  // string, which is turned into an empty one before the conversion.
  std::string Handler() {
    Section app(root_.App("zep.application").c_str(), 0);
    EXPECT_TRUE(app.Load());
    const char* h = app.SectionByName("APPLICATION")->SectionByName("ExecutionMap")->SectionByName("page")
                        ->ValueListByName("Handler")->GetString();
    return h ? h : "";
  }
  std::unique_ptr<Section> site_;
};

TEST_F(ContentGeneratorTest, TwoPackagesShareTheModuleUntilTheSecondGoes) {
  const std::string module = root_.App("gen.so");
  Recorder r2;
  TestInstaller second(&r2, root_.App());
  second.folders = installer_.folders;
  Section files1("FILES"), files2("FILES");
  AddModule(&files1, root_.App());
  AddModule(&files2, root_.App());
  // The first package has already put the module in place, so the second meets an existing file.
  // The time rule settles that case without a question.
  files2.SectionByName("gen.so")->AddInt("UseFileTime", 1, nullptr);
  Resolve(&files1);
  Resolve(&files2);
  EXPECT_EQ(RunInstall(&files1, "gen.so", &installer_), installer::kElementDone) << recorder_.All();
  EXPECT_EQ(RunInstall(&files2, "gen.so", &second), installer::kElementDone) << r2.All();
  // Each package counts once. The second has to count even though the module is already there,
  // otherwise the first uninstall would take it away from both.
  EXPECT_EQ(Counter(kCgCounters, module), 2u);
  EXPECT_EQ(std::string(Libraries()->ValueListByName("Gen")->GetString()), module);
  EXPECT_EQ(Handler(), "gen");
  Section* entry = second.uninstallInfo.SectionByName("gen.so");
  const char* className = nullptr;
  entry->GetClassInfo(nullptr, &className, nullptr);
  EXPECT_STREQ(className, cls::kUninstallCG);
  EXPECT_EQ(entry->ValueListByName("UninstallSign")->GetInt(), 2);
  EXPECT_EQ(std::string(entry->ValueListByName("location")->GetString()), module);
  // The entry lists the pages that the module merged into the execution map, which tells the
  // uninstall which of them to take out again.
  EXPECT_EQ(entry->SectionByName("APPLICATION")->SectionByName("ExecutionMap")->ValueListByName("page")->GetInt(), 1);

  auto info1 = SavedAndLoaded(&installer_.uninstallInfo, root_.App("u1.tsq"));
  EXPECT_EQ(RunUninstall(info1.get(), "gen.so", &uninstaller_), installer::kElementDone);
  // The counter goes from 2 to 1, so the module, its library entry and its page all have to stay
  // for the package that remains.
  EXPECT_EQ(Counter(kCgCounters, module), 1u);
  EXPECT_TRUE(fs::exists(module));
  EXPECT_FALSE(Libraries()->ValueListByName("Gen")->IsNull());
  EXPECT_EQ(Handler(), "gen");
  EXPECT_TRUE(recorder_.HasLine("Decrementing usage counter for CG: " + module + " - new value 1"));

  auto info2 = SavedAndLoaded(&second.uninstallInfo, root_.App("u2.tsq"));
  // The counter falls from 1 to 0, and now the module and its Gen entry go, while Other must
  // survive the rewriting of the site file.
  EXPECT_EQ(RunUninstall(info2.get(), "gen.so", &uninstaller_), installer::kElementDone) << recorder_.All();
  EXPECT_FALSE(fs::exists(module));
  EXPECT_TRUE(Libraries()->ValueListByName("Gen")->IsNull());
  EXPECT_FALSE(Libraries()->ValueListByName("Other")->IsNull());
  EXPECT_EQ(Handler(), "");
  bool opened = false;
  EXPECT_EQ(io::ReadDword(HKEY_LOCAL_MACHINE, kCgCounters, module, false, &opened), 0u);
}

TEST_F(ContentGeneratorTest, AModuleUnderCommonFilesIsEnteredRelativeToIt) {
  fs::create_directories(root_.Dir() + "/common/zep");
  Section files("FILES");
  AddModule(&files, root_.Dir() + "/common/zep");
  Resolve(&files);
  EXPECT_EQ(RunInstall(&files, "gen.so", &installer_), installer::kElementDone) << recorder_.All();
  EXPECT_TRUE(Libraries()->ValueListByName("Gen")->IsNull());
  // The leading colon marks a path relative to COMMONFILES: with that folder at common below the
  // root, common/zep/gen.so is stored as zep/gen.so. The plain name Gen must then be absent, or
  // the module would be listed twice.
  EXPECT_EQ(std::string(Libraries()->ValueListByName(":Gen")->GetString()), "zep/gen.so");
}

TEST_F(ContentGeneratorTest, ObsoleteModulesLeaveTheSiteFile) {
  Section site(root_.App("zep.site").c_str(), 0);
  ASSERT_TRUE(site.Load());
  Section* libs = site.SectionByName("CONTENTGENERATORS")->SectionByName("LIBRARIES");
  // All three spellings under which a module can be listed are entered, so the test fails if the
  // element clears just the one it would write itself. They must be saved before the install,
  // because the element works on the file on disk.
  for (const char* n : {"Gen", ":Gen", ".Gen"}) libs->AddString(n, "/x", nullptr);
  ASSERT_TRUE(site.Save());
  Section files("FILES");
  AddModule(&files, root_.App());
  files.SectionByName("gen.so")->AddInt("Obsolete", 1, nullptr);
  Resolve(&files);
  EXPECT_EQ(RunInstall(&files, "gen.so", &installer_), installer::kElementDone);
  EXPECT_FALSE(fs::exists(root_.App("gen.so")));
  EXPECT_TRUE(recorder_.HasLine("File gen.so copied"));
  for (const char* n : {"Gen", ":Gen", ".Gen"}) EXPECT_TRUE(Libraries()->ValueListByName(n)->IsNull()) << n;
  EXPECT_FALSE(Libraries()->ValueListByName("Other")->IsNull());
}

TEST_F(ContentGeneratorTest, AMissingApplicationFileFailsRegistration) {
  fs::remove(root_.App("zep.application"));
  Section files("FILES");
  AddModule(&files, root_.App());
  Resolve(&files);
  // The site file is present and valid, so the failure can only come from the missing application
  // file. The element does not create a new one in its place.
  EXPECT_EQ(RunInstall(&files, "gen.so", &installer_), installer::kElementFailed);
  EXPECT_TRUE(recorder_.HasLine("Cannot open default zep.application file: " + root_.App("zep.application")));
}

TEST_F(ContentGeneratorTest, ASiteFileThatIsALinkIsNeverMergedInto) {
  // The site file a link to one outside: install and uninstall leave that one as it is.
  fs::rename(root_.App("zep.site"), root_.Dir() + "/outside.site");
  // The path inside the installation folder stays usable for reading, so an element that simply
  // opened and saved it would write to the file outside.
  fs::create_symlink(root_.Dir() + "/outside.site", root_.App("zep.site"));
  const std::string before = ReadFile(root_.Dir() + "/outside.site");
  Section files("FILES");
  AddModule(&files, root_.App());
  Resolve(&files);
  EXPECT_EQ(RunInstall(&files, "gen.so", &installer_), installer::kElementFailed);
  EXPECT_TRUE(recorder_.HasLine("Refused to merge into " + root_.App("zep.site") + ": " + root_.App("zep.site") +
                                " is a symbolic link"))
      << recorder_.All();
  Section info("info");
  Section* entry = info.CreateSection("gen.so", nullptr);
  entry->SetClassName(cls::kUninstallCG);
  entry->AddString("location", root_.App("gen.so").c_str(), nullptr);
  // The entry names Other because that module really is in the linked file. A removal that went
  // through the link would therefore change the text, and the comparison with the saved contents
  // would catch it.
  entry->AddString("InternalModuleName", "Other", nullptr);
  entry->AddString("ZEPRoot", root_.App().c_str(), nullptr);
  RunUninstall(&info, "gen.so", &uninstaller_);
  EXPECT_EQ(ReadFile(root_.Dir() + "/outside.site"), before);
  EXPECT_TRUE(recorder_.HasLine("Refused to change " + root_.App("zep.site") + ": " + root_.App("zep.site") +
                                " is a symbolic link"))
      << recorder_.All();
}

TEST_F(ContentGeneratorTest, OverwritingTheSamePackageDoesNotCountAgain) {
  Section files("FILES");
  AddModule(&files, root_.App());
  Resolve(&files);
  RunInstall(&files, "gen.so", &installer_);
  Recorder r2;
  TestInstaller again(&r2, root_.App());
  // Marks the run as installing the same package over itself. Compare the test with two packages,
  // where the same steps without this flag raise the counter to 2.
  again.overwrite = true;
  // The module from the first run is still there, and this answer lets the second run replace it
  // without a question.
  again.answerForAll = installer::kAnswerYesToAll;
  Section files2("FILES");
  AddModule(&files2, root_.App());
  Resolve(&files2);
  RunInstall(&files2, "gen.so", &again);
  EXPECT_EQ(Counter(kCgCounters, root_.App("gen.so")), 1u);
  // The sign is 0 here but 2 for a second package, so the entry also shows whether the run took a
  // count of its own.
  EXPECT_EQ(again.uninstallInfo.SectionByName("gen.so")->ValueListByName("UninstallSign")->GetInt(), 0);
}

}  // namespace
