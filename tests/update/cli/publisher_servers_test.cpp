// vynupdate against the servers publishers run: a release made by "vynupdate release" and served
// by nginx (HTTP and HTTPS, one connection for all its files, a download cut short and resumed
// with a range) and by vsftpd (passive and active FTP). Each server is started by the test on
// 127.0.0.1 with a configuration of its own, and ended with it.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "MinisignTool.h"
#include "TestEnvironment.h"
#include "TestNginxServer.h"
#include "TestVsftpdServer.h"
#include "VynupdateProcess.h"
#include "platform/Folders.h"
#include "platform/PrivateTempDir.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::RunVynupdate;
using test::TRun;
using test::WriteFileText;

// A release folder served from the test's folder, the release written into it, and an installed
// copy to update.
class PublisherServers : public ::testing::Test {
protected:
  void SetUp() override {
    ForceDirectories(FDist + "/data");
    ForceDirectories(FApp);
    WriteFileText(FDist + "/a.txt", "abc");
    WriteFileText(FDist + "/data/fr.dat", "donnees\n");
    WriteFileText(FDist + "/notes.txt", "notes");
    WriteFileText(FApp + "/a.txt", "old");
  }

  // Writes FDist/app.INF for files under `baseUrl`, with the given release options.
  void Release(const std::string& baseUrl, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"release", FDist,        "--base-url", baseUrl,
                                     "--date",  "01/01/2099", "-o",         FDist + "/app.INF"};
    args.insert(args.end(), more.begin(), more.end());
    const TRun release = RunVynupdate(args);
    ASSERT_EQ(release.Exit, 0) << release.Err;
  }

  void ExpectUpdated() const {
    EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "abc");
    EXPECT_EQ(ReadFileText(FApp + "/data/fr.dat"), "donnees\n");
    EXPECT_EQ(ReadFileText(FApp + "/notes.txt"), "notes");
  }

  test::TIsolatedEnvironment FEnvironment;
  std::string FDist = FEnvironment.Root() + "/www/rel";
  std::string FApp = FEnvironment.Root() + "/app";
};

// Signed with a throw-away key; the control file, its signature, the texts and every file come
// over the one connection the run keeps open.
TEST_F(PublisherServers, NginxServesASignedReleaseOverOneConnection) {
  const test::TMinisignKeyPair keys = test::MakeMinisignKeyPair(FEnvironment.Root() + "/keys");
  test::TTestNginxServer nginx(FEnvironment.Root() + "/www");
  WriteFileText(FEnvironment.Root() + "/nouveautes.txt", "Plus rapide");
  fs::copy_file(FEnvironment.Root() + "/nouveautes.txt", FDist + "/nouveautes.txt");
  Release(nginx.Url("/rel"),
          {"--whatsnew", FDist + "/nouveautes.txt", "--sign", keys.SecretKeyFile});

  const TRun run = RunVynupdate({"run", nginx.Url("/rel/app.INF"), "--app-dir", FApp, "--yes",
                                 "--public-key", keys.PublicKeyFile});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  ExpectUpdated();
  EXPECT_NE(run.Out.find("Plus rapide"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Err.find("[987]"), std::string::npos) << run.Err;

  const std::vector<std::string> expected = {"/rel/app.INF",        "/rel/app.INF.minisig",
                                             "/rel/nouveautes.txt", "/rel/a.txt",
                                             "/rel/data/fr.dat",    "/rel/notes.txt"};
  const std::vector<test::TNginxRequest> requests = nginx.Requests(expected.size());
  ASSERT_EQ(requests.size(), expected.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(requests[i].Uri);
    EXPECT_EQ(requests[i].Uri, expected[i]);
    EXPECT_EQ(requests[i].Status, 200);
    EXPECT_EQ(requests[i].Connection, requests[0].Connection);
    EXPECT_EQ(requests[i].Number, static_cast<int>(i) + 1);
  }
}

// Unsigned, yet wholly over HTTPS with a certificate the engine trusts: taken without the
// warning of message 987. The same server with a certificate it does not trust gives nothing.
TEST_F(PublisherServers, NginxOverVerifiedHttpsNeedsNoSignature) {
  test::TTestNginxServer nginx(FEnvironment.Root() + "/www", true);
  Release(nginx.Url("/rel"));
  const std::vector<std::string> args = {"run", nginx.Url("/rel/app.INF"), "--app-dir", FApp,
                                         "--yes"};

  const TRun untrusted = RunVynupdate(args);
  EXPECT_EQ(untrusted.Exit, 2) << untrusted.Err;
  EXPECT_NE(untrusted.Err.find("[925] Update control file not found"), std::string::npos)
      << untrusted.Err;
  EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "old");

  const TRun trusted = RunVynupdate(args, nginx.CertificateFile());
  EXPECT_EQ(trusted.Exit, 0) << trusted.Err;
  ExpectUpdated();
  EXPECT_EQ(trusted.Err.find("[987]"), std::string::npos) << trusted.Err;
  // The handshake refused, nothing was asked of the server but by the trusting run.
  for (const test::TNginxRequest& request : nginx.Requests(4)) EXPECT_EQ(request.Status, 200);
}

