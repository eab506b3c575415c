// All or nothing: dezaziz.exe killed at random moments, a component that cannot be written,
// a new version that does not start, and --recover, all with the real program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DezazizFixture.h"
#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "tests/archive/support/ArchiveFixtures.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using test::AwaitFileText;
using test::ReadFileText;
using test::WriteFileText;
using TClock = std::chrono::steady_clock;
using TTree = std::map<std::string, std::string>;  // relative path -> contents ("/" = folder)

// Every entry below `folder`, links and leftovers included.
TTree ReadTree(const std::string& folder) {
  TTree tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = entry.path().lexically_relative(folder).string();
    tree[relative] = entry.is_symlink()     ? "link"
                     : entry.is_directory() ? "/"
                                            : ReadFileText(entry.path().string());
  }
  return tree;
}

void WriteScript(const std::string& path, const std::string& body) {
  WriteFileText(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

bool Alive(pid_t pid) {
  return pid > 0 && kill(pid, 0) == 0;
}

class RollbackTest : public test::TDezazizFixture {
protected:
  void SetHandoff(const std::string& config) {
    WriteFileText(FDocs + "/WUPDATE.INI", "[CONFIG]\n" + config);
  }
  int Recover(const std::string& staging) {
    return StartProcess({FStaging + "dezaziz.exe", "--recover", staging}, true, FApp).ExitCode;
  }
  // The pid a restarted script wrote into `name` of the application's folder.
  pid_t StartedPid(const std::string& name) {
    const std::string text = AwaitFileText(FApp + "/" + name);
    return text.empty() ? -1 : std::stoi(text);
  }
  void TearDown() override {
    for (pid_t pid : FStarted)
      if (Alive(pid)) kill(pid, SIGKILL);
  }
  // hold.exe: a program component that keeps the apply in the middle, its journal open, until
  // the test writes "go"; HeldBy() is its pid once it runs.
  void StageHold() {
    Stage("hold.exe",
          "#!/bin/sh\necho $$ > holding.tmp\nmv holding.tmp holding\n"
          "while [ ! -e go ]; do sleep 0.05; done\n",
          0755);
  }
  pid_t HeldBy() {
    const pid_t pid = StartedPid("holding");
    if (pid > 0) FStarted.push_back(pid);
    return pid;
  }

  std::vector<pid_t> FStarted;  // started programs still to end
};

// 50 files: 30 suffixed copies through a component list, 20 in a cabinet, 6 of them new ones
// in a folder of their own. Each test round stages them afresh over the old tree.
class KilledApplyTest : public RollbackTest {
protected:
  static constexpr size_t KFileSize = 96 << 10;

  void SetUp() override {
    RollbackTest::SetUp();
    fs::create_directories(FWork);
    std::string list = "[FILES]\nCOUNT=30\n";
    const std::string cabinet = fs::canonical(test::TestRoot()).string() + "/cabinet";
    std::vector<std::string> packed;
    for (int i = 0; i < 50; ++i) {
      const std::string name = "f" + std::to_string(i) + ".dat";
      const std::string fresh = test::SampleData(KFileSize, 1000 + i);
      if (i < 30) {
        WriteFileText(FWork + name + "_NEW", fresh);
        list += "FILE" + std::to_string(i + 1) + "=" + name + "_NEW\nTARGET" +
                std::to_string(i + 1) + "={APP}\\data\n";
        FOld["data/" + name] = std::string(KFileSize, static_cast<char>('a' + i % 26));
        FNew["data/" + name] = fresh;
      } else {
        const std::string stored = i < 44 ? name : "extra/" + name;
        test::WriteTree(cabinet, {{stored, fresh}}, 1700000000);
        packed.push_back(stored);
        if (i < 44) FOld[stored] = std::string(KFileSize, static_cast<char>('A' + i % 26));
        FNew[stored] = fresh;
      }
    }
    FOld["data"] = FNew["data"] = FNew["extra"] = "/";
    ASSERT_TRUE(test::MakeCabinet(FWork + "more.cab", cabinet, packed, true));
    WriteFileText(FWork + "files.inf", list);
  }

  void Prepare() {
    fs::remove_all(FApp);
    for (const auto& [name, data] : FOld)
      data == "/" ? (void)fs::create_directories(FApp + "/" + name)
                  : WriteFileText(FApp + "/" + name, data);
    for (const fs::directory_entry& entry : fs::directory_iterator(FWork))
      fs::copy_file(entry.path(), FStaging + entry.path().filename().string(),
                    fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> Arguments() const {
    return ApplyArguments({"files.inf", "more.cab"}, "X");
  }
  // The lines of the journal of a whole apply before it is marked finished: its first line,
  // then one per file and one per folder the apply makes.
  size_t JournalLines() const {
    size_t lines = 1;
    for (const auto& [name, data] : FNew) lines += data != "/" || FOld.count(name) == 0;
    return lines;
  }
  // Starts the apply and waits until its journal has `lines` lines, so that what the apply has
  // done, not the time it took, chooses the moment; false when that never comes.
  bool StartApply(TProcessResult& started, size_t lines) {
    started = Start(Arguments());
    const auto deadline = TClock::now() + std::chrono::seconds(60);
    const auto written = [this] {
      const std::string text = ReadFileText(Journal());
      return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    while (started.Started && written() < lines && !Ended(started.Pid) && TClock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    return started.Started && written() >= lines;
  }

  // After a kill: every file is whole old or whole new. Then settled both ways: --recover
  // brings back the old version, and the same command line again (`again`) settles the
  // interrupted apply and then applies the whole update. True when the kill left the apply
  // unfinished.
  bool ExpectWholeThenSettled(bool again) {
    const TTree killed = ReadTree(FApp);
    for (const auto& [name, data] : FNew) {
      const auto found = killed.find(name);
      const auto old = FOld.find(name);
      if (found == killed.end())
        EXPECT_TRUE(old == FOld.end()) << name << " is gone";
      else
        EXPECT_TRUE(found->second == data || (old != FOld.end() && found->second == old->second))
            << name << " is neither whole old nor whole new";
    }
    const std::string journal = ReadFileText(Journal());
    const bool unfinished =
        FileExists(Journal()) && journal.find("\nfinished\n") == std::string::npos;
    if (again)
      Run(Arguments());
    else
      EXPECT_EQ(Recover(FStaging), 0);
    EXPECT_FALSE(FileExists(Journal()));
    EXPECT_EQ(ReadTree(FApp), unfinished && !again ? FOld : FNew);
    return unfinished;
  }

  std::string FWork = fs::canonical(test::TestRoot()).string() + "/work/";
  TTree FOld, FNew;
};

TEST_F(KilledApplyTest, KilledAtAnyMomentEveryFileIsWholeAndRecoveryBringsBackTheOld) {
  Prepare();
  TProcessResult started = Start(Arguments());
  ASSERT_TRUE(started.Started);
  int exitCode = -1;
  ASSERT_TRUE(CollectChild(started.Pid, 60000, exitCode));
  AwaitStagingUnlocked();
  EXPECT_EQ(ReadTree(FApp), FNew);
  EXPECT_EQ(Recover(FStaging), 0);  // a finished update is never rolled back
  EXPECT_EQ(ReadTree(FApp), FNew);

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int interrupted = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Prepare();
    // Killed once the apply has announced its k-th step, anywhere from its first file to its
    // last, however fast or slow the machine is.
    const size_t lines = std::uniform_int_distribution<size_t>(2, JournalLines())(random);
    SCOPED_TRACE("after journal line " + std::to_string(lines));
    ASSERT_TRUE(StartApply(started, lines));
    kill(started.Pid, SIGKILL);
    ASSERT_TRUE(CollectChild(started.Pid, 60000, exitCode));
    interrupted += ExpectWholeThenSettled(round % 2 == 0);
  }
  // Most kills must land inside the apply, or the rounds prove nothing.
  EXPECT_GE(interrupted, 10);
}

// The files wait in a batch once journaled; the batch's old files get their backup names, the
// disk is synced once, and the new files are renamed in. A signal delivered as the updater
// enters the k-th call of a step lands exactly there, wherever the batch is.
TEST_F(KilledApplyTest, KilledInsideABatchEveryFileIsWholeAndRecoveryBringsBackTheOld) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is missing";
  const struct {
    const char* Name;
    std::vector<std::string> Injections;  // "%" stands for k
    std::vector<int> Calls;               // the values of k
  } cases[] = {
      // The first 20 renames move the cabinet's files beside their targets, the rest put the
      // batch in place.
      {"killed at a rename", {"rename:signal=KILL:when=%"}, {1, 20, 21, 40, 70}},
      {"told to end at a rename", {"rename:signal=TERM:when=%"}, {35}},
      {"killed at a link to a backup name", {"link:signal=KILL:when=%"}, {1, 44}},
      {"killed at the sync of the batch", {"syncfs:signal=KILL:when=%"}, {1}},
      {"killed at a swap, no link allowed",
       {"link:error=EPERM", "renameat2:signal=KILL:when=%"},
       {1, 30}},
  };
  int round = 0;
  int interrupted = 0;
  for (const auto& c : cases) {
    for (const int k : c.Calls) {
      SCOPED_TRACE(std::string(c.Name) + ", k = " + std::to_string(k));
      FLauncher = {"/usr/bin/strace", "-qq", "-o", "/dev/null"};
      for (std::string injection : c.Injections) {
        const size_t at = injection.find('%');
        if (at != std::string::npos) injection.replace(at, 1, std::to_string(k));
        FLauncher.insert(FLauncher.end(), {"-e", "inject=" + injection});
      }
      Prepare();
      const TProcessResult started = Start(Arguments());
      ASSERT_TRUE(started.Started);
      int exitCode = -1;
      ASSERT_TRUE(CollectChild(started.Pid, 60000, exitCode));
      AwaitStagingUnlocked();
      FLauncher.clear();
      interrupted += ExpectWholeThenSettled(round++ % 2 == 0);
    }
  }
  EXPECT_EQ(interrupted, round);
}

// Where the disk or the file system fails a step of a batch, nothing is left half done.
TEST_F(KilledApplyTest, AStepOfABatchThatFailsRollsBackTheWholeApply) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is missing";
  const struct {
    const char* Name;
    std::string Injection;
    std::string Said;
  } cases[] = {
      {"the sync of the batch", "syncfs:error=EIO",
       "Upd cannot place " + FApp + " : its file system cannot be synced (Input/output error)"},
      {"a rename", "rename:error=EIO:when=40",
       " : the new file cannot be renamed over it (Input/output error)"},
      // The journal's header, the staging folder, the folder the cabinet makes, then the batch.
      {"the journal's sync before the batch", "fsync:error=EIO:when=4",
       "Upd failed to put the new files in place, rolling back"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Prepare();
    fs::remove(Log());
    FLauncher = {"/usr/bin/strace", "-qq", "-o", "/dev/null", "-e", "inject=" + c.Injection};
    Run(ApplyArguments({"files.inf", "more.cab"}));
    FLauncher.clear();
    EXPECT_EQ(ReadTree(FApp), FOld);
    EXPECT_FALSE(FileExists(Journal()));
    const std::string log = ReadFileText(Log());
    EXPECT_NE(log.find(c.Said), std::string::npos) << log;
    EXPECT_NE(log.find("Upd update rolled back"), std::string::npos) << log;
  }
}

// The syncs of an apply do not grow with its files: the journal's, one of the disk for each
// batch, the folders' at the end; not one or more for each of the 50 files.
TEST_F(KilledApplyTest, AnApplySyncsForEachBatchNotForEachFile) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is missing";
  Prepare();
  const std::string trace = fs::canonical(test::TestRoot()).string() + "/syncs";
  FLauncher = {"/usr/bin/strace", "-qq", "-o", trace, "-e", "trace=fsync,fdatasync,syncfs,sync"};
  Run(Arguments());
  FLauncher.clear();
  EXPECT_EQ(ReadTree(FApp), FNew);
  const std::vector<std::string> syncs = test::Lines(ReadFileText(trace));
  EXPECT_LE(syncs.size(), 10u) << ReadFileText(trace);
}

TEST_F(RollbackTest, AComponentThatCannotBeWrittenRollsBackEverythingAndRestartsTheOldVersion) {
  // Root writes wherever permissions say no, so a target that cannot be written is one no
  // permission makes: a file where its folder should be, or a folder where the file should be.
  const struct {
    const char* Name;
    std::string Target;
  } cases[] = {
      {"its folder is a file", "{APP}\\blocker"},
      {"a folder stands at its name", "{APP}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(FApp);
    fs::create_directories(FApp + "/bad.txt/inside");
    fs::create_directories(FApp + "/fresh");
    WriteFileText(FApp + "/blocker", "a file");
    WriteFileText(FApp + "/a.txt", "old a");
    WriteScript(FApp + "/prog", "echo old > ran.txt\n");
    Stage("prog_NEW", "#!/bin/sh\necho new > ran.txt\n", 0755);
    for (const char* name : {"a.txt_NEW", "fresh.txt_NEW", "bad.txt_NEW", "late.txt_NEW"})
      Stage(name, name);
    const std::string source = fs::canonical(test::TestRoot()).string() + "/cab";
    // a.txt is written twice: by the cabinet, then by the list.
    test::WriteTree(source, {{"a.txt", "cabinet a"}, {"sub/x.txt", "x"}}, 0);
    ASSERT_TRUE(test::MakeCabinet(FStaging + "c.cab", source, {"a.txt", "sub/x.txt"}, true));
    Stage("list.inf",
          "[FILES]\nCOUNT=4\nFILE1=a.txt_NEW\nTARGET1={APP}\nFILE2=fresh.txt_NEW\n"
          "TARGET2={APP}\\fresh\nFILE3=bad.txt_NEW\nTARGET3=" +
              c.Target + "\nFILE4=late.txt_NEW\nTARGET4={APP}\n");
    const TTree before = ReadTree(FApp);
    fs::remove(Log());

    Run(ApplyArguments({"prog_NEW", "c.cab", "list.inf"}, "L", FApp + "/prog"));
    EXPECT_EQ(AwaitFileText(FApp + "/ran.txt"), "old\n");
    TTree after = ReadTree(FApp);
    after.erase("ran.txt");
    EXPECT_EQ(after, before);
    EXPECT_FALSE(FileExists(Journal()));
    EXPECT_TRUE(FileExists(FStaging + "c.cab"));  // still staged, for the apply to be made again
    const std::vector<std::string> messages = ComponentMessages();
    const auto failed =
        std::find(messages.begin(), messages.end(), "Upd failed to apply list.inf, rolling back");
    ASSERT_NE(failed, messages.end());
    EXPECT_EQ(std::vector<std::string>(failed + 1, messages.end()),
              // fresh.txt was still waiting beside its target: only that new file goes.
              (std::vector<std::string>{
                  "Upd rollback removed " + FApp + "/sub/x.txt",
                  "Upd rollback restored " + FApp + "/a.txt",
                  "Upd rollback restored " + FApp + "/prog",
                  "Upd update rolled back",
                  "UPD restart " + FApp + "/prog  ",
                  "UPD has EXE restarted",
              }));
  }
}

TEST_F(RollbackTest, TheStartCheckBringsBackTheOldVersionWhenTheNewOneDies) {
  const struct {
    const char* Name;
    std::string NewVersion;
    bool NewKept;
    std::string Failure;
  } cases[] = {
      {"exits with status 1 at once", "exit 1\n", false, "ended with status 1"},
      {"is killed by a signal", "kill -9 $$\n", false, "ended with status 137"},
      {"keeps running", "echo $$ > new.pid\nexec sleep 30\n", true, ""},
      {"ends well within the check", "echo ended > new.txt\n", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(FApp);
    fs::create_directories(FApp);
    fs::remove(Log());
    WriteScript(FApp + "/prog", "echo $$ > old.pid\nexec sleep 30\n");
    Stage("prog_NEW", "#!/bin/sh\n" + c.NewVersion, 0755);
    SetHandoff("STARTCHECK=1\n");
    const auto begin = TClock::now();
    Run(ApplyArguments({"prog_NEW"}, "L", FApp + "/prog"));

    const std::string oldVersion = "#!/bin/sh\necho $$ > old.pid\nexec sleep 30\n";
    EXPECT_EQ(ReadFileText(FApp + "/prog"), c.NewKept ? "#!/bin/sh\n" + c.NewVersion : oldVersion);
    EXPECT_FALSE(FileExists(Journal()));
    EXPECT_FALSE(FileExists(FApp + "/prog.dezaziz-old"));
    if (c.NewKept) {
      EXPECT_FALSE(FileExists(FApp + "/old.pid"));
      if (FileExists(FApp + "/new.txt")) continue;
      EXPECT_GE(TClock::now() - begin, std::chrono::seconds(1));  // watched to the end
      const pid_t pid = StartedPid("new.pid");
      EXPECT_TRUE(Alive(pid)) << "the new version is not running";
      FStarted.push_back(pid);
    } else {
      const pid_t pid = StartedPid("old.pid");
      EXPECT_TRUE(Alive(pid)) << "the old version is not running";
      FStarted.push_back(pid);
      const std::vector<std::string> messages = ComponentMessages();
      EXPECT_NE(
          std::find(messages.begin(), messages.end(),
                    "UPD start check failed : " + FApp + "/prog " + c.Failure + ", rolling back"),
          messages.end());
    }
  }
}

TEST_F(RollbackTest, AStartCheckCutShortKeepsTheNewVersion) {
  const std::string newVersion = "#!/bin/sh\necho $$ > new.pid\nexec sleep 60\n";
  for (const int signal : {SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(signal);
    fs::remove_all(FApp);
    fs::create_directories(FApp);
    fs::remove(Log());
    WriteScript(FApp + "/prog", "echo $$ > old.pid\nexec sleep 60\n");
    Stage("prog_NEW", newVersion, 0755);
    SetHandoff("STARTCHECK=120\n");
    const TProcessResult updater = Start(ApplyArguments({"prog_NEW"}, "L", FApp + "/prog"));
    ASSERT_TRUE(updater.Started);
    const pid_t program = StartedPid("new.pid");  // the check is under way
    ASSERT_TRUE(Alive(program));
    FStarted.push_back(program);
    kill(updater.Pid, signal);  // a log-out, or worse
    int exitCode = -1;
    ASSERT_TRUE(CollectChild(updater.Pid, 60000, exitCode));
    AwaitStagingUnlocked();

    EXPECT_EQ(ReadFileText(FApp + "/prog"), newVersion);
    if (signal != SIGKILL) {
      EXPECT_EQ(exitCode, 0);
      EXPECT_FALSE(FileExists(Journal()));
      EXPECT_FALSE(FileExists(FApp + "/prog.dezaziz-old"));
      const std::vector<std::string> messages = ComponentMessages();
      EXPECT_NE(std::find(messages.begin(), messages.end(),
                          "UPD start check interrupted by signal " + std::to_string(signal) +
                              ", the update is kept"),
                messages.end());
    }
    // The next release's handoff finds nothing to undo, or an apply that was complete.
    Stage("b.txt_NEW", "b");
    Apply({"b.txt_NEW"});
    EXPECT_EQ(ReadFileText(FApp + "/prog"), newVersion);
    EXPECT_EQ(ReadFileText(FApp + "/b.txt"), "b");
    EXPECT_FALSE(FileExists(FApp + "/prog.dezaziz-old"));
    EXPECT_FALSE(FileExists(FApp + "/old.pid"));
    EXPECT_FALSE(FileExists(Journal()));
  }
}

// A journal whose replaced file is gone with its backup: nothing can bring the old one back.
class UnsettledJournalTest : public RollbackTest {
protected:
  void SetUp() override {
    RollbackTest::SetUp();
    WriteFileText(FApp + "/a.txt", "mixed");
    FUnsettled = "dezaziz journal 1\nreplaced 1 " + FApp + "/a.txt\n";
    WriteFileText(Journal(), FUnsettled);
    Stage("a.txt_NEW", "new a");
    Stage("b.txt_NEW", "new b");
  }
  std::string FUnsettled;
};

TEST_F(UnsettledJournalTest, ItIsSaidAndACompleteApplyTakesOver) {
  Apply({"a.txt_NEW", "b.txt_NEW"});
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "new a");
  EXPECT_EQ(ReadFileText(FApp + "/b.txt"), "new b");
  EXPECT_FALSE(FileExists(Journal()));
  EXPECT_FALSE(FileExists(UnsettledJournal()));
  const std::vector<std::string> messages = ComponentMessages();
  for (const std::string& said :
       {"Upd rollback incomplete, journal kept : " + Journal(),
        std::string("Upd an earlier update could not be settled; this one takes over from it "
                    "once applied whole"),
        "Upd the complete update took over from " + UnsettledJournal()})
    EXPECT_NE(std::find(messages.begin(), messages.end(), said), messages.end()) << said;
}

TEST_F(UnsettledJournalTest, AnApplyThatDoesNotCompleteLeavesItAsItWas) {
  // One that fails, and one killed half-way and recovered.
  Apply({"a.txt_NEW", "../b.txt_NEW"});
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "mixed");
  EXPECT_EQ(ReadFileText(Journal()), FUnsettled);
  EXPECT_EQ(Recover(FStaging), 1);

  StageHold();
  const TProcessResult updater = Start(ApplyArguments({"a.txt_NEW", "hold.exe"}));
  ASSERT_TRUE(updater.Started);
  const pid_t hold = HeldBy();
  ASSERT_GT(hold, 0);
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "new a");
  kill(updater.Pid, SIGKILL);
  kill(hold, SIGKILL);
  int exitCode = -1;
  ASSERT_TRUE(CollectChild(updater.Pid, 60000, exitCode));
  AwaitStagingUnlocked();

  EXPECT_EQ(Recover(FStaging), 1);
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "mixed");
  EXPECT_EQ(ReadFileText(Journal()), FUnsettled);
  EXPECT_FALSE(FileExists(UnsettledJournal()));
}

TEST_F(RollbackTest, TheNextHandoffSettlesAnInterruptedApplyThenApplies) {
  const struct {
    const char* Name;
    std::string End;
    std::string Settled;
  } cases[] = {
      {"unfinished", "", "Upd rollback restored " + FApp + "/a.txt"},
      {"finished, its backups left", "finished\n", "Upd finished update settled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileText(FApp + "/a.txt", "old");
    ASSERT_EQ(link((FApp + "/a.txt").c_str(), (FApp + "/a.txt.dezaziz-old").c_str()), 0);
    struct stat old {};
    ASSERT_EQ(stat((FApp + "/a.txt").c_str(), &old), 0);
    WriteFileText(FApp + "/a.txt.dezaziz-new", "new");
    fs::rename(FApp + "/a.txt.dezaziz-new", FApp + "/a.txt");
    WriteFileText(Journal(), "dezaziz journal 1\nreplaced " + std::to_string(old.st_ino) + " " +
                                 FApp + "/a.txt\n" + c.End);
    Stage("a.txt_NEW", "newer");

    fs::remove(Log());
    Apply({"a.txt_NEW"});
    EXPECT_EQ(ReadTree(FApp), (TTree{{"a.txt", "newer"}}));
    EXPECT_FALSE(FileExists(Journal()));
    // Settled first, then applied in the same run.
    const std::vector<std::string> messages = ComponentMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 2),
              (std::vector<std::string>{"Upd interrupted update found : " + Journal(), c.Settled}));
  }
}

TEST_F(RollbackTest, ASecondUpdaterWaitsForTheFirstInsteadOfRollingItBack) {
  WriteFileText(FApp + "/a.txt", "old a");
  WriteFileText(FApp + "/b.txt", "old b");
  Stage("a.txt_NEW", "new a");
  Stage("b.txt_NEW", "new b");
  // The first apply stays in the middle, its journal open, until the test says "go".
  StageHold();
  const TProcessResult first = Start(ApplyArguments({"a.txt_NEW", "hold.exe"}));
  ASSERT_TRUE(first.Started);
  ASSERT_GT(HeldBy(), 0);
  // Other programs see the staging folder locked.
  EXPECT_EQ(StartProcess({"flock", "-n", FStaging, "true"}, true).ExitCode, 1);

  const TProcessResult second = Start(ApplyArguments({"b.txt_NEW"}));
  ASSERT_TRUE(second.Started);
  const std::string waiting = "Upd waiting for the update running in " + FStaging;
  for (int i = 0; i < 3000 && ReadFileText(Log()).find(waiting) == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(ReadFileText(Log()).find(waiting), std::string::npos);
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "new a");  // the first one's file is left alone
  EXPECT_EQ(ReadFileText(FApp + "/b.txt"), "old b");

  WriteFileText(FApp + "/go", "");
  int exitCode = -1;
  ASSERT_TRUE(CollectChild(first.Pid, 60000, exitCode));
  ASSERT_TRUE(CollectChild(second.Pid, 60000, exitCode));
  AwaitStagingUnlocked();
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "new a");
  EXPECT_EQ(ReadFileText(FApp + "/b.txt"), "new b");
  EXPECT_FALSE(FileExists(Journal()));
  EXPECT_EQ(ReadFileText(Log()).find("interrupted update found"), std::string::npos);
  EXPECT_EQ(StartProcess({"flock", "-n", FStaging, "true"}, true).ExitCode, 0);
}

