/*
 * Tests for the process helpers. They cover SplitCommandLine's splitting rule, exit codes from
 * StartProcess and StartCommandLine, the PATH search and start errors, the working directory,
 * WaitForProcessEnd and detail::PollForProcessEnd for children, zombies and non-children, and
 * OpenWithDesktop refusing an empty target. Most cases run the process_helper program from
 * VYN_TEST_HELPER_DIR with a mode word such as exit, signal, cwd, wait-file, wait-pid or poll-pid.
 * Every start is checked through TProcessResult's Started, Pid, ExitCode and Error fields.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "TestEnvironment.h"

namespace {

using vyn::SplitCommandLine;
using vyn::StartProcess;
using vyn::WaitForProcessEnd;
using Args = std::vector<std::string>;

const std::string kHelper = std::string(VYN_TEST_HELPER_DIR) + "/process_helper";

struct TSplitCase {
  const char* CommandLine;
  Args Expected;
};

TEST(SplitCommandLine, FollowsTheUpdaterRule) {
  // Double quotes group text, and a backslash is never an escape, so "C:\Temp\" keeps its final
  // backslash. An empty quote pair adds no argument, and an unterminated quote runs to the end of
  // the line.
  const TSplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"  lead trail  ", {"lead", "trail"}},
      {"a\tb\nc", {"a", "b", "c"}},  // every control character separates
      {"1234 L prog \" \" \"C:\\Temp\\\" x.exe",
       {"1234", "L", "prog", " ", "C:\\Temp\\", "x.exe"}},  // quoted space; backslash is plain
      {"\"C:\\Program Files\\App\\\"", {"C:\\Program Files\\App\\"}},
      {"\"\" a", {"a"}},     // empty quotes at the start vanish
      {"\"\"\"\"b", {"b"}},  // each pair is skipped
      {"a \"\" b", {"a", "b"}},
      {"a\"\"b", {"ab"}},  // inside an argument they are dropped
      {"pre\"fix text\"post next", {"prefix textpost", "next"}},
      {"\"unterminated text", {"unterminated text"}},
      {"C:\\dir\\ \"a\\\"", {"C:\\dir\\", "a\\"}},
      {"caf\xc3\xa9 x", {"caf\xc3\xa9", "x"}},  // bytes above 127 are not separators
  };
  for (const TSplitCase& c : cases)
    EXPECT_EQ(SplitCommandLine(c.CommandLine), c.Expected)
        << "command line: [" << c.CommandLine << "]";
}

TEST(StartProcess, WaitedExitCodes) {
  // The second argument true makes the call wait and report the child's exit code.
  EXPECT_EQ(StartProcess({kHelper, "exit", "0"}, true).ExitCode, 0);
  EXPECT_EQ(StartProcess({kHelper, "exit", "3"}, true).ExitCode, 3);
  EXPECT_EQ(vyn::StartCommandLine(kHelper + " exit 7", true).ExitCode, 7);

  // An ignored signal in the parent must not stay ignored in the child.
  auto previous = signal(SIGTERM, SIG_IGN);
  // The child must reset SIGTERM to its default action, or the helper would survive. Death by a
  // signal is reported as 128 plus its number, so SIGTERM (15) gives 143.
  vyn::TProcessResult killed = StartProcess({kHelper, "signal", std::to_string(SIGTERM)}, true);
  signal(SIGTERM, previous);
  EXPECT_TRUE(killed.Started);
  EXPECT_EQ(killed.ExitCode, 128 + SIGTERM);
}

TEST(StartProcess, SearchesPath) {
  // A bare name such as "true" is found through PATH.
  vyn::TProcessResult result = StartProcess({"true"}, true);
  EXPECT_TRUE(result.Started);
  EXPECT_GT(result.Pid, 0);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(StartProcess({"false"}, true).ExitCode, 1);
}

TEST(StartProcess, MissingProgramIsNotStarted) {
  // An empty name, an empty argv and every path that does not exist all report ENOENT with Pid -1.
  // A file without execute permission reports EACCES.
  for (const Args& argv : {Args{"vyn-no-such-program-here"}, Args{"/nonexistent/dir/program"},
                           Args{"./no-such-program"}, Args{""}, Args{}}) {
    vyn::TProcessResult result = StartProcess(argv, true);
    EXPECT_FALSE(result.Started) << (argv.empty() ? "(empty)" : argv[0]);
    EXPECT_EQ(result.Error, ENOENT);
    EXPECT_EQ(result.Pid, -1);
  }
  const std::string plain = vyn::test::TestRoot() + "/not-executable";
  vyn::test::WriteFileText(plain, "data");
  vyn::TProcessResult result = StartProcess({plain}, true);
  EXPECT_FALSE(result.Started);
  EXPECT_EQ(result.Error, EACCES);
}

TEST(StartProcess, HonoursWorkDir) {
  const std::string dir = vyn::test::TestRoot() + "/work dir";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  const std::string out = vyn::test::TestRoot() + "/cwd.txt";
  // The third argument is the child's working folder. realpath is used because the helper writes
  // its resolved cwd, and the test root may lie behind symlinks.
  vyn::TProcessResult result = StartProcess({kHelper, "cwd", out}, true, dir);
  ASSERT_TRUE(result.Started);
  EXPECT_EQ(result.ExitCode, 0);
  char real[PATH_MAX];
  ASSERT_TRUE(realpath(dir.c_str(), real));
  EXPECT_EQ(vyn::test::ReadFileText(out), real);

  // A relative program path is still taken from the caller's directory.
  ASSERT_EQ(chdir(VYN_TEST_HELPER_DIR), 0);
  EXPECT_EQ(StartProcess({"./process_helper", "exit", "4"}, true, dir).ExitCode, 4);

  // A work dir that does not exist means the process is not started, and Error is nonzero.
  vyn::TProcessResult missing = StartProcess({kHelper, "exit", "0"}, true, dir + "/missing");
  EXPECT_FALSE(missing.Started);
  EXPECT_NE(missing.Error, 0);
}

TEST(WaitForProcessEnd, EndedOrInvalidProcessReturnsAtOnce) {
  vyn::TProcessResult result = StartProcess({kHelper, "exit", "0"}, true);
  ASSERT_TRUE(result.Started);
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitForProcessEnd(result.Pid, 5000));
  // A pid of 0 or -1 counts as already ended. Every call in this test must return within 2 seconds
  // in total.
  EXPECT_TRUE(WaitForProcessEnd(0));
  EXPECT_TRUE(WaitForProcessEnd(-1));
  EXPECT_TRUE(vyn::detail::PollForProcessEnd(result.Pid, 5000));
  EXPECT_TRUE(vyn::detail::PollForProcessEnd(-1, 5000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// A child that is not waited for ends as a zombie first: neither way of waiting may take that
// for a running process.
TEST(WaitForProcessEnd, UnwaitedChildEnds) {
  // The child is not reaped here and becomes a zombie, and both the waiting and polling forms must
  // still report it as ended.
  for (bool polling : {false, true}) {
    vyn::TProcessResult result = StartProcess({kHelper, "exit", "0"}, false);
    ASSERT_TRUE(result.Started);
    EXPECT_TRUE(polling ? vyn::detail::PollForProcessEnd(result.Pid, 10000)
                        : WaitForProcessEnd(result.Pid, 10000));
  }
}

TEST(WaitForProcessEnd, TimesOutWhileRunning) {
  const std::string marker = vyn::test::TestRoot() + "/release";
  vyn::TProcessResult sleeper = StartProcess({kHelper, "wait-file", marker}, false);
  ASSERT_TRUE(sleeper.Started);
  // While the helper waits for its marker, both forms time out with false. A timeout of 0 makes a
  // single check.
  EXPECT_FALSE(WaitForProcessEnd(sleeper.Pid, 100));
  EXPECT_FALSE(WaitForProcessEnd(sleeper.Pid, 0));
  EXPECT_FALSE(vyn::detail::PollForProcessEnd(sleeper.Pid, 120));
  // Creating the marker file releases the helper so it can exit.
  vyn::test::WriteFileText(marker, "");
  EXPECT_TRUE(WaitForProcessEnd(sleeper.Pid, 10000));
}

// The updater waits for its parent, which is not its child: a second helper waits here for a
// sibling and must end only after the sibling has.
TEST(WaitForProcessEnd, WaitsForANonChild) {
  for (const char* mode : {"wait-pid", "poll-pid"}) {
    const std::string marker = vyn::test::TestRoot() + "/release-" + mode;
    vyn::TProcessResult sleeper = StartProcess({kHelper, "wait-file", marker}, false);
    ASSERT_TRUE(sleeper.Started);
    // The waiter helper watches its sibling's pid and must still be running 400 ms later, because
    // the sibling has not yet been released.
    vyn::TProcessResult waiter = StartProcess({kHelper, mode, std::to_string(sleeper.Pid)}, false);
    ASSERT_TRUE(waiter.Started);
    EXPECT_FALSE(WaitForProcessEnd(waiter.Pid, 400)) << mode << " ended before the sibling";
    vyn::test::WriteFileText(marker, "");
    EXPECT_TRUE(WaitForProcessEnd(waiter.Pid, 10000)) << mode;
    // The sleeper has already ended, so a zero timeout returns true at once.
    EXPECT_TRUE(WaitForProcessEnd(sleeper.Pid, 0));
  }
}

TEST(OpenWithDesktop, EmptyTargetIsRefused) {
  EXPECT_FALSE(vyn::OpenWithDesktop(""));
}

}  // namespace
