/*
 * Answers what the browser asks of the page it shows. The flags the browser sets (crashed, error
 * page, untitled) take precedence over what the page itself reports.
 */
#include "app/browser/WebDocument.h"

#include "app/browser/CertificateExceptions.h"
#include "app/browser/CrashedPage.h"
#include "app/browser/FindDialog.h"

#include <QWebEngineView>

namespace vyn {

TWebDocument::TWebDocument(QWebEngineView* view, QObject* parent)
    : QObject(parent), FView(view), FPage(view->page()) {}

QString TWebDocument::Title() const {
  if (FCrashed) return TCrashedPagePanel::Title();
  return FUntitled ? QString() : FPage->title();
}

QString TWebDocument::LocationProtocol() const {
  if (FErrorPage) return QStringLiteral("chrome-error:");
  return FPage->url().scheme() + QLatin1Char(':');
}

bool TWebDocument::CertificateAcceptedByHand() const {
  return HasCertificateException(FPage->url().host());
}

void TWebDocument::ShowFindDialog() {
  // The QPointer becomes null once the self-deleting dialog closes, so a new dialog is built only
  // then and otherwise the open one is brought forward.
  if (!FFindDialog) {
    FFindDialog = new TFindDialog(FPage, FView->window());
    FFindDialog->setAttribute(Qt::WA_DeleteOnClose);
  }
  FFindDialog->show();
  FFindDialog->raise();
  FFindDialog->activateWindow();
}

}  // namespace vyn
