#include "TestVsftpdServer.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "TestEnvironment.h"

namespace vyn::test {

namespace {

// Started by root, vsftpd would hand each session to its system user and lock it into the
// served folder; started by anyone else, it refuses to run at all. run_as_launching_user keeps
// it the user who started it, root in CI as anyone else (both tried), so the same configuration
// works for both and the test's private folder stays readable. The configuration file must be
// that user's, and secure_chroot_dir an empty folder: the package's may not exist where its
// service never ran, so it has its own.
std::string Configuration(const std::string& folder, const std::string& root, int port) {
  return "listen=YES\n"
         "listen_ipv6=NO\n"
         "listen_address=127.0.0.1\n"
         "listen_port=" +
         std::to_string(port) +
         "\n"
         "background=NO\n"
         "run_as_launching_user=YES\n"
         "secure_chroot_dir=" +
         folder +
         "/empty\n"
         "anonymous_enable=YES\n"
         "no_anon_password=YES\n"
         "anon_root=" +
         root +
         "\n"
         "local_enable=NO\n"
         "write_enable=NO\n"
         "pasv_enable=YES\n"
         "port_enable=YES\n"
         // Active transfers come from any port: only root may bind port 20.
         "connect_from_port_20=NO\n"
         "syslog_enable=NO\n"
         "xferlog_enable=YES\n"
         "log_ftp_protocol=YES\n"
         // A file of its own: it will not open /dev/stdout, a link to a pipe.
         "vsftpd_log_file=" +
         folder + "/vsftpd.log\n";
}

}  // namespace

std::string TTestVsftpdServer::Log() const {
  return ReadFileText(FLogFile);
}

TTestVsftpdServer::TTestVsftpdServer(const std::string& root) {
  std::string folder = TestRoot() + "/vsftpd-XXXXXX";
  if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make the vsftpd folder");
  if (!std::filesystem::create_directory(folder + "/empty"))
    throw std::runtime_error("cannot make vsftpd's empty folder");
  // vsftpd cannot be told to pick a port: a free one is chosen, and chosen again in the rare
  // case another program takes it before vsftpd binds it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    FPort = FreeLoopbackPort();
    const std::string configuration = folder + "/vsftpd.conf";
    WriteFileText(configuration, Configuration(folder, root, FPort));
    // vsftpd says why it cannot start ("500 OOPS: ...") on its standard input, the descriptor
    // it takes for the control connection: there it goes to the output.
    FProcess = std::make_unique<TTestChildServer>(
        std::vector<std::string>{"sh", "-c", "exec vsftpd \"$1\" 0>&1", "sh", configuration});
    if (FProcess->AwaitPort(FPort)) {
      FLogFile = folder + "/vsftpd.log";
      return;
    }
    if (FProcess->Output().find("could not bind") == std::string::npos) break;
  }
  throw std::runtime_error("vsftpd did not start: " + FProcess->Output());
}

}  // namespace vyn::test
