// The about box: its layout and texts, the program's version and the machine facts, the update
// and news buttons that an update address brings, the wizard and the news viewer they open,
// the web site, and the main window's menu item with the address it passes.

#include "AppTestSupport.h"
#include "TestHttpServer.h"
#include "WhenModal.h"

#include "app/about/FileVersionString.h"
#include "app/about/LinkLabel.h"
#include "app/about/OSError.h"
#include "app/about/uAboutWithUpdate.h"
#include "app/about/uNews.h"
#include "app/browser/EngineVersion.h"
#include "app/uMain.h"
#include "platform/FileVersion.h"
#include "platform/Folders.h"
#include "platform/MachineInfo.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <cerrno>
#include <cstring>
#include <optional>

// This program's version note, as the build stamps one into the browser (see
// platform/FileVersion.h), with four distinct parts so that their order shows: 3.14.15.92.
asm(R"(
    .pushsection .note.vyn.version,"a",@note
    .balign 4
    .long 4
    .long 52
    .long 1
    .asciz "VYN"
    .balign 4
    .long 0xFEEF04BD
    .long 0x00010000
    .long 0x0003000E
    .long 0x000F005C
    .long 0x0003000E
    .long 0x000F005C
    .long 0x3F
    .long 0
    .long 0x4
    .long 0x1
    .long 0
    .long 0
    .long 0
    .popsection
)");

using namespace vyn;
using vyn::test::WhenModal;

namespace {

// No test here starts a server behind this address. It is passed where only the presence of an
// address matters: the buttons it makes visible, the wizard it lets open and the layout with both
// update buttons showing.
const QString TestUpdateURL = QStringLiteral("http://127.0.0.1:9/files/vynWebBrowser.INF");

// Sets an environment variable for the life of the object.
class TScopedVariable {
public:
  // Records whether the variable was set, and its old value, before changing it, so that the
  // destructor can put back exactly what was there. A null QByteArray unsets the variable, while
  // an empty but non-null one sets it to the empty string. The menu-item rows depend on that
  // difference to tell "unset" from "empty".
  TScopedVariable(const char* name, const QByteArray& value)
      : FName(name), FHad(qEnvironmentVariableIsSet(name)), FPrevious(qgetenv(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  // FName is kept as a pointer, so the name given to the constructor must outlive the object.
  // String literals do, as in every use here.
  ~TScopedVariable() {
    if (FHad)
      qputenv(FName, FPrevious);
    else
      qunsetenv(FName);
  }

private:
  const char* FName;
  // qgetenv gives an empty array both for an unset variable and for one set to "", so this flag is
  // what lets the destructor unset rather than set it empty.
  bool FHad;
  QByteArray FPrevious;
};

// Runs `check` on the about box that ShowAbout(url) shows, then closes it with its button.
template <class TCheck>
void InAboutBox(const QString& url, TCheck check) {
  // Proves that the modal handler ran. Without it, a box that never appeared would let every check
  // in `check` pass silently.
  bool shown = false;
  // The handler has to be armed before ShowAbout, because that call returns only once the box is
  // closed.
  WhenModal<TfrmAbout>([&](TfrmAbout* form) {
    shown = true;
    check(form);
    // Clicking the close button ends the box's modal loop, which is what lets ShowAbout return and
    // the test go on.
    form->bbtClose->click();
  });
  ShowAbout(url);
  QVERIFY(shown);
}

// The label draws its '&' rather than taking it for an accelerator mark.
bool ShowsAmpersand(const QLabel* label) {
  // The width with Qt::TextShowMnemonic is the text as drawn when '&' is taken for an accelerator
  // mark, that is without the '&'. Adding one '&' advance gives the width with it. The hint must
  // reach that, less one pixel for rounding. Example: if "Vyn  Co" measures 50 px and '&' is 8 px,
  // the size hint must be at least 57 px.
  const QFontMetrics metrics(label->font());
  const int hidden = metrics.size(Qt::TextShowMnemonic, label->text()).width();
  return label->sizeHint().width() >= hidden + metrics.horizontalAdvance(QLatin1Char('&')) - 1;
}

}  // namespace

// Each slot runs in a fresh isolated environment, made in init and dropped in cleanup.
class TAboutBoxTest : public QObject {
  Q_OBJECT
  std::optional<test::TIsolatedEnvironment> FEnvironment;

private slots:
  void init() { FEnvironment.emplace(); }
  void cleanup() {
    // Deletes the pending timers named "WhenModal", so a handler armed in one test whose dialog
    // never opened cannot act on a dialog of a later test.
    qDeleteAll(qApp->findChildren<QTimer*>(QStringLiteral("WhenModal")));
    FEnvironment.reset();
  }

