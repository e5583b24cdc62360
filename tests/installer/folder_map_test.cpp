/*
 * Checks the map from folder constants, CSIDL numbers and macro names to directories, and the path
 * rules that decide whether a path stays inside a base folder. The map and delete tests create a
 * TempRoot first and keep it alive to the end, because the expected directories are built from its
 * path. The other path tests work on the fixed text /base/app and create no files. ResolveUnder
 * decides what may be addressed, and ResolveForDelete is stricter, since it also turns down the
 * base folder itself and folders the map relies on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "installer/folder_map.h"
#include "installer/install_path.h"
#include "temp_root.h"

namespace {

using namespace installer;

TEST(FolderMapTest, EveryFolderLivesUnderTheInstallRoot) {
  installer_test::TempRoot root;
  const std::string r = root.path();
  struct Case {
    Folder folder;
    std::string user;
    std::string all;
  } cases[] = {
      {Folder::kProgramFiles, r + "/home/.local/opt", r + "/opt"},
      {Folder::kCommonFiles, r + "/home/.local/opt/common", r + "/opt/common"},
      {Folder::kSystem, r + "/home/.local/lib", r + "/usr/local/lib"},
      {Folder::kWindows, r + "/home/.local/share/tessary/system", r + "/var/lib/tessary/system"},
      {Folder::kPrograms, r + "/home/.local/share/applications", r + "/usr/share/applications"},
      {Folder::kStartup, r + "/home/.config/autostart", r + "/etc/xdg/autostart"},
      {Folder::kFonts, r + "/home/.local/share/fonts", r + "/usr/local/share/fonts"},
      {Folder::kDesktop, r + "/home/Desktop", r + "/home/Desktop"},
      {Folder::kSendTo, "", ""},
      {Folder::kFavorites, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderPath(c.folder, false), c.user) << static_cast<int>(c.folder);
    EXPECT_EQ(FolderPath(c.folder, true), c.all) << static_cast<int>(c.folder);
  }
  // Written after the loop, because the table expects the default home/Desktop; from here on the
  // user's own setting takes its place.
  root.Write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  EXPECT_EQ(FolderPath(Folder::kDesktop, false), r + "/home/Schreibtisch");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_PROGRAMS), r + "/usr/share/applications");
  EXPECT_EQ(GetSpecialFolderPath(CSIDL_SENDTO), "");
  EXPECT_EQ(GetSpecialFolderPath(0x7777), "");
}

TEST(FolderMapTest, MacroNamesInAnyCaseAndForm) {
  Folder folder;
  EXPECT_TRUE(FolderForMacro("%ProgramFiles%", &folder));
  EXPECT_EQ(folder, Folder::kProgramFiles);
  EXPECT_TRUE(FolderForMacro("windir", &folder));
  EXPECT_EQ(folder, Folder::kWindows);
  EXPECT_TRUE(FolderForMacro("$(SYSDIR)", &folder));
  EXPECT_EQ(folder, Folder::kSystem);
  // kSendTo is a valid Folder, yet its name is not accepted as a macro, so the enum and the macro
  // list do not match one to one.
  EXPECT_FALSE(FolderForMacro("SENDTO", &folder));
}

TEST(InstallPathTest, PathsOutsideTheirFolderOrNotLocalAreRefused) {
  struct Case {
    const char* path;
    bool ok;
    const char* resolved;
  } cases[] = {
      {"bin\\tool", true, "/base/app/bin/tool"},
      {"./a/../b", true, "/base/app/b"},
      {"", true, "/base/app"},
      {"../other", false, ""},
      {"a/../../app2/x", false, ""},
      {"/etc/passwd", false, ""},
      {"/base/app/ok", true, "/base/app/ok"},
      {"C:\\Windows", false, ""},
      {"\\\\host\\share", false, ""},
      {"//host/share", false, ""},
  };
  // The fifth case, a/../../app2/x, climbs to /base and ends at /base/app2/x, which begins with
  // the text /base/app and would get past a plain prefix comparison.
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ResolveUnder("/base/app", c.path, &out), c.ok) << c.path;
    if (c.ok) {
      EXPECT_EQ(out, c.resolved) << c.path;
    }
  }
  EXPECT_TRUE(IsWithin("/base/app", "/base/app/"));
  EXPECT_FALSE(IsWithin("/base/application", "/base/app"));
  EXPECT_FALSE(IsStrictlyBelow("/base/app/", "/base/app"));
  EXPECT_TRUE(IsStrictlyBelow("/base/app/x", "/base/app"));
}

TEST(InstallPathTest, NoMixOfDotsAndSeparatorsLeavesTheFolder) {
  const char* parts[] = {"a", "..", ".", "", "\\", "/", "b\\..", "...", "..\\..", "%2e%2e"};
  std::uint32_t seed = 12345;
  for (int round = 0; round < 5000; ++round) {
    std::string path;
    int count = 1 + static_cast<int>(seed % 7);
    for (int i = 0; i < count; ++i) {
      // A fixed seed and wrapping 32-bit arithmetic give the same 5000 paths on each run, so a
      // failure can be repeated. The picks below use higher bits because the low bits of such a
      // generator repeat quickly.
      seed = seed * 1103515245u + 12345u;
      path += parts[(seed >> 16) % std::size(parts)];
      if ((seed >> 8) % 2) path += "/";
    }
    std::string out;
    if (ResolveUnder("/base/app", path, &out)) {
      EXPECT_TRUE(IsWithin(out, "/base/app")) << path << " -> " << out;
      EXPECT_EQ(out.find("/./"), std::string::npos) << out;
      EXPECT_EQ(out.find("/../"), std::string::npos) << out;
      // The search for /../ misses a final /.. because no separator follows it, so the end is
      // checked on its own.
      EXPECT_NE(out.substr(out.size() - 3), "/..") << out;
    }
  }
}

TEST(InstallPathTest, DeletesStayBelowTheirFolderAndSpareTheMapsFolders) {
  installer_test::TempRoot root;
  const std::string programs = FolderPath(Folder::kProgramFiles);
  struct Case {
    std::string folder;
    const char* path;
    bool ok;
  } cases[] = {
      {programs, "App", true},
      {programs, "App/../../x", false},
      {programs, "", false},
      {programs, ".", false},
      {programs, "common", false},  // COMMONFILES itself
      {root.path(), "opt", false},
      {root.path(), "home", false},
      {"/", "", false},
  };
  // Both opt and home are refused beneath the root: the first table shows opt as a mapped folder
  // and home as the parent of several.
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(ResolveForDelete(c.folder, c.path, &out), c.ok) << c.folder << " " << c.path;
  }
  EXPECT_TRUE(IsProtectedFolder(FolderPath(Folder::kWindows, false) + "/"));
  EXPECT_TRUE(IsProtectedFolder("/"));
  EXPECT_FALSE(IsProtectedFolder(programs + "/App"));
}

}  // namespace
