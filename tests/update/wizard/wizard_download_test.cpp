// The wizard's download page and what follows it, against a real server: a failed download,
// Cancel and the close box while a slow answer arrives, the restart paths and their question,
// AutoRun, and a program folder this user cannot write.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "WizardHarness.h"
#include "platform/Folders.h"
#include "update/log/LogFile.h"
#include "update/wizard/FolderRightsTexts.h"
#include "update/wizard/WizardLanguage.h"
#include "updater/ApplyJournal.h"
#include "updater/StagingLock.h"

namespace vyn {

namespace {

using test::ReadFileText;
using test::TestRoot;
using test::TWizardCase;
using test::WriteFileText;

// Holds a server's answer back until the test lets it go on.
class TGate {
public:
  // Blocks the calling server thread until Open has been called, or for at most 60 seconds. The
  // predicate form returns at once if Open came first, and it rechecks the flag after spurious
  // wakeups. The result of wait_for is ignored, so after the timeout the answer simply goes on.
  void Wait() {
    std::unique_lock<std::mutex> lock(FMutex);
    // Bounded, so that a failing test never leaves the server thread waiting.
    FOpened.wait_for(lock, std::chrono::seconds(60), [this] { return FOpen; });
  }
  void Open() {
    {
      // The flag is set under the same mutex the waiter checks it under, so a waiter between its
      // check and its sleep cannot miss the notification.
      const std::lock_guard<std::mutex> lock(FMutex);
      FOpen = true;
    }
    // Notifies after the lock is released and wakes every waiter. A second Open, as from
    // TOpenAtEnd after a test opened the gate itself, only sets an already true flag again.
    FOpened.notify_all();
  }

private:
  std::mutex FMutex;
  std::condition_variable FOpened;
  // Only goes from false to true, so once opened, every later Wait returns at once.
  bool FOpen = false;
};

// Opens the gate as the test ends, before its server stops, so that no answer waits on.
struct TOpenAtEnd {
  // Each test declares the gate first, then the case, then this object. Destruction runs in
  // reverse, so the gate opens before the case's server stops, and the gate is still alive when
  // that happens.
  TGate& Gate;
  ~TOpenAtEnd() { Gate.Open(); }
};

// Total length of /slow.bin, 64 KiB, the same as filesize=65536 in the Cancel test's file section.
constexpr size_t KSlowSize = 64 * 1024;
// Sent without waiting: enough bytes for the progress bars to rise above zero, which is what
// Downloading looks for.
constexpr size_t KFirstPart = 16 * 1024;

// /slow.bin: the first part at once, the rest once the gate opens.
void ServeSlowly(TWizardCase& c, TGate& gate) {
  // The handler and its provider capture the gate by reference and run on the server's thread, so
  // the gate must outlive the server; the declaration order described at TOpenAtEnd ensures that.
  c.Handle("/slow.bin", [&gate](const httplib::Request&, httplib::Response& res) {
    // With a fixed length, httplib calls the provider again with the growing offset until all
    // 65536 bytes have been written.
    res.set_content_provider(KSlowSize, "application/octet-stream",
                             [&gate](size_t offset, size_t length, httplib::DataSink& sink) {
                               // Calls below offset 16384 pass straight through. The first call at
                               // or past 16384 blocks until the test opens the gate.
                               if (offset >= KFirstPart) gate.Wait();
                               // Each chunk ends at the boundary of the part it starts in. For
                               // example, offset 12288 with length 8192 gives end 16384 and a
                               // 4096-byte chunk, so the first part stops exactly at 16 KiB. From
                               // 16384 on, the end is 65536.
                               const size_t end = offset < KFirstPart ? KFirstPart : KSlowSize;
                               // Only the size matters, so the content is all 'x'.
                               const std::string chunk(std::min(length, end - offset), 'x');
                               sink.write(chunk.data(), chunk.size());
                               return true;
                             });
  });
}

// The download page shows a transfer under way.
std::function<bool()> Downloading(const TWizardCase& c) {
  // Captures the case by reference and re-reads the widgets on every poll. Because &&
  // short-circuits, the form is dereferenced only after OnPage has held. Progress above zero
  // together with the label "slow.bin" means the first part has arrived while the rest is held
  // back.
  return [&c] {
    return c.OnPage("TabSheet6")() && c.Form()->FileProgress->value() > 0 &&
           c.Form()->FileLabel->text() == QStringLiteral("slow.bin");
  };
}

// Adds the two steps every download test starts with. Steps play in the order they were added, so
// each test adds its later steps after this call.
void StartAndGetUpdate(TWizardCase& c) {
  c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&c] { c.Click("StartButton"); });
  c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                [&c] { c.Click("ControlButton"); });
}

}  // namespace

