// vynupdate check ADDRESS: is a newer release described at ADDRESS?

#include <cstdio>

#include "update/cli/Commands.h"
#include "update/cli/SignalCancel.h"
#include "update/trust/UtcTime.h"

namespace vyn::cli {

namespace {

int Finish(int result) {
  std::printf("%d %s\n", result, ResultName(result));
  std::fflush(stdout);
  return result == wrNoNewVersion ? KExitNothing : KExitDone;
}

int Check(TVudIvazoz& engine) {
  int result = engine.StartConnection();
  if (result != wrOK) {
    engine.StopConnection();
    Finish(result);
    return KExitError;
  }
  if (engine.UpdateType == ftpUpdate && engine.FTPConnect() != 0) {
    engine.Error();
    engine.StopConnection();
    Finish(wrCannotOpen);
    return KExitError;
  }
  result = engine.GetControlFile();
  // A signed control file older than the program is no error: nothing newer.
  if (result == wrNoNewVersion) {
    engine.StopConnection();
    return Finish(result);
  }
  if (result != wrOK) {
    engine.StopConnection();
    Finish(result);
    return KExitError;
  }
  // How long a mirror may go on serving this release: printed so that a freeze can be seen.
  if (const auto expires = engine.ReleaseExpires())
    std::printf("the release information expires on %s\n", UtcTimeText(*expires).c_str());
  else if (!engine.PublicKey.empty())
    std::printf("the release information never expires\n");
  result = engine.DoVersionCheck();
  engine.StopConnection();
  return Finish(result);
}

}  // namespace

void ReportSteps(TVudIvazoz& engine) {
  engine.OnNumberedStatus = [](TVudIvazoz&, int id, const std::string& text, int status,
                               int error) {
    std::fprintf(stderr, "[%d] %s (%d, %d)\n", id, text.c_str(), status, error);
  };
}

int CheckCommand(const TCommandOptions& options) {
  TVudIvazoz engine;
  ConfigureEngine(options, engine);
  ReportSteps(engine);
  TSignalCancel signals(engine);
  const int exitCode = Check(engine);
  signals.EndBySignal();
  return exitCode;
}

}  // namespace vyn::cli
