// Replacing files of other users: dezaziz.exe run by root, and by a second user through setpriv,
// in folders and over files that belong to someone else.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "DezazizFixture.h"
#include "SecondUser.h"
#include "TestEnvironment.h"
#include "platform/Folders.h"

namespace vyn {
namespace {

using test::ReadFileText;
using test::WriteFileText;

struct TOwnership {
  uid_t Owner;
  gid_t Group;
  mode_t Mode;
  bool operator==(const TOwnership&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TOwnership& o) {
  return out << o.Owner << ":" << o.Group << " " << std::oct << o.Mode << std::dec;
}

TOwnership OwnershipOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

class RightsTest : public test::TDezazizFixture {
protected:
  void SetUp() override {
    TDezazizFixture::SetUp();
    if (const std::string why = test::SecondUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  }
  // The application's program: a set-user-id file of `owner`.
  void InstallProgram(uid_t owner) {
    WriteFileText(FApp + "/tool", "#!/bin/sh\necho old\n");
    ASSERT_EQ(chown((FApp + "/tool").c_str(), owner, owner), 0);
    ASSERT_EQ(chmod((FApp + "/tool").c_str(), 06755), 0);
  }
};

TEST_F(RightsTest, RootKeepsTheOwnerOfAReplacedFile) {
  InstallProgram(test::KSecondUser);
  Stage("tool_NEW", "#!/bin/sh\necho new\n", 0600);
  // Rolled back first: the staged file was never handed to the other user.
  ASSERT_EQ(mkdir((FApp + "/blocked").c_str(), 0755), 0);
  Stage("blocked_NEW", "a folder stands at its name");
  Apply({"tool_NEW", "blocked_NEW"});
  EXPECT_EQ(ReadFileText(FApp + "/tool"), "#!/bin/sh\necho old\n");
  EXPECT_EQ(OwnershipOf(FStaging + "tool_NEW"), (TOwnership{0, 0, 0600}));
  Apply({"tool_NEW"});
  EXPECT_EQ(ReadFileText(FApp + "/tool"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(OwnershipOf(FApp + "/tool"),
            (TOwnership{test::KSecondUser, test::KSecondGroup, 06755}));
}

TEST_F(RightsTest, AUserWhoCannotKeepTheOwnerDropsTheSetIdBits) {
  test::GiveTestRootToSecondUser();
  InstallProgram(0);
  Stage("tool_NEW", "#!/bin/sh\necho new\n", 0600);
  ASSERT_EQ(chown((FStaging + "tool_NEW").c_str(), test::KSecondUser, test::KSecondGroup), 0);
  FLauncher = test::AsSecondUser({});
  Apply({"tool_NEW"});
  EXPECT_EQ(ReadFileText(FApp + "/tool"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(OwnershipOf(FApp + "/tool"), (TOwnership{test::KSecondUser, test::KSecondGroup, 0755}));
  EXPECT_FALSE(FileExists(FApp + "/tool.dezaziz-old"));
}

TEST_F(RightsTest, AnotherGroupGetsNoMoreThanEverybodyElse) {
  // The user belongs to none of root's groups: the new files take the user's own group.
  test::GiveTestRootToSecondUser();
  const struct {
    const char* Name;
    mode_t Replaced, Expected;
  } files[] = {{"shared", 0775, 0755}, {"team", 0770, 0700}, {"open", 0666, 0666}};
  std::vector<std::string> staged;
  for (const auto& file : files) {
    const std::string path = FApp + "/" + file.Name;
    WriteFileText(path, "old");
    ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(path.c_str(), file.Replaced), 0);
    const std::string name = std::string(file.Name) + "_NEW";
    Stage(name, "new", 0600);
    ASSERT_EQ(chown((FStaging + name).c_str(), test::KSecondUser, test::KSecondGroup), 0);
    staged.push_back(name);
  }
  FLauncher = test::AsSecondUser({});
  Apply(staged);
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    EXPECT_EQ(ReadFileText(FApp + "/" + file.Name), "new");
    EXPECT_EQ(OwnershipOf(FApp + "/" + file.Name),
              (TOwnership{test::KSecondUser, test::KSecondGroup, file.Expected}));
  }
}

TEST_F(RightsTest, AFileThatCannotBeLinkedNeverGoesMissing) {
  // The kernel refuses a user a hard link to another user's file they cannot write.
  if (ReadFileText("/proc/sys/fs/protected_hardlinks") != "1\n")
    GTEST_SKIP() << "fs.protected_hardlinks is off: every link is allowed";
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is missing";
  test::GiveTestRootToSecondUser();
  WriteFileText(FApp + "/prog", "old");
  ASSERT_EQ(chown((FApp + "/prog").c_str(), 0, 0), 0);
  ASSERT_EQ(chmod((FApp + "/prog").c_str(), 0644), 0);
  Stage("prog_NEW", "new");
  ASSERT_EQ(chown((FStaging + "prog_NEW").c_str(), test::KSecondUser, test::KSecondGroup), 0);
  // Every rename the updater makes returns a third of a second late, so that a moment without
  // the file is long enough to be seen.
  FLauncher = {"/usr/bin/strace",
               "-f",
               "-qq",
               "-o",
               "/dev/null",
               "-e",
               "trace=rename,renameat,renameat2",
               "-e",
               "inject=rename,renameat,renameat2:delay_exit=300000"};
  for (const std::string& word : test::AsSecondUser({})) FLauncher.push_back(word);

  const TProcessResult updater = Start(ApplyArguments({"prog_NEW"}, "X"));
  ASSERT_TRUE(updater.Started);
  int missing = 0;
  int exitCode = -1;
  while (!CollectChild(updater.Pid, 1, exitCode)) {
    struct stat st {};
    if (lstat((FApp + "/prog").c_str(), &st) != 0) ++missing;
  }
  AwaitStagingUnlocked();
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(ReadFileText(FApp + "/prog"), "new");
  EXPECT_FALSE(FileExists(FApp + "/prog.dezaziz-old"));
  EXPECT_FALSE(FileExists(FApp + "/prog.dezaziz-new"));
}

// Handing the test's folder to the second user opens only what the tests made: the folder the
// tests live in (the machine's /tmp) keeps its mode.
TEST_F(RightsTest, HandingOverLeavesTheSharedTemporaryFolderAlone) {
  std::filesystem::path outermost;
  for (std::filesystem::path p = test::TestRoot(); p.has_relative_path(); p = p.parent_path())
    if (p.filename().string().rfind("vyn-test-", 0) == 0) outermost = p;
  const std::string shared = outermost.parent_path().string();
  const TOwnership before = OwnershipOf(shared);
  test::GiveTestRootToSecondUser();
  EXPECT_EQ(OwnershipOf(shared), before);
  EXPECT_EQ(OwnershipOf(test::TestRoot()).Mode & 0005, 0005u);
}

TEST_F(RightsTest, RootUsesNoStagingFolderOfAnotherUser) {
  // What the user stages, and the journal they could write, are not root's to apply.
  Stage("a.txt_NEW", "planted");
  ASSERT_EQ(chown(FStaging.c_str(), test::KSecondUser, test::KSecondGroup), 0);
  Apply({"a.txt_NEW"});
  EXPECT_FALSE(FileExists(FApp + "/a.txt"));
  EXPECT_EQ(ComponentMessages(),
            (std::vector<std::string>{"Upd refused staging folder : " + FStaging}));
}

}  // namespace
}  // namespace vyn
