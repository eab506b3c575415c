// The wizard's way through its pages up to the components, driven against a real server:
// connection and control-file failures, the version texts, what's new, the licence, the
// component lists, and "View in Notepad".

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>
#include <ctime>

#include "WizardHarness.h"
#include "platform/Folders.h"
#include "update/wizard/WizardLanguage.h"

namespace vyn {

namespace {

using test::ReadFileText;
using test::TestRoot;
using test::TWizardCase;
using test::WriteFileText;

// A small rich-text source whose plain view the tests expect to read "Nouveau gras". Serving it
// for what's new or the licence makes the wizard use the rich view instead of the plain memo.
constexpr char KRich[] = "{\\rtf1\\ansi Nouveau {\\b gras}\\par}";

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The entries of the component list: text, tick, attached record index, whether it can change.
struct TEntry {
  QString Text;
  bool Ticked;
  int Record;
  bool Enabled;
  bool operator==(const TEntry&) const = default;
};
// Reads every item in display order. Record is the item's Qt::UserRole data, which toInt turns
// into 0 when there is none. Enabled comes from the item's Qt::ItemIsEnabled flag.
std::vector<TEntry> Entries(const QListWidget& list) {
  std::vector<TEntry> entries;
  for (int k = 0; k < list.count(); ++k) {
    const QListWidgetItem* item = list.item(k);
    entries.push_back({item->text(), item->checkState() == Qt::Checked,
                       item->data(Qt::UserRole).toInt(), bool(item->flags() & Qt::ItemIsEnabled)});
  }
  return entries;
}

// Sets the file's last-write time to a local date and time.
void SetFileTime(const std::string& path, int year, int month, int day, int hour) {
  // Zero-initialised, so minutes, seconds and the other fields are 0. For example, 2020-03-04 at
  // 10 gives tm_year 120, tm_mon 2, tm_mday 4, tm_hour 10.
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  // A value of -1 lets mktime work out daylight saving itself, so the hour is read as local
  // wall-clock time.
  local.tm_isdst = -1;
  // Sets both the access time and the modification time to the same instant.
  const utimbuf times{std::mktime(&local), std::mktime(&local)};
  // If this check fails, the current test is marked failed but only this helper returns; the
  // caller goes on.
  QVERIFY(utime(path.c_str(), &times) == 0);
}

// A PATH with an "xdg-open" that only notes what it was asked to open.
class TFakeDesktop {
public:
  // Keeps the original PATH so the destructor can restore it.
  TFakeDesktop() : FPath(qgetenv("PATH")) {
    const std::string bin = TestRoot() + "/bin";
    ForceDirectories(bin);
    Opened = TestRoot() + "/opened.txt";
    // The fake opener writes its first argument, without a newline, into Opened, so a test can
    // read back exactly which path it was asked to open.
    WriteFileText(bin + "/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + Opened + "'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    // The fake's folder goes first in PATH, so it is found before any real xdg-open.
    qputenv("PATH", QByteArray::fromStdString(bin) + ":" + FPath);
  }
  // Restores PATH when the object goes out of scope, even if the test failed.
  ~TFakeDesktop() { qputenv("PATH", FPath); }
  std::string Opened;

private:
  QByteArray FPath;
};

}  // namespace

class TWizardPagesTest : public QObject {
  Q_OBJECT
private slots:
  void NoConnectionClosesWithoutAMessage() {
    TWizardCase c;
    // The engine refuses the connection, so the wizard should never ask for the control file.
    c.Engine.RefuseConnection = true;
    c.Control("[update]\nunconditional=1\n");
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(c.Engine.StartCount, 1);
    // At least one stop, because the wizard may stop the connection more than once while closing.
    QVERIFY(c.Engine.StopCount >= 1);
    QVERIFY(c.Messages.isEmpty());
    QVERIFY(!c.Engine.HasMessage(msgControlFileNotFound) &&
            !c.Engine.HasMessage(msgControlFileFound));  // no control file asked
  }

