// Fetching the listed files: the questions asked, the names and folders used, failures, and
// the hand-over of each fetched file to post-processing.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "EngineProbe.h"
#include "ScriptedUserInterface.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "tests/archive/support/ArchiveFixtures.h"
#include "update/trust/Sha256.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::WriteFileText;

// Exposes the probe's protected fields, so a test can mark the application as to be closed, show
// the progress window, or clear a refused release.
class TFileEngine : public test::TEngineProbe {
public:
  void SetAppClose(bool close) { FAppClose = close; }
  void SetProgressForm(bool shown) { FProgressForm = shown; }
  // As a new control file does: a release refused whole refuses nothing more of the next.
  void ForgetRefusal() { FReleaseRefused = false; }
};

// Each test runs with the app folder as the current directory, so a file with an empty TargetDir
// lands there. The server offers a.txt, b.txt, other.txt and an SZDD-compressed notes.tx_, and the
// connection is started before the test body. TearDown stops the connection and restores the
// previous directory.
class FileUpdates : public ::testing::Test {
protected:
  void SetUp() override {
    FApp = test::TestRoot() + "/app/";
    FTarget = test::TestRoot() + "/target/";
    fs::create_directories(FApp);
    fs::create_directories(FTarget);
    FPrevious = fs::current_path();
    fs::current_path(FApp);

    FServer.Serve("/f/a.txt", "A");
    FServer.Serve("/f/b.txt", "B");
    FServer.Serve("/f/other.txt", "O");
    const std::string plain = test::TestRoot() + "/notes.txt";
    WriteFileText(plain, "notes, notes, notes");
    // The 't' is the last character the underscore stands for, which is why expansion gives
    // notes.txt.
    ASSERT_TRUE(test::MakeSzdd(plain, test::TestRoot() + "/notes.tx_", 't'));
    FServer.Serve("/f/notes.tx_", ReadFileText(test::TestRoot() + "/notes.tx_"));
    // Recorded before the answer goes out: a logger runs after the client may have it.
    FServer.Server().set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response&) {
          std::lock_guard<std::mutex> guard(FLock);
          FRequested.push_back(request.path);
          return httplib::Server::HandlerResponse::Unhandled;
        });
    FServer.Start();

    FEngine.SetUserInterface(&FUi);
    // control.ini is never served; StartConnection needs only the address.
    FEngine.URL = FServer.Url("/control.ini");
    ASSERT_EQ(FEngine.StartConnection(), wrOK);
  }
  void TearDown() override {
    FEngine.StopConnection();
    fs::current_path(FPrevious);
  }

  TFileDescription& AddFile(const std::string& path, const std::string& target) {
    TFileDescription& file = FEngine.FileList().Add();
    file.URL = FServer.Url(path);
    file.TargetDir = target;
    file.Description = "file " + path;
    return file;
  }
  std::vector<std::string> Requested() {
    std::lock_guard<std::mutex> guard(FLock);
    return FRequested;
  }
  // A call is kept unless it starts with the prefix (rfind at position 0). The tests use it to
  // drop ProgressUpdate calls, whose number varies from one transfer to the next.
  std::vector<std::string> CallsWithout(const std::string& prefix) const {
    std::vector<std::string> calls;
    for (const std::string& call : FUi.Calls)
      if (call.rfind(prefix, 0) != 0) calls.push_back(call);
    return calls;
  }

  test::TIsolatedEnvironment FEnvironment;
  test::TTestHttpServer FServer;
  TFileEngine FEngine;
  test::TScriptedUserInterface FUi;
  std::string FApp;
  std::string FTarget;
  fs::path FPrevious;
  std::mutex FLock;
  std::vector<std::string> FRequested;
};

// Under wuuPromptOnce a single question covers the whole list. "No" fetches nothing and still
// returns 0. After "Yes", both files are fetched, the queued second answer is never used, and the
// mode stays wuuPromptOnce.
TEST_F(FileUpdates, PromptOnceAsksOnceAndNoFetchesNothing) {
  AddFile("/f/a.txt", FTarget);
  AddFile("/f/b.txt", FTarget);
  FEngine.UpdateUpdate = wuuPromptOnce;
  FUi.MessageBoxAnswers = {TMessageResult::mrNo};
  EXPECT_EQ(FEngine.GetFileUpdates(), 0);
  EXPECT_TRUE(Requested().empty());
  EXPECT_EQ(FUi.Calls, (std::vector<std::string>{"MessageBox:Download update files ?"}));

  FUi.Calls.clear();
  FUi.MessageBoxAnswers = {TMessageResult::mrYes, TMessageResult::mrNo};
  EXPECT_EQ(FEngine.GetFileUpdates(), 0);
  EXPECT_EQ(Requested(), (std::vector<std::string>{"/f/a.txt", "/f/b.txt"}));
  EXPECT_EQ(FUi.Calls, (std::vector<std::string>{"MessageBox:Download update files ?"}));
  EXPECT_EQ(FEngine.UpdateUpdate, wuuPromptOnce);
  EXPECT_EQ(ReadFileText(FTarget + "b.txt"), "B");
}

