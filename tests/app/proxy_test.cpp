// The proxy of the internet options reaches the web engine at start-up: pages go through the
// proxy server, except the hosts of the exception list; a proxy that wants a login gets it
// from the French login dialog. The proxy must be known before the engine starts, so this
// test has a main of its own.

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "WhenModal.h"

#include "app/Startup.h"
#include "app/browser/WebBrowser.h"
#include "app/browser/LoginDialog.h"
#include "app/browser/WebDocument.h"
#include "app/config/InternetSettings.h"
#include "app/config/Settings.h"
#include "app/uMain.h"
#include "platform/Folders.h"

#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>

#include <memory>
#include <mutex>

using namespace vyn;

namespace {

// gHostsMutex guards gProxiedHosts. The proxy server's handler thread appends to it, and the test
// thread reads it.
std::mutex gHostsMutex;
// Holds the Host header of each request the proxy served, in arrival order. Requests answered with
// 407 are never added.
QStringList gProxiedHosts;

// Returns a copy taken under the lock, so callers can search or iterate it without holding the
// mutex.
QStringList ProxiedHosts() {
  std::lock_guard<std::mutex> lock(gHostsMutex);
  return gProxiedHosts;
}

}  // namespace

class TProxyTest : public QObject {
  Q_OBJECT

private slots:
  void pagesGoThroughTheProxyExceptTheExceptions() {
    tyConfig config;
    config.HomePage = QStringLiteral("http://par-le-proxy.vynsoft.example/page");
    // The home page is saved under this executable's settings key before TfrmMain is built, so the
    // window's first load goes to the proxied host.
    SaveConfig(BuildRegPath(QString::fromStdString(ExePath())), config);
    TfrmMain form;
    QSignalSpy completed(form.WebBrowser, &TWebBrowser::DocumentComplete);
    form.show();
    QVERIFY(test::WaitFor([&] { return completed.count() >= 1; }));
    const QStringList hosts = ProxiedHosts();
    QVERIFY(!hosts.isEmpty());
    // Comparing as sets ignores repeats: the engine may send more than one request for the host,
    // but no other host may appear.
    QCOMPARE(QSet<QString>(hosts.begin(), hosts.end()),
             QSet<QString>{QStringLiteral("par-le-proxy.vynsoft.example")});
    QCOMPARE(form.WebBrowser->Document()->Title(), QStringLiteral("Servie par le proxy"));

    form.WebBrowser->Navigate2(QStringLiteral("http://en-direct.vynsoft.example/page"));
    QVERIFY(test::WaitFor([&] { return completed.count() >= 2; }));
    // en-direct.vynsoft.example is in the exception list, so its request must never reach the
    // proxy's handler.
    QVERIFY(!ProxiedHosts().contains(QStringLiteral("en-direct.vynsoft.example")));
  }

  void proxyLoginIsAskedInFrench() {
    tyConfig config;
    config.HomePage = QStringLiteral("http://par-le-proxy.vynsoft.example/page");
    SaveConfig(BuildRegPath(QString::fromStdString(ExePath())), config);
    TfrmMain form;
    QSignalSpy completed(form.WebBrowser, &TWebBrowser::DocumentComplete);
    form.show();
    QVERIFY(test::WaitFor([&] { return completed.count() >= 1; }));
    QString message;
    // The handler runs once the login dialog is shown modally. It captures the message before it
    // fills in the credentials the proxy expects and accepts.
    test::WhenModal<TLoginDialog>([&](TLoginDialog* dialog) {
      message = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
      dialog->edtUserName->setText(QStringLiteral("jean"));
      dialog->edtPassword->setText(QStringLiteral("secret"));
      dialog->accept();
    });
    // The proxy answers this host with 407 until a request carries jean:secret, which is what
    // brings up the login dialog.
    form.WebBrowser->Navigate2(QStringLiteral("http://identifie.vynsoft.example/page"));
    QVERIFY(test::WaitFor([&] { return completed.count() >= 2; }));
    // The realm from the Proxy-Authenticate header, "Passerelle", must appear between French
    // guillemets.
    QVERIFY2(message.startsWith(QStringLiteral("Le proxy « ")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("« Passerelle »")), qPrintable(message));
    // The "Servie par le proxy" title means the retry with credentials got through; without it,
    // the page title would be "Identification".
    QCOMPARE(form.WebBrowser->Document()->Title(), QStringLiteral("Servie par le proxy"));
  }
};

// The proxy server is started and its settings are saved before PrepareWebEngineEnvironment and
// the application exist.
int main(int argc, char** argv) {
  // Declared first so that it outlives the proxy server, the application and the test object,
  // which are all destroyed before it.
  vyn::test::TIsolatedEnvironment environment;
  vyn::test::PrepareWindowTestProcess();
  vyn::test::TLoopbackServer proxy;
  // The exact header value a correct retry must carry: "Basic " followed by the base64 of
  // "jean:secret", as in HTTP Basic authentication.
  const std::string login = "Basic " + QByteArray("jean:secret").toBase64().toStdString();
  // The pattern matches every path, so each GET the browser sends through the proxy reaches this
  // handler; the Host header names the site that was asked for.
  proxy.Routes().Get(".*", [login](const httplib::Request& request, httplib::Response& response) {
    if (request.get_header_value("Host") == "identifie.vynsoft.example" &&
        request.get_header_value("Proxy-Authorization") != login) {
      // A 407 with a Basic challenge is what makes the engine ask for proxy credentials; only the
      // protected host gets it.
      response.status = 407;
      response.set_header("Proxy-Authenticate", "Basic realm=\"Passerelle\"");
      response.set_content("<html><head><title>Identification</title></head></html>", "text/html");
      return;
    }
    {
      std::lock_guard<std::mutex> lock(gHostsMutex);
      gProxiedHosts << QString::fromStdString(request.get_header_value("Host"));
    }
    response.set_content("<html><head><title>Servie par le proxy</title></head></html>",
                         "text/html");
  });
  proxy.Start();
  TProxySettings settings;
  settings.Enabled = true;
  // The port is known only after Start, which is why the settings are built after the server is
  // running.
  settings.Server = QStringLiteral("127.0.0.1:%1").arg(proxy.Port());
  // Entries are separated by semicolons. en-direct.vynsoft.example is the entry the first test
  // checks for going direct.
  settings.Override = QStringLiteral("en-direct.vynsoft.example;<local>");
  SaveProxySettings(settings);
  // This must come after SaveProxySettings and before TApplication is constructed, so the engine
  // starts with the proxy already known.
  vyn::PrepareWebEngineEnvironment();

  vyn::TApplication app(argc, argv);
  vyn::TApplication::setApplicationName(QStringLiteral("vynWebBrowser"));
  TProxyTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "proxy_test.moc"
