// A finished file takes its target's name in one step: an unnamed file is linked there, or
// copied over a name already taken; a named one is renamed, or copied across file systems.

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

namespace vyn {
namespace {

using test::ReadFileText;
using test::TestRoot;
using test::WriteFileText;

// lstat reports a link's own mode instead of its target's. A failed lstat is reported, and the
// mask then gives 0.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The returned path ends in a slash, ready for a file name.
std::string NewFolder(const std::string& name) {
  const std::string folder = TestRoot() + "/" + name + "/";
  std::filesystem::create_directories(folder);
  return folder;
}

// Counts the folder's direct entries only, not those of subfolders.
size_t Entries(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

// O_TMPFILE makes a file with no name in `folder`. fchmod then sets the requested mode, since 0600
// applies only at creation. The returned TFileDescriptor holds the open file.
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
         // The link points at the ".elsewhere" file. Replacing it must swap the link itself and
         // never write through it, which the check below confirms.
         ASSERT_EQ(symlink((target + ".elsewhere").c_str(), target.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The pointer difference gives each case its own folder: unnamed-0, unnamed-1, unnamed-2.
    const std::string folder = NewFolder("unnamed-" + std::to_string(&c - cases));
    const std::string target = folder + "file.bin";
    WriteFileText(target + ".elsewhere", "not to be touched");
    c.Before(target);
    const TFileDescriptor file = UnnamedFile(folder, "new bytes", 0640);
    ASSERT_TRUE(LinkFileReplacing(file.Get(), target, 0640));
    EXPECT_EQ(ReadFileText(target), "new bytes");
    EXPECT_EQ(ModeOf(target), 0640u);
    EXPECT_EQ(ReadFileText(target + ".elsewhere"), "not to be touched");
    // Two entries: the target and the ".elsewhere" file.
    EXPECT_EQ(Entries(folder), 2u);  // no copy left beside the target
  }
}

TEST(FileMove, NothingIsMadeWhereTheTargetsFolderIsMissing) {
  const std::string folder = NewFolder("missing");
  const TFileDescriptor file = UnnamedFile(folder, "bytes", 0644);
  // Fails without making the missing folders or any file.
  EXPECT_FALSE(LinkFileReplacing(file.Get(), folder + "no/such/file.bin", 0644));
  EXPECT_EQ(Entries(folder), 0u);
}

TEST(FileMove, ANamedFileIsCopiedWholeToAnotherFileSystem) {
  // /dev/shm is tried as a second file system. The test is skipped when it shares the test root's
  // device.
  const std::string shared = "/dev/shm/";
  struct stat here {
  }, there{};
  if (stat(TestRoot().c_str(), &here) != 0 || stat(shared.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system at " << shared;
  const std::string from = NewFolder("moved") + "file.bin";
  WriteFileText(from, "moved bytes");
  // The process id keeps concurrent runs from sharing one path in /dev/shm.
  const std::string to = shared + "vyn-file-move-" + std::to_string(getpid());
  WriteFileText(to, "old");
  ASSERT_TRUE(MoveFileReplacing(from, to, 0600));
  EXPECT_EQ(ReadFileText(to), "moved bytes");
  EXPECT_EQ(ModeOf(to), 0600u);
  // After the copy across file systems, the source name no longer exists.
  EXPECT_FALSE(std::filesystem::exists(from));
  std::filesystem::remove(to);
}

}  // namespace
}  // namespace vyn
