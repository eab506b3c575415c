#pragma once
// Keeps local files local: no page reads a file of this computer, neither through
// XMLHttpRequest or fetch nor through a frame (the engine puts every local file in one origin,
// so a local page could read any local document it frames). A page opened from a file still
// loads its images, styles and scripts, which the engine's own switch for local files would
// stop as well.

#include <QWebEngineUrlRequestInterceptor>

namespace vyn {

class TLocalFileRequests : public QWebEngineUrlRequestInterceptor {
  Q_OBJECT
public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

  // Refuses a file: address asked for by a script, or as a frame or an object of a page.
  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace vyn
