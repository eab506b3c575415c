// The publisher's side of vynupdate: release writes a control file the engine takes, verify
// checks its signature, --public-key hands the key to the engine.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "MinisignTool.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "VynupdateProcess.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "update/trust/UtcTime.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::RunVynupdate;
using test::TRun;
using test::WriteFileText;

// What `sha256sum` says of a file.
std::string Sha256Sum(const std::string& path) {
  // Only the first 64 characters are read, the hex digest before sha256sum's separator and file
  // name; a failed popen or a short read gives an empty string.
  FILE* pipe = popen(("sha256sum " + test::Quote(path)).c_str(), "r");
  // The 65th byte stays zero and ends the 64 hex characters as a C string.
  char digest[65] = {};
  const bool read = pipe && std::fread(digest, 1, 64, pipe) == 64;
  if (pipe) pclose(pipe);
  return read ? digest : "";
}

// A release folder of three files, one in the data subfolder and one the versioned fixture
// program; Release runs "vynupdate release" on it with a fixed base URL and date, writing FInf
// under out/, outside the folder it describes.
class ReleaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    ForceDirectories(FDist + "/data");
    WriteFileText(FDist + "/a.txt", "abc");
    WriteFileText(FDist + "/data/fr.dat", "donnees\n");
    fs::copy_file(VYN_VERSIONED_FIXTURE, FDist + "/prog");
    chmod((FDist + "/prog").c_str(), 0755);
  }

  TRun Release(std::vector<std::string> more) {
    std::vector<std::string> args = {"release", FDist,      "--base-url", "http://example.com/rel/",
                                     "--date",  "5/6/2030", "-o",         FInf};
    // Options in `more` follow the fixed ones on the command line.
    args.insert(args.end(), more.begin(), more.end());
    return RunVynupdate(args);
  }

  // Declared first because members are initialised in declaration order and FDist and FInf are
  // built from its Root().
  test::TIsolatedEnvironment FEnvironment;
  std::string FDist = FEnvironment.Root() + "/dist";
  // SetUp does not create out/; each test that runs Release on a clean slate creates it first.
  std::string FInf = FEnvironment.Root() + "/out/app.INF";
};

