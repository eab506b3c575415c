#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "SilentListener.h"
#include "TestHttpServer.h"
#include "TestProxyServer.h"
#include "transfer_fixture.h"
#include "platform/Registry.h"
#include "update/log/LogFile.h"
#include "update/net/InternetSession.h"

namespace vyn {
namespace {

using namespace std::chrono_literals;
using test::ReadFileText;
using test::TTestHttpServer;
using test::WriteFileText;

class TransferHttp : public test::TTransferTest {
protected:
  void Connect(const TTestHttpServer& server) {
    FEngine.URL = server.Url("/control.ini");  // a loopback address counts as connected
    ASSERT_EQ(FEngine.StartConnection(), wrOK);
  }
  bool Get(const TTestHttpServer& server, const std::string& path) {
    return FEngine.URLGetFile(FEngine.HintConnect(), server.Url(path), FTarget, false);
  }
  // Closing the engine's connections first spares the server its keep-alive wait.
  void TearDown() override { FEngine.StopConnection(); }
  TTestHttpServer FServer;
};

TEST_F(TransferHttp, DownloadsInBlocksWithProgressAndReplacesTheTarget) {
  const std::string body = test::Pattern(50000);
  FServer.Serve("/dir/file.bin", body);
  FServer.Start();
  Connect(FServer);
  WriteFileText(FTarget + "file.bin", "old");
  chmod((FTarget + "file.bin").c_str(), 0640);
  std::vector<std::pair<int64_t, int64_t>> progress;
  FEngine.OnFileProgress = [&](TVudIvazoz&, const std::string& name, int64_t pos, int64_t size) {
    EXPECT_EQ(name, FTarget + "file.bin");
    progress.emplace_back(pos, size);
  };
  EXPECT_TRUE(Get(FServer, "/dir/file.bin"));
  EXPECT_EQ(ReadFileText(FTarget + "file.bin"), body);
  EXPECT_EQ(Mode(FTarget + "file.bin"), 0640u);  // a replaced file keeps its permissions
  ExpectMessage(msgDownload, "Download : " + FServer.Url("/dir/file.bin"), 3, 0);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), (std::pair<int64_t, int64_t>(50000, 50000)));
  for (size_t i = 1; i < progress.size(); ++i)
    EXPECT_LE(progress[i].first - progress[i - 1].first, 4096);
  EXPECT_GE(FUi.PendingEventsCalls, 1);  // before the first read, then every few ms
  EXPECT_EQ(FDownloaded, std::vector<std::string>{FTarget + "file.bin"});
  EXPECT_EQ(StagingFiles(), 0);
}

TEST_F(TransferHttp, NewFilesGetTheUsualModeAndScriptsStayExecutable) {
  FServer.Serve("/plain.txt", "text");
  FServer.Serve("/run.sh", "#!/bin/sh\necho hi\n");
  FServer.Start();
  Connect(FServer);
  const mode_t mask = umask(022);
  EXPECT_TRUE(Get(FServer, "/plain.txt"));
  EXPECT_TRUE(Get(FServer, "/run.sh"));
  umask(mask);
  EXPECT_EQ(Mode(FTarget + "plain.txt"), 0644u);
  EXPECT_EQ(Mode(FTarget + "run.sh"), 0755u);
}

