/*
 * A fixed-size download progress dialog with a label above a bar, centred on the primary screen
 * when there is one. SetProgress scales byte counts into the bar's int range. resizeEvent keeps
 * the bar stretched across the width with a fixed right margin.
 */
#include "update/ui/ProgressForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScreen>
#include <climits>

#include "update/log/Messages.h"

namespace vyn {

namespace {
constexpr int KBarLeft = 10;
constexpr int KBarTop = 40;
constexpr int KBarWidth = 264;
constexpr int KBarHeight = 17;
constexpr int KWidth = 300;
constexpr int KHeight = 110;
}  // namespace

TProgressForm::TProgressForm(QWidget* parent)
    : QDialog(parent), FProgressBar(new QProgressBar(this)), FLabel(new QLabel(this)) {
  // A dialog frame without border icons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QString::fromStdString(FormatMessage(msgDownloadingTitle, "")));
  resize(KWidth, KHeight);
  FLabel->move(10, 10);
  FProgressBar->setGeometry(KBarLeft, KBarTop, KBarWidth, KBarHeight);
  FProgressBar->setTextVisible(false);
  // The dialog is centred only when a primary screen exists.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void TProgressForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Anchored left, top and right: the bar keeps its right margin.
  const int rightMargin = KWidth - KBarLeft - KBarWidth;
  // At the default width of 300 the right margin is 26 and the bar stays 264 wide; at 400 it grows
  // to 364.
  FProgressBar->setGeometry(KBarLeft, KBarTop, qMax(0, width() - KBarLeft - rightMargin),
                            KBarHeight);
}

void TProgressForm::SetProgress(const QString& label, long long pos, long long size) {
  // Doubles the divisor until size fits in an int. For example, 5,000,000,000 bytes needs a
  // divisor of 4, giving a range of 1,250,000,000.
  long long divisor = 1;
  while (size / divisor > INT_MAX) divisor *= 2;
  FProgressBar->setRange(0, static_cast<int>(size / divisor));
  // pos is clamped to 0..size before scaling, so the value never falls outside the range.
  FProgressBar->setValue(static_cast<int>(qBound(0LL, pos, size) / divisor));
  FLabel->setText(label);
  // The label is resized to fit each new text.
  FLabel->adjustSize();
}

}  // namespace vyn
