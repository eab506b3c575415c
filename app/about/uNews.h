#pragma once
// The news viewer: what the current release on the update server brings, read from the
// "descr" value of the control file's [update] section, fetched and checked the way the update
// wizard fetches and checks the control file.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vyn {

class TfrmShowNews : public QDialog {
  Q_OBJECT
public:
  explicit TfrmShowNews(QWidget* parent = nullptr);

  QLabel* Image1;
  QWidget* Panel1;
  QWidget* Panel2;
  QPushButton* bbtClose;
  QWidget* Panel4;
  QPlainTextEdit* memNews;

  // The news text, where each "\n" (in either case) starts a new line.
  void ShowText(const QString& text);

  void bbtCloseClick();
};

// Fetches the control file at URL as the update wizard does, on a thread of its own, and shows
// its news text modally. A fetch that takes a while shows a window that can cancel it. Shows
// nothing when the file cannot be fetched or has no news; says why, in French, when the
// control file was refused or the server did not answer.
void ShowNews(const QString& URL);
// The same with the server's silence bounded to `ReceiveTimeOut` ms (0: the engine's limit).
void ShowNews(const QString& URL, int ReceiveTimeOut);

}  // namespace vyn
