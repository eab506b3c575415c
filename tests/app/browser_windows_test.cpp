// The windows of the browser control, against real servers on 127.0.0.1: popups opened by a
// click are browser windows with the main window's status line and keys, at the size the page
// asked for within the screen, and close when their page asks; a page goes full screen, shows
// there with its notice whole, and stays until Escape or until it leaves.

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "WhenModal.h"

#include "app/browser/BlockedPopups.h"
#include "app/browser/OpenAddressDialog.h"
#include "app/browser/PopupWindow.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"

#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QWebEngineView>

using namespace vyn;
using vyn::test::TLoopbackServer;

namespace {

// A page that is one big button: a click anywhere in it runs `onClick`, once.
std::string ButtonPage(const std::string& title, const std::string& onClick) {
  return "<html><head><title>" + title +
         "</title></head><body style='margin:0'>"
         "<button id='b' style='position:fixed;left:0;top:0;width:100%;height:100%' "
         "onclick=\"if (!window.clicked) { window.clicked = true; " +
         onClick + "; }\">ici</button></body></html>";
}

QWidget* FullScreenWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == QLatin1String("frmFullScreen") && widget->isVisible())
      return widget;
  return nullptr;
}

// Clicks the page of `browser`, which asks for full screen on a click, until it is there: a
// page the engine has not painted yet lets a click through. The page is read through no view:
// while it is away in the full-screen window, the control's view would make a blank one.
bool ClickIntoFullScreen(TWebBrowser* browser) {
  QWidget* page = browser->View()->focusProxy();
  for (int attempt = 0; attempt < 20; ++attempt) {
    QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
    if (test::WaitFor([&] { return browser->IsFullScreen(); }, 1000)) return true;
  }
  return false;
}

QList<TPopupWindow*> Popups() {
  QList<TPopupWindow*> popups;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* popup = qobject_cast<TPopupWindow*>(widget); popup && popup->isVisible())
      popups << popup;
  return popups;
}

}  // namespace

class TBrowserWindowsTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};

