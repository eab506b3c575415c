/*
 * A label that emits Click on a left-button release inside it or on Return, Enter or Space, and
 * draws the style's focus frame around its text while focused.
 */
#include "app/about/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace vyn {

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  setForegroundRole(QPalette::Link);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleDescription(QStringLiteral("Lien : ouvre le site dans le navigateur"));
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // The release must fall inside the label, so pressing and then dragging off it emits nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit Click();
}

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      emit Click();
      // These keys are consumed here; every other key goes on to QLabel.
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

void TLinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  // Around the text only, so the frame shows where the link is.
  QStylePainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  const QRect text = fontMetrics().boundingRect(contentsRect(), int(alignment()), this->text());
  // Two pixels wider on each side and one taller, cut to the widget so the frame never spills past
  // its edges.
  option.rect = text.adjusted(-2, -1, 2, 1) & rect();
  painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

}  // namespace vyn
