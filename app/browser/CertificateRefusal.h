#pragma once
// The French page shown in place of a site whose certificate was refused when there is no page
// to go back to: which host, and what was wrong with its certificate.

#include <QString>

namespace vyn {

QString CertificateRefusalPage(const QString& host, const QString& problem);

}  // namespace vyn
