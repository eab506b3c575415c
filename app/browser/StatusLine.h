#pragma once
// The status line under a browser control, in the main window and in every popup: the padlock
// of a page that came over a verified secure connection (never through a certificate the user
// accepted by hand), the zone's icon and name, the address of the last completed navigation, a
// notice of the program, and at the right the control's status text (a blocked popup, a
// download, the zoom). A screen reader finds a status bar whose parts are named and hears each
// status text as it comes.

#include <QFrame>
#include <QLabel>

namespace vyn {

class TWebBrowser;

// The status text: a notification to screen readers, named by what it says. A text that
// offers something (open a blocked popup) acts on a click, and on Enter or Space once reached
// with Tab.
class TStatusText : public QLabel {
  Q_OBJECT
public:
  explicit TStatusText(QWidget* parent);
  void SetActionable(bool actionable);
  bool IsActionable() const { return FActionable; }

signals:
  void Activated();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  bool FActionable = false;
};

class TStatusLine : public QFrame {
  Q_OBJECT
public:
  explicit TStatusLine(QWidget* parent);

  // Zone of the control's current address, padlock and `url`, in that order; raises
  // EWebBrowserError when the control has no document, after the zone is shown.
  void ShowNavigation(const TWebBrowser& browser, const QString& url);
  void ShowStatusText(const QString& text);
  // A word of the program to the user, beside the address, for as long as the window lives;
  // "" shows nothing.
  void ShowNotice(const QString& text);
  // A status text the user may act on: StatusTextActivated when he does.
  void ShowActionText(const QString& text);

  QLabel* imgSecure;
  QWidget* Panel21;
  QLabel* imgZoneIcon;
  QLabel* lblZoneIcon;
  QWidget* Panel1;
  QLabel* lblURL;
  QLabel* lblNotice;
  TStatusText* lblStatusText;
  QLabel* imgLock;  // hidden: holds the padlock picture

signals:
  void StatusTextActivated();

private:
  void SetStatusText(const QString& text, bool actionable);
};

}  // namespace vyn