TEST_F(ReleaseTest, EveryFileWithItsFacts) {
  ForceDirectories(FEnvironment.Root() + "/out");
  // Renamed before release runs, so the listing and the [file] sections carry prog_NEW rather than
  // prog.
  fs::rename(FDist + "/prog", FDist + "/prog_NEW");  // a component that replaces prog
  const std::vector<std::string> component = {"--app", "prog_NEW", "--appcomps", "prog_new"};
  const TRun run = Release(component);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // One line per file in path order, with its size and, for the versioned program, its version;
  // then a summary line with the count, the date in two-digit form (5/6/2030 becomes 05/06/2030)
  // and the version read from the --app file.
  EXPECT_EQ(run.Out, "a.txt  3 bytes\ndata/fr.dat  8 bytes\nprog_NEW  " +
                         std::to_string(fs::file_size(FDist + "/prog_NEW")) + " bytes  3.1.4.1\n" +
                         FInf + ": 3 files, date 05/06/2030, newversion 3.1.4.1\n");
  const TIniFile inf(FInf);
  EXPECT_EQ(inf.ReadString("update", "date", ""), "05/06/2030");
  EXPECT_EQ(inf.ReadString("update", "newversion", ""), "3.1.4.1");
  EXPECT_EQ(inf.ReadString("application", "appupdate", ""), "1");
  // The _NEW suffix is dropped: the component prog_NEW is published to replace {APP}/prog.
  EXPECT_EQ(inf.ReadString("application", "appname", ""), "{APP}/prog");
  EXPECT_EQ(inf.ReadString("application", "appcomps", ""), "prog_new");
  EXPECT_EQ(inf.ReadInteger("files", "count", 0), 3);

  struct TExpected {
    std::string Path, Url, Target, Version;
    // The expected values are byte sums less one: 'a'+'b'+'c' = 97+98+99 = 294 gives 293, and
    // fr.dat is built the same way. Zero means the sum is not checked, as for prog_NEW.
    int Checksum;  // the byte sum
  } expected[] = {
      {"a.txt", "http://example.com/rel/a.txt", "{APP}", "", 293},
      {"data/fr.dat", "http://example.com/rel/data/fr.dat", "{APP}/data", "",
       -1 + 'd' + 'o' + 'n' + 'n' + 'e' + 'e' + 's' + '\n'},
      {"prog_NEW", "http://example.com/rel/prog_NEW", "{APP}", "3.1.4.1", 0},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    const TExpected& e = expected[i];
    SCOPED_TRACE(e.Path);
    // Sections are numbered from 1 in the order of the listing, so expected[0] is file1.
    const std::string section = "file" + std::to_string(i + 1);
    const std::string size = std::to_string(fs::file_size(FDist + "/" + e.Path));
    EXPECT_EQ(inf.ReadString(section, "url", ""), e.Url);
    EXPECT_EQ(inf.ReadString(section, "newsize", ""), size);
    // Both keys hold the plain byte count of the file.
    EXPECT_EQ(inf.ReadString(section, "filesize", ""), size);
    if (e.Checksum != 0) {
      EXPECT_EQ(inf.ReadInteger(section, "newchecksum", 0), e.Checksum);
    }
    EXPECT_EQ(inf.ReadString(section, "newversion", ""), e.Version);
    // The key is absent, not just empty, for a file that carries no version.
    EXPECT_EQ(inf.ValueExists(section, "newversion"), !e.Version.empty());
    EXPECT_EQ(inf.ReadString(section, "sha256", ""), Sha256Sum(FDist + "/" + e.Path));
    // The target folder follows the file's subfolder: data/fr.dat goes to {APP}/data.
    EXPECT_EQ(inf.ReadString(section, "targetdir", ""), e.Target);
  }

  // The same folder gives the same text; CRC-32 style sums on request ("abc" gives 0x6C8D9D41),
  // another target folder for every file.
  const std::string first = ReadFileText(FInf);
  ASSERT_EQ(Release(component).Exit, 0);
  // With the date fixed, a second release of the same folder writes byte for byte the same control
  // file.
  EXPECT_EQ(ReadFileText(FInf), first);
  // Without --app or --appcomps there is no [application] section and no release version. The
  // trailing slash of --target is not doubled: "{LAD}/vyn/" and "data" give "{LAD}/vyn/data".
  ASSERT_EQ(Release({"--checksum", "crc32", "--target", "{LAD}/vyn/"}).Exit, 0);
  const TIniFile crc(FInf);
  EXPECT_EQ(crc.ReadInteger("file1", "newchecksum", 0), 0x6C8D9D41);
  EXPECT_EQ(crc.ReadString("file2", "targetdir", ""), "{LAD}/vyn/data");
  EXPECT_FALSE(crc.SectionExists("application"));
  EXPECT_FALSE(crc.ValueExists("update", "newversion"));
}

TEST_F(ReleaseTest, TheControlFileInsideTheFolderIsNotListed) {
  const std::string inside = FDist + "/app.INF";
  WriteFileText(inside + ".minisig", "an old signature");
  for (int pass = 0; pass < 2; ++pass) {  // the second finds the first's file
    // The path is relative to the run's working folder. It names the file inside the release
    // folder through "..", so the output must be recognised by where it lies rather than by
    // matching its text.
    const TRun run =
        RunVynupdate({"release", "dist", "--base-url", "http://h", "-o", "dist/../dist/app.INF"});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const TIniFile inf(inside);
    // Three files are listed: a.txt, data/fr.dat and prog. Neither app.INF nor the app.INF.minisig
    // left in the folder is counted.
    EXPECT_EQ(inf.ReadInteger("files", "count", 0), 3);
    EXPECT_EQ(ReadFileText(inside).find("app.INF"), std::string::npos);
    // No --date is given, so the date comes from today's clock and is checked only by its form, 10
    // characters as in 05/06/2030.
    EXPECT_EQ(inf.ReadString("update", "date", "").size(), 10u);  // today
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(FDist)) left.push_back(entry.path().filename());
  // No temporary file stays behind, nor the old signature, which the new file would fail.
  EXPECT_EQ(left.size(), 4u);
  EXPECT_FALSE(fs::exists(inside + ".minisig"));
}

