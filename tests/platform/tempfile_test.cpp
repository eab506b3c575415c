/*
 * Checks GetTempFileName and GetTempFile on real folders. A name is the folder, the prefix cut to
 * its first three characters, four uppercase hex digits and .tmp, and the call makes an empty file
 * with mode 0600. Every failure gives an empty name. Threads calling at once get distinct names,
 * and one prefix runs out only when every number is taken.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "platform/TempFile.h"

namespace vyn {
namespace {

using test::TestRoot;

TEST(TempFile, NameShapeAndNewEmptyPrivateFile) {
  struct TCase {
    const char* Prefix;
    const char* Lead;
  };
  // The cut counts characters, not bytes: "éàüx" keeps "éàü" although each accented letter takes
  // two UTF-8 bytes.
  const TCase cases[] = {
      {"vynupdate", "vyn"}, {"ab", "ab"}, {"", ""}, {"été", "été"}, {"éàüx", "éàü"}};
  for (const TCase& c : cases) {
    const std::string name = GetTempFileName(TestRoot(), c.Prefix);
    ASSERT_FALSE(name.empty()) << c.Prefix;
    const std::string expectedStart = TestRoot() + "/" + c.Lead;
    ASSERT_EQ(name.compare(0, expectedStart.size(), expectedStart), 0) << name;
    EXPECT_TRUE(
        std::regex_match(name.substr(expectedStart.size()), std::regex("[0-9A-F]{4}\\.tmp")))
        << name;
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
  }
  // A folder given with a trailing slash does not get a second one.
  EXPECT_EQ(GetTempFileName(TestRoot() + "/", "x").find("//"), std::string::npos);
}

TEST(TempFile, KeepFalseRemovesAndSystemFolderIsUsed) {
  // With keep false the returned name does not exist on disk; with true the file is there. Both
  // names lie in SystemTempDir.
  const std::string name = GetTempFile("vyn", false);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(name.rfind(SystemTempDir() + "/vyn", 0), 0u) << name;
  EXPECT_FALSE(FileExists(name));
  const std::string kept = GetTempFile("vyn", true);
  EXPECT_TRUE(FileExists(kept));
}

TEST(TempFile, NoFileGivesEmptyName) {
  EXPECT_EQ(GetTempFileName(TestRoot() + "/missing", "vyn"), "");
  test::WriteFileText(TestRoot() + "/plain", "");
  EXPECT_EQ(GetTempFileName(TestRoot() + "/plain", "vyn"), "");  // not a folder
  EXPECT_EQ(GetTempFileName("", "vyn"), "");
  // A prefix holding a slash would point into another folder, and it is refused.
  EXPECT_EQ(GetTempFileName(TestRoot(), "a/b"), "");
  // Root ignores folder permissions, so the read-only folder case runs only for other users.
  if (geteuid() != 0) {
    const std::string locked = TestRoot() + "/locked";
    ASSERT_TRUE(ForceDirectories(locked));
    ASSERT_EQ(chmod(locked.c_str(), 0500), 0);
    EXPECT_EQ(GetTempFileName(locked, "vyn"), "");
  }
}

TEST(TempFile, ConcurrentCallersGetDistinctFiles) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 300;
  std::mutex guard;
  std::set<std::string> names;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kPerThread; ++i) {
        const std::string name = GetTempFileName(TestRoot(), "thr");
        std::lock_guard<std::mutex> lock(guard);
        names.insert(name);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(names.count(""), 0u);
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(TempFile, FullFolderGivesUpAfterEveryName) {
  const std::string folder = TestRoot() + "/full";
  ASSERT_TRUE(ForceDirectories(folder));
  char name[32];
  // Numbers 1 through 0xFFFF, 65535 files, written with %04X to match the uppercase shape.
  for (unsigned number = 1; number <= 0xFFFF; ++number) {
    std::snprintf(name, sizeof name, "/f%04X.tmp", number);
    test::WriteFileText(folder + name, "");
  }
  // The empty result shows that number 0000 is never tried, so these files use up every name for
  // prefix f.
  EXPECT_EQ(GetTempFileName(folder, "f"), "");
  EXPECT_FALSE(GetTempFileName(folder, "g").empty());  // another prefix has room
  ASSERT_EQ(unlink((folder + "/f1234.tmp").c_str()), 0);
  // Removing f1234.tmp leaves exactly one free name, and the call finds it.
  EXPECT_EQ(GetTempFileName(folder, "f"), folder + "/f1234.tmp");  // the one free name
}

}  // namespace
}  // namespace vyn