// The old files are freed by a child of the updater, after the apply: one killed there leaves
// the new files in place and its work to the next updater.
TEST_F(RollbackTest, AnOldFileFreedAfterTheApplyIsLeftToTheNextRunWhenTheCleanupIsKilled) {
  WriteFileText(FApp + "/a.txt", "old a");
  Stage("a.txt_NEW", "new a");
  FLauncher = {"/usr/bin/strace",
               "-qq",
               "-f",
               "-o",
               "/dev/null",
               "-P",
               FApp + "/a.txt.dezaziz-old",
               "-e",
               "trace=unlink",
               "-e",
               "inject=unlink:signal=KILL"};
  // The updater itself ends well: what was killed is another process.
  EXPECT_EQ(Run(ApplyArguments({"a.txt_NEW"})), 0);
  FLauncher.clear();
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "new a");
  EXPECT_EQ(ReadFileText(FApp + "/a.txt.dezaziz-old"), "old a");
  EXPECT_NE(ReadFileText(Journal()).find("\nfinished\n"), std::string::npos);

  fs::remove(Log());
  Apply({});
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "new a");
  EXPECT_FALSE(FileExists(FApp + "/a.txt.dezaziz-old"));
  EXPECT_FALSE(FileExists(Journal()));
  const std::vector<std::string> messages = ComponentMessages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Upd finished update settled"),
            messages.end());
}

