#include "app/browser/GeolocationProbe.h"

#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QWebEnginePage>

namespace vyn {

namespace {

constexpr int kProbeMs = 1500;

void Answer(const QPointer<QWebEnginePage>& page, const QUrl& origin, bool granted) {
  if (!page) return;
  page->setFeaturePermission(
      origin, QWebEnginePage::Geolocation,
      granted ? QWebEnginePage::PermissionGrantedByUser : QWebEnginePage::PermissionDeniedByUser);
}

}  // namespace

void GrantGeolocationIfAvailable(QWebEnginePage* page, const QUrl& origin) {
  QPointer<QWebEnginePage> asker = page;
  QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(page);
  if (!source) {
    Answer(asker, origin, false);
    return;
  }
  // One answer, whichever comes first; a timed-out request is an error too.
  QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source,
                   [asker, origin, source] {
                     source->disconnect();
                     source->deleteLater();
                     Answer(asker, origin, true);
                   });
  QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source, [asker, origin, source] {
    source->disconnect();
    source->deleteLater();
    Answer(asker, origin, false);
  });
  source->requestUpdate(kProbeMs);
}

}  // namespace vyn
