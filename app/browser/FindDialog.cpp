/*
 * Searches the page for the typed text, forwards or backwards. Suivant and Précédent both call
 * FindNext with the direction, and the checkbox adds case sensitivity. The engine returns the
 * match count later through a callback that writes it in the status label. Whichever way the
 * dialog ends, done clears the highlight.
 */
#include "app/browser/FindDialog.h"
#include "app/Accessibility.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace vyn {

TFindDialog::TFindDialog(QWebEnginePage* page, QWidget* parent)
    : QDialog(parent),
      FPage(page),
      FText(new QLineEdit(this)),
      FMatchCase(new QCheckBox(QStringLiteral("Respecter la casse"), this)),
      FStatus(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Rechercher"));
  FText->setObjectName(QStringLiteral("edtFind"));
  SetAccessibleText(FText, QStringLiteral("Rechercher"),
                    QStringLiteral("Texte à rechercher dans la page"));
  FStatus->setObjectName(QStringLiteral("lblStatus"));
  auto* next = new QPushButton(QStringLiteral("Suivant"), this);
  auto* previous = new QPushButton(QStringLiteral("Précédent"), this);
  auto* close = new QPushButton(QStringLiteral("Fermer"), this);
  // Enter in the field presses Suivant, so it searches forwards.
  next->setDefault(true);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Rechercher :"), this), 0, 0);
  layout->addWidget(FText, 0, 1);
  layout->addWidget(next, 0, 2);
  layout->addWidget(FMatchCase, 1, 1);
  layout->addWidget(previous, 1, 2);
  layout->addWidget(FStatus, 2, 1);
  layout->addWidget(close, 2, 2);
  connect(next, &QPushButton::clicked, this, [this] { FindNext(false); });
  connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFindDialog::FindNext(bool backward) {
  // The QPointer is null once the page is deleted; the search then does nothing.
  if (!FPage) return;
  QWebEnginePage::FindFlags flags;
  if (backward) flags |= QWebEnginePage::FindBackward;
  if (FMatchCase->isChecked()) flags |= QWebEnginePage::FindCaseSensitively;
  // The engine's callback may run after the dialog is gone, so it holds a guarded pointer to the
  // label and checks it rather than capturing this. For example, 3 matches with the second active
  // shows "2 sur 3".
  QPointer<QLabel> status = FStatus;
  FPage->findText(FText->text(), flags, [status](const QWebEngineFindTextResult& result) {
    if (!status) return;
    status->setText(
        result.numberOfMatches() == 0
            ? QStringLiteral("Texte introuvable")
            : QStringLiteral("%1 sur %2").arg(result.activeMatch()).arg(result.numberOfMatches()));
  });
}

void TFindDialog::done(int result) {
  // An empty search text clears the highlight. Accept and reject both end here, so Fermer and
  // Escape clear it too.
  if (FPage) FPage->findText(QString());
  QDialog::done(result);
}

}  // namespace vyn
