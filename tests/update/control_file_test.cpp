// Fetching and reading the control file: address, signature and [application].

#include <gtest/gtest.h>

#include "EngineProbe.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "update/VudIvazoz.h"

namespace vyn {
namespace {

using test::TEngineProbe;

// Each test gets a fresh TEngineProbe. Fetch writes `text` to a file under the test root's server
// folder, switches the engine to fileUpdate and points URL at that file, so GetControlFile reads a
// local file instead of going over a network. It returns the engine's result code.
class ControlFileTest : public ::testing::Test {
protected:
  // Serves `text` as a local control file through fileUpdate and fetches it.
  int Fetch(const std::string& text, const std::string& name = "update.inf") {
    // The same folder and file name are reused, so a second Fetch in one test overwrites the first
    // file and the engine reads the new text.
    const std::string source = test::TestRoot() + "/server";
    ForceDirectories(source);
    test::WriteFileText(source + "/" + name, text);
    Engine.UpdateType = fileUpdate;
    Engine.URL = source + "/" + name;
    return Engine.GetControlFile();
  }
  TEngineProbe Engine;
};

// The copy goes into WinTempDir under the source's file name. With no [application] section,
// AppParam still comes back as a single space and AppClose stays false.
TEST_F(ControlFileTest, FetchedIntoTheStagingFolder) {
  EXPECT_EQ(Fetch("[update]\ndescr=x\n"), wrOK);
  EXPECT_EQ(Engine.ControlFileName(), Engine.WinTempDir() + "update.inf");
  EXPECT_EQ(test::ReadFileText(Engine.ControlFileName()), "[update]\ndescr=x\n");
  ASSERT_TRUE(Engine.FindMessage(msgControlFileFound));
  EXPECT_EQ(Engine.FindMessage(msgControlFileFound)->Status, 3);
  EXPECT_EQ(Engine.AppParam(), " ");  // an empty parameter list becomes one space
  EXPECT_FALSE(Engine.AppClose());
}

// The first call has an empty URL and the second names a file that does not exist. Both give
// wrNoControlFile with status 2 and error 0. ControlFileName stays empty, so later steps have no
// file to read.
TEST_F(ControlFileTest, NoAddressOrNoFile) {
  Engine.UpdateType = fileUpdate;
  EXPECT_EQ(Engine.GetControlFile(), wrNoControlFile);
  Engine.URL = test::TestRoot() + "/missing.inf";
  EXPECT_EQ(Engine.GetControlFile(), wrNoControlFile);
  const test::TStatusRecord* m = Engine.FindMessage(msgControlFileNotFound);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Text, "Update control file not found");
  EXPECT_EQ(m->Status, 2);
  EXPECT_EQ(m->Error, 0);
  EXPECT_EQ(Engine.ControlFileName(), "");
}

// With SignatureCheck on, the signature key is compared with the engine's default Signature
// "VudIvazoz" letter for letter. The lowercase copy fails with status 11 and error 4. The
// [application] section of that rejected file is still applied, as the AppClose, AppName and
// AppSilentRestart checks show.
TEST_F(ControlFileTest, SignatureIsCaseSensitiveAndApplicationIsStillRead) {
  Engine.SignatureCheck = true;
  const std::string app = "[application]\nappupdate=1\nappname={WIN}\\bin\\app\nsilentrestart=1\n";
  EXPECT_EQ(Fetch("[update]\nsignature=VudIvazoz\n" + app), wrOK);
  EXPECT_EQ(Fetch("[update]\nsignature=vudivazoz\n" + app), wrBadSignature);
  const test::TStatusRecord* m = Engine.FindMessage(msgInvalidSignature);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Status, 11);
  EXPECT_EQ(m->Error, 4);
  EXPECT_TRUE(Engine.AppClose());
  // In this environment {WIN} expands to /usr and the backslashes become slashes.
  EXPECT_EQ(Engine.AppName(), "/usr/bin/app");
  EXPECT_TRUE(Engine.AppSilentRestart());
  // A file with no signature key fails just like one with a wrong value.
  EXPECT_EQ(Fetch("[update]\n" + app), wrBadSignature);  // missing counts as different
  Engine.SignatureCheck = false;
  EXPECT_EQ(Fetch("[update]\nsignature=other\n"), wrOK);
}

// Each case differs only in its [application] keys. appname expands {APP} to ExeDir, but appparam
// keeps "-x {APP}" literally. Only the exact value 1 turns a flag on: "yes" and silentrestart=2
// leave it off. 4294967297 is 2^32 + 1, so a value cut to 32 bits would read as 1, yet the flag
// stays false.
TEST_F(ControlFileTest, ApplicationSection) {
  struct TCase {
    const char* What;
    std::string Section;
    bool Close;
    std::string Name;
    std::string Param;
    bool Silent;
  } cases[] = {
      {"restart", "appupdate=1\nappname={APP}\\app\nappparam=-x {APP}\nsilentrestart=1\n", true,
       ExeDir() + "/app", "-x {APP}", true},
      {"no program, no restart", "appupdate=1\n", false, "", " ", false},
      {"flag must be 1", "appupdate=yes\nappname=/bin/a\nsilentrestart=2\n", false, "/bin/a", " ",
       false},
      {"out of range", "appupdate=4294967297\nappname=/bin/a\n", false, "/bin/a", " ", false},
  };
  // The cases run in order on one engine. The second case expects an empty AppName right after the
  // first set one, so each fetch must reset the application fields.
  for (const auto& c : cases) {
    EXPECT_EQ(Fetch("[application]\n" + c.Section), wrOK) << c.What;
    EXPECT_EQ(Engine.AppClose(), c.Close) << c.What;
    EXPECT_EQ(Engine.AppName(), c.Name) << c.What;
    EXPECT_EQ(Engine.AppParam(), c.Param) << c.What;
    EXPECT_EQ(Engine.AppSilentRestart(), c.Silent) << c.What;
  }
  // Both {APP} and {app} expand, and each backslash becomes a slash. The two paths stay joined by
  // their single space.
  EXPECT_EQ(Fetch("[application]\nappcomps={APP}\\a.bin {app}\\b.bin\n"), wrOK);
  EXPECT_EQ(Engine.AppComps(), ExeDir() + "/a.bin " + ExeDir() + "/b.bin");
}

