/*
 * Shows the dialogs a page's script asks for, as French message and input boxes. Each caption
 * names the asking origin, and every text is shown as plain text.
 */
#include "app/browser/PageDialogs.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

namespace vyn {

namespace {

// The path is dropped and a trailing slash stripped, so only the scheme, host and port are shown.
QString Caption(const QUrl& origin) {
  return QStringLiteral("Message de la page %1")
      .arg(origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash));
}

int AskPlain(QWidget* parent, const QUrl& origin, const QString& message,
             QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::NoIcon, Caption(origin), message, buttons, parent);
  box.setObjectName(QStringLiteral("dlgPageMessage"));
  box.setTextFormat(Qt::PlainText);
  return box.exec();
}

}  // namespace

void ShowPageAlert(QWidget* parent, const QUrl& origin, const QString& message) {
  AskPlain(parent, origin, message, QMessageBox::Ok);
}

bool AskPageConfirmation(QWidget* parent, const QUrl& origin, const QString& message) {
  // Only Ok confirms; Cancel, Escape or closing the box counts as refusal.
  return AskPlain(parent, origin, message, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

bool AskPageText(QWidget* parent, const QUrl& origin, const QString& message,
                 const QString& defaultValue, QString* result) {
  QInputDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("dlgPagePrompt"));
  dialog.setWindowTitle(Caption(origin));
  dialog.setLabelText(message);
  // QInputDialog has no setting for its label's text format, so its labels are switched to plain
  // text after the message is set.
  for (QLabel* label : dialog.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  dialog.setTextValue(defaultValue);
  if (dialog.exec() != QDialog::Accepted) return false;
  *result = dialog.textValue();
  return true;
}

}  // namespace vyn