class TWizardDownloadTest : public QObject {
  Q_OBJECT
private slots:
  void FailedDownloadShowsTheMessageAndCloses_data() {
    // With an empty value, the French set keeps its own FailedDownload; otherwise the test stores
    // the given text in it.
    QTest::addColumn<QString>("stored");  // the about box's value, or none
    QTest::addColumn<QString>("message");
    // Even with the French set, the default failure text that comes out is this English one.
    QTest::newRow("French set from code") << QString() << "Failed to download updates";
    QTest::newRow("French set with the about box's text")
        << "Erreur de téléchargement de la mise à jour"
        << "Erreur de téléchargement de la mise à jour";
  }
  void FailedDownloadShowsTheMessageAndCloses() {
    QFETCH(QString, stored);
    QFETCH(QString, message);
    // No handler exists for /missing.bin, so the server answers 404 and the download fails.
    // hidden=1 keeps the file off the components page, so the download follows the version page
    // directly.
    TWizardCase c;  // missing.bin is not on the server
    c.Control("[update]\nunconditional=1\n[files]\ncount=1\n" +
              c.FileSection(1, "missing.bin", "hidden=1\n"));
    TVudIvazozWizardFrench french;
    // Only the second row overwrites the field, so the first row exercises the set's unchanged
    // value.
    if (!stored.isEmpty()) french.FailedDownload = stored;
    c.Wizard.Language = &french;
    int successes = 0;
    // Counts successful ends; a failed download must leave it at 0.
    c.Engine.OnSuccess = [&](TVudIvazoz&) { ++successes; };
    StartAndGetUpdate(c);
    // The final step answers the message box. After that the dialog has to close on its own, or
    // Run would not return.
    c.ThenAnswerMessage("failed download");
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(c.Messages, QStringList{message});
    QCOMPARE(successes, 0);
    // A failed download leaves the engine in the cancelled state.
    QVERIFY(c.Engine.Cancelled());
  }

  // The file has a description, so it appears on the components page, and FilesButton has to be
  // pressed there to start the transfer.
  void CancelStopsTheTransfer() {
    TGate gate;
    TWizardCase c;
    const TOpenAtEnd openAtEnd{gate};
    ServeSlowly(c, gate);
    c.Control("[update]\nunconditional=1\n[files]\ncount=1\n" +
              c.FileSection(1, "slow.bin", "descr=Big\nfilesize=65536\n"));
    int successes = 0;
    c.Engine.OnSuccess = [&](TVudIvazoz&) { ++successes; };
    StartAndGetUpdate(c);
    c.Script.Then("components", c.OnPage("TabSheet5", "FilesButton"),
                  [&] { c.Click("FilesButton"); });
    int total = 0;
    // Runs once the first 16 KiB have arrived and the rest is held back.
    c.Script.Then("downloading", Downloading(c), [&] {
      // The overall bar is read before Cancel, while it still shows the first part.
      total = c.Form()->TotalProgress->value();
      // Cancel is requested first. Only then is the gate opened, so the remaining bytes reach an
      // engine that has already been told to stop.
      c.Click("CancelButton");
      gate.Open();
    });
    c.ThenAnswerMessage("failed download");
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QVERIFY(total > 0);
    // Cancel ends with the same failure text as a 404. It is in English because no text set is
    // chosen.
    QCOMPARE(c.Messages, QStringList{"Failed to download updates"});
    QVERIFY(c.Engine.HasMessage(msgCancelled));
    // Neither a partial nor a complete file may be left in the target folder.
    QVERIFY(!FileExists(c.Target + "slow.bin"));
    QCOMPARE(successes, 0);
  }

