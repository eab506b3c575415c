// The browser started after an updater was killed half-way: it puts the old version back before
// anything else, and starts its old program file in its own place when that came back too.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "InterruptedApply.h"
#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "platform/Process.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ReadFileText;
using test::WriteFileText;

class StartRecoveryTest : public ::testing::Test {
protected:
  void SetUp() override {
    FApp = fs::canonical(test::TestRoot()).string() + "/app";
    fs::create_directories(FApp);
    FStaging = SystemTempDir() + "/vynupdate-" + std::to_string(geteuid()) + "/";
    ASSERT_EQ(mkdir(FStaging.c_str(), 0700), 0);
    fs::copy_file(VYN_BROWSER_PATH, FApp + "/vynWebBrowser");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  void TearDown() override {
    if (FBrowser > 0) {
      kill(FBrowser, SIGKILL);
      int status = 0;
      CollectChild(FBrowser, 60000, status);
    }
  }
  // Starts the browser copy with an address and waits until the log says it rolled back.
  bool StartAndAwaitRecovery(const std::string& argument) {
    const TProcessResult started = SpawnChild({FApp + "/vynWebBrowser", argument}, -1, FApp);
    FBrowser = started.Pid;
    const auto rolledBack = [] {
      return ReadFileText(DocumentsDir() + "/WUPDATE.LOG").find("Upd update rolled back") !=
             std::string::npos;
    };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (started.Started && !rolledBack() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    return started.Started && rolledBack();
  }

  test::TIsolatedEnvironment FEnvironment;
  std::string FApp;
  std::string FStaging;
  pid_t FBrowser = -1;
};

TEST_F(StartRecoveryTest, TheBrowserPutsTheOldVersionBackBeforeAnythingElse) {
  WriteFileText(FApp + "/page.html", "old page");
  test::LeaveInterruptedApply(FApp, "page.html", "extra.txt");
  ASSERT_TRUE(StartAndAwaitRecovery("about:blank"));
  EXPECT_EQ(ReadFileText(FApp + "/page.html"), "old page");
  EXPECT_FALSE(FileExists(FApp + "/extra.txt"));
  EXPECT_FALSE(FileExists(FApp + "/page.html.dezaziz-old"));
  EXPECT_FALSE(FileExists(JournalFile(FApp)));
}

TEST_F(StartRecoveryTest, ABrowserWhoseOwnFileCameBackStartsTheOldOneInItsPlace) {
  // The interrupted apply had put this build in place of an older program, which records how
  // it was started and whether it hears that the update was put back.
  fs::rename(FApp + "/vynWebBrowser", FApp + "/new-build");
  WriteFileText(
      FApp + "/vynWebBrowser",
      "#!/bin/sh\necho \"old $* $VYN_UPDATE_ROLLED_BACK\" > ran.tmp\nmv ran.tmp ran.txt\n");
  chmod((FApp + "/vynWebBrowser").c_str(), 0755);
  test::LeaveInterruptedApply(FApp, "vynWebBrowser", "extra.txt");
  fs::remove(FApp + "/vynWebBrowser");
  fs::copy_file(FApp + "/new-build", FApp + "/vynWebBrowser");
  chmod((FApp + "/vynWebBrowser").c_str(), 0755);

  ASSERT_TRUE(StartAndAwaitRecovery("about:blank"));
  int status = -1;
  ASSERT_TRUE(CollectChild(FBrowser, 60000, status));
  FBrowser = -1;
  EXPECT_EQ(ReadFileText(FApp + "/ran.txt"), "old about:blank 1\n");
}

}  // namespace
}  // namespace vyn
