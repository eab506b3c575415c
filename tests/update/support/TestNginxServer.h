#pragma once
// nginx as a publisher runs it, started by the test as its child: in the foreground, on
// 127.0.0.1 and a free port, with its configuration, pid file and temporary folders in a folder
// of its own (nothing of the system's configuration is read or written). It serves `root`;
// under /slow/ the same files trickle at 64 KiB/s unless a Range is asked, so that a download
// can be cut short and its rest fetched at full speed. Every request is logged with the serial
// number of its connection, so a test sees which requests shared one.
//
//   vyn::test::TTestNginxServer nginx(folder);       // or TTestNginxServer(folder, true): HTTPS
//   nginx.Url("/app.INF");  nginx.Requests(3);
//
// An HTTPS server has a certificate made for 127.0.0.1 and localhost: trust it with
// CertificateFile() (VYN_CA_FILE).

#include <memory>
#include <string>
#include <vector>

#include "TestChildServer.h"

namespace vyn::test {

// One line of the access log.
struct TNginxRequest {
  long long Connection = 0;  // the connection's serial number
  int Number = 0;            // the request's number on its connection, from 1
  std::string Method;
  std::string Uri;
  int Status = 0;
  long long BodyBytes = 0;
  std::string Range;    // the Range header asked, "" without one
  std::string IfRange;  // the If-Range header, "" without one
};

class TTestNginxServer {
public:
  explicit TTestNginxServer(const std::string& root, bool https = false);

  int Port() const { return FPort; }
  // "http://127.0.0.1:PORT" + path (https for an HTTPS server).
  std::string Url(const std::string& path) const;
  const std::string& CertificateFile() const { return FCertificate; }
  // The requests logged so far, once there are at least `count` (nginx logs a request a moment
  // after its answer went out); fewer when they do not come within 30 seconds.
  std::vector<TNginxRequest> Requests(size_t count = 0);

private:
  std::string Configuration(const std::string& folder, const std::string& root) const;

  bool FHttps;
  std::string FCertificate;
  std::string FKey;
  int FPort = 0;
  std::unique_ptr<TTestChildServer> FProcess;
};

}  // namespace vyn::test
