/*
 * Checks ExtractCabinet against cabinets that the test support packs from files written under a
 * source folder with one fixed, even-second modification time, then reads the target folder back.
 * Each case expects 0 on success or -1 on failure, then inspects contents, folder listings,
 * modification times and permission bits. The fixture gives every test an isolated environment and
 * root, and fixes umask to 022. Cabinet writes the tree first and packs it afterwards.
 * CabinetCompressionTest runs the main case both without compression and with MSZIP, and
 * CabinetSetTest adds a folder holding a set of three parts that continue one another.
 */
#include "archive/CabinetExtract.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "TestEnvironment.h"
#include "archive/WriterThread.h"
#include "support/ArchiveFixtures.h"
#include "support/SplitCabinetSet.h"

namespace fs = std::filesystem;

namespace vyn {
namespace {

using test::Facts;
using test::Listing;
using test::ReadFileText;

// 2021-03-04 05:06:08 local time: an even second, as DOS times have.
std::time_t SampleTime() {
  std::tm moment{};
  moment.tm_year = 121;
  moment.tm_mon = 2;
  moment.tm_mday = 4;
  moment.tm_hour = 5;
  moment.tm_min = 6;
  moment.tm_sec = 8;
  // An isdst of -1 leaves mktime to decide whether daylight saving is in force at that moment, so
  // SampleTime agrees with the local time the extractor sets back; tm_year counts from 1900 and
  // tm_mon from zero.
  moment.tm_isdst = -1;
  return std::mktime(&moment);
}

class CabinetExtractTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Fixing the mask keeps the 0644 and 0755 checks below from depending on the mask the test
    // runner inherited.
    umask(022);
    fs::create_directories(FSource);
  }

  // A cabinet of `files`, made from copies written below the source folder.
  std::string Cabinet(const std::vector<std::pair<std::string, std::string>>& files,
                      bool mszip = false, const std::string& name = "pack.cab") {
    // Every source file gets SampleTime as its last write, so the cabinet records it and the tests
    // can check that extraction restores it.
    test::WriteTree(FSource, files, SampleTime());
    std::vector<std::string> names;
    for (const auto& file : files) names.push_back(file.first);
    const std::string cabinet = FRoot + "/" + name;
    // EXPECT rather than ASSERT: a failed pack is recorded, but the path is still returned, and
    // the test then fails at extraction.
    EXPECT_TRUE(test::MakeCabinet(cabinet, FSource, names, mszip));
    return cabinet;
  }

  test::TIsolatedEnvironment FEnvironment;
  // FRoot must be declared before FSource and FTarget, because members initialise in declaration
  // order and both paths are built from it.
  const std::string FRoot = test::TestRoot();
  const std::string FSource = FRoot + "/source";
  const std::string FTarget = FRoot + "/target";
};

class CabinetCompressionTest : public CabinetExtractTest,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(CabinetCompressionTest, ExtractsEveryFileWithItsFoldersAndDate) {
  // At 300000 bytes the file is larger than one cabinet data block, which holds at most 32768
  // bytes, so it must be put together from many blocks.
  const std::string big = test::SampleData(300000, 1);
  const std::string cabinet =
      Cabinet({{"readme.txt", "hello\n"}, {"sub/deep/data.bin", big}, {"empty", ""}}, GetParam());

  // The target is made with its parents.
  ASSERT_EQ(0, ExtractCabinet(cabinet, FTarget + "/new/folder"));

  const std::string out = FTarget + "/new/folder";
  EXPECT_EQ("hello\n", ReadFileText(out + "/readme.txt"));
  EXPECT_EQ(big, ReadFileText(out + "/sub/deep/data.bin"));
  EXPECT_EQ(0u, fs::file_size(out + "/empty"));
  // The nested folder shows only as "sub", since Listing gives the names found directly in the
  // folder.
  EXPECT_EQ((std::vector<std::string>{"empty", "readme.txt", "sub"}), Listing(out));
  EXPECT_EQ(SampleTime(), Facts(out + "/sub/deep/data.bin").LastWrite);
  EXPECT_EQ(SampleTime(), Facts(out + "/readme.txt").LastWrite);
  // 0644 is 0666 under the 022 mask: a plain text file gets no execute bits.
  EXPECT_EQ(0644u, Facts(out + "/readme.txt").Mode);
}