  void UpdateButtonsFollowTheAddress_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("no address") << QString();
    QTest::newRow("an address") << TestUpdateURL;
  }
  // Runs once with no address and once with one. The buttons must be visible in the second row
  // only.
  void UpdateButtonsFollowTheAddress() {
    QFETCH(QString, url);
    InAboutBox(url, [&](TfrmAbout* form) {
      QCOMPARE(form->FUpdateURL, url);
      QCOMPARE(form->bbtUpdate->isVisible(), !url.isEmpty());
      QCOMPARE(form->bbtNews->isVisible(), !url.isEmpty());
      QVERIFY(form->bbtClose->isVisible());
      // Without an address the engine keeps the URL it was made with.
      QCOMPARE(QString::fromStdString(form->VudIvazoz.URL), url);
    });
    // After InAboutBox returns, no about form may remain among the application's children: closing
    // the box must destroy it, not just hide it.
    QVERIFY(qApp->findChildren<TfrmAbout*>().isEmpty());
  }

  void Layout() {
    InAboutBox(TestUpdateURL, [](TfrmAbout* form) {
      QCOMPARE(form->windowTitle(), QStringLiteral("A propos de..."));
      QVERIFY(form->isModal());
      // A fixed size: with minimum equal to maximum, the box cannot be resized.
      QCOMPARE(form->size(), QSize(474, 360));
      QCOMPARE(form->minimumSize(), form->maximumSize());
      QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Tahoma"));
      QCOMPARE(form->font().pixelSize(), 11);
      QCOMPARE(form->focusWidget(), form->bbtClose);

      // The picture is 101 px wide and the panel starts at x = 101 with a width of 373. Together,
      // 101 + 373 = 474, they fill the box's width with no gap.
      QCOMPARE(form->Image1->geometry(), QRect(0, 0, 101, 360));
      const QImage picture = form->Image1->pixmap().toImage();
      QCOMPARE(picture.size(), QSize(101, 360));
      // The corner pixel's alpha of 0 proves the picture keeps its transparency rather than being
      // drawn over a background.
      QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);  // drawn transparent
      QCOMPARE(form->Panel1->geometry(), QRect(101, 0, 373, 360));

      QCOMPARE(form->lblApplication->pos(), QPoint(16, 16));
      QCOMPARE(form->lblApplication->font().pixelSize(), 16);
      QCOMPARE(form->lblVersion->pos(), QPoint(16, 38));
      QCOMPARE(form->lblCompilerVersion->pos(), QPoint(16, 54));
      QVERIFY(form->lblCompilerVersion->font().italic());

      const struct {
        QLabel* Caption;
        const char* Text;
        QLabel* Value;
      } rows[] = {{form->Label1, "Système d'exploitation", form->lblOSName},
                  {form->Label2, "Résolution de l'écran", form->lblScreenResolution},
                  {form->Label3, "Terminal", form->lblTerminal},
                  {form->Label4, "Utilisateur", form->lblUser},
                  {form->Label5, "Domaine", form->lblDomain},
                  {form->Label6, "Groupe de travail", form->lblWorkGroup},
                  {form->Label7, "Moteur web", form->lblEngine},
                  {form->Label8, "Correctifs", form->lblEnginePatches}};
      // The first row starts at y = 80 and each following row is 16 px lower, so the eighth row
      // sits at 80 + 7 × 16 = 192. Captions run from x = 16 over 135 px to x = 151, and values
      // start at x = 160, leaving a 9 px gap.
      int top = 80;
      for (const auto& row : rows) {
        QCOMPARE(row.Caption->text(), QString::fromUtf8(row.Text));
        QCOMPARE(row.Caption->geometry().topLeft(), QPoint(16, top));
        QCOMPARE(row.Caption->width(), 135);
        QVERIFY(row.Caption->alignment() & Qt::AlignRight);
        QVERIFY(row.Caption->font().bold());
        QCOMPARE(row.Value->pos(), QPoint(160, top));
        QVERIFY(!row.Value->font().bold());
        top += 16;
      }
      // The warning must end above the web-site label. Its height must also hold its wrapped text,
      // since heightForWidth at its own width may not exceed its height, so no line is clipped.
      QVERIFY(form->lblWarning->text().startsWith(QStringLiteral("Avertissement")));
      QVERIFY(form->lblWarning->geometry().bottom() < form->lblWebSite->y());
      QVERIFY(form->lblWarning->heightForWidth(form->lblWarning->width()) <=
              form->lblWarning->height());

      QCOMPARE(form->lblWebSite->text(), QStringLiteral("www.vynsoft.example"));
      // The label runs from x = 16 to 16 + 341 = 357. That is the right edge of the close button
      // too, which spans 282 + 75 = 357.
      QCOMPARE(form->lblWebSite->geometry(), QRect(16, 300, 341, form->lblWebSite->height()));
      QVERIFY(form->lblWebSite->alignment() & Qt::AlignHCenter);
      QVERIFY(form->lblWebSite->font().underline());
      QCOMPARE(form->lblWebSite->cursor().shape(), Qt::PointingHandCursor);

      const struct {
        QPushButton* Button;
        const char* Caption;
        QRect Geometry;
        bool Glyph;
      } buttons[] = {{form->bbtUpdate, "Mise à jour du programme", QRect(16, 328, 158, 25), false},
                     {form->bbtNews, "Nouveautés", QRect(180, 328, 96, 25), true},
                     {form->bbtClose, "&Fermer", QRect(282, 328, 75, 25), true}};
      for (const auto& button : buttons) {
        QCOMPARE(button.Button->text(), QString::fromUtf8(button.Caption));
        QCOMPARE(button.Button->geometry(), button.Geometry);
        QCOMPARE(!button.Button->icon().isNull(), button.Glyph);
      }
    });
  }

