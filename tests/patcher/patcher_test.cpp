// patcher.exe as the engine and the updater run it, with patches from the zstd command line and
// from vynupdate make-patch.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <zstd.h>

#include "PatchFixtures.h"
#include "TestEnvironment.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::RunProgram;
using test::WriteFileText;

// A patch against `reference` that makes `size` zero bytes: a frame of a few kilobytes. With
// `stated`, its header says how much it makes.
std::string ZeroPatch(const std::string& reference, size_t size, bool stated) {
  // The unique_ptr's deleter is ZSTD_freeCCtx, so the context is freed on every way out of the
  // function.
  const std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(),
                                                                   ZSTD_freeCCtx);
  // The frame carries a content checksum, as a real patch does. APatchWithoutAChecksumIsRefused
  // shows the patcher refuses frames without one.
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
  // The reference is used as the match window for the next frame only, as with --patch-from. It
  // must stay valid until the frame ends, which holds since it is only read inside this call.
  ZSTD_CCtx_refPrefix(context.get(), reference.data(), reference.size());
  // With a pledged size the frame header records the output size. The two 80 MiB cases rely on
  // this to get different messages: "would make 83886080 bytes" with the size stated, "makes more
  // than" without it.
  if (stated) ZSTD_CCtx_setPledgedSrcSize(context.get(), size);
  // One 1 MiB block of zeros is fed again and again. For 80 << 20 bytes that is 80 passes, and the
  // 80th ends the frame.
  const std::string block(1 << 20, '\0');
  std::vector<char> out(ZSTD_CStreamOutSize());
  std::string patch;
  // Each pass takes min(left, 1 MiB). The pass that brings `left` to 0 uses ZSTD_e_end, so a size
  // of 0 gives one pass that closes an empty frame.
  for (size_t left = size;;) {
    const size_t n = std::min(left, block.size());
    left -= n;
    const ZSTD_EndDirective mode = left == 0 ? ZSTD_e_end : ZSTD_e_continue;
    ZSTD_inBuffer in{block.data(), n, 0};
    size_t remaining = 0;
    // Continue passes loop until the block is consumed. The end pass loops until
    // ZSTD_compressStream2 returns 0, meaning the whole frame has been flushed into `patch`.
    do {
      ZSTD_outBuffer output{out.data(), out.size(), 0};
      remaining = ZSTD_compressStream2(context.get(), &output, &in, mode);
      patch.append(out.data(), output.pos);
    } while (mode == ZSTD_e_end ? remaining != 0 : in.pos < in.size);
    if (left == 0) return patch;
  }
}