  void MissingControlFileOffersOnlyExit_data() {
    QTest::addColumn<bool>("automatic");
    QTest::newRow("by hand") << false;
    QTest::newRow("AutoStart and AutoRun") << true;
  }
  void MissingControlFileOffersOnlyExit() {
    QFETCH(bool, automatic);
    // Control is never called, so /control.inf answers 404.
    TWizardCase c;  // the server has no control file
    c.Wizard.AutoRun = automatic;
    c.Wizard.AutoStart = automatic;
    // In the automatic row the welcome page passes by itself, so there is no step for it.
    if (!automatic)
      c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"),
                    [&] { c.Click("StartButton"); });
    QString text;
    int width = 0;
    bool startEnabled = true;
    c.Script.Then(
        "cannot-connect text",
        [&] {
          return c.OnPage("TabSheet2", "ControlButton")() &&
                 c.Form()->ControlButton->text() == QStringLiteral("Exit");
        },
        [&] {
          text = c.Form()->VersionInfoLabel->text();
          width = c.Form()->VersionInfoLabel->width();
          startEnabled = c.Form()->StartButton->isEnabled();
          // Only the manual row presses Exit. In the automatic row the dialog has to close by
          // itself for Run to return.
          if (!automatic) c.Click("ControlButton");
        });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(text, QStringLiteral(
                       "Could not connect to update server or\nNo update found on server ..."));
    // The label has a fixed width of 300 for the two-line cannot-connect text.
    QCOMPARE(width, 300);
    QVERIFY(!startEnabled);
    QVERIFY(c.Engine.HasMessage(msgControlFileNotFound));
    QCOMPARE(c.Engine.StartCount, 1);  // activations after the first start nothing
  }

