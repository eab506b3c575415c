#pragma once
// A 33 x 33 toolbar button showing one of the four pictures of its glyph: normal, disabled,
// pressed (while the mouse holds it) and held down (checked). Its hint (the tool tip text) is
// never shown as a tool tip. Focused, it is pressed by Enter as by Space.

#include "app/Glyphs.h"

#include <QToolButton>

#include <array>

namespace vyn {

class TGlyphButton : public QToolButton {
  Q_OBJECT
public:
  TGlyphButton(TGlyph glyph, QWidget* parent);

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // Drawn when a state is first shown: most buttons never show all four.
  const QPixmap& Picture(TGlyphState state);

  TGlyph FGlyph;
  std::array<QPixmap, 4> FPictures;
};

}  // namespace vyn
