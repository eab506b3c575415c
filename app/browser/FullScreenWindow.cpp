#include "app/browser/FullScreenWindow.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace vyn {

namespace {
constexpr int kNoticeMs = 4000;
}

TFullScreenWindow::TFullScreenWindow(QWebEngineView* view) : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("frmFullScreen"));
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(view->window()->windowTitle());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  lblNotice = new QLabel(QStringLiteral("Appuyez sur Échap pour quitter le plein écran"), this);
  lblNotice->setObjectName(QStringLiteral("lblNotice"));
  lblNotice->setStyleSheet(
      QStringLiteral("background: rgba(0, 0, 0, 170); color: white; padding: 8px;"
                     "border-radius: 4px;"));
  lblNotice->adjustSize();
  QTimer::singleShot(kNoticeMs, lblNotice, &QWidget::hide);
  showFullScreen();
  lblNotice->move((width() - lblNotice->width()) / 2, 16);
  lblNotice->raise();
  view->setFocus();
}

}  // namespace vyn
