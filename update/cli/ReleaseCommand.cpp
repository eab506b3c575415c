/*
 * Builds a release from the files under the release folder, writes its control file and, with
 * --sign, signs it. MakeRelease lists the files, leaving out the control file, its signature and
 * the text files. It gives each file an address and its facts, checks --appcomps, and takes the
 * new version from the --app file. ReleaseCommand writes the control text through a replacing
 * file, removes any old signature, signs when a key is given, and prints one line a file plus a
 * summary. Every error arrives as an exception and ends as KExitError.
 */
#include "update/cli/ReleaseCommand.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/FileCreationMode.h"
#include "platform/ReplacingFile.h"
#include "update/cli/Commands.h"
#include "update/cli/ReleaseAddress.h"
#include "update/cli/ReleaseComponents.h"
#include "update/cli/ReleaseControlFile.h"
#include "update/cli/ReleaseDate.h"
#include "update/cli/SignCommand.h"
#include "update/cli/SignFile.h"

namespace vyn::cli {

namespace {

// A path as the listing meets it, should it lie under DIR.
std::string ListedPath(const std::string& file) {
  namespace fs = std::filesystem;
  // Only the parent folder is made canonical, so the file itself need not exist yet (the output
  // before its first run). A folder reached through ".." or a symbolic link still matches the path
  // the listing gives.
  const fs::path path = fs::absolute(file);
  return (fs::weakly_canonical(path.parent_path()) / path.filename()).string();
}

// What the listing leaves out: the control file and its signature, and the texts, which are
// the release's words, not files to install.
std::vector<std::string> OwnFiles(const TCommandOptions& options) {
  const std::string own = ListedPath(options.Output);
  std::vector<std::string> files = {own, own + ".minisig"};
  for (const std::string* text : {&options.WhatsNew, &options.Eula})
    if (!text->empty()) files.push_back(ListedPath(*text));
  return files;
}

// A text fetched from the base address under its own name, bound by its size and sha256.
TReleaseText ReleaseText(const TCommandOptions& options, const std::string& section,
                         const std::string& file) {
  // The text is published under its file name alone, whatever folder it was read from.
  const std::string name = std::filesystem::path(file).filename().string();
  return {section, ReleaseFileAddress(options.BaseUrl, {name, "", name}),
          ReadReleaseFacts(file, options.ChecksumCrc32)};
}

const TReleaseFile* FindPath(const TRelease& release, const std::string& path) {
  for (const TReleaseFile& file : release.Files)
    if (file.Path == path) return &file;
  return nullptr;
}

TRelease MakeRelease(const TCommandOptions& options) {
  TRelease release;
  // Without --date, today's date is used.
  release.Date = options.ReleaseDate.empty() ? TodayReleaseDate() : options.ReleaseDate;
  release.Files = ListReleaseFiles(options.ReleaseDir, OwnFiles(options));
  // An empty listing is refused before anything is written.
  if (release.Files.empty()) throw std::runtime_error(options.ReleaseDir + " holds no file");
  for (const TReleaseFile& file : release.Files)
    release.Addresses.push_back(ReleaseFileAddress(options.BaseUrl, file));
  // Without --app, app stays nullptr, so no listed file matches it below and NewVersion stays "".
  const TReleaseFile* app = nullptr;
  if (!options.AppName.empty()) {
    app = FindPath(release, options.AppName);
    if (!app) throw std::runtime_error("--app " + options.AppName + " is no file of the release");
  }
  CheckComponents(release, options.ReleaseDir, options.AppComps);
  for (const TReleaseFile& file : release.Files) {
    release.Facts.push_back(
        ReadReleaseFacts(options.ReleaseDir + "/" + file.Path, options.ChecksumCrc32));
    // Facts are pushed in listing order, so Facts.back() belongs to `file`. The address test holds
    // because app points into release.Files, which is not resized after FindPath.
    if (&file == app) release.NewVersion = release.Facts.back().Version;
  }
  if (!options.WhatsNew.empty())
    release.Texts.push_back(ReleaseText(options, "whatsnew", options.WhatsNew));
  if (!options.Eula.empty()) release.Texts.push_back(ReleaseText(options, "eula", options.Eula));
  // The release is still written; only [update] goes without newversion.
  if (app && release.NewVersion.empty())
    std::fprintf(stderr, "vynupdate: %s carries no version: [update] gets no newversion\n",
                 options.AppName.c_str());
  return release;
}

}  // namespace

int ReleaseCommand(const TCommandOptions& options) {
  try {
    const TRelease release = MakeRelease(options);
    TReplacingFile out(options.Output, NewFileMode("", CurrentUmask(022)));
    if (!out.Write(ReleaseControlText(options, release)) || !out.Commit())
      throw std::runtime_error(out.Error());
    // A stale signature beside a new control file would only be refused.
    std::filesystem::remove(options.Output + ".minisig");
    std::string comment;
    if (!options.SignKey.empty())
      comment = SignWithSecretKey(options.Output, options.SignKey, SignTermsOf(options));
    // Facts[i] belongs to Files[i]: MakeRelease pushed them in the same order.
    for (size_t i = 0; i < release.Files.size(); ++i) {
      const TReleaseFacts& facts = release.Facts[i];
      std::printf("%s  %d bytes%s%s\n", release.Files[i].Path.c_str(), facts.Size,
                  facts.Version.empty() ? "" : "  ", facts.Version.c_str());
    }
    std::printf("%s: %zu files, date %s%s%s\n", options.Output.c_str(), release.Files.size(),
                release.Date.c_str(), release.NewVersion.empty() ? "" : ", newversion ",
                release.NewVersion.c_str());
    if (!comment.empty())
      std::printf("%s.minisig\ntrusted comment: %s\n", options.Output.c_str(), comment.c_str());
    return KExitDone;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vynupdate: %s\n", e.what());
    return KExitError;
  }
}

}  // namespace vyn::cli
