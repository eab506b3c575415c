// The control file's actions, the what's-new and licence texts and the actions after the
// download, against a real local HTTP server and stand-in programs that record their arguments.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "EngineProbe.h"
#include "ScriptedUserInterface.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "platform/Folders.h"
#include "update/actions/StringList.h"

namespace vyn {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using test::ReadFileText;
using test::WriteFileText;

// Opens the run state that the actions read and write.
class TActionsEngine : public test::TEngineProbe {
public:
  // Sets the probe's FAppClose directly, so a test can see whether answering No clears it.
  void SetAppClose(bool close) { FAppClose = close; }
  // Marks a new release with its date. UpdateActionsTest expects UpdateActions to store this date
  // as the update date unless the post result is refused.
  void SetNewRelease(TDateTime date) {
    FSaveUpdate = true;
    FNewVersionDate = date;
  }
  // Counts the calls instead of extracting anything; PatcherOnlyWithUtilityAndApplyPatch reads the
  // count.
  void ExtractPatcher() override { ++PatcherExtractions; }
  int PatcherExtractions = 0;
};

// Records the captions of the text dialogs, which the scripted interface leaves out.
class TCaptionRecorder : public test::TScriptedUserInterface {
public:
  // Keeps the button captions joined by '|' and then defers to the scripted interface, so its
  // answers and call record still apply.
  bool ShowWhatsNewDialog(const std::string& caption, const std::string& text, bool richText,
                          const std::string& okCaption, const std::string& cancelCaption) override {
    Buttons = okCaption + "|" + cancelCaption;
    return TScriptedUserInterface::ShowWhatsNewDialog(caption, text, richText, okCaption,
                                                      cancelCaption);
  }
  bool ShowEULADialog(const std::string& caption, const std::string& text, bool richText,
                      const std::string& okCaption, const std::string& acceptCaption,
                      const std::string& refuseCaption) override {
    Buttons = okCaption + "|" + acceptCaption + "|" + refuseCaption;
    return TScriptedUserInterface::ShowEULADialog(caption, text, richText, okCaption, acceptCaption,
                                                  refuseCaption);
  }
  std::string Buttons;
};

// FEnvironment is declared first, so TestRoot in SetUp names this case's own folder. It also
// outlives the engine and the server, which are destroyed before it.
class ActionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    FFolder = test::TestRoot() + "/actions";
    std::filesystem::create_directories(FFolder + "/bin");
    FEngine.SetUserInterface(&FUi);
    // The desktop opener is a stand-in that records what it was asked to open.
    WriteRecorder(FFolder + "/bin/xdg-open");
    // getenv may return null. TearDown puts this saved PATH back, because PATH is not among the
    // variables the environment restores.
    FPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (FFolder + "/bin:" + FPath).c_str(), 1);
  }

  void TearDown() override {
    setenv("PATH", FPath.c_str(), 1);
    FEngine.StopConnection();
  }

  void WriteControl(const std::string& text) {
    WriteFileText(FFolder + "/control.inf", text);
    // Every call rewrites the same file, so a test can switch control texts between its steps.
    FEngine.UseControlFile(FFolder + "/control.inf");
  }

  // A program that writes each of its arguments on a line of `path`.args.
  static void WriteRecorder(const std::string& path) {
    // printf writes each argument on its own line into a file named after the process ID, and mv
    // then puts it in place whole. A poll for the .args file therefore never reads it
    // half-written.
    WriteFileText(path,
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.$$\" && mv \"$0.$$\" \"$0.args\"\n");
    chmod(path.c_str(), 0755);
  }

  // The arguments the recorder at `path` was started with; none when it was not started.
  static std::optional<std::vector<std::string>> RecordedArguments(
      const std::string& path, std::chrono::milliseconds wait = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Polls every 10 ms. A check that expects no start always waits the whole time, which is why
    // those callers pass 300 ms.
    while (!FileExists(path + ".args")) {
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(10ms);
    }
    return LoadStringList(ReadFileText(path + ".args"));
  }

  // What the desktop opener received.
  std::optional<std::vector<std::string>> Opened(std::chrono::milliseconds wait = 30s) const {
    return RecordedArguments(FFolder + "/bin/xdg-open", wait);
  }

  void Connect() {
    FServer.Start();
    FEngine.URL = FServer.Url("/control.inf");
    // The server starts before the URL is built, because Url needs the bound port.
    ASSERT_EQ(FEngine.StartConnection(), wrOK);
  }

  test::TIsolatedEnvironment FEnvironment;
  TActionsEngine FEngine;
  TCaptionRecorder FUi;
  test::TTestHttpServer FServer;
  std::string FFolder;
  std::string FPath;
};

