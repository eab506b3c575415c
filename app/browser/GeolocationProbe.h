#pragma once
// A position the user agreed to give goes to the page only when the machine has one to give.
// The engine waits for ever on a position source that never answers (none installed, or its
// service not running): the page is then refused instead, within two seconds, so that it shows
// its error rather than wait.

#include <QUrl>

class QWebEnginePage;

namespace vyn {

// Answers `page`'s geolocation request of `origin`, granted by the user: granted when the
// system's position source gives a position within 1.5 seconds, refused otherwise.
void GrantGeolocationIfAvailable(QWebEnginePage* page, const QUrl& origin);

}  // namespace vyn