  // A program that takes only what it can trust refuses an unsigned update over plain HTTP
  // before anything of it is fetched or run, and says why in French.
  void AnUnsignedUpdateOverPlainHttpIsRefusedInFrench() {
    TWizardCase c;
    // A program that requires trust while the control file is unsigned and served over plain HTTP.
    c.Engine.RequireTrust = true;
    // The runbefore action and the file show that neither an action nor a download happens before
    // the refusal.
    c.Control("[update]\nunconditional=1\n[action]\nrunbefore=/bin/sh\n[files]\ncount=1\n" +
              c.FileSection(1, "a.bin"));
    c.Serve("a.bin", "forged");
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    QString text, button;
    c.Script.Then("refusal", c.OnPage("TabSheet2", "ControlButton"), [&] {
      text = c.Form()->VersionInfoLabel->text();
      button = c.Form()->ControlButton->text();
      c.Click("ControlButton");
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(text,
             QString::fromUtf8("La mise à jour n'est pas signée et ne vient pas d'une connexion "
                               "HTTPS vérifiée : elle ne peut pas être installée sans risque.\n"
                               "No update found on server ..."));
    QCOMPARE(button, QStringLiteral("Exit"));
    // TrustRefusal gives the reason the engine recorded, here msgNotTrusted.
    QCOMPARE(c.Engine.TrustRefusal(), msgNotTrusted);
    QVERIFY(!c.Engine.HasMessage(msgDownload) &&
            !c.Engine.HasMessage(msgControlFileFound));  // nothing was fetched
    QVERIFY(!QFile::exists(QString::fromStdString(c.Target + "a.bin")));
    QVERIFY(c.Messages.isEmpty());
  }

  void NothingNewerOffersExit() {
    TWizardCase c;
    // None of unconditional, date, version or size is given, so nothing counts as newer; the msg
    // action must not run.
    c.Control("[update]\n[action]\nmsg=Never shown\n");
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    QString text, button;
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"), [&] {
      text = c.Form()->VersionInfoLabel->text();
      button = c.Form()->ControlButton->text();
      c.Click("ControlButton");
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(text, QStringLiteral("No new version available."));
    QCOMPARE(button, QStringLiteral("Exit"));
    QVERIFY(c.Messages.isEmpty());  // Exit runs no control-file action
    QVERIFY(!c.Engine.HasMessage(msgFoundMessage));
  }

  void VersionTexts_data() {
    // Before use, %FILE% is replaced with a file whose time is set to 4 March 2020 at 10:00, and
    // %EXE% with the path of this test program.
    QTest::addColumn<QString>("update");  // %FILE%: a file dated 4 March 2020; %EXE%: this program
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("exitButton");
    // With no local version to compare against, the Current version line stays empty. A time is
    // shown with seconds, and the \n written in descr becomes a real line break.
    QTest::newRow("date with time, none recorded")
        << "date=01/02/2030\ntime=13:45\ndescr=Faster\\nSafer"
        << "New version found :\n\nNew version : 01/02/2030 13:45:00\n\nFaster\nSafer" << false;
    // A date with no time shows no time. The installed file is shown by its date, 04/03/2020,
    // taken from the time set below.
    QTest::newRow("date at midnight over an installed file's date")
        << "date=01/02/2030\nlocalversion=%FILE%"
        << "New version found :\nCurrent version : 04/03/2020\nNew version : 01/02/2030\n\n"
        << false;
    QTest::newRow("file version")
        << "newversion=2.0.0.0\nlocalversion=%EXE%\ndescr=Major"
        << "New version found :\nCurrent version : 1.0.0.0\nNew version : 2.0.0.0\n\nMajor"
        << false;
    // Unconditional and size-based updates show only the short text, without versions.
    QTest::newRow("unconditional") << "unconditional=1"
                                   << "New version available." << false;
    QTest::newRow("size") << "newsize=3\nlocalversion=%FILE%"
                          << "New version available." << false;
    // The 2019 date is older than the file's 2020 date, so there is no update and the button turns
    // into Exit.
    QTest::newRow("date not newer") << "date=01/02/2019\nlocalversion=%FILE%"
                                    << "No new version available." << true;
  }
  void VersionTexts() {
    QFETCH(QString, update);
    QFETCH(QString, expected);
    QFETCH(bool, exitButton);
    TWizardCase c;
    const std::string installed = TestRoot() + "/installed.exe";
    WriteFileText(installed, "installed");
    SetFileTime(installed, 2020, 3, 4, 10);
    // Done before the control text is built, so every row gets real paths.
    update.replace("%FILE%", Text(installed)).replace("%EXE%", Text(ExePath()));
    c.Control("[update]\n" + update.toStdString() + "\n");
    // A long caption widens the button to the left.
    TVudIvazozWizardLanguage texts;
    // Only the caption of the Get Update button changes; every other text stays at the default.
    texts.GetUpdateButton = QStringLiteral("Fetch the new release now, please");
    c.Wizard.Language = &texts;
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    QString text;
    QRect button;
    QString caption;
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"), [&] {
      text = c.Form()->VersionInfoLabel->text();
      button = c.Form()->ControlButton->geometry();
      caption = c.Form()->ControlButton->text();
      c.Wizard.CloseWizard();
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(text, expected);
    QCOMPARE(caption, exitButton ? QStringLiteral("Exit") : texts.GetUpdateButton);
    // In every row the right edge stays at 224 + 91 - 1 = 314, so a longer caption makes the
    // button grow to the left.
    QCOMPARE(button.right(), 224 + 91 - 1);
    if (exitButton)
      QCOMPARE(button.width(), 91);
    else
      QVERIFY(button.width() > 91);
  }

  void RefusedActionCloses() {
    TWizardCase c;
    // The query action asks "Go on?", and the test answers No below.
    c.Control("[update]\nunconditional=1\n[action]\nquery=Go on?\n[files]\ncount=1\n" +
              c.FileSection(1, "a.bin"));
    c.Serve("a.bin", "A");
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    c.ThenAnswerMessage("query", false);
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(c.Messages, QStringList{"Go on?"});
    // Refusing ends the run before the file list is read, so nothing is downloaded.
    QVERIFY(!c.Engine.HasMessage(msgFoundFileUpdate));
    QVERIFY(!FileExists(c.Target + "a.bin"));
  }

  // An exception in a step is reported; the dialog stays on its page and can go on.
  void ExceptionInAStepKeepsTheDialogOpen() {
    TWizardCase c;
    c.Control("[update]\nunconditional=1\n");
    // GetFileDetails throws this text when the file list is read, after the version page.
    c.Engine.FileDetailsError = "The file list cannot be read";
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    c.ThenAnswerMessage("error");
    QString page;
    bool normalCursor = false;
    // Without a button argument, the condition only checks that the version page is still shown
    // after the error box.
    c.Script.Then("still open", c.OnPage("TabSheet2"), [&] {
      page = c.Page();
      // The wizard restored the normal cursor even though the step ended in an exception.
      normalCursor = QApplication::overrideCursor() == nullptr;
      c.Wizard.CloseWizard();
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(c.Messages, QStringList{"The file list cannot be read"});
    QCOMPARE(page, QStringLiteral("TabSheet2"));
    QVERIFY(normalCursor);
  }

  // A button pressed while a step still runs (its events pumped by the engine) does not start
  // a second step inside the first.
  void NoStepInsideARunningStep() {
    TWizardCase c;
    c.Serve("a.bin", "A");
    c.Control("[update]\nunconditional=1\n[files]\ncount=1\n" +
              c.FileSection(1, "a.bin", "descr=Core\n"));
    bool pressed = false;
    // Runs during the version check, which is still inside the welcome page's step.
    c.Engine.OnCustomValidate = [&](TVudIvazoz&, const std::string&, const std::string&, bool&) {
      // The version check runs with the button already enabled.
      pressed = c.Form()->ControlButton->isEnabled();
      c.Click("ControlButton");
    };
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    bool fileListRead = true;
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"), [&] {
      // Reading false shows that the nested click did not run the version page's step.
      fileListRead = c.Engine.HasMessage(msgFoundFileUpdate);
      c.Click("ControlButton");
    });
    c.Script.Then("components", c.OnPage("TabSheet5", "FilesButton"),
                  [&] { c.Wizard.CloseWizard(); });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QVERIFY(pressed);
    QVERIFY(!fileListRead);
  }

  // An engine that goes away while the dialog is open is no longer driven.
  void EngineRemovedWhileOpen() {
    TWizardCase c;
    c.Control("[update]\nunconditional=1\n");
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"), [&] {
      // Notifying the wizard with the engine makes it let go of the engine: afterwards the
      // wizard's VudIvazoz is null, as the checks after the run show.
      c.Wizard.Notification(&c.Engine);
      c.Click("ControlButton");
    });
    c.ThenAnswerMessage("error");
    c.Script.Then("still open", c.OnPage("TabSheet2"), [&] { c.Wizard.CloseWizard(); });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    // The next press finds no engine and reports the wizard's own error instead of driving it.
    QCOMPARE(c.Messages, QStringList{"No VudIvazoz component assigned"});
    QVERIFY(!c.Wizard.VudIvazoz);
    QVERIFY(!c.Engine.HasMessage(msgFoundMessage) && !c.Engine.HasMessage(msgFoundFileUpdate));
    // The engine was never stopped, not even when the dialog closed.
    QCOMPARE(c.Engine.StopCount, 0);  // not even the close touches it
  }

