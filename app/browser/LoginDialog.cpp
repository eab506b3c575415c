/*
 * Shows the login dialog for HTTP authentication and fills the engine's authenticator from it.
 * Logins are kept in a static hash for the run only, keyed by site (or proxy host) plus realm. A
 * kept login pre-fills the dialog. Its checkbox decides whether the entry is stored or removed.
 */
#include "app/browser/LoginDialog.h"

#include <QAuthenticator>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vyn {

namespace {

struct TLogin {
  QString User;
  QString Password;
};

// Logins the user asked to keep, by site (or proxy) and realm, for this run only.
QHash<QString, TLogin>& KeptLogins() {
  // A function-local static that lives until the process ends; nothing is written to disk.
  static QHash<QString, TLogin> logins;
  return logins;
}

QString SiteOf(const QUrl& url) {
  return url
      .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
      .toString();
}

}  // namespace

TLoginDialog::TLoginDialog(const QUrl& url, const QString& realm, const QString& proxyHost,
                           QWidget* parent)
    : QDialog(parent),
      edtUserName(new QLineEdit(this)),
      edtPassword(new QLineEdit(this)),
      chkRemember(
          new QCheckBox(QStringLiteral("Mémoriser jusqu'à la fermeture du programme"), this)) {
  setObjectName(QStringLiteral("dlgLogin"));
  setWindowTitle(QStringLiteral("Identification requise"));
  edtUserName->setObjectName(QStringLiteral("edtUserName"));
  edtPassword->setObjectName(QStringLiteral("edtPassword"));
  edtPassword->setEchoMode(QLineEdit::Password);
  chkRemember->setObjectName(QStringLiteral("chkRemember"));

  const QString asker = proxyHost.isEmpty() ? QStringLiteral("Le site « %1 »").arg(SiteOf(url))
                                            : QStringLiteral("Le proxy « %1 »").arg(proxyHost);
  QString text = QStringLiteral("%1 demande un nom d'utilisateur et un mot de passe.").arg(asker);
  if (!realm.isEmpty()) text += QStringLiteral("\nLe site indique : « %1 »").arg(realm);
  auto* message = new QLabel(text, this);
  message->setObjectName(QStringLiteral("lblMessage"));
  message->setWordWrap(true);
  // Plain text, so a realm sent by the server cannot inject markup into the label.
  message->setTextFormat(Qt::PlainText);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message);
  // The warning is only for a site: any scheme other than https gets it, and a proxy never does.
  if (proxyHost.isEmpty() && url.scheme() != QLatin1String("https")) {
    auto* warning = new QLabel(
        QStringLiteral("Attention : le mot de passe sera envoyé sans chiffrement."), this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    layout->addWidget(warning);
  }
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Nom d'utilisateur :"), edtUserName);
  form->addRow(QStringLiteral("Mot de passe :"), edtPassword);
  layout->addLayout(form);
  layout->addWidget(chkRemember);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Se connecter"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void AskForLogin(QWidget* parent, const QUrl& url, QAuthenticator* authenticator,
                 const QString& proxyHost) {
  const QString key =
      (proxyHost.isEmpty() ? SiteOf(url) : proxyHost) + QLatin1Char('\n') + authenticator->realm();
  TLoginDialog dialog(url, authenticator->realm(), proxyHost, parent);
  // A kept login fills both fields and ticks the box, so accepting again keeps it.
  if (const auto kept = KeptLogins().constFind(key); kept != KeptLogins().cend()) {
    dialog.edtUserName->setText(kept->User);
    dialog.edtPassword->setText(kept->Password);
    dialog.chkRemember->setChecked(true);
  }
  if (dialog.exec() != QDialog::Accepted) {
    *authenticator = QAuthenticator();
    return;
  }
  authenticator->setUser(dialog.edtUserName->text());
  authenticator->setPassword(dialog.edtPassword->text());
  // Ticked stores or replaces the entry. Unticked forgets any entry kept earlier for this key.
  if (dialog.chkRemember->isChecked())
    KeptLogins().insert(key, {dialog.edtUserName->text(), dialog.edtPassword->text()});
  else
    KeptLogins().remove(key);
}

}  // namespace vyn
