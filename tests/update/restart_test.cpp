// The handoff to the updater: components kept for it, the handoff file, the command line, the
// start, and the end of the application.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "EngineProbe.h"
#include "RunAsUser.h"
#include "ScriptedUserInterface.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Resources.h"
#include "update/files/AppFolderRights.h"
#include "tests/archive/support/ArchiveFixtures.h"

namespace vyn {
namespace {

using test::ReadFileText;
using test::TestRoot;
using test::WriteFileText;

// A stand-in updater: writes each argument on a line, and its current folder, into
// updater-args.txt of its current folder.
const char* const KStandInUpdater =
    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > updater-args.txt\n"
    "pwd >> updater-args.txt\n";

// Each test runs with the application folder as its current folder and the packed script
// registered as the "UPD" resource. TearDown undoes both, so later tests see neither.
class RestartTest : public ::testing::Test {
protected:
  void SetUp() override {
    FAppDir = TestRoot() + "/app";
    ForceDirectories(FAppDir);
    // On success getcwd returns the buffer it filled, which is why the result is compared with
    // FPreviousDir.
    ASSERT_EQ(getcwd(FPreviousDir, sizeof FPreviousDir), FPreviousDir);
    ASSERT_EQ(chdir(FAppDir.c_str()), 0);
    const std::string script = TestRoot() + "/dezaziz.exe";
    WriteFileText(script, KStandInUpdater);
    ASSERT_TRUE(test::MakeSzdd(script, TestRoot() + "/dezaziz.ex_", 'e'));
    FPacked = ReadFileText(TestRoot() + "/dezaziz.ex_");
    RegisterResource("UPD", FPacked);
    FEngine.SetUserInterface(&FUi);
  }
  void TearDown() override {
    UnregisterResource("UPD");
    ASSERT_EQ(chdir(FPreviousDir), 0);
  }

  // Reads the control file's [application] section as a run would.
  void Application(const std::string& keys) {
    // The control file is read through a file update from a local path, and it must parse with
    // wrOK before any test goes on.
    const std::string control = TestRoot() + "/control.inf";
    WriteFileText(control, "[application]\n" + keys);
    FEngine.UpdateType = fileUpdate;
    FEngine.URL = control;
    ASSERT_EQ(FEngine.GetControlFile(), wrOK);
  }

