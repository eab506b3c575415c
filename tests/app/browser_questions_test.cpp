// The questions the browser control asks for a page, against real servers on 127.0.0.1: the
// login of a site that wants HTTP authentication, the warning of a certificate the engine
// does not trust, and a page's wish to use notifications or the position.

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "WhenModal.h"

#include "app/browser/BrowserProfile.h"
#include "app/browser/CertificateErrorDialog.h"
#include "app/browser/LoginDialog.h"
#include "app/browser/PageProperties.h"
#include "app/browser/PermissionRequests.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"
#include "app/browser/WebDocument.h"

#include <QAuthenticator>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <atomic>

using namespace vyn;
using vyn::test::TLoopbackServer;

namespace {

// A page behind Basic authentication for jean / secret in `realm`; the refusal is a page too.
void ServeMembersOnly(httplib::Server& server, const std::string& path, const std::string& realm,
                      std::atomic<int>& asked) {
  // The expected header is built once, outside the handler; any request whose Authorization value
  // differs from it, including one with no header at all, gets the refusal.
  const std::string expected = "Basic " + QByteArray("jean:secret").toBase64().toStdString();
  // `expected` and `realm` are copied into the handler, but `asked` is held by reference, so the
  // counter must outlive the server; here it is a member of the test object.
  server.Get(path, [expected, realm, &asked](const httplib::Request& request,
                                             httplib::Response& response) {
    if (request.get_header_value("Authorization") == expected) {
      response.set_content("<html><head><title>Bienvenue</title></head><body>membres</body></html>",
                           "text/html");
      return;
    }
    // One counter is shared by every route registered with it, so it totals refusals across both
    // members-only paths.
    ++asked;
    // A 401 with a WWW-Authenticate header is what makes the engine ask for a login; the realm is
    // quoted so a name with spaces, such as "Espace membres", stays whole.
    response.status = 401;
    response.set_header("WWW-Authenticate", "Basic realm=\"" + realm + "\"");
    // The refusal carries its own title, so a cancelled login can be recognised by the page the
    // server sent.
    response.set_content("<html><head><title>Acces refuse</title></head><body>non</body></html>",
                         "text/html");
  });
}

// The certificate warning of `form`, once it shows.
TCertificateErrorDialog* CertificateWarning(TfrmMain& form, int timeoutMs = 30000) {
  // Stays nullptr if no visible warning turns up before WaitFor gives up, since WaitFor's own
  // result is not used; when several are visible, the last one found wins.
  TCertificateErrorDialog* warning = nullptr;
  test::WaitFor(
      [&] {
        for (auto* dialog : form.findChildren<TCertificateErrorDialog*>())
          if (dialog->isVisible()) warning = dialog;
        return warning != nullptr;
      },
      timeoutMs);
  return warning;
}

// The permission question of `form`, once it shows (none within `timeoutMs`: nullptr).
QMessageBox* PermissionQuestion(TfrmMain& form, int timeoutMs = 30000) {
  QMessageBox* question = nullptr;
  test::WaitFor(
      [&] {
        // Only boxes named "dlgPermission" count, so other message boxes under the form are
        // ignored.
        for (auto* box : form.findChildren<QMessageBox*>(QStringLiteral("dlgPermission")))
          if (box->isVisible()) question = box;
        return question != nullptr;
      },
      timeoutMs);
  return question;
}

}  // namespace

// The servers and the counter are members, so they live across every test function, and Qt Test
// runs the slots in declaration order. Answers given to a site and accepted certificates last
// until the program ends, so later tests rely on the hosts that earlier tests used or avoided.
class TBrowserQuestionsTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};
  // Constructed with true; the tests expect its certificate to bring up the engine's warning.
  TLoopbackServer FHttps{true};
  // Shared by the "/membres" and "/bureau" handlers through ServeMembersOnly.
  std::atomic<int> FAsked{0};

