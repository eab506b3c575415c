// A file an earlier run left staged is used as it is when its size and hash are the ones the
// control file gives, and fetched again otherwise.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>

#include "EngineProbe.h"
#include "ScriptedUserInterface.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "update/trust/Sha256.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::WriteFileText;

const std::string KServed = "the release's file, as the server has it\n";

std::string Sha256Of(const std::string& data) {
  TSha256 hash;
  hash.Update(data.data(), data.size());
  return hash.HexDigest();
}

// The text with its first two bytes swapped.
std::string Swapped(std::string text) {
  std::swap(text[0], text[1]);
  return text;
}

class StagedCopy : public ::testing::Test {
protected:
  void SetUp() override {
    FTarget = test::TestRoot() + "/target/";
    fs::create_directories(FTarget);
    FServer.Serve("/f/app.bin", KServed);
    // Counted before the answer goes out, so the run cannot end before its request is.
    FServer.Server().set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      const std::lock_guard<std::mutex> guard(FLock);
      ++FRequests;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    FServer.Start();
    FEngine.SetUserInterface(&FUi);
    FEngine.URL = FServer.Url("/control.ini");
    FEngine.OnFileDownloaded = [this](TVudIvazoz&, const std::string& name) {
      FDownloaded.push_back(name);
    };
    ASSERT_EQ(FEngine.StartConnection(), wrOK);
    FStaged = FEngine.WinTempDir() + "app.bin";
  }
  void TearDown() override { FEngine.StopConnection(); }

  // The file listed with what `describe` says of it; the run's result.
  int Run(const std::function<void(TFileDescription&)>& describe) {
    FEngine.FileList().Clear();
    TFileDescription& file = FEngine.FileList().Add();
    file.URL = FServer.Url("/f/app.bin");
    file.TargetDir = FTarget;
    describe(file);
    return FEngine.GetFileUpdates();
  }
  int Requests() {
    const std::lock_guard<std::mutex> guard(FLock);
    return FRequests;
  }

  test::TIsolatedEnvironment FEnvironment;
  test::TTestHttpServer FServer;
  test::TEngineProbe FEngine;
  test::TScriptedUserInterface FUi;
  std::string FTarget;
  std::string FStaged;
  std::mutex FLock;
  int FRequests = 0;
  std::vector<std::string> FDownloaded;
};

TEST_F(StagedCopy, AStagedFileWithTheGivenSizeAndHashIsUsedAsItIs) {
  const std::string staged = "left staged by an earlier run\n";
  WriteFileText(FStaged, staged);
  const auto size = static_cast<int32_t>(staged.size());
  const struct {
    std::string Name;
    std::function<void(TFileDescription&)> Describe;
  } cases[] = {
      {"SHA-256", [&](TFileDescription& f) { f.Sha256 = Sha256Of(staged); }},
      {"SHA-256 and size",
       [&](TFileDescription& f) {
         f.Sha256 = Sha256Of(staged);
         f.FileSize = size;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileText(FStaged, staged);
    FDownloaded.clear();

    EXPECT_EQ(Run(c.Describe), 0);

    EXPECT_EQ(Requests(), 0);
    EXPECT_EQ(ReadFileText(FTarget + "app.bin"), staged);  // placed like a download
    EXPECT_EQ(FDownloaded, std::vector<std::string>{FStaged});
  }
}

TEST_F(StagedCopy, AStagedFileThatIsNotTheListedOneIsFetchedAgain) {
  const std::string other(KServed.size(), 'x');
  const auto size = static_cast<int32_t>(KServed.size());
  const struct {
    std::string Name;
    std::function<void()> Stage;
    std::function<void(TFileDescription&)> Describe;
  } cases[] = {
      {"other bytes", [&] { WriteFileText(FStaged, other); },
       [&](TFileDescription& f) { f.Sha256 = Sha256Of(KServed); }},
      {"right hash, other size", [&] { WriteFileText(FStaged, KServed); },
       [&](TFileDescription& f) {
         f.Sha256 = Sha256Of(KServed);
         f.NewSize = size + 1;
       }},
      {"a checksum without a size", [&] { WriteFileText(FStaged, KServed); },
       [&](TFileDescription& f) { f.NewCheckSum = TVudIvazoz::FileByteSum(FStaged); }},
      // Two bytes swapped keep the byte sum, and CRC-32 is as easily met on purpose.
      {"a byte sum and a size", [&] { WriteFileText(FStaged, Swapped(KServed)); },
       [&](TFileDescription& f) {
         f.NewCheckSum = TVudIvazoz::FileByteSum(FStaged);
         f.NewSize = size;
       }},
      {"a size without a hash", [&] { WriteFileText(FStaged, KServed); },
       [&](TFileDescription& f) { f.NewSize = size; }},
      {"a link to the right file",
       [&] {
         WriteFileText(test::TestRoot() + "/elsewhere", KServed);
         fs::create_symlink(test::TestRoot() + "/elsewhere", FStaged);
       },
       [&](TFileDescription& f) { f.Sha256 = Sha256Of(KServed); }},
  };
  int requests = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove(FStaged);
    fs::remove(FTarget + "app.bin");
    c.Stage();

    EXPECT_EQ(Run(c.Describe), 0);

    EXPECT_EQ(Requests(), ++requests);
    EXPECT_EQ(ReadFileText(FTarget + "app.bin"), KServed);
  }
}

// A component the run fetched waits in the staging folder with the SHA-256 it had then: a later
// run takes it only while it still has it.
TEST_F(StagedCopy, AComponentIsTakenAgainOnlyWithTheHashRecordedWhenItWasFetched) {
  FEngine.SetAppComps("app.bin");
  const auto listed = [](TFileDescription& f) { f.NewSize = static_cast<int>(KServed.size()); };
  EXPECT_EQ(Run(listed), 0);
  EXPECT_EQ(Requests(), 1);
  EXPECT_EQ(ReadFileText(FStaged), KServed);

  EXPECT_EQ(Run(listed), 0);
  EXPECT_EQ(Requests(), 1);

  WriteFileText(FStaged, Swapped(KServed));
  EXPECT_EQ(Run(listed), 0);
  EXPECT_EQ(Requests(), 2);
  EXPECT_EQ(ReadFileText(FStaged), KServed);
}

}  // namespace
}  // namespace vyn
