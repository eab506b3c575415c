// The browser control around a page, against real servers on 127.0.0.1: Qt's dialogs, the
// context menu, the engine's own pages and the page's questions in French, pages asked for in
// French; window.print() and printing to a PDF file; zoom by site; a page whose process dies;
// a home page typed without a scheme.

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "WhenModal.h"

#include "app/browser/CrashedPage.h"
#include "app/browser/PagePrinting.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"
#include "app/browser/WebDocument.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QWebEngineView>
#include <QWheelEvent>

#include <mutex>

#include <signal.h>

using namespace vyn;
using vyn::test::TLoopbackServer;

// Qt Test runs each private slot below as one test: initTestCase once before all of them, init
// before each one. All tests share one loopback HTTP server, FHttp.
class TBrowserPageTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};
  // Guards FAcceptLanguage. The /language handler writes it while serving a request, and
  // pagesAreAskedForInFrench reads it, both while holding this lock.
  std::mutex FLock;
  // Keeps only the Accept-Language header of the latest /language request, because each request
  // overwrites it.
  QString FAcceptLanguage;

  // Reaches the QWebEnginePage behind the browser control of the given window, so tests can run
  // JavaScript in it and read its zoom and process.
  QWebEnginePage* Page(test::TMainWindow& window) {
    return window.Form->WebBrowser->View()->page();
  }