INSTANTIATE_TEST_SUITE_P(StoredAndMszip, CabinetCompressionTest, ::testing::Bool());

TEST_F(CabinetExtractTest, EntryWithoutDateGetsTheExtractionMoment) {
  const std::string cabinet = Cabinet({{"nodate.txt", "x"}, {"dated.txt", "y"}}, true);
  // Clearing one entry's stored date makes the extractor fall back to the current time, so that
  // time is bracketed below by readings taken before and after the run.
  ASSERT_TRUE(test::ZeroCabinetDate(cabinet, "nodate.txt"));

  const std::time_t before = std::time(nullptr);
  ASSERT_EQ(0, ExtractCabinet(cabinet, FTarget));
  const std::time_t after = std::time(nullptr);

  const std::time_t written = Facts(FTarget + "/nodate.txt").LastWrite;
  // Both bounds are inclusive because time() has whole-second resolution and the run may begin and
  // end within the same second.
  EXPECT_GE(written, before);
  EXPECT_LE(written, after);
  EXPECT_EQ(SampleTime(), Facts(FTarget + "/dated.txt").LastWrite);
}

TEST_F(CabinetExtractTest, EmptyTargetIsTheCurrentFolder) {
  const std::string cabinet = Cabinet({{"top.txt", "t"}, {"dir/inner.txt", "i"}});
  fs::create_directories(FTarget);
  const fs::path previous = fs::current_path();
  // The process-wide current folder changes here. The result is only asserted after the previous
  // folder is restored, so a failure cannot leave later tests running inside FTarget.
  fs::current_path(FTarget);
  const int result = ExtractCabinet(cabinet, "");
  fs::current_path(previous);

  ASSERT_EQ(0, result);
  EXPECT_EQ("t", ReadFileText(FTarget + "/top.txt"));
  EXPECT_EQ("i", ReadFileText(FTarget + "/dir/inner.txt"));
}

TEST_F(CabinetExtractTest, ContentsNotTheNameMakeACabinet) {
  // Upper-case extension and no extension at all extract the same.
  for (const std::string name : {"UPPER.CAB", "plain"}) {
    const std::string cabinet = Cabinet({{"f.txt", name}}, true, name);
    ASSERT_EQ(0, ExtractCabinet(cabinet, FTarget + "/" + name));
    EXPECT_EQ(name, ReadFileText(FTarget + "/" + name + "/f.txt"));
  }
}

TEST_F(CabinetExtractTest, RefusesNamesThatReachOutsideAndWritesNothing) {
  const std::string outside = FRoot + "/abs";
  std::string outsideBackslashed = outside;
  // Cabinets store backslash separators, so the absolute path is also tried in that spelling.
  std::replace(outsideBackslashed.begin(), outsideBackslashed.end(), '/', '\\');
  // Each hostile name replaces a harmless stored name of the same length.
  const struct {
    // Stored and Hostile have the same length, so PatchBytes can swap them in place without moving
    // any offset in the cabinet; for example "zz\evil" and "..\evil" both have 7 characters.
    std::string Stored, Hostile;
  } cases[] = {
      {"zz\\evil", "..\\evil"},
      {"zz\\evil", "../evil"},
      {"dd\\zz\\evil", "dd\\..\\..\\e"},
      {std::string(outside.size(), 'A'), outside},
      {std::string(outside.size(), 'B'), outsideBackslashed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Hostile);
    fs::remove_all(FSource);
    fs::remove_all(FTarget);
    std::string relative = c.Stored;
    // The tree writer takes slash separators, so "dd\zz\evil" is written as dd/zz/evil before
    // packing.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::string cabinet = Cabinet({{"first.txt", "1"}, {relative, "evil"}}, true);
    // The trailing NUL makes the patch match only the whole stored name and not the same letters
    // inside a longer string.
    ASSERT_TRUE(test::PatchBytes(cabinet, c.Stored + '\0', c.Hostile + '\0'));
    fs::create_directories(FTarget);

    EXPECT_EQ(-1, ExtractCabinet(cabinet, FTarget));

    // Not even first.txt, which comes before the bad name, may appear: the names are refused
    // before anything is written.
    EXPECT_TRUE(Listing(FTarget).empty());
    // From FTarget, that is FRoot/target, the name "..\evil" leads to FRoot/evil and "dd\..\..\e"
    // leads to FRoot/e; none of these may exist.
    EXPECT_FALSE(Facts(FRoot + "/evil").Exists);
    EXPECT_FALSE(Facts(outside).Exists);
    EXPECT_FALSE(Facts(FRoot + "/e").Exists);
  }
}

