// What keeps a page from reaching further than it should, inside the browser: cross-site frames
// in renderer processes of their own, local files that scripts cannot read, the red line while
// the engine's sandbox is off, and the word about an engine whose security fixes have stopped.

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"

#include "app/browser/EngineAgeNotice.h"
#include "app/browser/EngineSandbox.h"
#include "app/browser/EngineVersion.h"
#include "app/browser/PopupWindow.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QUrl>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QWebEngineView>

using namespace vyn;
using vyn::test::TLoopbackServer;

namespace {

// A 1x1 PNG.
const char kPixel[] =
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\r"
    "IDATx\x9c\x63\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae\x42\x60\x82";

// The page of the main window's browser control; the tests run script in it and read its title
// through this.
QWebEnginePage* Page(test::TMainWindow& window) {
  return window.Form->WebBrowser->View()->page();
}

}  // namespace

// Each test builds its own main window, and init empties the registry store first, so the home
// page and the remembered age notice never carry over from one test to the next.
class TEngineSecurityTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};

private slots:
  // Routes are registered before the server starts, so every page exists by the time a window
  // loads its home page.
  void initTestCase() {
    // The frame answers its parent, then keeps its renderer's thread busy for good: a parent in
    // the same process could run nothing more.
    test::ServeHtml(FHttp.Routes(), "/busy-frame",
                    "<html><body><script>parent.postMessage('ready', '*');"
                    "setTimeout(function () { for (;;) {} }, 0);</script></body></html>");
    // The top page listens for the frame's message and copies it into its title, which is how the
    // test learns that the frame has started.
    FHttp.Routes().Get("/top", [this](const httplib::Request&, httplib::Response& response) {
      const std::string frame = "http://localhost:" + std::to_string(FHttp.Port()) + "/busy-frame";
      response.set_content(
          "<html><head><title>haut</title></head><body><script>"
          "addEventListener('message', function (e) { document.title = e.data; });</script>"
          "<iframe src='" +
              frame + "'></iframe></body></html>",
          "text/html");
    });
    // Started once for the whole class; every test shares this server and its routes.
    FHttp.Start();
  }

  // Clears the stored home page, the feature switches and the remembered age notice before each
  // test.
  void init() { test::ClearRegistry(); }

  // If the frame shared its parent's renderer, its endless loop would also block the parent's
  // script, and the second check could not get 42 back.
  void aCrossSiteFrameRunsInARendererOfItsOwn() {
    test::StoreHomePage(FHttp.Url("/top"));
    test::TMainWindow window;
    window.Form->show();
    // The title turns to ready only after the frame has posted its message, which it does before
    // its loop starts on the next turn of the event loop.
    QVERIFY(test::WaitFor([&] { return Page(window)->title() == QLatin1String("ready"); }));
    // The frame from localhost now spins; the page from 127.0.0.1 still answers.
    QCOMPARE(test::RunJavaScript(Page(window), QStringLiteral("6 * 7")).toInt(), 42);
  }

  void aLocalPageShowsItsFilesButReadsNoLocalFile() {
    // A page folder and a private folder side by side, so one test file lies beside the page and
    // another lies outside its folder.
    const QString root = QString::fromStdString(test::TestRoot()) + QStringLiteral("/local");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/page")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/private")));
    test::WriteFileText((root + QStringLiteral("/private/secret.txt")).toStdString(), "secret");
    test::WriteFileText((root + QStringLiteral("/page/data.txt")).toStdString(), "beside");
    // The length is given explicitly, and sizeof minus one drops the literal's closing NUL, so the
    // NUL bytes inside the PNG are written too instead of ending the string.
    test::WriteFileText((root + QStringLiteral("/page/pixel.png")).toStdString(),
                        std::string(kPixel, sizeof kPixel - 1));
    test::WriteFileText((root + QStringLiteral("/page/style.css")).toStdString(),
                        "p { color: rgb(1, 2, 3); }");
    test::WriteFileText((root + QStringLiteral("/page/script.js")).toStdString(),
                        "window.scriptRan = true;");
    test::WriteFileText(
        (root + QStringLiteral("/page/page.html")).toStdString(),
        "<html><head><link rel='stylesheet' href='style.css'><script src='script.js'></script>"
        "</head><body><p>texte</p><img id='pixel' src='pixel.png'>"
        "<iframe id='secret' src='../private/secret.txt' onload='this.loaded = true'></iframe>"
        "<iframe id='beside' src='data.txt' onload='this.loaded = true'></iframe></body></html>");
    test::StoreHomePage(QUrl::fromLocalFile(root + QStringLiteral("/page/page.html")).toString());
    test::TMainWindow window;
    window.Form->show();
    // Waits for the first document before any script is run in the page.
    QVERIFY(window.WaitForDocuments(1));
    QWebEnginePage* page = Page(window);
    // naturalWidth stays 0 until the image has loaded, so the test waits for complete before
    // reading the width.
    QVERIFY(test::WaitFor([&] {
      return test::RunJavaScript(page, QStringLiteral("document.getElementById('pixel').complete"))
          .toBool();
    }));
    // A width of 1 shows that the file beside the page was read and decoded as an image.
    QCOMPARE(
        test::RunJavaScript(page, QStringLiteral("document.getElementById('pixel').naturalWidth"))
            .toInt(),
        1);
    // The colour can only come from the style sheet beside the page.
    QCOMPARE(test::RunJavaScript(
                 page, QStringLiteral("getComputedStyle(document.querySelector('p')).color"))
                 .toString(),
             QStringLiteral("rgb(1, 2, 3)"));
    QCOMPARE(test::RunJavaScript(page, QStringLiteral("window.scriptRan === true")).toBool(), true);

    // Local files in frames: the engine's page in their place, which the page cannot read.
    for (const char* frame : {"secret", "beside"}) {
      // Reading a frame's document from another origin throws, and the catch turns that into
      // refused; the engine's own page would give its own text instead, which contains neither
      // file's content.
      const QString read =
          QStringLiteral(
              "try { document.getElementById('%1').contentDocument.body.innerText }"
              " catch (e) { 'refused' }")
              .arg(QLatin1String(frame));
      // Waiting for each frame's onload flag keeps an empty, unloaded frame from passing the check
      // without proving anything.
      QVERIFY(test::WaitFor([&] {
        return test::RunJavaScript(page,
                                   QStringLiteral("document.getElementById('%1').loaded === true")
                                       .arg(QLatin1String(frame)))
            .toBool();
      }));
      const QString text = test::RunJavaScript(page, read).toString();
      QVERIFY2(!text.contains(QStringLiteral("secret")) && !text.contains(QStringLiteral("beside")),
               qPrintable(text));
    }

    // Each way a script reads a file, for a file elsewhere and one beside the page.
    const QString secret =
        QUrl::fromLocalFile(root + QStringLiteral("/private/secret.txt")).toString();
    const QString beside = QUrl::fromLocalFile(root + QStringLiteral("/page/data.txt")).toString();
    for (const QString& target : {secret, beside}) {
      // Each API pushes exactly one entry, either with the text it read or a refusal, so two
      // entries mean both have answered.
      const QString read = QStringLiteral(
                               "window.results = [];"
                               "var x = new XMLHttpRequest(); x.open('GET', '%1');"
                               "x.onload = function () { results.push('xhr:' + x.responseText); };"
                               "x.onerror = function () { results.push('xhr refused'); }; x.send();"
                               "fetch('%1').then(function (r) { return r.text(); })"
                               ".then(function (t) { results.push('fetch:' + t); },"
                               "      function () { results.push('fetch refused'); });")
                               .arg(target);
      // The result is not used: both requests answer later, into window.results.
      test::RunJavaScript(page, read);
      QVERIFY(test::WaitFor([&] {
        return test::RunJavaScript(page, QStringLiteral("window.results.length")).toInt() == 2;
      }));
      QStringList results =
          test::RunJavaScript(page, QStringLiteral("window.results")).toStringList();
      // The two callbacks may arrive in either order; after sorting, a double refusal always reads
      // fetch refused, then xhr refused.
      results.sort();
      QCOMPARE(results,
               QStringList({QStringLiteral("fetch refused"), QStringLiteral("xhr refused")}));
    }
  }

  // One click in a local page opens a local file in a window of its own, which the page
  // cannot reach.
  void aLocalPageReadsNoLocalFileItOpens() {
    // The div fills the whole viewport, so wherever ClickPage clicks, the click lands on its
    // onclick handler.
    const QString root = QString::fromStdString(test::TestRoot()) + QStringLiteral("/opens");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/page")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/private")));
    test::WriteFileText((root + QStringLiteral("/private/secret.txt")).toStdString(), "secret");
    test::WriteFileText(
        (root + QStringLiteral("/page/page.html")).toStdString(),
        "<html><body style='margin: 0'><div style='width: 100vw; height: 100vh' onclick=\""
        "window.clicked = true; window.opened = window.open('../private/secret.txt');\">"
        "</div></body></html>");
    test::StoreHomePage(QUrl::fromLocalFile(root + QStringLiteral("/page/page.html")).toString());
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    QVERIFY(test::ClickPage(window.Form->WebBrowser));
    TPopupWindow* popup = nullptr;
    // Scans the top-level widgets for a visible popup window and keeps waiting until its browser
    // has reached the secret file.
    QVERIFY(test::WaitFor([&] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<TPopupWindow*>(widget); found && found->isVisible())
          popup = found;
      return popup && popup->WebBrowser->LocationURL().endsWith(QStringLiteral("secret.txt"));
    }));
    // The window the script got is closed, and shows it nothing.
    QVERIFY(test::WaitFor([&] {
      // window.open may return null, or a handle to a window that is already closed; either one
      // passes.
      return test::RunJavaScript(Page(window), QStringLiteral("!window.opened || opened.closed"))
          .toBool();
    }));
    // Reading through the handle either throws, giving refused, or returns text that must not
    // contain the file's content.
    const QString read =
        test::RunJavaScript(Page(window), QStringLiteral("try { opened.document.body.innerText }"
                                                         " catch (e) { 'refused' }"))
            .toString();
    QVERIFY2(!read.contains(QStringLiteral("secret")), qPrintable(read));
    // Closes the popup so it does not stay open among the top-level widgets after this test.
    popup->close();
  }

  // The label lblSandboxOff is created only while the engine's sandbox is switched off.
  void theRedLineSaysTheSandboxIsOff() {
    test::TMainWindow window;
    window.Form->show();
    auto* line = window.Form->findChild<QLabel*>(QStringLiteral("lblSandboxOff"));
    // The line exists exactly when SandboxSwitchedOff reports true; in any other case it is
    // skipped after this check.
    QCOMPARE(line != nullptr, SandboxSwitchedOff());
    if (!line) QSKIP("this test process runs the engine with its sandbox");
    QVERIFY(line->isVisible());
    QVERIFY(line->text().startsWith(QString::fromUtf8("Bac à sable du moteur web désactivé")));
    // Right under the toolbar, above the page.
    QCOMPARE(line->y(), window.Form->pnlBoutons->geometry().bottom() + 1);
    QCOMPARE(window.Form->Panel2->y(), line->geometry().bottom() + 1);
    // Pixel (1, 1) lies inside the line, clear of its edge, and must be the line's red.
    QCOMPARE(line->grab().toImage().pixelColor(1, 1), QColor(0xC0, 0x00, 0x00));
  }

  // SecurityPatchesMonth maps a full engine version to the first day of its patches' month; a
  // version it has no month for, such as one with two parts or one missing from its list, gives an
  // invalid date.
  void engineVersionsAndTheMonthOfTheirPatches() {
    QCOMPARE(SecurityPatchesMonth(QStringLiteral("6.4.2")), QDate(2022, 12, 1));
    QCOMPARE(SecurityPatchesMonth(QStringLiteral("6.8.2")), QDate(2025, 1, 1));
    QCOMPARE(SecurityPatchesMonth(QStringLiteral("6.10.2")), QDate(2026, 1, 1));
    QVERIFY(!SecurityPatchesMonth(QStringLiteral("6.10")).isValid());
    QVERIFY(!SecurityPatchesMonth(QStringLiteral("6.9.1")).isValid());

    // The fields are given in order: engine version, Chromium version, security-patch version and
    // the patches' month.
    const TEngineVersion debian12{QStringLiteral("6.4.2"), QStringLiteral("102.0.5005.177"),
                                  QStringLiteral("108.0.5359.94"), QDate(2022, 12, 1)};
    // EngineVersionLines gives two lines: the engine with its Chromium, then the patch level with
    // its month written in French.
    QCOMPARE(
        EngineVersionLines(debian12),
        QStringList({QStringLiteral("Moteur web : Qt WebEngine 6.4.2, Chromium 102.0.5005.177"),
                     QString::fromUtf8("Correctifs de sécurité : Chromium 108.0.5359.94 "
                                       "(décembre 2022)")}));
    // An invalid month is written as date inconnue.
    const TEngineVersion unknown{QStringLiteral("6.11.0"), QStringLiteral("138.0"),
                                 QStringLiteral("150.0"), QDate()};
    QCOMPARE(EngineVersionLines(unknown).last(),
             QString::fromUtf8("Correctifs de sécurité : Chromium 150.0 (date inconnue)"));

    // The running engine is read from the library, not from the headers built against.
    const TEngineVersion running = RunningEngine();
    // qWebEngineVersion and qWebEngineChromiumSecurityPatchVersion are the library's run-time
    // functions, so they report the engine actually loaded.
    QCOMPARE(running.Version, QString::fromLatin1(qWebEngineVersion()));
    QCOMPARE(running.SecurityPatches,
             QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion()));
    // The running engine's month comes from the same table the first checks test.
    QCOMPARE(running.PatchesMonth, SecurityPatchesMonth(running.Version));
  }

  void theAgeNoticeIsGivenOncePerEngineVersion() {
    // Only the version and the month are used by the notice, so the other two fields are left
    // empty.
    const TEngineVersion debian12{QStringLiteral("6.4.2"), {}, {}, QDate(2022, 12, 1)};
    // Six months after the patches' month it is not said yet, nor remembered.
    QCOMPARE(TakeEngineAgeNotice(debian12, QDate(2023, 6, 1)), QString());
    // One day past the six months the notice is given, and from then on this engine version counts
    // as told.
    const QString notice = TakeEngineAgeNotice(debian12, QDate(2023, 6, 2));
    QVERIFY(notice.contains(QString::fromUtf8("sans correctifs de sécurité de la distribution")));
    QVERIFY(notice.contains(QStringLiteral("n'ouvrez que des sites de confiance")));
    QVERIFY(notice.contains(QString::fromUtf8("décembre 2022")));
    // Told once, the same version stays silent even years later.
    QCOMPARE(TakeEngineAgeNotice(debian12, QDate(2026, 1, 1)), QString());
    // Another engine is said once more; an engine of unknown age never.
    const TEngineVersion debian13{QStringLiteral("6.8.2"), {}, {}, QDate(2025, 1, 1)};
    QVERIFY(!TakeEngineAgeNotice(debian13, QDate(2026, 1, 1)).isEmpty());
    // The second call for the same engine gets nothing: the notice is remembered per version.
    QCOMPARE(TakeEngineAgeNotice(debian13, QDate(2026, 1, 1)), QString());
    const TEngineVersion unknown{QStringLiteral("6.11.0"), {}, {}, QDate()};
    // With no known month there is no age to compare, so the notice is never given, however late
    // the date.
    QCOMPARE(TakeEngineAgeNotice(unknown, QDate(2040, 1, 1)), QString());
  }

  void theStatusLineGivesTheAgeNoticeAtTheFirstStartOnly() {
    // Whether the running engine is outdated today decides what the first window should show.
    const bool outdated = EnginePatchesOutdated(RunningEngine(), QDate::currentDate());
    {
      // The block destroys the first window before the second one is built, so the second start
      // sees what the first one stored.
      test::TMainWindow first;
      first.Form->show();
      QCOMPARE(first.Form->Panel20->lblNotice->isVisible(), outdated);
      // When the running engine is recent no notice is taken, so there is nothing to check on a
      // second start.
      if (!outdated) QSKIP("the running engine's security patches are recent");
      QVERIFY(first.Form->Panel20->lblNotice->text().contains(
          QStringLiteral("n'ouvrez que des sites de confiance")));
    }
    test::TMainWindow second;
    second.Form->show();
    QVERIFY(!second.Form->Panel20->lblNotice->isVisible());
    TRegistry registry;
    // The first start stored the running engine's version under AgeNotice, which is what keeps the
    // second start silent.
    QVERIFY(registry.OpenKeyReadOnly(EngineNoticeKey().toStdString()));
    QCOMPARE(QString::fromStdString(registry.ReadString("AgeNotice")), RunningEngine().Version);
  }
};

VYN_WINDOW_TEST_MAIN(TEngineSecurityTest)

#include "engine_security_test.moc"
