#include "update/cli/CommandOptions.h"

#include <map>

#include "platform/Folders.h"
#include "update/cli/InstallProduct.h"
#include "update/cli/OptionTable.h"

namespace vyn::cli {
namespace {

// "ftp://user@host:2121/dir/sub/file.inf": host, port and directory of the file.
void SplitFtpAddress(const std::string& address, std::string& host, int& port,
                     std::string& directory) {
  std::string rest = address.substr(6);
  const size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  const std::string path = slash == std::string::npos ? "" : rest.substr(slash);
  // Everything up to the last '@' (user and password) is dropped, leaving host and port.
  if (const size_t at = authority.rfind('@'); at != std::string::npos)
    authority = authority.substr(at + 1);
  // Without a colon, npos makes the whole authority the host and leaves the port untouched.
  const size_t colon = authority.rfind(':');
  host = authority.substr(0, colon);
  if (colon != std::string::npos) {
    int p = 0;
    // A port that is not a number, is empty ("host:") or lies outside 1 to 65535 is ignored, so
    // the caller's port stays.
    if (ParseBoundedInt(authority.substr(colon + 1), 1, 65535, p)) port = p;
  }
  // The path of an address is relative to the log-on directory.
  const size_t last = path.rfind('/');
  // The directory is the path between its first '/' and its last: "/dir/sub/file.inf" has last = 8
  // and gives substr(1, 7) = "dir/sub". "/file.inf" (last = 0) and an address with no path both
  // give "".
  directory = last == std::string::npos || last == 0 ? "" : path.substr(1, last - 1);
}

}  // namespace

namespace {

// Options given with a command that does not take them.
bool CheckOptionsFitCommand(const TOptionParse& parse) {
  const TCommandOptions& o = parse.Options;
  // Both references write through parse to the caller's options and error text, although parse
  // itself is const.
  std::string& error = parse.Error;
  // ReleaseOption holds only the first release-only option seen, so the message names that one.
  if (o.Command != TCommand::cmRelease && !parse.ReleaseOption.empty())
    return error = "option " + parse.ReleaseOption + " is for release", false;
  if ((o.Command == TCommand::cmRelease || o.Command == TCommand::cmMakePatch ||
       o.Command == TCommand::cmSign) &&
      parse.PublicKeyGiven)
    return error = "--public-key is for check, run, news and verify", false;
  if (o.Command != TCommand::cmSign && !o.SecretKey.empty())
    return error = "--secret-key is for sign (release takes --sign KEY)", false;
  // Release takes --expires only when --sign gave a key, since otherwise nothing is signed for the
  // expiry to apply to.
  if (parse.ExpiresGiven && o.Command != TCommand::cmSign &&
      !(o.Command == TCommand::cmRelease && !o.SignKey.empty()))
    return error = "--expires is for sign and for release with --sign", false;
  return true;
}

// The words after the command, and the options a command cannot go without.
bool TakeCommandArguments(const std::vector<std::string>& positional, const TOptionParse& parse) {
  TCommandOptions& o = parse.Options;
  std::string& error = parse.Error;
  // positional[0] is the command word, so a command with one argument needs a size of two and
  // make-patch needs four.
  switch (o.Command) {
    case TCommand::cmSign:
      if (positional.size() != 2) return error = "sign needs exactly one FILE", false;
      o.SignedFile = positional[1];
      if (o.SignedFile.empty()) return error = "empty FILE", false;
      if (o.SecretKey.empty()) return error = "sign needs --secret-key KEY", false;
      return true;
    case TCommand::cmRelease:
      if (positional.size() != 2) return error = "release needs exactly one DIR", false;
      o.ReleaseDir = positional[1];
      if (o.ReleaseDir.empty()) return error = "empty DIR", false;
      if (o.BaseUrl.empty()) return error = "release needs --base-url URL", false;
      if (o.Output.empty()) return error = "release needs -o FILE", false;
      // Without a program to start again the engine would not hand the components over.
      if (!o.AppComps.empty() && o.AppName.empty())
        return error = "--appcomps needs --app (the program the updater starts again)", false;
      return true;
    case TCommand::cmVerify:
      if (positional.size() != 2) return error = "verify needs exactly one FILE", false;
      o.SignedFile = positional[1];
      if (o.SignedFile.empty()) return error = "empty FILE", false;
      if (!parse.PublicKeyGiven) return error = "verify needs --public-key KEY", false;
      return true;
    case TCommand::cmMakePatch:
      if (positional.size() != 4) return error = "make-patch needs OLD NEW PATCH", false;
      o.OldFile = positional[1];
      o.NewFile = positional[2];
      o.PatchFile = positional[3];
      if (o.OldFile.empty() || o.NewFile.empty() || o.PatchFile.empty())
        return error = "empty file name", false;
      return true;
    case TCommand::cmCheck:
    case TCommand::cmRun:
    case TCommand::cmNews:
      break;
  }
  // check, run and news share this rule; the message names whichever of them was given.
  if (positional.size() != 2) return error = positional[0] + " needs exactly one ADDRESS", false;
  o.Address = positional[1];
  if (o.Address.empty()) return error = "empty ADDRESS", false;
  if (!o.TypeGiven) {
    if (o.Address.rfind("ftp://", 0) == 0)
      o.Type = ftpUpdate;
    else if (o.Address.find("://") == std::string::npos)
      o.Type = fileUpdate;
  }
  return true;
}

}  // namespace

bool ParseCommandOptions(const std::vector<std::string>& args, TCommandOptions& o,
                         std::string& error) {
  std::vector<std::string> positional;
  TOptionParse parse{o, error};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const TOptionSpec* spec = FindOption(arg);
    if (!spec) {
      // A lone "-" is not taken as an option and becomes a positional word.
      if (arg.size() > 1 && arg[0] == '-') return error = "unknown option " + arg, false;
      positional.push_back(arg);
      continue;
    }
    std::string value;
    if (spec->Argument) {
      // An option that takes a value fails when it is the last word; otherwise the next word is
      // its value, even if that word starts with '-'.
      if (i + 1 >= args.size()) return error = "option " + arg + " needs a value", false;
      value = args[++i];
    }
    parse.Option = arg;
    if (spec->ReleaseOnly && parse.ReleaseOption.empty()) parse.ReleaseOption = arg;
    // Apply records its own error through parse before returning false.
    if (!spec->Apply(parse, value)) return false;
  }
  // With --help the command and its arguments go unchecked, so "--help" on its own succeeds.
  if (o.Help) return true;
  static const std::map<std::string, TCommand> commands = {
      {"check", TCommand::cmCheck},     {"run", TCommand::cmRun},
      {"news", TCommand::cmNews},       {"make-patch", TCommand::cmMakePatch},
      {"release", TCommand::cmRelease}, {"verify", TCommand::cmVerify},
      {"sign", TCommand::cmSign}};
  if (positional.empty())
    return error = "missing command (check, run, news, make-patch, release, verify or sign)", false;
  const auto command = commands.find(positional[0]);
  if (command == commands.end()) return error = "unknown command " + positional[0], false;
  o.Command = command->second;
  // The fit check runs first, so an option given to the wrong command is reported before a missing
  // argument is.
  return CheckOptionsFitCommand(parse) && TakeCommandArguments(positional, parse);
}