using Lines = std::vector<std::string>;

// ---- Before the download ----

TEST_F(ActionsTest, ActionsRunInOrderAndTheQuestionComesLast) {
  // The control file names {TMP}\before.sh, and the engine must resolve that to this temporary
  // folder for the recorder to run.
  const std::string program = FEngine.WinTempDir() + "before.sh";
  WriteRecorder(program);
  // The escaped \n in msg becomes a CR in the message box, and {APP} becomes ExeDir(). The
  // parameters split at spaces, with double quotes keeping "two words" together.
  WriteControl(
      "[action]\nmsg=first\\nsecond\nhtmldlg={APP}\\page.html\n"
      "runbefore={TMP}\\before.sh\nrunbeforeparam=one \"two words\"\n"
      "showURL=http://127.0.0.1/news\nquery=Go on?\n"
      "[custom]\nprocessmsg=hello\nprocessparam=42\n");
  std::vector<std::string> order;
  FEngine.OnSetAppParamBefore = [&](TVudIvazoz&, std::string& params) {
    order.push_back("before:" + params);
    // The program receives "added" as a third argument, so the handler's change is made before the
    // parameters are split.
    params += " added";
  };
  FEngine.OnCustomProcess = [&](TVudIvazoz&, const std::string& msg, const std::string& param) {
    order.push_back("custom:" + msg + ":" + param);
  };

  EXPECT_EQ(FEngine.HandleActions(), 0);

  EXPECT_EQ(FUi.Calls, (Lines{"MessageBox:first\rsecond", "HTMLDialog:" + ExeDir() + "\\page.html",
                              "MessageBox:Go on?"}));
  EXPECT_EQ(order, (Lines{"before:one \"two words\"", "custom:hello:42"}));
  // Only the visible actions are logged, in file order; the program start and the custom process
  // add no message.
  EXPECT_EQ(FEngine.MessageIds(), (std::vector<int>{msgFoundMessage, msgFoundHtmlDialog,
                                                    msgFoundShowUrl, msgFoundQuery}));
  EXPECT_EQ(FEngine.FindMessage(msgFoundMessage)->Status, 3);
  EXPECT_EQ(FEngine.FindMessage(msgFoundHtmlDialog)->Status, 7);
  EXPECT_EQ(FEngine.FindMessage(msgFoundShowUrl)->Status, 3);
  EXPECT_EQ(FEngine.FindMessage(msgFoundQuery)->Status, 3);
  EXPECT_EQ(RecordedArguments(program), (Lines{"one", "two words", "added"}));
  EXPECT_EQ(Opened(), (Lines{"http://127.0.0.1/news"}));
}

TEST_F(ActionsTest, QuestionAnsweredNoStopsAfterTheProgramStarted) {
  const std::string program = FFolder + "/before.sh";
  WriteRecorder(program);
  WriteControl("[action]\nrunbefore=" + program + "\nrunbeforeparam=x\nquery=Update now?\n");
  // For No and for Cancel the program still runs, since it starts before the question. The result
  // is still -1, and AppClose is cleared.
  for (TMessageResult answer : {TMessageResult::mrNo, TMessageResult::mrCancel}) {
    FEngine.SetAppClose(true);
    FUi.MessageBoxAnswers = {answer};
    EXPECT_EQ(FEngine.HandleActions(), -1);
    EXPECT_FALSE(FEngine.AppClose());
    EXPECT_EQ(RecordedArguments(program), (Lines{"x"}));
    // Removing the record makes the next RecordedArguments wait for a new start instead of reading
    // this one.
    std::filesystem::remove(program + ".args");
  }
  FEngine.SetAppClose(true);
  FUi.MessageBoxAnswers = {TMessageResult::mrYes};
  EXPECT_EQ(FEngine.HandleActions(), 0);
  EXPECT_TRUE(FEngine.AppClose());
  EXPECT_EQ(RecordedArguments(program), (Lines{"x"}));
}

