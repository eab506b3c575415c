// The handoff as users meet it: vynupdate run as a process against a local release whose
// components the real updater puts in place, run by root, by the folder's owner or by another
// user.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "InterruptedApply.h"
#include "NoexecMount.h"
#include "SecondUser.h"
#include "StagingUnlocked.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "platform/Folders.h"
#include "tests/update/cli/VynupdateProcess.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ReadFileText;
using test::TRun;
using test::WriteFileText;

// The text of `path` once it is `expected`, waiting up to 30 seconds for the updater.
std::string AwaitText(const std::string& path, const std::string& expected) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  std::string text;
  while ((text = ReadFileText(path)) != expected && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  return text;
}

// Waits up to 30 seconds until no process runs the program `path`; false when one still does.
bool AwaitEnd(const std::string& path) {
  const auto running = [&path] {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
      std::error_code error;
      if (fs::read_symlink(entry.path() / "exe", error) == path) return true;
    }
    return false;
  };
  // Seen ended once is ended: a check after the loop could meet a child the updater starts to
  // free the replaced files, itself the same program.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!running()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// A release of two components: the program, which records that it ran, and a data file.
class HandoffTest : public ::testing::Test {
protected:
  void SetUp() override {
    FServer.Serve("/prog_NEW", "#!/bin/sh\necho new > ran.txt\n");
    FServer.Serve("/data.bin_NEW", "new data");
    FServer.Server().Get("/u.inf", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "[update]\nunconditional=1\n[application]\nappupdate=1\n"
          "appname={APP}\\prog\nappcomps=prog_NEW data.bin_NEW\n[files]\ncount=2\n"
          "[file1]\nurl=" +
              FServer.Url("/prog_NEW") + "\n[file2]\nurl=" + FServer.Url("/data.bin_NEW") + "\n",
          "text/plain");
    });
    FServer.Start();
    FApp = fs::canonical(test::TestRoot()).string() + "/app";
    fs::create_directories(FApp);
    WriteFileText(FApp + "/prog", "#!/bin/sh\necho old > ran.txt\n");
    chmod((FApp + "/prog").c_str(), 0755);
    WriteFileText(FApp + "/data.bin", "old data");
  }

  TRun Update(const std::vector<std::string>& launcher = {}) {
    return test::RunVynupdateThrough(launcher,
                                     {"run", FServer.Url("/u.inf"), "--app-dir", FApp, "--yes"});
  }
  // The staging folder of vynupdate run by `uid`.
  static std::string Staging(uid_t uid) {
    return SystemTempDir() + "/vynupdate-" + std::to_string(uid) + "/";
  }

  test::TIsolatedEnvironment FEnvironment;
  test::TTestHttpServer FServer;
  std::string FApp;
};

