/*
 * Decides whether a window can be shown, and shows the refusal to start in a modal error box with
 * a single close button. The box is shown only if CanShowRefusal finds a display.
 */
#include "app/browser/SandboxRefusalBox.h"

#include <QMessageBox>
#include <QPushButton>

namespace vyn {

// This checks only that the variables are set, not that a display can be reached.
bool CanShowRefusal() {
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
         qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

void ShowSandboxRefusal(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("vynWebBrowser ne démarre pas"), text);
  box.setObjectName(QStringLiteral("bxSandboxRefusal"));
  box.setTextFormat(Qt::PlainText);
  QPushButton* close = box.addButton(QStringLiteral("Fermer"), QMessageBox::AcceptRole);
  close->setObjectName(QStringLiteral("bbtClose"));
  box.setDefaultButton(close);
  // Close is both the default and the escape button, so Enter, Escape and the button all just
  // close the box.
  box.setEscapeButton(close);
  box.exec();
}

}  // namespace vyn
