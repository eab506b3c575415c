/*
 * Checks ExpandLZFile on SZDD files that mscompress makes through the test support. It returns the
 * expanded file's path on success, and otherwise the source path, with the source left unchanged.
 * The expanded name is the source name with its final '_' replaced by a character stored in the
 * header, following the case of the name's last letter; after success only the expanded file is
 * left. The fixture gives each test an isolated root, a folder for compressed files, 150000 bytes
 * of sample data and a 022 mask. Compressed writes each plain copy outside that folder, so
 * listings show only what the expander leaves.
 */
#include "archive/LZExpand.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include "TestEnvironment.h"
#include "support/ArchiveFixtures.h"

namespace fs = std::filesystem;

namespace vyn {
namespace {

using test::Facts;
using test::Listing;
using test::ReadFileText;
using test::WriteFileText;

class LZExpandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fixed mask keeps the 0644 and 0755 checks from depending on the inherited one.
    umask(022);
    fs::create_directories(FFolder);
  }

  // `contents` compressed by mscompress (which drops the end of very short inputs) into `name` in
  // the test folder, with `last` in its header; the plain copy is made elsewhere.
  std::string Compressed(const std::string& name, const std::string& contents, char last) {
    // The counter gives each call a new plain file, so earlier inputs are never overwritten.
    const std::string plain =
        FRoot + "/plain" + std::to_string(FPlainFiles++);  // mscompress refuses names ending in '_'
    WriteFileText(plain, contents);
    const std::string compressed = FFolder + "/" + name;
    EXPECT_TRUE(test::MakeSzdd(plain, compressed, last));
    return compressed;
  }

  test::TIsolatedEnvironment FEnvironment;
  const std::string FRoot = test::TestRoot();
  const std::string FFolder = FRoot + "/folder";
  const std::string FData = test::SampleData(150000, 3);
  int FPlainFiles = 0;
};

TEST_F(LZExpandTest, ExpandsUnderTheHeaderNameAndDeletesTheSource) {
  const std::string source = Compressed("dezaziz.ex_", FData, 'e');

  // The header character 'e' takes the place of the '_', so dezaziz.ex_ becomes dezaziz.exe.
  EXPECT_EQ(FFolder + "/dezaziz.exe", ExpandLZFile(source));

  EXPECT_EQ(FData, ReadFileText(FFolder + "/dezaziz.exe"));
  EXPECT_EQ(std::vector<std::string>{"dezaziz.exe"}, Listing(FFolder));
  EXPECT_EQ(0644u, Facts(FFolder + "/dezaziz.exe").Mode);
}

TEST_F(LZExpandTest, NameWithoutFolderIsInTheCurrentFolder) {
  Compressed("notes.tx_", FData, 't');
  const fs::path previous = fs::current_path();
  fs::current_path(FFolder);
  // A bare name gives a bare result, resolved against the current folder, which is restored before
  // any check.
  const std::string result = ExpandLZFile("notes.tx_");
  fs::current_path(previous);

  EXPECT_EQ("notes.txt", result);
  EXPECT_EQ(FData, ReadFileText(FFolder + "/notes.txt"));
}

// An empty file as mscompress writes it: a header declaring 0 bytes, then a stray byte; and the
// same header followed by a whole block of data that must not count.
TEST_F(LZExpandTest, AHeaderDeclaringNoBytesGivesAnEmptyFile) {
  const std::string empty = Compressed("empty.bi_", "", 'n');
  // The header is 14 bytes long, and bytes 10 to 13 hold the declared length, which here is zero.
  const std::string header = ReadFileText(empty).substr(0, 14);
  ASSERT_EQ(header.substr(10, 4), std::string(4, '\0'));
  // Two passes: first whatever mscompress wrote after the header, then a 0xFF byte followed by all
  // of FData. In both the declared 0 must win over the bytes that follow.
  for (const std::string& after : {ReadFileText(empty).substr(14), std::string("\xff") + FData}) {
    SCOPED_TRACE(after.size());
    WriteFileText(FFolder + "/empty.bi_", header + after);
    EXPECT_EQ(FFolder + "/empty.bin", ExpandLZFile(FFolder + "/empty.bi_"));
    EXPECT_TRUE(Facts(FFolder + "/empty.bin").Exists);
    EXPECT_EQ(ReadFileText(FFolder + "/empty.bin"), "");
    EXPECT_EQ(std::vector<std::string>{"empty.bin"}, Listing(FFolder));
    fs::remove(FFolder + "/empty.bin");
  }
}

