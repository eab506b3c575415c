// Attacks on a signed release, after the list of The Update Framework, each against a whole run
// (DoUpdate) over a real HTTP server on 127.0.0.1, with keys and signatures of the real
// minisign: each is refused with a message of its own, nothing of the release is placed,
// nothing of it is run (never its run-after program; not its run-before program either when
// the control file itself is refused), and nothing of it is left in the staging folder. Then
// what must still be taken: products sharing a key, a key list while keys rotate, a genuine
// release after a refused future one; and without a key, the engine's word on plain transports.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineProbe.h"
#include "MinisignTool.h"
#include "ScriptedUserInterface.h"
#include "TestEnvironment.h"
#include "TestHttpServer.h"
#include "update/trust/Sha256.h"

namespace vyn {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::WriteFileText;

long long Now() {
  return static_cast<long long>(std::time(nullptr));
}

std::string Sha256Of(const std::string& bytes) {
  TSha256 hash;
  hash.Update(bytes.data(), bytes.size());
  return hash.HexDigest();
}

// minisign's own trusted comment for app.INF signed `age` seconds ago.
std::string Signed(long long age, const std::string& more = "") {
  return "timestamp:" + std::to_string(Now() - age) + "\tfile:app.INF" + more;
}

class TrustedReleaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    fs::create_directories(FRoot);
    FServer.Server().set_mount_point("/", FRoot);
    // Noted as it arrives, not after its answer: the engine may be done with that answer before
    // a logger would have run.
    FServer.Server().set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response&) {
          const std::lock_guard<std::mutex> lock(FRequestsLock);
          FRequests.push_back(request.path);
          return httplib::Server::HandlerResponse::Unhandled;
        });
    // Bytes without end, counted: a bounded reader stops them early.
    FServer.Server().Get("/endless/.*",
                         [this](const httplib::Request&, httplib::Response& response) {
                           response.set_chunked_content_provider(
                               "text/plain", [this](size_t offset, httplib::DataSink& sink) {
                                 if (offset > (size_t{256} << 20)) return false;
                                 const std::string block(64 * 1024, 'e');
                                 FEndlessSent += static_cast<long long>(block.size());
                                 return sink.write(block.data(), block.size());
                               });
                         });
    // b.bin as signed, at 1100 bytes a second: never silent long enough to stall, never done
    // within a second.
    FServer.Server().Get("/slow/b.bin", [this](const httplib::Request&,
                                               httplib::Response& response) {
      const std::string bytes = FSigned.at("b.bin");
      response.set_content_provider(
          bytes.size(), "application/octet-stream",
          [bytes](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
            return sink.write(bytes.data() + offset, std::min<size_t>(1100, bytes.size() - offset));
          });
    });
    FServer.Start();
    FSigned = {{"a.bin", "new a"},
               {"b.bin", "new b, longer"},
               {"whatsnew.txt", "Nouveautés"},
               {"eula.txt", "Licence de la version 2"}};
  }

  // A fresh engine, store, staging folder and installed copy for each run.
  void Fresh() {
    FCase.emplace();
    fs::remove_all(FTarget);
    fs::create_directories(FTarget);
    WriteFileText(FTarget + "a.bin", "old a");
    WriteFileText(FTarget + "b.bin", "old b");
    for (const auto& [name, bytes] : FSigned) WriteFileText(FRoot + "/" + name, bytes);
    FEngine = std::make_unique<test::TEngineProbe>();
    FUi.Calls.clear();
    FEngine->SetUserInterface(&FUi);
    FEngine->PublicKey = FKeys.PublicKeyLine;
    FEngine->UpdateUpdate = wuuSilent;
    FEngine->URL = FServer.Url("/app.INF");
    FEngine->OnSetAppParamBefore = [this](TVudIvazoz&, std::string&) { ++FRunBefore; };
    FEngine->OnSetAppParamAfter = [this](TVudIvazoz&, std::string&) { ++FRunAfter; };
    FEngine->OnSuccess = [this](TVudIvazoz&) { ++FSuccesses; };
    FRunBefore = FRunAfter = FSuccesses = 0;
    FEndlessSent = 0;
    const std::lock_guard<std::mutex> lock(FRequestsLock);
    FRequests.clear();
  }

  // The lines binding a signed text or file: its size under `sizeKey` and its SHA-256.
  std::string Bound(const std::string& name, const std::string& sizeKey) const {
    const std::string& bytes = FSigned.at(name);
    return sizeKey + "=" + std::to_string(bytes.size()) + "\nsha256=" + Sha256Of(bytes) + "\n";
  }
  // The genuine release: a what's-new text, a licence, two files, programs before and after.
  std::string Release() const {
    std::string text =
        "[update]\nunconditional=1\n[action]\nrunbefore=/bin/true\nrunafter=/bin/true\n";
    text +=
        "[whatsnew]\nfile=" + FServer.Url("/whatsnew.txt") + "\n" + Bound("whatsnew.txt", "size");
    text += "[eula]\nfile=" + FServer.Url("/eula.txt") + "\n" + Bound("eula.txt", "size");
    text += "[files]\ncount=2\n";
    int k = 0;
    for (const char* name : {"a.bin", "b.bin"})
      text += "[file" + std::to_string(++k) + "]\nurl=" + FServer.Url(std::string("/") + name) +
              "\ntargetdir=" + FTarget + "\n" + Bound(name, "filesize");
    return text;
  }
  // Puts `text` on the server as app.INF with its signature.
  void Publish(const std::string& text, const std::string& comment = Signed(60),
               const test::TMinisignKeyPair* keys = nullptr, const std::string& name = "app.INF") {
    WriteFileText(FRoot + "/" + name, text);
    test::MinisignSign(keys ? *keys : FKeys, FRoot + "/" + name, comment);
  }
  static std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  }
  // Accepts the control file alone, as a run's first step does.
  int Fetch(test::TEngineProbe& engine) {
    engine.Messages.clear();
    if (engine.StartConnection() != wrOK) return -1;
    const int result = engine.GetControlFile();
    engine.StopConnection();
    return result;
  }
  std::vector<std::string> Staging() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FEngine->WinTempDir()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  test::TIsolatedEnvironment FEnvironment;
  std::string FRoot = test::TestRoot() + "/server";
  std::string FTarget = test::TestRoot() + "/installed/";
  test::TMinisignKeyPair FKeys = test::MakeMinisignKeyPair(test::TestRoot() + "/keys");
  test::TMinisignKeyPair FOther = test::MakeMinisignKeyPair(test::TestRoot() + "/other");
  std::map<std::string, std::string> FSigned;
  std::optional<test::TIsolatedEnvironment> FCase;
  std::unique_ptr<test::TEngineProbe> FEngine;
  test::TScriptedUserInterface FUi;
  int FRunBefore = 0;
  int FRunAfter = 0;
  int FSuccesses = 0;
  std::atomic<long long> FEndlessSent{0};
  std::mutex FRequestsLock;
  std::vector<std::string> FRequests;
  // Last: it stops, its handlers done, before anything they use goes.
  test::TTestHttpServer FServer;
};

