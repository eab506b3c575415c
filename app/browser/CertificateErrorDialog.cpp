/*
 * Decides what happens to each certificate error a page raises, and shows the warning dialog for
 * the errors the user may let pass. HandleCertificateError accepts at once a certificate already
 * accepted for the host. It refuses frame errors (with Qt 6.8 and later) and errors the engine
 * marks not overridable. Any other error is deferred and queued on a dialog. A visible dialog of
 * the same host and certificate collects every deferred error of that pair in FPending. When it
 * closes, all of them get the same answer, and an acceptance records an exception, so later errors
 * of that pair pass without asking.
 */
#include "app/browser/CertificateErrorDialog.h"

#include "app/browser/CertificateExceptions.h"
#include "app/browser/CertificateFacts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSslCertificate>
#include <QStyle>
#include <QVBoxLayout>

namespace vyn {

namespace {

// The server's own certificate is first in the chain. An empty chain yields a null certificate,
// which never matches an exception and leaves out the facts form.
QSslCertificate ServerCertificate(const QWebEngineCertificateError& error) {
  const QList<QSslCertificate> chain = error.certificateChain();
  return chain.isEmpty() ? QSslCertificate() : chain.first();
}

// Plain text, because hosts, names and problems come from the server. The text is selectable so a
// fingerprint can be copied, and `name` lets a label be found by object name.
QLabel* Text(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  if (name) label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

TCertificateErrorDialog::TCertificateErrorDialog(const QWebEngineCertificateError& error,
                                                 QWidget* parent)
    : QDialog(parent),
      FHost(error.url().host()),
      FUrl(error.url()),
      FCertificate(ServerCertificate(error)) {
  FProblem = CertificateProblem(error.type(), FCertificate, error.description());
  setObjectName(QStringLiteral("dlgCertificateError"));
  setWindowTitle(QStringLiteral("Avertissement de sécurité"));

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  heading->addWidget(icon, 0, Qt::AlignTop);
  heading->addWidget(
      Text(QStringLiteral("La connexion à « %1 » n'est pas sûre : %2").arg(FHost, FProblem), this,
           "lblProblem"),
      1);
  layout->addLayout(heading);
  layout->addWidget(
      Text(QStringLiteral("Quelqu'un pourrait se faire passer pour ce site afin de lire ou de "
                          "modifier ce que vous lui envoyez."),
           this));
  if (!FCertificate.isNull()) {
    const TCertificateFacts facts = DescribeCertificate(FCertificate);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Délivré à :"), Text(facts.Subject, this, "lblSubject"));
    form->addRow(QStringLiteral("Délivré par :"), Text(facts.Issuer, this, "lblIssuer"));
    form->addRow(QStringLiteral("Valide du :"), Text(facts.ValidFrom, this, "lblValidFrom"));
    form->addRow(QStringLiteral("au :"), Text(facts.ValidUntil, this, "lblValidUntil"));
    form->addRow(QStringLiteral("Empreinte SHA-256 :"),
                 Text(facts.Fingerprint, this, "lblFingerprint"));
    layout->addLayout(form);
  }

  bbtGoBack = new QPushButton(QStringLiteral("Ne pas continuer"), this);
  bbtGoBack->setObjectName(QStringLiteral("bbtGoBack"));
  bbtContinue = new QPushButton(QStringLiteral("Continuer vers %1 (déconseillé)").arg(FHost), this);
  bbtContinue->setObjectName(QStringLiteral("bbtContinue"));
  // Going on must be chosen: Enter and Escape both stay on the safe side.
  bbtContinue->setAutoDefault(false);
  bbtGoBack->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(bbtContinue);
  buttons->addStretch(1);
  buttons->addWidget(bbtGoBack);
  layout->addLayout(buttons);
  connect(bbtGoBack, &QPushButton::clicked, this, &QDialog::reject);
  connect(bbtContinue, &QPushButton::clicked, this, &QDialog::accept);
  // The focus also starts on the safe button, so a key pressed as the dialog appears does not land
  // on Continue.
  bbtGoBack->setFocus();
}

// Queues a deferred error; the finished handler answers every queued one and then empties the
// list.
void TCertificateErrorDialog::Answer(QWebEngineCertificateError error) {
  FPending.append(error);
}

void HandleCertificateError(const QWebEngineCertificateError& error, QWidget* parent,
                            const TCertificateRefused& refused) {
  // Answered through a copy, since `error` is a const reference and accept, reject and defer are
  // not const.
  QWebEngineCertificateError answer = error;
  const QString host = error.url().host();
  const QSslCertificate certificate = ServerCertificate(error);
  if (IsCertificateException(host, certificate)) {
    answer.acceptCertificate();
    return;
  }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // A frame inside the page has no warning of its own to show: refused, the page stays.
  if (!error.isMainFrame()) {
    answer.rejectCertificate();
    return;
  }
#endif
  // Not overridable: refused without asking, and `refused` gets the French problem so the caller
  // can say why.
  if (!error.isOverridable()) {
    answer.rejectCertificate();
    if (refused)
      refused(error.url(), CertificateProblem(error.type(), certificate, error.description()));
    return;
  }
  // Deferred before any dialog shows, so the engine waits for the answer given when a dialog
  // closes.
  answer.defer();
  // Errors of the same certificate while its warning shows wait for the same answer.
  for (auto* open : parent ? parent->findChildren<TCertificateErrorDialog*>()
                           : QList<TCertificateErrorDialog*>()) {
    if (open->isVisible() && open->FHost == host && open->FCertificate == certificate) {
      open->Answer(answer);
      return;
    }
  }
  auto* dialog = new TCertificateErrorDialog(error, parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->Answer(answer);
  // Runs as the dialog closes, whether by either button, Escape or the close box. Accepting
  // records the exception before the queued errors are answered, so errors of the same pair that
  // arrive later pass at once.
  QObject::connect(dialog, &QDialog::finished, dialog, [dialog, refused](int result) {
    if (result == QDialog::Accepted) AddCertificateException(dialog->FHost, dialog->FCertificate);
    for (QWebEngineCertificateError& pending : dialog->FPending) {
      if (result == QDialog::Accepted)
        pending.acceptCertificate();
      else
        pending.rejectCertificate();
    }
    dialog->FPending.clear();
    // The caller hears of the refusal once per dialog, not once per queued error, with the address
    // of the error that opened the dialog.
    if (result != QDialog::Accepted && refused) refused(dialog->FUrl, dialog->FProblem);
  });
  // open() shows the dialog window-modal and returns at once, so this handler does not block while
  // the user decides.
  dialog->open();
}

}  // namespace vyn
