/*
 * Keeps, under each lower-cased host, the certificates the user accepted, in a function-local
 * static that lasts until the program ends. Only the host is compared without regard to case.
 */
#include "app/browser/CertificateExceptions.h"

#include <QHash>
#include <QList>
#include <QSslCertificate>

namespace vyn {

namespace {

QHash<QString, QList<QSslCertificate>>& Exceptions() {
  static QHash<QString, QList<QSslCertificate>> exceptions;
  return exceptions;
}

QString Key(const QString& host) {
  return host.toLower();
}

}  // namespace

void AddCertificateException(const QString& host, const QSslCertificate& certificate) {
  QList<QSslCertificate>& certificates = Exceptions()[Key(host)];
  // Removing before appending keeps each certificate in the list once and moves one accepted again
  // to the end, where CertificateExceptionOf reads the latest.
  certificates.removeAll(certificate);
  certificates.append(certificate);
}

bool IsCertificateException(const QString& host, const QSslCertificate& certificate) {
  return !certificate.isNull() && Exceptions().value(Key(host)).contains(certificate);
}

bool HasCertificateException(const QString& host) {
  return Exceptions().contains(Key(host));
}

QSslCertificate CertificateExceptionOf(const QString& host) {
  const QList<QSslCertificate> certificates = Exceptions().value(Key(host));
  return certificates.isEmpty() ? QSslCertificate() : certificates.last();
}

}  // namespace vyn