TEST_F(HandoffTest, RunByRootItAppliesButNeverStartsTheProgramAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "run as root only";
  const TRun run = Update();
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Err.find("vynupdate: run as root, the updater does not start the program again"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(AwaitText(FApp + "/prog", "#!/bin/sh\necho new > ran.txt\n"),
            "#!/bin/sh\necho new > ran.txt\n");
  EXPECT_EQ(AwaitText(FApp + "/data.bin", "new data"), "new data");
  EXPECT_TRUE(AwaitEnd(Staging(0) + "dezaziz.exe"));
  EXPECT_FALSE(FileExists(FApp + "/ran.txt"));
}

TEST_F(HandoffTest, AFolderThisUserCannotWriteIsNeverHandedOver) {
  if (const std::string why = test::SecondUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  test::GiveTestRootToSecondUser();
  // An installed copy: root's folder, which the user may read and run.
  ASSERT_EQ(chown(FApp.c_str(), 0, 0), 0);
  for (const char* name : {"prog", "data.bin"})
    ASSERT_EQ(chown((FApp + "/" + name).c_str(), 0, 0), 0);

  const TRun run = Update(test::AsSecondUser({}));
  EXPECT_EQ(run.Exit, 2) << run.Err;
  EXPECT_NE(run.Err.find("[950] Failed to spawn updater process : " + FApp +
                         " cannot be written by this user: its updates come from the system's "
                         "package manager, or from an administrator running vynupdate run "
                         "--app-dir " +
                         FApp),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("the updater takes over"), std::string::npos);
  // Refused before anything was fetched: no updater was written out, nothing was staged.
  const std::string staging = Staging(test::KSecondUser);
  EXPECT_FALSE(FileExists(staging + "dezaziz.exe"));
  EXPECT_FALSE(FileExists(staging + "prog_NEW"));
  EXPECT_EQ(ReadFileText(FApp + "/data.bin"), "old data");
  EXPECT_FALSE(FileExists(FApp + "/ran.txt"));
}

TEST_F(HandoffTest, AnApplyInterruptedEarlierIsRolledBackWhenVynupdateRuns) {
  const std::string staging = Staging(geteuid());
  ASSERT_EQ(mkdir(staging.c_str(), 0700), 0);
  test::LeaveInterruptedApply(FApp, "data.bin", "extra.txt");
  // Even a run that finds no release starts by putting the old version back.
  const TRun run =
      test::RunVynupdateThrough({}, {"run", FServer.Url("/none.inf"), "--app-dir", FApp, "--yes"});
  EXPECT_EQ(run.Exit, 2) << run.Err;
  EXPECT_NE(run.Err.find("vynupdate: an interrupted update in " + staging + " was rolled back"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(ReadFileText(FApp + "/data.bin"), "old data");
  EXPECT_FALSE(FileExists(FApp + "/extra.txt"));
  EXPECT_FALSE(FileExists(FApp + "/data.bin.dezaziz-old"));
  EXPECT_FALSE(FileExists(JournalFile(FApp)));
  EXPECT_NE(ReadFileText(DocumentsDir() + "/WUPDATE.LOG").find("Upd update rolled back"),
            std::string::npos);
}

TEST_F(HandoffTest, AnApplyThatCannotBeSettledIsSaidThenACompleteUpdateTakesOver) {
  const std::string staging = Staging(geteuid());
  ASSERT_EQ(mkdir(staging.c_str(), 0700), 0);
  // The backup of the replaced file is gone: nothing can bring the old one back.
  test::LeaveInterruptedApply(FApp, "data.bin", "extra.txt");
  fs::remove(FApp + "/data.bin.dezaziz-old");
  const TRun run = Update();
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Err.find("vynupdate: an interrupted update in " + staging +
                         " could not be rolled back wholly (see " + DocumentsDir() +
                         "/WUPDATE.LOG); a complete update takes over from it"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(AwaitText(FApp + "/data.bin", "new data"), "new data");
  EXPECT_TRUE(AwaitEnd(staging + "dezaziz.exe"));
  EXPECT_TRUE(test::AwaitStagingUnlocked(staging));
  EXPECT_FALSE(FileExists(JournalFile(FApp)));
  EXPECT_FALSE(FileExists(UnsettledJournalFile(FApp)));
}

// The system's temporary folder mounted noexec: the staging folder cannot run the updater.
class NoexecTempTest : public HandoffTest {
protected:
  void SetUp() override {
    HandoffTest::SetUp();
    const std::string root = fs::canonical(test::TestRoot()).string();
    FMounts.emplace_back(root + "/noexec-tmp");
    if (!FMounts.back().Error().empty()) GTEST_SKIP() << FMounts.back().Error();
    setenv("TMPDIR", (root + "/noexec-tmp").c_str(), 1);
    FRuntime = root + "/runtime";
    fs::create_directories(FRuntime);
    chmod(FRuntime.c_str(), 0700);
  }
  std::list<test::TNoexecMount> FMounts;
  std::string FRuntime;
};

TEST_F(NoexecTempTest, TheUpdaterRunsFromTheRuntimeFolder) {
  setenv("XDG_RUNTIME_DIR", FRuntime.c_str(), 1);
  const TRun run = Update();
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Err.find("the updater takes over"), std::string::npos) << run.Err;
  EXPECT_EQ(AwaitText(FApp + "/data.bin", "new data"), "new data");
  EXPECT_TRUE(FileExists(FRuntime + "/vynupdate/dezaziz.exe"));
  EXPECT_TRUE(FileExists(FRuntime + "/vynupdate/patcher.exe"));
  EXPECT_TRUE(AwaitEnd(FRuntime + "/vynupdate/dezaziz.exe"));
}

TEST_F(NoexecTempTest, WhenNoFolderRunsItTheProgramStaysAndSaysSo) {
  unsetenv("XDG_RUNTIME_DIR");
  const std::string cache = fs::canonical(test::TestRoot()).string() + "/noexec-cache";
  FMounts.emplace_back(cache);
  ASSERT_EQ(FMounts.back().Error(), "");
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const TRun run = Update();
  EXPECT_EQ(run.Exit, 2) << run.Err;
  EXPECT_NE(run.Err.find("[950] Failed to spawn updater process : the updater cannot be started "
                         "from " +
                         Staging(geteuid()) +
                         " (Permission denied) nor from a folder "
                         "of this user's where programs may run"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(run.Err.find("the updater takes over"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadFileText(FApp + "/data.bin"), "old data");
  EXPECT_TRUE(FileExists(Staging(geteuid()) + "data.bin_NEW"));  // staged for a later run
}

}  // namespace
}  // namespace vyn
