#pragma once
// dezaziz.exe run as the engine starts it: from the staging folder, in the application's
// folder, with the documents folder and the log of the case's own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "StagingUnlocked.h"
#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "updater/ApplyJournal.h"

namespace vyn::test {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

// The text of a file once it has some, waiting up to 30 seconds for it.
inline std::string AwaitFileText(const std::string& path) {
  std::string text;
  for (int i = 0; i < 3000 && (text = ReadFileText(path)).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return text;
}

class TDezazizFixture : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string root = std::filesystem::canonical(TestRoot()).string();
    FApp = root + "/app";
    FStaging = root + "/staging/";
    std::filesystem::create_directories(FApp);
    ASSERT_EQ(mkdir(FStaging.c_str(), 0700), 0);
    std::filesystem::copy_file(VYN_DEZAZIZ_PATH, FStaging + "dezaziz.exe");
    FDocs = DocumentsDir();
    // Where the journals are kept, as the updater makes it: cases write journals there.
    std::filesystem::create_directories(JournalFolder());
    chmod(JournalFolder().c_str(), 0700);
  }

  // The pid of a process that has ended.
  static std::string EndedPid() {
    const TProcessResult done = StartProcess({"/bin/true"}, true);
    return std::to_string(done.Pid);
  }

  // The child has ended; it is left for CollectChild.
  static bool Ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
  }

  TProcessResult Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv;
    // LeakSanitizer cannot work in a traced process: it would end it with an error of its own.
    if (!FLauncher.empty() && FLauncher.front() == "/usr/bin/strace") {
      const char* options = std::getenv("ASAN_OPTIONS");
      argv = {"/usr/bin/env",
              std::string("ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0"};
    }
    argv.insert(argv.end(), FLauncher.begin(), FLauncher.end());
    argv.push_back(FStaging + "dezaziz.exe");
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return SpawnChild(argv, -1, FApp);
  }
  // Runs the updater to its end; its exit code.
  int Run(const std::vector<std::string>& arguments) {
    const TProcessResult started = Start(arguments);
    EXPECT_TRUE(started.Started);
    int exitCode = -1;
    EXPECT_TRUE(started.Started && CollectChild(started.Pid, 60000, exitCode));
    AwaitStagingUnlocked();
    return exitCode;
  }
  void AwaitStagingUnlocked() const {
    EXPECT_TRUE(test::AwaitStagingUnlocked(FStaging)) << "the staging folder stayed locked";
  }
  // The command line of an apply of the components with the given logging flag and no restart.
  std::vector<std::string> ApplyArguments(const std::vector<std::string>& components,
                                          const std::string& logging = "L",
                                          const std::string& restart = "null") const {
    std::vector<std::string> arguments{EndedPid(), logging, restart, " ", FStaging};
    arguments.insert(arguments.end(), components.begin(), components.end());
    return arguments;
  }
  void Apply(const std::vector<std::string>& components, const std::string& logging = "L") {
    Run(ApplyArguments(components, logging));
  }
  // An apply with a log of its own: the messages after its three start lines.
  std::vector<std::string> ApplyLogged(const std::vector<std::string>& components) {
    std::filesystem::remove(Log());
    Apply(components);
    return ComponentMessages();
  }

  void Stage(const std::string& name, const std::string& data, mode_t mode = 0644) {
    WriteFileText(FStaging + name, data);
    chmod((FStaging + name).c_str(), mode);
  }

  // The messages of the log; every line must have the log's format.
  std::vector<std::string> LogMessages(const std::string& path = "") const {
    static const std::regex line(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d : \[000\] (.*)\r$)");
    std::vector<std::string> messages;
    for (const std::string& text : Lines(ReadFileText(path.empty() ? Log() : path))) {
      std::smatch match;
      EXPECT_TRUE(std::regex_match(text, match, line)) << text;
      messages.push_back(match[1]);
    }
    return messages;
  }
  // The messages after the three start lines.
  std::vector<std::string> ComponentMessages() const {
    std::vector<std::string> messages = LogMessages();
    EXPECT_GE(messages.size(), 3u);
    messages.erase(messages.begin(), messages.begin() + std::min<size_t>(3, messages.size()));
    return messages;
  }
  std::string Log() const { return FDocs + "/WUPDATE.LOG"; }
  std::string Journal() const { return JournalFile(FApp); }
  std::string UnsettledJournal() const { return UnsettledJournalFile(FApp); }

  static mode_t Mode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  TIsolatedEnvironment FEnvironment;
  std::vector<std::string> FLauncher;  // words the updater is started through (setpriv, say)
  std::string FApp;                    // the application's folder: the updater's current directory
  std::string FStaging;                // with its trailing '/'
  std::string FDocs;
};

}  // namespace vyn::test