  // The library line's decimal separator follows the default locale, a comma in French and a point
  // in English. The two trailing spaces belong to the expected text.
  void VersionAndLibraryLines_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("library");
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France)
                            << QStringLiteral("Compiler & RTL: 25,00  ");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << QStringLiteral("Compiler & RTL: 25.00  ");
  }
  void VersionAndLibraryLines() {
    QFETCH(QLocale, locale);
    QFETCH(QString, library);
    // Captures the default locale before it is changed, so that the last line of the test can
    // restore it for later tests.
    const QLocale previous;
    QLocale::setDefault(locale);
    InAboutBox(QString(), [&](TfrmAbout* form) {
      QCOMPARE(form->lblVersion->text(), QStringLiteral("3.14.15.92"));
      // Reads the version note back from the running executable through ReadFixedFileInfo, so the
      // label and the platform reader must agree on the same four parts in the same order.
      QCOMPARE(form->lblVersion->text(),
               QString::fromStdString(FormatFileVersion(*ReadFixedFileInfo(ExePath()))));
      QCOMPARE(form->lblCompilerVersion->text(), library);
      QVERIFY(ShowsAmpersand(form->lblCompilerVersion));
      // The engine the program runs on, not the one it was built against.
      const TEngineVersion engine = RunningEngine();
      // Built from the engine reported at run time by qWebEngineVersion and
      // qWebEngineChromiumVersion, not from a value fixed when the program was built.
      QCOMPARE(form->lblEngine->text(), QStringLiteral("%1, Chromium %2")
                                            .arg(QString::fromLatin1(qWebEngineVersion()),
                                                 QString::fromLatin1(qWebEngineChromiumVersion())));
      QCOMPARE(form->lblEnginePatches->text(),
               QStringLiteral("%1 (%2)").arg(
                   QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion()),
                   PatchesMonthText(engine)));
      // Only on that engine version is the month checked, and it is checked against French text in
      // both locale rows. So the month text does not follow the default locale.
      if (engine.Version == QLatin1String("6.4.2"))
        QVERIFY(form->lblEnginePatches->text().endsWith(QString::fromUtf8("(décembre 2022)")));
      // Each of the two engine labels must be wide enough for its whole text. QVERIFY2 prints the
      // text when it is not.
      for (QLabel* value : {form->lblEngine, form->lblEnginePatches})
        QVERIFY2(value->sizeHint().width() <= value->width(), qPrintable(value->text()));
    });
    QLocale::setDefault(previous);
  }

  void UnreadableVersionIsTheSystemError_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // One row names a file never written. The other names the text file written just below, which
    // exists but carries no version note.
    QTest::newRow("missing file") << QStringLiteral("absent") << ENOENT;
    QTest::newRow("no version note") << QStringLiteral("texte.txt") << ENODATA;
  }
  void UnreadableVersionIsTheSystemError() {
    QFETCH(QString, name);
    QFETCH(int, code);
    const std::string fileName = test::TestRoot() + "/" + name.toStdString();
    test::WriteFileText(test::TestRoot() + "/texte.txt", "pas un programme");
    try {
      FileVersionString(fileName);
      // Reached only if FileVersionString returns normally, which the test counts as a failure.
      QFAIL("no error raised");
    } catch (const EOSError& error) {
      QCOMPARE(error.ErrorCode(), code);
      // The message is "Erreur système.  Code : " with the number, then a line break and
      // std::strerror's text. For ENOENT, which is 2 on Linux, the first line reads "Erreur
      // système.  Code : 2.".
      QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Erreur système.  Code : %1.\n%2")
                                                    .arg(code)
                                                    .arg(QString::fromUtf8(std::strerror(code))));
    }
  }

  void TitleShowsItsAmpersand() {
    TApplication::setApplicationName(QStringLiteral("Vyn & Co"));
    InAboutBox(QString(), [](TfrmAbout* form) {
      QCOMPARE(form->lblApplication->text(), QStringLiteral("Vyn & Co"));
      QVERIFY(ShowsAmpersand(form->lblApplication));
    });
    // Puts back the application name that the other tests expect.
    TApplication::setApplicationName(QStringLiteral("vynWebBrowser"));
  }

  void MachineFactsRows() {
    InAboutBox(QString(), [](TfrmAbout* form) {
      const QScreen* screen = QGuiApplication::primaryScreen();
      // The resolution is in device pixels. For example, a 1280 × 800 screen at a pixel ratio of 2
      // is expected as "2560 x 1600".
      const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
      QCOMPARE(form->lblOSName->text(), QString::fromStdString(OSProductName()));
      QVERIFY(!form->lblOSName->text().isEmpty());
      QCOMPARE(form->lblScreenResolution->text(),
               QStringLiteral("%1 x %2").arg(pixels.width()).arg(pixels.height()));
      // The terminal row is the computer name, two spaces, then the first IPv4 address in
      // parentheses.
      QCOMPARE(form->lblTerminal->text(),
               QString::fromStdString(ComputerName() + "  (" + FirstIPv4Address() + ")"));
      QCOMPARE(form->lblUser->text(), QString::fromStdString(UserName()));
      QCOMPARE(form->lblDomain->text(), QString::fromStdString(DomainName()));
      QCOMPARE(form->lblWorkGroup->text(), QString::fromStdString(WorkGroup()));
    });
  }

  void TerminalShowsTheAddressInBrackets_data() {
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("with address") << QStringLiteral("poste7") << QStringLiteral("192.168.1.20")
                                  << QStringLiteral("poste7  (192.168.1.20)");
    QTest::newRow("no address") << QStringLiteral("poste7") << QString()
                                << QStringLiteral("poste7  ()");
    // Empty parts still keep their separators: with nothing known, the row is two spaces and "()".
    QTest::newRow("nothing known") << QString() << QString() << QStringLiteral("  ()");
  }
  void TerminalShowsTheAddressInBrackets() {
    QFETCH(QString, computer);
    QFETCH(QString, address);
    QFETCH(QString, shown);
    // The form is built directly and fed made-up facts, so the result does not depend on the
    // machine the test runs on.
    TfrmAbout form;
    TMachineFacts facts;
    facts.ComputerName = computer;
    facts.Address = address;
    form.ShowMachineFacts(facts);
    QCOMPARE(form.lblTerminal->text(), shown);
  }

  void UpdateComponentsCarryTheirDesignValues() {
    TfrmAbout form;
    const TVudIvazoz& engine = form.VudIvazoz;
    QCOMPARE(engine.Agent, std::string("TVudIvazoz"));
    QCOMPARE(engine.DateFormat, std::string("dd/mm/yyyy"));
    QCOMPARE(engine.DateSeparator, '/');
    QVERIFY(engine.ExtractCAB);
    QVERIFY(engine.ForceUpdate);
    QVERIFY(engine.Logging);
    QCOMPARE(engine.LogFileName(), std::string("WUPDATE.LOG"));
    QVERIFY(!engine.PostUpdateInfo.Enabled);
    QVERIFY(engine.ShowDownloadProgress);
    // The browser's trust rules: verified HTTPS without a key, nothing older than the program,
    // its own product and channel, its install's record, no run beyond half an hour.
    QVERIFY(engine.RequireTrust);
    // 30 × 60 = 1800, the half hour of the comment above, counted in seconds.
    QCOMPARE(engine.MaxRunTime, 30 * 60);
    QVERIFY(engine.ProgramReleaseTime > 0);
    QCOMPARE(engine.Product, std::string("vynWebBrowser"));
    QCOMPARE(engine.Channel, std::string("stable"));
    QCOMPARE(engine.AppFolder, ExeDir());
    QCOMPARE(engine.Signature, std::string("VudIvazoz"));
    QCOMPARE(engine.TempDirectory, std::string("."));
    QCOMPARE(engine.TimeFormat, std::string("hh:nn"));
    QCOMPARE(engine.TimeSeparator, ':');
    QVERIFY(engine.UseCRC32);
    // Compared by address: the engine's user interface must be the form's own FUserInterface
    // object, not a copy.
    QCOMPARE(&engine.UserInterface(), static_cast<IVudUserInterface*>(&form.FUserInterface));

    const TVudIvazozWizard& wizard = form.VudIvazozWizard;
    // The wizard drives the form's own engine and speaks through the form's own French language
    // object.
    QCOMPARE(wizard.VudIvazoz, &form.VudIvazoz);
    QCOMPARE(wizard.Language.data(),
             static_cast<TVudIvazozWizardLanguage*>(&form.VudIvazozWizardFrench));
    QCOMPARE(wizard.Caption, QString::fromUtf8("Mise à jour de l'application"));
    QCOMPARE(wizard.Font.pixelSize(), 12);
    QVERIFY(wizard.Font.bold());
    QCOMPARE(wizard.BillBoard().size(), QSize(164, 314));

    const TVudIvazozWizardFrench& french = form.VudIvazozWizardFrench;
    QCOMPARE(french.FailedDownload,
             QString::fromUtf8("Erreur de téléchargement de la mise à jour"));
    QCOMPARE(french.WhatsNewPopup, QStringLiteral("Voir dans le bloc notes"));
    QCOMPARE(french.LicensePopup, QStringLiteral("Voir dans le bloc notes"));
    // The welcome text is whatever a fresh TVudIvazozWizardFrench holds, so the form leaves it as
    // it is.
    QCOMPARE(french.Welcome, TVudIvazozWizardFrench().Welcome);
  }

  // The desktop is given a full address: a bare host name would be taken for a file.
  void WebSiteOpensItsAddress() {
    const QString bin = QDir::tempPath() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    const QString record = QDir::tempPath() + QStringLiteral("/opened.txt");
    QFile opener(bin + QStringLiteral("/xdg-open"));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    // QString::arg replaces only "%1", which becomes the record path, and leaves the shell's '%s'
    // alone. printf writes its first argument without a newline, so the record can be compared
    // exactly.
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(record).toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Puts the fake opener first on PATH for the rest of the test. The old PATH comes back when
    // the variable object is destroyed.
    const TScopedVariable path("PATH", bin.toUtf8() + ":" + qgetenv("PATH"));
    TfrmAbout form;
    form.show();
    // The window must be exposed before the click, or the label would not receive it.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.lblWebSite, Qt::LeftButton);
    // Retried until it matches, because the opener runs as a separate process and writes its
    // record later.
    QTRY_COMPARE(QString::fromStdString(test::ReadFileText(record.toStdString())),
                 QStringLiteral("http://www.vynsoft.example"));
  }

  void NewsButtonShowsTheServersNews() {
    test::TTestHttpServer server(true);
    // The server is made with `true` and gives a certificate file, which is handed to the program
    // through VYN_CA_FILE.
    const TScopedVariable authority("VYN_CA_FILE",
                                    QByteArray::fromStdString(server.CertificateFile()));
    // The C++ "\\n" puts a literal backslash and n into the file. The viewer must show a real line
    // break in its place, as the expected "Version 2\nCorrections" shows.
    server.Serve("/files/vynWebBrowser.INF", "[update]\r\ndescr=Version 2\\nCorrections\r\n");
    server.Start();
    std::optional<QString> news;
    InAboutBox(QString::fromStdString(server.Url("/files/vynWebBrowser.INF")),
               [&](TfrmAbout* form) {
                 // Armed inside the first handler and before the click, because the news viewer is
                 // modal too and the click returns only after it closes.
                 WhenModal<TfrmShowNews>([&](TfrmShowNews* viewer) {
                   news = viewer->memNews->toPlainText();
                   viewer->bbtClose->click();
                 });
                 form->bbtNews->click();
               });
    // The optional tells a viewer that never opened apart from one that showed empty text.
    QCOMPARE(news, std::optional<QString>(QStringLiteral("Version 2\nCorrections")));
  }

  void UpdateButtonRunsTheWizardFromTheProgramsFolder() {
    test::TErrorRecorder errors;
    QString caption;
    InAboutBox(TestUpdateURL, [&](TfrmAbout* form) {
      // This handler may be handed the about box itself, which is also a QDialog, so only another
      // dialog's title is recorded.
      WhenModal<QDialog>([&](QDialog* wizard) {
        if (wizard != form) caption = wizard->windowTitle();
        QCOMPARE(QDir::currentPath(), QString::fromStdString(ExeDir()));
        wizard->reject();
      });
      // Moves the current folder elsewhere first, so that finding the program's folder during the
      // wizard proves that the button changed it.
      QDir::setCurrent(QDir::tempPath());
      form->bbtUpdate->click();
    });
    QCOMPARE(caption, QString::fromUtf8("Mise à jour de l'application"));
    // The wizard must have been opened and rejected without the error recorder receiving anything.
    QCOMPARE(errors.Errors, QStringList());
  }

  void MenuItemOpensTheAboutBoxOverTheUpdateFile_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("url");
    // An unset variable and an empty one both fall back to the maker's HTTPS file. A set value is
    // passed as it is.
    QTest::newRow("the maker's file")
        << QByteArray() << QStringLiteral("https://www.vynsoft.example/files/vynWebBrowser.INF");
    QTest::newRow("empty variable")
        << QByteArray("") << QStringLiteral("https://www.vynsoft.example/files/vynWebBrowser.INF");
    QTest::newRow("a server of one's own") << QByteArray("http://127.0.0.1:8080/mine.INF")
                                           << QStringLiteral("http://127.0.0.1:8080/mine.INF");
  }
  void MenuItemOpensTheAboutBoxOverTheUpdateFile() {
    QFETCH(QByteArray, variable);
    QFETCH(QString, url);
    const TScopedVariable updateUrl("VYN_UPDATE_URL", variable);
    TfrmMain main;
    QVERIFY(main.mnuAproposDe->isEnabled());
    std::optional<QString> given;
    WhenModal<TfrmAbout>([&](TfrmAbout* form) {
      given = form->FUpdateURL;
      // The about box is parented to the main window whose menu opened it.
      QCOMPARE(form->parentWidget(), &main);
      // An address is passed in every row, so the update button shows in each.
      QVERIFY(form->bbtUpdate->isVisible());
      form->bbtClose->click();
    });
    main.mnuAproposDe->trigger();
    QCOMPARE(given, std::optional<QString>(url));
  }
};

VYN_WINDOW_TEST_MAIN(TAboutBoxTest)

#include "about_box_test.moc"
