#pragma once
// What the dialogs tell of a server's certificate, in French: to whom and by whom it was
// issued, its validity and its fingerprint; and what is wrong with it when the engine refused
// it.

#include <QString>
#include <QWebEngineCertificateError>

class QSslCertificate;

namespace vyn {

struct TCertificateFacts {
  QString Subject;  // common name, then organisation
  QString Issuer;
  QString ValidFrom;  // French date
  QString ValidUntil;
  QString Fingerprint;  // SHA-256, hexadecimal pairs
};

TCertificateFacts DescribeCertificate(const QSslCertificate& certificate);

// Why a certificate of the error `type` was refused, as the end of the sentence "La connexion
// à ce site n'est pas sûre : ..."; `description` is the engine's own text for other errors.
QString CertificateProblem(QWebEngineCertificateError::Type type,
                           const QSslCertificate& certificate, const QString& description);

}  // namespace vyn
