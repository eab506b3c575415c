// The news viewer against real servers: the "descr" text of the control file's [update]
// section shown with its line breaks and its length limit, nothing shown when there is no news
// or no file; the control file fetched and checked as the update wizard fetches it (a pinned
// key refuses an unsigned one, an oversized one is refused, an unsigned one over plain HTTP is
// refused), saying why in French; the windows alive and the fetch cancellable against a server
// that never answers.

#include "AppTestSupport.h"
#include "MinisignTool.h"
#include "SilentListener.h"
#include "TestHttpServer.h"
#include "WhenModal.h"

#include "app/about/uNews.h"
#include "app/config/InternetSettings.h"
#include "app/config/Settings.h"
#include "platform/Registry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <atomic>
#include <ctime>
#include <mutex>
#include <optional>

using namespace vyn;
using vyn::test::TTestHttpServer;
using vyn::test::WhenModal;

namespace {

struct TShown {
  std::optional<QString> News;     // what the viewer showed
  std::optional<QString> Message;  // what a message box said instead
};

// What ShowNews put in its viewer or in a message box; neither when it showed nothing. The
// window that offers to cancel a slow fetch is left alone.
TShown ShownFor(const QString& url, int receiveTimeOut = 0) {
  TShown shown;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&shown] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* viewer = qobject_cast<TfrmShowNews*>(modal)) {
      shown.News = viewer->memNews->toPlainText();
      viewer->bbtClose->click();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      shown.Message = box->text();
      box->accept();
    }
  });
  watch.start(10);
  ShowNews(url, receiveTimeOut);
  return shown;
}

std::optional<QString> NewsShownFor(const QString& url) {
  return ShownFor(url).News;
}

QString Url(const TTestHttpServer& server, const std::string& path) {
  return QString::fromStdString(server.Url(path));
}

// The signature text of `text` saved as `name`, as the publisher would put it beside the file.
std::string SignatureOf(const test::TMinisignKeyPair& keys, const QString& name,
                        const std::string& text) {
  const std::string path = (QDir::tempPath() + QLatin1Char('/') + name).toStdString();
  test::WriteFileText(path, text);
  // Signed for the browser's own product and channel, as vynupdate sign does.
  test::MinisignSign(keys, path,
                     "timestamp:" + std::to_string(std::time(nullptr)) + "\tfile:" +
                         name.toStdString() + "\tproduct:vynWebBrowser\tchannel:stable");
  return test::ReadFileText(path + ".minisig");
}

QString SilentUrl(const test::TSilentListener& silent) {
  return QStringLiteral("https://127.0.0.1:%1/files/app.INF").arg(silent.Port());
}

const QString NotSigned =
    QString::fromUtf8("Les nouveautés ne sont pas affichées : La mise à jour n'est pas signée.");

}  // namespace

class TNewsViewerTest : public QObject {
  Q_OBJECT
  std::optional<test::TIsolatedEnvironment> FEnvironment;
  // The HTTPS servers' certificate, trusted for the engine as a system's authority would be.
  std::optional<TTestHttpServer> FHttps;

  TTestHttpServer& Https() {
    FHttps.emplace(true);
    qputenv("VYN_CA_FILE", QByteArray::fromStdString(FHttps->CertificateFile()));
    return *FHttps;
  }

private slots:
  void init() { FEnvironment.emplace(); }
  void cleanup() {
    qunsetenv("VYN_CA_FILE");
    qunsetenv("VYN_UPDATE_PUBLIC_KEY");
    FHttps.reset();
    FEnvironment.reset();
  }

  void NewsShowsItsLines_data() {
    QTest::addColumn<QString>("descr");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two lines") << QStringLiteral("Version 2\\nCorrections")
                               << QStringLiteral("Version 2\nCorrections");
    QTest::newRow("capital N") << QStringLiteral("Un\\NDeux\\nTrois")
                               << QStringLiteral("Un\nDeux\nTrois");
    QTest::newRow("one line") << QString::fromUtf8("Nouveautés de la version 3")
                              << QString::fromUtf8("Nouveautés de la version 3");
    // Counted in characters, not bytes: the reader's buffer holds 2047 of them.
    QTest::newRow("cut at 2047") << QString(2047, QChar(0xE9)) + QStringLiteral("tronqué")
                                 << QString(2047, QChar(0xE9));
  }
  void NewsShowsItsLines() {
    QFETCH(QString, descr);
    QFETCH(QString, shown);
    TTestHttpServer& server = Https();
    server.Serve("/files/app.INF",
                 "[update]\r\ndescr=" + descr.toStdString() + "\r\n[files]\r\ncount=0\r\n");
    server.Start();
    QCOMPARE(NewsShownFor(Url(server, "/files/app.INF")), std::optional<QString>(shown));
  }

