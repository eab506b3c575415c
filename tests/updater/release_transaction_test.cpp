// One release, one transaction, as users meet it: vynupdate run as a process against a release
// served on 127.0.0.1 that mixes a component the real updater applies with files the engine
// places itself (a plain file, one in a new folder, an LZ-compressed file, a cabinet). Killed,
// out of space or refused at any step of either program, the install is the whole old release
// or the whole new one, once settled by the next start, also after a restart of the machine.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "SecondUser.h"
#include "StagingUnlocked.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "tests/archive/support/ArchiveFixtures.h"
#include "tests/update/cli/VynupdateProcess.h"
#include "updater/ApplyJournal.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ReadFileText;
using test::TRun;
using test::WriteFileText;
using TTree = std::map<std::string, std::string>;  // relative path -> contents ("/" = folder)

// What the test's own programs leave in the install, which is no file of the release.
bool IsTestLeftover(const std::string& name) {
  return name == "holding" || name == "go";
}

// Every entry below `folder`, leftovers of an apply included.
TTree ReadTree(const std::string& folder) {
  TTree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = entry.path().lexically_relative(folder).string();
    if (IsTestLeftover(relative)) continue;
    tree[relative] = entry.is_directory() ? "/" : ReadFileText(entry.path().string());
  }
  return tree;
}

// Waits up to a minute for `done`.
template <typename TCondition>
bool Await(TCondition done) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
  return done();
}

class ReleaseTransactionTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string root = fs::canonical(test::TestRoot()).string();
    FApp = root + "/app";
    FWork = root + "/work/";
    fs::create_directories(FWork);
    FOld = {{"prog", "#!/bin/sh\nexit 0\n# old\n"},
            {"data.bin", "old data"},
            {"doc", "/"},
            {"doc/readme.txt", "old readme"},
            {"notes.txt", "old notes"},
            {"cab", "/"},
            {"cab/a.txt", "old a"},
            {"cab/b.txt", "old b"}};
    FNew = FOld;
    FNew["prog"] = "#!/bin/sh\nexit 0\n# new\n";
    FNew["data.bin"] = "new data";
    FNew["doc/readme.txt"] = "new readme";
    // Long enough for mscompress, which drops the end of very short inputs.
    FNew["notes.txt"] = test::SampleData(4000, 7);
    FNew["cab/a.txt"] = "new a";
    FNew["cab/b.txt"] = "new b";
    FNew["cab/c.txt"] = "new c, a file the release adds";

    WriteFileText(FWork + "notes.txt", FNew["notes.txt"]);
    ASSERT_TRUE(test::MakeSzdd(FWork + "notes.txt", FWork + "notes.tx_", 't'));
    test::WriteTree(FWork + "cabinet",
                    {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", FNew["cab/c.txt"]}},
                    1700000000);
    ASSERT_TRUE(test::MakeCabinet(FWork + "pack.cab", FWork + "cabinet",
                                  {"a.txt", "b.txt", "c.txt"}, true));
    FServer.Serve("/prog_NEW", FNew["prog"]);
    FServer.Serve("/data.bin", "new data");
    FServer.Serve("/readme.txt", "new readme");
    FServer.Serve("/notes.tx_", ReadFileText(FWork + "notes.tx_"));
    const std::string packed = ReadFileText(FWork + "notes.tx_");
    FServer.Serve("/short/notes.tx_", packed.substr(0, packed.size() / 2));
    FServer.Serve("/pack.cab", ReadFileText(FWork + "pack.cab"));
    // A program component that keeps the updater in the middle of its apply until the test
    // writes "go" (or a minute has passed).
    FServer.Serve("/hold.exe",
                  "#!/bin/sh\necho $$ > holding.tmp\nmv holding.tmp holding\nn=0\n"
                  "while [ ! -e go ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n");
    FServer.Serve("/broken.cab", "MSCF but no cabinet at all");
    FServer.Server().Get("/u.inf", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(ControlFile(), "text/plain");
    });
    // Counted before the answer goes out, so a run cannot end before its request is.
    FServer.Server().set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response&) {
          if (req.path.size() < 4 || req.path.compare(req.path.size() - 4, 4, ".inf") != 0)
            ++FFilesFetched;
          return httplib::Server::HandlerResponse::Unhandled;
        });
    FServer.Start();
    Install();
  }
  void TearDown() override {
    WriteFileText(FApp + "/go", "");
    test::AwaitStagingUnlocked(Staging());
  }

  // The release: its components, then the engine's files.
  std::string ControlFile() const {
    std::vector<std::pair<std::string, std::string>> files;  // address, target folder
    for (const std::string& component : FComponents) files.push_back({"/" + component, ""});
    files.push_back({"/data.bin", "{APP}"});
    files.push_back({"/readme.txt", "{APP}\\doc"});
    files.push_back({FNotes, "{APP}"});
    files.push_back({"/pack.cab", "{APP}\\cab"});
    std::string components;
    for (const std::string& component : FComponents)
      components += (components.empty() ? "" : " ") + component;
    std::string text =
        "[update]\nunconditional=1\n[application]\nappupdate=1\nappname={APP}\\prog\n"
        "appcomps=" +
        components + "\n[files]\ncount=" + std::to_string(files.size()) + "\n";
    for (size_t i = 0; i < files.size(); ++i) {
      text += "[file" + std::to_string(i + 1) + "]\nurl=" + FServer.Url(files[i].first) + "\n";
      if (!files[i].second.empty()) text += "targetdir=" + files[i].second + "\n";
      if (files[i].first.find(".tx_") != std::string::npos ||
          files[i].first.find(".cab") != std::string::npos)
        text += "compressed=1\n";
    }
    return text;
  }

  void Install() {
    fs::remove_all(FApp);
    for (const auto& [name, data] : FOld)
      data == "/" ? (void)fs::create_directories(FApp + "/" + name)
                  : WriteFileText(FApp + "/" + name, data);
    chmod((FApp + "/prog").c_str(), 0755);
  }

  std::vector<std::string> RunArguments(const std::string& control = "/u.inf") const {
    return {"run", FServer.Url(control), "--app-dir", FApp, "--extract-cab", "--yes"};
  }
  TRun Update(const std::vector<std::string>& launcher = {}) {
    return test::RunVynupdateThrough(launcher, RunArguments());
  }
  // A start of vynupdate that finds no release: it settles what an earlier one left.
  TRun NextStart() { return test::RunVynupdateThrough({}, RunArguments("/none.inf")); }

  static std::string Staging() {
    return SystemTempDir() + "/vynupdate-" + std::to_string(geteuid()) + "/";
  }
  // The updater has ended, and the child that frees the old files with it.
  bool AwaitUpdaterEnd() { return test::AwaitStagingUnlocked(Staging()); }
  // The pid of the running hold.exe, once it runs.
  pid_t HoldPid() {
    std::string text;
    Await([&] { return !(text = ReadFileText(FApp + "/holding")).empty(); });
    return text.empty() ? -1 : std::stoi(text);
  }
  static pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return close == std::string::npos ? -1 : std::stoi(text.substr(close + 4));
  }
  // Kills the updater that runs hold.exe, and hold.exe with it.
  void KillHeldUpdater() {
    const pid_t hold = HoldPid();
    ASSERT_GT(hold, 0);
    const pid_t updater = ParentOf(hold);
    ASSERT_GT(updater, 1);
    kill(updater, SIGKILL);
    kill(hold, SIGKILL);
    ASSERT_TRUE(AwaitUpdaterEnd());
  }

  // The launcher that makes the `when`-th call of `syscall` by vynupdate itself fail with
  // `fault` (an errno name, or "SIGKILL").
  static std::vector<std::string> Fault(const std::string& syscall, const std::string& fault,
                                        int when) {
    const char* options = std::getenv("ASAN_OPTIONS");
    return {"/usr/bin/env",
            std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0",
            "/usr/bin/strace",
            "-o",
            "/dev/null",
            "-e",
            "trace=" + syscall,
            "-e",
            "inject=" + syscall + ":" + (fault == "SIGKILL" ? "signal=" : "error=") + fault +
                ":when=" + std::to_string(when)};
  }
  // How many calls of `syscall` vynupdate makes for a whole apply of the release.
  int CountCalls(const std::string& syscall) {
    const std::string trace = test::TestRoot() + "/calls.txt";
    const TRun run =
        test::RunVynupdateThrough({"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0", "/usr/bin/strace",
                                   "-o", trace, "-e", "trace=" + syscall},
                                  RunArguments());
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(AwaitUpdaterEnd());
    int count = 0;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) count += line.rfind(syscall + "(", 0) == 0;
    return count;
  }

  void ExpectOneWholeReleaseAfterEachCall(const std::string& syscall, const std::string& fault);
  void ExpectOld(const std::string& why) { EXPECT_EQ(ReadTree(FApp), FOld) << why; }
  void ExpectNew(const std::string& why) { EXPECT_EQ(ReadTree(FApp), FNew) << why; }
  void ExpectSettled() {
    EXPECT_FALSE(FileExists(JournalFile(FApp)));
    EXPECT_FALSE(FileExists(UnsettledJournalFile(FApp)));
  }

  test::TIsolatedEnvironment FEnvironment;
  test::TTestHttpServer FServer;
  std::vector<std::string> FComponents{"prog_NEW"};
  std::string FNotes = "/notes.tx_";  // where the LZ file is fetched from
  std::atomic<int> FFilesFetched{0};
  std::string FApp;
  std::string FWork;
  TTree FOld;
  TTree FNew;
};

