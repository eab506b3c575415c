// Release and file checks: version texts, dates, checksums and the decision of DoVersionCheck.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EngineProbe.h"
#include "TestEnvironment.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "update/VudIvazoz.h"

namespace vyn {
namespace {

using test::TEngineProbe;

// Writes data under the test root and returns the full path, for use as a local file.
std::string WriteFile(const std::string& name, const std::string& data) {
  const std::string path = test::TestRoot() + "/" + name;
  test::WriteFileText(path, data);
  return path;
}

TEST(ParseVersionTest, ReadsTheTextForms) {
  // This is the formatted form of a version with every bit set, which ParseVersion gives for text
  // it cannot read.
  const char* none = "65535.65535.65535.65535";
  struct TCase {
    const char* Text;
    const char* Formatted;
  } cases[] = {
      // No separator: the whole text must be a 32-bit integer.
      {"7", "7.0.0.0"},
      {" +7", "7.0.0.0"},
      {"-1", "65535.0.0.0"},
      {"2147483647", "65535.0.0.0"},
      {"2147483648", none},
      {"4294967296", none},
      {"99999999999", none},
      {"7b", none},
      {"abc", none},
      {"", none},
      // Two to four components; the comma wins over the dot.
      {"1.2", "1.2.0.0"},
      {" 2.10", "2.10.0.0"},
      {"+1.-1", "1.65535.0.0"},
      {"99999.1", "34463.1.0.0"},  // only the low 16 bits of a component count
      {"1.2b", "1.2.0.0"},         // a last component keeps its leading digits
      {"1.2.3", "1.2.3.0"},
      {"1.2.3rc1", "1.2.3.0"},
      {"1.2.3.4", "1.2.3.4"},
      {"1,2,3,5", "1.2.3.5"},
      // The fourth component must be an integer, or the second word is "no version".
      {"1.2.3.4.5", "1.2.65535.65535"},
      {"1,2,3,4.5", "1.2.65535.65535"},
      {"1.2.3.4b", "1.2.65535.65535"},
      {"1.2.3.99999999999", "1.2.65535.65535"},
      {"1.2.3x.4", "1.2.3.4"},
      // A bad component before the last ends the parsing: the rest is the next component.
      {"x.2.3.4", "0.2.0.0"},
      {"x.2", "0.2.0.0"},
      {"1.x.3.4", "1.0.3.0"},
      {"1.x.3", "1.0.3.0"},
      {"1.0b.0.1", "1.0.0.0"},
      {"1.2b.3.4", "1.2.3.0"},
      {"1..3.4", "1.0.3.0"},
      {"1,2.5,3,4", "1.2.3.0"},
  };
  // Each text goes through FormatVersion, so a case fails if either the parsing or the formatting
  // differs. Worked examples: 99999 keeps 99999 − 65536 = 34463, and both -1 and 2147483647 keep
  // 0xFFFF = 65535 as the major part.
  for (const auto& c : cases)
    EXPECT_EQ(TVudIvazoz::FormatVersion(TVudIvazoz::ParseVersion(c.Text)), c.Formatted) << c.Text;
}

TEST(ParseDateTimeTest, FollowsTheConfiguredFormats) {
  TVudIvazoz engine;
  struct TCase {
    const char* Format;
    char DateSep;
    char TimeSep;
    const char* Date;
    const char* Time;
    TDateTime Expected;
  } cases[] = {
      {"dd/mm/yyyy", '/', ':', "13/03/2017", "10:15", EncodeDateTime(2017, 3, 13, 10, 15)},
      {"dd/mm/yyyy", '/', ':', "1/2/2020", "", EncodeDateTime(2020, 2, 1)},
      {"mm/dd/yyyy", '/', ':', "03/13/2017", "", EncodeDateTime(2017, 3, 13)},
      {"yyyy-mm-dd", '-', '.', "2017-03-13", "08.30.15", EncodeDateTime(2017, 3, 13, 8, 30, 15)},
      {"dd/mm/yyyy", '/', ':', "29/02/2024", "", EncodeDateTime(2024, 2, 29)},
      // Impossible or unreadable dates fall back to 1 January 1980; a bad time adds nothing.
      {"dd/mm/yyyy", '/', ':', "31/02/2020", "", KFallbackDate},
      {"dd/mm/yyyy", '/', ':', "29/02/2023", "", KFallbackDate},
      {"dd/mm/yyyy", '/', ':', "13.03.2017", "", KFallbackDate},
      {"dd/mm/yyyy", '/', ':', "garbage", "", KFallbackDate},
      {"dd/mm/yyyy", '/', ':', "13/03/2017", "25:00", EncodeDateTime(2017, 3, 13)},
      {"dd/mm/yyyy", '/', ':', "", "10:00", EncodeDateTime(1980, 1, 1, 10, 0)},
      {"dd/mm/yyyy", '/', ':', "99999999999/1/1", "", KFallbackDate},
  };
  // One engine serves every case. The format and separators are set before each parse, so the date
  // must use the configured separator: 13.03.2017 against '/' falls back.
  for (const auto& c : cases) {
    engine.DateFormat = c.Format;
    engine.DateSeparator = c.DateSep;
    engine.TimeSeparator = c.TimeSep;
    // The values are compared with a tolerance because they are floating point. An empty date with
    // a time gives the fallback day plus that time, 1980-01-01 10:00. An unreadable time such as
    // 25:00 leaves the date unchanged.
    EXPECT_NEAR(engine.ParseDateTime(c.Date, c.Time), c.Expected, 1e-6) << c.Date << " " << c.Time;
  }
}

TEST(FileProbeTest, ChecksumsAndSizes) {
  const std::string abc = WriteFile("abc", "abc");
  const std::string empty = WriteFile("empty", "");
  const std::string big = WriteFile("big", std::string(10000, 'a'));  // several 4096-byte blocks
  const std::string missing = test::TestRoot() + "/missing";

  // The expected byte sums are the byte total minus one: 97 + 98 + 99 = 294 gives 293.
  EXPECT_EQ(TVudIvazoz::FileCRC32(abc), 0x6C8D9D41);
  EXPECT_EQ(TVudIvazoz::FileByteSum(abc), 293);
  EXPECT_EQ(TVudIvazoz::FileSize32(abc), 3);

  // 10000 bytes of 97 give 970000 − 1. The file spans several 4096-byte reads, so this checks that
  // no block is lost or counted twice.
  EXPECT_EQ(TVudIvazoz::FileByteSum(big), 10000 * 97 - 1);
  EXPECT_EQ(TVudIvazoz::FileSize32(big), 10000);
  // A 4096-byte file of the same bytes must have a different CRC from the 10000-byte one, which
  // shows that bytes past the first block reach the checksum.
  EXPECT_NE(TVudIvazoz::FileCRC32(big),
            TVudIvazoz::FileCRC32(WriteFile("big2", std::string(4096, 'a'))));

  // Empty and missing files cannot be told apart by CRC or by byte sum.
  EXPECT_EQ(TVudIvazoz::FileCRC32(empty), 0);
  EXPECT_EQ(TVudIvazoz::FileByteSum(empty), -1);
  EXPECT_EQ(TVudIvazoz::FileCRC32(missing), 0);
  EXPECT_EQ(TVudIvazoz::FileByteSum(missing), -1);
  EXPECT_EQ(TVudIvazoz::FileSize32(missing), -1);
}

TEST(FileProbeTest, FileVersionOfOwnExecutableAndOfPlainFiles) {
  TVudIvazoz engine;
  // A plain file without version data gives the all-bits-set form.
  EXPECT_EQ(TVudIvazoz::FormatVersion(engine.GetFileVersion(ExePath())), "1.0.0.0");
  EXPECT_EQ(TVudIvazoz::FormatVersion(engine.GetFileVersion(WriteFile("plain", "text"))),
            "65535.65535.65535.65535");
}

// CheckFile by checksum and size, for both VersionCheck modes.
TEST(CheckFileTest, ChecksumAndSizeRules) {
  const std::string abc = WriteFile("abc", "abc");
  const std::string zero = WriteFile("zero", std::string(1, '\x01'));  // byte sum 0
  const std::string missing = test::TestRoot() + "/missing";
  struct TCase {
    const char* What;
    std::string File;
    // As the cases use them, Size 0 and Checksum -1 mean that no value was given.
    int Size;
    int Checksum;
    TVudIvazozVersionCheck Mode;
    bool Expected;
  } cases[] = {
      {"nothing to compare", abc, 0, -1, vcUpdateOnly, true},
      {"no local file named", "", 3, -1, vcUpdateOnly, true},
      {"missing, update only", missing, 3, -1, vcUpdateOnly, false},
      {"missing, always", missing, 3, -1, vcAlways, true},
      {"checksum equal", abc, 0, 293, vcUpdateOnly, false},
      {"checksum differs", abc, 0, 5, vcUpdateOnly, true},
      {"zero checksum counts as match", zero, 0, 5, vcUpdateOnly, false},
      {"zero checksum counts as match always", zero, 0, 5, vcAlways, false},
      {"checksum wins over size", abc, 99, 293, vcUpdateOnly, false},
      {"size equal", abc, 3, -1, vcUpdateOnly, false},
      {"size differs", abc, 4, -1, vcUpdateOnly, true},
  };
  // A fresh probe for each case keeps messages and settings from carrying over. The table shows
  // these rules. With nothing given, or with no local file named, CheckFile asks for the update. A
  // missing file counts as outdated only under vcAlways. A local byte sum of 0 counts as a match
  // whatever checksum is given. A given checksum is used instead of the size.
  for (const auto& c : cases) {
    TEngineProbe engine;
    engine.VersionCheck = c.Mode;
    // CheckFile takes both strings by reference and can rewrite the version text.
    std::string version, file = c.File;
    EXPECT_EQ(engine.CheckFile(version, file, c.Size, c.Checksum), c.Expected) << c.What;
  }
}

TEST(CheckFileTest, ChecksumMessageAndCrcMode) {
  const std::string abc = WriteFile("abc", "abc");
  TEngineProbe engine;
  // With UseCRC32 set, the given checksum is compared with FileCRC32 instead of the byte sum.
  engine.UseCRC32 = true;
  std::string version, file = abc;
  EXPECT_FALSE(engine.CheckFile(version, file, 0, 0x6C8D9D41));
  ASSERT_TRUE(engine.FindMessage(msgVersionCheck));
  // Both values are written in decimal: 0x6C8D9D41 is 1821220161.
  EXPECT_EQ(engine.FindMessage(msgVersionCheck)->Text,
            "Version check : Checksum compare of " + abc + ":1821220161:1821220161");
  EXPECT_EQ(engine.FindMessage(msgVersionCheck)->Status, 3);
}

// The test executable carries version 1.0.0.0.
TEST(CheckFileTest, VersionComparisonRewritesBothTexts) {
  struct TCase {
    const char* NewVersion;
    TVudIvazozVersionCheck Mode;
    bool Expected;
    const char* NewAfter;
  } cases[] = {
      {"1.0.0.0", vcUpdateOnly, false, "1.0.0.0"},
      {"1,0,0,1", vcUpdateOnly, true, "1.0.0.1"},
      {"1.0", vcUpdateOnly, false, "1.0.0.0"},
      {"1.1", vcUpdateOnly, true, "1.1.0.0"},
      {"1.0b.0.1", vcUpdateOnly, false, "1.0.0.0"},  // a beta is not the next build
      {"0.9.9.9", vcUpdateOnly, false, "0.9.9.9"},
      {"1.2.3.4.5", vcAlways, false, "1.2.3.4.5"},  // no version: untouched, not newer
      {"junk", vcAlways, false, "junk"},
  };
  for (const auto& c : cases) {
    TEngineProbe engine;
    engine.VersionCheck = c.Mode;
    std::string version = c.NewVersion, file = ExePath();
    EXPECT_EQ(engine.CheckFile(version, file, 0, -1), c.Expected) << c.NewVersion;
    EXPECT_EQ(version, c.NewAfter) << c.NewVersion;
    ASSERT_TRUE(engine.FindMessage(msgVersionCheck));
    // The message names the local path and its formatted version before the new one.
    EXPECT_NE(engine.FindMessage(msgVersionCheck)
                  ->Text.find("Version compare of " + ExePath() + ":1.0.0.0 with "),
              std::string::npos);
  }
}

TEST(CheckFileTest, FileWithoutVersion) {
  const std::string plain = WriteFile("plain", "no version here");
  for (auto mode : {vcUpdateOnly, vcAlways}) {
    TEngineProbe engine;
    engine.VersionCheck = mode;
    // Under vcUpdateOnly, a file without version data never asks for the update.
    std::string version = "1.2", file = plain;
    // With vcAlways the missing version reads as all bits set (-1): any version below 32768 wins.
    EXPECT_EQ(engine.CheckFile(version, file, 0, -1), mode == vcAlways);
  }
}

// ---- DoVersionCheck ----

class DoVersionCheckTest : public ::testing::Test {
protected:
  // Each call writes a fresh control file under the same name, points the engine at it and runs
  // the whole check, so the one fixture engine can run several checks in a row.
  int Check(const std::string& control) {
    Engine.UseControlFile(WriteFile("update.inf", control));
    return Engine.DoVersionCheck();
  }
  void StoreLastDate(const std::string& date, const std::string& time = "") {
    // The key and section tell the engine where the stored date of the last update is kept. The
    // registry path opened below joins the two.
    Engine.LastURLEntry.Key = "Software\\Vendor";
    Engine.LastURLEntry.Section = "Update";
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Vendor\\Update", true));
    reg.WriteString("LastDate", date);
    // LastTime is written only when a time is given.
    if (!time.empty()) reg.WriteString("LastTime", time);
  }
  TEngineProbe Engine;
};

TEST_F(DoVersionCheckTest, DateBasedAgainstTheStoredDate) {
  StoreLastDate("01/02/2020", "10:00:00");
  // It is the same day, but 10:30 is after the stored 10:00, so the time alone makes the update
  // newer.
  EXPECT_EQ(Check("[update]\ndate=01/02/2020\ntime=10:30\n"), wrNewByDate);
  // The kind of check is reported first, then the result.
  EXPECT_EQ(Engine.MessageIds(), (std::vector<int>{msgDateUpdateFound, msgNewVersionFound}));
  EXPECT_EQ(Engine.FindMessage(msgNewVersionFound)->Text, "New version found : 01/02/2020");
  EXPECT_EQ(Engine.FindMessage(msgNewVersionFound)->Status, 5);
  EXPECT_NEAR(Engine.NewVersionDate(), EncodeDateTime(2020, 2, 1, 10, 30), 1e-6);
  EXPECT_NEAR(Engine.CurVersionDate(), EncodeDateTime(2020, 2, 1, 10, 0), 1e-6);
  EXPECT_TRUE(Engine.SaveUpdate());
}

TEST_F(DoVersionCheckTest, EqualDateIsNotNewerUnlessUnconditional) {
  StoreLastDate("01/02/2020");
  // An equal date is not newer. unconditional=yes or unconditional=1 forces the update, with or
  // without a date.
  EXPECT_EQ(Check("[update]\ndate=01/02/2020\n"), wrNoNewVersion);
  EXPECT_EQ(Engine.MessageIds(), (std::vector<int>{msgDateUpdateFound, msgNoNewVersion}));
  EXPECT_EQ(Check("[update]\ndate=01/02/2020\nunconditional=yes\n"), wrUnconditional);
  EXPECT_EQ(Check("[update]\nunconditional=1\n"), wrUnconditional);
}

TEST_F(DoVersionCheckTest, NewerDateSkipsTheFileComparisons) {
  StoreLastDate("01/02/2020");
  const std::string abc = WriteFile("abc", "abc");
  // A newer date decides at once, so the checksum 5, which differs from the file's 293, is never
  // compared.
  EXPECT_EQ(Check("[update]\ndate=02/02/2020\nlocalversion=" + abc + "\nnewchecksum=5\n"),
            wrNewByDate);
  EXPECT_FALSE(Engine.HasMessage(msgChecksumUpdateFound));
}

TEST_F(DoVersionCheckTest, OlderDateFallsThroughToTheFileComparison) {
  StoreLastDate("01/02/2020");
  const std::string abc = WriteFile("abc", "abc");
  // An older date is not final: the check goes on, and the differing checksum asks for the update.
  EXPECT_EQ(Check("[update]\ndate=01/01/2020\nlocalversion=" + abc + "\nnewchecksum=5\n"),
            wrNewByChecksum);
}

TEST_F(DoVersionCheckTest, DateOfTheLocalFileWithoutStore) {
  const std::string abc = WriteFile("abc", "abc");  // modified now
  // With no stored date, the local file's modification time is the installed date. 2000 is older
  // than now and 2200 is newer. LocalFileDateCheck records which file gave that date.
  EXPECT_EQ(Check("[update]\ndate=01/01/2000\nlocalversion=" + abc + "\n"), wrNoNewVersion);
  EXPECT_EQ(Engine.LocalFileDateCheck(), abc);
  EXPECT_EQ(Check("[update]\ndate=01/01/2200\nlocalversion=" + abc + "\n"), wrNewByDate);
  // Without store and without file the installed date is 1980: an unreadable date equals it.
  EXPECT_EQ(Check("[update]\ndate=31/02/2020\nlocalversion=/nowhere\n"), wrNoNewVersion);
  EXPECT_NEAR(Engine.CurVersionDate(), KFallbackDate, 1e-9);
}

TEST_F(DoVersionCheckTest, KindOfFileComparison) {
  const std::string abc = WriteFile("abc", "abc");
  const std::string local = "localversion=" + abc + "\n";
  struct TCase {
    std::string Keys;
    int Expected;
    int KindMessage;
  } cases[] = {
      {local + "newchecksum=5\n", wrNewByChecksum, msgChecksumUpdateFound},
      {local + "newchecksum=293\n", wrNoNewVersion, msgChecksumUpdateFound},
      {local + "newchecksum=5\nnewversion=0.1\nnewsize=3\n", wrNewByChecksum,
       msgChecksumUpdateFound},
      {local + "newsize=4\n", wrNewBySize, msgSizeUpdateFound},
      {local + "newsize=3\n", wrNoNewVersion, msgSizeUpdateFound},
      {"localversion=" + ExePath() + "\nnewversion=1.2\n", wrNewByVersion, msgVersionUpdateFound},
      {"localversion=" + ExePath() + "\nnewversion=1.0.0.0\n", wrNoNewVersion,
       msgVersionUpdateFound},
      {"localversion=" + ExePath() + "\nnewversion=1.2.3.4.5\n", wrNoNewVersion,
       msgVersionUpdateFound},
      // 99999 keeps its low 16 bits, 34463: a major of 32768 or more compares as negative.
      {"localversion=" + ExePath() + "\nnewversion=99999.1\n", wrNoNewVersion,
       msgVersionUpdateFound},
      {"localversion=" + ExePath() + "\nnewversion=70000.1\n", wrNewByVersion,
       msgVersionUpdateFound},
      {"newversion=1.2\n", wrNoNewVersion, 0},               // no local file named
      {local + "newsize=99999999999\n", wrNoNewVersion, 0},  // out of range: default
      {local + "newchecksum=12abc\n", wrNoNewVersion, 0},    // not an integer: default
      {"localversion=/nowhere/x\nnewsize=4\n", wrNoNewVersion,
       msgSizeUpdateFound},  // missing, update only
  };
  // One engine runs every case, and its messages are cleared first so each case sees only its own.
  // A checksum is used over a size, and a size over a version, as the third case shows with all
  // three given.
  for (const auto& c : cases) {
    Engine.Messages.clear();
    EXPECT_EQ(Check("[update]\n" + c.Keys), c.Expected) << c.Keys;
    // Only the expected kind message may appear. KindMessage 0 means no comparison was made,
    // because no local file was named or a value was out of range or not an integer.
    for (int kind : {msgChecksumUpdateFound, msgSizeUpdateFound, msgVersionUpdateFound})
      EXPECT_EQ(Engine.HasMessage(kind), kind == c.KindMessage) << c.Keys << " " << kind;
    // msgNewVersionFound appears exactly when the result is an update.
    EXPECT_EQ(Engine.HasMessage(msgNewVersionFound), c.Expected != wrNoNewVersion) << c.Keys;
  }
}

TEST_F(DoVersionCheckTest, VersionInfoAfterTheComparison) {
  EXPECT_EQ(Check("[update]\nlocalversion=" + ExePath() + "\nnewversion=1,3\n"), wrNewByVersion);
  // The new version is stored in its rewritten form, so 1,3 becomes 1.3.0.0. The current one is
  // the executable's version.
  EXPECT_EQ(Engine.NewVersionInfo(), "1.3.0.0");
  EXPECT_EQ(Engine.CurVersionInfo(), "1.0.0.0");
  EXPECT_EQ(Engine.FindMessage(msgNewVersionFound)->Text, "New version found : 1.3.0.0");

  const std::string abc = WriteFile("abc", "abc");
  EXPECT_EQ(Check("[update]\nlocalversion=" + abc + "\nnewsize=9\n"), wrNewBySize);
  // After a size comparison, CurVersionInfo holds the local file path instead of a version.
  EXPECT_EQ(Engine.CurVersionInfo(), abc);
}

TEST_F(DoVersionCheckTest, MissingLocalFileUnderVcAlways) {
  Engine.VersionCheck = vcAlways;
  // Under vcAlways a missing local file counts as outdated, so the size comparison asks for the
  // update.
  EXPECT_EQ(Check("[update]\nlocalversion=/nowhere/x\nnewsize=4\n"), wrNewBySize);
}

TEST_F(DoVersionCheckTest, LocalPathsFromWindowsControlFiles) {
  const std::string dir = test::TestRoot() + "/app";
  ASSERT_TRUE(ForceDirectories(dir));
  test::WriteFileText(dir + "/main.bin", "abc");
  setenv("ProgramFiles", test::TestRoot().c_str(), 1);
  // {PF} is replaced by the ProgramFiles variable and backslashes become slashes, so the path
  // resolves to dir/main.bin. Its size of 3 matches, so there is no update.
  EXPECT_EQ(Check("[update]\nlocalversion={PF}\\app\\main.bin\nnewsize=3\n"), wrNoNewVersion);
  EXPECT_EQ(Engine.CurVersionInfo(), dir + "/main.bin");
  // The variable is cleared so that later tests see no ProgramFiles override.
  unsetenv("ProgramFiles");
}

TEST_F(DoVersionCheckTest, CustomValidateHasTheLastWord) {
  std::string seenMsg, seenParam;
  bool seenAllow = false;
  bool answer = false;
  Engine.OnCustomValidate = [&](TVudIvazoz&, const std::string& msg, const std::string& param,
                                bool& allow) {
    seenMsg = msg;
    seenParam = param;
    seenAllow = allow;
    // The handler receives in allow whether the check found an update, and its answer replaces
    // that result.
    allow = answer;
  };
  const std::string custom = "[custom]\nvalidatemsg=check\nvalidateparam=p1\n";
  // unconditional=1 would update, but the handler's false turns the result into wrNoNewVersion.
  EXPECT_EQ(Check("[update]\nunconditional=1\n" + custom), wrNoNewVersion);
  EXPECT_TRUE(seenAllow);
  EXPECT_EQ(seenMsg, "check");
  EXPECT_EQ(seenParam, "p1");
  answer = true;
  // No update was found, yet the handler's true still gives wrCustomValidated.
  EXPECT_EQ(Check("[update]\n" + custom), wrCustomValidated);
  EXPECT_FALSE(seenAllow);
}

TEST_F(DoVersionCheckTest, DescriptionLineBreaks) {
  // The control text holds literal backslashes. Each backslash followed by n becomes a carriage
  // return. A doubled backslash is not an escape, so its first backslash stays in the text.
  Check("[update]\ndescr=First\\nSecond\\\\nThird\n");
  EXPECT_EQ(Engine.UpdateDescription(), "First\rSecond\\\rThird");
}

TEST_F(DoVersionCheckTest, BadControlFiles) {
  const std::string abc = WriteFile("abc", "abc");
  std::string binary;
  // 4096 bytes computed from the index surround the section, and the section between them must
  // still be read.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131 + 7) & 0xFF);
  struct TCase {
    const char* What;
    std::string Text;
    int Expected;
  } cases[] = {
      {"empty", "", wrNoNewVersion},
      {"missing section", "[other]\nnewsize=3\n", wrNoNewVersion},
      {"garbage lines",
       "=\n[\n]]]\nno equals sign\n[other\nnewsize\n[update]\n===\nnewsize=4\nlocalversion=" + abc +
           "\n",
       wrNewBySize},
      {"binary junk", binary + "\n[update]\nunconditional=1\n" + binary, wrUnconditional},
      {"10 MB value",
       "[update]\ndescr=" + std::string(10 * 1024 * 1024, 'x') + "\nunconditional=1\n",
       wrUnconditional},
      {"NUL bytes", std::string("[update]\nnewsize=") + '\0' + "4\nlocalversion=" + abc + "\n",
       wrNoNewVersion},
  };
  // The same engine reads every case in turn. Malformed lines are skipped, and the later [update]
  // section still counts. A 10 MB value is read whole without losing the key after it. A NUL byte
  // inside newsize stops the size 4 from being used.
  for (const auto& c : cases) EXPECT_EQ(Check(c.Text), c.Expected) << c.What;
  // The 10 MB description from an earlier case is gone, so each check resets the description.
  EXPECT_EQ(Engine.UpdateDescription().size(), 0u);  // last case has no descr
}

TEST_F(DoVersionCheckTest, MissingControlFileReadsAsEmpty) {
  Engine.UseControlFile(test::TestRoot() + "/not-there.inf");
  // A control file that does not exist gives the same result as an empty one.
  EXPECT_EQ(Engine.DoVersionCheck(), wrNoNewVersion);
}

}  // namespace
}  // namespace vyn