TEST_F(ActionsTest, CancelledStopsBothActionSteps) {
  WriteControl("[action]\nupdateURL=http://127.0.0.1/next.inf\n");
  // Once the engine is cancelled, neither the actions before the download nor those after it run,
  // and nothing is logged.
  FEngine.Cancel();
  EXPECT_EQ(FEngine.HandleActions(), -1);
  EXPECT_EQ(FEngine.UpdateActions(), -1);
  EXPECT_TRUE(FEngine.Messages.empty());
}

TEST_F(ActionsTest, ParametersWithoutProgramRaiseTheHandlerOnly) {
  // An empty runbefore with parameters still raises the handler with those parameters, but it
  // starts nothing. The parameters, here the opener's path, are not taken as a program.
  WriteControl("[action]\nrunbefore=\nrunbeforeparam=" + FFolder + "/bin/xdg-open\n");
  std::string seen;
  FEngine.OnSetAppParamBefore = [&](TVudIvazoz&, std::string& params) { seen = params; };
  EXPECT_EQ(FEngine.HandleActions(), 0);
  EXPECT_EQ(seen, FFolder + "/bin/xdg-open");
  EXPECT_FALSE(Opened(300ms));
  EXPECT_TRUE(FEngine.Messages.empty());
}

// No word of the control file ever reaches a shell: shell syntax stays plain text.
TEST_F(ActionsTest, ShellSyntaxIsNeverExecuted) {
  const std::string program = FFolder + "/before.sh";
  WriteRecorder(program);
  const std::string trap = FFolder + "/pwned";
  // Double quotes keep the $(...) part together as one argument without its quotes. Everything
  // else splits at spaces, the backtick parts included.
  const std::string params =
      "a;touch " + trap + "1 \"$(touch " + trap + "2)\" `touch " + trap + "3` |touch " + trap + "4";
  WriteControl("[action]\nrunbefore=" + program + "\nrunbeforeparam=" + params + "\n");
  EXPECT_EQ(FEngine.HandleActions(), 0);
  EXPECT_EQ(RecordedArguments(program), (Lines{"a;touch", trap + "1", "$(touch " + trap + "2)",
                                               "`touch", trap + "3`", "|touch", trap + "4"}));

  // A program name with a shell command appended names no file, so nothing starts and trap 5 is
  // never made.
  WriteControl("[action]\nrunbefore=" + program + ";touch " + trap + "5\n");
  std::filesystem::remove(program + ".args");
  EXPECT_EQ(FEngine.HandleActions(), 0);
  EXPECT_FALSE(RecordedArguments(program, 300ms));
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(FileExists(trap + std::to_string(i))) << i;
}

TEST_F(ActionsTest, ShowURLEmbedsProxyCredentialsAndRefusesOptions) {
  FEngine.ProxyUserID = "user";
  FEngine.ProxyPassword = "pw";
  struct TCase {
    std::string Address;
    std::optional<Lines> Opened;
  };
  // Credentials go only into http addresses. An address starting with a dash would read as an
  // option to the opener, so it is not passed on.
  const TCase cases[] = {
      {"http://example.test/page", Lines{"http://user:pw@example.test/page"}},
      {"https://example.test/page", Lines{"https://example.test/page"}},
      {"--help", std::nullopt},
  };
  for (const TCase& c : cases) {
    WriteControl("[action]\nshowURL=" + c.Address + "\n");
    std::filesystem::remove(FFolder + "/bin/xdg-open.args");
    EXPECT_EQ(FEngine.HandleActions(), 0);
    // Waits 5 s where the opener must run and 300 ms where it must not.
    EXPECT_EQ(Opened(c.Opened ? 5000ms : 300ms), c.Opened) << c.Address;
  }
}

