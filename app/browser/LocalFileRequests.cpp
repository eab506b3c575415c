#include "app/browser/LocalFileRequests.h"

#include <QUrl>
#include <QWebEngineUrlRequestInfo>

namespace vyn {

void TLocalFileRequests::interceptRequest(QWebEngineUrlRequestInfo& info) {
  if (!info.requestUrl().isLocalFile()) return;
  // XMLHttpRequest and fetch both arrive as Xhr. Only a local page may ask for a local file,
  // and each of these would hand it the text of any file the user may read.
  switch (info.resourceType()) {
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
      info.block(true);
      break;
    default:
      break;
  }
}

}  // namespace vyn