TEST_F(TransferHttp, ErrorStatusesFailWithTheirCodeAndKeepTheOldTarget) {
  FServer.Server().Get("/e500", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("broken", "text/plain");
  });
  FServer.Server().Get("/e300", [](const httplib::Request&, httplib::Response& res) {
    res.status = 300;
    res.set_content("choose", "text/plain");
  });
  FServer.Serve("/final.txt", "landed");
  FServer.Server().Get("/moved.txt", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/final.txt");
  });
  FServer.Start();
  Connect(FServer);
  for (const auto& [path, status] :
       std::vector<std::pair<std::string, int>>{{"/e404", 404}, {"/e500", 500}, {"/e300", 300}}) {
    SCOPED_TRACE(path);
    FEngine.Messages.clear();
    WriteFileText(FTarget + path.substr(1), "old");
    EXPECT_FALSE(Get(FServer, path));
    ExpectMessage(msgHttpStatus, "Http status : " + std::to_string(status), 6, status);
    EXPECT_EQ(ReadFileText(FTarget + path.substr(1)), "old");
  }
  EXPECT_TRUE(FDownloaded.empty());
  // A redirection is followed; the file is named after the address asked for.
  EXPECT_TRUE(Get(FServer, "/moved.txt"));
  EXPECT_EQ(ReadFileText(FTarget + "moved.txt"), "landed");
  EXPECT_EQ(StagingFiles(), 0);
}

TEST_F(TransferHttp, NoServerReportsTheSystemErrorAndFileNotFound) {
  const std::string url = "http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort()) + "/x.txt";
  FEngine.URL = url;
  ASSERT_EQ(FEngine.StartConnection(), wrOK);
  EXPECT_FALSE(FEngine.URLGetFile(FEngine.HintConnect(), url, FTarget, false));
  EXPECT_EQ(FEngine.MessageIds(), (std::vector<int>{msgCheckingConnection, msgFoundOpenConnection,
                                                    msgDownload, msgSystemError, msgFileNotFound}));
  ExpectMessage(msgFileNotFound, "File not found : " + url, 2, 1);
  EXPECT_EQ(FEngine.FindMessage(msgSystemError)->Status, 1);
  EXPECT_NE(FEngine.FindMessage(msgSystemError)->Error, 0);
}

TEST_F(TransferHttp, BodiesThatDisagreeWithTheirLength) {
  // Shorter than announced (the connection drops), longer than announced, and unannounced.
  FServer.Server().Get("/short.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(10000, "application/octet-stream",
                             [](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset > 0) return false;
                               sink.write(std::string(6000, 's').data(), 6000);
                               return true;
                             });
  });
  FServer.Server().Get("/long.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(100, "application/octet-stream",
                             [](size_t, size_t, httplib::DataSink& sink) {
                               sink.write(std::string(300, 'l').data(), 300);
                               return true;
                             });
  });
  FServer.Server().Get("/open.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider("application/octet-stream",
                             [](size_t offset, httplib::DataSink& sink) {
                               if (offset >= 9000) {
                                 sink.done();
                                 return true;
                               }
                               sink.write(std::string(3000, 'o').data(), 3000);
                               return true;
                             });
  });
  FServer.Server().set_keep_alive_max_count(1);
  FServer.Start();
  Connect(FServer);
  WriteFileText(FTarget + "short.bin", "old");
  EXPECT_FALSE(Get(FServer, "/short.bin"));
  ExpectMessage(msgSizeMismatch, "", 20, 10);
  EXPECT_EQ(ReadFileText(FTarget + "short.bin"), "old");
  EXPECT_TRUE(FDownloaded.empty());

  EXPECT_TRUE(Get(FServer, "/long.bin"));
  EXPECT_EQ(ReadFileText(FTarget + "long.bin"), std::string(100, 'l'));

  int64_t lastSize = -1;
  FEngine.OnFileProgress = [&](TVudIvazoz&, const std::string&, int64_t, int64_t size) {
    lastSize = size;
  };
  EXPECT_TRUE(Get(FServer, "/open.bin"));
  EXPECT_EQ(ReadFileText(FTarget + "open.bin"), std::string(9000, 'o'));
  EXPECT_EQ(lastSize, 0);
  EXPECT_EQ(StagingFiles(), 0);
}

