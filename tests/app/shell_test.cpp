// The main window against real HTTP and HTTPS servers on 127.0.0.1: captions, history buttons,
// padlock, zones, settings at start-up, keyboard routing and the configuration menu.

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "WhenModal.h"

#include "app/GlyphButton.h"
#include "app/browser/FindDialog.h"
#include "app/browser/FrenchDate.h"
#include "app/browser/PageProperties.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"
#include "app/browser/WebDocument.h"
#include "app/config/InternetOptions.h"
#include "app/config/Settings.h"
#include "app/config/uConfig.h"
#include "app/features/uInternetFeatureControls.h"
#include "app/uMain.h"
#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QToolTip>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSslCertificate>
#include <QTabWidget>
#include <QSignalSpy>
#include <QWebEngineView>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

using namespace vyn;
using vyn::test::TLoopbackServer;

namespace {

// This is the settings key for the running test executable, the same key the main window reads at
// creation and writes back.
QString RegPath() {
  return BuildRegPath(QString::fromStdString(ExePath()));
}

using test::StoreHomePage;
using TWindow = test::TMainWindow;

}  // namespace

class TShellTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};
  // FHttps serves the same pages over TLS. Its certificate must be trusted per page with
  // TrustCertificate before the first HTTPS load.
  TLoopbackServer FHttps{true};
  // The server thread polls FReleaseEndless while it holds /endless open. Once set to true it is
  // never reset, so any /endless request after that point finishes at once.
  std::atomic<bool> FReleaseEndless{false};

  // Starts the page that never ends and waits until its load is under way: the control busy
  // on its address after a progress caption. That caption need not be the last one: the
  // address replaces it when the document arrives, and the engine may report no progress after.
  bool StartEndlessLoad(TWindow& window) {
    const QString url = FHttp.Url("/endless");
    bool progressShown = false;
    const QMetaObject::Connection captions =
        connect(window.Form.get(), &QWidget::windowTitleChanged, this, [&](const QString& caption) {
          // Latches to true on the first caption ending in "%...", because later captions (the
          // address, then the title) may replace it before the wait checks.
          progressShown = progressShown || caption.endsWith(QStringLiteral("%..."));
        });
    window.Form->WebBrowser->Navigate2(url);
    // All three conditions must hold together: progress shown, the control busy, and the control's
    // address being the endless page.
    const bool underWay = test::WaitFor([&] {
      return progressShown && window.Form->WebBrowser->Busy() &&
             window.Form->WebBrowser->LocationURL() == url;
    });
    // The connection is dropped before returning because its lambda refers to progressShown, a
    // local of this function.
    disconnect(captions);
    return underWay;
  }