TEST_F(ReleaseTest, RefusedFolders) {
  ForceDirectories(FEnvironment.Root() + "/out");
  // Each refused run must leave this text in place, which the last check in the loop shows.
  WriteFileText(FInf, "previous release");
  struct TCase {
    const char* Name;
    std::function<void(const std::string&)> Prepare;
    std::vector<std::string> Options;
    std::string Message;
  } cases[] = {
      {"a link to a file",
       [](const std::string& d) { fs::create_symlink(d + "/a.txt", d + "/link"); },
       {},
       "/link is a symbolic link"},
      {"a link to a folder",
       [](const std::string& d) { fs::create_directory_symlink("/etc", d + "/data/etc"); },
       {},
       "data/etc is a symbolic link"},
      {"a FIFO",
       [](const std::string& d) { mkfifo((d + "/pipe").c_str(), 0600); },
       {},
       "/pipe is not a regular file"},
      {"a missing folder",
       [](const std::string& d) { fs::remove_all(d); },
       {},
       "cannot read the folder"},
      {"an empty folder",
       [](const std::string& d) {
         // Removing and recreating the folder leaves it with no entries at all.
         fs::remove_all(d);
         fs::create_directory(d);
       },
       {},
       "holds no file"},
      {"a name an address must encode",
       [](const std::string& d) { WriteFileText(d + "/two words.txt", "x"); },
       {},
       "two words.txt: an address must encode this name"},
      {"one name twice",
       [](const std::string& d) { WriteFileText(d + "/data/A.TXT", "x"); },
       {},
       "have one name"},
      {"a subfolder with braces",
       [](const std::string& d) {
         ForceDirectories(d + "/{APP}");
         WriteFileText(d + "/{APP}/x", "x");
       },
       {},
       "cannot be a target folder"},
      {"an --app that is not there",
       [](const std::string&) {},
       {"--app", "nothere"},
       "--app nothere is no file of the release"},
      {"a component in a subfolder",
       [](const std::string&) {},
       {"--app", "prog", "--appcomps", "data/fr.dat"},
       "--appcomps names data/fr.dat, which is no"},
      {"a component the updater would leave unused",
       [](const std::string&) {},
       {"--app", "prog", "--appcomps", "prog"},
       "publish it as prog_NEW to replace prog"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case rebuilds the folder from nothing, so a link, FIFO or extra file added by one case
    // never reaches the next.
    fs::remove_all(FDist);
    SetUp();
    c.Prepare(FDist);
    const TRun run = Release(c.Options);
    // Each refusal exits 2, prints nothing on standard output and leaves the previous control file
    // as it was.
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(ReadFileText(FInf), "previous release");
  }
}

TEST(ReleaseCommandLineTest, HelpAndBadOptions) {
  const TRun help = RunVynupdate({"--help"});
  for (const char* word :
       {"vynupdate release DIR --base-url URL -o FILE.INF",
        "vynupdate verify FILE.INF --public-key KEY", "--public-key KEY|FILE",
        "vynupdate sign FILE --secret-key KEY [--expires DATE|DAYS|never]", "--sign KEY",
        "--whatsnew FILE", "--eula FILE", "--max-time SECONDS", "--max-control-size BYTES",
        "--checksum crc32|sum", "--start-check SECONDS", "--recover"})
    EXPECT_NE(help.Out.find(word), std::string::npos) << word;

  test::TIsolatedEnvironment environment;
  const std::string dir = environment.Root();
  // A FIFO is not a regular file; the verify case below that names it as a key expects a refusal.
  mkfifo((dir + "/fifo.pub").c_str(), 0600);
  const auto keys = test::MakeMinisignKeyPair(dir + "/keys");
  const std::string unreadable = dir + "/unreadable.pub";
  fs::copy_file(keys.PublicKeyFile, unreadable);
  chmod(unreadable.c_str(), 0);
  // Root ignores permission bits, so the mode-0 key file would still be read; the permission check
  // below is skipped then.
  const bool root = geteuid() == 0;  // root reads any file
  // Each command line is wrong in one way: a required option missing, a date that does not exist
  // or is in another form, an unknown checksum, an option given to a command that takes none, a
  // key that is not a public key, or a bad number. --expires is refused on check and on release
  // without --sign, though release accepts it together with --sign.
  const std::vector<std::vector<std::string>> bad = {
      {"release", dir},
      {"release", dir, "--base-url", "http://h"},
      {"release", dir, "-o", "x.inf"},
      {"release", dir, "--base-url", "http://h", "-o", "x.inf", "--date", "31/02/2030"},
      {"release", dir, "--base-url", "http://h", "-o", "x.inf", "--date", "2030-01-01"},
      {"release", dir, "--base-url", "http://h", "-o", "x.inf", "--checksum", "md5"},
      {"release", dir, "--base-url", "http://h", "-o", "x.inf", "--appcomps", "a"},
      {"release", dir, "--base-url", "http://h\nx", "-o", "x.inf"},
      {"release", dir, "--base-url", "http://h", "-o", "x.inf", "--public-key", keys.PublicKeyLine},
      {"check", "x", "-o", "x.inf"},
      {"verify", "x.inf"},
      {"check", "x", "--public-key", "RWQnotakey"},
      {"run", "x", "--public-key", dir + "/missing.pub"},
      {"news", "x", "--public-key", keys.SecretKeyFile},
      {"check", "x", "--public-key", dir},
      {"verify", "x.inf", "--public-key", dir + "/fifo.pub"},
      {"run", "x", "--start-check", "-1"},
      {"sign", dir + "/f"},
      {"sign", "--secret-key", keys.SecretKeyFile},
      {"sign", dir + "/f", "--secret-key", keys.SecretKeyFile, "--expires", "0"},
      {"sign", dir + "/f", "--secret-key", keys.SecretKeyFile, "--expires", "2001-01-01"},
      {"sign", dir + "/f", "--secret-key", keys.SecretKeyFile, "--expires", "2099-02-30"},
      {"sign", dir + "/f", "--secret-key", keys.SecretKeyFile, "--channel", ""},
      {"sign", dir + "/f", "--secret-key", keys.SecretKeyFile, "--public-key", keys.PublicKeyLine},
      {"check", "x", "--secret-key", keys.SecretKeyFile},
      {"check", "x", "--expires", "30"},
      {"release", dir, "--base-url", "http://h", "-o", "x.inf", "--expires", "30"},
      {"check", "x", "--sign", keys.SecretKeyFile},
      {"check", "x", "--max-time", "soon"},
      {"check", "x", "--max-control-size", "0"},
  };
  for (const auto& args : bad) {
    const TRun run = RunVynupdate(args);
    // args.back() names the failing case in the message.
    EXPECT_EQ(run.Exit, 2) << args.back();
    EXPECT_NE(run.Err.find("vynupdate: "), std::string::npos);
    EXPECT_EQ(run.Out, "");
  }
  if (!root) {
    const TRun run = RunVynupdate({"check", "x", "--public-key", unreadable});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find("Permission denied"), std::string::npos) << run.Err;
  }
}

