#pragma once
// The page alone on the whole screen, for a video or a page that asked for it: the window
// borrows the control's view and shows for a moment how to leave (Escape). The control takes
// its view back before it deletes the window.

#include <QWidget>

class QLabel;
class QWebEngineView;

namespace vyn {

class TFullScreenWindow : public QWidget {
  Q_OBJECT
public:
  explicit TFullScreenWindow(QWebEngineView* view);

  QLabel* lblNotice;
};

}  // namespace vyn