// A download stopped by the user (SIGINT) keeps what it had; the next run asks nginx for the
// rest only, with If-Range, and puts the whole file in place.
TEST_F(PublisherServers, NginxResumesADownloadCutShort) {
  using namespace std::chrono_literals;
  std::string big(2 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 7919) >> 5);
  WriteFileText(FDist + "/big.bin", big);
  test::TTestNginxServer nginx(FEnvironment.Root() + "/www");
  // Under /slow/ the whole file trickles, so the first run is surely still receiving it.
  Release(nginx.Url("/slow/rel"));
  const std::vector<std::string> args = {"run", nginx.Url("/slow/rel/app.INF"), "--app-dir", FApp,
                                         "--yes"};
  const std::string staging = UsualPrivateTempDir();

  const pid_t first = test::StartVynupdate(args);
  ASSERT_GT(first, 0);
  // The part of big.bin already received, once it holds some 64 KiB.
  const auto partial = [&staging]() -> std::string {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, error))
      if (entry.path().extension() == ".part" && entry.file_size(error) >= 65536)
        return entry.path();
    return "";
  };
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  std::string part;
  int status = 0;
  pid_t ended = 0;
  while ((part = partial()).empty() && std::chrono::steady_clock::now() < deadline &&
         (ended = waitpid(first, &status, WNOHANG)) == 0)
    std::this_thread::sleep_for(10ms);
  if (part.empty() && ended == 0) {
    kill(first, SIGKILL);
    waitpid(first, &status, 0);
  }
  ASSERT_FALSE(part.empty()) << ReadFileText(FEnvironment.Root() + "/err.txt");
  kill(first, SIGINT);
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_FALSE(FileExists(FApp + "/big.bin"));
  const auto kept = static_cast<long long>(fs::file_size(part));
  ASSERT_LT(kept, static_cast<long long>(big.size()));

  const TRun second = RunVynupdate(args);
  EXPECT_EQ(second.Exit, 0) << second.Err;
  EXPECT_TRUE(ReadFileText(FApp + "/big.bin") == big);  // binary: no dump of either
  ExpectUpdated();
  std::vector<test::TNginxRequest> ranged;
  for (const test::TNginxRequest& request : nginx.Requests(2 * 5))
    if (request.Uri == "/slow/rel/big.bin" && !request.Range.empty()) ranged.push_back(request);
  ASSERT_EQ(ranged.size(), 1u);
  EXPECT_EQ(ranged[0].Range, "bytes=" + std::to_string(kept) + "-");
  EXPECT_FALSE(ranged[0].IfRange.empty());
  EXPECT_EQ(ranged[0].Status, 206);
  EXPECT_EQ(ranged[0].BodyBytes, static_cast<long long>(big.size()) - kept);
}

// The files of a release lie in the control file's FTP directory; passive and active
// transfers fetch them alike.
TEST_F(PublisherServers, VsftpdServesAReleasePassiveAndActive) {
  fs::remove_all(FDist + "/data");  // an FTP run takes files by name from one directory
  test::TTestVsftpdServer ftp(FEnvironment.Root() + "/www");
  const std::string base = "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/rel";
  Release(base);
  const struct {
    const char* Name;
    std::vector<std::string> Options;
    std::vector<std::string> Commands, NotCommands;
  } modes[] = {
      {"passive", {"--passive"}, {"\"EPSV\""}, {"\"EPRT ", "\"PORT "}},
      {"active", {}, {"\"EPRT |1|127.0.0.1|"}, {"\"EPSV\"", "\"PASV\""}},
  };
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.Name);
    WriteFileText(FApp + "/a.txt", "old");
    fs::remove(FApp + "/notes.txt");
    const size_t logged = ftp.Log().size();
    std::vector<std::string> args = {"run", base + "/app.INF", "--app-dir", FApp, "--yes"};
    args.insert(args.end(), mode.Options.begin(), mode.Options.end());
    const TRun run = RunVynupdate(args);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(ReadFileText(FApp + "/a.txt"), "abc");
    EXPECT_EQ(ReadFileText(FApp + "/notes.txt"), "notes");
    // Plain FTP is neither signed nor verified: taken, and said so.
    EXPECT_NE(run.Err.find("[987]"), std::string::npos) << run.Err;
    const std::string session = ftp.Log().substr(logged);
    EXPECT_NE(session.find("\"RETR notes.txt\""), std::string::npos) << session;
    for (const std::string& command : mode.Commands)
      EXPECT_NE(session.find(command), std::string::npos) << command << "\n" << session;
    for (const std::string& command : mode.NotCommands)
      EXPECT_EQ(session.find(command), std::string::npos) << command << "\n" << session;
  }
}

}  // namespace
}  // namespace vyn
