#pragma once
// The control's page-properties dialog: title, address (whole, never cut), protocol, type,
// size, dates in French and security of the page shown; for https, the server certificate's
// subject, issuer and validity, and whether the user accepted it by hand.

#include <QDialog>

class QFormLayout;
class QLabel;
class QLineEdit;
class QSslCertificate;
class QWebEngineView;

namespace vyn {

class TPagePropertiesDialog : public QDialog {
  Q_OBJECT
public:
  TPagePropertiesDialog(QWebEngineView* view, QWidget* parent);

private:
  QLabel* AddRow(QFormLayout* form, const char* name, const QString& caption, const QString& text);
  void AddAddressRow(QFormLayout* form, const QString& url);
  void AddCertificateRows(QFormLayout* form);
  void ShowCertificate(const QSslCertificate& certificate);
  // Grows the window to the texts filled in once it is shown, from the page and the server.
  void FitTexts();

  QLabel* FType;
  QLabel* FCharset;
  QLabel* FSize;
  QLabel* FModified;
  QLabel* FSubject = nullptr;
  QLabel* FIssuer = nullptr;
  QLabel* FValidFrom = nullptr;
  QLabel* FValidUntil = nullptr;
};

}  // namespace vyn
