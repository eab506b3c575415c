/*
 * Turns a server certificate and the engine's error type into the French texts the dialogs show.
 * DescribeCertificate fills the facts from the subject, issuer, validity dates and SHA-256 digest.
 * CertificateProblem picks the end of the sentence by error type, and looks into the certificate
 * only for a name mismatch or a date error.
 */
#include "app/browser/CertificateFacts.h"

#include "app/browser/FrenchDate.h"

#include <QDateTime>
#include <QSslCertificate>
#include <QStringList>

namespace vyn {

namespace {

// Several values of a field are joined with commas and the organisation goes in brackets. CN
// "a.test" with O "Org" gives "a.test (Org)", no CN gives just "Org", and neither gives "(sans
// nom)".
QString NameOf(const QStringList& commonNames, const QStringList& organisations) {
  QString name = commonNames.join(QStringLiteral(", "));
  const QString organisation = organisations.join(QStringLiteral(", "));
  if (!organisation.isEmpty())
    name += name.isEmpty() ? organisation : QStringLiteral(" (%1)").arg(organisation);
  return name.isEmpty() ? QStringLiteral("(sans nom)") : name;
}

QString NamesOfSite(const QSslCertificate& certificate) {
  // Alternative names come first; the common name is used only when there are none.
  QStringList names = certificate.subjectAlternativeNames().values();
  if (names.isEmpty()) names = certificate.subjectInfo(QSslCertificate::CommonName);
  return names.join(QStringLiteral(", "));
}

}  // namespace

TCertificateFacts DescribeCertificate(const QSslCertificate& certificate) {
  TCertificateFacts facts;
  facts.Subject = NameOf(certificate.subjectInfo(QSslCertificate::CommonName),
                         certificate.subjectInfo(QSslCertificate::Organization));
  facts.Issuer = NameOf(certificate.issuerInfo(QSslCertificate::CommonName),
                        certificate.issuerInfo(QSslCertificate::Organization));
  facts.ValidFrom = FrenchDateTime(certificate.effectiveDate());
  facts.ValidUntil = FrenchDateTime(certificate.expiryDate());
  // The 32-byte digest becomes 32 upper-case hex pairs joined by colons: 64 digits plus 31 colons,
  // 95 characters.
  const QByteArray digest = certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper();
  facts.Fingerprint = QString::fromLatin1(digest);
  return facts;
}

QString CertificateProblem(QWebEngineCertificateError::Type type,
                           const QSslCertificate& certificate, const QString& description) {
  using E = QWebEngineCertificateError;
  switch (type) {
    case E::CertificateAuthorityInvalid:
      return QStringLiteral(
          "son certificat n'a pas été délivré par une autorité de certification reconnue "
          "(certificat auto-signé ou autorité inconnue).");
    case E::CertificateCommonNameInvalid:
      return QStringLiteral("son certificat a été délivré pour un autre nom (%1).")
          .arg(NamesOfSite(certificate));
    case E::CertificateDateInvalid:
      // A date error is either "not yet valid" or "expired". Only a start date still in the future
      // picks the first, so any other case, a null certificate included, is reported as expired.
      if (!certificate.isNull() && certificate.effectiveDate() > QDateTime::currentDateTimeUtc())
        return QStringLiteral("son certificat n'est pas encore valide (il le sera le %1).")
            .arg(FrenchDateTime(certificate.effectiveDate()));
      return QStringLiteral("son certificat a expiré le %1.")
          .arg(FrenchDateTime(certificate.expiryDate()));
    case E::CertificateRevoked:
      return QStringLiteral("son certificat a été révoqué.");
    case E::CertificateWeakSignatureAlgorithm:
    case E::CertificateWeakKey:
      return QStringLiteral("son certificat repose sur un chiffrement trop faible.");
    // Any other type falls back on the engine's own description, in brackets.
    default:
      return QStringLiteral("son certificat n'est pas valide (%1).").arg(description);
  }
}

}  // namespace vyn
