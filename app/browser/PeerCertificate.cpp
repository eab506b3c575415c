/*
 * Opens a TLS socket of its own to the address's host and reports the first of three outcomes: the
 * handshake ends, an error occurs, or ten seconds pass. The socket belongs to `context`, so it and
 * its timer die with it. A flag shared by every copy of `finish` makes sure `done` runs once. The
 * socket is then aborted and deleted later.
 */
#include "app/browser/PeerCertificate.h"

#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace vyn {

namespace {
constexpr int kTimeoutMs = 10000;
}

void FetchPeerCertificate(const QUrl& url, QObject* context,
                          std::function<void(const QSslCertificate&)> done) {
  auto* socket = new QSslSocket(context);
  // Only to read the certificate, whatever it is: the page's own connection was checked.
  socket->setPeerVerifyMode(QSslSocket::VerifyNone);
  // The flag is shared, so whichever of the three events comes second or third finds it set and
  // returns.
  auto answered = std::make_shared<bool>(false);
  auto finish = [socket, done, answered](const QSslCertificate& certificate) {
    if (*answered) return;
    *answered = true;
    done(certificate);
    socket->abort();
    socket->deleteLater();
  };
  QObject::connect(socket, &QSslSocket::encrypted, socket,
                   [socket, finish] { finish(socket->peerCertificate()); });
  QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                   [finish] { finish(QSslCertificate()); });
  QTimer::singleShot(kTimeoutMs, socket, [finish] { finish(QSslCertificate()); });
  // Port 443 is used when the address names none. The host is passed again as the name checked
  // against the certificate.
  socket->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(443)), url.host());
}

}  // namespace vyn