TEST_F(CabinetExtractTest, ReplacesALinkAtAnEntryNameNeverItsTarget) {
  const std::string cabinet = Cabinet({{"a.txt", "from cabinet"}}, true);
  const std::string victim = FRoot + "/victim";
  test::WriteFileText(victim, "precious");
  fs::create_directories(FTarget);
  // The entry's name is already taken by a link that points at a file outside the target.
  fs::create_symlink(victim, FTarget + "/a.txt");

  ASSERT_EQ(0, ExtractCabinet(cabinet, FTarget));

  EXPECT_EQ("precious", ReadFileText(victim));
  EXPECT_FALSE(Facts(FTarget + "/a.txt").IsLink);
  EXPECT_EQ("from cabinet", ReadFileText(FTarget + "/a.txt"));
  EXPECT_EQ(0644u, Facts(FTarget + "/a.txt").Mode);  // not the victim's mode
}

TEST_F(CabinetExtractTest, NeverWritesThroughALinkedFolder) {
  const std::string cabinet = Cabinet({{"sub/passwd", "evil"}}, true);
  const std::string elsewhere = FRoot + "/elsewhere";
  fs::create_directories(elsewhere);
  fs::create_directories(FTarget);
  // The entry is sub/passwd. Because names are matched without regard to case, SUB is taken as the
  // existing folder, and since it is a link the extraction must fail instead of writing inside
  // elsewhere.
  fs::create_directory_symlink(elsewhere, FTarget + "/SUB");  // found without regard to case

  EXPECT_EQ(-1, ExtractCabinet(cabinet, FTarget));
  EXPECT_TRUE(Listing(elsewhere).empty());
}

TEST_F(CabinetExtractTest, DamagedOrForeignFilesFailAndLeaveGoodFiles) {
  const std::string data = test::SampleData(200000, 2);
  const std::string good = Cabinet({{"a.txt", data}}, true);
  const std::string cabinetData = ReadFileText(good);
  const std::string damaged = FRoot + "/damaged.cab";
  std::string flipped = cabinetData;
  // XOR with 0x55 changes every bit-pair pattern of the middle byte, so the cabinet's data no
  // longer matches what it encodes.
  flipped[flipped.size() / 2] ^= 0x55;
  const struct {
    std::string Name, Contents;
  } cases[] = {
      {"truncated in the data", cabinetData.substr(0, cabinetData.size() / 2)},
      {"truncated in the header", cabinetData.substr(0, 20)},
      {"damaged data", flipped},
      {"not a cabinet", "MZ this is some other file"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(FTarget);
    // The good file is written again on each pass, so each case starts from the same target.
    test::WriteTree(FTarget, {{"a.txt", "good"}}, SampleTime());
    test::WriteFileText(damaged, c.Contents);

    EXPECT_EQ(-1, ExtractCabinet(damaged, FTarget));

    EXPECT_EQ("good", ReadFileText(FTarget + "/a.txt"));
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, Listing(FTarget));  // no temporary file left
  }
  // A cabinet path that does not exist is reported as a failure in the same way.
  EXPECT_EQ(-1, ExtractCabinet(FRoot + "/missing.cab", FTarget));
}

TEST_F(CabinetExtractTest, AFileThatCannotBeCreatedStopsTheExtraction) {
  const std::string cabinet = Cabinet({{"a.txt", "a"}, {"b.txt", "b"}});
  // A non-empty folder holds the name of the first entry, so a file cannot take that name.
  fs::create_directories(FTarget + "/a.txt/occupied");  // a folder holds the name

  EXPECT_EQ(-1, ExtractCabinet(cabinet, FTarget));
  // The folder is still there after the failure.
  EXPECT_TRUE(fs::is_directory(FTarget + "/a.txt"));
}

