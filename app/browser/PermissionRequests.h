#pragma once
// A page asks to use the position, notifications, the camera, the microphone, the screen, the
// mouse pointer, the clipboard or the installed fonts: the user answers "Autoriser" or "Bloquer"
// for that site, and the answer holds for the site until the program ends (never on disk). A
// position granted on a machine that has none to give is refused to the page at once
// (GeolocationProbe.h), so that the page never waits. A question whose page goes elsewhere, or
// withdraws its request, closes unanswered.

#include <QWebEnginePage>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace vyn {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using TPermissionKind = QWebEnginePermission::PermissionType;
#else
using TPermissionKind = QWebEnginePage::Feature;
#endif

// What a site asks for, as the end of "Le site ... souhaite ...".
QString PermissionRequestText(TPermissionKind kind);

// Answers `page`'s requests at once when the user already did for their site, else asks in a
// dialog over `owner`'s window.
void AskPermissionsOf(QWebEnginePage* page, QWidget* owner);

}  // namespace vyn