// ---- What's new and licence texts ----

TEST_F(ActionsTest, WhatsNewComesFromTheLanguageSection) {
  // A byte order mark, CRLF endings and UTF-8 text, which GetWhatsNew must return as plain lines.
  FServer.Serve("/fr.txt", "\xEF\xBB\xBFNouveaut\xC3\xA9s\r\nligne 2\r\n");
  FServer.Serve("/en.txt", "News\n");
  FServer.Serve("/other.txt", "Autre\rtexte");
  Connect();
  WriteControl("[whatsnew]\nfile=" + FServer.Url("/en.txt") +
               "\n[whatsnewFR]\nfile=" + FServer.Url("/fr.txt") + "\n");
  // With FR, the [whatsnewFR] section takes the place of [whatsnew], so only fr.txt is announced.
  FEngine.LanguageID = "FR";
  std::vector<std::string> announced;
  FEngine.OnBeforeFileDownload = [&](TVudIvazoz&, int index, const std::string& description,
                                     std::string& url) {
    announced.push_back(std::to_string(index) + ":" + description + ":" + url);
  };

  EXPECT_EQ(FEngine.GetWhatsNew(), (Lines{"Nouveaut\xC3\xA9s", "ligne 2"}));
  // The handler is given index 0, with the URL as both the description and the address.
  EXPECT_EQ(announced, (Lines{"0:" + FServer.Url("/fr.txt") + ":" + FServer.Url("/fr.txt")}));
  EXPECT_EQ(FEngine.FindMessage(msgFoundWhatsNew)->Status, 12);
  // The text is read into memory and leaves no file in the temporary folder.
  EXPECT_FALSE(FileExists(FEngine.WinTempDir() + "fr.txt"));

  // The handler may send the fetch elsewhere.
  FEngine.OnBeforeFileDownload = [&](TVudIvazoz&, int, const std::string& description,
                                     std::string& url) {
    url = FServer.Url("/other.txt");
    EXPECT_EQ(description, FServer.Url("/fr.txt"));
  };
  // The stream form keeps the bytes as served, lone CR included, and they come from the address
  // the handler chose.
  EXPECT_EQ(FEngine.GetWhatsNewStream(), std::optional<std::string>("Autre\rtexte"));
  EXPECT_FALSE(FileExists(FEngine.WinTempDir() + "other.txt"));
}

TEST_F(ActionsTest, LicenceStreamKeepsItsBytes) {
  // The s suffix keeps the embedded NUL; a plain literal would end the string there.
  const std::string licence = "{\\rtf1 \\b Terms\\b0\\par}\r\n\0\xFF"s;
  FServer.Serve("/eula.rtf", licence);
  Connect();
  WriteControl("[eula]\nfile=" + FServer.Url("/eula.rtf") + "\n");
  bool announced = false;
  FEngine.OnBeforeFileDownload = [&](TVudIvazoz&, int, const std::string&, std::string&) {
    announced = true;
  };
  EXPECT_EQ(FEngine.GetEULAStream(), std::optional<std::string>(licence));
  // Unlike the what's-new text, the licence download does not raise OnBeforeFileDownload.
  EXPECT_FALSE(announced);
  EXPECT_EQ(FEngine.FindMessage(msgFoundLicense)->Status, 13);
  EXPECT_FALSE(FEngine.HasMessage(msgFoundWhatsNew));
}

TEST_F(ActionsTest, TextsThatCannotBeHadAreNone) {
  Connect();
  // Neither address has a handler on the server, so each fetch fails.
  WriteControl("[whatsnew]\nfile=" + FServer.Url("/missing.txt") +
               "\n[eula]\nfile=" + FServer.Url("/") + "\n");
  EXPECT_FALSE(FEngine.GetWhatsNew());
  EXPECT_FALSE(FEngine.GetWhatsNewStream());
  EXPECT_FALSE(FEngine.GetEULA());
  EXPECT_FALSE(FEngine.GetEULAStream());

  // A section for another language does not stand in for the missing one.
  FEngine.Messages.clear();
  FEngine.LanguageID = "DE";
  EXPECT_FALSE(FEngine.GetWhatsNew());
  EXPECT_FALSE(FEngine.GetEULAStream());
  EXPECT_TRUE(FEngine.Messages.empty());
}