  // The close box while a server holds its answer back cancels the update at once, and the
  // dialog says so in the text set's language before it closes.
  void ClosingDuringTheDownloadCancelsIt() {
    TGate gate;
    TWizardCase c;
    const TOpenAtEnd openAtEnd{gate};
    ServeSlowly(c, gate);
    c.Control("[update]\nunconditional=1\n[files]\ncount=1\n" +
              c.FileSection(1, "slow.bin", "hidden=1\n"));
    TVudIvazozWizardFrench french;
    c.Wizard.Language = &french;
    int successes = 0;
    c.Engine.OnSuccess = [&](TVudIvazoz&) { ++successes; };
    StartAndGetUpdate(c);
    // close() stands for the close box. Unlike Cancel, it produces the "cancelled" text rather
    // than the failure text, and the gate stays shut until TOpenAtEnd opens it.
    c.Script.Then("downloading", Downloading(c), [&] { c.Form()->close(); });
    c.ThenAnswerMessage("cancelled");
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    // The French cancelled text shows that the close box uses the chosen text set.
    QCOMPARE(c.Messages, QStringList{"La mise à jour a été annulée."});
    QVERIFY(c.Engine.Cancelled());
    QVERIFY(c.Engine.HasMessage(msgCancelled));
    QCOMPARE(successes, 0);
    QVERIFY(!FileExists(c.Target + "slow.bin"));
  }

  // AutoRun goes on by itself after each page: a close meanwhile ends it there, before anything
  // is downloaded.
  void ClosingDuringAnAutomaticRunEndsIt() {
    TGate gate;
    TWizardCase c;
    const TOpenAtEnd openAtEnd{gate};
    // Atomic because the server's handler threads write these values while the script polls them
    // on the GUI thread.
    std::atomic<bool> newsAsked{false};
    std::atomic<int> fileAsked{0};
    c.Handle("/news.txt", [&](const httplib::Request&, httplib::Response& res) {
      newsAsked = true;
      // Holds back the what's-new answer, so the automatic run is stuck mid-fetch when the close
      // arrives.
      gate.Wait();
      res.set_content("News\r\n", "text/plain");
    });
    c.Handle("/a.bin", [&](const httplib::Request&, httplib::Response& res) {
      ++fileAsked;
      res.set_content("A", "application/octet-stream");
    });
    c.Control("[update]\nunconditional=1\n[whatsnew]\nfile=" + c.Server.Url("/news.txt") +
              "\n[files]\ncount=1\n" + c.FileSection(1, "a.bin", "descr=Core\n"));
    c.Wizard.AutoRun = true;
    c.Wizard.AutoStart = true;
    // The condition holds as soon as the request reaches the server, while its answer is still
    // held back by the gate.
    c.Script.Then(
        "fetching what's new", [&] { return newsAsked.load(); }, [&] { c.Form()->close(); });
    c.ThenAnswerMessage("cancelled");
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(c.Messages, QStringList{"Update cancelled."});
    // The close came before the file step, so /a.bin was never requested.
    QCOMPARE(fileAsked.load(), 0);
    QVERIFY(!FileExists(c.Target + "a.bin"));
  }

  // Another update holding the staging folder: the download page says that the wizard waits,
  // the dialog goes on answering (the script's own steps run on its thread), and Cancel or the
  // close box ends the wait with nothing fetched; once the other update ends, the download goes
  // on.
  void WaitingForAnotherUpdate_data() {
    QTest::addColumn<QString>("then");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("Cancel") << "cancel" << QStringList{"Failed to download updates"};
    QTest::newRow("close box") << "close" << QStringList{"Update cancelled."};
    QTest::newRow("the other update ends") << "release" << QStringList{};
  }
  void WaitingForAnotherUpdate() {
    QFETCH(QString, then);
    QFETCH(QStringList, messages);
    TWizardCase c;
    std::atomic<int> served{0};
    // Counts requests for the file, to show that nothing is fetched while the wizard waits.
    c.Handle("/a.bin", [&served](const httplib::Request&, httplib::Response& res) {
      ++served;
      res.set_content("A", "application/octet-stream");
    });
    c.Control("[update]\nunconditional=1\n[files]\ncount=1\n" +
              c.FileSection(1, "a.bin", "hidden=1\n"));
    // Taken in the engine's staging folder before the wizard starts, it plays the other update
    // that holds that folder.
    TStagingLock other(c.Engine.WinTempDir(), false);
    // If this lock were not held, the wizard would never reach the waiting text and the "waiting"
    // step would never fire.
    QVERIFY(other.Held());
    StartAndGetUpdate(c);
    QString waitingCaption;
    c.Script.Then(
        "waiting",
        [&] {
          // Compares the label with the form's own StrWaitingForUpdate string. The literal English
          // text is checked separately after the run.
          return c.OnPage("TabSheet6", "CancelButton")() &&
                 c.Form()->Label4->text() == c.Form()->StrWaitingForUpdate;
        },
        [&] {
          waitingCaption = c.Form()->Label4->text();
          if (then == "cancel") c.Click("CancelButton");
          if (then == "close") c.Form()->close();
          // Releasing lets the wizard take the staging folder, so the download goes on to the
          // finish page.
          if (then == "release") other.Release();
        });
    // Only the release row reaches the finish page; the other two rows end with a message box, and
    // the dialog then closes by itself.
    if (then == "release")
      c.Script.Then("finish", c.OnPage("TabSheet7", "RestartButton"),
                    [&] { c.Click("RestartButton"); });
    else
      c.ThenAnswerMessage("cancelled");
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(waitingCaption, QStringLiteral("Waiting for another update to end ..."));
    QCOMPARE(c.Messages, messages);
    // Exactly one request, and only when the other update ended.
    QCOMPARE(served.load(), then == "release" ? 1 : 0);
    QCOMPARE(FileExists(c.Target + "a.bin"), then == "release");
    // The wizard holds the staging folder no longer.
    other.Release();
    const TStagingLock after(c.Engine.WinTempDir(), false);
    QVERIFY(after.Held());
  }

