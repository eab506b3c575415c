/*
 * Checks that a TOutputFolder opened before symbolic links appear inside it never follows them. A
 * directory link planted as "sub" must not be entered. A file link planted as "a.txt" must end up
 * replaced by a regular file rather than written through. The new file is written through
 * TOutputFile, finished, then placed by a TOutputBatch; afterwards the link's target and the
 * linked folder must be unchanged.
 */
#include "archive/OutputFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "TestEnvironment.h"
#include "archive/OutputBatch.h"
#include "archive/OutputFile.h"
#include "support/ArchiveFixtures.h"

namespace fs = std::filesystem;

namespace vyn::archive {
namespace {

TEST(OutputFolderTest, LinksPlantedAfterItsNamesWereReadAreNeverFollowed) {
  test::TIsolatedEnvironment environment;
  const std::string root = test::TestRoot();
  const std::string target = root + "/target", elsewhere = root + "/elsewhere",
                    victim = root + "/victim";
  // Opened before the links exist, so both links below are entries that changed after the folder
  // was opened.
  std::optional<TOutputFolder> folder = TOutputFolder::Open(target, true);
  ASSERT_TRUE(folder);
  fs::create_directories(elsewhere);
  test::WriteFileText(victim, "precious");
  fs::create_directory_symlink(elsewhere, target + "/sub");
  fs::create_symlink(victim, target + "/a.txt");

  // A directory link must be refused; entering it would lead into "elsewhere".
  EXPECT_FALSE(folder->Enter("sub"));

  TOutputFile file(*folder, folder->Resolve("a.txt"), nfInPlace, 022);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.Beside());
  ASSERT_EQ(3, write(file.Handle(), "new", 3));
  ASSERT_TRUE(file.Finish(std::nullopt, "new"));
  TOutputBatch batch;
  batch.Add(file, 3);
  ASSERT_TRUE(batch.Place());

  EXPECT_EQ("precious", test::ReadFileText(victim));
  EXPECT_FALSE(test::Facts(target + "/a.txt").IsLink);
  EXPECT_EQ("new", test::ReadFileText(target + "/a.txt"));
  EXPECT_TRUE(test::Listing(elsewhere).empty());
}

}  // namespace
}  // namespace vyn::archive
