/*
 * Builds the licence dialog by hand with absolute geometry. The shared frame sets up the window
 * and places the text control. The OK button and the two radio choices then sit in one row just
 * below the text.
 */
#include "update/ui/EULADialog.h"

#include <QAbstractScrollArea>
#include <QPushButton>
#include <QRadioButton>

#include "update/ui/TextDialogFrame.h"

namespace vyn {

namespace {
// The standard width, or more when the caption would not fit in it.
int OptionWidth(const QRadioButton& option) {
  return qMax(KOptionWidth, option.sizeHint().width());
}
}  // namespace

TEULADialog::TEULADialog(const QString& caption, const std::string& text, bool richText,
                         const QString& okCaption, const QString& acceptCaption,
                         const QString& refuseCaption, QWidget* parent)
    : QDialog(parent) {
  SetUpTextDialog(*this, caption);
  FText = MakeTextControl(*this, text, richText);
  const QRect area = FText->geometry();
  // The row starts 10 pixels below the text's bottom edge.
  const int top = area.top() + area.height() + 10;
  FOk = new QPushButton(okCaption, this);
  // The button's right edge lines up with the text's right edge.
  FOk->setGeometry(area.left() + area.width() - KButtonWidth, top, KButtonWidth, KButtonHeight);
  FOk->setDefault(true);
  connect(FOk, &QPushButton::clicked, this, &QDialog::accept);

  FAccept = new QRadioButton(acceptCaption, this);
  FAccept->setGeometry(10, top, OptionWidth(*FAccept), KOptionHeight);
  FRefuse = new QRadioButton(refuseCaption, this);
  // The accept choice starts at 10, so placing refuse at accept's width plus 20 leaves a gap of 10
  // pixels between them.
  FRefuse->setGeometry(FAccept->width() + 20, top, OptionWidth(*FRefuse), KOptionHeight);
  // Refuse starts selected, so closing the window without choosing refuses the licence.
  FRefuse->setChecked(true);

  // Tab moves from OK to accept, then refuse, then the text, and focus starts on OK.
  setTabOrder(FOk, FAccept);
  setTabOrder(FAccept, FRefuse);
  setTabOrder(FRefuse, FText);
  FOk->setFocus();
}

bool TEULADialog::Accepted() const {
  return FAccept->isChecked();
}

}  // namespace vyn