// The control file is rewritten by SetUp and each test gets a fresh key pair; Verify runs the
// verify command with the key given as a line or as a file.
class VerifyTest : public ::testing::Test {
protected:
  void SetUp() override { WriteFileText(FInf, "[update]\ndate=05/06/2030\n"); }

  TRun Verify(const std::string& key) {
    return RunVynupdate({"verify", FInf, "--public-key", key});
  }

  test::TIsolatedEnvironment FEnvironment;
  test::TMinisignKeyPair FKeys = test::MakeMinisignKeyPair(FEnvironment.Root() + "/keys");
  std::string FInf = FEnvironment.Root() + "/app.INF";
};

TEST_F(VerifyTest, ValidSignaturesByLineOrFile) {
  // The timestamp is the current clock, because the engine refuses a comment with no timestamp or
  // one more than a day ahead.
  const std::string comment = "timestamp:" + std::to_string(std::time(nullptr)) + "\tfile:app.INF";
  // Signed in both forms MinisignSign produces through its legacy flag, and each must verify with
  // the key given as a line and as a file.
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy);
    test::MinisignSign(FKeys, FInf, comment, legacy);
    for (const std::string& key : {FKeys.PublicKeyLine, FKeys.PublicKeyFile}) {
      const TRun run = Verify(key);
      EXPECT_EQ(run.Exit, 0) << run.Err;
      EXPECT_EQ(run.Out, "trusted comment: " + comment +
                             "\nSignature and trusted comment verified (key " + FKeys.KeyId +
                             ")\n");
    }
  }
}

