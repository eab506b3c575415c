/*
 * Checks whether the system's position source can give a position, and reports the outcome once.
 */
#include "app/browser/GeolocationProbe.h"

#include <QGeoPositionInfoSource>

namespace vyn {

// The deadline handed to the source for a single position, in milliseconds.
constexpr int kProbeMs = 1500;

void GrantGeolocationIfAvailable(QObject* owner, const std::function<void(bool granted)>& answer) {
  // Without any position source the request is refused at once. The source is a child of owner, so
  // if owner is destroyed first, answer is never called.
  QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(owner);
  if (!source) {
    answer(false);
    return;
  }
  // One answer, whichever comes first; a timed-out request is an error too.
  QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, source, [answer, source] {
    // Disconnecting keeps a later signal from answering twice. deleteLater is used because this
    // runs inside the source's own signal.
    source->disconnect();
    source->deleteLater();
    answer(true);
  });
  QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, source, [answer, source] {
    source->disconnect();
    source->deleteLater();
    answer(false);
  });
  source->requestUpdate(kProbeMs);
}

}  // namespace vyn
