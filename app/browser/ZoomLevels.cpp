/*
 * Keeps a run-wide table of zoom factors keyed by site, held in a function-local static shared by
 * every caller, and steps through a fixed list of preset factors.
 */
#include "app/browser/ZoomLevels.h"

#include <QHash>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace vyn {

namespace {

constexpr qreal kSteps[] = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                            1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
constexpr qreal kTolerance = 0.001;

QHash<QString, qreal>& Factors() {
  static QHash<QString, qreal> factors;
  return factors;
}

// Pages without a host (files, the program's own pages) share one entry per scheme.
QString SiteOf(const QUrl& url) {
  const QString host = url.host().toLower();
  return host.isEmpty() ? url.scheme() + QLatin1Char(':') : host;
}

}  // namespace

qreal ZoomFactorOf(const QUrl& url) {
  return Factors().value(SiteOf(url), 1.0);
}

void SetZoomFactorOf(const QUrl& url, qreal factor) {
  // A factor within 0.001 of 1 removes the site's entry, so the table holds only zoomed sites and
  // the 1.0 default comes from value().
  if (qAbs(factor - 1.0) < kTolerance)
    Factors().remove(SiteOf(url));
  else
    Factors().insert(SiteOf(url), factor);
}

qreal NextZoomFactor(qreal current, int direction) {
  if (direction > 0) {
    // Going up, 1.0 gives 1.1, 1.05 also gives 1.1, and 5.0 or more stays at 5.0. Going down, 1.0
    // gives 0.9, and anything at or below 0.25 stays at 0.25.
    const auto next = std::find_if(std::begin(kSteps), std::end(kSteps),
                                   [current](qreal step) { return step > current + kTolerance; });
    return next == std::end(kSteps) ? kSteps[std::size(kSteps) - 1] : *next;
  }
  const auto next = std::find_if(std::rbegin(kSteps), std::rend(kSteps),
                                 [current](qreal step) { return step < current - kTolerance; });
  return next == std::rend(kSteps) ? kSteps[0] : *next;
}

}  // namespace vyn