TEST_F(RollbackTest, RecoverFindsTheOldFileWhereASwapLeftIt) {
  // Killed between swapping the new file in and renaming the old one to its backup name.
  WriteFileText(FApp + "/prog.dezaziz-new", "old");
  struct stat old {};
  ASSERT_EQ(stat((FApp + "/prog.dezaziz-new").c_str(), &old), 0);
  WriteFileText(FApp + "/prog", "new");
  WriteFileText(Journal(), "dezaziz journal 1\nreplaced " + std::to_string(old.st_ino) + " " +
                               FApp + "/prog\n");
  EXPECT_EQ(Recover(FStaging), 0);
  EXPECT_EQ(ReadTree(FApp), (TTree{{"prog", "old"}}));
  EXPECT_FALSE(FileExists(Journal()));
}

TEST_F(RollbackTest, RecoverRefusesWhatAJournalMayNotTouch) {
  const std::string root = fs::canonical(test::TestRoot()).string();
  WriteFileText(root + "/secret", "secret");
  struct stat secret {};
  ASSERT_EQ(stat((root + "/secret").c_str(), &secret), 0);
  const std::string header = "dezaziz journal 1\n";
  const struct {
    const char* Name;
    std::string Journal;
    int ExitCode;
  } cases[] = {
      {"no journal", "", 0},
      {"a path that climbs", header + "created " + FApp + "/../app/victim\n", 1},
      {"a relative path", header + "created victim\n", 1},
      {"a backup name", header + "created " + FApp + "/victim.dezaziz-old\n", 1},
      {"a line of no kind", header + "deleted " + FApp + "/victim\n", 1},
      {"a link planted at the backup name",
       header + "replaced " + std::to_string(secret.st_ino) + " " + FApp + "/victim\n", 1},
      {"no journal of ours", "something else\ncreated " + FApp + "/victim\n", 1},
      {"a created file, and a last line cut short",
       header + "created " + FApp + "/made.txt\ncreated " + FApp + "/vic", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(FApp);
    fs::create_directories(FApp);
    WriteFileText(FApp + "/victim", "keep me");
    WriteFileText(FApp + "/made.txt", "made by the apply");
    ASSERT_EQ(symlink((root + "/secret").c_str(), (FApp + "/victim.dezaziz-old").c_str()), 0);
    fs::remove(Journal());
    if (!c.Journal.empty()) WriteFileText(Journal(), c.Journal);

    EXPECT_EQ(Recover(FStaging), c.ExitCode);
    EXPECT_EQ(ReadFileText(FApp + "/victim"), "keep me");
    EXPECT_FALSE(fs::is_symlink(FApp + "/victim"));
    EXPECT_EQ(ReadFileText(root + "/secret"), "secret");
    EXPECT_EQ(FileExists(Journal()), c.ExitCode != 0);  // kept for a later try
    EXPECT_EQ(FileExists(FApp + "/made.txt"), c.Journal.find("made.txt") == std::string::npos);
  }
}

TEST_F(RollbackTest, RecoverUsesNoJournalFromAFolderOthersCanWriteOrThroughALink) {
  const std::string root = fs::canonical(test::TestRoot()).string();
  WriteFileText(FApp + "/made.txt", "made by the apply");
  WriteFileText(Journal(), "dezaziz journal 1\ncreated " + FApp + "/made.txt\n");
  const std::string linked = root + "/linked";
  ASSERT_EQ(symlink(FStaging.c_str(), linked.c_str()), 0);
  EXPECT_EQ(Recover(linked), 1);
  chmod(FStaging.c_str(), 0777);
  EXPECT_EQ(Recover(FStaging), 1);
  chmod(FStaging.c_str(), 0700);
  fs::rename(Journal(), root + "/journal");
  ASSERT_EQ(symlink((root + "/journal").c_str(), Journal().c_str()), 0);
  EXPECT_EQ(Recover(FStaging), 1);
  EXPECT_TRUE(FileExists(FApp + "/made.txt"));

  EXPECT_EQ(StartProcess({FStaging + "dezaziz.exe", "--recover"}, true).ExitCode, 2);
  // Without a journal of the install there is nothing to recover, whatever the staging folder.
  fs::remove(Journal());
  EXPECT_EQ(Recover(root + "/missing"), 0);
}

// A journal an older updater kept in the staging folder is moved to the install's before it is
// settled; one that may not be trusted, or is not the install's, is left where it is, unused.
TEST_F(RollbackTest, AJournalAnOlderUpdaterLeftInTheStagingFolderIsMovedFirst) {
  const std::string root = fs::canonical(test::TestRoot()).string();
  const std::string old = FStaging + "dezaziz.journal";
  const std::string ours = "dezaziz journal 1\ncreated " + FApp + "/made.txt\n";
  const struct {
    const char* Name;
    std::function<void()> Leave;
    bool Settled;
  } cases[] = {
      {"the install's", [&] { WriteFileText(old, ours); }, true},
      {"moved already, not yet removed (a crash between)",
       [&] {
         WriteFileText(old, ours);
         WriteFileText(Journal(), ours);
       },
       true},
      {"a link to a journal",
       [&] {
         WriteFileText(root + "/elsewhere", ours);
         ASSERT_EQ(symlink((root + "/elsewhere").c_str(), old.c_str()), 0);
       },
       false},
      {"a file of a second name",
       [&] {
         WriteFileText(old, ours);
         ASSERT_EQ(link(old.c_str(), (root + "/second-name").c_str()), 0);
       },
       false},
      {"a file others may write",
       [&] {
         WriteFileText(old, ours);
         chmod(old.c_str(), 0666);
       },
       false},
      {"another user's",
       [&] {
         WriteFileText(old, ours);
         ASSERT_EQ(chown(old.c_str(), 65534, 65534), 0);
       },
       false},
      {"another install's",
       [&] { WriteFileText(old, "dezaziz journal 1\ncreated " + root + "/other/made.txt\n"); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (geteuid() != 0 && std::string(c.Name) == "another user's") continue;
    fs::remove(old);
    fs::remove(Journal());
    fs::remove(root + "/second-name");
    fs::remove(root + "/elsewhere");
    WriteFileText(FApp + "/made.txt", "made by the apply");
    c.Leave();

    EXPECT_EQ(Recover(FStaging), 0);
    EXPECT_EQ(FileExists(FApp + "/made.txt"), !c.Settled);
    EXPECT_EQ(fs::exists(fs::symlink_status(old)), !c.Settled);
    EXPECT_FALSE(FileExists(Journal()));
    EXPECT_FALSE(FileExists(Journal() + "-moving"));
    if (std::string(c.Name) == "a link to a journal")
      EXPECT_EQ(ReadFileText(root + "/elsewhere"), ours);
  }
}

// What an apply took from the staging folder goes once it is committed; the updater's own file
// stays. An apply rolled back keeps all of it for the next try.
TEST_F(RollbackTest, ACommittedApplyRemovesTheFilesStagedForIt) {
  for (const bool rolledBack : {false, true}) {
    SCOPED_TRACE(rolledBack ? "rolled back" : "committed");
    fs::remove_all(FApp);
    fs::create_directories(FApp + "/bad.txt/inside");  // a folder where bad.txt should go
    const std::vector<std::string> staged = {"a.txt_NEW", "b.txt_NEW", "list.inf", "bad.txt_NEW"};
    for (const std::string& name : staged) Stage(name, name);
    Stage("list.inf", "[FILES]\nCOUNT=1\nFILE1=b.txt_NEW\nTARGET1={APP}\n");
    // mscompress garbles inputs of a few bytes: the text is long enough to come back whole.
    const std::string expanded = "c, expanded from its LZ component";
    Stage("c.txt", expanded);
    ASSERT_TRUE(test::MakeSzdd(FStaging + "c.txt", FStaging + "c.tx_", 't'));
    fs::remove(FStaging + "c.txt");
    std::vector<std::string> components = {"a.txt_NEW", "list.inf", "c.tx_"};
    if (rolledBack) components.push_back("bad.txt_NEW");

    Run(ApplyArguments(components));

    EXPECT_EQ(ReadFileText(FApp + "/a.txt"), rolledBack ? "" : "a.txt_NEW");
    EXPECT_EQ(ReadFileText(FApp + "/c.txt"), rolledBack ? "" : expanded);
    EXPECT_TRUE(FileExists(FStaging + "dezaziz.exe"));
    for (const char* name : {"a.txt_NEW", "b.txt_NEW", "list.inf", "c.tx_"})
      EXPECT_EQ(FileExists(FStaging + name), rolledBack) << name;
    EXPECT_TRUE(FileExists(FStaging + "bad.txt_NEW"));  // never applied
  }
}

}  // namespace
}  // namespace vyn