TEST_F(CabinetExtractTest, ExistingNamesAreFoundWithoutRegardToCase) {
  const std::string cabinet = Cabinet({{"readme.txt", "new"}, {"sub/x.txt", "x"}}, true);
  test::WriteTree(FTarget, {{"README.TXT", "old"}, {"Sub/keep", "k"}}, SampleTime());
  // The 0600 mode marks the old file, so the check below can see whether the replacement kept the
  // mode.
  chmod((FTarget + "/README.TXT").c_str(), 0600);

  ASSERT_EQ(0, ExtractCabinet(cabinet, FTarget));

  // The existing spellings README.TXT and Sub are kept, and no second readme.txt or sub appears
  // next to them.
  EXPECT_EQ((std::vector<std::string>{"README.TXT", "Sub"}), Listing(FTarget));
  EXPECT_EQ("new", ReadFileText(FTarget + "/README.TXT"));
  EXPECT_EQ(0600u, Facts(FTarget + "/README.TXT").Mode);  // the replaced file's mode
  EXPECT_EQ("x", ReadFileText(FTarget + "/Sub/x.txt"));
}

TEST_F(CabinetExtractTest, NamesMadeEarlierInTheSameExtractionAreFoundWithoutRegardToCase) {
  // The second spelling of each name meets the file or the folder that the first one made.
  const std::string cabinet = Cabinet(
      {{"Readme.txt", "first"}, {"Sub/a.txt", "a"}, {"README.TXT", "second"}, {"SUB/b.txt", "b"}},
      true);

  ASSERT_EQ(0, ExtractCabinet(cabinet, FTarget));

  EXPECT_EQ((std::vector<std::string>{"Readme.txt", "Sub"}), Listing(FTarget));
  EXPECT_EQ("second", ReadFileText(FTarget + "/Readme.txt"));
  EXPECT_EQ(0644u, Facts(FTarget + "/Readme.txt").Mode);
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), Listing(FTarget + "/Sub"));
}

TEST_F(CabinetExtractTest, AFileTooLargeToWaitInMemoryIsWrittenInItsTurn) {
  // One byte more than kMostWaiting means the writer thread cannot hold big.bin in memory and must
  // write it in its turn. The two spellings of the readme, before and after it, must still end as
  // "second".
  const std::string big = test::SampleData(archive::TWriterThread::kMostWaiting + 1, 5);
  const std::string cabinet =
      Cabinet({{"Readme.txt", "first"}, {"big.bin", big}, {"README.TXT", "second"}});

  ASSERT_EQ(0, ExtractCabinet(cabinet, FTarget));

  EXPECT_EQ((std::vector<std::string>{"Readme.txt", "big.bin"}), Listing(FTarget));
  EXPECT_EQ("second", ReadFileText(FTarget + "/Readme.txt"));
  EXPECT_TRUE(ReadFileText(FTarget + "/big.bin") == big);
}

TEST_F(CabinetExtractTest, ExtractedAgainEachFileIsReplacedWholeNeverRewritten) {
  // More folders than stay open together, going back and forth between them.
  std::vector<std::pair<std::string, std::string>> first, second;
  // 3 rounds over 70 folders give 210 entries. The folder index moves fastest, so each folder is
  // left and then come back to three times.
  for (int i = 0; i < 3; ++i)
    for (int folder = 0; folder < 70; ++folder) {
      const std::string name = "d" + std::to_string(folder) + "/f" + std::to_string(i);
      first.emplace_back(name, "old " + name);
      second.emplace_back(name, "new " + name);
    }
  ASSERT_EQ(0, ExtractCabinet(Cabinet(first, true, "first.cab"), FTarget));
  const std::string sample = FTarget + "/d7/f2";
  // A distinct mode and a hard link are set up before extracting again. The link keeps the old
  // file's data reachable, so writing over it in place would show through the link, while a
  // replacement would not.
  chmod(sample.c_str(), 0600);
  fs::create_hard_link(sample, FRoot + "/old-f2");

  ASSERT_EQ(0, ExtractCabinet(Cabinet(second, true, "second.cab"), FTarget));

  for (const auto& [name, contents] : second)
    ASSERT_EQ(contents, ReadFileText(FTarget + "/" + name)) << name;
  // The old file was replaced, not written over: what still holds it sees it whole.
  EXPECT_EQ("old d7/f2", ReadFileText(FRoot + "/old-f2"));
  // The replacement takes the 0600 of the file it replaced, not the default mode.
  EXPECT_EQ(0600u, Facts(sample).Mode);
  EXPECT_EQ(70u, Listing(FTarget).size());
  for (const std::string& folder : Listing(FTarget))
    EXPECT_EQ(3u, Listing(FTarget + "/" + folder).size()) << folder;
}

