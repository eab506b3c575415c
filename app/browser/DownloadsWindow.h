#pragma once
// The small downloads window: one row per download of this run, newest first, with its name,
// its progress, how it ended, a button to cancel it while it runs and one to resume it when
// its connection was cut. Made on the first download; it shows itself without taking the
// focus from the page. Ctrl+J opens it, with the focus, at any time.

#include <QWidget>

class QVBoxLayout;

namespace vyn {

class TDownload;

class TDownloadsWindow : public QWidget {
  Q_OBJECT
public:
  // The window of this process, made on first use.
  static TDownloadsWindow* Instance();

  void Add(TDownload* download);
  // Shows the window, made when needed, and gives it the focus.
  static void Open();

private:
  TDownloadsWindow();
  QVBoxLayout* FRows;
};

}  // namespace vyn
