/*
 * Fills the current Qt Test data table with one row per program dialog. Each row holds a function
 * that builds its dialog over the test's main window. OwnedByTest then tells the test which
 * returned widgets it must delete. The rows capture both servers by reference, so the servers must
 * outlive the rows' use.
 */
#include "ProgramDialogs.h"

#include "app/about/uAboutWithUpdate.h"
#include "app/about/uNews.h"
#include "app/browser/CertificateExceptions.h"
#include "app/browser/DownloadsWindow.h"
#include "app/browser/FindDialog.h"
#include "app/browser/LoginDialog.h"
#include "app/browser/OpenAddressDialog.h"
#include "app/browser/PageProperties.h"
#include "app/browser/WebBrowser.h"
#include "app/config/InternetOptions.h"
#include "app/config/uConfig.h"
#include "app/features/uInternetFeatureControls.h"

#include <QSslCertificate>
#include <QTest>
#include <QWebEngineView>

namespace vyn::test {

void AddProgramDialogRows(TLoopbackServer& http, TLoopbackServer& https) {
  QTest::newRow("options") << TOpenWindow(
      [](TMainWindow& w) -> QWidget* { return new TfrmConfiguration(w.Form.get()); });
  QTest::newRow("find") << TOpenWindow([](TMainWindow& w) -> QWidget* {
    return new TFindDialog(w.Form->WebBrowser->View()->page(), w.Form.get());
  });
  QTest::newRow("internet options") << TOpenWindow(
      [](TMainWindow& w) -> QWidget* { return new TfrmInternetOptions(w.Form.get()); });
  QTest::newRow("feature controls") << TOpenWindow(
      [](TMainWindow& w) -> QWidget* { return new TfrmInternetFeatureControls(w.Form.get()); });
  QTest::newRow("about box") << TOpenWindow(
      [](TMainWindow& w) -> QWidget* { return new TfrmAbout(w.Form.get()); });
  QTest::newRow("news") << TOpenWindow(
      [](TMainWindow& w) -> QWidget* { return new TfrmShowNews(w.Form.get()); });
  // The lambda runs later, when the row is used, and reads the captured server at that point.
  QTest::newRow("login") << TOpenWindow([&http](TMainWindow& w) -> QWidget* {
    return new TLoginDialog(http.Url("/page"), QStringLiteral("Espace réservé aux membres"),
                            QString(), w.Form.get());
  });
  QTest::newRow("open address") << TOpenWindow(
      [](TMainWindow& w) -> QWidget* { return new TOpenAddressDialog(w.Form.get()); });
  QTest::newRow("page properties") << TOpenWindow([&https](TMainWindow& w) -> QWidget* {
    const QList<QSslCertificate> chain =
        QSslCertificate::fromData(https.CertificateDer(), QSsl::Der);
    // The exception is added before navigating, so the HTTPS page loads with its certificate
    // accepted. If the DER does not parse, value(0) passes a default-constructed certificate.
    AddCertificateException(QStringLiteral("127.0.0.1"), chain.value(0));
    // The result of Navigate is ignored, so the dialog is built even if the page did not load.
    w.Navigate(https.Url("/page"));
    return new TPagePropertiesDialog(w.Form->WebBrowser->View(), w.Form.get());
  });
  QTest::newRow("downloads") << TOpenWindow(
      [](TMainWindow&) -> QWidget* { return TDownloadsWindow::Instance(); });
}

std::unique_ptr<QWidget> OwnedByTest(QWidget* shown, TMainWindow& window) {
  // Returns nullptr for the form, which TMainWindow's unique_ptr owns, and for the downloads
  // singleton. Ownership of any other widget passes to the caller.
  if (shown == window.Form.get() || shown == TDownloadsWindow::Instance()) return nullptr;
  return std::unique_ptr<QWidget>(shown);
}

}  // namespace vyn::test
