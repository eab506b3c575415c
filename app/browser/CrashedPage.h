#pragma once
// What the control shows in place of a page whose process died: a French explanation and a
// Reload button.

#include <QWidget>

class QLabel;
class QPushButton;

namespace vyn {

class TCrashedPagePanel : public QWidget {
  Q_OBJECT
public:
  explicit TCrashedPagePanel(QWidget* parent);

  // The title the control's caption takes while the panel shows.
  static QString Title();
  // Shows what ended the page at `url`.
  void ShowFor(const QString& url, bool killed);

  QLabel* lblMessage;
  QPushButton* bbtReload;
};

}  // namespace vyn
