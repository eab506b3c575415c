// dezaziz.exe run as the engine starts it: from the staging folder, in the application's
// folder, with the documents folder and the log of the case's own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "DezazizFixture.h"
#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "tests/archive/support/ArchiveFixtures.h"
#include "tools/szdd/SzddPack.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using test::Lines;
using test::ReadFileText;
using test::WriteFileText;
using TClock = std::chrono::steady_clock;

using DezazizTest = test::TDezazizFixture;

// A first argument that is not a usable process id makes the updater stop before it does anything:
// it does not apply the staged file, run the restart script, read or delete the handoff file, or
// create a log.
TEST_F(DezazizTest, AnArgumentOneThatIsNoProcessIdEndsAtOnceTouchingNothing) {
  WriteFileText(FDocs + "/WUPDATE.INI", "[CONFIG]\nLOGFILENAME=WUPDATE.LOG\n");
  Stage("a.txt_NEW", "new");
  WriteFileText(FApp + "/restart.sh", "#!/bin/sh\ntouch restarted\n");
  chmod((FApp + "/restart.sh").c_str(), 0755);
  // The bad values cover empty text, letters, trailing letters, zero, a negative number and a
  // number too large for any pid. Each value gets its own run against the same staged file, so one
  // bad value that applied the file would show up at its own iteration.
  for (const char* bad : {"", "abc", "12x", "0", "-3", "99999999999999999999"}) {
    Run({bad, "L", FApp + "/restart.sh", " ", FStaging, "a.txt_NEW"});
    EXPECT_FALSE(FileExists(FApp + "/a.txt")) << bad;
  }
  // With no arguments at all, the updater must also leave WUPDATE.INI in place and write nothing.
  Run({});
  EXPECT_TRUE(FileExists(FDocs + "/WUPDATE.INI"));
  EXPECT_FALSE(FileExists(Log()));
  EXPECT_FALSE(FileExists(FApp + "/restarted"));
}

// Whether the process `watcher` holds a pidfd of `watched`: it waits for that process's end.
bool Watches(pid_t watcher, pid_t watched) {
  // The error_code overload keeps a watcher that has already ended, or a /proc folder that cannot
  // be read, from throwing. The loop then finds nothing and the function returns false.
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator("/proc/" + std::to_string(watcher) + "/fdinfo", error))
    if (ReadFileText(entry.path()).find("\nPid:\t" + std::to_string(watched) + "\n") !=
        std::string::npos)
      return true;
  // The match needs the newline on both sides. For watched pid 12, "\nPid:\t12\n" does not match a
  // "Pid:\t123" line, and it does not match the "NSpid:" line either.
  return false;
}

