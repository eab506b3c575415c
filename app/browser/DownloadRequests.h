#pragma once
// What happens to every download the engine offers (a file, a link with the download
// attribute, a saved page): the save dialog over the window of the page that asked, then the
// download in the downloads window, its start and end told in that window's status line. A
// download the engine resumes is no new download: it asks nothing and goes on in its row.

class QWebEngineDownloadRequest;

namespace vyn {

// Connected to the browser profile's downloadRequested signal.
void HandleDownloadRequest(QWebEngineDownloadRequest* request);

}  // namespace vyn
