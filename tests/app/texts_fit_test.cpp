// Every label of the program's own dialogs and pages shows its whole text: none is cut at its
// edge or below its last line. Run at 96 dots per inch, and at 144 (the same binary under a
// scale factor of 1.5, as a desktop set to 144 dpi gives it).

#include "AppTestSupport.h"
#include "LoopbackServer.h"
#include "MainWindowFixture.h"
#include "ProgramDialogs.h"

#include "app/browser/CrashedPage.h"
#include "app/browser/WebBrowser.h"

#include <QLabel>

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
    QTest::addColumn<test::TOpenWindow>("open");
    test::AddProgramDialogRows(FHttp, FHttps);
    QTest::newRow("crashed page") << test::TOpenWindow([this](test::TMainWindow& w) -> QWidget* {
      auto* panel = new TCrashedPagePanel(nullptr);
      panel->resize(w.Form->WebBrowser->size());
      panel->ShowFor(FHttp.Url("/page"), false);
      return panel;
    });
  }

  void labelsShowTheirWholeText() {
    QFETCH(test::TOpenWindow, open);
    test::StoreHomePage(FHttp.Url("/page"));
    test::TMainWindow window;
    window.Form->show();
    QVERIFY(window.WaitForDocuments(1));
    QWidget* shown = open(window);
    const std::unique_ptr<QWidget> owned = test::OwnedByTest(shown, window);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Texts a dialog fills in once shown, from the page: the page properties' type.
    if (auto* type = shown->findChild<QLabel*>(QStringLiteral("lblType")))
      QVERIFY(test::WaitFor([type] { return !type->text().isEmpty(); }, 10000));
    const QStringList cut = CutLabels(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
  }
};

VYN_WINDOW_TEST_MAIN(TTextsFitTest)
#include "texts_fit_test.moc"