TEST_F(ReleaseTransactionTest, TheWholeReleaseLandsAndItsJournalGoes) {
  const TRun run = Update();
  EXPECT_EQ(run.Exit, 0) << run.Err;
  ASSERT_TRUE(AwaitUpdaterEnd());
  ExpectNew("applied");
  ExpectSettled();
}

// Each call of `syscall` (a rename, a link) vynupdate makes, from the first download to the
// handoff, fails in turn with `fault`: killed there (SIGKILL), out of space or refused there (an
// errno name). Whatever the step, the release is whole old or whole new once settled, and a failure
// that costs a file is said and fails the run.
void ReleaseTransactionTest::ExpectOneWholeReleaseAfterEachCall(const std::string& syscall,
                                                                const std::string& fault) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is missing";
  const int calls = CountCalls(syscall);
  ASSERT_GT(calls, 2);
  for (int when = 1; when <= calls; ++when) {
    const std::string step = fault + " at " + syscall + " " + std::to_string(when);
    SCOPED_TRACE(step);
    Install();
    // Each round fetches the release afresh: nothing staged by the last one is taken.
    fs::remove_all(Staging());
    const TRun run = Update(Fault(syscall, fault, when));
    if (run.Exit == 0) {
      // A step whose failure costs nothing (a file of the user's own, say): the whole release.
      ASSERT_TRUE(AwaitUpdaterEnd());
      ExpectNew(step);
      ExpectSettled();
      continue;
    }
    if (fault != "SIGKILL") {
      // Said with the file and the system's reason, and nothing of the release is left.
      EXPECT_TRUE(run.Err.find("[1001] Cannot place update file") != std::string::npos ||
                  run.Err.find("[946] Cannot download update file") != std::string::npos)
          << run.Err;
      EXPECT_EQ(run.Err.find("the updater takes over"), std::string::npos) << run.Err;
      ExpectOld(step);
      ExpectSettled();
      continue;
    }
    const TRun next = NextStart();
    EXPECT_EQ(next.Exit, 2) << next.Err;
    ExpectOld(step);
    ExpectSettled();
  }
}

TEST_F(ReleaseTransactionTest, KilledAtAnyStepOfTheEngineTheNextStartLeavesOneWholeRelease) {
  ExpectOneWholeReleaseAfterEachCall("rename", "SIGKILL");
  ExpectOneWholeReleaseAfterEachCall("linkat", "SIGKILL");
}

TEST_F(ReleaseTransactionTest, OutOfSpaceAtAnyStepOfTheEngineOneWholeReleaseStays) {
  ExpectOneWholeReleaseAfterEachCall("rename", "ENOSPC");
  ExpectOneWholeReleaseAfterEachCall("linkat", "ENOSPC");
}

TEST_F(ReleaseTransactionTest, RefusedAtAnyStepOfTheEngineOneWholeReleaseStays) {
  ExpectOneWholeReleaseAfterEachCall("rename", "EACCES");
}

TEST_F(ReleaseTransactionTest, AnUpdaterKilledMidApplyTakesTheEngineFilesBackWithItsOwn) {
  FComponents = {"prog_NEW", "hold.exe"};
  const TRun run = Update();
  EXPECT_EQ(run.Exit, 0) << run.Err;
  KillHeldUpdater();
  // Its own component is in place, so are the engine's files: a mixed install until settled.
  EXPECT_EQ(ReadFileText(FApp + "/prog"), FNew["prog"]);
  EXPECT_EQ(ReadFileText(FApp + "/data.bin"), "new data");

  const TRun next = NextStart();
  EXPECT_NE(next.Err.find("vynupdate: an interrupted update in " + Staging() + " was rolled back"),
            std::string::npos)
      << next.Err;
  ExpectOld("settled at the next start");
  ExpectSettled();
}

