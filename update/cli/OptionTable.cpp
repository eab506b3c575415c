/*
 * Holds the table of every command-line option and the small parsers its entries share. Each entry
 * carries a name, an optional alias, a value label (null for a switch), a help group and text,
 * whether it belongs to release only, and a function that stores the value. ParseCommandOptions
 * finds an entry with FindOption and calls that function, which writes into TCommandOptions
 * through the TOptionParse. On a bad value the function records an error with Fail and returns
 * false.
 */
#include "update/cli/OptionTable.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <utility>

#include "platform/Folders.h"
#include "update/cli/PublicKeyOption.h"
#include "update/cli/ReleaseDate.h"
#include "update/trust/UtcTime.h"

namespace vyn::cli {

// Accepts only a whole base-10 number within [minimum, maximum], leaving value untouched
// otherwise. For 1 to 65535, "80" passes while "80x", "" and "70000" fail; a number too large for
// long long sets errno and fails as well. strtoll takes leading spaces and a sign.
bool ParseBoundedInt(const std::string& text, int minimum, int maximum, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || n < minimum || n > maximum) return false;
  value = static_cast<int>(n);
  return true;
}

namespace {

using TParse = TOptionParse;
using TValue = const std::string&;

bool Number(TParse& s, TValue v, int minimum, int maximum, int& field,
            const std::string& range = "") {
  // range is appended to the message, for an option that also takes non-numeric forms.
  if (!ParseBoundedInt(v, minimum, maximum, field))
    return s.Fail("bad " + s.Option + " " + v + range);
  return true;
}

// Matches the value exactly and case-sensitively against the names. When none matches, field stays
// as it was and the error lists the option and the value.
template <typename T>
bool Choose(TParse& s, TValue v, std::initializer_list<std::pair<const char*, T>> choices,
            T& field) {
  for (const auto& [name, choice] : choices)
    if (v == name) {
      field = choice;
      return true;
    }
  return s.Fail("unknown " + s.Option + " " + v);
}

bool Character(TParse& s, TValue v, char& field) {
  // Exactly one byte: "" and "::" are both refused.
  if (v.size() != 1) return s.Fail("option " + s.Option + " takes one character");
  field = v[0];
  return true;
}

bool NotEmpty(TParse& s, TValue v, std::string& field) {
  // The empty check comes before the store, so a refused value leaves field as it was.
  if (v.empty()) return s.Fail("empty " + s.Option);
  field = v;
  return true;
}

// A value that goes into a control-file line as it is.
bool OneLine(TParse& s, TValue v) {
  // Bytes below 0x20 (tab and line breaks included) and DEL are refused; bytes of 0x80 and above
  // pass.
  for (const unsigned char c : v)
    if (c < 0x20 || c == 0x7F) return s.Fail("option " + s.Option + " takes one line of text");
  return true;
}

std::string WithoutTrailingSlashes(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The run may change its folder; a relative folder means the one the option was given in.
std::string FromCurrentDir(const std::string& path) {
  // Reads path[0] unchecked, so it expects a non-empty path. For example, "cache" given in /home/u
  // becomes "/home/u/cache".
  return path[0] == '/' ? path : CurrentDir() + "/" + path;
}

// Each string field gets its own instance through a pointer-to-member template argument; any value
// is stored, "" included.
template <std::string TCommandOptions::*Field>
bool Text(TParse& s, TValue v) {
  s.Options.*Field = v;
  return true;
}

// The value is ignored: the field can only be turned on, never off.
template <bool TCommandOptions::*Field>
bool Switch(TParse& s, TValue) {
  s.Options.*Field = true;
  return true;
}

}  // namespace

const std::vector<TOptionSpec>& OptionTable() {
  // A function-local static: the table is built on the first call and shared by every lookup after
  // it.
  static const std::vector<TOptionSpec> table = {
      // Transport
      {"--type", nullptr, "http|ftp|file", "Transport",
       "how to fetch ADDRESS (default: ftp for ftp:// addresses, file for\n"
       "paths, http otherwise; http covers https)",
       false,
       [](TParse& s, TValue v) {
         // TypeGiven is set before the choice is checked, but a refused choice ends the parse
         // anyway.
         s.Options.TypeGiven = true;
         return Choose(s, v, {{"http", httpUpdate}, {"ftp", ftpUpdate}, {"file", fileUpdate}},
                       s.Options.Type);
       }},
      {"--host", nullptr, "HOST", "Transport", "FTP host (default: the host of an ftp:// ADDRESS)",
       false, Text<&TCommandOptions::Host>},
      {"--port", nullptr, "PORT", "Transport", "FTP port (default: the port of ADDRESS, else 21)",
       false, [](TParse& s, TValue v) { return Number(s, v, 1, 65535, s.Options.Port); }},
      {"--user", nullptr, "USER", "Transport",
       "user name (FTP log-on and HTTP basic authentication)", false, Text<&TCommandOptions::User>},
      {"--password", nullptr, "PASSWORD", "Transport", "its password", false,
       Text<&TCommandOptions::Password>},
      {"--passive", nullptr, nullptr, "Transport", "passive FTP", false,
       Switch<&TCommandOptions::Passive>},
      {"--ftp-dir", nullptr, "DIR", "Transport",
       "FTP directory of the file (default: the directory of an ftp://\n"
       "ADDRESS when --host is not given)",
       false,
       [](TParse& s, TValue v) {
         s.Options.FtpDirectory = v;
         s.Options.FtpDirectoryGiven = true;
         return true;
       }},
      {"--proxy", nullptr, "HOST:PORT", "Transport", "HTTP proxy", false,
       Text<&TCommandOptions::Proxy>},
      {"--proxy-user", nullptr, "USER", "Transport", "proxy user name", false,
       Text<&TCommandOptions::ProxyUser>},
      {"--proxy-password", nullptr, "PASS", "Transport", "proxy password", false,
       Text<&TCommandOptions::ProxyPassword>},
      {"--auth", nullptr, "always|auto|never", "Transport",
       "HTTP authentication (default never: credentials are sent when\n"
       "given, a 401 answer is an error; no prompt is ever shown here)",
       false,
       [](TParse& s, TValue v) {
         // The default stays waNever when --auth is not given.
         return Choose(s, v, {{"always", waAlways}, {"auto", waAuto}, {"never", waNever}},
                       s.Options.Auth);
       }},
      {"--no-cert-check", nullptr, nullptr, "Transport", "accept any server certificate", false,
       Switch<&TCommandOptions::NoCertCheck>},
      {"--timeout", nullptr, "MS", "Transport", "connect and receive time-out in milliseconds",
       false, [](TParse& s, TValue v) { return Number(s, v, 0, 2147483647, s.Options.TimeoutMs); }},
      {"--max-time", nullptr, "SECONDS", "Transport",
       "the longest the run's transfers may take in all, however\n"
       "steadily they go (default 1800; 0: no limit)",
       false,
       [](TParse& s, TValue v) { return Number(s, v, 0, 2147483647, s.Options.MaxTimeSeconds); }},
      // Control file
      {"--signature", nullptr, "TEXT", "Control file", "expected signature (default VudIvazoz)",
       false,
       [](TParse& s, TValue v) {
         s.Options.Signature = v;
         // As with --ftp-dir, the flag lets an empty --signature still replace the engine's own.
         s.Options.SignatureGiven = true;
         return true;
       }},
      {"--signature-check", nullptr, nullptr, "Control file",
       "reject a control file whose signature differs", false,
       Switch<&TCommandOptions::SignatureCheck>},
      {"--date-format", nullptr, "FORMAT", "Control file",
       "order of day, month and year (default dd/mm/yyyy)", false,
       Text<&TCommandOptions::DateFormat>},
      {"--date-separator", nullptr, "CHAR", "Control file", "date separator (default /)", false,
       [](TParse& s, TValue v) { return Character(s, v, s.Options.DateSeparator); }},
      {"--time-format", nullptr, "FORMAT", "Control file", "time format (default hh:nn)", false,
       Text<&TCommandOptions::TimeFormat>},
      {"--time-separator", nullptr, "CHAR", "Control file", "time separator (default :)", false,
       [](TParse& s, TValue v) { return Character(s, v, s.Options.TimeSeparator); }},
      {"--version-check", nullptr, "update-only|always", "Control file",
       "whether a missing local file counts as outdated (default\n"
       "update-only)",
       false,
       [](TParse& s, TValue v) {
         // Only these two names are accepted; anything else fails with the option and value in the
         // message.
         return Choose(s, v, {{"update-only", vcUpdateOnly}, {"always", vcAlways}},
                       s.Options.VersionCheck);
       }},
      {"--crc32", nullptr, nullptr, "Control file",
       "checksums in the control file are CRC-32 style, not byte sums", false,
       Switch<&TCommandOptions::Crc32>},
      {"--max-control-size", nullptr, "BYTES", "Control file",
       "the largest control file taken (default 1048576, enough for a\n"
       "release of about 5,000 files)",
       false,
       [](TParse& s, TValue v) { return Number(s, v, 1, 2147483647, s.Options.MaxControlBytes); }},
      {"--public-key", nullptr, "KEY|FILE", "Control file",
       "minisign public keys: a Base64 line (several separated by\n"
       "commas), or a .pub file (or a file of several keys); may be\n"
       "given again. A signature by any of them is taken, so a new key\n"
       "can follow an old one. The control file must carry a valid\n"
       "signature at its address + \".minisig\" (before any query), name\n"
       "the control file (file:), be for --product and --channel, be\n"
       "neither expired nor more than a day ahead of the clock, and not\n"
       "older than the newest one accepted for that product and channel,\n"
       "whichever key signed it (kept in the user's store and, with\n"
       "--app-dir, in DIR/signed-release.ini); its texts and files must\n"
       "match their sha256\n"
       "and size, and a release is placed only when all of its files are\n"
       "there and whole (check, run, news, verify)",
       false,
       [](TParse& s, TValue v) {
         std::string keys;
         // On failure the reader has already set the error text, so nothing more is recorded here.
         if (!ReadPublicKeyOption(v, keys, s.Error)) return false;
         // Each --public-key adds its keys after a newline, so every key from every use is kept in
         // one text.
         s.Options.PublicKey += (s.Options.PublicKey.empty() ? "" : "\n") + keys;
         // Marks that the option appeared, which the command checks rely on rather than on whether
         // any key text came out.
         s.PublicKeyGiven = true;
         return true;
       }},
      {"--product", nullptr, "NAME", "Control file",
       "check, run, news, verify: the product this program is, whose\n"
       "signed releases alone it takes (default: the one the signed\n"
       "releases of the --app-dir install named, else any, each with a\n"
       "floor of its own); sign, release --sign: the product signed for\n"
       "(default: the name of the control file's [application] appname)",
       false,
       [](TParse& s, TValue v) { return OneLine(s, v) && NotEmpty(s, v, s.Options.Product); }},
      {"--channel", nullptr, "NAME", "Control file",
       "the channel signed for, or followed (default stable)", false,
       [](TParse& s, TValue v) { return OneLine(s, v) && NotEmpty(s, v, s.Options.Channel); }},
      // Run
      {"--yes", nullptr, nullptr, "Run (run and news)",
       "answer Yes, OK and accept to every question and dialog", false,
       [](TParse& s, TValue) {
         // --yes and --no overwrite each other, so the one given last wins.
         s.Options.Answers = TAnswerMode::amYes;
         return true;
       }},
      {"--no", nullptr, nullptr, "Run (run and news)", "answer No and refuse", false,
       [](TParse& s, TValue) {
         s.Options.Answers = TAnswerMode::amNo;
         return true;
       }},
      {"--force", nullptr, nullptr, "Run (run and news)",
       "skip the release check: go on as if a newer release existed", false,
       Switch<&TCommandOptions::Force>},
      {"--extract-cab", nullptr, nullptr, "Run (run and news)",
       "expand LZ files and extract cabinets marked compressed", false,
       Switch<&TCommandOptions::ExtractCab>},
      {"--apply-patch", nullptr, nullptr, "Run (run and news)",
       "apply .PAT files with the patch tool", false, Switch<&TCommandOptions::ApplyPatch>},
      {"--keep", nullptr, nullptr, "Run (run and news)", "keep cabinets and patch files after use",
       false, Switch<&TCommandOptions::Keep>},
      {"--prompt", nullptr, "once|all|silent", "Run (run and news)",
       "ask before the downloads: once, for every file, or never\n"
       "(default silent)",
       false,
       [](TParse& s, TValue v) {
         // Names map to the engine's update modes; ConfigureEngine passes the chosen mode on only
         // for run.
         return Choose(s, v,
                       {{"once", wuuPromptOnce}, {"all", wuuPromptAll}, {"silent", wuuSilent}},
                       s.Options.Prompt);
       }},
      {"--temp-dir", nullptr, "DIR", "Run (run and news)",
       "folder for downloads when --no-win-temp-dir is given", false,
       [](TParse& s, TValue v) {
         // NotEmpty stores the value as given; the next line replaces it with its absolute form.
         if (!NotEmpty(s, v, s.Options.TempDir)) return false;
         s.Options.TempDir = FromCurrentDir(v);
         return true;
       }},
      {"--no-win-temp-dir", nullptr, nullptr, "Run (run and news)",
       "download into each file's target folder (or --temp-dir) instead\n"
       "of the private staging folder",
       false, Switch<&TCommandOptions::NoWinTempDir>},
      {"--app-dir", nullptr, "DIR", "Run (run and news)",
       "the application folder the control file means: {APP} stands for\n"
       "it and the run works in it (default: the folder of vynupdate)",
       false,
       [](TParse& s, TValue v) {
         // The folder is tested as given, relative to the current folder, and only then made
         // absolute.
         if (!DirectoryExists(v)) return s.Fail("--app-dir " + v + " is not a folder");
         s.Options.AppDir = FromCurrentDir(v);
         return true;
       }},
      {"--thread", nullptr, nullptr, "Run (run and news)", "run the update on a worker thread",
       false, Switch<&TCommandOptions::Thread>},
      {"--logging", nullptr, nullptr, "Run (run and news)",
       "write the update log (WUPDATE.LOG in the documents folder)", false,
       Switch<&TCommandOptions::Logging>},
      {"--start-check", nullptr, "SECONDS", "Run (run and news)",
       "the updater watches the restarted program for SECONDS and rolls\n"
       "the update back when it dies with a non-zero status or a signal\n"
       "(default 0: off)",
       false, [](TParse& s, TValue v) { return Number(s, v, 0, 86400, s.Options.StartCheck); }},
      // Release
      {"--base-url", nullptr, "URL", "Release", "the address the files will lie under (required)",
       true,
       [](TParse& s, TValue v) {
         if (!OneLine(s, v)) return false;
         // Trailing slashes are stripped before the empty check, so "/" stays "/" and is accepted.
         return NotEmpty(s, WithoutTrailingSlashes(v), s.Options.BaseUrl);
       }},
      {"--output", "-o", "FILE.INF", "Release", "the control file to write (required)", true,
       [](TParse& s, TValue v) { return OneLine(s, v) && NotEmpty(s, v, s.Options.Output); }},
      {"--date", nullptr, "DD/MM/YYYY", "Release", "the release date (default today)", true,
       [](TParse& s, TValue v) {
         if (!OneLine(s, v)) return false;
         // The normalised form returned is stored, not the text as given.
         const auto date = NormalReleaseDate(v);
         if (!date) return s.Fail("bad --date " + v + " (DD/MM/YYYY, from 1980)");
         s.Options.ReleaseDate = *date;
         return true;
       }},
      {"--app", nullptr, "NAME", "Release",
       "the program's file under DIR: its version note or version resource\n"
       "is the release's newversion, and with --appcomps the updater starts\n"
       "TARGET/NAME again (NAME_NEW: TARGET/NAME)",
       true,
       [](TParse& s, TValue v) { return OneLine(s, v) && NotEmpty(s, v, s.Options.AppName); }},
      {"--appcomps", nullptr, "\"A B\"", "Release",
       "files at the top of DIR that are parts of the running program, for\n"
       "the updater: NAME_NEW replaces NAME, .PAT patches, .CAB cabinets,\n"
       ".INF component lists, .EXE programs run, LZ files; anything else is\n"
       "refused. Writes [application] with appupdate=1 (needs --app)",
       true,
       [](TParse& s, TValue v) {
         if (!OneLine(s, v)) return false;
         s.Options.AppComps = v;
         return true;
       }},
      {"--target", nullptr, "DIR", "Release",
       "the installed folder the files go to (default {APP})", true,
       [](TParse& s, TValue v) {
         // The same slash rule as --base-url: "{APP}/bin/" becomes "{APP}/bin".
         return OneLine(s, v) && NotEmpty(s, WithoutTrailingSlashes(v), s.Options.Target);
       }},
      {"--checksum", nullptr, "crc32|sum", "Release",
       "newchecksum as the engine computes it with --crc32, or its byte sum\n"
       "(default sum)",
       true,
       [](TParse& s, TValue v) {
         // "crc32" sets ChecksumCrc32 to true and "sum" sets it to false.
         return OneLine(s, v) &&
                Choose(s, v, {{"crc32", true}, {"sum", false}}, s.Options.ChecksumCrc32);
       }},
      {"--whatsnew", nullptr, "FILE", "Release",
       "the what's-new text, fetched from URL/NAME (NAME: FILE's name;\n"
       "put it there); [whatsnew] gets its address, size and sha256",
       true, [](TParse& s, TValue v) { return NotEmpty(s, v, s.Options.WhatsNew); }},
      {"--eula", nullptr, "FILE", "Release", "the licence text likewise, in [eula]", true,
       [](TParse& s, TValue v) { return NotEmpty(s, v, s.Options.Eula); }},
      {"--sign", nullptr, "KEY", "Release",
       "sign FILE.INF with the minisign secret key KEY, as sign does", true,
       [](TParse& s, TValue v) { return NotEmpty(s, v, s.Options.SignKey); }},
      {"--expires", nullptr, "DATE|DAYS|never", "Release",
       "with --sign (and for sign): the signature ends DAYS days after\n"
       "signing (default 30), or at the start of DATE (YYYY-MM-DD, UTC), or\n"
       "never (warned of: a mirror could then serve this release for ever)",
       false,
       [](TParse& s, TValue v) {
         s.ExpiresGiven = true;
         // Any value but "never" clears ExpiresNever, so a later --expires overrides an earlier
         // "never".
         s.Options.ExpiresNever = v == "never";
         if (s.Options.ExpiresNever) return true;
         // A date is tried first, then a day count. "2030-01-01" is stored as its UTC start, and
         // "90" sets 90 days.
         if (const auto date = ParseUtcDate(v)) {
           // A date at or before the current second counts as passed.
           if (*date <= static_cast<long long>(std::time(nullptr)))
             return s.Fail("--expires " + v + " has passed");
           s.Options.ExpiresAt = *date;
           return true;
         }
         // Text that is neither a date nor a whole number from 1 to 36500 fails, with the accepted
         // forms in the message.
         return Number(s, v, 1, 36500, s.Options.ExpiresDays,
                       " (days 1 to 36500, YYYY-MM-DD or never)");
       }},
      // Sign
      {"--secret-key", nullptr, "KEY", "Sign",
       "the minisign secret key FILE is signed with (made by\n"
       "\"minisign -G\")",
       false, [](TParse& s, TValue v) { return NotEmpty(s, v, s.Options.SecretKey); }},
      // Other
      {"--log", nullptr, "FILE", "Other",
       "also append every message to FILE (relative to the current\n"
       "folder; {APP} stands for the program's folder)",
       false, Text<&TCommandOptions::LogFile>},
      {"--help", "-h", nullptr, "Other", "this text", false, Switch<&TCommandOptions::Help>},
  };
  return table;
}

const TOptionSpec* FindOption(const std::string& name) {
  // Searches in table order. A word matches a long name or, when the entry has one, its alias; the
  // comparison is exact.
  for (const TOptionSpec& spec : OptionTable())
    if (name == spec.Name || (spec.Alias && name == spec.Alias)) return &spec;
  return nullptr;
}

}  // namespace vyn::cli
