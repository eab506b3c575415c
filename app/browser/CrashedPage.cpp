/*
 * Builds the crash panel once with an empty message; ShowFor fills in the message and shows it.
 * The same panel can therefore be shown again for a later crash with another address, while
 * Reload's effect is left to whoever connects bbtReload.
 */
#include "app/browser/CrashedPage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vyn {

TCrashedPagePanel::TCrashedPagePanel(QWidget* parent)
    : QWidget(parent),
      lblMessage(new QLabel(this)),
      bbtReload(new QPushButton(QStringLiteral("Recharger la page"), this)) {
  setObjectName(QStringLiteral("pnlCrashedPage"));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  auto* title = new QLabel(Title(), this);
  title->setObjectName(QStringLiteral("lblTitle"));
  QFont big = title->font();
  // A font set in points reports a pixel size of -1, so only a pixel-sized font is doubled; any
  // other gets 22 pixels.
  big.setPixelSize(big.pixelSize() > 0 ? big.pixelSize() * 2 : 22);
  big.setBold(true);
  title->setFont(big);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setWordWrap(true);
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  bbtReload->setObjectName(QStringLiteral("bbtReload"));
  auto* layout = new QVBoxLayout(this);
  // Stretches of 1 above and 2 below put the block a third of the way down the free height.
  layout->addStretch(1);
  layout->addWidget(title, 0, Qt::AlignHCenter);
  // The whole width, centred within it: a wrapped text laid out at its own width loses its
  // last lines.
  layout->addWidget(lblMessage);
  layout->addWidget(bbtReload, 0, Qt::AlignHCenter);
  layout->addStretch(2);
}

QString TCrashedPagePanel::Title() {
  return QStringLiteral("La page a cessé de fonctionner");
}

void TCrashedPagePanel::ShowFor(const QString& url, bool killed) {
  // The address goes in as plain text, since the label uses PlainText. `killed` tells a process
  // that was stopped from one that died unexpectedly.
  lblMessage->setText(
      (killed ? QStringLiteral("Le processus qui affichait « %1 » a été arrêté.")
              : QStringLiteral(
                    "Le processus qui affichait « %1 » s'est arrêté de manière inattendue."))
          .arg(url) +
      QStringLiteral("\nRechargez la page pour l'afficher de nouveau."));
  show();
}

}  // namespace vyn