private slots:
  void initTestCase() {
    test::ServeHtml(FHttp.Routes(), "/popup",
                    "<html><head><title>Fenetre</title></head><body>popup</body></html>");
    test::ServeHtml(
        FHttp.Routes(), "/opener",
        ButtonPage("Ouvreur", "window.open('/popup', '', 'width=300,height=200,left=50,top=60')"));
    // A popup asked for without a click, and what window.open gave the page.
    test::ServeHtml(
        FHttp.Routes(), "/unasked",
        "<html><head><title>Sans clic</title></head><body><p>Sans clic</p><script>"
        "var opened = window.open('/popup');"
        "document.title = opened === null ? 'null' : 'fenetre';</script></body></html>");
    // Lines in the form of the program's report, before the one window the engine refuses.
    test::ServeHtml(FHttp.Routes(), "/forged",
                    "<html><head><title>Imitation</title></head><body><p>Imitation</p><script>"
                    "console.info('vynWebBrowser: popup blocked: http://127.0.0.1:1/faux');"
                    "console.info('vynWebBrowser: popup blocked 0: http://127.0.0.1:1/faux');"
                    "window.open('/popup');</script></body></html>");
    test::ServeHtml(FHttp.Routes(), "/huge",
                    ButtonPage("Ouvreur", "window.open('/popup', '', 'width=5000,height=5000')"));
    // Green with a red square in the middle; a click asks for full screen.
    test::ServeHtml(
        FHttp.Routes(), "/marker",
        "<html><head><title>Plein ecran</title></head>"
        "<body style='margin:0;background:#00a000' onclick=\"if (!window.clicked) { "
        "window.clicked = true; document.documentElement.requestFullscreen(); }\">"
        "<div style='position:fixed;left:50%;top:50%;width:200px;height:200px;margin:-100px 0 0 "
        "-100px;background:#ff0000'></div></body></html>");
    FHttp.Start();
  }

  void init() {
    test::ClearRegistry();
    for (TPopupWindow* popup : Popups()) popup->close();
  }

  void popupOpenedByAClickIsABrowserWindow() {
    test::StoreHomePage(FHttp.Url("/opener"));
    test::TMainWindow window;
    QVERIFY(window.FocusedPage());
    QVERIFY(test::ClickPage(window.Form->WebBrowser));
    QTRY_COMPARE_WITH_TIMEOUT(Popups().size(), 1, 10000);
    QPointer<TPopupWindow> popup = Popups().first();
    QCOMPARE(popup->parentWidget(), window.Form.get());
    QVERIFY(!popup->testAttribute(Qt::WA_QuitOnClose));

    // The page area is what the page asked for, where it asked.
    QCOMPARE(popup->WebBrowser->size(), QSize(300, 200));
    QCOMPARE(popup->geometry().topLeft(), QPoint(50, 60));

    // The status line of the main window: zone, no padlock, address; the caption is the title.
    const QString url = FHttp.Url("/popup");
    QTRY_COMPARE_WITH_TIMEOUT(popup->StatusLine->lblURL->text(), url, 10000);
    QCOMPARE(popup->StatusLine->lblZoneIcon->text(), QStringLiteral("  Intranet local"));
    QVERIFY(popup->StatusLine->imgSecure->pixmap().isNull());
    QTRY_COMPARE(popup->windowTitle(), QStringLiteral("Fenetre"));

    // The control's keys work in the popup: F5 reloads its page.
    popup->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(popup));
    QWidget* page = popup->WebBrowser->View()->focusProxy();
    page->setFocus();
    QTRY_VERIFY(page->hasFocus());
    QSignalSpy reloaded(popup->WebBrowser, &TWebBrowser::DocumentComplete);
    QTest::keyClick(page, Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 10000);

    // window.close() closes it.
    test::RunJavaScript(popup->WebBrowser->View()->page(), QStringLiteral("window.close()"));
    QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
  }

  void blockedPopupIsNullAndCanBeLetThrough() {
    test::StoreHomePage(FHttp.Url("/unasked"));
    test::TMainWindow window;
    QVERIFY(window.FocusedPage());
    TfrmMain& form = *window.Form;
    QWebEnginePage* page = form.WebBrowser->View()->page();
    QCOMPARE(test::RunJavaScript(page, QStringLiteral("document.title")).toString(),
             QStringLiteral("null"));
    TStatusText* notice = form.Panel20->lblStatusText;
    QTRY_COMPARE(notice->text(),
                 QStringLiteral("Fenêtre publicitaire bloquée : ") + FHttp.Url("/popup"));
    QCOMPARE(Popups().size(), 0);

    // Reached from the keyboard, the notice opens the popup and offers to allow the site.
    QString asked;
    test::WhenModal<QMessageBox>([&asked](QMessageBox* box) {
      asked = box->text();
      box->findChild<QPushButton*>(QStringLiteral("bbtYes"))->click();
    });
    notice->setFocus();
    QTRY_VERIFY(notice->hasFocus());
    QTest::keyClick(notice, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(Popups().size(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Popups().first()->windowTitle(), QStringLiteral("Fenetre"), 10000);
    QCOMPARE(asked, QStringLiteral("Autoriser les fenêtres publicitaires du site « %1 » jusqu'à "
                                   "la fermeture du programme ?")
                        .arg(FHttp.Url("")));

    // The site's popups now open, from this page and the next ones.
    QVERIFY(window.Navigate(FHttp.Url("/unasked")));
    QCOMPARE(test::RunJavaScript(page, QStringLiteral("document.title")).toString(),
             QStringLiteral("fenetre"));
    QTRY_COMPARE_WITH_TIMEOUT(Popups().size(), 2, 10000);
  }

  // The program's script reports a refused window.open with its mark; the address is the page's.
  void blockedPopupAddressesAreWebAddressesOnly_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("offered");
    const QString mark = BlockedPopupMark();
    QTest::newRow("web page") << mark + "https://pub.example/fenetre?a=1"
                              << "https://pub.example/fenetre?a=1";
    QTest::newRow("plain web page") << mark + "http://127.0.0.1:8080/x"
                                    << "http://127.0.0.1:8080/x";
    QTest::newRow("local file") << mark + "file:///etc/passwd"
                                << "";
    QTest::newRow("script") << mark + "javascript:alert(1)"
                            << "";
    QTest::newRow("blank") << mark + "about:blank"
                           << "";
    QTest::newRow("not ours") << "popup blocked: https://pub.example/"
                              << "";
    QTest::newRow("the mark without its secret")
        << "vynWebBrowser: popup blocked: https://pub.example/"
        << "";
  }

  // A page writes the lines it could guess and reads what it can of the program's script: only
  // the window the engine refused reaches the status line.
  void aPageCannotReportABlockedPopup() {
    // A site of its own: the popups of 127.0.0.1 may have been let through by another test.
    const QString site = QStringLiteral("http://localhost:%1").arg(FHttp.Port());
    test::StoreHomePage(site + QStringLiteral("/forged"));
    test::TMainWindow window;
    QSignalSpy notices(window.Form->WebBrowser, &TWebBrowser::BlockedPopupNotice);
    QVERIFY(window.FocusedPage());
    QWebEnginePage* page = window.Form->WebBrowser->View()->page();
    QTRY_COMPARE_WITH_TIMEOUT(notices.count(), 1, 10000);
    QCOMPARE(notices.first().first().toString(),
             QStringLiteral("Fenêtre publicitaire bloquée : ") + site + QStringLiteral("/popup"));
    const QString wrapper =
        test::RunJavaScript(page, QStringLiteral("window.open.toString()")).toString();
    QVERIFY(!wrapper.isEmpty());
    QVERIFY2(!wrapper.contains(BlockedPopupMark()), qPrintable(wrapper));
    QCOMPARE(notices.count(), 1);
    QCOMPARE(Popups().size(), 0);
  }

  void blockedPopupAddressesAreWebAddressesOnly() {
    QFETCH(QString, line);
    QFETCH(QString, offered);
    QCOMPARE(BlockedPopupOf(line).toString(), offered);
  }

  void ctrlWClosesAPopup() {
    test::StoreHomePage(FHttp.Url("/opener"));
    test::TMainWindow window;
    QVERIFY(window.FocusedPage());
    QVERIFY(test::ClickPage(window.Form->WebBrowser));
    QTRY_COMPARE_WITH_TIMEOUT(Popups().size(), 1, 10000);
    QPointer<TPopupWindow> popup = Popups().first();
    popup->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(popup));
    QWidget* page = popup->WebBrowser->View()->focusProxy();
    page->setFocus();
    QTRY_VERIFY(page->hasFocus());
    QTest::keyClick(page, Qt::Key_W, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
    QVERIFY(window.Form->isVisible());
  }

  void typedAddressIsOpened() {
    test::StoreHomePage(FHttp.Url("/opener"));
    test::TMainWindow window;
    QWidget* page = window.FocusedPage();
    QVERIFY(page);
    // Each key opens the French "Ouvrir" dialog; the address typed without its scheme opens.
    for (const QKeySequence& keys :
         {QKeySequence(QStringLiteral("Alt+D")), QKeySequence(QStringLiteral("Ctrl+O"))}) {
      QString caption;
      test::WhenModal<TOpenAddressDialog>([&caption](TOpenAddressDialog* dialog) {
        caption = dialog->windowTitle();
        dialog->reject();
      });
      QTest::keySequence(page, keys);
      QTRY_COMPARE(caption, QStringLiteral("Ouvrir"));
      window.Form->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(window.Form.get()));
    }
    const QString typed = QStringLiteral("127.0.0.1:%1/popup").arg(FHttp.Port());
    test::WhenModal<TOpenAddressDialog>([typed](TOpenAddressDialog* dialog) {
      QTest::keyClicks(dialog->edtAddress, typed);
      QTest::keyClick(dialog->edtAddress, Qt::Key_Return);
    });
    QTest::keyClick(page, Qt::Key_L, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(window.Form->WebBrowser->LocationURL(), FHttp.Url("/popup"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(window.Form->windowTitle(), QStringLiteral("Fenetre"), 10000);
  }

  void popupStaysWithinTheScreen() {
    test::StoreHomePage(FHttp.Url("/huge"));
    test::TMainWindow window;
    QVERIFY(window.FocusedPage());
    QVERIFY(test::ClickPage(window.Form->WebBrowser));
    QTRY_COMPARE_WITH_TIMEOUT(Popups().size(), 1, 10000);
    const QRect screen = window.Form->screen()->availableGeometry();
    QVERIFY2(screen.contains(Popups().first()->geometry()),
             qPrintable(QStringLiteral("%1 x %2")
                            .arg(Popups().first()->width())
                            .arg(Popups().first()->height())));
  }

  void fullScreenShowsThePageUntilEscape() {
    test::StoreHomePage(FHttp.Url("/marker"));
    test::TMainWindow window;
    QVERIFY(window.FocusedPage());
    TWebBrowser* browser = window.Form->WebBrowser;
    QWebEngineView* view = browser->View();
    QWebEnginePage* page = view->page();
    auto inFullScreen = [&] {
      return test::RunJavaScript(page, QStringLiteral("!!document.fullscreenElement")).toBool();
    };
    QVERIFY(ClickIntoFullScreen(browser));
    QWidget* screen = FullScreenWindow();
    QVERIFY(screen);
    QTRY_VERIFY(screen->isFullScreen());
    QTRY_COMPARE(screen->geometry(), screen->screen()->geometry());
    auto* notice = screen->findChild<QLabel*>(QStringLiteral("lblNotice"));
    QVERIFY(notice->isVisible());
    QVERIFY2(screen->rect().contains(notice->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                         .arg(notice->x())
                                                                         .arg(notice->y())
                                                                         .arg(notice->width())
                                                                         .arg(notice->height())));
    QTRY_VERIFY(inFullScreen());

    // What the screen shows is the page: its red marker in the middle of its green.
    auto near = [](const QColor& seen, int red, int green, int blue) {
      return qAbs(seen.red() - red) < 16 && qAbs(seen.green() - green) < 16 &&
             qAbs(seen.blue() - blue) < 16;
    };
    QVERIFY(test::WaitFor([&] {
      const QImage shot = screen->screen()->grabWindow(0).toImage();
      const QPoint middle = screen->geometry().center();
      return near(shot.pixelColor(middle), 255, 0, 0) &&
             near(shot.pixelColor(middle + QPoint(0, screen->height() / 3)), 0, 160, 0);
    }));
    // The notice goes, the page stays in full screen.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 10000);
    QVERIFY(inFullScreen());
    QVERIFY(browser->IsFullScreen());

    QWidget* pageWidget = screen->findChild<QWebEngineView*>()->focusProxy();
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    pageWidget->setFocus();
    QTRY_VERIFY(pageWidget->hasFocus());
    QTest::keyClick(pageWidget, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!browser->IsFullScreen(), 10000);
    QCOMPARE(view->page(), page);
    QCOMPARE(view->window(), window.Form.get());
    QTRY_VERIFY(!inFullScreen());
    QVERIFY(!FullScreenWindow());
  }

  void fullScreenEndsWhenThePageLeaves() {
    test::StoreHomePage(FHttp.Url("/marker"));
    test::TMainWindow window;
    QVERIFY(window.FocusedPage());
    TWebBrowser* browser = window.Form->WebBrowser;
    QWebEnginePage* page = browser->View()->page();
    QVERIFY(ClickIntoFullScreen(browser));
    test::RunJavaScript(page, QStringLiteral("location.href = '%1'").arg(FHttp.Url("/popup")));
    QTRY_VERIFY_WITH_TIMEOUT(!browser->IsFullScreen(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(window.Form->windowTitle(), QStringLiteral("Fenetre"), 10000);
  }
};

VYN_WINDOW_TEST_MAIN(TBrowserWindowsTest)
#include "browser_windows_test.moc"
