#include "TestNginxServer.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "TestEnvironment.h"
#include "TestHttpServer.h"

namespace vyn::test {

namespace {

constexpr const char* KRequestMark = "request\t";

std::vector<TNginxRequest> ParseRequests(const std::string& output) {
  std::vector<TNginxRequest> requests;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(KRequestMark, 0) != 0) continue;
    std::vector<std::string> fields;
    std::istringstream words(line.substr(std::char_traits<char>::length(KRequestMark)));
    for (std::string field; std::getline(words, field, '\t');) fields.push_back(field);
    if (fields.size() != 8) continue;
    TNginxRequest request;
    request.Connection = std::stoll(fields[0]);
    request.Number = std::stoi(fields[1]);
    request.Method = fields[2];
    request.Uri = fields[3];
    request.Status = std::stoi(fields[4]);
    request.BodyBytes = std::stoll(fields[5]);
    request.Range = fields[6] == "-" ? "" : fields[6];
    request.IfRange = fields[7] == "-" ? "" : fields[7];
    requests.push_back(request);
  }
  return requests;
}

size_t CountRequests(const std::string& output) {
  size_t count = 0;
  for (size_t at = output.find(KRequestMark); at != std::string::npos;
       at = output.find(KRequestMark, at + 1))
    count += at == 0 || output[at - 1] == '\n';
  return count;
}

}  // namespace

TTestNginxServer::TTestNginxServer(const std::string& root, bool https) : FHttps(https) {
  std::string folder = TestRoot() + "/nginx-XXXXXX";
  if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make the nginx folder");
  if (https && !MakeSelfSignedCertificate(folder, FCertificate, FKey))
    throw std::runtime_error("openssl could not make a test certificate");
  // nginx cannot be told to pick a port and say which: a free one is chosen, and chosen again
  // in the rare case another program takes it before nginx binds it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    FPort = FreeLoopbackPort();
    const std::string configuration = folder + "/nginx.conf";
    WriteFileText(configuration, Configuration(folder, root));
    // Its own error log goes to standard error from the start: the system's log folder is
    // never opened, and what nginx says is in Output().
    FProcess = std::make_unique<TTestChildServer>(std::vector<std::string>{
        "nginx", "-p", folder, "-c", configuration, "-e", "stderr", "-g", "daemon off;"});
    // Logged once it listens and has a worker to answer.
    if (FProcess->AwaitOutput([](const std::string& text) {
          return text.find("start worker process ") != std::string::npos;
        }))
      return;
    if (FProcess->Output().find("Address already in use") == std::string::npos) break;
  }
  throw std::runtime_error("nginx did not start: " + FProcess->Output());
}

std::string TTestNginxServer::Configuration(const std::string& folder,
                                            const std::string& root) const {
  const std::string listen = "127.0.0.1:" + std::to_string(FPort) + (FHttps ? " ssl" : "");
  std::string text =
      "worker_processes 1;\n"
      "pid " +
      folder +
      "/nginx.pid;\n"
      "error_log stderr notice;\n"
      "events { worker_connections 64; }\n"
      "http {\n"
      "  default_type application/octet-stream;\n"
      "  client_body_temp_path " +
      folder +
      "/body;\n"
      "  proxy_temp_path " +
      folder +
      "/proxy;\n"
      "  fastcgi_temp_path " +
      folder +
      "/fastcgi;\n"
      "  uwsgi_temp_path " +
      folder +
      "/uwsgi;\n"
      "  scgi_temp_path " +
      folder +
      "/scgi;\n"
      "  log_format vyn \"request\\t$connection\\t$connection_requests\\t$request_method\\t"
      "$request_uri\\t$status\\t$body_bytes_sent\\t$http_range\\t$http_if_range\";\n"
      "  access_log /dev/stdout vyn;\n"
      "  map $http_range $vyn_first_rate { \"\" 64k; default 0; }\n"
      "  server {\n"
      "    listen " +
      listen +
      ";\n"
      "    root " +
      root +
      ";\n"
      "    location /slow/ { alias " +
      root + "/; limit_rate $vyn_first_rate; }\n";
  if (FHttps)
    text += "    ssl_certificate " + FCertificate + ";\n    ssl_certificate_key " + FKey + ";\n";
  text += "  }\n}\n";
  // Started by root, nginx would hand requests to workers of an unprivileged user, who cannot
  // read the test's private folder: they run as root, on loopback, for the test's life.
  if (geteuid() == 0) text = "user root;\n" + text;
  return text;
}

std::string TTestNginxServer::Url(const std::string& path) const {
  return std::string(FHttps ? "https" : "http") + "://127.0.0.1:" + std::to_string(FPort) + path;
}

std::vector<TNginxRequest> TTestNginxServer::Requests(size_t count) {
  FProcess->AwaitOutput(
      [count](const std::string& output) { return CountRequests(output) >= count; });
  return ParseRequests(FProcess->Output());
}

}  // namespace vyn::test