TEST_F(VerifyTest, EveryRefusalIsExitOne) {
  const test::TMinisignKeyPair other = test::MakeMinisignKeyPair(FEnvironment.Root() + "/other");
  const std::string signature = FInf + ".minisig";
  struct TCase {
    const char* Name;
    std::function<void()> Spoil;
    std::string Key;
    std::string Out;
  } cases[] = {
      {"a changed file", [&] { WriteFileText(FInf, "[update]\ndate=05/06/2031\n"); },
       FKeys.PublicKeyLine, "The signature does not match the file\n"},
      {"a changed trusted comment",
       [&] {
         std::string text = ReadFileText(signature);
         const size_t at = text.find("timestamp:");
         // Eleven characters, "timestamp:" and the first digit, become "timestamp:9", so the
         // comment changes while the signature over it does not.
         text.replace(at, 11, "timestamp:9");
         WriteFileText(signature, text);
       },
       FKeys.PublicKeyLine, "The trusted comment does not match its signature\n"},
      {"another key", [] {}, other.PublicKeyLine,
       "The file was signed with another key: " + FKeys.KeyId + "\n"},
      {"a malformed signature", [&] { WriteFileText(signature, "untrusted comment: x\nxyz\n"); },
       FKeys.PublicKeyLine, "The signature is not a minisign signature\n"},
      {"no signature", [&] { fs::remove(signature); }, FKeys.PublicKeyLine, ""},
      {"no file", [&] { fs::remove(FInf); }, FKeys.PublicKeyLine,
       "The signed file cannot be read\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case restores the file and signs it again, so each starts from a valid signature and
    // spoils one thing.
    SetUp();
    test::MinisignSign(FKeys, FInf);
    c.Spoil();
    const TRun run = Verify(c.Key);
    EXPECT_EQ(run.Exit, 1) << run.Err;
    EXPECT_EQ(run.Out, c.Out);
    // These refusals come before the comment is trusted, so no trusted comment line is printed.
    EXPECT_EQ(run.Out.find("trusted comment:"), std::string::npos);
  }
  // Signatures that hold, with comments the engine refuses.
  const std::string now = std::to_string(std::time(nullptr));
  // These signatures verify, so the comment is printed first, followed by the reason the engine
  // would refuse it.
  const std::pair<std::string, std::string> comments[] = {
      {"timestamp:" + now + "\tfile:other.INF",
       "The trusted comment names another file than app.INF"},
      {"timestamp:4102444800\tfile:app.INF",
       "The timestamp is more than a day ahead of this clock"},
      {"timestamp:" + now + "\tfile:app.INF\texpires:" + now,
       "The release information expired on " + UtcTimeText(std::stoll(now))},
  };
  for (const auto& [comment, refusal] : comments) {
    SCOPED_TRACE(comment);
    SetUp();
    test::MinisignSign(FKeys, FInf, comment);
    const TRun run = Verify(FKeys.PublicKeyLine);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Out,
              "trusted comment: " + comment + "\n" + refusal + ": the engine refuses it\n");
  }
  SetUp();
  // A comment naming the file but holding no timestamp field.
  test::MinisignSign(FKeys, FInf, "file:app.INF");
  const TRun undated = Verify(FKeys.PublicKeyLine);
  EXPECT_EQ(undated.Exit, 1);
  EXPECT_EQ(undated.Out,
            "trusted comment: file:app.INF\n"
            "The trusted comment carries no timestamp: the engine refuses it\n");
  fs::remove(signature);
  // Without the signature file, verify reports on standard error that it cannot read the .minisig
  // path.
  EXPECT_NE(Verify(FKeys.PublicKeyLine).Err.find("cannot read " + signature), std::string::npos);
}

