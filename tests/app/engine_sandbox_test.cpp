// The browser program and its web engine's sandbox, as processes: an ordinary user's pages run
// in sandboxed renderers; root gets the browser only on its word that the sandbox may be off,
// and is told why in a window as well as on the error output;
// "--version" names the engine and the age of its security fixes.

#include "AppTestSupport.h"
#include "WhenModal.h"

#include "../updater/SecondUser.h"
#include "app/browser/EngineSandbox.h"
#include "app/browser/EngineVersion.h"
#include "app/browser/SandboxRefusalBox.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <signal.h>
#include <unistd.h>

#include <map>

using namespace vyn;

namespace {

// The environment of a browser started by the test: no sandbox word, no display.
QProcessEnvironment BrowserEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
  environment.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return environment;
}

// "Name:\tvalue" of /proc/PID/status, or "" when the process or the field is not there.
QString StatusField(qint64 pid, const QString& name) {
  QFile file(QStringLiteral("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith(name.toLatin1() + ':'))
      return QString::fromLatin1(line.mid(name.size() + 1)).trimmed();
  return {};
}

// The processes `ancestor` started, and theirs, down to the last.
QList<qint64> Descendants(qint64 ancestor) {
  std::map<qint64, qint64> parents;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (number) parents[pid] = StatusField(pid, QStringLiteral("PPid")).toLongLong();
  }
  QList<qint64> found;
  for (const auto& [pid, parent] : parents)
    for (qint64 up = parent; up > 1; up = parents.count(up) ? parents[up] : 0)
      if (up == ancestor) {
        found << pid;
        break;
      }
  return found;
}

// Why the second user's processes cannot have the namespaces the sandbox is made of; "" when
// they can.
QString UserNamespacesForbidden(const QStringList& asUser) {
  QProcess probe;
  probe.start(
      asUser.first(),
      asUser.mid(1) + QStringList{QStringLiteral("/usr/bin/unshare"), QStringLiteral("--user"),
                                  QStringLiteral("--pid"), QStringLiteral("--net"),
                                  QStringLiteral("--fork"), QStringLiteral("true")});
  if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
    return QStringLiteral(
               "the kernel gives unprivileged users no user namespace, which the "
               "engine's sandbox needs: ") +
           QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
  return {};
}

// The X window whose name matches `pattern`, once it is shown; "" after a minute without one.
QString XWindowNamed(const QString& pattern) {
  QProcess search;
  search.start(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--name"), pattern});
  if (!search.waitForFinished(60000)) {
    search.kill();
    search.waitForFinished();
    return {};
  }
  return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n')).value(0);
}

}  // namespace

class TEngineSandboxTest : public QObject {
  Q_OBJECT

private slots:
  void anOrdinaryUsersPagesRunInASandboxedRenderer() {
    test::TIsolatedEnvironment environment;
    QStringList asUser;  // the words that start a program as an ordinary user
    if (geteuid() == 0) {
      const std::string unavailable = test::SecondUserUnavailable();
      if (!unavailable.empty()) QSKIP(unavailable.c_str());
      for (const std::string& word : test::AsSecondUser({})) asUser << QString::fromStdString(word);
    }
    if (!asUser.isEmpty()) {
      const QString forbidden = UserNamespacesForbidden(asUser);
      if (!forbidden.isEmpty()) QSKIP(qPrintable(forbidden));
    }
    const std::string page = test::TestRoot() + "/page.html";
    test::WriteFileText(page, "<html><body>page</body></html>");
    if (!asUser.isEmpty()) test::GiveTestRootToSecondUser();

    QProcess browser;
    browser.setProcessEnvironment(BrowserEnvironment());
    browser.setProcessChannelMode(QProcess::ForwardedChannels);
    const QStringList words =
        asUser + QStringList{QStringLiteral(VYN_BROWSER),
                             QUrl::fromLocalFile(QString::fromStdString(page)).toString()};
    browser.start(words.first(), words.mid(1));
    QVERIFY(browser.waitForStarted());
    // setpriv becomes the browser: the same process. Renderers are forked from the engine's
    // zygote and keep its command line: they are known by their filter of system calls
    // (Seccomp 2), set when they start.
    qint64 renderer = -1;
    QStringList seen;
    const bool sandboxed = test::WaitFor(
        [&] {
          seen.clear();
          for (qint64 pid : Descendants(browser.processId())) {
            const QString seccomp = StatusField(pid, QStringLiteral("Seccomp"));
            seen << QStringLiteral("%1: Seccomp %2").arg(pid).arg(seccomp);
            if (seccomp == QLatin1String("2")) renderer = pid;
          }
          return renderer > 0 || browser.state() == QProcess::NotRunning;
        },
        120000);
    // It also lives in process namespaces of its own: more than one process number.
    const QString numbers = StatusField(renderer, QStringLiteral("NSpid"));
    kill(static_cast<pid_t>(browser.processId()), SIGTERM);
    QVERIFY(browser.waitForFinished(60000));
    QVERIFY2(sandboxed && renderer > 0, qPrintable(seen.join(QStringLiteral(", "))));
    QVERIFY2(numbers.split(QLatin1Char('\t'), Qt::SkipEmptyParts).size() > 1, qPrintable(numbers));
  }

  void rootStartsOnlyOnTheWordThatTheSandboxIsOff_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable");
    QTest::addColumn<bool>("starts");
    QTest::newRow("no word") << QStringList() << QString() << false;
    QTest::newRow("the program's switch")
        << QStringList{QString::fromLatin1(NoSandboxSwitch)} << QString() << true;
    QTest::newRow("the engine's variable") << QStringList() << QStringLiteral("1") << true;
  }

  void rootStartsOnlyOnTheWordThatTheSandboxIsOff() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(bool, starts);
    if (geteuid() != 0) QSKIP("the refusal is root's");
    test::TIsolatedEnvironment environment;
    QProcessEnvironment browserEnvironment = BrowserEnvironment();
    if (!variable.isEmpty())
      browserEnvironment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), variable);
    // The program leaves once its first page is there.
    browserEnvironment.insert(QStringLiteral("VYN_BENCH_EXIT_ON_DOCUMENT_COMPLETE"),
                              QStringLiteral("1"));
    // The refusal shows in a window on the test's own X display, the user closes it.
    if (!starts) browserEnvironment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess browser;
    browser.setProcessEnvironment(browserEnvironment);
    browser.start(QStringLiteral(VYN_BROWSER), arguments);
    if (!starts) {
      QVERIFY(browser.waitForStarted());
      const QString window = XWindowNamed(QString::fromUtf8("^vynWebBrowser ne démarre pas$"));
      QVERIFY2(!window.isEmpty(), "no window of the refusal");
      QVERIFY(browser.state() == QProcess::Running);
      QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                  QStringLiteral("key"), QStringLiteral("Return")}),
               0);
    }
    QVERIFY(browser.waitForFinished(120000));
    const QString output = QString::fromUtf8(browser.readAllStandardOutput());
    const QString errors = QString::fromUtf8(browser.readAllStandardError());
    if (starts) {
      QCOMPARE(browser.exitCode(), 0);
      QVERIFY2(output.startsWith(QStringLiteral("DocumentComplete")), qPrintable(output + errors));
    } else {
      QCOMPARE(browser.exitCode(), 1);
      QVERIFY(output.isEmpty());
      QVERIFY2(errors.startsWith(QString::fromUtf8(
                   "vynWebBrowser refuse de démarrer en tant que root : le bac à sable")),
               qPrintable(errors));
      QVERIFY(errors.contains(QStringLiteral("--sans-bac-a-sable")));
      QVERIFY(errors.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")));
    }
  }

  // The window shows the whole French text, as plain text, and closes with its one button.
  void theRefusalWindowShowsTheText() {
    const QString text = QString::fromUtf8("Refus <b>complet</b> :\nseconde ligne.");
    bool seen = false;
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      seen = box->objectName() == QLatin1String("bxSandboxRefusal") &&
             box->windowTitle() == QString::fromUtf8("vynWebBrowser ne démarre pas") &&
             box->text() == text && box->textFormat() == Qt::PlainText &&
             box->icon() == QMessageBox::Critical && box->buttons().size() == 1;
      auto* close = box->findChild<QPushButton*>(QStringLiteral("bbtClose"));
      if (close && close->text() == QLatin1String("Fermer")) close->click();
    });
    ShowSandboxRefusal(text);
    QVERIFY(seen);
  }

  void theSandboxIsOffOnlyWhenTheEngineIsToldSo_data() {
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("off");
    QTest::newRow("nothing") << QString() << QStringLiteral("--disable-gpu") << false;
    QTest::newRow("the variable") << QStringLiteral("1") << QString() << true;
    // The engine reads the variable as set, whatever its value.
    QTest::newRow("the variable, empty") << QStringLiteral("") << QString() << true;
    QTest::newRow("the engine's flag")
        << QString() << QStringLiteral("--disable-gpu --no-sandbox") << true;
    QTest::newRow("a flag that only starts the same")
        << QString() << QStringLiteral("--no-sandbox-and-zygote") << false;
  }

  // Read from the environment of this process, which runs no engine.
  void theSandboxIsOffOnlyWhenTheEngineIsToldSo() {
    QFETCH(QString, variable);
    QFETCH(QString, flags);
    QFETCH(bool, off);
    const QByteArray savedVariable = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const bool hadVariable = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray savedFlags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (variable.isNull())
      qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    else
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", variable.toLatin1());
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.toLatin1());
    const bool result = SandboxSwitchedOff();
    if (hadVariable)
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", savedVariable);
    else
      qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", savedFlags);
    QCOMPARE(result, off);
  }

  void versionNamesTheEngineAndTheAgeOfItsFixes() {
    QProcess browser;
    browser.setProcessEnvironment(BrowserEnvironment());
    browser.start(QStringLiteral(VYN_BROWSER), {QStringLiteral("--version")});
    QVERIFY(browser.waitForFinished(60000));
    QCOMPARE(browser.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(browser.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("vynWebBrowser ")));
    QCOMPARE(lines.mid(1), EngineVersionLines(RunningEngine()));
    QVERIFY(lines[1].contains(QString::fromLatin1(qWebEngineVersion())));
    QVERIFY(lines[2].contains(QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion())));
  }
};

VYN_WINDOW_TEST_MAIN(TEngineSandboxTest)

#include "engine_sandbox_test.moc"
