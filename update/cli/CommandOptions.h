#pragma once
// The command line of vynupdate (check, run, news, make-patch, release, verify, sign) and how
// it configures an engine.

#include <string>
#include <vector>

#include "update/VudIvazoz.h"

namespace vyn::cli {

enum class TCommand { cmCheck, cmRun, cmNews, cmMakePatch, cmRelease, cmVerify, cmSign };
// How questions and dialogs of a run are answered.
enum class TAnswerMode { amAsk, amYes, amNo };

struct TCommandOptions {
  bool Help = false;
  TCommand Command = TCommand::cmCheck;
  std::string Address;
  // make-patch
  std::string OldFile;
  std::string NewFile;
  std::string PatchFile;
  // release
  std::string ReleaseDir;
  std::string BaseUrl;      // without a trailing '/'
  std::string ReleaseDate;  // "DD/MM/YYYY"; "" = today
  std::string AppName;      // the program under ReleaseDir whose version is the release's
  std::string AppComps;
  std::string Target = "{APP}";
  bool ChecksumCrc32 = false;
  std::string Output;
  std::string WhatsNew;  // the what's-new text's file; "" = none
  std::string Eula;      // the licence text's file; "" = none
  std::string SignKey;   // --sign: the secret key the control file is signed with; "" = none
  // sign
  std::string SecretKey;
  // sign, and release with --sign: when the signature ends, DAYS after signing, or at the
  // start (00:00 UTC) of a date given instead, or never.
  int ExpiresDays = 30;
  long long ExpiresAt = 0;
  bool ExpiresNever = false;
  // sign and release: the product and channel signed for ("" = the product the control file's
  // [application] appname names); check, run, news: the ones this program takes ("" = the
  // install's, see InstallProduct).
  std::string Product;
  std::string Channel = "stable";
  // verify and sign: the file signed
  std::string SignedFile;
  // The keys of every --public-key (check, run, news, verify), one text; "" = none.
  std::string PublicKey;
  TVudIvazozType Type = httpUpdate;
  bool TypeGiven = false;
  std::string Host;
  int Port = 0;  // 0: the engine's default
  std::string User;
  std::string Password;
  bool Passive = false;
  std::string FtpDirectory;
  bool FtpDirectoryGiven = false;
  std::string Proxy;
  std::string ProxyUser;
  std::string ProxyPassword;
  TVudIvazozAuthentication Auth = waNever;
  bool NoCertCheck = false;
  std::string Signature;
  bool SignatureGiven = false;
  bool SignatureCheck = false;
  std::string DateFormat;
  char DateSeparator = '\0';
  std::string TimeFormat;
  char TimeSeparator = '\0';
  TVudIvazozVersionCheck VersionCheck = vcUpdateOnly;
  bool Crc32 = false;
  int MaxControlBytes = 0;  // 0 = the engine's default
  std::string LogFile;
  int TimeoutMs = 0;
  int MaxTimeSeconds = 30 * 60;  // the whole run's limit; 0 = none

  // run and news
  TAnswerMode Answers = TAnswerMode::amAsk;
  bool Force = false;
  bool ExtractCab = false;
  bool ApplyPatch = false;
  bool Keep = false;
  TVudIvazozUpdate Prompt = wuuSilent;
  std::string TempDir;
  bool NoWinTempDir = false;
  std::string AppDir;
  bool Thread = false;
  bool Logging = false;
  int StartCheck = 0;
};

// Parses the arguments after the program name. False with `error` set on a bad command line.
bool ParseCommandOptions(const std::vector<std::string>& args, TCommandOptions& options,
                         std::string& error);

// Sets the engine's properties from the options; an FTP address without --host gives the host,
// port and directory, and an install without --product its product (InstallProduct, which
// may throw std::runtime_error).
void ConfigureEngine(const TCommandOptions& options, TVudIvazoz& engine);

}  // namespace vyn::cli