// The engine takes what release writes: a release folder served over HTTP updates an
// application folder, subfolders included.
TEST_F(ReleaseTest, TheEngineFetchesTheRelease) {
  test::TTestHttpServer server;
  // FDist is served as /rel, and the control file written into it is served from there too.
  ASSERT_TRUE(server.Server().set_mount_point("/rel", FDist));
  server.Start();
  // The space must reach the engine percent-encoded, as the last check of this test shows.
  ForceDirectories(FDist + "/my data");  // an address carries it as my%20data
  WriteFileText(FDist + "/my data/notes.txt", "notes");
  const std::string inf = FDist + "/app.INF";
  // Release runs after the subfolder is added, so it lists my data/notes.txt. --checksum crc32
  // matches the --crc32 given to check.
  ASSERT_EQ(RunVynupdate({"release", FDist, "--base-url", server.Url("/rel"), "--date",
                          "01/01/2099", "--checksum", "crc32", "-o", inf})
                .Exit,
            0);
  const TRun check = RunVynupdate({"check", server.Url("/rel/app.INF"), "--crc32"});
  EXPECT_EQ(check.Exit, 0) << check.Err;
  // The verdict is the last line of output; a release dated 2099 is expected to read as newer by
  // date.
  EXPECT_EQ(check.LastLine(), "6 wrNewByDate");

  const std::string app = FEnvironment.Root() + "/app";
  ForceDirectories(app);
  // a.txt holds other content so the run must replace it; data/ and my data/ are missing and must
  // be created.
  WriteFileText(app + "/a.txt", "old");
  const TRun run = RunVynupdate({"run", server.Url("/rel/app.INF"), "--app-dir", app, "--yes"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(ReadFileText(app + "/a.txt"), "abc");
  EXPECT_EQ(ReadFileText(app + "/data/fr.dat"), "donnees\n");
  EXPECT_EQ(ReadFileText(app + "/prog"), ReadFileText(FDist + "/prog"));
  EXPECT_EQ(ReadFileText(app + "/my data/notes.txt"), "notes");
  EXPECT_NE(run.Err.find(server.Url("/rel/my%20data/notes.txt")), std::string::npos);
}

// With --appcomps the new program is left for the updater, which puts prog_NEW in place as
// prog once vynupdate has ended and starts it again.
TEST_F(ReleaseTest, ComponentsReachTheUpdater) {
  using namespace std::chrono_literals;
  test::TTestHttpServer server;
  ASSERT_TRUE(server.Server().set_mount_point("/rel", FDist));
  server.Start();
  fs::rename(FDist + "/prog", FDist + "/prog_NEW");
  const std::string inf = FDist + "/app.INF";
  ASSERT_EQ(RunVynupdate({"release", FDist, "--base-url", server.Url("/rel"), "--date",
                          "01/01/2099", "--app", "prog_NEW", "--appcomps", "prog_NEW", "-o", inf})
                .Exit,
            0);
  const std::string app = FEnvironment.Root() + "/app";
  ForceDirectories(app);
  // The installed program is a minimal executable script that the updater replaces with prog_NEW.
  WriteFileText(app + "/prog", "#!/bin/sh\n");
  chmod((app + "/prog").c_str(), 0755);
  const TRun run = RunVynupdate({"run", server.Url("/rel/app.INF"), "--app-dir", app, "--yes"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  // The [958] line shows the updater was started. It replaces prog only after vynupdate has ended,
  // so the test polls for up to 60 seconds rather than reading at once.
  EXPECT_NE(run.Err.find("[958] Spawn "), std::string::npos) << run.Err;
  const std::string fresh = ReadFileText(FDist + "/prog_NEW");
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (ReadFileText(app + "/prog") != fresh && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(ReadFileText(app + "/prog") == fresh);  // binary: no dump of either
  EXPECT_EQ(ReadFileText(app + "/a.txt"), "abc");     // not a component: placed by the run
}

// The publisher's whole path: release with its texts, signed in the same step, any static
// server; an engine with the public key applies it, shows the texts, and refuses a release
// changed after it was signed, placing none of its files.
TEST_F(ReleaseTest, ASignedReleaseIsAppliedAndATamperedOneRefused) {
  const test::TMinisignKeyPair keys = test::MakeMinisignKeyPair(FEnvironment.Root() + "/keys");
  const test::TMinisignKeyPair other = test::MakeMinisignKeyPair(FEnvironment.Root() + "/other");
  test::TTestHttpServer server;
  ASSERT_TRUE(server.Server().set_mount_point("/rel", FDist));
  server.Start();
  const std::string inf = FDist + "/app.INF";
  const std::string address = server.Url("/rel/app.INF");
  // The texts lie beside the files, and are no files of the release.
  WriteFileText(FDist + "/nouveautes.txt", "Plus rapide");
  WriteFileText(FDist + "/licence.txt", "Licence de la version 2");
  // The texts lie inside FDist, yet the file count below stays 3. --sign and --expires sign the
  // control file in the same step.
  const TRun release =
      RunVynupdate({"release", FDist, "--base-url", server.Url("/rel"), "--date", "01/01/2099",
                    "-o", inf, "--whatsnew", FDist + "/nouveautes.txt", "--eula",
                    FDist + "/licence.txt", "--sign", keys.SecretKeyFile, "--expires", "30"});
  ASSERT_EQ(release.Exit, 0) << release.Err;
  // Release prints the signature's path, then its trusted comment.
  EXPECT_NE(release.Out.find(inf + ".minisig\ntrusted comment: timestamp:"), std::string::npos);
  EXPECT_TRUE(test::MinisignVerifies(keys.PublicKeyFile, inf));
  const TIniFile control(inf);
  EXPECT_EQ(control.ReadInteger("files", "count", 0), 3);
  EXPECT_EQ(control.ReadString("whatsnew", "file", ""), server.Url("/rel/nouveautes.txt"));
  // "Plus rapide" is 11 bytes.
  EXPECT_EQ(control.ReadString("whatsnew", "size", ""), "11");
  EXPECT_EQ(control.ReadString("whatsnew", "sha256", ""), Sha256Sum(FDist + "/nouveautes.txt"));
  EXPECT_EQ(control.ReadString("eula", "sha256", ""), Sha256Sum(FDist + "/licence.txt"));
  EXPECT_EQ(RunVynupdate({"verify", inf, "--public-key", keys.PublicKeyFile}).Exit, 0);

  // The key given is not the one that signed, so check exits 2 and names the signing key.
  const TRun otherKey = RunVynupdate({"check", address, "--public-key", other.PublicKeyLine});
  EXPECT_EQ(otherKey.Exit, 2);
  EXPECT_EQ(otherKey.LastLine(), "5 wrBadSignature");
  // Named as minisign names the key that signed it.
  EXPECT_NE(otherKey.Err.find("[981] Update control file signed by an unknown key : " + keys.KeyId +
                              " (11, 4)"),
            std::string::npos)
      << otherKey.Err;

  const std::string app = FEnvironment.Root() + "/app";
  ForceDirectories(app);
  WriteFileText(app + "/a.txt", "old");
  // Rotating: the old key and the new one, on the command line or in one file.
  const TRun run = RunVynupdate({"run", address, "--app-dir", app, "--yes", "--public-key",
                                 other.PublicKeyLine, "--public-key", keys.PublicKeyFile});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(ReadFileText(app + "/a.txt"), "abc");
  EXPECT_EQ(ReadFileText(app + "/data/fr.dat"), "donnees\n");
  EXPECT_NE(run.Out.find("Plus rapide"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("Licence de la version 2"), std::string::npos) << run.Out;
  // The licence is shown but not installed into the application folder.
  EXPECT_FALSE(fs::exists(app + "/licence.txt"));
  EXPECT_EQ(run.Err.find("[987]"), std::string::npos);

  // A file swapped on the server after signing: the release is refused whole, and the other
  // files, whole as they are, stay out too.
  WriteFileText(FDist + "/a.txt", "xyz");
  WriteFileText(app + "/a.txt", "old");
  WriteFileText(app + "/data/fr.dat", "anciennes");
  // One file holding both public keys, one after the other.
  WriteFileText(FEnvironment.Root() + "/both.pub",
                ReadFileText(other.PublicKeyFile) + ReadFileText(keys.PublicKeyFile));
  const TRun swapped = RunVynupdate({"run", address, "--app-dir", app, "--yes", "--public-key",
                                     FEnvironment.Root() + "/both.pub"});
  EXPECT_EQ(swapped.Exit, 2) << swapped.Err;
  EXPECT_NE(swapped.Err.find("[991] Signed release incomplete, no file installed : " +
                             server.Url("/rel/a.txt")),
            std::string::npos)
      << swapped.Err;
  // Both files stay as they were, including fr.dat whose copy on the server was intact: the
  // release is refused whole.
  EXPECT_EQ(ReadFileText(app + "/a.txt"), "old");
  EXPECT_EQ(ReadFileText(app + "/data/fr.dat"), "anciennes");

  // A control file changed after signing is refused whole.
  WriteFileText(inf, ReadFileText(inf) + "[action]\nrunafter=/bin/false\n");
  const TRun edited = RunVynupdate({"check", address, "--public-key", keys.PublicKeyLine});
  EXPECT_EQ(edited.LastLine(), "5 wrBadSignature");
}

// vynupdate sign against minisign's own check: keys minisign made, plain and encrypted (the
// fixture was made by "minisign -G" with the password "secret"), the trusted comment the engine
// holds control files to, and what it refuses.
class SignTest : public ::testing::Test {
protected:
  void SetUp() override { WriteFileText(FFile, "[update]\ndate=05/06/2030\n"); }

  test::TIsolatedEnvironment FEnvironment;
  test::TMinisignKeyPair FKeys = test::MakeMinisignKeyPair(FEnvironment.Root() + "/keys");
  std::string FFile = FEnvironment.Root() + "/app.INF";
};

TEST_F(SignTest, MinisignAcceptsWhatSignWrites) {
  // Recorded before signing, so the timestamp can be bounded between this time and the time after
  // signing.
  const long long before = std::time(nullptr);
  const TRun run = RunVynupdate({"sign", FFile, "--secret-key", FKeys.SecretKeyFile});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_TRUE(test::MinisignVerifies(FKeys.PublicKeyFile, FFile));
  const std::string signature = ReadFileText(FFile + ".minisig");
  // 27 is the length of "trusted comment: timestamp:" (17 + 10), so `at` points at the first
  // digit.
  const std::size_t at = signature.find("trusted comment: timestamp:") + 27;
  const long long stamp = std::stoll(signature.substr(at));
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, static_cast<long long>(std::time(nullptr)));
  // No product to name: signed without one, and said so; ends in 30 days unless told.
  const std::string comment =
      "timestamp:" + std::to_string(stamp) +
      "\tfile:app.INF\tchannel:stable\texpires:" + std::to_string(stamp + 30 * 86400) + "\thashed";
  EXPECT_NE(signature.find("trusted comment: " + comment + "\n"), std::string::npos);
  EXPECT_EQ(run.Out, FFile + ".minisig\ntrusted comment: " + comment + "\n");
  EXPECT_NE(run.Err.find("names no product"), std::string::npos) << run.Err;
  EXPECT_EQ(RunVynupdate({"verify", FFile, "--public-key", FKeys.PublicKeyLine}).Exit, 0);

  const auto signedComment = [&] {
    const std::string text = ReadFileText(FFile + ".minisig");
    // 18 is the length of "\ntrusted comment: ", so `start` points at the comment's first
    // character.
    const std::size_t start = text.find("\ntrusted comment: ") + 18;
    return text.substr(start, text.find('\n', start) - start);
  };
  const auto stampOf = [](const std::string& comment) {
    // 10 is the length of "timestamp:".
    return std::stoll(comment.substr(comment.find("timestamp:") + 10));
  };
  const struct {
    std::vector<std::string> Options;
    std::string Fields;  // after the file's name; TS stands for the timestamp + 7 days
    // Whether a "never expires" warning is expected on standard error.
    bool Warned;
  } cases[] = {
      {{"--expires", "7"}, "\tchannel:stable\texpires:TS\thashed", false},
      {{"--expires", "2099-01-02", "--product", "vynWebBrowser", "--channel", "beta"},
       "\tproduct:vynWebBrowser\tchannel:beta\texpires:4070995200\thashed",
       false},
      {{"--expires", "never"}, "\tchannel:stable\thashed", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Fields);
    std::vector<std::string> args = {"sign", FFile, "--secret-key", FKeys.SecretKeyFile};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const TRun signing = RunVynupdate(args);
    ASSERT_EQ(signing.Exit, 0) << signing.Err;
    EXPECT_TRUE(test::MinisignVerifies(FKeys.PublicKeyFile, FFile));
    const std::string text = signedComment();
    std::string fields = c.Fields;
    if (const std::size_t ts = fields.find("TS"); ts != std::string::npos)
      fields.replace(ts, 2, std::to_string(stampOf(text) + 7 * 86400));
    EXPECT_EQ(text, "timestamp:" + std::to_string(stampOf(text)) + "\tfile:app.INF" + fields);
    EXPECT_EQ(signing.Err.find("never expires") != std::string::npos, c.Warned) << signing.Err;
  }
  // The product a control file's program names is the one signed for.
  WriteFileText(FFile, "[application]\nappname={APP}\\vynWebBrowser\n");
  ASSERT_EQ(RunVynupdate({"sign", FFile, "--secret-key", FKeys.SecretKeyFile}).Exit, 0);
  EXPECT_NE(signedComment().find("\tproduct:vynWebBrowser\tchannel:stable\t"), std::string::npos);
}

// minisign's own encrypted key, its password typed on standard input (one derivation of a
// gigabyte: minisign's own cost).
TEST_F(SignTest, AnEncryptedKeyOfMinisignSignsWithItsPassword) {
  const std::string fixture = VYN_CLI_FIXTURE_DIR;
  const TRun run = RunVynupdate(
      {"sign", FFile, "--secret-key", fixture + "/encrypted-minisign.key"}, "", "secret\n");
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_TRUE(test::MinisignVerifies(fixture + "/encrypted-minisign.pub", FFile));
}

TEST_F(SignTest, WhatCannotBeSignedLeavesNoSignature) {
  const std::string fixture = VYN_CLI_FIXTURE_DIR;
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    std::string Input;
    std::string Error;
  } cases[] = {
      {"a public key",
       {"sign", FFile, "--secret-key", FKeys.PublicKeyFile},
       "",
       "is not a minisign secret key"},
      {"no key file",
       {"sign", FFile, "--secret-key", FEnvironment.Root() + "/none.key"},
       "",
       "cannot read the secret key"},
      {"no password",
       {"sign", FFile, "--secret-key", fixture + "/encrypted-minisign.key"},
       "",
       "no password was given"},
      {"no file",
       {"sign", FEnvironment.Root() + "/none.INF", "--secret-key", FKeys.SecretKeyFile},
       "",
       "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun run = RunVynupdate(c.Args, "", c.Input);
    // Each failure exits 2 and leaves no .minisig beside either file, whether or not that file
    // exists.
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find(c.Error), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(FFile + ".minisig"));
    EXPECT_FALSE(fs::exists(FEnvironment.Root() + "/none.INF.minisig"));
  }
}

}  // namespace
}  // namespace vyn
