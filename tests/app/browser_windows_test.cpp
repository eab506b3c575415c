// The windows of the browser control, against real servers on 127.0.0.1: popups opened by a
// click are browser windows with the main window's status line and keys, at the size the page
// asked for within the screen, and close when their page asks; a page goes full screen and
// Escape brings it back.

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"

#include "app/browser/PopupWindow.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"

#include <QLabel>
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
    test::ServeHtml(FHttp.Routes(), "/huge",
                    ButtonPage("Ouvreur", "window.open('/popup', '', 'width=5000,height=5000')"));
    test::ServeHtml(FHttp.Routes(), "/full",
                    ButtonPage("Plein ecran", "document.documentElement.requestFullscreen()"));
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

  void fullScreenEnteredAndLeftWithEscape() {
    test::StoreHomePage(FHttp.Url("/full"));
    test::TMainWindow window;
    QVERIFY(window.FocusedPage());
    TWebBrowser* browser = window.Form->WebBrowser;
    QWebEngineView* view = browser->View();
    auto inFullScreen = [&] {
      return test::RunJavaScript(view->page(), QStringLiteral("!!document.fullscreenElement"))
          .toBool();
    };
    QVERIFY(test::ClickPage(browser));
    QTRY_VERIFY_WITH_TIMEOUT(browser->IsFullScreen(), 10000);
    QWidget* screen = view->window();
    QVERIFY(screen != window.Form.get());
    QTRY_VERIFY(screen->isFullScreen());
    QVERIFY(screen->findChild<QLabel*>(QStringLiteral("lblNotice"))->isVisible());
    QTRY_VERIFY(inFullScreen());

    QWidget* page = view->focusProxy();
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    page->setFocus();
    QTRY_VERIFY(page->hasFocus());
    QTest::keyClick(page, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!browser->IsFullScreen(), 10000);
    QCOMPARE(view->window(), window.Form.get());
    QCOMPARE(view->geometry(), browser->rect());
    QTRY_VERIFY(!inFullScreen());
  }
};

VYN_WINDOW_TEST_MAIN(TBrowserWindowsTest)
#include "browser_windows_test.moc"
