// The whole run: DoUpdate and its exits, the threaded run, the short runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "EngineProbe.h"
#include "ScriptedUserInterface.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "platform/Folders.h"

namespace vyn {
namespace {

using test::ReadFileText;
using test::TestRoot;
using test::WriteFileText;

// Each test gets an isolated environment, a local HTTP server and an engine probe wired to a
// scripted user interface. The control file the engine fetches is whatever FControl holds when the
// request arrives.
class RunTest : public ::testing::Test {
protected:
  void SetUp() override {
    FTarget = TestRoot() + "/target/";
    ForceDirectories(FTarget);
    FServer.Serve("/a.bin", "first file");
    FServer.Serve("/b.bin", "second file");
    FServer.Serve("/news.txt", "New: faster\r\nNew: safer\r\n");
    FServer.Serve("/licence.txt", "You may use it.");
    FServer.Serve("/rich.rtf", "{\\rtf1 Nouveau}");
    // The handler reads FControl on each request, so a test can change the control text between
    // runs without touching the server.
    FServer.Server().Get("/control.inf", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(FControl, "text/plain");
    });
    FServer.Start();
    FEngine.URL = FServer.Url("/control.inf");
    FEngine.UpdateUpdate = wuuSilent;
    FEngine.SetUserInterface(&FUi);
    // FSuccesses counts OnSuccess calls; the exit cases reset it to 0 before each run.
    FEngine.OnSuccess = [this](TVudIvazoz&) { ++FSuccesses; };
  }