  void Restart_data() {
    QTest::addColumn<bool>("silent");
    QTest::newRow("silent: at once from the download page") << true;
    QTest::newRow("on the finish page") << false;
  }
  void Restart() {
    QFETCH(bool, silent);
    TWizardCase c;
    c.Serve("app.bin", "new program");
    // appcomps makes app.bin an application component, and silentrestart chooses between
    // restarting straight from the download page and restarting from the finish page.
    c.Control("[update]\nunconditional=1\n[application]\nappupdate=1\nappname=" + TestRoot() +
              "/app\nappcomps=app.bin\nsilentrestart=" + (silent ? "1" : "0") +
              "\n[files]\ncount=1\n" + c.FileSection(1, "app.bin", "hidden=1\n"));
    StartAndGetUpdate(c);
    QString caption, hint;
    if (!silent)
      c.Script.Then("finish", c.OnPage("TabSheet7", "RestartButton"), [&] {
        caption = c.Form()->RestartButton->text();
        hint = c.Form()->Label8->text();
        c.Click("RestartButton");
      });
    c.Script.Then(
        "restart asked for", [&] { return !c.Restarts.empty(); }, [&] { c.Wizard.CloseWizard(); });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    // The recorded page shows where the restart came from: TabSheet6, the download page, when
    // silent, and TabSheet7, the finish page, otherwise.
    QCOMPARE(c.Restarts, std::vector<std::string>{silent ? "TabSheet6" : "TabSheet7"});
    if (!silent) {
      QCOMPARE(caption, QStringLiteral("Restart"));
      QCOMPARE(hint, QStringLiteral("Press restart to start the updated application."));
    }
    // An application component waits in the staging folder for the updater.
    QVERIFY(c.Engine.HasMessage(msgApplicationComponent));
    // The component stays in staging for the updater and is not copied into the target folder.
    QVERIFY(!FileExists(c.Target + "app.bin"));
  }

