#include "app/browser/PagePrinting.h"

#include "app/browser/WebBrowserCommands.h"

#include <QEventLoop>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineView>

namespace vyn {

namespace {

// Runs `start`, which makes the engine emit `finished` once, and waits for it; one job at a
// time, as the engine prints.
template <class TSignal, class TStart>
bool WaitForJob(QWebEngineView* view, TSignal finished, TStart start) {
  static bool busy = false;
  if (busy) return false;
  busy = true;
  bool success = false;
  QEventLoop loop;
  // The last argument of either signal is its success.
  auto connection = QObject::connect(view, finished, &loop, [&](auto... result) {
    success = (result, ...);
    loop.quit();
  });
  start();
  loop.exec();
  QObject::disconnect(connection);
  busy = false;
  return success;
}

// Renders the page into `printer`, which must live until the engine is done.
bool RenderInto(QWebEngineView* view, QPrinter* printer) {
  return WaitForJob(view, &QWebEngineView::printFinished, [&] { view->print(printer); });
}

}  // namespace

bool PrintInto(QWebEngineView* view, QPrinter* printer) {
  if (printer->outputFormat() != QPrinter::PdfFormat || printer->outputFileName().isEmpty())
    return RenderInto(view, printer);
  const QString file = printer->outputFileName();
  return WaitForJob(view, &QWebEngineView::pdfPrintingFinished,
                    [&] { view->printToPdf(file, printer->pageLayout(), printer->pageRanges()); });
}

void PrintPage(QWebEngineView* view, bool promptUser) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(300);
  if (promptUser) {
    QPrintDialog dialog(&printer, view->window());
    if (dialog.exec() != QDialog::Accepted) return;
  }
  if (!PrintInto(view, &printer)) throw EWebBrowserError("L'impression de la page a échoué");
}

void PreviewPage(QWebEngineView* view) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setResolution(300);
  QPrintPreviewDialog preview(&printer, view->window());
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, view,
                   [view](QPrinter* target) { RenderInto(view, target); });
  preview.exec();
}

}  // namespace vyn
