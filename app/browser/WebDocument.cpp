#include "app/browser/WebDocument.h"

#include "app/browser/CertificateExceptions.h"
#include "app/browser/CrashedPage.h"
#include "app/browser/FindDialog.h"

#include <QWebEngineView>

namespace vyn {

TWebDocument::TWebDocument(QWebEngineView* view, QObject* parent) : QObject(parent), FView(view) {}

QString TWebDocument::Title() const {
  if (FCrashed) return TCrashedPagePanel::Title();
  return FUntitled ? QString() : FView->page()->title();
}

QString TWebDocument::LocationProtocol() const {
  if (FErrorPage) return QStringLiteral("chrome-error:");
  return FView->page()->url().scheme() + QLatin1Char(':');
}

bool TWebDocument::CertificateAcceptedByHand() const {
  return HasCertificateException(FView->page()->url().host());
}

void TWebDocument::ShowFindDialog() {
  if (!FFindDialog) {
    FFindDialog = new TFindDialog(FView->page(), FView->window());
    FFindDialog->setAttribute(Qt::WA_DeleteOnClose);
  }
  FFindDialog->show();
  FFindDialog->raise();
  FFindDialog->activateWindow();
}

}  // namespace vyn
