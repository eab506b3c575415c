// Signed releases as a user's vynupdate meets them from a server on 127.0.0.1, with keys and
// signatures of the real minisign: one freshness floor per product and channel whatever key
// signed, kept by the user and by the install; releases bound to their product and channel;
// signatures that end; a run that cannot be held for ever; a clock set ahead at the
// publisher's; and a control file changed on the disk while the run that verified it goes on.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MinisignTool.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "VynupdateProcess.h"
#include "platform/Folders.h"
#include "platform/PrivateTempDir.h"
#include "update/trust/Sha256.h"
#include "update/trust/UtcTime.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::RunVynupdate;
using test::TRun;
using test::WriteFileText;

long long Now() {
  return static_cast<long long>(std::time(nullptr));
}

// The trusted comment of app.INF signed at `at` for the browser's product, stable channel.
std::string Signed(long long at,
                   const std::string& binding = "\tproduct:vynWebBrowser\tchannel:stable") {
  return "timestamp:" + std::to_string(at) + "\tfile:app.INF" + binding;
}

class TrustedReleasesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ForceDirectories(FServed);
    FServer.Server().set_mount_point("/", FServed);
    // A served file at a few bytes a second: never silent for a second, never done in one.
    FServer.Server().Get("/slow/(.*)", [this](const httplib::Request& request,
                                              httplib::Response& response) {
      const std::string bytes = ReadFileText(FServed + "/" + request.matches[1].str());
      response.set_content_provider(bytes.size(), "application/octet-stream",
                                    [this, bytes](size_t offset, size_t, httplib::DataSink& sink) {
                                      for (int i = 0; i < 3 && !FStopping; ++i)
                                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                      return !FStopping && sink.write(bytes.data() + offset, 1);
                                    });
    });
    // Answers the what's-new text, having first written the unsigned control file over
    // FSwapInto when there is one there.
    FServer.Server().Get("/swap/whatsnew.txt",
                         [this](const httplib::Request&, httplib::Response& response) {
                           if (!FSwapInto.empty() && fs::exists(FSwapInto)) {
                             WriteFileText(FSwapInto, ReadFileText(test::TestRoot() + "/evil.INF"));
                             ++FSwapped;
                           }
                           response.set_content(KSwapText, "text/plain");
                         });
    FServer.Start();
  }
  void TearDown() override { FStopping = true; }

  // A fresh install holding the old a.txt, and a fresh user's store.
  void FreshInstall() {
    FUser.emplace();
    fs::remove_all(FApp);
    ForceDirectories(FApp);
    WriteFileText(FApp + "/a.txt", "old");
  }
  // Release `version`: a.txt bound by size and sha256, a program run after it that leaves a
  // mark, the program it restarts named vynWebBrowser (or `appName`).
  std::string Release(const std::string& version, const std::string& appName = "vynWebBrowser") {
    const std::string content = "a of " + version;
    ForceDirectories(FServed + "/" + version);
    WriteFileText(FServed + "/" + version + "/a.txt", content);
    return "[update]\nunconditional=1\n[application]\nappname={APP}/" + appName +
           "\n[action]\nrunafter=/bin/sh\nrunafterparam=-c \"echo " + version + " > " + FApp +
           "/ran\"\n[files]\ncount=1\n[file1]\nurl=" + FServer.Url("/" + version + "/a.txt") +
           "\ntargetdir={APP}\nfilesize=" + std::to_string(content.size()) +
           "\nsha256=" + Sha256OfText(content) + "\n";
  }
  void Publish(const std::string& text, const std::string& comment,
               const test::TMinisignKeyPair* keys = nullptr) {
    WriteFileText(FServed + "/app.INF", text);
    test::MinisignSign(keys ? *keys : FKeys, FServed + "/app.INF", comment);
  }
  // vynupdate run as the browser's product (as `product`, or without --product when it is
  // empty), both keys trusted (a rotation under way).
  TRun Run(const std::vector<std::string>& more = {},
           const std::string& product = "vynWebBrowser") {
    std::vector<std::string> args = {"run",
                                     FServer.Url("/app.INF"),
                                     "--app-dir",
                                     FApp,
                                     "--yes",
                                     "--public-key",
                                     FKeys.PublicKeyLine + "," + FNext.PublicKeyLine};
    if (!product.empty()) args.insert(args.end(), {"--product", product});
    args.insert(args.end(), more.begin(), more.end());
    return RunVynupdate(args);
  }
  std::string Installed() const { return ReadFileText(FApp + "/a.txt"); }
  // runafter is started, not waited for: its mark may come after vynupdate has ended.
  bool Ran(const std::string& version) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ReadFileText(FApp + "/ran") != version + "\n") {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  test::TIsolatedEnvironment FEnvironment;
  std::string FServed = test::TestRoot() + "/served";
  std::string FApp = test::TestRoot() + "/app";
  test::TMinisignKeyPair FKeys = test::MakeMinisignKeyPair(test::TestRoot() + "/keys");
  test::TMinisignKeyPair FNext = test::MakeMinisignKeyPair(test::TestRoot() + "/next");
  std::optional<test::TIsolatedEnvironment> FUser;
  std::atomic<bool> FStopping{false};
  static constexpr const char* KSwapText = "Nouveautés";
  std::string FSwapInto;
  std::atomic<int> FSwapped{0};
  test::TTestHttpServer FServer;
};

