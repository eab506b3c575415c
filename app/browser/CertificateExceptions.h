#pragma once
// Certificates the user accepted by hand despite an error, by host, until the program ends.
// A page of such a host never counts as secure: it may have come through the accepted error.

#include <QString>

class QSslCertificate;

namespace vyn {

void AddCertificateException(const QString& host, const QSslCertificate& certificate);

// The user already accepted this very certificate for this host.
bool IsCertificateException(const QString& host, const QSslCertificate& certificate);

// The user accepted a certificate for `host` despite an error.
bool HasCertificateException(const QString& host);

// The certificate last accepted by hand for `host`; a null one when there is none.
QSslCertificate CertificateExceptionOf(const QString& host);

}  // namespace vyn
