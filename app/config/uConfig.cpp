/*
 * Builds the fixed-size options dialog and runs it. The constructor lays out a home-page field, a
 * checkable list with one entry per ToolbarButtons element in array order, and OK and Cancel
 * buttons. EditConfiguration fills the controls from a tyConfig, runs the dialog modally and
 * copies the edits back only when it is accepted. Both of its loops match list entry i to
 * ToolbarButtons[i], so they depend on the constructor adding the entries in array order.
 */
#include "app/config/uConfig.h"
#include "app/Accessibility.h"

#include "app/config/DialogButtonGlyphs.h"
#include "app/config/ToolbarButtons.h"
#include "app/MainForm.h"
#include "app/Startup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vyn {

namespace {

// This is the height of one list row and of its grid cell. With the list's 78-pixel height and a
// one-pixel frame, (78 − 2) / 13 leaves 5 full rows, and 5 rows by 3 columns hold 15 entries,
// enough for the 14 buttons.
constexpr int ListItemHeight = 13;
constexpr int ListColumns = 3;

}  // namespace

TfrmConfiguration::TfrmConfiguration(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmConfiguration"));
  setWindowTitle(QStringLiteral("Configuration"));
  setFont(MainFont());
  setFixedSize(563, 195);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel3 = new QWidget(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  layout->addWidget(Panel3, 1);

  lbledtHomePage = new QLineEdit(Panel3);
  lbledtHomePage->setObjectName(QStringLiteral("lbledtHomePage"));
  lbledtHomePage->setGeometry(16, 24, 533, 21);
  lbledtHomePageLabel = new QLabel(QStringLiteral("Home page"), Panel3);
  lbledtHomePageLabel->setGeometry(16, 8, 533, 13);
  lbledtHomePageLabel->setBuddy(lbledtHomePage);
  SetAccessibleText(lbledtHomePage, QStringLiteral("Page d'accueil"),
                    QStringLiteral("Adresse de la page ouverte au démarrage"));

  Label1 = new QLabel(QStringLiteral("Boutons visibles"), Panel3);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(16, 51);

  // Three columns filled top to bottom, then left to right.
  chklbxVisibleButtons = new QListWidget(Panel3);
  chklbxVisibleButtons->setObjectName(QStringLiteral("chklbxVisibleButtons"));
  SetAccessibleText(chklbxVisibleButtons, QStringLiteral("Boutons visibles"),
                    QStringLiteral("Boutons montrés dans la barre de la fenêtre"));
  chklbxVisibleButtons->setGeometry(16, 67, 533, 78);
  // Top-to-bottom flow with wrapping fills a column before starting the next, so reading down each
  // column follows the toolbar's order.
  chklbxVisibleButtons->setFlow(QListView::TopToBottom);
  chklbxVisibleButtons->setWrapping(true);
  chklbxVisibleButtons->setResizeMode(QListView::Adjust);
  chklbxVisibleButtons->setUniformItemSizes(true);
  chklbxVisibleButtons->setSpacing(0);
  // Fourteen entries fit in three columns; a scroll bar would eat a row and push out a column.
  chklbxVisibleButtons->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chklbxVisibleButtons->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The frame is subtracted so that three columns fit inside the viewport; with a one-pixel frame,
  // (533 − 2) / 3 gives 177 pixels per column.
  const int columnWidth =
      (chklbxVisibleButtons->width() - 2 * chklbxVisibleButtons->frameWidth()) / ListColumns;
  chklbxVisibleButtons->setGridSize(QSize(columnWidth, ListItemHeight));
  for (const TToolbarButton& button : ToolbarButtons) {
    auto* item = new QListWidgetItem(QString::fromUtf8(button.Caption), chklbxVisibleButtons);
    // Entries start unchecked; EditConfiguration sets their real state before the dialog is shown.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(columnWidth, ListItemHeight));
  }

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(33);
  layout->addWidget(Panel1);
  auto* bar = new QHBoxLayout(Panel1);
  bar->setContentsMargins(4, 4, 4, 4);
  bar->setSpacing(0);
  bar->addStretch(1);

  bbtOk = new QPushButton(OkGlyph(), QStringLiteral("OK"), Panel1);
  bbtOk->setObjectName(QStringLiteral("bbtOk"));
  bbtOk->setFixedSize(75, 25);
  // OK is the default button, so Enter accepts the dialog.
  bbtOk->setDefault(true);
  connect(bbtOk, &QPushButton::clicked, this, &QDialog::accept);
  bar->addWidget(bbtOk);

  Panel2 = new QWidget(Panel1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFixedWidth(8);
  bar->addWidget(Panel2);

  bbtCancel = new QPushButton(CancelGlyph(), QStringLiteral("Annuler"), Panel1);
  bbtCancel->setObjectName(QStringLiteral("bbtCancel"));
  bbtCancel->setFixedSize(75, 25);
  // With autoDefault off, Cancel does not take over Enter when it has the focus.
  bbtCancel->setAutoDefault(false);
  connect(bbtCancel, &QPushButton::clicked, this, &QDialog::reject);
  bar->addWidget(bbtCancel);
}

bool EditConfiguration(tyConfig& Config) {
  TfrmConfiguration form(DialogOwner());
  // The dialog is destroyed when this function returns, so every control is read before returning.
  form.lbledtHomePage->setText(Config.HomePage);
  for (size_t i = 0; i < ToolbarButtons.size(); ++i)
    form.chklbxVisibleButtons->item(int(i))->setCheckState(
        Config.*ToolbarButtons[i].Flag ? Qt::Checked : Qt::Unchecked);

  // Cancel, Escape or closing the window returns here before anything is copied, so Config keeps
  // its old values.
  if (form.exec() != QDialog::Accepted) return false;

  Config.HomePage = form.lbledtHomePage->text();
  // Only a fully checked entry counts as shown.
  for (size_t i = 0; i < ToolbarButtons.size(); ++i)
    Config.*ToolbarButtons[i].Flag =
        form.chklbxVisibleButtons->item(int(i))->checkState() == Qt::Checked;
  return true;
}

}  // namespace vyn
