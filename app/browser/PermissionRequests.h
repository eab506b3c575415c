#pragma once
// A page asks to use the position, notifications, the camera, the microphone, the screen or
// the mouse pointer: the user answers "Autoriser" or "Bloquer" for that site, and the answer
// holds for the site until the program ends. A position granted on a machine that has none to
// give is refused to the page at once (GeolocationProbe.h), so that the page never waits.

#include <QWebEnginePage>

namespace vyn {

// What a site asks for, as the end of "Le site ... souhaite ...".
QString FeatureRequestText(QWebEnginePage::Feature feature);

// Answers `page`'s request at once when the user already did for this site, else asks in a
// dialog over `parent`; a request the page withdraws closes its dialog unanswered.
void AskFeaturePermission(QWebEnginePage* page, QWidget* parent, const QUrl& origin,
                          QWebEnginePage::Feature feature);

}  // namespace vyn
