// A second run of vynupdate after a first that did not finish: what the first left staged is
// used as it is, and a download it had cut short goes on where it stopped. Once the updater has
// applied the files, what was staged for them is gone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "VynupdateProcess.h"
#include "platform/Folders.h"
#include "update/trust/Sha256.h"

namespace vyn {
namespace {

using namespace std::chrono_literals;
using test::RunVynupdate;
using test::TRun;

// Hashes the whole string in one Update call and returns the hex digest, so the sha256= line of
// the control file matches the bytes the server hands out.
std::string Sha256Of(const std::string& data) {
  TSha256 hash;
  hash.Update(data.data(), data.size());
  return hash.HexDigest();
}

// Builds bytes that are the same on every call: byte i is the low 8 bits of (i * 7919) >> 3. For
// example, i = 1 gives 989, which is kept as 221.
std::string Data(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 7919) >> 3);
  return data;
}

class SecondRun : public ::testing::Test {
protected:
  void SetUp() override {
    FAppDir = test::TestRoot() + "/app";
    ForceDirectories(FAppDir);
    // The test expects staged components here, under a folder named for the effective user id. The
    // trailing slash lets file names be appended directly.
    FStaging = test::TestRoot() + "/tmp/vynupdate-" + std::to_string(geteuid()) + "/";
  }
  // The answer, either --yes or --no, goes last and answers the restart question.
  TRun Run(const std::string& answer) {
    return RunVynupdate({"run", FServer.Url("/u.inf"), "--app-dir", FAppDir, answer});
  }
  // Returns a copy taken under the lock, because the server's handler threads append to FAsked
  // while a run is going on.
  std::vector<std::string> Asked() {
    const std::lock_guard<std::mutex> guard(FLock);
    return FAsked;
  }

  test::TIsolatedEnvironment FEnvironment;
  test::TTestHttpServer FServer;
  std::mutex FLock;
  std::vector<std::string> FAsked;  // the Range header of each request of the file
  std::string FAppDir;
  std::string FStaging;
};

TEST_F(SecondRun, UsesWhatTheFirstStagedAndTheUpdaterRemovesItOnceApplied) {
  // 3 << 20 is 3145728 bytes.
  const std::string program = Data(3 << 20);
  FServer.Server().Get("/app.bin_NEW", [&](const httplib::Request& req, httplib::Response& res) {
    {
      const std::lock_guard<std::mutex> guard(FLock);
      FAsked.push_back(req.get_header_value("Range"));
    }
    res.set_content(program, "application/octet-stream");
  });
  FServer.Server().Get("/u.inf", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "[update]\nunconditional=1\n[application]\nappupdate=1\nappname=null\n"
        "appcomps=app.bin_NEW\n[files]\ncount=1\n[file1]\nurl=" +
            FServer.Url("/app.bin_NEW") + "\nsha256=" + Sha256Of(program) + "\n",
        "text/plain");
  });
  FServer.Start();
  test::WriteFileText(FAppDir + "/app.bin", "old program");

  // The restart is declined twice: the component waits in the staging folder.
  for (int run = 0; run < 2; ++run) {
    const TRun declined = Run("--no");
    EXPECT_NE(declined.Out.find("Shutdown application to update executable files ?"),
              std::string::npos);
    EXPECT_TRUE(test::ReadFileText(FStaging + "app.bin_NEW") == program);
  }
  // Two declined runs made only one request for the file, so the second run used the staged copy.
  EXPECT_EQ(Asked().size(), 1u);

  const TRun accepted = Run("--yes");
  EXPECT_EQ(accepted.Exit, 0) << accepted.Err;
  // Accepting the restart still fetches nothing new.
  EXPECT_EQ(Asked().size(), 1u);
  // The staged copy may outlive vynupdate's own exit, so the test polls for up to 30 s before
  // judging the result.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (FileExists(FStaging + "app.bin_NEW") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(test::ReadFileText(FAppDir + "/app.bin") == program);
  EXPECT_FALSE(FileExists(FStaging + "app.bin_NEW"));
  EXPECT_TRUE(FileExists(FStaging + "dezaziz.exe"));
}

TEST_F(SecondRun, GoesOnWithADownloadTheFirstHadCutShort) {
  const std::string data = Data(2 << 20);
  // 2 << 20 is 2097152 bytes, and the first run receives only the first 700000 of them.
  constexpr size_t KCut = 700000;
  std::atomic<bool> cut{true};
  FServer.Server().Get("/data.bin", [&](const httplib::Request& req, httplib::Response& res) {
    {
      const std::lock_guard<std::mutex> guard(FLock);
      FAsked.push_back(req.get_header_value("Range"));
    }
    res.set_header("ETag", "\"release-2\"");
    // Once cut is cleared, the full data is set as the content, and the second run's Range request
    // is answered from it.
    if (!cut) return res.set_content(data, "application/octet-stream");
    res.set_content_provider(data.size(), "application/octet-stream",
                             [&](size_t offset, size_t length, httplib::DataSink& sink) {
                               // Returning false ends the response short. The write is clipped so
                               // that exactly KCut bytes go out: a first call at offset 0 asking
                               // for more than 700000 bytes writes only 700000.
                               if (offset >= KCut) return false;  // the connection drops
                               sink.write(data.data() + offset, std::min(length, KCut - offset));
                               return true;
                             });
  });
  FServer.Server().Get("/u.inf", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "[update]\nunconditional=1\n[files]\ncount=1\n[file1]\nurl=" + FServer.Url("/data.bin") +
            "\ntargetdir={APP}\nsha256=" + Sha256Of(data) + "\n",
        "text/plain");
  });
  FServer.Start();

  const TRun first = Run("--yes");
  // The cut-short run exits with 2 and places nothing in the app folder.
  EXPECT_EQ(first.Exit, 2) << first.Err;
  EXPECT_FALSE(FileExists(FAppDir + "/data.bin"));

  // The atomic flag is read by the server's thread in the handler.
  cut = false;
  const TRun second = Run("--yes");
  EXPECT_EQ(second.Exit, 0) << second.Err;
  EXPECT_TRUE(test::ReadFileText(FAppDir + "/data.bin") == data);
  // The first request carried no Range. The second asked from byte 700000, exactly where the cut
  // stopped.
  EXPECT_EQ(Asked(), (std::vector<std::string>{"", "bytes=700000-"}));
}

}  // namespace
}  // namespace vyn
