/*
 * Installs window-wide shortcuts on a browser window. Each QShortcut is a child of the window, so
 * the shortcuts and their connections end with it.
 */
#include "app/browser/WindowKeys.h"

#include "app/browser/DownloadsWindow.h"
#include "app/browser/OpenAddressDialog.h"
#include "app/browser/WebBrowser.h"

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace vyn {

void AddWindowKeys(QWidget* window, TWebBrowser* browser, TWindowKind kind) {
  // A guarded pointer: a shortcut firing after the browser control is destroyed does nothing
  // instead of using a dead pointer.
  QPointer<TWebBrowser> control = browser;
  for (const char* keys : {"Ctrl+L", "Alt+D", "Ctrl+O"}) {
    auto* open = new QShortcut(QKeySequence(QLatin1String(keys)), window);
    QObject::connect(open, &QShortcut::activated, window, [control] {
      if (control) OpenTypedAddress(control);
    });
  }
  auto* downloads = new QShortcut(QKeySequence(QStringLiteral("Ctrl+J")), window);
  QObject::connect(downloads, &QShortcut::activated, window, &TDownloadsWindow::Open);
  if (kind == wkPopup) {
    auto* close = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), window);
    QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
  }
}

}  // namespace vyn