TEST_F(LZExpandTest, FileThatIsNotSzddStaysIntact) {
  WriteFileText(FFolder + "/plain.ex_", "not compressed at all");

  // A file that is not SZDD comes back as its own path, untouched; a missing file does the same.
  EXPECT_EQ(FFolder + "/plain.ex_", ExpandLZFile(FFolder + "/plain.ex_"));

  EXPECT_EQ("not compressed at all", ReadFileText(FFolder + "/plain.ex_"));
  EXPECT_EQ(std::vector<std::string>{"plain.ex_"}, Listing(FFolder));
  EXPECT_EQ(FFolder + "/missing.ex_", ExpandLZFile(FFolder + "/missing.ex_"));
}

TEST_F(LZExpandTest, DamagedFileNeverReplacesTheGoodOne) {
  const std::string source = Compressed("dezaziz.ex_", FData, 'e');
  const std::string bytes = ReadFileText(source);
  const auto withLength = [&](std::uint32_t length) {
    std::string patched = bytes;
    // The length goes into bytes 10 to 13 lowest byte first; for example, 150001 is written as F1
    // 49 02 00.
    for (int i = 0; i < 4; ++i) patched[10 + i] = static_cast<char>(length >> (8 * i));
    return patched;
  };
  std::string garbage = bytes;
  // Every seventh byte after the header is overwritten with i*31, cut to a char, which scrambles
  // the data but keeps its length.
  for (std::size_t i = 14; i < garbage.size(); i += 7) garbage[i] = static_cast<char>(i * 31);
  const struct {
    std::string Name, Contents;
  } cases[] = {
      {"truncated", bytes.substr(0, bytes.size() / 2)},
      {"header only", bytes.substr(0, 14)},
      {"header cut short", bytes.substr(0, 11)},
      {"length larger than the data", withLength(static_cast<std::uint32_t>(FData.size() + 1))},
      {"length smaller than the data", withLength(static_cast<std::uint32_t>(FData.size() - 1))},
      {"scrambled data", garbage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileText(source, c.Contents);
    WriteFileText(FFolder + "/dezaziz.exe", "good");

    // Each damaged source comes back as its own path, and both it and the existing good file stay
    // as they were.
    EXPECT_EQ(source, ExpandLZFile(source));

    EXPECT_EQ("good", ReadFileText(FFolder + "/dezaziz.exe"));
    EXPECT_EQ(c.Contents, ReadFileText(source));
    EXPECT_EQ((std::vector<std::string>{"dezaziz.ex_", "dezaziz.exe"}), Listing(FFolder));
  }
}

// mscompress stores no character and adds '_' to the whole name: expanding drops it again.
TEST_F(LZExpandTest, MscompressOutputExpandsToTheNameWithoutItsUnderscore) {
  for (const std::string name : {"notes.txt", "README"}) {
    SCOPED_TRACE(name);
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
    const std::string plain = FFolder + "/" + name;
    WriteFileText(plain, FData);
    ASSERT_TRUE(test::RunCommand("mscompress " + test::Quoted(plain)));
    fs::remove(plain);

    // mscompress turned notes.txt into notes.txt_. Dropping the '_' gives the original name back,
    // and the source is gone afterwards.
    EXPECT_EQ(plain, ExpandLZFile(plain + "_"));

    EXPECT_EQ(FData, ReadFileText(plain));
    EXPECT_EQ(std::vector<std::string>{name}, Listing(FFolder));
  }
}

TEST_F(LZExpandTest, AHeaderLetterTakesTheCaseOfTheNamesLastLetter) {
  const struct {
    std::string Name;
    char Last;
    std::string Expanded;
  } cases[] = {
      {"setup.ex_", 'E', "setup.exe"},
      {"SETUP.EX_", 'e', "SETUP.EXE"},
      {"Setup.eX_", 'e', "Setup.eXE"},
      {"data.12_", 'B', "data.12b"},  // the last letter need not be next to it
      {"123._", 'X', "123.X"},        // no letter to follow: as stored
      {"setup.ex_", '3', "setup.ex3"},
  };
  // The header character follows the case of the last letter before the '_': for "Setup.eX_" that
  // letter is 'X', so 'e' becomes 'E' and gives "Setup.eXE", while for "data.12_" the letter is
  // 'a', so 'B' becomes 'b'.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name + " with " + c.Last);
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
    const std::string source = Compressed(c.Name, FData, c.Last);

    EXPECT_EQ(FFolder + "/" + c.Expanded, ExpandLZFile(source));

    EXPECT_EQ(std::vector<std::string>{c.Expanded}, Listing(FFolder));
  }
}

