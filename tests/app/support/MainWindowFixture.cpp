/*
 * Stores a home page before a main window is made, then drives that window through loads, clicks
 * and focus, with every wait bounded through WaitFor. The spy counts DocumentComplete events from
 * construction onwards, so counts are absolute. Navigate reads the count first and waits for one
 * more.
 */
#include "MainWindowFixture.h"

#include "AppTestSupport.h"

#include "app/browser/WebBrowser.h"
#include "app/config/Settings.h"
#include "platform/Folders.h"

#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace vyn::test {

void StoreHomePage(const QString& url) {
  tyConfig config;
  config.HomePage = url;
  // Each toolbar button's flag is set through its member pointer.
  for (const TToolbarButton& button : ToolbarButtons) config.*button.Flag = true;
  SaveConfig(BuildRegPath(QString::fromStdString(ExePath())), config);
}

bool ClickPage(TWebBrowser* browser) {
  QWidget* page = browser->View()->focusProxy();
  // There are up to 20 clicks, each given one second for the page to report it.
  for (int attempt = 0; attempt < 20; ++attempt) {
    QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
    if (WaitFor(
            [&] {
              return RunJavaScript(browser->View()->page(), QStringLiteral("!!window.clicked"))
                  .toBool();
            },
            1000))
      return true;
  }
  return false;
}

// Form is declared before Completed, so the form exists when the spy attaches. The spy is made
// before show(), so the first document is counted.
TMainWindow::TMainWindow()
    : Form(std::make_unique<TfrmMain>()),
      Completed(Form->WebBrowser, &TWebBrowser::DocumentComplete) {}

bool TMainWindow::WaitForDocuments(int count) {
  return WaitFor([&] { return Completed.count() >= count; }, kLoadTimeout);
}

bool TMainWindow::Navigate(const QString& url) {
  // With 2 documents so far, this waits until the count reaches 3.
  const int before = Completed.count();
  Form->WebBrowser->Navigate2(url);
  return WaitForDocuments(before + 1);
}

QWidget* TMainWindow::FocusedPage() {
  Form->show();
  Form->activateWindow();
  // Returns nullptr if the window never becomes active or its first document never completes.
  if (!QTest::qWaitForWindowActive(Form.get()) || !WaitForDocuments(1)) return nullptr;
  QWidget* page = Form->WebBrowser->View()->focusProxy();
  if (!page) return nullptr;
  page->setFocus();
  if (!WaitFor([&] { return page->hasFocus(); }, 5000)) return nullptr;
  // The page's process takes the focus after the widget does, and drops input while a new
  // document is not painted yet: a key sent before both may never reach the document.
  QWebEnginePage* web = Form->WebBrowser->View()->page();
  const bool ready = WaitFor(
      [&] {
        return RunJavaScript(web,
                             QStringLiteral("document.hasFocus() && "
                                            "performance.getEntriesByType('paint').length > 0"))
            .toBool();
      },
      kLoadTimeout);
  return ready ? page : nullptr;
}

}  // namespace vyn::test
