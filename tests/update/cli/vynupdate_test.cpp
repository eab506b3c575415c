// vynupdate as scripts use it: exit status, last line, messages on standard error.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "TestFtpServer.h"
#include "TestHttpServer.h"
#include "VynupdateProcess.h"
#include "platform/Folders.h"
#include "tests/updater/SecondUser.h"

namespace vyn {
namespace {

using test::RunVynupdate;
using test::StartVynupdate;
using test::TRun;

// Writes a control file under the test root's srv folder and returns its full path, so a case can
// pass it to "check" as the address. The folder is created first so the write never fails for want
// of it.
std::string WriteControlFile(const std::string& name, const std::string& text) {
  const std::string path = test::TestRoot() + "/srv/" + name;
  ForceDirectories(test::TestRoot() + "/srv");
  test::WriteFileText(path, text);
  return path;
}

// A malformed command line must end with exit status 2, print a message starting "vynupdate: " on
// standard error, and print nothing on standard output, so a script reading the last output line
// finds no result.
TEST(VynupdateTest, HelpAndBadCommandLines) {
  const TRun help = RunVynupdate({"--help"});
  EXPECT_EQ(help.Exit, 0);
  EXPECT_NE(help.Out.find("Usage: vynupdate check ADDRESS"), std::string::npos);
  EXPECT_NE(help.Out.find("--signature-check"), std::string::npos);
  EXPECT_NE(help.Out.find("vynupdate run ADDRESS"), std::string::npos);
  EXPECT_NE(help.Out.find("--no-win-temp-dir"), std::string::npos);
  EXPECT_NE(help.Out.find("vynupdate make-patch OLD NEW PATCH"), std::string::npos);

  // These cover missing and extra operands, an unknown command and option, out-of-range or unknown
  // option values, an option lacking its value, and unusable folders. The empty vector runs
  // vynupdate with no arguments at all.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"check"},
      {"fetch", "x"},
      {"check", "a", "b"},
      {"check", "x", "--bogus"},
      {"check", "x", "--type", "gopher"},
      {"check", "x", "--port", "0"},
      {"check", "x", "--port", "70000"},
      {"check", "x", "--timeout", "-5"},
      {"check", "x", "--auth", "sometimes"},
      {"check", "x", "--version-check", "never"},
      {"check", "x", "--date-separator", "ab"},
      {"check", "x", "--log"},
      {"run"},
      {"news", "a", "b"},
      {"run", "x", "--prompt", "sometimes"},
      {"run", "x", "--app-dir", "/nowhere/at/all"},
      {"run", "x", "--temp-dir", ""},
      {"make-patch", "old", "new"},
      {"make-patch", "old", "new", "patch", "more"},
  };
  for (const auto& args : bad) {
    const TRun run = RunVynupdate(args);
    // The failure message names the last argument, which is usually the offending value. An empty
    // args list would make back() undefined, hence the check.
    EXPECT_EQ(run.Exit, 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(run.Err.find("vynupdate: "), std::string::npos);
    EXPECT_EQ(run.Out, "");
  }
}

// Each case runs "check" on a local control file and compares the exit status and the last output
// line. Across the cases, exit 0 goes with a newer release, 1 with none, and 2 with a failure such
// as a bad signature or an unread control file.
TEST(VynupdateTest, LocalControlFiles) {
  struct TCase {
    std::string Text;
    std::vector<std::string> Options;
    int Exit;
    std::string Last;
  } cases[] = {
      {"[update]\nunconditional=1\n", {}, 0, "8 wrUnconditional"},
      {"[update]\ndescr=nothing\n", {}, 1, "7 wrNoNewVersion"},
      {"[update]\ndate=2999-01-31\n",
       {"--date-format", "yyyy-mm-dd", "--date-separator", "-"},
       0,
       "6 wrNewByDate"},
      {"[update]\nsignature=Other\nunconditional=1\n",
       {"--signature-check"},
       2,
       "5 wrBadSignature"},
      {"[update]\nsignature=Other\nunconditional=1\n",
       {"--signature", "Other", "--signature-check"},
       0,
       "8 wrUnconditional"},
      {"[update]\nlocalversion=/nowhere\nnewsize=5\n",
       {"--version-check", "always"},
       0,
       "9 wrNewBySize"},
      {"[update]\nunconditional=1\n;" + std::string(100, '0') + "\n",
       {"--max-control-size", "64"},
       2,
       "4 wrNoControlFile"},
      {"[update]\nunconditional=1\n;" + std::string(100, '0') + "\n",
       {"--max-control-size", "200"},
       0,
       "8 wrUnconditional"},
  };
  // Every case rewrites the same u.inf, so each run sees only its own text. In the size pair the
  // text is 9 + 16 + 1 + 100 + 1 = 127 bytes, so a limit of 64 rejects it and 200 accepts it.
  for (const auto& c : cases) {
    std::vector<std::string> args = {"check", WriteControlFile("u.inf", c.Text)};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    const TRun run = RunVynupdate(args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Text << run.Err;
    EXPECT_EQ(run.LastLine(), c.Last) << c.Text;
  }
}

// A missing control file gives exit 2 and wrNoControlFile, and its [925] message goes both to
// standard error and to the log.
TEST(VynupdateTest, MissingControlFile) {
  // The log is read back from the test root below, so the run's working folder is expected to be
  // the test root.
  const TRun run = RunVynupdate({"check", test::TestRoot() + "/nothing.inf", "--log", "bare.log"});
  EXPECT_EQ(run.Exit, 2);
  EXPECT_EQ(run.LastLine(), "4 wrNoControlFile");
  EXPECT_NE(run.Err.find("[925] Update control file not found (2, 0)\n"), std::string::npos);
  // A bare log name lies in the current folder.
  EXPECT_NE(test::ReadFileText(test::TestRoot() + "/bare.log").find("[925]"), std::string::npos);
}

// The server demands basic authentication and the credentials are given both in the address and as
// options. The check must succeed yet show only the masked "u:***@" form, never the password, on
// standard error or in the log.
TEST(VynupdateTest, HttpCheckWithLogAndMaskedPassword) {
  test::TTestHttpServer server;
  server.ServeWithBasicAuth("/files/app.INF", "[update]\ndate=01/01/2999\n", "u", "topsecret");
  server.Start();
  const std::string address = server.Url("/files/app.INF");
  const std::string withUser = "http://u:topsecret@" + address.substr(7);
  const std::string log = test::TestRoot() + "/logs/vynupdate.log";

  // The control file's date of 01/01/2999 lies in the future, so the release counts as newer by
  // date and the last line is wrNewByDate.
  const TRun run = RunVynupdate({"check", withUser, "--user", "u", "--password", "topsecret",
                                 "--log", log, "--timeout", "5000"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.LastLine(), "6 wrNewByDate");
  EXPECT_NE(run.Err.find("[918] Checking for Internet connection (3, 0)\n"), std::string::npos);
  EXPECT_NE(run.Err.find("[929] New version found : 01/01/2999 (5, 0)\n"), std::string::npos);
  EXPECT_NE(run.Err.find("u:***@"), std::string::npos);
  EXPECT_EQ(run.Err.find("topsecret"), std::string::npos);
  // The log uses a different layout from standard error, "(Status:3) (Error:0)" instead of "(3,
  // 0)", so the log text is matched in its own form.
  const std::string logText = test::ReadFileText(log);
  EXPECT_NE(logText.find("[926] Update control file found (Status:3) (Error:0)"),
            std::string::npos);
  EXPECT_EQ(logText.find("topsecret"), std::string::npos);

  // Without credentials the server answers 401. This shows in the [916] message and ends as exit 2
  // with wrNoControlFile.
  const TRun refused = RunVynupdate({"check", address});
  EXPECT_EQ(refused.Exit, 2);
  EXPECT_EQ(refused.LastLine(), "4 wrNoControlFile");
  EXPECT_NE(refused.Err.find("[916] Http status : 401 (6, 401)"), std::string::npos);
}

// Certificates are verified unless the check is switched off.
TEST(VynupdateTest, HttpsCertificates) {
  // The true argument gives an HTTPS server. Its certificate file, passed to the first run, is
  // what lets that run accept the server.
  test::TTestHttpServer server(true);
  server.Serve("/app.inf", "[update]\nunconditional=1\n");
  server.Start();
  const std::string address = server.Url("/app.inf");

  const TRun trusted = RunVynupdate({"check", address}, server.CertificateFile());
  EXPECT_EQ(trusted.Exit, 0) << trusted.Err;
  EXPECT_EQ(trusted.LastLine(), "8 wrUnconditional");

  // Without that certificate the server is not trusted, and the run fails exactly as it does for a
  // control file that cannot be fetched.
  const TRun untrusted = RunVynupdate({"check", address});
  EXPECT_EQ(untrusted.Exit, 2);
  EXPECT_EQ(untrusted.LastLine(), "4 wrNoControlFile");

  const TRun unchecked = RunVynupdate({"check", address, "--no-cert-check"});
  EXPECT_EQ(unchecked.Exit, 0) << unchecked.Err;
  EXPECT_EQ(unchecked.LastLine(), "8 wrUnconditional");
}

// A server is started only to learn a port, then destroyed at the end of the inner block, so
// nothing listens there when vynupdate connects.
TEST(VynupdateTest, NoServerListening) {
  int port;
  {
    test::TTestHttpServer server;
    server.Start();
    port = server.Port();
  }
  // The 2000 timeout bounds the wait. The refused connection is reported as [917] and gives exit
  // 2.
  const TRun run = RunVynupdate(
      {"check", "http://127.0.0.1:" + std::to_string(port) + "/x.inf", "--timeout", "2000"});
  EXPECT_EQ(run.Exit, 2);
  EXPECT_EQ(run.LastLine(), "4 wrNoControlFile");
  EXPECT_NE(run.Err.find("[917] File not found"), std::string::npos);
}

// The address carries host, port and a two-level path. The messages show the engine connecting to
// the host alone, then changing into "pub/updates" without the leading slash before fetching
// app.inf.
TEST(VynupdateTest, FtpAddressGivesHostPortAndDirectory) {
  const std::string root = test::TestRoot() + "/ftproot";
  ForceDirectories(root + "/pub/updates");
  test::WriteFileText(root + "/pub/updates/app.inf", "[update]\nunconditional=1\n");
  test::TTestFtpServer ftp(root, "user", "pw");
  const std::string address =
      "ftp://127.0.0.1:" + std::to_string(ftp.Port()) + "/pub/updates/app.inf";

  const TRun run =
      RunVynupdate({"check", address, "--user", "user", "--password", "pw", "--passive"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.LastLine(), "8 wrUnconditional");
  EXPECT_NE(run.Err.find("[923] Connect to host : 127.0.0.1 (3, 0)"), std::string::npos);
  EXPECT_NE(run.Err.find("[974] Change FTP directory to : pub/updates (3, 0)"), std::string::npos);

  // A wrong password fails at login and reports wrCannotOpen, not wrNoControlFile, so scripts can
  // tell the two failures apart.
  const TRun wrongPassword =
      RunVynupdate({"check", address, "--user", "user", "--password", "nope"});
  EXPECT_EQ(wrongPassword.Exit, 2);
  EXPECT_EQ(wrongPassword.LastLine(), "2 wrCannotOpen");
}

// Counts the entries directly inside folder. A missing folder sets ec and counts as zero, which
// the signal test accepts as "no leftover file".
int CountFiles(const std::string& folder) {
  std::error_code ec;
  int n = 0;
  for (auto it = std::filesystem::directory_iterator(folder, ec);
       !ec && it != std::filesystem::directory_iterator(); ++it)
    ++n;
  return n;
}

// Ends vynupdate with SIGTERM, then with SIGINT, in the middle of a slow download. Each time it
// must die by that very signal, leave its per-user staging folder empty, and write a [964] line to
// its error output.
TEST(VynupdateTest, EndedBySignalItLeavesNoTemporaryFile) {
  using namespace std::chrono_literals;
  test::TIsolatedEnvironment environment;
  // These are static so the capture-less lambdas below can reach them. blocks counts the chunks
  // sent; release stops the stream.
  static std::atomic<bool> release;
  static std::atomic<int> blocks;
  release = false;
  test::TTestHttpServer server;
  server.Server().Get("/slow.inf", [](const httplib::Request&, httplib::Response& res) {
    // Announces 1 << 20 = 1048576 bytes but sends 4096 every 20 ms: 256 chunks take about 5
    // seconds, long enough to interrupt. Returning false once release is set ends the provider.
    res.set_content_provider(1 << 20, "text/plain", [](size_t, size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(20ms);
      ++blocks;
      return !release && sink.write(std::string(4096, ';').data(), 4096);
    });
  });
  server.Start();
  // The staging folder name ends in the effective user id, for example vynupdate-1000 for uid
  // 1000. Counting its files shows whether a partial download survived.
  const std::string staging = test::TestRoot() + "/tmp/vynupdate-" + std::to_string(geteuid());
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    blocks = 0;
    const pid_t pid = StartVynupdate({"check", server.Url("/slow.inf")});
    ASSERT_GT(pid, 0);
    // Ended while its bytes are on their way, after some have arrived.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // Waits, for at most 60 seconds, until three chunks have gone out, so the signal arrives after
    // bytes have been received and not before the connection is made.
    while (blocks < 3 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    ASSERT_GE(blocks, 3);
    kill(pid, signal);
    int status = 0;
    // Reaps the child. WIFSIGNALED with the matching WTERMSIG shows it ended from the signal
    // itself rather than by calling exit.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(CountFiles(staging), 0);
    // The test expects the started process's standard error in err.txt under the test root, and
    // the [964] line there.
    EXPECT_NE(test::ReadFileText(test::TestRoot() + "/err.txt").find("[964]"), std::string::npos);
  }
  // Stops any stream still being served, so no provider keeps sending after the test ends.
  release = true;
}

// A release served over HTTP for "run" and "news": its control file is built per case.
class VynupdateRunTest : public ::testing::Test {
protected:
  // Serves the files every run case refers to. /u.inf is built from FControl on each request, so a
  // case changes the release by assigning FControl before it runs.
  void SetUp() override {
    FServer.Serve("/a.bin", "first file");
    FServer.Serve("/news.txt", "Nouveau : plus rapide\r\n");
    FServer.Serve("/licence.txt", "Licence text");
    FServer.Serve("/news.rtf",
                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\b Nouveaut\\'e9s}\\par "
                  "Plus \\u8364? rapide}");
    FServer.Server().Get("/u.inf", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(FControl, "text/plain");
    });
    FServer.Start();
    FAppDir = test::TestRoot() + "/app";
    ForceDirectories(FAppDir);
  }
  // Prefixes rest with an unconditional update section, so every run finds a newer release, and
  // puts the address and application folder before the case's own options.
  TRun Run(const std::string& rest, std::vector<std::string> options) {
    FControl = "[update]\nunconditional=1\n" + rest;
    std::vector<std::string> args = {"run", FServer.Url("/u.inf"), "--app-dir", FAppDir};
    args.insert(args.end(), options.begin(), options.end());
    return RunVynupdate(args);
  }
  // One file whose target {APP}\sub resolves under --app-dir to FAppDir/sub. Tests look for
  // FAppDir/sub/a.bin to see whether it was fetched.
  std::string OneFile() const {
    return "[files]\ncount=1\n[file1]\nurl=" + FServer.Url("/a.bin") + "\ntargetdir={APP}\\sub\n";
  }

  // Declared before the server, so it is constructed before the server and destroyed after it.
  test::TIsolatedEnvironment FEnvironment;
  test::TTestHttpServer FServer;
  std::string FControl;
  std::string FAppDir;
};

// Runs once plainly and once with --thread. Both must print the message, the news and the licence
// and fetch the file; only the threaded run logs [960].
TEST_F(VynupdateRunTest, ARunPrintsItsDialogsAndFetchesIntoTheApplicationFolder) {
  for (const bool threaded : {false, true}) {
    SCOPED_TRACE(threaded);
    std::filesystem::remove_all(FAppDir + "/sub");
    std::vector<std::string> options = {"--yes"};
    if (threaded) options.push_back("--thread");
    // The "\\n" in msg puts a backslash and an n in the control file, and the output expects a
    // real line break in its place.
    const TRun run =
        Run("[action]\nmsg=Bonjour\\nmonde\n[whatsnew]\nfile=" + FServer.Url("/news.txt") +
                "\n[eula]\nfile=" + FServer.Url("/licence.txt") + "\n" + OneFile(),
            options);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_NE(run.Out.find("Bonjour\nmonde\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("== What's new ==\nNouveau : plus rapide"), std::string::npos);
    EXPECT_NE(run.Out.find("Licence text"), std::string::npos);
    EXPECT_EQ(test::ReadFileText(FAppDir + "/sub/a.bin"), "first file");
    EXPECT_NE(run.Err.find("[948] Finished processing update control file"), std::string::npos);
    // Comparing the search result with threaded checks both directions: [960] appears with
    // --thread and is absent without it.
    EXPECT_EQ(run.Err.find("[960]") != std::string::npos, threaded);
    // Taken without a key over plain HTTP, as ever, but not silently.
    EXPECT_NE(run.Err.find("[987] Update neither signed nor over verified HTTPS : " +
                           FServer.Url("/u.inf") + " (3, 0)"),
              std::string::npos)
        << run.Err;
  }
}

// Each case clears FAppDir/sub, runs, and compares the exit status and whether a.bin arrived.
// Declining a query or the licence gives 1 and a failed download gives 2.
TEST_F(VynupdateRunTest, AnswersAndExitStatus) {
  const std::string query = "[action]\nquery=Continuer ?\n" + OneFile();
  struct TCase {
    const char* Name;
    std::string Rest;
    std::vector<std::string> Options;
    int Exit;
    bool Fetched;
  } cases[] = {
      {"query answered no", query, {"--no"}, 1, false},
      // No terminal on standard input and neither option: the question is refused.
      {"query without a terminal", query, {}, 1, false},
      {"query answered yes", query, {"--yes"}, 0, true},
      {"licence refused",
       "[eula]\nfile=" + FServer.Url("/licence.txt") + "\n" + OneFile(),
       {"--no"},
       1,
       false},
      {"once-only download question refused", OneFile(), {"--prompt", "once", "--no"}, 0, false},
      {"a failed download",
       "[files]\ncount=1\n[file1]\nurl=" + FServer.Url("/gone.bin") + "\n",
       {"--yes"},
       2,
       false},
  };
  // The --prompt once case with --no ends with exit 0 yet fetches nothing, so declining that
  // question is not treated like declining a query.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(FAppDir + "/sub");
    const TRun run = Run(c.Rest, c.Options);
    EXPECT_EQ(run.Exit, c.Exit) << run.Err;
    EXPECT_EQ(FileExists(FAppDir + "/sub/a.bin"), c.Fetched);
  }

  // Nothing newer, and no control file at all.
  const std::string current = FAppDir + "/current.exe";
  test::WriteFileText(current, "installed");
  // localversion names an existing file and the release date is 01/01/2000, so nothing newer is
  // found and "run" exits 1. An address with no file behind it exits 2.
  FControl = "[update]\ndate=01/01/2000\nlocalversion=" + current + "\n" + OneFile();
  EXPECT_EQ(RunVynupdate({"run", FServer.Url("/u.inf"), "--yes"}).Exit, 1);
  EXPECT_EQ(RunVynupdate({"run", FServer.Url("/none.inf"), "--yes"}).Exit, 2);
}

// The control file asks for an application update. vynupdate fetches the _NEW components, asks to
// shut the program down, spawns the updater ([958]) and ends. The updater then swaps the files and
// restarts restarted.sh with appparam, which the test polls for.
TEST_F(VynupdateRunTest, ARunWithComponentsHandsOverToTheUpdaterWhichRestartsTheNewVersion) {
  using namespace std::chrono_literals;
  // The program's new version records that it ran, and how.
  test::TTestHttpServer server;
  // Each version of the script writes its prefix and arguments to restarted.txt. "new:two words|"
  // shows the new script ran and got appparam as a single argument; two arguments would give
  // "new:two|new:words|".
  server.Serve("/restarted.sh_NEW", "#!/bin/sh\nprintf 'new:%s|' \"$@\" > restarted.txt\n");
  server.Serve("/app.bin_NEW", "new data");
  server.Server().Get("/u.inf", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "[update]\nunconditional=1\n[application]\nappupdate=1\n"
        "appname={APP}\\restarted.sh\nappparam=two words\n"
        "appcomps=restarted.sh_NEW app.bin_NEW\n[files]\ncount=2\n[file1]\nurl=" +
            server.Url("/restarted.sh_NEW") + "\n[file2]\nurl=" + server.Url("/app.bin_NEW") + "\n",
        "text/plain");
  });
  server.Start();
  test::WriteFileText(FAppDir + "/app.bin", "old data");
  const std::string program = FAppDir + "/restarted.sh";
  test::WriteFileText(program, "#!/bin/sh\nprintf 'old:%s|' \"$@\" > restarted.txt\n");
  // The old program is made executable so the test can check that its replacement keeps mode 0755.
  chmod(program.c_str(), 0755);

  // A user updates a copy of their own; run as root, vynupdate would not restart it.
  std::vector<std::string> launcher;
  // As root, the run goes through a second user who is given the test root. If no such user can be
  // used, the test is skipped.
  if (geteuid() == 0) {
    if (const std::string why = test::SecondUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
    test::GiveTestRootToSecondUser();
    launcher = test::AsSecondUser({});
  }
  const TRun run = test::RunVynupdateThrough(
      launcher, {"run", server.Url("/u.inf"), "--app-dir", FAppDir, "--yes", "--logging"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Out.find("Shutdown application to update executable files ?"), std::string::npos);
  EXPECT_NE(run.Err.find("[958] Spawn "), std::string::npos);
  // The updater waits for vynupdate to end, replaces both files, starts the new version and
  // logs that last.
  const std::string logFile = DocumentsDir() + "/WUPDATE.LOG";
  // Both must hold: the new script has written its output and the shared log has the updater's
  // restart line. The loop below waits for this for up to 60 seconds.
  const auto restarted = [&] {
    return test::ReadFileText(FAppDir + "/restarted.txt") == "new:two words|" &&
           test::ReadFileText(logFile).find(" : [000] UPD has EXE restarted") != std::string::npos;
  };
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!restarted() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_EQ(test::ReadFileText(FAppDir + "/restarted.txt"), "new:two words|");
  EXPECT_EQ(test::ReadFileText(FAppDir + "/app.bin"), "new data");
  struct stat st {};
  ASSERT_EQ(stat(program.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);  // the replaced program stays executable
  // After a successful update no WUPDATE.INI is left in the documents folder.
  EXPECT_FALSE(FileExists(DocumentsDir() + "/WUPDATE.INI"));
  // The engine and the updater write one log.
  const std::string log = test::ReadFileText(logFile);
  EXPECT_NE(log.find("[958] Spawn "), std::string::npos);
  EXPECT_NE(log.find(" : [000] Upd copying file : "), std::string::npos);
  EXPECT_NE(log.find(" : [000] UPD has EXE restarted"), std::string::npos);
}

// Builds a 200000-byte program and a copy differing in five bytes, makes a patch with make-patch,
// and serves it as the app.PAT component. The updater must then turn FAppDir/app into the new
// bytes and keep it executable.
TEST_F(VynupdateRunTest, APatchComponentIsAppliedByTheUpdaterWithTheToolTheProgramCarries) {
  using namespace std::chrono_literals;
  std::string oldProgram(200000, 'a');
  // Every 97th byte becomes a letter taken from its offset; for example, offset 97 gives 'a' + 97
  // % 26 = 't', so the content is not one repeated byte.
  for (size_t i = 0; i < oldProgram.size(); i += 97)
    oldProgram[i] = static_cast<char>('a' + i % 26);
  std::string newProgram = oldProgram;
  // Offsets 1000 to 1004 become "fixed" and the length stays 200000, matching the sizes in the
  // make-patch summary checked below.
  newProgram.replace(1000, 5, "fixed");
  const std::string work = test::TestRoot() + "/publisher/";
  ForceDirectories(work);
  test::WriteFileText(work + "old", oldProgram);
  test::WriteFileText(work + "new", newProgram);
  const TRun made = RunVynupdate({"make-patch", work + "old", work + "new", work + "app.PAT"});
  ASSERT_EQ(made.Exit, 0) << made.Err;
  EXPECT_NE(made.Out.find("old 200000 bytes, new 200000 bytes, patch "), std::string::npos);

  test::TTestHttpServer server;
  server.Serve("/app.PAT", test::ReadFileText(work + "app.PAT"));
  server.Server().Get("/u.inf", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "[update]\nunconditional=1\n[application]\nappupdate=1\nappname=null\n"
        "appcomps=app.PAT\n[files]\ncount=1\n[file1]\nurl=" +
            server.Url("/app.PAT") + "\n",
        "text/plain");
  });
  server.Start();
  test::WriteFileText(FAppDir + "/app", oldProgram);
  chmod((FAppDir + "/app").c_str(), 0755);

  const TRun run =
      RunVynupdate({"run", server.Url("/u.inf"), "--app-dir", FAppDir, "--yes", "--apply-patch"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  // The patch is applied by the updater after vynupdate has ended, so the file is polled for up to
  // 60 seconds.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (test::ReadFileText(FAppDir + "/app") != newProgram &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_EQ(test::ReadFileText(FAppDir + "/app"), newProgram);
  struct stat st {};
  ASSERT_EQ(stat((FAppDir + "/app").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
}

// "news" prints only the whatsnew text and exits 0. With no whatsnew section it exits 1, and with
// a missing control file it exits 2.
TEST_F(VynupdateRunTest, NewsPrintsTheTextOfANewerRelease) {
  FControl = "[update]\nunconditional=1\n[whatsnew]\nfile=" + FServer.Url("/news.txt") + "\n";
  const TRun news = RunVynupdate({"news", FServer.Url("/u.inf")});
  EXPECT_EQ(news.Exit, 0) << news.Err;
  // The served text ends in CRLF, yet the output must end in a single "\n".
  EXPECT_EQ(news.Out, "Nouveau : plus rapide\n");

  FControl = "[update]\nunconditional=1\n";
  EXPECT_EQ(RunVynupdate({"news", FServer.Url("/u.inf")}).Exit, 1);
  EXPECT_EQ(RunVynupdate({"news", FServer.Url("/none.inf")}).Exit, 2);
}

TEST_F(VynupdateRunTest, RichTextIsPrintedAsItsText) {
  const std::string whatsNew = "[whatsnew]\nfile=" + FServer.Url("/news.rtf") + "\n";
  const TRun run = Run(whatsNew, {"--yes"});
  EXPECT_EQ(run.Exit, 1) << run.Err;  // nothing to fetch
  EXPECT_NE(run.Out.find("== What's new ==\nNouveautés\nPlus € rapide\n"), std::string::npos)
      << run.Out;
  EXPECT_EQ(run.Out.find("rtf"), std::string::npos) << run.Out;

  // "news" prints the same converted text, without the "== What's new ==" heading that "run" adds.
  FControl = "[update]\nunconditional=1\n" + whatsNew;
  const TRun news = RunVynupdate({"news", FServer.Url("/u.inf")});
  EXPECT_EQ(news.Exit, 0) << news.Err;
  EXPECT_EQ(news.Out, "Nouveautés\nPlus € rapide\n");
}

}  // namespace
}  // namespace vyn