TEST_F(TransferHttp, ServersThatStopSendingOrNeverAnswerTimeOut) {
  static std::atomic<bool> release;  // outlives the server threads that wait on it
  release = false;
  FServer.Server().Get("/stall.bin", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(100000, "application/octet-stream",
                             [&](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset == 0) {
                                 sink.write(std::string(8192, 'x').data(), 8192);
                                 return true;
                               }
                               while (!release) std::this_thread::sleep_for(10ms);
                               return false;
                             });
  });
  FServer.Server().Get("/mute.bin", [&](const httplib::Request&, httplib::Response&) {
    while (!release) std::this_thread::sleep_for(10ms);
  });
  FServer.Start();
  FEngine.ReceiveTimeOut = 300;
  Connect(FServer);
  WriteFileText(FTarget + "stall.bin", "old");
  EXPECT_FALSE(Get(FServer, "/stall.bin"));
  EXPECT_FALSE(FEngine.HasMessage(msgSizeMismatch));
  EXPECT_EQ(ReadFileText(FTarget + "stall.bin"), "old");
  EXPECT_FALSE(Get(FServer, "/mute.bin"));
  ExpectMessage(msgFileNotFound, "File not found : " + FServer.Url("/mute.bin"), 2, 1);
  EXPECT_EQ(StagingFiles(), 0);
  release = true;
}

TEST_F(TransferHttp, AddressesThatNameNoFileAreRefusedBeforeAnyRequest) {
  std::atomic<int> requests{0};
  FServer.Server().set_pre_routing_handler([&](const httplib::Request&, httplib::Response&) {
    ++requests;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  FServer.Start();
  Connect(FServer);
  std::filesystem::create_directories(FTarget + "inner");
  for (const std::string path : {"/ok/", "/x/..", "/get?..", "/x/.", "/get.php?"}) {
    SCOPED_TRACE(path);
    FEngine.Messages.clear();
    EXPECT_FALSE(
        FEngine.URLGetFile(FEngine.HintConnect(), FServer.Url(path), FTarget + "inner/", false));
    ExpectMessage(msgFileNotFound, "File not found : " + FServer.Url(path), 2, 1);
  }
  EXPECT_EQ(requests, 0);
  EXPECT_TRUE(std::filesystem::is_empty(FTarget + "inner"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(FTarget),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_EQ(StagingFiles(), 0);
}

TEST_F(TransferHttp, NoDownloadGrowsBeyondTheLargestSize) {
  // Without a length the body never ends; with one it announces more than is taken.
  FServer.Server().Get("/endless.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
      return sink.write(std::string(16384, 'e').data(), 16384);
    });
  });
  FServer.Server().Get("/huge.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(size_t{3} << 20, "application/octet-stream",
                             [](size_t, size_t, httplib::DataSink& sink) {
                               return sink.write(std::string(16384, 'h').data(), 16384);
                             });
  });
  FServer.Serve("/fits.bin", test::Pattern(1 << 20));
  FServer.Server().set_keep_alive_max_count(1);
  FServer.Start();
  EXPECT_EQ(FEngine.MaxDownloadSize, int64_t{4} << 30);
  FEngine.MaxDownloadSize = 1 << 20;
  Connect(FServer);
  int64_t lastPos = 0;
  FEngine.OnFileProgress = [&](TVudIvazoz&, const std::string&, int64_t pos, int64_t) {
    lastPos = pos;
  };
  for (const std::string name : {"endless.bin", "huge.bin"}) {
    SCOPED_TRACE(name);
    FEngine.Messages.clear();
    lastPos = 0;
    WriteFileText(FTarget + name, "old");
    EXPECT_FALSE(Get(FServer, "/" + name));
    ExpectMessage(msgSizeMismatch, "", 20, 10);
    EXPECT_LE(lastPos, 1 << 20);
    EXPECT_EQ(ReadFileText(FTarget + name), "old");
  }
  EXPECT_TRUE(Get(FServer, "/fits.bin"));  // exactly the largest size is taken
  EXPECT_EQ(StagingFiles(), 0);
}