  void NoNewsShowsNothing_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("no section update") << QStringLiteral("/no-section.INF");
    QTest::newRow("no key descr") << QStringLiteral("/no-key.INF");
    QTest::newRow("empty descr") << QStringLiteral("/empty.INF");
    QTest::newRow("not found") << QStringLiteral("/missing.INF");
    QTest::newRow("server error") << QStringLiteral("/error.INF");
  }
  void NoNewsShowsNothing() {
    QFETCH(QString, path);
    TTestHttpServer& server = Https();
    server.Serve("/no-section.INF", "[application]\r\ndescr=Ailleurs\r\n");
    server.Serve("/no-key.INF", "[update]\r\ndate=01/02/2024\r\n");
    server.Serve("/empty.INF", "[update]\r\ndescr=\r\n");
    // A server's error page that reads like a control file is still no news.
    server.Server().Get("/error.INF", [](const httplib::Request&, httplib::Response& response) {
      response.status = 500;
      response.set_content("[update]\r\ndescr=Page d'erreur\r\n", "text/plain");
    });
    server.Server().Get("/missing.INF", [](const httplib::Request&, httplib::Response& response) {
      response.status = 404;
      response.set_content("[update]\r\ndescr=Page d'erreur\r\n", "text/plain");
    });
    server.Start();
    const TShown shown = ShownFor(Url(server, path.toStdString()));
    QCOMPARE(shown.News, std::nullopt);
    QCOMPARE(shown.Message, std::nullopt);
  }

  void NoServerShowsNothing() {
    int port;
    {
      TTestHttpServer server;
      server.Start();
      port = server.Port();
    }
    const TShown shown = ShownFor(QStringLiteral("https://127.0.0.1:%1/files/app.INF").arg(port));
    QCOMPARE(shown.News, std::nullopt);
    QCOMPARE(shown.Message, std::nullopt);
    QCOMPARE(ShownFor(QString()).News, std::nullopt);
  }

  // Without a key the browser takes only what comes over verified HTTPS, and says so.
  void AnUnsignedControlFileOverPlainHttpIsRefused() {
    TTestHttpServer server;
    server.Serve("/files/app.INF", "[update]\r\ndescr=Fausses nouvelles\r\n");
    server.Start();
    const TShown shown = ShownFor(Url(server, "/files/app.INF"));
    QCOMPARE(shown.News, std::nullopt);
    QVERIFY(shown.Message);
    QVERIFY(shown.Message->contains(QStringLiteral("HTTPS")));
    QVERIFY(
        shown.Message->startsWith(QString::fromUtf8("Les nouveautés ne sont pas affichées : ")));
  }

  // The administrator's key refuses what it did not sign, whatever the transport; what it
  // signed is shown, over plain HTTP too.
  void APinnedKeyRefusesAnUnsignedControlFile() {
    const test::TMinisignKeyPair keys = test::MakeMinisignKeyPair(test::TestRoot() + "/keys");
    TRegistry machine(THiveRoot::HKEY_LOCAL_MACHINE);
    QVERIFY(
        machine.OpenKey(BuildRegPath(QCoreApplication::applicationFilePath()).toStdString(), true));
    machine.WriteString("UpdatePublicKey", keys.PublicKeyLine);
    const std::string text = "[update]\r\ndescr=Nouvelles vraies\r\n";

    TTestHttpServer& https = Https();
    https.Serve("/files/app.INF", text);
    https.Start();
    QCOMPARE(ShownFor(Url(https, "/files/app.INF")).Message, std::optional<QString>(NotSigned));

    TTestHttpServer http;
    http.Serve("/files/app.INF", text);
    http.Serve("/files/app.INF.minisig", SignatureOf(keys, QStringLiteral("app.INF"), text));
    http.Start();
    QCOMPARE(NewsShownFor(Url(http, "/files/app.INF")),
             std::optional<QString>(QStringLiteral("Nouvelles vraies")));
  }

  // A control file is small: an endless one is cut off at the engine's limit and said to be too
  // large.
  void AnOversizedControlFileIsRefused() {
    TTestHttpServer& server = Https();
    std::atomic<long long> sent{0};
    server.Server().Get("/files/app.INF", [&sent](const httplib::Request&,
                                                  httplib::Response& response) {
      response.set_chunked_content_provider("text/plain", [&sent](size_t, httplib::DataSink& sink) {
        const std::string block = "[update]\r\ndescr=" + std::string(64 * 1024, 'x') + "\r\n";
        sent += static_cast<long long>(block.size());
        return sink.write(block.data(), block.size());
      });
    });
    server.Start();
    const TShown shown = ShownFor(Url(server, "/files/app.INF"));
    QCOMPARE(shown.News, std::nullopt);
    QCOMPARE(shown.Message, std::optional<QString>(QString::fromUtf8(
                                "Les nouveautés ne sont pas affichées : Le fichier de description "
                                "de la mise à jour est trop grand.")));
    // Stopped before the count it adds to goes.
    server.Stop();
    QVERIFY(sent < 64LL << 20);
  }

  // A server that accepts and never answers: the windows stay alive, a window offers to cancel,
  // and Annuler ends the wait at once, showing nothing.
  void ASilentServerCanBeCancelled() {
    const test::TSilentListener silent;
    int ticks = 0;
    QTimer alive;
    connect(&alive, &QTimer::timeout, [&ticks] { ++ticks; });
    alive.start(20);
    bool offered = false;
    WhenModal<QProgressDialog>([&](QProgressDialog* waiting) {
      offered = waiting->labelText() == QString::fromUtf8("Recherche des nouveautés...");
      QTest::mouseClick(waiting->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    ShowNews(SilentUrl(silent));
    QVERIFY(offered);
    QVERIFY(ticks > 5);
    // Far less than the minute the engine would wait for the server.
    QVERIFY(clock.elapsed() < 30000);
    QVERIFY(!QApplication::activeModalWidget());
  }

  // Left to itself, the wait ends with the server's silence, and the user is told in French.
  void ASilentServerIsSaidToBeSilent() {
    const test::TSilentListener silent;
    const TShown shown = ShownFor(SilentUrl(silent), 1500);
    QCOMPARE(shown.News, std::nullopt);
    QCOMPARE(shown.Message,
             std::optional<QString>(QString::fromUtf8(
                 "Le serveur des mises à jour ne répond pas. Réessayez plus tard.")));
  }

  void ViewerLayout() {
    TfrmShowNews form;
    form.ShowText(QStringLiteral("Une ligne assez longue pour passer à la suivante dans la fenêtre "
                                 "des nouveautés, et encore une, et encore une autre.\\n")
                      .repeated(40));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Nouveautés !"));
    QCOMPARE(form.size(), QSize(474, 360));
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.Image1->geometry(), QRect(0, 0, 101, 360));
    QCOMPARE(form.Image1->pixmap().size(), QSize(101, 360));
    QCOMPARE(form.Panel1->geometry(), QRect(101, 0, 373, 360));
    QCOMPARE(form.Panel2->geometry(), QRect(0, 327, 373, 33));
    QCOMPARE(form.bbtClose->geometry(), QRect(373 - 4 - 75, 4, 75, 25));
    QCOMPARE(form.bbtClose->text(), QStringLiteral("&Fermer"));
    QCOMPARE(form.Panel4->geometry(), QRect(0, 0, 373, 327));
    QCOMPARE(form.memNews->geometry(), QRect(4, 4, 365, 319));
    QVERIFY(form.memNews->isReadOnly());
    QCOMPARE(form.memNews->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // Far more text than fits, and still no scroll bar.
    QVERIFY(form.memNews->verticalScrollBar()->maximum() > 0);
    QVERIFY(!form.memNews->verticalScrollBar()->isVisible());
    QVERIFY(!form.memNews->horizontalScrollBar()->isVisible());
    form.bbtClose->click();
    QVERIFY(!form.isVisible());
  }

  // The news comes through the proxy of the internet options, as the browser's pages do; over
  // plain HTTP it is taken only signed, with the key given at run time.
  void NewsComesThroughTheProxyOfTheInternetOptions() {
    const test::TMinisignKeyPair keys = test::MakeMinisignKeyPair(test::TestRoot() + "/keys");
    qputenv("VYN_UPDATE_PUBLIC_KEY", QByteArray::fromStdString(keys.PublicKeyLine));
    const std::string text = "[update]\r\ndescr=Par le proxy\r\n";
    const std::string signature = SignatureOf(keys, QStringLiteral("app.INF"), text);
    TTestHttpServer proxy;
    std::mutex mutex;
    QStringList requests;
    proxy.Server().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        requests << QString::fromStdString(request.path);
      }
      const bool wantsSignature = request.path.ends_with(".minisig");
      response.set_content(wantsSignature ? signature : text, "text/plain");
    });
    proxy.Start();
    TProxySettings settings;
    settings.Enabled = true;
    settings.Server = QStringLiteral("127.0.0.1:%1").arg(proxy.Port());
    SaveProxySettings(settings);
    QCOMPARE(NewsShownFor(QStringLiteral("http://nouvelles.vynsoft.example/files/app.INF")),
             std::optional<QString>(QStringLiteral("Par le proxy")));
    proxy.Stop();
    // Asked of the proxy by their whole addresses: the proxy reaches the server.
    QCOMPARE(
        requests,
        (QStringList{QStringLiteral("http://nouvelles.vynsoft.example/files/app.INF"),
                     QStringLiteral("http://nouvelles.vynsoft.example/files/app.INF.minisig")}));
  }
};

VYN_WINDOW_TEST_MAIN(TNewsViewerTest)

#include "news_viewer_test.moc"