private slots:
  void initTestCase() {
    // Both servers get the same four pages, so the tests can load the same path over HTTP or
    // HTTPS.
    for (TLoopbackServer* server : {&FHttp, &FHttps}) {
      test::ServeHtml(server->Routes(), "/first",
                      "<html><head><title>Premiere page</title></head><body>un</body></html>");
      test::ServeHtml(server->Routes(), "/second",
                      "<html><head><title>Deuxieme page</title></head><body>deux</body></html>");
      test::ServeHtml(server->Routes(), "/untitled", "<html><body>sans titre</body></html>");
      test::ServeHtml(server->Routes(), "/text",
                      "<html><head><title>Texte</title></head><body><p id='p'>Du texte a "
                      "choisir</p></body></html>");
    }
    // A field to edit, and the keys the page itself receives.
    FHttps.Routes().Get("/dated", [](const httplib::Request&, httplib::Response& response) {
      // A fixed Last-Modified date, which the page properties test expects to see back in French
      // form.
      response.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
      response.set_content("<html><head><title>Datee</title></head><body>date</body></html>",
                           "text/html");
    });
    test::ServeHtml(
        FHttp.Routes(), "/edit",
        "<html><head><title>Saisie</title></head><body><input id='e' value='bonjour'><script>"
        "var keys = []; addEventListener('keydown', function (e) { keys.push(e.key); });"
        "</script></body></html>");
    // A page whose body never ends until the test releases it.
    FHttp.Routes().Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
      // The provider sends the head, then holds the body open for up to 3000 × 10 ms = 30 s unless
      // FReleaseEndless turns true. Only then does it end the response.
      response.set_chunked_content_provider("text/html", [this](size_t, httplib::DataSink& sink) {
        const std::string head = "<html><head><title>Sans fin</title></head><body>debut";
        sink.write(head.data(), head.size());
        for (int i = 0; i < 3000 && !FReleaseEndless; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Until done is called, the document never finishes, which keeps the control busy for the
        // stop and Escape tests.
        sink.done();
        return true;
      });
    });
    for (TLoopbackServer* server : {&FHttp, &FHttps}) server->Start();
  }

  // Releases any endless response that still holds a server thread, so the servers are not stuck
  // for up to 30 s on shutdown.
  void cleanupTestCase() { FReleaseEndless = true; }

  // Each test starts with an empty registry, so settings written by one test never reach the next.
  void init() { test::ClearRegistry(); }

  void captionFollowsTheLoad() {
    const QString url = FHttp.Url("/first");
    StoreHomePage(url);
    TWindow window;
    QStringList captions;
    connect(window.Form.get(), &QWidget::windowTitleChanged, this,
            [&](const QString& caption) { captions << caption; });
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    QVERIFY(!captions.isEmpty());
    // The expected sequence is "Loading <url>", then percentage captions, then the bare address,
    // then the page title.
    QCOMPARE(captions.first(), QStringLiteral("Loading ") + url);
    QVERIFY(captions.contains(url));
    QCOMPARE(captions.last(), QStringLiteral("Premiere page"));
    const qsizetype atUrl = captions.indexOf(url);
    // The address must be neither the first nor the last caption. mid(1, atUrl - 1) takes the
    // captions between them: with atUrl = 3, that is captions 1 and 2, and each must be a
    // percentage.
    QVERIFY(atUrl > 0 && atUrl < captions.size() - 1);
    for (const QString& caption : captions.mid(1, atUrl - 1))
      QVERIFY2(caption.endsWith(QStringLiteral("%...")), qPrintable(caption));
  }

  void windowComposition() {
    TfrmMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(781, 480));
    QCOMPARE(form.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.pnlBoutons->geometry(), QRect(0, 0, 781, 41));
    // The status panel fills the bottom 24 pixels: y = 480 - 24 = 456.
    QCOMPARE(form.Panel20->geometry(), QRect(0, 480 - 24, 781, 24));
    // Under the toolbar, the line that says the engine's sandbox is off when it is.
    const auto* sandboxOff = form.findChild<QWidget*>(QStringLiteral("lblSandboxOff"));
    // Without the sandbox line, the page panel starts right under the 41-pixel toolbar; with it,
    // the panel starts lower by that line's height.
    const int top = 41 + (sandboxOff ? sandboxOff->height() : 0);
    QCOMPARE(form.Panel2->geometry(), QRect(0, top, 781, 480 - top - 24));
    // The browser sits 4 pixels inside the page panel on every side.
    QCOMPARE(form.WebBrowser->geometry(), form.Panel2->rect().adjusted(4, 4, -4, -4));

    // Toolbar order, 8 pixels between buttons, the configuration button at the right; only
    // the first six carry a hint, and no hint is ever shown.
    const QList<QPair<TGlyphButton*, QString>> buttons = {
        {form.bbtGoHome, "Home"}, {form.bbtGoBack, "Go Back"},  {form.bbtGoForward, "Go Forward"},
        {form.bbtStop, "Stop"},   {form.bbtRefresh, "Refresh"}, {form.bbtGoSearch, "Go Search"},
        {form.bbtUndo, ""},       {form.bbtRedo, ""},           {form.bbtPaste, ""},
        {form.bbtSelectAll, ""},  {form.bbtFind, ""},           {form.bbtPrintPreview, ""},
        {form.bbtPrint, ""},      {form.bbtProperties, ""}};
    // Visible buttons are expected at x = 4, 45, 86, … (33 wide plus an 8-pixel gap). bbtConfig
    // stays at 781 - 4 - 33 = 744 whatever else is shown.
    auto checkRow = [&](const QList<TGlyphButton*>& shown) {
      int x = 4;
      for (TGlyphButton* button : shown) {
        QCOMPARE(button->geometry(), QRect(x, 4, 33, 33));
        x += 33 + 8;
      }
      QCOMPARE(form.bbtConfig->geometry(), QRect(781 - 4 - 33, 4, 33, 33));
    };
    QList<TGlyphButton*> all;
    for (const auto& [button, hint] : buttons) {
      all << button;
      QCOMPARE(button->toolTip(), hint);
    }
    checkRow(all);
    // bbtGoHome has the hint "Home", yet a tooltip event sent straight to it must still leave no
    // tooltip visible.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), form.bbtGoHome->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form.bbtGoHome, &help);
    QVERIFY(!QToolTip::isVisible());

    // Hidden buttons take no room: the others close up from the left.
    form.FConfig.PagePrecedente = false;
    form.FConfig.Coller = false;
    form.ApplyButtonVisibility();
    // Activating the layout applies the hidden buttons now, so the geometries read back below
    // already reflect the closing up.
    form.pnlBoutons->layout()->activate();
    all.removeOne(form.bbtGoBack);
    all.removeOne(form.bbtPaste);
    checkRow(all);

    // Status line, left to right: padlock, zone icon, zone name, address.
    QCOMPARE(form.imgSecure->geometry(), QRect(4, 4, 16, 16));
    QCOMPARE(form.imgZoneIcon->geometry(), QRect(28, 4, 16, 16));
    QCOMPARE(form.lblZoneIcon->x(), 44);
    QCOMPARE(form.lblURL->x(), form.lblZoneIcon->geometry().right() + 1 + 8);
    QVERIFY(form.imgLock->isHidden());
    // The lock image carries its pixmap even while hidden; only its visibility changes.
    QVERIFY(!form.imgLock->pixmap().isNull());
  }

  void longAddressKeepsTheWindowSize() {
    const QString url = FHttp.Url("/first?q=") + QString(3000, QLatin1Char('a'));
    StoreHomePage(url);
    TWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    QCOMPARE(form.lblURL->text(), url);
    // The short wait lets any resize caused by the 3000-character label happen before the size is
    // checked.
    QTest::qWait(50);
    QCOMPARE(form.size(), QSize(781, 480));
    // The status panel must stay inside the 781-pixel window even though the address label holds
    // the long text.
    QVERIFY(form.Panel20->geometry().right() < 781);
  }

  void untitledPageGivesAnEmptyCaption() {
    StoreHomePage(FHttp.Url("/untitled"));
    TWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    QCOMPARE(window.Form->windowTitle(), QString());
  }

  void progressCaption_data() {
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("progressMax");
    QTest::addColumn<QString>("caption");
    // The expected percentage is progress * 100 / progressMax, truncated: 50 * 100 / 200 = 25.
    QTest::newRow("quarter") << 50 << 200 << "25%...";
    // 2 * 100 / 3 = 66.67, which is cut to 66 and not rounded to 67.
    QTest::newRow("truncated") << 2 << 3 << "66%...";
    // 30000000 * 100 = 3000000000 is beyond the int range, yet the caption must still read 50%.
    QTest::newRow("large values") << 30000000 << 60000000 << "50%...";
    // A zero maximum, progress beyond the maximum, and progress -1 each give an empty caption.
    QTest::newRow("no maximum") << 0 << 0 << "";
    QTest::newRow("beyond maximum") << 300 << 200 << "";
    QTest::newRow("finished") << -1 << 100 << "";
  }

  void progressCaption() {
    QFETCH(int, progress);
    QFETCH(int, progressMax);
    QFETCH(QString, caption);
    TfrmMain form;  // never shown: no document, so the title is empty
    form.WebBrowserProgressChange(progress, progressMax);
    QCOMPARE(form.windowTitle(), caption);
  }

  void backAndForwardFollowTheHistory() {
    StoreHomePage(FHttp.Url("/first"));
    TWindow window;
    TfrmMain& form = *window.Form;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    QVERIFY(!form.bbtGoBack->isEnabled());
    QVERIFY(window.Navigate(FHttp.Url("/second")));
    // QTRY is used because the history buttons update asynchronously after the document is
    // complete.
    QTRY_VERIFY(form.bbtGoBack->isEnabled());
    QVERIFY(!form.bbtGoForward->isEnabled());

    form.bbtGoBack->click();
    // The home page, /second and the return to /first make three completed documents.
    QVERIFY(window.WaitForDocuments(3));
    QTRY_VERIFY(!form.bbtGoBack->isEnabled());
    QVERIFY(form.bbtGoForward->isEnabled());
    QCOMPARE(form.lblURL->text(), FHttp.Url("/first"));

    form.bbtGoBack->click();  // nothing to go back to: swallowed
    QVERIFY(window.Navigate(FHttp.Url("/text")));
    QTRY_VERIFY(!form.bbtGoForward->isEnabled());
    QVERIFY(form.bbtGoBack->isEnabled());
  }

  void padlockOnlyForSecurePages() {
    StoreHomePage(FHttps.Url("/first"));
    TWindow window;
    TfrmMain& form = *window.Form;
    // The certificate is trusted before show, so the very first HTTPS load accepts the server's
    // certificate.
    test::TrustCertificate(form.WebBrowser->View()->page(), FHttps.CertificateDer());
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    QCOMPARE(form.lblURL->text(), FHttps.Url("/first"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Premiere page"));
    QVERIFY(!form.imgSecure->pixmap().isNull());

    QVERIFY(window.Navigate(FHttp.Url("/second")));
    // Moving to a plain HTTP page must clear the padlock pixmap.
    QVERIFY(form.imgSecure->pixmap().isNull());

    // A secure address that fails (a plain server answering) ends on the error page: no padlock.
    QVERIFY(window.Navigate(QStringLiteral("https://127.0.0.1:%1/first").arg(FHttp.Port())));
    QCOMPARE(form.lblURL->text(), QStringLiteral("https://127.0.0.1:%1/first").arg(FHttp.Port()));
    QVERIFY(form.imgSecure->pixmap().isNull());
  }

  void zoneOfTheAddress() {
    const QString file =
        QDir(QString::fromStdString(test::TestRoot())).filePath(QStringLiteral("page.html"));
    test::WriteFileText(file.toStdString(),
                        "<html><head><title>Local</title></head><body>ici</body></html>");
    StoreHomePage(FHttp.Url("/first"));
    TWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    // Zone captions start with two spaces. An HTTP page on the loopback address is expected in the
    // local intranet zone.
    QCOMPARE(form.lblZoneIcon->text(), QStringLiteral("  Intranet local"));
    QVERIFY(!form.imgZoneIcon->pixmap().isNull());

    QVERIFY(window.Navigate(QUrl::fromLocalFile(file).toString()));
    // A file: address falls in the local computer's zone, "Poste de travail".
    QCOMPARE(form.lblZoneIcon->text(), QStringLiteral("  Poste de travail"));

    // A site list entry puts the loopback address among the trusted sites; a zone whose icon
    // path has no '#' shows no icon.
    TRegistry registry;
    QVERIFY(
        registry.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Internet "
                         "Settings\\ZoneMap\\Domains\\127.0.0.1",
                         true));
    registry.WriteInteger("http", 2);
    registry.CloseKey();
    QVERIFY(registry.OpenKey(
        "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Zones\\2", true));
    registry.WriteString("DisplayName", "Amis");
    registry.WriteString("Icon", "vynzones.dll");
    QVERIFY(window.Navigate(FHttp.Url("/second")));
    QCOMPARE(form.lblZoneIcon->text(), QStringLiteral("  Amis"));
    QVERIFY(form.imgZoneIcon->pixmap().isNull());

    // A zone value that is not text is passed over; a store that cannot be read gives no
    // zone at all. Neither stops the page nor shows an error.
    test::TErrorRecorder errors;
    // With DisplayName now an integer, zone 2's own name is passed over and "Sites de confiance"
    // is shown, while the icon path "#2" gives an icon again.
    registry.WriteInteger("DisplayName", 5);
    registry.WriteString("Icon", "vynzones.dll#2");
    registry.CloseKey();
    QVERIFY(window.Navigate(FHttp.Url("/first")));
    QCOMPARE(form.lblZoneIcon->text(), QStringLiteral("  Sites de confiance"));
    QVERIFY(!form.imgZoneIcon->pixmap().isNull());
    // Replacing the current user's hive file with plain text makes the store unreadable; the zone
    // caption is then just its two leading spaces.
    test::WriteFileText(HiveFilePath(THiveRoot::HKEY_CURRENT_USER), "ceci n'est pas un registre");
    QVERIFY(window.Navigate(FHttp.Url("/second")));
    QCOMPARE(form.lblZoneIcon->text(), QStringLiteral("  "));
    QVERIFY(form.imgZoneIcon->pixmap().isNull());
    QCOMPARE(form.lblURL->text(), FHttp.Url("/second"));
    QVERIFY2(errors.Errors.isEmpty(), qPrintable(errors.Errors.join('\n')));
  }

  // With no settings key at all, since init cleared the registry, the first start requests the
  // default home page and writes every value.
  void firstStartWritesEveryValue() {
    TWindow window;
    TfrmMain& form = *window.Form;
    QSignalSpy requested(form.WebBrowser, &TWebBrowser::BeforeNavigate2);
    form.show();
    QVERIFY(test::WaitFor([&] { return !requested.isEmpty(); }));
    QCOMPARE(requested.first().first().toString(), QStringLiteral("https://www.vynsoft.example/"));

    TRegistry registry;
    QVERIFY(registry.OpenKeyReadOnly(RegPath().toStdString()));
    // Exactly 15 values are written: HomePage plus one flag per toolbar button, each checked to be
    // 1.
    QCOMPARE(registry.GetValueNames().size(), size_t(15));
    QCOMPARE(registry.ReadString("HomePage"), std::string("https://www.vynsoft.example/"));
    for (const TToolbarButton& button : ToolbarButtons)
      QCOMPARE(registry.ReadInteger(button.RegistryName), 1);
    for (QAbstractButton* button : form.pnlBoutons->findChildren<QAbstractButton*>())
      QVERIFY2(!button->isHidden(), qPrintable(button->objectName()));
  }

  // A key that exists but holds no values differs from a missing key: every flag then reads as off
  // and nothing is written back.
  void keyWithoutValuesHidesEveryButton() {
    TRegistry registry;
    QVERIFY(registry.CreateKey(RegPath().toStdString()));
    TWindow window;
    TfrmMain& form = *window.Form;
    QSignalSpy requested(form.WebBrowser, &TWebBrowser::BeforeNavigate2);
    form.show();
    for (QAbstractButton* button : form.pnlBoutons->findChildren<QAbstractButton*>())
      QCOMPARE(button->isHidden(), button != form.bbtConfig);
    for (const char* spacer : {"pnlGoHome", "pnlFind", "pnlPrint"})
      QVERIFY(form.findChild<QWidget*>(QLatin1String(spacer))->isHidden());
    // Home falls back to the control's own home page.
    QVERIFY(window.WaitForDocuments(1));
    // With no stored HomePage, the control's own qrc home page is requested.
    QCOMPARE(requested.first().first().toString(), QStringLiteral("qrc:/vyn/pages/home.html"));
    QVERIFY(registry.OpenKeyReadOnly(RegPath().toStdString()));
    QVERIFY(registry.GetValueNames().empty());
  }

  void storedFlagOfTwoIsWrittenBackAsOne() {
    TRegistry registry;
    QVERIFY(registry.OpenKey(RegPath().toStdString(), true));
    // Any nonzero flag reads as true, and an absent one (Imprimer) reads as false. SaveConfig then
    // writes them as 1 and 0.
    registry.WriteInteger("Coller", 2);
    TfrmMain form;
    QVERIFY(form.FConfig.Coller);
    QVERIFY(!form.FConfig.Imprimer);
    form.SaveConfig();
    QCOMPARE(registry.ReadInteger("Coller"), 1);
    QCOMPARE(registry.ReadInteger("Imprimer"), 0);
  }

  void wrongValueTypeIsReportedAndTheWindowOpens() {
    TRegistry registry;
    QVERIFY(registry.OpenKey(RegPath().toStdString(), true));
    registry.WriteString("HomePage", FHttp.Url("/first").toStdString());
    registry.WriteInteger("PageAccueil", 0);
    // PagePrecedente is stored as text where an integer is read, which triggers the reported type
    // error after HomePage and PageAccueil were already read.
    registry.WriteString("PagePrecedente", "1");
    test::TErrorRecorder errors;
    TWindow window;
    TfrmMain& form = *window.Form;
    QCOMPARE(errors.Errors,
             QStringList{QStringLiteral("Type de données incorrect pour 'PagePrecedente'")});
    // Fields read before the error keep their values; the rest of the creation is skipped.
    QCOMPARE(form.FConfig.HomePage, FHttp.Url("/first"));
    QVERIFY(!form.bbtGoHome->isHidden());
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    QCOMPARE(form.windowTitle(), QStringLiteral("Premiere page"));
    // Nothing was written over the stored values.
    QCOMPARE(registry.GetDataType("PagePrecedente"), uint32_t(REG_SZ));
  }

  void showButtonsCommand() {
    TfrmMain form;
    QAction* showButtons = nullptr;
    for (QAction* action : form.SystemMenu()->actions())
      if (action->data().toInt() == TfrmMain::ShowButtonsCommand) showButtons = action;
    QVERIFY(showButtons);
    QCOMPARE(showButtons->text(), QStringLiteral("Show buttons"));
    form.pnlBoutons->hide();
    showButtons->trigger();
    QVERIFY(!form.pnlBoutons->isHidden());
  }

  void pageKeysNeverReachWindowAccelerators() {
    StoreHomePage(FHttp.Url("/text"));
    TWindow window;
    TfrmMain& form = *window.Form;
    int fired = 0;
    // Each key gets a shortcut on the form that counts its activations, so any key that escapes
    // the page would show up in fired.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
      auto* shortcut = new QShortcut(QKeySequence(key), &form);
      connect(shortcut, &QShortcut::activated, this, [&] { ++fired; });
    }
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(window.WaitForDocuments(1));
    // The focus proxy is the widget that actually receives keyboard input for the web view.
    QWidget* page = form.WebBrowser->View()->focusProxy();
    QVERIFY(page);
    page->setFocus();
    QTRY_VERIFY(page->hasFocus());
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
      QTest::keyClick(page, key);
    QCOMPARE(fired, 0);
    // The same keys outside the page do reach them.
    form.bbtConfig->setFocus();
    QTest::keyClick(form.bbtConfig, Qt::Key_Backspace);
    // The same Backspace, typed with bbtConfig focused, fires exactly one shortcut.
    QCOMPARE(fired, 1);
  }

  // Keys typed in the page: the control's own accelerators act on the control.
  void pageAcceleratorsMoveThroughTheHistory() {
    StoreHomePage(FHttp.Url("/first"));
    TWindow window;
    TfrmMain& form = *window.Form;
    QWidget* page = window.FocusedPage();
    QVERIFY(page);
    QVERIFY(window.Navigate(FHttp.Url("/second")));
    page->setFocus();
    QTRY_VERIFY(page->hasFocus());

    // Backspace and the bare arrows are the page's: no history move.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Right}) QTest::keyClick(page, key);
    // A WaitFor whose predicate is always false is a fixed 300 ms pause, giving any wrong history
    // move time to start.
    test::WaitFor([] { return false; }, 300);
    QCOMPARE(form.WebBrowser->LocationURL(), FHttp.Url("/second"));

    QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);
    // Alt+Left goes back. The home page, /second and the return make three completed documents.
    QVERIFY(window.WaitForDocuments(3));
    QCOMPARE(form.WebBrowser->LocationURL(), FHttp.Url("/first"));
    QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier);  // nothing before the first page
    QTest::keyClick(page, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(window.WaitForDocuments(4));
    QCOMPARE(form.WebBrowser->LocationURL(), FHttp.Url("/second"));

    QSignalSpy started(form.WebBrowser->View()->page(), &QWebEnginePage::loadStarted);
    QTest::keyClick(page, Qt::Key_F5);
    QVERIFY(window.WaitForDocuments(5));
    // F5 reloads the page exactly once: one loadStarted, and the address is unchanged.
    QCOMPARE(started.count(), 1);
    QCOMPARE(form.WebBrowser->LocationURL(), FHttp.Url("/second"));

    // Outside the page the keys are not the control's.
    form.bbtConfig->setFocus();
    QTest::keyClick(form.bbtConfig, Qt::Key_F5);
    QTest::keyClick(form.bbtConfig, Qt::Key_Left, Qt::AltModifier);
    test::WaitFor([] { return false; }, 300);
    QCOMPARE(started.count(), 1);
    QCOMPARE(form.WebBrowser->LocationURL(), FHttp.Url("/second"));
  }

  void escapeStopsALoadInTheControlAndIsThePagesOtherwise() {
    StoreHomePage(FHttp.Url("/edit"));
    TWindow window;
    TfrmMain& form = *window.Form;
    QWidget* page = window.FocusedPage();
    QVERIFY(page);
    // With no load running, Escape reaches the page's script, which records it in keys.
    QTest::keyClick(page, Qt::Key_Escape);
    QTRY_COMPARE(test::RunJavaScript(form.WebBrowser->View()->page(), QStringLiteral("keys.join()"))
                     .toString(),
                 QStringLiteral("Escape"));

    QVERIFY(StartEndlessLoad(window));
    QTest::keyClick(page, Qt::Key_Escape);
    QVERIFY(test::WaitFor([&] { return window.Completed.count() >= 2; },
                          20000));  // the page alone takes 30 s
    QVERIFY(!form.WebBrowser->Busy());
  }

  void pageAcceleratorsOpenFindAndPrint() {
    StoreHomePage(FHttp.Url("/text"));
    TWindow window;
    TfrmMain& form = *window.Form;
    QWidget* page = window.FocusedPage();
    QVERIFY(page);
    // Ctrl+F typed in the page opens the find dialog, which is not modal and so can be checked
    // right away.
    QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
    auto* find = form.findChild<TFindDialog*>();
    QVERIFY(find && find->isVisible());
    find->close();

    page->setFocus();
    bool printing = false;
    // The handler is registered before the key, because Ctrl+P opens the print dialog modally and
    // the key click returns only after the handler rejects it.
    test::WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
      printing = true;
      dialog->reject();
    });
    QTest::keyClick(page, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(printing);
  }

  // The editing keys are the page's own: the engine edits with them, and pages see them first.
  void editingKeysEditThePage() {
    StoreHomePage(FHttp.Url("/edit"));
    TWindow window;
    QWidget* page = window.FocusedPage();
    QVERIFY(page);
    QWebEnginePage* web = window.Form->WebBrowser->View()->page();
    // field() returns "value|selectionStart-selectionEnd"; for example, "bonjour|0-7" means the
    // whole word is selected.
    auto field = [&] {
      return test::RunJavaScript(
                 web, QStringLiteral("var e = document.getElementById('e');"
                                     "e.value + '|' + e.selectionStart + '-' + e.selectionEnd"))
          .toString();
    };
    test::RunJavaScript(web, QStringLiteral("document.getElementById('e').focus()"));
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard is cleared so that the copy check below can only see text put there by Ctrl+C.
    clipboard->clear();

    QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(field(), QStringLiteral("bonjour|0-7"));
    QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
    QTRY_COMPARE(clipboard->text(), QStringLiteral("bonjour"));
    clipboard->clear();
    QTest::keyClick(page, Qt::Key_X, Qt::ControlModifier);
    QTRY_COMPARE(field(), QStringLiteral("|0-0"));
    QCOMPARE(clipboard->text(), QStringLiteral("bonjour"));
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    // After the undo, only the value part is compared; the selection is not checked.
    QTRY_COMPARE(field().section(QLatin1Char('|'), 0, 0), QStringLiteral("bonjour"));
    QTest::keyClick(page, Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(field(), QStringLiteral("|0-0"));
    clipboard->setText(QStringLiteral("au revoir"));
    QTest::keyClick(page, Qt::Key_V, Qt::ControlModifier);
    // Pasting the 9 characters of "au revoir" into the emptied field leaves the caret at 9.
    QTRY_COMPARE(field(), QStringLiteral("au revoir|9-9"));
  }

  void textSelectionMovesTheFocusIntoThePage() {
    StoreHomePage(FHttp.Url("/text"));
    TWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(window.WaitForDocuments(1));
    QWebEnginePage* page = form.WebBrowser->View()->page();
    form.WebBrowser->View()->focusProxy()->setFocus();
    QSignalSpy updates(form.WebBrowser, &TWebBrowser::CommandStateChange);
    // select() runs the script, then waits for a CSC_UPDATECOMMANDS notice, so the control has
    // seen the new selection before the checks run.
    auto select = [&](const char* script) {
      updates.clear();
      test::RunJavaScript(page, QString::fromLatin1(script));
      QVERIFY(test::WaitFor(
          [&] {
            for (const QList<QVariant>& update : updates)
              if (update.first().toInt() == CSC_UPDATECOMMANDS) return true;
            return false;
          },
          10000));
    };

    select(
        "var r = document.createRange(); r.selectNodeContents(document.getElementById('p'));"
        "getSelection().removeAllRanges(); getSelection().addRange(r);");
    QCOMPARE(form.WebBrowser->Document()->SelectionType(), QStringLiteral("Text"));
    form.bbtConfig->setFocus();
    // The handler is called directly while bbtConfig has the focus; a text selection must pull the
    // focus into the browser.
    form.WebBrowserCommandStateChange(CSC_UPDATECOMMANDS, true);
    QVERIFY(test::WaitFor(
        [&] { return form.WebBrowser->isAncestorOf(QApplication::focusWidget()); }, 5000));

    // A caret is no text selection: the focus stays where the user put it.
    select("getSelection().collapse(document.getElementById('p').firstChild, 2)");
    QCOMPARE(form.WebBrowser->Document()->SelectionType(), QStringLiteral("None"));
    form.bbtConfig->setFocus();
    form.WebBrowserCommandStateChange(CSC_UPDATECOMMANDS, true);
    QVERIFY(form.bbtConfig->hasFocus());
  }

  void configurationMenuOpensBelowItsButton() {
    TfrmMain form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint below = form.bbtConfig->mapToGlobal(QPoint(0, form.bbtConfig->height()));
    // The window is moved by 37, 23, and the next check waits until the button's global position
    // has moved by the same offset.
    form.move(form.pos() + QPoint(37, 23));
    // The window system moves the window a moment later.
    QTRY_COMPARE(form.bbtConfig->mapToGlobal(QPoint(0, form.bbtConfig->height())),
                 below + QPoint(37, 23));
    form.bbtConfigClick();
    QTRY_VERIFY(form.pmConfiguration->isVisible());
    // The menu must open at the button's bottom-left corner in global coordinates, taken after the
    // move.
    QCOMPARE(form.pmConfiguration->pos(),
             form.bbtConfig->mapToGlobal(QPoint(0, form.bbtConfig->height())));
    QStringList captions;
    for (QAction* action : form.pmConfiguration->actions())
      captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(captions, (QStringList{"Options ...", "Options Internet ...",
                                    "Internet Feature Controls ...", "-", "A propos de..."}));
    form.pmConfiguration->close();
  }

  // Each entry of the configuration menu, chosen with the mouse, opens its dialog modally over
  // the main window; the dialog is gone once closed.
  void configurationMenuEntriesOpenTheirDialogs() {
    TfrmMain form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.move(40, 30);  // away from the screen's centre, where the window first shows
    auto choose = [&](QAction* entry) {
      form.bbtConfig->click();
      QTRY_VERIFY(form.pmConfiguration->isVisible());
      // The entry is chosen from the keyboard: newer Qt menus under Xvfb take no hover from a
      // synthetic mouse, so a click there may land on no entry.
      form.pmConfiguration->setActiveAction(entry);
      QTest::keyClick(form.pmConfiguration, Qt::Key_Return);
    };
    // Each dialog must be modal and parented to the main window.
    auto check = [&](QDialog* dialog) {
      QVERIFY(dialog->isModal());
      QCOMPARE(dialog->parentWidget(), &form);
    };

    QString shown;
    test::WhenModal<TfrmConfiguration>([&](TfrmConfiguration* dialog) {
      check(dialog);
      // The configuration dialog shows the home page from the window's current settings.
      QCOMPARE(dialog->lbledtHomePage->text(), form.FConfig.HomePage);
      shown = dialog->windowTitle();
    });
    choose(form.mnuOptions);
    QCOMPARE(shown, QStringLiteral("Configuration"));

    test::WhenModal<TfrmInternetOptions>([&](TfrmInternetOptions* dialog) {
      check(dialog);
      shown = dialog->windowTitle();
    });
    choose(form.InternetExploreroptions1);
    // Only a title that is non-empty and different from the configuration dialog's is required
    // here.
    QVERIFY(!shown.isEmpty() && shown != QLatin1String("Configuration"));

    shown.clear();
    test::WhenModal<TfrmInternetFeatureControls>([&](TfrmInternetFeatureControls* dialog) {
      check(dialog);
      QCOMPARE(dialog->PageControl->currentIndex(), 0);
      // Qt allows for a window manager's frame of 10 x 40 it cannot see.
      const QPoint offset = dialog->frameGeometry().center() - form.frameGeometry().center();
      QVERIFY2(qAbs(offset.x()) <= 10 && qAbs(offset.y()) <= 40,
               qPrintable(QStringLiteral("%1, %2").arg(offset.x()).arg(offset.y())));
      shown = dialog->windowTitle();
    });
    choose(form.mnuInternetFeatureControls);
    QCOMPARE(shown, QStringLiteral("Internet Feature Controls"));

    // After the three dialogs are closed, none remains a child of the window.
    QVERIFY(form.findChildren<QDialog*>().isEmpty());
  }

  void commandsWithoutDocumentDoNothing() {
    TfrmMain form;  // never shown: nothing loaded
    test::TErrorRecorder errors;
    // Each command run with no loaded document must report no error and open no dialog.
    form.bbtFindClick();
    form.bbtPropertiesClick();
    form.bbtGoBackClick();
    form.bbtPasteClick();
    QVERIFY(errors.Errors.isEmpty());
    QVERIFY(form.findChildren<QDialog*>().isEmpty());
  }

  void errorsLeavingHandlersAreReported() {
    TfrmMain form;
    test::TErrorRecorder errors;
    // The exception leaves a queued slot. The test expects its message in the recorded errors and
    // the event loop to keep running.
    QTimer::singleShot(0, &form, [] { throw std::runtime_error("Echec du gestionnaire"); });
    QVERIFY(test::WaitFor([&] { return !errors.Errors.isEmpty(); }, 5000));
    QCOMPARE(errors.Errors, QStringList{QStringLiteral("Echec du gestionnaire")});
    // The loop goes on.
    bool later = false;
    QTimer::singleShot(0, &form, [&] { later = true; });
    QVERIFY(test::WaitFor([&] { return later; }, 5000));
  }

  void pageThatNeverEndsCanBeStopped() {
    StoreHomePage(FHttp.Url("/first"));
    TWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    QVERIFY(StartEndlessLoad(window));
    // Still one completion: the endless page has not completed on its own.
    QCOMPARE(window.Completed.count(), 1);
    form.bbtStop->click();
    // Stop ends the load, and that counts as the second completed document.
    QVERIFY(window.WaitForDocuments(2));
    QVERIFY(!form.WebBrowser->Busy());
    QVERIFY(!form.windowTitle().endsWith(QStringLiteral("%...")));
    // Releases the server thread now instead of after 30 s.
    FReleaseEndless = true;
  }

  void findDialogSearchesThePage() {
    StoreHomePage(FHttp.Url("/text"));
    TWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    form.bbtFindClick();
    auto* dialog = form.findChild<TFindDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    dialog->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(QStringLiteral("texte"));
    dialog->FindNext(false);
    auto* status = dialog->findChild<QLabel*>(QStringLiteral("lblStatus"));
    // The status label stays empty until the search has finished.
    QVERIFY(test::WaitFor([&] { return !status->text().isEmpty(); }, 10000));
    // "texte" occurs once in the page, so the status reads "1 sur 1".
    QCOMPARE(status->text(), QStringLiteral("1 sur 1"));
    dialog->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(QStringLiteral("absent"));
    dialog->FindNext(false);
    QVERIFY(
        test::WaitFor([&] { return status->text() == QLatin1String("Texte introuvable"); }, 10000));
    form.bbtFindClick();  // the same dialog comes back
    QCOMPARE(form.findChildren<TFindDialog*>().size(), 1);
    dialog->close();
  }

  void pagePropertiesDialogDescribesThePage() {
    StoreHomePage(FHttps.Url("/dated"));
    TWindow window;
    TfrmMain& form = *window.Form;
    test::TrustCertificate(form.WebBrowser->View()->page(), FHttps.CertificateDer());
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    QMap<QString, QString> shown;
    int addressWidth = 0;
    QTimer poll;
    // A 20 ms poll is needed because bbtPropertiesClick blocks in the modal dialog's loop. It acts
    // only once lblType is filled and lblSubject no longer shows the "…" placeholder.
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<TPagePropertiesDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->findChild<QLabel*>(QStringLiteral("lblType"))->text().isEmpty() ||
          dialog->findChild<QLabel*>(QStringLiteral("lblSubject"))->text() == QStringLiteral("…"))
        return;
      for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->objectName().isEmpty()) shown[label->objectName()] = label->text();
      auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("edtAddress"));
      shown["edtAddress"] = address->text();
      // This is the spare width in the address field once its text is drawn; a positive value
      // means the whole address fits.
      addressWidth = address->width() - address->fontMetrics().horizontalAdvance(address->text());
      dialog->accept();
    });
    poll.start(20);
    // After 15 s, any modal still open is closed, so a dialog that never fills in cannot hang the
    // test.
    QTimer::singleShot(15000, this, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    form.bbtPropertiesClick();
    QCOMPARE(shown.value("lblTitle"), QStringLiteral("Datee"));
    QCOMPARE(shown.value("edtAddress"), FHttps.Url("/dated"));
    QVERIFY2(addressWidth > 0, "the address is cut");
    QCOMPARE(shown.value("lblType"), QStringLiteral("text/html"));
    QCOMPARE(shown.value("lblZone"), QStringLiteral("Intranet local"));
    QCOMPARE(shown.value("lblConnection"), QStringLiteral("Chiffrée"));
    QVERIFY(shown.value("lblSize").endsWith(QStringLiteral(" octets")));
    // Dates in the French form, and the server's certificate.
    QCOMPARE(shown.value("lblModified"),
             FrenchDateTime(QDateTime(QDate(2015, 10, 21), QTime(7, 28), Qt::UTC)));
    QVERIFY2(shown.value("lblModified").contains(QStringLiteral(" octobre 2015 à ")),
             qPrintable(shown.value("lblModified")));
    QCOMPARE(shown.value("lblSubject"), QStringLiteral("127.0.0.1"));
    QCOMPARE(shown.value("lblIssuer"), QStringLiteral("127.0.0.1"));
    const QSslCertificate certificate(FHttps.CertificateDer(), QSsl::Der);
    QCOMPARE(shown.value("lblValidUntil"), FrenchDateTime(certificate.expiryDate()));
  }

  void printPreviewRendersThePage() {
    StoreHomePage(FHttp.Url("/text"));
    TWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    test::TErrorRecorder errors;
    int pages = -1;
    QTimer poll;
    // Same polling scheme: the preview is read once its widget has rendered at least one page,
    // then rejected.
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      if (!preview) return;
      auto* widget = preview->findChild<QPrintPreviewWidget*>();
      if (!widget || widget->pageCount() == 0) return;
      pages = widget->pageCount();
      preview->reject();
    });
    poll.start(20);
    QTimer::singleShot(20000, this, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    form.bbtPrintPreviewClick();
    // The short /text page previews as a single page; pages stays -1 if the preview never
    // rendered.
    QCOMPARE(pages, 1);
    QVERIFY(errors.Errors.isEmpty());
  }

  void settingsKeyFollowsTheExecutableName_data() {
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("key");
    // The key is a fixed prefix followed by the executable's file name, with any extension kept
    // and no separator.
    QTest::newRow("installed") << "/opt/vyn/vynWebBrowser"
                               << "Software\\www.vynsoft.example\\WebBrowservynWebBrowser";
    QTest::newRow("renamed copy") << "/home/jean/copie.bin"
                                  << "Software\\www.vynsoft.example\\WebBrowsercopie.bin";
  }

  void settingsKeyFollowsTheExecutableName() {
    QFETCH(QString, executable);
    QFETCH(QString, key);
    QCOMPARE(BuildRegPath(executable), key);
  }

  void invalidHomePageIsSwallowed() {
    // The address has an unclosed IPv6 bracket. It must produce neither a navigation request nor a
    // reported error.
    StoreHomePage(QStringLiteral("http://[::1"));
    test::TErrorRecorder errors;
    TfrmMain form;
    QSignalSpy requested(form.WebBrowser, &TWebBrowser::BeforeNavigate2);
    form.show();
    test::WaitFor([] { return false; }, 300);
    QVERIFY(errors.Errors.isEmpty());
    QVERIFY(requested.isEmpty());
  }
};

VYN_WINDOW_TEST_MAIN(TShellTest)
#include "shell_test.moc"