private slots:
  // Runs once, before any test; every route is registered before the servers start.
  void initTestCase() {
    test::ServeHtml(FHttp.Routes(), "/first",
                    "<html><head><title>Premiere page</title></head><body>un</body></html>");
    // Each path has its own realm, so each login test meets a question of its own.
    ServeMembersOnly(FHttp.Routes(), "/membres", "Espace membres", FAsked);
    ServeMembersOnly(FHttp.Routes(), "/bureau", "Bureau", FAsked);
    // ask() and locate() first set the title to 'attente', then to the permission answer or to
    // 'position' / 'erreur <code>'; the tests read the outcome from document.title.
    test::ServeHtml(
        FHttp.Routes(), "/demandes",
        "<html><head><title>Demandes</title></head><body>"
        "<script>function ask() { document.title = 'attente';"
        "  Notification.requestPermission().then(function (p) { document.title = p; }); }"
        "function locate() { document.title = 'attente';"
        "  navigator.geolocation.getCurrentPosition(function () { document.title = 'position'; },"
        "    function (e) { document.title = 'erreur ' + e.code; }); }</script></body></html>");
    // The secure server's port is known once it runs.
    FHttp.Routes().Get("/cadre", [this](const httplib::Request&, httplib::Response& response) {
      // The page is built on each request, because FHttps.Port() is only known after Start. The
      // frame points at "localhost", so its certificate error comes from a frame and not from the
      // top page.
      response.set_content(QStringLiteral("<html><head><title>Page au cadre</title></head><body>"
                                          "<iframe src=\"https://localhost:%1/page\"></iframe>"
                                          "</body></html>")
                               .arg(FHttps.Port())
                               .toStdString(),
                           "text/html");
    });
    // Two pages on the secure server, so a second address on an already accepted host can be
    // checked.
    for (const char* path : {"/page", "/autre"})
      test::ServeHtml(FHttps.Routes(), path,
                      "<html><head><title>Site auto-signe</title></head><body>ici</body></html>");
    // Both servers start only after all their routes exist.
    FHttp.Start();
    FHttps.Start();
  }

  // Runs before every test function, so a stored home page or other settings from the previous
  // test do not carry over.
  void init() { test::ClearRegistry(); }

  void loginCancelledShowsTheServersPage() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    bool asked = false;
    // The handler is installed before the navigation, because the login dialog is modal and opens
    // during Navigate.
    test::WhenModal<TLoginDialog>([&](TLoginDialog* dialog) {
      asked = true;
      dialog->reject();
    });
    QVERIFY(window.Navigate(FHttp.Url("/bureau")));
    // Set only inside the handler, so this proves the dialog appeared.
    QVERIFY(asked);
    QTRY_COMPARE(window.Form->WebBrowser->Document()->Title(), QStringLiteral("Acces refuse"));
  }

  void loginDialogNamesTheSiteAndShowsThePage() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    QString message;
    bool masked = false;
    bool warned = false;
    test::WhenModal<TLoginDialog>([&](TLoginDialog* dialog) {
      // The labels and the echo mode are read before the fields are filled in.
      message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
      masked = dialog->edtPassword->echoMode() == QLineEdit::Password;
      warned = dialog->findChild<QLabel*>(QStringLiteral("lblWarning")) != nullptr;
      dialog->edtUserName->setText(QStringLiteral("jean"));
      dialog->edtPassword->setText(QStringLiteral("secret"));
      dialog->accept();
    });
    QVERIFY(window.Navigate(FHttp.Url("/membres")));
    QTRY_COMPARE(window.Form->WebBrowser->Document()->Title(), QStringLiteral("Bienvenue"));
    // FHttp.Url("") is the site without a path; the message must name it and the realm, each in
    // French quotes.
    QVERIFY2(message.contains(QStringLiteral("« %1 »").arg(FHttp.Url(""))), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("« Espace membres »")), qPrintable(message));
    QVERIFY(masked);
    QVERIFY(warned);  // plain http: the password travels in clear
  }

  // The dialog keeps a login only when asked, and only in memory.
  void loginIsKeptOnlyWhenAsked() {
    // "/coffre" is never served: AskForLogin is called directly, with no page behind it.
    const QUrl site(FHttp.Url("/coffre"));
    auto ask = [&](bool remember, QString* shownUser) {
      QAuthenticator authenticator;
      authenticator.setRealm(QStringLiteral("Coffre"));
      // Captured by value: the pointer to `shown` and the `remember` flag are copied, while
      // `shown` itself outlives every call.
      test::WhenModal<TLoginDialog>([=](TLoginDialog* dialog) {
        *shownUser = dialog->edtUserName->text();
        dialog->edtUserName->setText(QStringLiteral("jean"));
        dialog->edtPassword->setText(QStringLiteral("secret"));
        dialog->chkRemember->setChecked(remember);
        dialog->accept();
      });
      // Blocks in the modal dialog; on return the authenticator holds what the handler typed.
      AskForLogin(nullptr, site, &authenticator);
      return authenticator.user();
    };
    QString shown;
    // Trace: call 1 (no remember) shows "", call 2 (remember) shows "" and keeps jean, call 3
    // (unticked) shows "jean" and forgets, call 4 shows "" again.
    QCOMPARE(ask(false, &shown), QStringLiteral("jean"));
    QCOMPARE(ask(true, &shown), QStringLiteral("jean"));
    QCOMPARE(shown, QString());  // nothing was kept the first time
    ask(false, &shown);
    QCOMPARE(shown, QStringLiteral("jean"));  // kept when asked, forgotten when unticked
    ask(false, &shown);
    QCOMPARE(shown, QString());
  }

  void certificateWarningRefusedThenAccepted() {
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));

    // Refused: back to the page before, no padlock.
    form.WebBrowser->Navigate2(FHttps.Url("/page"));
    // The warning appears while Navigate2 is still loading; it is found by polling.
    TCertificateErrorDialog* warning = CertificateWarning(form);
    QVERIFY(warning);
    const QString problem = warning->findChild<QLabel*>(QStringLiteral("lblProblem"))->text();
    QVERIFY2(problem.contains(QStringLiteral("autorité de certification reconnue")),
             qPrintable(problem));
    QCOMPARE(warning->findChild<QLabel*>(QStringLiteral("lblSubject"))->text(),
             QStringLiteral("127.0.0.1"));
    // Going on is never what Enter does.
    QVERIFY(warning->bbtGoBack->isDefault());
    // With autoDefault off as well, the Continue button does not become the default even when it
    // has focus.
    QVERIFY(!warning->bbtContinue->isDefault() && !warning->bbtContinue->autoDefault());
    // Counted before the click; two more documents are awaited, so from 1 completed the wait is
    // for 3.
    const int refused = window.Completed.count();
    warning->bbtGoBack->click();
    // The engine's error page is left at once for the page before.
    QVERIFY(window.WaitForDocuments(refused + 2));
    QCOMPARE(form.WebBrowser->LocationURL(), FHttp.Url("/first"));
    QCOMPARE(form.WebBrowser->Document()->Title(), QStringLiteral("Premiere page"));
    // A null pixmap means no padlock is shown.
    QVERIFY(form.imgSecure->pixmap().isNull());

    // Asked again, and accepted: the page, still without a padlock.
    const int before = window.Completed.count();
    form.WebBrowser->Navigate2(FHttps.Url("/page"));
    warning = CertificateWarning(form);
    QVERIFY(warning);
    warning->bbtContinue->click();
    // Accepting yields a single completed document, with no error page in between.
    QVERIFY(window.WaitForDocuments(before + 1));
    QCOMPARE(form.WebBrowser->Document()->Title(), QStringLiteral("Site auto-signe"));
    QCOMPARE(form.lblURL->text(), FHttps.Url("/page"));
    QVERIFY(form.imgSecure->pixmap().isNull());

    // The host stays accepted until the program ends: no more questions.
    QVERIFY(window.Navigate(FHttps.Url("/autre")));
    QCOMPARE(form.WebBrowser->LocationURL(), FHttps.Url("/autre"));
    // Timeout 0: the warning must already be absent, not merely late.
    QVERIFY(!CertificateWarning(form, 0));

    // Page properties say how the connection was accepted.
    QString connection;
    // bbtPropertiesClick returns only once its dialog closes, so this timer, running inside the
    // dialog's event loop, reads the label and accepts it.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      // There is no active modal widget until the dialog shows; ticks before that do nothing.
      auto* dialog = qobject_cast<TPagePropertiesDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      connection = dialog->findChild<QLabel*>(QStringLiteral("lblConnection"))->text();
      dialog->accept();
    });
    poll.start(20);
    form.bbtPropertiesClick();
    QCOMPARE(connection,
             QStringLiteral("Chiffrée, avec un certificat accepté manuellement malgré une erreur"));
  }

  void grantedPositionWithNoSourceAnswersTheQuestion() {
    // A site of its own: answers hold for a site until the program ends.
    test::StoreHomePage(QStringLiteral("http://localhost:%1/demandes").arg(FHttp.Port()));
    test::TMainWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    QWebEnginePage* page = form.WebBrowser->View()->page();
    // Only the geolocation function runs here, so notification answers for this site stay unasked.
    test::RunJavaScript(page, QStringLiteral("locate()"));
    QMessageBox* question = PermissionQuestion(form);
    QVERIFY(question);
    question->findChild<QPushButton*>(QStringLiteral("bbtAllow"))->click();
    // This machine has no position to give: the page hears an error instead of waiting.
    QTRY_VERIFY_WITH_TIMEOUT(test::RunJavaScript(page, QStringLiteral("document.title"))
                                 .toString()
                                 .startsWith(QStringLiteral("erreur ")),
                             10000);
  }

  void certificateRefusedWithNoPageBeforeSaysWhy() {
    // Another host than the one accepted above, which stays accepted until the program ends.
    test::StoreHomePage(QStringLiteral("https://localhost:%1/page").arg(FHttps.Port()));
    test::TMainWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    // There is no wait for a first document: the home page itself raises the warning.
    TCertificateErrorDialog* warning = CertificateWarning(form);
    QVERIFY(warning);
    warning->bbtGoBack->click();
    // With no page to go back to, the refusal page is shown instead; its title becomes the
    // window's caption.
    QTRY_COMPARE_WITH_TIMEOUT(form.windowTitle(), QStringLiteral("Connexion refusée"), 10000);
    QWebEnginePage* page = form.WebBrowser->View()->page();
    // The refusal page holds its texts in elements with the ids 'refus' and 'probleme'.
    const QString refusal =
        test::RunJavaScript(page, QStringLiteral("document.getElementById('refus').textContent"))
            .toString();
    QCOMPARE(refusal, QStringLiteral("La connexion à « localhost » a été refusée : le certificat "
                                     "du site n'a pas pu être vérifié."));
    const QString problem =
        test::RunJavaScript(page, QStringLiteral("document.getElementById('probleme').textContent"))
            .toString();
    QVERIFY2(problem.contains(QStringLiteral("autorité de certification reconnue")),
             qPrintable(problem));
    QVERIFY(form.imgSecure->pixmap().isNull());
  }

  // Leaves its site unanswered, as the test below needs it.
  void questionClosesWhenItsPageGoesElsewhere() {
    test::StoreHomePage(FHttp.Url("/demandes"));
    test::TMainWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    test::RunJavaScript(form.WebBrowser->View()->page(), QStringLiteral("ask()"));
    // A QPointer, so the check below still works if closing the box deletes it.
    QPointer<QMessageBox> question = PermissionQuestion(form);
    QVERIFY(question);
    QVERIFY(window.Navigate(FHttp.Url("/first")));
    // It passes whether the box was hidden or destroyed.
    QTRY_VERIFY(!question || !question->isVisible());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Answers are the program's, never written with the profile.
    QCOMPARE(BrowserProfile()->persistentPermissionsPolicy(),
             QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
#endif
  }

  void permissionAskedOncePerSiteAndAnsweredBothWays() {
    test::StoreHomePage(FHttp.Url("/demandes"));
    test::TMainWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    QWebEnginePage* page = form.WebBrowser->View()->page();
    auto title = [&] {
      return test::RunJavaScript(page, QStringLiteral("document.title")).toString();
    };

    test::RunJavaScript(page, QStringLiteral("ask()"));
    QMessageBox* question = PermissionQuestion(form);
    QVERIFY(question);
    QCOMPARE(
        question->text(),
        QStringLiteral("Le site « %1 » souhaite afficher des notifications.").arg(FHttp.Url("")));
    // The default button blocks, so pressing Enter refuses.
    QCOMPARE(question->defaultButton()->text(), QStringLiteral("Bloquer"));
    question->findChild<QPushButton*>(QStringLiteral("bbtAllow"))->click();
    // The title takes the value Notification.requestPermission resolved with.
    QTRY_COMPARE(title(), QStringLiteral("granted"));
    // The site is not asked twice while the program runs.
    test::RunJavaScript(page, QStringLiteral("ask()"));
    // A second request resolves at once with the earlier answer, and no question shows, which
    // timeout 0 checks.
    QTRY_COMPARE(title(), QStringLiteral("granted"));
    QVERIFY(!PermissionQuestion(form, 0));

    test::RunJavaScript(page, QStringLiteral("locate()"));
    question = PermissionQuestion(form);
    QVERIFY(question);
    QVERIFY2(question->text().endsWith(QStringLiteral("souhaite connaître votre position.")),
             qPrintable(question->text()));
    question->findChild<QPushButton*>(QStringLiteral("bbtBlock"))->click();
    QTRY_COMPARE(title(), QStringLiteral("erreur 1"));  // PERMISSION_DENIED

    // Another site is asked on its own.
    QVERIFY(window.Navigate(QStringLiteral("http://localhost:%1/demandes").arg(FHttp.Port())));
    test::RunJavaScript(page, QStringLiteral("ask()"));
    question = PermissionQuestion(form);
    QVERIFY(question);
    question->findChild<QPushButton*>(QStringLiteral("bbtBlock"))->click();
    QTRY_COMPARE(title(), QStringLiteral("denied"));
  }

  // Every kind of request the engine can make is put in words of its own.
  void everyPermissionKindIsAskedInItsOwnWords() {
    // fromType needs TPermissionKind registered with Qt's meta-object system; its keys are walked
    // by index.
    const QMetaEnum kinds = QMetaEnum::fromType<TPermissionKind>();
    QSet<QString> texts;
    int asked = 0;
    for (int i = 0; i < kinds.keyCount(); ++i) {
      if (QByteArray(kinds.key(i)) == "Unsupported") continue;
      const QString text = PermissionRequestText(static_cast<TPermissionKind>(kinds.value(i)));
      // This fallback text must be used for none of the kinds; the failing key's name is given as
      // the message.
      QVERIFY2(text != QStringLiteral("utiliser une fonction de l'ordinateur"), kinds.key(i));
      texts.insert(text);
      ++asked;
    }
    // Every text must be distinct: with 5 kinds but only 4 different texts, the set has 4 entries
    // and the comparison fails.
    QCOMPARE(texts.size(), asked);
  }

  void certificateErrorOfAFrameIsRefusedWithoutAWarning() {
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QSKIP("the engine tells a frame's certificate error from the page's from Qt 6.8 on");
#else
    test::StoreHomePage(FHttp.Url("/first"));
    test::TMainWindow window;
    TfrmMain& form = *window.Form;
    form.show();
    QVERIFY(window.WaitForDocuments(1));
    // The browser's own handler comes first: once this one runs, any warning is open.
    bool frameError = false;
    // Slots run in connection order, so this one sees the error after the browser's own handler
    // has already decided whether to warn.
    connect(form.WebBrowser->View()->page(), &QWebEnginePage::certificateError, this,
            [&](const QWebEngineCertificateError& error) { frameError = !error.isMainFrame(); });
    QVERIFY(window.Navigate(FHttp.Url("/cadre")));
    QTRY_VERIFY_WITH_TIMEOUT(frameError, 30000);
    // The frame's error was refused silently, and the top page stays on "/cadre" with its title.
    QVERIFY(!CertificateWarning(form, 0));
    QCOMPARE(form.WebBrowser->Document()->Title(), QStringLiteral("Page au cadre"));
    QCOMPARE(form.WebBrowser->LocationURL(), FHttp.Url("/cadre"));
#endif
  }
};

VYN_WINDOW_TEST_MAIN(TBrowserQuestionsTest)
#include "browser_questions_test.moc"
