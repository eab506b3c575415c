#pragma once
// Zoom by site for this run of the program: the steps Ctrl+plus and Ctrl+minus (and the wheel
// with Ctrl) go through, and the factor each site was last given.

#include <QtGlobal>

class QUrl;

namespace vyn {

// The factor `url`'s site was given; 1 for a site never zoomed.
qreal ZoomFactorOf(const QUrl& url);
void SetZoomFactorOf(const QUrl& url, qreal factor);

// The step after `current` in `direction` (+1 larger, -1 smaller), within the engine's limits.
qreal NextZoomFactor(qreal current, int direction);

}  // namespace vyn