// The updater gets the pid of a sleep that is still running. It must hold off applying until that
// process ends, then pause, then apply.
TEST_F(DezazizTest, NothingIsAppliedWhileTheApplicationRuns) {
  Stage("a.txt_NEW", "new");
  // The sleep stands in for the running application. The test collects it after killing it.
  const TProcessResult application = SpawnChild({"sleep", "600"});
  ASSERT_TRUE(application.Started);
  const TProcessResult updater =
      Start({std::to_string(application.Pid), "L", "null", " ", FStaging, "a.txt_NEW"});
  ASSERT_TRUE(updater.Started);
  const auto deadline = TClock::now() + std::chrono::seconds(30);
  // The loop polls for up to 30 seconds until the updater holds a pidfd of the application, which
  // shows that it has started waiting.
  while (!Watches(updater.Pid, application.Pid) && TClock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The result is recorded here but asserted only after the application has been killed and
  // collected. An early ASSERT would return from the test and leave the sleep running.
  const bool watching = Watches(updater.Pid, application.Pid);
  // While the updater is still waiting, the target must not have been written yet.
  EXPECT_FALSE(FileExists(FApp + "/a.txt"));
  kill(application.Pid, SIGTERM);
  // The pause is timed from the kill, when the application ends, and not from the start of the
  // updater.
  const auto closed = TClock::now();
  int exitCode = -1;
  ASSERT_TRUE(CollectChild(application.Pid, 60000, exitCode));
  ASSERT_TRUE(watching) << "the updater never waited for the application";
  // The updater is collected only once the application has ended and the staging lock is awaited.
  ASSERT_TRUE(CollectChild(updater.Pid, 60000, exitCode));
  AwaitStagingUnlocked();
  EXPECT_GE(TClock::now() - closed, std::chrono::milliseconds(500));  // the pause after the close
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "new");
  const std::vector<std::string> messages = LogMessages();
  ASSERT_GE(messages.size(), 3u);
  // Of the three start lines, the third records when the wait began and when it ended, to the
  // millisecond.
  EXPECT_TRUE(std::regex_match(
      messages[2], std::regex(R"(UPD waited from \d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} to )"
                              R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} for application close)")))
      << messages[2];
}

// Each case runs an apply with no components and then reads the log named by that case. A
// LOGFILENAME with only a file name lands in the documents folder. An absolute name is used as it
// stands. With no handoff file, the log is WUPDATE.LOG.
TEST_F(DezazizTest, TheHandoffFileNamesTheLogAndIsDeleted) {
  const std::string logs = fs::canonical(test::TestRoot()).string() + "/logs";
  fs::create_directories(logs);
  const struct {
    std::string Handoff, Log;
  } cases[] = {
      {"[CONFIG]\nLOGFILENAME=custom.log\n", FDocs + "/custom.log"},
      {"[CONFIG]\nLOGFILENAME=" + logs + "/u.log\n", logs + "/u.log"},
      {"", FDocs + "/WUPDATE.LOG"},
  };
  for (const auto& c : cases) {
    if (!c.Handoff.empty()) WriteFileText(FDocs + "/WUPDATE.INI", c.Handoff);
    // The "earlier" line written beforehand proves the updater appends to an existing log and does
    // not replace it.
    WriteFileText(c.Log, "01/01/2024 10:00:00 : [000] earlier\r\n");
    Apply({});
    EXPECT_FALSE(FileExists(FDocs + "/WUPDATE.INI"));
    const std::vector<std::string> messages = LogMessages(c.Log);
    // Expected count is four: the earlier line plus the three start lines, since there are no
    // components to log.
    ASSERT_EQ(messages.size(), 4u) << c.Log;
    EXPECT_EQ(messages[0], "earlier");
    EXPECT_EQ(messages[1], "UPD v2.0.4.0 started");
    EXPECT_EQ(messages[2], "UPD current directory: " + FApp);
    EXPECT_EQ(messages[3].rfind("UPD waited from ", 0), 0u);
  }
}

// With the flags "X" and lowercase "l", logging is off. A run with no restart then leaves no log
// at all. A run that restarts writes only its restart line.
TEST_F(DezazizTest, WithoutLoggingOnlyTheRestartLineIsWritten) {
  Stage("a.txt_NEW", "new");
  Apply({"a.txt_NEW"}, "X");
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "new");
  EXPECT_FALSE(FileExists(Log()));  // no restart: not even the last line

  WriteFileText(FApp + "/restart.sh", "#!/bin/sh\ntouch restarted\n");
  chmod((FApp + "/restart.sh").c_str(), 0755);
  // The restart target is a script; its only visible effect is the file it touches in the
  // application's folder.
  Run({EndedPid(), "l", FApp + "/restart.sh", " ", FStaging});
  EXPECT_EQ(LogMessages(), (std::vector<std::string>{"UPD has EXE restarted"}));
  // The restarted script is not awaited by the updater, so the test polls for its file for up to
  // 30 seconds (3000 tries of 10 ms).
  for (int i = 0; i < 3000 && !FileExists(FApp + "/restarted"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(FileExists(FApp + "/restarted"));
}

// The _NEW suffix matches in any case, and only the final one is stripped. The staged
// "report_new.txt_new" is named "report_new.txt_NEW" and replaces "report_new.txt" with its inner
// "_new" kept. Each target keeps its own mode, not the staged 0600. A component that is not
// staged, absent.txt_NEW, is skipped with no log line and without failing the apply.
TEST_F(DezazizTest, ASuffixedCopyReplacesTheFileKeepingItsPermissions) {
  Stage("report_new.txt_new", "new report");
  WriteFileText(FApp + "/report_new.txt", "old report");
  chmod((FApp + "/report_new.txt").c_str(), 0640);
  Stage("tool_NEW", "#!/bin/sh\necho new\n", 0600);
  WriteFileText(FApp + "/tool", "#!/bin/sh\necho old\n");
  chmod((FApp + "/tool").c_str(), 0750);
  Apply({"report_new.txt_NEW", "tool_NEW", "absent.txt_NEW"});

  EXPECT_EQ(ReadFileText(FApp + "/report_new.txt"), "new report");
  EXPECT_EQ(Mode(FApp + "/report_new.txt"), 0640u);
  EXPECT_EQ(ReadFileText(FApp + "/tool"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(Mode(FApp + "/tool"), 0750u);
  // The staged file is checked under its on-disk lowercase name, while the log shows the name as
  // given on the command line.
  EXPECT_FALSE(FileExists(FStaging + "report_new.txt_new"));  // applied for good: it goes
  EXPECT_EQ(
      ComponentMessages(),
      (std::vector<std::string>{
          "Upd copying file : " + FStaging + "report_new.txt_NEW to " + FApp + "/report_new.txt",
          "Upd copying file : " + FStaging + "tool_NEW to " + FApp + "/tool"}));
}

// A staged file becomes the new file by a second name; one that a list names for two targets
// still gives each its own permissions, and a rolled-back apply leaves its text as it was.
TEST_F(DezazizTest, AStagedFileForTwoTargetsTakesThePermissionsOfEach) {
  // A.txt in the app folder and sub/a.txt get different modes, so each target can be checked for
  // keeping its own.
  fs::create_directories(FApp + "/sub");
  WriteFileText(FApp + "/a.txt", "old");
  chmod((FApp + "/a.txt").c_str(), 0640);
  WriteFileText(FApp + "/sub/a.txt", "#!/bin/sh\necho old\n");
  chmod((FApp + "/sub/a.txt").c_str(), 0750);
  // A folder at bad.txt's place makes that component fail. The whole apply, including the list
  // that ran before it, must then be rolled back.
  ForceDirectories(FApp + "/bad.txt");
  Stage("a.txt_NEW", "new", 0600);
  Stage("bad.txt_NEW", "bad");
  Stage("list.inf",
        "[FILES]\nCOUNT=2\nFILE1=a.txt_NEW\nTARGET1={APP}\nFILE2=a.txt_NEW\nTARGET2={APP}\\sub\n");

  Apply({"list.inf", "bad.txt_NEW"});
  // After the rollback, the old text is back and the staged file is still there for a later apply.
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "old");
  EXPECT_EQ(ReadFileText(FStaging + "a.txt_NEW"), "new");
  Apply({"list.inf"});
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "new");
  // Both targets take the one staged 0600 file, yet each ends with the mode it had before: 0640
  // here and 0750 below.
  EXPECT_EQ(Mode(FApp + "/a.txt"), 0640u);
  EXPECT_EQ(ReadFileText(FApp + "/sub/a.txt"), "new");
  EXPECT_EQ(Mode(FApp + "/sub/a.txt"), 0750u);
  // The staged file goes only once both of its targets have been applied.
  EXPECT_FALSE(FileExists(FStaging + "a.txt_NEW"));
}

TEST_F(DezazizTest, AComponentListAppliesItsEntriesInTheirTargets) {
  Stage("zero.inf", "[FILES]\nCOUNT=0\nFILE1=one.txt_NEW\n");
  Stage("empty.inf", "[FILES]\n");
  Stage("list.inf",
        "[FILES]\nCOUNT=2\nFILE1=one.txt_NEW\nTARGET1={APP}\\data\nFILE2=sub.inf\nTARGET2={XYZ}\n");
  Stage("sub.inf", "[FILES]\nCOUNT=1\nFILE1=two.txt_NEW\nTARGET1={app}\n");
  for (const char* name : {"one.txt_NEW", "two.txt_NEW"}) Stage(name, name);
  fs::create_directories(FApp + "/data");
  Apply({"zero.inf", "empty.inf", "list.inf"});

  EXPECT_EQ(ReadFileText(FApp + "/data/one.txt"), "one.txt_NEW");
  EXPECT_EQ(ReadFileText(FApp + "/two.txt"), "two.txt_NEW");
  // One.txt lands only in the data folder that its list targets.
  EXPECT_FALSE(FileExists(FApp + "/one.txt"));
  const std::string s = FStaging;
  EXPECT_EQ(ComponentMessages(),
            (std::vector<std::string>{
                "Upd inf file: " + s + "zero.inf",
                "Upd inf file: " + s + "empty.inf",
                "Upd inf file: " + s + "list.inf",
                "upd inf 1 : one.txt_NEW {APP}\\data",
                "Upd copying file : " + s + "one.txt_NEW to " + FApp + "/data/one.txt",
                "upd inf 2 : sub.inf {XYZ}",
                "Upd inf file: " + s + "sub.inf",
                "upd inf 1 : two.txt_NEW {app}",
                "Upd copying file : " + s + "two.txt_NEW to " + FApp + "/two.txt",
            }));
}

// Each case is applied alone and must fail and then roll back. {XYZ} is not replaced for a file
// entry, so the relative folder "{XYZ}" is looked up and not found. A list naming itself, even in
// another case, is refused. A target occupied by a folder is refused.
TEST_F(DezazizTest, AListEntryThatCannotBeAppliedEndsTheApply) {
  const std::string s = FStaging;
  Stage("three.txt_NEW", "three");
  Stage("unknown.inf", "[FILES]\nCOUNT=1\nFILE1=three.txt_NEW\nTARGET1={XYZ}\n");
  Stage("self.inf", "[FILES]\nCOUNT=2000000000\nFILE1=self.inf\n");
  Stage("four.txt_NEW", "four");
  Stage("folder.inf", "[FILES]\nCOUNT=1\nFILE1=four.txt_NEW\nTARGET1={APP}\n");
  ForceDirectories(FApp + "/four.txt");
  const struct {
    std::string Component;
    std::vector<std::string> Messages;
  } cases[] = {
      {"unknown.inf",
       {"Upd inf file: " + s + "unknown.inf", "upd inf 1 : three.txt_NEW {XYZ}",
        "Upd copying file : " + s + "three.txt_NEW to {XYZ}/three.txt",
        "Upd cannot place {XYZ}/three.txt : its folder is missing or its name is no plain name "
        "(No such file or directory)",
        "Upd copy error " + s + "three.txt_NEW to {XYZ}/three.txt",
        "Upd failed to apply unknown.inf, rolling back", "Upd update rolled back"}},
      {"SELF.INF",
       {"Upd inf file: " + s + "SELF.INF", "upd inf 1 : self.inf ",
        "Upd inf file: " + s + "self.inf", "Upd refused component : self.inf",
        "Upd failed to apply SELF.INF, rolling back", "Upd update rolled back"}},
      {"folder.inf",
       {"Upd inf file: " + s + "folder.inf", "upd inf 1 : four.txt_NEW {APP}",
        "Upd copying file : " + s + "four.txt_NEW to " + FApp + "/four.txt",
        "Upd cannot place " + FApp + "/four.txt : it is a folder",
        "Upd copy error " + s + "four.txt_NEW to " + FApp + "/four.txt",
        "Upd failed to apply folder.inf, rolling back", "Upd update rolled back"}},
  };
  // ApplyLogged removes the log before each case, so each expectation holds only that case's
  // messages.
  for (const auto& c : cases) EXPECT_EQ(ApplyLogged({c.Component}), c.Messages) << c.Component;
}

// Each case builds a chain of lists, each naming the next one. The chain must apply when it is
// sixteen deep. Deeper chains are refused at list17.inf, even when every level names the next
// twice. The entry cap of 10000 is met before the depth limit when fourteen levels double each
// time.
TEST_F(DezazizTest, ComponentListsNestAtMostSixteenDeepAndNameAtMostTenThousandEntries) {
  Stage("x.txt_NEW", "x");
  const struct {
    const char* Name;
    int Lists;  // list1.inf ... listN.inf, each naming the next `Times` times
    int Times;
    std::string Last;     // what the last list names
    std::string Refusal;  // "" when applied
  } cases[] = {
      {"sixteen nested lists", 16, 1, "x.txt_NEW", ""},
      {"seventeen nested lists", 17, 1, "x.txt_NEW",
       "Upd component lists nested deeper than 16 : list17.inf"},
      {"twenty thousand nested lists", 20000, 1, "x.txt_NEW",
       "Upd component lists nested deeper than 16 : list17.inf"},
      {"forty-one lists each naming the next twice", 41, 2, "x.txt_NEW",
       "Upd component lists nested deeper than 16 : list17.inf"},
      // 2 + 4 + ... + 2^14 entries, none deeper than 14; the last ones name nothing staged.
      {"fourteen lists each naming the next twice", 14, 2, "absent.txt_NEW",
       "Upd component lists name more than 10000 entries"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int i = 1; i <= c.Lists; ++i) {
      // Only the last list names the case's file; every other list names the list after it.
      const std::string next = i < c.Lists ? "list" + std::to_string(i + 1) + ".inf" : c.Last;
      std::string text = "[FILES]\nCOUNT=" + std::to_string(c.Times) + "\n";
      for (int k = 1; k <= c.Times; ++k)
        text +=
            "FILE" + std::to_string(k) + "=" + next + "\nTARGET" + std::to_string(k) + "={APP}\n";
      Stage("list" + std::to_string(i) + ".inf", text);
    }
    // Clearing the target and the log lets each case check only its own outcome.
    fs::remove(FApp + "/x.txt");
    fs::remove(Log());
    // Logging is off, yet the exit code stays 0 on a refusal, and the refusal and rollback lines
    // still reach the log, as the checks below require.
    EXPECT_EQ(Run(ApplyArguments({"list1.inf"}, "X")), 0);
    EXPECT_EQ(FileExists(FApp + "/x.txt"), c.Refusal.empty());
    const std::string log = ReadFileText(Log());
    if (!c.Refusal.empty()) {
      // Only the first 2000 characters are printed on failure, because the twenty-thousand-list
      // case makes a very long log.
      EXPECT_NE(log.find(c.Refusal), std::string::npos) << log.substr(0, 2000);
      EXPECT_NE(log.find("Upd failed to apply list1.inf, rolling back"), std::string::npos);
      EXPECT_NE(log.find("Upd update rolled back"), std::string::npos);
    }
    // The lists are removed so the staging folder holds none of this case's lists when the next
    // case writes its own.
    for (int i = 1; i <= c.Lists; ++i) fs::remove(FStaging + "list" + std::to_string(i) + ".inf");
  }
}

// A compressed cabinet unpacks its subfolder and keeps each file's stored modification time,
// 1700000000. A file that replaces an existing one keeps that file's mode. The component is named
// MAIN.CAB but staged as main.cab, so its name matches in any case.
TEST_F(DezazizTest, ACabinetIsExtractedIntoTheApplicationsFolder) {
  const std::string source = fs::canonical(test::TestRoot()).string() + "/cab";
  test::WriteTree(source, {{"a.txt", "alpha"}, {"sub/b.txt", test::SampleData(20000, 3)}},
                  1700000000);
  ASSERT_TRUE(test::MakeCabinet(FStaging + "main.cab", source, {"a.txt", "sub/b.txt"}, true));
  Stage("bad.cab", "not a cabinet");
  WriteFileText(FApp + "/a.txt", "old alpha");
  chmod((FApp + "/a.txt").c_str(), 0640);
  EXPECT_EQ(ApplyLogged({"MAIN.CAB"}),
            (std::vector<std::string>{"Upd cab extract MAIN.CAB " + FApp + "/"}));

  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "alpha");
  EXPECT_EQ(Mode(FApp + "/a.txt"), 0640u);
  EXPECT_EQ(ReadFileText(FApp + "/sub/b.txt"), test::SampleData(20000, 3));
  EXPECT_EQ(test::Facts(FApp + "/sub/b.txt").LastWrite, 1700000000);
  EXPECT_FALSE(FileExists(FStaging + "main.cab"));
  // After the apply, only the unused bad.cab and the updater itself remain staged.
  EXPECT_EQ(test::Listing(FStaging), (std::vector<std::string>{"bad.cab", "dezaziz.exe"}));

  // A file that is not a cabinet fails its extraction and rolls back the apply. It stays staged,
  // and the earlier extraction is left as it was.
  EXPECT_EQ(ApplyLogged({"bad.cab"}),
            (std::vector<std::string>{
                "Upd cab extract bad.cab " + FApp + "/",
                "Upd cabextract failed : bad.cab : missing, unreadable or no cabinet",
                "Upd failed to apply bad.cab, rolling back", "Upd update rolled back"}));
  EXPECT_TRUE(FileExists(FStaging + "bad.cab"));
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "alpha");
}

