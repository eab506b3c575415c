// What the browser says at its start of an update that was interrupted half-way: what the start
// recovery did to the install, in French on the status line, before the program's other word.

#include "AppTestSupport.h"

#include "../updater/InterruptedApply.h"
#include "app/Startup.h"
#include "app/browser/StatusLine.h"
#include "platform/Folders.h"
#include "updater/StartRecovery.h"

#include <sys/stat.h>

#include <QLabel>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

using namespace vyn;

Q_DECLARE_METATYPE(vyn::TRecovery)

namespace {

constexpr char KOtherNotice[] = "Autre avis du programme.";

// The notice the status line shows after `recovery`, beside the program's other one.
QString ShownAfter(TRecovery recovery) {
  TStatusLine line(nullptr);
  line.ShowNotice(QString::fromLatin1(KOtherNotice));
  ShowUpdateRecovery(line, recovery);
  return line.lblNotice->text();
}

}  // namespace

class TUpdateRecoveryNoticeTest : public QObject {
  Q_OBJECT

private slots:
  void TheStatusLineSaysWhatBecameOfTheUpdate_data() {
    QTest::addColumn<QString>("journalEnd");  // how the journal left behind ends; "-" none
    QTest::addColumn<TRecovery>("recovery");
    QTest::addColumn<QString>("said");
    QTest::newRow("cut short: put back")
        << "" << TRecovery::rcRolledBack
        << "Une mise à jour interrompue a été annulée : la version précédente est rétablie.";
    QTest::newRow("finished: kept")
        << "finished\n"
        << TRecovery::rcFinished
        << "Une mise à jour interrompue était déjà complète : la nouvelle version est conservée.";
    QTest::newRow("none") << "-" << TRecovery::rcNothing << QString();
  }
  void TheStatusLineSaysWhatBecameOfTheUpdate() {
    QFETCH(QString, journalEnd);
    QFETCH(TRecovery, recovery);
    QFETCH(QString, said);
    // A folder of its own for each row: the rows run in one process.
    const std::string base = test::TestRoot() + "/" + QTest::currentDataTag();
    const std::string app = base + "/app";
    const std::string staging = base + "/staging/";
    std::filesystem::create_directories(app);
    QCOMPARE(mkdir(staging.c_str(), 0700), 0);
    test::WriteFileText(app + "/page.html", "old page");
    if (journalEnd != QStringLiteral("-"))
      test::LeaveInterruptedApply(app, "page.html", "extra.txt", journalEnd.toStdString());

    const TRecovery done = RecoverAtStart(staging, base + "/WUPDATE.LOG", app);
    QCOMPARE(done, recovery);
    const QString other = QString::fromLatin1(KOtherNotice);
    QCOMPARE(ShownAfter(done), said.isEmpty() ? other : said + QStringLiteral(" ") + other);
  }

  // Put back but not wholly: the user is sent to the log, where the refused entries are.
  void AnUpdateNotWhollyUndoneNamesTheLog() {
    const QString shown = ShownAfter(TRecovery::rcIncomplete);
    QVERIFY2(shown.startsWith(QStringLiteral("Une mise à jour interrompue n'a pas pu être annulée "
                                             "entièrement (voir ") +
                              QString::fromStdString(PlaceLogFile("WUPDATE.LOG"))),
             qPrintable(shown));
  }

  // The old program started in this one's place hears from it that the update was put back;
  // the word does not reach the programs it starts in turn.
  void TheOldProgramHearsThatTheUpdateWasPutBack() {
    setenv("VYN_UPDATE_ROLLED_BACK", "1", 1);
    char* argv[] = {nullptr};
    QCOMPARE(RecoverInterruptedUpdate(argv), TRecovery::rcRolledBack);
    QVERIFY(!std::getenv("VYN_UPDATE_ROLLED_BACK"));
    QCOMPARE(RecoverInterruptedUpdate(argv), TRecovery::rcNothing);
  }
};

VYN_WINDOW_TEST_MAIN(TUpdateRecoveryNoticeTest)

#include "update_recovery_notice_test.moc"