TEST(StringListTest, LinesFromBytesAndBack) {
  struct TCase {
    std::string Bytes;
    Lines Expected;
  };
  // A CR directly before a CRLF gives an empty line, a final line ending adds no line, and a
  // leading byte order mark is dropped.
  const TCase cases[] = {
      {"", {}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\n\nb\n\n", {"a", "", "b", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\xEF\xBB\xBFtext", {"text"}},
      // Not UTF-8: the Windows Western code page.
      {"caf\xE9 \x80", {"caf\xC3\xA9 \xE2\x82\xAC"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(LoadStringList(c.Bytes), c.Expected) << c.Bytes;
  // Saving ends every line with CRLF, the last one included.
  EXPECT_EQ(SaveStringList({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(LoadStringList(SaveStringList({"x", "y"})), (Lines{"x", "y"}));
}

// The dialog tests below show this text as rich.
constexpr char KRich[] = "{\\rtf1\\ansi {\\b New}\\par}";

TEST_F(ActionsTest, WhatsNewHandlerDecidesPlainTextAlone) {
  WriteControl("");
  // The handler starts with r at 1. Only 1 means acceptance and gives 0; both 0 and 2 refuse and
  // give -1.
  for (int res : {1, 0, 2}) {
    Lines seen;
    FEngine.OnDownloadedWhatsNew = [&](TVudIvazoz&, std::vector<std::string>& text, int& r) {
      EXPECT_EQ(r, 1);
      seen = text;
      r = res;
    };
    // The handler gets decoded lines: the lone 0xF6 byte comes back as the UTF-8 ö.
    EXPECT_EQ(FEngine.ShowWhatsNew("one\r\ntw\xF6"), res == 1 ? 0 : -1) << res;
    EXPECT_EQ(seen, (Lines{"one", "tw\xC3\xB6"}));
  }
  // With a handler set, plain text never opens the dialog, and a refusal logs no
  // msgWhatsNewNotAccepted.
  EXPECT_EQ(FUi.CountCalls("WhatsNew"), 0);
  EXPECT_FALSE(FEngine.HasMessage(msgWhatsNewNotAccepted));
}

TEST_F(ActionsTest, RichWhatsNewIsShownWithoutTheHandler) {
  WriteControl("[whatsnew]\ncaption=Nouveau\nokbtn=Oui\ncancelbtn=Non\n");
  bool called = false;
  FEngine.OnDownloadedWhatsNew = [&](TVudIvazoz&, std::vector<std::string>&, int&) {
    called = true;
  };
  FUi.WhatsNewAnswers = {false};
  // Rich text goes to the dialog even with a handler set, using the section's caption and buttons.
  // Refusing it gives -1 and logs msgWhatsNewNotAccepted.
  EXPECT_EQ(FEngine.ShowWhatsNew(KRich), -1);
  EXPECT_FALSE(called);
  EXPECT_EQ(FUi.Calls, (Lines{std::string("WhatsNew:Nouveau:rich:") + KRich}));
  EXPECT_EQ(FUi.Buttons, "Oui|Non");
  EXPECT_EQ(FEngine.FindMessage(msgWhatsNewNotAccepted)->Status, 14);
}

TEST_F(ActionsTest, WhatsNewDialogDefaults) {
  WriteControl("[whatsnew]\ncaption=\n");
  // An empty caption falls back to the default and the byte order mark is dropped. Both CR and
  // CRLF become LF in the shown text.
  EXPECT_EQ(FEngine.ShowWhatsNew("\xEF\xBB\xBFline 1\rline 2\r\n"), 0);
  EXPECT_EQ(FUi.Calls, (Lines{"WhatsNew:What's new:plain:line 1\nline 2"}));
  EXPECT_EQ(FUi.Buttons, "Ok|Cancel");
  EXPECT_TRUE(FEngine.Messages.empty());
}

TEST_F(ActionsTest, LicenceNeedsHandlerAndDialogForPlainText) {
  WriteControl("");
  struct TCase {
    std::optional<int> HandlerRes;  // none: the handler leaves Res alone
    bool DialogAccepts;
    int Expected;
  };
  // Plain text needs both the handler's 1 and the dialog's acceptance, and a handler that leaves
  // res untouched counts as a refusal. The dialog opens in every case, even after the handler has
  // refused.
  const TCase cases[] = {
      {0, true, -1},
      {1, false, -1},
      {1, true, 0},
      {std::nullopt, true, -1},
  };
  for (const TCase& c : cases) {
    FUi.Calls.clear();
    FUi.EULAAnswers = {c.DialogAccepts};
    FEngine.OnDownloadedEULA = [&](TVudIvazoz&, std::vector<std::string>& text, int& res) {
      EXPECT_EQ(text, (Lines{"Terms"}));
      if (c.HandlerRes) res = *c.HandlerRes;
    };
    EXPECT_EQ(FEngine.ShowEULA("Terms\n"), c.Expected);
    EXPECT_EQ(FUi.Calls, (Lines{"EULA::plain:Terms"}));
  }
  EXPECT_EQ(FUi.Buttons, "Ok|I accept|I do not accept");
  EXPECT_TRUE(FEngine.Messages.empty());  // a refused licence is not logged
}

TEST_F(ActionsTest, RichLicenceWithHandlerShowsNoDialog) {
  WriteControl("[eula]\ncaption=Licence\nokbtn=Fermer\naccept=J'accepte\nnotaccept=Je refuse\n");
  for (int res : {1, 0}) {
    // With a handler set, rich text needs no dialog: the handler's value alone decides.
    FEngine.OnDownloadedEULA = [&](TVudIvazoz&, std::vector<std::string>&, int& r) { r = res; };
    EXPECT_EQ(FEngine.ShowEULA(KRich), res == 1 ? 0 : -1);
  }
  EXPECT_EQ(FUi.CountCalls("EULA"), 0);

  // Without a handler, the same rich text goes to the dialog with the section's captions.
  FEngine.OnDownloadedEULA = nullptr;
  FUi.EULAAnswers = {false};
  EXPECT_EQ(FEngine.ShowEULA(KRich), -1);
  EXPECT_EQ(FUi.Calls, (Lines{std::string("EULA:Licence:rich:") + KRich}));
  EXPECT_EQ(FUi.Buttons, "Fermer|J'accepte|Je refuse");
}

// ---- After the download ----

class UpdateActionsTest : public ActionsTest {
protected:
  void SetUp() override {
    ActionsTest::SetUp();
    // The handler runs on the server's thread, so the posted body is kept under FLock, which
    // Posted also takes.
    FServer.Server().Post("/report", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> guard(FLock);
      FPosted = req.body;
      res.set_content("thanks", "text/plain");
    });
    // The server starts here because PostUpdateInfo.Server needs its port; these tests never call
    // Connect.
    FServer.Start();
    FEngine.PostUpdateInfo.Enabled = true;
    FEngine.PostUpdateInfo.Server = "127.0.0.1:" + std::to_string(FServer.Port());
    FEngine.PostUpdateInfo.Action = "/report";
    FEngine.PostUpdateInfo.Data = "id=7";
    FEngine.LastURLEntry = {true, "Software\\Vendor", "Update", lurLOCALUSER};
    FEngine.SetNewRelease(FRelease);
    FAfter = FFolder + "/after.sh";
    WriteRecorder(FAfter);
    // updateURL redirects the next check, and runafter starts the recorder with --done after the
    // download.
    WriteControl("[action]\nupdateURL=http://127.0.0.1/next.inf\nrunafter=" + FAfter +
                 "\nrunafterparam=--done\n");
  }

  std::string Posted() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FPosted;
  }

  const TDateTime FRelease = EncodeDateTime(2024, 5, 6, 7, 8);
  std::string FAfter;
  mutable std::mutex FLock;
  std::string FPosted;
};

TEST_F(UpdateActionsTest, VetoedPostGoesOnWithTheRest) {
  // allow arrives true. Setting it false skips the post and the result handler, but not the other
  // actions after the download.
  FEngine.OnBeforePost = [](TVudIvazoz&, bool& allow) {
    EXPECT_TRUE(allow);
    allow = false;
  };
  bool resultAsked = false;
  FEngine.OnProcessPostResult = [&](TVudIvazoz&, bool&) { resultAsked = true; };
  std::string after;
  FEngine.OnSetAppParamAfter = [&](TVudIvazoz&, std::string& params) { after = params; };

  EXPECT_EQ(FEngine.UpdateActions(), 0);
  EXPECT_EQ(Posted(), "");
  EXPECT_FALSE(resultAsked);
  // The release date is stored, the next URL is the redirection, and the program gets the
  // parameters the handler saw.
  EXPECT_NEAR(FEngine.UpdateDateGet(), FRelease, 1.0 / 86400);
  EXPECT_EQ(FEngine.URLGet(), "http://127.0.0.1/next.inf");
  EXPECT_EQ(after, "--done");
  EXPECT_EQ(RecordedArguments(FAfter), (Lines{"--done"}));
  EXPECT_EQ(FEngine.MessageIds(), (std::vector<int>{msgFoundRedirection, msgControlFileDone}));
  EXPECT_EQ(FEngine.FindMessage(msgFoundRedirection)->Status, 3);
  EXPECT_EQ(FEngine.FindMessage(msgControlFileDone)->Status, 3);
}

TEST_F(UpdateActionsTest, RefusedPostResultStopsEverythingAfter) {
  // The handler sees the server's reply in PostResult. Refusing it leaves the URL empty, stores
  // KFallbackDate, starts no program and logs nothing.
  FEngine.OnProcessPostResult = [&](TVudIvazoz& sender, bool& allow) {
    EXPECT_EQ(sender.PostUpdateInfo.PostResult, "thanks");
    allow = false;
  };
  EXPECT_EQ(FEngine.UpdateActions(), -1);
  EXPECT_EQ(Posted(), "id=7");
  EXPECT_EQ(FEngine.URLGet(), "");
  EXPECT_NEAR(FEngine.UpdateDateGet(), KFallbackDate, 1e-9);
  EXPECT_FALSE(RecordedArguments(FAfter, 300ms));
  EXPECT_TRUE(FEngine.Messages.empty());
}

TEST_F(UpdateActionsTest, PatcherOnlyWithUtilityAndApplyPatch) {
  TVudIvazozUtility utility;
  FEngine.PostUpdateInfo.Enabled = false;
  struct TCase {
    TVudIvazozUtility* Utility;
    bool ApplyPatch;
    int Extractions;
  };
  // The patcher is extracted only when a utility is set and ApplyPatch is true; the program after
  // the download runs in every case.
  for (const TCase& c :
       {TCase{nullptr, true, 0}, TCase{&utility, false, 0}, TCase{&utility, true, 1}}) {
    FEngine.Utility = c.Utility;
    FEngine.ApplyPatch = c.ApplyPatch;
    FEngine.PatcherExtractions = 0;
    EXPECT_EQ(FEngine.UpdateActions(), 0);
    EXPECT_EQ(FEngine.PatcherExtractions, c.Extractions);
    EXPECT_EQ(RecordedArguments(FAfter), (Lines{"--done"}));
    std::filesystem::remove(FAfter + ".args");
  }
  EXPECT_EQ(Posted(), "");
}

TEST_F(UpdateActionsTest, DocumentToRunAfterIsOpenedWithTheDesktop) {
  FEngine.PostUpdateInfo.Enabled = false;
  WriteFileText(FFolder + "/readme.txt", "read me");
  // A document given with a backslash is opened through the desktop opener with a forward-slash
  // path, and runafterparam is not passed on.
  WriteControl("[action]\nrunafter=" + FFolder + "\\readme.txt\nrunafterparam=ignored\n");
  EXPECT_EQ(FEngine.UpdateActions(), 0);
  EXPECT_EQ(Opened(), (Lines{FFolder + "/readme.txt"}));
}

}  // namespace
}  // namespace vyn