// Extracted as root over another user's files, they stay that user's, and no set-id bit comes
// with them.
TEST_F(CabinetExtractTest, AReplacedFileKeepsItsOwnerAndGroup) {
  // chown to another owner needs the effective user to be root; any other user skips the test.
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file away";
  test::WriteTree(FTarget, {{"tool", "old"}}, SampleTime());
  const std::string tool = FTarget + "/tool";
  ASSERT_EQ(0, chown(tool.c_str(), 4321, 4322));
  // 06750 is 0750 with the set-user-id and set-group-id bits added; afterwards only 0750 may be
  // left.
  ASSERT_EQ(0, chmod(tool.c_str(), 06750));

  ASSERT_EQ(0, ExtractCabinet(Cabinet({{"TOOL", "new"}}), FTarget));

  struct stat st {};
  ASSERT_EQ(0, lstat(tool.c_str(), &st));
  EXPECT_EQ("new", ReadFileText(tool));
  EXPECT_EQ(4321u, st.st_uid);
  EXPECT_EQ(4322u, st.st_gid);
  // Masking with 07777 keeps the permission and set-id bits and drops the file type bits from
  // st_mode.
  EXPECT_EQ(0750u, st.st_mode & 07777);
}

TEST_F(CabinetExtractTest, AFileThatDoesNotDecodeLeavesTheFilesBeforeItInPlace) {
  const std::string cabinet =
      Cabinet({{"a.txt", "new a"}, {"b.bin", test::SampleData(200000, 3)}}, true);
  std::string data = ReadFileText(cabinet);
  // Three quarters of the way in lies past a.txt's few bytes, inside b.bin's data, so a.txt
  // decodes and b.bin does not.
  data[data.size() * 3 / 4] ^= 0x55;
  test::WriteFileText(cabinet, data);
  // b.bin replaces a file, or takes a new name.
  for (const bool replaces : {true, false}) {
    SCOPED_TRACE(replaces);
    fs::remove_all(FTarget);
    test::WriteTree(FTarget, {{"a.txt", "old a"}}, SampleTime());
    if (replaces) test::WriteFileText(FTarget + "/b.bin", "old b");

    EXPECT_EQ(-1, ExtractCabinet(cabinet, FTarget));

    // a.txt was already replaced before the failure and stays replaced.
    EXPECT_EQ("new a", ReadFileText(FTarget + "/a.txt"));
    const std::vector<std::string> left =
        replaces ? std::vector<std::string>{"a.txt", "b.bin"} : std::vector<std::string>{"a.txt"};
    EXPECT_EQ(left, Listing(FTarget));
    if (replaces) {
      // The half-decoded b.bin never takes the old file's place.
      EXPECT_EQ("old b", ReadFileText(FTarget + "/b.bin"));
    }
  }
}

TEST_F(CabinetExtractTest, ProgramsAndScriptsBecomeExecutable) {
  // The mode is judged from the contents: a "#!" script and a file beginning with the executable
  // header bytes get 0755, while "doc", a lone '#' without '!', stays 0644.
  const std::string cabinet = Cabinet({{"run.sh", "#!/bin/sh\necho hi\n"},
                                       {"tool", std::string("\x7F"
                                                            "ELF\2\1\1",
                                                            7)},
                                       {"doc", "#"}},
                                      true);

  ASSERT_EQ(0, ExtractCabinet(cabinet, FTarget));

  EXPECT_EQ(0755u, Facts(FTarget + "/run.sh").Mode);
  EXPECT_EQ(0755u, Facts(FTarget + "/tool").Mode);
  EXPECT_EQ(0644u, Facts(FTarget + "/doc").Mode);
}

class CabinetSetTest : public CabinetExtractTest {
protected:
  void SetUp() override {
    // The base SetUp runs first, so the mask and the source folder are ready before the set folder
    // is made.
    CabinetExtractTest::SetUp();
    fs::create_directories(FSet);
  }

  std::vector<std::pair<std::string, std::string>> WriteSet(
      const test::TSplitCabinetSet& set = KSet) {
    return test::WriteSplitCabinetSet(FSet, set);
  }

  // Parts lists the three files of the set, and NextNames gives the name that each earlier part
  // holds for the part after it.
  static inline const test::TSplitCabinetSet KSet{{"split-1.cab", "split-2.cab", "split-3.cab"},
                                                  {"split-2.cab", "split-3.cab"}};
  const std::string FSet = FRoot + "/set";
};

