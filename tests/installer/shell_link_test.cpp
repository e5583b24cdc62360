/*
 * Checks the text of the desktop entries that CreateShellLink and CreateInternetShortcut write,
 * and the folder chooser behind BrowseForFolder. The link tests work in a TempRoot of their own:
 * they create a link, read it back with ReadFile, and compare either the whole text or the lines
 * that matter. The chooser test has no screen or user, so it queues scripted answers first, then
 * makes the calls, and at the end reads the record of what was asked.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "installer/setup_helpers.h"
#include "installer/shell_link.h"
#include "platform/ui/folder_dialog.h"
#include "platform/ui/scripted_answers.h"
#include "temp_root.h"

namespace {

using namespace installer;
using installer_test::ReadFile;
using installer_test::TempRoot;

TEST(ShellLinkTest, ApplicationLinksAreDesktopEntries) {
  TempRoot root;
  std::string link = root / "Tessary Viewer.desktop";
  // Each argument is quoted on its own, so the label name with a space stays one argument. A
  // percent sign is doubled because a single one starts a field code in Exec. The dollar sign gets
  // a backslash for the quoting, and that backslash is doubled again by the string escaping of the
  // file format. The hot key is written in decimal: 0x0654 is 6 * 256 + 84 = 1620.
  ASSERT_EQ(CreateShellLink("/opt/tessary/bin/tess view", link.c_str(), "/opt/tessary",
                            "--open \"my label.tsl\" 100% $HOME", "Shows labels", 0x0654,
                            "/opt/tessary/icon.png", 2),
            S_OK);
  EXPECT_EQ(ReadFile(link),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tessary Viewer\n"
            "Exec=\"/opt/tessary/bin/tess view\" \"--open\" \"my label.tsl\" \"100%%\" "
            "\"\\\\$HOME\"\n"
            "Path=/opt/tessary\n"
            "Comment=Shows labels\n"
            "Icon=/opt/tessary/icon.png\n"
            "# IconIndex=2\n"
            "# HotKey=1620\n"
            "# ShowCommand=5\n");
  // No icon file: the desktop's default icon.
  ASSERT_EQ(CreateShellLink("/bin/true", link.c_str(), "", "", "", 0, "", 0), S_OK);
  EXPECT_EQ(ReadFile(link).find("Icon="), std::string::npos);
  // A relative target is an invalid argument, while a link whose directory does not exist is a
  // failure to write.
  EXPECT_EQ(CreateShellLink("bin/true", link.c_str(), "", "", "", 0, "", 0), E_INVALIDARG);
  EXPECT_EQ(CreateShellLink("/bin/true", (root / "missing/x.desktop").c_str(), "", "", "", 0, "",
                            0),
            E_FAIL);
}

TEST(ShellLinkTest, ADocumentOpensThroughXdgOpen) {
  TempRoot root;
  const std::string document = root.Write("read me.txt", "text\n");
  const std::string program = root.Write("tool", "#!/bin/sh\n");
  // The execute bit is what separates the tool from the text file. It cannot be the whole test,
  // since the directory case also has execute bits and still goes through xdg-open.
  chmod(program.c_str(), 0755);
  struct Case {
    std::string target, name, exec, shownName;
  };
  // With an empty name the entry is named after the link file, so entry.desktop gives Name=entry.
  const Case cases[] = {
      {document, "", "Exec=\"xdg-open\" \"" + document + "\" \"--page\"\n", "Name=entry\n"},
      {program, "Uninstall Tool", "Exec=\"" + program + "\" \"--page\"\n", "Name=Uninstall Tool\n"},
      {root.path(), "", "Exec=\"xdg-open\" \"" + root.path() + "\" \"--page\"\n", "Name=entry\n"},
  };
  const std::string link = root / "entry.desktop";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ASSERT_EQ(CreateShellLink(c.target.c_str(), link.c_str(), "", "--page", "", 0, "", 0, c.name.c_str()),
              S_OK);
    const std::string text = ReadFile(link);
    EXPECT_NE(text.find(c.exec), std::string::npos) << text;
    EXPECT_NE(text.find(c.shownName), std::string::npos) << text;
  }
}

TEST(ShellLinkTest, InternetShortcutsAreLinkEntries) {
  TempRoot root;
  std::string link = root / "Home page.desktop";
  // The line break in the comment has to come out as a backslash and an n, otherwise the second
  // half would become a line of its own in the entry.
  ASSERT_EQ(CreateInternetShortcut("https://tessary.example/start?a=1", link.c_str(),
                                   "Line one\nline two", nullptr, "", 0),
            S_OK);
  EXPECT_EQ(ReadFile(link),
            "[Desktop Entry]\n"
            "Type=Link\n"
            "Name=Home page\n"
            "URL=https://tessary.example/start?a=1\n"
            "Comment=Line one\\nline two\n");
  EXPECT_EQ(CreateInternetShortcut("", link.c_str(), nullptr, nullptr, nullptr, 0), E_INVALIDARG);
}

TEST(FolderChooserTest, TheScriptedUserChoosesOrCancels) {
  namespace scripted = platform::ui::scripted;
  // The queue and the record are shared by the process, so leftovers of another test would be
  // counted below.
  scripted::Reset();
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(platform::ui::kFolderDialogTemplate)
                                  .SetText(platform::ui::kFolderDialogPathField, u"/srv/labels")
                                  .Press(IDOK));
  scripted::QueueDialogAnswer(
      scripted::DialogAnswer::ForCaption(u"Pick").Press(IDCANCEL));
  std::string folder;
  EXPECT_TRUE(BrowseForFolder(nullptr, nullptr, &folder));
  EXPECT_EQ(folder, "/srv/labels");
  // Emptied so that the check after the cancel shows that a cancelled dialog writes no path.
  folder.clear();
  EXPECT_FALSE(BrowseForFolder(nullptr, "Pick", &folder));
  EXPECT_EQ(folder, "");
  // Headless without an answer: nothing is chosen and the failure is recorded.
  EXPECT_FALSE(BrowseForFolder(nullptr, "Again", &folder));
  // The unanswered question is recorded too, which makes three. The first call passed no title and
  // got the default caption.
  std::vector<scripted::AskedQuestion> asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].caption, u"Browse ...");
  EXPECT_TRUE(asked[0].answered);
  EXPECT_EQ(asked[1].result, IDCANCEL);
  EXPECT_FALSE(asked[2].answered);
}

}  // namespace