// A restart of the machine empties the temporary folder: the staging folder is gone, and the
// next session may even have another TMPDIR. The journal is not there but in the user's state.
TEST_F(ReleaseTransactionTest, AReleaseInterruptedBeforeARestartOfTheMachineIsSettledAfterIt) {
  FComponents = {"prog_NEW", "hold.exe"};
  EXPECT_EQ(Update().Exit, 0);
  KillHeldUpdater();
  fs::remove_all(Staging());
  const std::string otherTemp = fs::canonical(test::TestRoot()).string() + "/tmp-after-restart";
  fs::create_directories(otherTemp);
  setenv("TMPDIR", otherTemp.c_str(), 1);

  const TRun next = NextStart();
  EXPECT_NE(next.Err.find("was rolled back"), std::string::npos) << next.Err;
  ExpectOld("settled after the restart");
  ExpectSettled();
}

TEST_F(ReleaseTransactionTest, AComponentTheUpdaterCannotApplyTakesTheEngineFilesBackToo) {
  FComponents = {"prog_NEW", "broken.cab"};
  const TRun run = Update();
  EXPECT_EQ(run.Exit, 0) << run.Err;
  ASSERT_TRUE(AwaitUpdaterEnd());
  ExpectOld("rolled back by the updater");
  ExpectSettled();
  const std::string log = ReadFileText(DocumentsDir() + "/WUPDATE.LOG");
  EXPECT_NE(log.find("Upd update rolled back"), std::string::npos) << log;
}