// lstat reports the entry itself, not what a link points to. The mask keeps the permission,
// setuid, setgid and sticky bits. If lstat fails, `st` stays zeroed and the result is 0.
unsigned Mode(const std::string& path) {
  struct stat st {};
  lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Each test gets its own isolated environment. SetUp makes an app folder for targets and a work
// folder holding "old" and "new", one Edited patch apart.
class Patcher : public ::testing::Test {
protected:
  void SetUp() override {
    // The trailing slashes let file names be appended with +.
    FDir = FEnvironment.Root() + "/app/";
    FWork = FEnvironment.Root() + "/work/";
    fs::create_directories(FDir);
    fs::create_directories(FWork);
    // 262144 bytes from seed 1, so every run patches the same content.
    FOld = test::RandomBytes(256 * 1024, 1);
    FNew = test::Edited(FOld);
    WriteFileText(FWork + "old", FOld);
    WriteFileText(FWork + "new", FNew);
  }

  // A patch from the work folder's old to new, made by vynupdate.
  std::string MakePatch() {
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a value. A
    // failed run is reported and the test goes on.
    const std::string patch = FWork + "fix.pat";
    const test::TProgramRun made =
        RunProgram(VYN_VYNUPDATE_PATH, {"make-patch", FWork + "old", FWork + "new", patch});
    EXPECT_EQ(made.Exit, 0) << made.Err;
    return ReadFileText(patch);
  }

  test::TIsolatedEnvironment FEnvironment;
  std::string FDir;
  std::string FWork;
  std::string FOld;
  std::string FNew;
};

TEST_F(Patcher, APatchFromTheZstdCommandLineIsApplied) {
  // The test is skipped when no zstd command is on PATH.
  if (std::system("command -v zstd >/dev/null 2>&1") != 0) GTEST_SKIP() << "zstd is not installed";
  const std::string command = "zstd -q --patch-from=" + test::ShellQuote(FWork + "old") + " " +
                              test::ShellQuote(FWork + "new") + " -o " +
                              test::ShellQuote(FWork + "cli.pat");
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The target starts as the old file, the reference the patch was made against.
  WriteFileText(FDir + "app.bin", FOld);

  // A bound given by the caller allows exactly that size.
  const test::TProgramRun run =
      RunProgram(VYN_PATCHER_PATH,
                 {"--max-size", std::to_string(FNew.size()), FWork + "cli.pat", FDir + "app.bin"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  // Without -v the patcher prints nothing on standard output.
  EXPECT_EQ(run.Out, "");
  // EXPECT_TRUE on == so a mismatch does not print two files of about a quarter megabyte.
  EXPECT_TRUE(ReadFileText(FDir + "app.bin") == FNew);
  // Only the target is left in the folder: no temporary file remains beside it.
  EXPECT_EQ(test::Names(FDir), (std::vector<std::string>{"app.bin"}));
}

// An executable and its next build: the updater's command line, with its redirection text.
TEST_F(Patcher, AMadePatchTurnsAnExecutableIntoItsNextBuildKeepingItsMode) {
  // The patcher binary itself serves as the old build, so the patch is made from a real executable
  // instead of random bytes.
  FOld = ReadFileText(VYN_PATCHER_PATH);
  FNew = test::Edited(FOld);
  WriteFileText(FWork + "old", FOld);
  WriteFileText(FWork + "new", FNew);
  const test::TProgramRun made = RunProgram(
      VYN_VYNUPDATE_PATH, {"make-patch", FWork + "old", FWork + "new", FWork + "fix.pat"});
  ASSERT_EQ(made.Exit, 0) << made.Err;
  // The size on disk is what make-patch's one-line summary must report.
  const uintmax_t patchSize = fs::file_size(FWork + "fix.pat");
  EXPECT_EQ(made.Out, "old " + std::to_string(FOld.size()) + " bytes, new " +
                          std::to_string(FNew.size()) + " bytes, patch " +
                          std::to_string(patchSize) + " bytes\n");
  // Little beyond the bytes the edit brought in (frame header, copy instructions), however large
  // the build made the program.
  EXPECT_LT(patchSize, test::KEditChanged + test::KEditInserted + 512);
  // New is about old + 5000 − 3000 bytes, so it must be more than four times the patch.
  EXPECT_GT(FNew.size(), 4 * patchSize);
  EXPECT_EQ(test::Names(FWork), (std::vector<std::string>{"fix.pat", "new", "old"}));

  // Two different modes show the result takes the target's mode, not a fixed one.
  for (const unsigned mode : {0755u, 0640u}) {
    SCOPED_TRACE(mode);
    const std::string target = FDir + "app.EXE";
    WriteFileText(target, FOld);
    // The mode bits convert directly to fs::perms.
    fs::permissions(target, static_cast<fs::perms>(mode));
    const test::TProgramRun run =
        RunProgram(VYN_PATCHER_PATH, {"-v", FWork + "fix.pat", target, ">>WUPDATELOG"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(ReadFileText(target) == FNew);
    EXPECT_EQ(Mode(target), mode);
    EXPECT_EQ(run.Out, "patcher.exe: patched " + target + " with " + FWork +
                           "fix.pat: " + std::to_string(FOld.size()) + " bytes before, patch " +
                           std::to_string(patchSize) + " bytes, " + std::to_string(FNew.size()) +
                           " bytes after\n");
    EXPECT_EQ(run.Err, "");
    // The name keeps its case, and nothing is left beside it.
    EXPECT_EQ(test::Names(FDir), (std::vector<std::string>{"app.EXE"}));
  }
}

TEST_F(Patcher, AnyFailureLeavesTheTargetAsItWas) {
  const std::string patch = MakePatch();
  const std::string target = FDir + "app.bin";
  const std::string patchFile = FWork + "case.pat";
  const std::string other = FWork + "other";
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;  // after the target holds the old file and case.pat the patch
    std::vector<std::string> Args;
    const char* Message;  // part of what standard error says
  };
  // Each closure copies the bytes and the path ([=]), so every case keeps its own patch content.
  auto writePatch = [&](const std::string& bytes) {
    return [=] { WriteFileText(patchFile, bytes); };
  };
  std::string flipped = patch;
  // The last byte lies in the trailing 4-byte checksum, so only the checksum comparison catches
  // it.
  flipped[flipped.size() - 1] = static_cast<char>(~flipped.back());
  std::string damaged = patch;
  // A middle byte lies in the compressed data, so decoding fails with "not patched" before any
  // checksum check.
  damaged[damaged.size() / 2] = static_cast<char>(~damaged[damaged.size() / 2]);
  // A frame header that declares 3 GiB of content in one segment: a window of 3 GiB.
  std::string huge("\x28\xB5\x2F\xFD\xE4", 5);
  // Appends 3 << 30 = 3221225472 as 8 little-endian bytes: 00 00 00 C0 00 00 00 00.
  for (int i = 0; i < 8; ++i) huge += static_cast<char>((uint64_t{3} << 30) >> (8 * i));
  huge += std::string(16, '\0');
  // Ordinary arguments: the patch, then the target.
  const std::vector<std::string> normal = {patchFile, target};

  // The "wrong reference" case puts a different random file of the same size in the target. For
  // the 80 MiB frames, sixteen times 256 KiB is 4 MiB, so the 16 MiB limit applies.
  const TCase cases[] = {
      {"wrong reference", [&] { WriteFileText(target, test::RandomBytes(FOld.size(), 9)); }, normal,
       "not patched"},
      {"truncated patch", writePatch(patch.substr(0, patch.size() / 2)), normal, "truncated"},
      {"checksum missing", writePatch(patch.substr(0, patch.size() - 4)), normal, "truncated"},
      {"flipped checksum byte", writePatch(flipped), normal, "checksum does not match"},
      {"flipped byte inside", writePatch(damaged), normal, "not patched"},
      {"two frames", writePatch(patch + patch), normal, "data after its end"},
      {"not zstd", writePatch("MZ this is not a patch at all"), normal, "not a zstd patch"},
      {"empty patch", writePatch(""), normal, "not a zstd patch"},
      {"window too large", writePatch(huge), normal, "window of 3221225472 bytes"},
      // 80 MiB from a 256 KiB file: beyond sixteen times its size and 16 MiB.
      {"a small frame that makes too much", writePatch(ZeroPatch(FOld, 80 << 20, false)), normal,
       "makes more than the 16777216 bytes allowed"},
      {"a header that says too much", writePatch(ZeroPatch(FOld, 80 << 20, true)), normal,
       "would make 83886080 bytes, more than the 16777216 allowed"},
      {"more than the size given",
       [] {},
       {"--max-size", "1000", patchFile, target},
       "than the 1000"},
      {"a size that is no number",
       [] {},
       {"--max-size", "1k", patchFile, target},
       "--max-size takes a number of bytes"},
      {"missing patch", [&] { fs::remove(patchFile); }, normal, "cannot open the patch"},
      {"patch is a link",
       [&] {
         // The patch moves to `other` and a link takes its name. The patcher must refuse to open a
         // patch through a link.
         fs::rename(patchFile, other);
         fs::create_symlink(other, patchFile);
       },
       normal, "cannot open the patch"},
      {"missing target", [&] { fs::remove(target); }, normal, "No such file"},
      {"target is a link",
       [&] {
         // A link in the target's place that points at a copy of the old file. After the failure,
         // the copy must still hold the old bytes.
         WriteFileText(other, FOld);
         fs::remove(target);
         fs::create_symlink(other, target);
       },
       normal, "is a link"},
      {"target is a folder",
       [&] {
         // A folder takes the target's name.
         fs::remove(target);
         fs::create_directory(target);
       },
       normal, "not a plain file"},
      {"target in a missing folder", [] {}, {patchFile, FDir + "none/app.bin"}, "No such file"},
      {"no arguments", [] {}, {}, "Usage"},
      {"one argument", [] {}, {patchFile}, "Usage"},
      {"only -v", [] {}, {"-v", patchFile}, "Usage"},
  };
  // Every case starts from the same state. remove_all is used because an earlier case may have
  // left a folder at the target.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    fs::remove_all(target);
    fs::remove(other);
    fs::remove(patchFile);
    WriteFileText(target, FOld);
    WriteFileText(patchFile, patch);
    c.Prepare();
    // symlink_status does not follow the link, so a link to a plain file is not counted as a plain
    // file.
    const bool targetWasLink = fs::is_symlink(target);
    const bool targetWasFile = fs::is_regular_file(fs::symlink_status(target));
    // Content is compared only when the target is a plain file.
    const std::string before = targetWasFile ? ReadFileText(target) : "";
    // The folder listing must stay the same: no file is made, renamed or left behind.
    const std::vector<std::string> listing = test::Names(FDir);

    const test::TProgramRun run = RunProgram(VYN_PATCHER_PATH, c.Args);
    // Any nonzero exit counts. The cases fix only part of the message.
    EXPECT_NE(run.Exit, 0);
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    EXPECT_EQ(test::Names(FDir), listing);
    EXPECT_EQ(fs::is_symlink(target), targetWasLink);
    if (targetWasFile) {
      EXPECT_TRUE(ReadFileText(target) == before);
    }
    if (targetWasLink) {
      // Nothing was written through the link.
      EXPECT_TRUE(ReadFileText(other) == FOld);
    }
  }
}

TEST_F(Patcher, APatchWithoutAChecksumIsRefused) {
  if (std::system("command -v zstd >/dev/null 2>&1") != 0) GTEST_SKIP() << "zstd is not installed";
  const std::string command = "zstd -q --no-check --patch-from=" + test::ShellQuote(FWork + "old") +
                              " " + test::ShellQuote(FWork + "new") + " -o " +
                              test::ShellQuote(FWork + "plain.pat");
  ASSERT_EQ(std::system(command.c_str()), 0);
  WriteFileText(FDir + "app.bin", FOld);
  const test::TProgramRun run =
      RunProgram(VYN_PATCHER_PATH, {"-v", FWork + "plain.pat", FDir + "app.bin"});
  // Exit status 1 exactly. With -v the refusal also shows on standard output as "not patched".
  EXPECT_EQ(run.Exit, 1);
  EXPECT_NE(run.Err.find("no content checksum"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("not patched"), std::string::npos);
  EXPECT_TRUE(ReadFileText(FDir + "app.bin") == FOld);
  EXPECT_EQ(test::Names(FDir), (std::vector<std::string>{"app.bin"}));
}

TEST_F(Patcher, MakePatchFailuresLeaveNoPatch) {
  // An existing fix.pat must survive each failure unchanged.
  WriteFileText(FWork + "fix.pat", "earlier");
  // The cases are a missing old file, a folder given as the new file, and an output in a missing
  // folder.
  const std::vector<std::vector<std::string>> cases = {
      {"make-patch", FWork + "missing", FWork + "new", FWork + "fix.pat"},
      {"make-patch", FWork + "old", FWork, FWork + "fix.pat"},
      {"make-patch", FWork + "old", FWork + "new", FWork + "none/fix.pat"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[2]);
    const test::TProgramRun run = RunProgram(VYN_VYNUPDATE_PATH, args);
    // make-patch failures exit with 2, and the message carries the "vynupdate: " prefix.
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Err.find("vynupdate: "), std::string::npos);
    EXPECT_EQ(ReadFileText(FWork + "fix.pat"), "earlier");
    // No temporary patch is left in the work folder.
    EXPECT_EQ(test::Names(FWork), (std::vector<std::string>{"fix.pat", "new", "old"}));
  }
}

}  // namespace
}  // namespace vyn