TEST_F(TrustedReleaseTest, TheGenuineReleaseIsTakenWhole) {
  Fresh();
  Publish(Release());
  FEngine->DoUpdate(false);
  EXPECT_EQ(ReadFileText(FTarget + "a.bin"), "new a");
  EXPECT_EQ(ReadFileText(FTarget + "b.bin"), "new b, longer");
  EXPECT_EQ(FUi.CountCalls("EULA::plain:Licence de la version 2"), 1);
  EXPECT_EQ(FRunBefore, 1);
  EXPECT_EQ(FRunAfter, 1);
  EXPECT_EQ(FSuccesses, 1);
  EXPECT_EQ(FEngine->TrustRefusal(), 0);
  EXPECT_EQ(Staging(), std::vector<std::string>{});
}

// Fetched into each file's own folder as the engine otherwise does, a signed release still
// waits, whole, in a staging folder of its own before anything is placed.
TEST_F(TrustedReleaseTest, WithoutTheSystemStagingFolderTooAReleaseIsAllOrNothing) {
  for (const bool swapped : {true, false}) {
    SCOPED_TRACE(swapped);
    Fresh();
    FEngine->UseWinTempDir = false;
    FEngine->TempDirectory = FTarget;
    Publish(Release());
    if (swapped) WriteFileText(FRoot + "/b.bin", "new X, longer");
    FEngine->DoUpdate(false);
    EXPECT_EQ(ReadFileText(FTarget + "a.bin"), swapped ? "old a" : "new a");
    EXPECT_EQ(ReadFileText(FTarget + "b.bin"), swapped ? "old b" : "new b, longer");
    EXPECT_EQ(FRunAfter, swapped ? 0 : 1);
    std::vector<std::string> installed;
    for (const auto& entry : fs::directory_iterator(FTarget))
      installed.push_back(entry.path().filename().string());
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, (std::vector<std::string>{"a.bin", "b.bin"}));
  }
}

