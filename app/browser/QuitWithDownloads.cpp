#include "app/browser/QuitWithDownloads.h"

#include "app/browser/Download.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vyn {

bool MayQuitWithDownloads(QWidget* parent) {
  if (!TDownload::AnyRunning()) return true;
  QMessageBox question(QMessageBox::Question, QApplication::applicationName(),
                       QStringLiteral("Des téléchargements sont en cours…"), QMessageBox::NoButton,
                       parent);
  question.setObjectName(QStringLiteral("dlgQuitWithDownloads"));
  question.setInformativeText(
      QStringLiteral("Quitter le programme les arrête. Voulez-vous quitter quand même ?"));
  QPushButton* yes = question.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
  yes->setObjectName(QStringLiteral("bbtYes"));
  QPushButton* no = question.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
  no->setObjectName(QStringLiteral("bbtNo"));
  question.setDefaultButton(no);
  question.setEscapeButton(no);
  question.exec();
  return question.clickedButton() == yes;
}

}  // namespace vyn
