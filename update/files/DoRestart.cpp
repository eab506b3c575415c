#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "update/VudIvazoz.h"
#include "update/files/ReleasePlacement.h"
#include "update/files/UpdaterCommandLine.h"
#include "update/files/UpdaterStart.h"
#include "update/log/Messages.h"
#include "platform/SyncFileSystem.h"

namespace vyn {

namespace {

// The handoff file lies in the documents folder; the current folder stands in when there is
// none to be had.
std::string HandoffFileName() {
  const std::string documents = DocumentsDir();
  if (documents.empty() || !ForceDirectories(documents)) return "WUPDATE.INI";
  return IncludeTrailingSlash(documents) + "WUPDATE.INI";
}

// The updater never runs with more rights than this user, so it could only fail: the user is
// told where the update comes from instead, and the application goes on.
void RefuseHandoff(TVudIvazoz& engine) {
  const std::string reason = ReadOnlyInstallText(CurrentDir());
  engine.LogStatus(msgSpawnUpdaterFailed, reason, 1, EACCES);
  engine.UserInterface().MessageBox(FormatMessage(msgSpawnUpdaterFailed, reason), "",
                                    TMessageKind::mkError, TMessageButtons::mbOK);
}

}  // namespace

TAppFolderRights TVudIvazoz::AppFolderRights() const {
  return CheckAppFolderRights();
}

void TVudIvazoz::DoRestart() {
  LogStatus(msgRestartInFolder, CurrentDir(), 0, 0);
  bool cancel = false;
  DoProgressCancel(cancel);
  if (cancel) return RollBackRelease("the restart was cancelled");

  if (!AppFolderRights().Writable) {
    RefuseHandoff(*this);
    return RollBackRelease(CurrentDir());
  }

  bool allow = true;
  if (OnAppRestart)
    OnAppRestart(*this, allow);
  else if (!FSilentRestart)
    allow =
        UserInterface().MessageBox(MessageText(msgShutdownToUpdate), "", TMessageKind::mkQuestion,
                                   TMessageButtons::mbYesNo) == TMessageResult::mrYes;
  // The files placed wait for the components no updater will apply.
  if (!allow) return RollBackRelease("the restart was declined");

  ExtractUpdater();
  TIniFile handoffFile(HandoffFileName());
  handoffFile.WriteString("CONFIG", "LOGFILENAME", ProcessLogFileName());
  // A check left by a handoff that never ran must not watch this one.
  if (StartCheck > 0)
    handoffFile.WriteInteger("CONFIG", "STARTCHECK", StartCheck);
  else
    handoffFile.DeleteKey("CONFIG", "STARTCHECK");

  TUpdaterHandoff handoff;
  handoff.ProcessId = getpid();
  handoff.Logging = Logging;
  handoff.AppName = FAppName;
  handoff.AppParam = FAppParam;
  handoff.CurrentDir = CurrentDir();
  handoff.AutoRestart = AutoRestart;
  handoff.Staging = UseWinTempDir ? WinTempDir() : TempDirectory;
  handoff.AppComps = FAppComps;
  const std::string commandLine = UpdaterCommandLine(handoff);
  FAppParam = handoff.AppParam;
  LogStatus(msgSpawn, commandLine, 0, 0);

  // The components were staged without a sync of their own: the updater must find them whole
  // even after a crash, so they reach the disk together before it is started.
  if (!SyncFileSystem(WinTempDir())) {
    const int error = errno;
    const std::string reason = "the files staged in " + WinTempDir() +
                               " cannot be put on the disk (" + std::strerror(error) + ")";
    LogStatus(msgSpawnUpdaterFailed, reason, 1, error);
    UserInterface().MessageBox(FormatMessage(msgSpawnUpdaterFailed, reason), "",
                               TMessageKind::mkError, TMessageButtons::mbOK);
    return RollBackRelease(CurrentDir());
  }
  // The files the engine placed are the updater's from here on: its apply puts them back with
  // its own or keeps them with its own. The staging folder stays locked through to its end.
  if (FRelease && !FRelease->HandOver()) {
    PlacementFailed(FRelease->FailureText(), FRelease->FailureError());
    return RollBackRelease(CurrentDir());
  }
  const TProcessResult started = StartUpdater(WinTempDir(), SplitCommandLine(commandLine),
                                              FRelease ? FRelease->LockDescriptor() : -1);
  if (!started.Started) {
    // Without an updater nothing would apply the components: the application stays.
    const std::string reason = "the updater cannot be started from " + WinTempDir() + " (" +
                               std::strerror(started.Error) +
                               ") nor from a folder of this user's where programs may run";
    LogStatus(msgSpawnUpdaterFailed, reason, 1, started.Error);
    UserInterface().MessageBox(FormatMessage(msgSpawnUpdaterFailed, reason), "",
                               TMessageKind::mkError, TMessageButtons::mbOK);
    return RollBackRelease(CurrentDir());
  }
  FRelease.reset();
  if (OnAppDoClose)
    OnAppDoClose(*this);
  else
    UserInterface().TerminateApplication();
}

}  // namespace vyn
