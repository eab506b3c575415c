// Every label of the program's own dialogs and pages shows its whole text: none is cut at its
// edge or below its last line. Run at 96 dots per inch, and at 144 (the same binary under a
// scale factor of 1.5, as a desktop set to 144 dpi gives it).

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"

#include "app/about/uAboutWithUpdate.h"
#include "app/about/uNews.h"
#include "app/browser/CertificateExceptions.h"
#include "app/browser/CrashedPage.h"
#include "app/browser/FindDialog.h"
#include "app/browser/LoginDialog.h"
#include "app/browser/OpenAddressDialog.h"
#include "app/browser/PageProperties.h"
#include "app/browser/WebBrowser.h"
#include "app/config/InternetOptions.h"
#include "app/config/uConfig.h"
#include "app/features/uInternetFeatureControls.h"

#include <QLabel>
#include <QSslCertificate>
#include <QWebEngineView>

#include <functional>
#include <memory>

using namespace vyn;
using vyn::test::TLoopbackServer;

namespace {

// Whether `label` has the room its text needs: what it asks for itself, for a wrapped text the
// height of its lines at its width.
bool Fits(const QLabel* label) {
  if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull()) return true;
  if (label->wordWrap()) return label->heightForWidth(label->width()) <= label->height();
  const QSize needed = label->sizeHint();
  return needed.width() <= label->width() && needed.height() <= label->height();
}

QStringList CutLabels(QWidget* window) {
  QStringList cut;
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (!Fits(label))
      cut << QStringLiteral("« %1 » (%2 × %3)")
                 .arg(label->text())
                 .arg(label->width())
                 .arg(label->height());
  return cut;
}

}  // namespace

class TTextsFitTest : public QObject {
  Q_OBJECT

  TLoopbackServer FHttp{false};
  TLoopbackServer FHttps{true};

private slots:
  void initTestCase() {
    test::ServeHtml(FHttp.Routes(), "/page",
                    "<html><head><title>Page</title></head><body>page</body></html>");
    test::ServeHtml(FHttps.Routes(), "/page",
                    "<html><head><title>Site</title></head><body>site</body></html>");
    FHttp.Start();
    FHttps.Start();
  }

  void labelsShowTheirWholeText_data() {
    using TOpen = std::function<QWidget*(test::TMainWindow&)>;
    QTest::addColumn<TOpen>("open");
    QTest::newRow("options") << TOpen(
        [](test::TMainWindow& w) -> QWidget* { return new TfrmConfiguration(w.Form.get()); });
    QTest::newRow("find") << TOpen([](test::TMainWindow& w) -> QWidget* {
      return new TFindDialog(w.Form->WebBrowser->View()->page(), w.Form.get());
    });
    QTest::newRow("internet options") << TOpen(
        [](test::TMainWindow& w) -> QWidget* { return new TfrmInternetOptions(w.Form.get()); });
    QTest::newRow("feature controls") << TOpen([](test::TMainWindow& w) -> QWidget* {
      return new TfrmInternetFeatureControls(w.Form.get());
    });
    QTest::newRow("about box") << TOpen(
        [](test::TMainWindow& w) -> QWidget* { return new TfrmAbout(w.Form.get()); });
    QTest::newRow("news") << TOpen(
        [](test::TMainWindow& w) -> QWidget* { return new TfrmShowNews(w.Form.get()); });
    QTest::newRow("login") << TOpen([this](test::TMainWindow& w) -> QWidget* {
      return new TLoginDialog(FHttp.Url("/page"), QStringLiteral("Espace réservé aux membres"),
                              QString(), w.Form.get());
    });
    QTest::newRow("open address") << TOpen(
        [](test::TMainWindow& w) -> QWidget* { return new TOpenAddressDialog(w.Form.get()); });
    // The longest connection text: a certificate accepted by hand.
    QTest::newRow("page properties") << TOpen([this](test::TMainWindow& w) -> QWidget* {
      const QList<QSslCertificate> chain =
          QSslCertificate::fromData(FHttps.CertificateDer(), QSsl::Der);
      AddCertificateException(QStringLiteral("127.0.0.1"), chain.value(0));
      w.Navigate(FHttps.Url("/page"));
      return new TPagePropertiesDialog(w.Form->WebBrowser->View(), w.Form.get());
    });
    QTest::newRow("crashed page") << TOpen([this](test::TMainWindow& w) -> QWidget* {
      auto* panel = new TCrashedPagePanel(nullptr);
      panel->resize(w.Form->WebBrowser->size());
      panel->ShowFor(FHttp.Url("/page"), false);
      return panel;
    });
  }

  void labelsShowTheirWholeText() {
    QFETCH(std::function<QWidget*(test::TMainWindow&)>, open);
    test::StoreHomePage(FHttp.Url("/page"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    std::unique_ptr<QWidget> shown(open(window));
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    const QStringList cut = CutLabels(shown.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
  }
};

VYN_WINDOW_TEST_MAIN(TTextsFitTest)
#include "texts_fit_test.moc"