// v1 is installed; then v2, signed older than, as old as or newer than v1, by the same key or
// the other trusted one, with the user's record deleted, or by a user whose store never saw
// v1: only the install's record keeps the floor then.
TEST_F(TrustedReleasesTest, OneFloorPerProductAndChannelWhateverKeySignedAndWhoeverRuns) {
  enum TWho { wSameKey, wOtherKey, wUserRecordDeleted, wInstallRecordOnly };
  const char* names[] = {"same key", "other trusted key", "user's record deleted",
                         "install's record only"};
  const long long v1 = Now() - 7200;
  for (const TWho who : {wSameKey, wOtherKey, wUserRecordDeleted, wInstallRecordOnly}) {
    for (const long long age : {-3600LL, 0LL, 60LL}) {
      SCOPED_TRACE(std::string(names[who]) + ", v2 signed " + std::to_string(age) + " s after v1");
      FreshInstall();
      Publish(Release("v1"), Signed(v1));
      const TRun first = Run();
      ASSERT_EQ(first.Exit, 0) << first.Err;
      ASSERT_EQ(Installed(), "a of v1");

      std::optional<test::TIsolatedEnvironment> otherUser;
      if (who == wUserRecordDeleted) fs::remove(FUser->Root() + "/registry/HKEY_CURRENT_USER.reg");
      if (who == wInstallRecordOnly) otherUser.emplace();
      Publish(Release("v2"), Signed(v1 + age), who == wOtherKey ? &FNext : nullptr);
      const TRun second = Run();
      if (age < 0) {
        EXPECT_NE(second.Exit, 0);
        EXPECT_NE(second.Err.find("[982] Update control file older than the last accepted release"),
                  std::string::npos)
            << second.Err;
        EXPECT_EQ(Installed(), "a of v1");
        EXPECT_TRUE(Ran("v1"));
      } else {
        EXPECT_EQ(second.Exit, 0) << second.Err;
        EXPECT_EQ(Installed(), "a of v2");
        EXPECT_TRUE(Ran("v2"));
      }
    }
  }
}

// The install's record is a file of the release: a release put back leaves it as it was.
TEST_F(TrustedReleasesTest, AReleasePutBackLeavesTheInstallsRecordAsItWas) {
  FreshInstall();
  Publish(Release("v1"), Signed(Now() - 7200));
  ASSERT_EQ(Run().Exit, 0);
  const std::string record = ReadFileText(FApp + "/signed-release.ini");
  ASSERT_NE(record, "");
  // v2's second file would land below a.txt, a plain file: it cannot be placed.
  std::string text = Release("v2");
  text.replace(text.find("count=1"), 7, "count=2");
  WriteFileText(FServed + "/v2/b.txt", "b");
  text += "[file2]\nurl=" + FServer.Url("/v2/b.txt") +
          "\ntargetdir={APP}/a.txt/sub\nfilesize=1\nsha256=" + Sha256OfText("b") + "\n";
  Publish(text, Signed(Now() - 60));
  const TRun second = Run();
  EXPECT_NE(second.Exit, 0);
  EXPECT_EQ(Installed(), "a of v1");
  EXPECT_EQ(ReadFileText(FApp + "/signed-release.ini"), record);
}

