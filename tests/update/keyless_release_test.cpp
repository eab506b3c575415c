// Without a key, trusting only verified HTTPS (as the browser ships), a release is as whole as a
// signed one: a file that is not the one described stops it before anything is placed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

// FServer{true} serves HTTPS from FRoot, and VYN_CA_FILE points the engine at the server's
// certificate. The target starts with the old a.bin and b.bin. RequireTrust and wuuSilent are set,
// and the two handlers count runafter and success. TearDown removes the variable again.
class KeylessReleaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(FRoot);
    fs::create_directories(FTarget);
    FServer.Server().set_mount_point("/", FRoot);
    FServer.Start();
    setenv("VYN_CA_FILE", FServer.CertificateFile().c_str(), 1);
    WriteFileText(FTarget + "a.bin", "old a");
    WriteFileText(FTarget + "b.bin", "old b");
    WriteFileText(FRoot + "/a.bin", "new a");
    WriteFileText(FRoot + "/b.bin", "new b");
    FEngine.SetUserInterface(&FUi);
    FEngine.RequireTrust = true;
    FEngine.UpdateUpdate = wuuSilent;
    FEngine.URL = FServer.Url("/app.INF");
    FEngine.OnSetAppParamAfter = [this](TVudIvazoz&, std::string&) { ++FRunAfter; };
    FEngine.OnSuccess = [this](TVudIvazoz&) { ++FSuccesses; };
  }
  void TearDown() override { unsetenv("VYN_CA_FILE"); }

  // The release of a.bin and b.bin, b.bin described by `b` (its size and hash lines).
  void Publish(const std::string& b) {
    WriteFileText(FRoot + "/app.INF",
                  "[update]\nunconditional=1\n[action]\nrunafter=/bin/true\n[files]\ncount=2\n"
                  "[file1]\nurl=" +
                      FServer.Url("/a.bin") + "\ntargetdir=" + FTarget + "\nfilesize=5\nsha256=" +
                      Sha256OfText("new a") + "\n[file2]\nurl=" + FServer.Url("/b.bin") +
                      "\ntargetdir=" + FTarget + "\n" + b);
  }

  test::TIsolatedEnvironment FEnvironment;
  std::string FRoot = test::TestRoot() + "/server";
  std::string FTarget = test::TestRoot() + "/installed/";
  test::TEngineProbe FEngine;
  test::TScriptedUserInterface FUi;
  int FRunAfter = 0;
  int FSuccesses = 0;
  test::TTestHttpServer FServer{true};
};

// The cases give b.bin a hash of the old content, or a size of 3 against the five bytes served.
// Either way both targets keep their old content and neither handler runs. The rollback message
// names b.bin's URL with a nonzero error. With the correct description, both files are replaced
// and runafter runs once.
TEST_F(KeylessReleaseTest, AFileThatIsNotTheOneDescribedStopsTheWholeRelease) {
  const struct {
    const char* Name;
    std::string B;
  } cases[] = {
      {"another SHA-256", "filesize=5\nsha256=" + Sha256OfText("old b") + "\n"},
      {"larger than its size", "filesize=3\nsha256=" + Sha256OfText("new b") + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FRunAfter = FSuccesses = 0;
    FEngine.Messages.clear();
    Publish(c.B);
    FEngine.DoUpdate(false);
    EXPECT_EQ(ReadFileText(FTarget + "a.bin"), "old a");
    EXPECT_EQ(ReadFileText(FTarget + "b.bin"), "old b");
    EXPECT_EQ(FRunAfter, 0);
    EXPECT_EQ(FSuccesses, 0);
    const test::TStatusRecord* said = FEngine.FindMessage(msgReleaseRolledBack);
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->Text, "Update rolled back, no file of it installed : " + FServer.Url("/b.bin"));
    EXPECT_NE(said->Error, 0);
  }
  // The release as described lands whole.
  Publish("filesize=5\nsha256=" + Sha256OfText("new b") + "\n");
  FEngine.DoUpdate(false);
  EXPECT_EQ(ReadFileText(FTarget + "a.bin"), "new a");
  EXPECT_EQ(ReadFileText(FTarget + "b.bin"), "new b");
  EXPECT_EQ(FRunAfter, 1);
}

}  // namespace
}  // namespace vyn
