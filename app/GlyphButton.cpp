/*
 * Paints the style's tool button frame with its icon and text cleared, then centres the glyph
 * picture for the current state. Each picture is drawn the first time its state is shown and kept
 * in FPictures for later paints.
 */
#include "app/GlyphButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace vyn {

TGlyphButton::TGlyphButton(TGlyph glyph, QWidget* parent) : QToolButton(parent), FGlyph(glyph) {
  setFixedSize(33, 33);
  setIconSize(QSize(GlyphSize, GlyphSize));
  setFocusPolicy(Qt::TabFocus);
}

bool TGlyphButton::event(QEvent* event) {
  // The tool tip event is accepted as handled but ignored, so the hint text never pops up.
  if (event->type() == QEvent::ToolTip) {
    event->ignore();
    return true;
  }
  return QToolButton::event(event);
}

void TGlyphButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    animateClick();
    return;
  }
  QToolButton::keyPressEvent(event);
}

void TGlyphButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  option.icon = QIcon();
  option.text.clear();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  // Disabled wins over checked and checked over pressed, so a checked button held by the mouse
  // still shows gsDown.
  TGlyphState state = gsNormal;
  if (!isEnabled())
    state = gsDisabled;
  else if (isChecked())
    state = gsDown;
  else if (isDown())
    state = gsPressed;
  const QPixmap& picture = Picture(state);
  painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
}

const QPixmap& TGlyphButton::Picture(TGlyphState state) {
  QPixmap& picture = FPictures[state];
  if (picture.isNull()) picture = QPixmap::fromImage(DrawGlyph(FGlyph, state));
  return picture;
}

}  // namespace vyn