  // A release whose component waits for a restart the user never asks for: closing the wizard
  // puts back the file the engine placed and frees the staging folder, while the engine lives on.
  void ClosingBeforeTheRestartPutsTheReleaseBack() {
    TWizardCase c;
    c.Serve("app.bin", "new program");
    c.Serve("doc.txt", "new doc");
    // Gives the target an old version of the file, so that putting the release back can be seen
    // afterwards.
    WriteFileText(c.Target + "doc.txt", "old doc");
    c.Control("[update]\nunconditional=1\n[application]\nappupdate=1\nappname=" + TestRoot() +
              "/app\nappcomps=app.bin\n[files]\ncount=2\n" +
              c.FileSection(1, "app.bin", "hidden=1\n") +
              c.FileSection(2, "doc.txt", "hidden=1\n"));
    StartAndGetUpdate(c);
    // The engine's file waits to be put in place with the component, under the journal.
    bool pending = false;
    c.Script.Then("finish", c.OnPage("TabSheet7", "RestartButton"), [&] {
      // On the finish page the new text waits under its incoming name beside the old file, and the
      // journal for this install exists.
      pending = ReadFileText(IncomingName(c.Target + "doc.txt")) == "new doc" &&
                FileExists(JournalFile(CurrentDir()));
      // Closes without pressing restart, which is what puts the release back.
      c.Wizard.CloseWizard();
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QVERIFY(pending);
    QVERIFY(c.Restarts.empty());
    // After the close, the old file is unchanged, its incoming copy is gone and the journal is
    // removed.
    QCOMPARE(ReadFileText(c.Target + "doc.txt"), std::string("old doc"));
    QVERIFY(!FileExists(IncomingName(c.Target + "doc.txt")));
    QVERIFY(!FileExists(JournalFile(CurrentDir())));
    QVERIFY(c.Engine.HasMessage(msgReleaseRolledBack));
    // A new lock can be taken only if the wizard freed the staging folder.
    const TStagingLock after(c.Engine.WinTempDir(), false);
    QVERIFY(after.Held());
  }

  // Without a handler of the owner's, the restart question is the wizard's, in its language.
  void RestartQuestionUsesTheTextSetsLanguage_data() {
    QTest::addColumn<bool>("french");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("French") << true << QStringList{"Non", "Oui"};
    QTest::newRow("English") << false << QStringList{"No", "Yes"};
  }
  void RestartQuestionUsesTheTextSetsLanguage() {
    QFETCH(bool, french);
    QFETCH(QStringList, buttons);
    TWizardCase c;
    // With no restart handler on the engine, the wizard asks its own question.
    c.Engine.OnAppRestart = nullptr;
    c.Serve("app.bin", "new program");
    c.Control("[update]\nunconditional=1\n[application]\nappupdate=1\nappname=" + TestRoot() +
              "/app\nappcomps=app.bin\n[files]\ncount=1\n" +
              c.FileSection(1, "app.bin", "hidden=1\n"));
    TVudIvazozWizardFrench frenchTexts;
    // The English row keeps the default text set.
    if (french) c.Wizard.Language = &frenchTexts;
    StartAndGetUpdate(c);
    c.Script.Then("finish", c.OnPage("TabSheet7", "RestartButton"),
                  [&] { c.Click("RestartButton"); });
    QStringList shown;
    // The step assumes the active modal widget is the question box.
    c.Script.Then("question", c.MessageShown(), [&] {
      for (QAbstractButton* button :
           qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->buttons())
        shown << button->text();
      // Answers No, so nothing is started and the dialog goes back to the finish page.
      c.AnswerMessage(false);
    });
    c.Script.Then("finish again", c.OnPage("TabSheet7", "RestartButton"),
                  [&] { c.Wizard.CloseWizard(); });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    // The question text is English in both rows; only the button captions follow the text set.
    QCOMPARE(c.Messages, QStringList{"Shutdown application to update executable files ?"});
    // Sorted, so the comparison does not depend on the order buttons() returns them in.
    shown.sort();
    QCOMPARE(shown, buttons);
    QVERIFY(c.Engine.HasMessage(msgRestartInFolder));
    QVERIFY(!c.Engine.HasMessage(msgSpawn));  // declined: nothing was started
    // After the run, the engine's handler is still empty.
    QVERIFY(!c.Engine.OnAppRestart);          // the engine has its own question back
  }

  // AutoRun presses every button itself but the licence choice, and disables Cancel.
  void AutoRunWaitsOnlyForTheLicence() {
    TWizardCase c;
    c.Serve("news.txt", "News\r\n");
    c.Serve("eula.txt", "Terms\r\n");
    c.Serve("a.bin", "A");
    c.Control("[update]\nunconditional=1\n[whatsnew]\nfile=" + c.Server.Url("/news.txt") +
              "\n[eula]\nfile=" + c.Server.Url("/eula.txt") + "\n[files]\ncount=1\n" +
              c.FileSection(1, "a.bin", "descr=Core\n"));
    c.Wizard.AutoRun = true;
    c.Wizard.AutoStart = true;
    QString downloadPage;
    bool cancelEnabled = true;
    // Runs during the download itself, so it records the page and the state of Cancel at that
    // moment.
    c.Engine.OnFileDownloaded = [&](TVudIvazoz&, const std::string&) {
      downloadPage = c.Page();
      cancelEnabled = c.Form()->CancelButton->isEnabled();
    };
    QString caption;
    bool chosen = true;
    // First visit to the licence page: no radio button is chosen yet, and the press that follows
    // must leave the page in place.
    c.Script.Then("licence", c.OnPage("TabSheet4", "EULAButton"), [&] {
      caption = c.Form()->EULAButton->text();
      chosen = c.Form()->RAccept->isChecked() || c.Form()->RNoAccept->isChecked();
      // Pressing the button without a choice does nothing.
      c.Click("EULAButton");
    });
    // The same condition matches again only because the first press left the dialog on the licence
    // page.
    c.Script.Then("still waiting", c.OnPage("TabSheet4", "EULAButton"), [&] {
      c.Click("RAccept");
      c.Click("EULAButton");
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(caption, QStringLiteral("Next"));
    QVERIFY(!chosen);
    QCOMPARE(downloadPage, QStringLiteral("TabSheet6"));
    QVERIFY(!cancelEnabled);
    QCOMPARE(ReadFileText(c.Target + "a.bin"), std::string("A"));
    // The automatic run connected only once.
    QCOMPARE(c.Engine.StartCount, 1);
    QVERIFY(c.Restarts.empty());
  }

  void AnUpdateThatCouldNotBeUndoneIsToldOnTheVersionPage() {
    TWizardCase c;
    // The journal of an interrupted apply of this install whose replaced file cannot come back.
    ForceDirectories(JournalFolder());
    // Writes a journal for this install whose replaced file, gone.txt under the test root, was
    // never created, so that replacement cannot be undone.
    WriteFileText(JournalFile(CurrentDir()),
                  "dezaziz journal 1\nreplaced 1 " + TestRoot() + "/gone.txt\n");
    c.Control("[update]\nunconditional=1\n");
    QString shownOn;
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"),
                  [&c] { c.Click("StartButton"); });
    c.Script.Then("unsettled message", c.MessageShown(), [&] {
      shownOn = c.Page();
      c.AnswerMessage();
    });
    QString button;
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"), [&] {
      button = c.Form()->ControlButton->text();
      c.Wizard.CloseWizard();
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    // The note appears only after the welcome page, while the version page is shown.
    QCOMPARE(shownOn, QStringLiteral("TabSheet2"));
    QCOMPARE(c.Messages, QStringList{UnsettledUpdateNote(QString::fromStdString(LogFilePath()))});
    // A complete update is on offer in spite of the journal, so the button still reads "Get
    // update".
    QCOMPARE(button, QStringLiteral("Get update"));  // a complete update takes over
  }

  void AFolderThisUserCannotWriteIsExplainedOnTheVersionPage() {
    TWizardCase c;
    // Forces the answer of the folder check, because the test runs as root and every folder would
    // otherwise be writable.
    c.Engine.FolderRights = TAppFolderRights{false};
    std::atomic<int> served{0};
    // One counting handler for the component and the what's-new file, so that any fetch shows up
    // as a count above zero.
    for (const char* path : {"/app.bin", "/news.txt"})
      c.Handle(path, [&served](const httplib::Request&, httplib::Response& res) {
        ++served;
        res.set_content("new", "application/octet-stream");
      });
    c.Control("[update]\nunconditional=1\n[whatsnew]\nfile=" + c.Server.Url("/news.txt") +
              "\n[application]\nappupdate=1\nappname=" + TestRoot() +
              "/app\nappcomps=app.bin\n[files]\ncount=1\n" + c.FileSection(1, "app.bin"));
    QString shownOn;
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"),
                  [&c] { c.Click("StartButton"); });
    c.Script.Then("folder message", c.MessageShown(), [&] {
      shownOn = c.Page();
      c.AnswerMessage();
    });
    QString button;
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"), [&] {
      button = c.Form()->ControlButton->text();
      c.Click("ControlButton");
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(shownOn, QStringLiteral("TabSheet2"));
    const QString folder = QString::fromStdString(CurrentDir());
    QCOMPARE(c.Messages,
             QStringList{ReadOnlyFolderNote(folder, QString::fromStdString(c.Engine.URL))});
    // The note in the French text set mentions the package manager and gives a command line that
    // contains the engine's URL and this folder.
    QVERIFY(c.Messages[0].contains(QStringLiteral("gestionnaire de paquets")));
    QVERIFY(c.Messages[0].contains(QStringLiteral("vynupdate run ") +
                                   QString::fromStdString(c.Engine.URL) +
                                   QStringLiteral(" --app-dir ") + folder));
    // With the folder not writable, the version page offers only Exit, and pressing it fetches
    // nothing.
    QCOMPARE(button, QStringLiteral("Exit"));
    QCOMPARE(served.load(), 0);
    QVERIFY(c.Restarts.empty());
  }
};

}  // namespace vyn

// Constructed before the QApplication and destroyed after it, so the isolated environment spans
// the application's whole life.
int main(int argc, char** argv) {
  vyn::test::TIsolatedEnvironment environment;
  QApplication app(argc, argv);
  vyn::TWizardDownloadTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "wizard_download_test.moc"