TEST_F(TrustedReleaseTest, EveryAttackIsRefusedAndNothingOfItPlacedOrRun) {
  const std::string endless = FServer.Url("/endless/");
  struct TAttack {
    const char* Name;
    std::function<void()> Mount;
    int Refusal;
    // The control file itself is refused: none of its programs starts, none of its texts shows.
    bool ControlFileRefused;
  } attacks[] = {
      {"another product's signed control file served at this address",
       [&] {
         Publish(Release(), "", nullptr, "other.INF");
         fs::copy_file(FRoot + "/other.INF", FRoot + "/app.INF",
                       fs::copy_options::overwrite_existing);
         fs::copy_file(FRoot + "/other.INF.minisig", FRoot + "/app.INF.minisig",
                       fs::copy_options::overwrite_existing);
       },
       msgSignedForAnotherFile, true},
      {"expired",
       [&] { Publish(Release(), Signed(200, "\texpires:" + std::to_string(Now() - 100))); },
       msgExpired, true},
      {"signed in 2100", [&] { Publish(Release(), "timestamp:4102444800\tfile:app.INF"); },
       msgSignedInFuture, true},
      {"an older release replayed after a newer one",
       [&] {
         Publish(Release(), Signed(60));
         ASSERT_EQ(Fetch(*FEngine), wrOK);
         Publish(Release(), Signed(3600));
       },
       msgOlderThanAccepted, true},
      {"an older release on a fresh install, signed before the program's own release",
       [&] {
         FEngine->ProgramReleaseTime = Now() - 600;
         Publish(Release(), Signed(3600));
       },
       msgOlderThanProgram, true},
      {"signed by an unknown key", [&] { Publish(Release(), Signed(60), &FOther); }, msgUnknownKey,
       true},
      {"no signature",
       [&] {
         Publish(Release());
         fs::remove(FRoot + "/app.INF.minisig");
       },
       msgSignatureNotFound, true},
      {"a control file changed after signing",
       [&] {
         Publish(Release());
         WriteFileText(FRoot + "/app.INF",
                       ReadFileText(FRoot + "/app.INF") + "[action]\nrunafter=/bin/sh\n");
       },
       msgInvalidSignature, true},
      {"an endless control file", [&] { FEngine->URL = endless + "app.INF"; },
       msgControlFileTooLarge, true},
      {"a licence swapped after signing",
       [&] {
         Publish(Release());
         WriteFileText(FRoot + "/eula.txt", "Licence de la version X");
       },
       msgTextRefused, false},
      {"a licence not bound to the control file",
       [&] { Publish(Replace(Release(), Bound("eula.txt", "size"), "")); }, msgTextRefused, false},
      {"an endless what's-new text",
       [&] { Publish(Replace(Release(), FServer.Url("/whatsnew.txt"), endless + "whatsnew.txt")); },
       msgTextRefused, false},
      {"one file of two swapped after signing",
       [&] {
         Publish(Release());
         WriteFileText(FRoot + "/b.bin", "new X, longer");
       },
       msgReleaseIncomplete, false},
      {"a file larger than signed",
       [&] { Publish(Replace(Release(), FServer.Url("/b.bin"), endless + "b.bin")); },
       msgReleaseIncomplete, false},
      {"a file without its hash",
       [&] { Publish(Replace(Release(), "sha256=" + Sha256Of(FSigned.at("b.bin")) + "\n", "")); },
       msgReleaseIncomplete, false},
      {"a file without its size",
       [&] {
         Publish(Replace(Release(), "filesize=" + std::to_string(FSigned.at("b.bin").size()) + "\n",
                         ""));
       },
       msgReleaseIncomplete, false},
      {"a file that trickles in beyond the time limit",
       [&] {
         FEngine->MaxDownloadTime = 1;
         FSigned["b.bin"] = std::string(20000, 's');
         Publish(Replace(Release(), FServer.Url("/b.bin"), FServer.Url("/slow/b.bin")));
       },
       msgTimeLimit, false},
  };
  const auto genuine = FSigned;
  for (const TAttack& attack : attacks) {
    SCOPED_TRACE(attack.Name);
    FSigned = genuine;
    Fresh();
    attack.Mount();
    FEngine->Messages.clear();
    FEngine->DoUpdate(false);

    EXPECT_TRUE(FEngine->HasMessage(attack.Refusal));
    // An older release than the program's is nothing newer, not an error.
    EXPECT_EQ(FEngine->TrustRefusal(), attack.Refusal == msgOlderThanProgram ? 0
                                       : attack.Refusal == msgTimeLimit      ? msgReleaseIncomplete
                                                                             : attack.Refusal);
    if (attack.Refusal == msgOlderThanProgram) {
      for (const test::TStatusRecord& m : FEngine->Messages) EXPECT_EQ(m.Error, 0) << m.Id;
    }
    EXPECT_EQ(ReadFileText(FTarget + "a.bin"), "old a");
    EXPECT_EQ(ReadFileText(FTarget + "b.bin"), "old b");
    EXPECT_EQ(FRunAfter, 0);
    EXPECT_EQ(FSuccesses, 0);
    if (attack.ControlFileRefused) {
      EXPECT_EQ(FRunBefore, 0);
      EXPECT_EQ(FUi.Calls, std::vector<std::string>{});
    }
    EXPECT_EQ(FUi.CountCalls("EULA:"),
              attack.ControlFileRefused || attack.Refusal == msgTextRefused ? 0 : 1);
    EXPECT_EQ(Staging(), std::vector<std::string>{});
    // What never ends was cut off where its limit lies, not read to the end.
    EXPECT_LT(FEndlessSent, 16 << 20);
  }
}