// A damaged record of the user's is said to be damaged, and the install's holds the floor.
TEST_F(TrustedReleasesTest, ADamagedRecordIsSaidAndRebuiltFromTheInstalls) {
  FreshInstall();
  const long long v1 = Now() - 7200;
  Publish(Release("v1"), Signed(v1));
  ASSERT_EQ(Run().Exit, 0);
  const std::string store = FUser->Root() + "/registry/HKEY_CURRENT_USER.reg";
  std::string text = ReadFileText(store);
  const std::string value = "\"stable\"=\"" + std::to_string(v1) + "\"";
  ASSERT_NE(text.find(value), std::string::npos) << text;
  text.replace(text.find(value), value.size(), "\"stable\"=\"garbled\"");
  WriteFileText(store, text);

  Publish(Release("v0"), Signed(v1 - 60));
  const TRun older = Run();
  EXPECT_NE(older.Err.find("[994] Record of the last signed release damaged"), std::string::npos)
      << older.Err;
  EXPECT_NE(older.Err.find("[982]"), std::string::npos) << older.Err;
  EXPECT_EQ(Installed(), "a of v1");
  // Rebuilt: the next run finds it whole again.
  Publish(Release("v2"), Signed(v1 + 60));
  const TRun newer = Run();
  EXPECT_EQ(newer.Exit, 0) << newer.Err;
  EXPECT_EQ(newer.Err.find("[994]"), std::string::npos) << newer.Err;
  EXPECT_EQ(Installed(), "a of v2");
}

