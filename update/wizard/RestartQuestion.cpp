/*
 * Installs a restart handler on the engine for this object's lifetime, unless one is already
 * there, and removes it again in the destructor.
 */
#include "update/wizard/RestartQuestion.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include "update/VudIvazoz.h"
#include "update/log/Messages.h"

namespace vyn {

TRestartQuestion::TRestartQuestion(TVudIvazoz& engine, QWidget* parent, const QString& yes,
                                   const QString& no)
    : FEngine(engine) {
  // An existing handler is left alone and FInstalled stays false, so the destructor does not clear
  // it.
  if (FEngine.OnAppRestart) return;
  FInstalled = true;
  FEngine.OnAppRestart = [parent, yes, no](TVudIvazoz& Sender, bool& Allow) {
    if (Sender.AppSilentRestart()) return;
    QMessageBox box(QMessageBox::Question, parent->windowTitle(),
                    QString::fromStdString(MessageText(msgShutdownToUpdate)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(yes);
    box.button(QMessageBox::No)->setText(no);
    // Any answer but Yes sets Allow to false.
    Allow = box.exec() == QMessageBox::Yes;
  };
}

TRestartQuestion::~TRestartQuestion() {
  if (FInstalled) FEngine.OnAppRestart = nullptr;
}

}  // namespace vyn
