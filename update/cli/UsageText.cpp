/*
 * Builds the help text from three parts: the fixed command descriptions, one heading per run of
 * options sharing a group in the option table with each option's help, and the fixed closing
 * notes. Each option line puts its alias, name and argument in a left column padded to
 * KHelpColumn, and help that spans several lines is indented to that column.
 */
#include "update/cli/UsageText.h"

#include "update/cli/OptionTable.h"

namespace vyn::cli {
namespace {

// Printed first, as written. Its closing blank line lets the first group heading follow without
// another one.
const char* KCommands = R"USAGE(Usage: vynupdate check ADDRESS [options]
       vynupdate run ADDRESS [options]
       vynupdate news ADDRESS [options]
       vynupdate make-patch OLD NEW PATCH
       vynupdate release DIR --base-url URL -o FILE.INF [release options]
       vynupdate sign FILE --secret-key KEY [--expires DATE|DAYS|never]
       vynupdate verify FILE.INF --public-key KEY

check  fetches the update control file at ADDRESS, checks whether it describes a newer
       release and prints the result code and its name as the last line, for example
       "6 wrNewByDate"; with --public-key, the line before it says when the release
       information expires. Exit status: 0 a newer release exists, 1 none, 2 error (bad options,
       no connection, no control file, bad signature).
run    the whole update: control file, release check, its messages, questions and programs,
       what's new and licence, the file list, downloads, unpacking, patches and the actions
       after them. Dialog texts are printed on standard output; questions are answered by
       --yes or --no, else asked on the terminal when standard input is one, else refused.
       A progress bar is drawn on standard error when that is a terminal. Exit status: 0
       updated, 1 ended without an update (nothing newer, refused, nothing to fetch), 2 error
       (no control file, a failed download or step).
news   prints the what's-new text of a newer release, a rich-text one as its plain text.
       Exit status: 0 printed, 1 none (or a text with nothing to read), 2 error.
make-patch
       for publishers: writes to PATCH the binary delta that turns the file OLD into NEW
       (zstd "patch from", with a content checksum), the form the patch tool applies to an
       installed file as a .PAT download. Prints "old N bytes, new N bytes, patch N bytes".
       Exit status: 0 made, 2 error.
release
       for publishers: writes the control file FILE.INF for every regular file under DIR,
       subfolders included (sorted by name, so the same folder gives the same file): [update]
       date and newversion, [files] count and for each file url, newsize, newchecksum,
       filesize, newversion when it has one, sha256 and targetdir; [application] with
       --appcomps. A file under a subfolder is fetched from URL/subfolder/name into
       TARGET/subfolder. A symbolic link or any other entry that is not a regular file or a
       folder is refused, as are file names an address would have to percent-encode and two
       files of one name. FILE.INF and FILE.INF.minisig are never listed, even inside DIR;
       FILE.INF is replaced whole or not at all. --whatsnew and --eula add the texts with
       their size and sha256; --sign signs FILE.INF as sign does (else sign it afterwards,
       with sign or "minisign -Sm FILE.INF"). Exit status: 0 written, 2 error.
sign   for publishers: writes FILE.minisig with the minisign secret key KEY (made by
       "minisign -G"; the password of an encrypted key is asked on the terminal, or read
       from the first line of standard input). minisign -V accepts it. Its trusted comment
       carries the time (timestamp:), FILE's name (file:, which the engine holds to the
       name of the control file it fetched), the product (product:, --product or the name
       of FILE's [application] appname) and channel (channel:, --channel, default stable)
       a program holds it to, and the end of its validity (expires:, 30 days unless
       --expires says otherwise). Exit status: 0 signed, 2 error (bad options, a key or
       file that cannot be read, a wrong password).
verify for publishers and support: checks FILE.INF against FILE.INF.minisig the way the
       engine does (key id, signature, and a trusted comment with a timestamp at most a day
       ahead, FILE.INF's own name as its file, no expiry passed, and the --product and
       --channel given) and prints the trusted comment and the result. Exit status: 0 valid, 1 invalid (or no readable signature),
       2 bad options or key.

Every step is reported on standard error as "[number] text (status, error)". Without
--public-key an update whose control file, texts or files do not all come over HTTPS with
a verified certificate is still taken, and message 987 says so.

)USAGE";

// Follows the option list after one blank line, since the last option line already ends with a
// newline.
const char* KClosing = R"USAGE(An FTP log-on that fails is reported as "2 wrCannotOpen".

Signed releases name their product and channel (product:, channel: in the trusted comment);
a program refuses another's, and keeps one freshness floor per product and channel, whichever
of its keys signed. A control file signed before products were named is taken only for the
product its [application] appname names, on the stable channel, and only until a release that
names its product was accepted. Publishers move over by signing the next release with this
vynupdate (release --sign, or sign again), giving --product when the control file names no
program or another one, and --channel for any channel but stable, and sign every later
release the same way. Without --product, an install (--app-dir) is held to the product of the
signed releases it took.

The updater (dezaziz.exe, written out beside the program by a run): "dezaziz.exe --recover
STAGING" rolls back an apply that was interrupted, using the journal in the staging folder,
and exits; STARTCHECK=N in the handoff file (--start-check) makes it watch the restarted
program N seconds and roll back when it dies with a non-zero status or a signal.

Examples:
  vynupdate check https://updates.example.com/files/vynWebBrowser.INF --timeout 10000
  vynupdate run https://updates.example.com/files/vynWebBrowser.INF --app-dir ~/vyn \
      --extract-cab --yes
  vynupdate release dist/1.1 --base-url https://updates.example.com/files/1.1 \
      --app vynWebBrowser_NEW --appcomps vynWebBrowser_NEW -o dist/vynWebBrowser.INF \
      --sign ~/.minisign/minisign.key --expires 90
  vynupdate verify dist/vynWebBrowser.INF --public-key minisign.pub
)USAGE";