private slots:
  // Both routes are registered before Start, so every test finds /first and /language already
  // served.
  void initTestCase() {
    test::ServeHtml(FHttp.Routes(), "/first",
                    "<html><head><title>Premiere page</title></head><body>un</body></html>");
    FHttp.Routes().Get(
        "/language", [this](const httplib::Request& request, httplib::Response& response) {
          std::lock_guard lock(FLock);
          FAcceptLanguage = QString::fromStdString(request.get_header_value("Accept-Language"));
          response.set_content("<html><head><title>Langue</title></head></html>", "text/html");
        });
    FHttp.Start();
  }

  // Each test starts from a cleared registry and then stores its own home page before building a
  // window.
  void init() { test::ClearRegistry(); }

  void qtDialogsAndTheContextMenuSpeakFrench() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    // This button box belongs to no part of the browser, so its French labels show that Qt's own
    // translations are loaded.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    // The '&' marks a keyboard accelerator in the button text, so it is removed before comparing
    // with the plain word.
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')),
             QStringLiteral("Oui"));

    // The menu a right click in the page opens.
    QWidget* page = window.Form->WebBrowser->View()->focusProxy();
    // The click goes to the view's focus proxy, the widget that receives the page's mouse input.
    QTest::mouseClick(page, Qt::RightButton, {}, page->rect().center());
    QMenu* menu = nullptr;
    // The lambda stores the active popup in menu as it polls, so once WaitFor succeeds within
    // 10000 ms, menu points at the open context menu.
    QVERIFY(test::WaitFor(
        [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 10000));
    QStringList entries;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) entries << action->text();
    menu->close();
    // The failure message joins every entry, so a failing run shows what the menu really offered.
    QVERIFY2(entries.contains(QStringLiteral("Précédent")) &&
                 entries.contains(QStringLiteral("Actualiser")) &&
                 entries.contains(QStringLiteral("Enregistrer la page")),
             qPrintable(entries.join(QStringLiteral(", "))));
  }

  void pagesAreAskedForInFrench() {
    test::StoreHomePage(FHttp.Url("/language"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    std::lock_guard lock(FLock);
    // If the header names no "en", indexOf returns -1 and the second check fails. English must be
    // present and must come after "fr,".
    QVERIFY2(FAcceptLanguage.startsWith(QStringLiteral("fr-FR,fr")), qPrintable(FAcceptLanguage));
    QVERIFY2(FAcceptLanguage.indexOf(QStringLiteral("en")) >
                 FAcceptLanguage.indexOf(QStringLiteral("fr,")),
             qPrintable(FAcceptLanguage));
  }

  void enginePagesSpeakFrench() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    // The expected protocol, chrome-error:, shows that the engine replaced the failed load with
    // its own error page.
    QVERIFY(window.Navigate(QStringLiteral("http://127.0.0.1:1/")));  // nobody listens there
    QCOMPARE(window.Form->WebBrowser->Document()->LocationProtocol(),
             QStringLiteral("chrome-error:"));
    // Polling for up to 10 s allows for the error page's text not being filled in when navigation
    // reports back.
    QTRY_VERIFY_WITH_TIMEOUT(
        test::RunJavaScript(Page(window), QStringLiteral("document.body.innerText"))
            .toString()
            .contains(QStringLiteral("Ce site est inaccessible")),
        10000);
  }

  // The page's text is shown as it is, never as markup, under a caption naming the site.
  void pageQuestionsAreFrenchAndPlain() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    const QString site = FHttp.Url("");
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // The handler is installed before the script runs, because confirm() blocks until the box
    // closes. Clicking Cancel makes confirm() return false.
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      caption = box->windowTitle();
      text = box->text();
      format = box->textFormat();
      box->button(QMessageBox::Cancel)->click();
    });
    QCOMPARE(
        test::RunJavaScript(Page(window), QStringLiteral("confirm('<b>Continuer ?</b>')")).toBool(),
        false);
    QCOMPARE(caption, QStringLiteral("Message de la page ") + site);
    QCOMPARE(text, QStringLiteral("<b>Continuer ?</b>"));
    // Plain text format is what keeps the <b> tags visible as characters instead of rendering
    // bold.
    QCOMPARE(format, Qt::PlainText);

    // setTextValue replaces the default 'x' passed to prompt(), so the script receives "Jean" once
    // the dialog is accepted.
    test::WhenModal<QInputDialog>([&](QInputDialog* dialog) {
      caption = dialog->windowTitle();
      dialog->setTextValue(QStringLiteral("Jean"));
      dialog->accept();
    });
    QCOMPARE(
        test::RunJavaScript(Page(window), QStringLiteral("prompt('Votre nom ?', 'x')")).toString(),
        QStringLiteral("Jean"));
    QCOMPARE(caption, QStringLiteral("Message de la page ") + site);
  }

  void windowPrintRunsThePrintCommand() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    bool asked = false;
    // Rejecting the dialog ends the print without output. asked is set only inside this handler,
    // so WaitFor proves the dialog appeared.
    test::WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
      asked = true;
      dialog->reject();
    });
    test::RunJavaScript(Page(window), QStringLiteral("window.print()"));
    QVERIFY(test::WaitFor([&] { return asked; }, 10000));
  }

  void windowPrintOfAFrameRunsThePrintCommand() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    // The frame gets its content from srcdoc, so no extra request to the server is needed.
    test::RunJavaScript(Page(window),
                        QStringLiteral("var f = document.createElement('iframe');"
                                       "f.srcdoc = 'cadre'; document.body.append(f);"));
    // Waits until exactly one frame exists and has finished loading, so frames[0].print() runs on
    // a ready document.
    QTRY_VERIFY(test::RunJavaScript(Page(window), QStringLiteral("frames.length === 1 && "
                                                                 "frames[0].document.readyState "
                                                                 "=== 'complete'"))
                    .toBool());
    bool asked = false;
    test::WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
      asked = true;
      dialog->reject();
    });
    test::RunJavaScript(Page(window), QStringLiteral("frames[0].print()"));
    QVERIFY(test::WaitFor([&] { return asked; }, 10000));
  }

  // The engine writes the PDF itself: text stays text (fonts), not pictures of pages.
  void printingToAPdfFileKeepsTheText() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    const QString path =
        QDir(QString::fromStdString(test::TestRoot())).filePath(QStringLiteral("page.pdf"));
    // A PDF-format printer with a file name sends PrintInto's output to page.pdf in the test root.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QVERIFY(PrintInto(window.Form->WebBrowser->View(), &printer));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The file must be a PDF, must carry font objects, and must hold no image objects, which would
    // mean the pages were drawn as pictures.
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.contains("/Font"));
    QVERIFY(!pdf.contains("/Subtype /Image"));
  }

  void zoomKeysAndWheelKeepTheZoomOfEachSite() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    QWidget* page = window.FocusedPage();
    QVERIFY(page);
    QWebEnginePage* web = Page(window);
    QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
    // Traced levels: Ctrl+Plus goes from 1.0 to 1.1, two Ctrl+Minus go 1.1 to 1.0 to 0.9, Ctrl+0
    // resets to 1.0, one wheel notch goes to 1.1, and the next Ctrl+Plus jumps to 1.25. The steps
    // are not uniform.
    QCOMPARE(web->zoomFactor(), 1.1);
    // The status line reports the zoom as a percentage, 110 for a factor of 1.1.
    QCOMPARE(window.Form->Panel20->lblStatusText->text(), QStringLiteral("Zoom : 110 %"));
    QTest::keyClick(page, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(web->zoomFactor(), 0.9);
    QTest::keyClick(page, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(web->zoomFactor(), 1.0);
    // An angle delta of (0, 120) is one wheel notch up. With Ctrl held, it zooms in instead of
    // scrolling.
    QWheelEvent wheel(QPointF(page->rect().center()),
                      page->mapToGlobal(QPointF(page->rect().center())), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &wheel);
    QCOMPARE(web->zoomFactor(), 1.1);
    QTest::keyClick(page, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(web->zoomFactor(), 1.25);

    // Another site has its own zoom; back on the first, its zoom comes back.
    QVERIFY(window.Navigate(QStringLiteral("http://localhost:%1/first").arg(FHttp.Port())));
    // QTRY polls, since the site's zoom is applied only after the navigation completes.
    QTRY_COMPARE(web->zoomFactor(), 1.0);
    QVERIFY(window.Navigate(FHttp.Url("/first")));
    QTRY_COMPARE(web->zoomFactor(), 1.25);
  }

  void killedPageProcessShowsAFrenchPageWithReload() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    // The page's renderer runs in its own process. Killing it with SIGKILL makes the page die
    // without any chance to clean up.
    const qint64 process = Page(window)->renderProcessPid();
    QVERIFY(process > 0);
    QCOMPARE(::kill(static_cast<pid_t>(process), SIGKILL), 0);
    // A second document must appear after the kill. The checks that follow show it is the French
    // crash panel.
    QVERIFY(window.WaitForDocuments(2));
    QCOMPARE(window.Form->windowTitle(), QStringLiteral("La page a cessé de fonctionner"));
    auto* panel = window.Form->findChild<TCrashedPagePanel*>();
    QVERIFY(panel && panel->isVisible());
    // The crash message names the address of the page that died.
    QVERIFY(panel->lblMessage->text().contains(FHttp.Url("/first")));

    panel->bbtReload->click();
    // Reload brings a third document, the original page again: its title returns, the panel hides,
    // and the web view is shown again.
    QVERIFY(window.WaitForDocuments(3));
    QCOMPARE(window.Form->windowTitle(), QStringLiteral("Premiere page"));
    QVERIFY(!panel->isVisible());
    QVERIFY(window.Form->WebBrowser->View()->isVisible());
  }

  void homePageWithoutSchemeIsCompleted() {
    test::StoreHomePage(QStringLiteral("localhost:%1/first").arg(FHttp.Port()));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    QCOMPARE(window.Form->WebBrowser->LocationURL(),
             QStringLiteral("http://localhost:%1/first").arg(FHttp.Port()));
    QCOMPARE(window.Form->windowTitle(), QStringLiteral("Premiere page"));
  }
};

VYN_WINDOW_TEST_MAIN(TBrowserPageTest)
#include "browser_page_test.moc"
