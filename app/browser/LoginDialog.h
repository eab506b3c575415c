#pragma once
// The French login dialog of a site or a proxy that asks for HTTP authentication: it names
// the site (or proxy) and the realm the server gave, masks the password, and warns when the
// password would travel unencrypted. Nothing is kept unless the user ticks the box, and then
// only in memory until the program ends.

#include <QDialog>

class QAuthenticator;
class QCheckBox;
class QLineEdit;
class QUrl;

namespace vyn {

class TLoginDialog : public QDialog {
  Q_OBJECT
public:
  // `proxyHost` empty for the site of `url` itself.
  TLoginDialog(const QUrl& url, const QString& realm, const QString& proxyHost, QWidget* parent);

  QLineEdit* edtUserName;
  QLineEdit* edtPassword;
  QCheckBox* chkRemember;
};

// Asks for the user and password `authenticator` wants and fills it; a cancelled dialog
// leaves it empty, so the engine shows the server's own answer.
void AskForLogin(QWidget* parent, const QUrl& url, QAuthenticator* authenticator,
                 const QString& proxyHost = QString());

}  // namespace vyn