// The help column starts here; a longer option name puts its help on the next line.
constexpr size_t KHelpColumn = 27;

// Alias, then name, then argument. An alias "-o", name "--output" and argument "FILE" give "-o,
// --output FILE"; a null alias or argument is left out.
std::string OptionLabel(const TOptionSpec& spec) {
  std::string label = spec.Alias ? std::string(spec.Alias) + ", " + spec.Name : spec.Name;
  if (spec.Argument) label += std::string(" ") + spec.Argument;
  return label;
}

std::string OptionHelp(const TOptionSpec& spec) {
  std::string text = "  " + OptionLabel(spec);
  // A label is padded to column 27 when the two leading spaces plus the label stay under it: a
  // 10-character label gets 15 spaces. A label of 25 or more characters puts its help on the next
  // line, indented to the column.
  text += text.size() < KHelpColumn ? std::string(KHelpColumn - text.size(), ' ')
                                    : "\n" + std::string(KHelpColumn, ' ');
  // Each newline inside the help is followed by the column's indent, so continuation lines line up
  // under the first.
  for (const char* c = spec.Help; *c; ++c) {
    text += *c;
    if (*c == '\n') text += std::string(KHelpColumn, ' ');
  }
  return text + "\n";
}

}  // namespace

std::string UsageText() {
  std::string text = KCommands;
  std::string group;
  for (const TOptionSpec& spec : OptionTable()) {
    // Only a change from the previous option's group opens a heading, so a group that appears
    // again later in the table gets a second heading.
    if (spec.Group != group) {
      group = spec.Group;
      // A blank line goes before each heading unless the text already ends with one, as the
      // command text does before the first heading.
      text += (text.back() == '\n' && text[text.size() - 2] == '\n' ? "" : "\n") + group + ":\n";
    }
    // Options keep the order of the option table.
    text += OptionHelp(spec);
  }
  // The closing notes come last, after a blank line.
  return text + "\n" + KClosing;
}

}  // namespace vyn::cli