TEST_F(LZExpandTest, RefusesHeaderCharactersThatLeaveTheFolderOrHitTheSource) {
  const struct {
    std::string Name;
    char Last;
  } cases[] = {
      {"dezaziz.exe", '\0'},  // no character stored, and no '_' to drop
      {"_", '\0'},            // nothing left without the '_'
      {"._", '\0'},           // "."
      {"dezaziz.ex_", '/'},
      {"dezaziz.ex_", '\\'},
      {"dezaziz.ex_", '_'},  // the source itself
      {"._", '.'},           // ".."
      {"_", '.'},            // "."
      {"notes.txT", 't'},    // the source itself, found without regard to case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name + " with " + std::to_string(static_cast<int>(c.Last)));
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
    const std::string source = Compressed(c.Name, FData, c.Last);
    const std::string bytes = ReadFileText(source);

    // A refused name leaves the source in place with its bytes unchanged.
    EXPECT_EQ(source, ExpandLZFile(source));

    EXPECT_EQ(bytes, ReadFileText(source));
    EXPECT_EQ(std::vector<std::string>{c.Name}, Listing(FFolder));
  }
}

TEST_F(LZExpandTest, ReplacesALinkAtTheExpandedNameNeverItsTarget) {
  const std::string source = Compressed("dezaziz.ex_", FData, 'e');
  const std::string victim = FRoot + "/victim";
  WriteFileText(victim, "precious");
  // A 0600 mode on the link's target would show as 0600 below if the expander took it from the
  // target rather than giving 0644.
  chmod(victim.c_str(), 0600);
  fs::create_symlink(victim, FFolder + "/dezaziz.exe");

  EXPECT_EQ(FFolder + "/dezaziz.exe", ExpandLZFile(source));

  EXPECT_EQ("precious", ReadFileText(victim));
  EXPECT_FALSE(Facts(FFolder + "/dezaziz.exe").IsLink);
  EXPECT_EQ(FData, ReadFileText(FFolder + "/dezaziz.exe"));
  EXPECT_EQ(0644u, Facts(FFolder + "/dezaziz.exe").Mode);
}

TEST_F(LZExpandTest, ModeComesFromTheReplacedFileOrTheContents) {
  const std::string script = Compressed("run.s_", "#!/bin/sh\n" + FData, 'h');
  const std::string program = Compressed("tool.bi_",
                                         std::string("\x7F"
                                                     "ELF\2\1\1\0",
                                                     8) +
                                             FData,
                                         'n');
  const std::string replacing = Compressed("conf.tx_", FData, 't');
  WriteFileText(FFolder + "/conf.txt", "old");
  chmod((FFolder + "/conf.txt").c_str(), 0600);

  EXPECT_EQ(0755u, Facts(ExpandLZFile(script)).Mode);
  EXPECT_EQ(0755u, Facts(ExpandLZFile(program)).Mode);
  // The replaced file's 0600 wins over the mode the contents would give.
  EXPECT_EQ(0600u, Facts(ExpandLZFile(replacing)).Mode);
  EXPECT_EQ(FData, ReadFileText(FFolder + "/conf.txt"));
}

TEST_F(LZExpandTest, ReplacesAnExistingFileWhoseNameDiffersInCase) {
  const std::string source = Compressed("dezaziz.ex_", FData, 'e');
  WriteFileText(FFolder + "/DEZAZIZ.EXE", "old");

  // The existing spelling is kept and returned, and no second file is made next to it.
  EXPECT_EQ(FFolder + "/DEZAZIZ.EXE", ExpandLZFile(source));

  EXPECT_EQ(std::vector<std::string>{"DEZAZIZ.EXE"}, Listing(FFolder));
  EXPECT_EQ(FData, ReadFileText(FFolder + "/DEZAZIZ.EXE"));
}

}  // namespace
}  // namespace vyn
