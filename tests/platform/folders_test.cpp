/*
 * Tests the platform folder helpers: path normalization and separators, folder creation and
 * existence checks, and the executable and current folders. It also covers fixed and
 * environment-driven system folders, the Documents folder read from user-dirs.dirs, and finding
 * names without regard to case. TFolderNames resolves a name the same way FindFileNoCase does, and
 * FindFileNoCase keeps up with changes to a folder after its first read. The tests change the
 * environment and the current folder as they go, so a later step depends on the values set by
 * earlier ones.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "platform/FolderNames.h"
#include "platform/Folders.h"
#include "platform/SyncFileSystem.h"

namespace vyn {
namespace {

using test::TestRoot;
using test::WriteFileText;

// The home folder these tests expect, placed under the test root.
std::string Home() {
  return TestRoot() + "/home";
}

TEST(Folders, NormalizeDirectory) {
  struct TCase {
    const char* Folder;
    const char* Expected;
  };
  // Trailing slashes are dropped, but the root becomes "/." and the empty string becomes ".",
  // never an empty result.
  const TCase cases[] = {
      {"/usr", "/usr"}, {"/usr/", "/usr"}, {"/usr//", "/usr"}, {"/", "/."},
      {"//", "/."},     {"", "."},         {".", "."},         {"rel/dir/", "rel/dir"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(NormalizeDirectory(c.Folder), c.Expected) << "'" << c.Folder << "'";
}

TEST(Folders, PathHelpers) {
  EXPECT_EQ(ToLocalSeparators("{APP}\\data\\x.dll"), "{APP}/data/x.dll");
  EXPECT_EQ(IncludeTrailingSlash("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingSlash("/a/"), "/a/");
  // An empty path stays empty instead of becoming "/".
  EXPECT_EQ(IncludeTrailingSlash(""), "");

  const std::string nested = TestRoot() + "/one/two/three/";
  EXPECT_TRUE(ForceDirectories(nested));
  EXPECT_TRUE(DirectoryExists(nested));
  // ForceDirectories reports success for a folder that already exists, and failure where a path
  // component is a file.
  EXPECT_TRUE(ForceDirectories(nested));  // already there
  WriteFileText(TestRoot() + "/one/file", "x");
  EXPECT_TRUE(FileExists(TestRoot() + "/one/file"));
  // FileExists is false for a folder, and DirectoryExists is false for a file.
  EXPECT_FALSE(FileExists(TestRoot() + "/one"));
  EXPECT_FALSE(DirectoryExists(TestRoot() + "/one/file"));
  EXPECT_FALSE(ForceDirectories(TestRoot() + "/one/file/below"));
  EXPECT_FALSE(FileExists(""));
}

TEST(Folders, ExecutableAndCurrentFolder) {
  const std::string path = ExePath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0], '/');
  EXPECT_EQ(ExeFileName(), "platform_folders_test");
  EXPECT_EQ(ExeDir() + "/" + ExeFileName(), path);
  EXPECT_TRUE(FileExists(path));

  // The comparison goes through realpath because CurrentDir gives the resolved folder, which may
  // differ from the test root's spelling if that path contains links.
  ASSERT_EQ(chdir(TestRoot().c_str()), 0);
  char* real = realpath(TestRoot().c_str(), nullptr);
  EXPECT_EQ(CurrentDir(), real);
  free(real);
}

TEST(Folders, FixedAndEnvironmentFolders) {
  EXPECT_EQ(CommonAppDataDir(), "/var/lib");
  EXPECT_EQ(WindowsDir(), "/usr");
  EXPECT_EQ(SystemDir(), "/usr/lib");

  // The first value comes from the test environment. A trailing slash in TMPDIR is dropped, and
  // without TMPDIR the result is /tmp.
  EXPECT_EQ(SystemTempDir(), TestRoot() + "/tmp");
  setenv("TMPDIR", "/some/tmp/", 1);
  EXPECT_EQ(SystemTempDir(), "/some/tmp");
  unsetenv("TMPDIR");
  EXPECT_EQ(SystemTempDir(), "/tmp");

  EXPECT_EQ(LocalAppDataDir(), TestRoot() + "/data");
  // A relative XDG_DATA_HOME is ignored, just as an unset one is, in favour of the home's
  // .local/share.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(LocalAppDataDir(), Home() + "/.local/share");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(LocalAppDataDir(), Home() + "/.local/share");

  // Without ProgramFiles there is no such folder, and the result is an empty string.
  unsetenv("ProgramFiles");
  EXPECT_EQ(ProgramFilesDir(), "");
  setenv("ProgramFiles", "/opt", 1);
  EXPECT_EQ(ProgramFilesDir(), "/opt");
}

TEST(Folders, DocumentsFromUserDirs) {
  const std::string userDirs = TestRoot() + "/config/user-dirs.dirs";
  // Without a user-dirs.dirs file, Documents falls back to the home's Documents folder.
  EXPECT_EQ(DocumentsDir(), Home() + "/Documents");  // no user-dirs.dirs

  struct TCase {
    const char* Content;
    std::string Expected;
  };
  // $HOME expands and a trailing slash is dropped; an absolute path is kept; the last assignment
  // wins; escaped quotes are unescaped. A relative path, an unclosed quote or a commented line
  // falls back to the default.
  const TCase cases[] = {
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"$HOME/Mes documents/\"\n",
       Home() + "/Mes documents"},
      {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", Home() + "/b"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/say \\\"hi\\\"\"\n", Home() + "/say \"hi\""},
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", Home() + "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/unclosed\n", Home() + "/Documents"},
      {"#XDG_DOCUMENTS_DIR=\"/commented\"\n", Home() + "/Documents"},
  };
  for (const TCase& c : cases) {
    WriteFileText(userDirs, c.Content);
    EXPECT_EQ(DocumentsDir(), c.Expected) << c.Content;
  }

  // XDG_CONFIG_HOME decides where user-dirs.dirs is; without it, ~/.config.
  ASSERT_TRUE(ForceDirectories(TestRoot() + "/other"));
  WriteFileText(TestRoot() + "/other/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Other\"\n");
  // Once XDG_CONFIG_HOME is unset, the file under ~/.config is read instead.
  setenv("XDG_CONFIG_HOME", (TestRoot() + "/other").c_str(), 1);
  EXPECT_EQ(DocumentsDir(), Home() + "/Other");
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(ForceDirectories(Home() + "/.config"));
  WriteFileText(Home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dot\"\n");
  EXPECT_EQ(DocumentsDir(), Home() + "/Dot");
}

TEST(Folders, FindFileNoCase) {
  const std::string folder = TestRoot() + "/staging";
  ASSERT_TRUE(ForceDirectories(folder));
  WriteFileText(folder + "/report.txt_NEW", "");
  WriteFileText(folder + "/DATA.CAB", "");
  WriteFileText(folder + "/Mixed.Dll", "");
  WriteFileText(folder + "/mixed.dll", "");

  EXPECT_EQ(FindFileNoCase(folder, "report.txt_NEW"), folder + "/report.txt_NEW");
  EXPECT_EQ(FindFileNoCase(folder, "report.txt_new"), folder + "/report.txt_NEW");
  EXPECT_EQ(FindFileNoCase(folder + "/", "data.cab"), folder + "/DATA.CAB");
  // An exact match wins. Otherwise the first match in byte order wins: "Mixed.Dll" sorts before
  // "mixed.dll" because 'M' is below 'm'.
  EXPECT_EQ(FindFileNoCase(folder, "mixed.dll"), folder + "/mixed.dll");  // exact wins
  EXPECT_EQ(FindFileNoCase(folder, "MIXED.DLL"), folder + "/Mixed.Dll");  // first in byte order
  EXPECT_EQ(FindFileNoCase(folder, "absent.txt"), "");
  EXPECT_EQ(FindFileNoCase(folder, ""), "");
  EXPECT_EQ(FindFileNoCase(folder + "/missing", "data.cab"), "");
  // The name must be a single entry: a slash in it is not followed into a subfolder.
  EXPECT_EQ(FindFileNoCase(TestRoot(), "STAGING/data.cab"), "");  // no folder walking

  ASSERT_EQ(chdir(folder.c_str()), 0);
  // An empty folder means the current folder, and the result is then the bare name.
  EXPECT_EQ(FindFileNoCase("", "Data.Cab"), "DATA.CAB");
}

TEST(Folders, FolderNamesFindANameTheWayWindowsWould) {
  TFolderNames index;
  for (const char* name : {"b.TXT", "B.txt", "Readme", "\xC3\x89t\xC3\xA9"}) index.Add(name);
  const struct {
    const char* Name;
    const char* Found;
  } cases[] = {
      {"b.TXT", "b.TXT"},  // an exact match first
      {"b.txt", "B.txt"},  // else the first in byte order
      {"README", "Readme"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // only ASCII letters are folded
      {"missing", "missing"},
  };
  // Resolve returns the name itself when nothing matches.
  for (const auto& c : cases) EXPECT_EQ(c.Found, index.Resolve(c.Name)) << c.Name;
  EXPECT_TRUE(index.Has("B.txt"));
  // Has only counts an exact name.
  EXPECT_FALSE(index.Has("b.txt"));
  // Matches lists every case-insensitive match in byte order, so "B.txt" comes before "b.TXT".
  EXPECT_EQ(index.Matches("B.TXT"), (std::vector<std::string>{"B.txt", "b.TXT"}));
}

// The folder is read once; what changes in it afterwards is seen all the same, whether another
// process makes the change or this one says so.
TEST(Folders, FindFileNoCaseFollowsTheFolder) {
  const std::string folder = TestRoot() + "/app";
  ASSERT_TRUE(ForceDirectories(folder));
  WriteFileText(folder + "/Old.DLL", "");
  WriteFileText(folder + "/Other.TXT", "");
  // The first lookup reads the folder. Files added, removed and renamed after it must still show
  // in later lookups.
  EXPECT_EQ(FindFileNoCase(folder, "old.dll"), folder + "/Old.DLL");

  WriteFileText(folder + "/New.TXT", "");
  EXPECT_EQ(FindFileNoCase(folder, "new.txt"), folder + "/New.TXT");
  ASSERT_EQ(std::remove((folder + "/Old.DLL").c_str()), 0);
  EXPECT_EQ(FindFileNoCase(folder, "old.dll"), "");
  ASSERT_EQ(std::rename((folder + "/Other.TXT").c_str(), (folder + "/Renamed.txt").c_str()), 0);
  EXPECT_EQ(FindFileNoCase(folder, "OTHER.txt"), "");
  EXPECT_EQ(FindFileNoCase(folder, "RENAMED.TXT"), folder + "/Renamed.txt");

  WriteFileText(folder + "/Said.TXT", "");
  // Here the process also reports the new file itself, through NoteFileAdded.
  NoteFileAdded(folder + "/Said.TXT");
  EXPECT_EQ(FindFileNoCase(folder, "said.txt"), folder + "/Said.TXT");
}

TEST(Folders, AFileSystemIsSyncedThroughAFolderOfIt) {
  const std::string folder = TestRoot() + "/synced";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  WriteFileText(folder + "/staged.bin", "bytes");
  // SyncFileSystem takes a folder path. On failure it returns false and leaves errno set: ENOENT
  // for a missing path, ENOTDIR for a file.
  EXPECT_TRUE(SyncFileSystem(folder));
  EXPECT_FALSE(SyncFileSystem(folder + "/missing"));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(SyncFileSystem(folder + "/staged.bin"));
  EXPECT_EQ(errno, ENOTDIR);
}

}  // namespace
}  // namespace vyn