void ConfigureEngine(const TCommandOptions& o, TVudIvazoz& engine) {
  engine.URL = o.Address;
  engine.UpdateType = o.Type;
  // Every command starts silent; only run takes --prompt's mode, further down.
  engine.UpdateUpdate = wuuSilent;
  engine.Host = o.Host;
  // engine.Port may be set here from the address; a --port given on the command line overrides it
  // just below.
  if (o.Type == ftpUpdate && o.Host.empty() && o.Address.rfind("ftp://", 0) == 0) {
    std::string directory;
    SplitFtpAddress(o.Address, engine.Host, engine.Port, directory);
    if (!o.FtpDirectoryGiven) engine.FTPDirectory = directory;
  }
  // A port of 0 means --port was not given.
  if (o.Port != 0) engine.Port = o.Port;
  // --ftp-dir wins over the address's directory, even when it is empty.
  if (o.FtpDirectoryGiven) engine.FTPDirectory = o.FtpDirectory;
  engine.UserID = o.User;
  engine.Password = o.Password;
  engine.FTPPassive = o.Passive;
  engine.Proxy = o.Proxy;
  engine.ProxyUserID = o.ProxyUser;
  engine.ProxyPassword = o.ProxyPassword;
  engine.Authenticate = o.Auth;
  engine.CertCheck = o.NoCertCheck ? ccDisable : ccEnable;
  if (o.SignatureGiven) engine.Signature = o.Signature;
  engine.SignatureCheck = o.SignatureCheck;
  if (!o.DateFormat.empty()) engine.DateFormat = o.DateFormat;
  if (o.DateSeparator != '\0') engine.DateSeparator = o.DateSeparator;
  if (!o.TimeFormat.empty()) engine.TimeFormat = o.TimeFormat;
  if (o.TimeSeparator != '\0') engine.TimeSeparator = o.TimeSeparator;
  engine.VersionCheck = o.VersionCheck;
  engine.UseCRC32 = o.Crc32;
  if (o.MaxControlBytes > 0) engine.MaxControlFileSize = o.MaxControlBytes;
  engine.TimeOut = o.TimeoutMs;
  engine.ReceiveTimeOut = o.TimeoutMs;
  engine.MaxRunTime = o.MaxTimeSeconds;
  // InstallProduct may throw std::runtime_error here when the install took releases signed for
  // several products.
  engine.Product = InstallProduct(o);
  engine.Channel = o.Channel;
  // The install keeps the record of its last signed release beside its files.
  engine.AppFolder = o.AppDir;
  engine.ForceUpdate = o.Force;
  engine.ExtractCAB = o.ExtractCab;
  engine.ApplyPatch = o.ApplyPatch;
  engine.KeepIntermediateFiles = o.Keep;
  if (o.Command == TCommand::cmRun) engine.UpdateUpdate = o.Prompt;
  if (!o.TempDir.empty()) engine.TempDirectory = o.TempDir;
  engine.UseWinTempDir = !o.NoWinTempDir;
  engine.Logging = o.Logging;
  engine.PublicKey = o.PublicKey;
  engine.StartCheck = o.StartCheck;
  if (!o.LogFile.empty()) {
    engine.Logging = true;
    // The engine puts a bare log name in the documents folder; here it means the current one.
    const bool bareName = o.LogFile.find_first_of("\\/:") == std::string::npos;
    engine.SetLogFileName(bareName ? CurrentDir() + "/" + o.LogFile : o.LogFile);
  }
}

}  // namespace vyn::cli