TEST_F(TransferHttp, AServerThatTricklesHasStalled) {
  static std::atomic<bool> release;
  release = false;
  FServer.Server().Get("/trickle.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(100000, "application/octet-stream",
                             [](size_t, size_t, httplib::DataSink& sink) {
                               // About 200 bytes a second: never silent, never done.
                               std::this_thread::sleep_for(50ms);
                               return !release && sink.write("0123456789", 10);
                             });
  });
  FServer.Start();
  EXPECT_EQ(FEngine.MinDownloadRate, 1024);
  FEngine.ReceiveTimeOut = 700;
  Connect(FServer);
  WriteFileText(FTarget + "trickle.bin", "old");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Get(FServer, "/trickle.bin"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(ReadFileText(FTarget + "trickle.bin"), "old");
  EXPECT_EQ(StagingFiles(), 0);
  release = true;
}

// The run's time limit counts time spent transferring only: a user who reads the licence for
// longer than the limit still gets the files.
TEST_F(TransferHttp, TheRunsTimeLimitDoesNotCountTheTimeBetweenTransfers) {
  FServer.Server().Get("/small.bin", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("small", "application/octet-stream");
  });
  FServer.Start();
  FEngine.MaxRunTime = 2;
  Connect(FServer);
  EXPECT_TRUE(Get(FServer, "/small.bin"));
  std::this_thread::sleep_for(2500ms);
  EXPECT_TRUE(Get(FServer, "/small.bin"));
  EXPECT_EQ(ReadFileText(FTarget + "small.bin"), "small");
}

TEST_F(TransferHttp, AHandshakeThatNeverComesTimesOutWhileTheWindowLives) {
  test::TSilentListener silent;
  const std::string url = "https://127.0.0.1:" + std::to_string(silent.Port()) + "/x.bin";
  // A one-certificate trust store: loading the system's takes long enough under the sanitizers
  // to fill the whole wait before the handshake starts.
  TTestHttpServer authority(true);
  setenv("VYN_CA_FILE", authority.CertificateFile().c_str(), 1);
  FEngine.URL = url;
  FEngine.ReceiveTimeOut = 600;
  ASSERT_EQ(FEngine.StartConnection(), wrOK);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(FEngine.URLGetFile(FEngine.HintConnect(), url, FTarget, false));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  ExpectMessage(msgFileNotFound, "File not found : " + url, 2, 1);
  EXPECT_GE(FUi.PendingEventsCalls, 5);  // about every 50 ms of the wait

  // A Cancel from the window ends the wait at once.
  FEngine.ReceiveTimeOut = 0;
  FEngine.StopConnection();
  ASSERT_EQ(FEngine.StartConnection(), wrOK);
  FUi.OnPendingEvents = [&] {
    if (FUi.PendingEventsCalls >= 3) FEngine.Cancel();
  };
  FEngine.Messages.clear();
  EXPECT_FALSE(FEngine.URLGetFile(FEngine.HintConnect(), url, FTarget, false));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_TRUE(FEngine.Cancelled());
  EXPECT_EQ(FEngine.MessageIds(), (std::vector<int>{msgDownload, msgCancelled}));
  unsetenv("VYN_CA_FILE");
}

TEST_F(TransferHttp, ZeroLengthFileFailsAndKeepsTheTarget) {
  FServer.Serve("/empty.txt", "");
  FServer.Start();
  Connect(FServer);
  WriteFileText(FTarget + "empty.txt", "old");
  EXPECT_FALSE(Get(FServer, "/empty.txt"));
  EXPECT_EQ(ReadFileText(FTarget + "empty.txt"), "old");
  EXPECT_TRUE(FDownloaded.empty());
  EXPECT_EQ(StagingFiles(), 0);
}

