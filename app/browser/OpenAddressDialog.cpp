/*
 * The "Ouvrir" dialog asks for an address over the browser's window and navigates there. Addresses
 * typed in this run live in one static list model that every dialog's completer shares; each
 * accepted address moves to its front.
 */
#include "app/browser/OpenAddressDialog.h"

#include "app/Accessibility.h"
#include "app/ErrorReporting.h"
#include "app/browser/WebBrowser.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace vyn {

namespace {

// The addresses typed in this run, the last first.
QStringListModel& TypedAddresses() {
  static QStringListModel addresses;
  return addresses;
}

// Example: the list [a, b, c] with b remembered becomes [b, a, c]. Matching is exact and
// case-sensitive, so each text appears once.
void Remember(const QString& address) {
  QStringList list = TypedAddresses().stringList();
  list.removeAll(address);
  list.prepend(address);
  TypedAddresses().setStringList(list);
}

}  // namespace

TOpenAddressDialog::TOpenAddressDialog(QWidget* parent)
    : QDialog(parent), edtAddress(new QLineEdit(this)) {
  setObjectName(QStringLiteral("dlgOpenAddress"));
  setWindowTitle(QStringLiteral("Ouvrir"));
  auto* prompt = new QLabel(
      QStringLiteral("Tapez l'adresse d'une page Web, et le navigateur l'ouvrira."), this);
  prompt->setWordWrap(true);
  prompt->setBuddy(edtAddress);
  edtAddress->setObjectName(QStringLiteral("edtAddress"));
  SetAccessibleText(edtAddress, QStringLiteral("Adresse"),
                    QStringLiteral("Adresse de la page à ouvrir"));
  // The completer reads the shared model live and fills the rest of the match inline, ignoring
  // case.
  auto* completer = new QCompleter(&TypedAddresses(), edtAddress);
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::InlineCompletion);
  edtAddress->setCompleter(completer);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bbtOk"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bbtCancel"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(edtAddress);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // At least 420 pixels wide, so long addresses stay readable.
  resize(qMax(sizeHint().width(), 420), sizeHint().height());
}

void OpenTypedAddress(TWebBrowser* browser) {
  // exec runs an event loop during which the browser may be deleted. The QPointer shows that
  // afterwards.
  QPointer<TWebBrowser> target = browser;
  TOpenAddressDialog dialog(browser->window());
  if (dialog.exec() != QDialog::Accepted || !target) return;
  // Spaces are trimmed; an empty text opens nothing and is not remembered.
  const QString address = dialog.edtAddress->text().trimmed();
  if (address.isEmpty()) return;
  // The address is remembered before navigating, so one that fails is still offered next time.
  Remember(address);
  RunReportingErrors([&] { target->Navigate2(address); });
}

}  // namespace vyn