// OnSetAppParams receives the raw appparam and may rewrite it. The engine keeps whatever the
// handler leaves, and an emptied value becomes the usual single space.
TEST_F(ControlFileTest, OnSetAppParamsMayChangeTheParameters) {
  // The sentinel shows whether the handler ran at all.
  std::string seen = "<not raised>";
  Engine.OnSetAppParams = [&](TVudIvazoz&, std::string& params) {
    seen = params;
    params = params == "clear" ? "" : params + " --more";
  };
  Fetch("[application]\nappparam=-a\n");
  EXPECT_EQ(seen, "-a");
  EXPECT_EQ(Engine.AppParam(), "-a --more");
  Fetch("[application]\nappparam=clear\n");
  EXPECT_EQ(Engine.AppParam(), " ");
}

// Save is on, and URLPut records the stored.inf address under LastURLEntry. The later Fetch still
// sets URL to update.inf, yet the staged copy is named stored.inf, so the stored address takes
// precedence over URL.
TEST_F(ControlFileTest, StoredAddressIsFetchedInsteadOfUrl) {
  const std::string source = test::TestRoot() + "/server";
  ForceDirectories(source);
  test::WriteFileText(source + "/stored.inf", "[update]\ndescr=stored\n");
  Engine.LastURLEntry.Key = "Software\\Vendor";
  Engine.LastURLEntry.Section = "Update";
  Engine.LastURLEntry.Save = true;
  Engine.URLPut(source + "/stored.inf");
  EXPECT_EQ(Fetch("[update]\ndescr=property\n"), wrOK);
  EXPECT_EQ(Engine.ControlFileName(), Engine.WinTempDir() + "stored.inf");
}

// The multiplier 7919 is odd, so (i * 7919) & 0xFF runs through all 256 byte values in every 256
// steps. The junk therefore holds NULs and line breaks, and the read must still end in wrOK.
TEST_F(ControlFileTest, BinaryAndHugeFilesDoNotBreakTheReader) {
  std::string junk;
  for (int i = 0; i < 100000; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  EXPECT_EQ(Fetch(junk), wrOK);
  // The reader, not the size limit, is tried here.
  Engine.MaxControlFileSize = 16 << 20;
  // 16 << 20 is 16 MiB, above the 10 MiB parameter line. The full 10485760 characters must come
  // through unchanged.
  EXPECT_EQ(Fetch("[application]\nappparam=" + std::string(10 * 1024 * 1024, 'p') + "\n"), wrOK);
  EXPECT_EQ(Engine.AppParam().size(), 10u * 1024 * 1024);
}

// A whole check against a real HTTP server, with the log written as a user would see it.
TEST(ControlFileHttpTest, StartFetchCheckAndStop) {
  // The server answers only the listed path, which ends in an uppercase .INF.
  test::TTestHttpServer server;
  server.Serve("/files/app.INF",
               "[update]\nsignature=VudIvazoz\ndate=01/02/2030\ndescr=New\\nrelease\n");
  server.Start();

  TEngineProbe engine;
  engine.URL = server.Url("/files/app.INF");
  engine.SignatureCheck = true;
  engine.Logging = true;
  engine.SetLogFileName(test::TestRoot() + "/update.log");
  // StartConnection has to succeed before GetControlFile. StopConnection later deletes the staged
  // copy, which is why its name is kept in controlFile first.
  ASSERT_EQ(engine.StartConnection(), wrOK);
  ASSERT_EQ(engine.GetControlFile(), wrOK);
  const std::string controlFile = engine.ControlFileName();
  EXPECT_TRUE(FileExists(controlFile));
  // Under the default dd/mm/yyyy format, 01/02/2030 is the first of February 2030, and that gives
  // wrNewByDate. The backslash-n written in descr comes back as a carriage return.
  EXPECT_EQ(engine.DoVersionCheck(), wrNewByDate);
  EXPECT_EQ(engine.UpdateDescription(), "New\rrelease");
  engine.StopConnection();
  EXPECT_FALSE(FileExists(controlFile));

  // Each log line carries the message number in brackets, and the found line also shows its status
  // and error.
  const std::string log = test::ReadFileText(test::TestRoot() + "/update.log");
  for (const char* part :
       {"[926] Update control file found (Status:3) (Error:0)", "[928] Date based update found",
        "[929] New version found : 01/02/2030", "[949] Closed Internet connection"})
    EXPECT_NE(log.find(part), std::string::npos) << part;
}

// No path is served, so the request gets an error status. The engine records that status first,
// then reports the control file as not found.
TEST(ControlFileHttpTest, ServerErrorMeansNoControlFile) {
  test::TTestHttpServer server;
  server.Start();
  TEngineProbe engine;
  engine.URL = server.Url("/missing.inf");
  ASSERT_EQ(engine.StartConnection(), wrOK);
  EXPECT_EQ(engine.GetControlFile(), wrNoControlFile);
  EXPECT_TRUE(engine.HasMessage(msgHttpStatus));
  EXPECT_TRUE(engine.HasMessage(msgControlFileNotFound));
  engine.StopConnection();
}

}  // namespace
}  // namespace vyn