TEST_F(TransferHttp, CancelBeforeOrDuringTheTransferKeepsTheTarget) {
  FServer.Serve("/big.bin", test::Pattern(200000));
  FServer.Start();
  Connect(FServer);
  WriteFileText(FTarget + "big.bin", "old");
  FEngine.Cancel();
  int progressCalls = 0;
  FEngine.OnFileProgress = [&](TVudIvazoz&, const std::string&, int64_t, int64_t) {
    ++progressCalls;
  };
  EXPECT_FALSE(Get(FServer, "/big.bin"));
  EXPECT_EQ(progressCalls, 0);
  EXPECT_TRUE(FEngine.Cancelled());

  FEngine.GetControlFile();  // clears Cancelled at its start
  ASSERT_FALSE(FEngine.Cancelled());
  FEngine.OnProgressCancel = [&](TVudIvazoz&, bool& cancel) { cancel = progressCalls >= 3; };
  EXPECT_FALSE(Get(FServer, "/big.bin"));
  EXPECT_EQ(progressCalls, 3);
  ExpectMessage(msgCancelled, "VudIvazoz process cancelled", 0, 0);
  EXPECT_TRUE(FEngine.Cancelled());
  EXPECT_EQ(ReadFileText(FTarget + "big.bin"), "old");
  EXPECT_TRUE(FDownloaded.empty());
  EXPECT_EQ(StagingFiles(), 0);
}

// A handler runs while the library holds the bytes: what it throws still reaches the caller,
// leaves no file behind, and the next download on the connection works.
TEST_F(TransferHttp, AHandlerThatThrowsMidTransferLeavesNothingAndTheConnectionWorks) {
  const std::string body = test::Pattern(1 << 20);
  FServer.Serve("/big.bin", body);
  FServer.Start();
  Connect(FServer);
  WriteFileText(FTarget + "big.bin", "old");
  FEngine.OnFileProgress = [&](TVudIvazoz&, const std::string&, int64_t pos, int64_t) {
    if (pos > 100000) throw std::runtime_error("handler failed");
  };
  EXPECT_THROW(Get(FServer, "/big.bin"), std::runtime_error);
  EXPECT_EQ(ReadFileText(FTarget + "big.bin"), "old");
  EXPECT_EQ(StagingFiles(), 0);
  FEngine.OnFileProgress = nullptr;
  EXPECT_TRUE(Get(FServer, "/big.bin"));
  EXPECT_EQ(ReadFileText(FTarget + "big.bin"), body);
}

TEST_F(TransferHttp, PasswordsThatHoldAddressCharactersStayOutOfTheLogAndTheMessages) {
  FServer.Start();
  Connect(FServer);
  FEngine.Logging = true;
  FEngine.SetLogFileName(test::TestRoot() + "/update.log");
  std::vector<std::string> statusTexts;
  FEngine.OnStatus = [&](TVudIvazoz&, const std::string& text, int, int) {
    statusTexts.push_back(text);
  };
  const std::string host = "127.0.0.1:" + std::to_string(FServer.Port());
  for (const std::string secret : {"pa/ss", "pa?ss", "pa#ss", "p@ss/w?o#rd"}) {
    for (const std::string scheme : {"http", "https", "ftp"}) {
      const std::string url = scheme + "://alice:" + secret + "@" + host + "/dir/file.txt";
      SCOPED_TRACE(url);
      EXPECT_FALSE(FEngine.URLGetFile(FEngine.HintConnect(), url, FTarget, false));
    }
  }
  FEngine.OnStatus = nullptr;
  std::string all = test::ReadFileText(test::TestRoot() + "/update.log");
  for (const auto& text : statusTexts) all += text + "\n";
  EXPECT_NE(all.find("alice:***@"), std::string::npos) << all;
  for (const std::string part : {"pa/", "pa?", "pa#", "p@ss", "ss@"})
    EXPECT_EQ(all.find(part), std::string::npos) << part << "\n" << all;
}

