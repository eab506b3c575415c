#pragma once
// The small "Ouvrir" dialog that takes an address typed by the user (Ctrl+L, Alt+D, Ctrl+O): the
// window has no address bar, and this is how one goes anywhere. The field offers the addresses
// typed before in this run; what is typed is completed as the control completes any address.

#include <QDialog>

class QLineEdit;

namespace vyn {

class TWebBrowser;

class TOpenAddressDialog : public QDialog {
  Q_OBJECT
public:
  explicit TOpenAddressDialog(QWidget* parent);

  QLineEdit* edtAddress;
};

// Asks for an address over `browser`'s window and opens it there; a text that is no address is
// reported as the control reports it.
void OpenTypedAddress(TWebBrowser* browser);

}  // namespace vyn
