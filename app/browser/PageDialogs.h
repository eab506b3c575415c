#pragma once
// The questions a page's script asks (alert, confirm, prompt), in French, naming the site
// that asks; the page's text is shown as plain text, never as markup.

#include <QString>

class QUrl;
class QWidget;

namespace vyn {

void ShowPageAlert(QWidget* parent, const QUrl& origin, const QString& message);
bool AskPageConfirmation(QWidget* parent, const QUrl& origin, const QString& message);
// True with the text typed in `result` when the user confirms.
bool AskPageText(QWidget* parent, const QUrl& origin, const QString& message,
                 const QString& defaultValue, QString* result);

}  // namespace vyn
