#pragma once
// The certificate an https server presents, fetched on a connection of its own: the engine
// tells a page's certificate only when it refuses it. Nothing is sent on that connection.

#include <QSslCertificate>

#include <functional>

class QObject;
class QUrl;

namespace vyn {

// Calls `done` with the certificate of `url`'s server, or a null one when it cannot be had
// within a few seconds; never after `context` is gone.
void FetchPeerCertificate(const QUrl& url, QObject* context,
                          std::function<void(const QSslCertificate&)> done);

}  // namespace vyn
