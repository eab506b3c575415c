#pragma once
// The page alone on the whole screen, for a video or a page that asked for it: the window's own
// view takes the control's page (a view moved to another window draws nothing) and shows for a
// while, whole and centred, how to leave (Escape). Deleting the window gives the page back to
// the control's view.

#include <QWidget>

class QLabel;
class QWebEngineView;

namespace vyn {

class TFullScreenWindow : public QWidget {
  Q_OBJECT
public:
  explicit TFullScreenWindow(QWebEngineView* controlView);
  ~TFullScreenWindow() override;

  QWebEngineView* View() const { return FView; }
  QLabel* lblNotice;

protected:
  void resizeEvent(QResizeEvent* event) override;
  // Closed by the window manager, the page leaves full screen as with Escape.
  void closeEvent(QCloseEvent* event) override;

private:
  QWebEngineView* FView;
  QWebEngineView* FControlView;
};

}  // namespace vyn
