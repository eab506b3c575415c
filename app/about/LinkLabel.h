#pragma once
// A label that acts on a click, as a web address on a dialog does: hand cursor, link colour,
// underlined. It takes the focus from the keyboard too, and Enter or Space act as the click.

#include <QLabel>

namespace vyn {

class TLinkLabel : public QLabel {
  Q_OBJECT
public:
  TLinkLabel(const QString& text, QWidget* parent);

signals:
  void Click();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vyn
