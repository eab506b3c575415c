/*
 * Asks whether to quit when a download is running, and returns the user's answer. It returns true
 * at once when no download runs.
 */
#include "app/browser/QuitWithDownloads.h"

#include "app/browser/Download.h"
#include "app/browser/YesNoQuestion.h"

#include <QApplication>
#include <QMessageBox>

namespace vyn {

bool MayQuitWithDownloads(QWidget* parent) {
  if (!TDownload::AnyRunning()) return true;
  QMessageBox question(QMessageBox::Question, QApplication::applicationName(),
                       QStringLiteral("Des téléchargements sont en cours…"), QMessageBox::NoButton,
                       parent);
  question.setObjectName(QStringLiteral("dlgQuitWithDownloads"));
  question.setInformativeText(
      QStringLiteral("Quitter le programme les arrête. Voulez-vous quitter quand même ?"));
  // AskYesOrNo runs the question and turns the user's choice into the returned flag.
  return AskYesOrNo(question);
}

}  // namespace vyn