// Two products signed with one key each keep their own last release.
TEST_F(TrustedReleaseTest, ProductsSharingAKeyDoNotLockEachOtherOut) {
  Fresh();
  Publish(Release(), Signed(60));
  EXPECT_EQ(Fetch(*FEngine), wrOK);
  Publish(Release(), "timestamp:" + std::to_string(Now() - 3600) + "\tfile:other.INF", nullptr,
          "other.INF");
  FEngine->URL = FServer.Url("/other.INF");
  EXPECT_EQ(Fetch(*FEngine), wrOK);
  EXPECT_EQ(FEngine->TrustRefusal(), 0);
}

// A moment refused as lying ahead is never recorded: the genuine release still comes after it.
TEST_F(TrustedReleaseTest, AFutureTimestampIsNotRecorded) {
  Fresh();
  Publish(Release(), "timestamp:4102444800\tfile:app.INF");
  EXPECT_EQ(Fetch(*FEngine), wrBadSignature);
  Publish(Release(), Signed(60));
  EXPECT_EQ(Fetch(*FEngine), wrOK);
  // Within a day ahead of this clock is a clock set wrong, not an attack.
  Publish(Release(), "timestamp:" + std::to_string(Now() + 3600) + "\tfile:app.INF");
  EXPECT_EQ(Fetch(*FEngine), wrOK);
}