// An LZ file cut short cannot be expanded: said, and nothing of the release stays, neither
// expanded nor compressed.
TEST_F(ReleaseTransactionTest, AnLZFileThatCannotBeExpandedPutsTheReleaseBack) {
  FNotes = "/short/notes.tx_";
  const TRun run = Update();
  EXPECT_EQ(run.Exit, 2) << run.Err;
  EXPECT_NE(run.Err.find("notes.tx_ : it cannot be expanded (damaged or short)"), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("[1002] Update rolled back"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("the updater takes over"), std::string::npos) << run.Err;
  ExpectOld("nothing of the release stays");
  ExpectSettled();
}

// The files the engine placed wait for components no updater applies once the restart is
// declined: they go back, and the run says it updated nothing.
TEST_F(ReleaseTransactionTest, ADeclinedRestartPutsTheEngineFilesBack) {
  std::vector<std::string> arguments = RunArguments();
  arguments.back() = "--no";
  const TRun run = test::RunVynupdateThrough({}, arguments);
  EXPECT_EQ(run.Exit, 1) << run.Err;
  EXPECT_NE(run.Err.find("[1002] Update rolled back, no file of it installed : the restart was "
                         "declined"),
            std::string::npos)
      << run.Err;
  ExpectOld("restart declined");
  ExpectSettled();
}

// A second run started while the first one's updater is still at work waits for it, and
// touches nothing of it meanwhile; then it runs whole.
TEST_F(ReleaseTransactionTest, ASecondRunWaitsForTheFirstToEnd) {
  FComponents = {"prog_NEW", "hold.exe"};
  EXPECT_EQ(Update().Exit, 0);
  ASSERT_GT(HoldPid(), 0);
  const pid_t second = test::StartVynupdate(RunArguments());
  ASSERT_GT(second, 0);
  const std::string err = test::TestRoot() + "/err.txt";
  ASSERT_TRUE(Await([&] {
    return ReadFileText(err).find("[1005] Waiting for the update running in " + Staging()) !=
           std::string::npos;
  })) << ReadFileText(err);
  EXPECT_EQ(ReadFileText(FApp + "/data.bin"), "new data");

  fs::remove(FApp + "/holding");
  WriteFileText(FApp + "/go", "");
  int status = -1;
  ASSERT_TRUE(CollectChild(second, 60000, status));
  EXPECT_EQ(status, 0) << ReadFileText(err);
  // The second run's updater holds again, in its turn.
  ASSERT_GT(HoldPid(), 0);
  WriteFileText(FApp + "/go", "");
  ASSERT_TRUE(AwaitUpdaterEnd());
  ExpectNew("both runs whole");
  ExpectSettled();
}

// The updater outlives vynupdate: a caller reading vynupdate's output through a pipe gets its
// end when vynupdate ends, not when the updater does.
TEST_F(ReleaseTransactionTest, ACallerReadingThroughAPipeIsNotHeldByTheUpdater) {
  FComponents = {"prog_NEW", "hold.exe"};
  std::string command =
      "cd " + test::Quote(test::TestRoot()) + " && " + test::Quote(VYN_VYNUPDATE_PATH);
  for (const std::string& word : RunArguments()) command += " " + test::Quote(word);
  command += " 2>&1 </dev/null | tail -1 > " + test::Quote(test::TestRoot() + "/last.txt");
  EXPECT_EQ(std::system(command.c_str()), 0);
  // The updater is still in the middle of its apply: the pipe did not wait for it.
  const pid_t hold = HoldPid();
  ASSERT_GT(hold, 0);
  EXPECT_EQ(kill(hold, 0), 0);
  EXPECT_NE(ReadFileText(test::TestRoot() + "/last.txt"), "");
}

// Two files of the release that would land on one place are refused before anything is
// fetched.
TEST_F(ReleaseTransactionTest, TwoFilesLandingOnOnePlaceAreRefusedBeforeAnyDownload) {
  FServer.Server().Get("/twice.inf", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content("[update]\nunconditional=1\n[files]\ncount=2\n[file1]\nurl=" +
                        FServer.Url("/a/readme.txt") + "\ntargetdir={APP}\\doc\n[file2]\nurl=" +
                        FServer.Url("/b/README.TXT") + "\ntargetdir={APP}\\doc\\\n",
                    "text/plain");
  });
  const TRun run = test::RunVynupdateThrough({}, RunArguments("/twice.inf"));
  EXPECT_EQ(run.Exit, 2) << run.Err;
  EXPECT_NE(run.Err.find("[1003] Two update files land on one target : " +
                         FServer.Url("/a/readme.txt") + " and " + FServer.Url("/b/README.TXT")),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(FFilesFetched, 0);
  ExpectOld("nothing fetched");
}

// A file the engine places takes the owner and mode of the one it replaces only as far as that
// lends nobody new rights: run as root, the owner is kept, set-id bits and all; run by a user
// who cannot keep the owner, the set-id bits go.
TEST_F(ReleaseTransactionTest, APlacedFileNeverCarriesSetIdBitsToANewOwner) {
  if (const std::string why = test::SecondUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  FComponents.clear();
  const std::string data = FApp + "/data.bin";
  const struct {
    const char* Name;
    uid_t Owner;  // of the replaced file
    bool AsSecondUser;
    uid_t NewOwner;
    mode_t NewMode;
  } cases[] = {
      {"root replacing the user's file", test::KSecondUser, false, test::KSecondUser, 04755},
      {"the user replacing root's file", 0, true, test::KSecondUser, 0755},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Install();
    fs::remove_all(Staging());
    if (c.AsSecondUser) test::GiveTestRootToSecondUser();
    ASSERT_EQ(chown(data.c_str(), c.Owner, c.Owner == 0 ? 0 : test::KSecondGroup), 0);
    ASSERT_EQ(chmod(data.c_str(), 04755), 0);
    const TRun run = test::RunVynupdateThrough(
        c.AsSecondUser ? test::AsSecondUser({}) : std::vector<std::string>{}, RunArguments());
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(ReadFileText(data), "new data");
    struct stat st {};
    ASSERT_EQ(stat(data.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.NewOwner);
    EXPECT_EQ(st.st_mode & 07777, c.NewMode);
  }
}

// A target folder this user cannot write is found before anything is fetched.
TEST_F(ReleaseTransactionTest, AFolderTheUserCannotWriteIsRefusedBeforeAnyDownload) {
  if (const std::string why = test::SecondUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  test::GiveTestRootToSecondUser();
  ASSERT_EQ(chown((FApp + "/doc").c_str(), 0, 0), 0);
  ASSERT_EQ(chmod((FApp + "/doc").c_str(), 0755), 0);
  const TRun run = test::RunVynupdateThrough(test::AsSecondUser({}), RunArguments());
  EXPECT_EQ(run.Exit, 2) << run.Err;
  EXPECT_NE(run.Err.find("[1004] Cannot write the target folder : " + FApp + "/doc/"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(FFilesFetched, 0);
  ExpectOld("nothing fetched");
}

}  // namespace
}  // namespace vyn
