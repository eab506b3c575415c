#pragma once
// A window a page opens (window.open, a link to a new window): a browser control of its own
// above the same status line as the main window's (zone, padlock, address), with the same
// keys, at the size the page asked for within the screen. It belongs to the browser's main
// window: it closes with it, when its page asks (window.close()) and on Ctrl+W, and never
// keeps the program running on its own.

#include "app/browser/FeatureSwitches.h"

#include <QWidget>

namespace vyn {

class TStatusLine;
class TWebBrowser;

class TPopupWindow : public QWidget {
  Q_OBJECT
public:
  // `owner` is the main window; `requested` the page's wish for the page area (an empty size
  // takes `defaultSize`, a null position centres the window over the owner).
  TPopupWindow(const TFeatureSwitches& switches, QWidget* owner, const QRect& requested,
               const QSize& defaultSize);

  // Moves and sizes the window so its page area is `requested`, within the screen.
  void PlacePage(const QRect& requested);

  TWebBrowser* WebBrowser;
  TStatusLine* StatusLine;

protected:
  // The control acts on its keys typed in its page, as in the main window.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QSize FDefaultSize;
};

}  // namespace vyn
