// The numbered message channel, the log file and its location, and password masking.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "EngineProbe.h"
#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "update/log/LogFile.h"
#include "update/log/LogMask.h"
#include "update/log/Messages.h"
#include "update/VudIvazoz.h"

namespace vyn {
namespace {

// Every case that writes a log starts without one, in a documents folder of its own.
class FreshLogFolder : public ::testing::Test {
  test::TIsolatedEnvironment FFolder;
};

using LogStatusTest = FreshLogFolder;
using LogFileTest = FreshLogFolder;

TEST(MessageTableTest, TextsAndFormatting) {
  EXPECT_EQ(FormatMessage(msgControlFileFound, "ignored"), "Update control file found");
  EXPECT_EQ(FormatMessage(msgDownload, "a.zip"), "Download : a.zip");
  EXPECT_EQ(FormatMessage(msgStartUpdate, "x"), "Start update : x ---------------------------");
  EXPECT_EQ(FormatMessage(msgDownloadUpdateFile, "x"), "Download update file : ");
  EXPECT_EQ(FormatMessage(msgDownloadingTitle, ""), "Downloading...");
  for (int id : {907, 908, 996, 0, -1}) EXPECT_EQ(FormatMessage(id, "x"), "") << id;
  for (int id = 909; id <= 995; ++id) EXPECT_FALSE(MessageText(id).empty()) << id;
  // Each reason for refusing an update has its own text, apart from the invalid signature's.
  std::set<std::string> refusals{MessageText(msgInvalidSignature)};
  for (int id = 980; id <= 995; ++id) refusals.insert(MessageText(id));
  EXPECT_EQ(refusals.size(), 17u);
  EXPECT_EQ(FormatMessage(msgUnknownKey, "14948F895E7FB7C9"),
            "Update control file signed by an unknown key : 14948F895E7FB7C9");
}

TEST_F(LogStatusTest, LineFormatInTheDocumentsFolder) {
  TVudIvazoz engine;
  engine.Logging = true;
  engine.LogStatus(msgControlFileFound, "", 3, 0);
  engine.LogStatus(msgNoNewVersion, "with an argument", 4, 0);
  engine.LogStatus(msgSizeMismatch, "http://x/y", 20, 10);
  const std::string log = test::ReadFileText(DocumentsDir() + "/WUPDATE.LOG");
  const std::regex line(
      R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d : \[926\] Update control file found \(Status:3\) \(Error:0\)\r\n)"
      R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d : \[930\] No new version found \(Status:4\) \(Error:0\)\r\n)"
      R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d : \[908\]  \(Status:20\) \(Error:10\)\r\n)");
  EXPECT_TRUE(std::regex_match(log, line)) << log;
}

TEST_F(LogStatusTest, OnStatusWithoutLogging) {
  TVudIvazoz engine;
  std::vector<std::string> seen;
  engine.OnStatus = [&](TVudIvazoz&, const std::string& text, int status, int error) {
    seen.push_back(text + "|" + std::to_string(status) + "|" + std::to_string(error));
  };
  int numbered = 0;
  engine.OnNumberedStatus = [&](TVudIvazoz&, int id, const std::string&, int, int) {
    numbered = id;
  };
  engine.LogStatus(msgFileNotFound, "http://host/f", 2, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"File not found : http://host/f|2|1"}));
  EXPECT_EQ(numbered, msgFileNotFound);
  EXPECT_FALSE(FileExists(DocumentsDir() + "/WUPDATE.LOG"));
}

TEST_F(LogStatusTest, PasswordsNeverReachTheLogOrTheHandlers) {
  TVudIvazoz engine;
  engine.Logging = true;
  std::string seen;
  engine.OnStatus = [&](TVudIvazoz&, const std::string& text, int, int) { seen = text; };
  engine.LogStatus(msgDownload, "http://proxyuser:s3cret@host/file.zip", 3, 0);
  EXPECT_EQ(seen, "Download : http://proxyuser:***@host/file.zip");
  engine.AddToLog("Unable to rename file ftp://u:pw@h/a to /tmp/a");
  const std::string log = test::ReadFileText(DocumentsDir() + "/WUPDATE.LOG");
  EXPECT_EQ(log.find("s3cret"), std::string::npos);
  EXPECT_EQ(log.find(":pw@"), std::string::npos);
  EXPECT_NE(log.find("Unable to rename file ftp://u:***@h/a to /tmp/a\r\n"), std::string::npos);
}