TEST_F(TransferHttp, HiddenAddressesAndPasswordsStayOutOfTheMessages) {
  FEngine.HideURLInLogFile = true;
  FServer.Start();
  Connect(FServer);
  const std::string url =
      "http://who:secret@127.0.0.1:" + std::to_string(FServer.Port()) + "/sub/gone.txt";
  EXPECT_FALSE(FEngine.URLGetFile(FEngine.HintConnect(), url, FTarget, false));
  ExpectMessage(msgDownload, "Download : gone.txt", 3, 0);
  ExpectMessage(msgHttpStatus, "Http status : 404", 6, 404);
  FEngine.HideURLInLogFile = false;
  EXPECT_FALSE(FEngine.URLGetFile(FEngine.HintConnect(), url, FTarget, false));
  EXPECT_EQ(AllMessageTexts().find("secret"), std::string::npos) << AllMessageTexts();
}

// Authentication: what the server saw and which prompts were shown.
class TransferHttpAuth : public TransferHttp {
protected:
  void SetUp() override {
    TransferHttp::SetUp();
    FServer.ServeWithBasicAuth("/auth.txt", "granted", "user", "pw");
    FServer.Server().set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response&) {
          std::lock_guard lock(FMutex);
          FAuthorizations.push_back(req.get_header_value("Authorization"));
          return httplib::Server::HandlerResponse::Unhandled;
        });
    FServer.Start();
    Connect(FServer);
  }
  std::vector<std::string> Authorizations() {
    std::lock_guard lock(FMutex);
    return FAuthorizations;
  }
  std::mutex FMutex;
  std::vector<std::string> FAuthorizations;
};

TEST_F(TransferHttpAuth, NeverSendsConfiguredCredentialsAndFailsOn401) {
  FEngine.Authenticate = waNever;
  FEngine.UserID = "user";
  FEngine.Password = "pw";
  EXPECT_TRUE(Get(FServer, "/auth.txt"));
  EXPECT_EQ(ReadFileText(FTarget + "auth.txt"), "granted");
  FEngine.Password = "wrong";
  EXPECT_FALSE(Get(FServer, "/auth.txt"));
  ExpectMessage(msgHttpStatus, "Http status : 401", 6, 401);
  EXPECT_EQ(Authorizations(),
            (std::vector<std::string>{"Basic dXNlcjpwdw==", "Basic dXNlcjp3cm9uZw=="}));
  EXPECT_EQ(FUi.CountCalls("Login:"), 0);
}

TEST_F(TransferHttpAuth, AlwaysPromptsFirstWhenACredentialIsMissing) {
  FEngine.Authenticate = waAlways;
  FEngine.UserID = "user";
  FUi.LoginAnswers.push_back({true, "user", "pw"});
  EXPECT_TRUE(Get(FServer, "/auth.txt"));
  EXPECT_EQ(FUi.Calls.front(), "Login:Connect to 127.0.0.1:" + std::to_string(FServer.Port()));
  EXPECT_EQ(Authorizations().size(), 1u);
  EXPECT_EQ(FEngine.Password, "pw");
  // Both known: no prompt.
  EXPECT_TRUE(Get(FServer, "/auth.txt"));
  EXPECT_EQ(FUi.CountCalls("Login:"), 1);
  // Prompt cancelled: nothing asked of the server, credentials unchanged.
  FEngine.Password.clear();
  EXPECT_FALSE(Get(FServer, "/auth.txt"));
  ExpectMessage(msgAuthCancelled, "Authentication cancelled", 0, 0);
  EXPECT_EQ(Authorizations().size(), 2u);
  EXPECT_EQ(FEngine.UserID, "user");
  EXPECT_EQ(FEngine.Password, "");
}

TEST_F(TransferHttpAuth, AutoPromptsOnEvery401UntilAcceptedOrCancelled) {
  FEngine.Authenticate = waAuto;
  FUi.LoginAnswers = {{true, "a", "b"}, {true, "c", "d"}, {true, "e", "f"}};
  EXPECT_FALSE(Get(FServer, "/auth.txt"));  // the fourth prompt is cancelled
  EXPECT_EQ(FUi.CountCalls("Login:"), 4);
  EXPECT_EQ(Authorizations().size(), 4u);
  EXPECT_EQ(Authorizations().front(), "");
  ExpectMessage(msgAuthCancelled, "Authentication cancelled", 0, 0);
  EXPECT_FALSE(FEngine.HasMessage(msgHttpStatus));

  FUi.LoginAnswers = {{true, "x", "y"}, {true, "user", "pw"}};
  EXPECT_TRUE(Get(FServer, "/auth.txt"));
  EXPECT_EQ(FEngine.UserID, "user");
  EXPECT_EQ(ReadFileText(FTarget + "auth.txt"), "granted");
}

