/*
 * Adds French yes and no buttons to a message box the caller prepared, then runs it modally.
 */
#include "app/browser/YesNoQuestion.h"

#include <QMessageBox>
#include <QPushButton>

namespace vyn {

bool AskYesOrNo(QMessageBox& question) {
  QPushButton* yes = question.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
  yes->setObjectName(QStringLiteral("bbtYes"));
  QPushButton* no = question.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
  no->setObjectName(QStringLiteral("bbtNo"));
  // Making No both the default and the escape button means Enter and Escape both answer false.
  question.setDefaultButton(no);
  question.setEscapeButton(no);
  question.exec();
  return question.clickedButton() == yes;
}

}  // namespace vyn
