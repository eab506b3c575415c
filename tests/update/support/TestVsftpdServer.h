#pragma once
// vsftpd as a publisher runs it, started by the test as its child: in the foreground
// (listen=YES, background=NO), on 127.0.0.1 and a free port, from a configuration file and an
// empty folder of its own; nothing in /etc is read. Anonymous log-on, read-only, to `root`;
// passive and active transfers. Every command it receives is in Log().
//
//   vyn::test::TTestVsftpdServer ftp(folder);
//   "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/rel/app.INF"

#include <memory>
#include <string>

#include "TestChildServer.h"

namespace vyn::test {

class TTestVsftpdServer {
public:
  explicit TTestVsftpdServer(const std::string& root);
  int Port() const { return FPort; }
  // The protocol log so far: a line such as
  // `... FTP command: Client "127.0.0.1", "EPSV"` for every command.
  // Written before the answer to the command goes out.
  std::string Log() const;

private:
  int FPort = 0;
  std::string FLogFile;
  std::unique_ptr<TTestChildServer> FProcess;
};

}  // namespace vyn::test
