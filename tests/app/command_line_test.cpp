// The command line: which arguments become the start address, and the window loading it in
// place of the home page.

#include "AppTestSupport.h"

#include "app/CommandLine.h"
#include "app/browser/WebBrowser.h"
#include "app/uMain.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

using namespace vyn;

// Checks how StartAddress turns an argument list into the address to open, then that a main window
// given that address loads it when shown.
class TCommandLineTest : public QObject {
  Q_OBJECT

private slots:
  // Each row gives the whole argument list, program name first, and the expected address; an empty
  // string means no argument was accepted.
  void startAddress_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    const QString program = QStringLiteral("vynWebBrowser");
    QTest::newRow("none") << QStringList{program} << QString();
    QTest::newRow("http") << QStringList{program, QStringLiteral("http://www.vynsoft.example/a")}
                          << QStringLiteral("http://www.vynsoft.example/a");
    // An option before the address is skipped, and the address after it is still found.
    QTest::newRow("https after an option") << QStringList{program, QStringLiteral("--disable-gpu"),
                                                          QStringLiteral("https://h.example/")}
                                           << QStringLiteral("https://h.example/");
    // A relative path is joined to the folder passed to StartAddress, /srv/pages here, and becomes
    // a file URL with the space written %20 and the apostrophe kept as is.
    QTest::newRow("relative path") << QStringList{program, QStringLiteral("page d'essai.html")}
                                   << QStringLiteral("file:///srv/pages/page%20d'essai.html");
    // With two addresses, the second one is ignored.
    QTest::newRow("first address only") << QStringList{program, QStringLiteral("http://a.example/"),
                                                       QStringLiteral("http://b.example/")}
                                        << QStringLiteral("http://a.example/");
    // javascript:, data: and other schemes such as ftp: give no address at all rather than being
    // passed on.
    QTest::newRow("javascript refused")
        << QStringList{program, QStringLiteral("javascript:alert(1)")} << QString();
    QTest::newRow("data refused") << QStringList{program, QStringLiteral("data:text/html,<b>x</b>")}
                                  << QString();
    QTest::newRow("other scheme refused")
        << QStringList{program, QStringLiteral("ftp://h.example/f")} << QString();
  }

  void startAddress() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(StartAddress(arguments, QStringLiteral("/srv/pages")), expected);
  }

  void startAddressReplacesTheHomePage() {
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("start.html"));
    test::WriteFileText(page.toStdString(), "<html><title>Depart</title><body>x</body></html>");
    TfrmMain form;
    // The page path is already absolute, so the current directory given as the base leaves it
    // unchanged, and the final check expects its plain file URL.
    form.StartAddress = StartAddress({QStringLiteral("vynWebBrowser"), page}, QDir::currentPath());
    // The spy is connected before show(), so the first DocumentComplete is counted even if it
    // arrives at once.
    QSignalSpy completed(form.WebBrowser, &TWebBrowser::DocumentComplete);
    form.show();
    QVERIFY(test::WaitFor([&] { return completed.count() >= 1; }));
    QCOMPARE(form.WebBrowser->LocationURL(), QUrl::fromLocalFile(page).toString());
  }
};

VYN_WINDOW_TEST_MAIN(TCommandLineTest)

#include "command_line_test.moc"