TEST_F(TransferHttp, ManyFilesShareOneConnection) {
  std::set<int> ports;
  std::mutex mutex;
  FServer.Server().Get(R"(/f(\d+)\.bin)", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    ports.insert(req.remote_port);
    res.set_content(test::Pattern(16384), "application/octet-stream");
  });
  FServer.Server().set_keep_alive_max_count(100);
  FServer.Start();
  Connect(FServer);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Get(FServer, "/f" + std::to_string(i) + ".bin"));
  EXPECT_EQ(ports.size(), 1u);
}

TEST_F(TransferHttp, UndeletableTargetIsReportedAndNothingIsLeftBehind) {
  FServer.Serve("/blocked", "new");
  FServer.Start();
  Connect(FServer);
  std::filesystem::create_directories(FTarget + "blocked/inside");  // a folder cannot be unlinked
  EXPECT_FALSE(Get(FServer, "/blocked"));
  ExpectMessage(msgCannotDelete, "Cannot delete file : " + FTarget + "blocked", 19, 6);
  const test::TStatusRecord* rename = FEngine.FindMessage(msgCannotRename);
  ASSERT_NE(rename, nullptr);
  EXPECT_EQ(rename->Status, 19);
  EXPECT_EQ(rename->Error, 7);
  EXPECT_EQ(FDownloaded.size(), 1u);  // raised after a failed move too
  EXPECT_EQ(StagingFiles(), 0);
}

TEST(TransferHttps, CertificatesAreCheckedUnlessDisabled) {
  TTestHttpServer server(true);
  server.Serve("/secure.txt", "sealed");
  server.Start();
  const std::string target = test::TestRoot() + "/";
  for (const auto& [trusted, check, expected] :
       std::vector<std::tuple<bool, TVudIvazozCertCheck, bool>>{
           {false, ccEnable, false}, {false, ccDisable, true}, {true, ccEnable, true}}) {
    SCOPED_TRACE(std::to_string(trusted) + "/" + std::to_string(check));
    if (trusted) setenv("VYN_CA_FILE", server.CertificateFile().c_str(), 1);
    test::TEngineProbe engine;
    engine.URL = server.Url("/control.ini");
    engine.CertCheck = check;
    ASSERT_EQ(engine.StartConnection(), wrOK);
    EXPECT_EQ(engine.URLGetFile(engine.HintConnect(), server.Url("/secure.txt"), target, false),
              expected);
    EXPECT_EQ(engine.HasMessage(msgFileNotFound), !expected);
    unsetenv("VYN_CA_FILE");
  }
}

