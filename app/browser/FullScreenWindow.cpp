/*
 * A top-level window borrows the control view's page into its own view and gives it back in its
 * destructor. A window-manager close is turned into the page's own exit from full screen. A notice
 * label hides itself after a fixed delay and is re-centred on every resize.
 */
#include "app/browser/FullScreenWindow.h"

#include "app/Accessibility.h"

#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace vyn {

namespace {
// How long the notice stays before it hides, in milliseconds.
constexpr int kNoticeMs = 4000;
}

TFullScreenWindow::TFullScreenWindow(QWebEngineView* controlView)
    : QWidget(nullptr, Qt::Window), FView(new QWebEngineView(this)), FControlView(controlView) {
  setObjectName(QStringLiteral("frmFullScreen"));
  SetAccessibleRole(this, QAccessible::Window);
  // Closing this window alone does not count towards quitting the application.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(controlView->window()->windowTitle());
  FView->setObjectName(QStringLiteral("FullScreenView"));
  // The page moves to this view. The control's view stays without it until the destructor.
  FView->setPage(controlView->page());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FView);
  lblNotice = new QLabel(QStringLiteral("Appuyez sur Échap pour quitter le plein écran"), this);
  lblNotice->setObjectName(QStringLiteral("lblNotice"));
  lblNotice->setStyleSheet(
      QStringLiteral("background: rgba(0, 0, 0, 170); color: white; padding: 8px;"
                     "border-radius: 4px;"));
  lblNotice->adjustSize();
  // With the label as context, the timer is dropped if the label is destroyed first.
  QTimer::singleShot(kNoticeMs, lblNotice, &QWidget::hide);
  // The whole screen of the control's window, even where no window manager makes it so.
  if (QScreen* screen = controlView->screen()) setGeometry(screen->geometry());
  showFullScreen();
  FView->setFocus();
}

TFullScreenWindow::~TFullScreenWindow() {
  // FControlView is used unchecked, so the control's view must outlive this window.
  FControlView->setPage(FView->page());
}

void TFullScreenWindow::closeEvent(QCloseEvent* event) {
  // The window stays open. The page is asked to leave full screen, exactly as Escape would.
  event->ignore();
  FView->page()->triggerAction(QWebEnginePage::ExitFullScreen);
}

void TFullScreenWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Placed once the window has its size, never before: centred, whole within the screen.
  lblNotice->adjustSize();
  // Example: a window 1920 wide and a label 360 wide put the label at x 780. A label wider than
  // the window stays at 0.
  lblNotice->move(qMax(0, (width() - lblNotice->width()) / 2), 16);
  lblNotice->raise();
}

}  // namespace vyn