TEST_F(TrustedReleasesTest, AReleaseForAnotherProductOrChannelIsRefused) {
  const long long at = Now() - 60;
  const struct {
    const char* Name;
    std::string Text;
    std::string Comment;
    std::vector<std::string> Options;
    std::string Refusal;  // "" = taken
  } cases[] = {
      {"another product of the same publisher",
       Release("v2", "vynMail"),
       Signed(at, "\tproduct:vynMail\tchannel:stable"),
       {},
       "[992] Update control file signed for another product : vynMail (not vynWebBrowser)"},
      {"the beta channel's release at the stable address",
       Release("v2"),
       Signed(at, "\tproduct:vynWebBrowser\tchannel:beta"),
       {},
       "[993] Update control file signed for another channel : beta (not stable)"},
      {"the beta channel's release, followed",
       Release("v2"),
       Signed(at, "\tproduct:vynWebBrowser\tchannel:beta"),
       {"--channel", "beta"},
       ""},
      {"signed before products were named, for this program",
       Release("v2"),
       Signed(at, ""),
       {},
       ""},
      {"signed before products were named, for another program",
       Release("v2", "vynMail"),
       Signed(at, ""),
       {},
       "[992] Update control file signed for another product : vynMail (not vynWebBrowser)"},
      {"signed before channels were named, on the beta channel",
       Release("v2"),
       Signed(at, ""),
       {"--channel", "beta"},
       "[993] Update control file signed for another channel : stable (not beta)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    FreshInstall();
    Publish(c.Text, c.Comment);
    const TRun run = Run(c.Options);
    if (c.Refusal.empty()) {
      EXPECT_EQ(run.Exit, 0) << run.Err;
      EXPECT_EQ(Installed(), "a of v2");
      continue;
    }
    EXPECT_NE(run.Exit, 0);
    EXPECT_NE(run.Err.find(c.Refusal + " (11, 4)"), std::string::npos) << run.Err;
    EXPECT_EQ(Installed(), "old");
    EXPECT_FALSE(fs::exists(FApp + "/ran"));
  }
  // Refusing another product's release does not lock this product's out.
  Publish(Release("v3"), Signed(at - 30));
  const TRun own = Run();
  EXPECT_EQ(own.Exit, 0) << own.Err;
  EXPECT_EQ(Installed(), "a of v3");
}

// Files signed before products were named are taken until the install takes one that names
// its product; from then on they are refused, whichever of the two records is left.
TEST_F(TrustedReleasesTest, OnceAReleaseNamedItsProductOneThatNamesNoneIsRefused) {
  const long long at = Now() - 7200;
  FreshInstall();
  for (const char* version : {"v1", "v2"}) {
    Publish(Release(version), Signed(at, ""));
    const TRun unbound = Run();
    ASSERT_EQ(unbound.Exit, 0) << unbound.Err;
    EXPECT_TRUE(Ran(version));
  }
  const char* whose[] = {"both records", "the user's record deleted",
                         "the install's record deleted"};
  for (int left = 0; left < 3; ++left) {
    SCOPED_TRACE(whose[left]);
    FreshInstall();
    Publish(Release("v1"), Signed(at));
    ASSERT_EQ(Run().Exit, 0);
    if (left == 1) fs::remove(FUser->Root() + "/registry/HKEY_CURRENT_USER.reg");
    if (left == 2) fs::remove(FApp + "/signed-release.ini");
    Publish(Release("v2"), Signed(at + 60, ""));
    const TRun unbound = Run();
    EXPECT_NE(unbound.Exit, 0);
    EXPECT_NE(unbound.Err.find("[992] Update control file signed for another product : none (not "
                               "vynWebBrowser, whose releases have named their product since one "
                               "was accepted) (11, 4)"),
              std::string::npos)
        << unbound.Err;
    EXPECT_EQ(Installed(), "a of v1");
    EXPECT_TRUE(Ran("v1"));
    // The next release that names its product is taken as before.
    Publish(Release("v3"), Signed(at + 120));
    const TRun bound = Run();
    EXPECT_EQ(bound.Exit, 0) << bound.Err;
    EXPECT_EQ(Installed(), "a of v3");
  }
}

// Without --product, the install is held to the product whose signed release it took: another
// product's release of the same publisher no longer gets in. An install that took releases of
// two products cannot say which it is, and vynupdate asks for --product.
TEST_F(TrustedReleasesTest, WithoutProductAnInstallIsHeldToTheProductItTook) {
  const long long at = Now() - 7200;
  FreshInstall();
  Publish(Release("v1"), Signed(at));
  const TRun first = Run({}, "");
  ASSERT_EQ(first.Exit, 0) << first.Err;
  EXPECT_EQ(Installed(), "a of v1");

  Publish(Release("v2", "vynMail"), Signed(at + 60, "\tproduct:vynMail\tchannel:stable"));
  const TRun other = Run({}, "");
  EXPECT_NE(other.Exit, 0);
  EXPECT_NE(other.Err.find("[992] Update control file signed for another product : vynMail (not "
                           "vynWebBrowser) (11, 4)"),
            std::string::npos)
      << other.Err;
  EXPECT_EQ(Installed(), "a of v1");

  // Taken when asked for by name: the install has now taken releases of two products.
  const TRun named = Run({}, "vynMail");
  ASSERT_EQ(named.Exit, 0) << named.Err;
  Publish(Release("v3"), Signed(at + 120));
  const TRun unsure = Run({}, "");
  EXPECT_EQ(unsure.Exit, 2);
  EXPECT_NE(unsure.Err.find("vynupdate: " + FApp +
                            "/signed-release.ini names releases signed for several products "
                            "(vynWebBrowser, vynMail): give --product NAME\n"),
            std::string::npos)
      << unsure.Err;
  EXPECT_EQ(Installed(), "a of v2");
  const TRun told = Run({}, "vynWebBrowser");
  EXPECT_EQ(told.Exit, 0) << told.Err;
  EXPECT_EQ(Installed(), "a of v3");
}

// Signed by vynupdate itself: it ends in 30 days unless told, check says when, and a file past
// its end is refused saying when it ended.
TEST_F(TrustedReleasesTest, ReleaseInformationExpires) {
  FreshInstall();
  WriteFileText(FServed + "/app.INF", Release("v2"));
  const long long before = Now();
  const TRun signing =
      RunVynupdate({"sign", FServed + "/app.INF", "--secret-key", FKeys.SecretKeyFile});
  ASSERT_EQ(signing.Exit, 0) << signing.Err;
  EXPECT_NE(signing.Out.find("\tproduct:vynWebBrowser\tchannel:stable\texpires:"),
            std::string::npos)
      << signing.Out;
  const std::string comment = signing.Out.substr(signing.Out.find("timestamp:"));
  const long long expires = std::stoll(comment.substr(comment.find("expires:") + 8));
  EXPECT_GE(expires, before + 30 * 86400);
  EXPECT_LE(expires, Now() + 30 * 86400);
  const TRun check = RunVynupdate({"check", FServer.Url("/app.INF"), "--public-key",
                                   FKeys.PublicKeyLine, "--product", "vynWebBrowser"});
  EXPECT_EQ(check.Exit, 0) << check.Err;
  EXPECT_NE(check.Out.find("the release information expires on " + UtcTimeText(expires) + "\n"),
            std::string::npos)
      << check.Out;

  const long long ended = Now() - 3600;
  Publish(Release("v2"), Signed(Now() - 7200) + "\texpires:" + std::to_string(ended));
  const TRun stale = Run();
  EXPECT_NE(stale.Exit, 0);
  EXPECT_NE(
      stale.Err.find("[983] Update control file expired : the release information expired on " +
                     UtcTimeText(ended)),
      std::string::npos)
      << stale.Err;
  EXPECT_EQ(Installed(), "old");
}

// A server that trickles its bytes never stalls, but the run ends at its deadline: a file, and
// the control file itself, which is then said to have stalled rather than to be missing.
TEST_F(TrustedReleasesTest, ARunEndsAtItsDeadline) {
  FreshInstall();
  // Thirty-odd bytes at three a second: ten seconds, far beyond the run's three.
  const std::string version = "v2-trickling-in-byte-by-byte";
  std::string text = Release(version);
  const std::string fast = FServer.Url("/" + version + "/a.txt");
  const std::string slow = FServer.Url("/slow/" + version + "/a.txt");
  text.replace(text.find(fast), fast.size(), slow);
  Publish(text, Signed(Now() - 60));
  const TRun file = Run({"--max-time", "3"});
  EXPECT_NE(file.Exit, 0);
  EXPECT_NE(file.Err.find("[989] Download time limit reached : " + slow), std::string::npos)
      << file.Err;
  EXPECT_EQ(Installed(), "old");
  EXPECT_FALSE(fs::exists(FApp + "/ran"));

  const TRun control = RunVynupdate({"check", FServer.Url("/slow/app.INF"), "--max-time", "1"});
  EXPECT_EQ(control.Exit, 2);
  EXPECT_NE(control.Err.find("[995] Update control file stalled : " + FServer.Url("/slow/app.INF")),
            std::string::npos)
      << control.Err;
  EXPECT_EQ(control.Err.find("[925]"), std::string::npos) << control.Err;
  EXPECT_EQ(control.LastLine(), "4 wrNoControlFile");
}

// A publisher's clock 23 hours ahead: taken, but recorded as no later than this clock, so the
// next honest release is taken too.
TEST_F(TrustedReleasesTest, ASignatureAheadOfTheClockDoesNotLockTheNextReleaseOut) {
  FreshInstall();
  Publish(Release("v1"), Signed(Now() + 23 * 3600));
  const TRun ahead = Run();
  ASSERT_EQ(ahead.Exit, 0) << ahead.Err;
  EXPECT_EQ(Installed(), "a of v1");
  const long long recorded =
      std::stoll(ReadFileText(FApp + "/signed-release.ini")
                     .substr(ReadFileText(FApp + "/signed-release.ini").find("stable=") + 7));
  EXPECT_LE(recorded, Now());
  Publish(Release("v2"), Signed(Now()));
  const TRun honest = Run();
  EXPECT_EQ(honest.Exit, 0) << honest.Err;
  EXPECT_EQ(Installed(), "a of v2");
}

// Another process of the same user (here the server, while the run fetches the what's-new
// text, standing for a second vynupdate fetching the same address) writes an unsigned control
// file where the run left the one it verified: the run goes on with the signed file list and
// actions.
TEST_F(TrustedReleasesTest, AControlFileSwappedOnTheDiskChangesNothingOfTheRun) {
  FreshInstall();
  WriteFileText(FServed + "/evil/payload.sh", "#!/bin/sh\ntouch " + FApp + "/pwned\n");
  const std::string evil =
      "[update]\nunconditional=1\n[action]\nrunafter=" + FApp +
      "/payload.sh\n[files]\ncount=1\n[file1]\nurl=" + FServer.Url("/evil/payload.sh") +
      "\ntargetdir={APP}\n";
  const std::string shared = PrivateTempDir() + "/app.INF";
  WriteFileText(test::TestRoot() + "/evil.INF", evil);
  FSwapInto = shared;
  const std::string text = KSwapText;
  Publish(Release("v2", "vynWebBrowser") + "[whatsnew]\nfile=" + FServer.Url("/swap/whatsnew.txt") +
              "\nsize=" + std::to_string(text.size()) + "\nsha256=" + Sha256OfText(text) + "\n",
          Signed(Now() - 60));
  const TRun run = Run();
  EXPECT_EQ(FSwapped, 1);
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(Installed(), "a of v2");
  EXPECT_TRUE(Ran("v2"));
  EXPECT_FALSE(fs::exists(FApp + "/payload.sh"));
  EXPECT_FALSE(fs::exists(FApp + "/pwned"));
}

}  // namespace
}  // namespace vyn
