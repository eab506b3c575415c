#pragma once
// The French warning of a certificate error: what is wrong (unknown authority, another name,
// expired...), the certificate's facts, and two ways out. Going back is the default; going on
// to the host takes a deliberate click and holds for that host until the program ends.

#include <QDialog>
#include <QList>
#include <QSslCertificate>
#include <QWebEngineCertificateError>

class QPushButton;

namespace vyn {

class TCertificateErrorDialog : public QDialog {
  Q_OBJECT
public:
  TCertificateErrorDialog(const QWebEngineCertificateError& error, QWidget* parent);

  QPushButton* bbtGoBack;
  QPushButton* bbtContinue;

private:
  friend void HandleCertificateError(const QWebEngineCertificateError& error, QWidget* parent);
  // `error` gets this dialog's answer.
  void Answer(QWebEngineCertificateError error);

  QString FHost;
  QSslCertificate FCertificate;
  QList<QWebEngineCertificateError> FPending;
};

// Answers a certificate error of a page: a certificate already accepted for the host goes on,
// an error the engine does not let pass is refused, anything else waits for the dialog.
void HandleCertificateError(const QWebEngineCertificateError& error, QWidget* parent);

}  // namespace vyn
