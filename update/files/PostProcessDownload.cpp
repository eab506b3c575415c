#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "archive/CabinetExtract.h"
#include "archive/LZExpand.h"
#include "platform/Folders.h"
#include "platform/PrivateTempDir.h"
#include "platform/ScratchFolder.h"
#include "platform/TextCase.h"
#include "update/files/ReleasePlacement.h"
#include "update/VudIvazoz.h"
#include "updater/ReplaceFile.h"

namespace fs = std::filesystem;

namespace vyn {

namespace {
// A name of a file in its folder, nothing that reaches another folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool InCurrentFolder(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  std::error_code error;
  return parent.empty() || fs::equivalent(parent, ".", error);
}

// `text` as one word of a command line: quoted when it holds a separator. A double quote
// cannot be carried through the split at all, so such a text gives none.
std::optional<std::string> CommandWord(const std::string& text) {
  if (text.find('"') != std::string::npos) return std::nullopt;
  for (char c : text)
    if (static_cast<unsigned char>(c) <= ' ') return "\"" + text + "\"";
  return text;
}

// A folder of this user's that nobody else can write into, for what is unpacked before it is
// placed.
TScratchFolder PrivateScratch() {
  const std::string folder = PrivateTempDir();
  if (folder.empty()) throw std::runtime_error("Cannot make a private temporary folder");
  return TScratchFolder(folder);
}
}  // namespace

bool TVudIvazoz::PostProcessDownload(const std::string& F, const std::string& D,
                                     const std::string& TargetDir, bool Compressed,
                                     const std::string& LocalVersion) {
  return PlaceReleaseFile(F, D, TargetDir, Compressed, LocalVersion, "");
}

bool TVudIvazoz::PlaceReleaseFile(const std::string& F, const std::string& D,
                                  const std::string& TargetDir, bool Compressed,
                                  const std::string& LocalVersion, const std::string& sha256) {
  if (!IsPlainName(F)) return true;
  // Called on its own, the file is a release of one.
  if (FRelease) return PlaceDownload(F, D, TargetDir, Compressed, LocalVersion, sha256);
  OpenRelease();
  const bool placed = PlaceDownload(F, D, TargetDir, Compressed, LocalVersion, sha256);
  return SettleRelease(placed);
}

bool TVudIvazoz::PlaceDownload(const std::string& F, const std::string& D,
                               const std::string& TargetDir, bool Compressed,
                               const std::string& LocalVersion, const std::string& sha256) {
  const std::string extension = UpperExtension(F);
  const bool cabinet = extension == ".CAB";
  const bool patch = extension == ".PAT";
  const std::string location = D + F;

  // Where the file goes as it is; "" where it stays.
  std::string destination;
  if (!cabinet && !patch && UseWinTempDir && !TargetDir.empty()) {
    const std::string folder = IncludeTrailingSlash(TargetDir);
    // The installed file is the one replaced, whatever the case of its name.
    destination = FindFileNoCase(folder, F);
    if (destination.empty()) destination = folder + F;
    if (destination == location) destination.clear();
  }

  // Expanded only in the current folder: where it lies or is relocated to, or brought there
  // when no file of that name is there; a file relocated elsewhere stays as it is.
  if (!cabinet && ExtractCAB && Compressed &&
      (destination.empty() ? InCurrentFolder(location) || FindFileNoCase("", F).empty()
                           : InCurrentFolder(destination)))
    return ExpandIntoCurrentFolder(
        location, destination.empty() && !InCurrentFolder(location) ? F : destination);

  if (!destination.empty() && !PlaceStaged(location, destination, sha256))
    return PlacementFailed(FRelease->FailureText(), FRelease->FailureError());

  if (cabinet && ExtractCAB && Compressed) {
    const std::string path = IncludeTrailingSlash(D) + F;
    const TScratchFolder scratch = PrivateScratch();
    TCabinetOutcome outcome;
    if (ExtractCabinet(path, scratch.Path(), outcome) != 0) {
      LogStatus(msgCabinetError, path, 8, 0);
      return PlacementFailed(path + " : " + outcome.Why, 0);
    }
    if (!FRelease->PlaceTree(scratch.Path(), IncludeTrailingSlash(TargetDir)))
      return PlacementFailed(FRelease->FailureText(), FRelease->FailureError());
    if (!KeepIntermediateFiles)
      for (const std::string& part : outcome.Parts) FRelease->Transaction().RemoveOnCommit(part);
  }

  if (patch && ApplyPatch && !LocalVersion.empty()) {
    if (Utility && FindFileNoCase("", "patcher.exe").empty()) ExtractPatcher();
    bool showWindow = true;
    bool animation = false;
    std::string caption;
    std::string message;
    if (Utility) {
      showWindow = Utility->ShowWindow;
      animation = Utility->ShowAnimation;
      caption = Utility->StatusCaption;
      message = Utility->StatusMessage;
    }
    // The patch file is named where it lies, so the tool finds it in the staging folder too.
    const std::string patchFile = D + F;
    const auto patchWord = CommandWord(patchFile);
    if (!patchWord || !CommandWord(LocalVersion)) {
      AddToLog("Patch not applied, a double quote in its names: " + patchFile + " " + LocalVersion);
    } else if (!FRelease->Transaction().Place(LocalVersion, [&](const std::string& incoming) {
                 // The tool patches a copy, which replaces the installed file as a file of the
                 // release: a tool that fails or is killed changes nothing installed.
                 const auto copyWord = CommandWord(incoming);
                 if (!copyWord || !WriteCopy(LocalVersion, incoming, LocalVersion)) return false;
                 const std::string command =
                     Logging ? "patcher.exe -v " + *patchWord + " " + *copyWord + " >> WUPDATE.LOG"
                             : "patcher.exe " + *patchWord + " " + *copyWord;
                 return ExecAndWait(command, showWindow, animation, caption, message);
               })) {
      return PlacementFailed(FRelease->FailureText() + " by the patch " + patchFile,
                             FRelease->FailureError());
    }
    if (!KeepIntermediateFiles) FRelease->Transaction().RemoveOnCommit(patchFile);
  }
  return true;
}

// The expanded file replaces its namesake in the current folder; the compressed one is used up
// with the release. A file that is no SZDD file at all is placed as it is, at `unexpanded`
// ("" where it lies).
bool TVudIvazoz::ExpandIntoCurrentFolder(const std::string& location,
                                         const std::string& unexpanded) {
  const TScratchFolder scratch = PrivateScratch();
  const TLZExpansion expansion = ExpandLZFileInto(location, scratch.Path());
  switch (expansion.Result) {
    case TLZResult::lzFailed:
      return PlacementFailed(location + " : it cannot be expanded (damaged or short)", 0);
    case TLZResult::lzNotCompressed:
      if (!unexpanded.empty() && !FRelease->PlaceMoved(location, unexpanded))
        return PlacementFailed(FRelease->FailureText(), FRelease->FailureError());
      return true;
    case TLZResult::lzExpanded:
      break;
  }
  const std::string to = ReplacedFile("", fs::path(expansion.Path).filename().string());
  if (!FRelease->PlaceMoved(expansion.Path, to))
    return PlacementFailed(FRelease->FailureText(), FRelease->FailureError());
  FRelease->Transaction().RemoveOnCommit(location);
  return true;
}

}  // namespace vyn