TEST_F(CabinetSetTest, FromItsFirstPartEveryFileOfTheSetIsExtracted) {
  // The parts may name each other in another case than their files have.
  const test::TSplitCabinetSet otherCase{KSet.Parts, {"SPLIT-2.CAB", "Split-3.Cab"}};
  // The second set names its successors in other cases than their files have, so looking up a part
  // has to ignore case.
  for (const test::TSplitCabinetSet& set : {KSet, otherCase}) {
    SCOPED_TRACE(set.NextNames[0]);
    fs::remove_all(FTarget);
    const auto files = WriteSet(set);

    ASSERT_EQ(0, ExtractCabinet(FSet + "/split-1.cab", FTarget));

    for (const auto& [name, contents] : files)
      EXPECT_EQ(contents, ReadFileText(FTarget + "/" + name)) << name;
    EXPECT_EQ(files.size(), Listing(FTarget).size());
    EXPECT_EQ(SampleTime(), Facts(FTarget + "/tail.bin").LastWrite);
  }
  // The set is one that cabextract reads the same way.
  const std::string other = FRoot + "/cabextract";
  // cabextract has to be on the PATH; both outputs are then compared name by name and by listing.
  ASSERT_TRUE(test::RunCommand("cabextract -q -d " + test::Quoted(other) + " " +
                               test::Quoted(FSet + "/split-1.cab")));
  for (const std::string& name : Listing(FTarget))
    EXPECT_EQ(ReadFileText(FTarget + "/" + name), ReadFileText(other + "/" + name));
  EXPECT_EQ(Listing(FTarget), Listing(other));
}

TEST_F(CabinetSetTest, FromALaterPartTheFilesBegunBeforeItAreLeftOut) {
  const auto files = WriteSet();

  // Each later part is extracted into a folder of its own, so the two listings do not mix.
  ASSERT_EQ(0, ExtractCabinet(FSet + "/split-2.cab", FTarget + "/2"));
  ASSERT_EQ(0, ExtractCabinet(FSet + "/split-3.cab", FTarget + "/3"));

  EXPECT_EQ((std::vector<std::string>{"last.txt", "second.txt", "tail.bin"}),
            Listing(FTarget + "/2"));
  // tail.bin, the fourth entry the set writer returns, comes out whole from the second part.
  EXPECT_EQ(files[3].second, ReadFileText(FTarget + "/2/tail.bin"));
  EXPECT_EQ(std::vector<std::string>{"last.txt"}, Listing(FTarget + "/3"));
}

TEST_F(CabinetSetTest, AMissingOrForeignPartFailsBeforeAnythingIsWritten) {
  const struct {
    std::string Name;
    std::function<void()> Spoil;
  } cases[] = {
      {"missing", [&] { fs::remove(FSet + "/split-3.cab"); }},
      {"from another set", [&] { test::PatchAt(FSet + "/split-3.cab", 32, "\x99\x99"); }},
      {"a link",
       [&] {
         // The part is moved out of the set folder and put back as a link to itself, which the
         // extractor must refuse.
         fs::rename(FSet + "/split-2.cab", FRoot + "/split-2.cab");
         fs::create_symlink(FRoot + "/split-2.cab", FSet + "/split-2.cab");
       }},
      {"named by a path",
       [&] {
         // The first part names its successor "../split-2.cab", and a real copy is placed where
         // that path leads, so only refusing a name with a path keeps it from being read.
         WriteSet({KSet.Parts, {"../split-2.cab", KSet.NextNames[1]}});
         fs::copy_file(FSet + "/split-2.cab", FRoot + "/split-2.cab");
       }},
      {"a ring of parts", [&] { test::WriteCabinetRing(FSet, "split-1.cab", "split-2.cab"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Everything the previous case spoiled is removed, including the copy left in FRoot, before a
    // clean set is written and this case's spoiling is applied.
    fs::remove_all(FSet);
    fs::remove_all(FTarget);
    fs::remove(FRoot + "/split-2.cab");
    fs::create_directories(FSet);
    fs::create_directories(FTarget);
    WriteSet();
    c.Spoil();

    EXPECT_EQ(-1, ExtractCabinet(FSet + "/split-1.cab", FTarget));

    // The whole chain of parts is checked first, so no part's files reach the target.
    EXPECT_TRUE(Listing(FTarget).empty());
  }
}

}  // namespace
}  // namespace vyn
