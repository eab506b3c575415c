#pragma once
// Popups a page opens without a click: blocked unless the feature switch lets them all through
// or the user let them through for the page's site, until the program ends. A blocked
// window.open returns null to the page, as the engine does for a window it may not open, and
// the program's script in the page tells the control which address it asked for (a console line
// with a mark the page's own scripts cannot know), so that the status line can offer to open it.

#include <QString>
#include <QUrl>

class QWebEnginePage;
class QWidget;

namespace vyn {

// The site popups are allowed for: scheme, host and port of `url`.
QString PopupSiteOf(const QUrl& url);
bool PopupsAllowedFor(const QUrl& url);
void AllowPopupsFor(const QUrl& url);

// Makes `page` report each window.open that returned null.
void ReportBlockedPopups(QWebEnginePage* page);

// The start of the lines the program's script writes: a mark and a secret of this run.
QString BlockedPopupMark();

// The address of a blocked popup that `consoleLine` reports, or an empty address: a web
// address only (http, https).
QUrl BlockedPopupOf(const QString& consoleLine);

// Asks whether popups of `page`'s site go through until the program ends; true for yes.
bool AskToAllowPopups(QWidget* parent, const QUrl& page);

}  // namespace vyn