  // The stand-in's arguments and, last, its folder; waits for it to have written them.
  std::vector<std::string> UpdaterArguments() const {
    const std::string path = FAppDir + "/updater-args.txt";
    for (int i = 0; i < 12000; ++i) {
      const std::string text = ReadFileText(path);
      if (!text.empty() && text.back() == '\n' && text.find(FAppDir) != std::string::npos) {
        std::vector<std::string> lines;
        size_t start = 0;
        // Each line is one argument. Since the text ends in a newline, no partial trailing line is
        // left.
        for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
          lines.push_back(text.substr(start, nl - start));
        return lines;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  // Members are built in order and destroyed in reverse, so the isolated environment outlives the
  // engine and the interface.
  test::TIsolatedEnvironment FEnvironment;
  test::TEngineProbe FEngine;
  test::TScriptedUserInterface FUi;
  std::string FAppDir;
  std::string FPacked;
  char FPreviousDir[4096];
};

// "p.exe" matches because it occurs inside "app.exe" when case is ignored, and one match makes
// AppNeedsRestart true.
TEST_F(RestartTest, TheComponentTestIsASubstringTestWithoutCase) {
  Application("appupdate=1\nappname=app\nappcomps=app.exe tools.dll\n");
  EXPECT_TRUE(FEngine.IsApplicationComponent("TOOLS.dll"));
  EXPECT_TRUE(FEngine.IsApplicationComponent("p.exe"));  // inside APP.EXE
  EXPECT_FALSE(FEngine.IsApplicationComponent("other.exe"));
  // The message repeats the name as it was asked, not as the control file spelled it.
  EXPECT_EQ(FEngine.FindMessage(msgApplicationComponent)->Text,
            "Found application component : TOOLS.dll");
  EXPECT_TRUE(FEngine.AppNeedsRestart());
}

// The file is a component and ExtractCAB is on, yet it must stay in staging unopened. Its content
// is not a cabinet, so the absence of msgCabinetError shows that no extraction was tried.
TEST_F(RestartTest, ADownloadedComponentWaitsInTheStagingFolderUntouched) {
  test::TTestHttpServer server;
  server.Serve("/main.cab", "not a cabinet, and not to be extracted");
  server.Server().Get("/u.inf", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "[application]\nappupdate=1\nappname=app\nappcomps=MAIN.CAB\n"
        "[files]\ncount=1\n[file1]\nurl=" +
            server.Url("/main.cab") + "\ncompressed=1\ntargetdir=" + FAppDir + "\n",
        "text/plain");
  });
  server.Start();
  FEngine.URL = server.Url("/u.inf");
  FEngine.ExtractCAB = true;
  FEngine.UpdateUpdate = wuuSilent;
  ASSERT_EQ(FEngine.StartConnection(), wrOK);
  ASSERT_EQ(FEngine.GetControlFile(), wrOK);
  ASSERT_EQ(FEngine.GetFileDetails(), 1);
  EXPECT_EQ(FEngine.GetFileUpdates(), 0);
  FEngine.StopConnection();
  EXPECT_TRUE(FileExists(FEngine.WinTempDir() + "main.cab"));
  EXPECT_FALSE(FEngine.HasMessage(msgCabinetError));
  EXPECT_TRUE(FEngine.HasMessage(msgApplicationComponent));
}

TEST_F(RestartTest, TheHandoffStartsTheUpdaterWithTheCommandLineAndEndsTheApplication) {
  // This section must survive, which shows the handoff file is updated rather than replaced.
  WriteFileText(DocumentsDir() + "/WUPDATE.INI", "[OTHER]\nKEEP=1\n");
  Application("appupdate=1\nappname=my app\nappcomps=app.exe lib.so\n");
  FEngine.IsApplicationComponent("app.exe");
  FEngine.Logging = true;
  FEngine.SetLogFileName("custom.log");
  FUi.MessageBoxAnswers.push_back(TMessageResult::mrYes);
  FEngine.DoRestart();

  EXPECT_EQ(FUi.CountCalls("MessageBox:Shutdown application to update executable files ?"), 1);
  EXPECT_EQ(FUi.Calls.back(), "Terminate");
  const TIniFile handoff(DocumentsDir() + "/WUPDATE.INI");
  EXPECT_EQ(handoff.ReadString("CONFIG", "LOGFILENAME", ""), "custom.log");
  EXPECT_EQ(handoff.ReadString("OTHER", "KEEP", ""), "1");
  const std::string staging = FEngine.WinTempDir();
  // The order is process id, mode, quoted program path, a quoted space for the empty parameters,
  // quoted staging folder, then the components. With Logging set the mode is L; the variants test,
  // which leaves Logging unset, expects X.
  const std::string expected = std::to_string(getpid()) + " L \"" + FAppDir + "/my app\" \" \" \"" +
                               staging + "\" app.exe lib.so";
  EXPECT_EQ(FEngine.FindMessage(msgRestartInFolder)->Text, "Restart app in directory : " + FAppDir);
  EXPECT_EQ(FEngine.FindMessage(msgSpawn)->Text, "Spawn " + expected);
  // The last entry comes from pwd, which shows that the updater starts in the application folder.
  EXPECT_EQ(UpdaterArguments(),
            (std::vector<std::string>{std::to_string(getpid()), "L", FAppDir + "/my app", " ",
                                      staging, "app.exe", "lib.so", FAppDir}));
  EXPECT_FALSE(FileExists(staging + "dezaziz.ex_"));
  EXPECT_TRUE(FileExists(staging + "dezaziz.exe"));
}

TEST_F(RestartTest, CommandLineVariants) {
  struct TCase {
    const char* Name;
    std::string Keys;
    bool AutoRestart;
    bool UseWinTempDir;
    // An empty string stands for FAppDir + "/app", because a relative appname is resolved against
    // the application folder.
    std::vector<std::string> Expected;  // after the process id and the mode; "@" = staging
  } cases[] = {
      {"no restart: null, parameters still follow",
       "appname=/opt/my app\nappparam=-x y\n",
       false,
       true,
       {"null", "-x y", "@"}},
      {"a complete path with parameters",
       "appname=/opt/app\nappparam=one\n",
       true,
       true,
       {"/opt/app", "one", "@"}},
      {"staging in the current folder", "appname=app\n", true, false, {"", " ", "."}},
      // Quotes and tabs from the control file cannot make words of their own.
      {"quotes stay inside their word",
       "appname=/opt/a\" \"/tmp/evil/\" \"x\nappparam=p\"q r\n",
       true,
       true,
       {"/opt/a /tmp/evil/ x", "pq r", "@"}},
      {"a tab stays inside its word",
       "appname=/opt/a\tb\nappparam=-x\ty\n",
       true,
       true,
       {"/opt/a\tb", "-x\ty", "@"}},
      {"parameters of quotes only are none",
       "appname=/opt/app\nappparam=\"\"\"\n",
       true,
       true,
       {"/opt/app", " ", "@"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The old output is removed so that UpdaterArguments cannot return the previous case's
    // arguments.
    std::remove((FAppDir + "/updater-args.txt").c_str());
    Application("appupdate=1\nsilentrestart=1\nappcomps=x.bin\n" + c.Keys);
    FEngine.AutoRestart = c.AutoRestart;
    FEngine.UseWinTempDir = c.UseWinTempDir;
    FEngine.IsApplicationComponent("x.bin");
    FEngine.DoRestart();
    std::vector<std::string> expected = {std::to_string(getpid()), "X"};
    for (const std::string& e : c.Expected)
      expected.push_back(e == "@" ? FEngine.WinTempDir() : e.empty() ? FAppDir + "/app" : e);
    expected.push_back("x.bin");
    expected.push_back(FAppDir);
    EXPECT_EQ(UpdaterArguments(), expected);
    EXPECT_EQ(FUi.CountCalls("MessageBox:"), 0);  // a silent restart asks nothing
  }
  // The parameters of two words were sent as one argument and stay quoted in the engine.
  Application("appupdate=1\nsilentrestart=1\nappname=app\nappparam=-x y\n");
  FEngine.IsApplicationComponent("");
  FEngine.DoRestart();
  EXPECT_NE(FEngine.FindMessage(msgSpawn)->Text.find(" \"-x y\" "), std::string::npos);
}

TEST_F(RestartTest, TheStartCheckIsHandedOverOnlyWhenOn) {
  Application("appupdate=1\nsilentrestart=1\nappname=app\nappcomps=x.bin\n");
  FEngine.IsApplicationComponent("x.bin");
  const std::string handoff = DocumentsDir() + "/WUPDATE.INI";
  // The same handoff file is used for both restarts, so the second one must delete the value the
  // first one wrote.
  FEngine.StartCheck = 15;
  FEngine.DoRestart();
  EXPECT_EQ(TIniFile(handoff).ReadString("CONFIG", "STARTCHECK", ""), "15");
  // Off: a check left by a handoff that never ran goes too.
  FEngine.StartCheck = 0;
  FEngine.DoRestart();
  EXPECT_FALSE(TIniFile(handoff).ValueExists("CONFIG", "STARTCHECK"));
}

// Three refusals follow: a No answer, an OnAppRestart handler that denies, and a progress cancel
// that comes before that handler is asked. After all three, nothing may be spawned, copied,
// written or terminated, and the restart is still pending.
TEST_F(RestartTest, ADeclinedOrCancelledRestartChangesNothing) {
  Application("appupdate=1\nappname=app\nappcomps=app.exe\n");
  FEngine.IsApplicationComponent("app.exe");

  FUi.MessageBoxAnswers.push_back(TMessageResult::mrNo);
  FEngine.DoRestart();
  // A handler decides even for a silent restart, and a progress handler can cancel first.
  bool asked = false;
  FEngine.OnAppRestart = [&](TVudIvazoz&, bool& allow) {
    asked = true;
    allow = false;
  };
  FEngine.DoRestart();
  EXPECT_TRUE(asked);
  FEngine.OnProgressCancel = [](TVudIvazoz&, bool& cancel) { cancel = true; };
  asked = false;
  FEngine.DoRestart();
  // The cancel came first, so the restart handler was never called.
  EXPECT_FALSE(asked);
  EXPECT_TRUE(FEngine.HasMessage(msgCancelled));

  EXPECT_FALSE(FEngine.HasMessage(msgSpawn));
  EXPECT_FALSE(FileExists(FEngine.WinTempDir() + "dezaziz.exe"));
  EXPECT_FALSE(FileExists(DocumentsDir() + "/WUPDATE.INI"));
  EXPECT_EQ(FUi.CountCalls("Terminate"), 0);
  EXPECT_TRUE(FEngine.AppNeedsRestart());
}

// With no "UPD" resource, DoRestart throws before it closes the application or writes the handoff
// file.
TEST_F(RestartTest, WithoutAnUpdaterNothingIsHandedOver) {
  UnregisterResource("UPD");
  Application("appupdate=1\nsilentrestart=1\nappname=app\nappcomps=app.exe\n");
  FEngine.IsApplicationComponent("app.exe");
  bool closed = false;
  FEngine.OnAppDoClose = [&](TVudIvazoz&) { closed = true; };
  EXPECT_THROW(FEngine.DoRestart(), std::runtime_error);
  EXPECT_FALSE(closed);
  EXPECT_FALSE(FileExists(DocumentsDir() + "/WUPDATE.INI"));
}

TEST_F(RestartTest, TheFolderRightsAreThoseOfThisUser) {
  // Only root can change the owner of the folder and act as uid 42001.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t KUser = 42001;
  for (const bool owned : {true, false}) {
    SCOPED_TRACE(owned ? "own folder" : "another's folder");
    // The folder belongs to the test user in the first pass and to root in the second; Writable
    // must follow that ownership.
    ASSERT_EQ(chown(FAppDir.c_str(), owned ? KUser : 0, owned ? KUser : 0), 0);
    EXPECT_EQ(test::RunAsUser(KUser, KUser, [] { return CheckAppFolderRights().Writable ? 1 : 0; }),
              owned ? 1 : 0);
  }
}

TEST_F(RestartTest, AFolderThisUserCannotWriteHandsNothingOver) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t KUser = 42001;
  Application("appupdate=1\nappname=app\nappcomps=app.exe\n");
  FEngine.IsApplicationComponent("app.exe");
  bool closed = false;
  FEngine.OnAppDoClose = [&](TVudIvazoz&) { closed = true; };
  // The application folder belongs to root and is open to reading only.
  const int seen = test::RunAsUser(KUser, KUser, [&] {
    FEngine.DoRestart();
    const std::string expected =
        "MessageBox:Failed to spawn updater process : " + FAppDir +
        " cannot be written by this user: its updates come from the system's package manager, "
        "or from an administrator running vynupdate run --app-dir " +
        FAppDir;
    const test::TStatusRecord* refused = FEngine.FindMessage(msgSpawnUpdaterFailed);
    return (FUi.Calls == std::vector<std::string>{expected} ? 1 : 0) |
           (refused && refused->Error != 0 ? 2 : 0) | (!FEngine.HasMessage(msgSpawn) ? 4 : 0) |
           (!closed ? 8 : 0);
  });
  EXPECT_EQ(seen, 15);
  EXPECT_FALSE(FileExists(FEngine.WinTempDir() + "dezaziz.exe"));
  EXPECT_FALSE(FileExists(DocumentsDir() + "/WUPDATE.INI"));
}

TEST_F(RestartTest, ARunWithAComponentHandsOverAtItsEnd) {
  test::TTestHttpServer server;
  server.Serve("/app.exe", "new program");
  server.Start();
  test::TTestHttpServer controlServer;
  controlServer.Serve("/u.inf",
                      "[update]\nunconditional=1\n[application]\nappupdate=1\n"
                      "appname=app\nsilentrestart=1\nappcomps=app.exe\n[files]\ncount=1\n"
                      "[file1]\nurl=" +
                          server.Url("/app.exe") + "\n");
  controlServer.Start();
  FEngine.URL = controlServer.Url("/u.inf");
  FEngine.UpdateUpdate = wuuSilent;
  bool closed = false;
  FEngine.OnAppDoClose = [&](TVudIvazoz&) { closed = true; };

  // The run goes to a worker, and the handover is posted back to the interface, so RunPosted has
  // to run it before the checks.
  FEngine.DoThreadUpdate(false);
  // The hand-over syncs the staging file system, which a busy disk may make slow.
  ASSERT_TRUE(FUi.RunPosted(120000));
  EXPECT_TRUE(FEngine.HasMessage(msgRestartAfterThreaded));
  EXPECT_TRUE(closed);
  EXPECT_EQ(ReadFileText(FEngine.WinTempDir() + "app.exe"), "new program");
  const std::vector<std::string> args = UpdaterArguments();
  ASSERT_FALSE(args.empty());
  // The last argument is the updater's folder, so the one before it is the last component.
  EXPECT_EQ(args[args.size() - 2], "app.exe");

  // Without a worker the run hands over itself.
  closed = false;
  FEngine.Messages.clear();
  FEngine.DoUpdate(false);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(FEngine.HasMessage(msgRestartAfterThreaded));
  EXPECT_TRUE(FEngine.HasMessage(msgSpawn));
}

}  // namespace
}  // namespace vyn