  // A control file with an unconditional release and the given sections after it.
  void Control(const std::string& rest) { FControl = "[update]\nunconditional=1\n" + rest; }
  // FTarget ends with "/", so targetdir names the folder itself. Both files land in it as a.bin
  // and b.bin.
  std::string TwoFiles() const {
    return "[files]\ncount=2\n[file1]\nurl=" + FServer.Url("/a.bin") + "\ntargetdir=" + FTarget +
           "\n[file2]\nurl=" + FServer.Url("/b.bin") + "\ntargetdir=" + FTarget + "\n";
  }
  // Counts how many times a message id was logged during the run, since some ids, such as
  // msgClosedConnection, appear more than once.
  int Count(int id) const {
    const std::vector<int> ids = FIds();
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
  std::vector<int> FIds() const { return FEngine.MessageIds(); }

  // Members are built in declaration order and destroyed in reverse, so the environment outlives
  // the server, the engine and the interface.
  test::TIsolatedEnvironment FEnvironment;
  test::TTestHttpServer FServer;
  test::TEngineProbe FEngine;
  test::TScriptedUserInterface FUi;
  std::string FTarget;
  std::string FControl;
  int FSuccesses = 0;
};

TEST_F(RunTest, AWholeRunShowsItsTextsFetchesTheFilesAndEndsWithSuccess) {
  Control("[application]\nappupdate=1\n[action]\nmsg=Bonjour\\nmonde\n[whatsnew]\nfile=" +
          FServer.Url("/news.txt") + "\n[eula]\nfile=" + FServer.Url("/licence.txt") + "\n" +
          TwoFiles());
  // With download progress on, each of the two downloads shows the progress window once.
  FEngine.ShowDownloadProgress = true;
  FEngine.DoUpdate(false);

  EXPECT_EQ(FSuccesses, 1);
  EXPECT_EQ(ReadFileText(FTarget + "a.bin"), "first file");
  EXPECT_EQ(ReadFileText(FTarget + "b.bin"), "second file");
  EXPECT_EQ(FEngine.FindMessage(msgStartUpdate)->Text,
            "Start update : Non threaded update ---------------------------");
  EXPECT_EQ(FEngine.FindMessage(msgStartUpdater)->Text,
            "Start VudIvazoz process with version : 2.3.0.1");
  // The steps in the run's order: actions, what's new, licence, files, actions after them.
  std::vector<int> steps;
  // Only the ids that mark a step of the run are kept, so other messages between them do not
  // affect the order check.
  for (int id : FIds())
    if (id == msgControlFileFound || id == msgFoundMessage || id == msgFoundWhatsNew ||
        id == msgFoundLicense || id == msgFoundFileUpdate || id == msgControlFileDone ||
        id == msgClosedConnection)
      steps.push_back(id);
  // The expected order shows msgClosedConnection logged twice in this run.
  EXPECT_EQ(steps, (std::vector<int>{msgControlFileFound, msgFoundMessage, msgFoundWhatsNew,
                                     msgFoundLicense, msgFoundFileUpdate, msgControlFileDone,
                                     msgClosedConnection, msgClosedConnection}));
  EXPECT_EQ(FUi.CountCalls("MessageBox:Bonjour\rmonde"), 1);
  EXPECT_EQ(FUi.CountCalls("WhatsNew:What's new:plain:New: faster"), 1);
  EXPECT_EQ(FUi.CountCalls("EULA::plain:You may use it."), 1);
  // The progress window is there for each download and gone at the end of the run.
  EXPECT_EQ(FUi.CountCalls("ProgressShow"), 2);
  EXPECT_EQ(FUi.Calls.back(), "ProgressHide");
  EXPECT_FALSE(FEngine.InProgress());
  EXPECT_FALSE(FEngine.AppNeedsRestart());  // no file is a part of the running program
}

// Present ids must each be logged at least once and Absent ids never. Success is whether OnSuccess
// ran once, and AppCloseKept is the value AppClose() must report after the run.
struct TExitCase {
  const char* Name;
  std::string Rest;           // sections after [update]; "@" stands for two files
  bool NothingNewer = false;  // [update] announces nothing newer
  bool RefuseWhatsNew = false;
  bool RefuseQuery = false;
  std::vector<int> Present;
  std::vector<int> Absent;
  bool Success = false;
  bool AppCloseKept = false;
};

TEST_F(RunTest, EveryExitOfTheRun) {
  const std::string news = "[whatsnew]\nfile=" + FServer.Url("/news.txt") + "\n";
  const std::string eula = "[eula]\nfile=" + FServer.Url("/licence.txt") + "\n";
  // This file is used as the local version. With date=01/01/2000 it makes [update] announce
  // nothing newer. Its 9 bytes of "installed" match newsize=9 in the "every file filtered out"
  // case.
  const std::string current = TestRoot() + "/current.exe";
  WriteFileText(current, "installed");
  // In "a failed download", /missing.bin is not served, so file1 fails and the whole release is
  // rolled back even though b.bin exists.
  const TExitCase cases[] = {
      {"nothing newer",
       "@",
       true,
       false,
       false,
       {msgNoNewVersion},
       {msgFoundMessage, msgFoundFileUpdate, msgControlFileDone},
       false,
       false},
      {"query declined",
       "[action]\nquery=Go?\n@",
       false,
       false,
       true,
       {msgFoundQuery},
       {msgFoundWhatsNew, msgFoundFileUpdate, msgControlFileDone},
       false,
       false},
      {"what's new refused, licence fetched but not shown",
       news + eula + "@",
       false,
       true,
       false,
       {msgWhatsNewNotAccepted, msgFoundLicense},
       {msgFoundFileUpdate, msgControlFileDone},
       false,
       false},
      {"no file section",
       news,
       false,
       false,
       false,
       {msgFoundWhatsNew},
       {msgFoundFileUpdate, msgControlFileDone},
       false,
       false},
      {"every file filtered out",
       "[files]\ncount=1\n[file1]\nurl=" + FServer.Url("/a.bin") + "\nlocalversion=" + current +
           "\nnewsize=9\n",
       false,
       false,
       false,
       {msgFoundFileUpdate, msgProcessingFile, msgNoNewVersion},
       {msgControlFileDone},
       false,
       true},
      {"a failed download",
       "[files]\ncount=2\n[file1]\nurl=" + FServer.Url("/missing.bin") + "\ntargetdir=" + FTarget +
           "\n[file2]\nurl=" + FServer.Url("/b.bin") + "\ntargetdir=" + FTarget + "\n",
       false,
       false,
       false,
       {msgCannotDownload, msgReleaseRolledBack},
       {msgControlFileDone},
       false,
       false},
      {"downloads done",
       "@",
       false,
       false,
       false,
       {msgFoundFileUpdate, msgControlFileDone},
       {msgNoNewVersion},
       true,
       true},
  };
  // The fixture is shared by all cases, so the message log, the interface's call record and the
  // success count are cleared before each run.
  for (const TExitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FEngine.Messages.clear();
    FUi.Calls.clear();
    FSuccesses = 0;
    std::string rest = c.Rest;
    // Only the first "@" is replaced, and each case holds at most one.
    if (const size_t at = rest.find('@'); at != std::string::npos) rest.replace(at, 1, TwoFiles());
    // Each case either announces nothing newer (a date plus a local version file) or an
    // unconditional release, followed by its own sections.
    FControl =
        std::string("[application]\nappupdate=1\nappname=app\n[update]\n") +
        (c.NothingNewer ? "date=01/01/2000\nlocalversion=" + current + "\n" : "unconditional=1\n") +
        rest;
    // The refusals are queued as the scripted interface's answers, so the what's new dialog or the
    // query box of this run answers no.
    if (c.RefuseWhatsNew) FUi.WhatsNewAnswers.push_back(false);
    if (c.RefuseQuery) FUi.MessageBoxAnswers.push_back(TMessageResult::mrNo);
    FEngine.DoUpdate(false);
    for (int id : c.Present) EXPECT_GE(Count(id), 1) << id;
    for (int id : c.Absent) EXPECT_EQ(Count(id), 0) << id;
    EXPECT_EQ(FSuccesses, c.Success ? 1 : 0);
    // The licence is never shown in any exit. The only case with [eula] refuses what's new first,
    // and the other cases have no [eula] at all.
    EXPECT_EQ(FUi.CountCalls("EULA:"), 0);
    EXPECT_EQ(FIds().back(), msgClosedConnection);  // every exit closes the connection
    EXPECT_FALSE(FEngine.InProgress());
    EXPECT_EQ(FEngine.AppClose(), c.AppCloseKept);
  }
}

// The control file announces nothing newer, yet ForceUpdate still downloads the files and ends in
// success.
TEST_F(RunTest, ForceUpdateSkipsTheReleaseCheck) {
  const std::string current = TestRoot() + "/current.exe";
  WriteFileText(current, "installed");
  FControl = "[update]\ndate=01/01/2000\nlocalversion=" + current + "\n" + TwoFiles();
  FEngine.ForceUpdate = true;
  FEngine.DoUpdate(false);
  EXPECT_EQ(Count(msgNoNewVersion), 0);
  EXPECT_EQ(FSuccesses, 1);
  EXPECT_EQ(ReadFileText(FTarget + "b.bin"), "second file");
}

// Cancel() before the run sets the cancelled state; DoUpdate must clear it, or the run would stop
// at once.
TEST_F(RunTest, ARunAfterACancelledRunStartsAfresh) {
  Control(TwoFiles());
  FEngine.Cancel();
  FEngine.DoUpdate(false);
  EXPECT_FALSE(FEngine.Cancelled());
  EXPECT_EQ(FSuccesses, 1);
}

// The control file and its file are both local paths. With fileUpdate and wucNoConnect, the run
// downloads nothing over the network and never checks the connection.
TEST_F(RunTest, ALocalControlFileNeedsNoConnection) {
  ForceDirectories(TestRoot() + "/srv");
  const std::string source = TestRoot() + "/srv/a.bin";
  WriteFileText(source, "local file");
  const std::string control = TestRoot() + "/srv/control.inf";
  WriteFileText(control, "[update]\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" + source +
                             "\ntargetdir=" + FTarget + "\n");
  FEngine.UpdateType = fileUpdate;
  FEngine.UpdateConnect = wucNoConnect;
  FEngine.URL = control;
  FEngine.DoUpdate(false);
  EXPECT_EQ(FSuccesses, 1);
  EXPECT_EQ(ReadFileText(FTarget + "a.bin"), "local file");
  EXPECT_EQ(Count(msgCheckingConnection), 0);
}

// An FTP run with no host throws before any download. The checks that follow show that the run is
// not left marked in progress after the exception.
TEST_F(RunTest, AnFtpRunWithoutHostRaisesAndLeavesNoRunInProgress) {
  FEngine.UpdateType = ftpUpdate;
  FEngine.Host.clear();
  try {
    FEngine.DoUpdate(false);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "No host specified");
  }
  EXPECT_FALSE(FEngine.InProgress());
  // The short run throws the same way and also clears its in-progress state.
  EXPECT_THROW(FEngine.NewVersionAvailable(false), std::runtime_error);
  EXPECT_FALSE(FEngine.InProgress());
}

// OnSuccess must run on a worker thread and OnThreadUpdateDone on the thread that calls RunPosted,
// which stands for the user interface thread.
TEST_F(RunTest, AThreadedRunWorksOnAWorkerAndEndsOnTheUserInterfaceThread) {
  Control(TwoFiles());
  const std::thread::id uiThread = std::this_thread::get_id();
  std::thread::id successThread, doneThread;
  FEngine.OnSuccess = [&](TVudIvazoz&) { successThread = std::this_thread::get_id(); };
  FEngine.OnThreadUpdateDone = [&](TVudIvazoz&) { doneThread = std::this_thread::get_id(); };
  FEngine.DoThreadUpdate(false);
  ASSERT_TRUE(FUi.RunPosted(20000));
  // A non-default id proves OnSuccess ran at all before the posted work was handled.
  EXPECT_NE(successThread, std::thread::id());
  EXPECT_NE(successThread, uiThread);
  EXPECT_EQ(doneThread, uiThread);
  EXPECT_EQ(FEngine.FindMessage(msgStartUpdate)->Text,
            "Start update : Threaded update ---------------------------");
  EXPECT_EQ(FIds().back(), msgThreadedUpdateDone);
  EXPECT_EQ(ReadFileText(FTarget + "a.bin"), "first file");

  // The next threaded run starts once the first has ended.
  FEngine.Messages.clear();
  // A second threaded run works only if the first one released its in-progress state.
  FEngine.DoThreadUpdate(false);
  ASSERT_TRUE(FUi.RunPosted(20000));
  EXPECT_EQ(FIds().back(), msgThreadedUpdateDone);
}

// In a threaded run the exception's text reaches the user in a message box, and OnThreadUpdateDone
// still runs.
TEST_F(RunTest, AnExceptionInAThreadedRunIsShownAndTheRunStillEnds) {
  FEngine.UpdateType = ftpUpdate;
  FEngine.Host.clear();
  bool done = false;
  FEngine.OnThreadUpdateDone = [&](TVudIvazoz&) { done = true; };
  FEngine.DoThreadUpdate(false);
  ASSERT_TRUE(FUi.RunPosted(20000));
  EXPECT_TRUE(done);
  EXPECT_EQ(FUi.CountCalls("MessageBox:No host specified"), 1);
}

// NewVersionAvailable and NewWhatsNew only read the control file and the what's new text; no file
// of the release is downloaded.
TEST_F(RunTest, TheShortRuns) {
  const std::string current = TestRoot() + "/current.exe";
  WriteFileText(current, "installed");
  std::vector<std::string> seen;
  // The handler records the lines it is given, then adds one. The test checks that additions reach
  // NewWhatsNew's result.
  FEngine.OnDownloadedWhatsNew = [&](TVudIvazoz&, std::vector<std::string>& text, int&) {
    seen = text;
    text.push_back("Added by the handler");
  };
  const std::string news = "[whatsnew]\nfile=" + FServer.Url("/news.txt") + "\n";

  Control(news + TwoFiles());
  EXPECT_TRUE(FEngine.NewVersionAvailable(false));
  // "\r\n" separates the lines, and the trailing line end leaves no empty last line.
  EXPECT_EQ(seen, (std::vector<std::string>{"New: faster", "New: safer"}));
  EXPECT_EQ(Count(msgControlFileDone), 0);  // nothing is fetched but the text

  // An unconditional release whose files are all current is no news.
  Control("[files]\ncount=1\n[file1]\nurl=" + FServer.Url("/a.bin") + "\nlocalversion=" + current +
          "\nnewsize=9\n");
  EXPECT_FALSE(FEngine.NewVersionAvailable(false));

  // A release that announces nothing newer gives no news to either short run.
  FControl = "[update]\ndate=01/01/2000\nlocalversion=" + current + "\n" + news;
  EXPECT_FALSE(FEngine.NewVersionAvailable(false));
  EXPECT_FALSE(FEngine.NewWhatsNew(false).has_value());

  Control(news);
  // With a handler set, NewWhatsNew(false) returns the text, including the handler's line, and
  // shows no dialog.
  const auto text = FEngine.NewWhatsNew(false);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->back(), "Added by the handler");
  EXPECT_EQ(FUi.CountCalls("WhatsNew:"), 0);
  // A plain text goes to the handler when there is one, else to the dialog.
  FEngine.OnDownloadedWhatsNew = nullptr;
  FEngine.NewWhatsNew(true);
  EXPECT_EQ(FUi.CountCalls("WhatsNew:"), 1);

  // An RTF what's new gives NewWhatsNew(false) no value, unlike the plain text above.
  Control("[whatsnew]\nfile=" + FServer.Url("/rich.rtf") + "\n");
  EXPECT_FALSE(FEngine.NewWhatsNew(false).has_value());
}

}  // namespace
}  // namespace vyn
