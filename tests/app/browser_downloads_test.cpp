// Downloads of the browser control against a real server on 127.0.0.1: the French save
// dialog and its suggested name, a file saved whole under the chosen name and nothing else in
// the folder, cancel, existing files and links at the chosen name, a popup that carried only
// a download, "Save page", and PDF files shown by the engine's own viewer.

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "WhenModal.h"

#include "app/GlyphButton.h"
#include "app/browser/DownloadName.h"
#include "app/browser/FrenchFileDialog.h"
#include "app/browser/DownloadsWindow.h"
#include "app/browser/PopupWindow.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QAbstractProxyModel>
#include <QFileSystemModel>
#include <QFrame>
#include <QLocale>
#include <QLabel>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

using namespace vyn;
using vyn::test::TLoopbackServer;

namespace {

// What the save dialog proposed, and whether it showed at all.
struct TSaveDialogSeen {
  bool Shown = false;
  QString Name;
  QString Folder;
  QString Caption;
};

// Answers the next save dialog with `path` (or cancels it when empty). With `confirmReplace`
// the dialog's own question about an existing file is answered Yes.
std::shared_ptr<TSaveDialogSeen> AnswerSaveDialog(const QString& path,
                                                  bool confirmReplace = false) {
  // Shared because the handler runs later from the modal watcher, after this function has
  // returned. The caller reads the results through its own copy.
  auto seen = std::make_shared<TSaveDialogSeen>();
  test::WhenModal<QFileDialog>([seen, path, confirmReplace](QFileDialog* dialog) {
    seen->Shown = true;
    // Keeps only the last part of the path. For example, ".../Téléchargements/rapport annuel.txt"
    // gives "rapport annuel.txt".
    seen->Name = dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1);
    seen->Folder = dialog->directory().absolutePath();
    seen->Caption = dialog->windowTitle();
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    // Armed before the dialog is accepted, because accepting an existing name is what raises the
    // replace question.
    if (confirmReplace)
      test::WhenModal<QMessageBox>(
          [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  return seen;
}

// Answers every save dialog that opens while it lives: the first with `path`, any further one
// (a download that should not have asked again) by cancelling it; counts them.
class TSaveDialogs : public QObject {
public:
  // Polls the active modal widget every 10 ms. FLast holds the last dialog handled, so each dialog
  // is counted once; as a QPointer, it becomes null when that dialog is destroyed.
  explicit TSaveDialogs(const QString& path) : FPath(path) {
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog == FLast) return;
      FLast = dialog;
      // Only the first dialog is answered with the path. Any later one is rejected, and a Count
      // above 1 shows that the program asked again.
      if (++Count > 1) {
        dialog->reject();
        return;
      }
      dialog->selectFile(FPath);
      static_cast<QDialog*>(dialog)->accept();
    });
    FTimer.start(10);
  }
  int Count = 0;

private:
  QString FPath;
  QTimer FTimer;
  QPointer<QFileDialog> FLast;
};

// The newest row of the downloads window.
QFrame* NewestDownload() {
  const auto rows =
      TDownloadsWindow::Instance()->findChildren<QFrame*>(QStringLiteral("pnlDownload"));
  // Null when the downloads window has no rows yet.
  return rows.isEmpty() ? nullptr : rows.last();
}

int DownloadCount() {
  return TDownloadsWindow::Instance()->findChildren<QFrame*>(QStringLiteral("pnlDownload")).size();
}

// Waits for download number `count` of the run to end; returns the sentence it ended with.
QString WaitForDownloadEnd(int count) {
  // A download counts as ended once the row count reaches `count` and the newest row's progress
  // bar is hidden. Its status label then holds the closing sentence.
  QString status;
  test::WaitFor([&] {
    if (DownloadCount() < count) return false;
    QFrame* row = NewestDownload();
    if (!row->findChild<QProgressBar*>()->isHidden()) return false;
    status = row->findChild<QLabel*>(QStringLiteral("lblStatus"))->text();
    return true;
  });
  return status;
}

// Every entry of `folder`, hidden ones included.
QStringList Entries(const QString& folder) {
  // Hidden entries are listed so that a dot-named partial folder left behind would show.
  return QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // Gives an empty array when the file cannot be opened, so a missing file never equals non-empty
  // content.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& data) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(data);
}

// A PDF with a title and a line of text.
std::string MakePdf() {
  const QString path =
      QDir(QString::fromStdString(test::TestRoot())).filePath(QStringLiteral("doc.pdf"));
  {
    QPdfWriter writer(path);
    writer.setTitle(QStringLiteral("Document de test"));
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("Bonjour PDF"));
  }
  return ReadAll(path).toStdString();
}

}  // namespace

class TBrowserDownloadsTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};
  // 256 KiB of letters, made in initTestCase.
  std::string FReport;
  // Atomic because the server's handler threads read it while the test thread sets it.
  std::atomic<bool> FReleaseSlow{false};
  // The big file: cut after 512 KiB of each answer while FCutBigFile holds.
  std::string FBigFile;
  std::atomic<bool> FCutBigFile{true};
  std::mutex FRangesLock;
  // Filled from the server's threads, so it is read and written only under FRangesLock.
  std::vector<std::string> FRanges;  // the Range header of each request, "" for none
  std::unique_ptr<test::TIsolatedEnvironment> FCase;

  QString Folder(const QString& name) {
    const QString folder = QDir(QString::fromStdString(test::TestRoot())).filePath(name);
    QDir().mkpath(folder);
    return folder;
  }

  void ClickLink(test::TMainWindow& window, const char* id) {
    test::RunJavaScript(
        window.Form->WebBrowser->View()->page(),
        QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
  }

private slots:
  void initTestCase() {
    // Each character is 'a' plus i × 7919 modulo 26. For example, i = 1 gives 7919 mod 26 = 15,
    // which is 'p'.
    for (int i = 0; i < 256 * 1024; ++i)
      FReport.push_back(static_cast<char>('a' + (i * 7919) % 26));
    FHttp.Routes().Get("/rapport", [this](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Disposition", "attachment; filename=\"rapport annuel.txt\"");
      response.set_content(FReport, "text/plain");
    });
    FHttp.Routes().Get("/data.bin", [](const httplib::Request&, httplib::Response& response) {
      // Sent without a Content-Disposition, so the name offered comes from the link's download
      // attribute.
      response.set_content("1;2;3\n", "application/octet-stream");
    });
    // A download that lasts until the test releases it.
    FHttp.Routes().Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Disposition", "attachment; filename=\"lent.bin\"");
      response.set_chunked_content_provider(
          "application/octet-stream", [this](size_t, httplib::DataSink& sink) {
            // Sends one 16 KiB block, then holds the response open until FReleaseSlow is set or
            // 3000 × 10 ms, that is 30 s, have passed.
            const std::string block(16 * 1024, 'x');
            sink.write(block.data(), block.size());
            for (int i = 0; i < 3000 && !FReleaseSlow; ++i)
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sink.done();
            return true;
          });
    });
    // A server that hangs up in the middle of the file.
    FHttp.Routes().Get("/coupe", [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Disposition", "attachment; filename=\"coupe.bin\"");
      response.set_chunked_content_provider("application/octet-stream",
                                            [](size_t offset, httplib::DataSink& sink) {
                                              // The provider is called again once the first block
                                              // has gone. Returning false at any offset past 0
                                              // cuts the connection after 64 KiB.
                                              if (offset > 0) return false;
                                              const std::string block(64 * 1024, 'c');
                                              sink.write(block.data(), block.size());
                                              return true;
                                            });
    });
    // 4 MiB of bytes from a fixed formula, so the file assembled after a resumption can be
    // compared whole.
    for (int i = 0; i < 4 * 1024 * 1024; ++i)
      FBigFile.push_back(static_cast<char>((i * 131 + i / 4096) % 251));
    // 4 MiB announced with validators, so that a resumption may ask for the rest only.
    FHttp.Routes().Get(
        "/gros", [this](const httplib::Request& request, httplib::Response& response) {
          {
            std::lock_guard<std::mutex> lock(FRangesLock);
            // An empty string when the request has no Range header.
            FRanges.push_back(request.get_header_value("Range"));
          }
          response.set_header("Content-Disposition", "attachment; filename=\"gros.bin\"");
          response.set_header("ETag", "\"gros-1\"");
          response.set_header("Last-Modified", "Mon, 01 Dec 2025 10:00:00 GMT");
          response.set_header("Accept-Ranges", "bytes");
          // Counts what this one response has sent. It is per response, so a resumed request
          // starts again from 0.
          auto sent = std::make_shared<size_t>(0);
          response.set_content_provider(
              FBigFile.size(), "application/octet-stream",
              [this, sent](size_t offset, size_t length, httplib::DataSink& sink) {
                // While cutting is on, blocks of 64 KiB go out until 512 KiB have been sent, that
                // is 8 blocks. The next call returns false and drops the connection. This holds
                // for the engine's own retries too.
                if (FCutBigFile && *sent >= 512 * 1024) return false;
                const size_t block = std::min<size_t>(length, 64 * 1024);
                sink.write(FBigFile.data() + offset, block);
                *sent += block;
                return true;
              });
        });
    const std::string pdf = MakePdf();
    FHttp.Routes().Get("/doc.pdf", [pdf](const httplib::Request&, httplib::Response& response) {
      response.set_content(pdf, "application/pdf");
    });
    FHttp.Routes().Get("/piece-jointe.pdf",
                       [pdf](const httplib::Request&, httplib::Response& response) {
                         // The same PDF as /doc.pdf, but sent as an attachment, which must go to
                         // the save dialog instead of the viewer.
                         response.set_header("Content-Disposition", "attachment");
                         response.set_content(pdf, "application/pdf");
                       });
    test::ServeHtml(FHttp.Routes(), "/links",
                    "<html><head><title>Liens</title></head><body><p>un</p>"
                    "<a id='attachment' href='/rapport'>rapport</a>"
                    "<a id='named' href='/data.bin' download='donn\xc3\xa9\x65s.csv'>csv</a>"
                    "<a id='slow' href='/slow'>lent</a><a id='cut' href='/coupe'>coupe</a>"
                    "<a id='big' href='/gros'>gros</a></body></html>");
    // One big link to a new window, for a real click.
    test::ServeHtml(FHttp.Routes(), "/blank",
                    "<html><head><title>Nouvelle fenetre</title></head><body style='margin:0'>"
                    "<a href='/rapport' target='_blank' onclick='window.clicked = true' "
                    "style='position:fixed;left:0;top:0;width:100%;height:100%'>"
                    "rapport</a></body></html>");
    FHttp.Start();
  }

  void init() {
    FCase = std::make_unique<test::TIsolatedEnvironment>();
    // Reset before each test, since a previous test may have released the slow download or let the
    // big file through.
    FReleaseSlow = false;
    FCutBigFile = true;
    std::lock_guard<std::mutex> lock(FRangesLock);
    FRanges.clear();
  }

  // Waits until download number `count` of the run offers to resume, the engine having given
  // up on its own.
  bool WaitForResumeOffer(int count) {
    // Allows up to 60 s, since the engine retries on its own before offering to resume.
    return test::WaitFor(
        [count] {
          return DownloadCount() >= count &&
                 NewestDownload()
                     ->findChild<QPushButton*>(QStringLiteral("bbtResume"))
                     ->isVisible();
        },
        60000);
  }

  void cleanup() {
    // Releases any slow download still being served, so that its server thread does not stay
    // blocked for up to 30 s.
    FReleaseSlow = true;
    FCase.reset();
  }

  void safeDownloadName_data() {
    QTest::addColumn<QString>("suggested");
    QTest::addColumn<QString>("offered");
    QTest::newRow("plain") << "rapport.pdf"
                           << "rapport.pdf";
    QTest::newRow("folders") << "../../.ssh/authorized_keys"
                             << "authorized_keys";
    QTest::newRow("backslashes") << "..\\..\\Windows\\evil.exe"
                                 << "evil.exe";
    QTest::newRow("hidden file") << ".bashrc"
                                 << "bashrc";
    QTest::newRow("dots and blanks") << " ..rapport.txt.. "
                                     << "rapport.txt";
    QTest::newRow("control characters")
        << QString::fromUtf8("a\x01\x1b[31mb\x7f.txt") << "a[31mb.txt";
    QTest::newRow("text direction trick")
        << QString::fromUtf8("facture\u202Efdp.exe") << "facturefdp.exe";
    // When nothing usable is left, the fallback name passed as the second argument is offered.
    QTest::newRow("nothing left") << "../.."
                                  << "téléchargement";
    QTest::newRow("empty") << ""
                           << "téléchargement";
  }

  void safeDownloadName() {
    QFETCH(QString, suggested);
    QFETCH(QString, offered);
    QCOMPARE(SafeDownloadName(suggested, QStringLiteral("téléchargement")), offered);
  }

  void longNameKeepsItsExtension() {
    // 300 copies of 'é' take 600 UTF-8 bytes, plus 7 for ".tar.gz". The result must fit in 255
    // bytes and still end with both parts of the extension.
    const QString name =
        SafeDownloadName(QString(300, QChar(0xe9)) + QStringLiteral(".tar.gz"), QString());
    QVERIFY(name.toUtf8().size() <= 255);
    QVERIFY(name.endsWith(QStringLiteral(".tar.gz")));
  }

  void saveDialogShowsFrenchSizesAndDates() {
    const QString folder = Folder(QStringLiteral("liste"));
    const QString path = QDir(folder).filePath(QStringLiteral("rapport.txt"));
    Write(path, QByteArray(3000, 'x'));
    Write(QDir(folder).filePath(QStringLiteral("court.txt")), QByteArray(12, 'x'));
    QFileDialog dialog(nullptr, QStringLiteral("Enregistrer sous"), folder);
    // The non-native dialog is needed for the proxy model and the file-system model below to
    // exist.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ShowFrenchSizesAndDates(&dialog);
    auto* files = qobject_cast<QFileSystemModel*>(dialog.proxyModel()->sourceModel());
    QVERIFY(files);
    auto shown = [&](const QString& file, int column) {
      const QModelIndex index = files->index(QDir(folder).filePath(file), column);
      return dialog.proxyModel()->mapFromSource(index).data().toString();
    };
    // The file-system model fills in asynchronously, so this waits for the size column before
    // comparing.
    QVERIFY(test::WaitFor([&] { return !shown(QStringLiteral("rapport.txt"), 1).isEmpty(); }));
    // 3000 / 1024 ≈ 2.93, written with a French decimal comma and a binary unit. Under 1 KiB, the
    // size is given in bytes.
    QCOMPARE(shown(QStringLiteral("rapport.txt"), 1), QStringLiteral("2,93 Kio"));
    QCOMPARE(shown(QStringLiteral("court.txt"), 1), QStringLiteral("12 octets"));
    QCOMPARE(shown(QStringLiteral("rapport.txt"), 3),
             QLocale(QLocale::French, QLocale::France)
                 .toString(QFileInfo(path).lastModified(), QLocale::ShortFormat));
  }

  void attachmentIsSavedWholeUnderTheChosenName() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    // The downloads window is shared across tests, so row counts are taken relative to this value.
    const int before = DownloadCount();
    const QString target =
        QDir(Folder(QStringLiteral("choisi"))).filePath(QStringLiteral("mon rapport.txt"));
    auto seen = AnswerSaveDialog(target);
    ClickLink(window, "attachment");
    const QString status = WaitForDownloadEnd(before + 1);
    QVERIFY(seen->Shown);
    QCOMPARE(seen->Caption, QStringLiteral("Enregistrer sous"));
    QCOMPARE(seen->Name, QStringLiteral("rapport annuel.txt"));
    // The first dialog opens in the system's download folder.
    QCOMPARE(seen->Folder, QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    QCOMPARE(status, QStringLiteral("« mon rapport.txt » enregistré dans « %1 ».")
                         .arg(QFileInfo(target).absolutePath()));
    QCOMPARE(ReadAll(target), QByteArray::fromStdString(FReport));
    // Nothing else: no part file, no private folder left.
    QCOMPARE(Entries(QFileInfo(target).absolutePath()),
             QStringList{QStringLiteral("mon rapport.txt")});
    // Masks three bits. The file must be readable by others, not writable by others and not
    // executable by its owner, so the result is ReadOther alone.
    QCOMPARE(
        QFileInfo(target).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOwner),
        QFile::ReadOther);
    QVERIFY(window.Form->Panel20->lblStatusText->text().startsWith(
        QStringLiteral("« mon rapport.txt » enregistré")));

    // The next dialog opens in the folder chosen last, with the name the page gave the link.
    seen = AnswerSaveDialog(QString());
    ClickLink(window, "named");
    QVERIFY(test::WaitFor([&] { return seen->Shown; }));
    QCOMPARE(seen->Folder, QFileInfo(target).absolutePath());
    QCOMPARE(seen->Name, QStringLiteral("données.csv"));
  }

  void cancelledDownloadLeavesNothing() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    const QString folder = Folder(QStringLiteral("annule"));
    const int before = DownloadCount();
    // The returned record is dropped, since the handler keeps its own copy and answers anyway.
    AnswerSaveDialog(QDir(folder).filePath(QStringLiteral("lent.bin")));
    ClickLink(window, "slow");
    // Once bytes arrive, the private folder holds the part, and the final name is still free.
    QVERIFY(test::WaitFor([&] {
      return DownloadCount() > before && NewestDownload()
                                             ->findChild<QLabel*>(QStringLiteral("lblStatus"))
                                             ->text()
                                             .contains(QStringLiteral("reçus"));
    }));
    QCOMPARE(Entries(folder).size(), 1);
    QVERIFY(Entries(folder).first().startsWith(QLatin1Char('.')));
    NewestDownload()->findChild<QPushButton*>(QStringLiteral("bbtCancel"))->click();
    QCOMPARE(WaitForDownloadEnd(before + 1),
             QStringLiteral("Téléchargement de « lent.bin » annulé."));
    // Retried, since the partial data is removed after the row reports the cancellation.
    QTRY_COMPARE(Entries(folder), QStringList());

    // A cancelled save dialog starts nothing.
    const int dialogs = DownloadCount();
    auto seen = AnswerSaveDialog(QString());
    ClickLink(window, "attachment");
    QVERIFY(test::WaitFor([&] { return seen->Shown; }));
    // No row was added: cancelling the dialog started no download.
    QCOMPARE(DownloadCount(), dialogs);
  }

  void failedDownloadSaysWhyAndLeavesNothing() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    const QString folder = Folder(QStringLiteral("echec"));
    const int before = DownloadCount();
    AnswerSaveDialog(QDir(folder).filePath(QStringLiteral("coupe.bin")));
    ClickLink(window, "cut");
    const QString status = WaitForDownloadEnd(before + 1);
    // The connection was cut after 64 KiB, and the row must say so in French.
    QCOMPARE(status, QStringLiteral("Le téléchargement de « coupe.bin » a échoué : la connexion au "
                                    "serveur a été interrompue."));
    QTRY_COMPARE(Entries(folder).join(QLatin1Char(' ')), QString());
  }

  void cutConnectionIsResumedInItsOwnRow() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    TDownloadsWindow::Instance()->show();
    const QString folder = Folder(QStringLiteral("coupure"));
    const QString target = QDir(folder).filePath(QStringLiteral("gros.bin"));
    const int before = DownloadCount();
    // A counting answerer is used instead of one answer, so that a second prompt caused by the
    // engine's own retry would be caught.
    TSaveDialogs dialogs(target);
    ClickLink(window, "big");
    QVERIFY(WaitForResumeOffer(before + 1));
    QFrame* row = NewestDownload();
    QCOMPARE(row->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("Le téléchargement de « gros.bin » a échoué : la connexion au "
                            "serveur a été interrompue."));
    // The engine tried again on its own, in the same row, without asking.
    QCOMPARE(dialogs.Count, 1);
    QCOMPARE(DownloadCount(), before + 1);
    // Until the download completes, nothing may appear at the final name.
    QVERIFY(!QFile::exists(target));

    // Stops cutting before the resume, so the resumed request can finish.
    FCutBigFile = false;
    row->findChild<QPushButton*>(QStringLiteral("bbtResume"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(row->findChild<QLabel*>(QStringLiteral("lblStatus"))
                                 ->text()
                                 .contains(QStringLiteral("enregistré")),
                             60000);
    QCOMPARE(ReadAll(target), QByteArray::fromStdString(FBigFile));
    QCOMPARE(Entries(folder), QStringList{QStringLiteral("gros.bin")});
    QCOMPARE(dialogs.Count, 1);
    QCOMPARE(DownloadCount(), before + 1);
    // The rest was asked for, not the whole file again.
    std::lock_guard<std::mutex> lock(FRangesLock);
    // The last request carried a Range header, so only the missing bytes were asked for.
    QVERIFY(QByteArray::fromStdString(FRanges.back()).startsWith("bytes="));
  }

  void interruptedDownloadIsCancelledWithNothingLeft() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    const QString folder = Folder(QStringLiteral("abandon"));
    const int before = DownloadCount();
    TSaveDialogs dialogs(QDir(folder).filePath(QStringLiteral("gros.bin")));
    ClickLink(window, "big");
    QVERIFY(WaitForResumeOffer(before + 1));
    // Cancelling a download that offers to resume must hide the resume button and remove its
    // partial data.
    NewestDownload()->findChild<QPushButton*>(QStringLiteral("bbtCancel"))->click();
    QCOMPARE(NewestDownload()->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(),
             QStringLiteral("Téléchargement de « gros.bin » annulé."));
    QVERIFY(NewestDownload()->findChild<QPushButton*>(QStringLiteral("bbtResume"))->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(Entries(folder), QStringList(), 15000);
  }

  void ctrlJOpensTheDownloadsWindow() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    QWidget* page = window.FocusedPage();
    QVERIFY(page);
    // The window is shared across tests and may still be open from an earlier one.
    TDownloadsWindow::Instance()->close();
    QVERIFY(!TDownloadsWindow::Instance()->isVisible());
    QTest::keyClick(page, Qt::Key_J, Qt::ControlModifier);
    QTRY_VERIFY(TDownloadsWindow::Instance()->isVisible());
    // From the toolbar too, once closed again.
    TDownloadsWindow::Instance()->close();
    window.Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.Form.get()));
    window.Form->bbtGoHome->setFocus();
    // Ctrl+J is sent to a focused toolbar button this time, so the shortcut must work outside the
    // page too.
    QTest::keyClick(window.Form->bbtGoHome, Qt::Key_J, Qt::ControlModifier);
    QTRY_VERIFY(TDownloadsWindow::Instance()->isVisible());
  }

  void quittingDuringADownloadAsksFirst() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    const int before = DownloadCount();
    AnswerSaveDialog(QDir(Folder(QStringLiteral("quitter"))).filePath(QStringLiteral("lent.bin")));
    ClickLink(window, "slow");
    QVERIFY(test::WaitFor([&] {
      return DownloadCount() > before && NewestDownload()
                                             ->findChild<QLabel*>(QStringLiteral("lblStatus"))
                                             ->text()
                                             .contains(QStringLiteral("reçus"));
    }));
    QString asked;
    // Arms a handler for the next message box that records its question and clicks the button with
    // the given object name.
    auto answer = [&asked](const char* button) {
      test::WhenModal<QMessageBox>([&asked, button](QMessageBox* box) {
        asked = box->text();
        box->findChild<QPushButton*>(QLatin1String(button))->click();
      });
    };
    answer("bbtNo");
    // Answering No keeps the window open, so close() returns false.
    QVERIFY(!window.Form->close());
    QCOMPARE(asked, QStringLiteral("Des téléchargements sont en cours…"));
    QVERIFY(window.Form->isVisible());
    answer("bbtYes");
    QVERIFY(window.Form->close());
  }

  void existingFilesAreReplacedOnlyWhenAsked() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    const QString folder = Folder(QStringLiteral("existants"));
    const QString elsewhere =
        QDir(Folder(QStringLiteral("ailleurs"))).filePath(QStringLiteral("precieux.txt"));
    Write(QDir(folder).filePath(QStringLiteral("ancien.txt")), "ancien");
    Write(elsewhere, "precieux");
    // lien.txt is a symbolic link to a file in another folder. That target must stay unchanged
    // after the download.
    QVERIFY(QFile::link(elsewhere, QDir(folder).filePath(QStringLiteral("lien.txt"))));

    // The dialog asks about an existing name; yes replaces the file.
    int count = DownloadCount();
    AnswerSaveDialog(QDir(folder).filePath(QStringLiteral("ancien.txt")), true);
    ClickLink(window, "attachment");
    WaitForDownloadEnd(++count);
    QCOMPARE(ReadAll(QDir(folder).filePath(QStringLiteral("ancien.txt"))),
             QByteArray::fromStdString(FReport));

    // A link at the chosen name is replaced itself, never written through.
    AnswerSaveDialog(QDir(folder).filePath(QStringLiteral("lien.txt")), true);
    ClickLink(window, "attachment");
    WaitForDownloadEnd(++count);
    QVERIFY(!QFileInfo(QDir(folder).filePath(QStringLiteral("lien.txt"))).isSymLink());
    QCOMPARE(ReadAll(QDir(folder).filePath(QStringLiteral("lien.txt"))),
             QByteArray::fromStdString(FReport));
    QCOMPARE(ReadAll(elsewhere), QByteArray("precieux"));

    // A file that takes the name while the download runs is the user's to replace; no keeps
    // both.
    const QString late = QDir(folder).filePath(QStringLiteral("tard.bin"));
    AnswerSaveDialog(late);
    ClickLink(window, "slow");
    // The row exists once the dialog has been answered, but the slow download is still held. The
    // file written next therefore lands while the download runs.
    QVERIFY(test::WaitFor([&] { return DownloadCount() > count; }));
    Write(late, "arrive entre-temps");
    QString question;
    test::WhenModal<QMessageBox>([&](QMessageBox* box) {
      question = box->text();
      box->button(QMessageBox::No)->click();
    });
    // On release the download completes, finds tard.bin taken and asks. Answering No saves the
    // download as "tard (1).bin", which starts with the slow route's 'x' block.
    FReleaseSlow = true;
    WaitForDownloadEnd(++count);
    QVERIFY2(question.contains(QStringLiteral("« tard.bin » existe déjà")), qPrintable(question));
    QCOMPARE(ReadAll(late), QByteArray("arrive entre-temps"));
    QVERIFY(ReadAll(QDir(folder).filePath(QStringLiteral("tard (1).bin"))).startsWith("xxxx"));
    // Exactly four entries, in name order: no partial data or private folder remains.
    QCOMPARE(Entries(folder),
             (QStringList{QStringLiteral("ancien.txt"), QStringLiteral("lien.txt"),
                          QStringLiteral("tard (1).bin"), QStringLiteral("tard.bin")}));
  }

  void popupThatCarriedOnlyADownloadCloses() {
    test::StoreHomePage(FHttp.Url("/blank"));
    test::TMainWindow window;
    QVERIFY(window.FocusedPage());
    const QString target =
        QDir(Folder(QStringLiteral("fenetre"))).filePath(QStringLiteral("rapport.txt"));
    const int before = DownloadCount();
    auto seen = AnswerSaveDialog(target);
    // The link covers the whole page and opens in a new window, so a real click creates a popup
    // whose only content is the download.
    QVERIFY(test::ClickPage(window.Form->WebBrowser));
    WaitForDownloadEnd(before + 1);
    QVERIFY(seen->Shown);
    QCOMPARE(ReadAll(target), QByteArray::fromStdString(FReport));
    // Retried until no popup window is still visible.
    QTRY_VERIFY([] {
      const QWidgetList windows = QApplication::topLevelWidgets();
      return std::none_of(windows.cbegin(), windows.cend(), [](QWidget* widget) {
        return qobject_cast<TPopupWindow*>(widget) && widget->isVisible();
      });
    }());
  }

  void savePageWritesTheDocument() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    QWidget* page = window.FocusedPage();
    QVERIFY(page);
    const QString target =
        QDir(Folder(QStringLiteral("pages"))).filePath(QStringLiteral("liens.mhtml"));
    const int before = DownloadCount();
    auto seen = AnswerSaveDialog(target);
    // Ctrl+S saves the page. The proposed name comes from the page title "Liens" with the .mhtml
    // extension.
    QTest::keyClick(page, Qt::Key_S, Qt::ControlModifier);
    WaitForDownloadEnd(before + 1);
    QCOMPARE(seen->Name, QStringLiteral("Liens.mhtml"));
    const QByteArray saved = ReadAll(target);
    QVERIFY(saved.contains("<title>Liens</title>"));
  }

  void pdfShowsInTheEnginesViewer() {
    test::StoreHomePage(FHttp.Url("/links"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    // A PDF sent as an attachment goes to the save dialog; one sent to be read is shown.
    auto seen = AnswerSaveDialog(QString());
    window.Form->WebBrowser->Navigate2(FHttp.Url("/piece-jointe.pdf"));
    QVERIFY(test::WaitFor([&] { return seen->Shown; }));
    QCOMPARE(seen->Name, QStringLiteral("piece-jointe.pdf"));
    QVERIFY(window.Navigate(FHttp.Url("/doc.pdf")));
    // The title comes from the PDF's own metadata, which proves the engine's viewer rendered the
    // file. This can take up to 20 s.
    QTRY_COMPARE_WITH_TIMEOUT(window.Form->WebBrowser->View()->title(),
                              QStringLiteral("Document de test"), 20000);
    // The address stays the PDF's own URL.
    QCOMPARE(window.Form->WebBrowser->LocationURL(), FHttp.Url("/doc.pdf"));
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Showing a PDF inline must open no save dialog.
    QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
                         [](QWidget* widget) { return qobject_cast<QFileDialog*>(widget); }));
  }
};

VYN_WINDOW_TEST_MAIN(TBrowserDownloadsTest)
#include "browser_downloads_test.moc"
