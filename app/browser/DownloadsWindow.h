#pragma once
// The small downloads window: one row per download of this run, newest first, with its name,
// its progress, how it ended and a button to cancel it while it runs. Made on the first
// download; it shows itself without taking the focus from the page.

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

private:
  TDownloadsWindow();
  QVBoxLayout* FRows;
};

}  // namespace vyn
