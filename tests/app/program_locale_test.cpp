// The program speaks French on a system whose locale is not French: the browser started as a
// process under the "C" locale gives its pages a French language, French numbers and dates, and
// its own windows French numbers, sizes and dates.

#include "AppTestSupport.h"
#include "LoopbackServer.h"

#include "app/Startup.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>

#include <signal.h>

#include <mutex>

using namespace vyn;
using vyn::test::TLoopbackServer;

class TProgramLocaleTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};
  // FLock guards FReport. The server's handler thread writes FReport, and the test thread reads
  // it, both in the wait predicate and in the final checks.
  std::mutex FLock;
  // FReport stays an empty object until the page posts its report, so emptiness here means that no
  // report has arrived.
  QJsonObject FReport;

private slots:
  void initTestCase() {
    // The page sends back what its scripts read of the language and of the locale.
    test::ServeHtml(FHttp.Routes(), "/page",
                    "<html><head><title>Langue</title></head><body><script>"
                    "fetch('/report', {method: 'POST', body: JSON.stringify({"
                    "  language: navigator.language,"
                    "  intl: new Intl.NumberFormat().resolvedOptions().locale,"
                    "  number: (1234.5).toLocaleString(),"
                    "  month: new Date(2020, 0, 15).toLocaleDateString(undefined, {month: 'long'})"
                    "})});</script></body></html>");
    // Each posted body replaces FReport. A body that does not parse as a JSON object yields an
    // empty object, which the test then treats as no report.
    FHttp.Routes().Post("/report", [this](const httplib::Request& request, httplib::Response&) {
      std::lock_guard lock(FLock);
      FReport = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
    });
    FHttp.Start();
  }

  // The browser runs as a separate process, so its locale comes only from the environment built
  // here and not from this test process.
  void pagesMeetAFrenchLocale() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Setting LANG and LC_ALL to "C" and removing LANGUAGE leaves the child no French hint from
    // its environment, so any French result has to come from the program itself.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LANGUAGE"));
    // The offscreen platform lets the browser start and render its page without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess browser;
    browser.setProcessEnvironment(environment);
    browser.setProcessChannelMode(QProcess::ForwardedChannels);
    browser.start(QStringLiteral(VYN_BROWSER), {FHttp.Url("/page")});
    QVERIFY(browser.waitForStarted());
    // The wait ends either on a report or on the browser exiting early, so a browser that dies
    // does not keep the test waiting the full 120 s.
    const bool reported = test::WaitFor(
        [&] {
          std::lock_guard lock(FLock);
          return !FReport.isEmpty() || browser.state() == QProcess::NotRunning;
        },
        120000);
    // SIGTERM ends the browser in every case, and waitForFinished reaps it before FReport is
    // inspected.
    kill(static_cast<pid_t>(browser.processId()), SIGTERM);
    QVERIFY(browser.waitForFinished(60000));
    std::lock_guard lock(FLock);
    // reported is false on a timeout. The isEmpty check catches a browser that exited without
    // posting anything.
    QVERIFY(reported && !FReport.isEmpty());
    // The compact JSON is the failure message of each check below, so any mismatch shows the whole
    // report.
    const QString report = QString::fromUtf8(QJsonDocument(FReport).toJson(QJsonDocument::Compact));
    QVERIFY2(FReport[QStringLiteral("language")].toString().startsWith(QStringLiteral("fr")),
             qPrintable(report));
    QVERIFY2(FReport[QStringLiteral("intl")].toString().startsWith(QStringLiteral("fr")),
             qPrintable(report));
    // The French group separator can be a narrow no-break space (U+202F). It is removed so that "1
    // 234,5" compares equal to "1234,5".
    QVERIFY2(FReport[QStringLiteral("number")].toString().remove(QChar(0x202f)) ==
                 QStringLiteral("1234,5"),
             qPrintable(report));
    QVERIFY2(FReport[QStringLiteral("month")].toString() == QStringLiteral("janvier"),
             qPrintable(report));
  }

  void windowsShowFrenchNumbersSizesAndDates() {
    // The checks read a default-constructed QLocale built after UseFrenchLocale. 3 * 1024 * 1024 /
    // 2 = 1572864 bytes is exactly 1.5 MiB, which French shows as "1,50 Mio".
    UseFrenchLocale();
    const QLocale locale;
    QCOMPARE(locale.toString(25.0, 'f', 2), QStringLiteral("25,00"));
    QCOMPARE(locale.formattedDataSize(3 * 1024 * 1024 / 2), QStringLiteral("1,50 Mio"));
    QCOMPARE(locale.toString(QDate(2020, 1, 15), QStringLiteral("d MMMM yyyy")),
             QStringLiteral("15 janvier 2020"));
  }
};

VYN_WINDOW_TEST_MAIN(TProgramLocaleTest)
#include "program_locale_test.moc"