// Under wuuPromptAll each file gets its own question, named by the last part of its URL. Only the
// file answered "Yes" is requested.
TEST_F(FileUpdates, PromptAllAsksForEveryFile) {
  AddFile("/f/a.txt", FTarget);
  AddFile("/f/b.txt", FTarget);
  FEngine.UpdateUpdate = wuuPromptAll;
  FUi.MessageBoxAnswers = {TMessageResult::mrNo, TMessageResult::mrYes};
  EXPECT_EQ(FEngine.GetFileUpdates(), 0);
  EXPECT_EQ(Requested(), (std::vector<std::string>{"/f/b.txt"}));
  EXPECT_EQ(FUi.Calls, (std::vector<std::string>{"MessageBox:Download update file : a.txt",
                                                 "MessageBox:Download update file : b.txt"}));
  EXPECT_FALSE(fs::exists(FTarget + "a.txt"));
  EXPECT_EQ(ReadFileText(FTarget + "b.txt"), "B");
}

// The loop goes on past a failed download, but a release with a file missing is no release:
// what was placed goes back.
TEST_F(FileUpdates, AFailedDownloadIsReportedTheNextOneStillFetchedAndNothingStays) {
  // The first file does not exist on the server and fails with status 2 and error 9. The loop
  // still moves on and fetches b.txt, as ActiveItem 1 shows, but then b.txt is removed, AppClose
  // drops back to false and the result is -1.
  const std::string missing = FServer.Url("/f/missing.txt");
  AddFile("/f/missing.txt", FTarget);
  AddFile("/f/b.txt", FTarget);
  FEngine.UpdateUpdate = wuuSilent;
  FEngine.SetAppClose(true);
  FEngine.SetProgressForm(true);
  EXPECT_EQ(FEngine.GetFileUpdates(), -1);
  EXPECT_FALSE(FEngine.AppClose());
  const test::TStatusRecord* failure = FEngine.FindMessage(msgCannotDownload);
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->Text, "Cannot download update file : " + missing);
  EXPECT_EQ(failure->Status, 2);
  EXPECT_EQ(failure->Error, 9);
  EXPECT_EQ(FEngine.FileList().ActiveItem, 1);
  EXPECT_FALSE(fs::exists(FTarget + "b.txt"));
  const test::TStatusRecord* rolledBack = FEngine.FindMessage(msgReleaseRolledBack);
  ASSERT_NE(rolledBack, nullptr);
  EXPECT_EQ(rolledBack->Status, 2);
  // Silent: no question; the progress window around each transfer, the failed one included.
  EXPECT_EQ(
      CallsWithout("ProgressUpdate"),
      (std::vector<std::string>{"ProgressShow", "ProgressHide", "ProgressShow", "ProgressHide"}));
}

// The exception from OnFileDownloaded leaves GetFileUpdates, but the progress window is still
// hidden on the way out.
TEST_F(FileUpdates, TheProgressWindowIsHiddenWhenATransferThrows) {
  AddFile("/f/a.txt", FTarget);
  FEngine.UpdateUpdate = wuuSilent;
  FEngine.SetProgressForm(true);
  FEngine.OnFileDownloaded = [](TVudIvazoz&, const std::string&) {
    throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(FEngine.GetFileUpdates(), std::runtime_error);
  EXPECT_EQ(CallsWithout("ProgressUpdate"),
            (std::vector<std::string>{"ProgressShow", "ProgressHide"}));
}

// The handler gets a 1-based index (1 while ActiveItem is 0), the description and a URL it may
// change. The fetched bytes come from the new address, but the file keeps the name a.txt and the
// staging folder is left empty. The file the handler appends is never fetched.
TEST_F(FileUpdates, AHandlerChangesTheAddressButNotTheLocalName) {
  AddFile("/f/a.txt", FTarget);
  FEngine.UpdateUpdate = wuuSilent;
  std::vector<std::string> seen;
  FEngine.OnBeforeFileDownload = [&](TVudIvazoz& engine, int fileIdx,
                                     const std::string& description, std::string& url) {
    seen.push_back(std::to_string(fileIdx) + ":" + description + ":" +
                   std::to_string(engine.FileList().ActiveItem));
    url = FServer.Url("/f/other.txt");
    // The loop covers the files listed when it started.
    engine.FileList().Add().URL = FServer.Url("/f/b.txt");
  };
  EXPECT_EQ(FEngine.GetFileUpdates(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"1:file /f/a.txt:0"}));
  EXPECT_EQ(Requested(), (std::vector<std::string>{"/f/other.txt"}));
  EXPECT_EQ(ReadFileText(FTarget + "a.txt"), "O");
  EXPECT_FALSE(fs::exists(FTarget + "other.txt"));
  EXPECT_EQ(test::Listing(FEngine.WinTempDir()), std::vector<std::string>{});
}

