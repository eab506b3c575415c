// vynupdate run ADDRESS: the whole update; vynupdate news ADDRESS: the what's-new text.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Folders.h"
#include "update/rtf/RtfPlainText.h"
#include "update/cli/CliEngine.h"
#include "update/cli/Commands.h"
#include "update/cli/TerminalUserInterface.h"
#include "update/log/LogFile.h"
#include "updater/StartRecovery.h"

namespace vyn::cli {

namespace {

// A run failed when it never found its control file, when a step reported an error code, or
// when an exception left it; it updated nothing when its release was put back.
class TRunOutcome {
public:
  explicit TRunOutcome(TVudIvazoz& engine) {
    ReportSteps(engine);
    auto report = engine.OnNumberedStatus;
    engine.OnNumberedStatus = [this, report](TVudIvazoz& sender, int id, const std::string& text,
                                             int status, int error) {
      report(sender, id, text, status, error);
      if (id == msgControlFileFound) FControlFileFound = true;
      // A release put back (its restart declined, say) updated nothing, whatever came before.
      if (id == msgReleaseRolledBack) FRolledBack = true;
      if (error != 0) FFailed = true;
    };
    engine.OnSuccess = [this](TVudIvazoz&) { FSucceeded = true; };
  }

  void Failed(const std::string& why) {
    std::fprintf(stderr, "vynupdate: %s\n", why.c_str());
    FFailed = true;
  }

  int ExitCode() const {
    if (FSucceeded && !FFailed && !FRolledBack) return KExitDone;
    if (FFailed || !FControlFileFound) return KExitError;
    return KExitNothing;
  }

private:
  bool FControlFileFound = false;
  bool FFailed = false;
  bool FSucceeded = false;
  bool FRolledBack = false;
};

// "news" shows no dialog: the text a newer release would show is kept to be printed. The
// engine returns no lines for rich text, which only a dialog can show, so this is how news
// gets at it.
class TNewsEngine : public TCliEngine {
public:
  int ShowWhatsNew(const std::string& Stream) override {
    Shown = Stream;
    return 0;
  }

  std::optional<std::string> Shown;
};

// The lines of a plain text, else the plain text of a rich one; "" for none.
std::string NewsText(const std::optional<std::vector<std::string>>& lines,
                     const std::optional<std::string>& shown) {
  std::string text;
  if (lines)
    for (const std::string& line : *lines) text += line + '\n';
  else if (shown)
    text = RtfToPlainText(*shown);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

void EnterAppDir(const TCommandOptions& options) {
  if (!options.AppDir.empty() && chdir(options.AppDir.c_str()) != 0)
    throw std::runtime_error("cannot enter --app-dir " + options.AppDir);
}

// An update of this install interrupted half-way is put back before this run starts, also
// after a restart of the machine: its journal is kept in the user's persistent state.
void RecoverInterruptedUpdate(TVudIvazoz& engine, const std::string& install) {
  const std::string staging = engine.WinTempDir();
  switch (RecoverAtStart(staging, LogFilePath(), install)) {
    case TRecovery::rcRolledBack:
      std::fprintf(stderr, "vynupdate: an interrupted update in %s was rolled back\n",
                   staging.c_str());
      break;
    case TRecovery::rcFinished:
      std::fprintf(stderr, "vynupdate: an interrupted update of %s had been applied whole; kept\n",
                   install.c_str());
      break;
    case TRecovery::rcIncomplete:
      std::fprintf(stderr,
                   "vynupdate: an interrupted update in %s could not be rolled back wholly (see "
                   "%s); a complete update takes over from it\n",
                   staging.c_str(), LogFilePath().c_str());
      break;
    default:
      break;
  }
}

}  // namespace

int RunCommand(const TCommandOptions& options) {
  TCliEngine engine;
  engine.AppDir = options.AppDir;
  ConfigureEngine(options, engine);
  engine.ShowDownloadProgress = TTerminalUserInterface::ProgressBarWanted();
  TRunOutcome outcome(engine);
  TTerminalUserInterface ui(engine, options.Answers);
  // With a utility the engine writes out the patch tool it carries before a patch needs it.
  TVudIvazozUtility utility;
  if (options.ApplyPatch) engine.Utility = &utility;
  // Run as root, the updater would start the program as root: its own user starts it again.
  const bool asRoot = geteuid() == 0;
  if (asRoot) engine.AutoRestart = false;
  // The updater waits for this process: ending it is all the closing there is to do.
  engine.OnAppDoClose = [asRoot](TVudIvazoz&) {
    std::fputs("vynupdate: the updater takes over once this program has ended\n", stderr);
    if (asRoot)
      std::fputs("vynupdate: run as root, the updater does not start the program again\n", stderr);
  };
  const bool initPath = options.AppDir.empty();
  try {
    EnterAppDir(options);
    RecoverInterruptedUpdate(engine, initPath ? ExeDir() : CurrentDir());
    if (options.Thread) {
      bool done = false;
      engine.OnThreadUpdateDone = [&done](TVudIvazoz&) { done = true; };
      engine.DoThreadUpdate(initPath);
      ui.RunPostedUntil([&done] { return done; });
    } else {
      engine.DoUpdate(initPath);
    }
  } catch (const std::exception& e) {
    outcome.Failed(e.what());
  }
  ui.EndBySignal();
  return outcome.ExitCode();
}

int NewsCommand(const TCommandOptions& options) {
  TNewsEngine engine;
  engine.AppDir = options.AppDir;
  ConfigureEngine(options, engine);
  TRunOutcome outcome(engine);
  TTerminalUserInterface ui(engine, options.Answers);
  EnterAppDir(options);
  const auto lines = engine.NewWhatsNew(true);
  ui.EndBySignal();
  const std::string text = NewsText(lines, engine.Shown);
  if (text.empty()) return outcome.ExitCode() == KExitError ? KExitError : KExitNothing;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  return KExitDone;
}

}  // namespace vyn::cli