TEST(LogMaskTest, Addresses) {
  struct TCase {
    const char* In;
    const char* Out;
  } cases[] = {
      {"http://user:pass@host/x", "http://user:***@host/x"},
      {"https://user:p@ss:w@host:8080/x?a=b", "https://user:***@host:8080/x?a=b"},
      // A password may hold any of the characters that end a host.
      {"http://alice:pa/ss@host/x", "http://alice:***@host/x"},
      {"https://alice:pa?ss@host/x", "https://alice:***@host/x"},
      {"http://alice:pa#ss@host:81/x", "http://alice:***@host:81/x"},
      {"ftp://bob:a/b?c#d@e@host/dir/f.bin", "ftp://bob:***@host/dir/f.bin"},
      // Too much hidden rather than too little: an '@' after a port.
      {"http://host:8080/x?mail=a@b", "http://host:***@b"},
      {"ftp://user@host/x", "ftp://user@host/x"},
      {"http://host:8080/x", "http://host:8080/x"},
      {"http://host/path@x:y", "http://host/path@x:y"},
      {"a http://u:p@h and ftp://v:q@i/", "a http://u:***@h and ftp://v:***@i/"},
      {"/plain/path:with@signs", "/plain/path:with@signs"},
      {"", ""},
      {"http://", "http://"},
  };
  for (const auto& c : cases) EXPECT_EQ(MaskUrlPassword(c.In), c.Out) << c.In;
}

TEST_F(LogFileTest, PathRules) {
  TVudIvazoz engine;
  engine.SetLogFileName("update.log");
  EXPECT_EQ(LogFilePath(), DocumentsDir() + "/update.log");
  engine.SetLogFileName("{app}\\logs\\update.log");
  EXPECT_EQ(LogFilePath(), ExeDir() + "/logs/update.log");
  engine.SetLogFileName("/var/tmp//a\\\\b.log");
  EXPECT_EQ(LogFilePath(), "/var/tmp/a/b.log");
}

TEST_F(LogFileTest, CreatesMissingFoldersAndAppends) {
  TVudIvazoz engine;
  const std::string path = test::TestRoot() + "/deep/er/log.txt";
  engine.SetLogFileName(test::TestRoot() + "\\deep\\er\\log.txt");
  engine.AddToLog("one");
  engine.AddToLog("two");
  EXPECT_EQ(test::ReadFileText(path), "one\r\ntwo\r\n");
}

TEST_F(LogFileTest, UnwritableLogLosesTheLineQuietly) {
  TVudIvazoz engine;
  const std::string blocker = test::TestRoot() + "/file";
  test::WriteFileText(blocker, "x");
  engine.SetLogFileName(blocker + "/sub/log.txt");  // its folder cannot be made
  engine.Logging = true;
  int seen = 0;
  engine.OnStatus = [&](TVudIvazoz&, const std::string&, int, int) { ++seen; };
  engine.LogStatus(msgControlFileFound, "", 3, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(test::ReadFileText(blocker), "x");
}

TEST_F(LogFileTest, TheLastNameSetByAnyEngineWins) {
  TVudIvazoz first;
  TVudIvazoz second;
  first.SetLogFileName(test::TestRoot() + "/first.log");
  second.SetLogFileName(test::TestRoot() + "/second.log");
  first.Logging = true;
  first.LogStatus(msgControlFileFound, "", 3, 0);
  EXPECT_FALSE(FileExists(test::TestRoot() + "/first.log"));
  EXPECT_TRUE(FileExists(test::TestRoot() + "/second.log"));
  EXPECT_EQ(first.LogFileName(), test::TestRoot() + "/first.log");
  EXPECT_EQ(ProcessLogFileName(), test::TestRoot() + "/second.log");
  TVudIvazoz third;  // construction sets the default name again
  EXPECT_EQ(ProcessLogFileName(), "WUPDATE.LOG");
}

}  // namespace
}  // namespace vyn