// A program trusting the old and the new key takes either; the next key not yet.
TEST_F(TrustedReleaseTest, KeysRotate) {
  const test::TMinisignKeyPair next = test::MakeMinisignKeyPair(test::TestRoot() + "/next");
  Fresh();
  FEngine->PublicKey = FKeys.PublicKeyLine + "\n" + ReadFileText(FOther.PublicKeyFile);
  for (const test::TMinisignKeyPair* keys : {&FKeys, &FOther}) {
    Publish(Release(), Signed(60), keys);
    EXPECT_EQ(Fetch(*FEngine), wrOK) << keys->KeyId;
  }
  Publish(Release(), Signed(60), &next);
  EXPECT_EQ(Fetch(*FEngine), wrBadSignature);
  EXPECT_EQ(FEngine->TrustRefusal(), msgUnknownKey);
  // A key given up is refused even where the trusted list still names it.
  FEngine->RevokedKey = ReadFileText(FKeys.PublicKeyFile);
  Publish(Release(), Signed(30), &FKeys);
  EXPECT_EQ(Fetch(*FEngine), wrBadSignature);
  EXPECT_EQ(FEngine->TrustRefusal(), msgUnknownKey);
  EXPECT_EQ(FEngine->FindMessage(msgUnknownKey)->Text,
            "Update control file signed by an unknown key : " + FKeys.KeyId + " (revoked)");
  Publish(Release(), Signed(30), &FOther);
  EXPECT_EQ(Fetch(*FEngine), wrOK);
}

// Without a key: taken as before, but said to be unprotected; with RequireTrust, refused
// before anything is fetched unless every request goes over verified HTTPS.
TEST_F(TrustedReleaseTest, WithoutAKeyOnlyVerifiedHttpsIsTakenOnItsWord) {
  test::TTestHttpServer https(true);
  https.Server().set_mount_point("/", FRoot);
  https.Start();
  setenv("VYN_CA_FILE", https.CertificateFile().c_str(), 1);
  const std::string unsigned_ = Release();
  const std::string overHttps = [&] {
    std::string text = unsigned_;
    for (std::size_t at; (at = text.find(FServer.Url("/"))) != std::string::npos;)
      text.replace(at, FServer.Url("/").size(), https.Url("/"));
    return text;
  }();

  Fresh();
  FEngine->PublicKey.clear();
  WriteFileText(FRoot + "/app.INF", unsigned_);
  FEngine->DoUpdate(false);
  const test::TStatusRecord* said = FEngine->FindMessage(msgNotTrusted);
  ASSERT_NE(said, nullptr);
  EXPECT_EQ(said->Text,
            "Update neither signed nor over verified HTTPS : " + FServer.Url("/app.INF"));
  EXPECT_EQ(said->Error, 0);
  EXPECT_EQ(ReadFileText(FTarget + "a.bin"), "new a");

  const struct {
    const char* Name;
    std::string Address;
    std::string Text;
    bool CertCheck;
    std::string Refused;  // the address refused; "" = taken
  } cases[] = {
      {"plain HTTP", FServer.Url("/app.INF"), unsigned_, true, FServer.Url("/app.INF")},
      {"HTTPS naming a file over HTTP", https.Url("/app.INF"),
       Replace(overHttps, https.Url("/b.bin"), FServer.Url("/b.bin")), true, FServer.Url("/b.bin")},
      {"HTTPS without its certificate checked", https.Url("/app.INF"), overHttps, false,
       https.Url("/app.INF")},
      {"verified HTTPS throughout", https.Url("/app.INF"), overHttps, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    FEngine->PublicKey.clear();
    FEngine->RequireTrust = true;
    FEngine->CertCheck = c.CertCheck ? ccEnable : ccDisable;
    FEngine->URL = c.Address;
    WriteFileText(FRoot + "/app.INF", c.Text);
    FEngine->DoUpdate(false);
    if (c.Refused.empty()) {
      EXPECT_EQ(FEngine->TrustRefusal(), 0);
      EXPECT_EQ(ReadFileText(FTarget + "b.bin"), "new b, longer");
      EXPECT_EQ(FRunAfter, 1);
      continue;
    }
    EXPECT_EQ(FEngine->TrustRefusal(), msgNotTrusted);
    EXPECT_EQ(FEngine->FindMessage(msgNotTrusted)->Text,
              "Update neither signed nor over verified HTTPS : " + c.Refused);
    EXPECT_EQ(ReadFileText(FTarget + "a.bin"), "old a");
    EXPECT_EQ(FRunBefore + FRunAfter, 0);
    EXPECT_EQ(FUi.Calls, std::vector<std::string>{});
    // Refused before it was asked for: the plain server saw nothing.
    const std::lock_guard<std::mutex> lock(FRequestsLock);
    EXPECT_EQ(FRequests, std::vector<std::string>{});
  }
  unsetenv("VYN_CA_FILE");
}

}  // namespace
}  // namespace vyn
