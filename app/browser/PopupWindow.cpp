/*
 * Builds a top-level window owned by the main window, with a browser control above a status line.
 * It passes the control's signals on to the window title and to the status line. It places the
 * page area where the page asks, both when the window is built and whenever the page asks again.
 * An event filter on the whole application hands every event to the control's key routing while
 * the window lives. The window deletes itself on close and never keeps the program running.
 */
#include "app/browser/PopupWindow.h"

#include "app/Accessibility.h"
#include "app/ErrorReporting.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"
#include "app/browser/WebDocument.h"
#include "app/browser/WindowKeys.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace vyn {

// With Qt::Window and a parent, the window is separate on screen but is destroyed along with its
// owner.
TPopupWindow::TPopupWindow(const TFeatureSwitches& switches, QWidget* owner, const QRect& requested,
                           const QSize& defaultSize)
    : QWidget(owner, Qt::Window),
      WebBrowser(new TWebBrowser(switches, this)),
      StatusLine(new TStatusLine(this)),
      FDefaultSize(defaultSize) {
  setObjectName(QStringLiteral("frmPopup"));
  SetAccessibleRole(this, QAccessible::Window);
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);
  WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(WebBrowser, 1);
  layout->addWidget(StatusLine);
  setFocusProxy(WebBrowser);

  // The title starts as the address. DocumentComplete replaces it with the document's title when
  // that title is not blank.
  connect(WebBrowser, &TWebBrowser::NavigateComplete2, this, [this](const QString& url) {
    setWindowTitle(url);
    // ShowNavigation throws when there is no document. RunReportingErrors reports that error
    // instead of letting it escape the slot.
    RunReportingErrors([&] { StatusLine->ShowNavigation(*WebBrowser, url); });
  });
  connect(WebBrowser, &TWebBrowser::DocumentComplete, this, [this] {
    if (TWebDocument* document = WebBrowser->Document();
        document && !document->Title().trimmed().isEmpty())
      setWindowTitle(document->Title().trimmed());
  });
  connect(WebBrowser, &TWebBrowser::StatusTextChange, StatusLine, &TStatusLine::ShowStatusText);
  connect(WebBrowser, &TWebBrowser::BlockedPopupNotice, StatusLine, &TStatusLine::ShowActionText);
  connect(StatusLine, &TStatusLine::StatusTextActivated, WebBrowser,
          [this] { RunReportingErrors([this] { WebBrowser->OpenBlockedPopup(); }); });
  connect(WebBrowser, &TWebBrowser::WindowClosing, this, &QWidget::close);
  // A page that calls window.moveTo or window.resizeTo comes back here.
  connect(WebBrowser->View()->page(), &QWebEnginePage::geometryChangeRequested, this,
          &TPopupWindow::PlacePage);
  AddWindowKeys(this, WebBrowser, wkPopup);
  // The filter is installed on the whole application, so it sees events meant for the page's own
  // widgets as well.
  qApp->installEventFilter(this);
  PlacePage(requested);
}

void TPopupWindow::PlacePage(const QRect& requested) {
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  // Without any screen, a 1024x768 area is assumed.
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QSize page = requested.size().isEmpty() ? FDefaultSize : requested.size();
  // The request sizes the page area, so the status line's height is added before the result is
  // capped to the screen. For example, a page of 800x600 with a 24-pixel line becomes 800x624.
  const QSize size = (page + QSize(0, StatusLine->height())).boundedTo(available.size());
  QRect frame(QPoint(), size);
  // A request at exactly (0,0) counts as no position and is centred.
  if (!requested.topLeft().isNull())
    frame.moveTopLeft(requested.topLeft());
  else if (parentWidget())
    frame.moveCenter(parentWidget()->geometry().center());
  else
    frame.moveCenter(available.center());
  // Within the screen, whatever the page asked.
  frame.moveLeft(qBound(available.left(), frame.left(), available.right() + 1 - frame.width()));
  frame.moveTop(qBound(available.top(), frame.top(), available.bottom() + 1 - frame.height()));
  setGeometry(frame);
}

bool TPopupWindow::eventFilter(QObject* watched, QEvent* event) {
  // Returning true when the control takes the key keeps it from reaching the page.
  return WebBrowser->RouteKeyEvent(watched, event) || QWidget::eventFilter(watched, event);
}

}  // namespace vyn
