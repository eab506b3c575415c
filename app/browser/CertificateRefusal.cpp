#include "app/browser/CertificateRefusal.h"

namespace vyn {

QString CertificateRefusalPage(const QString& host, const QString& problem) {
  // The host and the problem come from the server's certificate: text, never markup.
  return QStringLiteral(
             "<!DOCTYPE html><html lang='fr'><head><meta charset='utf-8'>"
             "<title>Connexion refusée</title></head>"
             "<body style='font-family: sans-serif; margin: 2em'>"
             "<h1>Connexion refusée</h1>"
             "<p id='refus'>La connexion à « %1 » a été refusée : le certificat du site n'a pas "
             "pu être vérifié.</p>"
             "<p id='probleme'>Problème : %2</p></body></html>")
      .arg(host.toHtmlEscaped(), problem.toHtmlEscaped());
}

}  // namespace vyn