  void WhatsNewPage_data() {
    QTest::addColumn<QString>("text");
    // The handler receives 1. Returning 1 shows the page, and returning 2 skips to the components
    // page.
    QTest::addColumn<int>("answer");  // what the event handler sets Res to
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("raised");
    // Plain text raises the event: the handler's added line is appended, and CR/LF line ends are
    // shown as plain line breaks.
    QTest::newRow("plain, through the event")
        << "line one\r\nline two\r\n"
        << 1 << "TabSheet3" << false << "line one\nline two\nadded by the handler" << 1;
    // Rich text goes to the rich view without raising the event, so the answer in this row is
    // never used.
    QTest::newRow("rich, without the event")
        << KRich << 0 << "TabSheet3" << true << "Nouveau gras" << 0;
    // The event is still raised, but the page is skipped. Nothing is checked about its views,
    // because the test returns early.
    QTest::newRow("plain, skipped by the handler") << "line one\r\n"
                                                   << 2 << "TabSheet5" << false << "" << 1;
  }
  void WhatsNewPage() {
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(QString, page);
    QFETCH(bool, rich);
    QFETCH(QString, shown);
    QFETCH(int, raised);
    TWizardCase c;
    c.Serve("news.txt", text.toStdString());
    c.Serve("a.bin", "A");
    c.Control("[update]\nunconditional=1\n[whatsnew]\nfile=" + c.Server.Url("/news.txt") +
              "\n[files]\ncount=1\n" + c.FileSection(1, "a.bin", "descr=Tools\n"));
    int events = 0;
    c.Engine.OnDownloadedWhatsNew = [&](TVudIvazoz&, std::vector<std::string>& lines, int& res) {
      ++events;
      // The wizard passes 1 before the handler decides.
      QCOMPARE(res, 1);
      lines.push_back("added by the handler");
      res = answer;
    };
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    bool memoShown = false, richShown = false, nextFocused = false;
    QString memoText, richText;
    c.Script.Then("what's new or skipped", c.OnPage(page), [&] {
      TWUWIZ& form = *c.Form();
      memoShown = form.WhatsNewMemo->isVisibleTo(&form);
      richShown = form.WhatsNewRichEdit->isVisibleTo(&form);
      memoText = form.WhatsNewMemo->toPlainText();
      richText = form.WhatsNewRichEdit->toPlainText().trimmed();
      // After the text loads, the Next button must be enabled and must have the focus.
      nextFocused = form.NewButton->isEnabled() && form.NewButton->hasFocus();
      c.Wizard.CloseWizard();
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(events, raised);
    // When the page was skipped, there are no views to check.
    if (page != QStringLiteral("TabSheet3")) return;
    QCOMPARE(richShown, rich);
    QCOMPARE(memoShown, !rich);
    QCOMPARE(rich ? richText : memoText, shown);
    QVERIFY(nextFocused);
  }

  void LicenceRefused() {
    TWizardCase c;
    c.Serve("eula.txt", "You may use it.\r\n");
    c.Serve("a.bin", "A");
    c.Control("[update]\nunconditional=1\n[eula]\nfile=" + c.Server.Url("/eula.txt") +
              "\n[files]\ncount=1\n" + c.FileSection(1, "a.bin"));
    std::vector<int> given;
    // Records the value the wizard passes in; its page does not depend on the value the handler
    // sets.
    c.Engine.OnDownloadedEULA = [&](TVudIvazoz&, std::vector<std::string>& lines, int& res) {
      given.push_back(res);
      lines.push_back("Signed.");
      res = 1;  // not used
    };
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    QString memo;
    bool buttonEnabled = true;
    c.Script.Then("licence", c.OnPage("TabSheet4"), [&] {
      memo = c.Form()->EULAMemo->toPlainText();
      buttonEnabled = c.Form()->EULAButton->isEnabled();
      // Choosing "do not accept" enables the button and changes its caption to Exit; the next step
      // waits for exactly that.
      c.Click("RNoAccept");
    });
    QString caption;
    c.Script.Then("refused", c.OnPage("TabSheet4", "EULAButton"), [&] {
      caption = c.Form()->EULAButton->text();
      c.Click("EULAButton");
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    // The event ran once, and the wizard passed it 4.
    QCOMPARE(given, std::vector<int>{4});
    // The handler's added line is shown below the licence text.
    QCOMPARE(memo, QStringLiteral("You may use it.\nSigned."));
    QVERIFY(!buttonEnabled);
    QCOMPARE(caption, QStringLiteral("Exit"));
    QVERIFY(!c.Engine.HasMessage(msgFoundFileUpdate));
    QVERIFY(!FileExists(c.Target + "a.bin"));
  }

  void LicenceAfterWhatsNewAccepted() {
    TWizardCase c;
    c.Serve("news.txt", "News\r\n");
    c.Serve("eula.txt", "Terms\r\n");
    c.Serve("a.bin", "A");
    c.Control("[update]\nunconditional=1\n[whatsnew]\nfile=" + c.Server.Url("/news.txt") +
              "\n[eula]\nfile=" + c.Server.Url("/eula.txt") + "\n[files]\ncount=1\n" +
              c.FileSection(1, "a.bin", "descr=Core\npreselect=0\n"));
    int eulaEvents = 0;
    c.Engine.OnDownloadedEULA = [&](TVudIvazoz&, std::vector<std::string>&, int&) { ++eulaEvents; };
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    c.Script.Then("what's new", c.OnPage("TabSheet3", "NewButton"), [&] { c.Click("NewButton"); });
    QString memo;
    c.Script.Then("licence", c.OnPage("TabSheet4"), [&] {
      memo = c.Form()->EULAMemo->toPlainText();
      c.Click("RAccept");
    });
    QString caption;
    c.Script.Then("accepted", c.OnPage("TabSheet4", "EULAButton"), [&] {
      caption = c.Form()->EULAButton->text();
      c.Click("EULAButton");
    });
    std::vector<TEntry> entries;
    c.Script.Then("components", c.OnPage("TabSheet5", "FilesButton"), [&] {
      entries = Entries(*c.Form()->CheckListBox1);
      c.Wizard.CloseWizard();
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    // After the what's-new page the licence event is not raised here, yet the licence text is
    // still shown.
    QCOMPARE(eulaEvents, 0);
    QCOMPARE(memo, QStringLiteral("Terms"));
    QCOMPARE(caption, QStringLiteral("Next"));
    // The first record in the list has index 0, can be changed, and keeps its preselect=0 state.
    QVERIFY(entries == (std::vector<TEntry>{{"Core", false, 0, true}}));
  }

  void RichLicence() {
    TWizardCase c;
    c.Serve("eula.rtf", KRich);
    c.Control("[update]\nunconditional=1\n[eula]\nfile=" + c.Server.Url("/eula.rtf") + "\n");
    int eulaEvents = 0;
    c.Engine.OnDownloadedEULA = [&](TVudIvazoz&, std::vector<std::string>&, int&) { ++eulaEvents; };
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    bool memoShown = true, richShown = false;
    QString text;
    c.Script.Then("licence", c.OnPage("TabSheet4"), [&] {
      TWUWIZ& form = *c.Form();
      memoShown = form.EULAMemo->isVisibleTo(&form);
      richShown = form.EULARichEdit->isVisibleTo(&form);
      text = form.EULARichEdit->toPlainText().trimmed();
      c.Wizard.CloseWizard();
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    // The rich-text licence is shown in the rich view only, and the event is not raised.
    QVERIFY(!memoShown && richShown);
    QCOMPARE(text, QStringLiteral("Nouveau gras"));
    QCOMPARE(eulaEvents, 0);
  }

  // Four records: a hidden one first, a mandatory one without description or preselection,
  // one not preselected and a plain one. Next keeps what is ticked, and every hidden file.
  void ComponentLists_data() {
    // The pages that come before the component list, which decide how it is filled.
    QTest::addColumn<QString>("texts");  // "", "news", "eula" or "news+eula"
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::addColumn<QStringList>("fetched");
    const QStringList all{"h.bin", "m.bin", "t.bin", "d.bin"};
    // Coming from the version page, the mandatory record with no description is listed as
    // "Application", and every entry is ticked.
    QTest::newRow("from the version page") << "" << QStringList{"Application", "Tools", "Docs"}
                                           << QList<bool>{true, true, true} << all;
    // Coming from the what's-new page, the same record has an empty label; entries stay ticked
    // even where preselect=0.
    QTest::newRow("from the what's-new page")
        << "news" << QStringList{"", "Tools", "Docs"} << QList<bool>{true, true, true} << all;
    // Coming from the licence page, preselect=0 is respected, so both unticked records are left
    // out of the download and only the hidden and the plain file are fetched.
    QTest::newRow("from the licence page")
        << "eula" << QStringList{"", "Tools", "Docs"} << QList<bool>{false, false, true}
        << QStringList{"h.bin", "d.bin"};
  }
  void ComponentLists() {
    QFETCH(QString, texts);
    QFETCH(QStringList, shown);
    QFETCH(QList<bool>, ticks);
    QFETCH(QStringList, fetched);
    TWizardCase c;
    // Each file's content is its own name, so the check on d.bin can match it exactly.
    for (const char* name : {"h.bin", "m.bin", "t.bin", "d.bin"}) c.Serve(name, name);
    c.Serve("news.txt", "News\r\n");
    c.Serve("eula.txt", "Terms\r\n");
    std::string control = "[update]\nunconditional=1\n";
    if (texts.contains("news")) control += "[whatsnew]\nfile=" + c.Server.Url("/news.txt") + "\n";
    if (texts.contains("eula")) control += "[eula]\nfile=" + c.Server.Url("/eula.txt") + "\n";
    control += "[files]\ncount=4\n" + c.FileSection(1, "h.bin", "descr=Hidden\nhidden=1\n") +
               c.FileSection(2, "m.bin", "mandatory=1\npreselect=0\n") +
               c.FileSection(3, "t.bin", "descr=Tools\npreselect=0\n") +
               c.FileSection(4, "d.bin", "descr=Docs\n");
    c.Control(control);
    int successes = 0;
    c.Engine.OnSuccess = [&](TVudIvazoz&) { ++successes; };

    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    if (texts.contains("news"))
      c.Script.Then("what's new", c.OnPage("TabSheet3", "NewButton"),
                    [&] { c.Click("NewButton"); });
    if (texts.contains("eula")) {
      c.Script.Then("licence", c.OnPage("TabSheet4"), [&] { c.Click("RAccept"); });
      c.Script.Then("accepted", c.OnPage("TabSheet4", "EULAButton"),
                    [&] { c.Click("EULAButton"); });
    }
    std::vector<TEntry> entries;
    c.Script.Then("components", c.OnPage("TabSheet5", "FilesButton"), [&] {
      entries = Entries(*c.Form()->CheckListBox1);
      c.Click("FilesButton");
    });
    QString finish, hint;
    c.Script.Then("finish", c.OnPage("TabSheet7", "RestartButton"), [&] {
      finish = c.Form()->RestartButton->text();
      hint = c.Form()->Label8->text();
      c.Click("RestartButton");
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(int(entries.size()), shown.size());
    for (int k = 0; k < shown.size(); ++k) {
      QCOMPARE(entries[k].Text, shown[k]);
      QCOMPARE(entries[k].Ticked, ticks[k]);
      // The hidden record, index 0, is never listed, so the k-th entry carries record index k + 1.
      QCOMPARE(entries[k].Record, k + 1);  // the hidden record before them is skipped
      // The first entry is the mandatory record, whose tick cannot be changed.
      QCOMPARE(entries[k].Enabled, k != 0);
    }
    for (const char* name : {"h.bin", "m.bin", "t.bin", "d.bin"})
      QCOMPARE(FileExists(c.Target + name), fetched.contains(QLatin1String(name)));
    QCOMPARE(ReadFileText(c.Target + "d.bin"), std::string("d.bin"));
    // With no application component, the finish button reads Exit and the restart hint stays
    // empty.
    QCOMPARE(finish, QStringLiteral("Exit"));
    QVERIFY(hint.isEmpty());
    // The hidden file is downloaded in every row and the run ends in success exactly once.
    QCOMPARE(successes, 1);
  }

  // What the list holds and what the user leaves ticked decide between the components page,
  // the download at once and the "no files" message.
  void FileListEdges_data() {
    QTest::addColumn<QString>("files");  // "h" hidden, "v" visible
    QTest::addColumn<bool>("untickAll");
    QTest::addColumn<bool>("componentsPage");
    QTest::addColumn<bool>("noFilesMessage");
    QTest::addColumn<QStringList>("fetched");
    // An empty list goes straight to the "no files" message.
    QTest::newRow("no file at all") << "" << false << false << true << QStringList{};
    // Hidden files alone skip the components page and are downloaded at once.
    QTest::newRow("only hidden files")
        << "hh" << false << false << false << QStringList{"f1.bin", "f2.bin"};
    // Unticking every shown entry still leaves the hidden file to download.
    QTest::newRow("all unticked, a hidden one stays")
        << "hv" << true << true << false << QStringList{"f1.bin"};
    // With nothing ticked and nothing hidden, the run ends with the "no files" message.
    QTest::newRow("all unticked, nothing stays") << "vv" << true << true << true << QStringList{};
  }
  void FileListEdges() {
    QFETCH(QString, files);
    QFETCH(bool, untickAll);
    QFETCH(bool, componentsPage);
    QFETCH(bool, noFilesMessage);
    QFETCH(QStringList, fetched);
    TWizardCase c;
    // The count matches the number of letters, so an empty string writes count=0.
    std::string sections = "[files]\ncount=" + std::to_string(files.size()) + "\n";
    for (int k = 0; k < files.size(); ++k) {
      const std::string name = "f" + std::to_string(k + 1) + ".bin";
      c.Serve(name, name);
      // A visible file gets a description so that it appears in the list.
      sections += c.FileSection(k + 1, name, files[k] == 'h' ? "hidden=1\n" : "descr=Visible\n");
    }
    c.Control("[update]\nunconditional=1\n" + sections);
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    if (componentsPage)
      c.Script.Then("components", c.OnPage("TabSheet5", "FilesButton"), [&] {
        QListWidget& list = *c.Form()->CheckListBox1;
        // untickAll is part of the loop condition, so when it is false the list is left as it was.
        for (int k = 0; untickAll && k < list.count(); ++k)
          list.item(k)->setCheckState(Qt::Unchecked);
        c.Click("FilesButton");
      });
    if (noFilesMessage)
      c.ThenAnswerMessage("no files");
    else
      c.Script.Then("finish", c.OnPage("TabSheet7", "RestartButton"),
                    [&] { c.Click("RestartButton"); });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(c.Messages, noFilesMessage ? QStringList{"No files found for update"} : QStringList{});
    for (int k = 0; k < files.size(); ++k) {
      const std::string name = "f" + std::to_string(k + 1) + ".bin";
      QCOMPARE(FileExists(c.Target + name), fetched.contains(Text(name)));
    }
  }

  // "View in Notepad" saves the memo into the staging folder and has the desktop open it; it
  // never writes through a link planted there.
  void ViewInNotepad() {
    TWizardCase c;
    TFakeDesktop desktop;
    c.Serve("news.txt", "line one\r\nline two\r\n");
    c.Serve("eula.txt", "Terms\r\n");
    c.Control("[update]\nunconditional=1\n[whatsnew]\nfile=" + c.Server.Url("/news.txt") +
              "\n[eula]\nfile=" + c.Server.Url("/eula.txt") + "\n");
    // Ends with a separator, so the file names below are appended to it directly.
    const std::string staging = c.Engine.WinTempDir();
    const std::string victim = TestRoot() + "/victim.txt";
    WriteFileText(victim, "keep");
    TVudIvazozWizardFrench french;
    // Only the first popup's caption is changed; the second keeps its English text, as the check
    // on popups shows.
    french.WhatsNewPopup = QStringLiteral("Voir dans le bloc notes");
    c.Wizard.Language = &french;

    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    QString popups;
    c.Script.Then("what's new", c.OnPage("TabSheet3", "NewButton"), [&] {
      popups = c.Form()->ViewinNotepad1->text() + "|" + c.Form()->ViewinNotepad2->text();
      // Saves the what's-new memo as whatsnew.txt in the staging folder and asks xdg-open, here
      // the fake, to open it.
      c.Form()->ViewinNotepad1->trigger();
    });
    // Waits for the fake opener's record before moving on to the licence.
    c.Script.Then(
        "opened", [&] { return FileExists(desktop.Opened); }, [&] { c.Click("NewButton"); });
    bool planted = false;
    c.Script.Then("licence", c.OnPage("TabSheet4"), [&] {
      // Planted once the licence text, fetched into the same folder, has gone again.
      planted = symlink(victim.c_str(), (staging + "eula.txt").c_str()) == 0;
      c.Form()->ViewinNotepad2->trigger();
    });
    // The save through the link fails with a message that names the path; the check after the run
    // matches that path.
    c.ThenAnswerMessage("cannot write through the link");
    QString pageAfterError;
    c.Script.Then("still open", c.OnPage("TabSheet4"), [&] {
      pageAfterError = c.Page();
      c.Wizard.CloseWizard();
    });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QVERIFY(planted);
    QCOMPARE(popups, QStringLiteral("Voir dans le bloc notes|View in Notepad"));
    QCOMPARE(ReadFileText(staging + "whatsnew.txt"), std::string("line one\r\nline two\r\n"));
    // The fake was handed the full path of the saved what's-new file.
    QCOMPARE(ReadFileText(desktop.Opened), staging + "whatsnew.txt");
    QCOMPARE(c.Messages.size(), 1);
    QVERIFY(c.Messages[0].contains(Text(staging + "eula.txt")));
    QCOMPARE(ReadFileText(victim), std::string("keep"));
    QCOMPARE(pageAfterError, QStringLiteral("TabSheet4"));
  }

  void ViewInNotepadOfRichTextSavesTheEmptyView() {
    TWizardCase c;
    TFakeDesktop desktop;
    c.Serve("news.rtf", KRich);
    c.Control("[update]\nunconditional=1\n[whatsnew]\nfile=" + c.Server.Url("/news.rtf") + "\n");
    // The file is written beforehand, so an empty result proves the save overwrote it.
    const std::string saved = c.Engine.WinTempDir() + "whatsnew.txt";
    WriteFileText(saved, "an older text");
    c.Script.Then("welcome", c.OnPage("TabSheet1", "StartButton"), [&] { c.Click("StartButton"); });
    c.Script.Then("version page", c.OnPage("TabSheet2", "ControlButton"),
                  [&] { c.Click("ControlButton"); });
    // With rich text shown, the plain memo stays empty, and that empty memo is what gets saved.
    c.Script.Then("what's new", c.OnPage("TabSheet3", "NewButton"),
                  [&] { c.Form()->ViewinNotepad1->trigger(); });
    c.Script.Then(
        "opened", [&] { return FileExists(desktop.Opened); }, [&] { c.Wizard.CloseWizard(); });
    c.Run();
    QVERIFY2(c.Script.Done(), qPrintable(c.Script.Pending()));
    QCOMPARE(ReadFileText(saved), std::string());
  }
};

}  // namespace vyn

// Constructed before the QApplication and destroyed after it, so the isolated environment spans
// the application's whole life.
int main(int argc, char** argv) {
  vyn::test::TIsolatedEnvironment environment;
  QApplication app(argc, argv);
  vyn::TWizardPagesTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "wizard_pages_test.moc"
