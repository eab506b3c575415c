#pragma once
// The French warning of a certificate error: what is wrong (unknown authority, another name,
// expired...), the certificate's facts, and two ways out. Going back is the default; going on
// to the host takes a deliberate click and holds for that host until the program ends.

#include <QDialog>
#include <QList>
#include <QSslCertificate>
#include <QWebEngineCertificateError>

#include <functional>

class QPushButton;

namespace vyn {

// Told of a refused certificate: the address it came with and, in French, what was wrong.
using TCertificateRefused = std::function<void(const QUrl& url, const QString& problem)>;

class TCertificateErrorDialog : public QDialog {
  Q_OBJECT
public:
  TCertificateErrorDialog(const QWebEngineCertificateError& error, QWidget* parent);

  QPushButton* bbtGoBack;
  QPushButton* bbtContinue;

private:
  friend void HandleCertificateError(const QWebEngineCertificateError& error, QWidget* parent,
                                     const TCertificateRefused& refused);
  // `error` gets this dialog's answer.
  void Answer(QWebEngineCertificateError error);

  QString FHost;
  QUrl FUrl;
  QString FProblem;
  QSslCertificate FCertificate;
  QList<QWebEngineCertificateError> FPending;
};

// Answers a certificate error of a page: a certificate already accepted for the host goes on,
// an error the engine does not let pass is refused, anything else waits for the dialog.
// `refused` hears of every refusal, the user's or the engine's.
void HandleCertificateError(const QWebEngineCertificateError& error, QWidget* parent,
                            const TCertificateRefused& refused);

}  // namespace vyn