// An SZDD file whose name ends in '_' expands to the name with the stored last character, so
// prog.ex_ with 'e' becomes prog.exe. That file keeps the replaced file's mode 0750.
TEST_F(DezazizTest, AnLZFileFromTheStagingFolderReplacesARunnableProgram) {
  const std::string fresh = fs::canonical(test::TestRoot()).string() + "/prog.exe";
  WriteFileText(fresh, "#!/bin/sh\necho new\n");
  ASSERT_TRUE(test::MakeSzdd(fresh, FStaging + "prog.ex_", 'e'));
  WriteFileText(FApp + "/prog.exe", "#!/bin/sh\necho old\n");
  chmod((FApp + "/prog.exe").c_str(), 0750);
  // The uncompressed plain.dat goes through the same lzexpand step. It yields nothing: no failure
  // line follows, nothing lands in the app folder, and it stays staged.
  Stage("plain.dat", "not compressed");
  Apply({"prog.ex_", "plain.dat"});

  EXPECT_EQ(ReadFileText(FApp + "/prog.exe"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(Mode(FApp + "/prog.exe"), 0750u);
  // The expansion is not left behind in the staging folder.
  EXPECT_FALSE(FileExists(FStaging + "prog.exe"));
  EXPECT_FALSE(FileExists(FApp + "/plain.dat"));
  EXPECT_EQ(ReadFileText(FStaging + "plain.dat"), "not compressed");
  EXPECT_EQ(ComponentMessages(),
            (std::vector<std::string>{"Upd lzexpand prog.ex_ " + FApp + "/",
                                      "Upd lzexpand dest. filename prog.exe",
                                      "Upd lzexpand plain.dat " + FApp + "/"}));
}

// In every case, a.txt_NEW is applied first and the failing component comes second. The failure
// must undo a.txt, leave no other file in the app folder and remove the journal.
TEST_F(DezazizTest, ADamagedLZComponentOrOneOfTheUpdatersOwnNamesFailsTheApply) {
  const std::string packed = PackSzdd(test::SampleData(100000, 5), 't');
  // A cabinet holding a file of the journal's name, for a list that targets the staging folder.
  const std::string source = fs::canonical(test::TestRoot()).string() + "/cab";
  // The cabinet holds a file named like the journal, so a list can try to extract it into the
  // staging folder.
  test::WriteTree(source, {{"dezaziz.journal", "dezaziz journal 1\n"}}, 0);
  ASSERT_TRUE(test::MakeCabinet(FStaging + "j.cab", source, {"dezaziz.journal"}, true));
  const struct {
    std::string Component;
    std::string Data;  // staged as it is
    std::string Refusal;
  } cases[] = {
      {"b.da_", packed.substr(0, packed.size() / 2), "Upd lzexpand failed : b.da_"},
      // Expanded beside the journal, it would have taken the journal's place.
      {"dezaziz.journa_", PackSzdd("dezaziz journal 1\ncreated " + FApp + "/a.txt\n", 'l'),
       "Upd refused component : dezaziz.journa_"},
      {"dezaziz.journal_NEW", "dezaziz journal 1\n", "Upd refused component : dezaziz.journal_NEW"},
      {"DEZAZIZ.EXE", "#!/bin/sh\ntouch ran\n", "Upd refused component : DEZAZIZ.EXE"},
      {"to-staging.inf", "[FILES]\nCOUNT=1\nFILE1=j.cab\nTARGET1=" + FStaging + "\n",
       "Upd refused component : " + FStaging + "dezaziz.journal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Component);
    WriteFileText(FApp + "/a.txt", "old a");
    Stage("a.txt_NEW", "new a");
    // Mode 0755 makes each staged component runnable, so a refusal cannot come from a missing
    // execute bit.
    Stage(c.Component, c.Data, 0755);
    const std::vector<std::string> messages = ApplyLogged({"a.txt_NEW", c.Component});
    EXPECT_NE(std::find(messages.begin(), messages.end(), c.Refusal), messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Upd failed to apply " + c.Component + ", rolling back"),
              messages.end());
    EXPECT_EQ(messages.back(), "Upd update rolled back");
    EXPECT_EQ(test::Listing(FApp), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "old a");
    EXPECT_FALSE(FileExists(Journal()));
    // The component is removed so the next case starts from a staging folder without it. J.cab
    // stays staged throughout.
    fs::remove(FStaging + c.Component);
  }
}

// A staged program runs with the application's folder as its working directory, which the pwd it
// writes shows. It is removed from staging afterwards.
TEST_F(DezazizTest, AProgramToRunRunsInTheApplicationsFolderAndGoes) {
  Stage("setup.exe", "#!/bin/sh\npwd > ran.txt\n", 0755);
  Apply({"setup.exe"});
  EXPECT_EQ(ReadFileText(FApp + "/ran.txt"), FApp + "\n");
  EXPECT_FALSE(FileExists(FStaging + "setup.exe"));
  EXPECT_EQ(ComponentMessages(), (std::vector<std::string>{"Upd execute setup.exe " + FApp + "/"}));
}

// The patcher must be the one staged beside the updater. A patcher.exe placed first in PATH must
// never run. App.pat patches App.exe despite the case difference, and vyn.pat patches the
// extensionless "vyn". The "-v" word comes only with the "L" logging flag, so only the first call
// has it.
TEST_F(DezazizTest, APatchRunsThePatcherBesideTheUpdaterNeverOneFromPath) {
  Stage("patcher.exe", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> patcher-args.txt\necho patch output\n",
        0755);
  const std::string planted = fs::canonical(test::TestRoot()).string() + "/bin";
  fs::create_directories(planted);
  WriteFileText(planted + "/patcher.exe", "#!/bin/sh\ntouch \"$PWD/planted-ran\"\n");
  chmod((planted + "/patcher.exe").c_str(), 0755);
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (planted + ":" + path).c_str(), 1);

  WriteFileText(FApp + "/App.exe", "old");
  WriteFileText(FApp + "/vyn", "old");
  for (const char* name : {"app.pat", "vyn.pat", "new.pat"}) Stage(name, "delta");
  Apply({"app.pat"});
  Apply({"vyn.pat"}, "X");
  Apply({"new.pat"}, "X");  // nothing to patch: an apply that fails
  setenv("PATH", path.c_str(), 1);

  EXPECT_FALSE(FileExists(FApp + "/planted-ran"));
  // The tool patches a copy, which then takes the file's place.
  EXPECT_EQ(Lines(ReadFileText(FApp + "/patcher-args.txt")),
            (std::vector<std::string>{"-v", FStaging + "app.pat", FApp + "/App.exe.dezaziz-new",
                                      FStaging + "vyn.pat", FApp + "/vyn.dezaziz-new"}));
  // Patches that applied are removed from staging, while new.pat, which failed, stays.
  for (const char* name : {"app.pat", "vyn.pat"}) EXPECT_FALSE(FileExists(FStaging + name)) << name;
  EXPECT_TRUE(FileExists(FStaging + "new.pat"));
  EXPECT_FALSE(FileExists(FApp + "/new.exe"));
  // The tool's output goes to the log instead of words on its command line.
  const std::string log = ReadFileText(Log());
  // The patcher's raw output follows the CRLF of the previous log line, with its own plain
  // newline.
  EXPECT_NE(log.find("\r\npatch output\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("WUPDATELOG"), std::string::npos);
}

// The parameters must reach the restarted program as one argument, or none when they are " ". A
// shell would have run "touch pwned" as a command.
TEST_F(DezazizTest, TheRestartPassesTheParametersAsOneArgumentWithoutAShell) {
  // The restarted program lingers while the test's folder is there: the updater must not wait
  // for it.
  WriteFileText(FApp + "/restart.sh",
                "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > args.tmp\nmv args.tmp restart-args.txt\n"
                "i=0; while [ -e \"$0\" ] && [ $i -lt 2400 ]; do sleep 0.05; i=$((i+1)); done\n");
  // The script writes its arguments to a temporary file and then moves it, so AwaitFileText never
  // reads a half-written file. It then lingers for up to 120 seconds (2400 × 0.05 s) while it
  // still exists.
  chmod((FApp + "/restart.sh").c_str(), 0755);
  const struct {
    std::string Parameters;
    std::vector<std::string> Received;
  } cases[] = {
      {" ", {"0"}},
      {"two words; touch pwned", {"1", "two words; touch pwned"}},
  };
  for (const auto& c : cases) {
    fs::remove(FApp + "/restart-args.txt");
    fs::remove(Log());
    // The restart is the only action; no components are named after the staging folder.
    Run({EndedPid(), "L", FApp + "/restart.sh", c.Parameters, FStaging});
    EXPECT_EQ(Lines(test::AwaitFileText(FApp + "/restart-args.txt")), c.Received);
    EXPECT_EQ(ComponentMessages(),
              (std::vector<std::string>{"UPD restart " + FApp + "/restart.sh " + c.Parameters,
                                        "UPD has EXE restarted"}));
  }
  EXPECT_FALSE(FileExists(FApp + "/pwned"));
}

// Components that lead outside the staging folder are refused before anything is applied: ".."
// with either slash, an absolute path, an empty name, a bare "_NEW" and a symbolic link. The log
// shows backslashes turned into '/'. A name with ";" is handed to execute as a name, with no shell
// to split it.
TEST_F(DezazizTest, NamesOutsideTheStagingFolderAndLinksAreRefused) {
  const std::string root = fs::canonical(test::TestRoot()).string();
  WriteFileText(root + "/out.txt_NEW", "escaped");
  WriteFileText(root + "/secret", "secret");
  ASSERT_EQ(symlink((root + "/secret").c_str(), (FStaging + "link.txt_NEW").c_str()), 0);
  // The list's entries have no TARGET lines. Its first entry is refused, so the second is never
  // reached.
  Stage("list.inf", "[FILES]\nCOUNT=2\nFILE1=..\\out.txt_NEW\nFILE2=" + root + "/out.txt_NEW\n");
  const auto refused = [](const std::string& name, const std::string& component) {
    return std::vector<std::string>{"Upd refused component : " + name,
                                    "Upd failed to apply " + component + ", rolling back",
                                    "Upd update rolled back"};
  };
  const struct {
    std::string Component;
    std::vector<std::string> Messages;
  } cases[] = {
      {"../out.txt_NEW", refused("../out.txt_NEW", "../out.txt_NEW")},
      {"..\\out.txt_NEW", refused("../out.txt_NEW", "../out.txt_NEW")},
      {root + "/out.txt_NEW", refused(root + "/out.txt_NEW", root + "/out.txt_NEW")},
      {"", refused("", "")},
      {"_NEW", refused("_NEW", "_NEW")},
      {"link.txt_NEW", refused("link.txt_NEW", "link.txt_NEW")},
      {"x;touch pwned.exe", {"Upd execute x;touch pwned.exe " + FApp + "/"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplyLogged({c.Component}), c.Messages) << c.Component;
  std::vector<std::string> list = {"Upd inf file: " + FStaging + "list.inf",
                                   "upd inf 1 : ..\\out.txt_NEW "};
  for (const std::string& line : refused("../out.txt_NEW", "list.inf")) list.push_back(line);
  EXPECT_EQ(ApplyLogged({"list.inf"}), list);

  EXPECT_FALSE(FileExists(root + "/out.txt"));
  EXPECT_FALSE(FileExists(FApp + "/out.txt"));
  EXPECT_FALSE(FileExists(FApp + "/link.txt"));
  EXPECT_FALSE(FileExists(FApp + "/pwned"));
}

// The fixture made the staging folder 0700. Opened to everyone, it is refused outright and nothing
// is applied.
TEST_F(DezazizTest, AStagingFolderOthersCanWriteIsNotUsed) {
  Stage("a.txt_NEW", "new");
  chmod(FStaging.c_str(), 0777);
  Apply({"a.txt_NEW"});
  EXPECT_FALSE(FileExists(FApp + "/a.txt"));
  EXPECT_EQ(ComponentMessages(),
            (std::vector<std::string>{"Upd refused staging folder : " + FStaging}));
}

// Each of eight rounds kills the updater with SIGKILL at a random moment during a copy, an SZDD
// expansion and a cabinet extraction. Every target must then hold either all of its old data or
// all of its new data.
TEST_F(DezazizTest, KilledWhileApplyingItLeavesEveryFileWholeOldOrWholeNew) {
  // Big enough that a kill lands inside a copy, an expansion or an extraction now and then.
  const std::string oldData(4 << 20, 'o');
  // Old and new data are both 4 MiB, and their contents differ, so a partly written file cannot
  // pass either comparison.
  const std::string newData = test::SampleData(4 << 20, 7);
  const std::string work = fs::canonical(test::TestRoot()).string() + "/work/";
  fs::create_directories(work);
  WriteFileText(work + "b.da_", PackSzdd(newData, 't'));
  WriteFileText(work + "c.dat", newData);
  ASSERT_TRUE(test::MakeCabinet(work + "c.cab", work, {"c.dat"}, true));
  const std::vector<std::string> names = {"a.dat", "b.dat", "c.dat"};

  // The fixed seed makes the kill moments the same on every run.
  std::srand(12345);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    // The old data is written back and the components are staged again in each round, because the
    // previous round may have applied or consumed some of them.
    for (const std::string& name : names) WriteFileText(FApp + "/" + name, oldData);
    Stage("a.dat_NEW", newData);
    fs::copy_file(work + "b.da_", FStaging + "b.da_", fs::copy_options::overwrite_existing);
    fs::copy_file(work + "c.cab", FStaging + "c.cab", fs::copy_options::overwrite_existing);
    fs::remove(Log());
    const TProcessResult started =
        Start({EndedPid(), "L", "null", " ", FStaging, "a.dat_NEW", "b.da_", "c.cab"});
    ASSERT_TRUE(started.Started);
    // The kill lands at a random moment once the updater is past its pause and goes to work
    // (it logs its folder first).
    const auto deadline = TClock::now() + std::chrono::seconds(60);
    // Polling every 200 µs catches the directory line soon after it is logged. An updater that has
    // already ended, or a 60 second deadline, also ends the wait.
    while (ReadFileText(Log()).find("UPD current directory") == std::string::npos &&
           !Ended(started.Pid) && TClock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    // The delay of 0 to 399 ms spreads the kills across the three components.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::rand() % 400));
    kill(started.Pid, SIGKILL);
    int exitCode = 0;
    ASSERT_TRUE(CollectChild(started.Pid, 60000, exitCode));
    // A child of the updater can hold the staging lock past the kill. The test waits for the lock
    // before reading the files, so its check sees the finished state.
    AwaitStagingUnlocked();
    for (const std::string& name : names) {
      const std::string data = ReadFileText(FApp + "/" + name);
      EXPECT_TRUE(data == oldData || data == newData) << name << " holds " << data.size();
    }
  }
}

}  // namespace
}  // namespace vyn