TEST(TransferHttps, ARedirectionThatLeavesHttpsIsRefused) {
  TTestHttpServer plain;
  std::atomic<int> plainRequests{0};
  plain.Server().Get("/clear.txt", [&](const httplib::Request&, httplib::Response& res) {
    ++plainRequests;
    res.set_content("in the clear", "text/plain");
  });
  plain.Start();
  TTestHttpServer secure(true);
  secure.Serve("/sealed.txt", "sealed");
  secure.Server().Get("/down.txt", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(plain.Url("/clear.txt"), 302);
  });
  secure.Server().Get("/across.txt", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("/sealed.txt", 301);
  });
  secure.Start();
  test::TIsolatedEnvironment environment;
  const std::string target = test::TestRoot() + "/";
  for (const TVudIvazozCertCheck check : {ccEnable, ccDisable}) {
    SCOPED_TRACE(check);
    setenv("VYN_CA_FILE", secure.CertificateFile().c_str(), 1);
    test::TEngineProbe engine;
    engine.URL = secure.Url("/control.ini");
    engine.CertCheck = check;
    ASSERT_EQ(engine.StartConnection(), wrOK);
    EXPECT_FALSE(engine.URLGetFile(engine.HintConnect(), secure.Url("/down.txt"), target, false));
    const test::TStatusRecord* status = engine.FindMessage(msgHttpStatus);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Text, "Http status : 302");
    EXPECT_EQ(status->Error, 302);
    EXPECT_FALSE(std::filesystem::exists(target + "down.txt"));
    // Within HTTPS a redirection is followed.
    EXPECT_TRUE(engine.URLGetFile(engine.HintConnect(), secure.Url("/across.txt"), target, false));
    EXPECT_EQ(ReadFileText(target + "across.txt"), "sealed");
    unsetenv("VYN_CA_FILE");
  }
  EXPECT_EQ(plainRequests, 0);
}

TEST_F(TransferHttp, ProxyWithCredentialsCarriesTheRequest) {
  FServer.Serve("/via.txt", "through the proxy");
  FServer.Serve("/gone", "");
  FServer.Start();
  test::TTestProxyServer proxy("puser", "ppass");
  FEngine.Proxy = proxy.Address();
  FEngine.ProxyUserID = "puser";
  FEngine.ProxyPassword = "ppass";
  Connect(FServer);
  EXPECT_TRUE(Get(FServer, "/via.txt"));
  EXPECT_EQ(ReadFileText(FTarget + "via.txt"), "through the proxy");
  EXPECT_TRUE(proxy.Saw("via.txt"));
  EXPECT_EQ(AllMessageTexts().find("ppass"), std::string::npos);

  test::TEngineProbe wrong;
  wrong.URL = FEngine.URL;
  wrong.Proxy = proxy.Address();
  wrong.ProxyUserID = "puser";
  wrong.ProxyPassword = "nope";
  ASSERT_EQ(wrong.StartConnection(), wrOK);
  EXPECT_FALSE(
      wrong.URLGetFile(wrong.HintConnect(), FServer.Url("/via.txt"), FTarget + "w/", false));
  ASSERT_TRUE(wrong.HasMessage(msgHttpStatus));
  EXPECT_GE(wrong.FindMessage(msgHttpStatus)->Error, 400);
}

TEST_F(TransferHttp, WithoutAProxyOfItsOwnTheInternetOptionsProxyIsUsed) {
  FServer.Serve("/options.txt", "via the options");
  FServer.Serve("/direct.txt", "past the proxy");
  FServer.Start();
  test::TTestProxyServer proxy;
  TRegistry reg(THiveRoot::HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", true));
  reg.WriteInteger("ProxyEnable", 1);
  reg.WriteString("ProxyServer", "http=" + proxy.Address());
  Connect(FServer);
  EXPECT_TRUE(Get(FServer, "/options.txt"));
  EXPECT_EQ(ReadFileText(FTarget + "options.txt"), "via the options");
  EXPECT_TRUE(proxy.Saw("options.txt"));

  // Its exception list sends the loopback server direct.
  FEngine.StopConnection();
  reg.WriteString("ProxyOverride", "<local>;127.0.0.*");
  Connect(FServer);
  EXPECT_TRUE(Get(FServer, "/direct.txt"));

  // The post uses the options too; once the proxy has logged it, it would have logged the
  // direct download before.
  reg.WriteString("ProxyOverride", "");
  FEngine.PostUpdateInfo.Server = "127.0.0.1:" + std::to_string(FServer.Port());
  FEngine.PostUpdateInfo.Action = "/report.php";
  FEngine.DoPostUpdateInfo();
  EXPECT_TRUE(proxy.Saw("report.php"));
  EXPECT_EQ(proxy.Log().find("direct.txt"), std::string::npos);
}

}  // namespace
}  // namespace vyn
