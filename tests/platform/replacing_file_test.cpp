// The one way a file is replaced: whole or not at all, never through a link, the replaced
// file's permissions handed on. A finished file takes its target's name the same way: an
// unnamed one is linked there, or copied over a name already taken; a named one is renamed, or
// copied across file systems.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TestEnvironment.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"
#include "platform/ReplacingFile.h"

namespace vyn {
namespace {

using test::ReadFileText;
using test::TestRoot;
using test::WriteFileText;

// lstat describes a link itself rather than the file it points to. The 07777 mask keeps the
// permission bits plus the setuid, setgid and sticky bits.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A folder of the test's own, so that only its files are counted.
std::string FilesFolder() {
  // The running test's name gives each test a folder of its own.
  const std::string folder =
      TestRoot() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(folder);
  return folder;
}

size_t Entries(const std::string& folder) {
  size_t count = 0;
  // directory_iterator leaves out . and .., so only real entries are counted.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// A new file gets the mode passed in. With KeepReplaced true, an existing plain file's mode
// carries over (the 0750 script). With false, the given mode is used instead of the old 0644.
TEST(ReplacingFile, ReplacesWholeKeepingThePermissionsOfThePlainFileItReplaces) {
  const std::string root = FilesFolder();
  const struct {
    std::string Name;
    const char* Old;  // nullptr: no file there before
    unsigned OldMode;
    bool KeepReplaced;
    unsigned Expected;
  } cases[] = {
      {"new.txt", nullptr, 0, true, 0640},
      {"program", "#!/bin/sh\n", 0750, true, 0750},
      {"fixed.reg", "old", 0644, false, 0640},
      // The longest name a folder takes: the temporary name does not grow with it.
      {std::string(255, 'n'), nullptr, 0, true, 0640},
  };
  for (const auto& c : cases) {
    const std::string target = root + "/" + c.Name;
    if (c.Old) {
      WriteFileText(target, c.Old);
      ASSERT_EQ(chmod(target.c_str(), c.OldMode), 0);
    }
    TReplacingFile file(target, 0640, c.KeepReplaced);
    ASSERT_TRUE(file.Opened()) << file.Error();
    ASSERT_TRUE(file.Write("new ") && file.Write("text"));
    // Until Commit the target still holds its old text, so the writes have gone to some other
    // file.
    if (c.Old) {
      EXPECT_EQ(ReadFileText(target), c.Old) << "replaced before Commit: " << c.Name;
    }
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(ReadFileText(target), "new text") << c.Name;
    EXPECT_EQ(ModeOf(target), c.Expected) << c.Name;
  }
  // One entry per case, so nothing else was left in the folder.
  EXPECT_EQ(Entries(root), 4u);  // no temporary file left behind
}

// The target starts as a symlink. After Commit it is a regular file with the given mode, and the
// file the link pointed to keeps its text.
TEST(ReplacingFile, ALinkAtTheTargetIsReplacedNeverWrittenThrough) {
  const std::string root = FilesFolder();
  WriteFileText(root + "/elsewhere", "not yours");
  ASSERT_EQ(symlink("elsewhere", (root + "/target").c_str()), 0);
  TReplacingFile file(root + "/target", 0600);
  ASSERT_TRUE(file.Write("mine") && file.Commit()) << file.Error();
  EXPECT_EQ(ReadFileText(root + "/elsewhere"), "not yours");
  struct stat st {};
  ASSERT_EQ(lstat((root + "/target").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ModeOf(root + "/target"), 0600u);  // a link hands on nothing
}

// Dropping an uncommitted file leaves the old target and no other entry. A target in a missing
// folder fails at construction, after which Write and Commit return false and Error carries the
// system's error text.
TEST(ReplacingFile, WithoutCommitOrWithoutAFolderNothingChanges) {
  const std::string root = FilesFolder();
  WriteFileText(root + "/kept", "old");
  {
    TReplacingFile file(root + "/kept", 0644);
    ASSERT_TRUE(file.Write("half"));
  }
  EXPECT_EQ(ReadFileText(root + "/kept"), "old");
  EXPECT_EQ(Entries(root), 1u);

  TReplacingFile nowhere(root + "/missing/file", 0644);
  EXPECT_FALSE(nowhere.Opened());
  EXPECT_FALSE(nowhere.Write("x"));
  EXPECT_FALSE(nowhere.Commit());
  EXPECT_NE(nowhere.Error().find("No such file or directory"), std::string::npos)
      << nowhere.Error();
}

// O_TMPFILE makes a file with no name in the folder. The bytes are written at offset 0 and the
// mode is set before the file gets a name.
TFileDescriptor UnnamedFile(const std::string& folder, const std::string& bytes, unsigned mode) {
  TFileDescriptor file(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  EXPECT_GE(file.Get(), 0) << "the test folder's file system makes no unnamed files";
  EXPECT_EQ(pwrite(file.Get(), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  EXPECT_EQ(fchmod(file.Get(), mode), 0);
  return file;
}

TEST(FileMove, AnUnnamedFileTakesItsNameWholeOverWhateverHadIt) {
  const struct {
    std::string Name;
    std::function<void(const std::string& target)> Before;
  } cases[] = {
      {"a new name", [](const std::string&) {}},
      {"a file's name", [](const std::string& target) { WriteFileText(target, "old bytes"); }},
      {"a link's name",
       [](const std::string& target) {
         ASSERT_EQ(symlink((target + ".elsewhere").c_str(), target.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The case's index in the array names its subfolder, so the entry counts of different cases
    // stay apart.
    const std::string folder = FilesFolder() + "/" + std::to_string(&c - cases) + "/";
    std::filesystem::create_directories(folder);
    const std::string target = folder + "file.bin";
    WriteFileText(target + ".elsewhere", "not to be touched");
    c.Before(target);
    const TFileDescriptor file = UnnamedFile(folder, "new bytes", 0640);
    // Whatever held the name (nothing, a file or a symlink) is replaced by the new bytes, and the
    // link's destination is left as it was.
    ASSERT_TRUE(LinkFileReplacing(file.Get(), target, 0640));
    EXPECT_EQ(ReadFileText(target), "new bytes");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(ReadFileText(target + ".elsewhere"), "not to be touched");
    // The target and its .elsewhere neighbour are all that remain.
    EXPECT_EQ(Entries(folder), 2u);  // no copy left beside the target
  }
}

TEST(FileMove, NothingIsMadeWhereTheTargetsFolderIsMissing) {
  const std::string folder = FilesFolder() + "/";
  const TFileDescriptor file = UnnamedFile(folder, "bytes", 0644);
  // The folder must stay empty: a failed link leaves no named file, and the unnamed file never has
  // an entry.
  EXPECT_FALSE(LinkFileReplacing(file.Get(), folder + "no/such/file.bin", 0644));
  EXPECT_EQ(Entries(folder), 0u);
}

TEST(FileMove, ANamedFileIsCopiedWholeToAnotherFileSystem) {
  const std::string shared = "/dev/shm/";
  struct stat here {
  }, there{};
  // Matching st_dev means /dev/shm is on the test root's file system, so no cross-device move
  // could be tested.
  if (stat(TestRoot().c_str(), &here) != 0 || stat(shared.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system at " << shared;
  const std::string from = FilesFolder() + "/file.bin";
  WriteFileText(from, "moved bytes");
  // The process id keeps parallel runs apart; the file is removed at the end.
  const std::string to = shared + "vyn-file-move-" + std::to_string(getpid());
  WriteFileText(to, "old");
  // The old file at the destination is replaced, the new mode is applied, and the source is gone
  // afterwards.
  ASSERT_TRUE(MoveFileReplacing(from, to, 0600));
  EXPECT_EQ(ReadFileText(to), "moved bytes");
  EXPECT_EQ(ModeOf(to), 0600u);
  EXPECT_FALSE(std::filesystem::exists(from));
  std::filesystem::remove(to);
}

}  // namespace
}  // namespace vyn