// Both with and without the staging folder, a target three levels deep that does not exist yet is
// created.
TEST_F(FileUpdates, MissingTargetFoldersAreCreated) {
  FEngine.UpdateUpdate = wuuSilent;
  for (const bool staging : {true, false}) {
    const std::string target = test::TestRoot() + (staging ? "/s/deep/er/" : "/d/deep/er/");
    FEngine.FileList().Clear();
    AddFile("/f/a.txt", target);
    FEngine.UseWinTempDir = staging;
    EXPECT_EQ(FEngine.GetFileUpdates(), 0);
    EXPECT_EQ(ReadFileText(target + "a.txt"), "A") << target;
  }
}

// With ExtractCAB on and the file marked Compressed, the empty TargetDir puts the expanded
// notes.txt in the current folder. Neither the compressed copy nor anything in the staging folder
// is left behind.
TEST_F(FileUpdates, AFetchedFileIsPostProcessed) {
  FEngine.UpdateUpdate = wuuSilent;
  FEngine.ExtractCAB = true;
  AddFile("/f/notes.tx_", "").Compressed = true;
  EXPECT_EQ(FEngine.GetFileUpdates(), 0);
  EXPECT_EQ(ReadFileText(FApp + "notes.txt"), "notes, notes, notes");
  EXPECT_FALSE(fs::exists(FApp + "notes.tx_"));
  EXPECT_EQ(test::Listing(FEngine.WinTempDir()), std::vector<std::string>{});
}

// A staged file held to its SHA-256 and replaced by another after that check, before it is
// placed: the bytes placed are the bytes checked, or none are, and the release goes back.
TEST_F(FileUpdates, AStagedFileReplacedAfterItsCheckIsNotPlaced) {
  // Each case clears the list, the refusal, the messages, the placed file and the staged copy, so
  // the cases do not affect one another. A replaced file must end in -1 and msgCannotPlace, with
  // no file placed.
  const struct {
    const char* Name;
    bool StagedBefore;  // a copy left by an earlier run, used again
    bool Replaced;
  } cases[] = {
      {"fetched, then replaced", false, true},
      {"used again, then replaced", true, true},
      {"fetched, left alone", false, false},
  };
  FEngine.UpdateUpdate = wuuSilent;
  const std::string staged = FEngine.WinTempDir() + "a.txt";
  const std::string other = test::TestRoot() + "/other";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FEngine.FileList().Clear();
    FEngine.ForgetRefusal();
    FEngine.Messages.clear();
    fs::remove(FTarget + "a.txt");
    fs::remove(staged);
    // A staged copy written ahead of time stands for one left by an earlier run.
    if (c.StagedBefore) WriteFileText(staged, "A");
    AddFile("/f/a.txt", FTarget).Sha256 = Sha256OfText("A");
    FEngine.OnFileDownloaded = [&](TVudIvazoz&, const std::string& path) {
      if (!c.Replaced) return;
      WriteFileText(other, "Z");
      // rename puts a different file at the staged path after the download has finished, so only a
      // check of the bytes actually placed can tell.
      ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    };
    EXPECT_EQ(FEngine.GetFileUpdates(), c.Replaced ? -1 : 0);
    EXPECT_EQ(fs::exists(FTarget + "a.txt"), !c.Replaced);
    if (!c.Replaced) EXPECT_EQ(ReadFileText(FTarget + "a.txt"), "A");
    EXPECT_EQ(FEngine.HasMessage(msgCannotPlace), c.Replaced);
  }
}

}  // namespace
}  // namespace vyn
